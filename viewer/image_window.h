// The digital image window (class ZEL319WClass): cameras 1 to 5 tiled into a
// persistent off-screen image that the renderers paint into and the window
// shows. Keys and the wheel become step requests of the control panel; Ctrl
// with the left button shifts a roadway camera up or down; Shift with the
// left button marks a region to zoom into.
#pragma once

#include "platform/window.h"
#include "viewer/services.h"

#include <QImage>

#include <array>
#include <cstdint>

namespace kv {

inline constexpr const char* kImageWindowTitle = "Brellis Services Inc. Digital Images";

// The window (the one made last) and its rectangle on the screen.
extern WindowHandle ImageWindowHandle;
// Creates and shows the window at the saved rectangle: 0 done, 1 not. The
// caller sets the open flag.
int CreateImageWindow();
// The saved rectangle made usable: each value above 3000 becomes 100; a
// negative left gives left 25, width 600, height 300; a negative top gives
// top 30, width 600, height 300.
Rect ClampImageWindowRect(Rect r);
// The client area in window coordinates.
int ImageWindowClientWidth();
int ImageWindowClientHeight();

// The vertical shift drag and the zoom mark of the window.
struct ShiftDragValues {
  int32_t dragging = 0;
  int32_t camera = 0;  // 1, 2 or 5
  double start = 0.0, current = 0.0;
};
extern ShiftDragValues ShiftDragState;
struct ZoomMarkValues {
  int32_t marking = 0;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
extern ZoomMarkValues ZoomMarkState;
extern std::array<int32_t, 2> LastImagePointer;
// The zoom region (ImageZoomRect, viewer/services.h) and its two flags.
extern int32_t ImageZoomShown;
extern int32_t ImageZoomJustMarked;

// What the window does with the mouse and the keys, in client coordinates
// (the window's event handlers call these; tests call them directly).
void ImageWindowLeftDown(int x, int y, bool shift, bool ctrl);
void ImageWindowLeftUp(int x, int y);
void ImageWindowRightDown(int x, int y, bool shift, bool ctrl);
void ImageWindowRightUp(int x, int y);
void ImageWindowMouseMove(int x, int y);
// delta as the unsigned high word of the wheel message: above 30000 turned
// towards the user.
void ImageWindowWheel(unsigned delta);
// Arrow keys: Left and Down step back, Up and Right step forward.
void ImageWindowKey(int qtKey);
// A key press as it comes from the window, with its auto-repeat flag and
// its time stamp (ms): an auto-repeat that queued while the last step ran
// is dropped, and every step is painted before the next key is taken.
void ImageWindowKeyPress(int qtKey, bool autoRepeat, uint32_t timestamp);
// The clock that step ends are read from, in the time base of the key
// events (tests give their own; nullptr the monotonic clock).
using KeyStepClock = uint32_t (*)();
void SetKeyStepClock(KeyStepClock clock);
// The close box.
void CloseImageWindow();

// The vertical shift of the camera under a press at fraction f of the width,
// with the shown cameras among 1, 2 and 5: 0 when no camera applies.
int ShiftCameraAt(double f, bool shown1, bool shown2, bool shown5);
// The strip of a camera's tile that a shift uncovers (filled white).
QRect ShiftUncoveredStrip(int camera, bool shown1, bool shown2, bool shown5, double shift, bool downward, int W,
                          int H);

}  // namespace kv
