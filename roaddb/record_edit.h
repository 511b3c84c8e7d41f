// The record editor opened by a right click on the main list.
#pragma once

#include "platform/window.h"

namespace kv {

// Edits the field of the current record under the point (x, y) of the list.
int EditCurrentRecord(WindowHandle window, int x, int y);

}  // namespace kv
