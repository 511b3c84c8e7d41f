/*
 * Rebuilds the choice lists of the location dialogs by scanning the loaded records. Each list
 * procedure sets its count to 0, walks the records below RoadSectionCount, skips those that fail
 * the filters, and hands one value per remaining record to AddDistinct, which drops repeats. Some
 * lists share storage: RoadList serves roads, route keys and route names, DirectionCount counts
 * both directions and record ids, and MilepointRangeList has two counts. A caller must therefore
 * finish with one list before it asks for another that reuses the same storage.
 */
#include "roaddb/pick_lists.h"

#include "shell/build_switches.h"
#include "shell/nocase.h"
#include "platform/text.h"
#include "roaddb/record.h"

namespace kv {

// Rebuilding resets only the count and leaves old entries in the array, so just the entries below
// the matching count are valid.
std::array<uint8_t, kPickListCapacity> DistrictList{};
int32_t DistrictCount = 0;
std::array<uint8_t, kPickListCapacity> CountyList{};
int32_t CountyCount = 0;
std::array<std::string, kPickListCapacity> RoadList;
int32_t RoadCount = 0;
std::array<std::string, kDirectionListCapacity> DirectionList;
int32_t DirectionCount = 0;
std::array<int32_t, kPickListCapacity> RecordIdList{};
std::array<std::string, kPickListCapacity> MilepointRangeList;
int32_t MilepointRangeCount = 0;
int32_t KeyMilepointCount = 0;
std::array<int32_t, kPickListCapacity> RouteKeyList{};
int32_t RouteKeyCount = 0;
std::array<int32_t, kPickListCapacity> SubKeyList{};
int32_t SubKeyCount = 0;
std::array<std::string, kPickListCapacity> RouteNameList;
int32_t RouteNameCount = 0;
std::array<std::string, kPickListCapacity> KeyDirectionList;
int32_t KeyDirectionCount = 0;

// Both are only read here; they must be set before ListRouteDirections (the name) and
// ListSectionMilepoints (name and direction) are called.
std::string ChosenRouteName;
char ChosenDirection = 0;

namespace {

// Capacities of the texts, terminating NUL included.
constexpr size_t kRoadTextCapacity = 30;
constexpr size_t kRangeTextCapacity = 60;
constexpr size_t kRouteNameCapacity = 20;
constexpr size_t kLetterCapacity = 2;

// The index is not checked, so it must lie in 0..RoadSectionCount - 1.
const RoadSectionRecord& Rec(int32_t i) { return RoadSectionTable[size_t(i)]; }

bool InArea(const RoadSectionRecord& r, int32_t district, int32_t county) {
  if (district >= 0 && r.Di != district) return false;
  if (county >= 0 && r.Co != county) return false;
  return true;
}

// A zero letter becomes an empty string, not a string holding one NUL; the direction lists map an
// empty entry back to zero when they compare.
std::string Letter(char c) { return c == 0 ? std::string() : std::string(1, c); }

// Appends value to list unless seen(entry) holds for one of the count
// entries already collected or the list is full.
template <class List, class Value, class Seen>
void AddDistinct(List& list, int32_t& count, int32_t capacity, Value value, Seen seen) {
  for (int32_t i = 0; i < count; ++i)
    if (seen(list[size_t(i)])) return;
  if (count >= capacity) return;
  // value is this function's own copy, so moving it leaves intact the caller's text, which the
  // seen test still refers to.
  list[size_t(count++)] = std::move(value);
}

// Contains, ignoring case, over the needle's whole length.
bool Contains(std::string_view haystack, std::string_view needle) {
  return ContainsNoCase(needle, haystack, int(needle.size())) == 0;
}

bool Equal(std::string_view a, std::string_view b) { return EqualsNoCase(a, b) == 0; }

// Posts 1.5, 2.25, 10 and 11 with letter "d" give "1.500", "2.250", "10.000" and "11.000", each
// right-aligned in 8 places, then "D". Posts that differ only past the third decimal can print
// alike and then share one list entry.
std::string RangeText(const RoadSectionRecord& r) {
  return FitText(Format("%8.3f-%8.3f  %8.3f-%8.3f    %c", double(r.FRfPost), double(r.TRfPost),
                        double(r.FDiPost), double(r.TDiPost), ToUpperAscii(r.DD)),
                 kRangeTextCapacity);
}

// fmt must take exactly two floating-point values.
std::string PostPairText(const RoadSectionRecord& r, const char* fmt) {
  return FitText(Format(fmt, double(r.FDiPost), double(r.TDiPost)), kRangeTextCapacity);
}

}  // namespace

std::string PickListRoadName(int32_t record) {
  const RoadSectionRecord& r = Rec(record);
  // The id is padded on the left or cut to 7 characters: "I80" with "ABCDEFGHIJ" gives
  // "I80-ABCDEFG". A road of 24 characters makes 32 in all, so the cut to 29 leaves only 4
  // characters of the id.
  if (UseCombinedRoadId() == 1)
    return FitText(Format("%s-%7.7s", std::string(TextOf(r.Road)).c_str(), std::string(TextOf(r.TxtID1)).c_str()),
                   kRoadTextCapacity);
  return FitText(TextOf(r.Road), kRoadTextCapacity);
}

// ListDirections and ListMilepointRanges both take the letter from here, so a direction picked
// from the first finds its records in the second. The route-name lists read DD directly and the
// key lists read D.
char PickListDirection(int32_t record) {
  const RoadSectionRecord& r = Rec(record);
  return UseAltDirectionField() == 1 ? r.D : r.DD;
}

int ListDistricts() {
  DistrictCount = 0;
  for (int32_t i = 0; i < RoadSectionCount; ++i) {
    uint8_t v = Rec(i).Di;
    AddDistinct(DistrictList, DistrictCount, kPickListCapacity, v, [v](uint8_t e) { return e == v; });
  }
  return 0;
}

int ListCounties(int32_t district) {
  CountyCount = 0;
  for (int32_t i = 0; i < RoadSectionCount; ++i) {
    if (!InArea(Rec(i), district, -1)) continue;
    uint8_t v = Rec(i).Co;
    AddDistinct(CountyList, CountyCount, kPickListCapacity, v, [v](uint8_t e) { return e == v; });
  }
  return 0;
}

int ListRoads(int32_t district, int32_t county) {
  RoadCount = 0;
  for (int32_t i = 0; i < RoadSectionCount; ++i) {
    if (!InArea(Rec(i), district, county)) continue;
    // The name is built as in the later filters, so an entry picked here matches its own records
    // there.
    std::string road = PickListRoadName(i);
    // Two empty names never compare equal, so each adds an entry.
    AddDistinct(RoadList, RoadCount, kPickListCapacity, road,
                [&road](const std::string& e) { return Equal(e, road); });
  }
  return 0;
}

namespace {

// A negative flag accepts the record before any name is built. Otherwise part of the name is
// enough: "I8" also admits "I80".
bool OnRoad(int32_t i, int32_t roadFlag, std::string_view roadText) {
  return roadFlag < 0 || Contains(PickListRoadName(i), roadText);
}

}  // namespace

int ListDirections(int32_t district, int32_t county, int32_t roadFlag, std::string_view roadText) {
  DirectionCount = 0;
  for (int32_t i = 0; i < RoadSectionCount; ++i) {
    if (!InArea(Rec(i), district, county) || !OnRoad(i, roadFlag, roadText)) continue;
    char c = PickListDirection(i);
    // Letters are compared exactly, so "D" and "d" make two entries.
    AddDistinct(DirectionList, DirectionCount, kDirectionListCapacity, Letter(c),
                [c](const std::string& e) { return (e.empty() ? '\0' : e[0]) == c; });
  }
  return 0;
}

// Counts in DirectionCount, which can then reach 1000, beyond the 100 entries of DirectionList;
// after this call use it with RecordIdList only.
int ListRecordIds(int32_t district, int32_t county, int32_t roadFlag, std::string_view roadText) {
  DirectionCount = 0;
  for (int32_t i = 0; i < RoadSectionCount; ++i) {
    if (!InArea(Rec(i), district, county) || !OnRoad(i, roadFlag, roadText)) continue;
    int32_t v = Rec(i).NumID1;
    AddDistinct(RecordIdList, DirectionCount, kPickListCapacity, v, [v](int32_t e) { return e == v; });
  }
  return 0;
}

namespace {

// Unlike OnRoad, this wants the whole road name to match. The caller's test gets the record index
// and runs last, only for records of the right area and road.
template <class Test>
void CollectRanges(int32_t district, int32_t county, std::string_view roadText, Test test) {
  MilepointRangeCount = 0;
  for (int32_t i = 0; i < RoadSectionCount; ++i) {
    if (!InArea(Rec(i), district, county) || !Equal(PickListRoadName(i), roadText) || !test(i)) continue;
    std::string text = RangeText(Rec(i));
    AddDistinct(MilepointRangeList, MilepointRangeCount, kPickListCapacity, text,
                [&text](const std::string& e) { return Equal(e, text); });
  }
}

}  // namespace

int ListMilepointRanges(int32_t district, int32_t county, std::string_view roadText,
                        std::string_view directionText) {
  // An empty direction text becomes the zero letter and so selects the records without a letter.
  const char want = ToUpperAscii(directionText.empty() ? '\0' : directionText[0]);
  CollectRanges(district, county, roadText,
                [want](int32_t i) { return ToUpperAscii(PickListDirection(i)) == want; });
  return 0;
}

int ListMilepointRangesAlt(int32_t district, int32_t county, std::string_view roadText, int32_t recordId) {
  CollectRanges(district, county, roadText, [recordId](int32_t i) { return Rec(i).NumID1 == recordId; });
  return 0;
}

int ListRouteKeys() {
  RouteKeyCount = 0;
  for (int32_t i = 0; i < RoadSectionCount; ++i) {
    int32_t v = Rec(i).NumID1;
    int32_t before = RouteKeyCount;
    AddDistinct(RouteKeyList, RouteKeyCount, kPickListCapacity, v, [v](int32_t e) { return e == v; });
    // A risen count shows that the key was new and went in at index before, so the companion text
    // goes to the same index. It comes from the first record with that key, and it overwrites what
    // ListRoads left there, while RoadCount stays as it was.
    if (RouteKeyCount > before) RoadList[size_t(before)] = FitText(TextOf(Rec(i).TxtID1), kRoadTextCapacity);
  }
  return 0;
}

int ListSubKeys(int32_t routeKey) {
  SubKeyCount = 0;
  for (int32_t i = 0; i < RoadSectionCount; ++i) {
    if (Rec(i).NumID1 != routeKey) continue;
    int32_t v = Rec(i).NumID2;
    AddDistinct(SubKeyList, SubKeyCount, kPickListCapacity, v, [v](int32_t e) { return e == v; });
  }
  return 0;
}

int ListRouteNames() {
  RouteNameCount = 0;
  for (int32_t i = 0; i < RoadSectionCount; ++i) {
    std::string name = FitText(TextOf(Rec(i).TxtID1), kRouteNameCapacity);
    int32_t before = RouteNameCount;
    // A name counts as listed when an entry occurs in it.
    AddDistinct(RouteNameList, RouteNameCount, kPickListCapacity, name,
                [&name](const std::string& e) { return Contains(name, e); });
    // The order of records matters to the containment test above: after "US 30", the name "US 30
    // A" is skipped, but in the reverse order both are listed. Only a new entry gets a road name
    // beside it.
    if (RouteNameCount > before) RoadList[size_t(before)] = PickListRoadName(i);
  }
  return 0;
}

int ListRouteDirections(std::string_view profile) {
  DirectionCount = 0;
  // The count is already 0 here, so under another profile the list is empty rather than left over
  // from an earlier call.
  if (ContainsNoCase("Corsalt", profile, 7) != 0) return 0;
  for (int32_t i = 0; i < RoadSectionCount; ++i) {
    // Containment, not equality, fits ListRouteNames, where a short name stands for the longer
    // ones that contain it.
    if (!Contains(TextOf(Rec(i).TxtID1), ChosenRouteName)) continue;
    char c = Rec(i).DD;
    AddDistinct(DirectionList, DirectionCount, kDirectionListCapacity, Letter(c),
                [c](const std::string& e) { return (e.empty() ? '\0' : e[0]) == c; });
  }
  return 0;
}

int ListSectionMilepoints(std::string_view profile) {
  MilepointRangeCount = 0;
  if (ContainsNoCase("Corsalt", profile, 7) != 0) return 0;
  for (int32_t i = 0; i < RoadSectionCount; ++i) {
    const RoadSectionRecord& r = Rec(i);
    if (!Contains(TextOf(r.TxtID1), ChosenRouteName)) continue;
    // Case is ignored here, although ListRouteDirections lists "D" and "d" apart, so either choice
    // yields the ranges of both.
    if (ToUpperAscii(r.DD) != ToUpperAscii(ChosenDirection)) continue;
    std::string text = PostPairText(r, "%8.3f - %8.3f");
    // Listed already when the text occurs in an entry.
    AddDistinct(MilepointRangeList, MilepointRangeCount, kPickListCapacity, text,
                [&text](const std::string& e) { return Contains(e, text); });
  }
  return 0;
}

int ListKeyDirections(int32_t routeKey, int32_t subKey) {
  KeyDirectionCount = 0;
  for (int32_t i = 0; i < RoadSectionCount; ++i) {
    const RoadSectionRecord& r = Rec(i);
    if (r.NumID1 != routeKey || r.NumID2 != subKey) continue;
    std::string letter = FitText(Letter(ToUpperAscii(r.D)), kLetterCapacity);
    AddDistinct(KeyDirectionList, KeyDirectionCount, kPickListCapacity, letter,
                [&letter](const std::string& e) { return Equal(e, letter); });
  }
  return 0;
}

// Fills MilepointRangeList but leaves MilepointRangeCount at its earlier value, so that count no
// longer describes the list after this call.
int ListKeyMilepoints(int32_t routeKey, int32_t subKey, char direction) {
  KeyMilepointCount = 0;
  for (int32_t i = 0; i < RoadSectionCount; ++i) {
    const RoadSectionRecord& r = Rec(i);
    if (r.NumID1 != routeKey || r.NumID2 != subKey || r.D != direction) continue;
    std::string text = PostPairText(r, "%8.3f-%8.3f");
    AddDistinct(MilepointRangeList, KeyMilepointCount, kPickListCapacity, text,
                [&text](const std::string& e) { return Equal(e, text); });
  }
  return 0;
}

}  // namespace kv
