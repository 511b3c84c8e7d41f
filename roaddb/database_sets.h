// The sets of the loaded database.
#pragma once

namespace kv {

// Rebuilds the list of the sets that the records of the table use.
int CollectDatabaseSets();

}  // namespace kv
