// The crack class boxes of a line-scan picture: their "_class.txt" files,
// the hit tests of the line-scan window, the wheel paths of the lane and
// the rule that ties a box to a distress button. Plain C++, no windows.
#pragma once

#include "crack/services.h"

#include <array>
#include <cstdint>
#include <string>

namespace kv {

// One table of boxes as read from its class file: at most 100 boxes, and
// the lines of any boxes after them, kept as read so that a save writes
// them back unchanged.
struct CrackClassFileTable {
  std::array<CrackClassRecord, kCrackClassCapacity>* boxes;
  int32_t* count;
  std::string* kept;
};

// Reads class file text: lines of "class severity x y width height extra"
// until a line does not give seven numbers. The first 100 boxes go to the
// table, the lines of the later ones (with their line ends) to kept.
// Returns 0 when every line was read, else the line (1 the first) that
// stopped the reading.
int32_t ReadCrackClassText(const std::string& text, CrackClassFileTable table);
// The text a save writes: the boxes in table order, "%d %d %lf %lf %lf %lf
// %lf" with CR LF, then the kept lines.
std::string CrackClassText(const CrackClassFileTable& table);
// The kept lines of the two tables.
extern std::string CrackClassKept;
extern std::string CrackClassKept2;
CrackClassFileTable ShownClassTable();
CrackClassFileTable NextClassTable();

// The wheel paths of a lane, as fractions of the picture width.
struct WheelPathBounds {
  double leftStart = 0, leftEnd = 0, rightStart = 0, rightEnd = 0;
};
// From the lane edges left and right (fractions), the picture's width in
// feet and the widths in feet of the left wheel path, the right wheel path
// and the centre strip.
WheelPathBounds ComputeWheelPathBounds(double left, double right, double imageWidthFeet,
                                       const std::array<double, 3>& widths);
// From CurrentLaneEdges, DistressCalibrationSize and LaneEdgeWidths.
WheelPathBounds CurrentWheelPathBounds();

// The slot of the class-to-button map for a box: class 0 by severity
// (0..2), classes 1 and 2 by severity and by whether the box's centre lies
// in a wheel path (bounds included); -1 for any other class or severity.
int CrackClassSlot(const CrackClassRecord& box, const WheelPathBounds& paths);
// The distress type (0..49) of a box by its slot's button in
// CrackClassSettings, -1 when the slot holds no button 1..50.
int CrackClassDistressType(const CrackClassRecord& box, const WheelPathBounds& paths);

// The hit test of one table in a window W x H: y is moved into the
// picture's frame by frameShift (added), then the first box with the point
// on an edge (within one pixel) wins, edges along the columns first. The
// row or -1; code gets the edge or corner (0 none).
int HitTestCrackBoxes(const CrackClassRecord* boxes, int32_t count, int x, int y, int W, int H, int frameShift,
                      int32_t& code);

// The class file of the camera-7 entry logIndex of the current set; empty
// when there is no such entry.
std::string CrackClassPathOfEntry(int32_t logIndex);

}  // namespace kv
