// The detectors together on generated pavement pictures: what they write
// lies on what was drawn.
#include "crack/context.h"
#include "crack/crack_lines.h"
#include "crack/crack_segments.h"
#include "crack/image.h"
#include "crack/sealed_cracks.h"
#include "crack/white_lines.h"
#include "tests/crack_planes.h"
#include "tests/test_util.h"
#include "tools/pavement/synthetic_pavement.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace kv;

using CrackDetectionQualityWritten = kvtest::CrackPixelLine;

// The picture through every detector as the pipeline runs them, the lane
// between the painted lines found; the pixels written.
std::vector<CrackDetectionQualityWritten> Detect(const kvtest::TempDir& dir, const pavement::PavementLayout& layout) {
  const std::string stem = dir.path() + "strip";
  EXPECT_TRUE(pavement::WritePavementJpeg(pavement::DrawPavement(layout), stem + ".jpg"));
  CrackImageContext& c = CrackContext;
  InitCrackContext(c);
  EXPECT_EQ(LoadCrackImage(c, stem + ".jpg"), 1);
  PreprocessCrackImage(c);
  DetectWhiteLines(c, 0, 0, c.width, c.height, stem + "_white_lines.txt");
  EXPECT_EQ(c.boxCount, 2);
  CrackLaneLeft = 0;
  CrackLaneRight = c.width;
  if (c.boxCount == 2) {
    CrackLaneLeft = c.boxRight[0] + 1;
    CrackLaneRight = c.boxLeft[1];
  }
  MinCrackLengthPixels = 10;
  // The zone band down the middle of the lane.
  CrackZoneStart = c.width / 2 - 5;
  CrackZoneEnd = c.width / 2 + 5;
  DetectSealedCracks(c, CrackLaneLeft, 0, CrackLaneRight, c.height, stem + "_sealed_crack_pixels.txt",
                     stem + "_sealed_crack_length.txt");
  DetectDarkAndLightCracks(c, 1, CrackLaneLeft, 0, CrackLaneRight, c.height, stem + "_crack_pixels.txt",
                           stem + "_crack_lenght.txt");
  SaveCrackMap(c, stem + "_crack_map.jpg");
  FreeCrackContext(c);
  return kvtest::ParseCrackPixels(kvtest::ReadFile(stem + "_crack_pixels.txt"));
}

// The share of the drawn centre line's points with a written pixel of the
// flag within 2 pixels.
double Recall(const pavement::DrawnLine& drawn, const std::vector<CrackDetectionQualityWritten>& written, int flag) {
  if (drawn.centre.empty()) return 0;
  int found = 0;
  for (const pavement::Point& p : drawn.centre) {
    for (const CrackDetectionQualityWritten& w : written)
      if (w.flag == flag && std::hypot(w.x - p.x, w.y - p.y) <= 2.0) {
        ++found;
        break;
      }
  }
  return double(found) / double(drawn.centre.size());
}

TEST(CrackDetectionQuality, ADarkCrackAndABrightLineAreWrittenOnTheirCentreLines) {
  kvtest::TempDir dir;
  pavement::PavementLayout layout;
  layout.lines = pavement::LaneEdgeLines(layout.width);
  // Both from the top edge to the bottom one: the ends of a line drawn
  // inside the picture are found as small blobs around them.
  layout.cracks.push_back({{{1200, -30}, {1500, 1000}, {1450, 2100}}, 6, 50});
  layout.cracks.push_back({{{2700, -30}, {2950, 2100}}, 6, -45});
  const pavement::PavementPicture picture = pavement::DrawPavement(layout);
  const pavement::DrawnLine crack = pavement::Reduced(picture.cracks[0], 3);
  const pavement::DrawnLine line = pavement::Reduced(picture.cracks[1], 3);
  const std::vector<CrackDetectionQualityWritten> written = Detect(dir, layout);
  int onCrack = 0, onLine = 0;
  for (const CrackDetectionQualityWritten& w : written) {
    const pavement::Point p{double(w.x), double(w.y)};
    const double toCrack = pavement::DistanceToCentre(crack, p), toLine = pavement::DistanceToCentre(line, p);
    if (w.flag == 1) {
      EXPECT_LE(toCrack, 2.0) << w.x << ", " << w.y << " (crack)";
      ++onCrack;
    } else {
      EXPECT_LE(toLine, 2.0) << w.x << ", " << w.y << " (line)";
      ++onLine;
    }
  }
  const double crackRecall = Recall(crack, written, 1), lineRecall = Recall(line, written, 0);
  std::printf("crack: %d pixels written, recall %.3f; bright line: %d pixels written, recall %.3f\n", onCrack,
              crackRecall, onLine, lineRecall);
  EXPECT_GT(crackRecall, 0.9);
  EXPECT_GT(lineRecall, 0.9);
}

}  // namespace

namespace {

TEST(CrackDetectionQuality, CleanPavementWritesNoCrackPixels) {
  kvtest::TempDir dir;
  for (uint32_t seed : {1u, 7u}) {
    pavement::PavementLayout layout;
    layout.seed = seed;
    layout.lines = pavement::LaneEdgeLines(layout.width);
    EXPECT_TRUE(Detect(dir, layout).empty()) << seed;
  }
}

}  // namespace
