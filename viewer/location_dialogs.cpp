// The location dialogs and EnterLocation, the Find button's action.
#include "viewer/location_dialogs.h"

#include "platform/message_box.h"
#include "platform/pointer.h"
#include "platform/text.h"
#include "platform/window.h"
#include "roaddb/fields.h"
#include "roaddb/pick_lists.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "shell/nocase.h"
#include "shell/settings.h"
#include "viewer/county_table.h"
#include "viewer/location_search.h"
#include "viewer/services.h"
#include "viewer/settings.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kv {

namespace {

// These ids name a place in the layout, not a fixed meaning: the six dialogs share them.
// kDirectionList, for example, holds direction letters, record numbers or Galdren sections
// depending on the kind, so code reading a list must know which dialog is open.
constexpr int kDistrictList = 2042;
constexpr int kCountyList = 2043;
constexpr int kRoadList = 2044;       // also the route list of the agency dialogs
constexpr int kDirectionList = 2045;  // also the segment and section lists
constexpr int kRangeList = 2046;
constexpr int kMilepointEdit = 2047;
constexpr int kLetterList = 2048;  // the direction letters of the Galdren dialog
constexpr int kRangeLetterColumn = 40;
constexpr size_t kRouteKeyLength = 10;

using Kind = LocationDialogKind;

// The lists sort their entries as text, case folded, as the user reads them.
bool SortsBefore(const std::string& a, const std::string& b) {
  // Two entries that differ only in case fold to the same text, so the raw text decides between
  // them and the order is the same on every fill: OAK comes before Oak.
  const std::string ua = ToUpperAscii(a), ub = ToUpperAscii(b);
  return ua != ub ? ua < ub : a < b;
}

// Sorting makes the displayed position differ from the position in the source table, so an index
// in the list box must never be used on CountyList, RoadList and the like; selections go back
// through the entry's text. Numbers sort as text too: district 10 stands before 2.
void FillSorted(Dialog& dlg, int id, std::vector<std::string> entries) {
  std::stable_sort(entries.begin(), entries.end(), SortsBefore);
  dlg.ListClear(id);
  for (const std::string& e : entries) dlg.ListAdd(id, e);
}

// ContainsNoCase answers 0 for a match. An empty needle counts as not found, so that a blank entry
// or key cannot match every text.
bool Occurs(std::string_view needle, std::string_view haystack) {
  return !needle.empty() && ContainsNoCase(needle, haystack, int(needle.size())) == 0;
}

// The last displayed entry that occurs in text, -1 none.
int LastOccurringIn(const Dialog& dlg, int id, std::string_view text) {
  // The entry is looked for inside the text, not the reverse, so a short entry can match by
  // accident. Taking the last match helps because a prefix sorts before the longer text: for I-95,
  // both I-9 and I-95 occur and I-95 wins.
  int found = -1;
  for (int i = 0; i < dlg.ListCount(id); ++i)
    if (Occurs(dlg.ListText(id, i), text)) found = i;
  return found;
}

// The first displayed entry whose leading number is value, -1 none.
int FirstNumbered(const Dialog& dlg, int id, int32_t value) {
  for (int i = 0; i < dlg.ListCount(id); ++i)
    if (ParseInt32(dlg.ListText(id, i)) == value) return i;
  return -1;
}

// The last displayed entry whose first character is letter, -1 none.
int LastWithLetter(const Dialog& dlg, int id, char letter) {
  // The comparison is case sensitive, and a letter of 0 (no direction known) matches nothing.
  int found = -1;
  for (int i = 0; i < dlg.ListCount(id); ++i) {
    const std::string e = dlg.ListText(id, i);
    if (letter != 0 && !e.empty() && e[0] == letter) found = i;
  }
  return found;
}

// Selects index, or entry 0 when index is -1 and the list is not empty.
void SelectOrFirst(Dialog& dlg, int id, int index) {
  // An empty list is left alone, since there is no entry 0 to select.
  if (dlg.ListCount(id) > 0) dlg.ListSelect(id, index < 0 ? 0 : index);
}

std::string SelectedText(const Dialog& dlg, int id) {
  const int i = dlg.ListSelection(id);
  return i < 0 ? std::string() : dlg.ListText(id, i);
}

// A zero character becomes the empty string; a string holding one zero byte would not count as
// empty when FillDirections tests the wanted direction.
std::string Letter(char c) { return c == 0 ? std::string() : std::string(1, c); }

// The pointer reaches straight into RoadSectionTable, and is null when CurrentRecord is outside
// the loaded records. The opening code then leaves the request values of the previous use in
// place.
const RoadSectionRecord* CurrentRecordOrNull() {
  if (CurrentRecord < 0 || CurrentRecord >= RoadSectionCount) return nullptr;
  return &RoadSectionTable[size_t(CurrentRecord)];
}

WindowHandle PanelWindow() { return DigitizePanelHandle ? DigitizePanelHandle->Window() : nullptr; }

// The cast is unchecked: userData has to be null or the LocationDialogContext that
// EnterLocationUnder hands to RunModalDialog.
LocationDialogContext* ContextOf(Dialog& dlg) { return static_cast<LocationDialogContext*>(dlg.userData); }

// Without a context the switches are built afresh, so the procedures also work for a dialog opened
// without EnterLocationUnder.
LocationSwitches SwitchesOf(Dialog& dlg) {
  const LocationDialogContext* ctx = ContextOf(dlg);
  return ctx ? ctx->switches : BuildLocationSwitches();
}

bool HasDistrictList(Kind k) { return k == Kind::Location1 || k == Kind::Location2 || k == Kind::Location4; }
bool HasCountyList(Kind k) { return k == Kind::Location1 || k == Kind::Location4; }

// The lists of each dialog, left to right.
std::vector<int> ListsOf(Kind k) {
  // EveryListChosen walks these ids before OK is accepted, so they have to agree with the list
  // boxes LocationDialogTemplate creates for the same kind.
  switch (k) {
    case Kind::Location1:
    case Kind::Location4: return {kDistrictList, kCountyList, kRoadList, kDirectionList, kRangeList};
    case Kind::Location2: return {kDistrictList, kRoadList, kDirectionList, kRangeList};
    case Kind::Location3: return {kRoadList, kDirectionList, kRangeList};
    case Kind::Galdren: return {kRoadList, kDirectionList, kLetterList, kRangeList};
    case Kind::Corsalt: return {kRoadList, kDirectionList, kRangeList};
  }
  return {};
}

// The district and county the lists are built for: -1 is any.
int32_t AreaDistrict(Kind k) { return HasDistrictList(k) ? LocationRequest.district : -1; }
int32_t AreaCounty(Kind k) { return HasCountyList(k) ? LocationRequest.county : -1; }

void ShowMilepoint(Dialog& dlg, double milepoint) { dlg.SetText(kMilepointEdit, Format("%.3lf", milepoint)); }

// The records keep their milepoints in miles. Under the metric option the
// dialog shows, takes and checks them in kilometres, as the position status
// panel shows the milepoint of the image; the search converts the position
// back to miles once.
constexpr double kKmPerMile = 1.60935;
double LocationDialogsShown(double miles) { return MetricUnits == 1 ? miles * kKmPerMile : miles; }

// --- The district-county-road dialogs.

void FillCounties(Dialog& dlg) {
  // ListCounties refills CountyList and CountyCount for the district, so the request's district
  // has to be set before this call.
  ListCounties(LocationRequest.district);
  std::vector<std::string> entries;
  for (int32_t i = 0; i < CountyCount; ++i) {
    const int code = CountyList[size_t(i)];
    const int k = FindCountyIndex(code);
    // A code unknown to the county table is shown as the bare number. CountyEntryCode reads both
    // forms, so such a county can still be chosen.
    entries.push_back(k >= 0 ? Format("%d-%s", code, CountyTableName(k).c_str()) : Format("%d", code));
  }
  FillSorted(dlg, kCountyList, std::move(entries));
  // The entries were reordered by the sort, so the requested county is found again by the code at
  // the front of each entry.
  int select = -1;
  for (int i = 0; i < dlg.ListCount(kCountyList) && select < 0; ++i)
    if (CountyEntryCode(dlg.ListText(kCountyList, i)) == LocationRequest.county) select = i;
  SelectOrFirst(dlg, kCountyList, select);
}

void FillRoads(Dialog& dlg, Kind k) {
  // A kind without a district or county list passes -1 here, which widens the roads to any
  // district or county. Only the first RoadCount entries of RoadList are taken.
  ListRoads(AreaDistrict(k), AreaCounty(k));
  FillSorted(dlg, kRoadList, std::vector<std::string>(RoadList.begin(), RoadList.begin() + RoadCount));
  dlg.ListSelect(kRoadList, LastOccurringIn(dlg, kRoadList, LocationRequest.road));
}

// The direction letters, or under the record-number dialog the record
// numbers (NumID1) of the road.
void FillDirections(Dialog& dlg, Kind k, bool byFirstLetter) {
  // The record numbers go into the same list box as the direction letters, and the wanted one is
  // matched as a number, so 12 does not match 120.
  if (k == Kind::Location4) {
    ListRecordIds(AreaDistrict(k), AreaCounty(k), 0, LocationRequest.road);
    std::vector<std::string> entries;
    for (int32_t i = 0; i < DirectionCount; ++i) entries.push_back(Format("%ld", long(RecordIdList[size_t(i)])));
    FillSorted(dlg, kDirectionList, std::move(entries));
    dlg.ListSelect(kDirectionList, FirstNumbered(dlg, kDirectionList, LocationRecordNumber));
    return;
  }
  ListDirections(AreaDistrict(k), AreaCounty(k), 0, LocationRequest.road);
  FillSorted(dlg, kDirectionList,
             std::vector<std::string>(DirectionList.begin(), DirectionList.begin() + DirectionCount));
  const std::string& want = LocationRequest.direction;
  // On opening, the wanted direction is a single letter from the record, so it is compared with
  // the first character of each entry. After a road change it may be the whole text of an entry
  // chosen earlier, so the entry is looked for in that text.
  dlg.ListSelect(kDirectionList, byFirstLetter ? LastWithLetter(dlg, kDirectionList, want.empty() ? 0 : want[0])
                                               : LastOccurringIn(dlg, kDirectionList, want));
}

void FillRanges(Dialog& dlg, Kind k) {
  // The record-number dialog narrows the ranges by LocationRecordNumber, the others by direction.
  // Whichever applies has to be set before the call.
  if (k == Kind::Location4)
    ListMilepointRangesAlt(AreaDistrict(k), AreaCounty(k), LocationRequest.road, LocationRecordNumber);
  else
    ListMilepointRanges(AreaDistrict(k), AreaCounty(k), LocationRequest.road, LocationRequest.direction);
  FillSorted(dlg, kRangeList,
             std::vector<std::string>(MilepointRangeList.begin(), MilepointRangeList.begin() + MilepointRangeCount));
}

// Selects the last range entry that holds CurrentMilepoint (ends included)
// and takes its pair as the range; when none does, entry 0 is selected, the
// range stays 0 to 0 and the milepoint becomes 0. The milepoint goes into
// the edit.
void SelectRangeHoldingMilepoint(Dialog& dlg, Kind k) {
  // The range is zeroed first, so that when no entry holds the milepoint, TakeMilepoint accepts
  // only 0 until a range is chosen.
  LocationRangeLow = LocationRangeHigh = 0.0;
  int holding = -1;
  for (int i = 0; i < dlg.ListCount(kRangeList); ++i) {
    double low = 0, high = 0;
    const std::string entry = dlg.ListText(kRangeList, i);
    // The agency lists lay their entries out in other columns than the road lists, so each needs
    // its own reader. An entry too short for its layout is passed over.
    const bool parsed = (k == Kind::Galdren || k == Kind::Corsalt) ? AgencyRangeEntryPair(entry, k, low, high)
                                                                  : RangeEntryPair(entry, ReferencePostMode, low, high);
    // CurrentMilepoint is in the unit shown, so the ends are converted for the comparison, while
    // the stored range stays in miles. Where two ranges meet, as 0 to 5 and 5 to 8 at milepoint 5,
    // both hold it and the later entry wins.
    if (parsed && LocationDialogsShown(low) <= CurrentMilepoint && CurrentMilepoint <= LocationDialogsShown(high)) {
      holding = i;
      LocationRangeLow = low;
      LocationRangeHigh = high;
    }
  }
  if (holding < 0) CurrentMilepoint = 0.0;
  SelectOrFirst(dlg, kRangeList, holding);
  dlg.SetEditLimit(kMilepointEdit, 9);
  ShowMilepoint(dlg, CurrentMilepoint);
  LocationDialogResult = 0;
}

// The lists are filled from left to right because each query uses the request fields of the lists
// before it. Every field is therefore taken from the current record before the next fill; changing
// the order would build a list from the previous request.
void OpenRoadDialog(Dialog& dlg, Kind k, const LocationSwitches& sw) {
  LocationRequest.milepointMode = 1;
  const RoadSectionRecord* rec = CurrentRecordOrNull();

  if (HasDistrictList(k)) {
    ListDistricts();
    if (rec) LocationRequest.district = rec->Di;
    std::vector<std::string> districts;
    for (int32_t i = 0; i < DistrictCount; ++i) districts.push_back(Format("%d", int(DistrictList[size_t(i)])));
    FillSorted(dlg, kDistrictList, std::move(districts));
    SelectOrFirst(dlg, kDistrictList, FirstNumbered(dlg, kDistrictList, LocationRequest.district));
  }
  // Without a county list the request keeps the current record's county;
  // without a district list neither is set.
  if (rec && k != Kind::Location3) LocationRequest.county = rec->Co;
  if (HasCountyList(k)) FillCounties(dlg);

  if (rec) {
    LocationRequest.road = std::string(TextOf(rec->Road));
    // The road list is searched for road and identifier joined. The identifier is cut or
    // left-padded to seven characters: SR5 with ABCDEFGHI gives SR5-ABCDEFG, and with AB12 it
    // gives SR5-, three spaces and AB12.
    if (k == Kind::Location3 && sw.combinedRoadId)
      LocationRequest.road = Format("%s-%7.7s", LocationRequest.road.c_str(), std::string(TextOf(rec->TxtID1)).c_str());
  }
  FillRoads(dlg, k);

  if (rec) {
    // The record carries two direction letters; D is used only in the dialog without a county list
    // and only under altDirection, otherwise DD. The record-number dialog uses NumID1 in place of
    // a direction.
    if (k == Kind::Location4) LocationRecordNumber = rec->NumID1;
    else LocationRequest.direction = Letter(k == Kind::Location2 && sw.altDirection ? rec->D : rec->DD);
  }
  FillDirections(dlg, k, true);

  FillRanges(dlg, k);
  SelectRangeHoldingMilepoint(dlg, k);
}

// Declared ahead because it and CascadeFrom call each other. The recursion ends because each step
// moves to a list further right and the range list starts no further step.
void RoadSelectionChanged(Dialog& dlg, Kind k, int id);

// A refilled list pre-selects its entry without a notification, and a
// click on an entry already selected sends none: the pre-selected entry
// fills the lists to its right at once, as its choice would.
void CascadeFrom(Dialog& dlg, Kind k, int id) {
  if (dlg.ListSelection(id) >= 0) RoadSelectionChanged(dlg, k, id);
}

// Each case stores the chosen text in the request, refills the next list and clears those beyond
// it, whose entries belonged to the old choice. The cascade then goes on as long as the refilled
// list has a selection; where it stops, the cleared lists stay empty and OK searches nothing.
void RoadSelectionChanged(Dialog& dlg, Kind k, int id) {
  switch (id) {
    case kDistrictList:
      LocationRequest.district = ParseInt32(SelectedText(dlg, kDistrictList));
      if (HasCountyList(k)) {
        FillCounties(dlg);
        // The roads depend on the county, which is not settled yet. If the county list has a
        // selection, the cascade below fills them.
        dlg.ListClear(kRoadList);
      } else {
        FillRoads(dlg, k);
      }
      dlg.ListClear(kDirectionList);
      dlg.ListClear(kRangeList);
      CascadeFrom(dlg, k, HasCountyList(k) ? kCountyList : kRoadList);
      break;
    case kCountyList:
      LocationRequest.county = CountyEntryCode(SelectedText(dlg, kCountyList));
      FillRoads(dlg, k);
      dlg.ListClear(kDirectionList);
      dlg.ListClear(kRangeList);
      CascadeFrom(dlg, k, kRoadList);
      break;
    case kRoadList:
      LocationRequest.road = SelectedText(dlg, kRoadList);
      // False, because the request may now hold a whole direction entry from an earlier choice and
      // no longer just the record's letter.
      FillDirections(dlg, k, false);
      dlg.ListClear(kRangeList);
      CascadeFrom(dlg, k, kDirectionList);
      break;
    case kDirectionList:
      if (k == Kind::Location4) LocationRecordNumber = ParseInt32(SelectedText(dlg, kDirectionList));
      else LocationRequest.direction = SelectedText(dlg, kDirectionList);
      FillRanges(dlg, k);
      // The range chosen before is kept when it is listed again; otherwise the first one is taken.
      // The cascade then loads its ends and its milepoint.
      SelectOrFirst(dlg, kRangeList, LastOccurringIn(dlg, kRangeList, LocationChosenRange));
      CascadeFrom(dlg, k, kRangeList);
      break;
    case kRangeList: {
      // Without a selection the stored range and the edit keep their values.
      if (dlg.ListSelection(kRangeList) < 0) break;
      const std::string entry = SelectedText(dlg, kRangeList);
      LocationChosenRange = entry;
      double low = 0, high = 0;
      if (!RangeEntryPair(entry, ReferencePostMode, low, high)) break;
      LocationRangeLow = low;
      LocationRangeHigh = high;
      // The letter stands at column 40, so the entry must have at least 41 characters; a shorter
      // one counts as having no letter.
      const char letter = entry.size() > size_t(kRangeLetterColumn) ? entry[kRangeLetterColumn] : 0;
      // A range marked D starts at its high end, any other at its low end: 3.250 to 12.500 miles
      // puts 12.500 in the edit for D and 3.250 otherwise. Under the metric option the figure is
      // converted first.
      ShowMilepoint(dlg, LocationDialogsShown(ToUpperAscii(letter) == 'D' ? high : low));
      break;
    }
    default:
      break;
  }
}

// A list left without a selection (a change on its left emptied it) gives
// no criterion to search by: OK then searches nothing.
bool EveryListChosen(const Dialog& dlg, Kind k) {
  for (int id : ListsOf(k))
    if (dlg.ListSelection(id) < 0) return false;
  return true;
}

// The milepoint typed (negative becomes 0), checked against the range; on
// a refusal the beep, the message and the result -1.
double TakeMilepoint(Dialog& dlg, Kind k) {
  // The typed number is in the unit shown and is returned in that unit, even when refused. A
  // caller must not take the return value as proof that it passed; LocationDialogResult says so.
  double position = ParseDouble(dlg.GetText(kMilepointEdit, 9));
  if (position < 0) position = 0.0;
  // Cut to hundredths; the small margin keeps a typed 12.57 (stored a hair
  // below) from becoming 12.56.
  if (k == Kind::Location4) position = std::trunc(position * 100.0 + 1e-7) / 100.0;
  // In kilometres the range's ends are taken as shown, to the thousandth
  // the edit shows, so that an end offered by the range list is accepted.
  double low = LocationRangeLow, high = LocationRangeHigh;
  if (MetricUnits == 1) {
    // For example, an end of 1.234 miles is 1.98594 km but shows as 1.986. Compared unrounded, a
    // typed 1.986 would lie outside its own range. The added billionth absorbs the inexact storage
    // of the rounded value.
    low = std::round(LocationDialogsShown(low) * 1000.0) / 1000.0 - 1e-9;
    high = std::round(LocationDialogsShown(high) * 1000.0) / 1000.0 + 1e-9;
  }
  if (position < low || position > high) {
    Beep();
    ShowMessage(PanelWindow(), Format("ERROR. Point %.3lf Outside Record Range %7.3lf - %7.3lf", position, low, high));
    // The refusal does not keep the dialog open: the caller still ends it, and EnterLocationUnder
    // sees the -1 and starts no search.
    LocationDialogResult = -1;
  }
  return position;
}

void AcceptRoadDialog(Dialog& dlg, Kind k) {
  // The check comes before anything is stored, so a refused OK leaves the request as it was.
  if (!EveryListChosen(dlg, k)) {
    LocationDialogResult = -1;
    dlg.End(1);
    return;
  }
  // The lists are read again because selections made by code send no notification, so the request
  // may differ from what is shown. The range ends are not read again; the check uses
  // LocationRangeLow and LocationRangeHigh as the last range handling left them.
  if (HasDistrictList(k)) LocationRequest.district = ParseInt32(SelectedText(dlg, kDistrictList));
  if (HasCountyList(k)) LocationRequest.county = CountyEntryCode(SelectedText(dlg, kCountyList));
  LocationRequest.road = SelectedText(dlg, kRoadList);
  if (k == Kind::Location4) LocationRecordNumber = ParseInt32(SelectedText(dlg, kDirectionList));
  else LocationRequest.direction = SelectedText(dlg, kDirectionList);
  LocationChosenRange = SelectedText(dlg, kRangeList);
  LocationRequest.milepoint = TakeMilepoint(dlg, k);
  dlg.End(1);
}

// --- The Galdren dialog: route number, section, direction letter, range.

void FillGaldrenSections(Dialog& dlg) {
  // The sections are listed for the route in the request, so the route has to be stored first.
  // They are whole numbers shown as text and found again by value.
  ListSubKeys(GaldrenLocationRequest.route);
  std::vector<std::string> entries;
  for (int32_t i = 0; i < SubKeyCount; ++i) entries.push_back(Format("%ld", long(SubKeyList[size_t(i)])));
  FillSorted(dlg, kDirectionList, std::move(entries));
  dlg.ListSelect(kDirectionList, FirstNumbered(dlg, kDirectionList, GaldrenLocationRequest.section));
}

void FillGaldrenLetters(Dialog& dlg) {
  // The letters depend on both route and section, so this runs after both are stored.
  ListKeyDirections(GaldrenLocationRequest.route, GaldrenLocationRequest.section);
  FillSorted(dlg, kLetterList,
             std::vector<std::string>(KeyDirectionList.begin(), KeyDirectionList.begin() + KeyDirectionCount));
  dlg.ListSelect(kLetterList, LastWithLetter(dlg, kLetterList, GaldrenLocationRequest.direction));
}

void FillGaldrenRanges(Dialog& dlg) {
  const GaldrenRequestValues& q = GaldrenLocationRequest;
  ListKeyMilepoints(q.route, q.section, q.direction);
  FillSorted(dlg, kRangeList,
             std::vector<std::string>(MilepointRangeList.begin(), MilepointRangeList.begin() + KeyMilepointCount));
}

void OpenGaldren(Dialog& dlg) {
  GaldrenRequestValues& q = GaldrenLocationRequest;
  // With no current record, the request keeps the route, section and letter of its last use, and
  // the lists open on those.
  if (const RoadSectionRecord* rec = CurrentRecordOrNull()) {
    q.route = rec->NumID1;
    q.section = rec->NumID2;
    // Folded to upper case because LastWithLetter compares exactly.
    q.direction = ToUpperAscii(rec->D);
  }
  ListRouteKeys();
  std::vector<std::string> routes;
  // RouteKeyList and RoadList are read at the same index, so each pair is joined into one text
  // before the sort. The padding to three digits makes text order numeric order up to 999: 007,
  // 012, 100.
  for (int32_t i = 0; i < RouteKeyCount; ++i)
    routes.push_back(Format("%03ld -%s", long(RouteKeyList[size_t(i)]), RoadList[size_t(i)].c_str()));
  FillSorted(dlg, kRoadList, std::move(routes));
  dlg.ListSelect(kRoadList, FirstNumbered(dlg, kRoadList, q.route));
  FillGaldrenSections(dlg);
  FillGaldrenLetters(dlg);
  FillGaldrenRanges(dlg);
  SelectRangeHoldingMilepoint(dlg, Kind::Galdren);
}

void GaldrenSelectionChanged(Dialog& dlg, int id) {
  GaldrenRequestValues& q = GaldrenLocationRequest;
  switch (id) {
    case kRoadList:
      q.route = ParseInt32(SelectedText(dlg, kRoadList));
      FillGaldrenSections(dlg);
      dlg.ListClear(kLetterList);
      dlg.ListClear(kRangeList);
      break;
    case kDirectionList:
      q.section = ParseInt32(SelectedText(dlg, kDirectionList));
      FillGaldrenLetters(dlg);
      dlg.ListClear(kRangeList);
      break;
    case kLetterList: {
      const std::string letter = SelectedText(dlg, kLetterList);
      // An empty selection gives the letter 0, which LastWithLetter treats as no letter.
      q.direction = letter.empty() ? 0 : letter[0];
      FillGaldrenRanges(dlg);
      SelectOrFirst(dlg, kRangeList, LastOccurringIn(dlg, kRangeList, LocationChosenRange));
      break;
    }
    case kRangeList: {
      if (dlg.ListSelection(kRangeList) < 0) break;
      const std::string entry = SelectedText(dlg, kRangeList);
      LocationChosenRange = entry;
      double low = 0, high = 0;
      if (!AgencyRangeEntryPair(entry, Kind::Galdren, low, high)) break;
      LocationRangeLow = low;
      LocationRangeHigh = high;
      // Here the section, not a letter, picks the starting end: section 2 takes the high end, the
      // others the low end.
      ShowMilepoint(dlg, q.section == 2 ? high : low);
      break;
    }
    default:
      break;
  }
}

void AcceptGaldren(Dialog& dlg) {
  if (!EveryListChosen(dlg, Kind::Galdren)) {
    LocationDialogResult = -1;
    dlg.End(1);
    return;
  }
  GaldrenRequestValues& q = GaldrenLocationRequest;
  q.route = ParseInt32(SelectedText(dlg, kRoadList));
  q.section = ParseInt32(SelectedText(dlg, kDirectionList));
  const std::string letter = SelectedText(dlg, kLetterList);
  q.direction = letter.empty() ? 0 : letter[0];
  LocationChosenRange = SelectedText(dlg, kRangeList);
  // The Galdren request carries its own copy of the range, which the road dialogs' request is not
  // given here. The copy is made before the milepoint is checked, so it is set even when the
  // milepoint is refused.
  q.rangeLow = LocationRangeLow;
  q.rangeHigh = LocationRangeHigh;
  q.milepoint = TakeMilepoint(dlg, Kind::Galdren);
  dlg.End(1);
}

// --- The Corsalt dialog: route key, direction, range.

void FillCorsaltDirections(Dialog& dlg, const LocationSwitches& sw) {
  // The route reaches ListRouteDirections through the global ChosenRouteName and not as an
  // argument, so it has to be assigned first.
  ChosenRouteName = CorsaltLocationRequest.routeKey;
  ListRouteDirections(sw.agencyProfile);
  std::vector<std::string> entries;
  // Only the first character of a direction is listed, and blank directions are left out since
  // they have no character to show.
  for (int32_t i = 0; i < DirectionCount; ++i)
    if (!DirectionList[size_t(i)].empty()) entries.push_back(Format("%c", DirectionList[size_t(i)][0]));
  FillSorted(dlg, kDirectionList, std::move(entries));
  dlg.ListSelect(kDirectionList, LastWithLetter(dlg, kDirectionList, CorsaltLocationRequest.direction));
}

void FillCorsaltRanges(Dialog& dlg, const LocationSwitches& sw) {
  // Both globals are inputs of ListSectionMilepoints. They are set again here because the
  // direction may have changed since the directions were listed.
  ChosenRouteName = CorsaltLocationRequest.routeKey;
  ChosenDirection = CorsaltLocationRequest.direction;
  ListSectionMilepoints(sw.agencyProfile);
  FillSorted(dlg, kRangeList,
             std::vector<std::string>(MilepointRangeList.begin(), MilepointRangeList.begin() + MilepointRangeCount));
}

void OpenCorsalt(Dialog& dlg, const LocationSwitches& sw) {
  CorsaltRequestValues& q = CorsaltLocationRequest;
  const RoadSectionRecord* rec = CurrentRecordOrNull();
  ListRouteNames();
  std::vector<std::string> routes;
  for (int32_t i = 0; i < RouteNameCount; ++i)
    routes.push_back(Format("%s  -  %s", RouteNameList[size_t(i)].c_str(), RoadList[size_t(i)].c_str()));
  FillSorted(dlg, kRoadList, std::move(routes));
  // The route whose key the current record's identifier holds.
  int select = -1;
  if (rec)
    for (int i = 0; i < dlg.ListCount(kRoadList); ++i)
      if (Occurs(RouteKeyOfEntry(dlg.ListText(kRoadList, i)), TextOf(rec->TxtID1))) select = i;
  dlg.ListSelect(kRoadList, select);
  // When no route matches, the request keeps its earlier key, and the directions and ranges below
  // are listed for that key while no route is selected.
  if (select >= 0) q.routeKey = RouteKeyOfEntry(dlg.ListText(kRoadList, select));
  if (rec) q.direction = rec->DD;
  FillCorsaltDirections(dlg, sw);
  FillCorsaltRanges(dlg, sw);
  SelectRangeHoldingMilepoint(dlg, Kind::Corsalt);
}

void CorsaltSelectionChanged(Dialog& dlg, int id, const LocationSwitches& sw) {
  CorsaltRequestValues& q = CorsaltLocationRequest;
  switch (id) {
    case kRoadList:
      // Only the key part of the entry is stored, because the listing calls search by key and the
      // road name is there for the reader.
      q.routeKey = RouteKeyOfEntry(SelectedText(dlg, kRoadList));
      FillCorsaltDirections(dlg, sw);
      dlg.ListClear(kRangeList);
      break;
    case kDirectionList: {
      const std::string letter = SelectedText(dlg, kDirectionList);
      q.direction = letter.empty() ? 0 : letter[0];
      FillCorsaltRanges(dlg, sw);
      SelectOrFirst(dlg, kRangeList, LastOccurringIn(dlg, kRangeList, LocationChosenRange));
      break;
    }
    case kRangeList: {
      if (dlg.ListSelection(kRangeList) < 0) break;
      const std::string entry = SelectedText(dlg, kRangeList);
      LocationChosenRange = entry;
      double low = 0, high = 0;
      if (!AgencyRangeEntryPair(entry, Kind::Corsalt, low, high)) break;
      LocationRangeLow = low;
      LocationRangeHigh = high;
      // The chosen direction, in either case, picks the starting end: D takes the high end, any
      // other letter the low end.
      ShowMilepoint(dlg, ToUpperAscii(q.direction) == 'D' ? high : low);
      break;
    }
    default:
      break;
  }
}

void AcceptCorsalt(Dialog& dlg) {
  if (!EveryListChosen(dlg, Kind::Corsalt)) {
    LocationDialogResult = -1;
    dlg.End(1);
    return;
  }
  CorsaltRequestValues& q = CorsaltLocationRequest;
  // The key and letter are taken from the lists as shown at the moment of OK, so they replace
  // whatever the request held from the record or an earlier use.
  q.routeKey = RouteKeyOfEntry(SelectedText(dlg, kRoadList));
  const std::string letter = SelectedText(dlg, kDirectionList);
  q.direction = letter.empty() ? 0 : letter[0];
  LocationChosenRange = SelectedText(dlg, kRangeList);
  q.rangeLow = LocationRangeLow;
  q.rangeHigh = LocationRangeHigh;
  q.milepoint = TakeMilepoint(dlg, Kind::Corsalt);
  dlg.End(1);
}

// --- One procedure for all six.

bool LocationProc(Kind k, Dialog& dlg, DlgMsg msg, int id, int code) {
  const LocationSwitches sw = SwitchesOf(dlg);
  if (msg == DlgMsg::Init) {
    // Set only once Init arrives, so EnterLocationUnder can tell a dialog that opened from one
    // that never did; both could leave LocationDialogResult at 0.
    if (LocationDialogContext* ctx = ContextOf(dlg)) ctx->opened = true;
    if (k == Kind::Galdren) OpenGaldren(dlg);
    else if (k == Kind::Corsalt) OpenCorsalt(dlg, sw);
    else OpenRoadDialog(dlg, k, sw);
    return true;
  }
  if (msg != DlgMsg::Command) return false;
  if (id == kIdOk) {
    if (k == Kind::Galdren) AcceptGaldren(dlg);
    else if (k == Kind::Corsalt) AcceptCorsalt(dlg);
    else AcceptRoadDialog(dlg, k);
    return true;
  }
  if (id == kIdCancel) {
    // Cancel is told apart by this value; EnterLocationUnder does not look at the number passed to
    // End.
    LocationDialogResult = -1;
    dlg.End(2);
    return true;
  }
  // Other notifications, such as those of the edit, are reported as handled but change nothing;
  // the typed milepoint is read only on OK.
  if (code != kNotifySelChange) return true;
  if (k == Kind::Galdren) GaldrenSelectionChanged(dlg, id);
  else if (k == Kind::Corsalt) CorsaltSelectionChanged(dlg, id, sw);
  else RoadSelectionChanged(dlg, k, id);
  return true;
}

// Labels share the id -1 because no code addresses them. With the lists from 16 to 134 and the
// bottom row at 144, a taller list would run into the edit and buttons.
ControlDef Label(const char* text, int x, int w) { return {Ctl::Static, -1, text, x, 5, w, 9}; }
ControlDef List(int id, int x, int w) { return {Ctl::ListBox, id, "", x, 16, w, 118}; }

// The bottom row follows from the width: the edit begins three units after its label, and the
// buttons are placed from the right edge. At width 370, OK spans 256 to 306 and Cancel 313 to 363,
// leaving a margin of 7.
DialogTemplate MakeTemplate(const char* name, int width, std::vector<ControlDef> lists, const char* editLabel,
                            int labelWidth) {
  DialogTemplate t{name, "Choose Location to Find ", width, 170, std::move(lists)};
  t.controls.push_back({Ctl::Static, -1, editLabel, 7, 146, labelWidth, 9});
  t.controls.push_back({Ctl::Edit, kMilepointEdit, "", 10 + labelWidth, 144, 50, 13});
  t.controls.push_back({Ctl::DefaultButton, kIdOk, "OK", width - 114, 144, 50, 14});
  t.controls.push_back({Ctl::Button, kIdCancel, "Cancel", width - 57, 144, 50, 14});
  return t;
}

constexpr const char* kRangeHeading = "  References           Mile Points";
// The range list is wide enough for its entries whole, their two pairs of
// four-digit milepoints and the direction letter.
constexpr int kRangeListWidth = 186;

}  // namespace

bool RangeEntryPair(std::string_view entry, int referencePosts, double& low, double& high) {
  // A road entry holds two pairs, reference posts from column 0 and milepoints from column 19.
  // Each pair is two eight-character fields with one character between them, so a milepoint entry
  // needs at least 36 characters.
  const size_t from = referencePosts == 1 ? 0 : 19;
  if (entry.size() < from + 17) return false;
  const double a = ParseDouble(entry.substr(from, 8));
  const double b = ParseDouble(entry.substr(from + 9, 8));
  // The entry may list the larger end first, so the pair is ordered here: 12.500 and 3.250 give
  // low 3.25 and high 12.5. On a false result, low and high are untouched.
  low = std::min(a, b);
  high = std::max(a, b);
  return true;
}

bool AgencyRangeEntryPair(std::string_view entry, LocationDialogKind kind, double& low, double& high) {
  // The first field is always at column 0; the second starts at column 11 for Corsalt and 9
  // otherwise, so the shortest readable entries have 19 and 17 characters.
  const size_t second = kind == LocationDialogKind::Corsalt ? 11 : 9;
  if (entry.size() < second + 8) return false;
  const double a = ParseDouble(entry.substr(0, 8));
  const double b = ParseDouble(entry.substr(second, 8));
  low = std::min(a, b);
  high = std::max(a, b);
  return true;
}

int CountyEntryCode(std::string_view entry) {
  // Without a dash, find gives npos and substr takes the whole entry, so both 12-Name and a bare
  // 12 give 12.
  const size_t dash = entry.find('-');
  return ParseInt32(entry.substr(0, dash));
}

std::string RouteKeyOfEntry(std::string_view entry) {
  // A key shorter than the ten characters ends at the separator, so that
  // the separator and the road name never become part of it.
  std::string_view key = entry.substr(0, std::min(entry.size(), kRouteKeyLength));
  // For R12  -  Oak, the first ten characters still hold the separator at position 3, so the key
  // is R12.
  if (const size_t sep = key.find("  -"); sep != std::string_view::npos) key = key.substr(0, sep);
  return std::string(key);
}

LocationDialogKind ChooseLocationDialog(const LocationSwitches& sw) {
  // The order decides: an agency profile overrides every switch, and useRecordNumber overrides the
  // ignore switches. Ignoring only the district has no dialog of its own and falls to Location1.
  if (ContainsNoCase("Galdren", sw.agencyProfile, 7) == 0) return Kind::Galdren;
  if (ContainsNoCase("Corsalt", sw.agencyProfile, 7) == 0) return Kind::Corsalt;
  if (sw.useRecordNumber) return Kind::Location4;
  if (sw.ignoreCounty && sw.ignoreDistrict) return Kind::Location3;
  if (sw.ignoreCounty) return Kind::Location2;
  return Kind::Location1;
}

const DialogTemplate& EnterLocation1Template() { return LocationDialogTemplate(Kind::Location1); }

// Each template is built on the first call and kept, so the returned reference stays valid. The
// widths follow the range list plus a margin of 7: in Location1 it starts at 177 and is 186 wide,
// so 177 + 186 + 7 = 370. Widening a column means moving all to its right and the total.
const DialogTemplate& LocationDialogTemplate(LocationDialogKind kind) {
  static const DialogTemplate one = MakeTemplate(
      "DIGITIZE_ENTER_LOCATION1", 370,
      {Label("District", 7, 34), List(kDistrictList, 7, 34), Label("County", 45, 50), List(kCountyList, 45, 50),
       Label("Roads", 99, 50), List(kRoadList, 99, 50), Label("Dir", 153, 20), List(kDirectionList, 153, 20),
       Label(kRangeHeading, 177, kRangeListWidth), List(kRangeList, 177, kRangeListWidth)},
      "Enter Mile", 40);
  static const DialogTemplate two = MakeTemplate(
      "DIGITIZE_ENTER_LOCATION2", 350,
      {Label("District", 7, 34), List(kDistrictList, 7, 34), Label("Roads", 45, 80), List(kRoadList, 45, 80),
       Label("Dir", 129, 24), List(kDirectionList, 129, 24), Label(kRangeHeading, 157, kRangeListWidth),
       List(kRangeList, 157, kRangeListWidth)},
      "Enter Mile", 40);
  static const DialogTemplate three = MakeTemplate(
      "DIGITIZE_ENTER_LOCATION3", 332,
      {Label("Roads", 7, 100), List(kRoadList, 7, 100), Label("Dir", 111, 24), List(kDirectionList, 111, 24),
       Label(kRangeHeading, 139, kRangeListWidth), List(kRangeList, 139, kRangeListWidth)},
      "Enter Mile Point:", 64);
  static const DialogTemplate four = MakeTemplate(
      "DIGITIZE_ENTER_LOCATION4", 408,
      {Label("District", 7, 34), List(kDistrictList, 7, 34), Label("County", 45, 50), List(kCountyList, 45, 50),
       Label("Route", 99, 60), List(kRoadList, 99, 60), Label("SegNum", 163, 48), List(kDirectionList, 163, 48),
       Label(kRangeHeading, 215, kRangeListWidth), List(kRangeList, 215, kRangeListWidth)},
      "Enter Mile", 40);
  static const DialogTemplate galdren = MakeTemplate(
      "DIGITIZE_ENTER_LOCATION_GALDREN", 310,
      {Label("Route", 7, 100), List(kRoadList, 7, 100), Label("Section", 111, 40), List(kDirectionList, 111, 40),
       Label("Dir", 155, 24), List(kLetterList, 155, 24), Label("Mile Points", 183, 120), List(kRangeList, 183, 120)},
      "Enter Mile", 40);
  static const DialogTemplate corsalt = MakeTemplate(
      "DIGITIZE_ENTER_LOCATION_CORSALT", 300,
      {Label("Route", 7, 140), List(kRoadList, 7, 140), Label("Dir", 151, 24), List(kDirectionList, 151, 24),
       Label("Mile Points", 179, 114), List(kRangeList, 179, 114)},
      "Enter Mile", 40);
  switch (kind) {
    case Kind::Location1: return one;
    case Kind::Location2: return two;
    case Kind::Location3: return three;
    case Kind::Location4: return four;
    case Kind::Galdren: return galdren;
    case Kind::Corsalt: return corsalt;
  }
  return one;
}

// A dialog procedure receives no kind, so each of these six supplies its own to the shared
// LocationProc.
bool DigitizeEnterLocation1DlgProc(Dialog& dlg, DlgMsg msg, int id, int code) {
  return LocationProc(Kind::Location1, dlg, msg, id, code);
}
bool DigitizeEnterLocation2DlgProc(Dialog& dlg, DlgMsg msg, int id, int code) {
  return LocationProc(Kind::Location2, dlg, msg, id, code);
}
bool DigitizeEnterLocation3DlgProc(Dialog& dlg, DlgMsg msg, int id, int code) {
  return LocationProc(Kind::Location3, dlg, msg, id, code);
}
bool DigitizeEnterLocation4DlgProc(Dialog& dlg, DlgMsg msg, int id, int code) {
  return LocationProc(Kind::Location4, dlg, msg, id, code);
}
bool DigitizeEnterLocationGaldrenDlgProc(Dialog& dlg, DlgMsg msg, int id, int code) {
  return LocationProc(Kind::Galdren, dlg, msg, id, code);
}
bool DigitizeEnterLocationCorsaltDlgProc(Dialog& dlg, DlgMsg msg, int id, int code) {
  return LocationProc(Kind::Corsalt, dlg, msg, id, code);
}

// The result must be used with LocationDialogTemplate of the same kind. Since the ids are shared,
// a mismatched pair would still find controls but read the wrong meaning from them.
DialogProc LocationDialogProc(LocationDialogKind kind) {
  switch (kind) {
    case Kind::Location1: return DigitizeEnterLocation1DlgProc;
    case Kind::Location2: return DigitizeEnterLocation2DlgProc;
    case Kind::Location3: return DigitizeEnterLocation3DlgProc;
    case Kind::Location4: return DigitizeEnterLocation4DlgProc;
    case Kind::Galdren: return DigitizeEnterLocationGaldrenDlgProc;
    case Kind::Corsalt: return DigitizeEnterLocationCorsaltDlgProc;
  }
  return DigitizeEnterLocation1DlgProc;
}

int EnterLocationUnder(const LocationSwitches& sw) {
  // There has to be a digital image or line scan window open; otherwise nothing is asked.
  if (ImageWindowOpenFlags.digitalImage != 1 && ImageWindowOpenFlags.lineScan != 1) return 0;
  // Cleared before the dialog runs, so that a refusal or cancel from an earlier use cannot stop
  // this search.
  LocationDialogResult = 0;
  const Kind k = ChooseLocationDialog(sw);
  if (k == Kind::Location4) LocationOddEven = 0;
  LocationDialogContext ctx;
  // The dialog and the search below work from the same switches, even if the settings change while
  // the dialog is open.
  ctx.switches = sw;
  // The context is a local whose address the dialog keeps; this works because the modal call
  // returns only after the dialog has ended.
  RunModalDialog(PanelWindow(), LocationDialogTemplate(k), LocationDialogProc(k), &ctx);
  // A dialog that could not be opened asked nothing: no search.
  if (!ctx.opened || LocationDialogResult == -1) return 0;
  if (LocationPointer.valid) MovePointer(LocationPointer.x - 50, LocationPointer.y);
  LocationRaiseWindows = 0;
  // The kind chosen before the dialog also picks the search, because each of the agency dialogs
  // fills a request of its own and the four road dialogs share LocationRequest.
  if (k == Kind::Galdren) GoToMilepointInRecordA();
  else if (k == Kind::Corsalt) GoToMilepointInRecordB();
  else GoToLocationUnder(sw);
  return 0;
}

int EnterLocation() { return EnterLocationUnder(BuildLocationSwitches()); }

}  // namespace kv
