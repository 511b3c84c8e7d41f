// The location dialog and EnterLocation, the Find button's action.
#include "viewer/location_dialogs.h"

#include "platform/message_box.h"
#include "platform/text.h"
#include "platform/pointer.h"
#include "platform/window.h"
#include "roaddb/pick_lists.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "viewer/county_table.h"
#include "shell/nocase.h"
#include "shell/settings.h"
#include "viewer/location_search.h"
#include "viewer/services.h"
#include "viewer/settings.h"

#include <algorithm>
#include <vector>

namespace kv {

namespace {

constexpr int kDistrictList = 2042;
constexpr int kCountyList = 2043;
constexpr int kRoadList = 2044;
constexpr int kDirectionList = 2045;
constexpr int kRangeList = 2046;
constexpr int kMilepointEdit = 2047;
constexpr int kRangeLetterColumn = 40;

// The lists sort their entries as text, case folded, as the user reads them.
bool SortsBefore(const std::string& a, const std::string& b) {
  const std::string ua = ToUpperAscii(a), ub = ToUpperAscii(b);
  return ua != ub ? ua < ub : a < b;
}

void FillSorted(Dialog& dlg, int id, std::vector<std::string> entries) {
  std::stable_sort(entries.begin(), entries.end(), SortsBefore);
  dlg.ListClear(id);
  for (const std::string& e : entries) dlg.ListAdd(id, e);
}

bool Occurs(std::string_view needle, std::string_view haystack) {
  return !needle.empty() && ContainsNoCase(needle, haystack, int(needle.size())) == 0;
}

// The last displayed entry that occurs in text, -1 none.
int LastOccurringIn(const Dialog& dlg, int id, std::string_view text) {
  int found = -1;
  for (int i = 0; i < dlg.ListCount(id); ++i)
    if (Occurs(dlg.ListText(id, i), text)) found = i;
  return found;
}

std::string SelectedText(const Dialog& dlg, int id) {
  const int i = dlg.ListSelection(id);
  return i < 0 ? std::string() : dlg.ListText(id, i);
}

const RoadSectionRecord* CurrentRecordOrNull() {
  if (CurrentRecord < 0 || CurrentRecord >= RoadSectionCount) return nullptr;
  return &RoadSectionTable[size_t(CurrentRecord)];
}

void FillCounties(Dialog& dlg) {
  ListCounties(LocationRequest.district);
  std::vector<std::string> entries;
  for (int32_t i = 0; i < CountyCount; ++i) {
    const int code = CountyList[size_t(i)];
    const int k = FindCountyIndex(code);
    entries.push_back(k >= 0 ? Format("%d-%s", code, CountyTableName(k).c_str()) : Format("%d", code));
  }
  FillSorted(dlg, kCountyList, std::move(entries));
  int select = 0;
  for (int i = 0; i < dlg.ListCount(kCountyList); ++i)
    if (CountyEntryCode(dlg.ListText(kCountyList, i)) == LocationRequest.county) {
      select = i;
      break;
    }
  if (dlg.ListCount(kCountyList) > 0) dlg.ListSelect(kCountyList, select);
}

void FillRoads(Dialog& dlg) {
  ListRoads(LocationRequest.district, LocationRequest.county);
  FillSorted(dlg, kRoadList, std::vector<std::string>(RoadList.begin(), RoadList.begin() + RoadCount));
  dlg.ListSelect(kRoadList, LastOccurringIn(dlg, kRoadList, LocationRequest.road));
}

void FillDirections(Dialog& dlg, bool byFirstLetter) {
  ListDirections(LocationRequest.district, LocationRequest.county, 0, LocationRequest.road);
  FillSorted(dlg, kDirectionList,
             std::vector<std::string>(DirectionList.begin(), DirectionList.begin() + DirectionCount));
  int select = -1;
  for (int i = 0; i < dlg.ListCount(kDirectionList); ++i) {
    const std::string e = dlg.ListText(kDirectionList, i);
    if (byFirstLetter ? (!e.empty() && !LocationRequest.direction.empty() && e[0] == LocationRequest.direction[0])
                      : Occurs(e, LocationRequest.direction))
      select = i;
  }
  dlg.ListSelect(kDirectionList, select);
}

void FillRanges(Dialog& dlg) {
  ListMilepointRanges(LocationRequest.district, LocationRequest.county, LocationRequest.road,
                      LocationRequest.direction);
  FillSorted(dlg, kRangeList,
             std::vector<std::string>(MilepointRangeList.begin(), MilepointRangeList.begin() + MilepointRangeCount));
}

void ShowMilepoint(Dialog& dlg, double milepoint) { dlg.SetText(kMilepointEdit, Format("%.3lf", milepoint)); }

void Open(Dialog& dlg) {
  bool* opened = static_cast<bool*>(dlg.userData);
  if (opened) *opened = true;
  LocationRequest.milepointMode = 1;
  const RoadSectionRecord* rec = CurrentRecordOrNull();

  ListDistricts();
  if (rec) LocationRequest.district = rec->Di;
  std::vector<std::string> districts;
  for (int32_t i = 0; i < DistrictCount; ++i) districts.push_back(Format("%d", int(DistrictList[size_t(i)])));
  FillSorted(dlg, kDistrictList, std::move(districts));
  int select = 0;
  for (int i = 0; i < dlg.ListCount(kDistrictList); ++i)
    if (ParseInt32(dlg.ListText(kDistrictList, i)) == LocationRequest.district) {
      select = i;
      break;
    }
  if (dlg.ListCount(kDistrictList) > 0) dlg.ListSelect(kDistrictList, select);

  if (rec) LocationRequest.county = rec->Co;
  FillCounties(dlg);
  if (rec) LocationRequest.road = std::string(TextOf(rec->Road));
  FillRoads(dlg);
  if (rec) LocationRequest.direction = rec->DD == 0 ? std::string() : std::string(1, rec->DD);
  FillDirections(dlg, true);

  FillRanges(dlg);
  LocationRangeLow = LocationRangeHigh = 0.0;
  int holding = -1;
  for (int i = 0; i < dlg.ListCount(kRangeList); ++i) {
    double low = 0, high = 0;
    if (!RangeEntryPair(dlg.ListText(kRangeList, i), ReferencePostMode, low, high)) continue;
    if (low <= CurrentMilepoint && CurrentMilepoint <= high) {
      holding = i;
      LocationRangeLow = low;
      LocationRangeHigh = high;
    }
  }
  if (holding < 0) {
    if (dlg.ListCount(kRangeList) > 0) dlg.ListSelect(kRangeList, 0);
    CurrentMilepoint = 0.0;
  } else {
    dlg.ListSelect(kRangeList, holding);
  }
  dlg.SetEditLimit(kMilepointEdit, 9);
  ShowMilepoint(dlg, CurrentMilepoint);
  LocationDialogResult = 0;
}

void SelectionChanged(Dialog& dlg, int id) {
  switch (id) {
    case kDistrictList:
      LocationRequest.district = ParseInt32(SelectedText(dlg, kDistrictList));
      FillCounties(dlg);
      dlg.ListClear(kRoadList);
      dlg.ListClear(kDirectionList);
      dlg.ListClear(kRangeList);
      break;
    case kCountyList:
      LocationRequest.county = CountyEntryCode(SelectedText(dlg, kCountyList));
      FillRoads(dlg);
      dlg.ListClear(kDirectionList);
      dlg.ListClear(kRangeList);
      break;
    case kRoadList:
      LocationRequest.road = SelectedText(dlg, kRoadList);
      FillDirections(dlg, false);
      dlg.ListClear(kRangeList);
      break;
    case kDirectionList: {
      LocationRequest.direction = SelectedText(dlg, kDirectionList);
      FillRanges(dlg);
      const int i = LastOccurringIn(dlg, kRangeList, LocationChosenRange);
      if (dlg.ListCount(kRangeList) > 0) dlg.ListSelect(kRangeList, i < 0 ? 0 : i);
      break;
    }
    case kRangeList: {
      if (dlg.ListSelection(kRangeList) < 0) break;
      const std::string entry = SelectedText(dlg, kRangeList);
      LocationChosenRange = entry;
      double low = 0, high = 0;
      if (!RangeEntryPair(entry, ReferencePostMode, low, high)) break;
      LocationRangeLow = low;
      LocationRangeHigh = high;
      const char letter = entry.size() > size_t(kRangeLetterColumn) ? entry[kRangeLetterColumn] : 0;
      ShowMilepoint(dlg, ToUpperAscii(letter) == 'D' ? high : low);
      break;
    }
    default:
      break;
  }
}

WindowHandle PanelWindow() { return DigitizePanelHandle ? DigitizePanelHandle->Window() : nullptr; }

void Accept(Dialog& dlg) {
  // A list left without a selection (a change on its left emptied it) gives
  // no criterion to search by: nothing is searched.
  for (int id : {kDistrictList, kCountyList, kRoadList, kDirectionList, kRangeList})
    if (dlg.ListSelection(id) < 0) {
      LocationDialogResult = -1;
      dlg.End(1);
      return;
    }
  LocationRequest.district = ParseInt32(SelectedText(dlg, kDistrictList));
  LocationRequest.county = CountyEntryCode(SelectedText(dlg, kCountyList));
  LocationRequest.road = SelectedText(dlg, kRoadList);
  LocationRequest.direction = SelectedText(dlg, kDirectionList);
  LocationChosenRange = SelectedText(dlg, kRangeList);
  double position = ParseDouble(dlg.GetText(kMilepointEdit, 9));
  if (position < 0) position = 0.0;
  LocationRequest.milepoint = position;
  if (position < LocationRangeLow || position > LocationRangeHigh) {
    Beep();
    ShowMessage(PanelWindow(), Format("ERROR. Point %.3lf Outside Record Range %7.3lf - %7.3lf", position,
                                      LocationRangeLow, LocationRangeHigh));
    LocationDialogResult = -1;
  }
  dlg.End(1);
}

}  // namespace

bool RangeEntryPair(std::string_view entry, int referencePosts, double& low, double& high) {
  const size_t from = referencePosts == 1 ? 0 : 19;
  if (entry.size() < from + 17) return false;
  const double a = ParseDouble(entry.substr(from, 8));
  const double b = ParseDouble(entry.substr(from + 9, 8));
  low = std::min(a, b);
  high = std::max(a, b);
  return true;
}

int CountyEntryCode(std::string_view entry) {
  const size_t dash = entry.find('-');
  return ParseInt32(entry.substr(0, dash));
}

const DialogTemplate& EnterLocation1Template() {
  static const DialogTemplate t = {
      "DIGITIZE_ENTER_LOCATION1",
      "Choose Location to Find ",
      291,
      170,
      {
          {Ctl::Static, -1, "District", 7, 5, 34, 9},
          {Ctl::ListBox, kDistrictList, "", 7, 16, 34, 118},
          {Ctl::Static, -1, "County", 45, 5, 50, 9},
          {Ctl::ListBox, kCountyList, "", 45, 16, 50, 118},
          {Ctl::Static, -1, "Roads", 99, 5, 50, 9},
          {Ctl::ListBox, kRoadList, "", 99, 16, 50, 118},
          {Ctl::Static, -1, "Dir", 153, 5, 20, 9},
          {Ctl::ListBox, kDirectionList, "", 153, 16, 20, 118},
          {Ctl::Static, -1, "  References           Mile Points", 177, 5, 112, 9},
          {Ctl::ListBox, kRangeList, "", 177, 16, 112, 118},
          {Ctl::Static, -1, "Enter Mile", 7, 146, 40, 9},
          {Ctl::Edit, kMilepointEdit, "", 50, 144, 50, 13},
          {Ctl::DefaultButton, kIdOk, "OK", 177, 144, 50, 14},
          {Ctl::Button, kIdCancel, "Cancel", 237, 144, 50, 14},
      }};
  return t;
}

bool DigitizeEnterLocation1DlgProc(Dialog& dlg, DlgMsg msg, int id, int code) {
  if (msg == DlgMsg::Init) {
    Open(dlg);
    return true;
  }
  if (msg != DlgMsg::Command) return false;
  if (id == kIdOk) {
    Accept(dlg);
    return true;
  }
  if (id == kIdCancel) {
    LocationDialogResult = -1;
    dlg.End(2);
    return true;
  }
  if (code == kNotifySelChange) SelectionChanged(dlg, id);
  return true;
}

int EnterLocation() {
  if (ImageWindowOpenFlags.digitalImage != 1 && ImageWindowOpenFlags.lineScan != 1) return 0;
  LocationDialogResult = 0;
  bool opened = false;
  RunModalDialog(PanelWindow(), EnterLocation1Template(), DigitizeEnterLocation1DlgProc, &opened);
  // A dialog that could not be opened asked nothing: no search.
  if (!opened || LocationDialogResult == -1) return 0;
  if (LocationPointer.valid) MovePointer(LocationPointer.x - 50, LocationPointer.y);
  LocationRaiseWindows = 0;
  GoToLocation();
  return 0;
}

}  // namespace kv
