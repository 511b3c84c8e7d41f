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
