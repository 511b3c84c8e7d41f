// The road-section record and the table of loaded records.
//
// Only the members that the program reads so far are here; the record grows
// with the road-section file.
#pragma once

#include <cstdint>
#include <vector>

namespace kv {

struct RoadSectionRecord {
  uint8_t Di = 0;        // field 6, district
  uint8_t Co = 0;        // field 7, county
  uint8_t LW = 0;        // field 35, lane width, whole feet
  char P = 0;            // field 39, pavement type letter
  int32_t Set = 0;       // field 41
  int32_t StartImage = 0;  // field 42 "Start-Image"
  int32_t EndImage = 0;    // field 43 "End-Image"
};

inline constexpr int32_t RoadSectionCapacity = 32000;

extern std::vector<RoadSectionRecord> RoadSectionTable;  // RoadSectionCapacity entries
extern int32_t RoadSectionCount;
extern int32_t CurrentRecord;
extern int32_t SelectionEndRecord;

}  // namespace kv
