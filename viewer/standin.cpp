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

}  // namespace kv

namespace kv {

void SaveAllCalibrations() {}
void LoadAllCalibrations() {}
void FindStoredCalibration() {}

}  // namespace kv

namespace kv {

int32_t PanelStepBusy = 0;
int LoadLocationCalibration(int) { return 0; }
int LoadSignHeightCalibrations(int) { return 0; }
int ShowDisplaySetStatus() { return 0; }

}  // namespace kv

namespace kv {

OppositeDirectionValues OppositeDirectionState;
int SendPanelStepRequest(int) { return 0; }

}  // namespace kv

namespace kv {

int DisplaySetStop = 0;
int AutoDigitizing = 0;

}  // namespace kv
