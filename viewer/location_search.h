// The location search: the first road-section record that matches the
// LocationRequest becomes current and its images are shown at the requested
// milepoint or distance. The record match is a pure function over the table
// so that it can be checked without windows.
#pragma once

#include "roaddb/record.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kv {

// What a record must match. A criterion is active as described at each
// field; the switches stand for the build switches of the program.
struct LocationCriteria {
  int32_t district = 0;   // active above 0
  int32_t county = 0;     // active above 0
  std::string road;       // active when not empty: contained, ignoring case
  std::string direction;  // active when not empty: equals the record's letter, ignoring case
  int32_t milepointMode = 0;  // 1: the range is active
  double rangeLow = 0.0, rangeHigh = 0.0;
  int32_t referencePosts = 1;  // 1: FRfPost/TRfPost, else FDiPost/TDiPost
  bool ignoreDistrict = false;
  bool ignoreCounty = false;
  bool combinedRoadId = false;     // the road text is "Road-TxtID1"
  bool altDirection = false;       // the letter is D in place of DD
  bool useRecordNumber = false;    // NumID1 == recordNumber in place of the direction
  int32_t recordNumber = 0;
};

// The index of the first of count records that meets every active
// criterion (the first record when none is active); -1 when none does.
int32_t MatchLocationRecord(const LocationCriteria& c, const std::vector<RoadSectionRecord>& table, int32_t count);
// What a location dialog leaves for the search: the range entry chosen
// last and the outcome (0 accepted, -1 cancelled or refused).
extern std::string LocationChosenRange;
extern int32_t LocationDialogResult;

// The record number and its odd/even companion of the request: criteria
// only under the record-number switch (the direction change sets the flag,
// the record-number dialog clears it).
extern int32_t LocationRecordNumber;
extern int32_t LocationOddEven;

// The agency profile and build switches that the search and the location
// dialogs run under; BuildLocationSwitches gives this build's own.
struct LocationSwitches {
  std::string agencyProfile;
  bool ignoreDistrict = false;
  bool ignoreCounty = false;
  bool useRecordNumber = false;
  bool altDirection = false;
  bool combinedRoadId = false;
};
LocationSwitches BuildLocationSwitches();

// The criteria of LocationRequest under the switches.
LocationCriteria CriteriaFromRequest(const LocationSwitches& sw = BuildLocationSwitches());
// GoToLocation under the given switches.
int GoToLocationUnder(const LocationSwitches& sw);

// The request of the control panel's direction change: the same road and
// milepoint in the opposite direction (I for a record of direction D, else
// D; under the alternative direction field N/S, E/W and A/D swap), milepoint
// mode, the odd/even flag set.
void SetOppositeDirectionRequest(const RoadSectionRecord& rec, double milepoint, const LocationSwitches& sw);
char OppositeDirectionLetter(const RoadSectionRecord& rec, bool altDirection);

// The route-and-section search of the Galdren profile: route (NumID1) and
// section (NumID2) numbers, the letter D (exact) and the FDiPost/TDiPost
// range.
struct GaldrenRequestValues {
  int32_t route = 0;
  int32_t section = 0;
  char direction = 0;
  double milepoint = 0.0;
  double rangeLow = 0.0, rangeHigh = 0.0;
};
extern GaldrenRequestValues GaldrenLocationRequest;
// The route-key search of the Corsalt profile: a key contained in TxtID1,
// the letter DD (ignoring case) and the FDiPost/TDiPost range.
struct CorsaltRequestValues {
  std::string routeKey;  // at most 10 characters
  char direction = 0;
  double milepoint = 0.0;
  double rangeLow = 0.0, rangeHigh = 0.0;
};
extern CorsaltRequestValues CorsaltLocationRequest;

// The first of count records each agency search takes, -1 none.
int32_t MatchGaldrenRecord(const GaldrenRequestValues& q, const std::vector<RoadSectionRecord>& table, int32_t count);
int32_t MatchCorsaltRecord(const CorsaltRequestValues& q, const std::vector<RoadSectionRecord>& table, int32_t count);
// Show the requested milepoint of the record found by the Galdren (A) or
// Corsalt (B) request; no record found does nothing. Always 0.
int GoToMilepointInRecordA();
int GoToMilepointInRecordB();

// Distance mode: inches from the start image, cut toward zero; metric
// takes the position in metres.
int32_t LocationOffsetInches(double position, bool metric);
// Milepoint mode: the milepoint searched for; metric takes the position in
// kilometres.
double LocationSearchMilepoint(double position, bool metric);
// The text written into the image window when no record matched.
std::string LocationNotFoundText();

}  // namespace kv
