// The one conversion of a pointer row of the line-scan window into the
// image under it. With a skip distance the window shows two pictures
// stitched (the current one's upper share below, the next one's lower share
// above) and a row becomes an image and a fraction within its picture.
#pragma once

#include "viewer/services.h"

#include <QSize>

#include <array>
#include <cstdint>

namespace kv {

// What the conversion reads: the window's client height, the shown image,
// the stepping position, the images of the drawn camera-7 entry and the two
// after it (the last entry of the log stands for entries past its end),
// the shares of the stitched pictures, the skip distance and the jump flag.
struct LinescanCursorView {
  int clientHeight = 0;
  int32_t shownImage = 0;
  int32_t skipPositionImage = 0;
  std::array<int32_t, 3> entryImages{};
  double currentShare = 1.0, nextShare = 0.0;
  int32_t skip = 0;
  int32_t jumpFlag = 0;
};
LinescanCursorView CurrentLinescanCursorView(WindowHandle window);
int32_t MapLinescanPointer(const LinescanCursorView& view, uint32_t pointer, double& fraction);
// The pointer packed as a mouse message does it (x low, y high 16 bits).
inline uint32_t PackPointer(int x, int y) { return (uint32_t(uint16_t(y)) << 16) | uint16_t(x); }
// The size the gestures and the conversion take for the window's client
// area (the one SetLinescanDrawingSize gave, else the window's).
QSize LinescanDrawingSize();
// The control panel's skip distance (0 while the panel is closed).
int32_t LinescanSkipDistance();
// The client size the gestures use when the window has no image (tests);
// 0 x 0 takes the window's.
void SetLinescanDrawingSize(int width, int height);

}  // namespace kv
