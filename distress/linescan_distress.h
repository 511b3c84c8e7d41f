// Distress features drawn over the line-scan window.
//
// With the distress input window open, a feature opened in one of its ten
// slots gets its extent on the line scan: a box dragged with the left
// button, a free-hand trace for a traced type, or a start marker placed
// with the left button, a measuring trace drawn with the right button and
// a right click on the marker. A plain click selects the drawn feature
// under the pointer in the distress list; Delete cuts it.
//
// Everything is kept as fractions of the window's client area. With a skip
// distance the window shows two pictures stitched (the current one's upper
// share below, the next one's lower share above) and a row becomes an
// image and a fraction within its picture by MapDistressToLinescan
// (viewer/linescan_cursor.h).
#pragma once

#include "distress/services.h"
#include "viewer/linescan_cursor.h"
#include "viewer/services.h"

#include <array>
#include <cstdint>

namespace kv {

// The extent of the last right-button trace: min x, max x and middle y;
// all 0 when none waits for a marker.
struct TraceExtent {
  double minX = 0.0, maxX = 0.0, middleY = 0.0;
};
extern TraceExtent PendingTraceExtent;
// Sets PendingTraceExtent from DistressTracePoints.
void ComputeTraceExtent();

// Per slot what the recorder's slot table does not hold: the end x and y.
struct SlotEnd {
  float x = 0.0f, y = 0.0f;
};
extern std::array<SlotEnd, kDistressSlots> LinescanSlotEnds;

// The gestures as the window's order of precedence calls them; they work
// on the line-scan window's client size (tests give one with
// SetLinescanDrawingSize) and its off-screen image when it has one.
bool DistressOperatorCheck();
void DistressRememberPressedY(int y);
bool DistressLeftPress(int x, int y);
bool DistressBoxMove(int x, int y);
bool DistressGestureActive();
void DistressDownwardDrag(int y);
void DistressLeftRelease(int x, int y);
bool DistressRightTraceRunning();
bool DistressMarkerMoving();
void DistressForgetClickedMarker();
void DistressRightPress(int x, int y);
void DistressTracePoint(int x, int y);
void DistressRightRelease(int x, int y);
void DistressCutFeature();

// Hangs the gestures on LinescanGestures.
void InstallLinescanDistressGestures();
// Forgets every gesture state (a new window, tests).
void ResetLinescanDistress();
// (SetLinescanDrawingSize, viewer/linescan_cursor.h, gives the client size
// in tests.)

// What the gestures call outside the viewer, replaceable in tests.
struct LinescanDistressCallTable {
  int (*recordFeature)(int mode);
  int (*drawOverlay)(int32_t first, int32_t last, int32_t set);
  int (*redrawList)();
  int (*renderLinescan)(int32_t logIndex, int fullSize);
  int (*askCalibration)(WindowHandle owner);
  int (*askOperator)(WindowHandle owner);
  bool (*distressWindowCommand)(int id);
  void (*beep)();
};
LinescanDistressCallTable DefaultLinescanDistressCalls();
extern LinescanDistressCallTable LinescanDistressCalls;

// The box of the drawn features (fractions) that a click at (x, y) selects:
// boxes of 0.9 or more both ways only when no other holds the point; -1
// none. firstPass tells which pass found it.
struct DrawnBox {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int32_t record = 0;
};
int FindDrawnBoxAt(const DrawnBox* boxes, int count, double x, double y, bool& firstPass);

}  // namespace kv
