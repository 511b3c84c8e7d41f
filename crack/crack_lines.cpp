/*
 * Finds thin dark and bright lines and leaves them as marks in the colour planes. The filters read
 * grey from channel 0 and write 255 into channel 2 or 1, so marks and grey values share the same
 * bytes, which works while the grey stays below 253. Each pass raises the shared CrackThreshold
 * until few enough pixels are marked, and cleans the marks through the region fill.
 * DetectDarkAndLightCracks sets the order of the stages, and several of them rely on what the one
 * before left in a channel.
 */
#include "crack/crack_lines.h"

#include "crack/crack_segments.h"
#include "crack/image.h"

#include <algorithm>
#include <memory>
#include <new>

namespace kv {

int32_t CrackThreshold = 0;

namespace {

constexpr uint8_t kMarked = 255;
constexpr uint8_t kCrackLinesOutline = 254;
constexpr uint8_t kKept = 253;

constexpr int kDarkerStart = 5;
constexpr int kBrighterStart = 12;
constexpr int kThresholdStep = 2;
constexpr double kDarkerShare = 0.03;
constexpr double kBrighterShare = 0.01;
constexpr int kDarkerMinimumRegion = 20;
constexpr int kBrighterMinimumRegion = 25;
constexpr int kFilterLength = 7;

// The darker-line test: both sides below this, and below kHalvedBelow on
// both sides the threshold is halved.
constexpr int kSideLimit = 220;
constexpr int kHalvedBelow = 100;

bool ValidPlane(int plane) { return plane >= 0 && plane <= 2; }

// A line of n pixels starting at offset (ox, oy) from the tested pixel and
// running along the filter's direction.
struct LineShape {
  int ox = 0, oy = 0, n = 1;
};

struct FilterShape {
  int ux = 0, uy = 0;  // the direction of the lines, and of the walk
  LineShape centre, side1, side2;
  // The default ends lie before the starts, so a shape without a range tests nothing.
  int32_t xa = 0, xb = -1, ya = 0, yb = -1;  // the pixels tested, inclusive
};

// The means are integer sums kept running along each walk: the first pixel
// of a walk seeds them, each step adds the pixel entering each line and
// takes off the one leaving it.
void RunLineFilter(CrackImageContext& c, const FilterShape& f, int plane) {
  if (!c.HasPixels() || !ValidPlane(plane) || f.xa > f.xb || f.ya > f.yb) return;
  const int threshold = CrackThreshold;
  const bool darker = plane == 2;
  // With plane 1 or 2 the marks go elsewhere than channel 0, so they do not change the means of
  // later pixels or of the next filter.
  auto at = [&](int32_t x, int32_t y) { return int(c.Pixel(x, y)[0]); };
  auto seed = [&](int32_t x, int32_t y, const LineShape& s) {
    int sum = 0;
    for (int k = 0; k < s.n; ++k) sum += at(x + s.ox + k * f.ux, y + s.oy + k * f.uy);
    return sum;
  };
  auto step = [&](int32_t x, int32_t y, const LineShape& s) {
    // Must be taken before x and y move on: the pixel s.n steps past the line's start enters, the
    // start itself leaves.
    return at(x + s.ox + s.n * f.ux, y + s.oy + s.n * f.uy) - at(x + s.ox, y + s.oy);
  };
  auto inRange = [&](int32_t x, int32_t y) { return x >= f.xa && x <= f.xb && y >= f.ya && y <= f.yb; };
  auto walk = [&](int32_t x, int32_t y) {
    int sc = seed(x, y, f.centre), s1 = seed(x, y, f.side1), s2 = seed(x, y, f.side2);
    for (;;) {
      const int mc = sc / f.centre.n, m1 = s1 / f.side1.n, m2 = s2 / f.side2.n;
      bool mark;
      if (darker) {
        // At threshold 5 the halved r is int(2.5) = 2, so side means 90 and 95 mark a centre mean
        // of 87: 87 < 88 and 87 < 93.
        const int r = (m1 < kHalvedBelow && m2 < kHalvedBelow) ? int(threshold * 0.5) : threshold;
        mark = m1 < kSideLimit && m2 < kSideLimit && mc < m1 - r && mc < m2 - r;
      } else {
        mark = mc > m1 + threshold && mc > m2 + threshold;
      }
      if (mark) c.Pixel(x, y)[plane] = kMarked;
      // Tested before the sums move, because the pixels entering for a position outside the range
      // can lie outside the picture.
      if (!inRange(x + f.ux, y + f.uy)) break;
      sc += step(x, y, f.centre);
      s1 += step(x, y, f.side1);
      s2 += step(x, y, f.side2);
      x += f.ux;
      y += f.uy;
    }
  };
  // Every walk starts at a tested pixel whose predecessor along the
  // direction is not tested: on the first row, or on the side column the
  // direction comes from.
  for (int32_t x = f.xa; x <= f.xb; ++x)
    if (!inRange(x - f.ux, f.ya - f.uy)) walk(x, f.ya);
  if (f.ux != 0) {
    const int32_t x = f.ux > 0 ? f.xa : f.xb;
    for (int32_t y = f.ya + 1; y <= f.yb; ++y) walk(x, y);
  }
}

// The lengths of the family in terms of the half-length L.
struct FamilyLengths {
  int half = 0;      // L
  int reach = 0;     // the diagonal centre line, each way
  int sideN = 0;     // pixels of a diagonal side line
  int third = 0;     // floor(L / 3)
  int across = 0;    // floor(2L / 3): the row and column side lines' distance
  explicit FamilyLengths(int length)
      : half(length),
        reach(int(0.7 * length)),
        sideN(length + length / 3 + 1),
        third(length / 3),
        across(2 * length / 3) {}
};

}  // namespace

void DiagonalLineFilterDownRight(CrackImageContext& c, int length, int plane) {
  if (length < 1) return;
  const FamilyLengths l(length);
  FilterShape f;
  f.ux = 1;
  f.uy = 1;
  // With length 7 the centre runs from (-4, -4) to (4, 4), 9 pixels; side1 from (-7, -2) to (2, 7)
  // and side2 from (-2, -7) to (7, 2), 10 pixels each and 5 columns off the diagonal.
  f.centre = {-l.reach, -l.reach, 2 * l.reach + 1};
  f.side1 = {-l.half, -l.third, l.sideN};
  f.side2 = {-l.third, -l.half, l.sideN};
  f.xa = l.half + 1;
  // No line reaches further than half from the tested pixel, so this margin keeps the reads inside
  // the picture.
  f.xb = c.width - l.half - 1;
  f.ya = l.half + 1;
  f.yb = c.height - l.half - 1;
  RunLineFilter(c, f, plane);
}

void DiagonalLineFilterDownLeft(CrackImageContext& c, int length, int plane) {
  if (length < 1) return;
  const FamilyLengths l(length);
  FilterShape f;
  // The walks go left as they go down, so the lines start at their upper right ends and the
  // offsets mirror the down-right filter.
  f.ux = -1;
  f.uy = 1;
  f.centre = {l.reach, -l.reach, 2 * l.reach + 1};
  f.side1 = {l.third, -l.half, l.sideN};
  f.side2 = {l.half, -l.third, l.sideN};
  f.xa = l.half;
  f.xb = c.width - l.half - 1;
  f.ya = l.half + 1;
  f.yb = c.height - l.half - 1;
  RunLineFilter(c, f, plane);
}

void HorizontalLineFilter(CrackImageContext& c, int length, int plane) {
  if (length < 1) return;
  const FamilyLengths l(length);
  FilterShape f;
  f.ux = 1;
  f.uy = 0;
  f.centre = {-l.half, 0, 2 * l.half + 1};
  f.side1 = {-l.half, l.across, 2 * l.half + 1};
  f.side2 = {-l.half, -l.across, 2 * l.half + 1};
  f.xa = l.half + 1;
  f.xb = c.width - l.half - 1;
  f.ya = l.half;
  f.yb = c.height - l.half - 1;
  RunLineFilter(c, f, plane);
}

void VerticalLineFilter(CrackImageContext& c, int length, int plane) {
  if (length < 1) return;
  const FamilyLengths l(length);
  FilterShape f;
  f.ux = 0;
  f.uy = 1;
  f.centre = {0, -l.half, 2 * l.half + 1};
  f.side1 = {-l.across, -l.half, 2 * l.half + 1};
  f.side2 = {l.across, -l.half, 2 * l.half + 1};
  f.xa = l.half;
  f.xb = c.width - l.half - 1;
  f.ya = l.half + 1;
  f.yb = c.height - l.half - 1;
  RunLineFilter(c, f, plane);
}

// Works in two sweeps. The first only lowers outline pixels to 254, which the neighbour test still
// counts as marked, so one decision does not open up the pixels after it. The second turns 254
// back into 255 and gives all other inner pixels the grey of channel 0. A solid 5 by 5 block keeps
// its 16 rim pixels and loses the inner 9.
void KeepCrackOutlines(CrackImageContext& c, int plane) {
  if (!c.HasPixels() || !ValidPlane(plane)) return;
  const int32_t w = c.width, h = c.height;
  for (int32_t y = 1; y <= h - 2; ++y)
    for (int32_t x = 1; x <= w - 2; ++x) {
      uint8_t* p = c.Pixel(x, y);
      if (p[plane] != kMarked) continue;
      bool edge = false;
      for (int dy = -1; dy <= 1 && !edge; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if ((dx || dy) && c.Pixel(x + dx, y + dy)[plane] < kCrackLinesOutline) {
            edge = true;
            break;
          }
      if (edge) p[plane] = kCrackLinesOutline;
    }
  for (int32_t y = 1; y <= h - 2; ++y)
    for (int32_t x = 1; x <= w - 2; ++x) {
      uint8_t* p = c.Pixel(x, y);
      p[plane] = p[plane] == kCrackLinesOutline ? kMarked : p[0];
    }
}

void RemoveSmallCrackRegions(CrackImageContext& c, int plane, int minimumSize) {
  if (!c.HasPixels() || !ValidPlane(plane)) return;
  const int32_t w = c.width, h = c.height;
  for (int32_t y = 0; y <= h - 2; ++y)
    for (int32_t x = 1; x <= w - 2; ++x) {
      if (c.Pixel(x, y)[plane] != kMarked) continue;
      // The first fill counts the region and turns it from 255 to 254; only a count above the
      // minimum earns the second fill, from 254 to 253. With a minimum of 20, a region of 20 stays
      // at 254 and is dropped below, one of 21 is kept.
      if (MeasureRegion(c, x, y, plane, kMarked) > minimumSize) MeasureRegion(c, x, y, plane, kCrackLinesOutline);
    }
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      uint8_t* p = c.Pixel(x, y);
      if (p[plane] == kKept)
        p[plane] = kMarked;
      else if (p[plane] == kCrackLinesOutline || p[plane] == kMarked)
        p[plane] = p[0];
    }
}

namespace {

template <typename Each>
void ForEachPixel(CrackImageContext& c, Each each) {
  // Steps over row ends without a gap, which needs stride to be exactly 3 x width.
  uint8_t* p = c.pixels.get();
  const size_t n = size_t(c.width) * size_t(c.height);
  for (size_t i = 0; i < n; ++i, p += 3) each(p);
}

size_t CountMarked(CrackImageContext& c, int plane) {
  size_t n = 0;
  ForEachPixel(c, [&](uint8_t* p) { n += p[plane] == kMarked; });
  return n;
}

void UnmarkAll(CrackImageContext& c, int plane) {
  ForEachPixel(c, [&](uint8_t* p) {
    if (p[plane] == kMarked) p[plane] = p[0];
  });
}

void RunFilterBank(CrackImageContext& c, int plane) {
  DiagonalLineFilterDownRight(c, kFilterLength, plane);
  DiagonalLineFilterDownLeft(c, kFilterLength, plane);
  HorizontalLineFilter(c, kFilterLength, plane);
  VerticalLineFilter(c, kFilterLength, plane);
}

double Share(CrackImageContext& c, int plane) {
  return double(CountMarked(c, plane)) / (double(c.width) * double(c.height));
}

}  // namespace

void ResetCrackPlanes(CrackImageContext& c) {
  if (!c.HasPixels()) return;
  ForEachPixel(c, [](uint8_t* p) {
    p[1] = p[2];
    p[0] = p[1];
  });
  BoxBlur(c, 1);
  ForEachPixel(c, [](uint8_t* p) {
    p[2] = p[0];
    p[1] = p[2];
  });
}

// Works in place, so a lowered pixel counts with its new value for the neighbours after it. The
// comparison is strict: 200 among neighbours of 120 to 130 becomes 120, but two touching pixels of
// 200 both stay.
void RemoveCrackPeaks(CrackImageContext& c) {
  if (!c.HasPixels()) return;
  const int32_t w = c.width, h = c.height;
  for (int pass = 0; pass < 3; ++pass)
    for (int32_t y = 1; y <= h - 2; ++y)
      for (int32_t x = 1; x <= w - 2; ++x) {
        uint8_t* p = c.Pixel(x, y);
        int darkest = 256;
        bool peak = true;
        for (int dy = -1; dy <= 1 && peak; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            if (!dx && !dy) continue;
            const int v = c.Pixel(x + dx, y + dy)[0];
            if (v >= p[0]) {
              peak = false;
              break;
            }
            darkest = std::min(darkest, v);
          }
        if (peak) p[0] = uint8_t(darkest);
      }
}

int RunDarkerLinePass(CrackImageContext& c) {
  CrackThreshold = kDarkerStart;
  if (!c.HasPixels()) return 0;
  int rounds = 0;
  for (;;) {
    ++rounds;
    RunFilterBank(c, 2);
    // The loop ends at the latest when the threshold has outgrown any difference between two
    // means, as nothing is marked then. In a picture of 1000 by 1000, 30000 marks are exactly 3 %
    // and ask for another round.
    if (Share(c, 2) < kDarkerShare) break;
    CrackThreshold += kThresholdStep;
    // The filters only add marks, so without this the share could not fall as the threshold rises.
    UnmarkAll(c, 2);
  }
  KeepCrackOutlines(c, 2);
  RemoveSmallCrackRegions(c, 2, kDarkerMinimumRegion);
  return rounds;
}

int RunBrighterLinePass(CrackImageContext& c) {
  CrackThreshold = kBrighterStart;
  if (!c.HasPixels()) return 0;
  int rounds = 0;
  for (;;) {
    ++rounds;
    RunFilterBank(c, 1);
    // Here the cleaning comes before the count.
    KeepCrackOutlines(c, 1);
    RemoveSmallCrackRegions(c, 1, kBrighterMinimumRegion);
    if (Share(c, 1) < kBrighterShare) break;
    CrackThreshold += kThresholdStep;
    UnmarkAll(c, 1);
  }
  return rounds;
}

void CombineCrackPlanes(CrackImageContext& c) {
  if (!c.HasPixels()) return;
  ForEachPixel(c, [](uint8_t* p) {
    if (p[2] == kMarked) p[1] = p[0] = 0;
    // A pixel of both passes had its channel 1 set to 0 just above, so this test fails and it
    // stays a darker-line pixel.
    if (p[1] == kMarked) {
      p[0] = kMarked;
      p[2] = p[1] = 0;
    }
  });
}

void DetectDarkAndLightCracks(CrackImageContext& c, int /*flag*/, int32_t /*x0*/, int32_t /*y0*/, int32_t /*x1*/,
                              int32_t /*y1*/, const std::string& pixelsPath, const std::string& lengthPath) {
  // Stored before the pixel test because WriteCrackFiles takes its paths from the context, for an
  // empty picture too.
  c.crackPixelsPath = pixelsPath;
  c.crackLengthPath = lengthPath;
  if (!c.HasPixels()) {
    WriteCrackFiles(c);
    return;
  }
  // Channel 1 as the earlier detectors left it: the grey value, 0 at the
  // sealed points.
  const size_t n = size_t(c.width) * size_t(c.height);
  std::unique_ptr<int32_t[]> saved(new (std::nothrow) int32_t[n]);
  if (!saved) return;
  {
    const uint8_t* p = c.pixels.get();
    for (size_t i = 0; i < n; ++i, p += 3) saved[i] = p[1];
  }
  ResetCrackPlanes(c);
  RemoveCrackPeaks(c);
  RunDarkerLinePass(c);
  // Channel 1 still holds the blurred grey from ResetCrackPlanes, which neither RemoveCrackPeaks
  // nor the darker pass touched, so the brighter pass sees the peaks that were removed for the
  // darker one.
  ForEachPixel(c, [](uint8_t* p) { p[0] = p[1]; });
  RunBrighterLinePass(c);
  CombineCrackPlanes(c);
  WriteCrackFiles(c);
  // Painted only after WriteCrackFiles: magenta puts 255 into planes 0 and 2, which the tracing
  // would take for crack pixels.
  uint8_t* p = c.pixels.get();
  for (size_t i = 0; i < n; ++i, p += 3) {
    if (saved[i] == 0) {
      p[0] = 255;
      p[1] = 0;
      p[2] = 255;
    } else if (saved[i] == 255) {
      p[0] = 0;
      p[1] = 255;
      p[2] = 0;
    }
  }
}

}  // namespace kv
