// Stands in for the part of set data that is not built yet.
#include "setdata/services.h"

namespace kv {

int32_t CurrentImage = 0;

}  // namespace kv
