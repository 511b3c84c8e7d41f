// The plausibility check of the sensor summaries of the marked road-section
// records, one of the database analyses: records without a set, left
// wheel-path IRI out of 10..1000 in/mi, one wheel path above double the
// other, centre rut out of 0.010..3.000 in. Every finding is one numbered
// line of "c:\sensor.tmp", which is printed and then deleted.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

// The findings of the records first..last (0-based, inclusive), each line
// ended by a carriage return alone; n counts the lines over the call.
std::string OutsideLimitsLines(int32_t first, int32_t last);
// The report file, through the drive map.
std::string OutsideLimitsReportPath();
// The title of the printout for the range.
std::string OutsideLimitsTitle(int32_t first, int32_t last);

}  // namespace kv
