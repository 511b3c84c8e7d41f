// The line-scan window (class LineScanWClass), the back-view window
// (BackViewWClass) and the crack window (LineScanCrackWClass): top-level
// windows, each with a persistent off-screen image that the renderers paint
// into and the window shows. The line-scan window forwards its step keys and
// wheel to the control panel and carries the magnifier glass (Shift with the
// left button); the back view zooms into a part marked with Ctrl and the left
// button.
#pragma once

#include "platform/window.h"

#include <cstdint>

namespace kv {

inline constexpr const char* kLinescanWindowTitle = "Brellis Services Inc. Pavement Surface.";
inline constexpr const char* kBackViewWindowTitle = "Brellis Services Inc. Road Back View.";
inline constexpr const char* kCrackWindowTitle = "Brellis Services Inc. Crack Detection.";

extern WindowHandle LinescanWindowHandle;
extern WindowHandle BackViewWindowHandle;
extern WindowHandle CrackWindowHandle;

// The saved rectangles made usable. Line scan: each value above 9000 or
// below 0 becomes 100, then a left beyond screen width - width + 3000 and a
// top beyond screen height - height + 3000 become 100. Back view and crack
// window: each value above 9000 or below 10 becomes 100, then a left beyond
// screen width - width and a top beyond screen height - height become 100.
Rect SanitizeLinescanWindowRect(Rect r, Rect screen);
Rect SanitizePictureWindowRect(Rect r, Rect screen);
// The crack window beside the line-scan window: its width, height and top,
// its left the line-scan window's left minus its width (plus its right edge
// when that is negative).
Rect CrackWindowPlacement(Rect linescan);

// What the line-scan window does with the left button (client pixels).
void LinescanWindowLeftDown(int x, int y, bool shift);
void LinescanWindowMouseMove(int x, int y);
void LinescanWindowLeftUp(int x, int y);
// The back view's zoom: Ctrl with the left button marks the part.
void BackViewLeftDown(int x, int y, bool ctrl);
void BackViewMouseMove(int x, int y);
void BackViewLeftUp(int x, int y);
// 1 while the back view shows a zoomed part.
extern int32_t RearViewZoomed;

}  // namespace kv
