// The rating models and the model CRS of a road section.
//
// "models.crs" lists up to 100 models as triples of code, pavement and name
// (`ModelList`); "crsrater.ini" gives each model a section of four threshold
// rules, an intercept, the IRI, FLT and RUT coefficients and one coefficient
// per rater distress A to X (`ModelTable`). A record's model follows from
// its route class and rating surface; its model CRS from its sensor
// summaries and the level flags the rater sets. Both files are read from
// the data folder, else from the program folder, each time the rater opens.
#pragma once

#include "rating/services.h"
#include "roaddb/record.h"
#include "shell/delimited.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

inline constexpr int kModelCapacity = 100;
inline constexpr int kModelSectionCapacity = 20;
inline constexpr size_t kModelTokenLimit = 15;    // characters of a code or a model name
inline constexpr size_t kRuleNameSignificant = 9; // characters of a rule name kept
inline constexpr int kModelRuleCount = 4;
inline constexpr int kModelSectionLines = 32;     // 4 rules and 28 values
inline constexpr int kRaterDistressCount = 24;
inline constexpr int kRaterLevelCount = 6;
inline constexpr int kDistressButtonCount = 13;
inline constexpr int32_t kPavementNone = 999;
inline constexpr int32_t kPavementOther = 998;

// One model of "models.crs".
struct RatingModel {
  std::string code;      // first letter I interstate, P primary or B; as written
  int32_t pavement = 0;  // 999 None, 998 Other, else at least 100
  std::string name;      // "OTHER" or a name whose second character is "_"
};

struct RatingModelList {
  std::vector<RatingModel> models;  // in file order, at most kModelCapacity
  std::vector<int32_t> pavements;   // the distinct pavement numbers, in order of first appearance
};
extern RatingModelList ModelList;

// One threshold rule of a coefficient section.
struct ModelRule {
  std::string name;  // "IRI", "RUT", "FLT", "nothing" or a distress letter; at most 9 characters
  double threshold = 0;
  double add = 0;
};

// One coefficient section of "crsrater.ini"; values a short section does
// not give stay 0.
struct ModelSection {
  std::string sectionName;  // the heading line as read: "[" model name "]"
  std::array<ModelRule, kModelRuleCount> rules{};
  double intercept = 0;
  double iriCoefficient = 0;
  double fltCoefficient = 0;
  double rutCoefficient = 0;
  std::array<double, kRaterDistressCount> distressCoefficients{};  // A to X
};
extern std::vector<ModelSection> ModelTable;  // at most kModelSectionCapacity

// The rater's distresses: letter d (A = 0) is distress group d of the record.
inline constexpr std::string_view RaterDistressLetters = "ABCDEFGHIJKLMNOPQRSTUVWX";

// The model of the record the rater shows, -1 when none.
extern int32_t CurrentModel;
// The remaining-life category being chosen: 0 none, 'A' to 'J', -1 no choice.
extern int32_t RemainingLifeCode;

// The path of a rating file ("models.crs", "crsrater.ini") in the data
// folder, else in the program folder, its name matched ignoring case;
// empty when neither holds it.
std::string RatingFilePath(const char* name);

// The reading of "models.crs" from its text: fills ModelList, shows a
// refusal or the 100-models warning; 0 read, 1 refused (ModelList empty).
int ReadModelsText(std::string_view text);
// The reading of "crsrater.ini" from its bytes for the models of ModelList
// (readError: the file could not be read past these bytes). It stops at a
// line whose value is not a number and returns that line (1 the first; 0
// when every value was one).
int32_t ReadRaterModelsText(std::string_view text, bool readError = false);
// The reading of "crsrater.ini" at path, loaded into buffer, by read (one
// of the readers of its bytes above, returning the line it stopped at):
// only the lines before one that holds what no such file holds are read,
// and a file that holds nothing, such a line or a line read stops at is
// said once, in a box, with the file's name and why.
void ReadRatingFile(const std::string& path, const DelimitedBuffer& buffer,
                    int32_t (*read)(std::string_view text, bool readError));
// Text that may stand for a number in the file: blanks around it dropped,
// empty or a finite number (integer: an integer's form).
bool RatingNumberText(std::string_view text, bool integer = false);

// A rule line split after its first "=": the rule name (at most 9
// characters), the threshold's text and the add value's text.
struct RaterRuleText {
  std::string name, threshold, add;
};
RaterRuleText ParseRaterRule(std::string_view line);
// The number text of a value line: what follows its first "=".
std::string ParseRaterValue(std::string_view line);

// Level flag L (1 to 6) of rater distress d (0 to 23): the group byte
// DenL, PntL, DenM, PntM, DenH or PntH.
inline uint8_t& LevelFlag(RoadSectionRecord& r, int d, int level) {
  return r.DistressGroups[size_t(d)][size_t(level)];
}
inline uint8_t LevelFlag(const RoadSectionRecord& r, int d, int level) {
  return r.DistressGroups[size_t(d)][size_t(level)];
}
// Whether that level is rated: 1 for any non-zero byte, else 0. The same
// bytes carry the distress analysis's densities and deduct points, so the
// model CRS and the flag count read them as flags, never by their size.
inline int LevelSet(const RoadSectionRecord& r, int d, int level) { return LevelFlag(r, d, level) != 0 ? 1 : 0; }
static_assert(kGroupDenL == 1 && kGroupPntL == 2 && kGroupDenM == 3 && kGroupPntM == 4 && kGroupDenH == 5 &&
              kGroupPntH == 6);

// The level of rater distress d as its slot shows it: the lowest level
// set, 0 when none. The distress analysis may leave bytes at higher levels
// beside it (a density and its deduct points); the model CRS, its rules and
// the limit of rated distresses read a distress by this one level.
int RatedLevel(const RoadSectionRecord& r, int d);
// The surface a record is rated on: RaterPavement, else, while the rater
// has not set it yet (0), the inventory surface StartRef, else None, as
// the rater takes them when it first shows the record.
int32_t RatingSurface(const RoadSectionRecord& r);

// The letters of the rater's 13 distress buttons, left to right, for a
// surface family (0 flexible, 1 rigid: a blank on the last two).
const std::array<std::string_view, kDistressButtonCount>& DistressButtonLetters(int family);

// Sets the record's extents, densities and deduct points of all 50
// distress types and its CRS to 0. 0, or 1 for no such record.
int ClearRecordDistresses(int32_t record);
// The number of set level flags of the 24 rater distresses (0 for no record).
int CountLevelFlags(int32_t record);
// The number of the 24 rater distresses that carry a level, each counted
// once whatever bytes its levels hold (0 for no record): the rater takes a
// further distress while this is at most 4.
int CountRatedDistresses(int32_t record);

// The text of a remaining-life code: A to J their category, 0 24 blanks;
// empty for any other code.
std::string_view RemainingLifeCategoryText(int32_t code);

}  // namespace kv
