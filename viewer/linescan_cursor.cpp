// The image under a pointer row of the line-scan window.
#include "viewer/linescan_cursor.h"

#include "platform/text.h"
#include "setdata/services.h"
#include "viewer/picture_windows.h"

#include <QWidget>

#include <cmath>

namespace kv {

int32_t LinescanJumpFlag = 0;

namespace {

QSize g_drawingSize;

// A product truncated toward zero, held within int32.
int32_t Truncated(double v) {
  if (!std::isfinite(v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return int32_t(std::trunc(v));
}

int32_t Sum(int64_t a, int64_t b) {
  const int64_t s = a + b;
  return s > INT32_MAX ? INT32_MAX : (s < INT32_MIN ? INT32_MIN : int32_t(s));
}

}  // namespace

void SetLinescanDrawingSize(int width, int height) { g_drawingSize = QSize(width, height); }

QSize LinescanDrawingSize() {
  if (g_drawingSize.width() > 0 && g_drawingSize.height() > 0) return g_drawingSize;
  return PictureWindowClientSize(PictureWindow::LineScan);
}

int32_t LinescanSkipDistance() {
  if (!DigitizePanelHandle || !DigitizePanelHandle->HasControl(kPanelSkipField)) return 0;
  return ParseInt32(DigitizePanelHandle->GetText(kPanelSkipField, 18));
}

LinescanCursorView CurrentLinescanCursorView(WindowHandle window) {
  LinescanCursorView v;
  v.clientHeight = window && window != LinescanWindowHandle ? window->height() : LinescanDrawingSize().height();
  const int32_t i = CurrentLogIndexes[kLogCamera7];
  // Entries past the end of the log hold no image: the last entry stands
  // for them, so the image stays within the picture's own range.
  for (int k = 0; k < 3; ++k) v.entryImages[size_t(k)] = LogImageAt(kLogCamera7, i + k);
  v.shownImage = v.entryImages[0];
  v.skipPositionImage = SkipPositionImage;
  v.currentShare = LinescanStitchFraction[0];
  v.nextShare = LinescanStitchFraction[1];
  v.skip = LinescanSkipDistance();
  v.jumpFlag = LinescanJumpFlag;
  return v;
}

int32_t MapLinescanPointer(const LinescanCursorView& v, uint32_t pointer, double& fraction) {
  fraction = 0.0;
  // 1. Under capture a pointer above the window arrives as a large row.
  int y = int(pointer >> 16);
  if (y > 32000) y = 0;
  const double H = v.clientHeight;
  // 2. From 1 at the top edge towards 0 at the bottom.
  const double t = y >= 1 ? 1.0 - double(y) / (H + 2.0) : 1.0;
  const std::array<int32_t, 3>& e = v.entryImages;
  // 3. One picture over the window.
  if (v.skip == 0 && v.jumpFlag == 0) {
    const int64_t frames = int64_t(e[1]) - v.shownImage;
    const int32_t image = Sum(v.shownImage, Truncated(double(frames) * t));
    if (H > 0) fraction = double(y) / H;
    return image;
  }
  // 4. Two pictures stitched.
  const int32_t a = Truncated(double(int64_t(e[2]) - e[1]) * v.nextShare);
  const int32_t b = Truncated(double(int64_t(e[1]) - e[0]) * v.currentShare);
  const int32_t image = Sum(v.skipPositionImage, Truncated(double(int64_t(a) + b) * t));
  if (H <= 0) return image;
  if (image >= e[1]) {
    double over = H * v.nextShare - double(y);
    if (over < 0) over = 0;
    fraction = 1.0 - over / H;
  } else {
    double into = double(y) / H - (1.0 - v.currentShare);
    if (into < 0) into = 0;
    fraction = into;
  }
  return image;
}

int32_t MapDistressToLinescan(WindowHandle window, uint32_t pointer, double& fraction) {
  return MapLinescanPointer(CurrentLinescanCursorView(window), pointer, fraction);
}

}  // namespace kv
