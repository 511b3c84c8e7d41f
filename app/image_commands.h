// The main window's commands of the image windows: the control panel (40003),
// the position status panel (190), the roadway images offset (40033) and the
// save of shifted pictures (40316), the colour-correction windows (40305
// roadway, 40306 line scan, 40342 rear view).
#pragma once

namespace kv {

// Carries out one of these commands; false when the id is not one.
bool ImageCommand(int id);

}  // namespace kv
