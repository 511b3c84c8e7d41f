// Image viewer windows: what the rest of the program calls.
#pragma once

#include "platform/dialog.h"

#include <cstdint>

namespace kv {

// Open flags of the viewer windows (1 = open).
struct ImageWindowFlags {
  int32_t digitalImage = 0;
  int32_t lineScan = 0;
  int32_t oppositeDirection = 0;
  int32_t camera3d = 0;
};
extern ImageWindowFlags ImageWindowOpenFlags;

// The modeless image control panel, or none.
extern Dialog* DigitizePanelHandle;

// Vertical shift of the images of cameras 1, 2 and 5 as a fraction of the
// image height, set in the image window.
extern double ImageShiftFraction;
extern double ImageShiftFraction2;
extern double ImageShiftFraction5;

}  // namespace kv

namespace kv {

// 1 while the digital image window shows its video overlay.
extern int32_t VideoOverlayShown;

}  // namespace kv

namespace kv {

// The stored image calibrations kept in "allcalib.txt" of the data folder.
void SaveAllCalibrations();
void LoadAllCalibrations();
// Makes the stored slot equal to the current calibration the current stored slot.
void FindStoredCalibration();

}  // namespace kv
