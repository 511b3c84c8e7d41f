// Until the location interface is built no other program can reach this one.
#include "app/location.h"

namespace kv {

int OpenLocationServer() { return 0; }

}  // namespace kv
