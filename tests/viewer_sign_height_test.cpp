// The sign-height calibrations: the measurement, the wizard's Done, the file,
// the overlay and the mouse editing, driven without the image window.
#include "app/main_window.h"
#include "platform/dialog.h"
#include "platform/script.h"
#include "platform/text.h"
#include "roaddb/fields.h"
#include "shell/error_log.h"
#include "shell/db_messages.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "test_util.h"
#include "unsaved_work.h"
#include "viewer/image_measure.h"
#include "viewer/image_window.h"
#include "viewer/measure_services.h"
#include "viewer/settings.h"
#include "viewer/sign_height.h"

#include <QMainWindow>

#include <filesystem>
#include <map>

using namespace kv;

namespace {

// Far line at column 100 with 20 px, near line at column 300 with 60 px, a
// sign of 36 inches, made at 800 x 400 with cameras 1, 2 and 5.
SignHeightCalibrationRecord Worked() {
  SignHeightCalibrationRecord r;
  r.cameraFlags = {1, 1, 0, 0, 1, 0, 0};
  r.calWidth = 800;
  r.calHeight = 400;
  r.knownHeightIn = 36;
  r.farX0 = r.farX1 = r.farMidX = 100;
  r.farY0 = 100;
  r.farY1 = 120;
  r.farPixelHeight = 20;
  r.nearX0 = r.nearX1 = r.nearMidX = 300;
  r.nearY0 = 90;
  r.nearY1 = 150;
  r.nearPixelHeight = 60;
  r.farFootX = 100;
  r.farFootY = 200;
  r.nearFootX = 300;
  r.nearFootY = 260;
  return r;
}

std::vector<std::string> Shown() {
  std::vector<std::string> out;
  for (const std::string& m : script::Messages()) out.push_back(m.substr(m.find('|') + 1));
  return out;
}

class SignHeightTest : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    SignHeightCalibrations = {};
    SignHeightCount = 0;
    CurrentSignHeightCalibration = 0;
    SignHeightSelectedColour = 0;
    SignHeightChanged = 0;
    SignHeightAddedCount = 0;
    ResetMeasureState();
    MeasureWizards = {};
    savedShown_ = CameraShown;
    CameraShown = {1, 1, 0, 0, 1, 0, 0, 0};
    MetricUnits = 0;
    savedPath_ = SignHeightCalibrationPath;
    savedName_ = SignHeightCalibrationName;
    savedData_ = DataPath;
    DataPath = dir_.path();
  }
  void TearDown() override {
    SignHeightCalibrations = {};
    SignHeightCount = 0;
    SignHeightChanged = 0;
    ResetMeasureState();
    MeasureWizards = {};
    CameraShown = savedShown_;
    MetricUnits = 0;
    SignHeightCalibrationPath = savedPath_;
    SignHeightCalibrationName = savedName_;
    DataPath = savedData_;
    ScriptedTest::TearDown();
  }
  void Add(const SignHeightCalibrationRecord& r) { SignHeightCalibrations[size_t(SignHeightCount++)] = r; }
  // The wizard's steps drawn: two vertical lines and two foot points.
  void DrawSteps() {
    SignHeightWizardPoints.aStart = {100, 100};
    SignHeightWizardPoints.aEnd = {100, 120};
    SignHeightWizardPoints.bStart = {300, 150};
    SignHeightWizardPoints.bEnd = {300, 90};  // drawn upwards
    SignHeightWizardPoints.point4 = {100, 200};
    SignHeightWizardPoints.point5 = {300, 260};
  }
  void UseFile(const std::string& name) {
    SignHeightCalibrationPath = dir_.path() + name;
    SignHeightCalibrationName = name;
  }
  kvtest::TempDir dir_;
  std::array<int32_t, 8> savedShown_{};
  std::string savedPath_, savedName_, savedData_;
};

TEST_F(SignHeightTest, TheWorkedMeasurementInterpolatesThePixelHeightByColumn) {
  Add(Worked());
  struct Case {
    int column, pixels;
    const char* text;
  } cases[] = {
      {200, 80, "Sign Height=6.0ft"},   // half way: the mean, 40 px
      {100, 80, "Sign Height=12.0ft"},  // the far column: 20 px exactly
      {300, 80, "Sign Height=4.0ft"},   // the near column: 60 px
      {500, 100, "Sign Height=3.0ft"},  // beyond the near line: 100 px, extrapolated
  };
  for (const Case& c : cases) {
    const SignHeightMeasurement m = MeasureSignHeight(0, c.column, 50, c.column, 50 + c.pixels, 800, 400);
    ASSERT_TRUE(m.measured) << c.column;
    EXPECT_EQ(SignHeightText(m.feet), c.text) << c.column;
  }
  // Upwards measures the same; a window twice the size scales back.
  EXPECT_EQ(SignHeightText(MeasureSignHeight(0, 200, 130, 200, 50, 800, 400).feet), "Sign Height=6.0ft");
  EXPECT_EQ(SignHeightText(MeasureSignHeight(0, 400, 100, 400, 260, 1600, 800).feet), "Sign Height=6.0ft");
  MetricUnits = 1;
  EXPECT_EQ(SignHeightText(MeasureSignHeight(0, 200, 50, 200, 130, 800, 400).feet), "Sign Height=1.8mt");
}

TEST_F(SignHeightTest, NoUsableCalibrationOrOneColumnMeasuresNothing) {
  // An empty table.
  EXPECT_FALSE(MeasureSignHeight(0, 200, 50, 200, 130, 800, 400).measured);
  Add(Worked());
  // Cameras that differ from the calibration's.
  CameraShown[4] = 0;
  EXPECT_FALSE(MeasureSignHeight(0, 200, 50, 200, 130, 800, 400).measured);
  CameraShown[4] = 1;
  // Deleted.
  SignHeightCalibrations[0].calWidth = 0;
  EXPECT_FALSE(MeasureSignHeight(0, 200, 50, 200, 130, 800, 400).measured);
  // Both lines in one column.
  SignHeightCalibrations[0] = Worked();
  SignHeightCalibrations[0].nearMidX = 100;
  EXPECT_FALSE(MeasureSignHeight(0, 200, 50, 200, 130, 800, 400).measured);
  // A selection past the table's end.
  SignHeightCalibrations[0] = Worked();
  EXPECT_FALSE(MeasureSignHeight(1, 200, 50, 200, 130, 800, 400).measured);
  // Through the window's call: no box is shown.
  CurrentSignHeightCalibration = 3;
  SignHeightPress = {200, 50, 1, 200, 50};
  EXPECT_EQ(ShowSignHeight(200, 130), 1);
  EXPECT_EQ(SignHeightResultBox(), nullptr);
}

TEST_F(SignHeightTest, AMeasuredHeightIsKeptAsTheImagesVerticalLength) {
  Add(Worked());
  const SavedRect saved = ViewerOptions.digitizedImageWindowRect;
  ViewerOptions.digitizedImageWindowRect = {800, 400, 10, 10};
  ASSERT_EQ(CreateImageWindow(), 0);
  Pump();
  ImageMeasuredLengths = {};
  SignHeightPress = {200, 50, 1, 200, 50};
  EXPECT_EQ(ShowSignHeight(200, 130), 0);
  EXPECT_GT(ImageMeasuredLengths.vertical, 0.0);
  EXPECT_DOUBLE_EQ(ImageMeasuredLengths.vertical, SignHeightResult);
  EXPECT_EQ(ImageMeasuredLengths.horizontal, 0.0);  // no sideways measure
  DestroySignHeightResultBox();
  CloseImageWindow();
  Pump();
  ViewerOptions.digitizedImageWindowRect = saved;
  ImageMeasuredLengths = {};
}

TEST_F(SignHeightTest, DoneMakesACalibrationFromTheSteps) {
  DrawSteps();
  ASSERT_EQ(AddSignHeightCalibration(800, 400, "36"), 0);
  const SignHeightCalibrationRecord& r = SignHeightCalibrations[0];
  EXPECT_EQ(SignHeightCount, 1);
  EXPECT_EQ(SignHeightChanged, 1);
  EXPECT_EQ(SignHeightAddedCount, 1);
  EXPECT_EQ(SignHeightValuesOf(r), (SignHeightStoredLine{0,  1,   1,   0,   0,   1,   0,   0,   800, 400,
                                                         36, 100, 20,  300, 60,  100, 200, 300, 260, 100,
                                                         100, 100, 120, 300, 90, 300, 150}));
  // The steps are cleared for the next calibration.
  EXPECT_EQ(SignHeightWizardPoints.aStart, (std::array<int32_t, 2>{0, 0}));
  EXPECT_EQ(SignHeightWizardPoints.point5, (std::array<int32_t, 2>{0, 0}));
  RemoveLastSignHeightCalibration();
  EXPECT_EQ(SignHeightCount, 0);
  EXPECT_EQ(SignHeightAddedCount, 0);
}

TEST_F(SignHeightTest, DoneRefusesInItsOrderAndKeepsTheSteps) {
  auto refusal = [&](const std::string& height) {
    script::ClearMessages();
    const int32_t count = SignHeightCount;
    const SignHeightWizardPointValues kept = SignHeightWizardPoints;
    EXPECT_EQ(AddSignHeightCalibration(800, 400, height), 1);
    EXPECT_EQ(SignHeightCount, count);
    EXPECT_EQ(SignHeightWizardPoints.aStart, kept.aStart);
    EXPECT_EQ(SignHeightWizardPoints.point4, kept.point4);
    return Shown().empty() ? std::string() : Shown().back();
  };
  // Each step missing, in order; a bad height is not looked at yet.
  EXPECT_EQ(refusal("3"), "ERROR. Step 2 Not done.");
  DrawSteps();
  SignHeightWizardPoints.bEnd = {0, 0};
  EXPECT_EQ(refusal("3"), "ERROR. Step 3 Not done.");
  DrawSteps();
  SignHeightWizardPoints.point4 = {0, 12};
  EXPECT_EQ(refusal("3"), "ERROR. Step 4 Not done.");
  DrawSteps();
  SignHeightWizardPoints.point5 = {12, 0};
  EXPECT_EQ(refusal("3"), "ERROR. Step 5 Not done.");
  // A line of 45 degrees is a width, far or near; dx 0 is a height.
  DrawSteps();
  SignHeightWizardPoints.aEnd = {120, 120};
  EXPECT_EQ(refusal("36"), "ERROR. User measured width instead of height");
  DrawSteps();
  SignHeightWizardPoints.bEnd = {240, 90};
  EXPECT_EQ(refusal("36"), "ERROR. User measured width instead of height");
  DrawSteps();
  SignHeightWizardPoints.aEnd = {119, 120};  // steeper than 45 degrees
  SignHeightWizardPoints.aStart = {100, 100};
  EXPECT_EQ(refusal("3"), "ERROR. Invalid Height in inches");
  EXPECT_EQ(refusal("501"), "ERROR. Invalid Height in inches");
  EXPECT_EQ(refusal(""), "ERROR. Invalid Height in inches");
  for (const char* height : {"4", "500"}) {
    DrawSteps();
    EXPECT_EQ(AddSignHeightCalibration(800, 400, height), 0) << height;
  }
  EXPECT_EQ(SignHeightCalibrations[1].knownHeightIn, 500);
  // The table full: the 21st comes before every other check.
  SignHeightCount = kSignHeightCalibrationSlots;
  SignHeightWizardPoints = {};
  EXPECT_EQ(refusal("36"), "ERROR. Sign Height Calibration Memory Full");
}

TEST_F(SignHeightTest, TheWizardsStepButtonsCheckTheHeightAtStepTwo) {
  ASSERT_EQ(OpenSignHeightWizard(), 0);
  Dialog* d = SignHeightWizardDialog();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(MeasureWizards.signHeightOpen, 1);
  EXPECT_EQ(OpenSignHeightWizard(), 1);  // already open
  struct Case {
    const char* height;
    int step;
    bool refused;
  } cases[] = {{"3", 0, true}, {"501", 0, true}, {"4", 2, false}, {"500", 2, false}};
  for (const Case& c : cases) {
    MeasureWizards.signHeightStep = 0;
    script::ClearMessages();
    d->Type(2729, c.height);
    d->Press(2736);
    EXPECT_EQ(MeasureWizards.signHeightStep, c.step) << c.height;
    EXPECT_EQ(!Shown().empty() && Shown().back() == "ERROR. Invalid Height in inches. Repeat Step 1", c.refused);
  }
  EXPECT_EQ(d->GetText(2736), "*Step 2*");
  d->Press(2739);
  EXPECT_EQ(MeasureWizards.signHeightStep, 4);
  EXPECT_EQ(d->GetText(2736), "Step 2");
  EXPECT_EQ(d->GetText(2739), "*Step 4*");
  // Done with the steps drawn adds one and shows plain labels.
  DrawSteps();
  d->Type(2729, "36");
  d->Press(2737);
  EXPECT_EQ(SignHeightCount, 1);
  EXPECT_EQ(MeasureWizards.signHeightStep, 0);
  EXPECT_EQ(d->GetText(2739), "Step 4");
  // Clear takes back the one added since the wizard opened, and closes it.
  d->Press(2742);
  EXPECT_EQ(SignHeightCount, 0);
  EXPECT_EQ(SignHeightWizardDialog(), nullptr);
  EXPECT_EQ(MeasureWizards.signHeightOpen, 0);
  Pump();
  // Clear with nothing added leaves the wizard open; Cancel closes it.
  ASSERT_EQ(OpenSignHeightWizard(), 0);
  SignHeightWizardDialog()->Press(2742);
  ASSERT_NE(SignHeightWizardDialog(), nullptr);
  SignHeightWizardDialog()->Press(2);
  EXPECT_EQ(SignHeightWizardDialog(), nullptr);
  Pump();
}

TEST_F(SignHeightTest, TheFileRoundTripsAndDropsDeletedCalibrations) {
  Add(Worked());
  SignHeightCalibrationRecord second = Worked();
  second.knownHeightIn = 48;
  Add(second);
  SignHeightCalibrationRecord deleted = Worked();
  deleted.calWidth = deleted.calHeight = 0;
  Add(deleted);
  UseFile("signs.txt");
  SignHeightChanged = 1;
  ASSERT_EQ(SaveSignHeightCalibrations(), 0);
  EXPECT_EQ(SignHeightChanged, 0);
  const std::string text = kvtest::ReadFile(SignHeightCalibrationPath);
  EXPECT_EQ(text.substr(0, text.find('\n') + 1), std::string(kSignHeightFileToken) + "\r\n");
  EXPECT_NE(text.find("\r\n0 1 1 0 0 1 0 0 800 400 36 100 20 300 60 100 200 300 260 100 100 100 120 300 90 300 150 \r\n"),
            std::string::npos);
  SignHeightCalibrations = {};
  SignHeightCount = 0;
  EXPECT_EQ(LoadSignHeightCalibrations(0), 0);
  ASSERT_EQ(SignHeightCount, 2);
  EXPECT_EQ(SignHeightValuesOf(SignHeightCalibrations[0]), SignHeightValuesOf(Worked()));
  EXPECT_EQ(SignHeightCalibrations[1].knownHeightIn, 48);
  EXPECT_TRUE(script::Messages().empty());
  // Written again, the same bytes.
  ASSERT_EQ(SaveSignHeightCalibrations(), 0);
  EXPECT_EQ(kvtest::ReadFile(SignHeightCalibrationPath), text);
}

TEST_F(SignHeightTest, TheReaderTakesLfLinesAndSkipsIncompleteOnes) {
  const std::string good = "0 1 1 0 0 1 0 0 800 400 36 100 20 300 60 100 200 300 260 100 100 100 120 300 90 300 150";
  std::string zeroed = good;
  zeroed.replace(zeroed.find(" 260 "), 5, " 0 ");  // value 18 (nearFootY) 0
  const std::string file = std::string("korvaneii_sign_height_measurements_calibrations\n") + zeroed + "\n" + good +
                           "\n" + good + " \n1 2 3\n";
  const SignHeightFileContents c = ParseSignHeightCalibrationFile(file, CameraShown);
  EXPECT_EQ(c.status, 0);
  EXPECT_EQ(c.records.size(), 2u);
  struct Case {
    const char* bytes;
    int status;
  } cases[] = {{"", 2}, {"  \r\n", 2}, {"Other_Token 1 2 3", 3}, {"KorvaneII_Sign_Height_Measurements_Calibrations", 0}};
  for (const Case& k : cases) EXPECT_EQ(ParseSignHeightCalibrationFile(k.bytes, CameraShown).status, k.status) << k.bytes;
  // The loader's messages name the file; silent shows none of them.
  UseFile("bad.txt");
  kvtest::WriteFile(SignHeightCalibrationPath, "Other_Token");
  LoadSignHeightCalibrations(1);
  EXPECT_TRUE(script::Messages().empty());
  LoadSignHeightCalibrations(0);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"ERROR. Invalid File " + SignHeightCalibrationPath + " "}));
  UseFile("missing.txt");
  script::ClearMessages();
  LoadSignHeightCalibrations(0);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"ERROR. Can't open " + SignHeightCalibrationPath + " "}));
  // No file named: nothing read, nothing said.
  SignHeightCalibrationName.clear();
  script::ClearMessages();
  EXPECT_EQ(LoadSignHeightCalibrations(0), 1);
  EXPECT_TRUE(script::Messages().empty());
}

TEST_F(SignHeightTest, AFileOfOtherCamerasIsRefusedEvenWhenSilent) {
  // A line made with cameras 1, 2 and 5, then one made with cameras 1 and 2,
  // loaded while cameras 1, 2 and 5 are shown: the lines already read go too.
  const std::string good = "0 1 1 0 0 1 0 0 800 400 36 100 20 300 60 100 200 300 260 100 100 100 120 300 90 300 150 ";
  const std::string other = "0 1 1 0 0 0 0 0 800 400 36 100 20 300 60 100 200 300 260 100 100 100 120 300 90 300 150 ";
  UseFile("cams.txt");
  kvtest::WriteFile(SignHeightCalibrationPath,
                    std::string(kSignHeightFileToken) + "\r\n" + good + "\r\n" + other + "\r\n" + good + "\r\n");
  LoadSignHeightCalibrations(1);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"ERROR. Calibration file was created with Image 1 2 Open."}));
  EXPECT_EQ(SignHeightCount, 0);
  // With cameras 1 and 2 shown every line has them: all three load (the
  // one of camera 5 is then not used while camera 5 is off).
  CameraShown[4] = 0;
  script::ClearMessages();
  LoadSignHeightCalibrations(1);
  EXPECT_TRUE(script::Messages().empty());
  EXPECT_EQ(SignHeightCount, 3);
  EXPECT_EQ(IsSignHeightCalibrationUnusable(0), 1);
  EXPECT_EQ(IsSignHeightCalibrationUnusable(1), 0);
}

TEST_F(SignHeightTest, AFileOfMoreThanTwentyKeepsTheFirstTwentyAndLogsOnce) {
  std::string file = std::string(kSignHeightFileToken) + "\r\n";
  for (int i = 0; i < 25; ++i) {
    SignHeightCalibrationRecord r = Worked();
    r.knownHeightIn = 10 + i;
    for (int32_t v : SignHeightValuesOf(r)) file += Format("%d ", v);
    file += "\r\n";
  }
  UseFile("many.txt");
  kvtest::WriteFile(SignHeightCalibrationPath, file);
  StartErrorLog();
  LoadSignHeightCalibrations(0);
  EXPECT_EQ(SignHeightCount, kSignHeightCalibrationSlots);
  EXPECT_EQ(SignHeightCalibrations[19].knownHeightIn, 29);
  EXPECT_EQ(ErrorLogCount, 1);
  EXPECT_TRUE(script::Messages().empty());
}

TEST_F(SignHeightTest, ASaveThatCannotBeMadeKeepsTheChangesAndTheOldFile) {
  Add(Worked());
  // A folder that does not exist: the file cannot be created.
  SignHeightCalibrationPath = dir_.path() + "no/such/folder/signs.txt";
  SignHeightCalibrationName = "signs.txt";
  SignHeightChanged = 1;
  EXPECT_EQ(SaveSignHeightCalibrations(), 1);
  EXPECT_EQ(SignHeightChanged, 1);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"ERROR. Can't write " + SignHeightCalibrationPath}));
  // A target that cannot be replaced (a folder there): it stays as it was.
  UseFile("taken");
  std::filesystem::create_directory(SignHeightCalibrationPath);
  kvtest::WriteFile(SignHeightCalibrationPath + "/inside", "old");
  script::ClearMessages();
  EXPECT_EQ(SaveSignHeightCalibrations(), 1);
  EXPECT_EQ(SignHeightChanged, 1);
  EXPECT_EQ(Shown().size(), 1u);
  EXPECT_EQ(kvtest::ReadFile(SignHeightCalibrationPath + "/inside"), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), std::filesystem::directory_iterator()), 1);
}

TEST_F(SignHeightTest, TheOverlayDrawsEachUsableCalibrationInTurningColours) {
  Add(Worked());
  Add(Worked());
  SignHeightCalibrationRecord other = Worked();
  other.cameraFlags = {1, 0, 0, 0, 0, 0, 0};  // not drawn with cameras 1, 2 and 5
  Add(other);
  Add(Worked());
  CurrentSignHeightCalibration = 1;
  const auto lines = SignHeightOverlay(0, 800, 400);
  ASSERT_FALSE(lines.empty());
  // The first: the far sign in columns 99 and 100 from its top down to the
  // ground (200 under the far foot), the ground to the near sign, a tick
  // every foot (20 px / 36 in: 6.67 px), the tops and bottoms joined.
  EXPECT_EQ(lines[0].x1, 99);
  EXPECT_EQ(lines[0].y1, 100);
  EXPECT_EQ(lines[0].x2, 99);
  EXPECT_EQ(lines[0].y2, 200);
  EXPECT_EQ(lines[3].y2, 260);  // the near sign down to 260
  EXPECT_EQ(lines[4].x1, 99);
  EXPECT_EQ(lines[4].x2, 299);
  EXPECT_EQ(lines[6].y1, 100);   // the first far tick at the top
  EXPECT_EQ(lines[8].y1, 106);   // the second at 6.67 px
  EXPECT_EQ(lines[6].x1, 96);
  EXPECT_EQ(lines[6].x2, 104);
  std::map<int, int> perColour;
  std::map<int, bool> dashed;
  for (const SignHeightOverlayLine& l : lines) {
    ++perColour[l.colour];
    dashed[l.colour] = dashed[l.colour] || l.dashed;
  }
  // Three drawn: blue, green (the selected one, dashed), red.
  EXPECT_EQ(perColour.size(), 3u);
  EXPECT_EQ(perColour[0], perColour[2]);
  EXPECT_FALSE(dashed[0]);
  EXPECT_TRUE(dashed[1]);
  EXPECT_EQ(SignHeightSelectedColour, 1);
  // Only the selected one, in its colour.
  const auto selected = SignHeightOverlay(1, 800, 400);
  EXPECT_EQ(selected.size(), size_t(perColour[1]));
  for (const SignHeightOverlayLine& l : selected) EXPECT_TRUE(l.colour == 1 && l.dashed);
  // A calibration with no pixel height stops the drawing there.
  SignHeightCalibrations[1].nearPixelHeight = 0;
  EXPECT_EQ(SignHeightOverlay(0, 800, 400).size(), size_t(perColour[0]));
  // Scaled to a window twice as wide.
  SignHeightCalibrations[1].nearPixelHeight = 60;
  EXPECT_EQ(SignHeightOverlay(0, 1600, 400)[0].x1, 199);
}

TEST_F(SignHeightTest, PickingSelectingAndDeletingNearTheSignLines) {
  Add(Worked());
  SignHeightCalibrationRecord second = Worked();
  second.farMidX = 500;
  second.nearMidX = 700;
  Add(second);
  int index = -1, part = 0;
  struct Case {
    int x;
    int found, index, part;
  } picks[] = {{101, 0, 0, 1}, {102, 1, -1, 0}, {299, 0, 0, 2}, {498, 1, -1, 0}, {701, 0, 1, 2}};
  for (const Case& c : picks) {
    index = -1;
    part = 0;
    EXPECT_EQ(FindSignHeightCalibrationLineAt(c.x, 800, index, part), c.found) << c.x;
    if (c.found == 0) {
      EXPECT_EQ(index, c.index) << c.x;
      EXPECT_EQ(part, c.part) << c.x;
    }
  }
  // Selecting: within 6 pixels of a line, released within 6 of the press.
  EXPECT_EQ(SelectSignHeightCalibrationAt(505, 505, 50, 50, 800), 1);
  EXPECT_EQ(CurrentSignHeightCalibration, 1);
  EXPECT_EQ(SelectSignHeightCalibrationAt(100, 106, 50, 50, 800), 0);  // released 6 away
  EXPECT_EQ(CurrentSignHeightCalibration, 1);
  EXPECT_EQ(SelectSignHeightCalibrationAt(100, 100, 50, 56, 800), 0);
  EXPECT_EQ(CurrentSignHeightCalibration, 1);
  EXPECT_EQ(SelectSignHeightCalibrationAt(294, 295, 50, 50, 800), 1);  // 5 from the near line
  EXPECT_EQ(CurrentSignHeightCalibration, 0);
  // Deleting: within 2 pixels; No keeps it, Yes zeroes its size.
  CurrentSignHeightCalibration = 1;
  script::Push("ANSWER NO");
  EXPECT_EQ(DeleteSignHeightCalibrationAt(699, 800), 0);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Delete This Sign Height Calibration ?"}));
  EXPECT_EQ(SignHeightCalibrations[1].calWidth, 800);
  EXPECT_EQ(SignHeightChanged, 0);
  EXPECT_EQ(DeleteSignHeightCalibrationAt(702, 800), 0);  // too far: not asked
  EXPECT_EQ(Shown().size(), 1u);
  script::Push("ANSWER YES");
  EXPECT_EQ(DeleteSignHeightCalibrationAt(501, 800), 1);
  EXPECT_EQ(SignHeightCalibrations[1].calWidth, 0);
  EXPECT_EQ(SignHeightCalibrations[1].calHeight, 0);
  EXPECT_EQ(SignHeightChanged, 1);
  EXPECT_EQ(CurrentSignHeightCalibration, 0);
  EXPECT_EQ(SignHeightCount, 2);  // deleted in place
  // A deleted calibration is neither picked nor selected again.
  EXPECT_EQ(FindSignHeightCalibrationLineAt(500, 800, index, part), 1);
  EXPECT_EQ(SelectSignHeightCalibrationAt(500, 500, 50, 50, 800), 0);
  // A calibration of other cameras is not offered.
  CameraShown[4] = 0;
  EXPECT_EQ(FindSignHeightCalibrationLineAt(100, 800, index, part), 1);
  EXPECT_EQ(DeleteSignHeightCalibrationAt(100, 800), 0);
}

TEST_F(SignHeightTest, LinesAndPointerFarOffThePictureAreComparedWithoutOverflow) {
  // A damaged file can hold sign lines at the ends of the number range; the
  // pointer can be anywhere too. Picking, selecting and deleting then find
  // nothing instead of wrapping around.
  SignHeightCalibrationRecord far = Worked();
  far.farMidX = INT32_MIN;
  far.nearMidX = INT32_MAX;
  Add(far);
  int index = -1, part = 0;
  for (const int x : {INT32_MIN, INT32_MAX, 0, 480}) {
    EXPECT_EQ(FindSignHeightCalibrationLineAt(x, 800, index, part), 1) << x;
    EXPECT_EQ(SelectSignHeightCalibrationAt(x, x, 50, 50, 800), 0) << x;
    EXPECT_EQ(DeleteSignHeightCalibrationAt(x, 800), 0) << x;
  }
  EXPECT_TRUE(Shown().empty());
}

TEST_F(SignHeightTest, ASidewaysStartMeasuresNothingForTheRestOfTheDrag) {
  Add(Worked());
  int measured = 0;
  static int* counter = nullptr;
  counter = &measured;
  const MeasureServiceCalls saved = MeasureCalls;
  MeasureCalls.showSignHeight = [](int, int) {
    ++*counter;
    return 0;
  };
  MeasureCalls.drawSignHeightCalibrations = [](int) { return 0; };
  const MeasureDrawCalls savedDrawing = MeasureDrawing;
  MeasureDrawing = {};
  auto at = [](int x, int y) { return PointerEvent{x, y, false, false, 800, 400}; };
  MeasureRightDown(at(200, 100));
  MeasureMouseMove(at(204, 101));  // 4 sideways, 1 down
  EXPECT_EQ(SignHeightPress.direction, 2);
  for (int y = 110; y <= 200; y += 30) MeasureMouseMove(at(204, y));
  EXPECT_EQ(measured, 0);
  MeasureRightUp(at(204, 200));
  EXPECT_EQ(SignHeightPress.direction, -1);
  EXPECT_FALSE(SignHeightMeasureRunning());
  // A vertical start measures at every move.
  MeasureRightDown(at(200, 100));
  EXPECT_TRUE(SignHeightMeasureRunning());
  MeasureMouseMove(at(201, 104));
  MeasureMouseMove(at(201, 140));
  EXPECT_EQ(measured, 2);
  MeasureRightUp(at(201, 140));
  MeasureCalls = saved;
  MeasureDrawing = savedDrawing;
}

TEST_F(SignHeightTest, TheCommandsSaveOpenAndClear) {
  SignHeightChanged = 0;
  EXPECT_TRUE(SignHeightCommand(40030));
  EXPECT_EQ(Shown(), (std::vector<std::string>{"ERROR. Nothing to save"}));
  Add(Worked());
  const std::string path = dir_.path() + "saved.txt";
  script::Push("FILE " + path);
  SignHeightChanged = 1;
  EXPECT_TRUE(SignHeightCommand(40030));
  EXPECT_EQ(SignHeightCalibrationPath, path);
  EXPECT_EQ(SignHeightCalibrationName, "saved.txt");
  EXPECT_EQ(SignHeightChanged, 0);
  EXPECT_TRUE(std::filesystem::exists(path));
  // Clearing keeps the changed flag as it was.
  EXPECT_TRUE(SignHeightCommand(40346));
  EXPECT_EQ(SignHeightCount, 0);
  EXPECT_EQ(SignHeightChanged, 0);
  script::Push("FILE " + path);
  EXPECT_TRUE(SignHeightCommand(40031));
  EXPECT_EQ(SignHeightCount, 1);
  EXPECT_FALSE(SignHeightCommand(40028));
}

// Closing with changed calibrations asks after the database; Cancel keeps
// the program running with the changes.
TEST_F(SignHeightTest, ClosingWithChangedCalibrationsAsksAndCancelKeepsRunning) {
  QMainWindow window;
  WindowHandle saved = MainWindowHandle;
  MainWindowHandle = &window;
  // Only the calibrations are unsaved.
  kvtest::NothingUnsaved();
  SignHeightChanged = 1;
  script::Push("PRESS 2");
  EXPECT_EQ(MainWindowShutDown(), 0);
  EXPECT_EQ(DbErrorText, "Sign Height Calibration Changes Not Saved.");
  EXPECT_EQ(MainWindowHandle, &window);
  EXPECT_EQ(SignHeightChanged, 1);
  // Yes with the file dialog cancelled: the changes are not lost either.
  script::Push("PRESS 1");
  script::Push("FILE");
  EXPECT_EQ(MainWindowShutDown(), 0);
  EXPECT_EQ(MainWindowHandle, &window);
  MainWindowHandle = saved;
}

}  // namespace
