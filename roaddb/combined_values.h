// The combined rut depth, rut deviation and texture of a record: the
// average of the channels (left wheel path, right wheel path, centre) that
// the user chose with the "Use in Avg" check boxes. Not stored; computed
// whenever a list, field text, filter or find needs it.
#pragma once

#include <cstdint>

namespace kv {

// The "Use in Avg" flag of channel 0 (left), 1 (right) or 2 (centre): 1
// when the channel takes part, any other value leaves it out. The flags are
// kept with the settings of the options file.
int32_t& RutInAverage(int channel);
int32_t& TextureInAverage(int channel);

// Source 0: RoadSectionTable[record]; source 1: StagingRoadSectionRecord
// (the record is then ignored). Thousandths of an inch.
int32_t CombinedRutValue(int32_t record, int source);
int32_t CombinedRutStdValue(int32_t record, int source);
int32_t CombinedTextureValue(int32_t record, int source);

struct RoadSectionRecord;
// The same values of any record.
int32_t CombinedRutOf(const RoadSectionRecord& r);
int32_t CombinedRutStdOf(const RoadSectionRecord& r);
int32_t CombinedTextureOf(const RoadSectionRecord& r);

}  // namespace kv
