// The zoomed view: the marked region of the tiled cameras enlarged over the
// whole digital image window; a region within one picture is also kept as
// the zoom crop "temp.jpg" of the data folder.
#include "imaging/camera_zoom.h"

#include "imaging/services.h"
#include "imaging/settings.h"
#include "imaging/windows.h"
#include "platform/files.h"
#include "sensors/van_options.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "shell/view_state.h"

#include <QPainter>

namespace kv {

namespace {

// Column boundaries of the three-camera layout as fractions of the window width. The source
// positions scale by 3, so all of the first column covers 0.999 of its picture.
constexpr double kFirstThird = 0.333, kSecondThird = 0.666;
// A brightness or contrast still at this value has not been set yet; RenderCameraImages replaces
// it with the work bitmap's own, while the zoom leaves the picture's setting alone.
constexpr int kCameraZoomNotSet = 9999;

constexpr int CameraZoomBit(int camera) { return 1 << (camera - 1); }

// The columns of the zoomable area, left to right, and whether the layout has
// a second row below (only the top one zooms); empty when nothing zooms.
std::vector<int> ZoomColumns(int mask, bool lsv, bool& twoRows) {
  twoRows = false;
  const int down = CameraZoomBit(3) | CameraZoomBit(4);
  switch (mask) {
    case CameraZoomBit(1): return {1};
    case CameraZoomBit(2): return {2};
    case CameraZoomBit(3): return {3};
    case CameraZoomBit(4): return lsv ? std::vector<int>{} : std::vector<int>{4};
    case CameraZoomBit(5): return {5};
    case CameraZoomBit(1) | CameraZoomBit(2): return {1, 2};
    case CameraZoomBit(2) | CameraZoomBit(5): return {5, 2};
    case CameraZoomBit(1) | CameraZoomBit(5): return {5, 1};
    case down: return lsv ? std::vector<int>{3} : std::vector<int>{3, 4};
    case CameraZoomBit(1) | CameraZoomBit(2) | CameraZoomBit(5): return {5, 1, 2};
    case CameraZoomBit(1) | down: twoRows = true; return {1};
    case CameraZoomBit(1) | CameraZoomBit(2) | down: twoRows = true; return {1, 2};
    case CameraZoomBit(1) | CameraZoomBit(2) | CameraZoomBit(5) | down: twoRows = true; return {5, 1, 2};
    default: return {};
  }
}

}  // namespace

// Turns a region given in fractions of the window into pieces: a camera, the start and width to
// take as fractions of its picture, and the window columns to fill. A plan without pieces means
// nothing is drawn.
ZoomPlan PlanCameraZoom(const std::array<bool, 5>& shown, bool lsv, double x, double y, double w, double h, int cw) {
  ZoomPlan plan;
  // 1.
  if (x + w > 1.0) w = 1.0 - x;
  if (y + h > 1.0) h = 1.0 - y;
  // 2.
  int mask = 0;
  for (int c = 1; c <= 5; ++c)
    if (shown[size_t(c - 1)]) mask |= CameraZoomBit(c);
  bool twoRows = false;
  const std::vector<int> columns = ZoomColumns(mask, lsv, twoRows);
  if (columns.empty()) return plan;
  // 3.
  if (twoRows) {
    // The top row fills only half the height, so the region is cut at the middle and then doubled
    // into picture fractions: y 0.4 with h 0.3 becomes h 0.1, then y 0.8 with h 0.2.
    if (y > 0.5) return plan;
    if (y + h > 0.5) h = 0.5 - y;
    y *= 2;
    h *= 2;
  }
  // Keeps the later divisions by w and plan.h away from zero; written negated so that NaN is
  // rejected too.
  if (!(w > 0.0) || !(h > 0.0)) return plan;
  plan.y = y;
  plan.h = h;
  auto one = [&](int camera, double sx, double sw) {
    plan.pieces = {{camera, sx, sw, 0, cw}};
    plan.crop = true;
  };
  auto span = [&](double share) { return int(cw * share / w); };
  // 4.
  if (columns.size() == 1) {
    one(columns[0], x, w);
  } else if (columns.size() == 2) {
    const int a = columns[0], b = columns[1];
    if (x > 0.5) {
      one(b, 2 * (x - 0.5), 2 * w);
    } else if (x + w > 0.5) {
      // With x 0.375, w 0.5 and cw 800, d is 200: the left camera gives its last quarter to
      // columns 0 to 200, the right one its first 0.75 to columns 200 to 800.
      const int d = span(0.5 - x);
      plan.pieces = {{a, 2 * x, 2 * (0.5 - x), 0, d}, {b, 0, 2 * (x + w - 0.5), d, cw}};
    } else {
      one(a, 2 * x, 2 * w);
    }
  } else {
    const double A = kFirstThird, B = kSecondThird;
    if (x + w <= A) {
      one(5, 3 * x, 3 * w);
    } else if (x >= A && x + w <= B) {
      // A region starting right on the boundary lies within camera 1.
      one(1, 3 * (x - A), 3 * w);
    } else if (x > B) {
      one(2, 3 * (x - B), 3 * w);
    } else if (x < A && x + w <= B) {
      const int d = span(A - x);
      plan.pieces = {{5, 3 * x, 3 * (A - x), 0, d}, {1, 0, 3 * (x + w - A), d, cw}};
    } else if (x >= A) {
      // The tests above leave only regions that start in the middle column and end past it.
      const int d = span(B - x);
      plan.pieces = {{1, 3 * (x - A), 3 * (B - x), 0, d}, {2, 0, 3 * (x + w - B), d, cw}};
    } else {
      // Camera 1 is shown whole between the two others. The pieces share their edges and the last
      // ends at cw, so rounding down leaves no gap.
      const int d1 = span(A - x), d2 = d1 + span(A);
      plan.pieces = {{5, 3 * x, 3 * (A - x), 0, d1}, {1, 0, 1, d1, d2}, {2, 0, 3 * (x + w - B), d2, cw}};
    }
  }
  return plan;
}

int RenderCameraImagesZoomed(int32_t index1, int32_t index2, int32_t index3, int32_t index4, int32_t index5, int) {
  QImage* canvas = windows::ImageWindowImage();
  if (!canvas || canvas->isNull()) return 0;
  const int cw = canvas->width(), ch = canvas->height();
  std::array<bool, 5> shown{};
  for (int c = 0; c < 5; ++c) shown[size_t(c)] = CameraShown[size_t(c)] == 1;
  const ZoomRect& z = ImageZoomRect;
  const ZoomPlan plan = PlanCameraZoom(shown, SetVanOptions.Linescan != 0, z.x, z.y, z.width, z.height, cw);
  const int32_t index[5] = {index1, index2, index3, index4, index5};
  const QRect client(0, 0, cw, ch);
  Bitmap& b = ImageWorkBitmap;
  for (const ZoomPiece& piece : plan.pieces) {
    const int k = piece.camera;
    const int log = k - 1;
    // Set before loading, so the last piece's image stays the current one even when its picture
    // fails to load.
    CurrentImage = LogImageAt(log, index[log]);
    const std::string path = FindPathNoCase(ImageFilePath(log, CurrentSet, CurrentImage));
    // Decoded fine enough for the part that is enlarged.
    const int spanW = std::max(1, piece.spanTo - piece.spanFrom);
    // The size the whole picture would have at this enlargement: 200 columns showing 0.25 of the
    // width ask for 800. A region starting exactly on a boundary can give a piece of zero width,
    // hence the test; its empty source is skipped below.
    const int coverW = piece.sw > 0 ? int(spanW / piece.sw) : 0, coverH = int(ch / plan.h);
    if (ImgLoadFile(path, b, coverW, coverH) != kImgSuccess) continue;
    if (CameraBrightness[size_t(log)] != kCameraZoomNotSet && ImgGetPaintBrightness(b) != CameraBrightness[size_t(log)])
      ImgSetPaintBrightness(b, CameraBrightness[size_t(log)]);
    if (CameraContrast[size_t(log)] != kCameraZoomNotSet && ImgGetPaintContrast(b) != CameraContrast[size_t(log)])
      ImgSetPaintContrast(b, CameraContrast[size_t(log)]);
    const int left = int(b.width * piece.sx), top = int(b.height * plan.y);
    const QRect source(left, top, int(b.width * piece.sw), int(b.height * plan.h));
    if (!source.isEmpty()) {
      QPainter p(canvas);
      // Painting comes before the trim, which cuts the bitmap itself and would leave the source
      // rectangle pointing at the wrong pixels.
      if (plan.crop) {
        ImgPaint(p, b, &source, client, &client);
        p.end();
        // The crop holds the source rectangle's own pixels, from a full-size decode.
        if (ImgTrimBitmap(b, source.x(), source.y(), source.width(), source.height()) == kImgSuccess)
          ImgSaveFile(DataPath + "temp.jpg", b, 5);
      } else {
        ImgPaint(p, b, &source, QRect(piece.spanFrom, 0, piece.spanTo - piece.spanFrom, ch));
      }
    }
    ImgFreeBitmap(b);
  }
  windows::PresentImageWindow();
  return 0;
}

}  // namespace kv
