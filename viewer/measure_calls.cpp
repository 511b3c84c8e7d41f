// The measuring calibrations of the roadway pictures: the records and the
// calls of the image window's clicks, filled in by the location
// calibration (viewer/location_calibration.h) and the sign heights
// (viewer/sign_height.h).
#include "platform/text.h"
#include "viewer/calibrations.h"
#include "viewer/location_calibration.h"
#include "viewer/measure_services.h"
#include "viewer/services.h"
#include "viewer/settings.h"
#include "viewer/sign_height.h"
#include "viewer/windows.h"

#include <cstdlib>

namespace kv {

LocationCalibrationValues LocationCalibration;
int32_t LocationMarkCount = 0;
ClickedPointValues ClickedPointLocation;
MeasuredLengthValues ImageMeasuredLengths;
MeasureWizardValues MeasureWizards;

MeasureServiceCalls DefaultMeasureCalls() {
  MeasureServiceCalls c;
  c.showSignHeight = ShowSignHeight;
  c.drawSignHeightCalibrations = DrawSignHeightCalibrations;
  c.selectSignHeightByClick = SelectSignHeightByClick;
  c.findSignHeightReference = FindSignHeightReferenceAt;
  c.deleteSignHeightNearPointer = DeleteSignHeightNearPointer;
  c.confirmSignLocationChange = above::ConfirmSignLocationChange;
  c.destroySignHeightResultBox = DestroySignHeightResultBox;
  c.closeSignHeightWizard = CloseSignHeightWizard;
  c.enterCalibrationEntry = EnterCalibrationEntry;
  c.showCalibrationMeasurement = ShowCalibrationMeasurement;
  InstallLocationMeasureCalls(c);
  return c;
}

MeasureServiceCalls MeasureCalls = DefaultMeasureCalls();

}  // namespace kv
