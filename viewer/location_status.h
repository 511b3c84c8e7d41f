// The county table read from "counties.txt" and the location status lines
// of a road-section record: short texts of its district, county, road,
// direction and lane, and of the offset and milepoints of an image, that the
// chart and profile windows show as titles.
#pragma once

#include "roaddb/record.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

struct CountyEntry {
  int32_t code = 0;  // 0..999
  std::string name;  // at most 14 characters
  friend bool operator==(const CountyEntry&, const CountyEntry&) = default;
};
inline constexpr size_t kCountyCapacity = 999;
inline constexpr size_t kCountyNameLength = 14;
extern std::vector<CountyEntry> CountyTable;

// The pairs of a counties file: blank-separated tokens taken two by two
// (a code and a name) up to the end of the text or a Ctrl-Z; a code is the
// token's integer value (0 for no number), made positive and at most 999,
// a name its first 14 characters; at most 999 pairs, an odd last token
// ignored. Tokens of any length are read whole.
std::vector<CountyEntry> ParseCountyTable(std::string_view text);

// Reads the table from the first "counties.txt" found in the data folder,
// the program folder and "c:\": 0 read, 1 none found (the table empty).
int LoadCounties();

// The identification line of a record: "Di:%d " and "Co:%d " when above 0,
// "Road:%s Dir:%c " ("Road:%s  Dir:%c " for the current line) and "Ln:%d "
// when above 0.
std::string LocationIdentificationLine(const RoadSectionRecord& rec, bool currentLine);
// The second location line at feet from the record's start; the milepoints
// are the reference-post (first) and district-post (second) values, in
// kilometres with metric units.
std::string LocationOffsetLine(double feet, double referenceMilepoint, double districtMilepoint, bool metric);

// The lines the builders leave.
extern std::string LocationStatusLine1;
extern std::string LocationStatusLine2;
extern std::string RecordStatusLine;
extern std::string CurrentStatusLine;
// RecordStatusLine of a record (-1 or another index outside the table: empty).
int FormatRecordLocationStatus(int32_t record);
// CurrentStatusLine of SelectionEndRecord when index is 0 or more, else empty.
int FormatCurrentLocationStatus(int32_t index);

}  // namespace kv
