/*
 * Turns the marked pixels of a crack plane into numbered segments with widths, and into gap
 * histograms. WriteCrackFiles takes one plane after the other: it offers each pixel to
 * TraceCrackSegment, whose fill lowers 255 to 254 so that no pixel is traced twice, and then lets
 * CountCrackGaps count the same pixels. Both texts are written at the end. The lane, zone and
 * length variables are read during the tracing, so they have to be set before it starts.
 */
#include "crack/crack_segments.h"

#include "crack/crack_files.h"
#include "platform/text.h"

#include <algorithm>
#include <limits>

namespace kv {

int32_t CrackLaneLeft = 0;
int32_t CrackLaneRight = std::numeric_limits<int32_t>::max();
int32_t CrackZoneStart = 510;
int32_t CrackZoneEnd = 520;
int32_t MinCrackLengthPixels = 10;

namespace {

constexpr uint8_t kUntraced = 255;
constexpr uint8_t kTraced = 254;
constexpr int kCrackSegmentsFrontierSize = 200;
constexpr int kCrackSegmentsFrontierFull = 199;
constexpr int kZoneRowExtent = 20;

bool CrackSegmentsInside(const CrackImageContext& c, int64_t x, int64_t y) {
  return x >= 0 && y >= 0 && x < c.width && y < c.height;
}

// A pixel of a segment: traced or still to be.
bool OnSegment(const CrackImageContext& c, int64_t x, int64_t y, int plane) {
  if (!CrackSegmentsInside(c, x, y)) return false;
  const uint8_t v = c.Pixel(int32_t(x), int32_t(y))[plane];
  return v == kTraced || v == kUntraced;
}

// A crack pixel as the gap count sees it.
bool CountsAsCrack(const CrackImageContext& c, int32_t x, int32_t y, int plane) {
  // Starting at 253 takes in the pixels at 254, as the tracing runs before the count.
  return c.Pixel(x, y)[plane] >= 253;
}

std::string LengthSection(const CrackImageContext& c, const char* name) {
  const std::string e = kCrackLineEnd;
  std::string text = std::string(name) + e + "CrackPixelWidth\tDirection\tTotalLengthPixels" + e;
  for (int a = 1; a <= 9; ++a) {
    text += Format("%d\tH\t%d", a, int(c.widthHistH[size_t(a)])) + e;
    text += Format("%d\tV\t%d", a, int(c.widthHistV[size_t(a)])) + e;
  }
  return text;
}

}  // namespace

int CrackWidthAt(const CrackImageContext& c, int32_t x, int32_t y, int plane) {
  // Left, right, up, down, up-left, down-right, down-left, up-right: the
  // two directions of each axis side by side.
  static constexpr int kDx[8] = {-1, 1, 0, 0, -1, 1, -1, 1};
  static constexpr int kDy[8] = {0, 0, -1, 1, -1, 1, 1, -1};
  int reach[8];
  for (int d = 0; d < 8; ++d) {
    reach[d] = 1;
    // A gap does not end the search.
    for (int k = 1; k <= 5; ++k)
      if (OnSegment(c, int64_t(x) + int64_t(k) * kDx[d], int64_t(y) + int64_t(k) * kDy[d], plane)) reach[d] = k + 1;
  }
  int width = 6;
  for (int axis = 0; axis < 4; ++axis) width = std::min(width, std::max(reach[2 * axis], reach[2 * axis + 1]));
  return width;
}

void TraceCrackSegment(CrackImageContext& c, int32_t x, int32_t y, int plane, std::string& text) {
  if (!c.HasPixels() || plane < 0 || plane > 2 || !CrackSegmentsInside(c, x, y)) return;
  uint8_t* seed = c.Pixel(x, y) + plane;
  if (*seed != kUntraced) return;
  *seed = kTraced;
  const int flag = plane > 0 ? 1 : 0;
  // Dropped segments use up a number too, so the numbers in the file can have gaps.
  const int number = c.crackCounter + 1;
  std::string lines;
  size_t characters = 0;  // each line end counted as one
  int64_t columnSum = 0, count = 0;
  int32_t minRow = 10000, maxRow = 0, minColumn = 10000, maxColumn = 0;
  struct Point {
    int32_t x, y;
  };
  Point a[kCrackSegmentsFrontierSize], b[kCrackSegmentsFrontierSize];
  Point* frontier = a;
  Point* next = b;
  int size = 1;
  frontier[0] = {x, y};
  static constexpr int kDx[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
  static constexpr int kDy[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
  bool full = false;
  while (size > 0 && !full) {
    int queued = 0;
    for (int i = 0; i < size; ++i) {
      const Point p = frontier[i];
      for (int k = 0; k < 8 && queued < kCrackSegmentsFrontierSize; ++k) {
        const int32_t nx = p.x + kDx[k], ny = p.y + kDy[k];
        if (!CrackSegmentsInside(c, nx, ny)) continue;
        uint8_t* q = c.Pixel(nx, ny) + plane;
        if (*q != kUntraced) continue;
        *q = kTraced;
        // Already lowered to 254 when queued, not when taken, so a pixel cannot enter the list
        // twice.
        next[queued++] = {nx, ny};
      }
      const int width = CrackWidthAt(c, p.x, p.y, plane);
      if (CrackLaneLeft <= p.x && p.x <= CrackLaneRight) {
        const std::string line = Format("%d\t%d\t%d\t%d\t%d", number, int(p.x), int(p.y), flag, width);
        lines += line;
        lines += kCrackLineEnd;
        characters += line.size() + 1;
        columnSum += p.x;
        ++count;
        minRow = std::min(minRow, p.y);
        maxRow = std::max(maxRow, p.y);
        minColumn = std::min(minColumn, p.x);
        maxColumn = std::max(maxColumn, p.x);
        // The pixels already queued stay traced and are never written.
        if (characters >= kCrackSegmentTextLimit) {
          full = true;
          break;
        }
      }
      // From 199 queued points the round ends early: the frontier points not yet reached are
      // neither expanded nor written, and pixels still at 255 can start a segment of their own
      // later in the scan.
      if (queued >= kCrackSegmentsFrontierFull) break;
    }
    std::swap(frontier, next);
    size = queued;
  }
  const int64_t meanColumn = count > 0 ? columnSum / count : 0;
  bool keep = true;
  // The extents are differences between the written pixels' rows or columns. Inside the zone, rows
  // 100 to 120 give 20 and pass, rows 100 to 121 are dropped.
  if (CrackZoneStart <= meanColumn && meanColumn <= CrackZoneEnd && maxRow - minRow > kZoneRowExtent) keep = false;
  // Both directions have to fall short: with a minimum of 10, rows 40 to 49 give only 9, so the
  // columns must differ by 10 or more.
  if (maxRow - minRow < MinCrackLengthPixels && maxColumn - minColumn < MinCrackLengthPixels) keep = false;
  if (keep) text += lines;
  ++c.crackCounter;
}

void CountCrackGaps(CrackImageContext& c, int plane) {
  if (!c.HasPixels() || plane < 0 || plane > 2) return;
  const int32_t w = c.width, h = c.height;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      if (!CountsAsCrack(c, x, y, plane)) continue;
      int hg = 1;
      for (int32_t k = 1; k <= 9 && x + k < w && x - k > 0; ++k) {
        if (CountsAsCrack(c, x + k, y, plane) || CountsAsCrack(c, x - k, y, plane)) {
          hg = k;
          break;
        }
      }
      int vg = 1;
      for (int32_t k = 1; k <= 9 && y + k < h && y - k > 0; ++k) {
        if (CountsAsCrack(c, x, y + k, plane) || CountsAsCrack(c, x, y - k, plane)) {
          vg = k;
          break;
        }
      }
      // The smaller gap is the index and a tie goes to widthHistH: hg 2 with vg 4 raises
      // widthHistV[2], 1 with 1 raises widthHistH[1]. A gap stays 1 when the search finds nothing.
      if (hg < vg)
        ++c.widthHistV[size_t(hg)];
      else
        ++c.widthHistH[size_t(vg)];
    }
}

void WriteCrackFiles(CrackImageContext& c) {
  std::string pixels;
  // Reset once for both planes, so that plane 2 goes on numbering where plane 0 stopped.
  c.crackCounter = 0;
  c.widthHistV.fill(0);
  c.widthHistH.fill(0);
  // Without pixels the loops do not run, yet both writes below still happen, the length text with
  // zero counts.
  const int32_t w = c.HasPixels() ? c.width : 0, h = c.HasPixels() ? c.height : 0;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) TraceCrackSegment(c, x, y, 0, pixels);
  CountCrackGaps(c, 0);
  // The section names belong to the file's format as its readers know it:
  // "[Dark Cracks]" holds plane 0, the brighter lines, and "[Light Cracks]"
  // plane 2, the darker ones; and the file's name is "_crack_lenght.txt".
  // They stay so.
  std::string lengths = LengthSection(c, "[Dark Cracks]");
  // The counts of plane 0 are already in lengths; left standing, they would be added to those of
  // plane 2.
  c.widthHistV.fill(0);
  c.widthHistH.fill(0);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) TraceCrackSegment(c, x, y, 2, pixels);
  CountCrackGaps(c, 2);
  lengths += kCrackLineEnd;
  lengths += LengthSection(c, "[Light Cracks]");
  WriteCrackTextFile(c.crackLengthPath, lengths);
  WriteCrackTextFile(c.crackPixelsPath, pixels);
}

}  // namespace kv
