/*
 * Reads the data-collection program's settings file by position and stores the few values the
 * reports need in VanProgramConfig. Runs describes the whole file as stretches of words, integers
 * and reals, some with a target to store into. ReadVanProgramConfig checks the keyword, then walks
 * that table in order and asks VanProgramConfigTokens for one token per position. The positions
 * are not looked up in the text, so the table's order and counts alone decide which value lands
 * where.
 */
#include "reports/van_program_config.h"

#include "platform/files.h"
#include "platform/text.h"
#include "shell/nocase.h"

#include <string_view>
#include <vector>

namespace kv {

VanProgramConfigValues VanProgramConfig;

namespace {

constexpr std::string_view kVanProgramConfigKeyword = "dunmarkoptionstatus";

// A run of positions of one kind, and where its values go (nothing for the
// positions that are passed over; a run with a target has one position).
struct TokenRun {
  int first;
  int count;
  VanTokenKind kind;
  int32_t* toInt = nullptr;
  double* toReal = nullptr;
  float* toFloat = nullptr;
};

// The runs must follow one another without a gap, from position 1 to 3061: the reader only counts
// along, so one wrong count would shift every value after it. The table is built on the first call
// and holds pointers into VanProgramConfig, which lives as long as the program.
const std::vector<TokenRun>& Runs() {
  using K = VanTokenKind;
  VanProgramConfigValues& c = VanProgramConfig;
  static const std::vector<TokenRun> runs = {
      {1, 1, K::Word},
      {2, 5, K::Int},
      {7, 1000, K::Word},
      {1007, 1000, K::Int},
      {2007, 1000, K::Int},
      {3007, 2, K::Word},
      {3009, 1, K::Int},
      {3010, 2, K::Word},
      {3012, 13, K::Int},
      {3025, 3, K::Real},
      {3028, 3, K::Int},
      {3031, 1, K::Int, &c.laserRange[kVanLaserLwp]},
      {3032, 1, K::Int, &c.laserRange[kVanLaserRwp]},
      {3033, 1, K::Int, &c.laserRange[kVanLaserCen]},
      {3034, 1, K::Int, &c.laserRange[kVanLaserLeftWing]},
      {3035, 1, K::Int, &c.laserRange[kVanLaserRightWing]},
      {3036, 1, K::Real},
      {3037, 1, K::Real, nullptr, &c.laserCalibration[kVanLaserLwp]},
      {3038, 1, K::Real, nullptr, &c.laserCalibration[kVanLaserRwp]},
      {3039, 1, K::Real, nullptr, &c.laserCalibration[kVanLaserCen]},
      {3040, 1, K::Real, nullptr, &c.laserCalibration[kVanLaserLeftWing]},
      {3041, 1, K::Real, nullptr, &c.laserCalibration[kVanLaserRightWing]},
      {3042, 2, K::Word},
      {3044, 1, K::Int, &c.accDelayLwp},
      {3045, 1, K::Int, &c.accDelayRwp},
      {3046, 1, K::Int},
      {3047, 1, K::Real, nullptr, nullptr, &c.dmiCalibration},
      {3048, 1, K::Int, &c.accZeroOffsetLwp},
      {3049, 1, K::Int, &c.accZeroOffsetRwp},
      {3050, 1, K::Word},
      {3051, 1, K::Int, &c.rutCenter},
      {3052, 1, K::Int},
      {3053, 1, K::Real, nullptr, &c.roadImageInterval},
      {3054, 1, K::Real, nullptr, &c.pavementImageInterval},
      {3055, 1, K::Int},
      {3056, 1, K::Real, nullptr, &c.gyroValue1},
      {3057, 1, K::Real, nullptr, &c.gyroValue2},
      {3058, 2, K::Real},
      {3060, 1, K::Int, &c.gyroOn},
      {3061, 1, K::Int, &c.wingLasers},
  };
  return runs;
}

// The white-space separated tokens of the file, read the way a chain of
// "%s", "%d" and "%lf" conversions reads them: a word takes any token, a
// number takes a token only when the whole token is one and leaves it for
// the next conversion otherwise.
class VanProgramConfigTokens {
 public:
  explicit VanProgramConfigTokens(std::string text) : text_(std::move(text)) {}
  // An overlong token is cut in the result but consumed whole, so its rest is not taken for the
  // next value.
  bool Word(std::string& out) {
    std::string_view t = Peek();
    if (t.empty()) return false;
    out.assign(t.substr(0, kVanConfigWordChars));
    Take();
    return true;
  }
  // On failure neither the result nor the position changes. With "abc" at position 2, the five
  // integer conversions of positions 2 to 6 all fail on it and the word conversion of position 7
  // takes it.
  bool Int(int32_t& out) {
    std::string_view t = Peek();
    int32_t v = 0;
    if (t.empty() || !TryParseInt32(t, v)) return false;
    out = v;
    Take();
    return true;
  }
  bool Real(double& out) {
    std::string_view t = Peek();
    double v = 0;
    if (t.empty() || !TryParseDouble(t, v)) return false;
    out = v;
    Take();
    return true;
  }

 private:
  // Skips white space and marks the end of the next token without consuming it, so a repeated call
  // gives the same token. At the end of the text the view is empty, which the callers treat as
  // failure.
  std::string_view Peek() {
    while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
    end_ = pos_;
    while (end_ < text_.size() && !IsSpace(text_[end_])) ++end_;
    return std::string_view(text_).substr(pos_, end_ - pos_);
  }
  // Relies on the end_ that the last Peek set.
  void Take() { pos_ = end_; }
  static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
  std::string text_;
  size_t pos_ = 0, end_ = 0;
};

}  // namespace

VanTokenKind VanProgramConfigKind(int position) {
  // A position outside the table falls through to Word.
  for (const TokenRun& r : Runs())
    if (position >= r.first && position < r.first + r.count) return r.kind;
  return VanTokenKind::Word;
}

std::string VanProgramConfigPath() { return NativePath("c:\\Dunmark.cfg"); }

int ReadVanProgramConfig(const std::string& path) {
  std::string text;
  if (!ReadWholeFile(FindPathNoCase(NativePath(path)), text)) return 1;
  VanProgramConfigTokens in(std::move(text));
  std::string first;
  // ContainsNoCase answers 0 for a match. Any other answer leaves here with 0, since the file
  // could be opened, but before a value is touched.
  if (!in.Word(first) || ContainsNoCase(first, kVanProgramConfigKeyword, int(kVanProgramConfigKeyword.size())) != 0) return 0;
  for (const TokenRun& r : Runs()) {
    // Its token was consumed by the check above; reading it again would shift all later positions.
    if (r.first == 1) continue;  // the keyword
    for (int i = 0; i < r.count; ++i) {
      std::string word;
      int32_t iv = 0;
      double dv = 0;
      switch (r.kind) {
        // The word is dropped, but the call is needed to move past its token.
        case VanTokenKind::Word: in.Word(word); break;
        case VanTokenKind::Int:
          // The read stands first in the condition so that the token is consumed even when the run
          // has no target.
          if (in.Int(iv) && r.toInt) *r.toInt = iv;
          break;
        case VanTokenKind::Real:
          if (in.Real(dv)) {
            if (r.toReal) *r.toReal = dv;
            if (r.toFloat) *r.toFloat = float(dv);
          }
          break;
      }
    }
  }
  return 0;
}

}  // namespace kv
