// Image viewer windows: what the rest of the program calls.
#pragma once

#include "platform/dialog.h"

#include <string>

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
// Set and clear the overlay flag (the arguments of the clear are not used).
void SetVideoOverlayShown();
void ClearVideoOverlayShown();

}  // namespace kv

namespace kv {

// The stored image calibrations kept in "allcalib.txt" of the data folder.
void SaveAllCalibrations();
void LoadAllCalibrations();
// Makes the stored slot equal to the current calibration the current stored slot.
void FindStoredCalibration();

}  // namespace kv

namespace kv {

// The roadway location and sign-height measurement calibrations named in the
// settings; quiet 1 (start-up) asks nothing and shows no message.
int LoadLocationCalibration(int quiet);
int LoadSignHeightCalibrations(int quiet);
// 2 while the image control panel works on a step request, else 0.
extern int32_t PanelStepBusy;
// The step of timer 15 (display-set stepping).
int ShowDisplaySetStatus();

}  // namespace kv

namespace kv {

// The step requests of the image control panel.
inline constexpr int kStepForwardRequest = 1029;
inline constexpr int kStepBackRequest = 1032;
int SendPanelStepRequest(int request);
// The opposite-direction set and its sync fraction.
struct OppositeDirectionValues {
  int32_t set = 0;
  double syncFraction = 0.0;
};
extern OppositeDirectionValues OppositeDirectionState;

}  // namespace kv

namespace kv {

// Set by Escape: display-set stepping stops; the automatic digitising ends.
extern int DisplaySetStop;
extern int AutoDigitizing;

}  // namespace kv

namespace kv {

// The location search: finds the first record matching LocationRequest,
// makes it current and shows its images; 4 when a record matched, 7 when
// none did.
int GoToLocation();
// 1 while a request of another program is located: the milepoint is then
// always in miles.
extern int32_t LrsRequestActive;
// 1 makes the location search bring the program's windows to the top.
extern int32_t LocationRaiseWindows;
// The milepoint range of the record to find, low end first.
extern double LocationRangeLow;
extern double LocationRangeHigh;

}  // namespace kv

namespace kv {

// The opposite-direction sync points of the set (loaded by set selection).
int LoadSyncPoints(int32_t set);
// After a record was found for an image: when the opposite-direction window
// is open and the found record changed, loads the opposite record's set.
int SelectOppositeSet(int32_t image);
// The location status line of a record at an image, in a shared buffer
// that the transverse profile window shows.
int FormatLocationStatus(int32_t record, int32_t image);
// Writes a line of text straight onto the digital image window (window 0)
// or the line-scan window (window 1), at x 10 and half its client height.
int WriteTextOnImageWindow(int window, const std::string& text);

}  // namespace kv

// Writes the sign height calibrations to SignHeightCalibrationPath.
namespace kv {
int SaveSignHeightCalibrations();
}  // namespace kv
