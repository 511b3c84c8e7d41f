// Stands in for the parts of sensor processing not built yet: the index
// computations write nothing.
#include "sensors/services.h"

namespace kv {

int ProcessTextureFaulting(int32_t, int32_t) { return 0; }
int ProcessGyro(int32_t, int32_t) { return 0; }
int ResetTextureFaultingState() { return 0; }

}  // namespace kv

namespace kv {

int UpdateDbSensorResults(int) { return 0; }

}  // namespace kv

