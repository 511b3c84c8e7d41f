// Painted lane lines: long bright stripes in the outer quarters of the
// preprocessed crack picture, found as rectangles that the later detectors
// keep clear of, and written to the picture's "_white_lines.txt".
#pragma once

#include "crack/context.h"

#include <cstdint>
#include <string>

namespace kv {

// Searches columns x0 .. x1 - 1 and rows y0 .. y1 - 1 (the pipeline passes
// the whole picture) and writes the file at path. Expects no boxes on entry
// and leaves the rectangles found in the context (at most 99), the zone as
// it was found and channel 0 outside it blurred.
void DetectWhiteLines(CrackImageContext& context, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                      const std::string& path);

// One line per box: its number from 1, left column, top row, width and
// height (inclusive counts); an empty file when there is none.
void WriteWhiteLinesFile(CrackImageContext& context);

// The stages of DetectWhiteLines, in their order, for the tests. During
// detection channel 0 holds the picture blurred (radius 9, at most 253),
// channel 1 the marks (0 a candidate; otherwise the pixel's channel-0
// value; later 255 an outline pixel, 254 one taken into a box) and
// channel 2 the preprocessed value the zone is restored from.
struct CrackZone {
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
// Caps channel 0 at 253 and marks the pixels above 175, except in the
// middle half of the picture's columns.
void MarkWhiteLineCandidates(CrackImageContext& context, const CrackZone& zone);
// Six passes over the runs of each row: a run without a rising edge before
// it and a falling one after it (one is enough at the picture's border), or
// wider than 151 pixels, keeps only its pixels at or above a third of the
// way from its darkest to its brightest value.
void TrimWhiteLineRuns(CrackImageContext& context, const CrackZone& zone);
// Runs of 25 pixels or fewer go; runs of 82 or more need 60 marked pixels
// in an unbroken vertical line through their middle column.
void DropShortWhiteLineRuns(CrackImageContext& context, const CrackZone& zone);
// In each half of every column, pixels without a marked pixel above or
// below go, and so does a half with fewer than 38 marked pixels.
void ClearSparseColumnHalves(CrackImageContext& context, const CrackZone& zone);
// The zone's first and last rows and columns lose their marks.
void UnmarkZoneBorders(CrackImageContext& context, const CrackZone& zone);
// In each column, the first to the last marked pixel are marked when they
// lie more than 10 rows apart.
void FillWhiteLineColumns(CrackImageContext& context, const CrackZone& zone);
// Marked pixels beside an unmarked one become outline pixels (channel 1
// 255, channel 0 0).
void MarkWhiteLineOutlines(CrackImageContext& context, const CrackZone& zone);
// The bounding box of every outline, in scan order, into the context.
void CollectWhiteLineBoxes(CrackImageContext& context, const CrackZone& zone);

}  // namespace kv
