// The save and load dialogs of the image calibration file (.cf5): they
// start in the data folder with "*.cf5" and hand the chosen path to the
// viewer's writer and reader.
#pragma once

#include "platform/window.h"

namespace kv {

// 0 when a file was chosen (and written or read), 1 when cancelled; 1 too
// when the chosen file could not be written, which is said in a box.
int SaveImageCalibrationDialog(WindowHandle owner);
int LoadImageCalibrationDialog(WindowHandle owner);

}  // namespace kv
