// What the image viewer asks of the windows above it.
//
// The viewer (the image window, its control panel and the stepping) lies
// below the windows that show things beside it or draw over it: the rater,
// the map, the graphs and views, the sign and distress input, the crack
// detection and the image tools. It reaches them through these calls,
// which the program (app/) puts in at start-up (InstallViewerWindows, from
// InstallProgramHooks); a call not filled in does nothing and answers its
// neutral value (0, false, null; for the signs' image range: none).
#pragma once

#include "platform/window.h"

#include <array>
#include <cstdint>
#include <string>

class QPainter;

namespace kv {

class Dialog;

// The profile views of the graphs, 1 while open; the position refresh
// redraws exactly the views open, and the 360-degree buttons read them.
enum : int { kViewVertical = 0, kViewDropoff, kViewMacrotexture, kView3DTransverse, kView360, kProfileViewCount };
extern std::array<int32_t, kProfileViewCount> ProfileViewOpenFlags;
// The two lines of the 360-degree view's info dialog.
inline constexpr int kView360InfoImage = 2480;
inline constexpr int kView360InfoFile = 2481;

// Left and right lane-edge fractions of the shown line-scan picture (the
// distress lane marks and the crack detection set them).
struct LaneEdges {
  double left = 0.0;
  double right = 1.0;
};
extern LaneEdges CurrentLaneEdges;
// 1 once the distance target of the distress input dialog was reached.
extern int32_t DistanceTargetReached;

struct ViewerWindowCalls {
  // The rater rates the record a location search showed.
  void (*raterFollowCurrentRecord)() = nullptr;
  // The control panel's print button: the cameras' pictures printed.
  int (*printCameraImages)() = nullptr;
  // The map's marker at a located point.
  int (*showPositionOnMap)(double longitude, double latitude, int pan) = nullptr;
  // The map's 360-degree point of the picture the 360-degree view shows.
  int (*select360PointForImage)(int32_t image) = nullptr;
  // The transverse profile window while it is open, else null: it goes
  // with the image window.
  WindowHandle (*transverseProfileWindow)() = nullptr;
  // The control panel's 360-degree view: shown and closed by its button
  // (the 3D transverse graph closed first), given the nearest camera-8
  // picture, and its info dialog (null without one).
  int (*show360ViewWindow)() = nullptr;
  int (*close360ViewWindow)() = nullptr;
  int (*closeGrayscaleGraphForView360)() = nullptr;
  int (*view360Shown)() = nullptr;
  int (*texture360Loaded)() = nullptr;
  int (*load360ImageTexture)(const std::string& path) = nullptr;
  Dialog* (*view360InfoDialog)() = nullptr;
  // The control panel's 3D pavement camera window and its picture.
  int (*create3DCameraWindow)() = nullptr;
  int (*show3DCameraWindow)(bool on) = nullptr;
  int (*showSurfaceImage3D)(int image, int, int) = nullptr;
  // The lowest start and highest end image of the signs of the set the
  // sign table holds: 0 found, 1 none or no set loaded (also while not
  // filled in).
  int (*loadedSignsImageRange)(int32_t& first, int32_t& last) = nullptr;
  // A located point moved: the sign input asks whether its sign's location
  // changes too.
  int (*confirmSignLocationChange)(double latitude, double longitude) = nullptr;
  // The distress input over the pictures: its overlays painted over the
  // image window's and the line-scan window's picture (keyed by the
  // picture), the legend of its active features, its hot keys and the
  // features drawn again over the images.
  void (*paintImageWindowOverlay)(QPainter& p, int64_t pictureKey) = nullptr;
  void (*paintLinescanWindowOverlay)(QPainter& p, int64_t pictureKey) = nullptr;
  int (*drawActiveDistressLegend)() = nullptr;
  int (*distressHotKey)(int key, int forceStart) = nullptr;
  int (*drawDistressOverlay)(int32_t firstImage, int32_t lastImage, int32_t set) = nullptr;
  // The distress database window's last record becomes its first shown and
  // marked row and is cut.
  void (*cutLastDistressRow)() = nullptr;
  // True when a distress feature of the set covers the image (the line
  // scan's distress filter).
  bool (*distressCoversImage)(int32_t image, int32_t set) = nullptr;
};
extern ViewerWindowCalls ViewerWindows;

// The calls as the viewer makes them.
namespace above {
void RaterFollowCurrentRecord();
int PrintCameraImages();
int ShowPositionOnMap(double longitude, double latitude, int pan);
int Select360PointForImage(int32_t image);
WindowHandle TransverseProfileWindow();
int Show360ViewWindow();
int Close360ViewWindow();
int CloseGrayscaleGraphForView360();
int View360Shown();
int Texture360Loaded();
int Load360ImageTexture(const std::string& path);
Dialog* View360InfoDialog();
int Create3DCameraWindow();
int Show3DCameraWindow(bool on);
int ShowSurfaceImage3D(int image, int a, int b);
int LoadedSignsImageRange(int32_t& first, int32_t& last);
int ConfirmSignLocationChange(double latitude, double longitude);
void PaintImageWindowOverlay(QPainter& p, int64_t pictureKey);
void PaintLinescanWindowOverlay(QPainter& p, int64_t pictureKey);
int DrawActiveDistressLegend();
int DistressHotKey(int key, int forceStart);
int DrawDistressOverlay(int32_t firstImage, int32_t lastImage, int32_t set);
void CutLastDistressRow();
bool DistressCoversImage(int32_t image, int32_t set);
}  // namespace above

}  // namespace kv
