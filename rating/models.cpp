/*
 * Reads the rating models and their coefficients, and turns a road section's sensor summaries and
 * distress levels into a model CRS. LoadModels fills ModelList and has to run before
 * LoadRaterModels, which recognises section headings by the model names and fills ModelTable.
 * ModelIndexForRecord picks a model for a record, while ComputeModelCrs uses whatever index
 * CurrentModel holds, finds that model's section by name and sums its terms. The other functions
 * read, count and clear a record's distress bytes or supply letters and texts for the rater.
 */
#include "rating/models.h"

#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "shell/delimited.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/nocase.h"
#include "shell/partial_read.h"
#include "shell/refusal.h"

#include <cmath>
#include <filesystem>

namespace kv {

RatingModelList ModelList;
std::vector<ModelSection> ModelTable;
// An index into ModelList.models. Reloading the list does not reset it, so ModelCrsOf checks its
// range before each use.
int32_t CurrentModel = -1;
int32_t RemainingLifeCode = -1;

namespace {

void Say(const std::string& text) { ShowMessage(MainWindowHandle, text); }

bool ModelsValidRecord(int32_t record) { return record >= 0 && record < RoadSectionCount; }

bool ValidCode(std::string_view code) {
  if (code.empty() || code.size() > kModelTokenLimit) return false;
  const char c = ToUpperAscii(code[0]);
  return c == 'I' || c == 'P' || c == 'B';
}

bool ValidName(std::string_view name) {
  if (name.empty() || name.size() > kModelTokenLimit) return false;
  // EqualsNoCase gives 0 for equal texts. The size test keeps name[1] inside a name of one
  // character.
  return EqualsNoCase(name, "OTHER") == 0 || (name.size() >= 2 && name[1] == '_');
}

// The two words map to 999 and 998, which pass the caller's lower limit of 100 like any ordinary
// pavement number.
int32_t PavementOfToken(std::string_view token) {
  if (EqualsNoCase(token, "None") == 0) return kPavementNone;
  if (EqualsNoCase(token, "Other") == 0) return kPavementOther;
  return ParseInt32(token);
}

// The text after the first "=", without any further "=".
std::string AfterFirstEquals(std::string_view line, bool& found) {
  // Later "=" signs are dropped, not treated as separators: "a=b=c" gives "bc". The found flag
  // tells a line without "=" from one with nothing after it.
  const size_t eq = line.find('=');
  found = eq != std::string_view::npos;
  std::string out;
  if (!found) return out;
  for (char c : line.substr(eq + 1))
    if (c != '=') out += c;
  return out;
}

// The first section with the name wins. The pointer leads into ModelTable and is good only until
// that table is next cleared or grown.
const ModelSection* SectionOfModel(const RatingModel& model) {
  const std::string heading = "[" + model.name + "]";
  for (const ModelSection& s : ModelTable)
    if (EqualsNoCase(s.sectionName, heading) == 0) return &s;
  return nullptr;
}

bool IsModelHeading(std::string_view line) {
  for (const RatingModel& m : ModelList.models)
    if (EqualsNoCase(line, "[" + m.name + "]") == 0) return true;
  return false;
}

bool IsInterstate(std::string_view road) {
  const size_t n = road.size();
  const bool firstI = n > 0 && ToUpperAscii(road[0]) == 'I';
  // The length test comes first because road[3] and road[9] are read; a shorter road text is
  // judged by its first letter alone.
  if (n >= 11) return firstI || (road[3] == '1' && road[9] == '0');
  return firstI;
}

// A distress rule: from the threshold's level up to level 6, the first
// level flagged adds once. Levels exist from 1 to 6 only.
bool DistressRuleHolds(const RoadSectionRecord& r, int d, double threshold) {
  // NaN and values above 6 are turned away before the conversion to int, and values below 1 become
  // 1, so the conversion stays in range. A threshold of 2.7 truncates to 2: a distress rated at
  // level 3 meets it, one at level 1 does not.
  if (std::isnan(threshold)) return false;
  const double from = std::trunc(threshold);
  if (from > kRaterLevelCount) return false;
  const int first = from < 1 ? 1 : int(from);
  const int level = RatedLevel(r, d);
  return level != 0 && level >= first;
}

// Adds the intercept, the sensor terms, the distress terms and then the rules that hold. The
// result is 0.0 when there is no current model or no section for it, and -1.0 when a sensor value
// the model weighs is zero; both a missing section and a zero value show a message.
double ModelCrsOf(const RoadSectionRecord& r) {
  if (CurrentModel < 0 || size_t(CurrentModel) >= ModelList.models.size()) return 0.0;
  const RatingModel& model = ModelList.models[size_t(CurrentModel)];
  const ModelSection* s = SectionOfModel(model);
  if (!s) {
    Say(Format("ERROR. Cant find data for model %s", model.name.c_str()));
    return 0.0;
  }
  // One side at zero is enough to count as missing, but only for a model that weighs IRI; with a
  // zero coefficient the sum goes on.
  if ((r.IriLeft == 0 || r.IriRight == 0) && s->iriCoefficient != 0) {
    Say("ERROR. IRI data is zero. Populate Sensor data first");
    return -1.0;
  }
  // Widened to 64 bits before adding, so two large readings cannot overflow; 100 and 121 average
  // to 110.5.
  const double iri = double(int64_t(r.IriLeft) + int64_t(r.IriRight)) / 2.0;
  double crs = s->intercept + s->iriCoefficient * iri;
  if (r.RutCenter == 0 && s->rutCoefficient != 0) {
    Say("ERROR. RUT data is zero. Populate Sensor data first");
    return -1.0;
  }
  // A stored 250 becomes 0.25. The rut coefficient and the thresholds of RUT rules both apply to
  // this divided value, and the fault value below works the same way.
  const double rut = double(r.RutCenter) / 1000.0;
  crs += s->rutCoefficient * rut;
  if (r.FaultAvg == 0 && s->fltCoefficient != 0) {
    Say("ERROR. FAULTING data is zero. Populate Sensor data first");
    return -1.0;
  }
  const double fault = double(r.FaultAvg) / 1000.0;
  crs += s->fltCoefficient * fault;
  // Each distress weighs once, by the level its slot shows.
  for (int d = 0; d < kRaterDistressCount; ++d)
    crs += s->distressCoefficients[size_t(d)] * double(RatedLevel(r, d));
  for (const ModelRule& rule : s->rules) {
    // Has to be tested before the single-letter case, which looks at the first character only and
    // would take "nothing" as distress N. The IRI, RUT and FLT tests come first for the same
    // reason.
    if (EqualsNoCase(rule.name, "nothing") == 0) continue;
    if (EqualsNoCase(rule.name, "IRI") == 0) {
      if (rule.threshold <= iri) crs += rule.add;
    } else if (EqualsNoCase(rule.name, "RUT") == 0) {
      if (rule.threshold <= rut) crs += rule.add;
    } else if (EqualsNoCase(rule.name, "FLT") == 0) {
      if (rule.threshold <= fault) crs += rule.add;
    } else if (!rule.name.empty()) {
      // Y, Z and characters that are not letters are not found in the distress letters, so such a
      // rule adds nothing.
      const size_t d = RaterDistressLetters.find(ToUpperAscii(rule.name[0]));
      if (d != std::string_view::npos && DistressRuleHolds(r, int(d), rule.threshold)) crs += rule.add;
    }
  }
  return crs;
}

}  // namespace

std::string RatingFilePath(const char* name) {
  // The data folder is tried first, so its file hides one of the same name in the program folder.
  // No separator is put between folder and name.
  for (const std::string& folder : {DataPath, ProgramFolder}) {
    // A file of any kind there is the one read: a folder or a pipe in its
    // place is refused with why, not taken for one that is not there.
    const std::string path = FindPathNoCase(folder + name);
    std::error_code ec;
    // symlink_status looks at the link itself, so a link whose target is gone also counts as
    // present. An error while looking counts as absent.
    if (std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return path;
  }
  return {};
}

int ReadModelsText(std::string_view text) {
  // Emptied first and filled only after the whole text has passed, so a refusal leaves no partial
  // list behind.
  ModelList = {};
  const std::vector<std::string_view> tokens = SplitWhiteSpaceTokens(text);
  std::vector<RatingModel> models;
  bool full = false;
  // Entries are counted in tokens, not lines, so line breaks carry no meaning here and a missing
  // column shifts all columns after it.
  for (size_t t = 0; t < tokens.size(); t += 3) {
    // A last entry short of its columns is refused by the first one missing.
    const std::string_view code = tokens[t];
    const std::string_view pavement = t + 1 < tokens.size() ? tokens[t + 1] : std::string_view();
    const std::string_view name = t + 2 < tokens.size() ? tokens[t + 2] : std::string_view();
    const char* refusal = nullptr;
    std::string_view shown;
    const int32_t number = PavementOfToken(pavement);
    if (!ValidCode(code)) {
      refusal = "ERROR. First column of data (i.e.%s) in file models.crs is invalid";
      shown = code;
    } else if (number < 100) {
      refusal = "ERROR. Second column of data (i.e.%s) in file models.crs is invalid";
      shown = pavement;
    } else if (!ValidName(name)) {
      refusal = "ERROR. Third column of data (i.e.%s) in file models.crs is invalid";
      shown = name;
    }
    if (refusal) {
      Say(Format(refusal, std::string(shown).c_str()));
      return 1;
    }
    // Tested only after the entry proved valid: exactly 100 models give no warning, a valid 101st
    // does, and nothing after it is checked.
    if (models.size() == size_t(kModelCapacity)) {
      full = true;
      break;
    }
    models.push_back({std::string(code), number, std::string(name)});
  }
  if (full) Say("WARNING. Maximum 100 models.");
  ModelList.models = std::move(models);
  // Pavements 700, 999, 700 leave 700, 999.
  for (const RatingModel& m : ModelList.models) {
    bool seen = false;
    for (int32_t p : ModelList.pavements) seen = seen || p == m.pavement;
    if (!seen) ModelList.pavements.push_back(m.pavement);
  }
  return 0;
}

int LoadModels() {
  ModelList = {};
  const std::string path = RatingFilePath("models.crs");
  std::string text;
  if (path.empty() || !ReadWholeFile(path, text)) {
    // A reason is asked for only when a path was found; without a path or a reason the message
    // names both folders.
    if (const std::string why = path.empty() ? std::string() : ReadRefusalReason(path); !why.empty())
      Say("ERROR. " + RefusedFileText(path, why));
    else
      Say(Format("ERROR. Cant find file models.crs in %s or in %s. Try Again", DataPath.c_str(),
                 ProgramFolder.c_str()));
    return 1;
  }
  return ReadModelsText(text);
}

// "x=IRI  170 -5" gives the name IRI, threshold "170" and add "-5". Only blanks split the fields,
// a tab does not; a fourth field is ignored and missing ones stay empty.
RaterRuleText ParseRaterRule(std::string_view line) {
  RaterRuleText out;
  bool found = false;
  const std::string rest = AfterFirstEquals(line, found);
  if (!found) return out;
  // Blanks after the "=" separate nothing: the name is the first token.
  std::string* fields[] = {&out.name, &out.threshold, &out.add};
  size_t field = 0, i = 0;
  while (i < rest.size() && rest[i] == ' ') ++i;
  while (i < rest.size() && field < 3) {
    const size_t start = i;
    while (i < rest.size() && rest[i] != ' ') ++i;
    *fields[field++] = rest.substr(start, i - start);
    while (i < rest.size() && rest[i] == ' ') ++i;
  }
  if (out.name.size() > kRuleNameSignificant) out.name.resize(kRuleNameSignificant);
  return out;
}

// Blanks around the number are kept, so RatingNumberText trims them itself before its check.
std::string ParseRaterValue(std::string_view line) {
  bool found = false;
  return AfterFirstEquals(line, found);
}

bool RatingNumberText(std::string_view text, bool integer) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return integer ? IsIntegerField(text) : IsRealField(text);
}

// Walks the text line by line with two pieces of state: the section being filled and how many of
// its lines were taken. Empty lines are not counted, and lines ahead of the first known heading
// are passed over. A heading is known only through ModelList, so that list must be loaded first.
int32_t ReadRaterModelsText(std::string_view text, bool readError) {
  ModelTable.clear();
  DelimitedBuffer buffer{text, 0, readError};
  ModelSection* section = nullptr;  // the section being filled; none before a heading or past the table
  int line = 0;
  for (;;) {
    const size_t start = buffer.pos;
    // A line feed is never a field delimiter: each field is a whole line.
    const int code = ReadDelimitedField(buffer, '\n', 0);
    // The line being read when the error struck is dropped; sections and lines stored earlier
    // remain.
    if (code == kFieldReadError) break;
    if (!FieldToken.empty()) {
      const std::string& read = FieldToken;
      // Here line still counts the lines already taken, so 0 to 3 are rules and 4 to 31 values.
      // The store below raises it first and therefore works with 1 to 32.
      if (section && line < kModelSectionLines && !IsModelHeading(read)) {
        const RaterRuleText rule = ParseRaterRule(read);
        const bool numbers = line < kModelRuleCount ? RatingNumberText(rule.threshold) && RatingNumberText(rule.add)
                                                    : RatingNumberText(ParseRaterValue(read));
        // The line is found from where this field began, as buffer.pos has already moved on. What
        // was stored before it stays in ModelTable.
        if (!numbers) return LineOfOffset(text, start + 1);
      }
      if (IsModelHeading(read)) {
        // Cleared before the capacity test, so once 20 sections exist the lines under a further
        // heading are skipped and do not overwrite the last section.
        section = nullptr;
        line = 0;
        if (ModelTable.size() < size_t(kModelSectionCapacity)) {
          ModelTable.emplace_back();
          // Taken anew after each emplace_back, because growing the vector may move the sections.
          section = &ModelTable.back();
          section->sectionName = read;
        }
      } else if (section && ++line <= kModelSectionLines) {
        if (line <= kModelRuleCount) {
          const RaterRuleText rule = ParseRaterRule(read);
          section->rules[size_t(line - 1)] = {rule.name, ParseDouble(rule.threshold), ParseDouble(rule.add)};
        } else {
          const double value = ParseDouble(ParseRaterValue(read));
          switch (line) {
            case 5: section->intercept = value; break;
            case 6: section->iriCoefficient = value; break;
            case 7: section->fltCoefficient = value; break;
            case 8: section->rutCoefficient = value; break;
            default: section->distressCoefficients[size_t(line - 9)] = value; break;
          }
        }
      }
    }
    // Tested after the field was used, so a last line without a line feed still counts.
    if (code == kFieldAtEnd) break;
  }
  return 0;
}

void ReadRatingFile(const std::string& path, const DelimitedBuffer& buffer,
                    int32_t (*read)(std::string_view text, bool readError)) {
  constexpr size_t kLongestRatingLine = 4096;
  ForgetReadInPart(path);
  const TokenTextDamage damage = FindTokenTextDamage(buffer.data, kLongestRatingLine);
  const std::string_view text = damage ? buffer.data.substr(0, damage.at) : buffer.data;
  // When the text is cut at damage, the reader gets a complete shorter text that ends before any
  // read error, so the error is not passed on.
  const int32_t stopped = read(text, buffer.readError && !damage);
  // One report at most, in this order: empty file, line that is not a number, damage. A stopped
  // line precedes the damage because only the text before it was read.
  if (SplitWhiteSpaceTokens(buffer.data).empty())
    SayReadFaultInBox(path, kEmptyFileReason);
  else if (stopped > 0)
    SayReadFaultInBox(path, kNotNumberValue, stopped);
  else if (damage)
    SayReadFaultInBox(path, damage.reason, LineOfOffset(buffer.data, damage.at + 1));
  else
    ForgetRefusal(path);
}

// Returns 0 on failure too; when the file cannot be loaded, ModelTable is left empty and the user
// is told.
int LoadRaterModels() {
  ModelTable.clear();
  const std::string path = RatingFilePath("crsrater.ini");
  std::string storage;
  DelimitedBuffer buffer;
  if (path.empty() || !LoadDelimitedBuffer(path, storage, buffer)) {
    if (const std::string why = path.empty() ? std::string() : ReadRefusalReason(path); !why.empty())
      SayReadFaultInBox(path, why);
    else
      Say(Format("ERROR: Cant find crsrater.ini file in %s or %s.", DataPath.c_str(), ProgramFolder.c_str()));
    return 0;
  }
  // A read error part way ends the reading where it happened.
  ReadRatingFile(path, buffer, ReadRaterModelsText);
  return 0;
}

int ModelIndexForRecord(int32_t record) {
  if (!ModelsValidRecord(record)) return -1;
  const RoadSectionRecord& r = RoadSectionTable[size_t(record)];
  const char cls = IsInterstate(TextOf(r.Road)) ? 'I' : 'P';
  const std::vector<RatingModel>& models = ModelList.models;
  for (size_t k = 0; k < models.size(); ++k)
    if (!models[k].code.empty() && ToUpperAscii(models[k].code[0]) == cls &&
        models[k].pavement == RatingSurface(r))
      return int(k);
  for (size_t k = 0; k < models.size(); ++k)
    if (models[k].pavement == kPavementOther) return int(k);
  return -1;
}

// Uses CurrentModel and does not choose a model for the record, so the caller sets that index
// first. It may show message boxes.
double ComputeModelCrs(int32_t record) {
  if (!ModelsValidRecord(record)) return 0.0;
  return ModelCrsOf(RoadSectionTable[size_t(record)]);
}

int PavementFamily(int32_t pavement) {
  // 998 and 999 are named because they would otherwise pass the limit of 700 and count as rigid.
  if (pavement == kPavementNone || pavement == kPavementOther || pavement < 700) return 0;
  return 1;
}

const std::array<std::string_view, kDistressButtonCount>& DistressButtonLetters(int family) {
  static const std::array<std::string_view, kDistressButtonCount> flexible = {
      "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X"};
  static const std::array<std::string_view, kDistressButtonCount> rigid = {
      "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", " ", " "};
  return family == 1 ? rigid : flexible;
}

int ClearRecordDistresses(int32_t record) {
  if (!ModelsValidRecord(record)) return 1;
  RoadSectionRecord& r = RoadSectionTable[size_t(record)];
  for (int t = 0; t < kDistressTypeCount; ++t) {
    r.ExtL[size_t(t)] = r.ExtM[size_t(t)] = r.ExtH[size_t(t)] = r.ExtS[size_t(t)] = 0;
    // Starts at kGroupDenL, which is 1, so byte 0 of each group keeps its value.
    for (int b = kGroupDenL; b <= kGroupPntS; ++b) r.DistressGroups[size_t(t)][size_t(b)] = 0;
  }
  r.ConditionRating = 0;
  return 0;
}

// Counts bytes, not distresses: one distress with levels 1 and 2 set adds 2 here but 1 in
// CountRatedDistresses.
int CountLevelFlags(int32_t record) {
  if (!ModelsValidRecord(record)) return 0;
  const RoadSectionRecord& r = RoadSectionTable[size_t(record)];
  int total = 0;
  for (int d = 0; d < kRaterDistressCount; ++d)
    for (int level = 1; level <= kRaterLevelCount; ++level) total += LevelSet(r, d, level);
  return total;
}

int CountRatedDistresses(int32_t record) {
  if (!ModelsValidRecord(record)) return 0;
  const RoadSectionRecord& r = RoadSectionTable[size_t(record)];
  int total = 0;
  for (int d = 0; d < kRaterDistressCount; ++d) total += RatedLevel(r, d) != 0 ? 1 : 0;
  return total;
}

int RatedLevel(const RoadSectionRecord& r, int d) {
  // Searches upward, so with levels 2 and 5 set the answer is 2.
  for (int level = 1; level <= kRaterLevelCount; ++level)
    if (LevelFlag(r, d, level) != 0) return level;
  return 0;
}

int32_t RatingSurface(const RoadSectionRecord& r) {
  if (r.RatingModelPavement != 0) return r.RatingModelPavement;
  return r.StartRef != 0 ? r.StartRef : kPavementNone;
}

std::string_view RemainingLifeCategoryText(int32_t code) {
  static constexpr std::string_view kTexts[] = {
      "1 to 2 years but closer to 1 year",   "1 to 2 years",
      "1 to 2 years but closer to 2 years",  "3 to 5 years but closer to 3 years",
      "3 to 5 years",                        "3 to 5 years but closer to 5 years",
      "6 to 10 years but closer to 6 years", "6 to 10 years",
      "6 to 10 years but closer to 10 years", "Greater than 10 years",
  };
  // The blanks overwrite an earlier text in the rater, while the empty view returned for other
  // codes, such as -1, makes RemainingLifeText leave the field alone.
  if (code == 0) return "                        ";  // 24 blanks
  if (code >= 'A' && code <= 'J') return kTexts[code - 'A'];
  return {};
}

}  // namespace kv
