// What the image window's measuring clicks use of the measuring
// calibrations: the roadway location calibration, the sign-height
// calibrations, the last located point, the steps and open flags of the
// three calibration wizards, and their operations, reached through
// MeasureCalls, which tests replace with recorders: the sign-height
// operations (viewer/sign_height.h) and the location ones
// (viewer/location_calibration.h), put together in viewer/measure_calls.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "viewer/sign_height.h"

namespace kv {

// --- The roadway location calibration (marks in client pixels at the
// calibration size; distances in feet ahead of the current image).
struct LocationMark {
  int32_t x = 0, y = 0;
  double distance = 0.0;
};
struct LaneLine {
  double width = 0.0;  // feet, 0 none
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
struct LocationCalibrationValues {
  std::array<int32_t, 8> cameras{};  // 1: camera k + 1 was shown when saved
  int32_t width = 0, height = 0;  // the client size when the marks were set
  std::array<LocationMark, 6> marks{};
  LaneLine lane1, lane2;
  int32_t centreX = 0;
};
extern LocationCalibrationValues LocationCalibration;
extern int32_t LocationMarkCount;  // marks with a distance above 0

// --- The sign-height calibrations: viewer/sign_height.h.

// --- The point pressed on the roadway picture (last) and the point the
// drag from it reached (previous); distance is the distance ahead in feet,
// milepoint in miles, image the one at which the van passes the point.
struct LocatedPoint {
  double latitude = 0.0, longitude = 0.0, distance = 0.0;
  int32_t image = 0;
  double milepoint = 0.0;
};
struct ClickedPointValues {
  LocatedPoint last, previous;
  int32_t pointBoxShown = 0;  // 1 while the point box is open
  int32_t clickImage = 0;     // the image on show at the press
  double distanceBetween = 0.0;  // feet from last to previous
  // The point pressed before the last press (image 0 when none), and the
  // feet between the last two points located: the pressed and the dragged-to
  // point after a drag, else the last two pressed. The sign entry's edge
  // distance copies it.
  LocatedPoint pressedBefore;
  double distanceLastTwo = 0.0;
  double slantDistance = 0.0;    // feet from the camera to the last point located
  int32_t boxX = 0, boxY = 0;    // where the point box was placed from
};
extern ClickedPointValues ClickedPointLocation;

// --- The last lengths measured on the digital image window, feet: the
// vertical one by the right-button sign-height drag (or a height
// calibration), the horizontal one by a sideways drag with a width
// calibration. The sign item entry dialog copies them.
struct MeasuredLengthValues {
  double horizontal = 0.0;
  double vertical = 0.0;
};
extern MeasuredLengthValues ImageMeasuredLengths;

// --- The wizards: open flags and steps (set by the wizards themselves).
struct MeasureWizardValues {
  int32_t linescanOpen = 0;  // location wizard with line scan
  int32_t plainOpen = 0;     // location wizard without line scan
  int32_t signHeightOpen = 0;
  int32_t linescanStep = 0;    // 2 to 6
  int32_t plainStep = 0;       // 1 to 9
  int32_t signHeightStep = 0;  // 2 to 5
  int32_t plainCancelled = 0;  // the plain wizard's cancel flag
  // The line-scan wizard's reference taken on the down image.
  int32_t referenceTaken = 0, referenceRecord = -1, referenceImage = 0;
};
extern MeasureWizardValues MeasureWizards;

// --- The operations the clicks call.
struct MeasureServiceCalls {
  // Measures and shows the point (mode 0 stores it as the last point of
  // ClickedPointLocation; 1 only shows it; (0, 0, 0) draws the calibration).
  int (*showImagePointLocation)(int x, int y, int mode) = nullptr;
  // Empty when the location calibration fits the shown cameras, else the
  // message (the calibration is then cleared).
  std::string (*checkLocationCalibrationCameras)() = nullptr;
  int (*saveLocationCalibration)() = nullptr;
  // ID_ENTER_DISTANCE_OFFSET: 0 with the distance in feet, 1 cancelled.
  int (*enterDistanceOffset)(double& feet) = nullptr;
  int (*showSignHeight)(int x, int y) = nullptr;
  int (*drawSignHeightCalibrations)(int mode) = nullptr;
  int (*selectSignHeightByClick)(int x1, int x2, int y1, int y2) = nullptr;
  // The first usable calibration with a reference column near x: 0 found
  // (index and column 1 or 2), 1 none.
  int (*findSignHeightReference)(int x, int y, int& index, int& column) = nullptr;
  int (*deleteSignHeightNearPointer)(int x) = nullptr;
  int (*confirmSignLocationChange)(double latitude, double longitude) = nullptr;
  // Destroy the result box when it is shown: true when it was.
  bool (*destroyLocationResultBox)() = nullptr;
  bool (*destroySignHeightResultBox)() = nullptr;
  int (*closeLinescanWizard)() = nullptr;
  int (*closeSignHeightWizard)() = nullptr;
  // The image calibrations: the entry box ID_ENTER_FEET with the prompt,
  // 0 with the typed text and its number, 1 cancelled; and the measure of
  // the line from (x1, y1) to (x2, y2) with slot 0, drawn and shown in the
  // result box: 0 shown, 1 nothing measured.
  int (*enterCalibrationEntry)(const std::string& prompt, std::string& text, double& value) = nullptr;
  int (*showCalibrationMeasurement)(int x1, int y1, int x2, int y2) = nullptr;
  // The text of a wizard's control (the open location wizard's).
  std::string (*wizardText)(int id) = nullptr;
  void (*setWizardText)(int id, const std::string& text) = nullptr;
};
extern MeasureServiceCalls MeasureCalls;
// The program's own operations (what MeasureCalls holds at start).
MeasureServiceCalls DefaultMeasureCalls();

}  // namespace kv
