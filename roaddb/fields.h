// The field catalogue: every field of the road-section record has a number
// 0..999 and a caption; lists, filters, sorts, exports and print
// configurations store field numbers.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kv {

inline constexpr int kFieldCount = 1000;
inline constexpr size_t kFieldCaptionCapacity = 25;  // at most 24 characters

extern std::array<std::string, kFieldCount> FieldCaptions;
extern std::array<uint8_t, kFieldCount> ColumnWidths;  // characters; 0 hides the field
extern int32_t MetricUnits;          // 0 US customary units, 1 metric
extern int32_t RoadSectionsChanged;  // 1 while the table has unsaved changes

// The built-in caption of a field number (792..999 are the number as text).
std::string DefaultFieldCaption(int field);
// Every caption back to its built-in text.
void InitFieldCaptions();

}  // namespace kv
