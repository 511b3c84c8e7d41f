#include "sensors/van_options.h"

#include "shell/folders.h"
#include "platform/files.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "sensors/raw_format.h"
#include "setdata/services.h"

#include <string>
#include <string_view>

namespace kv {

SetVanOptionValues SetVanOptions;
int32_t DmiWarningCount = 0;
int32_t SetFirstImage = 0;
int32_t SetLastImage = 0;

namespace {

// The blank-separated tokens of "options.set", read positionally the way a
// chain of scanf conversions reads them: a number that does not convert is
// left in place (the field keeps its value), a word always takes a token.
class OptionTokens {
 public:
  explicit OptionTokens(std::string text) : text_(std::move(text)) {}

  bool Word(std::string& out) {
    std::string_view t = Peek();
    if (t.empty()) return false;
    out.assign(t.substr(0, 255));
    Take();
    return true;
  }
  void Skip(int n) {
    std::string w;
    for (int i = 0; i < n; ++i) Word(w);
  }
  bool Int(int32_t& out) {
    std::string_view t = Peek();
    int32_t v;
    if (t.empty() || !TryParseInt32(t, v)) return false;
    out = v;
    Take();
    return true;
  }
  bool Real(double& out) {
    std::string_view t = Peek();
    double v;
    if (t.empty() || !TryParseDouble(t, v)) return false;
    out = v;
    Take();
    return true;
  }
  void SkipInts(int n) {
    int32_t v;
    for (int i = 0; i < n; ++i) Int(v);
  }
  void SkipReals(int n) {
    double v;
    for (int i = 0; i < n; ++i) Real(v);
  }
  // A word and an integer: the integer is taken only when the word is the
  // key (any case); otherwise the field keeps def and the integer is dropped.
  void KeyedInt(std::string_view key, int32_t& field, int32_t def) {
    field = def;
    std::string w;
    Word(w);
    int32_t v = def;
    bool got = Int(v);
    if (got && EqualsIgnoreCaseAscii(w, key)) field = v;
  }

 private:
  std::string_view Peek() {
    while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
    size_t end = pos_;
    while (end < text_.size() && !IsBlank(text_[end])) ++end;
    end_ = end;
    return std::string_view(text_).substr(pos_, end - pos_);
  }
  void Take() { pos_ = end_; }
  static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

  std::string text_;
  size_t pos_ = 0;
  size_t end_ = 0;
};

void PlainLayout() {
  SetVanOptions.Keyflags = 0;
  SetVanOptions.ProfileInRecord = 0;
  SetVanOptions.WingLasers = 0;
  SetVanOptions.DunmarkLayout = 0;
  ApplyStandardRawLayout(0, 0, 0);
}

}  // namespace

int LoadSetVanOptions(int32_t set) {
  // 1.
  if (RawUserLayout() == 1) return 0;
  // 2. The distance per record from the set's first road-section record.
  int32_t found = -1;
  for (int32_t r = 0; r < RoadSectionCount && r < RoadSectionCapacity; ++r)
    if (RoadSectionTable[size_t(r)].Set == set) {
      found = r;
      break;
    }
  if (found >= 0) {
    SetVanOptions.FeetPerSample = double(RoadSectionTable[size_t(found)].DmiCalibration) / 12.0;
    DmiWarningCount = 0;
  } else {
    if (DmiWarningCount == 5) ReportSetDataProblem(Format("ERROR. Cant find DMI calibration for set %d", set));
    ++DmiWarningCount;
  }
  // 3.
  std::string text;
  if (!ReadWholeFile(SetFolder(set) + "options.set", text)) {
    PlainLayout();
    return 1;
  }
  OptionTokens in(std::move(text));
  std::string first;
  if (!in.Word(first) || first.size() != 10 || !EqualsIgnoreCaseAscii(first, "OPTIONSSET")) {
    PlainLayout();
    return 1;
  }
  // 4. The rows in their order.
  SetVanOptionValues& o = SetVanOptions;
  std::string word;
  double real = 0;
  in.Skip(4);        // 2
  in.SkipInts(16);   // 3
  in.SkipInts(3);    // 4
  in.SkipInts(16);   // 5
  in.SkipInts(3);    // 6
  in.SkipReals(1);   // 7
  in.SkipInts(3);    // 8
  in.Int(o.CentreCountOffset);  // 9
  in.SkipInts(2);    // 10
  in.SkipReals(2);   // 11
  for (int i = 0; i < 4; ++i) {  // 12
    in.Word(word);
    in.SkipInts(1);
  }
  in.SkipReals(1);   // 13
  o.WingLasers = 0;
  o.ProfileInRecord = 0;
  in.Word(word);     // 14
  in.Int(o.WingLasers);
  in.Real(o.WingAngleLwp);  // 15
  in.Real(o.WingAngleRwp);
  if (in.Real(real)) o.WingOffsetLwp = float(real);  // 16
  if (in.Real(real)) o.WingOffsetRwp = float(real);
  for (int i = 0; i < 2; ++i) {  // 17
    in.Word(word);
    in.SkipInts(1);
  }
  in.SkipInts(1);    // 18
  in.Word(word);     // 19
  in.Int(o.ProfileInRecord);
  for (int i = 0; i < 2; ++i) {  // 20
    in.Word(word);
    in.SkipInts(1);
  }
  for (int i = 0; i < 2; ++i) {  // 21
    in.Word(word);
    in.SkipReals(1);
  }
  in.KeyedInt("Keyflags", o.Keyflags, 0);  // 22
  for (int i = 0; i < 7; ++i) {  // 23
    in.Word(word);
    in.SkipReals(1);
  }
  in.KeyedInt("Dunmark", o.DunmarkLayout, 0);  // 24
  {  // 25
    in.Word(word);
    std::array<double, 5> v = o.LaserInchPerBit;
    for (double& x : v) in.Real(x);
    if (EqualsIgnoreCaseAscii(word, "LaserInchPerBit")) o.LaserInchPerBit = v;
  }
  in.KeyedInt("INOLaser", o.INOLaser, 0);            // 26
  in.KeyedInt("Linescan", o.Linescan, 0);            // 27
  in.KeyedInt("CenterLaser", o.CenterLaser, 1);      // 28
  in.KeyedInt("360Camera", o.Camera360, 0);          // 29
  in.KeyedInt("DropoffLaser", o.DropoffLaser, 0);    // 30
  in.KeyedInt("VerticalLaser", o.VerticalLaser, 0);  // 31
  in.KeyedInt("MacroTexture", o.MacroTexture, 0);    // 32
  in.KeyedInt("i3d_camera", o.Camera3d, 0);          // 33
  // 5. The layout. ("Dunmark.cfg" and "Feldspur.cfg" of a Dunmark set are
  // read by the sensor processing, which is the only reader of their values.)
  ApplyStandardRawLayout(o.WingLasers, o.ProfileInRecord, o.Keyflags);
  if (o.DunmarkLayout == 1) ApplyDunmarkRawLayout();
  return 0;
}

int FindSetImageRange(int32_t set) {
  SetFirstImage = 0;
  SetLastImage = 0;
  bool any = false;
  for (int32_t r = 0; r < RoadSectionCount && r < RoadSectionCapacity; ++r) {
    const RoadSectionRecord& rec = RoadSectionTable[size_t(r)];
    if (rec.Set != set) continue;
    if (!any || rec.StartImage < SetFirstImage) SetFirstImage = rec.StartImage;
    if (!any || rec.EndImage > SetLastImage) SetLastImage = rec.EndImage;
    any = true;
  }
  return 0;
}

}  // namespace kv
