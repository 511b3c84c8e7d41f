// The zoomed view of the digital image window: the pieces a marked region
// gives for every layout, and the crop temp.jpg of a one-picture zoom.
#include "imaging/camera_zoom.h"
#include "imaging/image_lib.h"
#include "imaging/services.h"
#include "imaging/settings.h"
#include "sensors/van_options.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "test_util.h"
#include "viewer/image_window.h"
#include "viewer/services.h"
#include "viewer/settings.h"

#include <QPainter>

#include <filesystem>

using namespace kv;

namespace {

std::array<bool, 5> ImagingZoomShown(std::initializer_list<int> cameras) {
  std::array<bool, 5> s{};
  for (int c : cameras) s[size_t(c - 1)] = true;
  return s;
}

TEST(CameraZoom, PiecesOfTheMarkedRegion) {
  struct Case {
    std::initializer_list<int> shown;
    bool lsv;
    double x, y, w, h;
    std::vector<ZoomPiece> pieces;
    bool crop;
    double sy, sh;
  } cases[] = {
      // Two halves: across the middle, then the right half alone.
      {{1, 2}, false, 0.4, 0.1, 0.2, 0.5, {{1, 0.8, 0.2, 0, 499}, {2, 0, 0.2, 499, 1000}}, false, 0.1, 0.5},
      {{1, 2}, false, 0.6, 0.1, 0.2, 0.5, {{2, 0.2, 0.4, 0, 1000}}, true, 0.1, 0.5},
      {{1, 2}, false, 0.1, 0.1, 0.2, 0.5, {{1, 0.2, 0.4, 0, 1000}}, true, 0.1, 0.5},
      // Exactly at the middle: an empty left piece.
      {{2, 5}, false, 0.5, 0.0, 0.2, 1.0, {{5, 1.0, 0.0, 0, 0}, {2, 0, 0.4, 0, 1000}}, false, 0, 1},
      // Thirds: camera 2 alone from 3 (0.7 - 0.666).
      {{1, 2, 5}, false, 0.7, 0.0, 0.2, 1.0, {{2, 3 * (0.7 - 0.666), 0.6, 0, 1000}}, true, 0, 1},
      {{1, 2, 5}, false, 0.1, 0.0, 0.2, 1.0, {{5, 0.3, 0.6, 0, 1000}}, true, 0, 1},
      {{1, 2, 5}, false, 0.3, 0.0, 0.1, 1.0, {{5, 0.9, 3 * (0.333 - 0.3), 0, 330}, {1, 0, 3 * (0.4 - 0.333), 330, 1000}}, false, 0, 1},
      {{1, 2, 5}, false, 0.6, 0.0, 0.1, 1.0, {{1, 3 * (0.6 - 0.333), 3 * (0.666 - 0.6), 0, 660}, {2, 0, 3 * (0.7 - 0.666), 660, 1000}}, false, 0, 1},
      {{1, 2, 5}, false, 0.2, 0.0, 0.6, 1.0, {{5, 0.6, 3 * (0.333 - 0.2), 0, 221}, {1, 0, 1, 221, 776}, {2, 0, 3 * (0.8 - 0.666), 776, 1000}}, false, 0, 1},
      // Starting right on the first third: camera 1 alone.
      {{1, 2, 5}, false, 0.333, 0.0, 0.2, 1.0, {{1, 0.0, 0.6, 0, 1000}}, true, 0, 1},
      // Five cameras: the same source as three, the top row only.
      {{1, 2, 3, 4, 5}, false, 0.7, 0.1, 0.2, 0.2, {{2, 3 * (0.7 - 0.666), 0.6, 0, 1000}}, true, 0.2, 0.4},
      {{1, 2, 3, 4}, false, 0.1, 0.4, 0.2, 0.4, {{1, 0.2, 0.4, 0, 1000}}, true, 0.8, 0.2},
      {{1, 3, 4}, false, 0.1, 0.6, 0.2, 0.2, {}, false, 0, 0},
      // Cut at the right and bottom edges.
      {{1}, false, 0.9, 0.8, 0.5, 0.5, {{1, 0.9, 0.1, 0, 1000}}, true, 0.8, 0.2},
      // Layouts that do not zoom, and a van with a line-scan camera.
      {{2, 3, 4}, false, 0.1, 0.1, 0.2, 0.2, {}, false, 0, 0},
      {{}, false, 0.1, 0.1, 0.2, 0.2, {}, false, 0, 0},
      {{3, 4}, true, 0.6, 0.1, 0.2, 0.2, {{3, 0.6, 0.2, 0, 1000}}, true, 0.1, 0.2},
      {{3, 4}, false, 0.6, 0.1, 0.2, 0.2, {{4, 0.2, 0.4, 0, 1000}}, true, 0.1, 0.2},
      {{4}, true, 0.1, 0.1, 0.2, 0.2, {}, false, 0, 0},
      // No width: nothing.
      {{1}, false, 0.3, 0.1, 0.0, 0.2, {}, false, 0, 0},
  };
  for (const Case& c : cases) {
    const ZoomPlan plan = PlanCameraZoom(ImagingZoomShown(c.shown), c.lsv, c.x, c.y, c.w, c.h, 1000);
    SCOPED_TRACE(testing::Message() << "x " << c.x << " w " << c.w << " cameras " << c.shown.size());
    ASSERT_EQ(plan.pieces.size(), c.pieces.size());
    for (size_t i = 0; i < c.pieces.size(); ++i) {
      EXPECT_EQ(plan.pieces[i].camera, c.pieces[i].camera) << i;
      EXPECT_NEAR(plan.pieces[i].sx, c.pieces[i].sx, 1e-9) << i;
      EXPECT_NEAR(plan.pieces[i].sw, c.pieces[i].sw, 1e-9) << i;
      EXPECT_EQ(plan.pieces[i].spanFrom, c.pieces[i].spanFrom) << i;
      EXPECT_EQ(plan.pieces[i].spanTo, c.pieces[i].spanTo) << i;
    }
    EXPECT_EQ(plan.crop, c.crop);
    if (!c.pieces.empty()) {
      EXPECT_NEAR(plan.y, c.sy, 1e-9);
      EXPECT_NEAR(plan.h, c.sh, 1e-9);
    }
  }
}

class ZoomedWindow : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    savedData_ = DataPath;
    savedRect_ = ViewerOptions.digitizedImageWindowRect;
    DataPath = dir.path();
    CurrentSet = 1;
    for (int log : {kLogCamera1, kLogCamera2}) {
      CameraImageFolder[size_t(log)] = dir.path();
      ImageLogTables[size_t(log)].entries = {{100}};
      ImageLogTables[size_t(log)].count = 1;
    }
    CameraShown = {1, 1, 0, 0, 0, 0, 0, 0};
    CameraBrightness.fill(0);
    CameraContrast.fill(0);
    ViewerOptions.digitizedImageWindowRect = {400, 200, 10, 10};
    ASSERT_EQ(CreateImageWindow(), 0);
    ImageWindowOpenFlags.digitalImage = 1;
    Pump();
  }
  void TearDown() override {
    CloseImageWindow();
    Pump();
    for (int log : {kLogCamera1, kLogCamera2}) {
      ImageLogTables[size_t(log)] = {};
      CameraImageFolder[size_t(log)].clear();
    }
    CameraShown.fill(0);
    ImageZoomRect = {};
    DataPath = savedData_;
    ViewerOptions.digitizedImageWindowRect = savedRect_;
    CurrentSet = 0;
    ImgClearCache();
    ScriptedTest::TearDown();
  }
  // A picture of four quadrants: red, green above; blue, yellow below.
  void Put(int log) {
    QImage img(800, 400, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(0, 0, 400, 200, Qt::red);
    p.fillRect(400, 0, 400, 200, Qt::green);
    p.fillRect(0, 200, 400, 200, Qt::blue);
    p.fillRect(400, 200, 400, 200, Qt::yellow);
    p.end();
    const std::string path = ImageFilePath(log, 1, 100);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(img.save(QString::fromStdString(path), "PNG"));
  }
  kvtest::TempDir dir;
  std::string savedData_;
  SavedRect savedRect_;
};

TEST_F(ZoomedWindow, OnePictureFillsTheWindowAndIsKeptAsTheCrop) {
  Put(kLogCamera1);
  Put(kLogCamera2);
  // Within camera 2's green quadrant: its source 0.6 .. 0.8 of the width, 0.1 .. 0.4 of the height.
  ImageZoomRect = {0.8, 0.1, 0.1, 0.3};
  RenderCameraImagesZoomed(0, 0, 0, 0, 0, 0);
  QImage* w = ImageWindowImage();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->pixel(5, 5), qRgb(0, 255, 0));
  EXPECT_EQ(w->pixel(w->width() - 5, w->height() - 5), qRgb(0, 255, 0));
  Bitmap crop;
  ASSERT_EQ(ImgLoadFile(DataPath + "temp.jpg", crop), 1);
  EXPECT_EQ(crop.width, 160);
  EXPECT_EQ(crop.height, 120);
  const QRgb mid = crop.pixels.pixel(80, 60);
  EXPECT_LT(qRed(mid), 30);
  EXPECT_GT(qGreen(mid), 225);
  // Across the middle: two pieces and the crop stays as it was.
  const auto before = std::filesystem::last_write_time(DataPath + "temp.jpg");
  ImageZoomRect = {0.4, 0.6, 0.2, 0.3};
  RenderCameraImagesZoomed(0, 0, 0, 0, 0, 0);
  EXPECT_EQ(std::filesystem::last_write_time(DataPath + "temp.jpg"), before);
  EXPECT_EQ(w->pixel(5, 5), qRgb(255, 255, 0));          // camera 1's right part, lower half
  EXPECT_EQ(w->pixel(w->width() - 5, 5), qRgb(0, 0, 255));  // camera 2's left part
}

TEST_F(ZoomedWindow, NoZoomableLayoutAndNoWidthKeepThePicture) {
  Put(kLogCamera1);
  QPainter(ImageWindowImage()).fillRect(0, 0, 400, 200, Qt::white);
  struct Case {
    std::array<int32_t, 8> shown;
    ZoomRect rect;
  } cases[] = {
      {{0, 1, 1, 1, 0, 0, 0, 0}, {0.1, 0.1, 0.2, 0.2}},
      {{1, 0, 0, 0, 0, 0, 0, 0}, {0.1, 0.1, 0.0, 0.2}},
  };
  for (const Case& c : cases) {
    CameraShown = c.shown;
    ImageZoomRect = c.rect;
    RenderCameraImagesZoomed(0, 0, 0, 0, 0, 0);
    EXPECT_EQ(ImageWindowImage()->pixel(100, 100), qRgb(255, 255, 255));
    EXPECT_FALSE(std::filesystem::exists(DataPath + "temp.jpg"));
  }
}

}  // namespace
