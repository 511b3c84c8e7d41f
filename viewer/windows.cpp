/*
 * Forwards the viewer's calls to the windows above it through one shared table of function
 * pointers, so the viewer needs no link to their code. Most wrappers go through CallAbove, which
 * tests the pointer and supplies a value-initialized answer when it is null. Calls that take
 * references test the pointer themselves. The table has to be filled in before a call can have any
 * effect.
 */
#include "viewer/windows.h"

#include <type_traits>

namespace kv {

// Every member defaults to null, so a call made before start-up has filled the table is harmlessly
// skipped.
ViewerWindowCalls ViewerWindows;

namespace above {

namespace {

// A call filled in, with its answer, or the neutral answer (0, null)
// without it.
template <typename F, typename... A>
auto CallAbove(F* f, A... a) {
  using R = decltype(f(a...));
  // Decided at compile time, because R{} can't be returned as a value when R is void.
  if constexpr (std::is_void_v<R>) {
    if (f) f(a...);
  } else {
    return f ? f(a...) : R{};
  }
}

}  // namespace

// CallAbove takes its arguments by value, which suits numbers and pointers; a string such as the
// path of Load360ImageTexture is copied on the way.
void RaterFollowCurrentRecord() { CallAbove(ViewerWindows.raterFollowCurrentRecord); }
int PrintCameraImages() { return CallAbove(ViewerWindows.printCameraImages); }
int ShowPositionOnMap(double longitude, double latitude, int pan) {
  return CallAbove(ViewerWindows.showPositionOnMap, longitude, latitude, pan);
}
int Select360PointForImage(int32_t image) { return CallAbove(ViewerWindows.select360PointForImage, image); }
WindowHandle TransverseProfileWindow() { return CallAbove(ViewerWindows.transverseProfileWindow); }
int Show360ViewWindow() { return CallAbove(ViewerWindows.show360ViewWindow); }
int Close360ViewWindow() { return CallAbove(ViewerWindows.close360ViewWindow); }
int CloseGrayscaleGraphForView360() { return CallAbove(ViewerWindows.closeGrayscaleGraphForView360); }
// Answers 0 while not filled in, so FindClose360Image never takes its shortcut and goes on to the
// load call.
int View360Shown() { return CallAbove(ViewerWindows.view360Shown); }
int Texture360Loaded() { return CallAbove(ViewerWindows.texture360Loaded); }
int Load360ImageTexture(const std::string& path) { return CallAbove(ViewerWindows.load360ImageTexture, path); }
Dialog* View360InfoDialog() { return CallAbove(ViewerWindows.view360InfoDialog); }
int Create3DCameraWindow() { return CallAbove(ViewerWindows.create3DCameraWindow); }
int Show3DCameraWindow(bool on) { return CallAbove(ViewerWindows.show3DCameraWindow, on); }
int ShowSurfaceImage3D(int image, int a, int b) { return CallAbove(ViewerWindows.showSurfaceImage3D, image, a, b); }
// Called directly, since CallAbove would hand over copies and the caller's first and last would
// stay unchanged. The fallback is also 1 rather than 0, and then neither is written.
int LoadedSignsImageRange(int32_t& first, int32_t& last) {
  return ViewerWindows.loadedSignsImageRange ? ViewerWindows.loadedSignsImageRange(first, last) : 1;
}
// Latitude comes first here but second in ShowPositionOnMap; both are doubles, so the compiler
// won't catch a swap.
int ConfirmSignLocationChange(double latitude, double longitude) {
  return CallAbove(ViewerWindows.confirmSignLocationChange, latitude, longitude);
}
// QPainter can't be copied, so it can't pass through CallAbove's by-value parameters.
void PaintImageWindowOverlay(QPainter& p, int64_t pictureKey) {
  if (ViewerWindows.paintImageWindowOverlay) ViewerWindows.paintImageWindowOverlay(p, pictureKey);
}
void PaintLinescanWindowOverlay(QPainter& p, int64_t pictureKey) {
  if (ViewerWindows.paintLinescanWindowOverlay) ViewerWindows.paintLinescanWindowOverlay(p, pictureKey);
}
int DrawActiveDistressLegend() { return CallAbove(ViewerWindows.drawActiveDistressLegend); }
int DistressHotKey(int key, int forceStart) { return CallAbove(ViewerWindows.distressHotKey, key, forceStart); }
int DrawDistressOverlay(int32_t firstImage, int32_t lastImage, int32_t set) {
  return CallAbove(ViewerWindows.drawDistressOverlay, firstImage, lastImage, set);
}
void CutLastDistressRow() { CallAbove(ViewerWindows.cutLastDistressRow); }
// False while not filled in, so no image counts as covered.
bool DistressCoversImage(int32_t image, int32_t set) { return CallAbove(ViewerWindows.distressCoversImage, image, set); }

}  // namespace above

}  // namespace kv
