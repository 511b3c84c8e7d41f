// The line-scan strip, its composite, thumbnails and timers, the opposite
// direction, the stacked and filtered views, the magnifier, and the rear and
// crack views, drawn into the windows' off-screen images.
#include "crack/services.h"
#include "crack/settings.h"
#include "distress/services.h"
#include "imaging/color_correction.h"
#include "imaging/image_lib.h"
#include "imaging/linescan.h"
#include "imaging/services.h"
#include "imaging/settings.h"
#include "platform/timers.h"
#include "roaddb/list_rows.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "shell/hooks.h"
#include "shell/nocase.h"
#include "test_util.h"
#include "viewer/picture_windows.h"
#include "viewer/services.h"
#include "viewer/settings.h"

#include <QPainter>
#include <QWidget>

#include <array>
#include <filesystem>
#include <functional>
#include <thread>
#include <utility>

using namespace kv;

namespace {

const QColor kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255), kYellow(255, 255, 0);

// A picture of bands: rows [0, split) in the first colour, the rest in the second.
QImage Bands(int w, int h, int split, QColor top, QColor bottom) {
  QImage img(w, h, QImage::Format_RGB32);
  QPainter p(&img);
  p.fillRect(0, 0, w, split, top);
  p.fillRect(0, split, w, h - split, bottom);
  return img;
}

// Near a colour, each channel within 40.
bool Near(QRgb p, QColor c) {
  return std::abs(qRed(p) - c.red()) < 40 && std::abs(qGreen(p) - c.green()) < 40 && std::abs(qBlue(p) - c.blue()) < 40;
}

// Whether a dark (text) pixel lies within the rectangle.
bool DarkPixelIn(const QImage& img, QRect r) {
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (qGray(img.pixel(x, y)) < 60) return true;
  return false;
}

std::vector<std::string> g_imaging_linescan_loads;
int SpyLoad(const std::string& path, Bitmap& b, int w, int h) {
  g_imaging_linescan_loads.push_back(path);
  return ImgLoadFile(path, b, w, h);
}
// 'T' for a thumbnail load, 'F' for a full picture.
std::string LoadKinds() {
  std::string kinds;
  for (const std::string& p : g_imaging_linescan_loads) kinds += p.size() > 6 && p.substr(p.size() - 6) == "7t.jpg" ? 'T' : 'F';
  return kinds;
}

std::vector<std::string> g_overlays;
// The stepping position each distress overlay was drawn for.
std::vector<int32_t> g_overlayPositions;

class LinescanWindow : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    saved_ = {CameraBrightness, CameraContrast, LinescanColor};
    savedRect_ = ViewerOptions.linescanWindowRect;
    CameraBrightness = {0, 0, 0, 0, 0, 0, 0, 0};
    CameraContrast = {0, 0, 0, 0, 0, 0, 0, 0};
    LinescanColor = {100, 100};
    CurrentSet = 1;
    for (int log : {kLogCamera6, kLogCamera7, kLogOpposite}) CameraImageFolder[size_t(log)] = dir.path();
    SetLog(kLogCamera7, {1000, 1010, 1020});
    LinescanFlipped = {0, 1};
    LinescanStitchFraction = {1.0, 0.0};
    LinescanThumbnailFirst = 0;
    ExactImageShown = 1;
    ViewerOptions.linescanWindowsUseThumbnailsIfPresentChoice = 1;
    RoadSectionCount = 0;
    LinescanLoadFile = SpyLoad;
    g_imaging_linescan_loads.clear();
    g_overlays.clear();
    LinescanOverlayCalls = {
        [](int32_t, int32_t, int32_t) {
          g_overlays.push_back("distress");
          g_overlayPositions.push_back(SkipPositionImage);
          return 0;
        },
        [](int32_t) { g_overlays.push_back("pixels"); return 0; },
        [](int32_t) { g_overlays.push_back("load classes"); return 0; },
        [](int32_t, double) { g_overlays.push_back("classes"); return 0; }};
    CameraShown[6] = 1;
    ViewerOptions.linescanWindowRect = {400, 400, 50, 50};
    ASSERT_EQ(CreateLinescanWindow(), 0);
    Pump();
    // The client area 400 x 400 below the window's menu.
    // The window system may lay the window out after a resize is asked for:
    // the size is asked again until the client area has it.
    QWidget* w = LinescanWindowHandle;
    for (int tries = 0; tries < 1000 && PictureWindowClientSize(PictureWindow::LineScan) != QSize(400, 400); ++tries) {
      const QSize client = PictureWindowClientSize(PictureWindow::LineScan);
      w->resize(w->width() + 400 - client.width(), w->height() + 400 - client.height());
      Pump();
    }
    ASSERT_EQ(PictureWindowClientSize(PictureWindow::LineScan), QSize(400, 400));
    // What the new size drew is not the test's.
    g_imaging_linescan_loads.clear();
    g_overlays.clear();
    KillTimer(MainWindowHandle, 26);
  }
  void TearDown() override {
    CloseLinescanWindow();
    Pump();
    KillTimer(MainWindowHandle, 26);
    KillTimer(MainWindowHandle, 19);
    LinescanLoadFile = ImgLoadFile;
    LinescanOverlayCalls = DefaultLinescanOverlayCalls();
    for (int log : {kLogCamera6, kLogCamera7, kLogOpposite}) {
      ImageLogTables[size_t(log)] = {};
      CameraImageFolder[size_t(log)].clear();
    }
    std::tie(CameraBrightness, CameraContrast, LinescanColor) = saved_;
    ViewerOptions.linescanWindowRect = savedRect_;
    CameraShown[6] = 0;
    CurrentSet = 0;
    DistressInputOpen = 0;
    ImgClearCache();
    ScriptedTest::TearDown();
  }
  static void SetLog(int log, std::vector<int32_t> images) {
    ImageLogTable& t = ImageLogTables[size_t(log)];
    t.entries.clear();
    for (int32_t i : images) t.entries.push_back({i});
    t.count = int32_t(images.size());
  }
  // Writes a picture of the log's camera for an image (any ending: "t.jpg", "c.jpg").
  std::string Put(int log, int32_t set, int32_t image, const QImage& img, const std::string& ending = ".jpg") {
    std::string path = ImageFilePath(log, set, image);
    path = path.substr(0, path.size() - 4) + ending;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    EXPECT_TRUE(img.save(QString::fromStdString(path), "PNG"));
    ImgForgetFile(path);
    return path;
  }
  QImage& Client() { return *PictureWindowImage(PictureWindow::LineScan); }

  kvtest::TempDir dir;
  std::tuple<std::array<int32_t, 8>, std::array<int32_t, 8>, std::array<int32_t, 2>> saved_;
  SavedRect savedRect_;
};

TEST(LinescanGeometry, StitchRowsAndStackSlices) {
  const StitchRows r = LinescanStitchRows(1000, 1000, 400, 0.25);
  EXPECT_EQ(r.currentTo, 250);
  EXPECT_EQ(r.windowFrom, 300);
  EXPECT_EQ(r.nextFrom, 250);
  EXPECT_EQ(r.nextWindowTo, 300);
  struct Case {
    int k, top, bottom;
  } slices[] = {{0, 199, 300}, {1, 98, 199}, {2, 0, 98}};
  for (const Case& c : slices) {
    int top = -1, bottom = -1;
    LinescanStackSlice(300, 3, c.k, top, bottom);
    EXPECT_EQ(top, c.top) << c.k;
    EXPECT_EQ(bottom, c.bottom) << c.k;
  }
}

TEST(LinescanGeometry, LoadOrderOfTheThumbnailModes) {
  struct Case {
    int mode, first;
    const char* order;
  } cases[] = {{1, 0, "FT"}, {1, 1, "FT"}, {0, 0, "FT"}, {0, 1, "TF"}, {2, 0, "T"}, {2, 1, "T"}, {7, 1, "T"}};
  for (const Case& c : cases) EXPECT_EQ(LinescanLoadOrder(c.mode, c.first), c.order) << c.mode << c.first;
  EXPECT_EQ(LinescanThumbnailPath("/d/1/0/00100000107.jpg"), "/d/1/0/00100000107t.jpg");
  EXPECT_EQ(LinescanCrackPath("/d/1/0/00100000107.jpg"), "/d/1/0/00100000107c.jpg");
}

TEST(LinescanGeometry, OppositeCaptionColourFollowsTheBlueOfTheRow) {
  // The colours are summed as 0x00BBGGRR: the blue decides.
  struct Case {
    QColor row;
    QColor text;
  } cases[] = {{kRed, QColor(200, 200, 200)},
               {kBlue, QColor(10, 10, 10)},
               {Qt::white, QColor(10, 10, 10)},
               {Qt::black, QColor(200, 200, 200)},
               {QColor(0, 0, 119), QColor(200, 200, 200)},
               {QColor(0, 0, 120), QColor(10, 10, 10)}};
  for (const Case& c : cases) {
    QImage img(200, 100, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter(&img).fillRect(0, 82, 200, 1, c.row);
    EXPECT_EQ(OppositeCaptionColour(img), c.text) << c.row.name().toStdString();
  }
}

TEST_F(LinescanWindow, OnePictureAtFractionOneAndTheCompositeIsACopy) {
  QImage picture = Bands(100, 1000, 250, kRed, kGreen);
  QPainter(&picture).fillRect(10, 600, 30, 30, kBlue);
  Put(kLogCamera7, 1, 1000, picture);
  Put(kLogCamera7, 1, 1010, Bands(100, 1000, 250, kBlue, kYellow));
  RenderLinescanImage(0);
  EXPECT_EQ(LoadKinds(), "F");  // no second picture
  EXPECT_EQ(CameraLoadStatus[6], 0);
  EXPECT_EQ(CurrentImage, 1000);
  EXPECT_EQ(LinescanImageRange, (std::array<int32_t, 2>{1000, 1010}));
  EXPECT_TRUE(Near(Client().pixel(300, 50), kRed));
  EXPECT_TRUE(Near(Client().pixel(300, 300), kGreen));
  ASSERT_EQ(LinescanComposite[0].held, 1);
  Bitmap expected;
  ASSERT_EQ(ImgLoadFile(ImageFilePath(kLogCamera7, 1, 1000), expected), 1);
  ImgFilterBitmapAsDecoded(expected, 500);
  EXPECT_EQ(LinescanComposite[0].bitmap.pixels, expected.pixels);
  FreeLinescanComposite();
  EXPECT_EQ(LinescanComposite[0].held, 0);
  EXPECT_TRUE(LinescanComposite[0].bitmap.Empty());
}

// A step's line-scan picture made ahead on a worker (loaded, flipped,
// sharpened, painted with the window's paint values) paints the window and
// the composite with the same pixels as a draw that does it all itself.
TEST_F(LinescanWindow, APicturePreparedOnAWorkerPaintsAsTheDrawItself) {
  LinescanLoadFile = ImgLoadFile;
  QImage picture(300, 900, QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      picture.setPixel(x, y, qRgb((x * 7 + y * 3) % 256, (x * y) % 256, (y * 5) % 256));
  Put(kLogCamera7, 1, 1010, picture);
  LinescanFlipped[0] = 1;
  CameraBrightness[6] = 10;
  CameraContrast[6] = 100;
  LinescanColor[0] = 150;
  CurrentLogIndexes[kLogCamera7] = 1;
  struct Drawn {
    QImage window, composite;
  };
  auto draw = [&] {
    Client().fill(Qt::black);
    RenderLinescanImage(1);
    return Drawn{Client().copy(), LinescanComposite[0].bitmap.pixels.copy()};
  };
  ImgClearCache();
  const Drawn itself = draw();
  ASSERT_EQ(CameraLoadStatus[6], 0);
  ImgClearCache();
  std::function<void()> ahead = PrepareLinescanAhead(CurrentImage);
  ASSERT_TRUE(ahead);
  std::thread(ahead).join();
  const int64_t decodes = ImgDecodeCount();
  const Drawn prepared = draw();
  EXPECT_EQ(ImgDecodeCount(), decodes);  // the draw found the worker's picture
  EXPECT_EQ(prepared.window, itself.window);
  EXPECT_EQ(prepared.composite, itself.composite);
  // Drawn again at the same entry, the kept picture paints the same.
  EXPECT_EQ(draw().window, itself.window);
  // Neither a watched loader nor a colour correction is worked on ahead.
  LinescanLoadFile = SpyLoad;
  EXPECT_FALSE(PrepareLinescanAhead(CurrentImage));
  LinescanLoadFile = ImgLoadFile;
  LinescanCorrectionOpen = 1;
  EXPECT_FALSE(PrepareLinescanAhead(CurrentImage));
  LinescanCorrectionOpen = 0;
  CurrentLogIndexes[kLogCamera7] = 0;
}

// A step's window between two line-scan pictures made ahead on a worker
// (both pictures prepared, their parts stretched, the caption written, the
// composite put together) is the window and composite the draw makes
// itself, wherever the window stands: inside one picture, across two, at
// either end of the set, with neutral and other paint values, flipped or
// not, and a part of no rows or of one.
TEST_F(LinescanWindow, AWindowMadeAheadOnAWorkerIsTheOneTheDrawMakesItself) {
  LinescanLoadFile = ImgLoadFile;
  const int heights[3] = {900, 700, 800};
  for (int k = 0; k < 3; ++k) {
    QImage picture(300, heights[k], QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        picture.setPixel(x, y, qRgb((x * 7 + y * 3 + 50 * k) % 256, (x * y + k) % 256, (y * 5 + 90 * k) % 256));
    Put(kLogCamera7, 1, 1000 + 10 * k, picture);
  }
  struct Case {
    int32_t index;
    double f;
    int32_t brightness, contrast, color, flipped, exact;
    bool madeAhead;  // the worker's window is the one shown
  } cases[] = {
      {0, 1.0, 0, 0, 100, 0, 1, false},       // inside the first picture
      {1, 1.0, 10, 100, 150, 1, 1, false},    // inside one, painted whole ahead
      {0, 0.25, 0, 0, 100, 0, 1, true},       // across two, neutral
      {0, 0.6, 0, 0, 100, 1, 0, true},        // flipped, the caption at the picture
      {1, 0.5, 10, 100, 150, 0, 1, true},     // other paint values
      {1, 0.37, -200, 50, 0, 1, 0, true},     // grey, flipped
      {0, 0.999, 0, 0, 100, 0, 1, true},      // the next picture's part of no rows
      {1, 0.999, 10, 100, 150, 0, 1, true},
      {0, 0.001, 0, 0, 100, 0, 1, false},     // no row of picture i for its window row
      {0, 0.002, 0, 0, 100, 0, 1, true},      // one row of picture i
      {1, 0.004, 10, 100, 150, 0, 1, true},   // one row of each
      {2, 0.5, 0, 0, 100, 0, 1, false},       // the set's last picture, shown alone
      {2, 0.5, 10, 100, 150, 1, 1, false},
  };
  struct Drawn {
    QImage window, composite;
    int32_t width = 0, height = 0, status = 0;
    const uchar* pixels = nullptr;  // where the window's pixels lie
  };
  auto draw = [&](int32_t index) {
    Client().fill(Qt::black);
    const uchar* before = Client().constBits();
    RenderLinescanImage(index);
    const Bitmap& c = LinescanComposite[0].bitmap;
    Drawn d{Client().copy(), c.pixels.copy(), c.width, c.height, CameraLoadStatus[6], nullptr};
    d.pixels = Client().constBits() == before ? nullptr : Client().constBits();
    return d;
  };
  for (const Case& c : cases) {
    const std::string at = "entry " + std::to_string(c.index) + " f " + std::to_string(c.f);
    CameraBrightness[6] = c.brightness;
    CameraContrast[6] = c.contrast;
    LinescanColor[0] = c.color;
    LinescanFlipped[0] = c.flipped;
    ExactImageShown = c.exact;
    SkipPositionImage = 1004;
    CurrentLogIndexes[kLogCamera7] = c.index;
    LinescanStitchFraction = {c.f, 1.0 - c.f};
    ImgClearCache();
    const Drawn itself = draw(c.index);
    ASSERT_EQ(itself.status, 0) << at;
    SkipPositionImage = 1004;
    ImgClearCache();
    std::function<void()> ahead = PrepareLinescanAhead(CurrentImage);
    ASSERT_TRUE(ahead) << at;
    std::thread(ahead).join();
    const int64_t decodes = ImgDecodeCount();
    const Drawn prepared = draw(c.index);
    EXPECT_EQ(ImgDecodeCount(), decodes) << at;  // the draw found the worker's pictures
    EXPECT_EQ(prepared.pixels != nullptr, c.madeAhead) << at;
    EXPECT_EQ(prepared.window, itself.window) << at;
    EXPECT_EQ(prepared.composite, itself.composite) << at;
    EXPECT_EQ(prepared.width, itself.width) << at;
    EXPECT_EQ(prepared.height, itself.height) << at;
    EXPECT_EQ(prepared.status, 0) << at;
    // Drawn again at the same place, as a redraw does, the window is the same.
    SkipPositionImage = 1004;
    EXPECT_EQ(draw(c.index).window, itself.window) << at;
  }
  CurrentLogIndexes[kLogCamera7] = 0;
}

// The roadway cameras stepping inside the line-scan picture on show: each
// draw keeps their place, which its caption names, and the window made
// ahead for it on a worker, told that place, is the one shown, with the
// pixels the draw makes itself; a place outside the picture is not kept,
// by the worker either.
TEST_F(LinescanWindow, AWindowMadeAheadKeepsThePlaceTheRoadwayCamerasStepTo) {
  LinescanLoadFile = ImgLoadFile;
  for (int k = 0; k < 3; ++k) {
    QImage picture(300, 900, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        picture.setPixel(x, y, qRgb((x * 3 + y + 70 * k) % 256, (x + y * 2) % 256, (y * 7 + 40 * k) % 256));
    Put(kLogCamera7, 1, 1000 + 10 * k, picture);
  }
  ExactImageShown = 0;
  CurrentLogIndexes[kLogCamera7] = 0;
  CurrentImage = 1000;
  LinescanStitchFraction = {0.7, 0.3};
  RenderLinescanImage(0);
  struct Case {
    int32_t place;
    double f;
    int32_t shown;  // the position the draw shows
  } cases[] = {{1004, 0.5, 1004}, {1007, 0.2, 1007}, {1000, 0.9, 1000}, {1012, 0.4, 1000}};
  for (const Case& c : cases) {
    const std::string at = "place " + std::to_string(c.place);
    LinescanStitchFraction = {c.f, 1.0 - c.f};
    auto draw = [&] {
      Client().fill(Qt::black);
      CurrentImage = c.place;
      const uchar* before = Client().constBits();
      RenderLinescanImage(0);
      EXPECT_EQ(CurrentImage, c.shown) << at;
      EXPECT_EQ(SkipPositionImage, c.shown) << at;
      return std::pair(Client().copy(), Client().constBits() != before);
    };
    ImgClearCache();
    const auto [itself, itselfAhead] = draw();
    ASSERT_EQ(CameraLoadStatus[6], 0) << at;
    EXPECT_FALSE(itselfAhead) << at;
    ImgClearCache();
    std::function<void()> ahead = PrepareLinescanAhead(c.place);
    ASSERT_TRUE(ahead) << at;
    std::thread(ahead).join();
    const auto [prepared, madeAhead] = draw();
    EXPECT_TRUE(madeAhead) << at;  // the worker's window is the one shown
    EXPECT_EQ(prepared, itself) << at;
  }
}

TEST_F(LinescanWindow, AQuarterOfThePictureBelowThreeQuartersOfTheNext) {
  Put(kLogCamera7, 1, 1000, Bands(100, 1000, 250, kRed, kGreen));
  Put(kLogCamera7, 1, 1010, Bands(100, 1000, 250, kBlue, kYellow));
  LinescanStitchFraction = {0.25, 0.75};
  SkipPositionImage = 1007;
  RenderLinescanImage(0);
  EXPECT_EQ(LoadKinds(), "FF");
  EXPECT_EQ(CameraLoadStatus[6], 0);
  const QImage& c = Client();
  for (int y : {305, 340, 375}) EXPECT_TRUE(Near(c.pixel(300, y), kRed)) << y;
  for (int y : {5, 150, 295}) EXPECT_TRUE(Near(c.pixel(300, y), kYellow)) << y;
  for (int y = 0; y < 400; ++y) {
    EXPECT_FALSE(Near(c.pixel(300, y), kBlue)) << y;
    EXPECT_FALSE(Near(c.pixel(300, y), kGreen)) << y;
  }
  // The composite at picture size: the top of picture i in its lowest quarter.
  const Bitmap& comp = LinescanComposite[0].bitmap;
  ASSERT_EQ(comp.height, 1000);
  const double scale = double(comp.pixels.height()) / comp.height;
  EXPECT_TRUE(Near(comp.pixels.pixel(50, int(800 * scale)), kRed));
  EXPECT_TRUE(Near(comp.pixels.pixel(50, int(700 * scale)), kYellow));
  EXPECT_TRUE(Near(comp.pixels.pixel(50, int(100 * scale)), kYellow));
}

TEST_F(LinescanWindow, TheCrackZoneIsOutlinedWhileTheCrackRunOptionsAreOpen) {
  Put(kLogCamera7, 1, 1000, Bands(100, 1000, 500, kGreen, kGreen));
  const AutoCrackSet savedSettings = AutoCrackSettings;
  const CrackSettings savedOptions = CrackOptions;
  AutoCrackSettings.firstZone = 0.25;
  AutoCrackSettings.secondZone = 0.75;
  auto magentaIn = [&](int x) {
    int n = 0;
    for (int y = 5; y < 395; ++y) n += Client().pixel(x, y) == QColor(255, 0, 200).rgb() ? 1 : 0;
    return n;
  };
  // The crack display flag does not draw it; the open options do, dashed
  // from x = 100 to x = 300.
  struct Case {
    int32_t open, display;
    bool outlined;
  } cases[] = {{0, 1, false}, {1, 0, true}, {0, 0, false}};
  for (const Case& c : cases) {
    AutoCrackOptionsOpen = c.open;
    CrackOptions.autocrackDisplayOption = c.display;
    RenderLinescanImage(0);
    for (int x : {100, 300}) {
      const int n = magentaIn(x);
      if (c.outlined) {
        EXPECT_GT(n, 50) << x;
        EXPECT_LT(n, 380) << x;  // dashed
      } else {
        EXPECT_EQ(n, 0) << x << " " << c.display;
      }
    }
    EXPECT_EQ(magentaIn(200), 0);
  }
  AutoCrackOptionsOpen = 0;
  AutoCrackSettings = savedSettings;
  CrackOptions = savedOptions;
}

TEST_F(LinescanWindow, EitherFailedLoadGivesNAAndStatusMinusOne) {
  LinescanStitchFraction = {0.5, 0.5};
  struct Case {
    bool first, second;
    int status;
  } cases[] = {{true, true, 0}, {false, true, -1}, {true, false, -1}};
  for (const Case& c : cases) {
    std::filesystem::remove_all(dir.path() + "1");
    if (c.first) Put(kLogCamera7, 1, 1000, Bands(100, 1000, 500, kRed, kRed));
    if (c.second) Put(kLogCamera7, 1, 1010, Bands(100, 1000, 500, kRed, kRed));
    QPainter(&Client()).fillRect(0, 0, 400, 400, kRed);
    RenderLinescanImage(0);
    EXPECT_EQ(CameraLoadStatus[6], c.status) << c.first << c.second;
    EXPECT_EQ(DarkPixelIn(Client(), QRect(200, 200, 20, 12)), c.status == -1) << c.first << c.second;
  }
}

TEST_F(LinescanWindow, TheLastEntryOfTheLogIsShownAlone) {
  Put(kLogCamera7, 1, 1020, Bands(100, 1000, 500, kRed, kGreen));
  LinescanStitchFraction = {0.25, 0.75};
  RenderLinescanImage(2);
  EXPECT_EQ(LoadKinds(), "F");
  EXPECT_EQ(CameraLoadStatus[6], 0);
  EXPECT_EQ(LinescanImageRange, (std::array<int32_t, 2>{1020, 1020}));
  EXPECT_TRUE(Near(Client().pixel(300, 100), kRed));
  EXPECT_TRUE(Near(Client().pixel(300, 300), kGreen));
  // Past the log: nothing is drawn.
  g_imaging_linescan_loads.clear();
  RenderLinescanImage(3);
  EXPECT_TRUE(g_imaging_linescan_loads.empty());
  EXPECT_EQ(CameraLoadStatus[6], -1);
}

TEST_F(LinescanWindow, ThumbnailModesTryTheirFilesInOrder) {
  struct Case {
    int mode, first;
    bool full, thumb;
    const char* tried;
    int status;
  } cases[] = {
      {2, 0, true, true, "T", 0},  {2, 1, true, false, "T", -1}, {1, 1, true, true, "F", 0},
      {1, 0, false, true, "FT", 0}, {0, 1, true, true, "T", 0},  {0, 1, true, false, "TF", 0},
      {0, 0, true, true, "F", 0},   {5, 0, true, true, "T", 0},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(dir.path() + "1");
    if (c.full) Put(kLogCamera7, 1, 1000, Bands(100, 1000, 500, kRed, kGreen));
    if (c.thumb) Put(kLogCamera7, 1, 1000, Bands(50, 500, 250, kRed, kGreen), "t.jpg");
    ViewerOptions.linescanWindowsUseThumbnailsIfPresentChoice = c.mode;
    LinescanThumbnailFirst = c.first;
    g_imaging_linescan_loads.clear();
    RenderLinescanImage(0);
    EXPECT_EQ(LoadKinds(), c.tried) << c.mode << c.first << c.full << c.thumb;
    EXPECT_EQ(CameraLoadStatus[6], c.status) << c.mode << c.first << c.full << c.thumb;
  }
}

TEST_F(LinescanWindow, TheFullPictureFollowsAThumbnailAfter1200ms) {
  Put(kLogCamera7, 1, 1000, Bands(100, 1000, 500, kRed, kGreen));
  struct Case {
    int mode, first, distressInput;
    bool thumb;
    bool timer;
  } cases[] = {
      {0, 1, 0, true, true},  {0, 1, 1, true, false}, {0, 0, 0, true, false},
      {1, 1, 0, true, false}, {2, 1, 0, true, false}, {0, 1, 0, false, false},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(LinescanThumbnailPath(ImageFilePath(kLogCamera7, 1, 1000)));
    if (c.thumb) Put(kLogCamera7, 1, 1000, Bands(50, 500, 250, kRed, kGreen), "t.jpg");
    ViewerOptions.linescanWindowsUseThumbnailsIfPresentChoice = c.mode;
    LinescanThumbnailFirst = c.first;
    DistressInputOpen = c.distressInput;
    RenderLinescanImage(0);
    EXPECT_EQ(TimerInterval(MainWindowHandle, 26), c.timer ? 1200 : -1) << c.mode << c.first << c.distressInput;
  }
  // The timer's tick draws the full picture.
  Put(kLogCamera7, 1, 1000, Bands(50, 500, 250, kRed, kGreen), "t.jpg");
  DistressInputOpen = 0;
  ViewerOptions.linescanWindowsUseThumbnailsIfPresentChoice = 0;
  LinescanThumbnailFirst = 1;
  CurrentLogIndexes[kLogCamera7] = 0;
  RenderLinescanImage(0);
  g_imaging_linescan_loads.clear();
  ASSERT_TRUE(FireTimer(MainWindowHandle, 26));
  EXPECT_EQ(LinescanThumbnailFirst, 0);
  EXPECT_EQ(LoadKinds(), "F");
  EXPECT_FALSE(TimerRunning(MainWindowHandle, 26));
}

TEST_F(LinescanWindow, EveryDrawPostponesTheRaterIdleTimerWhileDistressInputIsOpen) {
  Put(kLogCamera7, 1, 1000, Bands(100, 1000, 500, kRed, kGreen));
  DistressInputOpen = 0;
  RenderLinescanImage(0);
  EXPECT_FALSE(TimerRunning(MainWindowHandle, 19));
  DistressInputOpen = 1;
  RenderLinescanImage(0);
  EXPECT_EQ(TimerInterval(MainWindowHandle, 19), 300000);
  KillTimer(MainWindowHandle, 19);
  RenderLinescanImage(0);
  EXPECT_EQ(TimerInterval(MainWindowHandle, 19), 300000);
}

TEST_F(LinescanWindow, ProgressBarAndOverlaysFollowTheRecordThatHoldsTheImage) {
  Put(kLogCamera7, 1, 1000, Bands(100, 1000, 500, kRed, kGreen));
  DistressWindowOpen = 1;
  // Not after a jump to an exact image: the stepping position becomes the picture's.
  ExactImageShown = 0;
  SkipPositionImage = 0;
  // No record holds the image: only the crack classes.
  RenderLinescanImage(0);
  EXPECT_EQ(g_overlays, (std::vector<std::string>{"load classes", "classes"}));
  EXPECT_TRUE(Near(Client().pixel(10, 0), kRed));
  // A record from image 900 to 1100: the image lies half way.
  RoadSectionTable[0] = RoadSectionRecord{};
  RoadSectionTable[0].StartImage = 900;
  RoadSectionTable[0].EndImage = 1100;
  RoadSectionTable[0].Set = 1;
  RoadSectionCount = 1;
  FoundRecord = 0;
  g_overlays.clear();
  RenderLinescanImage(0);
  DistressWindowOpen = 0;
  RoadSectionCount = 0;
  RoadSectionTable[0] = RoadSectionRecord{};
  EXPECT_EQ(SkipPositionImage, 1000);
  EXPECT_EQ(g_overlays, (std::vector<std::string>{"distress", "pixels", "load classes", "classes"}));
  EXPECT_EQ(Client().pixel(10, 0), qRgb(0, 0, 255));
  EXPECT_EQ(Client().pixel(199, 0), qRgb(0, 0, 255));
  EXPECT_EQ(Client().pixel(199, 1), qRgb(255, 255, 255));
  EXPECT_NE(Client().pixel(200, 0), qRgb(0, 0, 255));
}

TEST_F(LinescanWindow, AStepAfterAJumpDrawsTheOverlayOfThePictureOnShow) {
  // The display jumped to image 1000 (an exact image); the operator then
  // steps with the line-scan window's own keys, which no play button saw.
  for (int32_t image : {1000, 1010, 1020}) Put(kLogCamera7, 1, image, Bands(100, 1000, 500, kRed, kGreen));
  RoadSectionTable[0] = RoadSectionRecord{};
  RoadSectionTable[0].StartImage = 900;
  RoadSectionTable[0].EndImage = 1100;
  RoadSectionTable[0].Set = 1;
  RoadSectionCount = 1;
  DistressWindowOpen = 1;
  const std::array<int32_t, 8> shown = CameraShown;
  CameraShown = {0, 0, 0, 0, 0, 0, 1, 0};
  CurrentLogIndexes[kLogCamera7] = 0;
  CurrentImage = SkipPositionImage = 1000;
  ExactImageShown = 1;
  g_overlayPositions.clear();
  StepSynchronizedImages(0);
  StepSynchronizedImages(0);
  StepSynchronizedImages(1);
  const int32_t position = SkipPositionImage;
  CurrentLogIndexes.fill(0);
  CurrentImage = SkipPositionImage = 0;
  ExactImageShown = 1;
  CameraShown = shown;
  DistressWindowOpen = 0;
  RoadSectionCount = 0;
  RoadSectionTable[0] = RoadSectionRecord{};
  EXPECT_EQ(g_overlayPositions, (std::vector<int32_t>{1010, 1020, 1010}));
  EXPECT_EQ(position, 1010);
}

TEST_F(LinescanWindow, OppositeViewAtMinusAHalf) {
  OppositeWindowSurface = QImage(100, 400, QImage::Format_RGB32);
  OppositeWindowSurface.fill(Qt::black);
  ImageWindowOpenFlags.oppositeDirection = 1;
  OppositeDirectionState.windowOpen = 1;
  OppositeDirectionState.set = 1;
  SetLog(kLogOpposite, {2000, 1990});
  Put(kLogOpposite, 1, 2000, Bands(100, 1000, 500, kRed, kGreen));
  Put(kLogOpposite, 1, 1990, Bands(100, 1000, 500, kBlue, kYellow));
  RenderLinescanOppositeImage(0, -0.5, 1);
  const QImage& s = OppositeWindowSurface;
  // The bottom half of entry 1 above the top half of entry 0.
  for (int y : {5, 100, 195}) EXPECT_TRUE(Near(s.pixel(80, y), kYellow)) << y;
  for (int y : {205, 300, 375}) EXPECT_TRUE(Near(s.pixel(80, y), kRed)) << y;
  // Over red the caption is light grey.
  bool light = false;
  for (int y = 382; y < 400 && !light; ++y)
    for (int x = 0; x < 60 && !light; ++x) light = Near(s.pixel(x, y), QColor(200, 200, 200));
  EXPECT_TRUE(light);
  EXPECT_EQ(LinescanComposite[1].held, 1);
  FreeOppositeLinescanComposite();
  EXPECT_EQ(LinescanComposite[1].held, 0);
  ImageWindowOpenFlags.oppositeDirection = 0;
  OppositeDirectionState = {};
  OppositeWindowSurface = QImage();
}

TEST_F(LinescanWindow, StackedViewPutsTheFirstPictureAtTheBottom) {
  Put(kLogCamera7, 1, 1000, Bands(100, 100, 50, kRed, kRed));
  Put(kLogCamera7, 1, 1010, Bands(100, 100, 50, kGreen, kGreen));
  Put(kLogCamera7, 1, 1020, Bands(100, 100, 50, kBlue, kBlue));
  RenderLinescanStack(0, 3);
  EXPECT_EQ(LoadKinds(), "FFF");
  EXPECT_EQ(CameraLoadStatus[6], 1);
  // Slices of 134 rows in a window of 400: 266..400, 132..266, 0..132.
  EXPECT_TRUE(Near(Client().pixel(300, 390), kRed));
  EXPECT_TRUE(Near(Client().pixel(300, 270), kRed));
  EXPECT_TRUE(Near(Client().pixel(300, 260), kGreen));
  EXPECT_TRUE(Near(Client().pixel(300, 136), kGreen));
  EXPECT_TRUE(Near(Client().pixel(300, 126), kBlue));
}

TEST_F(LinescanWindow, FilteredViewSmoothsTheFullPicture) {
  QImage checks(400, 400, QImage::Format_RGB32);
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 400; ++x) checks.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
  Put(kLogCamera7, 1, 1010, checks);
  RenderLinescanFiltered(1);
  EXPECT_EQ(CameraLoadStatus[6], 1);
  EXPECT_EQ(CurrentImage, 1010);
  const int v = qRed(Client().pixel(200, 200));
  EXPECT_GT(v, 10);
  EXPECT_LT(v, 245);
}

TEST_F(LinescanWindow, MagnifierSizeStartAndEnd) {
  EXPECT_EQ(LinescanMagnifierSize(800, 300), 120);
  EXPECT_EQ(LinescanMagnifierSize(100, 400), 100);
  // No composite: the start fails, the glass stays off and a destroy does nothing.
  FreeLinescanComposite();
  CreateLinescanMagnifier();
  EXPECT_EQ(LinescanMagnifierState[0].on, 0);
  EXPECT_TRUE(LinescanMagnifierState[0].snapshot.isNull());
  DestroyLinescanMagnifier();
  EXPECT_EQ(LinescanMagnifierState[0].on, 0);
  // A Shift press draws the picture at full size and puts the glass at the pointer.
  Bitmap big;
  ImgCreateBitmap(big, 1600, 1000, 24);
  ImgFillBitmap(big, 0x000000FF);
  const std::string path = ImageFilePath(kLogCamera7, 1, 1000);
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  ASSERT_EQ(ImgSaveFile(path, big, 2), 1);
  RenderLinescanImage(0);
  EXPECT_FALSE(LinescanComposite[0].bitmap.FullSize());
  LinescanWindowLeftDown(200, 100, true, false);
  ASSERT_EQ(LinescanMagnifierState[0].on, 1);
  EXPECT_TRUE(LinescanComposite[0].bitmap.FullSize());
  EXPECT_EQ(LinescanMagnifierState[0].size, 160);
  EXPECT_EQ(LinescanMagnifierState[0].snapshot.size(), QSize(400, 400));
  EXPECT_EQ(LinescanMagnifierState[0].glass.shown, 1);
  // 160 pixels of the glass show 160 / 2.3 picture pixels round the pointer's place.
  const QRect source = ImgMagnifierSource(LinescanMagnifierState[0].glass);
  EXPECT_NEAR(source.center().x(), 800, 2);
  EXPECT_NEAR(source.center().y(), 250, 2);
  EXPECT_NEAR(source.width(), 70, 2);
  LinescanWindowMouseMove(300, 300);
  EXPECT_EQ(LinescanMagnifierState[0].glass.at, QPoint(300, 300));
  LinescanWindowLeftUp(300, 300);
  EXPECT_EQ(LinescanMagnifierState[0].on, 0);
  EXPECT_FALSE(LinescanComposite[0].bitmap.FullSize());
}

TEST_F(LinescanWindow, RearZoomIsCutToThePictureAndStaysSo) {
  RearViewZoomRect = {0.8, 0.9, 0.5, 0.05};
  RenderRearViewZoomed(0);
  EXPECT_DOUBLE_EQ(RearViewZoomRect.width, 1.0 - 0.8);
  EXPECT_DOUBLE_EQ(RearViewZoomRect.height, 0.05);
  RenderRearViewZoomed(0);
  EXPECT_DOUBLE_EQ(RearViewZoomRect.width, 1.0 - 0.8);
  RearViewZoomRect = {0.1, 0.7, 0.2, 0.6};
  RenderRearViewZoomed(0);
  EXPECT_DOUBLE_EQ(RearViewZoomRect.width, 0.2);
  EXPECT_DOUBLE_EQ(RearViewZoomRect.height, 1.0 - 0.7);
  RearViewZoomRect = {};
}

TEST_F(LinescanWindow, RearViewKeepsItsBrightnessWhileTheRoadwayCorrectionIsOpen) {
  SetLog(kLogCamera6, {1000});
  Put(kLogCamera6, 1, 1000, Bands(64, 36, 18, kRed, kGreen));
  struct Case {
    int correctionOpen;
    int32_t brightness;
  } cases[] = {{1, 40}, {0, 300}};
  for (const Case& c : cases) {
    ImgSetPaintBrightness(RearViewBitmap, 40);
    ImgSetPaintContrast(RearViewBitmap, 0);
    CameraBrightness[5] = 300;
    CameraContrast[5] = 200;
    RoadwayCorrectionOpen = c.correctionOpen;
    RenderRearViewImage(0);
    EXPECT_EQ(CameraLoadStatus[5], 1);
    EXPECT_EQ(ImgGetPaintBrightness(RearViewBitmap), c.brightness) << c.correctionOpen;
    EXPECT_EQ(ImgGetPaintContrast(RearViewBitmap), 200) << c.correctionOpen;
  }
  RoadwayCorrectionOpen = 0;
  ImgSetPaintBrightness(RearViewBitmap, 0);
  ImgSetPaintContrast(RearViewBitmap, 0);
}

// With saving on, the rear view's picture is written corrected once; shown
// again it is not corrected a second time.
TEST_F(LinescanWindow, RearViewSavedCorrectedIsNotCorrectedAgain) {
  SetLog(kLogCamera6, {1000});
  const std::string path = Put(kLogCamera6, 1, 1000, Bands(64, 36, 18, QColor(0, 0, 0), QColor(0, 0, 0)));
  RearViewCorrectionOpen = 1;
  RearViewCorrectedPath.clear();
  CorrectionGroup& g = CorrectionGroups[kCorrRearView];
  g = CorrectionGroup{};
  g.level1On = 1;
  g.saving = 1;
  RenderRearViewImage(0);
  EXPECT_EQ(EqualsNoCase(RearViewCorrectedPath, path), 0);
  EXPECT_EQ(LastCorrectionMeasure[kCorrRearView].after[1].lowest, 80);
  Bitmap reread;
  ASSERT_EQ(ImgLoadFile(path, reread), kImgSuccess);
  EXPECT_NEAR(qRed(reread.pixels.pixel(10, 10)), 80, 3);
  const std::string bytes = kvtest::ReadFile(path);

  g.saving = 0;
  LastCorrectionMeasure[kCorrRearView] = {};
  RenderRearViewImage(0);
  EXPECT_EQ(LastCorrectionMeasure[kCorrRearView].after[1].lowest, 0);  // no correction ran
  EXPECT_EQ(kvtest::ReadFile(path), bytes);
  RearViewCorrectionOpen = 0;
  RearViewCorrectedPath.clear();
  g = CorrectionGroup{};
}

// On a flipped set the window shows the strip turned, at window scale;
// saving the correction still writes the picture at its own size and
// detail, the right way up.
TEST_F(LinescanWindow, ASavedCorrectionOfAFlippedSetKeepsThePictureWhole) {
  const int W = 1024, H = 1024;
  QImage stripes(W, H, QImage::Format_RGB32);
  for (int y = 0; y < H; ++y) {
    const QRgb c = y < 64    ? qRgb(255, 0, 0)
                   : y < 128 ? qRgb(0, 0, 0)
                             : (y % 2 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    std::fill_n(reinterpret_cast<QRgb*>(stripes.scanLine(y)), W, c);
  }
  Bitmap picture;
  ImgCreateBitmap(picture, W, H, 24);
  picture.pixels = stripes;
  const std::string path = ImageFilePath(kLogCamera7, 1, 1000);
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  ASSERT_EQ(ImgSaveFile(path, picture, 2), kImgSuccess);
  ViewerOptions.linescanWindowsUseThumbnailsIfPresentChoice = 1;
  LinescanFlipped = {1, 1};
  LinescanCorrectionOpen = 1;
  LinescanCorrectedPath.clear();
  CorrectionGroup& g = CorrectionGroups[kCorrLinescan];
  g = CorrectionGroup{};
  g.level1 = 80;
  g.level1On = 1;  // red from 80 up
  g.saving = 1;
  RenderLinescanImage(0);
  EXPECT_EQ(EqualsNoCase(LinescanCorrectedPath, path), 0);
  Bitmap saved;
  ASSERT_EQ(ImgLoadFile(path, saved), kImgSuccess);
  EXPECT_EQ(saved.width, W);
  EXPECT_EQ(saved.height, H);
  ASSERT_TRUE(saved.FullSize());
  // The red band stays on top, the black band below it is corrected, and
  // the one-pixel stripes keep their contrast.
  EXPECT_GT(qRed(saved.pixels.pixel(W / 2, 10)), 200);
  EXPECT_LT(qGreen(saved.pixels.pixel(W / 2, 10)), 60);
  int contrasted = 0;
  for (int y = 400; y < 420; y += 2) {
    const int dark = qGreen(saved.pixels.pixel(W / 2, y)), light = qGreen(saved.pixels.pixel(W / 2, y + 1));
    if (light - dark > 150) ++contrasted;
  }
  EXPECT_EQ(contrasted, 10);
  EXPECT_NEAR(qRed(saved.pixels.pixel(W / 2, 96)), 80, 8);  // the black band, corrected
  EXPECT_LT(qGreen(saved.pixels.pixel(W / 2, 96)), 12);
  LinescanCorrectionOpen = 0;
  LinescanCorrectedPath.clear();
  g = CorrectionGroup{};
}

TEST_F(LinescanWindow, CrackPictureNAOnWhiteAndTurnedWithTheSet) {
  ASSERT_EQ(CreateCrackWindow(), 0);
  Pump();
  QImage& crack = *PictureWindowImage(PictureWindow::Crack);
  // No "7c.jpg": white with "NA" in the middle.
  RenderLinescanCrackImage(0);
  EXPECT_EQ(crack.pixel(5, 5), qRgb(255, 255, 255));
  EXPECT_EQ(crack.pixel(crack.width() - 5, crack.height() - 5), qRgb(255, 255, 255));
  EXPECT_TRUE(DarkPixelIn(crack, QRect(crack.width() / 2, crack.height() / 2, 20, 14)));
  Put(kLogCamera7, 1, 1000, Bands(100, 100, 50, kRed, kBlue), "c.jpg");
  struct Case {
    int flipped;
    QColor top, bottom;
  } cases[] = {{0, kRed, kBlue}, {1, kBlue, kRed}};
  for (const Case& c : cases) {
    LinescanFlipped[0] = c.flipped;
    RenderLinescanCrackImage(0);
    EXPECT_TRUE(Near(crack.pixel(10, 5), c.top)) << c.flipped;
    EXPECT_TRUE(Near(crack.pixel(10, crack.height() - 5), c.bottom)) << c.flipped;
  }
  CloseCrackWindow();
  EXPECT_EQ(ImageWindowOpenFlags.crack, 0);
}

TEST_F(LinescanWindow, CtrlCNeedsCameraSevenAndOpensTheCrackWindow) {
  CameraShown[6] = 0;
  RedrawLinescanImage();
  EXPECT_EQ(script::Messages(), (std::vector<std::string>{"|ERROR. Open Linescan Image First"}));
  EXPECT_EQ(ImageWindowOpenFlags.crack, 0);
  CameraShown[6] = 1;
  Put(kLogCamera7, 1, 1000, Bands(100, 1000, 500, kRed, kGreen));
  CurrentLogIndexes[kLogCamera7] = 0;
  RedrawLinescanImage();
  EXPECT_EQ(ImageWindowOpenFlags.crack, 1);
  EXPECT_EQ(CameraLoadStatus[6], 0);
  // Closing the line-scan window closes the crack window and frees the composite.
  CloseLinescanWindow();
  EXPECT_EQ(ImageWindowOpenFlags.crack, 0);
  EXPECT_EQ(ImageWindowOpenFlags.lineScan, 0);
  EXPECT_EQ(LinescanComposite[0].held, 0);
  EXPECT_EQ(CameraShown[6], 0);
}

TEST(PictureWindowRect, SavedRectanglesAreMadeUsable) {
  const Rect screen{0, 0, 1920, 1080};
  struct Case {
    bool linescan;
    Rect in, out;
  } cases[] = {
      {true, {-5, 20, 9001, 300}, {100, 20, 100, 300}},
      {true, {4520, 20, 400, 300}, {4520, 20, 400, 300}},
      {true, {4521, 20, 400, 300}, {100, 20, 400, 300}},
      {false, {5, 20, 400, 300}, {100, 20, 400, 300}},
      {false, {1600, 900, 400, 300}, {100, 100, 400, 300}},
      {false, {1500, 700, 400, 300}, {1500, 700, 400, 300}},
  };
  for (const Case& c : cases) {
    const Rect r = c.linescan ? SanitizeLinescanWindowRect(c.in, screen) : SanitizePictureWindowRect(c.in, screen);
    EXPECT_EQ(r.left, c.out.left);
    EXPECT_EQ(r.top, c.out.top);
    EXPECT_EQ(r.width, c.out.width);
    EXPECT_EQ(r.height, c.out.height);
  }
  const Rect left = CrackWindowPlacement({500, 40, 400, 300});
  EXPECT_EQ(left.left, 100);
  EXPECT_EQ(left.top, 40);
  const Rect wrapped = CrackWindowPlacement({100, 40, 400, 300});
  EXPECT_EQ(wrapped.left, 100 - 400 + 500);
}

}  // namespace
