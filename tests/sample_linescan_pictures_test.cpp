// The sample survey's line-scan thumbnails ("7t.jpg"): each is its strip
// ("7.jpg") reduced, the strip's time stamp included, so that the line-scan
// window, which shows the thumbnail first while one steps, shows the same
// pavement at the same scale as the strip that replaces it.
#include "test_util.h"

#include <QImage>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The mean difference of the two pictures' grey levels, 0 to 255, over a
// part of the picture (fractions of its width and height).
double MeanDifference(const QImage& a, const QImage& b, double x0, double y0, double x1, double y1) {
  const int w = a.width(), h = a.height();
  double sum = 0;
  int n = 0;
  for (int y = int(y0 * h); y < int(y1 * h); ++y)
    for (int x = int(x0 * w); x < int(x1 * w); ++x) {
      sum += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
      ++n;
    }
  return n > 0 ? sum / n : 0.0;
}

TEST(SampleLinescanPictures, EveryThumbnailIsItsStripReduced) {
  kvtest::TempDir dir;
  ASSERT_EQ(kvtest::CopySample(dir.path() + "sample"), 0);
  std::vector<std::filesystem::path> thumbnails;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path() + "sample/DATA")) {
    const std::string name = e.path().filename().string();
    if (name.size() > 6 && name.substr(name.size() - 6) == "7t.jpg") thumbnails.push_back(e.path());
  }
  std::sort(thumbnails.begin(), thumbnails.end());
  ASSERT_GT(thumbnails.size(), 100u);
  int compared = 0, small = 0;
  // Every seventh: the full-size strips of the first records and the
  // smaller ones after them, in both sets.
  for (size_t i = 0; i < thumbnails.size(); i += 7) {
    std::string strip = thumbnails[i].string();
    strip.replace(strip.size() - 6, 6, "7.jpg");
    if (!std::filesystem::exists(strip)) continue;  // the strip the sample lacks
    SCOPED_TRACE(thumbnails[i].string());
    const QImage thumb(QString::fromStdString(thumbnails[i].string()));
    const QImage full(QString::fromStdString(strip));
    ASSERT_FALSE(thumb.isNull());
    ASSERT_FALSE(full.isNull());
    EXPECT_EQ(full.width(), thumb.width() * 8);
    EXPECT_EQ(full.height(), thumb.height() * 8);
    const QImage reduced = full.scaled(thumb.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Over the whole picture, and over the corner that holds the time stamp.
    EXPECT_LT(MeanDifference(thumb, reduced, 0, 0, 1, 1), 6.0);
    EXPECT_LT(MeanDifference(thumb, reduced, 0, 0.75, 0.75, 1), 10.0);
    ++compared;
    small += full.width() < 4096;
  }
  EXPECT_GT(compared, 20);
  EXPECT_GT(small, 10);
}

}  // namespace
