// The roadway location calibration: its file, loading with its messages,
// the camera check, the two wizards driven through their control ids and
// the image window's clicks, the distance entry, and the location of a
// clicked point.
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/script.h"
#include "platform/text.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "shell/shell_dialogs.h"
#include "test_util.h"
#include "viewer/image_measure.h"
#include "viewer/location_calibration.h"
#include "viewer/measure_services.h"
#include "viewer/point_location.h"
#include "viewer/services.h"
#include "viewer/settings.h"

#include <cmath>

using namespace kv;

namespace {

// The text that MakeExampleCalibration gives when cameras 1, 5 and 7 are shown: a token line,
// eight camera flags, the window size, six rows of x, y and feet, two lane lines as width, x1, y1,
// x2, y2, and the straight-ahead column. It is compared byte for byte, with CR LF ends and the
// blank after the last flag, and other tests cut it at pieces found by text, so a change here
// moves their cases too.
const char* const kGolden =
    "KorvaneII_Location_Measurements_Calibrations\r\n"
    "1 0 0 0 1 0 1 0 \r\n"
    "700 500\r\n"
    "350 400 20.000000\r\n"
    "352 300 40.000000\r\n"
    "355 200 80.000000\r\n"
    "-1 -1 0.000000\r\n"
    "-1 -1 0.000000\r\n"
    "-1 -1 0.000000\r\n"
    "12.000000 300 200 400 200\r\n"
    "12.000000 200 400 500 401\r\n"
    "350\r\n";

// The calibration of the location examples: rows at y 400, 300, 200 for
// 20, 40 and 80 feet, lane lines of 12 feet at rows 200 (100 pixels) and
// 400 (300 pixels), straight ahead at 350, made at 700 x 500.
void MakeExampleCalibration() {
  // Clearing first leaves marks 3 to 5 at -1 -1 0, the three unused rows that kGolden expects.
  ClearLocationCalibration();
  LocationCalibrationValues& c = LocationCalibration;
  c.width = 700;
  c.height = 500;
  c.marks[0] = {350, 400, 20.0};
  c.marks[1] = {352, 300, 40.0};
  c.marks[2] = {355, 200, 80.0};
  c.lane1 = {12.0, 300, 200, 400, 200};
  c.lane2 = {12.0, 200, 400, 500, 401};
  c.centreX = 350;
  // The number of rows is kept outside the values, so filling the marks alone would still count as
  // no calibration.
  LocationMarkCount = 3;
}

// The window has the calibration's own 700 x 500, so pixels need no scaling, and heading 90 puts
// the whole way ahead into the longitude.
PointLocationInputs ExampleInputs() {
  PointLocationInputs in;
  in.W = 700;
  in.H = 500;
  in.milepointMiles = 2.0;
  in.heading = 90.0f;
  in.latitude = 30.0;
  in.longitude = -90.0;
  return in;
}

// The calibration, the wizards and the measuring state are globals shared by all tests here. SetUp
// and TearDown reset or restore those named in them; a test that changes others, such as
// CurrentRecord or DistressCalibrationSize, has to put them back itself.
class LocationCalibrationTest : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    savedCameras_ = CameraShown;
    savedDrawing_ = MeasureDrawing;
    // With the drawing calls emptied the tests draw nothing through them; only the message call is
    // wired, so that its texts reach Messages(), where they appear with a bar in front.
    MeasureDrawing = {};
    MeasureDrawing.message = [](const std::string& t) { kv::ShowMessage(nullptr, t, ""); };
    CameraShown = {1, 0, 0, 0, 1, 0, 1, 0};
    MetricUnits = 0;
    ClearLocationCalibration();
    ResetMeasureState();
    MeasureWizards = {};
    LastTypedDistance = 0;
    // The path and the name are both needed: with the name cleared a load returns 1 without
    // reading.
    LocationCalibrationPath = dir_.path() + "roadway.txt";
    LocationCalibrationName = "roadway.txt";
  }
  void TearDown() override {
    // The windows are closed and their pending messages pumped before the globals are reset, so
    // whatever closing still changes is wiped by the resets below.
    CloseLocationCalibrationWizards();
    DestroyPointBox();
    Pump();
    CameraShown = savedCameras_;
    MeasureDrawing = savedDrawing_;
    ClearLocationCalibration();
    ResetMeasureState();
    MeasureWizards = {};
    MetricUnits = 0;
    LocationCalibrationPath.clear();
    LocationCalibrationName.clear();
    ScriptedTest::TearDown();
  }
  // The last two values are the window size, equal to that of the example calibration, so a
  // clicked pixel is stored and compared unscaled.
  PointerEvent At(int x, int y, bool ctrl = false) const { return {x, y, false, ctrl, 700, 500}; }
  const std::vector<std::string>& Messages() const { return script::Messages(); }

  kvtest::TempDir dir_;
  std::array<int32_t, 8> savedCameras_{};
  MeasureDrawCalls savedDrawing_;
};

}  // namespace

TEST_F(LocationCalibrationTest, TheFileIsWrittenAndReadBack) {
  MakeExampleCalibration();
  ASSERT_EQ(SaveLocationCalibration(), 0);
  // The shown cameras 1, 5 and 7 were flagged before writing.
  EXPECT_EQ(kvtest::ReadFile(LocationCalibrationPath), kGolden);
  // Copied after saving, because saving sets the camera flags that the loaded ones are compared
  // with below.
  const LocationCalibrationValues written = LocationCalibration;
  EXPECT_EQ(LoadLocationCalibration(0), 0);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(LocationMarkCount, 3);
  EXPECT_EQ(LocationCalibration.cameras, written.cameras);
  EXPECT_EQ(LocationCalibration.marks[2].y, 200);
  EXPECT_EQ(LocationCalibration.marks[3].x, -1);
  EXPECT_EQ(LocationCalibration.lane2.x2, 500);
  EXPECT_EQ(LocationCalibration.centreX, 350);
  // Line ends of either kind; lane lines stored the wrong way round are put in order.
  std::string lf = kGolden;
  for (size_t p; (p = lf.find('\r')) != std::string::npos;) lf.erase(p, 1);
  const size_t lane = lf.find("12.000000 300 200 400 200\n");
  // The 26 characters are the first lane line with its line end. Its replacement lies at row 450,
  // below the second line's 400, and runs from 500 to 100. After loading, the old second line is
  // therefore lane1, and the new one is lane2 with its ends turned to 100 and 500.
  lf.replace(lane, 26, "9.500000 500 450 100 450\n");
  kvtest::WriteFile(LocationCalibrationPath, lf);
  LoadLocationCalibration(0);
  EXPECT_EQ(LocationMarkCount, 3);
  EXPECT_EQ(LocationCalibration.lane1.y1, 400);
  EXPECT_EQ(LocationCalibration.lane2.width, 9.5);
  EXPECT_EQ(LocationCalibration.lane2.x1, 100);
  EXPECT_EQ(LocationCalibration.lane2.x2, 500);
  // Without a path nothing is read.
  LocationCalibrationName.clear();
  // The return value is 1, and the three rows of the load before are dropped as well.
  EXPECT_EQ(LoadLocationCalibration(0), 1);
  EXPECT_EQ(LocationMarkCount, 0);
}

TEST_F(LocationCalibrationTest, LoadingRefusesWhatIsNotAWholeCalibration) {
  const std::string path = LocationCalibrationPath;
  const std::string incomplete = "|ERROR. Can not load configuration data. Incomplete format.";
  std::string golden = kGolden;
  // Each case spoils the golden text in one place. "A row short" keeps the three filled rows and
  // ends in a row without its distance, "no size" turns the width 700 into 0, and "empty" holds a
  // blank and a line end because an empty text here stands for no file. A wrong token gives two
  // messages, its own and the general one.
  struct Case {
    const char* what;
    std::string text;  // empty: no file
    std::vector<std::string> messages;
  } cases[] = {
      {"ends after the rows", golden.substr(0, golden.find("12.000000")), {incomplete}},
      {"a row short", golden.substr(0, golden.find("-1 -1 0.000000\r\n-1 -1 0.000000\r\n-1 -1 0.000000")) + "-1 -1\r\n",
       {incomplete}},
      {"wrong token", "Location_Calibrations\r\n" + golden.substr(golden.find('\n') + 1),
       {"|ERROR. Invalid roadway location measurements calibration file " + path, incomplete}},
      {"empty", " \r\n", {incomplete}},
      {"no size", golden.substr(0, golden.find("700 500")) + "0 500" + golden.substr(golden.find("700 500") + 7),
       {incomplete}},
      {"no file", "", {"|ERROR. Cant open roadway location calibration file " + path}},
  };
  for (const Case& c : cases) {
    // Without this the "no file" case would read the file left by the case before it.
    RemoveFile(path);
    if (!c.text.empty()) kvtest::WriteFile(path, c.text);
    script::ClearMessages();
    // A leftover count, so that the 0 expected below shows that the failed load reset it.
    LocationMarkCount = 5;
    LoadLocationCalibration(0);
    EXPECT_EQ(LocationMarkCount, 0) << c.what;
    EXPECT_EQ(Messages(), c.messages) << c.what;
    script::ClearMessages();
    // Argument 1 loads silently: the same bad file is refused again, now without a message.
    LoadLocationCalibration(1);
    EXPECT_TRUE(Messages().empty()) << c.what;
  }
}

TEST_F(LocationCalibrationTest, AFileOfOtherCamerasIsNotLoaded) {
  // Cameras 1 and 2 are shown while saving, so the file carries their flags; with camera 1 alone
  // shown afterwards, the load names Image2 as the one to open.
  CameraShown = {1, 1, 0, 0, 0, 0, 0, 0};
  MakeExampleCalibration();
  ASSERT_EQ(SaveLocationCalibration(), 0);
  CameraShown = {1, 0, 0, 0, 0, 0, 0, 0};
  LoadLocationCalibration(0);
  EXPECT_EQ(LocationMarkCount, 0);
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "|ERROR. This calibration file " + LocationCalibrationPath +
                                " requires the following: Image2 Open . Data not loaded. ",
                            "|ERROR. Can not load configuration data. Incomplete format."}));
  script::ClearMessages();
  LoadLocationCalibration(1);
  EXPECT_EQ(LocationMarkCount, 0);
  EXPECT_TRUE(Messages().empty());
  // Camera 5 shown beside them is named too; camera 7 is not compared.
  CameraShown = {1, 1, 0, 0, 1, 0, 0, 0};
  LoadLocationCalibration(1);
  std::string message;
  // Gives the check three rows to drop, so that the count of 0 after its refusal means something.
  MakeExampleCalibration();
  // Flags for cameras 1, 2 and 7 against shown cameras 1, 2 and 5: camera 5 is shown but not
  // flagged and is reported as NotOpen, while the difference at camera 7 goes unmentioned.
  LocationCalibration.cameras = {1, 1, 0, 0, 0, 0, 1, 0};
  EXPECT_EQ(CheckLocationCalibrationCameras(message), 1);
  EXPECT_NE(message.find("requires the following: Image5 NotOpen . Data"), std::string::npos) << message;
  EXPECT_EQ(LocationMarkCount, 0);
  // The refusal above left no rows, and a second check with the same cameras passes and empties
  // the message.
  EXPECT_EQ(CheckLocationCalibrationCameras(message), 0);
  EXPECT_TRUE(message.empty());
}

TEST_F(LocationCalibrationTest, TheDistanceEntryTakesRisingDistancesFromTenToTwentyFiveHundred) {
  LocationCalibration.marks[0].distance = 30;
  LocationCalibration.marks[1].distance = 45;
  // Both limits, 10 and 2500, are accepted. A step is compared with the rows before it and must be
  // greater, not equal: 45 fails at step 3 because row 2 holds 45. Rows after it don't matter, so
  // 31 passes at step 2 although row 2 already holds 45.
  struct Case {
    double feet;
    int step;
    const char* refusal;
  } cases[] = {
      {10, 1, ""},
      {2500, 1, ""},
      {9.9, 1, "ERROR. Invalid Value. Try again"},
      {2500.1, 1, "ERROR. Invalid Value. Try again"},
      {45, 3, "ERROR. Invalid Value. Value must be higher that previous entries. Try again"},
      {30, 2, "ERROR. Invalid Value. Value must be higher that previous entries. Try again"},
      {45.1, 3, ""},
      {31, 2, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(RefuseTypedDistance(c.feet, c.step), c.refusal) << c.feet;
  // The box: the prompt names the step, the edit shows the last distance taken.
  MeasureWizards.plainStep = 3;
  LastTypedDistance = 44;
  script::Push("PRESS 1");  // 44 is not above row 2's 45
  double feet = 0;
  // The answers are queued before the call because the box runs until it is answered. A refused
  // entry and Cancel both return 1; 0 means that the distance was taken.
  EXPECT_EQ(EnterDistanceOffset(feet), 1);
  EXPECT_EQ(Messages().back(), "|ERROR. Invalid Value. Value must be higher that previous entries. Try again");
  // Control 2739 is the distance edit; PRESS 1 accepts the box and PRESS 2 cancels it.
  script::Push("SET 2739 60");
  script::Push("PRESS 1");
  EXPECT_EQ(EnterDistanceOffset(feet), 0);
  EXPECT_EQ(feet, 60);
  EXPECT_EQ(LastTypedDistance, 60);
  script::Push("PRESS 2");
  EXPECT_EQ(EnterDistanceOffset(feet), 1);
}

TEST_F(LocationCalibrationTest, TheWizardWithoutLineScanRecordsAndSavesACalibration) {
  // Argument 0 opens the wizard without line scan and 1 the one with it; both return 0 on success.
  ASSERT_EQ(OpenLocationWizard(0), 0);
  Dialog* w = LocationWizardDialog();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(MeasureWizards.plainOpen, 1);
  EXPECT_EQ(LocationWizardOpen, 0);  // only the line-scan wizard is redrawn with the pictures
  // Steps 1 to 6: a click and its typed distance each.
  const int buttons[] = {2741, 2669, 2670, 2671, 2674, 2677};
  // The rows go up the picture while the distances grow, as a road running away from the camera
  // does; locating a point later relies on that order.
  const int rows[] = {450, 400, 350, 300, 250, 200};
  const char* feet[] = {"10", "20", "30", "45", "60", "2500"};
  for (int i = 0; i < 6; ++i) {
    w->Press(buttons[i]);
    // The press of the mouse button itself opens the distance box, so its answer must be queued
    // before MeasureLeftDown.
    script::Push(Format("SET 2739 %s", feet[i]));
    script::Push("PRESS 1");
    EXPECT_TRUE(MeasureLeftDown(At(350, rows[i])));
    EXPECT_TRUE(MeasureLeftUp(At(350, rows[i])));
  }
  // Stars mark the current step alone; an earlier button has its plain label back.
  EXPECT_EQ(w->GetText(2670), "Step 3");
  EXPECT_EQ(w->GetText(2677), "*Step 6*");
  EXPECT_EQ(w->GetText(2659), "2500.0");
  EXPECT_EQ(w->GetText(2660), "ft");
  EXPECT_EQ(LocationMarkCount, 6);
  // A distance not above the rows before it is refused: row 3 stays.
  w->Press(2670);
  // Row 2 holds 20 feet, so 15 is too small for step 3, and the click at row 352 must not replace
  // the stored 350.
  script::Push("SET 2739 15");
  script::Push("PRESS 1");
  MeasureLeftDown(At(340, 352));
  EXPECT_EQ(LocationCalibration.marks[2].y, 350);
  EXPECT_EQ(Messages().back(), "|ERROR. Invalid Value. Value must be higher that previous entries. Try again");
  // Steps 7 and 8: the lane lines; the bottom one drawn first and right to left.
  w->Type(2675, "12");
  // The step is chosen first, then one drag gives the line: press for one end, release for the
  // other. The width typed above is stored with it and shows up as 12.000000 in the saved text.
  w->Press(2679);
  MeasureLeftDown(At(600, 450));
  MeasureMouseMove(At(300, 470));
  MeasureLeftUp(At(100, 470));
  w->Type(2672, "12");
  w->Press(2678);
  MeasureLeftDown(At(300, 200));
  MeasureLeftUp(At(400, 200));
  EXPECT_EQ(LocationCalibration.lane1.y1, 200);
  // The drag ran from 600 to 100, yet x1 is the smaller column: the lane width in pixels is taken
  // as x2 minus x1.
  EXPECT_EQ(LocationCalibration.lane2.x1, 100);
  EXPECT_EQ(LocationCalibration.lane2.x2, 600);
  // Step 9: straight ahead.
  w->Press(2680);
  MeasureLeftDown(At(355, 300));
  // Pressing is enough for this step; no release is sent.
  EXPECT_EQ(LocationCalibration.centreX, 355);
  // Save asks for the file and closes the wizard.
  script::Push("FILE " + dir_.path() + "parked.txt");
  w->Press(2658);
  Pump();
  EXPECT_EQ(LocationWizardDialog(), nullptr);
  EXPECT_EQ(MeasureWizards.plainOpen, 0);
  EXPECT_EQ(MeasureWizards.plainStep, 0);
  // The file chosen in the dialog becomes the current calibration file, which is why the load
  // further down reads parked.txt.
  EXPECT_EQ(LocationCalibrationName, "parked.txt");
  const std::string saved = kvtest::ReadFile(dir_.path() + "parked.txt");
  EXPECT_NE(saved.find("\r\n1 0 0 0 1 0 1 0 \r\n700 500\r\n350 450 10.000000\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("350 200 2500.000000\r\n12.000000 300 200 400 200\r\n12.000000 100 450 600 470\r\n355\r\n"),
            std::string::npos)
      << saved;
  // Read again, the marks measure.
  LoadLocationCalibration(0);
  EXPECT_EQ(LocationMarkCount, 6);
  PointLocationResult r;
  // Row 375 is halfway between the marks at 400 (20 feet) and 350 (30 feet), which gives 25 feet;
  // column 355 is the straight-ahead line.
  EXPECT_TRUE(LocateRoadwayPoint(LocationCalibration, LocationMarkCount, 355, 375, ExampleInputs(), r));
  EXPECT_DOUBLE_EQ(r.ahead, 25.0);
}

TEST_F(LocationCalibrationTest, SaveWithoutRowsWritesNothingAndClearEmptiesTheWizard) {
  ASSERT_EQ(OpenLocationWizard(0), 0);
  Dialog* w = LocationWizardDialog();
  // No file dialog is asked for, no message shown.
  w->Press(2658);
  Pump();
  // With no rows to save, Save still closes the wizard.
  EXPECT_EQ(LocationWizardDialog(), nullptr);
  EXPECT_TRUE(Messages().empty());
  EXPECT_FALSE(FileExists(LocationCalibrationPath));
  // Clear: blanks, no rows, plain labels.
  ASSERT_EQ(OpenLocationWizard(0), 0);
  w = LocationWizardDialog();
  w->Press(2741);
  script::Push("SET 2739 15");
  script::Push("PRESS 1");
  MeasureLeftDown(At(350, 450));
  // The row is counted as soon as the button goes down and the distance is accepted.
  EXPECT_EQ(LocationMarkCount, 1);
  w->Press(2657);
  EXPECT_EQ(LocationMarkCount, 0);
  EXPECT_EQ(LocationCalibration.marks[0].x, -1);
  // A cleared field holds ten blanks, not an empty text.
  EXPECT_EQ(w->GetText(2647), std::string(10, ' '));
  EXPECT_EQ(w->GetText(2741), "Step 1");
  EXPECT_EQ(MeasureWizards.plainStep, 0);
  // Opening a wizard starts without rows, keeping the other values.
  MakeExampleCalibration();
  CloseLocationCalibrationWizards();
  ASSERT_EQ(OpenLocationWizard(0), 0);
  EXPECT_EQ(LocationMarkCount, 0);
  EXPECT_EQ(LocationCalibration.centreX, 350);
  // A failed save is said.
  LocationMarkCount = 3;
  // The count was set to 3 by hand, since without rows Save would skip the writing; the folder
  // does not exist, so the writing then fails.
  script::Push("FILE " + dir_.path() + "no/such/folder.txt");
  LocationWizardDialog()->Press(2658);
  EXPECT_EQ(Messages().back(), "|WARNING. Error saving calibration data.");
  // The wizard closes after a failed save too, so its Save button can't be pressed again.
  EXPECT_EQ(LocationWizardDialog(), nullptr);
}

TEST_F(LocationCalibrationTest, TheLineScanWizardsStepsAndItsSeventhMark) {
  ASSERT_EQ(OpenLocationWizard(1), 0);
  Dialog* w = LocationWizardDialog();
  EXPECT_EQ(LocationWizardOpen, 1);
  // Filled after opening, because opening sets the row count to 0.
  MakeExampleCalibration();
  // Steps 2 and 3 drop the lane lines and the centre line; 4 to 6 only the lane starts.
  w->Press(2674);
  // Step 5 has kept the centre line; step 3, pressed next, empties it and the lane widths.
  EXPECT_EQ(LocationCalibration.centreX, 350);
  EXPECT_EQ(w->GetText(2674), "*Step 5*");
  w->Press(2670);
  EXPECT_EQ(w->GetText(2674), "Step 5");
  EXPECT_EQ(w->GetText(2670), "*Step 3*");
  EXPECT_EQ(LocationCalibration.centreX, -1);
  EXPECT_EQ(LocationCalibration.lane1.width, 0.0);
  // Six marks at six images; a seventh at a new image is refused, one at
  // the sixth image replaces the sixth mark.
  const int32_t savedRecord = CurrentRecord, savedSkip = SkipPositionImage, savedOffset = RecordDistanceOfImage;
  CurrentRecord = 0;
  // This wizard asks for no distance: it measures from a reference image, here image 100 of record
  // 0, the same record as the current one.
  MeasureWizards.referenceTaken = 1;
  MeasureWizards.referenceRecord = 0;
  MeasureWizards.referenceImage = 100;
  w->SetText(2641, "100");
  LocationMarkCount = 0;
  for (int i = 0; i < 6; ++i) {
    SkipPositionImage = 90 - i;
    // The image offsets grow by 120 a mark, twelve to a foot, so the sixth mark is at 600, which
    // is 50.0 feet. Each mark also gets an image number of its own, 90 down to 85.
    RecordDistanceOfImage = 120 * i;
    MeasureLeftDown(At(300, 400 - 40 * i));
  }
  EXPECT_EQ(LocationMarkCount, 6);
  EXPECT_EQ(LocationCalibration.marks[5].distance, 50.0);
  EXPECT_EQ(w->GetText(2659), "50.0");
  // None of the six marks was made at image 80, so this would be a seventh; the sixth keeps its
  // row 200.
  SkipPositionImage = 80;
  MeasureLeftDown(At(310, 150));
  EXPECT_EQ(LocationMarkCount, 6);
  EXPECT_EQ(LocationCalibration.marks[5].y, 200);
  // Image 85 is that of the sixth mark, so the click moves this mark to column 320 and the count
  // stays 6.
  SkipPositionImage = 85;
  MeasureLeftDown(At(320, 190));
  EXPECT_EQ(LocationMarkCount, 6);
  EXPECT_EQ(LocationCalibration.marks[5].x, 320);
  // Resizing the image window closes this wizard.
  MeasureWindowResized();
  Pump();
  EXPECT_EQ(LocationWizardDialog(), nullptr);
  EXPECT_EQ(LocationWizardOpen, 0);
  EXPECT_EQ(MeasureWizards.linescanOpen, 0);
  // The fixture does not restore these three, and later tests would inherit them.
  CurrentRecord = savedRecord;
  SkipPositionImage = savedSkip;
  RecordDistanceOfImage = savedOffset;
}

TEST_F(LocationCalibrationTest, TheCommandChecksBeforeOpeningAWizard) {
  const CalibrationArea savedSize = DistressCalibrationSize;
  // The size is checked for line scan alone: the plain case opens with 0 x 0. A height of 100
  // passes and 100.5 does not. Camera 1, 2 or 5 is enough as the roadway picture, while line scan
  // needs camera 7 as well.
  struct Case {
    const char* what;
    bool linescan;
    std::array<int32_t, 8> cameras;
    CalibrationArea size;
    std::string message;  // empty: the wizard opens
  } cases[] = {
      {"plain, no roadway", false, {0, 0, 1, 1, 0, 0, 1, 0}, {10, 20}, "|ERROR. Roadway Image Must be Open"},
      {"plain", false, {0, 1, 0, 0, 0, 0, 0, 0}, {0, 0}, ""},
      {"line scan, no size", true, {1, 0, 0, 0, 0, 0, 1, 0}, {0, 20},
       "|ERROR. Invalid Down View Image Dimensions. W=0.0 H=20.0 ft"},
      {"line scan, too high", true, {1, 0, 0, 0, 0, 0, 1, 0}, {10, 100.5},
       "|ERROR. Invalid Down View Image Dimensions. W=10.0 H=100.5 ft"},
      {"line scan, no down view", true, {1, 0, 0, 0, 0, 0, 0, 0}, {10, 100}, "|ERROR. Image 7 Down View Must be Open"},
      {"line scan, no roadway", true, {0, 0, 0, 0, 0, 0, 1, 0}, {10, 100}, "|ERROR. Roadway Image Must be Open"},
      {"line scan", true, {0, 0, 0, 0, 1, 0, 1, 0}, {10, 100}, ""},
  };
  for (const Case& c : cases) {
    // A wizard left open by the case before would make the check for an open dialog pass wrongly.
    CloseLocationCalibrationWizards();
    script::ClearMessages();
    CameraShown = c.cameras;
    DistressCalibrationSize = c.size;
    // The box is modal, so its answers are queued beforehand, and the line-scan check box has to
    // be set before the press that accepts it.
    if (c.linescan) script::Push("CHECK 2742 1");
    script::Push("PRESS 1");
    StartLocationCalibration();
    EXPECT_EQ(Messages().empty() ? std::string() : Messages().back(), c.message) << c.what;
    EXPECT_EQ(LocationWizardDialog() != nullptr, c.message.empty()) << c.what;
    // The dialog name tells which of the two wizards was opened.
    if (c.message.empty()) EXPECT_EQ(LocationWizardDialog()->Name(), c.linescan ? "CALIBRATE_IMAGE_LOCATION"
                                                                                : "CALIBRATE_IMAGE_LOCATION_NO_LINESCAN");
  }
  // Cancel ends the command.
  CloseLocationCalibrationWizards();
  script::Push("PRESS 2");
  StartLocationCalibration();
  EXPECT_EQ(LocationWizardDialog(), nullptr);
  DistressCalibrationSize = savedSize;
}

TEST_F(LocationCalibrationTest, AMovedMarkIsSavedAndAFailedSaveIsSaid) {
  MakeExampleCalibration();
  // Puts the default calls in place, so that dropping a mark writes the real file that is read
  // back below.
  MeasureCalls = DefaultMeasureCalls();
  // Mark 2 at (352, 300): picked with Ctrl, dropped at (360, 310).
  EXPECT_TRUE(MeasureLeftDown(At(353, 301, true)));
  // The press was one pixel off the mark in both directions and still picked it. The mark then
  // takes the exact point of release, keeps its 40 feet, and is saved at once without a Save
  // button.
  EXPECT_TRUE(MeasureLeftUp(At(360, 310)));
  EXPECT_EQ(LocationCalibration.marks[1].x, 360);
  EXPECT_TRUE(Messages().empty());
  EXPECT_NE(kvtest::ReadFile(LocationCalibrationPath).find("\r\n360 310 40.000000\r\n"), std::string::npos);
  LocationCalibrationPath = dir_.path() + "missing/roadway.txt";
  // Picks the first mark, at (350, 400); its new place can't be written because the folder in the
  // path is missing.
  EXPECT_TRUE(MeasureLeftDown(At(351, 401, true)));
  EXPECT_TRUE(MeasureLeftUp(At(340, 420)));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"|WARNING. Error saving calibration data."}));
}

TEST_F(LocationCalibrationTest, AClickedPointIsLocated) {
  MakeExampleCalibration();
  PointLocationInputs in = ExampleInputs();
  PointLocationResult r;
  // On the straight-ahead line.
  ASSERT_TRUE(LocateRoadwayPoint(LocationCalibration, 3, 350, 350, in, r));
  // Row 350 lies halfway between row 400 at 20 feet and row 300 at 40 feet.
  EXPECT_DOUBLE_EQ(r.ahead, 30.0);
  EXPECT_DOUBLE_EQ(r.offset, 0.0);
  EXPECT_DOUBLE_EQ(r.slant, 30.0);
  EXPECT_FLOAT_EQ(r.bearing, 90.0f);
  EXPECT_NEAR(r.milepointMiles, 2.0 + 30.0 / 5280, 1e-12);
  // 30 feet due east of (30, -90).
  EXPECT_NEAR(r.latitude, 30.0, 1e-7);
  // A degree of latitude is taken as about 364567 feet, and a degree of longitude shrinks with the
  // cosine of the latitude. 30 feet are 0.0000823 degrees, divided by 0.866 about 0.0000950.
  EXPECT_NEAR(r.longitude, -90.0 + 30.0 / 364566.92913385824 / std::cos(30.0 * 0.017453292519943295), 1e-8);
  // Fifty pixels right: 0.048 feet a pixel at that row.
  ASSERT_TRUE(LocateRoadwayPoint(LocationCalibration, 3, 400, 350, in, r));
  // The lane's width in pixels is interpolated, not the feet per pixel: 100 at row 200 and 300 at
  // row 400 give 250 at row 350. 12 / 250 is 0.048, times 50 pixels 2.4 feet.
  EXPECT_NEAR(r.offset, 2.4, 1e-12);
  // The angle is the arc tangent of 2.4 / 30 in degrees, and the slant the root of 30² + 2.4².
  EXPECT_NEAR(r.angle, 4.5739, 5e-5);
  EXPECT_NEAR(r.slant, 30.0958, 5e-5);
  ASSERT_TRUE(LocateRoadwayPoint(LocationCalibration, 3, 300, 350, in, r));
  EXPECT_NEAR(r.angle, -4.5739, 5e-5);
  // Left of the line the offset is negative.
  EXPECT_NEAR(r.offset, -2.4, 1e-12);
  EXPECT_NEAR(r.slant, 30.0958, 5e-5);
  in.heading = 2.0f;
  ASSERT_TRUE(LocateRoadwayPoint(LocationCalibration, 3, 300, 350, in, r));
  // 2 - 4.5739 would be negative, so the bearing wraps round to 357.4261.
  EXPECT_NEAR(r.bearing, 357.4261f, 1e-3);
  // Direction D: the milepoint falls with the distance ahead.
  in.directionDown = true;
  ASSERT_TRUE(LocateRoadwayPoint(LocationCalibration, 3, 350, 350, in, r));
  EXPECT_NEAR(r.milepointMiles, 2.0 - 30.0 / 5280, 1e-12);
  // Without GPS no position.
  in.latitude = 0;
  ASSERT_TRUE(LocateRoadwayPoint(LocationCalibration, 3, 350, 350, in, r));
  // A latitude of 0 alone counts as no GPS: the longitude input is still -90, yet both results are
  // 0.
  EXPECT_EQ(r.latitude, 0.0);
  EXPECT_EQ(r.longitude, 0.0);
  // A window twice the size measures the same point at twice its pixels.
  in = ExampleInputs();
  in.W = 1400;
  in.H = 1000;
  // Halved to the calibration's size, (800, 700) is the point (400, 350) measured above.
  ASSERT_TRUE(LocateRoadwayPoint(LocationCalibration, 3, 800, 700, in, r));
  EXPECT_NEAR(r.offset, 2.4, 1e-12);
  EXPECT_DOUBLE_EQ(r.ahead, 30.0);
}

TEST_F(LocationCalibrationTest, PointsOutsideTheCalibrationLocateNothing) {
  MakeExampleCalibration();
  const PointLocationInputs in = ExampleInputs();
  PointLocationResult r;
  // A segment includes its near row but not its far one, so row 400 locates at 20 feet while row
  // 200, the last mark, belongs to no segment.
  struct Case {
    const char* what;
    int x, y;
  } outside[] = {{"above the farthest cross", 350, 199}, {"below the nearest cross", 350, 401},
                 {"on the farthest row: no segment", 350, 200}};
  for (const Case& c : outside) EXPECT_FALSE(LocateRoadwayPoint(LocationCalibration, 3, c.x, c.y, in, r)) << c.what;
  EXPECT_TRUE(LocateRoadwayPoint(LocationCalibration, 3, 350, 400, in, r));
  EXPECT_DOUBLE_EQ(r.ahead, 20.0);
  // Marks out of order give no segment.
  LocationCalibrationValues c = LocationCalibration;
  // The rows now run 200, 300, 400, so no mark lies higher in the picture than the one before it.
  std::swap(c.marks[0], c.marks[2]);
  EXPECT_FALSE(LocateRoadwayPoint(c, 3, 350, 350, in, r));
  // No straight-ahead line, no lane width, an empty mark inside the rows.
  c = LocationCalibration;
  c.centreX = -1;
  EXPECT_FALSE(LocateRoadwayPoint(c, 3, 350, 350, in, r));
  c = LocationCalibration;
  c.lane1.width = 0;
  EXPECT_FALSE(LocateRoadwayPoint(c, 3, 350, 350, in, r));
  c = LocationCalibration;
  // Row 350 would lie between marks 0 and 1, and mark 1 is now empty.
  c.marks[1] = {-1, -1, 0.0};
  EXPECT_FALSE(LocateRoadwayPoint(c, 3, 350, 350, in, r));
  // Outside the band of the lane lines.
  c = LocationCalibration;
  // The lane lines now span rows 200 to 340, which leaves row 350 outside although the marks still
  // cover it.
  c.lane2.y1 = 340;
  EXPECT_FALSE(LocateRoadwayPoint(c, 3, 350, 350, in, r));
  // The count passed in decides: with 0 the filled marks are not used.
  EXPECT_FALSE(LocateRoadwayPoint(LocationCalibration, 0, 350, 350, in, r));
}

TEST_F(LocationCalibrationTest, TheBoxTextsInBothUnits) {
  EXPECT_EQ(PointBoxText(2.00568, 30.1234567, -90.5, 12.34, true),
            "  2.006mi   Lat: +30.1234567  Lon: -90.5000000  12.3ft");
  // A zero position is shown as NA, and the last argument, when false, leaves out the length at
  // the end.
  EXPECT_EQ(PointBoxText(2.00568, 0, 0, 0, false), "  2.006mi   Lat:NA  Lon:NA");
  MetricUnits = 1;
  EXPECT_EQ(PointBoxText(1.0, 30, -90, 32.8083, true), "  1.609km   Lat: +30.0000000  Lon: -90.0000000  10.0mt");
  // The position values keep kilometres in metric: the location takes
  // miles from them, and the text turns them into kilometres once.
  const double savedMilepoint = CurrentMilepoint;
  CurrentMilepoint = 1.60935;
  // Units are still metric here, so 1.60935 is read as kilometres and gives one mile.
  EXPECT_NEAR(CurrentPointLocationInputs().milepointMiles, 1.0, 1e-12);
  CurrentMilepoint = savedMilepoint;
  // 1.00568 miles times 1.60935 is 1.6185 kilometres; converting twice would show about 2.6.
  EXPECT_EQ(PointMilepointText(1.0 + 30.0 / 5280), "  1.618km");
}

TEST_F(LocationCalibrationTest, TheOverlayIsDrawnAtTheWindowsScale) {
  MakeExampleCalibration();
  // Half the calibration's size, so every coordinate is halved and cut to whole pixels: column 355
  // becomes 177.
  const LocationOverlay o = ComputeLocationOverlay(LocationCalibration, 3, 350, 250);
  EXPECT_EQ(o.crosses, (std::vector<std::pair<int, int>>{{175, 200}, {176, 150}, {177, 100}}));
  // Lowest and highest refer to the pixel row, so the lowest is the farthest mark, at the top of
  // the picture.
  EXPECT_EQ(o.lowestCross, 100);
  EXPECT_EQ(o.highestCross, 200);
  ASSERT_EQ(o.lines.size(), 5u);
  EXPECT_EQ(o.lines[0].x1, 150);
  EXPECT_EQ(o.lines[0].x2, 200);
  EXPECT_EQ(o.lines[4].x1, 175);
  EXPECT_TRUE(o.lines[4].red);
  ASSERT_EQ(o.texts.size(), 2u);
  // The lane line is drawn at row 100 and its text 20 pixels above it.
  EXPECT_EQ(o.texts[0].y, 80);
  EXPECT_EQ(o.texts[0].text, "12.0t");
  // Without both widths no lines.
  LocationCalibration.lane2.width = 0;
  // One missing width removes all five lines, the red straight-ahead line included.
  EXPECT_TRUE(ComputeLocationOverlay(LocationCalibration, 3, 350, 250).lines.empty());
}
