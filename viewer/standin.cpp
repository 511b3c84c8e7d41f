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

int32_t SkipPositionImage = 0;
std::array<int32_t, 2> PlaybackStopFlags{};
int FindOppositeDistance(int32_t, double) { return 1; }
int FindSyncPoint(int32_t, int32_t) { return 0; }
int MarkOppositeWindowNA() { return 0; }
int FindOppositeSetImageRange(int32_t) { return 0; }

}  // namespace kv

// The measuring calibrations of the roadway pictures: the records and the
// calls of the image window's clicks, filled in by the location
// calibration (viewer/location_calibration.h) and the sign heights
// (viewer/sign_height.h).
#include "platform/text.h"
#include "signs/services.h"
#include "viewer/location_calibration.h"
#include "viewer/measure_services.h"
#include "viewer/settings.h"

#include <cstdlib>

namespace kv {

LocationCalibrationValues LocationCalibration;
int32_t LocationMarkCount = 0;
ClickedPointValues ClickedPointLocation;
MeasuredLengthValues ImageMeasuredLengths;
MeasureWizardValues MeasureWizards;

MeasureServiceCalls StandInMeasureCalls() {
  MeasureServiceCalls c;
  c.showSignHeight = ShowSignHeight;
  c.drawSignHeightCalibrations = DrawSignHeightCalibrations;
  c.selectSignHeightByClick = SelectSignHeightByClick;
  c.findSignHeightReference = FindSignHeightReferenceAt;
  c.deleteSignHeightNearPointer = DeleteSignHeightNearPointer;
  c.confirmSignLocationChange = ConfirmSignLocationChange;
  c.destroySignHeightResultBox = DestroySignHeightResultBox;
  c.closeSignHeightWizard = CloseSignHeightWizard;
  InstallLocationMeasureCalls(c);
  return c;
}

MeasureServiceCalls MeasureCalls = StandInMeasureCalls();

}  // namespace kv
