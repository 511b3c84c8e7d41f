// Set selection: making a survey set current.
#pragma once

#include <cstdint>

namespace kv {

// Makes the set current: 0 when it is now current, 1 when it is not (set 0,
// or its image-distance data could not be loaded). With noRefresh 0 the
// position panel, the record list and the main window are refreshed.
int SelectSet(int32_t set, int32_t noRefresh);
// 1 while a caller wants the per-set loaders to write no progress lines.
extern int32_t QuietSetLoad;

}  // namespace kv
