// The digital image window: its rectangle, the shift drag, the zoom mark,
// the wheel over camera 4, the control panel that opens it, and the image
// commands of the main window.
#include "app/image_commands.h"
#include "imaging/services.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "setdata/settings.h"
#include "test_util.h"
#include "platform/dialog.h"
#include "shell/hooks.h"
#include "viewer/image_window.h"
#include "viewer/services.h"
#include "viewer/settings.h"

#include <QApplication>
#include <cmath>
#include <QWidget>

using namespace kv;

namespace {

TEST(ImageWindowRect, SavedRectanglesAreMadeUsable) {
  struct Case {
    Rect in, out;
  } cases[] = {
      {{4000, -5, 800, 700}, {100, 30, 600, 300}},
      {{10, 20, 3001, 200}, {10, 20, 100, 200}},
      {{-1, 20, 900, 800}, {25, 20, 600, 300}},
      {{50, 60, 700, 500}, {50, 60, 700, 500}},
  };
  for (const Case& c : cases) {
    const Rect r = ClampImageWindowRect(c.in);
    EXPECT_EQ(r.left, c.out.left);
    EXPECT_EQ(r.top, c.out.top);
    EXPECT_EQ(r.width, c.out.width);
    EXPECT_EQ(r.height, c.out.height);
  }
}

TEST(ImageWindowShift, TheCameraUnderThePressAndItsUncoveredStrip) {
  struct Case {
    double f;
    bool s1, s2, s5;
    int camera;
  } cases[] = {
      {0.9, true, false, false, 1}, {0.1, true, true, false, 1}, {0.6, true, true, false, 2},
      {0.6, false, true, true, 2},  {0.4, false, true, true, 5}, {0.6, true, false, true, 1},
      {0.33, true, true, true, 5},  {0.5, true, true, true, 1},  {0.66, true, true, true, 2},
      {0.5, false, false, false, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ShiftCameraAt(c.f, c.s1, c.s2, c.s5), c.camera) << c.f;
  // Cameras 1, 2 and 5, camera 1 dragged up a quarter: the lowest quarter of the middle third.
  EXPECT_EQ(ShiftUncoveredStrip(1, true, true, true, 0.25, false, 900, 400), QRect(300, 300, 300, 100));
  // Dragged down a quarter: the top quarter.
  EXPECT_EQ(ShiftUncoveredStrip(1, true, true, true, -0.25, true, 900, 400), QRect(300, 0, 300, 100));
  EXPECT_EQ(ShiftUncoveredStrip(5, true, false, true, 0.5, false, 900, 400), QRect(0, 200, 450, 200));
  EXPECT_EQ(ShiftUncoveredStrip(2, false, true, false, 0.5, false, 900, 400), QRect(0, 200, 900, 200));
}

class ImageWindowTest : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    CameraShown = {1, 1, 0, 0, 1, 0, 0, 0};
    ViewerOptions.digitizedImageWindowRect = {900, 400, 10, 10};
    ASSERT_EQ(CreateImageWindow(), 0);
    ImageWindowOpenFlags.digitalImage = 1;
    Pump();
    W = ImageWindowClientWidth();
    H = ImageWindowClientHeight();
    ImageShiftFraction = ImageShiftFraction2 = ImageShiftFraction5 = 0;
  }
  void TearDown() override {
    CloseImageWindow();
    Pump();
    CameraShown = {};
    ImageShiftFraction = ImageShiftFraction2 = ImageShiftFraction5 = 0;
    ShiftDragState = {};
    ImageZoomShown = 0;
    ImageLogTables[kLogCamera4] = {};
    CurrentLogIndexes = {};
    Camera4FrameOffset = 0;
    RecordBoundaryMarks = {};
    ScriptedTest::TearDown();
  }
  int W = 0, H = 0;
};

TEST_F(ImageWindowTest, CtrlDragShiftsTheMiddleCameraAndWhitensItsStrip) {
  ImageWindowImage()->fill(Qt::black);
  ImageWindowLeftDown(W / 2, H / 2, false, true);
  EXPECT_EQ(ShiftDragState.dragging, 1);
  EXPECT_EQ(ShiftDragState.camera, 1);
  ImageWindowMouseMove(W / 2, H / 4);
  EXPECT_NEAR(ImageShiftFraction, 0.25, 2.0 / H);
  EXPECT_EQ(ImageShiftFraction2, 0.0);
  const QImage& img = *ImageWindowImage();
  EXPECT_EQ(img.pixel(W / 2, H - 2), qRgb(255, 255, 255));  // the strip the shift uncovers
  EXPECT_EQ(img.pixel(W / 6, H - 2), qRgb(0, 0, 0));        // camera 5's tile untouched
  ImageWindowLeftUp(W / 2, H / 4);
  EXPECT_EQ(ShiftDragState.dragging, 0);
  // Near the border the drag stops and the shift stays.
  ImageWindowLeftDown(W / 2, H / 2, false, true);
  ImageWindowMouseMove(W / 2, 2);
  EXPECT_EQ(ShiftDragState.dragging, 0);
  const double kept = ImageShiftFraction;
  ImageWindowMouseMove(W / 2, H / 3);
  EXPECT_EQ(ImageShiftFraction, kept);
}

TEST_F(ImageWindowTest, CtrlPressWithADownViewShownDoesNothing) {
  CameraShown[2] = 1;
  ImageWindowLeftDown(W / 2, H / 2, false, true);
  EXPECT_EQ(ShiftDragState.dragging, 0);
}

TEST_F(ImageWindowTest, ShiftPressAndReleaseMarksAZoomRegion) {
  ImageWindowLeftDown(W / 4, H / 2, true, false);
  ImageWindowLeftUp(W / 4, H / 2);
  EXPECT_EQ(ImageZoomShown, 1);
  EXPECT_EQ(ImageZoomJustMarked, 1);
  EXPECT_NEAR(ImageZoomRect.x, 0.25, 0.01);
  EXPECT_EQ(ImageZoomRect.width, 0.0);
  EXPECT_EQ(ImageZoomRect.height, 0.0);
  // The next press removes the zoom and does nothing else.
  ImageWindowLeftDown(W / 2, H / 2, false, true);
  EXPECT_EQ(ImageZoomShown, 0);
  EXPECT_EQ(ShiftDragState.dragging, 0);
}

TEST_F(ImageWindowTest, TheWheelMovesCameraFourWithinItsLog) {
  CameraShown = {0, 0, 0, 1, 0, 0, 0, 0};
  ImageLogTables[kLogCamera4].entries = {{10}, {20}, {30}};
  ImageLogTables[kLogCamera4].count = 3;
  CurrentLogIndexes[kLogCamera4] = 0;
  // Over the upper half: nothing.
  ImageWindowMouseMove(W - 5, H / 4);
  ImageWindowWheel(65416);
  EXPECT_EQ(Camera4FrameOffset, 0);
  // Lower right quarter, towards the user at the first entry: stays in the log.
  ImageWindowMouseMove(W - 5, H - 5);
  ImageWindowWheel(65416);
  EXPECT_EQ(Camera4FrameOffset, -1);
  EXPECT_EQ(CurrentLogIndexes[kLogCamera4], 0);
  EXPECT_EQ(RecordBoundaryMarks.back.mark, 2);
  for (int i = 0; i < 5; ++i) ImageWindowWheel(120);
  EXPECT_EQ(Camera4FrameOffset, 4);
  EXPECT_EQ(CurrentLogIndexes[kLogCamera4], 2);
  EXPECT_EQ(RecordBoundaryMarks.forward.mark, 2);
}

TEST_F(ImageWindowTest, ThePanelsFollowTheWindowWhenItIsActivatedMinimisedAndRestored) {
  static const DialogTemplate t{"PANEL_TEST", "", 100, 40, {{Ctl::Static, 1, "x", 2, 2, 40, 10}}};
  Dialog* panel = CreateModelessDialog(nullptr, t, [](Dialog&, DlgMsg, int, int) { return false; });
  static QWidget* s_position = nullptr;
  QWidget position;
  position.resize(100, 50);
  s_position = &position;
  const ProgramHooks saved = Program;
  Program.positionPanelWindow = [] { return s_position; };
  Dialog* savedPanel = DigitizePanelHandle;
  DigitizePanelHandle = panel;
  QWidget* w = ImageWindowHandle;
  // Activated: the panels are shown, the image window keeps the focus.
  panel->Window()->hide();
  w->show();
  w->activateWindow();
  QApplication::setActiveWindow(w);
  Pump();
  EXPECT_TRUE(position.isVisible());
  EXPECT_TRUE(panel->Window()->isVisible());
  // Minimised and restored, they go with it.
  w->showMinimized();
  Pump();
  EXPECT_TRUE(position.isMinimized());
  EXPECT_TRUE(panel->Window()->isMinimized());
  w->showNormal();
  Pump();
  EXPECT_FALSE(position.isMinimized());
  EXPECT_FALSE(panel->Window()->isMinimized());
  DigitizePanelHandle = savedPanel;
  Program = saved;
  s_position = nullptr;
  DestroyDialog(panel);
  Pump();
}

TEST_F(ImageWindowTest, ClosingSavesTheRectangleAndClearsTheFlag) {
  CloseImageWindow();
  Pump();
  EXPECT_EQ(ImageWindowOpenFlags.digitalImage, 0);
  EXPECT_EQ(ImageWindowImage(), nullptr);
  EXPECT_GT(ViewerOptions.digitizedImageWindowRect.width, 0);
  EXPECT_EQ(VideoOverlayShown, 1);
  // The closed window is no longer handed to the dialogs, measures and
  // location searches that place themselves over it.
  EXPECT_EQ(ImageWindowHandle, nullptr);
}

class ImageCommands : public kvtest::ScriptedTest {
 protected:
  void TearDown() override {
    if (DigitizePanelHandle) {
      DestroyDialog(DigitizePanelHandle);
      DigitizePanelHandle = nullptr;
    }
    // The panel opens the line scan (and the back view) beside it; a panel
    // destroyed without its close leaves them to the fixture.
    CloseLinescanWindow();
    CloseBackViewWindow();
    CloseImageWindow();
    Pump();
    CameraShown = {};
    SetDataOptions.roadwayImagesOffsetFeet = 0;
    ScriptedTest::TearDown();
  }
};

TEST_F(ImageCommands, RoadwayOffsetEntry) {
  SetDataOptions.roadwayImagesOffsetFeet = 12;
  // Cancel leaves the offset as it was.
  script::Push("PRESS 2");
  EXPECT_TRUE(ImageCommand(40033));
  EXPECT_EQ(SetDataOptions.roadwayImagesOffsetFeet, 12);
  script::Push("SET 1252 -40");
  script::Push("PRESS 1");
  ImageCommand(40033);
  EXPECT_EQ(SetDataOptions.roadwayImagesOffsetFeet, -40);
  script::Push("SET 1252 1001");
  script::Push("PRESS 1");
  script::Push("ANSWER OK");
  ImageCommand(40033);
  EXPECT_EQ(SetDataOptions.roadwayImagesOffsetFeet, -40);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "|ERROR. Invalid distance (1001). Try again");
  // Text that is not a finite number reads as no number: 0 feet, never "nan".
  script::Push("SET 1252 nan");
  script::Push("PRESS 1");
  ImageCommand(40033);
  EXPECT_EQ(SetDataOptions.roadwayImagesOffsetFeet, 0.0);
  EXPECT_FALSE(std::isnan(SetDataOptions.roadwayImagesOffsetFeet));
}

TEST_F(ImageCommands, NothingShiftedNothingSaved) {
  ImageShiftFraction = ImageShiftFraction2 = ImageShiftFraction5 = 0;
  script::Push("ANSWER OK");
  EXPECT_TRUE(ImageCommand(40316));
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "|ERROR. No images have been shifted up or down. Nothing to save.");
}

TEST_F(ImageCommands, ThePanelOpensTheImageWindowForARoadwayCamera) {
  CameraShown = {0, 0, 0, 0, 0, 0, 1, 0};
  ASSERT_EQ(OpenDigitizePanel(), 0);
  EXPECT_EQ(ImageWindowOpenFlags.digitalImage, 0);  // the line scan alone opens no image window
  EXPECT_TRUE(DigitizePanelHandle->HasControl(kPanelStatusLine));
  EXPECT_EQ(DigitizePanelHandle->GetText(kPanelSkipField), "0");
  DestroyDialog(DigitizePanelHandle);
  DigitizePanelHandle = nullptr;
  Pump();
  CameraShown = {1, 0, 0, 0, 0, 0, 0, 0};
  ASSERT_EQ(OpenDigitizePanel(), 0);
  EXPECT_EQ(ImageWindowOpenFlags.digitalImage, 1);
  EXPECT_TRUE(ImageWindowHandle->isVisible());
  EXPECT_EQ(ImageWindowHandle->windowTitle().toStdString(), kImageWindowTitle);
}

}  // namespace
