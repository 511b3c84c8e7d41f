// The width strip of the distress input window: a drag across the lane
// gives the width of the next feature and the lane zone it lies in.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

// The lane zone (0 LE .. 4 RE) of a drag from a to b (a <= b) on a strip W
// pixels wide, in fifths of the strip: a narrow drag goes by its left end,
// a drag of more than three fifths is the centre, and a drag that straddles
// a fifth's boundary goes to the side holding more of it (a tie to the
// right). Sets CurrentLaneZone and returns it.
int DistressLaneZone(int a, int b, int W);

// The location field's text while a width is dragged ("LE ", "LWP", "CEN",
// "RWP", "RE ").
const char* DraggedLocationText(int zone);

// One drag on the strip.
struct WidthStripDrag {
  bool dragging = false;
  int x0 = 0;    // where the button went down
  int row = 0;   // the client row of the line drawn
  int x = 0;     // where the pointer is now
};
extern WidthStripDrag WidthStrip;

// The client rows of the strip, top and bottom included.
inline constexpr int kWidthStripTop = 441;
inline constexpr int kWidthStripBottom = 459;

// Button down at (x, row): false when the row is not on the strip. A drag
// starts and the box spans the whole height of the picture.
bool WidthStripDown(int x, int row);
// The pointer at x while dragging on a strip W pixels wide, the lane
// laneWidthFeet wide: the lane zone, the box's left and right edges,
// DraggedWidth in inches, the width field (feet or metres) and
// WidthDragged. False when no drag runs.
bool WidthStripMove(int x, int W, double laneWidthFeet, int metric);
// Button up: the drag ends; false when none ran.
bool WidthStripUp();

// The location text the last WidthStripMove left.
extern std::string DraggedLocation;

// What the strip says between drags: that the feature recorded last did not
// keep the width dragged for it, as its type takes no width ("" for
// nothing). The next drag takes it away.
extern std::string WidthStripNote;

}  // namespace kv
