// Painted lines found on the crack picture, and their "_white_lines.txt".
#include "crack/context.h"
#include "crack/image.h"
#include "crack/white_lines.h"
#include "tests/crack_planes.h"
#include "tests/test_util.h"
#include "tools/pavement/synthetic_pavement.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace kv;

using kvtest::Plane;

void CrackWhiteLinesMark(CrackImageContext& c, int x, int y) { c.Pixel(x, y)[1] = 0; }
void MarkRun(CrackImageContext& c, int y, int start, int end) {
  for (int x = start; x <= end; ++x) CrackWhiteLinesMark(c, x, y);
}
bool Marked(const CrackImageContext& c, int x, int y) { return c.Pixel(x, y)[1] == 0; }
int MarkedInRow(const CrackImageContext& c, int y) {
  int n = 0;
  for (int x = 0; x < c.width; ++x) n += Marked(c, x, y);
  return n;
}
CrackZone CrackWhiteLinesWhole(const CrackImageContext& c) { return {0, 0, c.width, c.height}; }

// A generated pavement picture loaded and preprocessed, as the pipeline
// leaves it before the painted lines are looked for.
pavement::PavementPicture Prepared(CrackImageContext& c, const kvtest::TempDir& dir, const pavement::PavementLayout& layout) {
  const pavement::PavementPicture picture = pavement::DrawPavement(layout);
  const std::string path = dir.path() + "strip.jpg";
  EXPECT_TRUE(pavement::WritePavementJpeg(picture, path));
  InitCrackContext(c);
  EXPECT_EQ(LoadCrackImage(c, path), 1);
  PreprocessCrackImage(c);
  return picture;
}

TEST(CrackWhiteLines, TheLaneLinesNearBothEdgesGiveOneRectangleEach) {
  kvtest::TempDir dir;
  pavement::PavementLayout layout;
  layout.lines = pavement::LaneEdgeLines(layout.width);
  layout.cracks.push_back({{{1500, 200}, {1800, 900}, {2300, 1700}}, 9, 50});
  CrackImageContext c;
  const pavement::PavementPicture picture = Prepared(c, dir, layout);
  ASSERT_TRUE(c.HasPixels());
  const std::vector<uint8_t> before(c.pixels.get(), c.pixels.get() + size_t(c.stride) * size_t(c.height));
  const std::string path = dir.path() + "strip_white_lines.txt";
  DetectWhiteLines(c, 0, 0, c.width, c.height, path);
  ASSERT_EQ(c.boxCount, 2);
  for (int i = 0; i < 2; ++i) {
    const pavement::Rect drawn = pavement::Reduced(picture.lines[size_t(i)], 3);
    EXPECT_NEAR(c.boxLeft[size_t(i)], drawn.left, 6) << i;
    EXPECT_NEAR(c.boxRight[size_t(i)], drawn.right, 6) << i;
    EXPECT_NEAR(c.boxTop[size_t(i)], drawn.top, 3) << i;
    EXPECT_NEAR(c.boxBottom[size_t(i)], std::min(drawn.bottom, c.height - 1), 3) << i;
  }
  EXPECT_LT(c.boxLeft[0], c.width / 4);
  EXPECT_GT(c.boxLeft[1], c.width * 3 / 4);
  std::string want;
  for (size_t i = 0; i < 2; ++i)
    want += std::to_string(i + 1) + "\t" + std::to_string(c.boxLeft[i]) + "\t" + std::to_string(c.boxTop[i]) + "\t" +
            std::to_string(c.boxRight[i] - c.boxLeft[i] + 1) + "\t" + std::to_string(c.boxBottom[i] - c.boxTop[i] + 1) +
            "\r\n";
  EXPECT_EQ(kvtest::ReadFile(path), want);
  EXPECT_EQ(c.whiteLinesPath, path);
  // The whole picture was the zone: it is left as it was found.
  EXPECT_TRUE(std::equal(before.begin(), before.end(), c.pixels.get()));
  FreeCrackContext(c);
}

TEST(CrackWhiteLines, AStripeInTheMiddleHalfIsNeverFound) {
  kvtest::TempDir dir;
  pavement::PavementLayout layout;
  layout.width = 2048;
  layout.height = 1024;
  // Columns 512 to 1535 of the picture are the middle half: stripes at its
  // ends, and one brighter than any lane line in its middle.
  layout.lines = {{560, 120, 0, -1, 235}, {960, 120, 0, -1, 255}, {1380, 120, 0, -1, 235}};
  CrackImageContext c;
  Prepared(c, dir, layout);
  const std::string path = dir.path() + "m_white_lines.txt";
  DetectWhiteLines(c, 0, 0, c.width, c.height, path);
  EXPECT_EQ(c.boxCount, 0);
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(kvtest::ReadFile(path), "");
  FreeCrackContext(c);
}

TEST(CrackWhiteLines, NothingAbove175GivesAnEmptyFile) {
  kvtest::TempDir dir;
  const std::string path = dir.path() + "e_white_lines.txt";
  kvtest::WriteFile(path, "1\t2\t3\t4\t5\r\n");
  CrackImageContext c;
  Plane(c, 300, 120, 150);
  for (int y = 0; y < 120; ++y)
    for (int x = 20; x < 60; ++x) c.Pixel(x, y)[0] = c.Pixel(x, y)[1] = c.Pixel(x, y)[2] = 175;
  DetectWhiteLines(c, 0, 0, 300, 120, path);
  EXPECT_EQ(c.boxCount, 0);
  EXPECT_EQ(kvtest::ReadFile(path), "");
  EXPECT_EQ(c.Pixel(30, 50)[0], 175);
  EXPECT_EQ(c.Pixel(30, 50)[1], 175);
}

TEST(CrackWhiteLines, TheFileCountsWidthAndHeightInclusively) {
  kvtest::TempDir dir;
  CrackImageContext c;
  InitCrackContext(c);
  c.whiteLinesPath = dir.path() + "f_white_lines.txt";
  c.boxCount = 2;
  c.boxLeft[0] = 10;
  c.boxRight[0] = 12;
  c.boxTop[0] = 5;
  c.boxBottom[0] = 40;
  c.boxLeft[1] = 300;
  c.boxRight[1] = 300;
  c.boxTop[1] = 0;
  c.boxBottom[1] = 0;
  WriteWhiteLinesFile(c);
  EXPECT_EQ(kvtest::ReadFile(c.whiteLinesPath), "1\t10\t5\t3\t36\r\n2\t300\t0\t1\t1\r\n");
  // A file that cannot be made is passed over.
  c.whiteLinesPath = dir.path() + "no/such/folder_white_lines.txt";
  WriteWhiteLinesFile(c);
  EXPECT_FALSE(std::filesystem::exists(c.whiteLinesPath));
}

TEST(CrackWhiteLines, CandidatesAreBrightPixelsOutsideTheMiddleHalf) {
  CrackImageContext c;
  Plane(c, 40, 4, 176);
  c.Pixel(3, 1)[0] = 175;
  c.Pixel(35, 2)[0] = 255;
  MarkWhiteLineCandidates(c, CrackWhiteLinesWhole(c));
  // Columns 10 to 29 are the middle half of 40.
  for (int x = 0; x < 40; ++x) EXPECT_EQ(Marked(c, x, 0), x < 10 || x >= 30) << x;
  EXPECT_FALSE(Marked(c, 3, 1));
  EXPECT_EQ(c.Pixel(3, 1)[1], 175);
  EXPECT_EQ(c.Pixel(35, 2)[0], 253);
  EXPECT_TRUE(Marked(c, 35, 2));
}

TEST(CrackWhiteLines, RunLengthsAndTheirVerticalSupport) {
  // Rows of one run each: end - start below 25 goes, 25 to 80 stays, above
  // 80 stays only with 60 marked pixels through its middle column.
  struct Case {
    int length;  // pixels
    int below;   // marked pixels under its middle column
    bool kept;
  };
  for (const Case& k : {Case{25, 0, false}, Case{26, 0, true}, Case{81, 0, true}, Case{82, 0, false},
                        Case{82, 58, false}, Case{82, 59, true}, Case{140, 59, true}, Case{140, 80, true}}) {
    CrackImageContext c;
    Plane(c, 200, 100);
    const int start = 20, end = start + k.length - 1, mid = (start + end) / 2;
    MarkRun(c, 10, start, end);
    for (int y = 11; y <= 10 + k.below; ++y) CrackWhiteLinesMark(c, mid, y);
    DropShortWhiteLineRuns(c, CrackWhiteLinesWhole(c));
    EXPECT_EQ(MarkedInRow(c, 10), k.kept ? k.length : 0) << k.length << " with " << k.below;
    // The lone pixels under it are runs of one themselves, gone after.
    EXPECT_EQ(MarkedInRow(c, 11), 0);
  }
  // Support from above counts too, and the count stops at 70.
  CrackImageContext c;
  Plane(c, 200, 100);
  for (int y = 5; y <= 65; ++y) MarkRun(c, y, 20, 120);
  DropShortWhiteLineRuns(c, CrackWhiteLinesWhole(c));
  EXPECT_EQ(MarkedInRow(c, 5), 101);
  EXPECT_EQ(MarkedInRow(c, 65), 101);
}

// A row of a plain background with a marked run of the given values, after
// the six trimming passes: how many of the run's pixels are still marked.
int AfterTrimming(int background, int start, const std::vector<int>& values, int after = 0, int afterValue = 0) {
  CrackImageContext c;
  Plane(c, 400, 3, uint8_t(background));
  for (size_t k = 0; k < values.size(); ++k) {
    c.Pixel(start + int(k), 1)[0] = uint8_t(values[k]);
    CrackWhiteLinesMark(c, start + int(k), 1);
  }
  for (int k = 0; k < after; ++k) c.Pixel(start + int(values.size()) + k, 1)[0] = uint8_t(afterValue);
  TrimWhiteLineRuns(c, CrackWhiteLinesWhole(c));
  return MarkedInRow(c, 1);
}

TEST(CrackWhiteLines, RunTrimmingByEdgesAndWidth) {
  const std::vector<int> bright151(151, 200), bright152(152, 200), bright60(60, 200);
  // A rising edge before the run and a falling one after it keep it whole
  // up to end - start = 150; wider, it is trimmed however strong its edges
  // (an even run loses every pixel: the threshold is held 5 above its
  // darkest).
  EXPECT_EQ(AfterTrimming(100, 50, bright151), 151);
  EXPECT_EQ(AfterTrimming(100, 50, bright152), 0);
  EXPECT_EQ(AfterTrimming(100, 50, bright60), 60);
  // Without edges, as bright as the pavement beside it: trimmed away.
  EXPECT_EQ(AfterTrimming(190, 50, bright60), 0);
  // At the picture's left border the falling edge at its end is enough; in
  // the middle a rising edge alone is not.
  EXPECT_EQ(AfterTrimming(100, 2, bright60), 60);
  EXPECT_EQ(AfterTrimming(100, 50, bright60, 20, 200), 0);
  // Evenly bright but for one pixel 4 below: without the threshold's floor
  // (5 above the darkest) nothing would go.
  std::vector<int> even(40, 198);
  even[20] = 194;
  EXPECT_EQ(AfterTrimming(198, 50, even), 0);
  // The threshold of a wide run is a third of the way from its darkest to
  // its brightest value: 50 pixels of 150 then 150 of 220 give (220 + 300) / 3
  // = 173; the bright part, with its edges, stays; a pixel of 172 at its
  // start goes, one of 174 stays.
  for (int first : {172, 174}) {
    std::vector<int> wide(50, 150);
    wide.push_back(first);
    wide.insert(wide.end(), 149, 220);
    EXPECT_EQ(AfterTrimming(100, 50, wide), first == 174 ? 150 : 149) << first;
  }
}

TEST(CrackWhiteLines, ColumnHalvesOf37AreClearedAndOf38Kept) {
  // 40 columns: 10 to 29 are the middle half and are not looked at. Rows 1
  // to 48 are the upper half of 100 rows, 51 to 98 the lower.
  CrackImageContext c;
  Plane(c, 40, 100);
  for (int y = 5; y < 5 + 37; ++y) CrackWhiteLinesMark(c, 2, y);
  for (int y = 5; y < 5 + 38; ++y) CrackWhiteLinesMark(c, 3, y);
  for (int y = 55; y < 55 + 37; ++y) CrackWhiteLinesMark(c, 3, y);
  for (int y = 5; y < 10; ++y) CrackWhiteLinesMark(c, 20, y);
  // A lone pixel among 38 goes, and counts.
  for (int y = 5; y < 5 + 37; ++y) CrackWhiteLinesMark(c, 35, y);
  CrackWhiteLinesMark(c, 35, 46);
  ClearSparseColumnHalves(c, CrackWhiteLinesWhole(c));
  auto count = [&](int x, int from, int to) {
    int n = 0;
    for (int y = from; y <= to; ++y) n += Marked(c, x, y);
    return n;
  };
  EXPECT_EQ(count(2, 0, 99), 0);
  EXPECT_EQ(count(3, 0, 49), 38);
  EXPECT_EQ(count(3, 50, 99), 0);
  EXPECT_EQ(count(20, 0, 99), 5);
  EXPECT_EQ(count(35, 0, 49), 37);
  EXPECT_FALSE(Marked(c, 35, 46));
}

TEST(CrackWhiteLines, BordersLoseTheirMarksAndColumnsAreFilledAcrossMoreThan10Rows) {
  CrackImageContext c;
  Plane(c, 30, 60);
  for (int x = 0; x < 30; ++x) {
    CrackWhiteLinesMark(c, x, 0);
    CrackWhiteLinesMark(c, x, 59);
  }
  for (int y = 0; y < 60; ++y) CrackWhiteLinesMark(c, 29, y);
  CrackWhiteLinesMark(c, 0, 30);
  CrackWhiteLinesMark(c, 5, 30);
  UnmarkZoneBorders(c, CrackWhiteLinesWhole(c));
  int marked = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 30; ++x) marked += Marked(c, x, y);
  EXPECT_EQ(marked, 1);
  EXPECT_TRUE(Marked(c, 5, 30));

  Plane(c, 30, 60);
  CrackWhiteLinesMark(c, 4, 20);
  CrackWhiteLinesMark(c, 4, 31);  // 11 rows apart: joined
  CrackWhiteLinesMark(c, 6, 20);
  CrackWhiteLinesMark(c, 6, 30);  // 10 apart: not
  CrackWhiteLinesMark(c, 8, 0);
  CrackWhiteLinesMark(c, 8, 59);  // the whole column
  FillWhiteLineColumns(c, CrackWhiteLinesWhole(c));
  for (int y = 0; y < 60; ++y) {
    EXPECT_EQ(Marked(c, 4, y), y >= 20 && y <= 31) << y;
    EXPECT_EQ(Marked(c, 6, y), y == 20 || y == 30) << y;
    EXPECT_TRUE(Marked(c, 8, y)) << y;
  }
}

TEST(CrackWhiteLines, OutlinesOfMarkedBlocks) {
  CrackImageContext c;
  Plane(c, 20, 20);
  for (int y = 3; y <= 8; ++y) MarkRun(c, y, 4, 9);
  for (int y = 0; y <= 4; ++y) CrackWhiteLinesMark(c, 15, y);  // touches the top row
  MarkWhiteLineOutlines(c, CrackWhiteLinesWhole(c));
  int outline = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      if (c.Pixel(x, y)[1] == 255) {
        ++outline;
        EXPECT_EQ(c.Pixel(x, y)[0], 0);
      }
  EXPECT_EQ(outline, 20 + 4);  // the 6 x 6 block's edge, the bar but its top pixel
  EXPECT_TRUE(Marked(c, 6, 5));
  EXPECT_TRUE(Marked(c, 15, 0));
}

TEST(CrackWhiteLines, OnlyTheFirst99OutlinesBecomeRectangles) {
  kvtest::TempDir dir;
  CrackImageContext c;
  Plane(c, 40, 40);
  // 100 outlines of one pixel, ten to a row.
  for (int row = 0; row < 10; ++row)
    for (int k = 0; k < 10; ++k) c.Pixel(2 + 3 * k, 2 + 3 * row)[1] = 255;
  c.Pixel(33, 29)[1] = 255;  // an outline later in the row of the 100th
  CollectWhiteLineBoxes(c, CrackWhiteLinesWhole(c));
  ASSERT_EQ(c.boxCount, 99);
  EXPECT_EQ(c.boxLeft[98], 2 + 3 * 8);
  EXPECT_EQ(c.boxTop[98], 29);
  EXPECT_EQ(c.Pixel(29, 29)[1], 254);  // the 100th was taken, not kept
  EXPECT_EQ(c.Pixel(33, 29)[1], 255);  // and the rest of its row passed over
  c.whiteLinesPath = dir.path() + "h_white_lines.txt";
  WriteWhiteLinesFile(c);
  const std::string text = kvtest::ReadFile(c.whiteLinesPath);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 99);
  EXPECT_EQ(text.substr(text.rfind("99\t")), "99\t26\t29\t1\t1\r\n");
}

}  // namespace
