// The colour correction: the pipeline on small bitmaps, the value buttons'
// rules, the three windows driven by id, the save over the picture's file,
// and the main window's commands with their refusals.
#include "app/image_commands.h"
#include "imaging/color_correction.h"
#include "imaging/image_lib.h"
#include "imaging/linescan.h"
#include "imaging/services.h"
#include "imaging/settings.h"
#include "platform/script.h"
#include "platform/text.h"
#include "shell/hooks.h"
#include "shell/settings.h"
#include "test_util.h"
#include "viewer/services.h"

#include <gtest/gtest.h>

#include <QColor>

#include <filesystem>
#include <string>
#include <vector>

using namespace kv;

namespace {

// A 256 x 1 grey ramp: pixel x has red = green = blue = x.
Bitmap ImagingColorCorrectionRamp() {
  Bitmap b;
  ImgCreateBitmap(b, 256, 1, 24);
  // Each level from 0 to 255 stands once, at its own x, so after a correction the pixel at x holds
  // what the correction makes of input level x.
  for (int x = 0; x < 256; ++x) b.pixels.setPixel(x, 0, qRgb(x, x, x));
  return b;
}

// Channel 1 is red, 2 is green and any other number gives blue. Row 0 alone is read, which suits
// the one-row ramp.
int ImagingColorCorrectionChannel(const Bitmap& b, int x, int channel) {
  const QRgb p = b.pixels.pixel(x, 0);
  return channel == 1 ? qRed(p) : channel == 2 ? qGreen(p) : qBlue(p);
}

// The redraw and status hooks are filled with lambdas that capture nothing, so what they record
// has to be static. It outlives a test, which is why SetUp resets it.
struct ImagingColorCorrectionRecorder {
  static inline int roadway = 0, linescan = 0, rear = 0;
  static inline std::vector<std::string> status;
  static void Reset() {
    roadway = linescan = rear = 0;
    status.clear();
  }
};

// Gives each test recording hooks in place of the program's own, default correction groups, empty
// corrected paths and no picture window marked open. The groups, paths, flags and hooks are
// globals, so a test that changes another global has to put it back itself.
class ColorCorrectionTest : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    ImagingColorCorrectionRecorder::Reset();
    // Both hooks are kept before the lines below replace them; TearDown restores them from these
    // copies.
    saved_ = CorrectionRedraws;
    savedStatus_ = Program.showPanelStatus;
    CorrectionRedraws = {[] { ++ImagingColorCorrectionRecorder::roadway; }, [] { ++ImagingColorCorrectionRecorder::linescan; }, [] { ++ImagingColorCorrectionRecorder::rear; }};
    Program.showPanelStatus = [](const std::string& t) { ImagingColorCorrectionRecorder::status.push_back(t); };
    CorrectionGroups.fill(CorrectionGroup{});
    // Follows the fill, so the options take the default values and not those an earlier test left
    // in the groups.
    StoreCorrectionValuesToOptions();
    RoadwayCorrectedPath = {};
    LinescanCorrectedPath.clear();
    RearViewCorrectedPath.clear();
    ImageWindowOpenFlags = {};
  }
  void TearDown() override {
    // A test may end, or stop at a failed ASSERT, with a window still open. Closing one redraws
    // its picture, so this has to run while the recording hooks are still in place; the program's
    // hooks come back only after the Pump.
    for (Dialog* d : {RoadwayCorrectionWindow, LinescanCorrectionWindow, RearViewCorrectionWindow})
      if (d) d->CloseBox();
    Pump();
    CorrectionRedraws = saved_;
    Program.showPanelStatus = savedStatus_;
    ImageWindowOpenFlags = {};
    ScriptedTest::TearDown();
  }
  CorrectionRedrawCalls saved_;
  void (*savedStatus_)(const std::string&) = nullptr;
};

}  // namespace

TEST(ColorCorrectionPipeline, LevelLiftsOneChannelOnly) {
  // The level and its switch are pointers to members, so one body runs over all three channels.
  struct Case {
    int channel;
    int32_t CorrectionGroup::*level;
    int32_t CorrectionGroup::*on;
  };
  for (const Case c : {Case{1, &CorrectionGroup::level1, &CorrectionGroup::level1On},
                       Case{2, &CorrectionGroup::level2, &CorrectionGroup::level2On},
                       Case{3, &CorrectionGroup::level3, &CorrectionGroup::level3On}}) {
    SCOPED_TRACE(c.channel);
    Bitmap b = ImagingColorCorrectionRamp();
    CorrectionGroup g;
    g.*c.level = 80;
    g.*c.on = 1;
    CorrectionMeasure m;
    CorrectBitmap(b, g, m);
    EXPECT_EQ(ImagingColorCorrectionChannel(b, 0, c.channel), 80);
    EXPECT_EQ(ImagingColorCorrectionChannel(b, 255, c.channel), 255);
    const int mid = ImagingColorCorrectionChannel(b, 128, c.channel);
    // The level lifts 0 to 80 and holds 255, with a straight line between: 128 x 175 / 255 is 87,
    // so 128 comes out at 167. The tolerance of 1 leaves room for rounding.
    EXPECT_NEAR(mid, 80 + 128 * 175 / 255, 1);
    // The two other channels must come through exactly, without any tolerance.
    for (int other = 1; other <= 3; ++other)
      if (other != c.channel)
        for (int x : {0, 128, 255}) EXPECT_EQ(ImagingColorCorrectionChannel(b, x, other), x);
  }
}

TEST(ColorCorrectionPipeline, StretchGoesThroughItsFourPoints) {
  Bitmap b = ImagingColorCorrectionRamp();
  CorrectionGroup g;
  g.stretchStart = 80;
  g.stretchEnd = 200;
  g.stretchOn = 1;
  CorrectionMeasure m;
  CorrectBitmap(b, g, m);
  struct Point {
    int in, out;
  };
  // The four fixed points are 0 to 0, the start 80 to 5, the end 200 to 255, and 255 to 255. The
  // other two inputs lie on the lines between them: 40 is halfway to 80 and gives 2.5, and 140
  // gives 5 + 60 x 250 / 120 = 130.
  for (const Point p : {Point{0, 0}, Point{40, 2}, Point{80, 5}, Point{140, 130}, Point{200, 255}, Point{255, 255}})
    for (int ch = 1; ch <= 3; ++ch) EXPECT_NEAR(ImagingColorCorrectionChannel(b, p.in, ch), p.out, 1) << p.in << " channel " << ch;
}

TEST(ColorCorrectionPipeline, BrightnessAndTheLevelsBeforeAndAfter) {
  Bitmap b;
  ImgCreateBitmap(b, 2, 1, 24);
  b.pixels.setPixel(0, 0, qRgb(10, 0, 100));
  b.pixels.setPixel(1, 0, qRgb(60, 0, 150));
  CorrectionGroup g;
  // The scale runs to 1000 for the full 255 levels: 200 x 255 / 1000 = 51.
  g.brightness = 200;  // adds 51
  g.brightnessOn = 1;
  CorrectionMeasure m;
  CorrectBitmap(b, g, m);
  // ImagingColorCorrectionChannel order 2, 1, 3; a channel whose only level is 0 reports 0 and 0.
  EXPECT_EQ(m.before[0].lowest, 0);
  EXPECT_EQ(m.before[0].highest, 0);
  EXPECT_EQ(m.before[1].lowest, 10);
  EXPECT_EQ(m.before[1].highest, 60);
  EXPECT_EQ(m.before[2].lowest, 100);
  EXPECT_EQ(m.before[2].highest, 150);
  // Each measured level moves up by the same 51 and none reaches 255: green 0 to 51, red 10 to 61
  // and 60 to 111, blue 150 to 201.
  EXPECT_EQ(m.after[0].lowest, 51);
  EXPECT_EQ(m.after[1].lowest, 61);
  EXPECT_EQ(m.after[1].highest, 111);
  EXPECT_EQ(m.after[2].highest, 201);
  // A bitmap without pixels can be measured too, and gives zeros.
  Bitmap empty;
  const CorrectionLevels none = MeasureChannelLevels(empty);
  for (const ChannelLevels& l : none) EXPECT_EQ(l.lowest + l.highest, 0);
}

TEST(ColorCorrectionPipeline, SwitchesOffLeaveThePixels) {
  Bitmap b = ImagingColorCorrectionRamp();
  CorrectionGroup g;  // every switch off
  CorrectionMeasure m;
  CorrectBitmap(b, g, m);
  for (int x : {0, 77, 255}) EXPECT_EQ(ImagingColorCorrectionChannel(b, x, 2), x);
  // The levels are measured even when no switch is on, so the ramp's top level is still reported.
  EXPECT_EQ(m.after[0].highest, 255);
}

TEST(ColorCorrectionPipeline, PlusAndMinusRules) {
  struct Case {
    const char* text;
    int32_t last;
    int delta;
    int32_t lo, hi;
    int32_t expected;
  };
  // The typed number is used when it lies within lo and hi, otherwise the last value; then the
  // delta is added and the result stays within the limits. So "300" with last value 120 gives 120
  // - 1 = 119, while "0" is in range and stays at 0, where the last value 5 would have given 4.
  for (const Case c : {Case{"255", 255, 1, 0, 255, 255},        // "+" at the top stays
                       Case{"300", 120, -1, 0, 255, 119},       // typed out of range: last value - 1
                       Case{"-50", 0, -1, -1000, 1000, -51},    // a typed amount is taken
                       Case{"1000", 1000, 1, -1000, 1000, 1000},
                       Case{" 80", 12, 1, 0, 255, 81},          // the field's own "%3d"
                       Case{"0", 5, -1, 0, 255, 0},
                       Case{"abc", 7, 1, 0, 255, 8},            // no number: last value
                       Case{"", 7, -1, 0, 255, 6}}) {
    EXPECT_EQ(StepCorrectionValue(c.text, c.last, c.delta, c.lo, c.hi), c.expected) << c.text;
  }
}

TEST_F(ColorCorrectionTest, OpeningFillsTheWindowAndResetsThePaintSettings) {
  // Values far from the 10 and 100 that opening sets, so that a reset entry can be told from an
  // untouched one.
  CameraBrightness.fill(300);
  CameraContrast.fill(-200);
  CorrectionGroups[kCorrCamera2].level1 = 7;
  CorrectionGroups[kCorrCamera1].saving = 1;
  // The groups were changed directly, so the options are brought in line before the window opens.
  StoreCorrectionValuesToOptions();
  ToggleRoadwayColorCorrection();
  ASSERT_NE(RoadwayCorrectionWindow, nullptr);
  Dialog& w = *RoadwayCorrectionWindow;
  EXPECT_EQ(RoadwayCorrectionOpen, 1);
  for (size_t k = 0; k < 6; ++k) {
    EXPECT_EQ(CameraBrightness[k], 10);
    EXPECT_EQ(CameraContrast[k], 100);
  }
  EXPECT_EQ(CameraBrightness[6], 300);  // the line scan keeps its own
  // Saving was on beforehand. Opening has to clear it, or the next draw could overwrite picture
  // files before the user asks for it.
  EXPECT_EQ(CorrectionGroups[kCorrCamera1].saving, 0);
  EXPECT_EQ(w.GetText(2581), "Not Saving");
  // Levels are shown with "%3d", so 80 carries one leading blank and 7 carries two.
  EXPECT_EQ(w.GetText(2494), " 80");
  EXPECT_EQ(w.GetText(2575), "  7");
  EXPECT_EQ(w.GetText(2548), "255");
  EXPECT_EQ(w.GetText(2591), "0");
  EXPECT_EQ(w.GetText(2495), "NO");
  EXPECT_EQ(w.GetText(2516), "Change Contrast: NO ");
  EXPECT_EQ(w.GetText(2585), "Change Brightness: NO ");
  // Opening redraws the pictures once.
  EXPECT_EQ(ImagingColorCorrectionRecorder::roadway, 1);

  ToggleLinescanColorCorrection();
  ASSERT_NE(LinescanCorrectionWindow, nullptr);
  EXPECT_EQ(CameraBrightness[6], 10);
  EXPECT_EQ(CameraContrast[6], 100);
  EXPECT_EQ(LinescanColor[0], 100);
  EXPECT_EQ(LinescanCorrectionWindow->GetText(2532), "  0");  // the line scan's amount is "%3d"
  EXPECT_EQ(ImagingColorCorrectionRecorder::linescan, 1);
}

TEST_F(ColorCorrectionTest, ButtonsChangeValuesAndSwitchesAndRedraw) {
  ToggleRearViewColorCorrection();
  ASSERT_NE(RearViewCorrectionWindow, nullptr);
  Dialog& w = *RearViewCorrectionWindow;
  // Opening the window has already redrawn, so the presses are counted from here.
  const int before = ImagingColorCorrectionRecorder::rear;
  w.Press(2705);  // channel-2 level switch
  EXPECT_EQ(w.GetText(2705), "YES");
  EXPECT_EQ(CorrectionGroups[kCorrRearView].level2On, 1);
  w.Type(2711, "255");
  w.Press(2712);
  EXPECT_EQ(w.GetText(2711), "255");
  // 300 is out of range, so the minus button works from the last value. That is the 255 taken by
  // the press before, and the result is 254.
  w.Type(2711, "300");
  w.Press(2493);
  EXPECT_EQ(w.GetText(2711), "254");
  w.Type(2725, "-50");
  w.Press(2724);
  EXPECT_EQ(w.GetText(2725), "-51");
  w.Type(2725, "20");
  w.Press(2723);  // the brightness switch takes the typed amount
  EXPECT_EQ(w.GetText(2723), "Change Brightness: YES");
  EXPECT_EQ(CorrectionGroups[kCorrRearView].brightness, 20);
  w.Press(2716);
  EXPECT_EQ(w.GetText(2716), "Change Contrast: YES");
  w.Press(2727);
  EXPECT_EQ(w.GetText(2727), "SAVING");
  w.Press(2);  // cancel is ignored
  // Seven presses redraw: three switches, the plus that stayed at 255, the two minus steps and the
  // saving button. A press that leaves the value unchanged counts as well, and cancel adds
  // nothing.
  EXPECT_EQ(ImagingColorCorrectionRecorder::rear, before + 7);
  EXPECT_EQ(RearViewCorrectionWindow, &w);
}

TEST_F(ColorCorrectionTest, ClosingClearsTheSwitchesAndRedrawsUncorrected) {
  ToggleLinescanColorCorrection();
  ASSERT_NE(LinescanCorrectionWindow, nullptr);
  LinescanCorrectionWindow->Press(2509);
  LinescanCorrectionWindow->Press(2524);
  LinescanCorrectionWindow->Press(2487);
  // Set by hand to tell two actions apart: the saving press below leaves it at 1, the close puts
  // it back to 0.
  LinescanThumbnailFirst = 1;
  LinescanCorrectionWindow->Press(2487);  // the saving button keeps the thumbnail order
  EXPECT_EQ(LinescanThumbnailFirst, 1);
  const int draws = ImagingColorCorrectionRecorder::linescan;
  ToggleLinescanColorCorrection();
  // The window goes only once the pending events have run, so its pointer is checked after this.
  Pump();
  EXPECT_EQ(LinescanCorrectionWindow, nullptr);
  EXPECT_EQ(LinescanCorrectionOpen, 0);
  EXPECT_EQ(ImagingColorCorrectionRecorder::linescan, draws + 1);
  EXPECT_EQ(LinescanThumbnailFirst, 0);
  const CorrectionGroup& g = CorrectionGroups[kCorrLinescan];
  EXPECT_EQ(g.level2On + g.stretchOn + g.saving + g.brightnessOn, 0);
}

TEST_F(ColorCorrectionTest, SavingOverwritesOnceAndForgetsTheCachedPicture) {
  kvtest::TempDir dir;
  const std::string path = dir.path() + "pic_1.jpg";
  Bitmap grey;
  ImgCreateBitmap(grey, 16, 8, 24);
  ImgFillBitmap(grey, 0x00404040);
  // Factor 2 is the finest JPEG quality, which keeps the grey of 64 within the small tolerances
  // used below.
  ASSERT_EQ(ImgSaveFile(path, grey, 2), kImgSuccess);

  ToggleRoadwayColorCorrection();
  ASSERT_NE(RoadwayCorrectionWindow, nullptr);
  Dialog& w = *RoadwayCorrectionWindow;
  w.Press(2495);  // camera 1 channel-2 level on (80)
  w.Press(2581);  // saving on
  // The correction works on the pixels in the shared work bitmap, so the picture has to be loaded
  // there first.
  ASSERT_EQ(ImgLoadFile(path, ImageWorkBitmap), kImgSuccess);
  // The arguments are four pairs of a flag and a path, one for each picture; here the first alone
  // is set.
  ApplyRoadwayColorCorrection(1, path, 0, "", 0, "", 0, "");
  EXPECT_EQ(RoadwayCorrectedPath[0], path);
  const CorrectionMeasure& m = LastCorrectionMeasure[kCorrCamera1];
  // Entry 0 of the measure is channel 2, green, the one whose level was switched on.
  EXPECT_NEAR(m.before[0].highest, 64, 2);
  EXPECT_NEAR(m.after[0].highest, 124, 2);  // 80 + 64 x 175 / 255
  EXPECT_EQ(w.GetText(2488), Format("%3d", m.before[0].highest));
  EXPECT_EQ(w.GetText(2491), Format("%3d", m.after[0].lowest));
  // The next load reads the corrected file, not the cached pixels.
  Bitmap again;
  ASSERT_EQ(ImgLoadFile(path, again), kImgSuccess);
  // Green is 124 after one correction; a second pass over the file would have brought it to about
  // 165. Red had no switch on and keeps its 64.
  EXPECT_NEAR(qGreen(again.pixels.pixel(4, 4)), 124, 3);
  EXPECT_NEAR(qRed(again.pixels.pixel(4, 4)), 64, 3);

  // A step switches saving off first: the window shows it and nothing more is written.
  SwitchOffCorrectionSaving();
  EXPECT_EQ(w.GetText(2581), "Not Saving");
  EXPECT_EQ(CorrectionGroups[kCorrCamera1].saving, 0);
}

TEST_F(ColorCorrectionTest, CorrectionWithoutSavingLeavesTheCachedPicture) {
  kvtest::TempDir dir;
  const std::string path = dir.path() + "pic_2.jpg";
  Bitmap grey;
  ImgCreateBitmap(grey, 16, 8, 24);
  ImgFillBitmap(grey, 0x00404040);
  ASSERT_EQ(ImgSaveFile(path, grey, 2), kImgSuccess);
  const std::string bytes = kvtest::ReadFile(path);
  CorrectionGroups[kCorrCamera2].level2On = 1;
  CorrectionGroups[kCorrCamera2].brightnessOn = 1;
  // Adds about 127. With the level lifting 64 to about 123, green ends near 250, well over the 200
  // checked below.
  CorrectionGroups[kCorrCamera2].brightness = 500;
  // The second round matters: had the first correction changed the pixels held by the cache, this
  // load would return them already bright.
  for (int draw = 0; draw < 2; ++draw) {
    ASSERT_EQ(ImgLoadFile(path, ImageWorkBitmap), kImgSuccess);
    EXPECT_NEAR(qGreen(ImageWorkBitmap.pixels.pixel(3, 3)), 64, 3) << draw;  // the picture as on disk
    ApplyRoadwayColorCorrection(0, "", 1, path, 0, "", 0, "");
    EXPECT_GT(qGreen(ImageWorkBitmap.pixels.pixel(3, 3)), 200);
  }
  // The path is recorded for a saved picture, and nothing was saved here.
  EXPECT_TRUE(RoadwayCorrectedPath[1].empty());
  EXPECT_EQ(kvtest::ReadFile(path), bytes);
}

TEST_F(ColorCorrectionTest, AFailedSaveIsReportedAndNotRemembered) {
  ToggleRearViewColorCorrection();
  ASSERT_NE(RearViewCorrectionWindow, nullptr);
  RearViewCorrectionWindow->Press(2727);
  // A marker: a failed save must leave the path of the last picture that was saved.
  RearViewCorrectedPath = "before.jpg";
  // The rear view is corrected in its own bitmap, which needs pixels for the save to be tried.
  ImgCreateBitmap(RearViewBitmap, 4, 4, 24);
  const std::string nowhere = "/nonexistent-folder-kv/rear.jpg";
  ApplyRearViewColorCorrection(nowhere);
  EXPECT_EQ(RearViewCorrectedPath, "before.jpg");
  ASSERT_EQ(ImagingColorCorrectionRecorder::status.size(), 1u);
  EXPECT_NE(ImagingColorCorrectionRecorder::status[0].find("ERROR."), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(nowhere));
  // The failure goes to the status line alone, without a message box that would stop the drawing.
  EXPECT_TRUE(script::Messages().empty());
}

TEST_F(ColorCorrectionTest, LinescanWithOppositeWindowWritesTheMessageLine) {
  ImageWindowOpenFlags.oppositeDirection = 1;
  CorrectionGroups[kCorrLinescan].level1On = 1;
  LinescanBitmap[0] = ImagingColorCorrectionRamp();
  ApplyLinescanColorCorrection("ls.jpg", 0);
  ASSERT_EQ(ImagingColorCorrectionRecorder::status.size(), 1u);
  EXPECT_EQ(ImagingColorCorrectionRecorder::status[0], "ERROR. Linescan Opposite Direction Window Must be Closed");
  EXPECT_TRUE(script::Messages().empty());
  EXPECT_EQ(ImagingColorCorrectionChannel(LinescanBitmap[0], 0, 1), 80);  // corrected all the same
  // The bitmap is a global that TearDown does not clear, so it is freed here.
  ImgFreeBitmap(LinescanBitmap[0]);
}

TEST_F(ColorCorrectionTest, CommandsRefuseWithoutTheirPictureWindow) {
  struct Case {
    int command;
    ImageWindowFlags flags;
    const char* message;
  };
  // The line scan window counts as open in this case, so that the opposite direction window is the
  // one reason left to refuse.
  ImageWindowFlags lineAndOpposite;
  lineAndOpposite.lineScan = 1;
  lineAndOpposite.oppositeDirection = 1;
  for (const Case& c : {Case{40305, {}, "|ERROR. Image Window must be Open"},
                        Case{40306, {}, "|ERROR. Linescan Image Window must be Open"},
                        Case{40306, lineAndOpposite, "|ERROR. Linescan Opposite Direction Window Must be Closed"},
                        Case{40342, {}, "|ERROR. Back View Image Window must be Open"}}) {
    // Cleared for each case, so the single message found below belongs to this command.
    script::ClearMessages();
    ImageWindowOpenFlags = c.flags;
    // A refused command still counts as handled.
    EXPECT_TRUE(ImageCommand(c.command));
    ASSERT_EQ(script::Messages().size(), 1u) << c.command;
    EXPECT_EQ(script::Messages()[0], c.message);
  }
  EXPECT_EQ(RoadwayCorrectionWindow, nullptr);
  EXPECT_EQ(LinescanCorrectionWindow, nullptr);
  EXPECT_EQ(RearViewCorrectionWindow, nullptr);

  ImageWindowOpenFlags = {};
  ImageWindowOpenFlags.backView = 1;
  // The same command opens the window and, sent again, closes it.
  ImageCommand(40342);
  EXPECT_NE(RearViewCorrectionWindow, nullptr);
  ImageCommand(40342);
  Pump();
  EXPECT_EQ(RearViewCorrectionWindow, nullptr);
  EXPECT_EQ(RearViewCorrectionOpen, 0);
}
