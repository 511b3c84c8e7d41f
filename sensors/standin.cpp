// Stands in for sensor processing until it is built: there is never a raw
// file left to process.
#include "sensors/services.h"

namespace kv {

int ProcessNextRawFile() { return 1; }

}  // namespace kv
