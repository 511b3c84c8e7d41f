#include "sensors/van_options.h"

#include "shell/folders.h"
#include "platform/files.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "sensors/config_tokens.h"
#include "sensors/messages.h"
#include "sensors/raw_format.h"
#include "setdata/services.h"

#include <cmath>
#include <string>
#include <string_view>

namespace kv {

namespace {

using sensors::ConfigTokens;

void PlainLayout() {
  SetVanOptions.INOLaser = 0;  // a set says it has the transverse-profile laser in its own options only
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
    if (DmiWarningCount == 5) ReportSensorProblem(Format("ERROR. Cant find DMI calibration for set %d", set));
    ++DmiWarningCount;
  }
  // 3.
  std::string text;
  if (!ReadWholeFile(SetFolder(set) + "options.set", text)) {
    PlainLayout();
    return 1;
  }
  ConfigTokens in(std::move(text));
  std::string first;
  if (!in.Word(first) || first.size() != 10 || !EqualsIgnoreCaseAscii(first, "OPTIONSSET")) {
    PlainLayout();
    return 1;
  }
  // 4. The rows in their order.
  SetVanOptionValues& o = SetVanOptions;
  std::string word;
  double real = 0;
  in.SkipWords(4);   // 2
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
  // 5. The layout.
  ApplyStandardRawLayout(o.WingLasers, o.ProfileInRecord, o.Keyflags);
  if (o.DunmarkLayout == 1) {
    ApplyDunmarkRawLayout();
    LoadDunmarkConfig(set);
    LoadFeldspurConfig(set);
  }
  return 0;
}

namespace {

constexpr double kVanOptionsRadiansPerDegree = 3.14159265358979323846 / 180.0;

// The groups of the van program's configuration files up to group I, which
// both files share but for group G. dunmark: the file is "Dunmark.cfg".
// Returns whether group I's second real was there (its value in second).
bool ReadGroupsToI(ConfigTokens& in, bool dunmark, double& second) {
  in.SkipInts(5);        // A
  in.SkipWords(1000);    // B
  in.SkipInts(1000);     // C
  in.SkipInts(1000);     // D
  in.SkipWords(2);       // E
  in.SkipInts(1);
  in.SkipWords(2);
  in.SkipInts(13);       // F
  if (dunmark) {         // G
    in.SkipReals(3);
  } else {
    in.SkipWords(1);
    in.SkipReals(2);
  }
  in.SkipInts(8);        // H
  in.SkipReals(1);       // I
  const bool got = in.Real(second);
  in.SkipReals(4);
  return got;
}

// Opens a configuration file of the set and checks its first token;
// 1 when it cannot be opened, 2 when it names itself otherwise.
int OpenConfig(int32_t set, const char* name, const char* firstToken, std::string& text) {
  if (!ReadWholeFile(SetFolder(set) + name, text)) return 1;
  ConfigTokens in(text);
  std::string first;
  if (!in.Word(first) || !EqualsIgnoreCaseAscii(first, firstToken)) return 2;
  return 0;
}

}  // namespace

int LoadDunmarkConfig(int32_t set) {
  std::string text;
  const int open = OpenConfig(set, "Dunmark.cfg", "dunmarkoptionstatus", text);
  if (open == 1) return 1;
  if (open == 2) return 0;
  ConfigTokens in(std::move(text));
  in.SkipWords(1);
  SetVanOptionValues& o = SetVanOptions;
  double unused = 0;
  ReadGroupsToI(in, true, unused);
  in.SkipWords(2);       // J
  in.SkipInts(4);        // K: 2 long integers, 1 integer, 1 real, 2 long integers
  in.SkipReals(1);
  in.SkipInts(2);
  in.SkipWords(1);       // L
  in.SkipInts(2);        // M
  in.SkipReals(2);
  in.SkipInts(1);
  in.SkipReals(4);       // N
  in.Int(o.DunmarkGyro);  // O
  in.SkipInts(1);
  in.SkipReals(1);
  in.SkipWords(1);       // P
  int32_t version = 0;
  o.DunmarkVersion = in.Int(version) && version >= 1 && version <= 9999 ? version : 0;
  in.SkipWords(1);
  in.SkipInts(20);       // Q
  in.SkipInts(1);        // R
  in.Real(o.DunmarkWingOffsetLwp);  // S
  in.Real(o.DunmarkWingOffsetRwp);
  double angle = 0;
  if (in.Real(angle)) o.DunmarkWingCosLwp = std::cos(angle * kVanOptionsRadiansPerDegree);
  if (in.Real(angle)) o.DunmarkWingCosRwp = std::cos(angle * kVanOptionsRadiansPerDegree);
  // Group T is not used.
  return 0;
}

int LoadFeldspurConfig(int32_t set) {
  if (SetVanOptions.MacroTexture == 0) return 0;
  // A set without the file has no calibration, whatever the last set had.
  SetVanOptions.MacrotextureCalibration = 0.0;
  std::string text;
  const int open = OpenConfig(set, "Feldspur.cfg", "feldspuroptionstatus", text);
  if (open == 1) return 1;
  if (open == 2) return 0;
  ConfigTokens in(std::move(text));
  in.SkipWords(1);
  double calibration = 0;
  if (ReadGroupsToI(in, false, calibration)) {
    SetVanOptions.MacrotextureCalibration = calibration;
  } else {
    SetVanOptions.MacrotextureCalibration = 0.0;
    ReportSensorProblem("ERROR. Macrotexture Laser Calibration Value Not Found. ");
  }
  return 0;
}

}  // namespace kv
