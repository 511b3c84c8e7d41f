// The location search over the road-section table and the display of the
// record found.
#include "viewer/location_search.h"


#include "platform/message_box.h"
#include "platform/text.h"
#include "platform/window.h"
#include "roaddb/database_sets.h"
#include "roaddb/fields.h"
#include "roaddb/list_rows.h"
#include "roaddb/timecode.h"
#include "setdata/services.h"
#include "shell/agency.h"
#include "shell/build_switches.h"
#include "shell/hooks.h"
#include "shell/nocase.h"
#include "shell/settings.h"
#include "viewer/image_window.h"
#include "viewer/picture_windows.h"
#include "viewer/services.h"
#include "viewer/settings.h"
#include "viewer/windows.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kv {

int32_t LrsRequestActive = 0;
int32_t LocationRaiseWindows = 0;
double LocationRangeLow = 0.0;
double LocationRangeHigh = 0.0;

namespace {

constexpr double kMilesPerKilometre = 0.62137;
constexpr double kLocationSearchFeetPerMetre = 3.28083;
// Ranges are told apart in thousandths: an end a thousandth off is another
// range. The margin covers the float32 storage of the posts, whose error
// would otherwise let a value a thousandth off pass as the same.
constexpr double kRangeTolerance = 0.001 - 1e-5;

bool Contains(std::string_view needle, std::string_view haystack) {
  return ContainsNoCase(needle, haystack, int(needle.size())) == 0;
}

// The record's pair, ordered, lies within a thousandth of the ordered
// request range at both ends.
bool SameRange(double low, double high, double a, double b) {
  if (low > high) std::swap(low, high);
  if (a > b) std::swap(a, b);
  return std::fabs(low - a) < kRangeTolerance && std::fabs(high - b) < kRangeTolerance;
}

bool Matches(const LocationCriteria& c, const RoadSectionRecord& rec) {
  if (!c.ignoreDistrict && c.district > 0 && rec.Di != c.district) return false;
  if (!c.ignoreCounty && c.county > 0 && rec.Co != c.county) return false;
  if (!c.road.empty()) {
    std::string road(TextOf(rec.Road));
    if (c.combinedRoadId) road = Format("%s-%7.7s", road.c_str(), std::string(TextOf(rec.TxtID1)).c_str());
    if (!Contains(c.road, road)) return false;
  }
  if (c.useRecordNumber) {
    if (c.recordNumber > 0 && rec.NumID1 != c.recordNumber) return false;
  } else if (!c.direction.empty()) {
    const char letter = c.altDirection ? rec.D : rec.DD;
    // The record's letter as a text of one letter: a request of two letters,
    // or a record without a letter, never matches.
    const std::string own = letter == 0 ? std::string() : std::string(1, letter);
    if (!Contains(c.direction, own)) return false;
  }
  if (c.milepointMode == 1 && !SameRange(c.rangeLow, c.rangeHigh, c.referencePosts == 1 ? rec.FRfPost : rec.FDiPost,
                                          c.referencePosts == 1 ? rec.TRfPost : rec.TDiPost))
    return false;
  return true;
}

bool LocationSearchMetric() { return MetricUnits == 1; }

// The set of the record made current for the agency searches; false (and
// the message shown) when it cannot be loaded.
bool SelectSetOfRecord(const RoadSectionRecord& rec) {
  if (CurrentSet == rec.Set) return true;
  const int32_t keptCount = ImageDistanceCount;
  if (SelectSet(rec.Set, 1) == 0) return true;
  ImageDistanceCount = keptCount;
  ShowMessage(MainWindowHandle, Format("ERROR. Can not load distance data for set %d ", rec.Set));
  return false;
}

// Drawn into the image window, else the line-scan window, else nowhere.
void WriteLocationText(const std::string& text) {
  if (ImageWindowOpenFlags.digitalImage == 1)
    WriteTextOnImageWindow(0, text);
  else if (ImageWindowOpenFlags.lineScan == 1)
    WriteTextOnImageWindow(1, text);
}

void WriteImageNotFound(int32_t image, int32_t set) {
  FormatTimeCode(image);
  WriteLocationText(Format("Image %s for set %d not found.", TimeCodeText.c_str(), set));
}

void RaiseWindows() {
  for (WindowHandle w : {MainWindowHandle, ImageWindowHandle, PositionPanelWindow(),
                         DigitizePanelHandle ? DigitizePanelHandle->Window() : WindowHandle(nullptr),
                         LinescanWindowHandle})
    if (w) SetWindowTopmost(w, true);
}

// Where no image could be shown the display did not answer the programs
// that asked for this location: they are told the record made current and
// the milepoint asked for, so that none waits for an answer in vain.
void AnswerWithoutImage(int32_t r) {
  const RoadSectionRecord& rec = RoadSectionTable[size_t(r)];
  OutgoingLocationRecord.district = rec.Di;
  OutgoingLocationRecord.county = rec.Co;
  OutgoingLocationRecord.road = std::string(TextOf(rec.Road));
  // In miles by the record's format: the miles searched.
  OutgoingLocationRecord.milepoint =
      LocationSearchMilepoint(LocationRequest.milepoint, LocationSearchMetric() && LocationRequest.milepointInMiles == 0);
  OutgoingLocationRecord.direction = rec.DD;
  WriteLrsAnswerFile();
  NotifyLocationCaller();
}

// True when the display ran to its end (and answered the callers itself).
bool ShowImageOfRecord(int32_t r) {
  const RoadSectionRecord& rec = RoadSectionTable[size_t(r)];
  const bool metric = LocationSearchMetric() && LrsRequestActive == 0;
  int32_t image = 0;
  int hint = 0;
  if (LocationRequest.milepointMode == 1) {
    // A copy is converted: the request keeps the value typed, so that a
    // second search, or the return to it at the next start, does not
    // convert it again.
    if (FindImageAtMilepoint(r, LocationSearchMilepoint(LocationRequest.milepoint, metric)) != 0) {
      ShowMessage(MainWindowHandle, "ERROR. Image not available");
      return false;
    }
    image = SetLookupResults.MilepointImage;
    hint = -1;
  } else {
    if (FindImageAtOffset(rec.StartImage, LocationOffsetInches(LocationRequest.milepoint, metric)) == 1) {
      ShowMessage(MainWindowHandle, "ERROR. Image not available");
      return false;
    }
    image = SetLookupResults.OffsetImageResult;
  }
  if (DisplayImagesAtImage(image, hint, rec.Set, 1) != 0) {
    WriteImageNotFound(image, rec.Set);
    return false;
  }
  return true;
}

}  // namespace

std::string LocationChosenRange;
int32_t LocationDialogResult = 0;
int32_t LocationRecordNumber = 0;
int32_t LocationOddEven = 0;
GaldrenRequestValues GaldrenLocationRequest;
CorsaltRequestValues CorsaltLocationRequest;

LocationSwitches BuildLocationSwitches() {
  LocationSwitches sw;
  sw.agencyProfile = std::string(AgencyProfile);
  sw.ignoreDistrict = IgnoreDistrictInLocation() != 0;
  sw.ignoreCounty = IgnoreCountyInLocation() != 0;
  sw.useRecordNumber = UseRecordNumberInLocation() != 0;
  sw.altDirection = UseAltDirectionField() != 0;
  sw.combinedRoadId = UseCombinedRoadId() != 0;
  return sw;
}

int32_t MatchLocationRecord(const LocationCriteria& c, const std::vector<RoadSectionRecord>& table, int32_t count) {
  const int32_t n = std::min<int32_t>(count, int32_t(table.size()));
  for (int32_t r = 0; r < n; ++r)
    if (Matches(c, table[size_t(r)])) return r;
  return -1;
}

LocationCriteria CriteriaFromRequest(const LocationSwitches& sw) {
  LocationCriteria c;
  c.district = LocationRequest.district;
  c.county = LocationRequest.county;
  c.road = LocationRequest.road;
  c.direction = LocationRequest.direction;
  c.milepointMode = LocationRequest.milepointMode;
  c.rangeLow = LocationRangeLow;
  c.rangeHigh = LocationRangeHigh;
  c.referencePosts = ReferencePostMode;
  c.ignoreDistrict = sw.ignoreDistrict;
  c.ignoreCounty = sw.ignoreCounty;
  c.combinedRoadId = sw.combinedRoadId;
  c.altDirection = sw.altDirection;
  c.useRecordNumber = sw.useRecordNumber;
  c.recordNumber = LocationRecordNumber;
  return c;
}

int32_t LocationOffsetInches(double position, bool metric) {
  const double inches = metric ? position * kLocationSearchFeetPerMetre * 12.0 : position * 12.0;
  return int32_t(std::trunc(inches));
}

double LocationSearchMilepoint(double position, bool metric) {
  return metric ? position * kMilesPerKilometre : position;
}

std::string LocationNotFoundText() {
  const LocationRequestValues& q = LocationRequest;
  const char* road = FieldCaptions[8].c_str();
  const char* county = FieldCaptions[7].c_str();
  const char* district = FieldCaptions[6].c_str();
  const char* direction = FieldCaptions[34].c_str();
  if (q.milepointMode == 1)
    return Format("%s:%s in %s:%d %s:%d %s:%s Loc:%.3lf not found.", road, q.road.c_str(), county, q.county, district,
                  q.district, direction, q.direction.c_str(), q.milepoint);
  return Format("%s:%s in %s:%d %s:%d %s:%s Dist:%.1lf not found.", road, q.road.c_str(), county, q.county, district,
                q.district, direction, q.direction.c_str(), q.milepoint);
}

int GoToLocation() { return GoToLocationUnder(BuildLocationSwitches()); }

int GoToLocationUnder(const LocationSwitches& sw) {
  BusyCursor busy;
  const int32_t r = MatchLocationRecord(CriteriaFromRequest(sw), RoadSectionTable, RoadSectionCount);
  if (r < 0) {
    WriteLocationText(LocationNotFoundText());
    return 7;
  }
  if (r < TopRecord || r >= LastVisibleRecord) TopRecord = r;
  CurrentRecord = SelectionEndRecord = r;
  AnnouncedRecord = r;
  // The record found is the one on show: the record of the image and the
  // list's record shown follow it, so the display after does not take it
  // for a change of record.
  FoundRecord = r;
  ShowImageRecord(r);

  const RoadSectionRecord& rec = RoadSectionTable[size_t(r)];
  const int32_t keptCount = ImageDistanceCount;
  bool loaded = true;
  if (CurrentSet != rec.Set) {
    const int32_t quiet = QuietSetLoad;
    QuietSetLoad = 1;
    loaded = SelectSet(rec.Set, 1) == 0;
    QuietSetLoad = quiet;
    if (!loaded) {
      ImageDistanceCount = keptCount;
      ShowMessage(MainWindowHandle, Format("ERROR. Can not load distance data for set %d ", rec.Set));
    }
  }
  bool shown = false;
  if (loaded) {
    if (LocationRaiseWindows == 1) RaiseWindows();
    shown = ShowImageOfRecord(r);
  }
  if (!shown) AnswerWithoutImage(r);
  PaintRecordList();
  RepaintRecordList();
  above::RaterFollowCurrentRecord();
  return 4;
}

char OppositeDirectionLetter(const RoadSectionRecord& rec, bool altDirection) {
  if (!altDirection) return ToUpperAscii(rec.DD) == 'D' ? 'I' : 'D';
  const char c = ToUpperAscii(rec.D);
  static constexpr std::pair<char, char> kPairs[] = {{'N', 'S'}, {'E', 'W'}, {'A', 'D'}};
  for (const auto& [a, b] : kPairs) {
    if (c == a) return b;
    if (c == b) return a;
  }
  return rec.D;
}

void SetOppositeDirectionRequest(const RoadSectionRecord& rec, double milepoint, const LocationSwitches& sw) {
  LocationRequest.district = rec.Di;
  LocationRequest.county = rec.Co;
  LocationRequest.road = std::string(TextOf(rec.Road));
  if (sw.combinedRoadId)
    LocationRequest.road = Format("%s-%7.7s", LocationRequest.road.c_str(), std::string(TextOf(rec.TxtID1)).c_str());
  const char letter = OppositeDirectionLetter(rec, sw.altDirection);
  LocationRequest.direction = letter == 0 ? std::string() : std::string(1, letter);
  LocationRequest.milepoint = milepoint;
  LocationRequest.milepointMode = 1;
  LocationOddEven = 1;
}

int32_t MatchGaldrenRecord(const GaldrenRequestValues& q, const std::vector<RoadSectionRecord>& table, int32_t count) {
  const int32_t n = std::min<int32_t>(count, int32_t(table.size()));
  for (int32_t r = 0; r < n; ++r) {
    const RoadSectionRecord& rec = table[size_t(r)];
    if (rec.NumID1 == q.route && rec.NumID2 == q.section && rec.D == q.direction &&
        SameRange(q.rangeLow, q.rangeHigh, rec.FDiPost, rec.TDiPost))
      return r;
  }
  return -1;
}

int32_t MatchCorsaltRecord(const CorsaltRequestValues& q, const std::vector<RoadSectionRecord>& table, int32_t count) {
  const int32_t n = std::min<int32_t>(count, int32_t(table.size()));
  for (int32_t r = 0; r < n; ++r) {
    const RoadSectionRecord& rec = table[size_t(r)];
    if (Contains(q.routeKey, TextOf(rec.TxtID1)) && ToUpperAscii(rec.DD) == ToUpperAscii(q.direction) &&
        SameRange(q.rangeLow, q.rangeHigh, rec.FDiPost, rec.TDiPost))
      return r;
  }
  return -1;
}

namespace {

// The agency searches show the milepoint in the record found and leave the
// record marks and the list as they are.
int ShowMilepointInRecord(int32_t r, double milepoint) {
  if (r < 0) return 0;
  const RoadSectionRecord& rec = RoadSectionTable[size_t(r)];
  if (!SelectSetOfRecord(rec)) return 0;
  // A copy is converted: the request keeps the value typed.
  if (FindImageAtMilepoint(r, LocationSearchMilepoint(milepoint, LocationSearchMetric())) != 0) {
    ShowMessage(MainWindowHandle, Format("ERROR. Can not find image for this point %.3lf in rec %d", milepoint, r + 1));
    return 0;
  }
  const int32_t image = SetLookupResults.MilepointImage;
  if (DisplayImagesAtImage(image, 0, rec.Set, 0) != 0) WriteImageNotFound(image, rec.Set);
  return 0;
}

}  // namespace

int GoToMilepointInRecordA() {
  BusyCursor busy;
  const GaldrenRequestValues& q = GaldrenLocationRequest;
  return ShowMilepointInRecord(MatchGaldrenRecord(q, RoadSectionTable, RoadSectionCount), q.milepoint);
}

int GoToMilepointInRecordB() {
  BusyCursor busy;
  const CorsaltRequestValues& q = CorsaltLocationRequest;
  return ShowMilepointInRecord(MatchCorsaltRecord(q, RoadSectionTable, RoadSectionCount), q.milepoint);
}

}  // namespace kv
