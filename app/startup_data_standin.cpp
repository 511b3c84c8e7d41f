// Until the start-up data load is built, the program starts with no database.
#include "app/startup_data.h"

namespace kv {

int LoadStartupData() { return 0; }

}  // namespace kv
