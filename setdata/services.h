// Set data and image logs: what the rest of the program calls.
#pragma once

#include "platform/dialog.h"

#include <cstdint>

namespace kv {

extern int32_t CurrentSet;    // the set whose tables are loaded; 0 none
extern int32_t CurrentImage;  // the image (frame) on show

// Fills the position status panel for the image on show.
int UpdatePositionStatus(Dialog* panel);
// Restarts trip counter 1, 2 or 3 of the position panel at the current distance.
int ResetTripCounter(int counter);

}  // namespace kv
