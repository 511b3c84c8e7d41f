// The county names of the program's county table, as the location dialog
// shows them beside the county codes.
#pragma once

#include <string>

namespace kv {

// The index of a county code in the table, -1 when it has no name there.
int FindCountyIndex(int code);
// The name at an index of the table.
std::string CountyTableName(int index);

}  // namespace kv
