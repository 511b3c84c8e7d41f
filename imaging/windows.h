// What the camera display asks of the windows above it.
//
// The renderers paint into the image window's and the picture windows'
// off-screen images and draw the overlays of the measuring, the distress
// and the sign input over them; those windows belong to the folders above
// (viewer/, distress/, signs/). The program (app/) puts their functions in
// at start-up (InstallCameraWindows, from InstallProgramHooks); a call not
// filled in does nothing and answers its neutral value (no image, 0, false).
#pragma once

#include "platform/window.h"

#include <array>
#include <cstdint>

class QImage;

namespace kv {

// The picture windows of the line scan, the opposite direction, the back
// view and the crack view.
enum class PictureWindow : int { LineScan = 0, Opposite = 1, BackView = 2, Crack = 3 };

// The zoom region the digital image window marks, as fractions of its
// client area; the zoomed view paints it.
struct ZoomRect {
  double x = 0, y = 0, width = 0, height = 0;
};
extern ZoomRect ImageZoomRect;

// Hide the crack pixels [0] and the crack classes [1] of the line-scan window.
extern std::array<int32_t, 2> CrackOverlayHidden;

struct CameraWindowCalls {
  // The digital image window: its off-screen image (nullptr while it does
  // not exist), shown or hidden, and what the image now holds shown.
  QImage* (*imageWindowImage)() = nullptr;
  void (*showImageWindow)(bool shown) = nullptr;
  void (*presentImageWindow)() = nullptr;
  // The same of a picture window, and the crack view made when missing.
  QImage* (*pictureWindowImage)(PictureWindow window) = nullptr;
  void (*presentPictureWindow)(PictureWindow window) = nullptr;
  int (*createCrackWindow)() = nullptr;
  // The line-scan windows' "Use Thumbnails if Present" choice.
  int (*linescanThumbnailMode)() = nullptr;
  // The measuring's overlays over the image window.
  int (*drawAllCalibrations)() = nullptr;
  int (*showImagePointLocation)(int x, int y, int mode) = nullptr;
  int (*drawSignHeightCalibrations)(int mode) = nullptr;
  bool (*signHeightMeasureRunning)() = nullptr;
  // The sign input's started items line over the cameras.
  int (*drawStartedItems)() = nullptr;
  // The distress input window's picture buttons: the next picture of a
  // type's button, and the screen rectangles of the button and the window.
  int (*showDistressButtonImage)(int type) = nullptr;
  bool (*distressButtonScreenRects)(int type, Rect& button, Rect& window) = nullptr;
  // The system colour chooser, starting at red, green, blue (0..255 each).
  std::array<int32_t, 3> (*chooseColour)(std::array<int32_t, 3> initial) = nullptr;
};
extern CameraWindowCalls CameraWindows;

// The calls as the renderers make them.
namespace windows {
QImage* ImageWindowImage();
void ShowImageWindow(bool shown);
void PresentImageWindow();
QImage* PictureWindowImage(PictureWindow window);
void PresentPictureWindow(PictureWindow window);
int CreateCrackWindow();
int LinescanThumbnailMode();
int DrawAllCalibrations();
int ShowImagePointLocation(int x, int y, int mode);
int DrawSignHeightCalibrations(int mode);
bool SignHeightMeasureRunning();
int DrawStartedItems();
int ShowDistressButtonImage(int type);
bool DistressButtonScreenRects(int type, Rect& button, Rect& window);
std::array<int32_t, 3> ChooseColour(std::array<int32_t, 3> initial);
}  // namespace windows

}  // namespace kv
