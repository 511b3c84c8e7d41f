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
int FindOppositeDistance(int32_t, double) { return 1; }
int FindSyncPoint(int32_t, int32_t) { return 0; }
int MarkOppositeWindowNA() { return 0; }
int FindOppositeSetImageRange(int32_t) { return 0; }
int FindClose360Image(int32_t, int) { return 0; }

}  // namespace kv

namespace kv {

int DrawSignHeightCalibrations(int) { return 0; }
int32_t SignHeightRedrawPending = 0;

}  // namespace kv

namespace kv {

int OpenImageControlPanel(int) { return 0; }

}  // namespace kv

// The measuring calibrations of the roadway pictures: the records and the
// least of what the image window's clicks call. No wizard or result box
// exists yet, so none is ever open or shown.
#include "platform/text.h"
#include "signs/services.h"
#include "viewer/location_calibration.h"
#include "viewer/measure_services.h"
#include "viewer/settings.h"

#include <cstdlib>

namespace kv {

LocationCalibrationValues LocationCalibration;
int32_t LocationMarkCount = 0;
std::array<SignHeightCalibration, kSignHeightCalibrationSlots> SignHeightCalibrations{};
int32_t SignHeightCount = 0;
int32_t CurrentSignHeightCalibration = 0;
int32_t SignHeightChanged = 0;
ClickedPointValues ClickedPointLocation;
MeasureWizardValues MeasureWizards;

bool SignHeightUsable(int i) {
  if (i < 0 || i >= SignHeightCount || i >= kSignHeightCalibrationSlots) return false;
  for (size_t c = 0; c < 5; ++c)
    if ((SignHeightCalibrations[size_t(i)].cameras[c] == 1) != (CameraShown[c] == 1)) return false;
  return true;
}

namespace {

int ScaledColumn(const SignHeightCalibration& c, int x, int W) {
  return c.width != 0 ? int(double(x) * W / c.width) : x;
}

int SelectSignHeightNear(int x1, int x2, int y1, int y2) {
  if (std::abs(x2 - x1) >= 6 || std::abs(y2 - y1) >= 6) return 1;
  const int W = ImageWindowImage() ? ImageWindowImage()->width() : 0;
  for (int i = 0; i < SignHeightCount; ++i) {
    if (!SignHeightUsable(i)) continue;
    const SignHeightCalibration& c = SignHeightCalibrations[size_t(i)];
    const int w = W > 0 ? W : c.width;
    if (std::abs(ScaledColumn(c, c.column1X, w) - x2) <= 6 || std::abs(ScaledColumn(c, c.column2X, w) - x2) <= 6) {
      CurrentSignHeightCalibration = i;
      return 0;
    }
  }
  return 1;
}

int FindSignHeightColumn(int x, int, int& index, int& column) {
  const int W = ImageWindowImage() ? ImageWindowImage()->width() : 0;
  for (int i = 0; i < SignHeightCount; ++i) {
    if (!SignHeightUsable(i)) continue;
    const SignHeightCalibration& c = SignHeightCalibrations[size_t(i)];
    const int w = W > 0 ? W : c.width;
    for (int k = 1; k <= 2; ++k)
      if (std::abs(ScaledColumn(c, k == 1 ? c.column1X : c.column2X, w) - x) < 2) {
        index = i;
        column = k;
        return 0;
      }
  }
  return 1;
}

}  // namespace

MeasureServiceCalls StandInMeasureCalls() {
  MeasureServiceCalls c;
  c.showSignHeight = [](int, int) { return 0; };
  c.drawSignHeightCalibrations = DrawSignHeightCalibrations;
  c.selectSignHeightByClick = SelectSignHeightNear;
  c.findSignHeightReference = FindSignHeightColumn;
  c.deleteSignHeightNearPointer = [](int) { return 0; };
  c.confirmSignLocationChange = ConfirmSignLocationChange;
  c.destroySignHeightResultBox = [] { return false; };
  c.closeSignHeightWizard = [] {
    MeasureWizards.signHeightOpen = 0;
    return 0;
  };
  InstallLocationMeasureCalls(c);
  return c;
}

MeasureServiceCalls MeasureCalls = StandInMeasureCalls();

}  // namespace kv

namespace kv {

// Traces and the line-scan cursor until the line-scan drawing lands: no
// trace files and no image under the cursor.
DistressTraceBuffer DistressTracePoints;
double DistressTraceLength = 0.0;
int32_t LinescanJumpFlag = 0;
int SaveDistressTrace(int32_t) { return 0; }
int LoadDistressTrace(int32_t) {
  DistressTracePoints.count = 0;
  return 0;
}
int DeleteDistressTrace(int32_t) { return 0; }
double TraceLengthFeet() { return 0.0; }
int32_t MapDistressToLinescan(WindowHandle, uint32_t, double& fraction) {
  fraction = 0.0;
  return 0;
}

}  // namespace kv
