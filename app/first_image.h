// What a click on a record of the main list does to the rest of the program:
// the record's first image in the open camera windows, and the other open
// windows following the record.
#pragma once

#include <cstdint>

namespace kv {

int ShowRecordFirstImage(int32_t record);

}  // namespace kv
