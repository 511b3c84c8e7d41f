// The windows' state that the survey's data reads: which cameras and image
// windows are shown, the control panel's fields, the opposite-direction
// window, continuous play, the map's 360-degree points, the last location
// looked up, and the windows open that the camera display draws over. The
// windows own and set it (the values are defined in viewer/, maps/,
// distress/ and crack/); the image display, the position status and the
// renderers read it here, so that the data layer and the camera display
// include no window's header.
#pragma once

#include "platform/dialog.h"

#include <array>
#include <cstdint>
#include <string>

namespace kv {

// 1 for each camera 1-7 whose image window is shown.
extern std::array<int32_t, 8> CameraShown;

// Open flags of the viewer windows (1 = open).
struct ImageWindowFlags {
  int32_t digitalImage = 0;
  int32_t lineScan = 0;
  int32_t oppositeDirection = 0;
  int32_t camera3d = 0;
  int32_t backView = 0;
  int32_t crack = 0;
};
extern ImageWindowFlags ImageWindowOpenFlags;

// The modeless image control panel, or none.
extern Dialog* DigitizePanelHandle;

// Vertical shift of the images of cameras 1, 2 and 5 as a fraction of the
// image height, set in the image window.
extern double ImageShiftFraction;
extern double ImageShiftFraction2;
extern double ImageShiftFraction5;

// The opposite-direction set and its sync fraction.
struct OppositeDirectionValues {
  int32_t set = 0;           // the opposite set (-1 none)
  double syncFraction = 0.0;
  int32_t windowOpen = 0;    // 1 while the opposite-direction window shows
  int32_t image = 0;         // the opposite image at the shown milepoint
  int32_t syncOffset = 0;    // log entries
  int32_t record = -1;       // the opposite-direction road-section record, -1 none
};
extern OppositeDirectionValues OppositeDirectionState;

// The control panel DIGITIZE_CONTROL: its message line and its Skip field.
inline constexpr int kPanelStatusLine = 1892;
inline constexpr int kPanelSkipField = 2203;
// The image at the current stepping position.
extern int32_t SkipPositionImage;
// The two stop flags of continuous play (forward, back).
extern std::array<int32_t, 2> PlaybackStopFlags;
// 1 after the display driver drew the line scan at a requested image; the
// image window's play buttons clear it.
extern int32_t LinescanJumpFlag;

// The last location looked up.
struct LocationRequestValues {
  int32_t milepointMode{};
  int32_t district{};
  int32_t county{};
  std::string road;
  std::string direction;
  // In the units the program shows (kilometres under the metric option),
  // except while milepointInMiles is 1: another program's request, in
  // miles by its format, until the position on show replaces it.
  double milepoint{};
  int32_t milepointInMiles{};
};
extern LocationRequestValues LocationRequest;

// Width and height in feet of the down-view image area.
struct CalibrationArea {
  double width{};
  double height{};
};
extern CalibrationArea DistressCalibrationSize;

// The map's 360-degree points of the record on show (map_overlays.h): the
// display flag (1 shown) and the 360 image selected last (-1: the next
// selection takes any image). Select360PointForImage makes the point of the
// 360-degree view's picture the one that blinks.
extern int32_t Map360PointsShown;
extern int32_t Map360Record;

// Set by the display driver before a line-scan draw: the thumbnail is
// drawn first, and the picture at exactly the image is shown.
extern int32_t LinescanThumbnailFirst;
extern int32_t ExactImageShown;

// 1 while the condition rater is open.
extern int32_t RaterOpen;

// 1 while the sensor data graph is open (graphs/).
extern int32_t GraphWindowOpen;

// What the camera display reads of the windows above it (imaging/).
// 1 while the location-calibration wizard with line scan is open (its
// marks are drawn again after every drawing of the pictures).
extern int32_t LocationWizardOpen;
// 1 after a right-button sign-height measurement ended since the last left press.
extern int32_t SignHeightRedrawPending;
// 1 while the distress database window is open.
extern int32_t DistressWindowOpen;
// 1 while the distress input dialog is open.
extern int32_t DistressInputOpen;
// The distress table of the set loaded last.
extern int32_t DistressCurrentSet;
// The stepping filters "No Distress Only" [0] and "Distress Only" [1].
extern std::array<int32_t, 2> DistressStepFilter;
// What the tables (tables/) read of the distress input window: its open
// sample, the set and start image it began at (the distress configuration
// file keeps them); 1 while it has a sample open ("Sample ON"), and once the
// open sample passed its stop distance: the table windows ignore clicks.
extern int32_t SampleStartImage;
extern int32_t SampleSet;
extern int32_t SampleOn;
extern int32_t& StopReached;
// 1 runs the distress analysis each time a sample ends (the input window's
// "SummaryON").
extern int32_t SummaryOn;
// 1 while the crack detection run's options dialog is open: the line scan
// outlines the crack zone at every redraw.
extern int32_t AutoCrackOptionsOpen;

}  // namespace kv
