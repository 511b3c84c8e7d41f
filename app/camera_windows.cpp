/*
 * Fills the tables of calls through which the camera display reaches the viewer, crack, distress
 * and sign code. Until InstallCameraWindows has run, none of the entries set here point at these
 * functions.
 */
#include "app/camera_windows.h"

#include "crack/services.h"
#include "distress/services.h"
#include "imaging/linescan.h"
#include "imaging/windows.h"
#include "signs/services.h"
#include "viewer/services.h"
#include "viewer/settings.h"

namespace kv {

namespace {

// Reads the option at each call, so a changed setting applies without installing the calls again.
int LinescanThumbnailChoice() { return ViewerOptions.linescanWindowsUseThumbnailsIfPresentChoice; }

// The distress type editor's chooser, over its edited colour.
std::array<int32_t, 3> ChooseColourWithDistressChooser(std::array<int32_t, 3> initial) {
  // The chooser takes no arguments and works on the shared EditColour, so the colour goes in and
  // comes back through it; its earlier content is overwritten.
  EditColour = {initial[0], initial[1], initial[2]};
  ChooseDistressColour();
  return {EditColour.red, EditColour.green, EditColour.blue};
}

}  // namespace

void InstallCameraWindows() {
  CameraWindows.imageWindowImage = ImageWindowImage;
  CameraWindows.showImageWindow = ShowImageWindow;
  CameraWindows.presentImageWindow = PresentImageWindow;
  CameraWindows.pictureWindowImage = PictureWindowImage;
  CameraWindows.presentPictureWindow = PresentPictureWindow;
  CameraWindows.createCrackWindow = CreateCrackWindow;
  CameraWindows.linescanThumbnailMode = LinescanThumbnailChoice;
  CameraWindows.drawAllCalibrations = DrawAllCalibrations;
  CameraWindows.showImagePointLocation = ShowImagePointLocation;
  CameraWindows.drawSignHeightCalibrations = DrawSignHeightCalibrations;
  CameraWindows.signHeightMeasureRunning = SignHeightMeasureRunning;
  CameraWindows.drawStartedItems = DrawStartedItems;
  CameraWindows.showDistressButtonImage = ShowDistressButtonImage;
  CameraWindows.distressButtonScreenRects = DistressButtonScreenRects;
  CameraWindows.chooseColour = ChooseColourWithDistressChooser;
  WhiteLineLaneEdges = LoadWhiteLinesForImage;
  // The four overlay calls are matched by position, so their order must follow the declaration.
  InstallLinescanOverlayCalls({DrawDistressOverlay, DrawCrackPixels, LoadCrackClassFiles, DrawCrackClasses});
}

}  // namespace kv
