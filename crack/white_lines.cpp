/*
 * Finds bright vertical stripes by thresholding the blurred picture, then thinning the marks row
 * by row and column by column until what is left can be filled, outlined and boxed. The stages
 * work in place: channel 0 supplies the brightness, channel 1 hands the marks from stage to stage,
 * and channel 2 stays untouched so that the zone can be restored from it. Their order matters,
 * since each stage reads the marks left by the one before. The boxes stay in the context, and the
 * text file is written from them even when there is no picture.
 */
#include "crack/white_lines.h"

#include "crack/crack_files.h"
#include "crack/image.h"
#include "platform/text.h"

#include <algorithm>

namespace kv {

namespace {

constexpr uint8_t kMark = 0;
constexpr uint8_t kOutline = 255;

// The zone held inside the picture.
CrackZone Inside(const CrackImageContext& c, CrackZone z) {
  // The upper ends are exclusive, so the width and height themselves are allowed; a zone wholly
  // outside the picture becomes empty.
  z.x0 = std::clamp(z.x0, 0, c.width);
  z.x1 = std::clamp(z.x1, 0, c.width);
  z.y0 = std::clamp(z.y0, 0, c.height);
  z.y1 = std::clamp(z.y1, 0, c.height);
  return z;
}

bool Marked(const CrackImageContext& c, int32_t x, int32_t y) { return c.Pixel(x, y)[1] == kMark; }
void Unmark(CrackImageContext& c, int32_t x, int32_t y) {
  uint8_t* p = c.Pixel(x, y);
  p[1] = p[0];
}
void Mark(CrackImageContext& c, int32_t x, int32_t y) { c.Pixel(x, y)[1] = kMark; }
int Value(const CrackImageContext& c, int32_t x, int32_t y) { return c.Pixel(x, y)[0]; }

// The columns of the zone outside the picture's middle half, in order.
template <typename Visit>
void ForOuterColumns(const CrackImageContext& c, const CrackZone& z, Visit visit) {
  const int32_t quarter = c.width / 4, half = c.width / 2;
  for (int32_t x = z.x0; x < z.x1; ++x) {
    // At width 400 the walk goes from column 99 straight to 300. The jump needs the zone to start
    // at or before the quarter column, and it can land past the zone's end, hence the second
    // check.
    if (x == quarter) x += half;
    if (x >= z.x1) break;
    visit(x);
  }
}

// The end of the run of marked pixels from start (inclusive), within the zone.
int32_t RunEnd(const CrackImageContext& c, const CrackZone& z, int32_t y, int32_t start) {
  // The caller has already found start marked; it is not tested again here.
  int32_t end = start;
  while (end + 1 < z.x1 && Marked(c, end + 1, y)) ++end;
  return end;
}

}  // namespace

void MarkWhiteLineCandidates(CrackImageContext& c, const CrackZone& zone) {
  const CrackZone z = Inside(c, zone);
  for (int32_t y = z.y0; y < z.y1; ++y)
    for (int32_t x = z.x0; x < z.x1; ++x) {
      uint8_t* p = c.Pixel(x, y);
      // The cap keeps 254 and 255 out of the values copied to channel 1, so no ordinary pixel can
      // pass for an outline pixel later.
      if (p[0] > 253) p[0] = 253;
      p[1] = p[0];
    }
  for (int32_t y = z.y0; y < z.y1; ++y)
    ForOuterColumns(c, z, [&](int32_t x) {
      if (Value(c, x, y) > 175) Mark(c, x, y);
    });
}

void TrimWhiteLineRuns(CrackImageContext& c, const CrackZone& zone) {
  const CrackZone z = Inside(c, zone);
  const int32_t w = c.width;
  auto inRow = [&](int64_t x) { return x >= 0 && x < w; };
  // Trimming moves the ends of a run, so the next pass tests its edges at new columns and may trim
  // it again.
  for (int pass = 0; pass < 6; ++pass)
    for (int32_t y = z.y0; y < z.y1; ++y)
      for (int32_t x = z.x0; x < z.x1;) {
        if (!Marked(c, x, y)) {
          ++x;
          continue;
        }
        const int32_t start = x, end = RunEnd(c, z, y, start);
        int lo = 255, hi = 0;
        for (int32_t k = start; k <= end; ++k) {
          lo = std::min(lo, Value(c, k, y));
          hi = std::max(hi, Value(c, k, y));
        }
        // An edge is measured across ten columns, five on either side of the run's end, and counts
        // only when both columns lie in the picture.
        const bool startEdges = inRow(int64_t(start) - 5) && inRow(int64_t(start) + 5);
        const bool endEdges = inRow(int64_t(end) - 5) && inRow(int64_t(end) + 5);
        int edges = 0;
        if (startEdges && Value(c, start + 5, y) - Value(c, start - 5, y) > 25) edges = 1;
        if (endEdges && Value(c, end - 5, y) - Value(c, end + 5, y) > 25) ++edges;
        // When both ends can be measured, one edge alone counts as none.
        if (startEdges && endEdges && edges < 2) edges = 0;
        if (edges == 0 || end - start > 150) {
          // With values from 180 to 240 the threshold is 200. With 180 to 186 it would be 182, so
          // it is raised to 185; a run whose values differ by less than 5 therefore loses all its
          // marks.
          int threshold = (hi + 2 * lo) / 3;
          if (threshold - lo < 5) threshold = lo + 5;
          for (int32_t k = start; k <= end; ++k)
            if (Value(c, k, y) < threshold) Unmark(c, k, y);
        }
        // Column end + 1 is unmarked or outside the zone, so it needs no visit.
        x = end + 2;
      }
}

void DropShortWhiteLineRuns(CrackImageContext& c, const CrackZone& zone) {
  const CrackZone z = Inside(c, zone);
  for (int32_t y = z.y0; y < z.y1; ++y)
    for (int32_t x = z.x0 + 1; x <= z.x1 - 2;) {
      if (!Marked(c, x, y)) {
        ++x;
        continue;
      }
      const int32_t start = x, end = RunEnd(c, z, y, start);
      bool drop = end - start < 25;
      if (!drop && end - start > 80) {
        const int32_t mid = (start + end) / 2;
        // The count includes the pixel itself and may run beyond the zone's rows, up to the
        // picture's edge. Rows above have already been through this stage, so runs dropped there
        // shorten the line. Counting stops at 70 because 60 already decides.
        int count = 1;
        for (int32_t row = y - 1; row >= 0 && count < 70 && Marked(c, mid, row); --row) ++count;
        for (int32_t row = y + 1; row < c.height && count < 70 && Marked(c, mid, row); ++row) ++count;
        drop = count < 60;
      }
      if (drop)
        for (int32_t k = start; k <= end; ++k) Unmark(c, k, y);
      x = end + 1;
    }
}

void ClearSparseColumnHalves(CrackImageContext& c, const CrackZone& zone) {
  const CrackZone z = Inside(c, zone);
  // For rows 0 to 99 the halves are rows 1 to 48 and 51 to 98; staying off the zone's first and
  // last rows keeps the look above and below inside it.
  const int32_t middle = (z.y0 + z.y1) / 2;
  auto half = [&](int32_t x, int32_t first, int32_t last) {
    int32_t listed[38];
    int count = 0;
    for (int32_t y = first; y <= last; ++y) {
      if (!Marked(c, x, y)) continue;
      // A lone pixel loses its mark here but still counts towards the 38.
      if (!Marked(c, x, y - 1) && !Marked(c, x, y + 1)) Unmark(c, x, y);
      if (count < 38) listed[count] = y;
      ++count;
    }
    if (count >= 1 && count <= 37)
      for (int i = 0; i < count; ++i) Unmark(c, x, listed[i]);
  };
  ForOuterColumns(c, z, [&](int32_t x) {
    half(x, z.y0 + 1, middle - 2);
    half(x, middle + 1, z.y1 - 2);
  });
}

void UnmarkZoneBorders(CrackImageContext& c, const CrackZone& zone) {
  const CrackZone z = Inside(c, zone);
  // An empty zone must stop here, since its last row or column would lie before its first.
  if (z.x0 >= z.x1 || z.y0 >= z.y1) return;
  for (int32_t x = z.x0; x < z.x1; ++x)
    for (int32_t y : {z.y0, z.y1 - 1})
      if (Marked(c, x, y)) Unmark(c, x, y);
  for (int32_t y = z.y0; y < z.y1; ++y)
    for (int32_t x : {z.x0, z.x1 - 1})
      if (Marked(c, x, y)) Unmark(c, x, y);
}

void FillWhiteLineColumns(CrackImageContext& c, const CrackZone& zone) {
  const CrackZone z = Inside(c, zone);
  for (int32_t x = z.x0; x < z.x1; ++x) {
    // In a column without marks top stays below bottom's starting row, so the difference is not
    // positive and nothing is filled.
    int32_t top = z.y1;
    for (int32_t y = z.y0; y < z.y1; ++y)
      if (Marked(c, x, y)) {
        top = y;
        break;
      }
    int32_t bottom = z.y0;
    for (int32_t y = z.y1 - 1; y >= z.y0 + 1; --y)
      if (Marked(c, x, y)) {
        bottom = y;
        break;
      }
    if (bottom - top > 10)
      for (int32_t y = top; y <= bottom; ++y) Mark(c, x, y);
  }
}

// The outline is first noted as 255 in channel 0 and moved to channel 1 only after the whole scan.
// Written to channel 1 at once, it would make the neighbours still to be tested look as if they
// lay beside an unmarked pixel.
void MarkWhiteLineOutlines(CrackImageContext& c, const CrackZone& zone) {
  const CrackZone z = Inside(c, zone);
  for (int32_t y = std::max(z.y0, 1); y < std::min(z.y1, c.height - 1); ++y)
    for (int32_t x = std::max(z.x0, 1); x < std::min(z.x1, c.width - 1); ++x) {
      if (!Marked(c, x, y)) continue;
      bool edge = false;
      for (int dy = -1; dy <= 1 && !edge; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if ((dx || dy) && !Marked(c, x + dx, y + dy)) {
            edge = true;
            break;
          }
      if (edge) c.Pixel(x, y)[0] = kOutline;
    }
  for (int32_t y = z.y0; y < z.y1; ++y)
    for (int32_t x = z.x0; x < z.x1; ++x) {
      uint8_t* p = c.Pixel(x, y);
      if (p[0] == kOutline) {
        p[1] = kOutline;
        p[0] = 0;
      }
    }
}

void CollectWhiteLineBoxes(CrackImageContext& c, const CrackZone& zone) {
  const CrackZone z = Inside(c, zone);
  for (int32_t y = z.y0; y < z.y1; ++y)
    for (int32_t x = z.x0; x < z.x1; ++x) {
      if (c.Pixel(x, y)[1] != kOutline) continue;
      int32_t left, top, right, bottom;
      // The pixels taken into a box no longer hold 255, so the scan does not start on the same
      // outline twice.
      GrowRegion(c, x, y, 1, kOutline, left, top, right, bottom);
      // Past the 99th, each row gives up one outline unstored, then the rest
      // of the row is passed over.
      if (c.boxCount >= kCrackBoxLimit) break;
      const size_t k = size_t(c.boxCount++);
      c.boxLeft[k] = left;
      c.boxRight[k] = right;
      c.boxTop[k] = top;
      c.boxBottom[k] = bottom;
    }
}

void DetectWhiteLines(CrackImageContext& c, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                      const std::string& path) {
  c.whiteLinesPath = path;
  if (c.HasPixels()) {
    const CrackZone z = Inside(c, {x0, y0, x1, y1});
    BoxBlur(c, 9);
    MarkWhiteLineCandidates(c, z);
    TrimWhiteLineRuns(c, z);
    DropShortWhiteLineRuns(c, z);
    ClearSparseColumnHalves(c, z);
    UnmarkZoneBorders(c, z);
    FillWhiteLineColumns(c, z);
    MarkWhiteLineOutlines(c, z);
    CollectWhiteLineBoxes(c, z);
    for (int32_t y = z.y0; y < z.y1; ++y)
      for (int32_t x = z.x0; x < z.x1; ++x) {
        uint8_t* p = c.Pixel(x, y);
        p[0] = p[1] = p[2];
      }
  }
  WriteWhiteLinesFile(c);
}

void WriteWhiteLinesFile(CrackImageContext& c) {
  std::string text;
  // The clamp keeps the index inside the box arrays whatever the count holds.
  const int32_t n = std::clamp<int32_t>(c.boxCount, 0, kCrackBoxCapacity);
  for (int32_t i = 0; i < n; ++i) {
    const size_t k = size_t(i);
    // Both edges belong to the box, hence the added 1: left 10 and right 39 give a width of 30.
    text += Format("%d\t%d\t%d\t%d\t%d", int(i + 1), int(c.boxLeft[k]), int(c.boxTop[k]),
                   int(c.boxRight[k] - c.boxLeft[k] + 1), int(c.boxBottom[k] - c.boxTop[k] + 1)) +
            kCrackLineEnd;
  }
  WriteCrackTextFile(c.whiteLinesPath, text);
}

}  // namespace kv
