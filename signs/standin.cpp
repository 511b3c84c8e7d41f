// Stands in for the sign inventory until it is built.
#include "signs/services.h"

namespace kv {

int CloseSignsEditDialog() { return 0; }

}  // namespace kv
