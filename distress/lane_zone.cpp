/*
 * Turns a horizontal drag on the strip into a width and a lane zone for the next feature.
 * WidthStripDown starts the drag and sets the box's top and bottom; WidthStripMove then needs it
 * running and refills the box sides, width field and location at every call. WidthStripUp ends the
 * drag but leaves those results standing.
 */
#include "distress/lane_zone.h"

#include "distress/recorder.h"
#include "platform/text.h"

#include <algorithm>
#include <array>

namespace kv {

WidthStripDrag WidthStrip;
std::string WidthStripNote;
std::string DraggedLocation = "CEN";

namespace {
constexpr double kLaneZoneMetresPerFoot = 0.304801;
constexpr int kLE = 0, kLWP = 1, kCEN = 2, kRWP = 3, kRE = 4;

int ZoneOf(int a, int b, int W) {
  const int d = W / 5;
  const int w = b - a;
  const int half = d / 2;
  if (w <= d) {
    // The outer zones are half a fifth wide at this end: with W 500, a start at 40 is LE and one
    // at 50 is LWP.
    if (a >= 0 && a < half) return kLE;
    if (a >= half && a < 2 * d) return kLWP;
    if (a >= 2 * d && a < 3 * d) return kCEN;
    if (a >= 3 * d && a < 4 * d + half) return kRWP;
    return kRE;
  }
  if (w > 3 * d) return kCEN;
  if (w <= 2 * d) {
    for (int k = 1; k <= 4; ++k) {
      const int edge = k * d;
      // With W 500, a drag from 150 to 290 has 50 pixels before edge 200 and 90 after it, so it is
      // CEN.
      if (a < edge) return edge - a > b - edge ? k - 1 : k;
    }
    return kCEN;
  }
  if (a < d) return kLWP;
  if (a < 2 * d) return kCEN;
  if (a < 3 * d) return kRWP;
  return kCEN;
}
}  // namespace

int DistressLaneZone(int a, int b, int W) {
  CurrentLaneZone = ZoneOf(a, b, W);
  return CurrentLaneZone;
}

const char* DraggedLocationText(int zone) {
  static constexpr std::array<const char*, 5> texts = {"LE ", "LWP", "CEN", "RWP", "RE "};
  return zone >= 0 && zone < 5 ? texts[size_t(zone)] : "CEN";
}

bool WidthStripDown(int x, int row) {
  if (row < kWidthStripTop || row > kWidthStripBottom) return false;
  WidthStrip = {true, x, row, x};
  WidthStripNote.clear();
  FeatureBox[1] = 0.0;
  FeatureBox[3] = 1.0;
  return true;
}

bool WidthStripMove(int x, int W, double laneWidthFeet, int metric) {
  if (!WidthStrip.dragging || W <= 0) return false;
  WidthStrip.x = x;
  const int a = std::min(WidthStrip.x0, x), b = std::max(WidthStrip.x0, x);
  double fraction = 0.0;
  if (a == b) {
    CurrentLaneZone = kCEN;
  } else {
    DistressLaneZone(a, b, W);
    fraction = std::min(1.0, double(b - a) / W);
  }
  FeatureBox[0] = double(a) / W;
  FeatureBox[2] = double(b) / W;
  // Whole inches, cut off: a fifth of a 12 foot lane is 28.8, kept as 28 and shown as 2.3ft.
  DraggedWidth = int32_t(fraction * laneWidthFeet * 12.0);
  DistressInputFields.width = metric ? Format("%.1lfmt", DraggedWidth / 12.0 * kLaneZoneMetresPerFoot)
                                     : Format("%.1lfft", DraggedWidth / 12.0);
  WidthDragged = 1;
  DraggedLocation = DraggedLocationText(CurrentLaneZone);
  return true;
}

bool WidthStripUp() {
  const bool was = WidthStrip.dragging;
  WidthStrip.dragging = false;
  return was;
}

}  // namespace kv
