// Synchronised stepping over in-memory camera logs, the control panel's
// step requests and its buttons, with recorders in place of the renderers
// and the windows that follow the position.
#include "app/image_commands.h"
#include "app/position_panel.h"
#include "distress/services.h"
#include "imaging/services.h"
#include "platform/files.h"
#include "roaddb/database_sets.h"
#include "roaddb/list_rows.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "sensors/van_options.h"
#include "shell/agency.h"
#include "setdata/settings.h"
#include "shell/hooks.h"
#include "shell/settings.h"
#include "shell/shell_dialogs.h"
#include "test_util.h"
#include "viewer/image_window.h"
#include "viewer/location_search.h"
#include "viewer/picture_frame.h"
#include "viewer/services.h"
#include "viewer/settings.h"

#include <QKeyEvent>
#include <QWidget>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

using namespace kv;

namespace {

std::vector<std::string> g_viewer_stepping_calls;
std::array<int32_t, 6> g_rendered{};
int32_t g_linescan = -99;

// Pictures of camera 5 that are missing: drawing one leaves the camera's
// load status at -1, as the camera tiling does.
std::vector<int32_t> g_missing5;

void ViewerSteppingCall(const std::string& s) { g_viewer_stepping_calls.push_back(s); }

// The renderer sets the image on show to the first drawn camera's picture,
// as the camera tiling does.
int RecordRender(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f) {
  g_rendered = {a, b, c, d, e, f};
  ViewerSteppingCall("render");
  if (!g_missing5.empty() && CameraShown[4] == 1 && ImageLogTables[4].count > 0) {
    const int32_t image = LogImageAt(kLogCamera5, e);
    const bool missing = std::find(g_missing5.begin(), g_missing5.end(), image) != g_missing5.end();
    CameraLoadStatus[4] = missing ? -1 : 1;
  }
  for (int camera : {3, 4, 1, 2, 5})
    if (CameraShown[size_t(camera - 1)] == 1 && ImageLogTables[size_t(camera - 1)].count > 0) {
      CurrentImage = LogImageAt(camera - 1, g_rendered[size_t(camera - 1)]);
      break;
    }
  return 0;
}

DisplayDriverCallTable Recorders() {
  DisplayDriverCallTable t = DefaultDisplayDriverCalls();
  t.renderCameraImages = RecordRender;
  t.renderLinescanImage = [](int32_t i, int) {
    g_linescan = i;
    if (CameraShown[0] != 1 && CameraShown[1] != 1 && CameraShown[4] != 1) CurrentImage = LogImageAt(kLogCamera7, i);
    ViewerSteppingCall("linescan");
    return 0;
  };
  t.showSurfaceImage3D = [] { return 0; };
  t.findRecordBySetImage = [](int32_t image, int32_t) {
    ViewerSteppingCall("record " + std::to_string(image));
    return 1;
  };
  t.showRecordInList = [](int32_t r) { ViewerSteppingCall("list " + std::to_string(r)); return 0; };
  t.updatePositionStatus = [] { ViewerSteppingCall("status"); return 1; };
  t.showPositionOnMap = [](double, double, int) { return 0; };
  t.writeLrsAnswerFile = [] { ViewerSteppingCall("lrs"); return 0; };
  t.notifyLocationCaller = [] { return 0; };
  t.selectSet = [](int32_t set, int32_t) { CurrentSet = set; return 0; };
  t.closeLocationWizards = [] { return 0; };
  t.switchOffCorrectionSaving = [] { ViewerSteppingCall("saving off"); return 0; };
  t.findClose360Image = [](int32_t, int) { return 0; };
  return t;
}

const DialogTemplate& SkipPanelTemplate() {
  static const DialogTemplate t{"DIGITIZE_TEST", "", 200, 60,
                                {{Ctl::Static, kPanelStatusLine, "", 2, 2, 190, 10},
                                 {Ctl::Edit, kPanelSkipField, "0", 2, 20, 40, 12},
                                 {Ctl::Button, 1702, "Zoom", 50, 20, 40, 12}}};
  return t;
}
bool NoProc(Dialog&, DlgMsg, int, int) { return false; }

void SetLog(int camera, std::vector<int32_t> images) {
  ImageLogTable& t = ImageLogTables[size_t(camera - 1)];
  t.entries.clear();
  for (int32_t i : images) t.entries.push_back({i});
  t.count = int32_t(t.entries.size());
  LogFindHints[size_t(camera - 1)] = 0;
}
std::vector<int32_t> Frames(int32_t first, int n, int32_t step = 1) {
  std::vector<int32_t> v;
  for (int k = 0; k < n; ++k) v.push_back(first + k * step);
  return v;
}

// One image every 10 feet: image 1000 + k lies 120 k inches into the set.
void TenFeetPerImage() {
  ImageDistanceCount = 0;
  for (int k = 0; k < 200; ++k) ImageDistanceTable[size_t(ImageDistanceCount++)] = {1000 + k, 120 * k};
  SetLookupResults = SetLookupResultValues{};
}

class Stepping : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    g_viewer_stepping_calls.clear();
    g_linescan = -99;
    DisplayDriverCalls = Recorders();
    panel = CreateModelessDialog(nullptr, SkipPanelTemplate(), NoProc);
    DigitizePanelHandle = panel;
    ImageWindowOpenFlags = ImageWindowFlags{};
    ImageWindowOpenFlags.digitalImage = 1;
    CameraShown = {1, 1, 0, 0, 0, 0, 0, 0};
    CameraLoadStatus.fill(1);
    CurrentLogIndexes.fill(0);
    CurrentSet = 1;
    CurrentImage = 0;
    SkipPositionImage = 0;
    SetVanOptions.Linescan = 0;
    Camera4FrameOffset = 0;
    SetDataOptions.roadwayImagesOffsetFeet = 0;
  }
  void TearDown() override {
    DisplayDriverCalls = DefaultDisplayDriverCalls();
    DigitizePanelHandle = nullptr;
    DestroyDialog(panel);
    Pump();
    for (auto& t : ImageLogTables) {
      t.entries.clear();
      t.count = 0;
    }
    CurrentLogIndexes.fill(0);
    ImageDistanceCount = 0;
    CameraShown = {};
    ImageWindowOpenFlags = ImageWindowFlags{};
    SetDataOptions.roadwayImagesOffsetFeet = 0;
    CurrentSet = 0;
    ScriptedTest::TearDown();
  }
  void Skip(const std::string& text) { panel->SetText(kPanelSkipField, text); }
  int32_t Index(int camera) const { return CurrentLogIndexes[size_t(camera - 1)]; }
  Dialog* panel = nullptr;
};

TEST_F(Stepping, TheEndsOfALogHoldTheIndex) {
  struct Case {
    int32_t start;
    int direction;
    int32_t expected;
  } cases[] = {{0, 0, 1}, {5, 0, 6}, {9, 0, 9}, {9, 1, 8}, {0, 1, 0}, {4, -1, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start * 10 + c.direction);
    SetLog(1, Frames(100, 10));
    SetLog(2, Frames(100, 10));
    CurrentLogIndexes[0] = CurrentLogIndexes[1] = c.start;
    StepSynchronizedImages(c.direction);
    EXPECT_EQ(Index(1), c.expected);
    EXPECT_EQ(Index(2), c.expected);
    EXPECT_EQ(CurrentImage, 100 + c.expected);
    EXPECT_EQ(SkipPositionImage, CurrentImage);
  }
}

TEST_F(Stepping, ACameraRunningMoreThanTenFramesAheadWaits) {
  // Camera 2's pictures lie a fixed number of frames after camera 1's.
  struct Case {
    int32_t ahead;
    int32_t camera2After;
  } cases[] = {{12, 4}, {10, 5}, {11, 4}, {0, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ahead);
    SetLog(1, Frames(100, 20));
    SetLog(2, Frames(100 + c.ahead, 20));
    CurrentLogIndexes[0] = CurrentLogIndexes[1] = 4;
    StepSynchronizedImages(0);
    EXPECT_EQ(Index(1), 5);
    EXPECT_EQ(Index(2), c.camera2After);
  }
  // A camera whose last picture did not load sets no pace.
  SetLog(1, Frames(100, 20));
  SetLog(2, Frames(112, 20));
  CameraLoadStatus[0] = 0;
  CurrentLogIndexes[0] = CurrentLogIndexes[1] = 4;
  StepSynchronizedImages(0);
  EXPECT_EQ(Index(2), 5);
  // Back: the one lagging more than ten frames behind steps on again.
  CameraLoadStatus.fill(1);
  SetLog(1, Frames(112, 20));
  SetLog(2, Frames(100, 20));
  CurrentLogIndexes[0] = CurrentLogIndexes[1] = 6;
  StepSynchronizedImages(1);
  EXPECT_EQ(Index(1), 5);
  EXPECT_EQ(Index(2), 6);
}

TEST_F(Stepping, AnEmptyLogKeepsItsIndex) {
  SetLog(1, Frames(100, 10));
  SetLog(2, {});
  CurrentLogIndexes[1] = 7;
  for (int direction : {0, 0, 1, 0, 1, 1, 1, -1}) {
    StepSynchronizedImages(direction);
    EXPECT_EQ(Index(2), 7);
  }
  // So with a pavement camera shown, whose log is empty too.
  CameraShown = {1, 1, 1, 0, 0, 0, 0, 0};
  for (int direction : {0, 1}) {
    StepSynchronizedImages(direction);
    EXPECT_EQ(Index(2), 7);
    EXPECT_EQ(Index(3), 0);
  }
}

TEST_F(Stepping, TheRearCameraFollowsCameraOneWithin300Frames) {
  // Camera 3 shown with both pavement logs empty: the roadway cameras step
  // and the rear camera follows while its next picture is near enough.
  CameraShown = {1, 0, 1, 0, 0, 1, 0, 0};
  struct Case {
    int32_t rearNext;  // frames behind camera 1's new image
    int32_t rearAfter;
  } cases[] = {{299, 1}, {300, 0}, {0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rearNext);
    SetLog(1, {1000, 1400});
    SetLog(6, {500, 1400 - c.rearNext});
    CurrentLogIndexes[0] = 0;
    CurrentLogIndexes[5] = 0;
    StepSynchronizedImages(0);
    EXPECT_EQ(Index(1), 1);
    EXPECT_EQ(Index(6), c.rearAfter);
  }
  // At the last entry of the rear log there is no next picture to compare.
  SetLog(1, {1000, 1001});
  SetLog(6, {1000});
  CurrentLogIndexes[0] = 0;
  CurrentLogIndexes[5] = 0;
  StepSynchronizedImages(0);
  EXPECT_EQ(Index(6), 0);
}

TEST_F(Stepping, ThePavementCamerasLeadTheFollowers) {
  CameraShown = {1, 0, 1, 0, 0, 0, 0, 0};
  SetLog(3, Frames(100, 10, 2));  // 100, 102, ...
  SetLog(1, Frames(100, 20));
  CurrentLogIndexes[2] = 0;
  CurrentLogIndexes[0] = 0;
  StepSynchronizedImages(0);  // camera 3 at 102: camera 1's next (101) is not beyond it
  EXPECT_EQ(Index(3), 1);
  EXPECT_EQ(Index(1), 1);
  CurrentLogIndexes[0] = 3;  // camera 1 at 103, ahead of camera 3's 104? its next 104 is at it
  StepSynchronizedImages(0);
  EXPECT_EQ(Index(3), 2);
  EXPECT_EQ(Index(1), 4);
  StepSynchronizedImages(0);  // camera 3 at 106, camera 1's next 105
  EXPECT_EQ(Index(1), 5);
  // The last entry of the follower's log: nothing beyond it is read.
  CurrentLogIndexes[0] = 19;
  StepSynchronizedImages(0);
  EXPECT_EQ(Index(1), 19);
}

TEST_F(Stepping, TheSkipFieldIsReadAndCorrected) {
  TenFeetPerImage();
  SetLog(1, Frames(1000, 200));
  SetLog(7, Frames(1000, 200));
  struct Case {
    const char* field;
    bool linescan;
    int32_t opposite;
    const char* fieldAfter;
    int32_t index;  // camera 1 after a forward step from entry 10
  } cases[] = {
      {"1", false, 0, "0", 11},    {"1", true, 0, "0", 11},     {"20", false, 0, "0", 11},
      {"20", true, 0, "20", 12},   {"50", false, 0, "50", 15},  {"50", false, 1, "0", 11},
      {"-5", false, 0, "0", 11},   {"0", false, 0, "0", 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + (c.linescan ? " with camera 7" : ""));
    CameraShown = {1, 0, 0, 0, 0, 0, c.linescan ? 1 : 0, 0};
    OppositeDirectionState.windowOpen = c.opposite;
    Skip(c.field);
    CurrentLogIndexes[0] = CurrentLogIndexes[6] = 10;
    CurrentImage = SkipPositionImage = 1010;
    StepSynchronizedImages(0);
    EXPECT_EQ(panel->GetText(kPanelSkipField), c.fieldAfter);
    EXPECT_EQ(Index(1), c.index);
  }
  OppositeDirectionState = OppositeDirectionValues{};
}

TEST_F(Stepping, SkippingWithTheRoadwayOffset) {
  TenFeetPerImage();
  SetDataOptions.roadwayImagesOffsetFeet = 10;
  SetLog(1, Frames(1000, 200));
  SetLog(7, Frames(1000, 200));
  Skip("50");
  // Camera 1 with camera 7: both, and the position, move 50 feet.
  CameraShown = {1, 0, 0, 0, 0, 0, 1, 0};
  CurrentLogIndexes[0] = 11;  // camera 1 shows the image 10 feet ahead
  CurrentLogIndexes[6] = 10;
  CurrentImage = SkipPositionImage = 1010;
  StepSynchronizedImages(0);
  EXPECT_EQ(Index(7), 15);
  EXPECT_EQ(Index(1), 15);
  EXPECT_EQ(SkipPositionImage, 1015);
  EXPECT_EQ(CurrentImage, 1015);
  EXPECT_EQ(LinescanStitchFraction[0], 1.0);
  // Camera 7 alone: it shows the image 50 feet on while the position moves
  // only 40 feet, where the next skip starts.
  CameraShown = {0, 0, 0, 0, 0, 0, 1, 0};
  CurrentLogIndexes[6] = 10;
  CurrentImage = SkipPositionImage = 1010;
  StepSynchronizedImages(0);
  EXPECT_EQ(Index(7), 15);
  EXPECT_EQ(SkipPositionImage, 1014);
  EXPECT_EQ(CurrentImage, 1014);
  // The position lies before the line-scan picture: that picture is shown
  // alone, never with a share outside 0 < f <= 1.
  EXPECT_EQ(LinescanStitchFraction[0], 1.0);
  EXPECT_EQ(LinescanStitchFraction[1], 0.0);
  StepSynchronizedImages(0);
  EXPECT_EQ(Index(7), 19);
  EXPECT_EQ(SkipPositionImage, 1018);
}

TEST_F(Stepping, SkipSharesStayWithinTheirRange) {
  // Line-scan pictures every 4 images: a position between two of them
  // gives each its share.
  TenFeetPerImage();
  SetLog(7, Frames(1000, 50, 4));
  CameraShown = {0, 0, 0, 0, 0, 0, 1, 0};
  Skip("30");  // 36 inches ... 3 images
  CurrentLogIndexes[6] = 0;
  CurrentImage = SkipPositionImage = 1000;
  StepSynchronizedImages(0);
  EXPECT_EQ(SkipPositionImage, 1003);
  EXPECT_EQ(Index(7), 0);
  EXPECT_DOUBLE_EQ(LinescanStitchFraction[0], 0.25);
  EXPECT_DOUBLE_EQ(LinescanStitchFraction[1], 0.75);
  StepSynchronizedImages(0);  // 1006: between 1004 and 1008
  EXPECT_EQ(Index(7), 1);
  EXPECT_DOUBLE_EQ(LinescanStitchFraction[0], 0.5);
}

TEST_F(Stepping, RedrawRelocatesOnlyFailedCameras) {
  SetLog(1, Frames(100, 20));
  SetLog(2, Frames(100, 20));
  SetLog(5, Frames(100, 20));
  CameraShown = {1, 1, 0, 0, 1, 0, 0, 0};
  CurrentImage = 108;
  CurrentLogIndexes[0] = 8;
  CurrentLogIndexes[1] = 3;
  CurrentLogIndexes[4] = 2;
  CameraLoadStatus = {1, -1, 1, 1, -2, 1, 1};
  StepSynchronizedImages(-1);
  EXPECT_EQ(Index(1), 8);
  EXPECT_EQ(Index(2), 8);  // failed: found again at the image on show
  EXPECT_EQ(Index(5), 2);  // not loaded for another reason: stays
  EXPECT_EQ((std::array<int32_t, 6>{8, 8, 0, 0, 2, 0}), g_rendered);
}

TEST_F(Stepping, ACameraPassesItsMissingPictureAndStaysInStep) {
  // Camera 5 lost the picture of image 105; alone or beside cameras 1 and
  // 2, every step forward and back passes it and keeps the cameras together.
  struct Case {
    std::array<int, 3> shown;  // cameras 1, 2 and 5
  } cases[] = {{{0, 0, 1}}, {{1, 1, 1}}, {{1, 0, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown[0] * 10 + c.shown[1]);
    g_missing5 = {105};
    SetLog(1, Frames(100, 20));
    SetLog(2, Frames(100, 20));
    SetLog(5, Frames(100, 20));
    CameraShown = {c.shown[0], c.shown[1], 0, 0, c.shown[2], 0, 0, 0};
    CameraLoadStatus.fill(1);
    CurrentLogIndexes.fill(2);
    CurrentImage = 102;
    std::vector<int32_t> seen;
    for (int k = 0; k < 8; ++k) {
      StepSynchronizedImages(0);
      seen.push_back(LogImageAt(kLogCamera5, Index(5)));
      if (c.shown[0] == 1) EXPECT_EQ(Index(1), Index(5));
    }
    EXPECT_EQ((std::vector<int32_t>{103, 104, 105, 106, 107, 108, 109, 110}), seen);
    seen.clear();
    for (int k = 0; k < 8; ++k) {
      StepSynchronizedImages(1);
      seen.push_back(LogImageAt(kLogCamera5, Index(5)));
      if (c.shown[0] == 1) EXPECT_EQ(Index(1), Index(5));
    }
    EXPECT_EQ((std::vector<int32_t>{109, 108, 107, 106, 105, 104, 103, 102}), seen);
  }
  g_missing5.clear();
}

TEST_F(Stepping, AGoodStepClearsTheErrorLineOfTheDisplayBefore) {
  SetLog(1, Frames(100, 20));
  panel->SetText(kPanelStatusLine, "ERROR. Cant Find 00:00:03:10 Left Shoulder in log_5.001");
  StepSynchronizedImages(0);
  EXPECT_EQ(panel->GetText(kPanelStatusLine), "");
  // An error of the step itself stays on the line.
  CameraShown = {1, 0, 0, 0, 0, 0, 0, 0};
  DisplayDriverCalls.renderCameraImages = [](int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
    ShowLogMessage("ERROR. Cant Find 00:00:03:11 Roadway in log_road.001");
    return 0;
  };
  StepSynchronizedImages(0);
  EXPECT_EQ(panel->GetText(kPanelStatusLine), "ERROR. Cant Find 00:00:03:11 Roadway in log_road.001");
}

TEST_F(Stepping, NothingMovesWhileNoImageWindowIsOpen) {
  SetLog(1, Frames(100, 20));
  ImageWindowOpenFlags.digitalImage = 0;
  StepSynchronizedImages(0);
  EXPECT_EQ(Index(1), 0);
  EXPECT_TRUE(g_viewer_stepping_calls.empty());
}

TEST_F(Stepping, TheStepEndsWithTheRefreshOfADisplay) {
  SetLog(1, Frames(100, 20));
  CameraShown = {1, 0, 0, 0, 0, 0, 1, 0};
  SetLog(7, Frames(100, 20));
  StepSynchronizedImages(0);
  EXPECT_EQ((std::vector<std::string>{"render", "linescan", "record 101", "status", "lrs"}), g_viewer_stepping_calls);
  EXPECT_EQ(g_linescan, 1);
  EXPECT_EQ(DisplayedImage, 101);
}

// As on the sample: a roadway picture every frame, a line-scan picture
// every sixth frame (or every twelfth, farther apart than the ten frames a
// camera may run ahead). With the line scan on show every step of the
// line-scan window's own keys moves it one picture, forward and back, and
// the image window's cameras show their pictures at its place, so that the
// image on show is the picture of both windows. A camera with no picture
// near that place keeps its own.
TEST_F(Stepping, WithTheLineScanOnTheCamerasShowItsPlace) {
  LinescanWindowStep = 1;
  DisplayDriverCalls.renderLinescanImage = [](int32_t i, int) {
    g_linescan = i;
    CurrentImage = LogImageAt(kLogCamera7, i);
    return 0;
  };
  ImageWindowOpenFlags.lineScan = 1;
  for (int32_t spacing : {6, 12}) {
    SCOPED_TRACE(spacing);
    CameraShown = {1, 1, 0, 0, 1, 0, 1, 0};
    SetLog(1, Frames(100, 400));
    SetLog(2, Frames(99, 400));
    SetLog(5, Frames(2000, 10));
    SetLog(7, Frames(100, 20, spacing));
    CurrentLogIndexes.fill(0);
    CurrentLogIndexes[1] = 1;
    for (int step = 1; step <= 24; ++step) {
      SCOPED_TRACE(step);
      const bool back = step > 12;
      StepSynchronizedImages(back ? 1 : 0);
      const int32_t entry = back ? 24 - step : step;
      const int32_t picture = 100 + entry * spacing;
      EXPECT_EQ(Index(7), entry);
      EXPECT_EQ(g_linescan, entry);
      EXPECT_EQ(LogImageAt(kLogCamera1, g_rendered[0]), picture);
      EXPECT_EQ(LogImageAt(kLogCamera2, g_rendered[1]), picture);
      EXPECT_EQ(g_rendered[4], 0);
      EXPECT_EQ(CurrentImage, picture);
      EXPECT_EQ(SkipPositionImage, picture);
      EXPECT_EQ(LinescanStitchFraction[0], 1.0);
    }
  }
  LinescanWindowStep = 0;
  // Without the line-scan window the roadway cameras keep their own pace.
  ImageWindowOpenFlags.lineScan = 0;
  CurrentLogIndexes.fill(0);
  StepSynchronizedImages(0);
  EXPECT_EQ(Index(1), 1);
  EXPECT_EQ(Index(2), 1);
}

// The other steps (the panel, the play buttons, the image window) with the
// line scan on: the roadway cameras move one picture, none passed over,
// forward and back, and the line scan shows its picture that holds their
// place, with its share of the next one; the place stays the roadway
// picture, not the start of the line-scan picture.
TEST_F(Stepping, WithTheLineScanOnThePanelStepsEveryRoadwayPicture) {
  DisplayDriverCalls.renderLinescanImage = [](int32_t i, int) {
    g_linescan = i;
    CurrentImage = LogImageAt(kLogCamera7, i);
    return 0;
  };
  ImageWindowOpenFlags.lineScan = 1;
  CameraShown = {1, 1, 0, 0, 0, 0, 1, 0};
  SetLog(1, Frames(100, 400));
  SetLog(2, Frames(100, 400));
  SetLog(7, Frames(100, 20, 6));
  CurrentLogIndexes.fill(0);
  for (int step = 1; step <= 40; ++step) {
    SCOPED_TRACE(step);
    const bool back = step > 20;
    StepSynchronizedImages(back ? 1 : 0);
    const int32_t picture = 100 + (back ? 40 - step : step);
    EXPECT_EQ(LogImageAt(kLogCamera1, g_rendered[0]), picture);
    EXPECT_EQ(LogImageAt(kLogCamera2, g_rendered[1]), picture);
    EXPECT_EQ(CurrentImage, picture);
    const int32_t holding = (picture - 100) / 6;
    EXPECT_EQ(Index(7), holding);
    EXPECT_EQ(g_linescan, holding);
    EXPECT_DOUBLE_EQ(LinescanStitchFraction[1], double((picture - 100) % 6) / 6.0);
  }
}

// The roadway cameras need not show the same frame: camera 2 may run a
// picture ahead of camera 1 or lag one behind. The place of a step is the
// image on show (camera 1's picture), and the line scan shows its picture
// that holds it forward and back, never the one that begins at camera 2's.
TEST_F(Stepping, WithTheLineScanOnItHoldsThePlaceOnShowWhateverTheOtherCameras) {
  DisplayDriverCalls.renderLinescanImage = [](int32_t i, int) {
    g_linescan = i;
    CurrentImage = LogImageAt(kLogCamera7, i);
    return 0;
  };
  ImageWindowOpenFlags.lineScan = 1;
  CameraShown = {1, 1, 0, 0, 0, 0, 1, 0};
  for (int32_t second : {101, 99}) {
    SCOPED_TRACE(second);
    SetLog(1, Frames(100, 400));
    SetLog(2, Frames(second, 400));
    SetLog(7, Frames(100, 20, 6));
    CurrentLogIndexes.fill(0);
    for (int step = 1; step <= 40; ++step) {
      SCOPED_TRACE(step);
      const bool back = step > 20;
      StepSynchronizedImages(back ? 1 : 0);
      const int32_t picture = 100 + (back ? 40 - step : step);
      EXPECT_EQ(LogImageAt(kLogCamera1, g_rendered[0]), picture);
      EXPECT_EQ(CurrentImage, picture);
      EXPECT_EQ(Index(7), (picture - 100) / 6);
      EXPECT_DOUBLE_EQ(LinescanStitchFraction[1], double((picture - 100) % 6) / 6.0);
    }
  }
}

TEST_F(Stepping, TheLineScanDistressFilterSkipsPicturesWithOrWithoutFeatures) {
  // Features cover images 102 to 104 of set 1; the record at the selection's
  // end holds images 100 to 107.
  CameraShown = {1, 0, 0, 0, 0, 0, 1, 0};
  ImageWindowOpenFlags.lineScan = 1;
  SetLog(1, Frames(100, 10));
  SetLog(7, Frames(100, 10));
  DistressCount = 1;
  DistressTable[0] = DistressRecord{};
  DistressTable[0].Set = 1;
  DistressTable[0].StartImage = 102;
  DistressTable[0].EndImage = 104;
  DistressCurrentSet = 1;
  DistressWindowOpen = 1;
  RoadSectionCount = 1;
  RoadSectionTable[0] = RoadSectionRecord{};
  RoadSectionTable[0].Set = 1;
  RoadSectionTable[0].StartImage = 100;
  RoadSectionTable[0].EndImage = 107;
  SelectionEndRecord = 0;
  struct Case {
    std::array<int32_t, 2> filter;
    int32_t start;
    int direction;
    int32_t line, roadway;
  } cases[] = {
      {{1, 0}, 1, 0, 5, 5},  // "No Distress Only": past the covered pictures
      {{0, 1}, 4, 0, 7, 7},  // "Distress Only": no feature ahead, held by the record's end
      {{0, 1}, 0, 0, 2, 2},  // "Distress Only": to the first covered picture
      {{1, 0}, 5, 1, 1, 1},  // back over the covered pictures
      {{0, 0}, 1, 0, 2, 2},  // no filter: one picture
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start * 10 + c.filter[0] * 2 + c.filter[1]);
    DistressStepFilter = c.filter;
    CurrentLogIndexes[0] = CurrentLogIndexes[6] = c.start;
    StepSynchronizedImages(c.direction);
    EXPECT_EQ(Index(7), c.line);
    EXPECT_EQ(Index(1), c.roadway);
  }
  // A line-scan draw still running is not started again.
  g_viewer_stepping_calls.clear();
  DistressStepFilter = {0, 0};
  LinescanRenderBusy = 1;
  StepSynchronizedImages(0);
  LinescanRenderBusy = 0;
  EXPECT_EQ(std::count(g_viewer_stepping_calls.begin(), g_viewer_stepping_calls.end(), "linescan"), 0);
  DistressWindowOpen = 0;
  DistressCount = 0;
  RoadSectionCount = 0;
  SelectionEndRecord = 0;
}

// --- The control panel's step requests.

class PanelRequests : public Stepping {
 protected:
  void SetUp() override {
    Stepping::SetUp();
    SetLog(1, Frames(100, 20));
    SetLog(2, Frames(100, 20));
    CurrentLogIndexes[0] = CurrentLogIndexes[1] = 5;
    CurrentImage = 105;
    RecordBoundaryMarks = RecordBoundaryMarkValues{};
    PlaybackStopFlags = {0, 0};
    PlaybackSteps = PlaybackValues{};
    SectionMessageState = 0;
    DistanceTargetReached = 0;
    ImageZoomJustMarked = 0;
  }
  void TearDown() override {
    SectionMessageState = 0;
    DistanceTargetReached = 0;
    PlaybackStopFlags = {0, 0};
    ImageShiftSaveFlags = {0, 0, 0};
    Stepping::TearDown();
  }
};

TEST_F(PanelRequests, TheRequestTableRowByRow) {
  struct Case {
    const char* name;
    int request;
    bool button;
    int32_t section;
    int32_t target;
    std::array<int32_t, 2> stops;
    int32_t index;                     // camera 1 afterwards
    std::array<int32_t, 2> stopsAfter;
    int32_t playDirection, lastDirection;
  } cases[] = {
      {"forward button", 1029, true, 0, 0, {0, 1}, 6, {0, 1}, 0, 0},
      {"forward message", 1029, false, 0, 0, {0, 1}, 6, {0, 0}, 0, 0},
      {"back button", 1032, true, 0, 0, {1, 1}, 4, {1, 1}, 1, -1},
      {"back message", 1032, false, 0, 0, {1, 0}, 4, {0, 0}, 1, -1},
      {"forward stopped", 1029, true, 0, 0, {1, 0}, 5, {1, 0}, 0, 0},
      {"back message stopped", 1032, false, 0, 0, {0, 1}, 5, {0, 1}, 1, -1},
      {"section message pending", 1029, false, 1, 0, {0, 0}, 5, {0, 0}, 0, 0},
      {"section message shown", 1032, true, 2, 0, {0, 0}, 5, {0, 0}, 1, -1},
      {"target reached", 1029, true, 0, 1, {0, 0}, 5, {0, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CurrentLogIndexes[0] = CurrentLogIndexes[1] = 5;
    SectionMessageState = c.section;
    DistanceTargetReached = c.target;
    PlaybackStopFlags = c.stops;
    PlaybackSteps = PlaybackValues{};
    PlaybackSteps.direction = 7;
    LastStepDirection = 7;
    ImageShiftSaveFlags = {1, 1, 1};
    g_viewer_stepping_calls.clear();
    DigitizePanelStepRequest(c.request, c.button);
    EXPECT_EQ(Index(1), c.index);
    EXPECT_EQ(PlaybackStopFlags, c.stopsAfter);
    EXPECT_EQ(PlaybackSteps.direction, c.playDirection);
    EXPECT_EQ(LastStepDirection, c.lastDirection);
    // Every request, refused or not, forward or back, ends any saving.
    EXPECT_EQ(ImageShiftSaveFlags, (std::array<int32_t, 3>{0, 0, 0}));
    ASSERT_FALSE(g_viewer_stepping_calls.empty());
    EXPECT_EQ(g_viewer_stepping_calls[0], "saving off");
  }
}

TEST_F(PanelRequests, StepCountersAndTheZoomText) {
  PlaybackSteps.steps = {3, 4};
  DigitizePanelStepRequest(kStepForwardRequest, false);
  DigitizePanelStepRequest(kStepForwardRequest, false);
  DigitizePanelStepRequest(kStepBackRequest, false);
  EXPECT_EQ(PlaybackSteps.steps, (std::array<int32_t, 2>{5, 5}));
  ImageZoomJustMarked = 1;
  panel->SetText(1702, "Zoom In");
  DigitizePanelStepRequest(kStepForwardRequest, false);
  EXPECT_EQ(ImageZoomJustMarked, 1);  // a message leaves the mark
  DigitizePanelStepRequest(kStepBackRequest, true);
  EXPECT_EQ(ImageZoomJustMarked, 0);
  EXPECT_EQ(panel->GetText(1702), "Zoom Out");
  EXPECT_EQ(PlaybackSteps.steps, (std::array<int32_t, 2>{0, 0}));
}

TEST_F(PanelRequests, ARecordBoundaryMarkDecidesTheStep) {
  TenFeetPerImage();
  SetLog(1, Frames(1000, 100));
  SetLog(2, Frames(1000, 100));
  CurrentLogIndexes[0] = CurrentLogIndexes[1] = 5;
  CurrentImage = 1005;
  // Redraw only.
  RecordBoundaryMarks.forward = {2, 0, 0};
  DigitizePanelStepRequest(kStepForwardRequest, true);
  EXPECT_EQ(Index(1), 5);
  // Another record's image: shown as a display of it.
  RecordBoundaryMarks.forward = {1, 1040, 1};
  DigitizePanelStepRequest(kStepForwardRequest, true);
  EXPECT_EQ(Index(1), 40);
  EXPECT_EQ(CurrentImage, 1040);
  RecordBoundaryMarks.back = {1, 1020, 1};
  DigitizePanelStepRequest(kStepBackRequest, false);
  EXPECT_EQ(Index(1), 20);
  RecordBoundaryMarks = RecordBoundaryMarkValues{};
  DigitizePanelStepRequest(kStepBackRequest, false);
  EXPECT_EQ(Index(1), 19);
}

TEST_F(PanelRequests, NoStepSkipsAPictureOfTheLeadAtARecordBoundary) {
  // As on the sample: a roadway picture every frame, a line-scan picture
  // every sixth; record 0 holds 1800 to 1920, record 1 1950 to 2100. With
  // the line scan off every roadway picture of the records is shown: a
  // step forward from the record's last picture before its end goes to the
  // next record's second picture (its start plus one), a step back from
  // the start to the picture before the end. With the line scan on it
  // leads: every one of its pictures in the records is shown, camera 1 and
  // the image on show at its place; a jump into a record shows the image
  // it goes to in camera 1 and the line scan's picture whose stretch holds
  // it.
  TenFeetPerImage();
  ImageDistanceCount = 0;
  for (int k = 0; k < 500; ++k) ImageDistanceTable[size_t(ImageDistanceCount++)] = {1780 + k, 132 * k};
  SetLog(1, Frames(1790, 400));
  SetLog(7, Frames(1790, 70, 6));
  ImageWindowOpenFlags.lineScan = 1;
  for (int r = 0; r < 2; ++r) {
    RoadSectionTable[size_t(r)] = RoadSectionRecord{};
    RoadSectionTable[size_t(r)].Set = 1;
  }
  RoadSectionTable[0].StartImage = 1800;
  RoadSectionTable[0].EndImage = 1920;
  RoadSectionTable[1].StartImage = 1950;
  RoadSectionTable[1].EndImage = 2100;
  RoadSectionCount = 2;
  Dialog* status = CreateModelessDialog(nullptr, DisplayVideoTcTemplate(), [](Dialog&, DlgMsg, int, int) { return false; });
  static Dialog* s_status = nullptr;
  s_status = status;
  DisplayDriverCalls.renderLinescanImage = [](int32_t i, int) {
    CurrentImage = LogImageAt(kLogCamera7, i);
    return 0;
  };
  DisplayDriverCalls.findRecordBySetImage = [](int32_t image, int32_t set) { return FindRecordBySetImage(image, set); };
  DisplayDriverCalls.updatePositionStatus = [] { return UpdatePositionStatus(s_status); };
  for (const bool linescan : {false, true}) {
    SCOPED_TRACE(linescan);
    CameraShown = {1, 0, 0, 0, 0, 0, linescan ? 1 : 0, 0};
    const int lead = linescan ? kLogCamera7 : kLogCamera1;
    const auto leadImage = [&] { return LogImageAt(lead, CurrentLogIndexes[size_t(lead)]); };
    std::vector<int32_t> seen;
    const auto step = [&](int request) {
      DigitizePanelStepRequest(request, true);
      seen.push_back(leadImage());
      const int32_t one = LogImageAt(kLogCamera1, Index(1));
      EXPECT_EQ(CurrentImage, one);
      if (linescan) {
        EXPECT_TRUE(leadImage() <= one && one < leadImage() + 6) << one << " " << leadImage();
      }
    };
    // The pictures of the lead in the records between first and last.
    const auto missed = [&](int32_t first, int32_t last, int32_t recordStart) {
      std::vector<int32_t> m;
      for (int32_t image = first; image <= last; ++image)
        if ((image <= 1919 || image >= recordStart) && (!linescan || (image - 1790) % 6 == 0) &&
            std::find(seen.begin(), seen.end(), image) == seen.end())
          m.push_back(image);
      return m;
    };
    CurrentLogIndexes.fill(0);
    CurrentImage = 1790;
    RecordBoundaryMarks = RecordBoundaryMarkValues{};
    StepSynchronizedImages(-1);
    for (int k = 0; k < 400 && leadImage() < 2000; ++k) step(kStepForwardRequest);
    // The line scan jumps to the next record's start, plus 15 under the
    // profile of this build.
    const int32_t jumpedTo = linescan ? 1950 + (AgencyProfileHas("Quenmark") ? 15 : 0) : 1951;
    EXPECT_EQ(missed(1800, 2000, jumpedTo), std::vector<int32_t>{}) << testing::PrintToString(seen);
    // And back again over the boundary.
    seen.clear();
    for (int k = 0; k < 400 && leadImage() > 1850; ++k) step(kStepBackRequest);
    EXPECT_EQ(missed(1850, 1990, 1950), std::vector<int32_t>{});
  }
  DestroyDialog(status);
  for (int r = 0; r < 2; ++r) RoadSectionTable[size_t(r)] = RoadSectionRecord{};
  RoadSectionCount = 0;
  RecordBoundaryMarks = RecordBoundaryMarkValues{};
  SectionMessageState = 0;
}

TEST_F(PanelRequests, APendingSectionMessageIsShownOnce) {
  // A request that is not refused shows a message raised by its own step.
  DisplayDriverCalls.updatePositionStatus = [] {
    SectionMessageState = 1;
    SectionMessageText = "NEW ROAD SECTION";
    return 1;
  };
  script::Push("ANSWER OK");
  DigitizePanelStepRequest(kStepForwardRequest, true);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "|NEW ROAD SECTION");
  EXPECT_EQ(SectionMessageState, 2);
  DigitizePanelStepRequest(kStepForwardRequest, true);
  EXPECT_EQ(script::Messages().size(), 1u);
}

TEST(RefreshFolder, TheFieldTextBecomesAFolder) {
  struct Case {
    const char* text;
    const char* folder;
  } cases[] = {{"D:\\Refresh,old", "D:\\Refresh\\"},
               {"D:\\Refresh", "D:\\Refresh\\"},
               {"D:\\Images\\", "D:\\Images\\"},
               {"a,b,c", "a\\"},
               {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(RefreshFolderOfText(c.text), c.folder) << c.text;
}

// --- The panel itself.

class Panel : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    DisplayDriverCalls = Recorders();
    CameraShown = {0, 0, 1, 1, 0, 0, 0, 0};
    CameraLoadStatus.fill(1);  // the recorders draw nothing that could fail
    ImageLogPaths = {};  // no log paths but those a test's refresh folder names
    findRecord_ = Program.findRecordAtLocation;
    ASSERT_EQ(OpenDigitizePanel(), 0);
    panel = DigitizePanelHandle;
  }
  void TearDown() override {
    DisplayDriverCalls = DefaultDisplayDriverCalls();
    if (DigitizePanelHandle) {
      DestroyDialog(DigitizePanelHandle);
      DigitizePanelHandle = nullptr;
    }
    CloseImageWindow();
    // The cameras turned on open the picture windows too.
    CloseCrackWindow();
    CloseBackViewWindow();
    CloseLinescanWindow();
    Pump();
    for (auto& t : ImageLogTables) {
      t.entries.clear();
      t.count = 0;
    }
    CameraShown = {};
    RoadSectionCount = 0;
    CurrentRecord = 0;
    Program.findRecordAtLocation = findRecord_;  // the program's own again
    ImageLogPaths = {};
    VideoOverlayShown = 0;
    ScriptedTest::TearDown();
  }
  Dialog* panel = nullptr;
  decltype(Program.findRecordAtLocation) findRecord_ = nullptr;
};

TEST_F(Panel, OpensWithEveryControlAndTheDownViewsOff) {
  EXPECT_EQ(panel->Caption(), "Digitized Image Control");
  for (int id : {1029, 1032, 2203, 1711, 1948, 2049, 1963, 1888, 1889, 1964, 1890, 1891, 1965, 1966, 1967, 1892,
                 1702, 1012, 1024, 1270, 1703, 1233, 1234, 1250, 1251, 1034, 1035, 1})
    EXPECT_TRUE(panel->HasControl(id)) << id;
  EXPECT_EQ(CameraShown[2], 0);
  EXPECT_EQ(CameraShown[3], 0);
  EXPECT_EQ(panel->GetText(1890), " ");
  EXPECT_EQ(panel->GetText(1234), "0");
  EXPECT_EQ(DigitizePanelOpen, 1);
  panel->Press(1233);
  EXPECT_EQ(panel->GetText(1234), "0");
}

TEST_F(Panel, ACameraTurnedOnTakesItsPictureOrTheSecondEntry) {
  SetLog(1, Frames(100, 10));
  SetLog(2, Frames(100, 10));
  CurrentImage = 104;
  panel->Press(1888);
  EXPECT_EQ(CameraShown[0], 1);
  EXPECT_EQ(panel->GetText(1888), "1");
  EXPECT_EQ(CurrentLogIndexes[0], 4);
  EXPECT_EQ(ImageWindowOpenFlags.digitalImage, 1);
  // No entry near the image: the second entry.
  CurrentImage = 5000;
  panel->Press(1889);
  EXPECT_EQ(CurrentLogIndexes[1], 1);
  panel->Press(1888);
  EXPECT_EQ(CameraShown[0], 0);
  EXPECT_EQ(panel->GetText(1888), " ");
  CameraShown[0] = 0;
  ShowLogMessage("");
}

TEST_F(Panel, TheZoomButton) {
  ImageZoomRect = ZoomRect{};
  ImageZoomShown = 0;
  ImageZoomJustMarked = 0;
  // No region marked: how to mark one.
  script::Push("ANSWER OK");
  panel->Press(1702);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_NE(script::Messages()[0].find("Mark a region on the image to zoom."), std::string::npos);
  EXPECT_EQ(ImageZoomShown, 0);
  // A region just marked: the button only changes its text.
  ImageZoomRect = {0.1, 0.1, 0.5, 0.5};
  ImageZoomShown = 1;
  ImageZoomJustMarked = 1;
  panel->Press(1702);
  EXPECT_EQ(ImageZoomJustMarked, 0);
  EXPECT_EQ(ImageZoomShown, 1);
  EXPECT_EQ(panel->GetText(1702), "Zoom Out");
  // Then it toggles the zoomed view.
  panel->Press(1702);
  EXPECT_EQ(ImageZoomShown, 0);
  EXPECT_EQ(panel->GetText(1702), "Zoom In");
  panel->Press(1702);
  EXPECT_EQ(ImageZoomShown, 1);
  EXPECT_EQ(panel->GetText(1702), "Zoom Out");
  ImageZoomRect = ZoomRect{};
  ImageZoomShown = 0;
}

TEST_F(Panel, TheRearAndLineScanCameraButtons) {
  SetLog(6, Frames(100, 10));
  CurrentImage = 103;
  panel->Press(1964);
  EXPECT_EQ(CameraShown[5], 1);
  EXPECT_EQ(panel->GetText(1964), "6");
  EXPECT_EQ(CurrentLogIndexes[5], 3);
  panel->Press(1964);
  EXPECT_EQ(CameraShown[5], 0);
  EXPECT_EQ(panel->GetText(1964), " ");
  // Camera 7 shows the line-scan window that the panel opened.
  ASSERT_EQ(ImageWindowOpenFlags.lineScan, 1);
  panel->Press(1965);
  EXPECT_EQ(CameraShown[6], 1);
  EXPECT_EQ(panel->GetText(1965), "7");
  panel->Press(1965);
  EXPECT_EQ(CameraShown[6], 0);
  // After the window's close box the button makes it again.
  panel->Press(1965);
  ASSERT_TRUE(LinescanFrame());
  LinescanFrame()->close();
  Pump();
  EXPECT_EQ(LinescanFrame(), nullptr);
  EXPECT_EQ(CameraShown[6], 0);
  EXPECT_EQ(panel->GetText(1965), " ");
  panel->Press(1965);
  ASSERT_TRUE(LinescanFrame());
  EXPECT_TRUE(LinescanFrame()->isVisible());
  EXPECT_EQ(CameraShown[6], 1);
  EXPECT_EQ(ImageWindowOpenFlags.lineScan, 1);
  EXPECT_EQ(panel->GetText(1965), "7");
  panel->Press(1965);
  CloseLinescanWindow();
}

TEST_F(Panel, OpeningWithCamerasOnShowsThePictureOnShowAtOnce) {
  panel->CloseBox();
  Pump();
  ASSERT_EQ(DigitizePanelHandle, nullptr);
  SetLog(1, Frames(100, 10));
  SetLog(2, Frames(100, 10));
  CameraShown = {1, 1, 0, 0, 0, 0, 0, 0};
  CurrentSet = 1;
  CurrentImage = 104;
  CurrentLogIndexes.fill(0);
  g_viewer_stepping_calls.clear();
  g_rendered = {};
  ASSERT_EQ(OpenDigitizePanel(), 0);
  panel = DigitizePanelHandle;
  EXPECT_EQ(ImageWindowOpenFlags.digitalImage, 1);
  // The image window drew cameras 1 and 2 at the image on show.
  EXPECT_NE(std::find(g_viewer_stepping_calls.begin(), g_viewer_stepping_calls.end(), "render"), g_viewer_stepping_calls.end());
  EXPECT_EQ(g_rendered[0], 4);
  EXPECT_EQ(g_rendered[1], 4);
  EXPECT_EQ(CurrentImage, 104);
}

TEST_F(Panel, ChangeDirAsksForTheOtherDirection) {
  RoadSectionCount = 1;
  RoadSectionRecord& rec = RoadSectionTable[0];
  rec = RoadSectionRecord{};
  SetTextMember(rec.Road, "US 290");
  rec.Di = 12;
  rec.Co = 101;
  CurrentRecord = 0;
  CurrentMilepoint = 3.25;
  static std::vector<std::string> asked;
  asked.clear();
  Program.findRecordAtLocation = [] {
    asked.push_back(LocationRequest.direction);
    return -1;
  };
  LocationOddEven = 0;
  for (char dd : {'D', 'd', 'I', 'X'}) {
    rec.DD = dd;
    panel->Press(1948);
  }
  EXPECT_EQ(LocationOddEven, 1);
  LocationOddEven = 0;
  EXPECT_EQ((std::vector<std::string>{"I", "I", "D", "D"}), asked);
  EXPECT_EQ(LocationRequest.road, "US 290");
  EXPECT_EQ(LocationRequest.district, 12);
  EXPECT_EQ(LocationRequest.county, 101);
  EXPECT_DOUBLE_EQ(LocationRequest.milepoint, 3.25);
  EXPECT_EQ(LocationRequest.milepointMode, 1);
  rec = RoadSectionRecord{};
}

TEST_F(Panel, TheRefreshFolderSelectsItsLogs) {
  CurrentSet = 3;
  VideoOverlayShown = 0;
  panel->SetText(1035, "D:\\Refresh,old");
  panel->Press(1024);  // only while the video overlay shows
  EXPECT_TRUE(ImageLogPaths[0].empty());
  VideoOverlayShown = 1;
  panel->Press(1024);
  EXPECT_EQ(ImageLogPaths[0], NativePath("D:\\Refresh\\") + "image.000");
  EXPECT_EQ(ImageLogPaths[1], NativePath("D:\\Refresh\\") + "imagelog.000");
  panel->SetText(1035, "D:\\Images");
  panel->Press(1024);
  EXPECT_EQ(ImageLogPaths[0], NativePath("D:\\Images\\") + "image.003");
  EXPECT_EQ(ImageLogPaths[1], NativePath("D:\\Images\\") + "imagelog.003");
  CurrentSet = 0;
}

TEST_F(Panel, ClosingKeepsItsFieldsAndClosesItsWindows) {
  panel->SetText(2203, "40");
  panel->SetText(1034, "E:\\pics");
  panel->CloseBox();
  Pump();
  EXPECT_EQ(DigitizePanelHandle, nullptr);
  EXPECT_EQ(DigitizePanelOpen, 0);
  EXPECT_EQ(ViewerOptions.imageControlPanelSkipDistanceFeetField2203, 40);
  EXPECT_EQ(ViewerOptions.imageControlPanelGetImagesFromTextField, "E:\\pics");
  ASSERT_EQ(OpenDigitizePanel(), 0);
  EXPECT_EQ(DigitizePanelHandle->GetText(2203), "40");
  ViewerOptions.imageControlPanelSkipDistanceFeetField2203 = 0;
  ViewerOptions.imageControlPanelGetImagesFromTextField.clear();
}

}  // namespace

// --- A held arrow key in the image window.

namespace {

uint32_t g_now = 0;
uint32_t FakeClock() { return g_now; }
std::vector<int32_t> g_painted;
std::vector<uint32_t> g_stepStarts;

class HeldKey : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    DisplayDriverCalls = Recorders();
    // A step takes 100 ms.
    DisplayDriverCalls.renderCameraImages = [](int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f) {
      g_stepStarts.push_back(g_now);
      RecordRender(a, b, c, d, e, f);
      g_painted.push_back(CurrentImage);
      g_now += 100;
      return 0;
    };
    g_painted.clear();
    g_stepStarts.clear();
    g_now = 0;
    SetKeyStepClock(FakeClock);
    CameraShown = {1, 0, 0, 0, 0, 0, 0, 0};
    SetLog(1, Frames(100, 50));
    CurrentLogIndexes.fill(0);
    CameraLoadStatus.fill(1);
    CurrentImage = 100;
    ASSERT_EQ(CreateImageWindow(), 0);
    ImageWindowOpenFlags.digitalImage = 1;
    view = ImageWindowHandle->findChild<QWidget*>("client");
    ASSERT_NE(view, nullptr);
    // What the window drew on opening (as earlier settings have it) is no
    // step of the key.
    Pump();
    g_painted.clear();
    g_stepStarts.clear();
    g_now = 0;
  }
  void TearDown() override {
    SetKeyStepClock(nullptr);
    CloseImageWindow();
    Pump();
    DisplayDriverCalls = DefaultDisplayDriverCalls();
    for (auto& t : ImageLogTables) {
      t.entries.clear();
      t.count = 0;
    }
    CameraShown = {};
    ScriptedTest::TearDown();
  }
  void Post(QEvent::Type type, bool repeat, uint32_t at) {
    auto* e = new QKeyEvent(type, Qt::Key_Right, Qt::NoModifier, QString(), repeat);
    e->setTimestamp(at);
    QCoreApplication::postEvent(view, e);
  }
  QWidget* view = nullptr;
};

TEST_F(HeldKey, RepeatsFasterThanAStepShowEveryPictureAndStopAtTheRelease) {
  // The key goes down at 0 ms and repeats every 30 ms until it is released
  // at 280 ms; all of it is queued before the first step runs.
  Post(QEvent::KeyPress, false, 0);
  for (uint32_t t = 30; t < 280; t += 30) Post(QEvent::KeyPress, true, t);
  Post(QEvent::KeyRelease, false, 280);
  Pump();
  // Every painted picture is the next entry of the log.
  ASSERT_FALSE(g_painted.empty());
  for (size_t k = 0; k < g_painted.size(); ++k) EXPECT_EQ(g_painted[k], int32_t(101 + k)) << k;
  // No step started after the key was released.
  for (uint32_t start : g_stepStarts) EXPECT_LT(start, 280u);
  EXPECT_EQ(g_painted.size(), 3u);
  // A new press after the release steps at once.
  Post(QEvent::KeyPress, false, 1000);
  Pump();
  EXPECT_EQ(g_painted.size(), 4u);
  EXPECT_EQ(g_painted.back(), 104);
}

TEST_F(HeldKey, RepeatsSlowerThanAStepAllStep) {
  for (uint32_t t = 0; t < 1000; t += 200) Post(QEvent::KeyPress, t != 0, t);
  Pump();
  EXPECT_EQ(g_painted, (std::vector<int32_t>{101, 102, 103, 104, 105}));
}

}  // namespace

// --- The fields of the position status panel (main-window command 40005).

namespace {

class SelectFields : public kvtest::ScriptedTest {
 protected:
  void TearDown() override {
    MarkedFieldCount = 0;
    StatusPanelFieldCount = 0;
    ShowSensorPerImage = {0, 0, 0, 0};
    ScriptedTest::TearDown();
  }
};

TEST_F(SelectFields, TheMarkedFieldsWithTheSensorQuestion) {
  struct Case {
    std::vector<int32_t> marked;
    const char* press;  // the answer to the sensor question, none without one
    int32_t count;
    int32_t perImage;
  } cases[] = {
      {{8, 41, 42}, nullptr, 3, 0},
      {{8, 68}, "PRESS 1", 2, 1},   // Yes
      {{99, 8}, "PRESS 7", 2, 0},   // No
      {{124}, "PRESS 2", 2, 0},     // Cancel: the count stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marked.size());
    MarkedFieldCount = int32_t(c.marked.size());
    for (size_t k = 0; k < c.marked.size(); ++k) MarkedFieldList[k] = c.marked[k];
    if (c.press) script::Push(c.press);
    EXPECT_TRUE(ImageCommand(40005));
    EXPECT_EQ(StatusPanelFieldCount, c.count);
    EXPECT_EQ(ShowSensorPerImage[0], c.perImage);
    EXPECT_EQ(StatusPanelFields[0], c.marked[0]);
  }
}

}  // namespace
