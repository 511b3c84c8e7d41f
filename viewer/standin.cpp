// Stands in for the image viewer windows until they are built: no window
// is open and no image is shifted.
#include "viewer/services.h"

namespace kv {

ImageWindowFlags ImageWindowOpenFlags;
Dialog* DigitizePanelHandle = nullptr;
double ImageShiftFraction = 0.0;
double ImageShiftFraction2 = 0.0;
double ImageShiftFraction5 = 0.0;
int32_t VideoOverlayShown = 0;

void SetVideoOverlayShown() { VideoOverlayShown = 1; }
void ClearVideoOverlayShown() { VideoOverlayShown = 0; }

}  // namespace kv

namespace kv {

void SaveAllCalibrations() {}
void LoadAllCalibrations() {}
void FindStoredCalibration() {}

}  // namespace kv

namespace kv {

int LoadLocationCalibration(int) { return 0; }
int LoadSignHeightCalibrations(int) { return 0; }
int ShowDisplaySetStatus() { return 0; }

}  // namespace kv

namespace kv {

OppositeDirectionValues OppositeDirectionState;

}  // namespace kv

namespace kv {

int DisplaySetStop = 0;
int AutoDigitizing = 0;

}  // namespace kv

namespace kv {

int32_t LrsRequestActive = 0;
int32_t LocationRaiseWindows = 0;
double LocationRangeLow = 0.0;
double LocationRangeHigh = 0.0;

}  // namespace kv

namespace kv {

int LoadSyncPoints(int32_t) { return 0; }
int SelectOppositeSet(int32_t) { return 0; }

}  // namespace kv

namespace kv {

int SaveSignHeightCalibrations() { return 0; }

}  // namespace kv

namespace kv {

int32_t SkipPositionImage = 0;
std::array<int32_t, 2> PlaybackStopFlags{};
int CloseLocationCalibrationWizards() { return 0; }
int FindOppositeDistance(int32_t, double) { return 1; }
int FindSyncPoint(int32_t, int32_t) { return 0; }
int MarkOppositeWindowNA() { return 0; }
int FindOppositeSetImageRange(int32_t) { return 0; }
int FindClose360Image(int32_t, int) { return 0; }

}  // namespace kv

namespace kv {

int DrawAllCalibrations() { return 0; }
int ShowImagePointLocation(int, int, int) { return 0; }
int DrawSignHeightCalibrations(int) { return 0; }
int32_t LocationWizardOpen = 0;
int32_t SignHeightRedrawPending = 0;

}  // namespace kv

namespace kv {

int OpenImageControlPanel(int) { return 0; }

}  // namespace kv

namespace kv {

int MatchCalibrationToCameras() { return 0; }
int ClearLocationCalibration() { return 0; }
int DrawCurrentCalibration() { return 0; }

}  // namespace kv
