/*
 * Passes the renderers' calls on to the windows above through CameraWindows, one table of function
 * pointers for the whole program. Each wrapper looks its pointer up at the moment of the call, so
 * a pointer put in later counts from the next call on, and code may paint before the table is
 * filled. The zoom region and the crack overlay flags are stored here too.
 */
#include "imaging/windows.h"

namespace kv {

ZoomRect ImageZoomRect;
std::array<int32_t, 2> CrackOverlayHidden{};
CameraWindowCalls CameraWindows;

namespace windows {

QImage* ImageWindowImage() { return CameraWindows.imageWindowImage ? CameraWindows.imageWindowImage() : nullptr; }
void ShowImageWindow(bool shown) {
  if (CameraWindows.showImageWindow) CameraWindows.showImageWindow(shown);
}
void PresentImageWindow() {
  if (CameraWindows.presentImageWindow) CameraWindows.presentImageWindow();
}
QImage* PictureWindowImage(PictureWindow window) {
  return CameraWindows.pictureWindowImage ? CameraWindows.pictureWindowImage(window) : nullptr;
}
void PresentPictureWindow(PictureWindow window) {
  if (CameraWindows.presentPictureWindow) CameraWindows.presentPictureWindow(window);
}
int CreateCrackWindow() { return CameraWindows.createCrackWindow ? CameraWindows.createCrackWindow() : 0; }
int LinescanThumbnailMode() { return CameraWindows.linescanThumbnailMode ? CameraWindows.linescanThumbnailMode() : 0; }
int DrawAllCalibrations() { return CameraWindows.drawAllCalibrations ? CameraWindows.drawAllCalibrations() : 0; }
int ShowImagePointLocation(int x, int y, int mode) {
  return CameraWindows.showImagePointLocation ? CameraWindows.showImagePointLocation(x, y, mode) : 0;
}
int DrawSignHeightCalibrations(int mode) {
  return CameraWindows.drawSignHeightCalibrations ? CameraWindows.drawSignHeightCalibrations(mode) : 0;
}
bool SignHeightMeasureRunning() {
  return CameraWindows.signHeightMeasureRunning && CameraWindows.signHeightMeasureRunning();
}
int DrawStartedItems() { return CameraWindows.drawStartedItems ? CameraWindows.drawStartedItems() : 0; }
int ShowDistressButtonImage(int type) {
  return CameraWindows.showDistressButtonImage ? CameraWindows.showDistressButtonImage(type) : 0;
}
// Read button and window only after true: with no function put in, they keep what the caller had
// in them.
bool DistressButtonScreenRects(int type, Rect& button, Rect& window) {
  return CameraWindows.distressButtonScreenRects && CameraWindows.distressButtonScreenRects(type, button, window);
}
// Answers the initial colour when no chooser is there: {255, 0, 0} comes back as {255, 0, 0}, not
// as zeros.
std::array<int32_t, 3> ChooseColour(std::array<int32_t, 3> initial) {
  return CameraWindows.chooseColour ? CameraWindows.chooseColour(initial) : initial;
}

}  // namespace windows

}  // namespace kv
