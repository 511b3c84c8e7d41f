// Stands in for set selection until it is built: no set can be made
// current.
#include "app/set_selection.h"

namespace kv {

int32_t QuietSetLoad = 0;

int SelectSet(int32_t, int32_t) { return 1; }

}  // namespace kv
