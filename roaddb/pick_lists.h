// The location pick lists: the distinct districts, counties, roads,
// directions, record ids, milepoint ranges, route keys and route names that
// the loaded road-section records hold under the choices made so far in a
// location dialog. Each procedure rebuilds its list from empty, walking
// RoadSectionTable from the first record, so every list keeps the order in
// which its values first occur; a list that is full takes no more values.
#pragma once

#include "shell/agency.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

inline constexpr int32_t kPickListCapacity = 1000;
inline constexpr int32_t kDirectionListCapacity = 100;

extern std::array<uint8_t, kPickListCapacity> DistrictList;
extern int32_t DistrictCount;
extern std::array<uint8_t, kPickListCapacity> CountyList;
extern int32_t CountyCount;
// Road names (at most 29 characters); also the companion texts of the route
// keys and route names, at the index of their entry.
extern std::array<std::string, kPickListCapacity> RoadList;
extern int32_t RoadCount;
// One direction letter each (empty for a record without a letter).
extern std::array<std::string, kDirectionListCapacity> DirectionList;
extern int32_t DirectionCount;  // also the count of RecordIdList
extern std::array<int32_t, kPickListCapacity> RecordIdList;
// Milepoint range texts (at most 59 characters).
extern std::array<std::string, kPickListCapacity> MilepointRangeList;
extern int32_t MilepointRangeCount;
extern int32_t KeyMilepointCount;  // the count of MilepointRangeList after ListKeyMilepoints
extern std::array<int32_t, kPickListCapacity> RouteKeyList;
extern int32_t RouteKeyCount;
extern std::array<int32_t, kPickListCapacity> SubKeyList;
extern int32_t SubKeyCount;
extern std::array<std::string, kPickListCapacity> RouteNameList;  // at most 19 characters
extern int32_t RouteNameCount;
extern std::array<std::string, kPickListCapacity> KeyDirectionList;  // one letter each
extern int32_t KeyDirectionCount;

// What the route-name location dialog has chosen so far.
extern std::string ChosenRouteName;
extern char ChosenDirection;

// A district or county below 0 means any; 0 or more takes the records of
// that district ("Di") or county ("Co") only. Every procedure returns 0.
int ListDistricts();
int ListCounties(int32_t district);
int ListRoads(int32_t district, int32_t county);
// With roadFlag 0 or more, only records whose road name contains roadText
// (ignoring case).
int ListDirections(int32_t district, int32_t county, int32_t roadFlag, std::string_view roadText);
int ListRecordIds(int32_t district, int32_t county, int32_t roadFlag, std::string_view roadText);
// Records of the road (the whole name, ignoring case) and of the direction
// letter that begins directionText (ignoring case).
int ListMilepointRanges(int32_t district, int32_t county, std::string_view roadText,
                        std::string_view directionText);
// The same, with the record id ("NumID1") in place of the direction.
int ListMilepointRangesAlt(int32_t district, int32_t county, std::string_view roadText, int32_t recordId);
int ListRouteKeys();
int ListSubKeys(int32_t routeKey);
int ListRouteNames();
// Only under an agency profile with the word "Corsalt" (the build's profile
// unless another is given).
int ListRouteDirections(std::string_view profile = AgencyProfile);
int ListSectionMilepoints(std::string_view profile = AgencyProfile);
int ListKeyDirections(int32_t routeKey, int32_t subKey);
int ListKeyMilepoints(int32_t routeKey, int32_t subKey, char direction);

// The road name and direction letter the lists use for a record.
std::string PickListRoadName(int32_t record);
char PickListDirection(int32_t record);

}  // namespace kv
