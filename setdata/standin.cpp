// Stands in for the part of set data that is not built yet: the position
// status panel.
#include "setdata/services.h"

namespace kv {

int32_t CurrentImage = 0;

int UpdatePositionStatus(Dialog*) { return 0; }
int ResetTripCounter(int) { return 0; }

}  // namespace kv
