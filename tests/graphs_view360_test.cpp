// The 360-degree view without OpenGL: the texture made of a panorama (its
// power-of-two size, white padding, colour and grey JPEGs), the mouse, the
// automatic rotation on timers 21 and 22, and the panel's search of the
// nearest camera-8 picture.
#include "app/main_timer.h"
#include "graphs/grayscale_graph.h"
#include "graphs/services.h"
#include "graphs/settings.h"
#include "graphs/view360.h"
#include "platform/dialog.h"
#include "platform/script.h"
#include "setdata/services.h"
#include "viewer/services.h"
#include "viewer/settings.h"
#include "platform/timers.h"
#include "shell/hooks.h"
#include "test_util.h"

#include <QColor>
#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// Rows are t.W pixels apart, the padded width and not the picture's own t.w, so padding can be
// read as well. The casts to size_t come before the products, which keeps the offset out of int
// arithmetic. Nothing is checked here: x must be below t.W and y below t.H. The bytes come back as
// blue, green, red, alpha.
std::array<int, 4> PixelAt(const Texture360Data& t, int x, int y) {
  const uint8_t* p = t.pixels.data() + (size_t(y) * size_t(t.W) + size_t(x)) * 4;
  return {p[0], p[1], p[2], p[3]};
}

}  // namespace

TEST(View360Texture, PowerOfTwoSizeWithWhitePadding) {
  // A size is rounded up to the next power of two, and one that is a power already stays: 4096
  // gives 4096, not 8192.
  EXPECT_EQ(PowerOfTwoAtLeast(5400), 8192);
  EXPECT_EQ(PowerOfTwoAtLeast(2700), 4096);
  EXPECT_EQ(PowerOfTwoAtLeast(4096), 4096);
  EXPECT_EQ(PowerOfTwoAtLeast(1), 1);

  // Neither side is a power of two, so the texture needs padding both to the right and below.
  const int32_t w = 5400, h = 2700;
  std::vector<uint8_t> bgra(size_t(w) * h * 4);
  for (size_t i = 0; i < bgra.size(); i += 4) {
    bgra[i] = 10;
    bgra[i + 1] = 20;
    bgra[i + 2] = 30;
    bgra[i + 3] = 255;
  }
  Texture360Data t;
  MakeTexture360(bgra, w, h, t);
  EXPECT_EQ(t.W, 8192);
  EXPECT_EQ(t.H, 4096);
  ASSERT_EQ(t.pixels.size(), size_t(8192) * 4096 * 4);
  // 5400/8192 and 2700/4096 are the same fraction. Dividing by a power of two is exact in a double
  // here, so the comparison needs no tolerance.
  EXPECT_EQ(double(t.w) / t.W, 0.6591796875);
  EXPECT_EQ(double(t.h) / t.H, 0.6591796875);
  // The points sit on the edges, where an error of one would show: (5399, 2699) is the last
  // picture pixel, (5400, 0) the first padding column and (0, 2700) the first padding row.
  EXPECT_EQ(PixelAt(t, 0, 0), (std::array<int, 4>{10, 20, 30, 255}));
  EXPECT_EQ(PixelAt(t, 5399, 2699), (std::array<int, 4>{10, 20, 30, 255}));
  EXPECT_EQ(PixelAt(t, 5400, 0), (std::array<int, 4>{255, 255, 255, 255}));
  EXPECT_EQ(PixelAt(t, 0, 2700), (std::array<int, 4>{255, 255, 255, 255}));
  EXPECT_EQ(PixelAt(t, 8191, 4095), (std::array<int, 4>{255, 255, 255, 255}));
}

TEST(View360Texture, ColourAndGreyJpegsBecomeBgra) {
  kvtest::TempDir dir;
  // A grey JPEG has one component a pixel: read as three it would run past
  // its rows and smear the picture.
  QImage grey(64, 32, QImage::Format_Grayscale8);
  // Two flat halves, dark left and light right, so that a wrong row length would put the wrong
  // level at the points sampled below.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) grey.setPixel(x, y, x < 32 ? qRgb(40, 40, 40) : qRgb(200, 200, 200));
  ASSERT_TRUE(grey.save(QString::fromStdString(dir.path() + "grey.jpg"), "JPG", 100));
  QImage colour(64, 32, QImage::Format_RGB32);
  colour.fill(QColor(220, 30, 40));
  ASSERT_TRUE(colour.save(QString::fromStdString(dir.path() + "colour.jpg"), "JPG", 100));

  Texture360Data t;
  ASSERT_TRUE(LoadPanoramaTexture(dir.path() + "grey.jpg", t));
  EXPECT_EQ(t.w, 64);
  EXPECT_EQ(t.h, 32);
  // The edge at x = 32 falls between two 8-pixel JPEG blocks and the points keep clear of it, so a
  // tolerance of 3 is enough. The first and last rows are sampled too.
  for (auto [x, y, level] : {std::tuple{4, 4, 40}, {60, 28, 200}, {20, 31, 40}, {40, 0, 200}}) {
    const auto p = PixelAt(t, x, y);
    EXPECT_NEAR(p[0], level, 3) << x << "," << y;
    EXPECT_EQ(p[0], p[1]) << x << "," << y;
    EXPECT_EQ(p[1], p[2]) << x << "," << y;
    EXPECT_EQ(p[3], 255);
  }
  ASSERT_TRUE(LoadPanoramaTexture(dir.path() + "colour.jpg", t));
  const auto p = PixelAt(t, 10, 10);
  // The fill was red 220, green 30, blue 40, so blue coming first proves the BGRA order. JPEG is
  // lossy, hence the tolerance of 6.
  EXPECT_NEAR(p[0], 40, 6);   // blue
  EXPECT_NEAR(p[1], 30, 6);   // green
  EXPECT_NEAR(p[2], 220, 6);  // red
  EXPECT_EQ(p[3], 255);
  // A file that is no picture leaves the texture as it was.
  kvtest::WriteFile(dir.path() + "bad.jpg", "not a picture");
  EXPECT_FALSE(LoadPanoramaTexture(dir.path() + "bad.jpg", t));
  EXPECT_EQ(t.w, 64);
  // Both good pictures are 64 wide, so the size alone would not tell them apart; the pixel shows
  // that the colour picture is still there.
  EXPECT_EQ(PixelAt(t, 10, 10), p);
}

TEST(View360Mouse, DragDownLowersTheTiltAndStopsBeforeMinus180) {
  ViewAngles360Data v;
  // lastX equals the x of the drag below, so only the tilt changes.
  v.lastX = 50;
  v.lastY = 0;
  // Each pixel down takes one degree off the tilt, which starts at -100: 79 steps end at -179.
  for (int y = 1; y <= 79; ++y) EXPECT_TRUE(Mouse360(v, true, false, false, 50, y));
  EXPECT_DOUBLE_EQ(v.tilt, -179.0);
  Mouse360(v, true, false, false, 50, 80);  // would reach -180
  EXPECT_DOUBLE_EQ(v.tilt, -179.0);
  // The refused step still moves lastY. The next drag therefore counts from 80: up to 70 is 10
  // pixels, -179 + 10 = -169. Had lastY stayed at 79 the result would be -170.
  EXPECT_EQ(v.lastY, 80);
  Mouse360(v, true, false, false, 60, 70);  // up again, and sideways
  EXPECT_DOUBLE_EQ(v.tilt, -169.0);
  EXPECT_DOUBLE_EQ(v.spin, 10.0);
  // The right button zooms without limit; Shift only redraws.
  EXPECT_TRUE(Mouse360(v, false, true, false, 60, 170));
  // From y 70 to 170 is 100 pixels, a tenth of a unit each, added to the starting -5.
  EXPECT_DOUBLE_EQ(v.z, -5.0 + 10.0);
  EXPECT_TRUE(Mouse360(v, true, false, true, 0, 0));
  EXPECT_DOUBLE_EQ(v.tilt, -169.0);
  // With no button held there is nothing to redraw, and the result is false.
  EXPECT_FALSE(Mouse360(v, false, false, false, 5, 5));
}

TEST(View360Rotation, AMinuteWithoutInputTurnsTheViewUntilANewImage) {
  kvtest::TempDir dir;
  QImage picture(40, 20, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  ASSERT_TRUE(picture.save(QString::fromStdString(dir.path() + "p.jpg"), "JPG"));
  ASSERT_EQ(TimerProcPointer, &MainTimerProc);
  const TimerOwner owner = MainWindowHandle;

  Load360ImageTexture(dir.path() + "p.jpg");
  EXPECT_EQ(TimerInterval(owner, 21), 60000);
  EXPECT_FALSE(TimerRunning(owner, 22));
  // Fresh angles, spin 0 and tilt -100, because the sums below start from them.
  ViewAngles360 = ViewAngles360Data{};
  // Timer 21 runs once: its tick stops it and starts timer 22, which does the turning every 25 ms.
  ASSERT_TRUE(FireTimer(owner, 21));  // the minute is over
  EXPECT_EQ(AutoRotating360, 1);
  EXPECT_FALSE(TimerRunning(owner, 21));
  EXPECT_EQ(TimerInterval(owner, 22), 25);
  ASSERT_TRUE(FireTimer(owner, 22));
  // A quarter of a degree every 25 ms makes 10 degrees a second.
  EXPECT_DOUBLE_EQ(ViewAngles360.spin, 0.25);
  // Each step closes a hundredth of the gap to -90: from -100 the gap is 10, so the tilt goes to
  // -99.9, then by 0.099 to -99.801.
  EXPECT_DOUBLE_EQ(ViewAngles360.tilt, -100.0 + 10.0 / 100.0);
  ASSERT_TRUE(FireTimer(owner, 22));
  EXPECT_DOUBLE_EQ(ViewAngles360.spin, 0.5);
  const double t1 = -99.9;
  EXPECT_DOUBLE_EQ(ViewAngles360.tilt, t1 - (t1 + 90.0) / 100.0);

  // A new image stops the rotation and waits a minute again.
  Load360ImageTexture(dir.path() + "p.jpg");
  EXPECT_EQ(AutoRotating360, 0);
  EXPECT_FALSE(TimerRunning(owner, 22));
  EXPECT_EQ(TimerInterval(owner, 21), 60000);
  EXPECT_TRUE(Texture360.reload);
  // The reload armed the minute timer again; it must not outlive this test.
  KillTimer(owner, 21);

  // At -90 the tilt stays.
  ViewAngles360Data v;
  v.tilt = -90.0;
  AutoRotateStep(v);
  EXPECT_DOUBLE_EQ(v.tilt, -90.0);
}

TEST(View360Panel, NearestPictureWithinTheRecord) {
  ImageLogTable log;
  for (int32_t image : {1800, 1815, 1830, 1845, 1900}) log.entries.push_back(ImageLogEntry{image});
  log.count = int32_t(log.entries.size());
  // low and high bound the record's images; entry is the expected index in the log, or -1.
  struct Case {
    int32_t image, low, high, entry;
  };
  const std::vector<Case> cases = {
      {1821, 1799, 1851, 1},   // 1815 is nearer than 1830
      {1823, 1799, 1851, 2},   // 1830
      {1880, 1799, 1851, 3},   // 1900 lies beyond the record's end: 1845
      {1880, 1799, 1901, 4},
      {1700, 1850, 1860, -1},  // none inside
  };
  // For 1821 the distances are 6 to 1815 and 9 to 1830; for 1823 they are 8 and 7, so the choice
  // changes between them. The range comes before nearness: 1900 is closer to 1880 than 1845 is,
  // but wins only when high reaches 1901.
  for (const Case& c : cases) EXPECT_EQ(Nearest360Entry(log, c.image, c.low, c.high), c.entry) << c.image;
}

TEST(View360Panel, ButtonShowsAndHidesTheViewInPlaceOfTheGrayscaleGraph) {
  kv::script::ClearMessages();
  DialogTemplate t;
  t.name = "PANEL_360";
  t.caption = "Panel";
  t.width = 60;
  t.height = 20;
  t.controls.push_back({Ctl::Button, kPanel360Button, "", 4, 4, 10, 10});
  Dialog* panel = CreateModelessDialog(nullptr, t, [](Dialog&, DlgMsg, int, int) { return false; });
  Dialog* const savedPanel = DigitizePanelHandle;
  DigitizePanelHandle = panel;
  // The index counts from 0, so camera 8 has flag 7.
  CameraShown[7] = 0;

  // Switched off, as in this edition.
  PanelViewSwitchOverride.view360 = 0;
  Panel360Button(*panel);
  EXPECT_EQ(CameraShown[7], 0);
  EXPECT_EQ(View360Shown(), 0);

  PanelViewSwitchOverride.view360 = 1;
  GraphOptions.n3dTransverseGrayscaleGraphWindowRect = {300, 200, 40, 40};
  // The graph is opened first so that the press has something to replace.
  Create3DRutGraphWindow(kRingPoints, kRingProfiles, kGridColumnSpacing, kGridRowSpacing);
  ASSERT_EQ(ProfileViewOpenFlags[kView3DTransverse], 1);
  Panel360Button(*panel);
  EXPECT_EQ(panel->GetText(kPanel360Button, 9), "8");
  EXPECT_EQ(CameraShown[7], 1);
  EXPECT_EQ(View360Shown(), 1);
  EXPECT_EQ(ProfileViewOpenFlags[kView360], 1);
  EXPECT_EQ(ProfileViewOpenFlags[kView3DTransverse], 0);  // the graph made way
  EXPECT_EQ(GrayscaleWindowHandle(), nullptr);
  ASSERT_NE(View360InfoDialog(), nullptr);

  Panel360Button(*panel);
  // The label goes back to a single space, not to an empty text.
  EXPECT_EQ(panel->GetText(kPanel360Button, 9), " ");
  EXPECT_EQ(CameraShown[7], 0);
  EXPECT_EQ(View360Shown(), 0);

  // Opening the grayscale graph closes the view for good.
  Panel360Button(*panel);
  ASSERT_EQ(View360Shown(), 1);
  Close360ViewForGraph();
  EXPECT_EQ(ProfileViewOpenFlags[kView360], 0);
  EXPECT_EQ(CameraShown[7], 0);
  EXPECT_EQ(panel->GetText(kPanel360Button, 9), " ");

  PanelViewSwitchOverride.view360 = -1;
  // The global handle is put back before the panel goes, so it does not point at a destroyed
  // dialog. Deferred deletions wait for an event loop, which does not run here, so they are sent
  // by hand.
  DigitizePanelHandle = savedPanel;
  DestroyDialog(panel);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  kv::script::ClearMessages();
}
