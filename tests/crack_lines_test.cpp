// Dark and light crack lines: the four line filters and their thresholds,
// the threshold rounds of both passes, the cleaning and the combination.
#include "crack/context.h"
#include "crack/crack_lines.h"
#include "crack/crack_segments.h"
#include "tests/crack_planes.h"
#include "tests/test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace kv;

using kvtest::Plane;

void SetGrey(CrackImageContext& c, int x, int y, uint8_t v) {
  uint8_t* p = c.Pixel(x, y);
  p[0] = p[1] = p[2] = v;
}

using Filter = void (*)(CrackImageContext&, int, int);

// Each filter with a picture in which the pixel (30, 30) has centre line
// C and side lines S1 and S2, the rest of the picture at 150: the lines of
// a filter are the pixels of equal x - y (down-right), x + y (down-left),
// y (along rows) or x (along columns).
struct FilterCase {
  const char* name;
  Filter filter;
  std::function<int(int, int)> line;  // which line a pixel lies on
  int centre, side1, side2;           // the lines of the tested pixel
};
std::vector<FilterCase> FilterCases() {
  return {
      {"down-right", DiagonalLineFilterDownRight, [](int x, int y) { return x - y; }, 0, -5, 5},
      {"down-left", DiagonalLineFilterDownLeft, [](int x, int y) { return x + y; }, 60, 55, 65},
      {"rows", HorizontalLineFilter, [](int, int y) { return y; }, 30, 34, 26},
      {"columns", VerticalLineFilter, [](int x, int) { return x; }, 30, 26, 34},
  };
}

void LinePicture(CrackImageContext& c, const FilterCase& f, int centre, int side1, int side2) {
  Plane(c, 61, 61, 150);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      const int l = f.line(x, y);
      if (l == f.centre) SetGrey(c, x, y, uint8_t(centre));
      if (l == f.side1) SetGrey(c, x, y, uint8_t(side1));
      if (l == f.side2) SetGrey(c, x, y, uint8_t(side2));
    }
}

TEST(CrackLineFilters, TheDarkerAndBrighterTestsOfEveryFilter) {
  struct Case {
    int plane, threshold, centre, side1, side2;
    bool marked;
  } cases[] = {
      // Both sides below 100: the threshold is halved (5 -> 2).
      {2, 5, 87, 90, 90, true},
      {2, 5, 88, 90, 90, false},
      // One side at 100 or more: the whole threshold.
      {2, 5, 84, 90, 120, true},
      {2, 5, 85, 90, 120, false},
      {2, 5, 84, 120, 90, true},
      {2, 5, 85, 120, 90, false},
      {2, 5, 114, 120, 120, true},
      {2, 5, 115, 120, 120, false},
      // A side at 220 or more never marks, however dark the centre.
      {2, 5, 5, 219, 150, true},
      {2, 5, 5, 220, 150, false},
      {2, 5, 5, 150, 220, false},
      {2, 7, 5, 250, 250, false},
      // The halving truncates: 7 -> 3.
      {2, 7, 86, 90, 90, true},
      {2, 7, 87, 90, 90, false},
      // Brighter: above both sides by more than the threshold.
      {1, 12, 113, 100, 100, true},
      {1, 12, 112, 100, 100, false},
      {1, 12, 143, 100, 130, true},
      {1, 12, 142, 100, 130, false},
      {1, 12, 250, 240, 100, false},
  };
  for (const FilterCase& f : FilterCases())
    for (const Case& k : cases) {
      CrackImageContext c;
      LinePicture(c, f, k.centre, k.side1, k.side2);
      CrackThreshold = k.threshold;
      f.filter(c, 7, k.plane);
      EXPECT_EQ(c.Pixel(30, 30)[k.plane] == 255, k.marked)
          << f.name << " plane " << k.plane << " T " << k.threshold << " C " << k.centre << " S1 " << k.side1
          << " S2 " << k.side2;
      // The other plane and channel 0 are not touched.
      EXPECT_EQ(c.Pixel(30, 30)[3 - k.plane], k.centre) << f.name;
      EXPECT_EQ(c.Pixel(30, 30)[0], k.centre) << f.name;
    }
}

TEST(CrackLineFilters, MeansAreTruncatedIntegerMeans) {
  // Along columns: the centre line of 15 pixels holds 14 x 90 and one 100,
  // a mean of 90.67 taken as 90, which marks against sides of 93 (needs
  // C < 91); rounded it would be 91 and not mark.
  CrackImageContext c;
  Plane(c, 41, 41, 150);
  for (int y = 0; y < 41; ++y) {
    SetGrey(c, 20, y, 90);
    SetGrey(c, 16, y, 93);
    SetGrey(c, 24, y, 93);
  }
  SetGrey(c, 20, 27, 100);
  CrackThreshold = 5;
  VerticalLineFilter(c, 7, 2);
  EXPECT_EQ(c.Pixel(20, 20)[2], 255);
  // Moving down, the 100 leaves the window at row 35: rows from 28 see it
  // no more and still mark; the running sums give the same as fresh sums.
  for (int y = 8; y <= 41 - 8; ++y) EXPECT_EQ(c.Pixel(20, y)[2], 255) << y;
}

// The filters of half-length 7 worked out pixel by pixel from their lines,
// without running sums: the pixels tested and, per pixel, the centre line
// and the two side lines.
struct ReferenceFilter {
  Filter filter;
  int xFrom, xTo, yFrom, yTo;  // the tested range: from .. size - to
  std::function<void(int, int, int&, int&, int&)> means;
};
std::vector<ReferenceFilter> ReferenceFilters(const CrackImageContext& c) {
  auto v = [&c](int x, int y) { return int(c.Pixel(x, y)[0]); };
  return {
      {DiagonalLineFilterDownRight, 8, 8, 8, 8,
       [v](int x, int y, int& m, int& s1, int& s2) {
         int a = 0, b = 0, d = 0;
         for (int t = -4; t <= 4; ++t) a += v(x + t, y + t);
         for (int t = 0; t <= 9; ++t) b += v(x - 7 + t, y - 2 + t), d += v(x - 2 + t, y - 7 + t);
         m = a / 9, s1 = b / 10, s2 = d / 10;
       }},
      {DiagonalLineFilterDownLeft, 7, 8, 8, 8,
       [v](int x, int y, int& m, int& s1, int& s2) {
         int a = 0, b = 0, d = 0;
         for (int t = -4; t <= 4; ++t) a += v(x - t, y + t);
         for (int t = 0; t <= 9; ++t) b += v(x + 2 - t, y - 7 + t), d += v(x + 7 - t, y - 2 + t);
         m = a / 9, s1 = b / 10, s2 = d / 10;
       }},
      {HorizontalLineFilter, 8, 8, 7, 8,
       [v](int x, int y, int& m, int& s1, int& s2) {
         int a = 0, b = 0, d = 0;
         for (int t = -7; t <= 7; ++t) a += v(x + t, y), b += v(x + t, y + 4), d += v(x + t, y - 4);
         m = a / 15, s1 = b / 15, s2 = d / 15;
       }},
      {VerticalLineFilter, 7, 8, 8, 8,
       [v](int x, int y, int& m, int& s1, int& s2) {
         int a = 0, b = 0, d = 0;
         for (int t = -7; t <= 7; ++t) a += v(x, y + t), b += v(x - 4, y + t), d += v(x + 4, y + t);
         m = a / 15, s1 = b / 15, s2 = d / 15;
       }},
  };
}

TEST(CrackLineFilters, RunningSumsMarkWhatTheLinesThemselvesGive) {
  // A picture of slow waves and noise, so that both tests mark in places
  // at a small threshold.
  CrackImageContext picture;
  Plane(picture, 83, 67, 150);
  uint32_t state = 99;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      state = state * 1103515245u + 12345u;
      const int wave = int(40 * std::sin(x * 0.37) + 30 * std::cos(y * 0.29 + x * 0.11));
      SetGrey(picture, x, y, uint8_t(std::clamp(120 + wave + int((state >> 16) % 21) - 10, 5, 250)));
    }
  for (const int plane : {1, 2})
    for (const int threshold : {0, 3, 8}) {
      const std::vector<ReferenceFilter> filters = ReferenceFilters(picture);
      for (size_t f = 0; f < filters.size(); ++f) {
        CrackImageContext c;
        Plane(c, picture.width, picture.height);
        std::memcpy(c.pixels.get(), picture.pixels.get(), size_t(c.stride) * size_t(c.height));
        CrackThreshold = threshold;
        filters[f].filter(c, 7, plane);
        int marks = 0;
        for (int y = 0; y < c.height; ++y)
          for (int x = 0; x < c.width; ++x) {
            bool want = false;
            if (x >= filters[f].xFrom && x <= c.width - filters[f].xTo && y >= filters[f].yFrom &&
                y <= c.height - filters[f].yTo) {
              int m, s1, s2;
              filters[f].means(x, y, m, s1, s2);
              if (plane == 1) {
                want = m > s1 + threshold && m > s2 + threshold;
              } else {
                const int r = s1 < 100 && s2 < 100 ? threshold / 2 : threshold;
                want = s1 < 220 && s2 < 220 && m < s1 - r && m < s2 - r;
              }
            }
            const bool got = c.Pixel(x, y)[plane] == 255;
            marks += got;
            if (got != want) {
              ADD_FAILURE() << "filter " << f << " plane " << plane << " T " << threshold << " at " << x << ", " << y;
              return;
            }
          }
        EXPECT_GT(marks, 0) << "filter " << f << " plane " << plane << " T " << threshold;
      }
    }
}

TEST(CrackLineFilters, TheOutermostSevenRowsAndColumnsAreNeverMarked) {
  CrackImageContext c;
  Plane(c, 70, 50, 150);
  // A busy picture: every pixel of its own value.
  uint32_t state = 12345;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      state = state * 1103515245u + 12345u;
      SetGrey(c, x, y, uint8_t(5 + (state >> 16) % 246));
    }
  CrackThreshold = 0;
  for (Filter f : {DiagonalLineFilterDownRight, DiagonalLineFilterDownLeft, HorizontalLineFilter, VerticalLineFilter}) {
    f(c, 7, 2);
    f(c, 7, 1);
  }
  int inside = 0, nearEdge = 0;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      const bool marked = c.Pixel(x, y)[1] == 255 || c.Pixel(x, y)[2] == 255;
      const bool border = x < 7 || y < 7 || x > c.width - 8 || y > c.height - 8;
      if (border)
        EXPECT_FALSE(marked) << x << ", " << y;
      else
        inside += marked;
      if (marked && (x == 7 || y == 7 || x == c.width - 8 || y == c.height - 8)) ++nearEdge;
    }
  EXPECT_GT(inside, 100);
  EXPECT_GT(nearEdge, 0);  // the filters reach the eighth row and column
}

TEST(CrackLinePasses, AUniformPictureMarksNothingAndStopsAtTheFirstThresholds) {
  CrackImageContext c;
  Plane(c, 90, 70, 140);
  EXPECT_EQ(RunDarkerLinePass(c), 1);
  EXPECT_EQ(CrackThreshold, 5);
  EXPECT_EQ(RunBrighterLinePass(c), 1);
  EXPECT_EQ(CrackThreshold, 12);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      EXPECT_EQ(c.Pixel(x, y)[1], 140);
      EXPECT_EQ(c.Pixel(x, y)[2], 140);
    }
}

// Thin lines of level v every 8 columns on 150.
void Stripes(CrackImageContext& c, uint8_t v) {
  Plane(c, 100, 80, 150);
  for (int y = 0; y < c.height; ++y)
    for (int x = 4; x < c.width; x += 8) SetGrey(c, x, y, v);
}
int CrackLinesMarked(const CrackImageContext& c, int plane) {
  int n = 0;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) n += c.Pixel(x, y)[plane] == 255;
  return n;
}

TEST(CrackLinePasses, TheDarkerPassRaisesItsThresholdWhile3PercentOrMoreIsMarked) {
  // Dark lines 6 below the pavement: marked at 5 (C < 145), not at 7.
  CrackImageContext c;
  Stripes(c, 144);
  CrackThreshold = 5;
  VerticalLineFilter(c, 7, 2);
  ASSERT_GE(CrackLinesMarked(c, 2), c.width * c.height * 3 / 100);
  Stripes(c, 144);
  EXPECT_EQ(RunDarkerLinePass(c), 2);
  EXPECT_EQ(CrackThreshold, 7);
  EXPECT_EQ(CrackLinesMarked(c, 2), 0);
  // Lines 8 below stay marked at 7 and go at 9.
  Stripes(c, 142);
  EXPECT_EQ(RunDarkerLinePass(c), 3);
  EXPECT_EQ(CrackThreshold, 9);
  // A single short line marks under 3 %: the first round ends the pass,
  // and its marks stay.
  Plane(c, 100, 80, 150);
  for (int y = 20; y < 60; ++y) SetGrey(c, 50, y, 100);
  EXPECT_EQ(RunDarkerLinePass(c), 1);
  EXPECT_EQ(CrackThreshold, 5);
  EXPECT_GT(CrackLinesMarked(c, 2), 20);
}

TEST(CrackLinePasses, TheBrighterPassStartsAt12AndStopsBelow1Percent) {
  CrackImageContext c;
  Stripes(c, 163);  // marked at 12 (C > 162), not at 14
  EXPECT_EQ(RunBrighterLinePass(c), 2);
  EXPECT_EQ(CrackThreshold, 14);
  EXPECT_EQ(CrackLinesMarked(c, 1), 0);
  Plane(c, 100, 80, 150);
  for (int y = 20; y < 60; ++y) SetGrey(c, 50, y, 200);
  EXPECT_EQ(RunBrighterLinePass(c), 1);
  EXPECT_EQ(CrackThreshold, 12);
  EXPECT_GT(CrackLinesMarked(c, 1), 25);
  EXPECT_EQ(CrackLinesMarked(c, 2), 0);
}

TEST(CrackLineCleaning, ASolidBlockKeepsItsSixteenOutlinePixels) {
  CrackImageContext c;
  Plane(c, 20, 20, 120);
  for (int y = 5; y < 10; ++y)
    for (int x = 5; x < 10; ++x) c.Pixel(x, y)[2] = 255;
  c.Pixel(7, 7)[0] = 77;
  KeepCrackOutlines(c, 2);
  EXPECT_EQ(CrackLinesMarked(c, 2), 16);
  for (int y = 5; y < 10; ++y)
    for (int x = 5; x < 10; ++x) {
      const bool outline = x == 5 || x == 9 || y == 5 || y == 9;
      EXPECT_EQ(c.Pixel(x, y)[2] == 255, outline) << x << ", " << y;
    }
  // An unmarked byte takes the pixel's channel-0 value.
  EXPECT_EQ(c.Pixel(7, 7)[2], 77);
  EXPECT_EQ(CrackLinesMarked(c, 1), 0);
}

TEST(CrackLineCleaning, SmallRegionsGoAndBiggerOnesStay) {
  CrackImageContext c;
  Plane(c, 60, 40, 120);
  // An isolated pair; a line of exactly 20 and one of 21 pixels.
  c.Pixel(5, 5)[1] = c.Pixel(6, 5)[1] = 255;
  for (int x = 10; x < 30; ++x) c.Pixel(x, 10)[1] = 255;
  for (int x = 10; x < 31; ++x) c.Pixel(x, 20)[1] = 255;
  c.Pixel(5, 5)[0] = 33;
  RemoveSmallCrackRegions(c, 1, 20);
  EXPECT_EQ(c.Pixel(5, 5)[1], 33);
  EXPECT_EQ(c.Pixel(6, 5)[1], 120);
  EXPECT_EQ(c.Pixel(15, 10)[1], 120);
  EXPECT_EQ(CrackLinesMarked(c, 1), 21);
  for (int x = 10; x < 31; ++x) EXPECT_EQ(c.Pixel(x, 20)[1], 255);
}

TEST(CrackLineCombine, APixelOfBothPassesEndsAsADarkerLinePixel) {
  CrackImageContext c;
  Plane(c, 10, 10, 120);
  c.Pixel(1, 1)[2] = 255;                         // darker only
  c.Pixel(2, 1)[1] = 255;                         // brighter only
  c.Pixel(3, 1)[1] = c.Pixel(3, 1)[2] = 255;      // both
  CombineCrackPlanes(c);
  auto is = [&](int x, int y, int b, int g, int r) {
    const uint8_t* p = c.Pixel(x, y);
    return p[0] == b && p[1] == g && p[2] == r;
  };
  EXPECT_TRUE(is(1, 1, 0, 0, 255));
  EXPECT_TRUE(is(2, 1, 255, 0, 0));
  EXPECT_TRUE(is(3, 1, 0, 0, 255));
  EXPECT_TRUE(is(4, 1, 120, 120, 120));
}

TEST(CrackLineDetect, AUniformPictureGivesNoCrackPixels) {
  kvtest::TempDir dir;
  CrackImageContext c;
  Plane(c, 90, 70, 140);
  CrackLaneLeft = 0;
  CrackLaneRight = 89;
  const std::string pixels = dir.path() + "u_crack_pixels.txt", lengths = dir.path() + "u_crack_lenght.txt";
  DetectDarkAndLightCracks(c, 1, 0, 0, 90, 70, pixels, lengths);
  EXPECT_EQ(CrackThreshold, 12);
  EXPECT_EQ(c.crackPixelsPath, pixels);
  EXPECT_EQ(c.crackLengthPath, lengths);
  EXPECT_EQ(kvtest::ReadFile(pixels), "");
  const std::string text = kvtest::ReadFile(lengths);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 41);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      const uint8_t* p = c.Pixel(x, y);
      EXPECT_TRUE(p[0] == 140 && p[1] == 140 && p[2] == 140);
    }
}

TEST(CrackLineDetect, ColoursCrackLinesAndSealedPoints) {
  kvtest::TempDir dir;
  CrackImageContext c;
  // Large enough that either line marks under 1 % of it.
  Plane(c, 300, 200, 150);
  for (int y = 20; y < 180; ++y) SetGrey(c, 30, y, 60);    // a dark crack
  for (int y = 20; y < 180; ++y) SetGrey(c, 90, y, 240);   // a bright line
  SetGrey(c, 60, 45, 0);                                   // a sealed point
  CrackLaneLeft = 0;
  CrackLaneRight = 299;
  MinCrackLengthPixels = 10;
  CrackZoneStart = 510;
  CrackZoneEnd = 520;
  DetectDarkAndLightCracks(c, 1, 0, 0, 300, 200, dir.path() + "c_crack_pixels.txt", dir.path() + "c_crack_lenght.txt");
  auto is = [&](int x, int y, int b, int g, int r) {
    const uint8_t* p = c.Pixel(x, y);
    return p[0] == b && p[1] == g && p[2] == r;
  };
  int red = 0, blue = 0;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      if (is(x, y, 0, 0, 254)) {
        ++red;
        EXPECT_LE(std::abs(x - 30), 2) << x << ", " << y;
      }
      if (is(x, y, 254, 0, 0)) {
        ++blue;
        EXPECT_LE(std::abs(x - 90), 2) << x << ", " << y;
      }
    }
  EXPECT_GT(red, 50);
  EXPECT_GT(blue, 50);
  EXPECT_TRUE(is(60, 45, 255, 0, 255));
  const std::string written = kvtest::ReadFile(dir.path() + "c_crack_pixels.txt");
  EXPECT_NE(written.find("\t0\t"), std::string::npos);
  EXPECT_NE(written.find("\t1\t"), std::string::npos);
}

}  // namespace
