// Small rules over the road-section records that other subsystems ask for.
#pragma once

#include "roaddb/record.h"

#include <cstdint>

namespace kv {

// Pavement class 0..4 of a record from field 39 "P": A, B, F and any other
// letter 0 (asphalt); O 1 (overlay); C, P, J, R 2 (concrete); N 3; T, H 4.
int32_t PavementClassOf(int32_t record);
// Field 35 "LW" of the first record of the set whose images include the
// image; 12 when no record does.
int32_t FindRecordByteInRange(int32_t set, int32_t image);
// Takes the county of the other record when the record's county is 0.
void CopyCountyIfEmpty(RoadSectionRecord& record, const RoadSectionRecord& other);

}  // namespace kv
