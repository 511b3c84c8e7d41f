// The lane edges of the line-scan images: the operator's marks per set
// ("distress_marks.NNN" beside the distress file), the lane edges of an
// image from them, and the lane-edge lines with the wheel-path band ticks
// that the line-scan window (or, without it, the digital image window)
// shows over its picture.
#pragma once

#include "distress/overlay.h"
#include "distress/services.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// One mark: the image and its edges as fractions of the picture width.
struct LaneMarkRecord {
  int32_t image = 0;
  float left = 0.0f;
  float right = 1.0f;
  friend bool operator==(const LaneMarkRecord&, const LaneMarkRecord&) = default;
};

// The table keeps at most this many marks; further ones are dropped.
inline constexpr int32_t kLaneMarkCapacity = 149999;

// The marks of one set, sorted by image (a file may hold an image twice).
extern std::vector<LaneMarkRecord> LaneMarkTable;
// The set the table holds the marks of: the one LoadLaneMarks read (0 while
// none was read). Saving always writes that set's file, whichever set the
// caller has on show.
extern int32_t LaneMarksSet;

// The file of a set's marks, in the folder that holds the set's distress file.
std::string LaneMarksFilePath(int32_t set);

// The marks of a file's bytes: one "image left right" per line; a line that
// does not give three numbers is passed over, and so is one whose image is
// beyond 32 bits or whose edges are not finite. At most kLaneMarkCapacity
// are kept. Not sorted.
std::vector<LaneMarkRecord> ParseLaneMarks(std::string_view bytes);
// The file's text of the table as it stands: "%ld %f %f" and CR LF per mark.
std::string LaneMarksText(const std::vector<LaneMarkRecord>& marks);

// -1, 0 or 1 by image, rising.
int CompareLaneMarks(const LaneMarkRecord& a, const LaneMarkRecord& b);
// Sorts LaneMarkTable by image (marks of one image keep their order).
void SortLaneMarks();

// The mark whose edges an image takes: its own, else the first mark after
// it when a mark lies before it too; nullptr before the first and after the
// last mark.
const LaneMarkRecord* LaneMarkForImage(int32_t image);

// The widths of the bands between the lane edges, in feet.
extern double LeftWheelPathWidth;
extern double CenterBandWidth;
extern double RightWheelPathWidth;

// The band ticks between lane edges left and right (fractions of the
// picture width) for a picture W feet wide: the left wheel path, the centre
// band and the right wheel path side by side, with half of what the lane
// leaves over on each side; placed from the left edge when it lies above
// 0.02, else from the right edge (then in falling order). None while W is
// not above 0.
std::vector<double> LinescanBandTicks(double left, double right, double W);
// The ticks of the digital image window: three bands of 3 feet centred in
// a lane "LW" feet wide (12 when not above 0).
std::vector<double> ImageWindowBandTicks(double laneWidthFeet);

// The lane-edge lines and band ticks of an image for the view, into the
// list of the window they belong to: the line-scan window when it exists
// (red dashed edges and ticks from the lane edges of the image, which it
// looks up into CurrentLaneEdges), else the digital image window (black
// dashed ticks from laneWidthFeet). Nothing unless WheelPathLinesOn is 1.
void BuildLaneEdgeLines(const OverlayView& view, int32_t image, double laneWidthFeet, std::vector<OverlayItem>& image_,
                        std::vector<OverlayItem>& linescan);

}  // namespace kv
