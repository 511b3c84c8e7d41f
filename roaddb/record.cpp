/*
 * Allocates the shared table at full capacity; RoadSectionCount, not its size, bounds the loaded
 * records.
 */
#include "roaddb/record.h"

namespace kv {

std::vector<RoadSectionRecord> RoadSectionTable(RoadSectionCapacity);
int32_t RoadSectionCount = 0;
int32_t CurrentRecord = 0;
int32_t SelectionEndRecord = 0;

}  // namespace kv
