#include "roaddb/fields.h"

#include <string>

namespace kv {

std::array<std::string, kFieldCount> FieldCaptions;
std::array<uint8_t, kFieldCount> ColumnWidths{};
int32_t MetricUnits = 0;
int32_t RoadSectionsChanged = 0;

std::string DefaultFieldCaption(int field) {
  // The catalogue of built-in captions follows with the record.
  return std::to_string(field);
}

void InitFieldCaptions() {
  for (int i = 0; i < kFieldCount; ++i) FieldCaptions[size_t(i)] = DefaultFieldCaption(i);
}

}  // namespace kv
