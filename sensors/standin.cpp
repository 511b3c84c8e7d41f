// Stands in for the parts of sensor processing not built yet: the index
// computations write nothing.
#include "sensors/services.h"

namespace kv {


}  // namespace kv

namespace kv {

int ComputeRecordRideNumbers(int32_t, int32_t) { return 0; }

}  // namespace kv

namespace kv {

int ExportErdProfile(int32_t, int32_t, int32_t, const std::string&, int32_t) { return 0; }
int32_t ErdRideNumberMode = 0;

}  // namespace kv
