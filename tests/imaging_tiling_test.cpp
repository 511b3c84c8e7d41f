// The camera tiling: layouts, "NA" marks, the section bar, the shift and the
// shifted save, drawn into the digital image window's off-screen image.
#include "imaging/image_lib.h"
#include "imaging/services.h"
#include "imaging/settings.h"
#include "roaddb/list_rows.h"
#include "roaddb/record.h"
#include "sensors/van_options.h"
#include "setdata/services.h"
#include "shell/shell_dialogs.h"
#include "test_util.h"
#include "viewer/image_window.h"
#include "viewer/services.h"
#include "viewer/settings.h"

#include <QPainter>
#include <QWidget>

#include <filesystem>

using namespace kv;

namespace {

// Checks how camera pictures are tiled in one window, first through pure geometry functions and
// then by reading pixels and saved files after real renders. The geometry tests feed tables of
// shown cameras to the layout, mark and bar functions on a 1000-wide area, with camera n held at
// index n - 1. The window tests share a fixture that writes one plain picture per camera and log
// entry, opens the window and keeps a pointer to its off-screen image. A typical test sets global
// state, clears that image to white, renders with one log entry per camera and samples the result.
// Because that state is global, the fixture sets it before each test and puts it back afterwards.
std::array<bool, 5> ImagingTilingShown(std::initializer_list<int> cameras) {
  std::array<bool, 5> s{};
  for (int c : cameras) s[size_t(c - 1)] = true;
  return s;
}

// Takes edges instead of a size, with right and bottom exclusive: Box(333, 0, 666, 600) is 333
// wide and its neighbour can start at 666 without overlap.
QRect Box(int l, int t, int r, int b) { return QRect(l, t, r - l, b - t); }

// Thirds are cut with whole numbers and the last tile takes the remainder: 1000 / 3 gives edges at
// 333 and 666, so the right tile is 334 wide. Camera 5 stands left of cameras 1 and 2, and with
// lsv set camera 4 gets no tile while camera 3 takes the full width of its row. A set with no
// layout gives an empty list.
TEST(CameraTiling, LayoutsOfTheShownCameras) {
  struct Case {
    std::initializer_list<int> shown;
    bool lsv;
    std::vector<CameraTile> tiles;
  } cases[] = {
      {{1}, false, {{1, Box(0, 0, 1000, 600)}}},
      {{1, 2}, false, {{1, Box(0, 0, 500, 600)}, {2, Box(500, 0, 1000, 600)}}},
      {{2, 5}, false, {{5, Box(0, 0, 500, 600)}, {2, Box(500, 0, 1000, 600)}}},
      {{1, 5}, false, {{5, Box(0, 0, 500, 600)}, {1, Box(500, 0, 1000, 600)}}},
      {{1, 2, 5}, false, {{5, Box(0, 0, 333, 600)}, {1, Box(333, 0, 666, 600)}, {2, Box(666, 0, 1000, 600)}}},
      {{3, 4}, false, {{3, Box(0, 0, 500, 600)}, {4, Box(500, 0, 1000, 600)}}},
      {{3, 4}, true, {{3, Box(0, 0, 1000, 600)}}},
      {{4}, true, {}},
      {{4}, false, {{4, Box(0, 0, 1000, 600)}}},
      {{1, 3, 4}, false, {{1, Box(0, 0, 1000, 300)}, {3, Box(0, 300, 500, 600)}, {4, Box(500, 300, 1000, 600)}}},
      {{2, 3, 4}, true, {{2, Box(0, 0, 1000, 300)}, {3, Box(0, 300, 1000, 600)}}},
      {{1, 2, 3, 4},
       false,
       {{1, Box(0, 0, 500, 300)}, {2, Box(500, 0, 1000, 300)}, {3, Box(0, 300, 500, 600)}, {4, Box(500, 300, 1000, 600)}}},
      {{1, 2, 3, 4, 5},
       false,
       {{5, Box(0, 0, 333, 300)},
        {1, Box(333, 0, 666, 300)},
        {2, Box(666, 0, 1000, 300)},
        {3, Box(0, 300, 500, 600)},
        {4, Box(500, 300, 1000, 600)}}},
      {{1, 3}, false, {}},
      {{1, 2, 4}, false, {}},
      {{}, false, {}},
  };
  // The lists are compared in order, so a correct rectangle at the wrong place in the list also
  // fails; other tests here pick tiles by index.
  for (const Case& c : cases) EXPECT_EQ(CameraTileLayout(ImagingTilingShown(c.shown), 1000, 600, c.lsv), c.tiles);
}

// A mark's place is worked out apart from the tile list, so cameras 1 and 3 together still get
// marks although they have no layout. The expected points are not always exact tile centres: the
// outer thirds use 160 and 830 of 1000. An empty fill means that no area is to be painted behind
// the mark.
TEST(CameraTiling, NaMarks) {
  struct Case {
    int camera;
    std::initializer_list<int> shown;
    bool lsv;
    bool marked;
    QPoint at;
    QRect fill;
  } cases[] = {
      {1, {1}, false, true, {500, 300}, {}},
      {1, {1, 5}, false, true, {750, 300}, {}},
      {1, {1, 2}, false, true, {250, 300}, {}},
      {1, {1, 2, 5}, false, true, {500, 300}, {}},
      {2, {1, 2, 5}, false, true, {830, 300}, {}},
      {2, {2, 5}, false, true, {750, 300}, {}},
      {5, {1, 2, 5}, false, true, {160, 300}, {}},
      {5, {1, 5}, false, true, {250, 300}, {}},
      {1, {1, 3}, false, true, {500, 150}, {}},  // a set without a layout
      {3, {1, 3}, false, true, {500, 450}, {}},
      {3, {3, 4}, false, true, {250, 300}, Box(0, 300, 500, 600)},
      {4, {3, 4}, false, true, {700, 300}, Box(500, 300, 1000, 600)},
      {3, {3, 4}, true, false, {}, {}},
      {4, {4}, true, true, {500, 300}, {}},
  };
  for (const Case& c : cases) {
    QPoint at;
    QRect fill;
    EXPECT_EQ(NaMarkPosition(c.camera, ImagingTilingShown(c.shown), 1000, 600, c.lsv, at, fill), c.marked) << c.camera;
    // Without a mark the point and fill carry no expectation, so only the return value is checked.
    if (!c.marked) continue;
    EXPECT_EQ(at, c.at) << c.camera;
    EXPECT_EQ(fill, c.fill) << c.camera;
  }
}

// The length is the share of the range covered, scaled to the width: (1500 - 1000) / (2000 - 1000)
// * 800 = 400. Values outside the range are held at 0 and 800, and a range of no length gives -1
// instead of a division by zero.
TEST(CameraTiling, SectionBar) {
  EXPECT_EQ(SectionBarLength(1500, 1000, 2000, 800), 400);
  EXPECT_EQ(SectionBarLength(900, 1000, 2000, 800), 0);
  EXPECT_EQ(SectionBarLength(2500, 1000, 2000, 800), 800);
  EXPECT_EQ(SectionBarLength(1500, 1000, 1000, 800), -1);
}

// Pictures of set 3 in a folder of their own, one colour per camera, and the
// digital image window open.
class TiledWindow : public kvtest::ScriptedTest {
 protected:
  // A fatal assertion in here makes the test framework skip the test body but still run TearDown,
  // so the cleanup has to cope with a half-made setup.
  void SetUp() override {
    ScriptedTest::SetUp();
    // Pictures decoded by an earlier test must not be served in place of the ones written below.
    ImgClearCache();
    CurrentSet = 3;
    SetVanOptions.Linescan = 0;
    // Entry n of each log is image 100 + n, so entry 2 is picture 102; the tests rely on this sum.
    // The count is kept apart from the vector and has to be set to match it.
    for (int log : {kLogCamera1, kLogCamera2, kLogCamera5}) {
      CameraImageFolder[size_t(log)] = dir.path();
      ImageLogTables[size_t(log)].entries.clear();
      for (int32_t image : {100, 101, 102, 103, 104}) ImageLogTables[size_t(log)].entries.push_back({image});
      ImageLogTables[size_t(log)].count = 5;
    }
    // The colours follow the order of the log list in the loop below: camera 1 red, camera 2
    // green, camera 5 blue.
    const QColor colours[3] = {QColor(255, 0, 0), QColor(0, 160, 0), QColor(0, 0, 255)};
    int k = 0;
    for (int log : {kLogCamera1, kLogCamera2, kLogCamera5}) {
      for (int32_t image : {100, 101, 102, 103, 104}) {
        const std::string path = ImageFilePath(log, 3, image);
        // The path may lie in folders below the temporary one, which have to exist before the
        // picture is saved.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        WritePicture(path, colours[k]);
      }
      ++k;
    }
    CameraShown = {1, 1, 0, 0, 1, 0, 0, 0};
    CameraBrightness.fill(0);
    CameraContrast.fill(0);
    ViewerOptions.digitizedImageWindowRect = {600, 300, 10, 10};
    ASSERT_EQ(CreateImageWindow(), 0);
    ImageWindowOpenFlags.digitalImage = 1;
    Pump();
    canvas = ImageWindowImage();
    ASSERT_NE(canvas, nullptr);
    // Sample points are fractions of the size the window really got, not of the size asked for.
    W = canvas->width();
    H = canvas->height();
  }
  // The window is closed and its events are pumped before the tables it draws from are emptied;
  // the base class is torn down last, the reverse of SetUp.
  void TearDown() override {
    CloseImageWindow();
    Pump();
    for (int log : {kLogCamera1, kLogCamera2, kLogCamera5}) {
      ImageLogTables[size_t(log)] = {};
      CameraImageFolder[size_t(log)].clear();
    }
    CameraShown = {};
    CurrentSet = 0;
    ImageShiftSaveFlags = {0, 0, 0};
    // Shift fractions left over would move the pictures of whichever test renders next.
    ImageShiftFraction = ImageShiftFraction2 = ImageShiftFraction5 = 0;
    SectionMessageState = 0;
    RoadSectionCount = 0;
    RoadSectionTable[0] = RoadSectionRecord{};
    ScriptedTest::TearDown();
  }
  static void WritePicture(const std::string& path, const QColor& c, int w = 320, int h = 180) {
    Bitmap b;
    ImgCreateBitmap(b, w, h, 24);
    b.pixels.fill(c);
    ASSERT_EQ(ImgSaveFile(path, b, 5), kImgSuccess);
  }
  void Clear() { canvas->fill(Qt::white); }
  QRgb At(int x, int y) const { return canvas->pixel(x, y); }
  // Saved pictures are lossy, so each channel may be off by up to 29. That still tells the colours
  // apart: red and white differ by 255 in green and in blue.
  static bool Near(QRgb a, QColor b) {
    return std::abs(qRed(a) - b.red()) < 30 && std::abs(qGreen(a) - b.green()) < 30 && std::abs(qBlue(a) - b.blue()) < 30;
  }

  kvtest::TempDir dir;
  // Points into the window's own image and is not owned here; it must not be used once the window
  // is closed.
  QImage* canvas = nullptr;
  int W = 0, H = 0;
};

// The entries differ per camera (2, 3 and 4), so the path check shows that camera 1 used its own.
// The columns W/6, W/2 and 5W/6 are the middles of the three tiles.
TEST_F(TiledWindow, ThreeCamerasSideBySideAtTheirEntries) {
  Clear();
  EXPECT_EQ(RenderCameraImages(2, 3, 0, 0, 4, 0), 0);
  EXPECT_TRUE(Near(At(W / 6, H / 2), QColor(0, 0, 255)));       // camera 5 on the left
  EXPECT_TRUE(Near(At(W / 2, H / 2), QColor(255, 0, 0)));       // camera 1 in the middle
  EXPECT_TRUE(Near(At(5 * W / 6, H / 2), QColor(0, 160, 0)));   // camera 2 on the right
  EXPECT_EQ(CameraLoadStatus[0], 1);
  EXPECT_EQ(CameraLoadStatus[4], 1);
  EXPECT_EQ(CameraImagePath[0], ImageFilePath(kLogCamera1, 3, 102));
  EXPECT_EQ(CurrentImage, 102);  // the first of 1, 2, 5 with an entry of 2 or more
}

TEST_F(TiledWindow, TilesWrittenWhileDecodingAreThePaintedOnes) {
  // Pictures with detail in every row and column, one set per entry.
  for (int log : {kLogCamera1, kLogCamera2, kLogCamera5})
    for (int32_t image : {102, 103}) {
      // Red varies with column and camera, green with row and image, so a tile that is swapped,
      // offset or from the wrong entry no longer matches.
      Bitmap b;
      ImgCreateBitmap(b, 960, 540, 24);
      for (int y = 0; y < 540; ++y)
        for (int x = 0; x < 960; ++x)
          b.pixels.setPixel(x, y, qRgb((x * 7 + log) % 256, (y * 5 + image) % 256, ((x + y) * 3) % 256));
      ASSERT_EQ(ImgSaveFile(ImageFilePath(log, 3, image), b, 5), kImgSuccess);
    }
  // What painting each picture into its tile gives, stretched at paint time.
  auto painted = [&](int32_t image) {
    // Images of different size or format compare unequal, so the reference is made with the
    // canvas's size and in a fixed 32-bit format.
    QImage expected(W, H, QImage::Format_RGB32);
    expected.fill(Qt::white);
    QPainter p(&expected);
    const QRect client(0, 0, W, H);
    for (const CameraTile& t : CameraTileLayout({true, true, false, false, true}, W, H, false)) {
      Bitmap b;
      // Uses camera number minus one as the log index, so the log constants must follow the camera
      // numbers.
      EXPECT_EQ(ImgLoadFile(ImageFilePath(t.camera - 1, 3, image), b, t.rect.width(), t.rect.height()), kImgSuccess);
      // Drops any stretched copy made while loading, so that ImgPaint has to stretch from the full
      // pixels.
      b.fitted = QImage();
      ImgPaint(p, b, nullptr, t.rect, &client);
    }
    return expected;
  };
  const QImage at102 = painted(102), at103 = painted(103);
  // Building the references has already loaded these files; without this the first renders could
  // find them in the cache and the decoding path would go untested.
  ImgClearCache();
  // Decoded and written by the workers, then found in the cache with their
  // stretches when the step goes back.
  for (int32_t entry : {2, 3, 2, 3}) {
    SCOPED_TRACE(entry);
    Clear();
    RenderCameraImages(entry, entry, 0, 0, entry, 0);
    EXPECT_EQ(CameraLoadStatus[0], 1);
    EXPECT_TRUE(*canvas == (entry == 2 ? at102 : at103));
  }
  // A camera with its own brightness is painted at paint time beside them.
  CameraBrightness[1] = 200;
  Clear();
  RenderCameraImages(2, 2, 0, 0, 2, 0);
  // Index 2 is camera 2, because the tiles are listed as 5, 1, 2. Its left edge is twice the
  // rounded-down third, for example 666 for a width of 1000.
  const QRect second = CameraTileLayout({true, true, false, false, true}, W, H, false)[2].rect;
  ASSERT_EQ(second.x(), 2 * (W / 3));
  // The two tiles to the left must stay identical to the last pixel; only the tile with changed
  // brightness may differ.
  EXPECT_EQ(canvas->copy(0, 0, second.x(), H), at102.copy(0, 0, second.x(), H));
  EXPECT_NE(canvas->pixel(second.center()), at102.pixel(second.center()));
}

TEST_F(TiledWindow, MissingPicturesAndLowEntriesAreMarked) {
  // The log still lists the image, so the entry is valid and only its file is gone.
  std::filesystem::remove(ImageFilePath(kLogCamera2, 3, 103));
  Clear();
  RenderCameraImages(1, 3, 0, 0, -5, 0);
  EXPECT_EQ(CameraLoadStatus[0], -1);  // entry 1: drawn, and marked
  EXPECT_EQ(CameraLoadStatus[1], -1);  // no picture
  EXPECT_EQ(CameraLoadStatus[4], -1);  // a negative entry stands for entry 0
  // Sampled at a quarter of the height, because the mark is drawn around the middle and would
  // disturb the colour there.
  EXPECT_TRUE(Near(At(W / 2, H / 4), QColor(255, 0, 0)));  // entry 1 is still painted
  EXPECT_TRUE(Near(At(5 * W / 6, H / 4), QColor(255, 255, 255)));
  EXPECT_EQ(CurrentImage, 103);  // camera 2's entry, the first of 1, 2, 5 with an entry of 2 or more
  // Entries beyond a log are clamped to its last.
  RenderCameraImages(4, 150000, 0, 0, 4, 0);
  // Each log holds five entries, so 150000 becomes 4, which is image 104.
  EXPECT_EQ(CameraImagePath[1], ImageFilePath(kLogCamera2, 3, 104));
}

// Camera 6 alone leaves nothing to tile, so the window is hidden; the second render, with camera 1
// shown, must bring it back without any other call.
TEST_F(TiledWindow, NoRoadwayCameraHidesTheWindow) {
  CameraShown = {0, 0, 0, 0, 0, 1, 0, 0};
  RenderCameraImages(2, 2, 0, 0, 2, 2);
  EXPECT_FALSE(ImageWindowHandle->isVisible());
  EXPECT_EQ(CameraShown[5], 1);  // camera 6 is set aside only inside the call
  CameraShown = {1, 0, 0, 0, 0, 0, 0, 0};
  RenderCameraImages(2, 2, 0, 0, 2, 2);
  EXPECT_TRUE(ImageWindowHandle->isVisible());
}

// With the state at 1, three renders leave the cleared canvas white. The fourth paints and sets
// both the state and the skip counter back to zero, so a later message gets its full pause again.
TEST_F(TiledWindow, SectionMessagePausesThreeRenders) {
  CameraShown = {1, 0, 0, 0, 0, 0, 0, 0};
  SectionMessageState = 1;
  for (int i = 0; i < 3; ++i) {
    Clear();
    RenderCameraImages(2, 0, 0, 0, 0, 0);
    EXPECT_TRUE(Near(At(W / 2, H / 2), QColor(255, 255, 255))) << i;
  }
  RenderCameraImages(2, 0, 0, 0, 0, 0);
  EXPECT_TRUE(Near(At(W / 2, H / 2), QColor(255, 0, 0)));
  EXPECT_EQ(SectionMessageState, 0);
  EXPECT_EQ(SectionSkipCount, 0);
}

TEST_F(TiledWindow, UnsetPaintValuesTakeTheWorkBitmapsValues) {
  // Here 9999 stands for a value not yet set; the render replaces it with the work bitmap's value,
  // which therefore has to be set before the call.
  CameraBrightness[0] = 9999;
  CameraContrast[0] = 9999;
  ImgSetPaintBrightness(ImageWorkBitmap, 20);
  ImgSetPaintContrast(ImageWorkBitmap, -10);
  RenderCameraImages(2, 2, 0, 0, 2, 0);
  EXPECT_EQ(CameraBrightness[0], 20);
  EXPECT_EQ(CameraContrast[0], -10);
  // The work bitmap outlives the test and SetUp resets only the per-camera arrays, so its values
  // are put back here.
  ImgSetPaintBrightness(ImageWorkBitmap, 0);
  ImgSetPaintContrast(ImageWorkBitmap, 0);
}

TEST_F(TiledWindow, PositionBarShowsTheImageWithinItsRecord) {
  RoadSectionCount = 1;
  // The record has to belong to the current set, 3, and its image range has to enclose image 102.
  // The bar then covers (102 - 100) / (104 - 100), half of the width.
  RoadSectionTable[0].Set = 3;
  RoadSectionTable[0].StartImage = 100;
  RoadSectionTable[0].EndImage = 104;
  FoundRecord = -1;
  Clear();
  RenderCameraImages(2, 2, 0, 0, 2, 0);  // image 102: half way
  EXPECT_EQ(At(W / 2 - 2, 0), qRgb(0, 0, 255));
  // The second row is white although camera 1's red tile lies there, so the bar is one blue row
  // with a white one below it.
  EXPECT_EQ(At(W / 2 - 2, 1), qRgb(255, 255, 255));
  EXPECT_NE(At(W / 2 + 2, 0), qRgb(0, 0, 255));
}

// The shift is a fraction of the height. With 0.25 the picture ends at 0.75 H, so 0.7 H is red and
// 0.8 H white; with -0.25 it starts at 0.25 H, so 0.2 H is white and 0.3 H red.
TEST_F(TiledWindow, AShiftMovesTheRoadwayPictureUp) {
  CameraShown = {1, 0, 0, 0, 0, 0, 0, 0};
  ImageShiftFraction = 0.25;
  Clear();
  RenderCameraImages(2, 0, 0, 0, 0, 0);
  EXPECT_TRUE(Near(At(W / 2, int(H * 0.7)), QColor(255, 0, 0)));
  EXPECT_TRUE(Near(At(W / 2, int(H * 0.8)), QColor(255, 255, 255)));  // the band the picture left
  ImageShiftFraction = -0.25;
  Clear();
  RenderCameraImages(2, 0, 0, 0, 0, 0);
  EXPECT_TRUE(Near(At(W / 2, int(H * 0.2)), QColor(255, 255, 255)));
  EXPECT_TRUE(Near(At(W / 2, int(H * 0.3)), QColor(255, 0, 0)));
}

TEST_F(TiledWindow, ShiftedSaveOncePerFrameAndThroughTheSafeWriter) {
  CameraShown = {1, 1, 0, 0, 0, 0, 0, 0};
  const std::string path = ImageFilePath(kLogCamera1, 3, 102);
  StartShiftSave();
  // Only the first flag is set, so only camera 1's picture is to be rewritten although camera 2 is
  // shown too.
  ImageShiftSaveFlags = {1, 0, 0};
  ImageShiftFraction = 0.5;
  RenderCameraImages(2, 2, 0, 0, 0, 0);
  EXPECT_EQ(ShiftSaveMessage, kShiftSavedText);
  Bitmap saved;
  ASSERT_EQ(ImgLoadFile(path, saved), kImgSuccess);
  // The file keeps the picture's own size, not the tile's. Half of its 180 rows is 90, so row 40
  // holds picture and row 140 lies in the emptied part.
  EXPECT_EQ(saved.width, 320);
  EXPECT_TRUE(Near(saved.pixels.pixel(10, 40), QColor(255, 0, 0)));
  EXPECT_TRUE(Near(saved.pixels.pixel(10, 140), QColor(255, 255, 255)));  // the lower half left white
  // Kept to show at the end that the file was not written again, which the message alone could not
  // prove.
  const auto written = std::filesystem::last_write_time(path);

  // The same frame again, and after another frame: never shifted twice.
  ShiftSaveMessage.clear();
  RenderCameraImages(2, 2, 0, 0, 0, 0);
  RenderCameraImages(3, 3, 0, 0, 0, 0);
  EXPECT_EQ(ShiftSaveMessage, kShiftSavedText);  // frame 103 was saved
  ShiftSaveMessage.clear();
  // Goes back to frame 102 after 103 was saved, so remembering just the latest saved frame would
  // not be enough to pass.
  RenderCameraImages(2, 2, 0, 0, 0, 0);
  EXPECT_EQ(ShiftSaveMessage, "");
  EXPECT_EQ(std::filesystem::last_write_time(path), written);
  // No temporary file beside the pictures.
  for (auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
    if (e.is_regular_file()) EXPECT_EQ(e.path().extension(), ".jpg") << e.path();

  // A row without the save (1, 3, 4) saves nothing.
  CameraShown = {1, 0, 1, 1, 0, 0, 0, 0};
  StartShiftSave();
  // Entry 4 is image 104, which no earlier render in this test saved, so the empty message comes
  // from the layout and not from the frame having been done already.
  RenderCameraImages(4, 0, 0, 0, 0, 0);
  EXPECT_EQ(ShiftSaveMessage, "");
}

TEST_F(TiledWindow, AShiftedSaveWithoutAPictureFailsAndSaysSo) {
  CameraShown = {1, 1, 0, 0, 0, 0, 0, 0};
  const std::string path = ImageFilePath(kLogCamera1, 3, 102);
  std::filesystem::remove(path);
  StartShiftSave();
  ImageShiftSaveFlags = {1, 0, 0};
  ImageShiftFraction = 0.5;
  // Set to zero first, so that the zero checked at the end shows that a failed save is not
  // recorded as done.
  ShiftSavedFrame = {0, 0, 0};
  RenderCameraImages(2, 2, 0, 0, 0, 0);
  EXPECT_EQ(ShiftSaveMessage, kShiftNotSavedText);
  EXPECT_FALSE(std::filesystem::exists(path));  // no white canvas in place of the missing picture
  EXPECT_EQ(ShiftSavedFrame[0], 0);
}

}  // namespace
