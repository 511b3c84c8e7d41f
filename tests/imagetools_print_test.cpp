// The print of the camera pictures on show: the page layout, the settings
// dialog, the location block on a recording printer, and a whole print into
// a PDF whose pictures and lines are found where they belong.
#include "imagetools/export_walk.h"
#include "imagetools/image_print.h"
#include "imagetools/image_print_dialog.h"
#include "imagetools/services.h"
#include "imagetools/settings.h"
#include "imaging/image_lib.h"
#include "imaging/settings.h"
#include "platform/printer.h"
#include "platform/script.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "shell/settings.h"
#include "test_util.h"
#include "viewer/services.h"
#include "viewer/settings.h"

#include <QImage>
#include <QRect>

#include <cstdlib>
#include <cstring>
#include <map>
#include <filesystem>
#include <sstream>

using namespace kv;

namespace {

namespace fs = std::filesystem;

// A page that records the pictures and text lines drawn on it.
class ImagetoolsPrintRecordingPrinter : public PrinterContext {
 public:
  int width = 5100, height = 6600;
  PrinterFontMetrics metrics{100, 12, 60};
  struct Text { int x, y; std::string text; };
  std::vector<Text> texts;
  std::vector<QRect> pictures;
  int fontHeight = 0;

  int PageWidth() const override { return width; }
  int PageHeight() const override { return height; }
  bool StartDocument(const std::string&) override { return true; }
  bool StartPage() override { return true; }
  bool EndPage() override { return true; }
  bool EndDocument() override { return true; }
  void AbortDocument() override {}
  void SetFont(const std::string& family, int h, int weight) override {
    EXPECT_EQ(family, "Courier New");
    EXPECT_EQ(weight, 400);
    fontHeight = h;
  }
  PrinterFontMetrics FontMetrics() const override { return metrics; }
  void TextOut(int x, int y, std::string_view t) override { texts.push_back({x, y, std::string(t)}); }
  bool DrawPicture(const QRect& dots, const QImage&) override {
    pictures.push_back(dots);
    return true;
  }
};

std::array<bool, 6> ImagetoolsPrintShown(std::initializer_list<int> cameras) {
  std::array<bool, 6> s{};
  for (int c : cameras) s[size_t(c - 1)] = true;
  return s;
}

}  // namespace

// Every combination with a layout, in printing order, with whole-number
// halves and thirds of an area that divides by neither.
TEST(ImagePrintLayout, CombinationsGiveTheirRectanglesInPrintingOrder) {
  const int L = 100, T = 2400, W = 1001, H = 601;  // W/2 500, W/3 333, H/2 300
  using R = ImagePrintRect;
  struct Case { std::vector<int> shown; std::vector<R> rects; };
  const Case cases[] = {
      {{1}, {{1, L, T, W, H}}},
      {{2}, {{2, L, T, W, H}}},
      {{5}, {{5, L, T, W, H}}},
      {{6}, {{6, L, T, W, H}}},
      {{1, 2}, {{1, L, T, 500, H}, {2, L + 500, T, 500, H}}},
      {{1, 2, 5}, {{5, L, T, 333, H}, {1, L + 333, T, 333, H}, {2, L + 666, T, 333, H}}},
      {{3, 4}, {{3, L, T, 500, H}, {4, L + 500, T, 500, H}}},
      {{1, 6}, {{1, L, T, W, 300}, {6, L, T + 300, W, 300}}},
      {{1, 3, 4}, {{1, L, T, W, 300}, {3, L, T + 300, 500, 300}, {4, L + 500, T + 300, 500, 300}}},
      {{1, 2, 3, 4},
       {{1, L, T, 500, 300}, {2, L + 500, T, 500, 300}, {3, L, T + 300, 500, 300}, {4, L + 500, T + 300, 500, 300}}},
      {{1, 2, 3, 4, 5},
       {{5, L, T, 333, 300},
        {1, L + 333, T, 333, 300},
        {2, L + 666, T, 333, 300},
        {3, L, T + 300, 500, 300},
        {4, L + 500, T + 300, 500, 300}}},
      {{1, 2, 3, 4, 5, 6},
       {{5, L, T, 333, 300},
        {1, L + 333, T, 333, 300},
        {2, L + 666, T, 333, 300},
        {6, L, T + 300, 333, 300},
        {3, L + 333, T + 300, 333, 300},
        {4, L + 666, T + 300, 333, 300}}},
      // Combinations without a layout print no picture.
      {{2, 5}, {}},
      {{3}, {}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    std::array<bool, 6> shown{};
    for (int k : c.shown) shown[size_t(k - 1)] = true;
    EXPECT_EQ(ImagePrintLayout(shown, L, T, W, H), c.rects) << ::testing::PrintToString(c.shown);
  }
}

// All six: the lower row is 6, 3, 4 in equal thirds side by side, none over another.
TEST(ImagePrintLayout, SixCamerasGiveTheLowerRowInEqualThirds) {
  const std::vector<ImagePrintRect> r = ImagePrintLayout(ImagetoolsPrintShown({1, 2, 3, 4, 5, 6}), 100, 2400, 2400, 2400);
  ASSERT_EQ(r.size(), 6u);
  EXPECT_EQ(r[3].camera, 6);
  EXPECT_EQ(r[4].camera, 3);
  EXPECT_EQ(r[5].camera, 4);
  for (int i = 3; i < 6; ++i) {
    EXPECT_EQ(r[size_t(i)].width, 800);
    EXPECT_EQ(r[size_t(i)].y, 3600);
  }
  for (size_t i = 0; i < r.size(); ++i)
    for (size_t j = i + 1; j < r.size(); ++j)
      EXPECT_FALSE(QRect(r[i].x, r[i].y, r[i].width, r[i].height)
                       .intersects(QRect(r[j].x, r[j].y, r[j].width, r[j].height)))
          << r[i].camera << " and " << r[j].camera;
}

TEST(ImagePrintSettings, InchesToDotsAndBack) {
  struct Case { std::string text; int dpi; int32_t dots; };
  for (const Case& c : {Case{"0.1", 600, 60}, {"0", 600, 0}, {"4.0", 600, 2400}, {"4.1", 720, 2952},
                        {"0.7", 720, 504}, {"12.75", 600, 7620} /* its "12.7" */, {"-1", 600, -600},
                        {"abc", 600, 0}})
    EXPECT_EQ(ImagePrintInchesToDots(c.text, c.dpi), c.dots) << c.text << " at " << c.dpi;
  EXPECT_EQ(ImagePrintInchesText(0, 600), "0.0");
  EXPECT_EQ(ImagePrintInchesText(1, 600), "0.0");
  EXPECT_EQ(ImagePrintInchesText(2400, 600), "4.0");
  EXPECT_EQ(ImagePrintInchesText(60, 600), "0.1");
  ImagePrintSet s{600, 0, -5, 0, 60, 0, ""};
  ClampImagePrintSettings(s);
  EXPECT_EQ(s.leftMarginInDots, 1);
  EXPECT_EQ(s.topMarginInDots, 1);
  EXPECT_EQ(s.imageWidth, 100);
  EXPECT_EQ(s.imageHeight, 60);
}

namespace {

class ImagePrintDialog : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    ImagePrintSettings = {600, 100, 2400, 2400, 2400, 0, ""};
  }
  // Runs the dialog; the texts it opened with, by control id.
  std::map<int, std::string> Run() {
    struct Probe {
      static bool Proc(Dialog& dlg, DlgMsg msg, int id, int code) {
        const bool handled = ImagePrintDlgProc(dlg, msg, id, code);
        if (msg == DlgMsg::Init) {
          auto* shown = static_cast<std::map<int, std::string>*>(dlg.userData);
          for (int c = kImagePrintDpiEdit; c <= kImagePrintHeightEdit; ++c) (*shown)[c] = dlg.GetText(c);
          (*shown)[kImagePrintLocationBox] = dlg.IsChecked(kImagePrintLocationBox) ? "1" : "0";
        }
        return handled;
      }
    };
    std::map<int, std::string> shown;
    RunModalDialog(nullptr, ImagePrintTemplate(), &Probe::Proc, &shown);
    return shown;
  }
};

}  // namespace

TEST_F(ImagePrintDialog, StoresWhatIsEnteredInDotsAndShowsItAgainInInches) {
  ImagePrintSettings.printerDotsPerInch = 0;
  script::Push("SET 3301 600");
  script::Push("SET 3302 0");
  script::Push("SET 3304 0.1");
  script::Push("SET 3305 0");
  script::Push("SET 3303 3.25");
  script::Push("CHECK 3306 1");
  script::Push("PRESS 1");
  std::map<int, std::string> opened = Run();
  // Dots per inch of 0 opens as 600.
  EXPECT_EQ(opened[kImagePrintDpiEdit], "600");
  EXPECT_EQ(opened[kImagePrintLeftEdit], "0.2");
  EXPECT_EQ(opened[kImagePrintWidthEdit], "4.0");
  EXPECT_EQ(opened[kImagePrintLocationBox], "0");
  EXPECT_EQ(ImageExportDialogCancelled, 0);
  EXPECT_EQ(ImagePrintSettings.printerDotsPerInch, 600);
  EXPECT_EQ(ImagePrintSettings.leftMarginInDots, 0);
  EXPECT_EQ(ImagePrintSettings.topMarginInDots, 1950);
  EXPECT_EQ(ImagePrintSettings.imageWidth, 60);
  EXPECT_EQ(ImagePrintSettings.imageHeight, 0);
  EXPECT_EQ(ImagePrintSettings.printLocationData, 1);
  // The print holds the margin to 1 dot and the height to 100; the next
  // opening shows the margin as 0.0 again.
  ClampImagePrintSettings(ImagePrintSettings);
  EXPECT_EQ(ImagePrintSettings.leftMarginInDots, 1);
  EXPECT_EQ(ImagePrintSettings.imageHeight, 100);
  script::Push("SET 3301 3000000");  // read as "3000"
  script::Push("SET 3302 1.55555");  // read as "1.55"
  script::Push("PRESS 1");
  opened = Run();
  EXPECT_EQ(opened[kImagePrintLeftEdit], "0.0");
  EXPECT_EQ(opened[kImagePrintHeightEdit], "0.2");
  EXPECT_EQ(opened[kImagePrintLocationBox], "1");
  EXPECT_EQ(ImagePrintSettings.printerDotsPerInch, 3000);
  EXPECT_EQ(ImagePrintSettings.leftMarginInDots, 4650);
  EXPECT_EQ(ImagePrintSettings.imageWidth, 300);  // "0.1" inch shown, at 3000
}

TEST_F(ImagePrintDialog, CancelKeepsTheSettingsAndSaysSo) {
  script::Push("SET 3302 2.0");
  script::Push("PRESS 2");
  Run();
  EXPECT_EQ(ImageExportDialogCancelled, 1);
  EXPECT_EQ(ImagePrintSettings.leftMarginInDots, 100);
}

namespace {

ImagePrintSet BlockSettings(const std::string& title = "") { return {600, 100, 2400, 2400, 1200, 1, title}; }

ImagePrintLocation Location() {
  ImagePrintLocation p;
  p.distance = "1234.5 ft ";
  p.milepoint = "2.345 mi ";
  p.latitude = "+30.1234567";
  p.longitude = "-97.7654321";
  p.heading = "  90.0\xb0";
  p.gradeCrossSlope = "+1.0%  -2.0\xb0";
  return p;
}

}  // namespace

// The title centred in the columns or cut to them, above the pictures by
// one line height; the data lines a sixth of an inch apart below them.
TEST(ImagePrintBlock, TitleAndLinesStandWhereTheyBelong) {
  struct Case { std::string title; int pageWidth; int top; std::string line; int y; };
  // (5100 - 200) / 60 = 81 columns; (2000 - 200) / 60 = 30.
  const Case cases[] = {
      {"Survey", 5100, 2400, std::string(37, ' ') + "Survey", 2400 - 112},
      {"", 5100, 2400, std::string(40, ' '), 2288},
      {std::string(40, 'T'), 2000, 2400, std::string(30, 'T'), 2288},
      {"Near the top", 5100, 50, std::string(34, ' ') + "Near the top", 0},
  };
  for (const Case& c : cases) {
    ImagetoolsPrintRecordingPrinter printer;
    printer.width = c.pageWidth;
    ImagePrintSet s = BlockSettings(c.title);
    s.topMarginInDots = c.top;
    PrintImagePage(printer, s, ImagetoolsPrintShown({}), [](const ImagePrintRect&) { FAIL(); }, Location());
    EXPECT_EQ(printer.fontHeight, 100);
    ASSERT_FALSE(printer.texts.empty());
    EXPECT_EQ(printer.texts[0].text, c.line) << c.title;
    EXPECT_EQ(printer.texts[0].x, 100);
    EXPECT_EQ(printer.texts[0].y, c.y) << c.title;
    for (size_t n = 1; n < printer.texts.size(); ++n) {
      EXPECT_EQ(printer.texts[n].x, 100);
      EXPECT_EQ(printer.texts[n].y, c.top + 1200 + int(n - 1) * 100);  // dpi / 6, not the line height
    }
  }
}

TEST(ImagePrintBlock, LinesFromThePositionTextsAndFields) {
  ImagePrintLocation p = Location();
  std::vector<std::string> lines = ImagePrintLocationLines(p);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "        Distance: 1234.5 ft            Mile Point: 2.345 mi  ");
  EXPECT_EQ(lines[1], "        Latitude:+30.1234567            Longitude:-97.7654321 ");
  EXPECT_EQ(lines[2], "         Heading:   90.0\xb0                Grade-CS: +1.0%  -2.0\xb0 ");
  // A long distance is cut to 31 characters; "Mile Point" still starts at character 34.
  p.distance = "123456789012345.0 ft ";
  lines = ImagePrintLocationLines(p);
  EXPECT_EQ(lines[0].substr(0, 33), "        Distance: 1234567890123  ");
  EXPECT_EQ(lines[0].find("Mile Point"), 33u + 6u);  // right-aligned in its 16 characters
  EXPECT_EQ(lines[0].substr(33, 16), "      Mile Point");
  // An empty heading drops its line; three fields give two lines, the
  // second with one item and no padding.
  p.heading.clear();
  p.fields = {{"Road", "US_75"}, {"County", "12"}, {"Direction", "I"}};
  lines = ImagePrintLocationLines(p);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2], "            Road: US_75                    County: 12");
  EXPECT_EQ(lines[3], "       Direction: I ");
  // Ten fields and more: five lines.
  p.fields.assign(12, {"F", "v"});
  EXPECT_EQ(ImagePrintLocationLines(p).size(), 7u);
}

TEST(ImagePrintBlock, NoBlockUnlessAskedAndPicturesInPrintingOrder) {
  ImagetoolsPrintRecordingPrinter printer;
  ImagePrintSet s = BlockSettings();
  s.printLocationData = 0;
  std::vector<int> order;
  PrintImagePage(printer, s, ImagetoolsPrintShown({1, 2, 5}), [&](const ImagePrintRect& r) { order.push_back(r.camera); },
                 Location());
  EXPECT_EQ(order, (std::vector<int>{5, 1, 2}));
  EXPECT_TRUE(printer.texts.empty());
  // Cameras 2 and 5: no picture, and the block still prints.
  order.clear();
  s.printLocationData = 1;
  PrintImagePage(printer, s, ImagetoolsPrintShown({2, 5}), [&](const ImagePrintRect& r) { order.push_back(r.camera); },
                 Location());
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(printer.texts.size(), 4u);
}

// --- The whole print: pictures of the current position into a PDF.
namespace {

constexpr int32_t kImagetoolsPrintSet = 1;
const QColor kTints[6] = {{200, 30, 30}, {30, 170, 30}, {0, 0, 0}, {0, 0, 0}, {30, 30, 210}, {0, 0, 0}};

class ImagePrintRun : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    DataPath = SetPath = dir_.path() + "DATA/";
    for (auto& f : CameraImageFolder) f = DataPath;
    for (auto& t : ImageLogTables) {
      t.entries.clear();
      t.count = 0;
    }
    CurrentSet = kImagetoolsPrintSet;
    CurrentImage = 500;
    RoadSectionCount = 0;
    ImgClearCache();
    ImagePrintSettings = {600, 100, 2400, 2400, 2400, 0, ""};
    saved_ = {ImageWindowOpenFlags.digitalImage, CameraShown};
    ImageWindowOpenFlags.digitalImage = 1;
    CameraShown = {};
    StatusTexts = {};
    StatusPanelFieldCount = 0;
    CameraBrightness.fill(0);
    CameraContrast.fill(0);
  }
  void TearDown() override {
    ImageWindowOpenFlags.digitalImage = saved_.first;
    CameraShown = saved_.second;
    CurrentSet = 0;
    for (auto& t : ImageLogTables) {
      t.entries.clear();
      t.count = 0;
    }
    ScriptedTest::TearDown();
  }
  // Camera k's log with one entry, frame 500; its picture in its tint.
  void Camera(int k, bool picture = true) {
    ImageLogTable& t = ImageLogTables[size_t(k - 1)];
    t.entries = {{500}};
    t.count = 1;
    CurrentLogIndexes[size_t(k - 1)] = 0;
    CameraShown[size_t(k - 1)] = 1;
    if (!picture) return;
    const std::string path = ImageFilePath(k - 1, kImagetoolsPrintSet, 500);
    fs::create_directories(fs::path(path).parent_path());
    Bitmap b;
    ImgCreateBitmap(b, 160, 120, 24);
    b.pixels = QImage(160, 120, QImage::Format_RGB32);
    b.pixels.fill(kTints[k - 1]);
    ASSERT_EQ(ImgSaveFile(path, b, 10), kImgSuccess);
  }
  void AnswerDialog(const std::string& pdf, bool location) {
    script::Push("SET 3301 " + std::to_string(kPrinterDotsPerInch));
    script::Push(std::string("CHECK 3306 ") + (location ? "1" : "0"));
    script::Push("PRESS 1");
    script::Push("PRINTER " + pdf);
  }
  std::pair<int32_t, std::array<int32_t, 8>> saved_;
  kvtest::TempDir dir_;
};

bool ImagetoolsPrintNear(QRgb a, const QColor& b) {
  return std::abs(qRed(a) - b.red()) < 40 && std::abs(qGreen(a) - b.green()) < 40 && std::abs(qBlue(a) - b.blue()) < 40;
}

// The top left corner of what is printed on a rendered page.
QPoint InkCorner(const QImage& page) {
  int inkX = page.width(), inkY = page.height();
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (!ImagetoolsPrintNear(page.pixel(x, y), Qt::white)) {
        inkX = std::min(inkX, x);
        inkY = std::min(inkY, y);
      }
  return {inkX, inkY};
}

std::string Output(const std::string& command) {
  std::string out;
  if (FILE* f = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    pclose(f);
  }
  return out;
}

}  // namespace

// Cameras 5, 1 and 2 in three thirds, each in its tint where the layout
// puts it and white around them; the location lines a sixth of an inch high.
TEST_F(ImagePrintRun, PrintsEachCameraInItsRectangleAndTheLocationLines) {
  if (std::system("command -v pdftoppm >/dev/null 2>&1 && command -v pdftotext >/dev/null 2>&1 && "
                  "command -v pdfimages >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "poppler-utils are not installed";
  Camera(1);
  Camera(2);
  Camera(5);
  StatusTexts.distance = "1234.5 ft ";
  StatusTexts.milepoint = "2.345 mi ";
  const std::string pdf = dir_.path() + "images.pdf";
  AnswerDialog(pdf, true);
  EXPECT_EQ(PrintCameraImages(), 0);
  ASSERT_TRUE(fs::exists(pdf));
  // The page at 60 dots per inch: a tenth of the printer's dots.
  ASSERT_EQ(std::system(("pdftoppm -r 60 -png -singlefile '" + pdf + "' '" + dir_.path() + "page'").c_str()), 0);
  QImage page(QString::fromStdString(dir_.path() + "page.png"));
  ASSERT_FALSE(page.isNull());
  page = page.convertToFormat(QImage::Format_RGB32);
  // The printable area's corner on the sheet: the first ink is the image
  // area's top left corner (L, T), the title line being empty.
  const QPoint ink = InkCorner(page);
  const int dx = ink.x() - 10, dy = ink.y() - 240;
  ASSERT_GE(dx, 0);
  ASSERT_GE(dy, 0);
  auto at = [&](int xDots, int yDots) { return page.pixel(dx + xDots / 10, dy + yDots / 10); };
  for (const ImagePrintRect& r : ImagePrintLayout(ImagetoolsPrintShown({1, 2, 5}), 100, 2400, 2400, 2400)) {
    SCOPED_TRACE(r.camera);
    EXPECT_TRUE(ImagetoolsPrintNear(at(r.x + r.width / 2, r.y + r.height / 2), kTints[r.camera - 1]));
    EXPECT_TRUE(ImagetoolsPrintNear(at(r.x + 30, r.y + 30), kTints[r.camera - 1]));
    EXPECT_TRUE(ImagetoolsPrintNear(at(r.x + r.width - 30, r.y + r.height - 30), kTints[r.camera - 1]));
  }
  for (const QPoint p : {QPoint(50, 3600), QPoint(2600, 3600), QPoint(1300, 2300), QPoint(1300, 6500)})
    EXPECT_TRUE(ImagetoolsPrintNear(at(p.x(), p.y()), Qt::white)) << p.x() << "," << p.y();
  // Three pictures in the PDF.
  std::istringstream list(Output("pdfimages -list '" + pdf + "'"));
  std::string line;
  int images = 0;
  while (std::getline(list, line)) images += line.find(" image ") != std::string::npos;
  EXPECT_EQ(images, 3);
  // The location lines, a sixth of an inch of letters (12 points) high.
  const std::string box = Output("pdftotext -bbox '" + pdf + "' -");
  for (const char* word : {"Distance:", "1234.5", "Mile", "2.345", "Latitude:", "Longitude:"}) {
    const size_t w = box.find(std::string(">") + word + "<");
    ASSERT_NE(w, std::string::npos) << word;
    const size_t start = box.rfind("<word", w);
    auto attribute = [&](const char* name) {
      return std::atof(box.c_str() + box.find(std::string(name) + "=\"", start) + std::strlen(name) + 2);
    };
    const double points = attribute("yMax") - attribute("yMin");
    EXPECT_GE(points, 12.0) << word;
    EXPECT_LE(points, 17.0) << word;
  }
}

// A camera whose picture does not load leaves its rectangle blank; the
// others print; Cancel in the settings prints nothing.
TEST_F(ImagePrintRun, MissingPictureLeavesItsRectangleBlankAndCancelPrintsNothing) {
  if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0) GTEST_SKIP() << "poppler-utils are not installed";
  Camera(1);
  Camera(2, false);
  const std::string pdf = dir_.path() + "two.pdf";
  AnswerDialog(pdf, false);
  PrintCameraImages();
  ASSERT_TRUE(fs::exists(pdf));
  ASSERT_EQ(std::system(("pdftoppm -r 60 -png -singlefile '" + pdf + "' '" + dir_.path() + "two'").c_str()), 0);
  QImage page = QImage(QString::fromStdString(dir_.path() + "two.png")).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(page.isNull());
  // Camera 1 in the left half, camera 2's half white: the ink ends at its
  // right edge, half the image area from the left margin.
  const int row = InkCorner(page).y() + 120;
  int left = page.width(), right = 0;
  for (int x = 0; x < page.width(); ++x)
    if (!ImagetoolsPrintNear(page.pixel(x, row), Qt::white)) {
      left = std::min(left, x);
      right = std::max(right, x);
    }
  EXPECT_NEAR(right - left + 1, 120, 1);
  EXPECT_TRUE(ImagetoolsPrintNear(page.pixel((left + right) / 2, row), kTints[0]));
  // Cancel: no printer is asked for.
  const std::string cancelled = dir_.path() + "cancelled.pdf";
  script::Push("PRESS 2");
  script::Push("PRINTER " + cancelled);
  PrintCameraImages();
  EXPECT_FALSE(fs::exists(cancelled));
  EXPECT_FALSE(script::Empty());
  script::Clear();
  // The window closed or no camera shown: not even the settings are asked for.
  for (int variant = 0; variant < 2; ++variant) {
    ImageWindowOpenFlags.digitalImage = variant == 0 ? 0 : 1;
    if (variant == 1) CameraShown = {};
    script::Push("PRESS 1");
    PrintCameraImages();
    EXPECT_FALSE(script::Empty()) << variant;
    script::Clear();
  }
}

// Without a record holding the image each chosen field prints a blank text.
TEST_F(ImagePrintRun, FieldsWithoutARecordAreBlank) {
  StatusPanelFieldCount = 3;
  StatusPanelFields[0] = 0;
  StatusPanelFields[1] = 1;
  StatusPanelFields[2] = 2;
  StatusTexts.distance = "10.0 ft ";
  const ImagePrintLocation p = ImagePrintCurrentLocation();
  ASSERT_EQ(p.fields.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(p.fields[i].first, FieldCaptions[i]);
    EXPECT_EQ(p.fields[i].second, " ");
  }
  EXPECT_EQ(p.distance, "10.0 ft ");
}
