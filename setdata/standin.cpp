// Stands in for the set-data subsystem until it is built: no set data, so
// nothing to show or count.
#include "setdata/services.h"

namespace kv {

int32_t CurrentSet = 0;
int32_t CurrentImage = 0;

int UpdatePositionStatus(Dialog*) { return 0; }
int ResetTripCounter(int) { return 0; }

}  // namespace kv
