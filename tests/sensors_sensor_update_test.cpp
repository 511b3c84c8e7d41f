// The update of the marked records with the sensor summaries (recording
// summaries in place of the real ones), its dialog ID_SENSOR, and the
// records' mean vehicle speed.
#include "platform/dialog.h"
#include "platform/script.h"
#include "graphs/services.h"
#include "platform/text.h"
#include "roaddb/combined_values.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "sensors/services.h"
#include "sensors/settings.h"
#include "setdata/services.h"
#include "shell/batch_log.h"
#include "shell/hooks.h"
#include "platform/timers.h"
#include "sensors/stepped_update.h"
#include "shell/status_window.h"
#include "test_util.h"

#include <QWidget>

#include <string>
#include <vector>

using namespace kv;

namespace {

// The log is shared by the summary recorders and the fake set selection, so a test compares both
// which calls ran and their order across the two.
std::vector<std::string> Calls;
std::string CancelAt;  // the call that asks for a cancel
// The recorders write their call into the progress window and close it at
// their end, as the real summaries do.
bool ShowAsSummaries = false;

// The call is logged before the cancel is raised, so the call named by CancelAt still appears in
// Calls. The cancel is only a flag set from inside a running summary; the update under test has to
// notice it after the summary returns.
void SensorsSensorUpdateRecord(const std::string& call) {
  Calls.push_back(call);
  if (call == CancelAt) CancelRequested = 1;
  if (ShowAsSummaries) {
    ShowProgress(call);
    CloseProgress();
  }
}

// Each lambda logs its name and arguments, then uses the comma operator to return a zero of the
// type its slot expects. The lambdas work on globals alone and capture nothing.
SensorSummaryCallSet SensorsSensorUpdateRecorders() {
  SensorSummaryCallSet c{};
  c.iriLwp = [](int32_t a, int32_t b) { return SensorsSensorUpdateRecord(Format("iriLwp %d %d", a, b)), 0.0f; };
  c.iriRwp = [](int32_t a, int32_t b) { return SensorsSensorUpdateRecord(Format("iriRwp %d %d", a, b)), 0.0f; };
  c.hri = [](int32_t a, int32_t b) { return SensorsSensorUpdateRecord(Format("hri %d %d", a, b)), 0.0f; };
  c.rutLwp = [](int32_t a, int32_t b) { return SensorsSensorUpdateRecord(Format("rutLwp %d %d", a, b)), 0.0f; };
  c.rutRwp = [](int32_t a, int32_t b) { return SensorsSensorUpdateRecord(Format("rutRwp %d %d", a, b)), 0.0f; };
  c.rutCenter = [](int32_t a, int32_t b) { return SensorsSensorUpdateRecord(Format("rutCenter %d %d", a, b)), 0.0f; };
  // The first number tells the kinds apart within one shared slot; 2 is the texture centre, as the
  // cases of ChoicesSelectTheSummaries show.
  c.textureOrFaulting = [](int t, int32_t a, int32_t b) { return SensorsSensorUpdateRecord(Format("texFault %d %d %d", t, a, b)), 0.0f; };
  // This slot takes no record range, so its log entry is the bare word.
  c.gyro = [] { return SensorsSensorUpdateRecord("gyro"), 0; };
  c.rideNumbers = [](int32_t a, int32_t b) { return SensorsSensorUpdateRecord(Format("rideNumbers %d %d", a, b)), 0; };
  c.rqiLwp = [](int32_t a, int32_t b) { return SensorsSensorUpdateRecord(Format("rqiLwp %d %d", a, b)), 0.0f; };
  c.rqiRwp = [](int32_t a, int32_t b) { return SensorsSensorUpdateRecord(Format("rqiRwp %d %d", a, b)), 0.0f; };
  c.closeGraph = [] { return SensorsSensorUpdateRecord("closeGraph"), 0; };
  return c;
}

// Stands in for the program's set selection. It makes the set current even for set 0, for which it
// returns 1 instead of 0, and its log entry lets tests see that the set of the start is selected
// again at the end.
int SensorsSensorUpdateFakeSelectSet(int32_t set, int32_t) {
  SensorsSensorUpdateRecord(Format("select %d", set));
  CurrentSet = set;
  return set == 0 ? 1 : 0;
}

// Every flag of the dialog's boxes.
std::vector<int32_t*> AllChoices() {
  // The pointers lead into the global SensorOptions, so writing through them changes the settings
  // the update reads. The Profile Index flags are not among them.
  SensorSettings& s = SensorOptions;
  return {&s.databaseSensorUpdateIRILWP,       &s.databaseSensorUpdateIRIRWP,
          &s.databaseSensorUpdateHRI,          &s.databaseSensorUpdateRuttingLWP,
          &s.databaseSensorUpdateRuttingRWP,   &s.databaseSensorUpdateRuttingCenter,
          &s.databaseSensorUpdateTextureLWP,   &s.databaseSensorUpdateTextureRWP,
          &s.databaseSensorUpdateTextureCenter, &s.databaseSensorUpdateFaulting,
          &s.databaseSensorUpdateGyro,         &s.databaseSensorUpdateRideLWP,
          &s.databaseSensorUpdateRideRWP,      &s.databaseSensorUpdateRideAverage,
          &s.databaseSensorUpdateRQILWP,       &s.databaseSensorUpdateRQIRWP};
}

// Puts the recorders and the fake set selection in place of the real calls and gives the globals a
// known start: no summary chosen, records 2 to 5 marked, set 4 current. Tests then change only
// what they are about.
class SensorUpdate : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    Calls.clear();
    CancelAt.clear();
    ShowAsSummaries = false;
    // The real selection must be saved before the next line replaces it, since TearDown puts it
    // back from here.
    saved_ = Program.selectSet;
    Program.selectSet = SensorsSensorUpdateFakeSelectSet;
    SensorSummaryCalls = SensorsSensorUpdateRecorders();
    for (int32_t* f : AllChoices()) *f = 0;
    // The reset writes 0 and 10, so filling the table with 1 makes every cell it touches stand out
    // from those it leaves alone.
    for (auto& row : FunctionKeyExclusions) row.fill(1);
    SetVanOptions = SetVanOptionValues{};
    CurrentSet = 4;
    CurrentRecord = 2;
    SelectionEndRecord = 5;
    BatchState = 0;
    CancelRequested = 0;
    GraphWindowOpen = 0;
    MetricUnits = 0;
  }
  // These are globals that outlive the fixture, so whatever SetUp or a test changed is put back
  // before the next test runs.
  void TearDown() override {
    Program.selectSet = saved_;
    SensorSummaryCalls = DefaultSensorSummaryCalls();
    for (int32_t* f : AllChoices()) *f = 0;
    for (auto& row : FunctionKeyExclusions) row.fill(0);
    SetVanOptions = SetVanOptionValues{};
    CurrentSet = 0;
    CurrentRecord = SelectionEndRecord = 0;
    BatchState = 0;
    GraphWindowOpen = 0;
    MetricUnits = 0;
    SensorOptions.databaseSensorUpdateMinimumValueSummaries = 0;
    SensorOptions.databaseSensorUpdateMaximumValueSummaries = 0;
    ScriptedTest::TearDown();
  }
  decltype(Program.selectSet) saved_ = nullptr;
};

TEST_F(SensorUpdate, TheInteractiveRunResetsTheExclusionsAndRunsEverySummaryInOrder) {
  for (int32_t* f : AllChoices()) *f = 1;
  // The texture centre summary, "texFault 2", runs only with a centre laser.
  SetVanOptions.CenterLaser = 1;
  GraphWindowOpen = 1;
  // The answer is queued beforehand because UpdateDbSensorResults(0) opens its dialog and returns
  // only when the whole update is over.
  script::Push("PRESS 1");
  EXPECT_EQ(UpdateDbSensorResults(0), 0);
  // Sixteen flags give fourteen summaries, because the three Ride Number flags share one
  // computation. The graph is closed before the first summary, and the last call returns to the
  // set that was current at the start.
  EXPECT_EQ(Calls, (std::vector<std::string>{"closeGraph", "iriLwp 2 5", "iriRwp 2 5", "hri 2 5", "rutLwp 2 5",
                                             "rutRwp 2 5", "rutCenter 2 5", "texFault 0 2 5", "texFault 1 2 5",
                                             "texFault 2 2 5", "texFault 3 2 5", "gyro", "rideNumbers 2 5",
                                             "rqiLwp 2 5", "rqiRwp 2 5", "select 4"}));
  for (int row = 0; row < 20; ++row)
    for (int col = 0; col < 10; ++col) {
      // Cells keep their 1 except columns 0 to 4 of rows 1 to 8 and of row 12. So [8][4] becomes
      // 0, [8][5] stays 1, and [12][0] becomes 10 while [12][1] becomes 0.
      int32_t want = 1;
      if (row >= 1 && row <= 8 && col <= 4) want = 0;
      if (row == 12 && col <= 4) want = col == 0 ? 10 : 0;
      EXPECT_EQ(FunctionKeyExclusions[size_t(row)][size_t(col)], want) << row << " " << col;
    }
}

TEST_F(SensorUpdate, ChoicesSelectTheSummaries) {
  struct Case {
    // Pointers to members let the table name settings without tying the cases to one settings
    // object; the loop applies them to SensorOptions.
    std::vector<int32_t SensorSettings::*> on;
    int32_t centerLaser;
    std::vector<std::string> calls;
  };
  using S = SensorSettings;
  const Case cases[] = {
      // Without a centre laser the texture centre is skipped, the rut centre is not.
      {{&S::databaseSensorUpdateRuttingCenter, &S::databaseSensorUpdateTextureCenter}, 0, {"rutCenter 2 5"}},
      {{&S::databaseSensorUpdateTextureCenter}, 1, {"texFault 2 2 5"}},
      // One ride-number choice runs the computation once.
      {{&S::databaseSensorUpdateRideRWP}, 1, {"rideNumbers 2 5"}},
      {{&S::databaseSensorUpdateRideLWP, &S::databaseSensorUpdateRideAverage}, 1, {"rideNumbers 2 5"}},
      // The profile index boxes run nothing.
      {{&S::databaseSensorUpdateProfileIndexLWP, &S::databaseSensorUpdateProfileIndexAverage}, 1, {}},
  };
  for (const Case& c : cases) {
    Calls.clear();
    for (auto f : c.on) SensorOptions.*f = 1;
    SetVanOptions.CenterLaser = c.centerLaser;
    CurrentSet = 4;
    // With argument 1 no dialog is opened, so no answer is scripted here.
    EXPECT_EQ(UpdateDbSensorResults(1), 0);
    std::vector<std::string> want = c.calls;
    want.push_back("select 4");
    EXPECT_EQ(Calls, want);
    // The flags are cleared again so that the next case starts with no summary chosen.
    for (auto f : c.on) SensorOptions.*f = 0;
  }
  // The batch run keeps the exclusions as they are.
  EXPECT_EQ(FunctionKeyExclusions[3][0], 1);
  // A reset would have left 10 here and 0 in the cell checked above.
  EXPECT_EQ(FunctionKeyExclusions[12][0], 1);
}

TEST_F(SensorUpdate, WithNoBoxTickedItOnlyResetsClosesTheGraphAndReturns) {
  GraphWindowOpen = 1;
  script::Push("PRESS 1");
  EXPECT_EQ(UpdateDbSensorResults(0), 0);
  // Closing the graph and returning to the starting set do not depend on a summary having been
  // chosen.
  EXPECT_EQ(Calls, (std::vector<std::string>{"closeGraph", "select 4"}));
  EXPECT_EQ(FunctionKeyExclusions[12][0], 10);
  EXPECT_EQ(CurrentSet, 4);
}

TEST_F(SensorUpdate, CancelInTheDialogKeepsTheBoxesAndRunsNothing) {
  // Box 1510 is the left IRI choice and box 1649 sets RutInAverage(0), as the checks below show.
  // Both values are stored although the dialog is then left with button 2.
  script::Push("CHECK 1510 1");
  script::Push("CHECK 1649 1");
  script::Push("PRESS 2");
  // Starting from 0 proves that the 1 found afterwards came from the dialog.
  RutInAverage(0) = 0;
  EXPECT_EQ(UpdateDbSensorResults(0), 0);
  EXPECT_TRUE(Calls.empty());
  EXPECT_EQ(SensorOptions.databaseSensorUpdateIRILWP, 1);
  EXPECT_EQ(RutInAverage(0), 1);
  EXPECT_EQ(FunctionKeyExclusions[12][0], 1);  // not reset
  // The fixture does not restore this value, so the test does it itself.
  RutInAverage(0) = 0;
}

// The cancel is raised inside the left rut summary, so that one completes and the right rut
// summary never starts. The starting set is still selected again, and the update returns 1 with
// both the cancel flag and the batch state cleared.
TEST_F(SensorUpdate, ACancelEndsTheUpdateAfterTheRunningSummary) {
  for (int32_t* f : AllChoices()) *f = 1;
  CancelAt = "rutLwp 2 5";
  BatchState = 1;
  EXPECT_EQ(UpdateDbSensorResults(1), 1);
  EXPECT_EQ(Calls, (std::vector<std::string>{"iriLwp 2 5", "iriRwp 2 5", "hri 2 5", "rutLwp 2 5", "select 4"}));
  EXPECT_EQ(CancelRequested, 0);
  EXPECT_EQ(BatchState, 0);
}

// The main window's update in timer steps, over marked records 2..5 of
// sets 1, 1, 2, 2: a summary over the records of one set a step, the gyro
// summary once, the Ride Numbers a record a step; between the steps the
// progress window stays open with the last record's line and the timer is
// armed; at the end both are gone and the set of the start is current.
class SteppedSensorUpdate : public SensorUpdate {
 protected:
  void SetUp() override {
    SensorUpdate::SetUp();
    // The index is the record number: records 2 and 3 are in set 1, records 4 and 5 in set 2.
    // Records 0, 1 and 6 lie outside the marked range, so they must not show up in a call.
    const int32_t sets[] = {1, 1, 1, 1, 2, 2, 1};
    RoadSectionCount = 0;
    for (int32_t set : sets) RoadSectionTable[size_t(RoadSectionCount++)].Set = set;
    // The recorders now close the progress window themselves, so finding it open after a step
    // proves that the step opened it again.
    ShowAsSummaries = true;
    // One choice for each way of splitting the work: by set, once for the whole run, and record by
    // record.
    SensorOptions.databaseSensorUpdateIRILWP = 1;
    SensorOptions.databaseSensorUpdateGyro = 1;
    SensorOptions.databaseSensorUpdateRideRWP = 1;
  }
  void TearDown() override {
    // The timer goes first, so that a test that failed midway leaves no update ticking while the
    // records are cleared.
    KillTimer(MainWindowHandle, kSensorUpdateTimer);
    for (int32_t i = 0; i < RoadSectionCount; ++i) RoadSectionTable[size_t(i)] = RoadSectionRecord{};
    RoadSectionCount = 0;
    CloseProgress();
    SensorUpdate::TearDown();
  }
  // Runs the steps to the end: the progress line seen after each step
  // that left more to do.
  std::vector<std::string> RunSteps() {
    std::vector<std::string> shown;
    int r = 0;
    // A step returns 0 while work remains, 1 when it ended the update and 2 when none is running.
    // The limit of 50 keeps a step that never finishes from hanging the test.
    while ((r = SensorUpdateStep()) == 0 && shown.size() < 50) {
      EXPECT_EQ(StatusWindowOpen, 1);
      EXPECT_TRUE(TimerRunning(MainWindowHandle, kSensorUpdateTimer));
      EXPECT_EQ(SensorUpdateRunning, 1);
      // The window is read only when open; a failed check above does not stop the loop.
      shown.push_back(StatusWindowOpen == 1 ? StatusWindow->GetText(1490) : "");
    }
    EXPECT_EQ(r, 1);
    EXPECT_EQ(StatusWindowOpen, 0);
    EXPECT_FALSE(TimerRunning(MainWindowHandle, kSensorUpdateTimer));
    EXPECT_EQ(SensorUpdateRunning, 0);
    EXPECT_EQ(SensorUpdateStep(), 2);  // a stray tick does nothing
    return shown;
  }
};

TEST_F(SteppedSensorUpdate, RunsInTimerStepsShowingTheRecordsBetweenThem) {
  script::Push("PRESS 1");
  ASSERT_EQ(StartSensorUpdate(), 0);
  EXPECT_TRUE(TimerRunning(MainWindowHandle, kSensorUpdateTimer));
  EXPECT_TRUE(Calls.empty());  // the first summary runs at the first tick
  // A second start while one is running is turned away with 2; the single scripted answer was
  // already used by the first.
  EXPECT_EQ(StartSensorUpdate(), 2);
  const std::vector<std::string> steps = {"iriLwp 2 3",      "iriLwp 4 5",      "gyro", "rideNumbers 2 2",
                                          "rideNumbers 3 3", "rideNumbers 4 4", "rideNumbers 5 5"};
  // The step that ends the run returns 1 and closes the window, so its line is not collected:
  // seven steps show six lines.
  EXPECT_EQ(RunSteps(), std::vector<std::string>(steps.begin(), steps.end() - 1));
  std::vector<std::string> want = steps;
  want.push_back("select 4");
  EXPECT_EQ(Calls, want);
  EXPECT_EQ(CurrentSet, 4);
  EXPECT_EQ(FunctionKeyExclusions[12][0], 10);  // reset as the menu's update does
}

TEST_F(SteppedSensorUpdate, ACancelEndsItAfterTheRunningStep) {
  CancelAt = "rideNumbers 3 3";
  script::Push("PRESS 1");
  ASSERT_EQ(StartSensorUpdate(), 0);
  // The cancelled step ends the run, so "rideNumbers 3 3" is in the call log below but not among
  // the lines shown.
  EXPECT_EQ(RunSteps(), (std::vector<std::string>{"iriLwp 2 3", "iriLwp 4 5", "gyro", "rideNumbers 2 2"}));
  EXPECT_EQ(Calls, (std::vector<std::string>{"iriLwp 2 3", "iriLwp 4 5", "gyro", "rideNumbers 2 2",
                                             "rideNumbers 3 3", "select 4"}));
  EXPECT_EQ(CancelRequested, 0);
}

TEST_F(SteppedSensorUpdate, ACancelledDialogStartsNothing) {
  script::Push("PRESS 2");
  // Here 1 means the dialog was cancelled, unlike the 2 returned when an update is already
  // running.
  EXPECT_EQ(StartSensorUpdate(), 1);
  EXPECT_EQ(SensorUpdateRunning, 0);
  EXPECT_FALSE(TimerRunning(MainWindowHandle, kSensorUpdateTimer));
  EXPECT_EQ(SensorUpdateStep(), 2);
  EXPECT_TRUE(Calls.empty());
}

// What the dialog shows in its Min and Max fields on opening.
std::string ShownMin, ShownMax, ShownUnit;
bool PeekingSensorProc(Dialog& dlg, DlgMsg msg, int id, int code) {
  // The real procedure runs first, because the fields hold their opening values only after it has
  // handled Init.
  const bool r = SensorDlgProc(dlg, msg, id, code);
  if (msg == DlgMsg::Init) {
    ShownMin = dlg.GetText(1874);
    ShownMax = dlg.GetText(1875);
    ShownUnit = dlg.GetText(1877);
  }
  return r;
}

// The range is stored in inches whichever unit is shown: 12.7 mm is stored as 12.7 / 25.4 = 0.5. A
// negative minimum is stored as 0, and text after the number is ignored, so "25.4abc" gives 1.0.
TEST_F(SensorUpdate, TheFaultingRangeInEitherUnit) {
  struct Case {
    int32_t metric;
    const char* min;
    const char* max;
    double storedMin, storedMax;
    const char* shownMax;
    const char* unit;
  };
  const Case cases[] = {
      {1, "2.54", "12.7", 0.1, 0.5, "12.7", "mm"},
      {0, "-0.3", "0.75", 0.0, 0.75, "0.75", "in"},
      {1, "-5", "25.4abc", 0.0, 1.0, "25.4", "mm"},
  };
  for (const Case& c : cases) {
    MetricUnits = c.metric;
    script::Push(Format("SET 1874 %s", c.min));
    script::Push(Format("SET 1875 %s", c.max));
    script::Push("PRESS 1");
    RunModalDialog(MainWindowHandle, SensorTemplate(), SensorDlgProc);
    EXPECT_NEAR(SensorOptions.databaseSensorUpdateMinimumValueSummaries, c.storedMin, 1e-12) << c.min;
    EXPECT_NEAR(SensorOptions.databaseSensorUpdateMaximumValueSummaries, c.storedMax, 1e-12) << c.max;
    // The dialog is opened a second time only to see how the stored values are shown, and is then
    // cancelled.
    script::Push("PRESS 2");
    RunModalDialog(MainWindowHandle, SensorTemplate(), PeekingSensorProc);
    EXPECT_EQ(ShownMax, c.shownMax);
    EXPECT_EQ(ShownUnit, c.unit);
  }
}

// Which boxes the dialog shows once it has opened.
std::vector<int> HiddenBoxes;
bool HidingSensorProc(Dialog& dlg, DlgMsg msg, int id, int code) {
  const bool r = SensorDlgProc(dlg, msg, id, code);
  if (msg == DlgMsg::Init) {
    HiddenBoxes.clear();
    // Qt's isHidden tells whether the box itself was hidden, while isVisible would also be false
    // merely because the dialog is not on screen yet.
    for (const ControlDef& c : SensorTemplate().controls)
      if (c.kind == Ctl::CheckBox && dlg.ControlWindow(c.id) && dlg.ControlWindow(c.id)->isHidden())
        HiddenBoxes.push_back(c.id);
  }
  return r;
}

// Accepting the dialog writes the boxes back to the settings, so a hidden box must carry its
// setting through unchanged: the Profile Index average stays 1 though its box cannot be seen.
TEST_F(SensorUpdate, TheHiddenBoxesGiveBackTheirSettings) {
  SensorOptions.databaseSensorUpdateRideRWP = 1;
  SensorOptions.databaseSensorUpdateProfileIndexAverage = 1;
  script::Push("PRESS 1");
  RunModalDialog(MainWindowHandle, SensorTemplate(), HidingSensorProc);
  EXPECT_EQ(SensorOptions.databaseSensorUpdateRideRWP, 1);
  EXPECT_EQ(SensorOptions.databaseSensorUpdateProfileIndexAverage, 1);
  EXPECT_EQ(SensorOptions.databaseSensorUpdateRideLWP, 0);
  // The Ride Numbers, which the update computes, are chosen where the user
  // sees them; only the Profile Index boxes, which nothing reads, are hidden.
  EXPECT_EQ(HiddenBoxes, (std::vector<int>{1899, 1900, 1901}));
  // Counts the template's check boxes, hidden ones included, since hiding happens only when the
  // dialog opens.
  int boxes = 0;
  for (const ControlDef& c : SensorTemplate().controls) boxes += c.kind == Ctl::CheckBox;
  EXPECT_EQ(boxes, 25);
}

class AverageSpeed : public SensorUpdate {
 protected:
  void SetUp() override {
    SensorUpdate::SetUp();
    // FillRecordAverageSpeed renames caption 26, so the captions are set afresh both here and in
    // TearDown.
    InitFieldCaptions();
    savedWidth_ = ColumnWidths[26];
    VehicleSpeedTable.assign(VehicleSpeedCapacity, VehicleSpeedEntry{});
    // Each entry is an image and its speed. The images sit on the limits of the records added
    // below, none lies from 201 to 299, and the 90 at image 500 belongs to no record, so counting
    // it would show in a mean.
    const VehicleSpeedEntry speeds[] = {{100, 30}, {150, 31}, {200, 32}, {300, 30}, {350, 31}, {500, 90}};
    for (size_t i = 0; i < std::size(speeds); ++i) VehicleSpeedTable[i] = speeds[i];
    VehicleSpeedCount = int32_t(std::size(speeds));
    RoadSectionCount = 0;
  }
  void TearDown() override {
    for (int32_t i = 0; i < RoadSectionCount; ++i) RoadSectionTable[size_t(i)] = RoadSectionRecord{};
    RoadSectionCount = 0;
    VehicleSpeedCount = 0;
    InitFieldCaptions();
    ColumnWidths[26] = savedWidth_;
    RoadSectionsChanged = 0;
    SensorUpdate::TearDown();
  }
  // Appends a record; fsta is the value already in the field, which shows later whether the record
  // was written or left alone.
  void Add(int32_t set, int32_t start, int32_t end, int32_t fsta) {
    RoadSectionRecord& r = RoadSectionTable[size_t(RoadSectionCount++)];
    r = RoadSectionRecord{};
    r.Set = set;
    r.StartImage = start;
    r.EndImage = end;
    r.FSta = fsta;
  }
  uint8_t savedWidth_ = 0;
};

// Both end images count: images 100, 150 and 200 give 93 / 3 = 31. Images 300 and 350 give 61 / 2
// = 30.5, stored as 30, which tells truncation from rounding up.
TEST_F(AverageSpeed, EachRecordGetsTheTruncatedMeanOfItsSpeeds) {
  Add(1, 100, 200, -1);  // 30, 31, 32
  Add(1, 300, 350, -1);  // 30, 31
  Add(1, 201, 299, -1);  // no speed: kept
  Add(0, 100, 200, -1);  // no set: kept
  // Width 0 stands for a column that is not shown; the run is expected to widen it to 6 so that
  // the result can be seen.
  ColumnWidths[26] = 0;
  EXPECT_EQ(FieldCaptions[26], "FSta");
  EXPECT_EQ(FillRecordAverageSpeed(), 0);
  EXPECT_EQ(RoadSectionTable[0].FSta, 31);
  EXPECT_EQ(RoadSectionTable[1].FSta, 30);
  EXPECT_EQ(RoadSectionTable[2].FSta, -1);
  EXPECT_EQ(RoadSectionTable[3].FSta, -1);
  EXPECT_EQ(FieldCaptions[26], "AvgSp");
  EXPECT_EQ(ColumnWidths[26], 6);
  EXPECT_EQ(RoadSectionsChanged, 1);
  EXPECT_EQ(CurrentSet, 4);  // back to the set of the start
  // Twice: the caption stays, a shown column keeps its width.
  ColumnWidths[26] = 9;
  // The second run meets a caption already renamed and a width other than 0, and must change
  // neither.
  FillRecordAverageSpeed();
  EXPECT_EQ(FieldCaptions[26], "AvgSp");
  EXPECT_EQ(ColumnWidths[26], 9);
}

}  // namespace
