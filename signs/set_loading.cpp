// The signs table following the current set, its saving and the position
// lookups out of it.
#include "signs/set_loading.h"

#include "signs/config.h"
#include "signs/records.h"
#include "signs/services.h"

#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/menu.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "roaddb/small_dialogs.h"
#include "shell/db_messages.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/nocase.h"
#include "shell/partial_read.h"
#include "shell/refused_file.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <vector>

namespace kv {

// Keeps the sign table in step with the current set: unsaved changes are settled first, then the
// table is emptied, the set's file is loaded and the window is redrawn. SignsDirty and
// SignsLoadedSet carry the state between these steps, the first telling whether a question is due
// and the second which file a save goes to. The lookups scan the loaded records by image number or
// by road section and leave their result in shared indexes and image numbers.
WindowHandle SignsWindowHandle = nullptr;
int32_t SignsWindowOpen = 0;
int32_t SignTopRow = 0, SignMarkedFirst = 0, SignMarkedLast = 0, SignAnchorRow = 0;
int32_t SignFirstColumn = 0;
double SignPickLatitude = 0, SignPickLongitude = 0;
int32_t SignsDirty = 0;
int32_t SignsLoadedSet = 0;
// Record of the last section match, where the next search begins; -1 after a search without a
// match, -11 when the table was empty.
int32_t SignSectionSearchIndex = -1;
// The record LoadSignsSet last jumped to, kept so that a repeated call does not scroll the list
// again.
int32_t SignLastSectionSign = -1;
int32_t SignDigitizeImage = 0, SignDigitizeEndImage = 0;

namespace {

constexpr double kSetLoadingDegreesPerRadian = 57.29577951308232;
constexpr double kSetLoadingRadiansPerDegree = 0.017453292519943295;
constexpr int kLoadSetItem = 40032;

WindowHandle SetLoadingOwner() { return SignsWindowHandle ? SignsWindowHandle : MainWindowHandle; }

void Repaint() {
  if (SignsWindowOpen == 1) LayoutSignsList();
}

// Empties the table by its count alone; the slots keep their old bytes. The marked row must return
// to 0 as well, because the next load inserts behind it.
void SetLoadingEmptyTable() {
  SignsDirty = 0;
  SignTopRow = SignMarkedFirst = SignMarkedLast = SignCount = 0;
}

}  // namespace

// SetPath has to end with its separator, since the set number follows directly: set 7 gives
// "7/signinv.007" below it.
std::string SignSetFilePath(int32_t set) { return Format("%s%d/signinv.%03d", SetPath.c_str(), set, set); }

int LoadSignsFileIntoList(const std::string& path) { return LoadSignsFile(SignMarkedLast, path, 0); }

int SaveSignsDatabase(WindowHandle owner, const std::string& path) {
  if (path.empty()) return 0;
  SaveSignsFile(path, 0, SignCount, 0);
  if (DbErrorLevel == 1) {
    ShowMessage(owner, DbErrorText);
    return 0;  // the changes stay unsaved
  }
  SignsDirty = 0;
  return 0;
}

// Writes one file per set, in the order the sets first appear: records of sets 7, 3, 7 give file
// 7, then file 3. Records keep their table order within a file.
int SaveSignsEverySet(WindowHandle owner) {
  std::vector<int32_t> sets;
  for (int32_t i = 0; i < SignCount; ++i) {
    const int32_t s = SignTable[size_t(i)].Set;
    if (s > 0 && std::find(sets.begin(), sets.end(), s) == sets.end()) sets.push_back(s);
  }
  int failed = 0;
  for (int32_t s : sets) {
    const std::string path = SignSetFilePath(s);
    std::string fault;
    // A file not loaded stays unless the user says otherwise; a file read
    // in part is kept whole beside it first.
    if (!MayReplaceRefusedFile(owner, path)) {
      fault = RefusedFileKeptText(path);
    } else if (!KeepUnreadOriginal(path)) {
      fault = Format("ERROR. Cant write sign/inv file %s.", path.c_str());
    } else {
      SafeFileWriter out(path);
      for (int32_t i = 0; i < SignCount; ++i)
        if (SignTable[size_t(i)].Set == s) out.Write(SignFileLine(SignTable[size_t(i)]));
      if (!out.Commit()) fault = SaveFaultText(out, path, kSignFileSaveTexts);
    }
    // A failure does not stop the remaining sets from being saved. The first fault alone is shown,
    // and SignsDirty then stays set.
    if (!fault.empty() && failed == 0) {
      failed = 1;
      ShowMessage(owner, fault);
    }
  }
  if (failed == 0) SignsDirty = 0;
  return failed;
}

int SaveSignsTable(WindowHandle owner) {
  if (SignsLoadedSet > 0) SaveSignsDatabase(owner, SignSetFilePath(SignsLoadedSet));
  else SaveSignsEverySet(owner);
  return 0;
}

WindowHandle SignsWindowHandleNow() { return SignsWindowHandle; }

// Returns true when the table may be replaced. Answer -1 cancels, 0 saves first, and any other
// answer gives the changes up by clearing the flag.
bool ResolveSignChanges(const std::string& text, const std::string& question) {
  if (SignsDirty != 1) return true;
  const int32_t a = AskYesNo(SetLoadingOwner(), text, question);
  if (a == -1) return false;
  if (a == 0) {
    SaveSignsTable(SetLoadingOwner());
    // SaveSignsTable returns 0 even after a failure, so the flag is what tells whether the save
    // worked.
    if (SignsDirty == 1) return false;
  }
  SignsDirty = 0;
  return true;
}

bool ConfirmSignsSetChange() {
  return ResolveSignChanges("Signs DB Changes Not Saved.", Format("SAVE CHANGES Set %d?", SignsLoadedSet));
}

int PromptLoadSignsSet(int32_t set) {
  if (!ConfirmSignsSetChange()) return 0;
  // Emptying comes after the question because a save still needs the old records, their count and
  // SignsLoadedSet.
  SetLoadingEmptyTable();
  // A missing or bad file is not reported: the shared error stays as it was.
  const int32_t level = DbErrorLevel;
  const std::string text = DbErrorText;
  if (set > 0) LoadSignsFileIntoList(SignSetFilePath(set));
  DbErrorLevel = level;
  DbErrorText = text;
  SignsLoadedSet = set;
  if (SignsWindowHandle) SetMenuItemText(SignsWindowHandle, kLoadSetItem, Format("Load Set %d ", set));
  Repaint();
  return 0;
}

int LoadSignsSet() {
  if (SignsWindowOpen != 1 && CreateSignsWindow() == 0) SignsWindowOpen = 1;
  int32_t set = 0;
  // Without a valid current section the set stays 0, and nothing is loaded or searched; the list
  // is just redrawn.
  if (CurrentRecord >= 0 && CurrentRecord < RoadSectionCount) set = RoadSectionTable[size_t(CurrentRecord)].Set;
  if (set > 0 && set != SignsLoadedSet) {
    if (!ResolveSignChanges("Signs DB Changes not saved.", "SAVE CHANGES?")) return 0;
    if (SignConfigLoaded == 0 && !SignConfigFileName.empty()) LoadSignsConfig(DataPath + SignConfigFileName);
    SetLoadingEmptyTable();
    LoadSignsFileIntoList(SignSetFilePath(set));
    // A failed load is remembered as set 0, so the next call tries the same set again and the
    // section search below is skipped.
    if (DbErrorLevel > 0) set = 0;
    SignsLoadedSet = set;
    if (SignsWindowHandle) SetMenuItemText(SignsWindowHandle, kLoadSetItem, Format("Set Number %d ", set));
  }
  if (set > 0 && SignsWindowOpen == 1 && SelectionEndRecord >= 0 && FindSignInSection(SignsLoadedSet) == 0) {
    const int32_t r = SignSectionSearchIndex;
    // When the match is the record jumped to last time and is still marked, the user's scroll
    // position is left alone.
    if (!(r == SignLastSectionSign && r == SignMarkedLast))
      SignTopRow = SignAnchorRow = SignMarkedFirst = SignMarkedLast = SignLastSectionSign = r;
  }
  Repaint();
  return 0;
}

int FindSignInSection(int32_t set) {
  if (SignCount <= 0) {
    SignSectionSearchIndex = -11;
    return 1;
  }
  if (SelectionEndRecord < 0 || SelectionEndRecord >= RoadSectionCount) {
    SignSectionSearchIndex = -1;
    return 1;
  }
  const RoadSectionRecord& road = RoadSectionTable[size_t(SelectionEndRecord)];
  const std::string roadName(TextOf(road.Road));
  auto matches = [&](const SignRecord& s) {
    const std::string signRoad(TextOf(s.Road));
    // An empty road would occur in every road name.
    if (s.Set != set || signRoad.empty()) return false;
    if (ContainsNoCase(signRoad, roadName, int(signRoad.size())) != 0) return false;
    if (s.Di != road.Di || s.Co != road.Co) return false;
    if (std::toupper(static_cast<unsigned char>(s.Dir)) != std::toupper(static_cast<unsigned char>(road.D)))
      return false;
    // Both ends count, and the item's start alone decides: in a section from 10.0 to 12.5, an item
    // starting at 12.5 matches even if it ends beyond.
    return road.FDiPost <= s.PostSTart && s.PostSTart <= road.TDiPost;
  };
  int32_t start = SignSectionSearchIndex;
  if (start < 0 || start >= SignCount) start = 0;
  // The first pass runs from the last match to the end, the second over the whole table, so
  // earlier records are found too. With start 40 of 100 records, that is 40 to 99, then 0 to 99. A
  // last match that still fits is returned again.
  for (int pass = 0; pass < 2; ++pass) {
    for (int32_t i = pass == 0 ? start : 0; i < SignCount; ++i) {
      if (matches(SignTable[size_t(i)])) {
        SignSectionSearchIndex = i;
        return 0;
      }
    }
  }
  SignSectionSearchIndex = -1;
  return 1;
}

int GetSignsImageRange(int32_t set, int32_t& first, int32_t& last) {
  bool found = false;
  for (int32_t i = 0; i < SignCount; ++i) {
    const SignRecord& s = SignTable[size_t(i)];
    if (s.Set != set) continue;
    // Testing found first means the caller's incoming values are never compared; they stay
    // untouched when the set has no record.
    if (!found || s.StartImage < first) first = s.StartImage;
    if (!found || s.EndImage > last) last = s.EndImage;
    found = true;
  }
  return found ? 0 : 1;
}

// Records need not be sorted by image: from current image 100, starts of 140, 100 and 120 give
// 120. On equal starts the earlier record wins. Moving the current image to the result lets
// repeated calls step onward.
int FindNextSignAfterImage() {
  int32_t best = -1;
  for (int32_t i = 0; i < SignCount; ++i) {
    const SignRecord& s = SignTable[size_t(i)];
    if (s.Set != SignsLoadedSet || s.StartImage <= SignDigitizeImage) continue;
    if (best < 0 || s.StartImage < SignTable[size_t(best)].StartImage) best = i;
  }
  if (best < 0) return 1;
  SignDigitizeImage = SignTable[size_t(best)].StartImage;
  SignDigitizeEndImage = SignTable[size_t(best)].EndImage;
  return 0;
}

// Takes degrees, while the record holds radians, hence the conversions both ways. The busy flag
// turns away a second call made while the question is still open.
int ConfirmSignLocationChange(double latitude, double longitude) {
  static bool busy = false;
  if (busy) return 0;
  if (SignMarkedLast < 0 || SignMarkedLast >= SignCount) return 0;
  busy = true;
  SignRecord& r = SignTable[size_t(SignMarkedLast)];
  if (AskAreYouSure(MainWindowHandle,
                    Format("Change %.8lf %.8lf", r.LatitudeStart * kSetLoadingDegreesPerRadian,
                           r.LongitudeStart * kSetLoadingDegreesPerRadian),
                    Format("To: %.8lf %.8lf", latitude, longitude)) == 0) {
    r.LatitudeStart = latitude * kSetLoadingRadiansPerDegree;
    r.LongitudeStart = longitude * kSetLoadingRadiansPerDegree;
    SignsDirty = 1;
    Repaint();
  }
  busy = false;
  return 0;
}

// Uses UTC, so the day can differ from the local one near midnight. tm_mon counts from 0 and
// tm_year from 1900: for 2009, 109 + 1900 - 1970 gives 39.
void TodaySignDate(uint8_t out[3]) {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  gmtime_r(&now, &t);
  out[0] = uint8_t(t.tm_mon + 1);
  out[1] = uint8_t(t.tm_mday);
  out[2] = uint8_t(t.tm_year + 1900 - 1970);
}

}  // namespace kv
