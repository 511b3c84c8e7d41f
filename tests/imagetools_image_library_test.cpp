// The imaging calls of the image tools: exact resizes, the line-scan flip,
// JPEG saves with the quality factor and printing into a page rectangle.
#include "imagetools/image_library.h"
#include "imaging/image_lib.h"
#include "platform/printer.h"
#include "platform/script.h"
#include "test_util.h"

#include <QImage>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

using namespace kv;

namespace {

// Draws pictures with known colours, sends them through the load, resize, flip, save and print
// calls, and checks the result by pixel and by file. Most tests start from one JPEG whose regions
// differ in colour, so a few probes can tell a stretch from a crop and the top from the bottom.
// The files live in the fixture's temporary folder. The print test draws a plain bitmap instead,
// sends it to a PDF through the scripted printer choice, and reads the size and resolution back
// from a listing of the PDF's images.
class ImageLibraryTest : public kvtest::ScriptedTest {
 protected:
  // A 640 x 360 picture: the left half red, the right half blue, a white
  // band over the top quarter.
  std::string Picture() {
    const std::string path = dir_.path() + "picture.jpg";
    Bitmap b;
    ImgCreateBitmap(b, 640, 360, 24);
    for (int y = 0; y < 360; ++y)
      for (int x = 0; x < 640; ++x)
        b.pixels.setPixel(x, y, y < 90 ? qRgb(255, 255, 255) : x < 320 ? qRgb(220, 20, 20) : qRgb(20, 20, 220));
    // EXPECT, because gtest's ASSERT macros return without a value and cannot stand in a function
    // that returns a string. A low factor keeps more detail, as the file sizes for factors 10 and
    // 200 show further down.
    EXPECT_EQ(ImgSaveFile(path, b, 2), kImgSuccess);
    ImgClearCache();
    return path;
  }
  kvtest::TempDir dir_;
};

TEST_F(ImageLibraryTest, AResizeMakesExactlyTheSizeAskedFromAReducedOrAFullDecode) {
  const std::string path = Picture();
  // A cover size of 0 by 0 takes the full decode; a positive one must come back narrower than 640.
  // The targets break the 16:9 shape on purpose: 33 x 700 shrinks one side and enlarges the other.
  const struct {
    int coverW, coverH, width, height;
  } cases[] = {{100, 100, 100, 100}, {0, 0, 100, 100}, {80, 45, 80, 45}, {100, 100, 33, 700}, {0, 0, 1000, 10}};
  for (const auto& c : cases) {
    Bitmap b;
    ASSERT_EQ(LoadBitmapFile(path, b, c.coverW, c.coverH), 1);
    if (c.coverW > 0) {
      EXPECT_LT(b.pixels.width(), 640) << "decoded at a reduced scale";
    }
    ASSERT_EQ(ResizeBitmap(b, c.width, c.height), 1);
    EXPECT_EQ(b.width, c.width);
    EXPECT_EQ(b.height, c.height);
    ASSERT_EQ(b.pixels.size(), QSize(c.width, c.height));
    // The picture is stretched, not cut: red at the left, blue at the right,
    // white at the top, in their places.
    const QRgb left = b.pixels.pixel(c.width / 8, c.height * 3 / 4), right = b.pixels.pixel(c.width * 7 / 8, c.height * 3 / 4);
    // The probes stay clear of the colour borders. At 33 x 700 they are (4, 525) and (28, 525),
    // below the white band that ends at row 175 and well away from the middle.
    EXPECT_GT(qRed(left), 150) << c.width << "x" << c.height;
    EXPECT_GT(qBlue(right), 150) << c.width << "x" << c.height;
    // At 1000 x 10 this reads row 1, inside a band two and a half rows high.
    EXPECT_GT(qGray(b.pixels.pixel(c.width / 2, c.height / 10)), 200) << c.width << "x" << c.height;
    // Saved and read back at that size.
    const std::string out = dir_.path() + "thumb.jpg";
    ASSERT_EQ(SaveBitmapJpeg(out, b, kImageToolsQualityFactor), 1);
    // Qt reads the file here, so the size is checked independently of the loader used above.
    EXPECT_EQ(QImage(QString::fromStdString(out)).size(), QSize(c.width, c.height));
  }
  Bitmap empty;
  EXPECT_NE(ResizeBitmap(empty, 10, 10), 1);
  Bitmap b;
  ASSERT_EQ(LoadBitmapFile(path, b), 1);
  EXPECT_NE(ResizeBitmap(b, 0, 10), 1);
}

TEST_F(ImageLibraryTest, TheFlipTurnsThePictureAsTheLineScanWindowTurnsAFlippedSet) {
  const std::string path = Picture();
  Bitmap flipped, renderer;
  ASSERT_EQ(LoadBitmapFile(path, flipped), 1);
  // Two separate loads of one file, so that each flip works on its own copy of the pixels.
  ASSERT_EQ(ImgLoadFile(path, renderer), kImgSuccess);
  ASSERT_EQ(FlipBitmap(flipped), 1);
  ImgFlipBitmapAsDecoded(renderer);
  EXPECT_EQ(flipped.pixels, renderer.pixels);
  EXPECT_GT(qGray(flipped.pixels.pixel(320, 359)), 200) << "the white band now at the bottom";
  // Red has a qGray of (220 * 11 + 20 * 16 + 20 * 5) / 32 = 88, while an unflipped top row would
  // give 255.
  EXPECT_LT(qGray(flipped.pixels.pixel(100, 0)), 150);
}

TEST_F(ImageLibraryTest, ASaveKeepsThePictureAndTheQualityFactorSetsItsDetail) {
  const std::string path = Picture();
  Bitmap b;
  ASSERT_EQ(LoadBitmapFile(path, b), 1);
  const std::string fine = dir_.path() + "fine.jpg", coarse = dir_.path() + "coarse.jpg";
  ASSERT_EQ(SaveBitmapJpeg(fine, b, 10), 1);
  ASSERT_EQ(SaveBitmapJpeg(coarse, b, 200), 1);
  Bitmap back;
  ASSERT_EQ(LoadBitmapFile(fine, back), 1);
  ASSERT_EQ(back.pixels.size(), QSize(640, 360));
  int worst = 0;
  // A step of 7 shares no factor with JPEG's blocks of 8, so the samples fall on every position
  // within a block.
  for (int y = 0; y < 360; y += 7)
    for (int x = 0; x < 640; x += 7) {
      const QRgb a = b.pixels.pixel(x, y), c = back.pixels.pixel(x, y);
      worst = std::max({worst, std::abs(qRed(a) - qRed(c)), std::abs(qGreen(a) - qGreen(c)),
                        std::abs(qBlue(a) - qBlue(c))});
    }
  EXPECT_LT(worst, 40);
  EXPECT_GT(std::filesystem::file_size(fine), std::filesystem::file_size(coarse));
  EXPECT_EQ(ImgJpegQuality(kImageToolsQualityFactor), 97);
  EXPECT_NE(SaveBitmapJpeg(dir_.path() + "no/such/folder.jpg", b), 1);
}

TEST_F(ImageLibraryTest, APicturePrintsIntoItsRectangleOfThePage) {
  Bitmap b;
  ImgCreateBitmap(b, 400, 300, 24);
  b.pixels.fill(QColor(30, 120, 200));
  const std::string pdf = dir_.path() + "print.pdf";
  // Queued before the call, because ChoosePrinter takes its answer from the script.
  script::Push("PRINTER " + pdf);
  std::unique_ptr<PrinterContext> printer = ChoosePrinter(nullptr, true);
  ASSERT_TRUE(printer);
  ASSERT_TRUE(printer->StartDocument("Picture"));
  ASSERT_TRUE(printer->StartPage());
  // Two inches by one and a half at 600 dots to the inch.
  EXPECT_EQ(PrintBitmap(*printer, b, 600, 600, 1200, 900), 1);
  Bitmap empty;
  // This rectangle starts at 1600, below the first one's end at 600 + 900 = 1500. The empty bitmap
  // must add no image, which the count at the end confirms.
  EXPECT_EQ(PrintBitmap(*printer, empty, 600, 1600, 1200, 900), 0);
  ASSERT_TRUE(printer->EndPage());
  ASSERT_TRUE(printer->EndDocument());
  printer.reset();
  FILE* p = popen(("pdfimages -list '" + pdf + "'").c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string listing;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) listing += buf;
  pclose(p);
  // page num type width height color comp bpc enc interp object ID x-ppi y-ppi ...
  std::istringstream lines(listing);
  std::string line;
  int images = 0;
  while (std::getline(lines, line)) {
    std::istringstream f(line);
    int page = 0, num = 0, width = 0, height = 0;
    std::string type, color, comp, bpc, enc, interp, object, id;
    int xppi = 0, yppi = 0;
    // The heading and the dashed line below it do not start with a number, so the extraction fails
    // and they are skipped.
    if (!(f >> page >> num >> type >> width >> height >> color >> comp >> bpc >> enc >> interp >> object >> id >> xppi >>
          yppi))
      continue;
    if (type != "image") continue;
    ++images;
    EXPECT_EQ(width, 400);
    EXPECT_EQ(height, 300);
    EXPECT_NEAR(xppi, 200, 1) << "400 pixels over 2 inches";
    EXPECT_NEAR(yppi, 200, 1);
  }
  EXPECT_EQ(images, 1) << listing;
}

}  // namespace
