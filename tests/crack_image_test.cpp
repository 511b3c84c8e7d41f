// The crack picture: loading at a third, the blur, the brightness
// correction, the region fills, drawing and the crack map.
#include "crack/context.h"
#include "crack/image.h"
#include "crack/sealed_cracks.h"
#include "imaging/image_lib.h"
#include "tests/crack_planes.h"
#include "tests/test_util.h"
#include "tools/pavement/synthetic_pavement.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace kv;

using kvtest::Plane;

std::vector<uint8_t> Bytes(const CrackImageContext& c) {
  return std::vector<uint8_t>(c.pixels.get(), c.pixels.get() + size_t(c.stride) * size_t(c.height));
}

// A PNG written by Qt, not by the library under test.
void WritePng(const std::string& path, int w, int h, auto rgbAt) {
  QImage image(w, h, QImage::Format_RGB888);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const auto [r, g, b] = rgbAt(x, y);
      image.setPixel(x, y, qRgb(r, g, b));
    }
  ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG"));
}

// The grey levels of the lower half's bands of the load fixture.
constexpr int kBandLevels[10] = {0, 251, 252, 253, 254, 255, 128, 1, 250, 5};

std::string LoadFixture(const kvtest::TempDir& dir) {
  const std::string path = dir.path() + "load.png";
  // The top half red 200, green 100, blue 50; the lower half in grey bands
  // 30 columns wide.
  WritePng(path, 300, 150, [](int x, int y) {
    if (y < 75) return std::tuple{200, 100, 50};
    const int v = kBandLevels[x / 30];
    return std::tuple{v, v, v};
  });
  return path;
}

TEST(CrackImageLoad, AThirdOfEachSideBlueFirstTopRowFirstAndClamped) {
  kvtest::TempDir dir;
  const std::string path = LoadFixture(dir);
  CrackImageContext c;
  InitCrackContext(c);
  ASSERT_EQ(LoadCrackImage(c, path), 1);
  EXPECT_EQ(c.width, 100);
  EXPECT_EQ(c.height, 50);
  EXPECT_EQ(c.stride, 300);
  EXPECT_EQ(c.bitmap, nullptr);
  // The first row in memory is the picture's top row; channel 0 is blue.
  for (int x : {0, 50, 99}) {
    EXPECT_EQ(c.Pixel(x, 0)[0], 50) << x;
    EXPECT_EQ(c.Pixel(x, 0)[1], 100) << x;
    EXPECT_EQ(c.Pixel(x, 0)[2], 200) << x;
  }
  // Inside each band (away from the box filter's mixing at its sides): 0
  // becomes 1, 251 to 255 become 250, the rest stay.
  for (int band = 0; band < 10; ++band) {
    const int want = kBandLevels[band] == 0 ? 1 : std::min(kBandLevels[band], 250);
    for (int y = 27; y < 49; y += 7)
      for (int x = band * 10 + 1; x < band * 10 + 9; ++x)
        for (int ch = 0; ch < 3; ++ch) ASSERT_EQ(c.Pixel(x, y)[ch], want) << "band " << band << " x " << x;
  }
  FreeCrackContext(c);
  EXPECT_FALSE(c.HasPixels());
}

TEST(CrackImageLoad, UnreadableTinyAndMissingFilesLoadNothing) {
  kvtest::TempDir dir;
  kvtest::WriteFile(dir.path() + "text.jpg", "not a picture at all");
  WritePng(dir.path() + "tiny.png", 2, 9, [](int, int) { return std::tuple{9, 9, 9}; });
  CrackImageContext c;
  for (const char* name : {"text.jpg", "tiny.png", "missing.jpg", ""}) {
    InitCrackContext(c);
    EXPECT_EQ(LoadCrackImage(c, dir.path() + name), 0) << name;
    EXPECT_FALSE(c.HasPixels()) << name;
    EXPECT_EQ(c.pixels, nullptr) << name;
    EXPECT_EQ(c.width, 0) << name;
    EXPECT_EQ(c.bitmap, nullptr) << name;
  }
}

TEST(CrackImageLoad, ASecondLoadReplacesTheFirstAndAFailedOneLeavesNone) {
  kvtest::TempDir dir;
  const std::string first = LoadFixture(dir);
  const std::string second = dir.path() + "second.png";
  WritePng(second, 600, 90, [](int, int) { return std::tuple{30, 60, 90}; });
  CrackImageContext c;
  InitCrackContext(c);
  ASSERT_EQ(LoadCrackImage(c, first), 1);
  ASSERT_EQ(LoadCrackImage(c, second), 1);
  EXPECT_EQ(c.width, 200);
  EXPECT_EQ(c.height, 30);
  EXPECT_EQ(c.stride, 600);
  EXPECT_EQ(c.Pixel(199, 29)[0], 90);
  EXPECT_EQ(c.Pixel(0, 0)[2], 30);
  // A picture that does not load leaves no pixels of the one before, so no
  // later stage can work on them by mistake.
  EXPECT_EQ(LoadCrackImage(c, dir.path() + "missing.png"), 0);
  EXPECT_FALSE(c.HasPixels());
  EXPECT_EQ(c.width, 0);
  FreeCrackContext(c);
}

TEST(CrackImageLoad, AGeneratedJpegLoadsAtAThird) {
  kvtest::TempDir dir;
  pavement::PavementLayout layout;
  layout.lines = pavement::LaneEdgeLines(layout.width);
  const pavement::PavementPicture picture = pavement::DrawPavement(layout);
  const std::string path = dir.path() + "strip.jpg";
  ASSERT_TRUE(pavement::WritePavementJpeg(picture, path));
  CrackImageContext c;
  InitCrackContext(c);
  ASSERT_EQ(LoadCrackImage(c, path), 1);
  EXPECT_EQ(c.width, 1365);
  EXPECT_EQ(c.height, 682);
  // The painted line is bright, the pavement beside it is not.
  const pavement::Rect line = pavement::Reduced(picture.lines[0], 3);
  EXPECT_GT(c.Pixel((line.left + line.right) / 2, 300)[1], 215);
  EXPECT_LT(c.Pixel(line.right + 20, 300)[1], 140);
  FreeCrackContext(c);
}

// A JPEG with the height and width of its frame header set to others, as a
// damaged or crafted file claims them.
std::string WithDeclaredSize(std::string jpeg, int width, int height) {
  for (size_t i = 2; i + 9 < jpeg.size() && uint8_t(jpeg[i]) == 0xFF;) {
    const uint8_t marker = uint8_t(jpeg[i + 1]);
    if (marker >= 0xC0 && marker <= 0xC3) {
      jpeg[i + 5] = char(height >> 8), jpeg[i + 6] = char(height & 255);
      jpeg[i + 7] = char(width >> 8), jpeg[i + 8] = char(width & 255);
      return jpeg;
    }
    i += 2 + ((size_t(uint8_t(jpeg[i + 2])) << 8) | uint8_t(jpeg[i + 3]));
  }
  ADD_FAILURE() << "no frame header";
  return jpeg;
}

std::string QtJpeg(int width, int height) {
  QImage image(width, height, QImage::Format_Grayscale8);
  image.fill(120);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, "JPEG", 50));
  return bytes.toStdString();
}

// The largest picture taken is the largest a survey camera writes: 64
// megapixels, whatever the shape, each side at most kImgMaxSide.
TEST(CrackImageLoad, TheLargestPictureTakenIsSixtyFourMegapixels) {
  struct Case {
    int64_t width, height;
    bool accepted;
  } cases[] = {{8192, 8192, true},   {8192, 8193, false},  {9248, 6936, true},      {30000, 30000, false},
               {30000, 9, true},     {30001, 9, false},    {12000, 6000, false},   {0, 10, false},
               {kImgMaxPixels, 1, false}};
  for (const Case& c : cases) EXPECT_EQ(ImgSidesAccepted(c.width, c.height), c.accepted) << c.width << "x" << c.height;
}

// A picture that claims more than the program takes is refused by both
// loaders before its pixels are allocated: a real picture one pixel too
// wide, and a line-scan picture of a few hundred bytes whose header claims
// 65000 x 65000 (12.7 GB of 24-bit pixels), loaded in a child process whose
// address space could not hold them. A picture after them loads.
TEST(CrackImageLoad, APictureClaimingMoreThanTheLargestSideIsRefusedBeforeItsPixels) {
  kvtest::TempDir dir;
  const std::string wide = dir.path() + "wide.jpg", huge = dir.path() + "huge.jpg", good = dir.path() + "good.jpg";
  kvtest::WriteFile(wide, QtJpeg(kImgMaxSide + 3, 9));
  kvtest::WriteFile(huge, WithDeclaredSize(QtJpeg(96, 48), 65000, 65000));
  kvtest::WriteFile(good, QtJpeg(kImgMaxSide - 3, 9));
  ASSERT_LT(kvtest::ReadFile(huge).size(), 2000u);
  CrackImageContext c;
  InitCrackContext(c);
  EXPECT_EQ(LoadCrackImage(c, wide), 0);
  EXPECT_FALSE(c.HasPixels());
  Bitmap b;
  EXPECT_EQ(ImgLoadFile(wide, b), kImgBadFile);
  ASSERT_EQ(LoadCrackImage(c, good), 1);
  EXPECT_EQ(c.width, (kImgMaxSide - 3) / 3);
  FreeCrackContext(c);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    long sizeKb = 0;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("VmSize:", 0) == 0) sizeKb = std::atol(line.c_str() + 7);
    const rlim_t room = rlim_t(sizeKb) * 1024 + (rlim_t(1) << 30);
    const rlimit limit{room, room};
    ::setrlimit(RLIMIT_AS, &limit);
    CrackImageContext h;
    InitCrackContext(h);
    int failed = 0;
    if (LoadCrackImage(h, huge) != 0 || h.HasPixels()) failed |= 1;
    Bitmap hb;
    if (ImgLoadFile(huge, hb) != kImgBadFile) failed |= 2;
    if (LoadCrackImage(h, good) != 1) failed |= 4;
    FreeCrackContext(h);
    ::_exit(failed);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(CrackContextLifecycle, InitClearsWhatAPictureLeftAndFreeReleasesIt) {
  CrackImageContext c;
  Plane(c, 10, 10);
  c.boxCount = 3;
  c.sealedX = {1, 2};
  c.sealedY = {3, 4};
  c.sealedCount = 2;
  c.widthHistH[4] = 7;
  c.widthHistV[2] = 5;
  c.whiteLinesPath = "a";
  c.sealedLengthPath = "b";
  c.initialised = 0;
  InitCrackContext(c);
  EXPECT_EQ(c.initialised, 1);
  EXPECT_FALSE(c.HasPixels());
  EXPECT_EQ(c.boxCount, 0);
  EXPECT_EQ(c.sealedCount, 0);
  EXPECT_TRUE(c.sealedX.empty());
  EXPECT_EQ(c.widthHistH[4], 0);
  EXPECT_EQ(c.widthHistV[2], 0);
  EXPECT_TRUE(c.whiteLinesPath.empty());
  EXPECT_TRUE(c.sealedLengthPath.empty());
  Plane(c, 10, 10);
  c.sealedX = {1};
  c.sealedY = {1};
  c.sealedCount = 1;
  FreeCrackContext(c);
  EXPECT_FALSE(c.HasPixels());
  EXPECT_EQ(c.sealedCount, 0);
  EXPECT_TRUE(c.sealedX.empty() && c.sealedY.empty());
}

TEST(CrackBoxBlur, RadiusBelowOneChangesNothing) {
  CrackImageContext c;
  Plane(c, 9, 7);
  for (size_t i = 0; i < size_t(c.stride * c.height); ++i) c.pixels[i] = uint8_t(i * 37 % 251);
  const std::vector<uint8_t> before = Bytes(c);
  BoxBlur(c, 0);
  BoxBlur(c, -3);
  EXPECT_EQ(Bytes(c), before);
}

TEST(CrackBoxBlur, AUniformPlaneStaysUniformAndOnlyChannelZeroChanges) {
  for (int radius : {1, 5, 9}) {
    for (auto [w, h] : {std::pair{40, 30}, std::pair{4, 3}}) {
      CrackImageContext c;
      Plane(c, w, h, 77);
      for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
          c.Pixel(x, y)[1] = uint8_t(x);
          c.Pixel(x, y)[2] = uint8_t(y);
        }
      BoxBlur(c, radius);
      for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
          ASSERT_EQ(c.Pixel(x, y)[0], 77) << radius << " " << w;
          ASSERT_EQ(c.Pixel(x, y)[1], x);
          ASSERT_EQ(c.Pixel(x, y)[2], y);
        }
    }
  }
}

TEST(CrackBoxBlur, AStepEdgeWithTheEdgeColumnsRepeated) {
  // Columns 0..3 at 10, 4..7 at 40, the same in every row.
  struct Case {
    int radius;
    std::vector<int> want;
  };
  for (const Case& k : {Case{1, {10, 10, 10, 20, 30, 40, 40, 40}}, Case{2, {10, 10, 16, 22, 28, 34, 40, 40}},
                        Case{9, {19, 21, 22, 24, 25, 27, 28, 30}}}) {
    CrackImageContext c;
    Plane(c, 8, 5);
    for (int32_t y = 0; y < 5; ++y)
      for (int32_t x = 0; x < 8; ++x) c.Pixel(x, y)[0] = x < 4 ? 10 : 40;
    BoxBlur(c, k.radius);
    for (int32_t y = 0; y < 5; ++y)
      for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(c.Pixel(x, y)[0], k.want[size_t(x)]) << k.radius << " x " << x;
  }
}

TEST(CrackBoxBlur, EachPassTruncatesOnItsOwn) {
  // Two pixels of 5 two rows apart: each row's mean truncates to 1, their
  // column mean of 2 / 3 to 0, where the mean of the square (10 / 9) is 1.
  CrackImageContext c;
  Plane(c, 5, 5, 0);
  c.Pixel(2, 1)[0] = 5;
  c.Pixel(2, 3)[0] = 5;
  BoxBlur(c, 1);
  EXPECT_EQ(c.Pixel(2, 2)[0], 0);
  EXPECT_EQ(c.Pixel(2, 1)[0], 0);  // (1 + 1 + 0) / 3
  EXPECT_EQ(c.Pixel(2, 0)[0], 0);  // rows -1, 0, 1: (0 + 0 + 1) / 3
}

TEST(CrackPreprocess, BorderGainsAs32BitFloats) {
  const std::vector<float> g = CrackBorderGains(682);
  ASSERT_EQ(g.size(), 682u);
  EXPECT_EQ(g[0], 1.3f);
  const float inner = float(1.0 + 0.3 * (1.0 - 69.0 / 70.0));
  EXPECT_EQ(inner, 1.00428569316864013671875f);
  EXPECT_EQ(g[69], inner);
  for (int j = 70; j <= 612; ++j) ASSERT_EQ(g[size_t(j)], inner) << j;
  EXPECT_EQ(g[613], inner);
  EXPECT_EQ(g[681], float(1.0 + 0.3 * (1.0 - 1.0 / 70.0)));
  EXPECT_EQ(g[681], 1.29571425914764404296875f);
  EXPECT_EQ(g[35], float(1.0 + 0.3 * 0.5));
  // Narrower than 140 columns the right border's gain wins where both apply.
  const std::vector<float> narrow = CrackBorderGains(100);
  EXPECT_EQ(narrow[40], float(1.0 + 0.3 * (1.0 - 60.0 / 70.0)));
  EXPECT_EQ(narrow[20], float(1.0 + 0.3 * (1.0 - 20.0 / 70.0)));
}

TEST(CrackPreprocess, BorderGainTruncatesAndClampsChannelsZeroAndOne) {
  CrackImageContext c;
  Plane(c, 682, 7);
  // Column, value, value after.
  const int cases[][3] = {{300, 234, 235}, {300, 200, 200}, {300, 3, 5}, {0, 200, 250}, {0, 100, 130},
                          {681, 100, 129}, {69, 250, 250}};
  for (int row = 0; row < 7; ++row) {
    uint8_t* p = c.Pixel(cases[row][0], row);
    p[0] = p[1] = p[2] = uint8_t(cases[row][1]);
  }
  ApplyCrackBorderGain(c);
  for (int row = 0; row < 7; ++row) {
    const auto& k = cases[row];
    const uint8_t* p = c.Pixel(k[0], row);
    EXPECT_EQ(p[0], k[2]) << "column " << k[0] << " value " << k[1];
    EXPECT_EQ(p[1], k[2]) << "column " << k[0] << " value " << k[1];
    EXPECT_EQ(p[2], k[1]) << "channel 2 keeps its value";
  }
}

TEST(CrackPreprocess, ContrastGainFromTheMidRangeMean) {
  CrackImageContext c;
  Plane(c, 5, 1);
  const uint8_t values[5] = {20, 100, 110, 120, 200};
  for (int x = 0; x < 5; ++x) c.Pixel(x, 0)[0] = values[x];
  // Bounds 24 and 170: the mean of 100, 110 and 120 is 110.
  const float gain = CrackContrastGain(c);
  EXPECT_EQ(gain, float(150.0 / 110.0));
  for (int x = 0; x < 5; ++x) c.Pixel(x, 0)[1] = values[x];
  c.Pixel(0, 0)[1] = 3;
  ApplyCrackContrastGain(c, gain);
  const int want[5] = {5, 136, 150, 163, 250};
  for (int x = 0; x < 5; ++x)
    for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(c.Pixel(x, 0)[ch], want[x]) << x;
  // The mean is truncated: 100 and 101 give 100.
  Plane(c, 4, 1);
  const uint8_t two[4] = {50, 100, 101, 150};
  for (int x = 0; x < 4; ++x) c.Pixel(x, 0)[0] = two[x];
  EXPECT_EQ(CrackContrastGain(c), 1.5f);
}

TEST(CrackPreprocess, UniformAndTwoLevelPicturesKeepTheirValues) {
  // No value lies strictly between the statistics' bounds: the contrast gain
  // is 1 and the border-corrected values pass unchanged.
  CrackImageContext c;
  Plane(c, 682, 40, 100);
  EXPECT_EQ(CrackContrastGain(c), 1.0f);
  PreprocessCrackImage(c);
  const std::vector<float> gains = CrackBorderGains(682);
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 682; ++x)
      for (int ch = 0; ch < 3; ++ch) ASSERT_EQ(c.Pixel(x, y)[ch], int(100.0f * gains[size_t(x)])) << x;
  Plane(c, 682, 40, 100);
  for (int32_t y = 20; y < 40; ++y)
    for (int32_t x = 0; x < 682; ++x) c.Pixel(x, y)[0] = c.Pixel(x, y)[1] = c.Pixel(x, y)[2] = 110;
  PreprocessCrackImage(c);
  EXPECT_EQ(c.Pixel(300, 5)[1], 100);
  EXPECT_EQ(c.Pixel(300, 30)[0], 110);
  EXPECT_EQ(c.Pixel(0, 30)[2], 143);
}

TEST(CrackPreprocess, AGeneratedPictureEndsInThreeEqualChannelsWithItsMidRangeAt150) {
  kvtest::TempDir dir;
  pavement::PavementLayout layout;
  layout.width = 2048;
  layout.height = 1024;
  layout.gradient = 0;
  layout.lines = pavement::LaneEdgeLines(layout.width);
  layout.cracks.push_back({{{700, 100}, {900, 500}, {1000, 900}}, 9, 60});
  layout.sealed.push_back({{{1400, 0}, {1420, 1023}}, 24, 40});
  const std::string path = dir.path() + "p.jpg";
  ASSERT_TRUE(pavement::WritePavementJpeg(pavement::DrawPavement(layout), path));
  CrackImageContext c;
  InitCrackContext(c);
  ASSERT_EQ(LoadCrackImage(c, path), 1);
  PreprocessCrackImage(c);
  int64_t sum = 0, count = 0;
  for (int32_t y = 0; y < c.height; ++y)
    for (int32_t x = 0; x < c.width; ++x) {
      const uint8_t* p = c.Pixel(x, y);
      ASSERT_GE(p[0], 5);
      ASSERT_LE(p[0], 250);
      ASSERT_EQ(p[1], p[0]);
      ASSERT_EQ(p[2], p[0]);
      // The plain pavement, away from the borders' gain.
      if (x >= 160 && x <= 220) {
        sum += p[0];
        ++count;
      }
    }
  EXPECT_NEAR(double(sum) / double(count), 150.0, 6.0);
  FreeCrackContext(c);
}

TEST(CrackRegionFill, SeedsIsolatedPixelsAndShortLines) {
  CrackImageContext c;
  Plane(c, 20, 10, 0);
  int32_t l = -1, t = -1, r = -1, b = -1;
  // A seed without the value: nothing filled, the box is the seed.
  EXPECT_EQ(GrowRegion(c, 4, 5, 1, 255, l, t, r, b), 0);
  EXPECT_EQ(std::tuple(l, t, r, b), std::tuple(4, 5, 4, 5));
  EXPECT_EQ(MeasureRegion(c, 4, 5, 1, 255), 0);
  // An isolated pixel.
  c.Pixel(7, 2)[1] = 255;
  EXPECT_EQ(GrowRegion(c, 7, 2, 1, 255, l, t, r, b), 0);
  EXPECT_EQ(std::tuple(l, t, r, b), std::tuple(7, 2, 7, 2));
  EXPECT_EQ(c.Pixel(7, 2)[1], 254);
  c.Pixel(7, 2)[1] = 255;
  EXPECT_EQ(MeasureRegion(c, 7, 2, 1, 255), 1);
  // Three in a row, and three diagonally (8-connected); the fill stays in
  // its channel.
  for (int x = 10; x < 13; ++x) c.Pixel(x, 6)[2] = 255;
  for (int k = 0; k < 3; ++k) c.Pixel(2 + k, 6 + k)[2] = 255;
  EXPECT_EQ(GrowRegion(c, 11, 6, 2, 255, l, t, r, b), 2);
  EXPECT_EQ(std::tuple(l, t, r, b), std::tuple(10, 6, 12, 6));
  EXPECT_EQ(MeasureRegion(c, 3, 7, 2, 255), 3);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(c.Pixel(2 + k, 6 + k)[2], 254);
  EXPECT_EQ(c.Pixel(11, 6)[1], 0);
}

TEST(CrackRegionFill, TheFrontierLimitSplitsALargeRegion) {
  // A comb: a row with 300 teeth of 499 pixels hanging from it, a pixel
  // apart. Filled from the row's left end, every round reaches one more
  // tooth while the earlier ones grow on, until a round passes 199 pixels:
  // the teeth whose tips are left unexpanded then are never reached again.
  CrackImageContext c;
  Plane(c, 600, 500, 0);
  for (int32_t x = 0; x < 600; ++x) c.Pixel(x, 0)[1] = 255;
  for (int32_t x = 0; x < 600; x += 2)
    for (int32_t y = 1; y < 500; ++y) c.Pixel(x, y)[1] = 255;
  int32_t l, t, r, b;
  const int reached = GrowRegion(c, 0, 0, 1, 255, l, t, r, b);
  int filled = 0, left = 0;
  int32_t firstLeftX = -1, firstLeftY = -1;
  for (int32_t y = 0; y < 500; ++y)
    for (int32_t x = 0; x < 600; ++x) {
      filled += c.Pixel(x, y)[1] == 254;
      if (c.Pixel(x, y)[1] == 255) {
        if (left++ == 0) firstLeftX = x, firstLeftY = y;
      }
    }
  // Every pixel queued was filled; part of the comb was never reached, and
  // it starts a region of its own.
  EXPECT_EQ(filled, reached + 1);
  EXPECT_GT(left, 0);
  EXPECT_EQ(filled + left, 600 + 300 * 499);
  EXPECT_EQ(std::tuple(l, t), std::tuple(0, 0));
  ASSERT_GE(firstLeftX, 0);
  EXPECT_GT(MeasureRegion(c, firstLeftX, firstLeftY, 1, 255), 0);
}

TEST(CrackRegionFill, AFrontierHoldsAtMost200) {
  // A seed on a full row of 450 pixels: the frontier never holds more than
  // two pixels, so the whole row is reached.
  CrackImageContext c;
  Plane(c, 450, 3, 0);
  for (int32_t x = 0; x < 450; ++x) c.Pixel(x, 1)[0] = 9;
  EXPECT_EQ(MeasureRegion(c, 225, 1, 0, 9), 450);
  // A seed in the middle of a filled square: the first ring is 8, and the
  // ring that would pass 200 is cut, never a frontier past 200.
  Plane(c, 101, 101, 9);
  const int taken = MeasureRegion(c, 50, 50, 0, 9);
  EXPECT_GT(taken, 200);
  EXPECT_LT(taken, 101 * 101);
}

bool Painted(const CrackImageContext& c, int x, int y) { return c.Pixel(x, y)[2] == 255; }

TEST(CrackDrawing, LinesRunDownwardsOrToTheLeftShortAndPaintTheirLeftNeighbours) {
  CrackImageContext c;
  Plane(c, 20, 16, 0);
  // Upwards (steep, y2 < y1): nothing.
  DrawCrackLine(c, 5, 10, 5, 4, 255, -1, -1);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 20; ++x) ASSERT_FALSE(Painted(c, x, y)) << x << "," << y;
  // Right to left: 10 down to 5 with their left neighbours, 4 itself not a
  // point of the line.
  DrawCrackLine(c, 10, 5, 4, 5, 255, -1, -1);
  for (int32_t x = 0; x < 20; ++x) EXPECT_EQ(Painted(c, x, 5), x >= 4 && x <= 10) << x;
  // Left to right: both ends.
  Plane(c, 20, 16, 0);
  DrawCrackLine(c, 4, 7, 10, 7, 255, -1, -1);
  for (int32_t x = 0; x < 20; ++x) EXPECT_EQ(Painted(c, x, 7), x >= 3 && x <= 10) << x;
  // Steep downwards: x = 5 + 2 (y - 4) / 6, truncated.
  Plane(c, 20, 16, 0);
  DrawCrackLine(c, 5, 4, 7, 10, 255, -1, -1);
  for (int32_t y = 4; y <= 10; ++y) {
    const int x = 5 + 2 * (y - 4) / 6;
    EXPECT_TRUE(Painted(c, x, y) && Painted(c, x - 1, y)) << y;
    EXPECT_FALSE(Painted(c, x + 1, y) || Painted(c, x - 2, y)) << y;
  }
  EXPECT_FALSE(Painted(c, 5, 3) || Painted(c, 7, 11));
  // Shallow, right to left and falling: y = 12 + (-4) (x - 14) / (-8).
  Plane(c, 20, 16, 0);
  DrawCrackLine(c, 14, 12, 6, 8, 255, -1, -1);
  for (int32_t x = 14; x > 6; --x) EXPECT_TRUE(Painted(c, x, 12 + (-4) * (x - 14) / (-8))) << x;
}

TEST(CrackDrawing, EndPointsHeldInsideAndColoursToTheirChannels) {
  CrackImageContext c;
  Plane(c, 20, 10, 7);
  DrawCrackLine(c, -5, 3, 50, 3, 300, -1, 0);
  for (int32_t x = 0; x < 20; ++x) {
    EXPECT_EQ(c.Pixel(x, 3)[2], 255) << x;  // red, above 255 held at 255
    EXPECT_EQ(c.Pixel(x, 3)[1], 7) << x;    // green below 0: left alone
    EXPECT_EQ(c.Pixel(x, 3)[0], 0) << x;    // blue
  }
  Plane(c, 20, 10, 7);
  DrawCrackLine(c, 3, -2, 3, 100, 255, 255, 255);
  for (int32_t y = 0; y < 10; ++y) {
    EXPECT_EQ(c.Pixel(3, y)[0] == 255, y >= 1) << y;  // rows 1 to 9
    EXPECT_EQ(c.Pixel(2, y)[0] == 255, y >= 1) << y;
  }
  // The last row and column are never reached from beyond them.
  Plane(c, 20, 10, 7);
  DrawCrackLine(c, 25, 30, 25, 40, 1, 2, 3);
  EXPECT_EQ(c.Pixel(19, 9)[0], 7);
  DrawCrackLine(c, 19, 5, 30, 5, 1, 2, 3);
  EXPECT_EQ(c.Pixel(19, 5)[0], 7);  // from 19 down to 19 + 1: nothing
}

TEST(CrackDrawing, TheThickRectangleIsThreeLinesInside) {
  CrackImageContext c;
  Plane(c, 30, 24, 0);
  DrawThickRectangle(c, 5, 4, 20, 18, 255, 0, 255);
  // Three outlines shrunk by 0, 1 and 2; every point with its left neighbour.
  auto want = [](int x, int y) {
    for (int i = 0; i < 3; ++i) {
      const int l = 5 + i, t = 4 + i, r = 20 - i, b = 18 - i;
      const bool vertical = (x == l || x == l - 1 || x == r || x == r - 1) && y >= t && y <= b;
      const bool horizontal = (y == t || y == b) && x >= l - 1 && x <= r;
      if (vertical || horizontal) return true;
    }
    return false;
  };
  for (int32_t y = 0; y < 24; ++y)
    for (int32_t x = 0; x < 30; ++x) {
      const uint8_t* p = c.Pixel(x, y);
      EXPECT_EQ(p[2] == 255 && p[1] == 0 && p[0] == 255, want(x, y)) << x << "," << y;
    }
  EXPECT_EQ(c.Pixel(8, 10)[0], 0);  // inside the frame
  EXPECT_EQ(c.Pixel(7, 10)[0], 255);
}

TEST(CrackDrawing, SealedPointsAreGreenTwoByTwoBlocks) {
  CrackImageContext c;
  Plane(c, 12, 12, 100);
  c.sealedX = {0, 6, 11, 40};
  c.sealedY = {0, 6, 0, 3};
  c.sealedCount = 4;
  DrawSealedCrackPoints(c);
  auto green = [&](int x, int y) {
    const uint8_t* p = c.Pixel(x, y);
    return p[0] == 0 && p[1] == 255 && p[2] == 0;
  };
  int count = 0;
  for (int32_t y = 0; y < 12; ++y)
    for (int32_t x = 0; x < 12; ++x) count += green(x, y);
  EXPECT_EQ(count, 1 + 4 + 2);
  EXPECT_TRUE(green(0, 0) && green(5, 5) && green(6, 5) && green(5, 6) && green(6, 6) && green(10, 0) &&
              green(11, 0));
}

TEST(CrackMap, AnUnknownExtensionSavesNoPictureButBothSealedFiles) {
  kvtest::TempDir dir;
  CrackImageContext c;
  Plane(c, 60, 40, 120);
  c.sealedPixelsPath = dir.path() + "s_sealed_crack_pixels.txt";
  c.sealedLengthPath = dir.path() + "s_sealed_crack_length.txt";
  c.sealedX = {10, 12};
  c.sealedY = {20, 20};
  c.sealedCount = 2;
  c.sealedLengthH = 3;
  c.sealedLengthV = 11;
  SaveCrackMap(c, dir.path() + "x.xyz");
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "x.xyz"));
  EXPECT_EQ(kvtest::ReadFile(c.sealedPixelsPath), "1\t10\t20\t0\r\n2\t12\t20\t0\r\n");
  EXPECT_EQ(kvtest::ReadFile(c.sealedLengthPath),
            "[Dark Cracks]\r\nCrackPixelWidth\tDirection\tTotalLengthPixels\r\n>5\tH\t3\r\n>5\tV\t11\r\n");
  // Without pixels the files are still written.
  InitCrackContext(c);
  c.sealedPixelsPath = dir.path() + "e_sealed_crack_pixels.txt";
  c.sealedLengthPath = dir.path() + "e_sealed_crack_length.txt";
  SaveCrackMap(c, dir.path() + "e.jpg");
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "e.jpg"));
  EXPECT_EQ(kvtest::ReadFile(c.sealedPixelsPath), "");
  EXPECT_EQ(kvtest::ReadFile(c.sealedLengthPath),
            "[Dark Cracks]\r\nCrackPixelWidth\tDirection\tTotalLengthPixels\r\n>5\tH\t0\r\n>5\tV\t0\r\n");
}

TEST(CrackMap, AJpegMapShowsTheMagentaBoxesAndGreenPoints) {
  kvtest::TempDir dir;
  CrackImageContext c;
  Plane(c, 120, 90, 128);
  c.boxCount = 1;
  c.boxLeft[0] = 10;
  c.boxTop[0] = 10;
  c.boxRight[0] = 60;
  c.boxBottom[0] = 80;
  c.sealedX = {101};
  c.sealedY = {41};
  c.sealedCount = 1;
  c.sealedPixelsPath = dir.path() + "m_sealed_crack_pixels.txt";
  c.sealedLengthPath = dir.path() + "m_sealed_crack_length.txt";
  const std::string map = dir.path() + "m_crack_map.jpg";
  kvtest::WriteFile(map, "the old map");
  SaveCrackMap(c, map);
  // The boxes are drawn into the pixels too.
  EXPECT_EQ(c.Pixel(11, 40)[0], 255);
  EXPECT_EQ(c.Pixel(11, 40)[1], 0);
  EXPECT_EQ(c.Pixel(11, 40)[2], 255);
  const QImage saved(QString::fromStdString(map));
  ASSERT_FALSE(saved.isNull());
  EXPECT_EQ(saved.width(), 120);
  EXPECT_EQ(saved.height(), 90);
  const QRgb frame = saved.pixel(11, 40), inside = saved.pixel(35, 40), point = saved.pixel(100, 40);
  EXPECT_GT(qRed(frame) - qGreen(frame), 60);
  EXPECT_GT(qBlue(frame) - qGreen(frame), 60);
  EXPECT_NEAR(qRed(inside), 128, 12);
  EXPECT_NEAR(qGreen(inside), 128, 12);
  EXPECT_GT(qGreen(point) - qRed(point), 20);
  EXPECT_TRUE(std::filesystem::exists(c.sealedPixelsPath));
  EXPECT_TRUE(kvtest::TempFilesBeside(map).empty());
  // A PNG map keeps the exact colours, the top row first.
  const std::string png = dir.path() + "m_crack_map.png";
  SaveCrackMap(c, png);
  const QImage exact(QString::fromStdString(png));
  ASSERT_FALSE(exact.isNull());
  EXPECT_EQ(exact.pixel(11, 40), qRgb(255, 0, 255));
  EXPECT_EQ(exact.pixel(100, 40), qRgb(0, 255, 0));
  EXPECT_EQ(exact.pixel(101, 41), qRgb(0, 255, 0));
  EXPECT_EQ(exact.pixel(0, 0), qRgb(128, 128, 128));
  EXPECT_EQ(exact.pixel(30, 10), qRgb(255, 0, 255));
}

}  // namespace
