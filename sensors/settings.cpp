#include "sensors/settings.h"

namespace kv {

SensorSettings SensorOptions;
RawFileLayoutSet RawFileLayout;
std::array<std::array<int32_t, 10>, 20> FunctionKeyExclusions{};
RawProcessingChoice RawProcessingSelection;

}  // namespace kv
