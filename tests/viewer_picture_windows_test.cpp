// The line-scan, back-view and crack windows: saved rectangles, the crack
// window's place, keys and wheel as step requests, the menu with its
// dialogs, the magnifier's trail, the order of the pointer gestures, the
// back view's zoom selection, and what closing each window leaves behind.
#include "distress/services.h"
#include "imaging/image_lib.h"
#include "imaging/linescan.h"
#include "imaging/services.h"
#include "imaging/settings.h"
#include "platform/keys.h"
#include "platform/menu.h"
#include "platform/script.h"
#include "platform/timers.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "shell/hooks.h"
#include "test_util.h"
#include "viewer/entry_dialogs.h"
#include "viewer/picture_frame.h"
#include "viewer/picture_windows.h"
#include "viewer/services.h"
#include "viewer/settings.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QWidget>

#include <filesystem>
#include <string>
#include <vector>

using namespace kv;

namespace {

// Drives the picture windows through real window objects, small generated images in a temporary
// folder and scripted dialog answers, then checks global settings, pixels and recorded calls. The
// fixture sets up two short image logs, a tiny panel and known settings before it creates the
// line-scan window, which draws from them. Gestures are hooks that append their names to g_calls,
// so the order of a message's handling can be compared as a list. Closing windows writes to the
// panel and the settings, so TearDown closes them first and restores the globals afterwards.
const QColor kViewerPictureWindowsRed(255, 0, 0), kViewerPictureWindowsGreen(0, 255, 0), kViewerPictureWindowsBlue(0, 0, 255);

// Rows 0 to split - 1 get the top colour and the rest the bottom one, so a single pixel tells
// which part of an image is on show.
QImage ViewerPictureWindowsBands(int w, int h, int split, QColor top, QColor bottom) {
  QImage img(w, h, QImage::Format_RGB32);
  QPainter p(&img);
  p.fillRect(0, 0, w, split, top);
  p.fillRect(0, split, w, h - split, bottom);
  return img;
}

// Each channel may differ by up to 39, so a drawn picture need not match its source colour
// exactly, while pure red, green and blue stay far apart.
bool ViewerPictureWindowsNear(QRgb p, QColor c) {
  return std::abs(qRed(p) - c.red()) < 40 && std::abs(qGreen(p) - c.green()) < 40 && std::abs(qBlue(p) - c.blue()) < 40;
}

// Holds just the controls that the windows touch here. The texts "6" and "7" of buttons 1964 and
// 1965 turn to a blank when that camera is switched off, which the tests read back.
const DialogTemplate& PanelTemplate() {
  static const DialogTemplate t{"DIGITIZE_TEST", "", 200, 60,
                                {{Ctl::Static, kPanelStatusLine, "", 2, 2, 190, 10},
                                 {Ctl::Edit, kPanelSkipField, "0", 2, 20, 40, 12},
                                 {Ctl::Button, 1964, "6", 50, 20, 10, 10},
                                 {Ctl::Button, 1965, "7", 62, 20, 10, 10}}};
  return t;
}
bool ViewerPictureWindowsNoProc(Dialog&, DlgMsg, int, int) { return false; }

// Hooks append to this list, and it is emptied in SetUp and between cases, so a comparison checks
// both which hooks ran and in which order.
std::vector<std::string> g_calls;

// Key, wheel and paint requests go to the child widget named "client" and not to the frame. A null
// window gives null, which callers can test.
QWidget* ClientOf(WindowHandle w) { return w ? w->findChild<QWidget*>("client") : nullptr; }

// Each test starts with the line-scan window open on camera 7, whose slot in the camera arrays is
// 6; the back view uses camera 6 in slot 5.
class PictureWindows : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    saved_ = {CameraBrightness, CameraContrast, LinescanColor};
    savedOptions_ = ViewerOptions;
    CameraBrightness = {0, 0, 0, 0, 0, 0, 10, 10};
    CameraContrast = {0, 0, 0, 0, 0, 0, 100, 100};
    LinescanColor = {100, 100};
    CurrentSet = 1;
    for (int log : {kLogCamera6, kLogCamera7}) CameraImageFolder[size_t(log)] = dir.path();
    // The logs give the image numbers by position: in camera 7's log index 0 is image 1000 and
    // index 2 is image 1020.
    SetLog(kLogCamera7, {1000, 1010, 1020});
    SetLog(kLogCamera6, {1000, 1001, 1002});
    CurrentLogIndexes.fill(0);
    LinescanFlipped = {0, 0};
    LinescanStitchFraction = {1.0, 0.0};
    LinescanThumbnailFirst = 0;
    ExactImageShown = 1;
    RoadSectionCount = 0;
    ViewerOptions.linescanWindowsUseThumbnailsIfPresentChoice = 1;
    ViewerOptions.linescanWindowRect = {400, 300, 50, 60};
    ViewerOptions.backViewWindowRect = {400, 300, 500, 60};
    ViewerOptions.crackViewWindowRect = {400, 300, 20, 20};
    ViewerOptions.linescanZoomoutFactor = 4;
    panel = CreateModelessDialog(nullptr, PanelTemplate(), ViewerPictureWindowsNoProc);
    DigitizePanelHandle = panel;
    PlaybackSteps = PlaybackValues{};
    PlaybackStopFlags = {0, 0};
    // Hooks go back to their defaults, so a test sees calls only from those it sets itself.
    LinescanGestures = LinescanGestureCalls{};
    g_calls.clear();
    // Image 1000 is red on top and image 1010 blue on top. No file is written for 1020, although
    // the log lists it.
    Put(kLogCamera7, 1000, ViewerPictureWindowsBands(200, 400, 200, kViewerPictureWindowsRed, kViewerPictureWindowsGreen));
    Put(kLogCamera7, 1010, ViewerPictureWindowsBands(200, 400, 200, kViewerPictureWindowsBlue, kViewerPictureWindowsGreen));
    Put(kLogCamera6, 1000, ViewerPictureWindowsBands(400, 300, 150, kViewerPictureWindowsRed, kViewerPictureWindowsBlue));
    CameraShown[6] = 1;
    // Comes last because the window reads the logs, files and settings above as it opens. If this
    // fails, googletest skips the test body but still runs TearDown.
    ASSERT_EQ(CreateLinescanWindow(), 0);
    Pump();
  }
  void TearDown() override {
    // The windows are closed while the panel still exists, since closing them blanks its camera
    // buttons.
    CloseCrackWindow();
    CloseBackViewWindow();
    CloseLinescanWindow();
    DigitizePanelHandle = nullptr;
    DestroyDialog(panel);
    Pump();
    KillTimer(MainWindowHandle, 26);
    KillTimer(MainWindowHandle, 19);
    LinescanGestures = LinescanGestureCalls{};
    // One test puts a counting loader here; the normal one has to be back before the next test
    // loads pictures.
    LinescanLoadFile = ImgLoadFile;
    for (int log : {kLogCamera6, kLogCamera7}) {
      ImageLogTables[size_t(log)] = {};
      CameraImageFolder[size_t(log)].clear();
    }
    std::tie(CameraBrightness, CameraContrast, LinescanColor) = saved_;
    // Restored only after the windows are closed, because closing stores their rectangles in these
    // options.
    ViewerOptions = savedOptions_;
    CameraShown = {};
    CurrentSet = 0;
    DistressInputOpen = 0;
    DistressWindowOpen = 0;
    ImgClearCache();
    ScriptedTest::TearDown();
  }
  // Fills a log from plain image numbers. The table keeps its own count beside the entries, so
  // both have to be set together.
  static void SetLog(int log, std::vector<int32_t> images) {
    ImageLogTable& t = ImageLogTables[size_t(log)];
    t.entries.clear();
    for (int32_t i : images) t.entries.push_back({i});
    t.count = int32_t(images.size());
  }
  // Writes an image where the program looks for it and returns the path. The last four characters
  // of the normal path are replaced by the ending, so "c.jpg" gives the same name with a c before
  // the extension.
  std::string Put(int log, int32_t image, const QImage& img, const std::string& ending = ".jpg") {
    std::string path = ImageFilePath(log, 1, image);
    path = path.substr(0, path.size() - 4) + ending;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The format is named outright because Qt would otherwise choose JPEG from the extension; PNG
    // is lossless and keeps the colours exact.
    EXPECT_TRUE(img.save(QString::fromStdString(path), "PNG"));
    ImgForgetFile(path);
    return path;
  }
  // Returns the window's own picture, not a copy, so pixels read through it show the latest
  // drawing.
  QImage& Linescan() { return *PictureWindowImage(PictureWindow::LineScan); }

  kvtest::TempDir dir;
  Dialog* panel = nullptr;
  std::tuple<std::array<int32_t, 8>, std::array<int32_t, 8>, std::array<int32_t, 2>> saved_;
  ViewerSettings savedOptions_;
};

TEST(PictureWindowRects, SavedRectanglesAreMadeUsable) {
  struct Case {
    bool linescan;
    // A rectangle is left, top, width, height. On a 1920 x 1080 screen a 400 x 300 window may have
    // left up to 1920 - 400 = 1520 and top up to 1080 - 300 = 780; one more and that value becomes
    // 100. The line scan may go 3000 further right: 1600 - 400 + 3000 = 4200 is the last left
    // kept. A bad size is replaced before the position is judged: with height 9001 no top would
    // fit, yet top 20 stays.
    Rect screen, in, out;
  } cases[] = {
      {true, {0, 0, 1600, 1200}, {9500, 20, 400, 300}, {100, 20, 400, 300}},
      {true, {0, 0, 1600, 1200}, {20, 20, -5, 300}, {20, 20, 100, 300}},
      // 3500 <= 1600 - 400 + 3000.
      {true, {0, 0, 1600, 1200}, {3500, 20, 400, 300}, {3500, 20, 400, 300}},
      {true, {0, 0, 1600, 1200}, {4201, 20, 400, 300}, {100, 20, 400, 300}},
      {true, {0, 0, 1600, 1200}, {20, 4000, 400, 300}, {20, 100, 400, 300}},
      {false, {0, 0, 1920, 1080}, {5000, 20, 400, 300}, {100, 20, 400, 300}},
      {false, {0, 0, 1920, 1080}, {20, 20, 12000, 300}, {20, 20, 100, 300}},
      {false, {0, 0, 1920, 1080}, {9, 20, 400, 9001}, {100, 20, 400, 100}},
      {false, {0, 0, 1920, 1080}, {1521, 20, 400, 300}, {100, 20, 400, 300}},
      {false, {0, 0, 1920, 1080}, {1520, 780, 400, 300}, {1520, 780, 400, 300}},
      {false, {0, 0, 1920, 1080}, {20, 781, 400, 300}, {20, 100, 400, 300}},
  };
  for (const Case& c : cases) {
    // Each value is repaired by itself, so a bad left does not disturb a good top or size.
    const Rect r = c.linescan ? SanitizeLinescanWindowRect(c.in, c.screen) : SanitizePictureWindowRect(c.in, c.screen);
    EXPECT_EQ(r.left, c.out.left) << c.in.left;
    EXPECT_EQ(r.top, c.out.top) << c.in.top;
    EXPECT_EQ(r.width, c.out.width) << c.in.width;
    EXPECT_EQ(r.height, c.out.height) << c.in.height;
  }
  // Beside a line scan at left 300, width 500: 300 - 500 + its right edge 800.
  const Rect beside = CrackWindowPlacement({300, 40, 500, 250});
  EXPECT_EQ(beside.left, 600);
  EXPECT_EQ(beside.top, 40);
  EXPECT_EQ(beside.width, 500);
  EXPECT_EQ(beside.height, 250);
  // Here the place to the left fits, 700 - 500 = 200, so no right edge is added. At left 300 the
  // same sum was -200, which is why the window went to the other side.
  EXPECT_EQ(CrackWindowPlacement({700, 40, 500, 250}).left, 200);
}

TEST(PictureWindowPointer, CapturedPointerAndTheMagnifierTrail) {
  // The last argument is the lowest value allowed. The highest is the client size itself, 400 and
  // not 399.
  EXPECT_EQ(ClampLinescanPointer(-3, 400, 0), 0);
  EXPECT_EQ(ClampLinescanPointer(-3, 400, 1), 1);
  EXPECT_EQ(ClampLinescanPointer(450, 400, 1), 400);
  EXPECT_EQ(ClampLinescanPointer(200, 400, 1), 200);
  // Half glass 50 in a 400 x 300 client.
  struct Case {
    QPoint last, now;
    // Bands are what the moved glass uncovers, with 2 lines to spare. From y 150 to 140 its lower
    // edge goes from 200 to 190, so the band starts at 190 and has 10 + 2 = 12 rows. The lists are
    // compared in order: the row band comes before the column band.
    std::vector<QRect> bands;
  } cases[] = {
      {{200, 150}, {200, 150}, {}},
      // Up: the full-width band from y1 + h, 2 + y0 - y1 rows.
      {{200, 150}, {200, 140}, {QRect(0, 190, 400, 12)}},
      // Down: from max(0, y0 - h).
      {{200, 150}, {200, 170}, {QRect(0, 100, 400, 22)}},
      {{200, 30}, {200, 40}, {QRect(0, 0, 400, 12)}},
      // Left: the full-height band from x1 + h, 2 + x0 - x1 columns.
      {{200, 150}, {180, 150}, {QRect(230, 0, 22, 300)}},
      // Right: from max(0, x0 - h).
      {{200, 150}, {205, 150}, {QRect(150, 0, 7, 300)}},
      {{20, 150}, {25, 150}, {QRect(0, 0, 7, 300)}},
      // Both at once: a row band and a column band.
      {{200, 150}, {210, 160}, {QRect(0, 100, 400, 12), QRect(150, 0, 12, 300)}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MagnifierTrailBands(50, c.last, c.now, 400, 300), c.bands) << c.now.x() << "," << c.now.y();
}

TEST_F(PictureWindows, KeysAndTheWheelAreOneStepRequestEach) {
  QWidget* client = ClientOf(LinescanWindowHandle);
  ASSERT_NE(client, nullptr);
  struct Case {
    int qtKey;
    bool forward;
  } keys[] = {{Qt::Key_Left, false}, {Qt::Key_Down, false}, {Qt::Key_Up, true}, {Qt::Key_Right, true}};
  for (const Case& c : keys) {
    // Cleared before each key, so the 1 found afterwards is this key's own request. Slot 0 counts
    // steps forward and slot 1 steps back.
    PlaybackSteps.steps = {0, 0};
    QKeyEvent down(QEvent::KeyPress, c.qtKey, Qt::NoModifier);
    // sendEvent handles the event before it returns, so the counters can be read at once.
    QCoreApplication::sendEvent(client, &down);
    EXPECT_EQ(PlaybackSteps.steps[0], c.forward ? 1 : 0) << c.qtKey;
    EXPECT_EQ(PlaybackSteps.steps[1], c.forward ? 0 : 1) << c.qtKey;
    // The last direction is kept as 0 for forward and -1 for back.
    EXPECT_EQ(LastStepDirection, c.forward ? 0 : -1);
  }
  // Any turn of the wheel in one message is exactly one step.
  for (int delta : {120, 960, 1, -120, -2400}) {
    PlaybackSteps.steps = {0, 0};
    // Set to 0 each time so that the check below proves that the wheel itself turns it on.
    LinescanThumbnailFirst = 0;
    QWheelEvent e(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(client, &e);
    // The sum catches a second step in either direction: a delta of 960, eight notches of 120,
    // still has to give 1.
    EXPECT_EQ(PlaybackSteps.steps[0] + PlaybackSteps.steps[1], 1) << delta;
    EXPECT_EQ(PlaybackSteps.steps[0], delta > 0 ? 1 : 0) << delta;
    EXPECT_EQ(LinescanThumbnailFirst, 1);
  }
  // Delete: the highlighted crack box first, else the selected feature.
  LinescanGestures.deleteCrackBox = [] { g_calls.push_back("crack box"); return true; };
  LinescanGestures.cutFeature = [] { g_calls.push_back("cut"); };
  LinescanWindowKey(kVkDelete);
  LinescanGestures.deleteCrackBox = [] { g_calls.push_back("no crack box"); return false; };
  LinescanWindowKey(kVkDelete);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"crack box", "no crack box", "cut"}));
}

TEST_F(PictureWindows, TheThumbnailsItemTellsTheMode) {
  // The label is written when the window is created, so the window from SetUp is closed and each
  // mode gets a new one.
  CloseLinescanWindow();
  struct Case {
    int mode;
    int kept;
    const char* label;
  } cases[] = {{2, 2, "Use Thumbnails if Present = Only"},
               {1, 1, "Use Thumbnails if Present = No "},
               {0, 0, "Use Thumbnails if Present = Yes"},
               {7, 0, "Use Thumbnails if Present = Yes"}};
  for (const Case& c : cases) {
    ViewerOptions.linescanWindowsUseThumbnailsIfPresentChoice = c.mode;
    ASSERT_EQ(CreateLinescanWindow(), 0);
    // A stored mode outside 0 to 2, such as 7, is put back to 0 in the settings as well, not only
    // in the label.
    EXPECT_EQ(ViewerOptions.linescanWindowsUseThumbnailsIfPresentChoice, c.kept);
    EXPECT_EQ(MenuItemText(LinescanWindowHandle, kLinescanThumbnailsCommand), c.label) << c.mode;
    CloseLinescanWindow();
  }
  ViewerOptions.linescanWindowsUseThumbnailsIfPresentChoice = 2;
  ASSERT_EQ(CreateLinescanWindow(), 0);
  // OK: the label of the mode with its trailing blank.
  script::Push("PRESS 1");
  LinescanWindowCommand(kLinescanThumbnailsCommand);
  EXPECT_EQ(MenuItemText(LinescanWindowHandle, kLinescanThumbnailsCommand), "Use Thumbnails if Present = Only ");
  // A click changes the mode at once; Cancel keeps it and the label.
  script::Push("CHECK 2745 1");
  script::Push("PRESS 2");
  LinescanWindowCommand(kLinescanThumbnailsCommand);
  EXPECT_EQ(ViewerOptions.linescanWindowsUseThumbnailsIfPresentChoice, 1);
  EXPECT_EQ(LinescanThumbnailsCancelled, 1);
  EXPECT_EQ(MenuItemText(LinescanWindowHandle, kLinescanThumbnailsCommand), "Use Thumbnails if Present = Only ");
  script::Push("CHECK 2744 1");
  script::Push("PRESS 1");
  LinescanWindowCommand(kLinescanThumbnailsCommand);
  EXPECT_EQ(ViewerOptions.linescanWindowsUseThumbnailsIfPresentChoice, 0);
  EXPECT_EQ(MenuItemText(LinescanWindowHandle, kLinescanThumbnailsCommand), "Use Thumbnails if Present = Yes");
}

TEST_F(PictureWindows, TheBrightnessPanelOfTheLineScan) {
  LinescanWindowCommand(kLinescanBrightnessCommand);
  // The panel is modeless and stays open after the command returns, so the test can press its
  // buttons one after another.
  Dialog* d = LinescanImageControlPanel;
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->Name(), "IMAGE_CONTROL_1");
  EXPECT_EQ(d->GetText(1952), "7");
  const Rect owner = WindowRectOf(LinescanWindowHandle);
  EXPECT_EQ(d->WindowRect().left, owner.left);
  EXPECT_EQ(d->WindowRect().top, owner.top + 40);
  struct Case {
    int button;
    int32_t brightness, contrast;
    int32_t wantBrightness, wantContrast;
  } cases[] = {
      {1950, 995, 0, 1000, 0}, {1950, 1000, 0, 1000, 0},  {1951, -995, 0, -1000, 0},
      {1953, 0, 999, 0, 1000}, {1954, 0, -1000, 0, -1000}, {1954, 0, 30, 0, 20},
  };
  // The panel belongs to camera 7, so slot 6 has to change: 999 + 10 is held at 1000, and 30 goes
  // down to 20.
  for (const Case& c : cases) {
    CameraBrightness[6] = c.brightness;
    CameraContrast[6] = c.contrast;
    d->Press(c.button);
    EXPECT_EQ(CameraBrightness[6], c.wantBrightness) << c.button;
    EXPECT_EQ(CameraContrast[6], c.wantContrast) << c.button;
  }
  // Every press draws the entry again with the new values.
  CameraBrightness[6] = 0;
  CameraContrast[6] = 0;
  // The -1 is a marker: drawing sets the status to 0, so a 0 after the press shows that the
  // picture was drawn again.
  CameraLoadStatus[6] = -1;
  // Button 2040 also sets the line scan's colour value back to 100; 40 is put in so that the
  // change can be seen.
  LinescanColor[0] = 40;
  d->Press(2040);
  EXPECT_EQ(CameraBrightness[6], 10);
  EXPECT_EQ(CameraContrast[6], 100);
  EXPECT_EQ(LinescanColor[0], 100);
  EXPECT_EQ(CameraLoadStatus[6], 0);
  // Closing it draws again and forgets the panel.
  CameraLoadStatus[6] = -1;
  // The marker was set again just before, so the 0 below comes from the redraw on closing and not
  // from the last button.
  d->CloseBox();
  Pump();
  EXPECT_EQ(LinescanImageControlPanel, nullptr);
  EXPECT_EQ(CameraLoadStatus[6], 0);
}

// Paths asked for since the last clear; its size is the number of images one drawing tried to
// load.
std::vector<std::string> g_loads;
// Records the path and passes the call on to the real loader, so drawing works as usual while it
// is counted.
int CountLoads(const std::string& path, Bitmap& b, int w, int h) {
  g_loads.push_back(path);
  return ImgLoadFile(path, b, w, h);
}

TEST_F(PictureWindows, ZoomOutFilteredViewAndDisplayLength) {
  LinescanLoadFile = CountLoads;
  // Values outside 1..999 keep the count, and the stack is still drawn with it.
  for (const char* typed : {"0", "1000", "abc", "-3"}) {
    // Cleared before the command, so only the loads of this one drawing are counted.
    g_loads.clear();
    script::Push(std::string("SET 2439 ") + typed);
    script::Push("PRESS 1");
    LinescanWindowCommand(kLinescanZoomOutCommand);
    EXPECT_EQ(ViewerOptions.linescanZoomoutFactor, 4) << typed;
    // The third load is image 1020, which has no file: an attempt counts even when there is
    // nothing to read.
    EXPECT_EQ(g_loads.size(), 3u) << typed;  // four asked, the log holds three
  }
  script::Push("SET 2439 2");
  script::Push("PRESS 1");
  g_loads.clear();
  LinescanWindowCommand(kLinescanZoomOutCommand);
  EXPECT_EQ(ViewerOptions.linescanZoomoutFactor, 2);
  // A factor of 2 stacks two images, so two loads are made although the log has three.
  EXPECT_EQ(g_loads.size(), 2u);
  // Cancel draws nothing.
  script::Push("SET 2439 7");
  script::Push("PRESS 2");
  g_loads.clear();
  LinescanWindowCommand(kLinescanZoomOutCommand);
  EXPECT_EQ(ViewerOptions.linescanZoomoutFactor, 2);
  EXPECT_TRUE(g_loads.empty());

  // The filtered view lasts until the next left press, which only brings
  // the picture back: no gesture, no magnifier.
  LinescanGestures.leftPress = [](int, int) { g_calls.push_back("press"); return true; };
  LinescanGestures.laneMark = [](int, int) { g_calls.push_back("lane"); };
  LinescanGestures.rememberPressedY = [](int) { g_calls.push_back("pressed y"); };
  LinescanWindowCommand(kLinescanFilteredCommand);
  EXPECT_EQ(LinescanFilteredView, 1);
  g_loads.clear();
  // With the third argument true a press normally turns the magnifier on. Here it is used up by
  // leaving the filtered view, so the magnifier stays off.
  LinescanWindowLeftDown(20, 20, true, false);
  EXPECT_EQ(LinescanFilteredView, 0);
  EXPECT_EQ(LinescanMagnifierState[0].on, 0);
  EXPECT_EQ(LinescanThumbnailFirst, 0);
  EXPECT_EQ(g_loads.size(), 1u);
  // The pressed row is remembered even for this press, before it is used up; no other hook is
  // reached.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"pressed y"}));
  LinescanWindowLeftUp(20, 20);
  // Out of the filtered view, the fourth argument true leads to the lane mark, and neither flag
  // leads to the plain press. Each of them remembers the pressed row first.
  LinescanWindowLeftDown(20, 20, false, true);
  LinescanWindowLeftDown(20, 20, false, false);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"pressed y", "pressed y", "lane", "pressed y", "press"}));

  // The display length: 0 < v < 500 is kept, anything else but Cancel is refused.
  LinescanDisplayLength = 0;
  script::Push("SET 1252 250");
  script::Push("PRESS 1");
  LinescanWindowCommand(kLinescanDisplayLengthCommand);
  EXPECT_DOUBLE_EQ(LinescanDisplayLength, 250);
  EXPECT_EQ(NumberEntryPrompt, "250");  // the typed text comes back in the label
  // 500 is the first value refused, as the upper limit is not included. The queued answer closes
  // the error box.
  script::Push("SET 1252 500");
  script::Push("PRESS 1");
  script::Push("ANSWER OK");
  LinescanWindowCommand(kLinescanDisplayLengthCommand);
  script::Push("PRESS 2");
  LinescanWindowCommand(kLinescanDisplayLengthCommand);
  // Only the refused 500 left a message; the cancelled entry added none, and both kept the length
  // at 250.
  EXPECT_EQ(script::Messages(), (std::vector<std::string>{"|ERROR. Invalid Distance 500.00 ft "}));
  EXPECT_DOUBLE_EQ(LinescanDisplayLength, 250);
}

TEST_F(PictureWindows, TheMagnifierRepairsItsTrailFromTheKeptCopy) {
  LinescanWindowMovedOrSized();
  LinescanWindowLeftDown(100, 100, true, false);
  ASSERT_EQ(LinescanMagnifierState[0].on, 1);
  // The kept copy was taken before the glass was painted in. It is the clean source from which the
  // trail is repaired, and here the yardstick for the pixels checked below.
  const QImage kept = LinescanMagnifierState[0].snapshot;
  QWidget* client = ClientOf(LinescanWindowHandle);
  // repaint draws before it returns, unlike update, so the glass is in the picture when the pixels
  // are read.
  client->repaint();
  const int half = LinescanMagnifierState[0].size / 2;
  ASSERT_GT(half, 10);
  // The glass with its grey border is painted into the window's picture.
  const int left = 100 - LinescanMagnifierState[0].size / 2;
  EXPECT_EQ(Linescan().pixel(left, 100), qRgb(128, 128, 128));
  EXPECT_NE(kept.pixel(left, 100), qRgb(128, 128, 128));
  // Three half sizes is far enough that the old and new glass do not overlap: the old one ends at
  // 100 + half and the new one starts at 100 + 2 * half. The old place can then be compared row by
  // row.
  LinescanWindowMouseMove(100, 100 + 3 * half);
  client->repaint();
  EXPECT_EQ(LinescanMagnifierLast, QPoint(100, 100 + 3 * half));
  EXPECT_EQ(Linescan().pixel(left, 100 + 3 * half), qRgb(128, 128, 128));
  // Where the glass was is the picture again.
  for (int y = 100 - half; y < 100 + half; y += 5) EXPECT_EQ(Linescan().pixel(left, y), kept.pixel(left, y)) << y;
  LinescanWindowLeftUp(100, 100 + 3 * half);
  EXPECT_EQ(LinescanMagnifierState[0].on, 0);
}

TEST_F(PictureWindows, PointerMessagesReachTheGesturesInTheirOrder) {
  LinescanGestureCalls& g = LinescanGestures;
  // Switches for what is going on at the moment. They are static, so the hooks can read them
  // without capturing anything.
  static bool stretching, zone, wizard, operatorAsks, boxDrawn, tracing;
  stretching = zone = wizard = operatorAsks = boxDrawn = tracing = false;
  // The comma expression records the name and then gives true, which means the message is taken.
  // With the switch off nothing is recorded and false lets the next hook have it.
  g.crackBoxStretchMove = [](int, int) { return stretching && (g_calls.push_back("stretch move"), true); };
  g.crackZoneMove = [](int, int) { return zone && (g_calls.push_back("zone move"), true); };
  g.distressBoxMove = [](int, int) { return boxDrawn && (g_calls.push_back("box move"), true); };
  // Questions such as this one answer without recording, so the lists hold only the actions.
  g.rightTraceRunning = [] { return tracing; };
  g.crackBoxHighlight = [](int, int) { g_calls.push_back("highlight"); };
  g.tracePoint = [](int, int) { g_calls.push_back("trace point"); };
  g.crackBoxStretchStart = [](int, int) { return stretching && (g_calls.push_back("stretch start"), true); };
  g.crackZoneStart = [](int, int) { return zone && (g_calls.push_back("zone start"), true); };
  g.locationWizardOpen = [] { return wizard; };
  g.wizardPoint = [](int, int) { g_calls.push_back("wizard point"); };
  g.operatorCheck = [] { return operatorAsks && (g_calls.push_back("operator"), true); };
  g.leftPress = [](int, int) { g_calls.push_back("press"); return true; };
  g.crackBoxStretchEnd = [](int, int) { return stretching && (g_calls.push_back("stretch end"), true); };
  g.crackZoneInProgress = [] { return zone; };
  g.crackZoneEnd = [](int, int) { g_calls.push_back("zone end"); };
  g.downwardDrag = [](int) { g_calls.push_back("downward"); };
  // A release passes to leftRelease only while this is true or the distress input is open;
  // otherwise only the downward drag is told.
  g.distressGestureActive = [] { return boxDrawn || tracing; };
  g.leftRelease = [](int, int) { g_calls.push_back("release"); };
  g.timecodeBoxOpen = [](int, int) { g_calls.push_back("timecode"); };
  g.rightPress = [](int, int) { g_calls.push_back("right press"); };
  g.timecodeBoxClose = [] { g_calls.push_back("timecode close"); };
  g.rightRelease = [](int, int) { g_calls.push_back("right release"); };

  // Each case turns on some switches, sends messages and lists the hooks expected, in order.
  // Several cases turn on more than one switch to show which comes first. The wizard case sets
  // both press flags and still expects only the wizard's point. The hook for the pressed row is
  // left at its default, so it does not show in the lists.
  struct Case {
    const char* what;
    std::function<void()> setUp, act;
    std::vector<std::string> calls;
  } cases[] = {
      {"a stretch takes every message", [] { stretching = true; zone = boxDrawn = true; },
       [] {
         // The zone and the box are active too, yet only the stretch hooks run. The release does
         // not reach the downward drag either, because the end of the stretch takes it.
         LinescanWindowMouseMove(5, 5);
         LinescanWindowLeftDown(5, 5, true, false);
         LinescanWindowLeftUp(5, 5);
       },
       {"stretch move", "stretch start", "stretch end"}},
      {"then the crack zone", [] { zone = boxDrawn = true; },
       [] {
         // With the stretch off, the zone is asked next and goes ahead of the box being drawn. Its
         // start also goes ahead of the lane mark that the fourth argument would give.
         LinescanWindowMouseMove(5, 5);
         LinescanWindowLeftDown(5, 5, false, true);
         LinescanWindowLeftUp(5, 5);
       },
       {"zone move", "zone start", "zone end"}},
      {"a box being drawn", [] { boxDrawn = true; }, [] { LinescanWindowMouseMove(5, 5); }, {"box move"}},
      {"no trace: highlighting", [] {}, [] { LinescanWindowMouseMove(5, 5); }, {"highlight"}},
      {"a right-button trace", [] { tracing = true; }, [] { LinescanWindowMouseMove(5, 5); }, {"trace point"}},
      {"the wizard takes the press", [] { wizard = true; }, [] { LinescanWindowLeftDown(5, 5, true, true); },
       {"wizard point"}},
      {"the operator question ends the press", [] { operatorAsks = true; },
       [] { LinescanWindowLeftDown(5, 5, false, false); }, {"operator"}},
      {"a plain press and a release with nothing active", [] {},
       [] {
         // Nothing takes this press, so it goes all the way to leftPress. The release then stops
         // after the downward drag, as no gesture is active.
         LinescanWindowLeftDown(5, 5, false, false);
         LinescanWindowLeftUp(5, 5);
       },
       {"press", "downward"}},
      {"a release while the distress input is open", [] { DistressInputOpen = 1; },
       [] { LinescanWindowLeftUp(5, 5); }, {"downward", "release"}},
      {"a release while a trace runs", [] { tracing = true; }, [] { LinescanWindowLeftUp(5, 5); },
       {"downward", "release"}},
      {"right button", [] {},
       [] {
         // The flag sends the press to the timecode box instead of the right press. A release does
         // not look at the flag: it closes the box and also reports the right release.
         LinescanWindowRightDown(5, 5, true);
         LinescanWindowRightUp(5, 5);
         LinescanWindowRightDown(5, 5, false);
       },
       {"timecode", "timecode close", "right release", "right press"}},
  };
  for (const Case& c : cases) {
    // The switches outlive each case, so all are cleared here; one left on would take messages
    // meant for later hooks.
    stretching = zone = wizard = operatorAsks = boxDrawn = tracing = false;
    DistressInputOpen = 0;
    g_calls.clear();
    c.setUp();
    c.act();
    EXPECT_EQ(g_calls, c.calls) << c.what;
  }
  // A moved start marker stops the highlighting.
  g.startMarkerMoving = [] { return true; };
  g_calls.clear();
  // The same move gave "highlight" in the case with nothing active, so the empty list is due to
  // the marker alone.
  LinescanWindowMouseMove(5, 5);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(PictureWindows, TheBackViewZoomsIntoAMarkedPart) {
  CameraShown[5] = 1;
  ASSERT_EQ(CreateBackViewWindow(), 0);
  Pump();
  EXPECT_EQ(ImageWindowOpenFlags.backView, 1);
  const QSize c = PictureWindowClientSize(PictureWindow::BackView);
  // The drags reach x 80 and 90, so a narrower client would make the checks below meaningless.
  ASSERT_GT(c.width(), 100);
  BackViewMovedOrSized();
  QImage& img = *PictureWindowImage(PictureWindow::BackView);
  // A deep copy from before any marking; img itself goes on changing as the band is drawn.
  const QImage before = img.copy();
  // The band follows the pointer without leaving lines behind.
  BackViewLeftDown(20, 30, true);
  BackViewMouseMove(80, 90);
  BackViewMouseMove(60, 70);
  // Column 60 is the right edge of the band from 20, 30 to 60, 70. Column 80 and row 90 were edges
  // of the band one move earlier and must show the picture again.
  EXPECT_EQ(img.pixel(60, 50), qRgb(0, 0, 0));
  EXPECT_EQ(img.pixel(80, 50), before.pixel(80, 50));
  EXPECT_EQ(img.pixel(50, 90), before.pixel(50, 90));
  BackViewLeftUp(60, 70);
  EXPECT_EQ(RearViewSelection.zoomed, 1);
  const RearZoomValues first = RearViewZoomRect;
  // The part is stored as fractions of the client size, so it does not depend on pixels: from x 20
  // to 60 gives 20 and 40 divided by the width.
  EXPECT_DOUBLE_EQ(first.x, 20.0 / c.width());
  EXPECT_DOUBLE_EQ(first.y, 30.0 / c.height());
  EXPECT_DOUBLE_EQ(first.width, 40.0 / c.width());
  EXPECT_DOUBLE_EQ(first.height, 40.0 / c.height());
  // The next press only shows the whole picture again.
  BackViewLeftDown(10, 10, true);
  EXPECT_EQ(RearViewSelection.zoomed, 0);
  EXPECT_EQ(RearViewSelection.selecting, 0);
  // From the other corner: the same part.
  RearViewZoomRect = {};
  // Dragging from 60, 70 up to 20, 30 has to store the upper left corner and positive sizes, the
  // same as the first drag.
  BackViewLeftDown(60, 70, true);
  BackViewMouseMove(40, 40);
  BackViewLeftUp(20, 30);
  EXPECT_DOUBLE_EQ(RearViewZoomRect.x, first.x);
  EXPECT_DOUBLE_EQ(RearViewZoomRect.y, first.y);
  EXPECT_DOUBLE_EQ(RearViewZoomRect.width, first.width);
  EXPECT_DOUBLE_EQ(RearViewZoomRect.height, first.height);
  // Ends the zoom left by the last drag; otherwise the first press of the loop would be used up by
  // that.
  BackViewLeftDown(10, 10, false);
  // A Ctrl-click without a drag, or a drag along one line, zooms nothing.
  for (QPoint end : {QPoint(50, 50), QPoint(90, 50), QPoint(50, 10)}) {
    RearViewZoomRect = {};
    BackViewLeftDown(50, 50, true);
    // The three ends give no size at all, no height and no width. A part needs both, or it would
    // be stretched from nothing.
    BackViewLeftUp(end.x(), end.y());
    EXPECT_EQ(RearViewSelection.zoomed, 0) << end.x() << "," << end.y();
    EXPECT_DOUBLE_EQ(RearViewZoomRect.width, 0);
  }
  // A press without Ctrl marks nothing.
  BackViewLeftDown(50, 50, false);
  BackViewMouseMove(70, 70);
  BackViewLeftUp(70, 70);
  EXPECT_EQ(RearViewSelection.zoomed, 0);
  // Closing it switches camera 6 off in the panel.
  CloseBackViewWindow();
  EXPECT_EQ(CameraShown[5], 0);
  // Button 1964 held "6" when the panel was made; the blank shows that closing the window changed
  // the panel too.
  EXPECT_EQ(panel->GetText(1964), " ");
  EXPECT_EQ(ImageWindowOpenFlags.backView, 0);
}

TEST_F(PictureWindows, TheCrackWindowStaysBesideTheLineScanAndClosesWithIt) {
  // The crack picture is green all over, while the line scan's image 1000 is red on top. Green at
  // 10, 10 therefore proves that the crack file was loaded.
  Put(kLogCamera7, 1000, ViewerPictureWindowsBands(100, 100, 50, kViewerPictureWindowsGreen, kViewerPictureWindowsGreen), "c.jpg");
  QWidget* linescan = LinescanWindowHandle;
  SetFrameRect(linescan, {300, 40, 500, 250});
  Pump();
  // The places expected below are worked out from exactly these numbers, so the test stops if the
  // frame was not set as asked.
  ASSERT_EQ(WindowRectOf(linescan).left, 300);
  ASSERT_EQ(WindowRectOf(linescan).width, 500);
  ASSERT_EQ(CreateCrackWindow(), 0);
  Pump();
  Rect crack = WindowRectOf(CrackWindowHandle);
  // 300 - 500 is below 0, so the right edge 800 is added and gives 600.
  EXPECT_EQ(crack.left, 600);
  EXPECT_EQ(crack.top, WindowRectOf(linescan).top);
  EXPECT_EQ(crack.width, 500);
  EXPECT_TRUE(ViewerPictureWindowsNear(PictureWindowImage(PictureWindow::Crack)->pixel(10, 10), kViewerPictureWindowsGreen));
  // It follows the line scan's moves.
  SetFrameRect(linescan, {700, 60, 500, 250});
  Pump();
  crack = WindowRectOf(CrackWindowHandle);
  // The line scan now leaves room on its left, so the crack window changes sides: 700 - 500 = 200.
  EXPECT_EQ(crack.left, 200);
  EXPECT_EQ(crack.top, WindowRectOf(linescan).top);
  // Closing the line scan closes the crack window first; each keeps its rectangle.
  const Rect ls = WindowRectOf(linescan);
  CloseLinescanWindow();
  EXPECT_EQ(ImageWindowOpenFlags.crack, 0);
  EXPECT_EQ(ImageWindowOpenFlags.lineScan, 0);
  // The stored place is the one it followed to, not the 20 from SetUp.
  EXPECT_EQ(ViewerOptions.crackViewWindowRect.x, 200);
  EXPECT_EQ(ViewerOptions.linescanWindowRect.x, ls.left);
  EXPECT_EQ(ViewerOptions.linescanWindowRect.width, ls.width);
  EXPECT_EQ(CameraShown[6], 0);
  EXPECT_EQ(panel->GetText(1965), " ");
  EXPECT_EQ(LinescanComposite[0].held, 0);
}

TEST_F(PictureWindows, TheLineScanTurnedOnShowsTheImageOnShowNotItsStaleEntry) {
  // Camera 7 off, the other cameras stepped on and its log with them; the
  // image on show is 1000 when it is turned on again.
  PanelPictureCameraButton(*panel, 1965);
  EXPECT_EQ(panel->GetText(1965), " ");
  // Index 2 is image 1020. If the window simply drew its log's entry, it would move the whole view
  // from 1000 to 1020.
  CurrentLogIndexes[kLogCamera7] = 2;
  CurrentImage = 1000;
  // Shown again at another size, the window draws at once, as the line-scan
  // window does when the panel first shows it.
  LinescanWindowHandle->resize(LinescanWindowHandle->width() + 40, LinescanWindowHandle->height() + 20);
  PanelPictureCameraButton(*panel, 1965);
  Pump();
  EXPECT_EQ(panel->GetText(1965), "7");
  // Turning the camera on looks up image 1000 in the log again, so the index goes from 2 back to
  // 0, and the current and skip positions stay at 1000.
  EXPECT_EQ(CurrentLogIndexes[kLogCamera7], 0);
  EXPECT_EQ(CurrentImage, 1000);
  EXPECT_EQ(SkipPositionImage, 1000);
}

TEST_F(PictureWindows, AtTheProgramsEndTheNormalRectangleIsKept) {
  QWidget* w = LinescanWindowHandle;
  SetFrameRect(w, {120, 80, 420, 330});
  Pump();
  // Measured before the window is minimized, when its frame still has the normal size.
  const Rect normal = WindowRectOf(w);
  // Drawing once makes the composite held, so the 0 at the end shows that the exit call let it go.
  RenderLinescanImage(0);
  ASSERT_EQ(LinescanComposite[0].held, 1);
  w->showMinimized();
  Pump();
  // Cleared so that the values checked below must have been written by the exit call.
  ViewerOptions.linescanWindowRect = {};
  StoreLinescanWindowAtExit();
  EXPECT_EQ(ViewerOptions.linescanWindowRect.x, normal.left);
  EXPECT_EQ(ViewerOptions.linescanWindowRect.y, normal.top);
  EXPECT_EQ(ViewerOptions.linescanWindowRect.width, normal.width);
  EXPECT_EQ(ViewerOptions.linescanWindowRect.height, normal.height);
  EXPECT_EQ(LinescanComposite[0].held, 0);
}

}  // namespace
