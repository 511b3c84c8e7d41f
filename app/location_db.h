// What a request file needs of the main configuration file: switching to a
// district's database (app/district_config.cpp).
#pragma once

#include "platform/window.h"

#include <cstdint>

namespace kv {

// Switches to the database "DIST<d>.SEC" of the district's data folder
// ([DATA_ROAD] District<d>= of "TARVEN32.INI"): 0 on success, 1 on failure.
int OpenDistrictDatabase(int32_t district);

}  // namespace kv
