// Crack segments: the marked pixels of the two crack planes traced into
// 8-connected segments, each pixel with the width of the crack there, kept
// by the lane, zone and length rules and written to the picture's
// "_crack_pixels.txt"; the gaps between crack pixels of each plane counted
// into "_crack_lenght.txt".
#pragma once

#include "crack/context.h"

#include <cstdint>
#include <string>

namespace kv {

// Set by the pipeline for every picture, in working-picture pixels: only
// columns CrackLaneLeft .. CrackLaneRight are written; a segment whose mean
// column lies in CrackZoneStart .. CrackZoneEnd may span at most 20 rows;
// a segment must reach MinCrackLengthPixels in one direction. Until the
// pipeline places the lane, every column is in it.
extern int32_t CrackLaneLeft;
extern int32_t CrackLaneRight;
extern int32_t CrackZoneStart;
extern int32_t CrackZoneEnd;
extern int32_t MinCrackLengthPixels;

// A segment's text stops growing once it holds this many characters (its
// lines counted with one character for each line end).
inline constexpr size_t kCrackSegmentTextLimit = 100000;

// The last stage of DetectDarkAndLightCracks: traces plane 0 (the
// brighter-line pixels, 255 in channel 0) and then plane 2 (the
// darker-line pixels) in row order, numbering the segments of both planes
// in one run, and writes both files at the context's crack paths. The
// traced pixels are left at 254.
void WriteCrackFiles(CrackImageContext& context);

// Traces the segment that starts at (x, y) when that pixel's byte in plane
// (0 or 2) is 255, appending its lines to text when it is kept, and counts
// it in crackCounter whether kept or not; anywhere else nothing happens.
void TraceCrackSegment(CrackImageContext& context, int32_t x, int32_t y, int plane, std::string& text);

// The width of the crack at (x, y) of plane: for each of the four axes the
// longer reach of its two directions (1 plus the furthest crack pixel up to
// 5 steps away), and the smallest of the four; 1 to 6.
int CrackWidthAt(const CrackImageContext& context, int32_t x, int32_t y, int plane);

// Every crack pixel of plane (253 or more) counted once by the nearest other
// crack pixel up to 9 steps along its row and its column into the context's
// widthHistV and widthHistH.
void CountCrackGaps(CrackImageContext& context, int plane);

}  // namespace kv
