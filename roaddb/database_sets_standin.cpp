// Until the set list is built there is nothing to collect.
#include "roaddb/database_sets.h"

namespace kv {

int CollectDatabaseSets() { return 0; }

}  // namespace kv
