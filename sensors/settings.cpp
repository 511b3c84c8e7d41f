/*
 * Holds the shared sensor settings; everything starts at zero except the threshold, 15.
 */
#include "sensors/settings.h"

namespace kv {

SensorSettings SensorOptions;
std::array<std::array<int32_t, 10>, 20> FunctionKeyExclusions{};
RawProcessingChoice RawProcessingSelection;
int32_t TexasProfileZeroThreshold = 15;

}  // namespace kv
