// The 360-degree view: the panorama of camera 8 nearest the image on show,
// drawn as the inside of a textured sphere (Pano360WClass). This header
// holds what needs no OpenGL: the texture buffer made from a decoded JPEG,
// the view angles that the mouse and the automatic rotation change, and the
// idle timers. The window is in view360_window.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QImage;
class QWidget;

namespace kv {

// The image (w x h) in the top-left part of a W x H buffer, W and H the
// smallest powers of two not below w and h; four bytes a pixel in the order
// blue, green, red, alpha 255; every byte outside the image 255 (white).
struct Texture360Data {
  int32_t w = 0, h = 0;
  int32_t W = 0, H = 0;
  std::vector<uint8_t> pixels;
  bool reload = false;
};
extern Texture360Data Texture360;

struct ViewAngles360Data {
  double x = 0.0, y = 0.0, z = -5.0;
  double tilt = -100.0;  // about the X axis, degrees
  double turn = 0.0;     // about the Y axis
  double spin = 0.0;     // about the Z axis
  int lastX = 0, lastY = 0;
};
extern ViewAngles360Data ViewAngles360;

// The smallest power of two not below n (1 for n <= 1).
int32_t PowerOfTwoAtLeast(int32_t n);
// The pixels of a decoded picture (any format ImgLoadFile gives: colour or
// grey) as w x h BGRA rows with alpha 255.
std::vector<uint8_t> BgraOfPicture(const QImage& pixels);
// The texture of a w x h BGRA picture.
void MakeTexture360(const std::vector<uint8_t>& bgra, int32_t w, int32_t h, Texture360Data& out);
// Decodes a JPEG into a texture: true loaded; false leaves `out` as it was.
bool LoadPanoramaTexture(const std::string& path, Texture360Data& out);

// A mouse move to (x, y) with the left or right button held and Shift or
// not; true when the view is to be drawn again.
bool Mouse360(ViewAngles360Data& v, bool left, bool right, bool shift, int x, int y);
// One step of the automatic rotation.
void AutoRotateStep(ViewAngles360Data& v);

// Restarts the minute of waiting before the view turns by itself (timer 21
// of the main window), stopping the rotation (timer 22) when it runs.
void Restart360IdleTimer();

// --- The window (view360_window.cpp).
int Open360ViewWindow();
// Decodes the JPEG into the texture, marks it for upload, redraws and
// restarts the idle timer; always 0.
int Load360ImageTexture(const std::string& path);
// Hides the window and its info dialog, as its close box does.
int Close360ViewWindow();
// The 3D transverse graph takes the place of the view: keeps its
// rectangle, destroys it and blanks its panel indicator.
int Close360ViewForGraph();
// 1 while the window exists and is shown.
int View360Shown();
// Shows the view (created when needed): 0 shown.
int Show360ViewWindow();
QWidget* View360WindowHandle();
struct DialogTemplate;
const DialogTemplate& View360InfoTemplate();

}  // namespace kv
