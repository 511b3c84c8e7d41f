// Stands in for the distress subsystem until it is built: no distress
// configuration, so every type has empty rules. A type whose rules ask
// neither a length nor a width is counted.
#include "distress/services.h"

namespace kv {

int DistressMeasureKind(int) { return 2; }

}  // namespace kv

namespace kv {

std::array<std::string, 50> DistressTypeNames;

}  // namespace kv
