// What a click on a record of the main list does to the rest of the program:
// the record's first image in the open camera windows, and the other open
// windows following the record.
#pragma once

#include "shell/hooks.h"

#include <cstdint>
#include <string>

namespace kv {

// The caller has made the record current. Returns 0.
namespace app { int ShowRecordFirstImage(int32_t record); }  // through the program hooks: shell/hooks.h

// The text written over the camera windows when the record's first image
// cannot be shown: "Image %s for set %d not found.".
std::string ImageNotFoundText(int32_t image, int32_t set);

}  // namespace kv
