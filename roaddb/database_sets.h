// The sets of the loaded database.
#pragma once

#include <array>
#include <cstdint>

namespace kv {

inline constexpr int kDatabaseSetCapacity = 999;
// The distinct set numbers of the loaded records, and their count.
extern std::array<int32_t, kDatabaseSetCapacity> DatabaseSetTable;
extern int32_t DatabaseSetTableCount;

// Rebuilds the list of the sets that the records of the table use.
int CollectDatabaseSets();

}  // namespace kv
