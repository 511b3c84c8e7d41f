// The imaging layer: decoding scales, file round trips, pixel work, tables
// and the cache of decoded pictures.
#include "imaging/image_lib.h"
#include "platform/files.h"

#include "test_util.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

using namespace kv;

// A picture with a red left half, a blue right half and a green top row band.
Bitmap TestPicture(int w, int h) {
  Bitmap b;
  EXPECT_EQ(ImgCreateBitmap(b, w, h, 24), kImgSuccess);
  QPainter p(&b.pixels);
  p.fillRect(0, 0, w / 2, h, QColor(255, 0, 0));
  p.fillRect(w / 2, 0, w - w / 2, h, QColor(0, 0, 255));
  p.fillRect(0, 0, w, h / 4, QColor(0, 255, 0));
  return b;
}

QRgb Pixel(const Bitmap& b, int x, int y) { return b.pixels.pixel(x, y); }

bool ImagingLibNear(QRgb a, QRgb b, int tol = 24) {
  return std::abs(qRed(a) - qRed(b)) <= tol && std::abs(qGreen(a) - qGreen(b)) <= tol &&
         std::abs(qBlue(a) - qBlue(b)) <= tol;
}

class ImagingLib : public ::testing::Test {
 protected:
  void SetUp() override { ImgClearCache(); }
  kvtest::TempDir dir;
};

TEST_F(ImagingLib, DecodesAtTheSmallestScaleThatCoversTheTile) {
  Bitmap pic = TestPicture(1920, 1080);
  const std::string path = dir.path() + "p.jpg";
  ASSERT_EQ(ImgSaveFile(path, pic, 5), kImgSuccess);
  struct Case {
    int coverW, coverH, pixelsW, pixelsH;
  } cases[] = {
      {0, 0, 1920, 1080},     // no tile: full size
      {1920, 1080, 1920, 1080},
      {640, 1080, 1920, 1080},  // the height decides
      {640, 360, 720, 405},     // 3/8 is the smallest that covers 640 x 360
      {960, 540, 960, 540},     // exactly one half
      {961, 540, 1200, 675},    // a pixel more: 5/8
      {100, 50, 240, 135},      // never below 1/8
  };
  for (const Case& c : cases) {
    Bitmap b;
    ASSERT_EQ(ImgLoadFile(path, b, c.coverW, c.coverH), kImgSuccess);
    EXPECT_EQ(b.width, 1920) << c.coverW;  // the picture keeps its own size
    EXPECT_EQ(b.height, 1080);
    EXPECT_EQ(b.pixels.width(), c.pixelsW) << c.coverW << "x" << c.coverH;
    EXPECT_EQ(b.pixels.height(), c.pixelsH) << c.coverW << "x" << c.coverH;
  }
}

TEST_F(ImagingLib, LoadFailuresLeaveAnEmptyBitmap) {
  Bitmap b = TestPicture(8, 8);
  EXPECT_EQ(ImgLoadFile(dir.path() + "missing.jpg", b), kImgNoFile);
  EXPECT_TRUE(b.Empty());
  kvtest::WriteFile(dir.path() + "bad.jpg", std::string("\xFF\xD8\xFF\xE0 not really a jpeg", 24));
  EXPECT_EQ(ImgLoadFile(dir.path() + "bad.jpg", b), kImgBadFile);
  kvtest::WriteFile(dir.path() + "text.jpg", "hello");
  EXPECT_EQ(ImgLoadFile(dir.path() + "text.jpg", b), kImgBadFile);
  EXPECT_EQ(b.width, 0);
}

TEST_F(ImagingLib, LoadsBmpAndGifThroughQt) {
  QImage img(20, 10, QImage::Format_RGB32);
  img.fill(QColor(10, 200, 30));
  for (const char* ext : {"bmp", "png"}) {
    const std::string path = dir.path() + "p." + ext;
    ASSERT_TRUE(img.save(QString::fromStdString(path), ext));
    Bitmap b;
    ASSERT_EQ(ImgLoadFile(path, b, 5, 5), kImgSuccess) << ext;
    EXPECT_EQ(b.width, 20);
    EXPECT_EQ(b.pixels.width(), 20);  // only JPEGs decode at a smaller scale
    EXPECT_TRUE(ImagingLibNear(Pixel(b, 3, 3), qRgb(10, 200, 30), 12)) << ext;
  }
  // A one-pixel GIF (Qt reads GIFs but does not write them).
  static const unsigned char gif[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 10, 200, 30, 0, 0, 0,
                                      0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0, 0x3B};
  kvtest::WriteFile(dir.path() + "p.gif", std::string(reinterpret_cast<const char*>(gif), sizeof gif));
  Bitmap g;
  ASSERT_EQ(ImgLoadFile(dir.path() + "p.gif", g), kImgSuccess);
  EXPECT_EQ(g.width, 1);
  EXPECT_EQ(Pixel(g, 0, 0), qRgb(10, 200, 30));
}

TEST_F(ImagingLib, FlipTrimSaveAndReloadKeepEveryPixelWhereItBelongs) {
  Bitmap pic = TestPicture(400, 200);
  const std::string path = dir.path() + "p.jpg";
  ASSERT_EQ(ImgSaveFile(path, pic, 2), kImgSuccess);

  // Loaded at a small scale; the flip works on the full-size picture.
  Bitmap b;
  ASSERT_EQ(ImgLoadFile(path, b, 50, 25), kImgSuccess);
  EXPECT_FALSE(b.FullSize());
  ASSERT_EQ(ImgFlipBitmap(b), kImgSuccess);
  EXPECT_TRUE(b.FullSize());
  EXPECT_TRUE(ImagingLibNear(Pixel(b, 10, 199), qRgb(0, 255, 0)));  // the green band is now at the bottom
  ASSERT_EQ(ImgReverseBitmap(b), kImgSuccess);
  EXPECT_TRUE(ImagingLibNear(Pixel(b, 10, 100), qRgb(0, 0, 255)));  // blue is now on the left
  ASSERT_EQ(ImgTrimBitmap(b, 0, 100, 100, 100), kImgSuccess);
  EXPECT_EQ(b.width, 100);
  EXPECT_EQ(b.height, 100);
  const std::string out = dir.path() + "trimmed.jpg";
  ASSERT_EQ(ImgSaveFile24(out, b, 40), kImgSuccess);

  Bitmap back;
  ASSERT_EQ(ImgLoadFile(out, back), kImgSuccess);
  EXPECT_EQ(back.width, 100);
  EXPECT_EQ(back.height, 100);
  EXPECT_TRUE(ImagingLibNear(Pixel(back, 50, 20), qRgb(0, 0, 255)));
  EXPECT_TRUE(ImagingLibNear(Pixel(back, 50, 95), qRgb(0, 255, 0)));
  // No temporary file is left beside the picture.
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
  EXPECT_EQ(files, 2);
}

TEST_F(ImagingLib, SavingALoadedPictureWritesItAtFullSize) {
  Bitmap pic = TestPicture(800, 400);
  const std::string path = dir.path() + "p.jpg";
  ASSERT_EQ(ImgSaveFile(path, pic, 5), kImgSuccess);
  Bitmap small;
  ASSERT_EQ(ImgLoadFile(path, small, 100, 50), kImgSuccess);
  ASSERT_EQ(small.pixels.width(), 100);
  ASSERT_EQ(ImgSaveFile(dir.path() + "copy.jpg", small, 5), kImgSuccess);
  Bitmap copy;
  ASSERT_EQ(ImgLoadFile(dir.path() + "copy.jpg", copy), kImgSuccess);
  EXPECT_EQ(copy.pixels.width(), 800);
  EXPECT_EQ(copy.pixels.height(), 400);
}

// Pixels worked on at their decoded scale can only be stretched to the
// picture's size: they are never written over a picture file, nor are
// pixels copied from them; a fresh load may be saved again.
TEST_F(ImagingLib, PixelsStretchedFromASmallerDecodeAreNotSaved) {
  Bitmap pic = TestPicture(800, 400);
  const std::string path = dir.path() + "p.jpg";
  ASSERT_EQ(ImgSaveFile(path, pic, 5), kImgSuccess);
  const std::string bytes = kvtest::ReadFile(path);
  Bitmap small;
  ASSERT_EQ(ImgLoadFile(path, small, 100, 50), kImgSuccess);
  ASSERT_EQ(ImgFlipBitmapAsDecoded(small), kImgSuccess);
  ImgTable t{};
  t[0] = 80;
  t[255] = 255;
  ImgBuildLinearTable(t);
  ASSERT_EQ(ImgRemapIntensity(small, t, 1), kImgSuccess);  // at full size, stretched
  EXPECT_TRUE(small.stretched);
  EXPECT_EQ(ImgSaveFile(path, small, 5), kImgNoBitmap);
  EXPECT_EQ(kvtest::ReadFile(path), bytes);
  Bitmap canvas;
  ASSERT_EQ(ImgCreateBitmap(canvas, 800, 400, 24), kImgSuccess);
  ASSERT_EQ(ImgCopyBitmapRect(canvas, 0, 0, 800, 400, small, 0, 0, 2560), kImgSuccess);
  EXPECT_EQ(ImgSaveFile(dir.path() + "canvas.jpg", canvas, 5), kImgNoBitmap);
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "canvas.jpg"));
  ASSERT_EQ(ImgLoadFile(path, small, 100, 50), kImgSuccess);
  EXPECT_FALSE(small.stretched);
  EXPECT_EQ(ImgSaveFile(path, small, 5), kImgSuccess);
}

TEST_F(ImagingLib, QualityFactorsKeepMoreDetailWhenSmaller) {
  EXPECT_EQ(ImgJpegQuality(2), 100);
  EXPECT_GT(ImgJpegQuality(5), ImgJpegQuality(40));
  EXPECT_GT(ImgJpegQuality(40), ImgJpegQuality(100));
  EXPECT_GE(ImgJpegQuality(100), 50);  // the shifted save (factor 100) stays a usable picture
  EXPECT_EQ(ImgJpegQuality(255), 1);
  // A noisy picture: the smaller factor gives the larger file.
  Bitmap noisy;
  ASSERT_EQ(ImgCreateBitmap(noisy, 200, 200, 24), kImgSuccess);
  uint32_t s = 1;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) {
      s = s * 1664525u + 1013904223u;
      noisy.pixels.setPixel(x, y, qRgb(int(s >> 24), int(s >> 16) & 255, int(s >> 8) & 255));
    }
  ASSERT_EQ(ImgSaveFile(dir.path() + "q5.jpg", noisy, 5), kImgSuccess);
  ASSERT_EQ(ImgSaveFile(dir.path() + "q100.jpg", noisy, 100), kImgSuccess);
  EXPECT_GT(std::filesystem::file_size(dir.path() + "q5.jpg"), std::filesystem::file_size(dir.path() + "q100.jpg"));
}

TEST_F(ImagingLib, HistogramsCountEachChannel) {
  Bitmap b;
  ASSERT_EQ(ImgCreateBitmap(b, 10, 10, 24), kImgSuccess);
  ImgFillBitmap(b, 0x00FF8040);  // red 0x40, green 0x80, blue 0xFF
  for (int x = 0; x < 10; ++x) b.pixels.setPixel(x, 0, qRgb(0, 0, 0));
  ImgHistogram h{};
  ASSERT_EQ(ImgGetHistogram(b, h, 1), kImgSuccess);
  EXPECT_EQ(h[0x40], 90u);
  EXPECT_EQ(h[0], 10u);
  ASSERT_EQ(ImgGetHistogram(b, h, 2), kImgSuccess);
  EXPECT_EQ(h[0x80], 90u);
  ASSERT_EQ(ImgGetHistogram(b, h, 3), kImgSuccess);
  EXPECT_EQ(h[0xFF], 90u);
  EXPECT_NE(ImgGetHistogram(b, h, 0), kImgSuccess);  // only channels 1-3
  Bitmap empty;
  EXPECT_EQ(ImgGetHistogram(empty, h, 1), kImgNoBitmap);
}

TEST_F(ImagingLib, TablesAndRemaps) {
  ImgTable t{};
  t[0] = 255;
  t[255] = 0;
  ImgBuildLinearTable(t);
  EXPECT_EQ(t[0], 255);
  EXPECT_EQ(t[51], 204);
  EXPECT_EQ(t[255], 0);

  ImgTable curve{};
  ImgBuildPointTable(curve, {{{10, 20}}, {{110, 220}}, {{200, 300}}});
  EXPECT_EQ(curve[0], 20);     // flat before the first point
  EXPECT_EQ(curve[60], 120);   // on the line between the first two
  EXPECT_EQ(curve[155], 255);  // clamped
  EXPECT_EQ(curve[250], 255);

  Bitmap b;
  ImgCreateBitmap(b, 4, 4, 24);
  ImgFillBitmap(b, 0x00336699);  // red 0x99, green 0x66, blue 0x33
  ASSERT_EQ(ImgRemapIntensity(b, t, 2), kImgSuccess);  // green only
  EXPECT_EQ(Pixel(b, 1, 1), qRgb(0x99, 255 - 0x66, 0x33));
  ASSERT_EQ(ImgRemapIntensity(b, t, 0), kImgSuccess);  // all three
  EXPECT_EQ(Pixel(b, 1, 1), qRgb(255 - 0x99, 0x66, 255 - 0x33));
}

TEST_F(ImagingLib, PaintAttributesAndPixelChangesShareOneScale) {
  struct Case {
    int32_t brightness, contrast;
    int in, out;
  } cases[] = {
      {0, 0, 100, 100},      {1000, 0, 100, 255}, {-1000, 0, 100, 0}, {200, 0, 100, 151},
      {0, 1000, 100, 72},    {0, 1000, 200, 255}, {0, -1000, 30, 128}, {0, -500, 28, 78},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ImgAttributeTable(c.brightness, c.contrast)[size_t(c.in)], c.out) << c.brightness << " " << c.contrast;
    // The pixel change gives what the paint shows.
    Bitmap b;
    ImgCreateBitmap(b, 2, 2, 24);
    b.pixels.fill(QColor(c.in, c.in, c.in));
    if (c.brightness) ImgChangeBrightness(b, c.brightness);
    if (c.contrast) ImgChangeContrast(b, c.contrast);
    EXPECT_EQ(qRed(Pixel(b, 0, 0)), c.out);

    Bitmap p;
    ImgCreateBitmap(p, 2, 2, 24);
    p.pixels.fill(QColor(c.in, c.in, c.in));
    ImgSetPaintBrightness(p, c.brightness);
    ImgSetPaintContrast(p, c.contrast);
    QImage canvas(4, 4, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
      QPainter painter(&canvas);
      ImgPaint(painter, p, nullptr, QRect(0, 0, 4, 4));
    }
    EXPECT_EQ(qRed(canvas.pixel(1, 1)), c.out) << "paint " << c.brightness << " " << c.contrast;
  }
  Bitmap empty;
  EXPECT_EQ(ImgGetPaintBrightness(empty), kNeutralBrightness);
  EXPECT_EQ(ImgGetPaintContrast(empty), kNeutralContrast);
  EXPECT_EQ(ImgGetPaintColor(empty), kNeutralColor);
  // A free keeps the attributes (the record holds them).
  Bitmap kept;
  ImgSetPaintBrightness(kept, 40);
  ImgFreeBitmap(kept);
  EXPECT_EQ(ImgGetPaintBrightness(kept), 40);
}

TEST_F(ImagingLib, PaintStretchesASourceRectangleInPictureCoordinates) {
  Bitmap pic = TestPicture(400, 200);
  const std::string path = dir.path() + "p.jpg";
  ASSERT_EQ(ImgSaveFile(path, pic, 2), kImgSuccess);
  Bitmap b;
  ASSERT_EQ(ImgLoadFile(path, b, 100, 50), kImgSuccess);  // pixels at a quarter
  QImage canvas(100, 100, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  QPainter painter(&canvas);
  const QRect right(200, 100, 200, 100);  // the blue lower right quarter
  EXPECT_EQ(ImgPaint(painter, b, &right, QRect(0, 0, 100, 100)), 1);
  const QRect clip(0, 0, 50, 100);
  ImgSetPaintColor(b, 0);  // grey
  ImgPaint(painter, b, nullptr, QRect(0, 0, 100, 100), &clip);
  painter.end();
  EXPECT_TRUE(ImagingLibNear(canvas.pixel(80, 50), qRgb(0, 0, 255)));
  const QRgb grey = canvas.pixel(20, 60);
  EXPECT_TRUE(ImagingLibNear(grey, qRgb(76, 76, 76), 20));  // red painted as its grey, left of the clip edge
  Bitmap empty;
  QPainter again(&canvas);
  EXPECT_EQ(ImgPaint(again, empty, nullptr, QRect(0, 0, 10, 10)), 0);
}

TEST_F(ImagingLib, CopyRectClipsAndLeavesTheRestOfTheTarget) {
  Bitmap canvas, source;
  ImgCreateBitmap(canvas, 10, 10, 24);
  ImgFillBitmap(canvas, 0x00FFFFFF);
  ImgCreateBitmap(source, 10, 10, 24);
  ImgFillBitmap(source, 0x000000FF);  // red
  ASSERT_EQ(ImgCopyBitmapRect(canvas, 0, 3, 10, 10, source, 0, 0, 2560), kImgSuccess);
  EXPECT_EQ(Pixel(canvas, 5, 2), qRgb(255, 255, 255));
  EXPECT_EQ(Pixel(canvas, 5, 3), qRgb(255, 0, 0));
  EXPECT_EQ(Pixel(canvas, 5, 9), qRgb(255, 0, 0));
  ASSERT_EQ(ImgCopyBitmapRect(canvas, -5, -5, 100, 100, source, 0, 0, 2560), kImgSuccess);
  Bitmap empty;
  EXPECT_EQ(ImgCopyBitmapRect(canvas, 0, 0, 5, 5, empty, 0, 0, 2560), kImgNoBitmap);
}

TEST_F(ImagingLib, FiltersChangeEdgesOnly) {
  Bitmap b;
  ImgCreateBitmap(b, 9, 9, 24);
  ImgFillBitmap(b, 0x00808080);
  b.pixels.setPixel(4, 4, qRgb(200, 200, 200));
  Bitmap sharp = b, smooth = b;
  ASSERT_EQ(ImgFilterBitmap(sharp, 500), kImgSuccess);
  EXPECT_EQ(qRed(Pixel(sharp, 4, 4)), 255);
  EXPECT_EQ(qRed(Pixel(sharp, 4, 3)), 128 - 72);
  EXPECT_EQ(qRed(Pixel(sharp, 0, 0)), 128);  // flat areas stay
  ASSERT_EQ(ImgFilterBitmapEx(smooth, 100, 515), kImgSuccess);
  EXPECT_EQ(qRed(Pixel(smooth, 4, 4)), 136);
  EXPECT_EQ(qRed(Pixel(smooth, 0, 0)), 128);
  EXPECT_NE(ImgFilterBitmap(b, 1), kImgSuccess);
}

TEST_F(ImagingLib, ARewrittenFileIsDecodedAgain) {
  const std::string path = dir.path() + "p.jpg";
  Bitmap red, blue;
  ImgCreateBitmap(red, 64, 32, 24);
  ImgFillBitmap(red, 0x000000FF);
  ImgCreateBitmap(blue, 64, 48, 24);
  ImgFillBitmap(blue, 0x00FF0000);
  ASSERT_EQ(ImgSaveFile(path, red, 5), kImgSuccess);

  Bitmap b;
  ASSERT_EQ(ImgLoadFile(path, b), kImgSuccess);
  const int64_t decodes = ImgDecodeCount();
  ASSERT_EQ(ImgLoadFile(path, b), kImgSuccess);  // unchanged: from the cache
  EXPECT_EQ(ImgDecodeCount(), decodes);

  // Written by this layer: the cache entry goes at once.
  ASSERT_EQ(ImgSaveFile(path, blue, 5), kImgSuccess);
  ASSERT_EQ(ImgLoadFile(path, b), kImgSuccess);
  EXPECT_EQ(b.height, 48);
  EXPECT_TRUE(ImagingLibNear(Pixel(b, 5, 5), qRgb(0, 0, 255)));

  // Written behind the layer's back: the file's size and time tell.
  ASSERT_TRUE(red.pixels.save(QString::fromStdString(path), "JPG"));
  ASSERT_EQ(ImgLoadFile(path, b), kImgSuccess);
  EXPECT_EQ(b.height, 32);
  EXPECT_TRUE(ImagingLibNear(Pixel(b, 5, 5), qRgb(255, 0, 0)));

  // Removed: the load fails as it would from disk.
  std::filesystem::remove(path);
  EXPECT_EQ(ImgLoadFile(path, b), kImgNoFile);
}

TEST_F(ImagingLib, DecodingAheadFillsTheCacheInParallel) {
  std::vector<ImgDecodeRequest> requests;
  for (int i = 0; i < 3; ++i) {
    Bitmap pic = TestPicture(640, 360);
    const std::string path = dir.path() + "c" + std::to_string(i) + ".jpg";
    ASSERT_EQ(ImgSaveFile(path, pic, 5), kImgSuccess);
    requests.push_back({path, 320, 180});
  }
  requests.push_back({dir.path() + "missing.jpg", 320, 180});
  ImgDecodeAhead(requests);
  const int64_t decodes = ImgDecodeCount();
  for (int i = 0; i < 3; ++i) {
    Bitmap b;
    ASSERT_EQ(ImgLoadFile(requests[size_t(i)].path, b, 320, 180), kImgSuccess);
    EXPECT_EQ(b.pixels.width(), 320);
  }
  EXPECT_EQ(ImgDecodeCount(), decodes);
  Bitmap b;
  EXPECT_EQ(ImgLoadFile(requests[3].path, b, 320, 180), kImgNoFile);
}

// A request that names its file as written has the worker look it up
// ignoring case: the path found is handed back and is the one decoded.
TEST_F(ImagingLib, DecodingAheadLooksANameUpIgnoringCase) {
  Bitmap pic = TestPicture(640, 360);
  ASSERT_EQ(ImgSaveFile(dir.path() + "Shot1.JPG", pic, 5), kImgSuccess);
  ASSERT_EQ(ImgSaveFile(dir.path() + "shot2.jpg", pic, 5), kImgSuccess);
  struct Case {
    const char* asked;
    const char* found;
    bool decoded;
  } cases[] = {{"shot1.jpg", "Shot1.JPG", true}, {"shot2.jpg", "shot2.jpg", true}, {"SHOT3.jpg", "SHOT3.jpg", false}};
  std::vector<ImgDecodeRequest> requests;
  std::vector<std::string> found(std::size(cases), "not looked up");
  for (size_t i = 0; i < std::size(cases); ++i) {
    requests.push_back({dir.path() + cases[i].asked, 320, 180});
    requests.back().found = &found[i];
  }
  ImgDecodeAhead(requests);
  const int64_t decodes = ImgDecodeCount();
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(found[i], dir.path() + cases[i].found) << cases[i].asked;
    EXPECT_EQ(found[i], FindPathNoCase(requests[i].path)) << cases[i].asked;
    Bitmap b;
    EXPECT_EQ(ImgLoadFile(found[i], b, 320, 180), cases[i].decoded ? kImgSuccess : kImgNoFile) << cases[i].asked;
  }
  EXPECT_EQ(ImgDecodeCount(), decodes);  // each found its picture decoded ahead
}

// A picture with detail in every row and column, so that a stretch that
// samples another place shows.
Bitmap DetailedPicture(int w, int h) {
  Bitmap b;
  EXPECT_EQ(ImgCreateBitmap(b, w, h, 24), kImgSuccess);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.pixels.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, ((x + y) * 3) % 256));
  return b;
}

// The largest difference of a channel between two pictures of one size.
int LargestDifference(const QImage& a, const QImage& b) {
  int most = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                       std::abs(qBlue(p) - qBlue(q))});
    }
  return most;
}

// Paints a loaded picture into a tile of a window-sized canvas.
QImage PaintedInTile(Bitmap& b, const QRect& tile, const QRect* source = nullptr) {
  QImage canvas(900, 400, QImage::Format_RGB32);
  canvas.fill(Qt::black);
  QPainter p(&canvas);
  const QRect client(0, 0, canvas.width(), canvas.height());
  ImgPaint(p, b, source, tile, &client);
  p.end();
  return canvas;
}

TEST_F(ImagingLib, APictureStretchedAheadPaintsAsOneStretchedAtPaintTime) {
  Bitmap pic = DetailedPicture(1280, 720);
  const std::string path = dir.path() + "c1.jpg";
  ASSERT_EQ(ImgSaveFile(path, pic, 5), kImgSuccess);
  // Tiles of the window sizes the cameras are shown at, tall enough that
  // the stretch goes in several bands.
  for (const QRect& tile : {QRect(300, 0, 300, 300), QRect(0, 0, 900, 400), QRect(450, 0, 450, 200)}) {
    SCOPED_TRACE(tile.width());
    ImgClearCache();
    Bitmap plain;
    ASSERT_EQ(ImgLoadFile(path, plain, tile.width(), tile.height()), kImgSuccess);
    EXPECT_TRUE(plain.fitted.isNull());
    const QImage expected = PaintedInTile(plain, tile);

    ImgDecodeAhead({{path, tile.width(), tile.height(), true}});
    Bitmap ahead;
    ASSERT_EQ(ImgLoadFile(path, ahead, tile.width(), tile.height()), kImgSuccess);
    ASSERT_EQ(ahead.fitted.size(), tile.size());
    const QImage shown = PaintedInTile(ahead, tile);
    // Outside the tile nothing is touched; inside, the pixels are the same
    // to the last unit, sharp edges included.
    if (tile.x() > 0) {
      EXPECT_EQ(shown.pixel(tile.x() - 1, tile.y() + 5) & 0xFFFFFF, 0u);
    }
    if (tile.bottom() + 1 < shown.height()) {
      EXPECT_EQ(shown.pixel(tile.x() + 5, tile.bottom() + 1) & 0xFFFFFF, 0u);
    }
    EXPECT_EQ(LargestDifference(shown, expected), 0);
    EXPECT_EQ(shown, expected);
  }
}

// A picture of smooth slopes in every channel.
Bitmap SmoothPicture(int w, int h) {
  Bitmap b;
  EXPECT_EQ(ImgCreateBitmap(b, w, h, 24), kImgSuccess);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.pixels.setPixel(x, y, qRgb(x * 255 / (w - 1), y * 255 / (h - 1), (x + y) * 255 / (w + h - 2)));
  return b;
}

TEST_F(ImagingLib, AStretchSamplesThePlacesThePainterSamples) {
  // Smaller and larger, whole pictures and parts of them: the stretch of a
  // neutral paint gives what the painter's smooth stretch gives, but for
  // the rounding of its weights.
  struct Case {
    QSize picture;
    QRect target;
  };
  for (const Case& c : {Case{{720, 405}, {0, 0, 320, 300}}, Case{{640, 360}, {10, 20, 900, 380}},
                        Case{{300, 200}, {5, 5, 150, 380}}}) {
    SCOPED_TRACE(c.target.width());
    Bitmap b = SmoothPicture(c.picture.width(), c.picture.height());
    const QImage ours = PaintedInTile(b, c.target);
    QImage painter(900, 400, QImage::Format_RGB32);
    painter.fill(Qt::black);
    QPainter p(&painter);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(QRectF(c.target), b.pixels, QRectF(b.pixels.rect()));
    p.end();
    EXPECT_LE(LargestDifference(ours, painter), 3);
    // Every pixel of the target is painted, none beside it.
    EXPECT_EQ(ours.pixel(c.target.topLeft()) & 0xFFFFFF, 0u) << "the darkest corner";
    EXPECT_NE(ours.pixel(c.target.bottomRight()) & 0xFFFFFF, 0u);
    EXPECT_EQ(ours.pixel(c.target.right() + 1 < 900 ? c.target.right() + 1 : c.target.left() - 1, c.target.top()) &
                  0xFFFFFF,
              0u);
  }
}

// The neutral stretch worked out pixel by pixel: every target pixel's
// centre is placed in the picture, the two rows about it are mixed by 8-bit
// weights (rounding down), then the two pixels of that mix about it. Held
// at the ends, a place outside the picture takes the end pixel whole.
struct ReferenceTap {
  int first, second;
  uint32_t share;
};
std::vector<ReferenceTap> ReferenceTaps(int n, int pixels) {
  std::vector<ReferenceTap> taps;
  const double step = double(pixels) / n;
  for (int i = 0; i < n; ++i) {
    const int64_t fixed = int64_t(std::floor(((i + 0.5) * step - 0.5) * 256.0));
    ReferenceTap t{int(fixed >> 8), int(fixed >> 8) + 1, uint32_t(fixed & 255)};
    if (t.first < 0) t = {0, 1, 0};
    else if (t.second > pixels - 1) t = {pixels - 2, pixels - 1, 256};
    if (pixels <= 1) t = {0, 0, 0};
    taps.push_back(t);
  }
  return taps;
}
QImage ReferenceStretch(const QImage& picture, QSize size) {
  const auto across = ReferenceTaps(size.width(), picture.width());
  const auto down = ReferenceTaps(size.height(), picture.height());
  auto mix = [](uint32_t a, uint32_t b, uint32_t w) { return (a * (256 - w) + b * w) >> 8; };
  QImage out(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y) {
    const ReferenceTap& d = down[size_t(y)];
    auto row = [&](int x, int shift) {
      return mix((picture.pixel(x, d.first) >> shift) & 255, (picture.pixel(x, d.second) >> shift) & 255, d.share);
    };
    for (int x = 0; x < size.width(); ++x) {
      const ReferenceTap& t = across[size_t(x)];
      uint32_t p = 0xFF000000u;
      for (int shift : {0, 8, 16}) p |= mix(row(t.first, shift), row(t.second, shift), t.share) << shift;
      out.setPixel(x, y, p);
    }
  }
  return out;
}

TEST_F(ImagingLib, ANeutralStretchGivesTheBilinearMixToTheLastBit) {
  // Noise in every channel, so that any pixel mixed from another place or
  // by another weight shows; sizes that fill no whole group of lanes, a
  // single row or column, smaller and larger.
  struct Case {
    QSize picture, target;
  };
  uint32_t seed = 12345;
  for (const Case& c : {Case{{720, 405}, {320, 300}}, Case{{640, 360}, {213, 119}}, Case{{37, 23}, {301, 199}},
                        Case{{1, 1}, {5, 3}}, Case{{1, 50}, {9, 20}}, Case{{50, 1}, {17, 4}}, Case{{3, 2}, {2, 1}},
                        Case{{1280, 720}, {899, 399}}}) {
    SCOPED_TRACE(std::to_string(c.picture.width()) + " to " + std::to_string(c.target.width()));
    Bitmap b;
    ASSERT_EQ(ImgCreateBitmap(b, c.picture.width(), c.picture.height(), 24), kImgSuccess);
    for (int y = 0; y < c.picture.height(); ++y)
      for (int x = 0; x < c.picture.width(); ++x) {
        seed = seed * 1664525u + 1013904223u;
        b.pixels.setPixel(x, y, 0xFF000000u | (seed >> 8));
      }
    const QRect tile(QPoint(0, 0), c.target);
    const QImage shown = PaintedInTile(b, tile).copy(tile);
    EXPECT_EQ(shown, ReferenceStretch(b.pixels, c.target));
  }
}

TEST_F(ImagingLib, PixelsStillHeldStayWhenTheCacheReusesBuffers) {
  // More pictures of one size than the cache holds: the buffers of the
  // ones it drops are written again, but never one a bitmap still holds.
  std::vector<std::string> paths;
  for (int i = 0; i < 40; ++i) {
    Bitmap pic = TestPicture(640, 360);
    const uint32_t n = uint32_t(i + 1);
    ImgFillBitmap(pic, (2 * n) << 16 | (4 * n) << 8 | 6 * n);
    paths.push_back(dir.path() + "r" + std::to_string(i) + ".jpg");
    ASSERT_EQ(ImgSaveFile(paths.back(), pic, 5), kImgSuccess);
  }
  ImgClearCache();
  const QRect tile(0, 0, 320, 180);
  ImgDecodeAhead({{paths[0], tile.width(), tile.height(), true}});
  Bitmap held;
  ASSERT_EQ(ImgLoadFile(paths[0], held, tile.width(), tile.height()), kImgSuccess);
  ASSERT_FALSE(held.fitted.isNull());
  const QImage pixels = held.pixels.copy(), fitted = held.fitted.copy();
  const qint64 key = held.pixels.cacheKey();
  for (size_t i = 1; i < paths.size(); i += 3) {
    std::vector<ImgDecodeRequest> step;
    for (size_t k = i; k < std::min(i + 3, paths.size()); ++k) step.push_back({paths[k], tile.width(), tile.height(), true});
    ImgDecodeAhead(step);
    // What a display does with each: load, paint, free.
    for (const ImgDecodeRequest& r : step) {
      Bitmap b;
      ASSERT_EQ(ImgLoadFile(r.path, b, tile.width(), tile.height()), kImgSuccess);
      ASSERT_FALSE(b.fitted.isNull());
      PaintedInTile(b, tile);
      ImgFreeBitmap(b);
    }
  }
  EXPECT_EQ(held.pixels, pixels);
  EXPECT_EQ(held.fitted, fitted);
  EXPECT_EQ(held.pixels.cacheKey(), key);
  // The pictures loaded last are their own, each with its own stretch.
  for (size_t i = paths.size() - 3; i < paths.size(); ++i) {
    Bitmap b;
    ASSERT_EQ(ImgLoadFile(paths[i], b, tile.width(), tile.height()), kImgSuccess);
    const int n = int(i + 1);
    const QRgb expected = qRgb(6 * n, 4 * n, 2 * n);
    EXPECT_TRUE(ImagingLibNear(b.pixels.pixel(100, 100), expected, 2)) << i << std::hex << " " << b.pixels.pixel(100, 100);
    EXPECT_TRUE(ImagingLibNear(b.fitted.pixel(100, 100), expected, 2)) << i << std::hex << " " << b.fitted.pixel(100, 100);
  }
}

TEST_F(ImagingLib, AStretchMadeAheadIsNotUsedForAnotherPaint) {
  Bitmap pic = TestPicture(640, 360);
  const std::string path = dir.path() + "c2.jpg";
  ASSERT_EQ(ImgSaveFile(path, pic, 5), kImgSuccess);
  const QRect tile(0, 0, 320, 180);
  ImgDecodeAhead({{path, tile.width(), tile.height(), true}});
  const int64_t decodes = ImgDecodeCount();

  // A second look for the same tile finds the picture and its stretch.
  ImgDecodeAhead({{path, tile.width(), tile.height(), true}});
  EXPECT_EQ(ImgDecodeCount(), decodes);

  struct Case {
    const char* what;
    std::function<void(Bitmap&)> change;
    QRect target;
    QPoint at;
    QRgb colour;
  };
  const QRect lowerHalf(0, 180, 640, 180);  // a shifted paint: the lower half only
  const Case cases[] = {
      {"pixels changed", [](Bitmap& b) { b.pixels.fill(QColor(0, 255, 255)); }, tile, {10, 150}, qRgb(0, 255, 255)},
      {"brightness", [](Bitmap& b) { ImgSetPaintBrightness(b, -1000); }, tile, {10, 150}, qRgb(0, 0, 0)},
      {"another tile size", [](Bitmap&) {}, QRect(0, 0, 160, 180), {200, 150}, qRgb(0, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bitmap b;
    ASSERT_EQ(ImgLoadFile(path, b, tile.width(), tile.height()), kImgSuccess);
    ASSERT_FALSE(b.fitted.isNull());
    c.change(b);
    const QImage shown = PaintedInTile(b, c.target);
    EXPECT_TRUE(ImagingLibNear(shown.pixel(c.at), c.colour)) << std::hex << shown.pixel(c.at);
  }
  // A source rectangle (a shifted camera) paints its part, not the whole.
  Bitmap b;
  ASSERT_EQ(ImgLoadFile(path, b, tile.width(), tile.height()), kImgSuccess);
  const QImage shifted = PaintedInTile(b, tile, &lowerHalf);
  EXPECT_TRUE(ImagingLibNear(shifted.pixel(10, 5), qRgb(255, 0, 0)));  // no green band at the top
}

TEST_F(ImagingLib, WorkSideBySideRunsEveryJobAndWhatTheyShareOut) {
  std::atomic<int> done{0};
  std::vector<std::function<void()>> jobs;
  for (int i = 0; i < 5; ++i) jobs.emplace_back([&done] { ++done; });
  for (int round = 0; round < 3; ++round) ImgRunSideBySide(jobs);
  EXPECT_EQ(done.load(), 15);
  // Decoding ahead shares the stretch of tall tiles out; every picture is
  // stretched whole before the call returns.
  std::vector<ImgDecodeRequest> requests;
  for (int i = 0; i < 4; ++i) {
    Bitmap pic = TestPicture(640, 720);
    const std::string path = dir.path() + "t" + std::to_string(i) + ".jpg";
    ASSERT_EQ(ImgSaveFile(path, pic, 5), kImgSuccess);
    requests.push_back({path, 200, 700, true});
  }
  ImgDecodeAhead(requests);
  for (const ImgDecodeRequest& r : requests) {
    Bitmap b;
    ASSERT_EQ(ImgLoadFile(r.path, b, 200, 700), kImgSuccess);
    ASSERT_EQ(b.fitted.size(), QSize(200, 700));
    EXPECT_TRUE(ImagingLibNear(b.fitted.pixel(50, 20), qRgb(0, 255, 0)));
    EXPECT_TRUE(ImagingLibNear(b.fitted.pixel(50, 690), qRgb(255, 0, 0)));
    EXPECT_TRUE(ImagingLibNear(b.fitted.pixel(150, 690), qRgb(0, 0, 255)));
  }
}

}  // namespace

// A damaged picture the decoder warns about may leave pixels unwritten;
// they come out black and whole, never as whatever the buffer held.
TEST_F(ImagingLib, ADamagedPictureLeavesNoPixelUnwritten) {
  Bitmap b;
  ASSERT_EQ(ImgLoadFile(std::string(KV_FUZZ_CORPUS) + "panorama/damaged_scan.jpg", b), kImgSuccess);
  ASSERT_TRUE(b.FullSize());
  ASSERT_EQ(b.pixels.format(), QImage::Format_RGB32);
  int unwritten = 0, black = 0;
  for (int y = 0; y < b.pixels.height(); ++y) {
    const uchar* row = b.pixels.constScanLine(y);
    for (int x = 0; x < b.pixels.width(); ++x) {
      if (row[x * 4 + 3] != 255) ++unwritten;
      if (row[x * 4] == 0 && row[x * 4 + 1] == 0 && row[x * 4 + 2] == 0) ++black;
    }
  }
  EXPECT_EQ(unwritten, 0);
  EXPECT_EQ(black, b.pixels.width() * b.pixels.height());
}

namespace {

// Pixels of every value, the same for the same seed.
Bitmap NoisyPicture(int w, int h, uint32_t seed) {
  Bitmap b;
  EXPECT_EQ(ImgCreateBitmap(b, w, h, 24), kImgSuccess);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      seed = seed * 1664525u + 1013904223u;
      // Runs of black and white among the noise, so that sums clamp both ways.
      const uint32_t v = (seed >> 28) == 0 ? 0u : (seed >> 28) == 1 ? 0xFFFFFFu : seed >> 8;
      b.pixels.setPixel(x, y, 0xFF000000u | v);
    }
  return b;
}

// The sharpening kernel pixel by pixel, channel by channel, as written
// down: 5 at the centre, -1 at the four neighbours, edges repeated.
QImage SharpenedOneByOne(const QImage& in) {
  QImage out(in.size(), QImage::Format_RGB32);
  const int w = in.width(), h = in.height();
  const auto at = [&](int x, int y) { return in.pixel(std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1)); };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int v[3];
      for (int k = 0; k < 3; ++k) {
        const auto ch = [k](QRgb p) { return k == 0 ? qRed(p) : k == 1 ? qGreen(p) : qBlue(p); };
        v[k] = std::clamp(5 * ch(at(x, y)) - ch(at(x - 1, y)) - ch(at(x + 1, y)) - ch(at(x, y - 1)) - ch(at(x, y + 1)),
                          0, 255);
      }
      out.setPixel(x, y, qRgb(v[0], v[1], v[2]));
    }
  return out;
}

// The painted pixels with paint values as two whole passes make them: the
// picture stretched smoothly, then the attribute table, then the colour.
QImage PaintedOneByOne(const Bitmap& b, QSize size) {
  QImage part = b.pixels.copy().scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
  const ImgTable t = ImgAttributeTable(b.paintBrightness, b.paintContrast);
  const int s = std::clamp(b.paintColor, 0, 1000);
  for (int y = 0; y < part.height(); ++y)
    for (int x = 0; x < part.width(); ++x) {
      const QRgb p = part.pixel(x, y);
      const int r = t[size_t(qRed(p))], g = t[size_t(qGreen(p))], bl = t[size_t(qBlue(p))];
      if (b.paintColor == kNeutralColor) {
        part.setPixel(x, y, qRgb(r, g, bl));
        continue;
      }
      const int grey = (r * 299 + g * 587 + bl * 114) / 1000;
      const auto mix = [&](int c) { return std::clamp(grey + (c - grey) * s / 100, 0, 255); };
      part.setPixel(x, y, qRgb(mix(r), mix(g), mix(bl)));
    }
  return part;
}

}  // namespace

// The line scan's sharpening runs in bands of rows on the free workers and
// eight pixels at a time: on a display step (inside a batch of jobs) and
// outside one, every size gives the pixels of the kernel done one by one.
TEST_F(ImagingLib, SharpeningGivesTheKernelsPixelsInEveryBandAndColumn) {
  const QSize sizes[] = {{1, 1}, {2, 3}, {9, 1}, {9, 9}, {17, 5}, {10, 70}, {1001, 130}, {4096, 600}};
  for (const QSize size : sizes) {
    for (const bool inBatch : {false, true}) {
      Bitmap b = NoisyPicture(size.width(), size.height(), uint32_t(size.width() * 31 + size.height()));
      const QImage expected = SharpenedOneByOne(b.pixels);
      const QImage before = b.pixels;
      int result = 0;
      const auto sharpen = [&] { result = ImgFilterBitmapAsDecoded(b, 500); };
      if (inBatch) ImgRunSideBySide({sharpen, [] {}});
      else sharpen();
      ASSERT_EQ(result, kImgSuccess);
      EXPECT_TRUE(b.pixels == expected) << size.width() << " x " << size.height() << (inBatch ? " in a batch" : "");
      EXPECT_TRUE(before == NoisyPicture(size.width(), size.height(), uint32_t(size.width() * 31 + size.height())).pixels)
          << "the pixels shared with the cache stay as decoded";
    }
  }
}

// A camera picture and a line-scan picture painted with paint values into
// their windows: the pixels of the stretch, table and colour done one by
// one, on a display step and outside one.
TEST_F(ImagingLib, PaintValuesPaintTheSamePixelsAsWholePasses) {
  struct Case {
    const char* name;
    QSize picture, window;
    int32_t brightness, contrast, color;
    bool sharpened;
  } const cases[] = {
      {"camera", {480, 270}, {320, 300}, 120, -80, 100, false},
      {"camera, colour", {480, 270}, {320, 300}, 0, 200, 160, false},
      {"line scan", {500, 1000}, {400, 300}, -60, 150, 40, true},
      {"line scan, grey", {500, 1000}, {400, 300}, 30, 0, 0, true},
      {"line scan, grey as shot", {512, 256}, {396, 277}, 0, 0, 0, true},
      {"line scan, grey, table clipped", {512, 256}, {396, 277}, 700, 900, 0, true},
      {"line scan, colour, table clipped", {512, 256}, {396, 277}, -700, 900, 350, true},
      {"line scan, full window", {1024, 2048}, {2100, 1100}, 45, 20, 1000, true},
  };
  for (const Case& c : cases) {
    for (const bool inBatch : {false, true}) {
      Bitmap b = NoisyPicture(c.picture.width(), c.picture.height(), 7);
      if (c.sharpened) b.pixels = SharpenedOneByOne(b.pixels);
      ImgSetPaintBrightness(b, c.brightness);
      ImgSetPaintContrast(b, c.contrast);
      ImgSetPaintColor(b, c.color);
      const QImage expected = PaintedOneByOne(b, c.window);
      QImage painted;
      const auto paint = [&] { painted = ImgPaintedPixels(b, nullptr, c.window); };
      if (inBatch) ImgRunSideBySide({paint, [] {}});
      else paint();
      EXPECT_TRUE(painted == expected) << c.name << (inBatch ? " in a batch" : "");
    }
  }
}
