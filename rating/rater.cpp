/*
 * Works out what a rater sees for a road section and applies the rater's changes to
 * RoadSectionTable. The list builders offer routes, directions and mileposts, the FirstRecord
 * functions turn a pick into a record index, and RaterGoToRecord makes that record current.
 * RaterRefreshView then fills a RaterView and, for an unlocked record, stores the model's CRS. The
 * editing actions work on CurrentRecord, fix its rating surface through TakeRatingSurface before
 * changing it, and set RoadSectionsChanged.
 */
#include "rating/rater.h"
#include "rating/models.h"

#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "shell/delimited.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/nocase.h"
#include "shell/partial_read.h"
#include "shell/refusal.h"
#include "shell/settings.h"
#include "viewer/services.h"
#include "roaddb/timecode.h"

#include <cmath>

namespace kv {

std::vector<RaterRouteEntry> RaterRouteList;
std::vector<char> RaterDirectionList;
std::vector<double> RaterMilepointList;
std::vector<RaterCounty> RaterCountyTable;

int32_t RaterPickIndex = -1;
int32_t RaterPickRecord = -1;
float RaterManualCrs = 0;
std::string RaterManualComment;
// This and the next three values pass between RaterRateDistress and its level asker: labels and
// button index go in, choices or a cancel come back.
std::array<std::string, kRaterLevelCount> RaterLevelLabels;
int32_t RaterLevelColumn = 0;
std::array<int32_t, kRaterLevelCount> RaterLevelChoice{};
int32_t RaterLevelCancelled = 0;

namespace {

std::tm LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return t;
}

// Limits the missing-file warning to one showing until ResetRaterCountyWarning is called.
bool g_countyWarningShown = false;

void RaterSay(const std::string& text) { ShowMessage(MainWindowHandle, text); }

bool ValidRecord(int32_t record) { return record >= 0 && record < RoadSectionCount; }
// Does not check the index: callers here test it with ValidRecord first or loop below
// RoadSectionCount.
RoadSectionRecord& Rec(int32_t record) { return RoadSectionTable[size_t(record)]; }

char UpperDirection(char c) { return ToUpperAscii(c); }

std::string SurfaceText(int32_t pavement) {
  if (pavement == kPavementNone) return "None";
  if (pavement == kPavementOther) return "Other";
  return std::to_string(pavement);
}

// Only the first character of the text counts, in either case, so "nb" matches a record with 'N'.
// Empty text matches nothing.
bool SameDirection(char recordDirection, std::string_view direction) {
  return !direction.empty() && UpperDirection(recordDirection) == UpperDirection(direction[0]);
}

// The rater's first change of a record fixes its rating surface: the
// inventory surface, or None for both when the inventory has none.
void TakeRatingSurface(RoadSectionRecord& r) {
  // A surface other than 0 is already fixed, so each editing action can call this without undoing
  // an earlier choice.
  if (r.RatingModelPavement != 0) return;
  r.RatingModelPavement = r.StartRef;
  if (r.RatingModelPavement == 0) r.RatingModelPavement = r.StartRef = kPavementNone;
}

// A model CRS above 0 is stored; 0 or less (no model, missing data) keeps the CRS.
void StoreModelCrs(int32_t record) {
  const double crs = ComputeModelCrs(record);
  if (crs > 0) Rec(record).ConditionRating = float(crs);
}

}  // namespace

// A pointer, so that another clock can be put in its place; RaterLock takes its time from it.
std::tm (*RaterClock)() = LocalNow;

// ---- Lists ----------------------------------------------------------------

void BuildRaterRouteList() {
  RaterRouteList.clear();
  // EqualsNoCase returns 0 for equal texts, here and throughout the file. Records without a road
  // are skipped, and routes stand in the order of their first record.
  for (int32_t i = 0; i < RoadSectionCount; ++i) {
    const RoadSectionRecord& r = Rec(i);
    const std::string_view road = TextOf(r.Road);
    if (road.empty()) continue;
    const bool locked = r.RatingLocked == 1;
    RaterRouteEntry* found = nullptr;
    for (RaterRouteEntry& e : RaterRouteList)
      if (EqualsNoCase(e.text, road) == 0) {
        found = &e;
        break;
      }
    if (found) {
      ++found->records;
      if (locked) ++found->locked;
    } else if (RaterRouteList.size() < kRaterRouteCapacity) {
      // Once the list is full, new routes are left out, but records of routes already listed are
      // still counted.
      RaterRouteList.push_back({std::string(road), 1, locked ? 1 : 0});
    }
  }
  // The mark is added only after the counting, because the bare text is the key compared above. Of
  // five records, none locked gives "  U", all five "  L" and two "  P".
  for (RaterRouteEntry& e : RaterRouteList)
    e.text += e.locked == 0 ? "  U" : e.locked == e.records ? "  L" : "  P";
}

// Takes the three-character mark off again, so "SR 12  P" gives "SR 12". Text of three characters
// or fewer has no room for a road and a mark and comes back whole.
std::string RaterRouteOfEntry(const RaterRouteEntry& entry) {
  if (entry.text.size() > 3) return entry.text.substr(0, entry.text.size() - 3);
  return entry.text;
}

void BuildRaterDirectionList(std::string_view road) {
  RaterDirectionList.clear();
  for (int32_t i = 0; i < RoadSectionCount; ++i) {
    const RoadSectionRecord& r = Rec(i);
    if (EqualsNoCase(TextOf(r.Road), road) != 0) continue;
    // Directions are compared and stored in upper case, so 'n' and 'N' make one entry.
    const char d = UpperDirection(r.DD);
    bool listed = false;
    for (char c : RaterDirectionList) listed = listed || c == d;
    if (!listed && RaterDirectionList.size() < kRaterDirectionCapacity) RaterDirectionList.push_back(d);
  }
}

void BuildRaterMilepointList(std::string_view road, std::string_view direction) {
  RaterMilepointList.clear();
  for (int32_t i = 0; i < RoadSectionCount; ++i) {
    const RoadSectionRecord& r = Rec(i);
    if (EqualsNoCase(TextOf(r.Road), road) != 0 || !SameDirection(r.DD, direction)) continue;
    const double post = double(r.FDiPost);
    bool listed = false;
    // Exact comparison is enough here, as the values come unchanged from the same field;
    // FirstRecordAtMilepoint allows a tolerance instead.
    for (double v : RaterMilepointList) listed = listed || v == post;
    if (!listed && RaterMilepointList.size() < kRaterMilepointCapacity) RaterMilepointList.push_back(post);
  }
}

int32_t FirstRecordOfRoute(std::string_view road) {
  for (int32_t i = 0; i < RoadSectionCount; ++i)
    if (EqualsNoCase(TextOf(Rec(i).Road), road) == 0) return i;
  return -1;
}

int32_t FirstRecordOfDirection(std::string_view road, char direction) {
  for (int32_t i = 0; i < RoadSectionCount; ++i)
    if (EqualsNoCase(TextOf(Rec(i).Road), road) == 0 && UpperDirection(Rec(i).DD) == UpperDirection(direction))
      return i;
  return -1;
}

int32_t FirstRecordAtMilepoint(std::string_view road, std::string_view direction, double milepoint) {
  for (int32_t i = 0; i < RoadSectionCount; ++i) {
    const RoadSectionRecord& r = Rec(i);
    if (EqualsNoCase(TextOf(r.Road), road) == 0 && SameDirection(r.DD, direction) &&
        std::fabs(double(r.FDiPost) - milepoint) < 0.001)
      return i;
  }
  return -1;
}

// Returns 0, or the line number of an entry whose number is refused; entries read before that line
// stay in the table. Lines before "[COUNTY NAME]" are passed over, and "12=Adams" then stores 12
// with "Adams".
int32_t ReadRaterCountyNamesText(std::string_view text, bool readError) {
  RaterCountyTable.clear();
  DelimitedBuffer buffer{text, 0, readError};
  bool inSection = false;
  for (;;) {
    // Kept so that a refused entry can be traced back to its line after the reader has moved on.
    const size_t start = buffer.pos;
    // Each field is a whole line: a line feed is never a delimiter.
    const int code = ReadDelimitedField(buffer, '\n', 0);
    if (code == kFieldReadError) break;
    const std::string& line = FieldToken;
    if (!line.empty()) {
      if (!inSection) {
        inSection = EqualsNoCase(line, "[COUNTY NAME]") == 0;
      } else {
        // A bracket anywhere in the line ends the section, not only one at its start.
        if (line.find('[') != std::string::npos) break;
        // A line without "=" names no county: it is passed over.
        const size_t eq = line.find('=');
        if (eq != std::string::npos && !RatingNumberText(std::string_view(line).substr(0, eq), true))
          return LineOfOffset(text, start + 1);
        if (eq != std::string::npos && RaterCountyTable.size() < kRaterCountyCapacity) {
          std::string name = line.substr(eq + 1);
          if (name.size() > kRaterCountyNameLimit) name.resize(kRaterCountyNameLimit);
          RaterCountyTable.push_back({ParseInt32(std::string_view(line).substr(0, eq)), std::move(name)});
        }
      }
    }
    // Tested after the line is handled, so a last line without a line feed still counts.
    if (code == kFieldAtEnd) break;
  }
  return 0;
}

// Returns 0 in every case. When the file can't be loaded the table stays empty and RaterCountyName
// falls back to numbers.
int LoadRaterCountyNames() {
  RaterCountyTable.clear();
  const std::string path = RatingFilePath("crsrater.ini");
  std::string storage;
  DelimitedBuffer buffer;
  if (path.empty() || !LoadDelimitedBuffer(path, storage, buffer)) {
    if (!g_countyWarningShown) {
      g_countyWarningShown = true;
      // A file that is there but was refused gets its own reason; the general warning is for one
      // that was not found.
      if (const std::string why = path.empty() ? std::string() : ReadRefusalReason(path); !why.empty())
        SayReadFaultInBox(path, why);
      else
        RaterSay(Format("WARNING: Cant find crsrater.ini file in %s or in %s ", DataPath.c_str(), ProgramFolder.c_str()));
    }
    return 0;
  }
  ReadRatingFile(path, buffer, ReadRaterCountyNamesText);
  return 0;
}

std::string RaterCountyName(int32_t county) {
  // With a number listed twice, the first entry wins.
  for (const RaterCounty& c : RaterCountyTable)
    if (c.number == county) return c.name;
  return std::to_string(county);
}

void ResetRaterCountyWarning() { g_countyWarningShown = false; }

// ---- What the rater shows --------------------------------------------------

std::string RaterSlotText(std::string_view letter, int level) {
  if (level < 1) return std::string(letter);
  return std::string(letter) + std::to_string(level);
}

void RaterLocationTexts(int32_t record, RaterView& view) {
  if (!ValidRecord(record)) return;
  const RoadSectionRecord& r = Rec(record);
  view.road = std::string(TextOf(r.Road));
  view.direction = std::string(1, r.DD);
  view.fromPost = FormatFixed(double(r.FDiPost), 3);
  view.toPost = FormatFixed(double(r.TDiPost), 3);
  view.county = RaterCountyName(r.Co);
}

int ShowRaterRecord(int32_t record, RaterView& view) {
  if (!ValidRecord(record)) return 0;
  RoadSectionRecord& r = Rec(record);
  // The sum is made in 64 bits so two large readings can't overflow. Readings of 80 and 95 give
  // "87.50".
  view.iri = FormatFixed(double(int64_t(r.IriLeft) + int64_t(r.IriRight)) / 2.0, 2);
  view.rut = FormatFixed(double(r.RutCenter) / 1000.0, 2);
  view.fault = FormatFixed(double(r.FaultAvg) / 1000.0, 2);
  view.inventorySurface = SurfaceText(r.StartRef);
  // EndRef holds hundredths, so 380 is shown as 3.8.
  view.lastCrs = FormatFixed(double(r.EndRef) / 100.0, 1);
  // A record not rated yet is shown on its inventory surface (None when it
  // has none); it takes that surface when the rater first changes it.
  const int32_t surface = RatingSurface(r);
  view.ratingSurface = SurfaceText(surface);
  const auto& letters = DistressButtonLetters(PavementFamily(surface));
  for (size_t b = 0; b < letters.size(); ++b) view.buttons[b] = std::string(letters[b]);
  if (r.RatingManual == 1) {
    view.model = "Manual";
  } else {
    // CurrentModel is shared state and stays set after the view is built. A manual record does not
    // touch it.
    CurrentModel = ModelIndexForRecord(record);
    if (CurrentModel == -1) {
      view.model.clear();
      RaterSay(Format("ERROR. Cant find model for DB Record %d Road %s, Pvmt=%d", record + 1,
                 std::string(TextOf(r.TxtID1)).c_str(), surface));
    } else {
      view.model = ModelList.models[size_t(CurrentModel)].name;
    }
  }
  view.remainingLife.reset();
  // A negative class means none is set, and the view's remaining life stays empty.
  if (r.RemainingLifeClass >= 0) {
    RemainingLifeCode = r.RemainingLifeClass;
    const std::string_view text = RemainingLifeCategoryText(RemainingLifeCode);
    if (!text.empty()) view.remainingLife = std::string(text);
  }
  view.distressSlots.fill(" ");
  size_t slot = 0;
  // Each distress takes at most one slot, with its lowest level set: flags at levels 2 and 4 of A
  // give "A2". Slots left over keep their blank, which RaterClearDistress refuses.
  for (int d = 0; d < kRaterDistressCount && slot < view.distressSlots.size(); ++d)
    for (int level = 1; level <= kRaterLevelCount; ++level)
      if (LevelFlag(r, d, level) != 0) {
        view.distressSlots[slot++] = RaterSlotText(RaterDistressLetters.substr(size_t(d), 1), level);
        break;
      }
  return 0;
}

// Kept apart from ShowRaterRecord so that RaterRefreshView can store a new CRS between the two.
void RaterStateTexts(int32_t record, RaterView& view) {
  if (!ValidRecord(record)) return;
  const RoadSectionRecord& r = Rec(record);
  view.crs = FormatFixed(double(r.ConditionRating), 1);
  view.lock = r.RatingLocked == 1 ? "Locked Section" : "";
  view.split = r.RatingSplit == 1 ? "Split Section" : "";
}

// Unlike RaterRefreshView, this stores no model CRS, so the view shows the CRS as it stands in the
// record.
RaterView RaterViewOf(int32_t record) {
  RaterView view;
  RaterLocationTexts(record, view);
  ShowRaterRecord(record, view);
  RaterStateTexts(record, view);
  return view;
}

// ---- Actions ----------------------------------------------------------------

int32_t RaterMoveTarget(RaterMove move) {
  // With an empty table this is 0, an index RaterGoToRecord then refuses.
  const int32_t last = RoadSectionCount > 0 ? RoadSectionCount - 1 : 0;
  switch (move) {
    // A current record out of range is pulled back first. With 10 records and CurrentRecord at
    // 500, Previous gives min(500, 10) - 1 = 9; with CurrentRecord at -5, Next gives 0.
    case RaterMove::Previous: return std::max<int32_t>(0, std::min(CurrentRecord, last + 1) - 1);
    case RaterMove::Next: return std::min(last, std::max<int32_t>(CurrentRecord, -1) + 1);
    case RaterMove::First: return 0;
    case RaterMove::Last: return last;
  }
  return CurrentRecord;
}

bool RaterGoToRecord(int32_t record, bool recordOnShow) {
  if (!ValidRecord(record)) return false;
  CurrentRecord = SelectionEndRecord = TopRecord = record;
  if (recordOnShow) ShowImageRecord(record);
  CurrentRecord = SelectionEndRecord = TopRecord = record;
  // A copy, so the image and set numbers stay the same through the display calls below.
  const RoadSectionRecord r = Rec(record);
  if (DisplayImagesAtImage(r.StartImage, 0, r.Set, 1) != 0) {
    FormatTimeCode(r.StartImage);
    WriteTextOnImageWindow(0, Format("Image %s for set %d not found.", TimeCodeText.c_str(), r.Set));
  }
  // The display may have made another record current; the rater's move stands.
  CurrentRecord = SelectionEndRecord = TopRecord = record;
  PaintRecordList();
  return true;
}

RaterView RaterRefreshView() {
  RaterView view;
  if (!ValidRecord(CurrentRecord)) return view;
  RaterLocationTexts(CurrentRecord, view);
  ShowRaterRecord(CurrentRecord, view);
  // Runs before RaterStateTexts so the view shows the new CRS. The lock is what protects a manual
  // CRS here, which is why RaterTakeManualCrs sets both.
  if (Rec(CurrentRecord).RatingLocked != 1) StoreModelCrs(CurrentRecord);
  RaterStateTexts(CurrentRecord, view);
  return view;
}

RaterButtonAction DistressButtonAction(int family, int button) {
  // Zero levels marks a button without a distress to rate; refused is the one level the rater may
  // not choose, 0 for none.
  struct Row {
    int levels;
    int refused;
  };
  static constexpr Row kFlexible[kDistressButtonCount] = {{4, 0}, {4, 0}, {0, 0}, {5, 0}, {5, 0}, {5, 0}, {5, 0},
                                                          {4, 0}, {4, 0}, {4, 0}, {3, 0}, {4, 0}, {3, 1}};
  static constexpr Row kRigid[kDistressButtonCount] = {{6, 6}, {5, 0}, {4, 0}, {3, 0}, {4, 0}, {3, 0}, {0, 0},
                                                       {3, 0}, {3, 0}, {3, 0}, {4, 0}, {0, 0}, {0, 0}};
  if (button < 0 || button >= kDistressButtonCount) return {};
  // Any family but 1 uses the flexible table. Button 0 of the rigid table offers six levels and
  // refuses the sixth; button 12 of the flexible one offers three and refuses the first.
  const Row row = family == 1 ? kRigid[button] : kFlexible[button];
  return {DistressButtonLetters(family)[size_t(button)], row.levels, row.refused};
}

bool RaterRecordLocked(bool say) {
  if (!ValidRecord(CurrentRecord) || Rec(CurrentRecord).RatingLocked != 1) return false;
  if (say) RaterSay(kRaterLockedMessage);
  return true;
}

// Asks for the levels of one distress and writes them to the current record; true only if the
// record was changed. With five distresses rated it refuses every button, even one for a distress
// already rated, until RaterClearDistress frees a place.
bool RaterRateDistress(int button, RaterLevelAsker askLevel) {
  if (!ValidRecord(CurrentRecord)) return false;
  const int32_t record = CurrentRecord;
  RoadSectionRecord& r = Rec(record);
  // Five rated distresses hold the buttons; a distress counts once, however
  // many of its level bytes the distress analysis filled.
  if (r.RatingLocked == 1 || CountRatedDistresses(record) >= 5) return false;
  bool changed = false;
  const RaterButtonAction action = DistressButtonAction(PavementFamily(RatingSurface(r)), button);
  // An empty letter must not be indexed, so it goes straight to npos and the rating is skipped.
  const size_t d = action.letter.empty() ? std::string_view::npos : RaterDistressLetters.find(action.letter[0]);
  if (action.levels > 0 && d != std::string_view::npos) {
    // Cleared so that choices from an earlier call can't be taken for new ones.
    RaterLevelChoice.fill(0);
    for (int k = 0; k < kRaterLevelCount; ++k)
      RaterLevelLabels[size_t(k)] = k < action.levels ? RaterSlotText(action.letter, k + 1) : std::string();
    RaterLevelColumn = button;
    RaterLevelCancelled = 0;
    if (askLevel) askLevel(action.levels);
    int chosen = 0;
    // The highest level marked counts for the refusal test; 0 means nothing was marked.
    for (int k = 0; k < kRaterLevelCount; ++k)
      if (RaterLevelChoice[size_t(k)] != 0) chosen = k + 1;
    if (RaterLevelCancelled == 1) {
      // left as it was
    } else if (action.refusedLevel != 0 && chosen == action.refusedLevel) {
      RaterSay(Format("ERROR. Contact Central Office for %s%d", std::string(action.letter).c_str(), chosen));
    } else {
      TakeRatingSurface(r);
      // All levels are rewritten, so a new choice replaces the old one, and no choice without a
      // cancel clears the distress.
      for (int k = 0; k < kRaterLevelCount; ++k)
        LevelFlag(r, int(d), k + 1) = RaterLevelChoice[size_t(k)] != 0 ? 1 : 0;
      // A rating by distress ends a manual one, so its mark and comment go before the model CRS is
      // stored.
      r.RatingManual = 0;
      r.RatingComment.fill(0);
      StoreModelCrs(record);
      RoadSectionsChanged = 1;
      changed = true;
    }
  }
  RepaintRecordList();
  return changed;
}

// Takes the text of a slot, such as "A2", but uses only its letter: every level of that distress
// is cleared. Blank slots and unknown letters change nothing.
bool RaterClearDistress(std::string_view slotText) {
  if (!ValidRecord(CurrentRecord) || Rec(CurrentRecord).RatingLocked == 1) return false;
  if (slotText.empty() || slotText[0] == ' ') return false;
  const size_t d = RaterDistressLetters.find(slotText[0]);
  if (d == std::string_view::npos) return false;
  RoadSectionRecord& r = Rec(CurrentRecord);
  TakeRatingSurface(r);
  for (int level = 1; level <= kRaterLevelCount; ++level) LevelFlag(r, int(d), level) = 0;
  StoreModelCrs(CurrentRecord);
  RoadSectionsChanged = 1;
  return true;
}

// The caller fills RaterManualCrs and RaterManualComment beforehand.
bool RaterTakeManualCrs() {
  if (!ValidRecord(CurrentRecord)) return false;
  RoadSectionRecord& r = Rec(CurrentRecord);
  TakeRatingSurface(r);
  r.ConditionRating = RaterManualCrs;
  SetTextMember(r.RatingComment, RaterManualComment, kRaterManualCommentLimit);
  r.RatingManual = 1;
  r.RatingLocked = 1;
  RoadSectionsChanged = 1;
  return true;
}

void RaterLock() {
  if (!ValidRecord(CurrentRecord)) return;
  RoadSectionRecord& r = Rec(CurrentRecord);
  TakeRatingSurface(r);
  r.RatingLocked = 1;
  const std::tm now = RaterClock();
  const int year = now.tm_year + 1900;
  // Each part has to fit in one signed byte, so the year is split: 2024 becomes 20 and 24. tm_year
  // counts from 1900 and tm_mon from 0, hence the additions.
  r.RatingLockDate = {int8_t(year / 100), int8_t(year % 100), int8_t(now.tm_mon + 1),
                      int8_t(now.tm_mday),  int8_t(now.tm_hour), int8_t(now.tm_min)};
  RoadSectionsChanged = 1;
}

// Clears the lock only; the lock date and the manual mark stay in the record.
void RaterUnlock() {
  if (!ValidRecord(CurrentRecord)) return;
  TakeRatingSurface(Rec(CurrentRecord));
  Rec(CurrentRecord).RatingLocked = 0;
  RoadSectionsChanged = 1;
}

void RaterSetSurface(int32_t pavement) {
  if (!ValidRecord(CurrentRecord)) return;
  RoadSectionRecord& r = Rec(CurrentRecord);
  // Read before the surface is overwritten, as the comparison below needs the old family. Button
  // letters depend on the family, so distresses are cleared when it changes and kept when it does
  // not.
  const int before = PavementFamily(RatingSurface(r));
  TakeRatingSurface(r);
  r.RatingModelPavement = pavement;
  if (PavementFamily(pavement) != before) ClearRecordDistresses(CurrentRecord);
  RoadSectionsChanged = 1;
}

// Negative codes are refused because ShowRaterRecord reads them as not set. The field is one
// signed byte, so the code must not exceed 127.
void RaterSetRemainingLife(int32_t code) {
  if (!ValidRecord(CurrentRecord) || code < 0) return;
  TakeRatingSurface(Rec(CurrentRecord));
  Rec(CurrentRecord).RemainingLifeClass = int8_t(code);
  RoadSectionsChanged = 1;
}

}  // namespace kv
