// The synthetic pavement pictures: what they report as drawn is what is on
// them, and a layout always gives the same picture.
#include "tests/test_util.h"
#include "tools/pavement/synthetic_pavement.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>

// A namespace of its own, so that pavement's names stay in this file.
namespace pavement_test {

using namespace pavement;

PavementLayout Scene() {
  PavementLayout layout;
  layout.width = 1800;
  layout.height = 600;
  layout.lines = LaneEdgeLines(layout.width);
  layout.cracks.push_back({{{600, 50}, {800, 300}, {900, 550}}, 9, 50});
  layout.cracks.push_back({{{1000, 100}, {1200, 120}}, 6, -40});
  layout.sealed.push_back({{{550, 400}, {1050, 420}}, 24, 45});
  return layout;
}

TEST(PavementPictures, TheSameLayoutGivesTheSamePictureAndAnotherSeedAnother) {
  const PavementPicture a = DrawPavement(Scene()), b = DrawPavement(Scene());
  EXPECT_EQ(a.rgb, b.rgb);
  PavementLayout other = Scene();
  other.seed = 2;
  EXPECT_NE(DrawPavement(other).rgb, a.rgb);
  EXPECT_EQ(a.rgb.size(), size_t(1800) * 600 * 3);
}

TEST(PavementPictures, WhatIsReportedIsWhatWasDrawn) {
  const PavementLayout layout = Scene();
  const PavementPicture p = DrawPavement(layout);
  // Grey: the three channels alike.
  for (size_t i = 0; i < p.rgb.size(); i += 3) ASSERT_TRUE(p.rgb[i] == p.rgb[i + 1] && p.rgb[i] == p.rgb[i + 2]);
  // The painted lines' rectangles, full height.
  ASSERT_EQ(p.lines.size(), 2u);
  EXPECT_EQ(p.lines[0].left, 300);
  EXPECT_EQ(p.lines[0].right, 419);
  EXPECT_EQ(p.lines[1].left, 1800 - 420);
  EXPECT_EQ(p.lines[1].right, 1800 - 301);
  EXPECT_EQ(p.lines[0].top, 0);
  EXPECT_EQ(p.lines[0].bottom, 599);
  EXPECT_NEAR(p.Grey(360, 300), 235, layout.noise);
  // Every centre pixel of the dark crack is about its contrast below the
  // pavement a few widths away; the light one above it.
  ASSERT_EQ(p.cracks.size(), 2u);
  const DrawnLine& dark = p.cracks[0];
  EXPECT_EQ(dark.width, 9);
  EXPECT_EQ(dark.contrast, 50);
  ASSERT_GT(dark.centre.size(), 500u);
  EXPECT_EQ(dark.centre.front().x, 600);
  EXPECT_EQ(dark.centre.front().y, 50);
  EXPECT_EQ(dark.centre.back().x, 900);
  EXPECT_EQ(dark.centre.back().y, 550);
  for (size_t i = 1; i < dark.centre.size(); ++i) {
    const Point a = dark.centre[i - 1], b = dark.centre[i];
    ASSERT_LE(std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)), 1.0);
    ASSERT_FALSE(a.x == b.x && a.y == b.y);
  }
  for (size_t i = 0; i < dark.centre.size(); i += 25) {
    const int x = int(dark.centre[i].x), y = int(dark.centre[i].y);
    if (y > 380 && y < 440) continue;  // where it crosses the sealed band
    const int beside = p.Grey(x + 30, y);
    EXPECT_NEAR(beside - p.Grey(x, y), 50, 2 * layout.noise + 4) << x << "," << y;
  }
  const DrawnLine& light = p.cracks[1];
  EXPECT_EQ(light.contrast, -40);
  for (size_t i = 0; i < light.centre.size(); i += 20) {
    const int x = int(light.centre[i].x), y = int(light.centre[i].y);
    EXPECT_NEAR(p.Grey(x, y) - p.Grey(x, y + 20), 40, 2 * layout.noise + 4) << x << "," << y;
  }
  // The sealed band holds its own level; what is reported as its contrast
  // is its depth below the pavement's mean.
  ASSERT_EQ(p.sealed.size(), 1u);
  EXPECT_EQ(p.sealed[0].contrast, layout.grey - 45);
  EXPECT_NEAR(p.Grey(600, 410), 45, layout.noise);
  // Reduced to a third.
  const DrawnLine third = Reduced(dark, 3);
  EXPECT_EQ(third.width, 3);
  EXPECT_EQ(third.centre.front().x, 200);
  EXPECT_EQ(third.centre.front().y, 16);
  EXPECT_EQ(Reduced(p.lines[0], 3).left, 100);
  EXPECT_EQ(Reduced(p.lines[0], 3).right, 139);
  EXPECT_NEAR(DistanceToCentre(third, {200, 10}), 6.0, 1e-9);
  EXPECT_GT(DistanceToCentre(DrawnLine{}, {0, 0}), 1e9);
}

TEST(PavementPictures, WrittenAsJpegAndPng) {
  kvtest::TempDir dir;
  const PavementPicture p = DrawPavement(Scene());
  ASSERT_TRUE(WritePavementJpeg(p, dir.path() + "p.jpg"));
  ASSERT_TRUE(WritePavementPng(p, dir.path() + "p.png"));
  const QImage jpeg(QString::fromStdString(dir.path() + "p.jpg")), png(QString::fromStdString(dir.path() + "p.png"));
  ASSERT_EQ(jpeg.size(), QSize(1800, 600));
  ASSERT_EQ(png.size(), QSize(1800, 600));
  for (auto [x, y] : {std::pair{0, 0}, std::pair{360, 300}, std::pair{1799, 599}, std::pair{600, 410}}) {
    EXPECT_EQ(qRed(png.pixel(x, y)), p.Grey(x, y));
    EXPECT_NEAR(qGreen(jpeg.pixel(x, y)), p.Grey(x, y), 12);
  }
  EXPECT_FALSE(WritePavementJpeg(p, dir.path() + "no/such/folder.jpg"));
}

}  // namespace pavement_test
