// The zoomed view of the digital image window: which camera pictures, and
// which parts of them, fill the window for a marked region.
#pragma once

#include <array>
#include <vector>

namespace kv {

// One picture of a zoom: the camera (1 to 5), the share of its width shown
// (from sx, sw wide) and the window columns it fills (spanFrom .. spanTo).
struct ZoomPiece {
  int camera = 0;
  double sx = 0, sw = 0;
  int spanFrom = 0, spanTo = 0;
};
struct ZoomPlan {
  std::vector<ZoomPiece> pieces;  // left to right; empty: nothing is drawn
  double y = 0, h = 0;            // the share of the picture height shown
  bool crop = false;              // one picture over the whole window: its part is kept as temp.jpg
};

// The plan for the region (x, y, w, h), fractions of the client area of a
// window cw pixels wide, with the cameras shown among 1 to 5. The region is
// cut at the window's edges first; a region of no width or height draws
// nothing.
ZoomPlan PlanCameraZoom(const std::array<bool, 5>& shown, bool linescanVan, double x, double y, double w, double h,
                        int cw);

}  // namespace kv
