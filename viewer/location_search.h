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

// The criteria of LocationRequest under this build's switches.
LocationCriteria CriteriaFromRequest();

// Distance mode: inches from the start image, cut toward zero; metric
// takes the position in metres.
int32_t LocationOffsetInches(double position, bool metric);
// Milepoint mode: the milepoint searched for; metric takes the position in
// kilometres.
double LocationSearchMilepoint(double position, bool metric);
// The text written into the image window when no record matched.
std::string LocationNotFoundText();

}  // namespace kv
