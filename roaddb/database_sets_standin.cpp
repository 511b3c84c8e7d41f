// Until the set list is built there is nothing to collect.
#include "roaddb/database_sets.h"

namespace kv {

std::array<int32_t, kDatabaseSetCapacity> DatabaseSetTable{};
int32_t DatabaseSetTableCount = 0;
int CollectDatabaseSets() { return 0; }

}  // namespace kv
