// The image window's measuring clicks, driven with coordinates; the
// calibrations and wizards they call and what they draw are recorded.
#include "platform/script.h"
#include "platform/text.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "test_util.h"
#include "viewer/calibrations.h"
#include "viewer/image_measure.h"
#include "viewer/image_window.h"
#include "viewer/measure_services.h"
#include "viewer/services.h"
#include "viewer/settings.h"

#include <QWidget>

#include <map>

using namespace kv;

namespace {

// Every call, as "name args".
std::vector<std::string>& Log() {
  // One list for the whole program, built at first use. SetUp empties it, and a test clears it
  // again where it wants to see just the calls of its next step.
  static std::vector<std::string> log;
  return log;
}
// Stands for the wizard's controls, by id. Reading an id that was not set gives an empty text,
// because the lookup adds the entry.
std::map<int, std::string>& WizardFields() {
  static std::map<int, std::string> fields;
  return fields;
}
double g_enteredFeet = 0;
// The answers of the calibration entry box in order: a text, or "CANCEL".
std::vector<std::string>& EntryAnswers() {
  static std::vector<std::string> answers;
  return answers;
}
// What the distance box returns: 0 for a distance entered, 1 for cancelled.
int g_distanceAnswer = 0;

void Note(const std::string& s) { Log().push_back(s); }

// Replaces the services the measuring code calls with functions that note the call and give a
// fixed or prepared answer. Most of them return 0, which stands for success.
MeasureServiceCalls RecordingCalls() {
  MeasureServiceCalls c;
  c.showImagePointLocation = [](int x, int y, int mode) {
    Note(Format("point %d %d %d", x, y, mode));
    // Mode 0 is the press that locates a point and leaves a position behind; mode 1, used while
    // the pointer moves, leaves it alone.
    if (mode == 0) ClickedPointLocation.last = {30.5, -90.25, 120.0, 777};
    return 0;
  };
  // An empty text means the cameras agree; a test puts in a function that returns an error text to
  // try the other case.
  c.checkLocationCalibrationCameras = [] { return std::string(); };
  c.saveLocationCalibration = [] {
    Note("save location");
    return 0;
  };
  c.enterDistanceOffset = [](double& feet) {
    // The distance is written even when the answer is a cancel, so the caller has to go by the
    // return value.
    feet = g_enteredFeet;
    return g_distanceAnswer;
  };
  c.showSignHeight = [](int x, int y) {
    Note(Format("sign height %d %d", x, y));
    return 0;
  };
  c.drawSignHeightCalibrations = [](int mode) {
    Note(Format("draw signs %d", mode));
    return 0;
  };
  c.selectSignHeightByClick = [](int pressX, int x, int pressY, int y) {
    // Runs the real selection instead of a recorder, with the window width that At() also reports.
    return SelectSignHeightCalibrationAt(pressX, x, pressY, y, 800);
  };
  // Reports column 2 of calibration 0 wherever the pointer is, so a drag in these tests moves the
  // near column.
  c.findSignHeightReference = [](int, int, int& index, int& column) {
    index = 0;
    column = 2;
    return 0;
  };
  c.deleteSignHeightNearPointer = [](int x) {
    Note(Format("delete sign %d", x));
    return 0;
  };
  c.confirmSignLocationChange = [](double, double) { return 0; };
  c.destroyLocationResultBox = [] { return false; };
  c.destroySignHeightResultBox = [] { return false; };
  c.closeLinescanWizard = [] {
    Note("close linescan wizard");
    // The wizard counts as closed from here on; a test that goes on with it has to open it again.
    MeasureWizards.linescanOpen = 0;
    return 0;
  };
  c.closeSignHeightWizard = [] { return 0; };
  // Hands out the prepared answers one by one. A missing answer counts as a cancel, so a prompt
  // too many ends the recording instead of hanging the test.
  c.enterCalibrationEntry = [](const std::string& prompt, std::string& text, double& value) {
    Note("entry " + prompt);
    if (EntryAnswers().empty()) return 1;
    const std::string answer = EntryAnswers().front();
    EntryAnswers().erase(EntryAnswers().begin());
    if (answer == "CANCEL") return 1;
    text = answer;
    value = ParseDouble(answer);
    return 0;
  };
  c.showCalibrationMeasurement = [](int x1, int y1, int x2, int y2) {
    Note(Format("calibration measure %d %d %d %d", x1, y1, x2, y2));
    return 0;
  };
  c.wizardText = [](int id) { return WizardFields()[id]; };
  c.setWizardText = [](int id, const std::string& t) { WizardFields()[id] = t; };
  return c;
}

// Notes what would be drawn, with its coordinates, so that a test can compare positions without a
// picture.
MeasureDrawCalls RecordingDrawing() {
  MeasureDrawCalls d;
  d.redrawAll = [] { Note("redraw"); };
  d.writeText = [](int x, int y, const std::string& t) { Note(Format("text %d %d %s", x, y, t.c_str())); };
  d.drawCross = [](int x, int y, int arm) { Note(Format("cross %d %d %d", x, y, arm)); };
  d.drawLine = [](int x1, int y1, int x2, int y2) { Note(Format("line %d %d %d %d", x1, y1, x2, y2)); };
  d.drawTick = [](int x, int y) { Note(Format("tick %d %d", x, y)); };
  d.drawScaleLines = [](int row, int column) { Note(Format("scale %d %d", row, column)); };
  // Not noted, so the tests that compare the whole log do not see when the mouse is captured.
  d.captureMouse = [](bool) {};
  d.message = [](const std::string& t) { Note("message " + t); };
  d.drawCurrentCalibration = [] {
    Note("draw current");
    return 0;
  };
  d.writeInstruction = [](const std::string& t) { Note("instruction " + t); };
  d.selectCalibrationMarkerAt = [](int x, int y) {
    Note(Format("select marker %d %d", x, y));
    // No marker is ever hit, so a right press goes on to what it does away from the markers.
    return false;
  };
  return d;
}

// Compares whole entries: a call that is one pixel off does not count as logged.
bool Logged(const std::string& s) { return std::find(Log().begin(), Log().end(), s) != Log().end(); }

// Starts each test with no calibration, no wizard open and no press in progress, and with
// recorders in place of services and drawing. The real functions are put back in TearDown.
class MeasureTest : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    savedCalls_ = MeasureCalls;
    savedDrawing_ = MeasureDrawing;
    MeasureCalls = RecordingCalls();
    MeasureDrawing = RecordingDrawing();
    Log().clear();
    WizardFields().clear();
    EntryAnswers().clear();
    CalibrationState = {};
    ShowCalibrationLines = 0;
    ResetMeasureState();
    LocationCalibration = {};
    LocationMarkCount = 0;
    MeasureWizards = {};
    SignHeightCalibrations = {};
    SignHeightCount = 0;
    CurrentSignHeightCalibration = 0;
    SignHeightChanged = 0;
    ImageCalibrations = {};
    CameraShown = {1, 1, 0, 0, 1, 0, 0, 0};
    g_distanceAnswer = 0;
    MetricUnits = 0;
  }
  void TearDown() override {
    MeasureCalls = savedCalls_;
    MeasureDrawing = savedDrawing_;
    ResetMeasureState();
    LocationCalibration = {};
    LocationMarkCount = 0;
    MeasureWizards = {};
    SignHeightCalibrations = {};
    SignHeightCount = 0;
    ImageCalibrations = {};
    CalibrationState = {};
    ShowCalibrationLines = 0;
    CameraShown = {};
    MetricUnits = 0;
    ScriptedTest::TearDown();
  }
  // An event in a window of 800 by 400, the size that the calibrations in these tests are given or
  // scaled to.
  PointerEvent At(int x, int y, bool shift = false, bool ctrl = false) const { return {x, y, shift, ctrl, 800, 400}; }
  // A location calibration made at half the present size.
  void LoadLocationCalibration() {
    LocationCalibration.width = 400;
    LocationCalibration.height = 200;
    LocationCalibration.marks[0] = {100, 150, 30.0};
    LocationCalibration.marks[1] = {120, 100, 60.0};
    LocationCalibration.centreX = 200;
    LocationMarkCount = 2;
  }
  MeasureServiceCalls savedCalls_;
  MeasureDrawCalls savedDrawing_;
};

TEST_F(MeasureTest, APlainClickWithoutCalibrationReportsAndTheReleaseRedraws) {
  EXPECT_TRUE(MeasureLeftDown(At(300, 200)));
  // The text stands ten rows above the click, and the whole log is compared, so nothing was
  // located or redrawn.
  EXPECT_EQ(Log(), (std::vector<std::string>{"text 300 190 ERROR. No Calibration File Opened"}));
  EXPECT_FALSE(MeasureLeftUp(At(300, 200)));
  EXPECT_EQ(Log().back(), "redraw");
  // Shift and Ctrl presses are the window's own (zoom, shift).
  EXPECT_FALSE(MeasureLeftDown(At(300, 200, true, false)));
  EXPECT_FALSE(MeasureLeftDown(At(300, 200, false, true)));
}

TEST_F(MeasureTest, ALocationPointIsMeasuredAndFollowedWithinFifteenRows) {
  LoadLocationCalibration();
  EXPECT_TRUE(MeasureLeftDown(At(300, 200)));
  EXPECT_TRUE(Logged("point 300 200 0"));
  // The press copies the position it located into previous, the starting point that later moves
  // are compared with.
  EXPECT_EQ(ClickedPointLocation.previous.latitude, 30.5);
  EXPECT_EQ(LocationPointState.clickedY, 200);
  struct Case {
    int y;
    bool shown;
  } moves[] = {{215, true}, {216, false}, {184, false}, {185, true}};
  for (const Case& m : moves) {
    Log().clear();
    // A move outside the range is still taken as handled; it just shows nothing.
    EXPECT_TRUE(MeasureMouseMove(At(310, m.y)));
    EXPECT_EQ(Logged(Format("point 310 %d 1", m.y)), m.shown) << m.y;
  }
  EXPECT_FALSE(MeasureLeftUp(At(310, 185)));
  // Row 0 means that no point is held, so the next move is left to the window.
  EXPECT_EQ(LocationPointState.clickedY, 0);
  EXPECT_FALSE(MeasureMouseMove(At(320, 190)));
  // A failed camera check says nothing; the press goes on to locate the
  // point, which finds the calibration gone.
  MeasureCalls.checkLocationCalibrationCameras = [] { return std::string("ERROR. Cameras differ"); };
  Log().clear();
  EXPECT_TRUE(MeasureLeftDown(At(300, 200)));
  for (const std::string& line : Log()) EXPECT_NE(line.rfind("message", 0), 0u) << line;
  EXPECT_TRUE(Logged("point 300 200 0")) << "the press still locates";
}

TEST_F(MeasureTest, ACtrlDragOfAMarkSavesTheCalibration) {
  LoadLocationCalibration();
  // Mark 2 lies at (240, 200) of the present window.
  EXPECT_TRUE(MeasureLeftDown(At(242, 198, false, true)));
  EXPECT_EQ(LocationPointState.pickedMark, 1);
  EXPECT_TRUE(MeasureMouseMove(At(300, 260)));
  EXPECT_TRUE(MeasureLeftUp(At(301, 261)));
  // The release at (301, 261) is halved to the size of the calibration, and the fractions of 150.5
  // and 130.5 are dropped.
  EXPECT_EQ(LocationCalibration.marks[1].x, 150);
  EXPECT_EQ(LocationCalibration.marks[1].y, 130);
  // The order counts: the moved mark is saved before the redraw, and the call with zeros comes
  // last.
  EXPECT_EQ(Log(), (std::vector<std::string>{"save location", "redraw", "point 0 0 0"}));
  EXPECT_EQ(LocationPointState.pickedMark, -1);
  // The centre line at 400; 3 pixels away picks nothing.
  EXPECT_FALSE(MeasureLeftDown(At(403, 20, false, true)));
  // Two pixels from the line still pick it.
  EXPECT_TRUE(MeasureLeftDown(At(402, 20, false, true)));
  EXPECT_EQ(LocationPointState.pickedCentre, 1);
  MeasureLeftUp(At(500, 20));
  // 500 in the present window is 250 at the size the calibration was made at.
  EXPECT_EQ(LocationCalibration.centreX, 250);
}

TEST_F(MeasureTest, RightDragsDecideTheirDirectionAfterThreePixels) {
  struct Case {
    int dx, dy;
    int direction;
    bool height;
  } cases[] = {{4, 0, 2, false}, {0, 4, 1, true}, {3, 3, 0, false}, {4, 5, 1, true}, {5, 4, 2, false}};
  for (const Case& c : cases) {
    Log().clear();
    MeasureRightDown(At(400, 100));
    EXPECT_EQ(SignHeightPress.direction, 0);
    EXPECT_TRUE(MeasureMouseMove(At(400 + c.dx, 100 + c.dy)));
    EXPECT_EQ(SignHeightPress.direction, c.direction) << c.dx << "," << c.dy;
    EXPECT_EQ(Logged(Format("sign height %d %d", 400 + c.dx, 100 + c.dy)), c.height) << c.dx << "," << c.dy;
    MeasureRightUp(At(400 + c.dx, 100 + c.dy));
    // -1 tells that no press is held, as against 0 for a press without a direction yet.
    EXPECT_EQ(SignHeightPress.direction, -1);
    EXPECT_EQ(SignHeightRedrawPending, 1);
  }
}

TEST_F(MeasureTest, APressAndReleaseCloseTogetherPicksASignHeightCalibration) {
  SignHeightCount = 2;
  for (SignHeightCalibrationRecord& s : SignHeightCalibrations) {
    // The same size as the window, so the columns need no scaling and the numbers below are plain
    // pixels.
    s.calWidth = 800;
    s.calHeight = 400;
    s.cameraFlags = {1, 1, 0, 0, 1, 0, 0};
  }
  SignHeightCalibrations[0].farMidX = 100;
  SignHeightCalibrations[0].nearMidX = 150;
  SignHeightCalibrations[1].farMidX = 500;
  SignHeightCalibrations[1].nearMidX = 600;
  struct Case {
    int pressX, releaseX;
    int current;
  } cases[] = {{500, 505, 1}, {500, 506, 0}, {601, 605, 1}, {601, 606, 0}, {140, 144, 0}};
  for (const Case& c : cases) {
    // Set back for each case, so that a 1 has to come from this click.
    CurrentSignHeightCalibration = 0;
    MeasureRightDown(At(c.pressX, 100));
    MeasureRightUp(At(c.releaseX, 100));
    EXPECT_EQ(CurrentSignHeightCalibration, c.current) << c.pressX << "->" << c.releaseX;
  }
}

TEST_F(MeasureTest, DraggingASignHeightColumn) {
  SignHeightCalibrationRecord& s = SignHeightCalibrations[0];
  s = {};
  s.calWidth = 800;
  s.calHeight = 400;
  s.cameraFlags = {1, 1, 0, 0, 1, 0, 0};
  s.knownHeightIn = 36;
  // The far column has height 50 at x 100 and the near one 30 at x 300. Heights and rows in
  // between follow a straight line through these two.
  s.farMidX = s.farX0 = s.farX1 = 100;
  s.farY0 = 100;
  s.farY1 = 150;
  s.farPixelHeight = 50;
  s.nearMidX = s.nearX0 = s.nearX1 = 300;
  s.nearY0 = 120;
  s.nearY1 = 150;
  s.nearPixelHeight = 30;
  SignHeightCount = 1;
  MeasureRightDown(At(300, 130, false, true));
  // Ctrl makes the press take hold of a column instead of starting a measurement.
  EXPECT_EQ(SignHeightReferenceDrag.dragging, 1);
  MeasureRightUp(At(200, 130));
  // Half way between the columns: height 40, top 110, bottom 150.
  EXPECT_EQ(s.nearMidX, 200);
  EXPECT_EQ(s.nearPixelHeight, 40);
  EXPECT_EQ(s.nearY0, 110);
  EXPECT_EQ(s.nearY1, 150);
  EXPECT_EQ(s.nearX0, 200);
  EXPECT_EQ(s.nearX1, 200);
  EXPECT_EQ(SignHeightChanged, 1);
  EXPECT_EQ(SignHeightReferenceDrag.dragging, 0);
  // Both columns at one x: nothing changes.
  s.nearMidX = s.farMidX;
  // A copy, taken before the drag, to compare with afterwards.
  const SignHeightCalibrationRecord before = s;
  SignHeightChanged = 0;
  MeasureRightDown(At(100, 130, false, true));
  MeasureRightUp(At(400, 130));
  EXPECT_EQ(s.nearMidX, before.nearMidX);
  // With both columns at x 100 there is no distance to interpolate over, so the height has to stay
  // and the drag is simply dropped.
  EXPECT_EQ(s.nearPixelHeight, before.nearPixelHeight);
  EXPECT_EQ(s.nearY0, before.nearY0);
  EXPECT_EQ(SignHeightReferenceDrag.dragging, 0);
  // Shift deletes near the pointer.
  MeasureRightDown(At(222, 130, true, false));
  EXPECT_TRUE(Logged("delete sign 222"));
}

TEST_F(MeasureTest, APlainRightPressArmsTheCurrentCalibrationOnTheRoadwayPictures) {
  // A kind other than 0 is enough to make slot 0 a calibration that can be armed.
  ImageCalibrations[0].kind = 1;
  MeasureRightDown(At(100, 300));
  EXPECT_TRUE(Logged("select marker 100 300"));
  // Armed just for as long as the button is down; the release below takes it back.
  EXPECT_EQ(ImageCalibrations[0].armed, 1);
  EXPECT_TRUE(Logged("draw current"));
  MeasureRightUp(At(100, 300));
  EXPECT_EQ(ImageCalibrations[0].armed, 0);
  // With a down view shown, the lower half shows the reference scale lines.
  CameraShown[2] = 1;
  ViewerOptions.currentImageCalibrationValue3ImageCalibrationFile = 100;
  ViewerOptions.currentImageCalibrationValue11ImageCalibrationFile = 200;
  Log().clear();
  MeasureRightDown(At(100, 300));
  // The scale lines take the place of arming here, so a sideways move does not measure with the
  // width calibration.
  EXPECT_EQ(ImageCalibrations[0].armed, 0);
  EXPECT_TRUE(Logged("scale 200 -1"));
  MeasureRightUp(At(100, 300));
  // Set back here because the fixture does not keep the viewer settings.
  ViewerOptions.currentImageCalibrationValue3ImageCalibrationFile = 0;
  ViewerOptions.currentImageCalibrationValue11ImageCalibrationFile = 0;
  // The sign-height wizard keeps the right button to itself.
  MeasureWizards.signHeightOpen = 1;
  Log().clear();
  MeasureRightDown(At(100, 300));
  EXPECT_TRUE(Log().empty());
}

TEST_F(MeasureTest, ThePlainWizardsMarksAndLaneLines) {
  MeasureWizards.plainOpen = 1;
  // Step 2 fills marks[1] and step 3 fills marks[2]: the index is one less than the step.
  MeasureWizards.plainStep = 2;
  g_enteredFeet = 45.25;
  EXPECT_TRUE(MeasureLeftDown(At(320, 240)));
  // 45.25 lies exactly between two tenths. Rounding to even, as printf usually does, would give
  // 45.2; the field is expected to round up.
  EXPECT_EQ(WizardFields()[2649], "45.3");
  EXPECT_EQ(WizardFields()[2650], "ft");
  EXPECT_EQ(LocationCalibration.marks[1].x, 320);
  // Counts the marks that are set, not the highest place used: marks[0] is still empty.
  EXPECT_EQ(LocationMarkCount, 1);
  EXPECT_EQ(LocationCalibration.width, 800);
  // Cancelled: the mark stays unset.
  g_distanceAnswer = 1;
  MeasureWizards.plainStep = 3;
  MeasureLeftDown(At(330, 250));
  // A distance of 0 marks a place as unset. The box did supply 45.25, so the cancel alone kept it
  // out.
  EXPECT_EQ(LocationCalibration.marks[2].distance, 0.0);
  EXPECT_EQ(LocationMarkCount, 1);

  // Lane widths: 500 refused (shown as 500.0), 499.9 taken.
  struct Case {
    const char* typed;
    double width;
    bool refused;
  } widths[] = {{"500", 0.0, true}, {"499.9", 499.9, false}, {"0", 0.0, true}};
  MeasureWizards.plainStep = 7;
  for (const Case& c : widths) {
    Log().clear();
    WizardFields()[kLane1WidthField] = c.typed;
    MeasureLeftDown(At(100, 300));
    MeasureMouseMove(At(180, 310));
    // The line keeps the row of the press: the pointer is at 310, but both ends are at 300.
    EXPECT_TRUE(Logged("line 100 300 180 300"));
    MeasureLeftUp(At(200, 310));
    // The last case follows an accepted 499.9, so its 0 shows that a refused width also clears the
    // earlier one.
    EXPECT_EQ(LocationCalibration.lane1.width, c.width) << c.typed;
    EXPECT_EQ(Logged(Format("message ERROR. Invalid Calibration Width %.1lf ", ParseDouble(c.typed))), c.refused);
    // -1 means that no line has been begun, so a refused line does not go on following the
    // pointer.
    EXPECT_EQ(LaneLineStart[0][0], -1);
  }
  // Lane line 2 drawn above lane line 1 (and right to left) changes places with it.
  MeasureWizards.plainStep = 8;
  WizardFields()[kLane1WidthField] = "12";
  WizardFields()[kLane2WidthField] = "11";
  MeasureLeftDown(At(600, 150));
  MeasureLeftUp(At(400, 160));
  EXPECT_EQ(LocationCalibration.lane1.y1, 150);
  // The line was drawn from 600 to 400; its ends are stored from left to right.
  EXPECT_EQ(LocationCalibration.lane1.x1, 400);
  EXPECT_EQ(LocationCalibration.lane1.x2, 600);
  EXPECT_EQ(LocationCalibration.lane1.width, 11.0);
  EXPECT_EQ(LocationCalibration.lane2.y1, 300);
  EXPECT_EQ(LocationCalibration.lane2.width, 0.0);
  // Under metric units the width is typed in metres.
  MetricUnits = 1;
  MeasureWizards.plainStep = 7;
  WizardFields()[kLane1WidthField] = "3.5";
  MeasureLeftDown(At(100, 320));
  MeasureLeftUp(At(300, 320));
  // Widths are kept in feet whatever the units: 3.5 metres come to about 11.48 feet.
  EXPECT_NEAR(LocationCalibration.lane1.width, 3.5 * 3.28083, 1e-9);
  // The centre line.
  MeasureWizards.plainStep = 9;
  // The press alone sets the centre line; there is no drag to finish.
  MeasureLeftDown(At(410, 222));
  EXPECT_EQ(LocationCalibration.centreX, 410);
  EXPECT_TRUE(Logged("tick 410 222"));
}

TEST_F(MeasureTest, TheLinescanWizardsMarkChecks) {
  MeasureWizards.linescanOpen = 1;
  MeasureWizards.linescanStep = 3;
  MeasureWizards.referenceRecord = 4;
  MeasureWizards.referenceImage = 1000;
  const int32_t savedRecord = CurrentRecord, savedSkip = SkipPositionImage;
  CurrentRecord = 4;
  // One image past the reference at 1000, which is refused as not positive.
  SkipPositionImage = 1001;
  MeasureLeftDown(At(100, 100));
  EXPECT_TRUE(Logged("message ERROR. Calibration Must be positive"));
  EXPECT_TRUE(Logged("close linescan wizard"));
  // The refusal closed the wizard, so it is opened again for the next check.
  MeasureWizards.linescanOpen = 1;
  SkipPositionImage = 990;
  CurrentRecord = 5;
  MeasureLeftDown(At(100, 100));
  EXPECT_TRUE(Logged("message ERROR. Calibration Must occur inside single record"));
  MeasureWizards.linescanOpen = 1;
  CurrentRecord = 4;
  MeasureLeftDown(At(100, 100));
  // The reference has not been taken yet. This refusal is written at the pointer and leaves the
  // wizard open, so the test goes on without opening it again.
  EXPECT_TRUE(Logged("text 100 100 ERROR. Calibrate Reference on Down Image First"));
  // Two marks at one image: the second replaces the first.
  MeasureWizards.referenceTaken = 1;
  WizardFields()[kLinescanDistanceField] = "50";
  const int32_t savedOffset = RecordDistanceOfImage;
  RecordDistanceOfImage = 120;  // ten feet into the record
  MeasureLeftDown(At(100, 100));
  EXPECT_EQ(LocationMarkCount, 1);
  // The typed 50 feet less the 10 feet of this image within the record.
  EXPECT_EQ(LocationCalibration.marks[0].distance, 40.0);
  EXPECT_EQ(WizardFields()[2647], "40.0");
  MeasureLeftDown(At(110, 120));
  EXPECT_EQ(LocationMarkCount, 1);
  // Still image 990, so the mark is moved and not added to.
  EXPECT_EQ(LocationCalibration.marks[0].x, 110);
  // Another image, so the next click makes a second mark and fills that mark's own field.
  SkipPositionImage = 995;
  MeasureLeftDown(At(130, 140));
  EXPECT_EQ(LocationMarkCount, 2);
  EXPECT_EQ(WizardFields()[2649], "40.0");
  CurrentRecord = savedRecord;
  SkipPositionImage = savedSkip;
  RecordDistanceOfImage = savedOffset;
}

TEST_F(MeasureTest, TheSignHeightWizardsLinesAndPoints) {
  MeasureWizards.signHeightOpen = 1;
  MeasureWizards.signHeightStep = 2;
  MeasureLeftDown(At(300, 100));
  MeasureMouseMove(At(305, 180));
  // Drawn upright: the column of the press is kept although the pointer has moved to 305.
  EXPECT_TRUE(Logged("line 300 100 300 180"));
  MeasureLeftUp(At(305, 200));
  // The stored end is the release point itself, not the straightened one that was drawn.
  EXPECT_EQ(SignHeightWizardPoints.aEnd, (std::array<int32_t, 2>{305, 200}));
  Log().clear();
  MeasureMouseMove(At(305, 220));
  // The line ended with the release, so a later move draws nothing.
  EXPECT_TRUE(Log().empty());
  MeasureWizards.signHeightStep = 5;
  MeasureLeftDown(At(500, 250));
  MeasureLeftUp(At(501, 251));
  // A single point is taken where the button is released, not where it was pressed.
  EXPECT_EQ(SignHeightWizardPoints.point5, (std::array<int32_t, 2>{501, 251}));
  EXPECT_TRUE(Logged("cross 501 251 5"));
}

// A right drag from (x1, y1) to (x2, y2) with a move half way.
void RightDrag(const PointerEvent& from, const PointerEvent& to) {
  MeasureRightDown(from);
  // Copied from the end point so that the keys and the window size stay, with a new position
  // filled in.
  PointerEvent mid = to;
  mid.x = (from.x + to.x) / 2;
  mid.y = (from.y + to.y) / 2;
  MeasureMouseMove(mid);
  MeasureRightUp(to);
}

// Recording a width calibration: the first drag and its length, the second
// (above it, so the two change places) and its length, the name; the
// calibration then holds the window's size and cameras, is stored and shown,
// and a sideways drag measures with it.
TEST_F(MeasureTest, TwoRightDragsRecordAWidthCalibration) {
  ASSERT_TRUE(StartWidthCalibration(false));
  // Counts the lines still to be drawn: 2 at the start, 1 after the first line, 0 when no
  // recording is in progress.
  EXPECT_EQ(CalibrationState.widthMode, 2);
  EXPECT_EQ(ImageCalibrations[0].kind, 0);
  // -1 marks a line that has not been drawn.
  EXPECT_EQ(ImageCalibrations[0].firstLine[0], -1);
  EXPECT_EQ(ImageCalibrations[0].secondLine[0], -1);
  EXPECT_FALSE(StartWidthCalibration(false)) << "one in progress";
  // In the order of the prompts: the length of each line as it is drawn, then the name.
  EntryAnswers() = {"14", "12", "left lane"};
  MeasureRightDown(At(200, 300));
  EXPECT_TRUE(Log().empty()) << "no marker is picked and no sign height measured";
  MeasureMouseMove(At(450, 320));
  EXPECT_TRUE(Logged("line 200 300 450 300")) << "the line follows its press row";
  MeasureRightUp(At(600, 310));
  EXPECT_EQ(CalibrationState.widthMode, 1);
  // The release at row 310 is stored with the row of the press, so the line is level.
  EXPECT_EQ(ImageCalibrations[0].firstLine, (std::array<int32_t, 4>{200, 300, 600, 300}));
  EXPECT_EQ(ImageCalibrations[0].firstLength, 14.0);
  RightDrag(At(300, 100), At(500, 90));
  EXPECT_EQ(CalibrationState.widthMode, 0);
  const std::vector<std::string> prompts = {
      "entry Enter Width for First Horizontal Line (feet):",
      "entry Enter Width for Second Horizontal Line (feet):",
      "entry Enter Calibration Name:",
  };
  std::vector<std::string> asked;
  for (const std::string& l : Log())
    if (l.rfind("entry ", 0) == 0) asked.push_back(l);
  EXPECT_EQ(asked, prompts);
  const ImageCalibrationRecord& r = ImageCalibrations[0];
  EXPECT_EQ(r.kind, 1);
  EXPECT_EQ(r.firstLine, (std::array<int32_t, 4>{300, 100, 500, 100}));
  // The lengths change places along with the lines: 12 was typed for the second drag, which lies
  // higher and so becomes the first line.
  EXPECT_EQ(r.firstLength, 12.0);
  EXPECT_EQ(r.secondLine, (std::array<int32_t, 4>{200, 300, 600, 300}));
  EXPECT_EQ(r.secondLength, 14.0);
  // The first five of the eight flags in CameraShown.
  EXPECT_EQ(r.cameras, (std::array<int32_t, 5>{1, 1, 0, 0, 1}));
  EXPECT_EQ(r.clientWidth, 800);
  EXPECT_EQ(r.clientHeight, 400);
  EXPECT_EQ(r.name, "left lane");
  EXPECT_EQ(StoredCalibrationCount(), 1);
  // Slot 1 receives a copy of the finished calibration, from which slot 0 can be given back later.
  EXPECT_TRUE(SameCalibration(ImageCalibrations[1], r));
  EXPECT_EQ(ShowCalibrationLines, 1);
  EXPECT_FALSE(Logged("message ERROR. Invalid Calibration. Try Again"));
  // A sideways drag measures; an upright one does not (a sign height may).
  Log().clear();
  MeasureRightDown(At(300, 200));
  // 120 across and 2 down passes the limit of three pixels sideways, so the drag counts as a width
  // measurement.
  MeasureMouseMove(At(420, 202));
  EXPECT_TRUE(Logged("calibration measure 300 200 420 202"));
  MeasureRightUp(At(420, 202));
  Log().clear();
  MeasureRightDown(At(300, 200));
  MeasureMouseMove(At(302, 260));
  EXPECT_FALSE(Logged("calibration measure 300 200 302 260"));
  MeasureRightUp(At(302, 260));
}

// Every way a recording fails gives slot 0 back from slot 1 and ends the
// width mode; a refusal says so, a cancel does not.
TEST_F(MeasureTest, ARefusedOrCancelledWidthCalibrationGivesBackTheStoredOne) {
  ImageCalibrationRecord stored;
  stored.kind = 1;
  stored.cameras = {1, 1, 0, 0, 1};
  stored.clientWidth = 800;
  stored.clientHeight = 400;
  stored.firstLength = 10;
  stored.firstLine = {100, 50, 200, 50};
  stored.secondLength = 10;
  stored.secondLine = {50, 350, 250, 350};
  stored.name = "kept";
  // One way to fail per entry. The answers are exactly those asked for before the failure, so a
  // recording that stops too early leaves some over.
  struct Case {
    const char* what;
    std::vector<std::string> answers;
    int secondToX;  // the second drag ends here (it starts at 300)
    int firstToX;   // the first drag ends here (it starts at 200)
    bool refused;
  } cases[] = {
      {"a first line of 3 pixels", {}, 500, 203, true},
      {"a second line of 2 pixels", {"12"}, 302, 600, true},
      {"a length of 0", {"0"}, 500, 600, true},
      {"a length above 500 feet", {"12", "500.5"}, 500, 600, true},
      {"a negative length", {"-3"}, 500, 600, true},
      {"a first line drawn leftwards", {"12", "12", "x"}, 500, 100, true},
      {"the first length cancelled", {"CANCEL"}, 500, 600, false},
      {"the second length cancelled", {"12", "CANCEL"}, 500, 600, false},
      {"the name cancelled", {"12", "12", "CANCEL"}, 500, 600, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImageCalibrations = {};
    ImageCalibrations[0] = stored;
    // Slot 1 is where the calibration comes back from, so it has to hold the same record before
    // the start empties slot 0.
    ImageCalibrations[1] = stored;
    Log().clear();
    EntryAnswers() = c.answers;
    ASSERT_TRUE(StartWidthCalibration(false));
    RightDrag(At(200, 100), At(c.firstToX, 100));
    // A failure in the first line ends the recording at once. Another right drag would then be an
    // ordinary measurement, so it is not made.
    if (CalibrationState.widthMode != 0) RightDrag(At(300, 300), At(c.secondToX, 300));
    EXPECT_EQ(CalibrationState.widthMode, 0);
    // For the line drawn leftwards all three answers are used up, the name included: that check
    // comes at the very end.
    EXPECT_TRUE(EntryAnswers().empty()) << "answers left";
    EXPECT_TRUE(SameCalibration(ImageCalibrations[0], stored));
    // Checked apart, since SameCalibration does not compare names.
    EXPECT_EQ(ImageCalibrations[0].name, "kept");
    // The failed recording was not stored as a second calibration.
    EXPECT_EQ(StoredCalibrationCount(), 1);
    EXPECT_EQ(Logged("message ERROR. Invalid Calibration. Try Again"), c.refused);
  }
  // The sign-height wizard keeps the recording from starting.
  EXPECT_FALSE(StartWidthCalibration(true));
  EXPECT_EQ(CalibrationState.widthMode, 0);
}

// A size change gives a recording up: its lines were drawn at the old size.
TEST_F(MeasureTest, ResizingGivesUpAWidthCalibration) {
  // Started with no stored calibration, so giving slot 0 back leaves it empty.
  ASSERT_TRUE(StartWidthCalibration(false));
  EntryAnswers() = {"12"};
  RightDrag(At(200, 100), At(600, 100));
  ASSERT_EQ(CalibrationState.widthMode, 1);
  MeasureWindowResized();
  EXPECT_EQ(CalibrationState.widthMode, 0);
  EXPECT_EQ(ImageCalibrations[0].kind, 0);
  // The length of the line already drawn is gone with the rest, so no half-finished calibration
  // remains.
  EXPECT_EQ(ImageCalibrations[0].firstLength, 0.0);
}

// Command 40028: only over the open image window, and not while a
// calibration or the sign-height wizard is in progress; it starts by saying
// what to draw.
TEST_F(MeasureTest, TheWidthCalibrationCommandNeedsTheImageWindow) {
  const WindowHandle savedWindow = ImageWindowHandle;
  const ImageWindowFlags savedFlags = ImageWindowOpenFlags;
  // Stands for the image window; it is not shown and serves as a handle that is not null.
  QWidget window;
  ImageWindowHandle = nullptr;
  ImageWindowOpenFlags.digitalImage = 0;
  StartWidthCalibrationCommand();
  EXPECT_EQ(script::Messages(), (std::vector<std::string>{"|ERROR. Open Image Window First"}));
  EXPECT_EQ(CalibrationState.widthMode, 0);
  ImageWindowHandle = &window;
  ImageWindowOpenFlags.digitalImage = 1;
  MeasureWizards.signHeightOpen = 1;
  StartWidthCalibrationCommand();
  // Refused without a word while the wizard is open, unlike the missing window, which is reported.
  EXPECT_EQ(CalibrationState.widthMode, 0);
  EXPECT_TRUE(Log().empty());
  MeasureWizards.signHeightOpen = 0;
  // Given a kind so that the start can be seen to empty slot 0.
  ImageCalibrations[0].kind = 1;
  StartWidthCalibrationCommand();
  EXPECT_EQ(CalibrationState.widthMode, 2);
  EXPECT_EQ(ImageCalibrations[0].kind, 0);
  EXPECT_EQ(Log(), (std::vector<std::string>{"instruction Calibrating Width. Draw First Horizontal Line"}));
  Log().clear();
  StartWidthCalibrationCommand();
  EXPECT_TRUE(Log().empty()) << "one calibration at a time";
  // Put back before the local widget is destroyed at the end of the test, or the global handle
  // would point to a widget that is gone.
  ImageWindowHandle = savedWindow;
  ImageWindowOpenFlags = savedFlags;
  script::ClearMessages();
}

}  // namespace
