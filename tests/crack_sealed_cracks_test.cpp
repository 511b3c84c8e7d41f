// Sealed cracks: the row and column scans, the points kept, their lengths
// and the two sealed-crack files.
#include "crack/context.h"
#include "crack/image.h"
#include "crack/sealed_cracks.h"
#include "crack/white_lines.h"
#include "tests/crack_planes.h"
#include "tests/test_util.h"
#include "tools/pavement/synthetic_pavement.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace kv;

using kvtest::Plane;

void CrackSealedCracksSetGrey(CrackImageContext& c, int x, int y, uint8_t v) {
  uint8_t* p = c.Pixel(x, y);
  p[0] = p[1] = p[2] = v;
}

// A band of v across every row at columns first .. last (vertical), or
// down every column at those rows (horizontal).
void VerticalBand(CrackImageContext& c, int first, int last, uint8_t v) {
  for (int y = 0; y < c.height; ++y)
    for (int x = first; x <= last; ++x) CrackSealedCracksSetGrey(c, x, y, v);
}
void HorizontalBand(CrackImageContext& c, int first, int last, uint8_t v) {
  for (int x = 0; x < c.width; ++x)
    for (int y = first; y <= last; ++y) CrackSealedCracksSetGrey(c, x, y, v);
}

bool IsPoint(const CrackImageContext& c, int x, int y) { return c.Pixel(x, y)[1] == 255; }
std::vector<int> PointColumnsInRow(const CrackImageContext& c, int y) {
  std::vector<int> out;
  for (int x = 0; x < c.width; ++x)
    if (IsPoint(c, x, y)) out.push_back(x);
  return out;
}
std::vector<int> PointRowsInColumn(const CrackImageContext& c, int x) {
  std::vector<int> out;
  for (int y = 0; y < c.height; ++y)
    if (IsPoint(c, x, y)) out.push_back(y);
  return out;
}
int PointCount(const CrackImageContext& c) {
  int n = 0;
  for (int y = 0; y < c.height; ++y) n += int(PointColumnsInRow(c, y).size());
  return n;
}
SealedZone Whole(const CrackImageContext& c) { return {0, 0, c.width, c.height}; }

TEST(CrackSealedPoints, AllowedOutsideTheMiddleTenthAndTheWidenedBoxes) {
  CrackImageContext c;
  Plane(c, 400, 300);
  c.boxCount = 2;
  // Widened: columns 5 .. 55, rows 50 .. 200 (strictly inside rejected).
  c.boxLeft[0] = 20;
  c.boxRight[0] = 40;
  c.boxTop[0] = 100;
  c.boxBottom[0] = 150;
  // At the right edge: widened to columns 370 .. 400, rows 0 .. 300.
  c.boxLeft[1] = 385;
  c.boxRight[1] = 395;
  c.boxTop[1] = 30;
  c.boxBottom[1] = 280;
  struct Case {
    int px, py, allowed;
  } cases[] = {
      // The zone 100 .. 300: its middle tenth is 190 < px < 210.
      {190, 10, 1}, {191, 10, 0}, {200, 10, 0}, {209, 10, 0}, {210, 10, 1},
      // Strictly inside the widened first box, on its border, beyond it.
      {6, 51, 0}, {54, 199, 0}, {30, 120, 0},
      {5, 120, 1}, {55, 120, 1}, {30, 50, 1}, {30, 200, 1}, {4, 120, 1}, {30, 201, 1},
      // The second box widened past the picture is held at its edges.
      {371, 1, 0}, {399, 299, 0}, {370, 150, 1}, {371, 0, 1},
  };
  for (const Case& k : cases)
    EXPECT_EQ(IsSealedPointAllowed(c, 100, 300, k.px, k.py), k.allowed) << k.px << ", " << k.py;
}

TEST(CrackSealedPoints, ComponentLengthsIsolatedChainAndSquare) {
  CrackImageContext c;
  Plane(c, 60, 40, 120);
  auto point = [&](int x, int y) {
    c.Pixel(x, y)[1] = 255;
    c.Pixel(x, y)[2] = 0;
  };
  point(5, 5);                                   // isolated: adds 0
  for (int x = 20; x < 30; ++x) point(x, 10);    // a chain of 10 across: 9 to V
  for (int y = 20; y < 24; ++y) point(50, y);    // a chain of 4 down: 3 to H
  point(40, 30), point(41, 30), point(40, 31), point(41, 31);  // a square: 3 to H
  CollectSealedCrackPoints(c, Whole(c));
  EXPECT_EQ(c.sealedCount, 1 + 10 + 4 + 4);
  EXPECT_EQ(c.sealedLengthV, 9);
  EXPECT_EQ(c.sealedLengthH, 3 + 3);
  ASSERT_EQ(c.sealedX.size(), size_t(c.sealedCount));
  ASSERT_EQ(c.sealedY.size(), size_t(c.sealedCount));
  // Listed row by row.
  EXPECT_EQ(c.sealedX[0], 5);
  EXPECT_EQ(c.sealedY[0], 5);
  EXPECT_EQ(c.sealedX[1], 20);
  EXPECT_EQ(c.sealedY[1], 10);
  EXPECT_EQ(c.sealedX[10], 29);
  for (size_t i = 1; i < c.sealedX.size(); ++i)
    EXPECT_TRUE(c.sealedY[i - 1] < c.sealedY[i] ||
                (c.sealedY[i - 1] == c.sealedY[i] && c.sealedX[i - 1] < c.sealedX[i]));
  // Every point black, the rest as it was.
  for (size_t i = 0; i < c.sealedX.size(); ++i) {
    const uint8_t* p = c.Pixel(c.sealedX[i], c.sealedY[i]);
    EXPECT_EQ(p[0] + p[1] + p[2], 0);
  }
  EXPECT_EQ(c.Pixel(6, 5)[0], 120);
  EXPECT_EQ(c.Pixel(6, 5)[1], 120);
  EXPECT_EQ(c.Pixel(6, 5)[2], 120);
}

TEST(CrackSealedPoints, OnlyPointsInsideTheZoneAreCollected) {
  CrackImageContext c;
  Plane(c, 60, 40, 120);
  c.Pixel(5, 5)[1] = 255;
  c.Pixel(30, 5)[1] = 255;
  CollectSealedCrackPoints(c, {20, 0, 60, 40});
  ASSERT_EQ(c.sealedCount, 1);
  EXPECT_EQ(c.sealedX[0], 30);
}

TEST(CrackSealedScan, ABandGivesAPointAtItsDarkerSideInEveryRow) {
  CrackImageContext c;
  Plane(c, 80, 12, 200);
  VerticalBand(c, 15, 24, 100);
  ScanSealedCrackRows(c, Whole(c));
  for (int y = 0; y < c.height; ++y) {
    const std::vector<int> at = PointColumnsInRow(c, y);
    if (y == 0 || y == c.height - 1) {
      EXPECT_TRUE(at.empty()) << y;
      continue;
    }
    ASSERT_EQ(at.size(), 2u) << y;  // one for each edge of the band
    for (int x : at) EXPECT_TRUE(x >= 13 && x <= 26) << x;
    for (int x : at) EXPECT_EQ(c.Pixel(x, y)[2], 0);
  }
}

TEST(CrackSealedScan, TheDarkerSideMustBeBelow160) {
  for (uint8_t band : {uint8_t(159), uint8_t(160)}) {
    CrackImageContext c;
    Plane(c, 80, 12, 200);
    VerticalBand(c, 15, 24, band);
    ScanSealedCrackRows(c, Whole(c));
    EXPECT_EQ(PointCount(c) > 0, band < 160) << int(band);
  }
}

TEST(CrackSealedScan, ATransitionStillActiveAtTheEndOfARowGivesNoPoint) {
  CrackImageContext c;
  Plane(c, 80, 12, 200);
  // A step whose windows still differ at the last column scanned (72).
  VerticalBand(c, 75, 79, 100);
  ScanSealedCrackRows(c, Whole(c));
  EXPECT_EQ(PointCount(c), 0);
  // Set further in, the same step ends and gives its point.
  Plane(c, 80, 12, 200);
  VerticalBand(c, 55, 79, 100);
  ScanSealedCrackRows(c, Whole(c));
  EXPECT_EQ(PointCount(c), c.height - 2);
  // The same down the columns.
  Plane(c, 12, 80, 200);
  HorizontalBand(c, 75, 79, 100);
  ScanSealedCrackColumns(c, Whole(c));
  EXPECT_EQ(PointCount(c), 0);
  Plane(c, 12, 80, 200);
  HorizontalBand(c, 55, 79, 100);
  ScanSealedCrackColumns(c, Whole(c));
  EXPECT_EQ(PointCount(c), c.width - 2);
}

TEST(CrackSealedScan, ABandWithoutAStepOf30GivesNoPoint) {
  CrackImageContext c;
  Plane(c, 80, 80, 130);
  VerticalBand(c, 15, 24, 100);
  HorizontalBand(c, 15, 24, 100);
  ScanSealedCrackRows(c, Whole(c));
  ScanSealedCrackColumns(c, Whole(c));
  EXPECT_EQ(PointCount(c), 0);
}

TEST(CrackSealedScan, TheMiddleTenthAndTheBoxesHoldForRowsOnly) {
  // The middle tenth of columns 0 .. 79 is 37 .. 43. A band at columns
  // 38 .. 47 has its row points at 37 and 49: the rows drop the first. The
  // same band turned has its column points at rows 37 and 49, and the
  // columns keep both, in the middle tenth too.
  CrackImageContext c;
  Plane(c, 80, 80, 200);
  VerticalBand(c, 38, 47, 100);
  ScanSealedCrackRows(c, Whole(c));
  for (int y = 1; y <= 78; ++y) EXPECT_EQ(PointColumnsInRow(c, y), std::vector<int>{49}) << y;
  CrackImageContext turned;
  Plane(turned, 80, 80, 200);
  HorizontalBand(turned, 38, 47, 100);
  ScanSealedCrackColumns(turned, Whole(turned));
  for (int x = 1; x <= 78; ++x) EXPECT_EQ(PointRowsInColumn(turned, x), (std::vector<int>{37, 49})) << x;
  // A painted-line box around the band drops it from the rows, not the columns.
  CrackImageContext boxed;
  Plane(boxed, 200, 80, 200);
  VerticalBand(boxed, 15, 24, 100);
  boxed.boxCount = 1;
  // Widened to columns 5 .. 45: both points (14 and 26) strictly inside.
  boxed.boxLeft[0] = 20;
  boxed.boxRight[0] = 30;
  boxed.boxTop[0] = 0;
  boxed.boxBottom[0] = 79;
  ScanSealedCrackRows(boxed, Whole(boxed));
  EXPECT_EQ(PointCount(boxed), 0);
  Plane(boxed, 200, 80, 200);
  HorizontalBand(boxed, 15, 24, 100);
  boxed.boxCount = 1;
  ScanSealedCrackColumns(boxed, Whole(boxed));
  EXPECT_EQ(PointRowsInColumn(boxed, 20).size(), 2u);
}

TEST(CrackSealedDetect, NoPointsGiveAnEmptyPixelFileAndZeroLengths) {
  kvtest::TempDir dir;
  CrackImageContext c;
  Plane(c, 120, 90, 140);
  const std::vector<uint8_t> before(c.pixels.get(), c.pixels.get() + size_t(c.stride) * size_t(c.height));
  const std::string pixels = dir.path() + "p_sealed_crack_pixels.txt";
  const std::string length = dir.path() + "p_sealed_crack_length.txt";
  DetectSealedCracks(c, 0, 0, c.width, c.height, pixels, length);
  EXPECT_EQ(c.sealedCount, 0);
  EXPECT_EQ(c.sealedPixelsPath, pixels);
  EXPECT_EQ(c.sealedLengthPath, length);
  WriteSealedCrackFiles(c);
  EXPECT_EQ(kvtest::ReadFile(pixels), "");
  EXPECT_EQ(kvtest::ReadFile(length),
            "[Dark Cracks]\r\nCrackPixelWidth\tDirection\tTotalLengthPixels\r\n>5\tH\t0\r\n>5\tV\t0\r\n");
  // The zone is left as it was found.
  EXPECT_TRUE(std::equal(before.begin(), before.end(), c.pixels.get()));
}

TEST(CrackSealedDetect, TheZoneIsRestoredAndTheRestLeftBlurred) {
  kvtest::TempDir dir;
  CrackImageContext c;
  Plane(c, 120, 60, 200);
  VerticalBand(c, 50, 59, 60);
  VerticalBand(c, 100, 100, 10);  // outside the zone
  DetectSealedCracks(c, 20, 0, 90, c.height, dir.path() + "a.txt", dir.path() + "b.txt");
  ASSERT_GT(c.sealedCount, 0);
  for (int y = 0; y < c.height; ++y)
    for (int x = 20; x < 90; ++x) {
      const uint8_t* p = c.Pixel(x, y);
      EXPECT_EQ(p[0], p[1]);
      EXPECT_EQ(p[1], p[2]);
      if (IsPoint(c, x, y)) ADD_FAILURE() << "a mark left at " << x << ", " << y;
    }
  // Inside the zone: the band's own value (60) or black at the points.
  EXPECT_EQ(c.Pixel(55, 30)[0] == 60 || c.Pixel(55, 30)[0] == 0, true);
  EXPECT_EQ(c.Pixel(30, 30)[0], 200);
  // Outside the zone channel 0 is blurred, the others as they were.
  EXPECT_NE(c.Pixel(100, 30)[0], 10);
  EXPECT_EQ(c.Pixel(100, 30)[1], 10);
  EXPECT_EQ(c.Pixel(100, 30)[2], 10);
  for (size_t i = 0; i < c.sealedX.size(); ++i) {
    EXPECT_TRUE(c.sealedX[i] >= 20 && c.sealedX[i] < 90);
    const uint8_t* p = c.Pixel(c.sealedX[i], c.sealedY[i]);
    EXPECT_EQ(p[0] + p[1] + p[2], 0);
  }
}

// A generated pavement with its lane lines, loaded and prepared as the
// pipeline leaves it before the sealed cracks are looked for; the lane
// edges from the boxes found.
struct Lane {
  int32_t left = 0, right = 0;
};
Lane PreparedLane(CrackImageContext& c, const kvtest::TempDir& dir, const pavement::PavementLayout& layout) {
  const std::string path = dir.path() + "strip.jpg";
  EXPECT_TRUE(pavement::WritePavementJpeg(pavement::DrawPavement(layout), path));
  InitCrackContext(c);
  EXPECT_EQ(LoadCrackImage(c, path), 1);
  PreprocessCrackImage(c);
  DetectWhiteLines(c, 0, 0, c.width, c.height, dir.path() + "strip_white_lines.txt");
  EXPECT_EQ(c.boxCount, 2);
  Lane lane{0, c.width};
  if (c.boxCount == 2) lane = {c.boxRight[0] + 1, c.boxLeft[1]};
  return lane;
}

TEST(CrackSealedDetect, AGeneratedSealedBandGivesPointsAlongIt) {
  kvtest::TempDir dir;
  pavement::PavementLayout layout;
  layout.height = 900;
  layout.lines = pavement::LaneEdgeLines(layout.width);
  layout.sealed.push_back({{{1000, 0}, {1000, 899}}, 24, 45});
  const pavement::DrawnLine band = pavement::Reduced(pavement::DrawPavement(layout).sealed[0], 3);
  CrackImageContext c;
  const Lane lane = PreparedLane(c, dir, layout);
  DetectSealedCracks(c, lane.left, 0, lane.right, c.height, dir.path() + "s_sealed_crack_pixels.txt",
                     dir.path() + "s_sealed_crack_length.txt");
  // Each row crossing the band has a point at either edge of it, just
  // beyond it by the blur of radius 3; the column scan none (the band has
  // no edge across).
  ASSERT_GE(c.sealedCount, 2 * (c.height - 2) * 9 / 10);
  EXPECT_LE(c.sealedCount, 2 * (c.height - 2));
  for (size_t i = 0; i < c.sealedX.size(); ++i) {
    EXPECT_LE(pavement::DistanceToCentre(band, {double(c.sealedX[i]), double(c.sealedY[i])}), band.width / 2 + 4)
        << c.sealedX[i] << ", " << c.sealedY[i];
    const uint8_t* p = c.Pixel(c.sealedX[i], c.sealedY[i]);
    EXPECT_EQ(p[0] + p[1] + p[2], 0);
  }
  // Two long chains down the picture: lengths are H.
  EXPECT_GT(c.sealedLengthH, c.sealedCount / 2);
  SaveCrackMap(c, dir.path() + "s_crack_map.none");
  const std::string listed = kvtest::ReadFile(dir.path() + "s_sealed_crack_pixels.txt");
  EXPECT_EQ(std::count(listed.begin(), listed.end(), '\n'), c.sealedCount);
  EXPECT_EQ(listed.substr(0, 2), "1\t");
  FreeCrackContext(c);
}

TEST(CrackSealedDetect, AGeneratedSealedBandInTheMiddleTenthGivesNone) {
  kvtest::TempDir dir;
  pavement::PavementLayout layout;
  layout.height = 900;
  layout.lines = pavement::LaneEdgeLines(layout.width);
  layout.sealed.push_back({{{2048, 0}, {2048, 899}}, 24, 45});
  CrackImageContext c;
  const Lane lane = PreparedLane(c, dir, layout);
  const int32_t low = (11 * lane.left + 9 * lane.right) / 20, high = (9 * lane.left + 11 * lane.right) / 20;
  ASSERT_LT(low, 2048 / 3 - 8);
  ASSERT_GT(high, 2048 / 3 + 8);
  DetectSealedCracks(c, lane.left, 0, lane.right, c.height, dir.path() + "m_sealed_crack_pixels.txt",
                     dir.path() + "m_sealed_crack_length.txt");
  EXPECT_EQ(c.sealedCount, 0);
  FreeCrackContext(c);
}

}  // namespace
