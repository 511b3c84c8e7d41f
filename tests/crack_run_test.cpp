// The crack detection run, its ticks fired by hand through the program's
// timer procedure: the records and camera-7 entries it visits, its report,
// progress, summary, Escape, the picture on show, the refusals of its
// command, its option dialogs and the outline of the zone on the line scan.
#include "app/main_menu.h"
#include "app/main_window.h"
#include "app/record_list.h"
#include "crack/run.h"
#include "crack/services.h"
#include "crack/settings.h"
#include "platform/timers.h"
#include "roaddb/record.h"
#include "roaddb/small_dialogs.h"
#include "setdata/services.h"
#include "shell/build_switches.h"
#include "shell/db_messages.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/status_window.h"
#include "tests/test_util.h"
#include "viewer/services.h"
#include "viewer/settings.h"
#include "imaging/services.h"
#include "imagetools/services.h"
#include "maps/services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>
#include <string>
#include <vector>

namespace {

using namespace kv;

// What the run asked of the rest of the program.
struct Recorded {
  // The lists hold different things: processed takes positions in the camera-7 log, shown takes
  // image numbers. The last picture of the second record is 10 in the one and 1860 in the other.
  std::vector<int32_t> selects, processed, shown;
  int saves = 0, restores = 0;
  int32_t skip = 0;
  std::vector<int64_t> clock;  // the times it reads, in turn; then 1.5 s more each time
  size_t clockRead = 0;
  // Milliseconds since midnight. With no scripted times the first reading is 36001500, which
  // prints as 10:00:01.
  int64_t last = 36000000;     // 10:00:00
};
// SetUp empties it before each CrackRun test. A test that starts a second run and checks its
// counts or lists has to empty them again itself.
Recorded g;

// A non-zero return tells the run that the set has no data. CurrentSet changes only on success, so
// after set 9 the set selected before stays current.
int RecordSelect(int32_t set, int32_t) {
  g.selects.push_back(set);
  if (set == 9) return 1;  // a set without data
  CurrentSet = set;
  return 0;
}
int RecordProcess(int32_t index) {
  g.processed.push_back(index);
  return 0;
}
int RecordShow(int32_t image, int, int32_t, int) {
  g.shown.push_back(image);
  return 0;
}
// Scripted times are used up first. After them each reading is 1.5 s past the last one returned,
// so a picture timed by two successive readings takes 1.5 s.
int64_t ReadClock() {
  g.last = g.clockRead < g.clock.size() ? g.clock[g.clockRead] : g.last + 1500;
  ++g.clockRead;
  return g.last;
}

RoadSectionRecord CrackRunRecord(int32_t set, int32_t start, int32_t end) {
  RoadSectionRecord r;
  r.Set = set;
  r.StartImage = start;
  r.EndImage = end;
  return r;
}

// Runs the detection with its calls for selecting, processing, showing, position, skip distance
// and clock replaced by recorders, while the timers, report file and status window are the
// program's own. The program state it touches is global, so SetUp copies what TearDown puts back.
class CrackRun : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    // Four entries are enough because no test here passes more than four records to SetRecords. A
    // test with a longer list must raise this number, or the records beyond it stay changed for
    // later tests.
    saved_.table.assign(RoadSectionTable.begin(), RoadSectionTable.begin() + 4);
    saved_.count = RoadSectionCount;
    saved_.current = CurrentRecord;
    saved_.end = SelectionEndRecord;
    saved_.set = CurrentSet;
    saved_.data = DataPath;
    saved_.log = ImageLogTables[kLogCamera7];
    saved_.settings = AutoCrackSettings;
    saved_.options = CrackOptions;
    // The index counts from zero, so 6 is camera 7, the line scan that must be on show before the
    // start command goes on.
    saved_.shown = CameraShown[6];
    saved_.range = LinescanImageRange;
    g = {};
    DataPath = dir.path();
    CurrentSet = 1;
    // Entries every 6 frames from 1800 to 1866.
    ImageLogTable& t = ImageLogTables[kLogCamera7];
    t.entries.clear();
    // Gives twelve entries, at positions 0 to 11. An image's position is (image - 1800) / 6, so
    // 1830 is at 5 and 1860 at 10.
    for (int32_t i = 1800; i <= 1866; i += 6) t.entries.push_back({i});
    t.count = int32_t(t.entries.size());
    LogFindHints[kLogCamera7] = 0;
    // The first record covers log positions 0 to 5 and the second 6 to 10. Position 11, image
    // 1866, belongs to neither, so a run that overshoots its last record shows up.
    SetRecords({CrackRunRecord(1, 1800, 1830), CrackRunRecord(1, 1836, 1860)});
    CurrentRecord = 0;
    SelectionEndRecord = 1;
    AutoCrackSettings = {1, 1, 1, 2, 0.495, 0.505};
    AutoCrackStartImage = 1800;
    AutoCrackStop = 0;
    AutoCrackRun = {};
    CameraShown[6] = 1;
    // The picture on show starts at image 1812, log position 2, which differs from the start of
    // the first record. Tests can thus tell which of the two a run started from.
    LinescanImageRange = {1812, 1818};
    // The defaults go in first, so a call that is not replaced below keeps the program's own
    // function.
    AutoCrackCalls = DefaultAutoCrackCalls();
    AutoCrackCalls.selectSet = RecordSelect;
    AutoCrackCalls.processImage = RecordProcess;
    AutoCrackCalls.displayImages = RecordShow;
    AutoCrackCalls.savePosition = [] { return ++g.saves, 0; };
    AutoCrackCalls.restorePosition = [] { return ++g.restores, 0; };
    // Reads g.skip when called, so a test can change the distance after SetUp.
    AutoCrackCalls.skipFeet = [] { return g.skip; };
    AutoCrackCalls.clock = ReadClock;
  }
  void TearDown() override {
    // A failed or half-finished test can leave a step armed. Both timers are stopped before the
    // real calls return, so that no later firing runs the detection on restored data.
    KillTimer(MainWindowHandle, kAutoCrackRecordTimer);
    KillTimer(MainWindowHandle, kAutoCrackImageTimer);
    CloseProgress();
    AutoCrackCalls = DefaultAutoCrackCalls();
    std::copy(saved_.table.begin(), saved_.table.end(), RoadSectionTable.begin());
    RoadSectionCount = saved_.count;
    CurrentRecord = saved_.current;
    SelectionEndRecord = saved_.end;
    CurrentSet = saved_.set;
    DataPath = saved_.data;
    ImageLogTables[kLogCamera7] = saved_.log;
    AutoCrackSettings = saved_.settings;
    CrackOptions = saved_.options;
    CameraShown[6] = saved_.shown;
    LinescanImageRange = saved_.range;
    AutoCrackStop = 0;
    CancelRequested = 0;
    ScriptedTest::TearDown();
  }
  // Overwrites only the front of the table. Entries past the new count keep their old contents,
  // and RoadSectionCount is what marks them as not in use.
  static void SetRecords(const std::vector<RoadSectionRecord>& records) {
    std::copy(records.begin(), records.end(), RoadSectionTable.begin());
    RoadSectionCount = int32_t(records.size());
  }
  // Fires the armed timer until none is, each step leaving at most one of
  // the two armed; the steps taken.
  static int Ticks(int most = 1000) {
    int n = 0;
    // The limit ends the loop if a run keeps arming itself. A small one halts a run midway:
    // Ticks(2) does the record step and the first picture, leaving the next picture armed.
    for (; n < most; ++n) {
      const bool record = TimerRunning(MainWindowHandle, kAutoCrackRecordTimer);
      const bool image = TimerRunning(MainWindowHandle, kAutoCrackImageTimer);
      EXPECT_FALSE(record && image) << "both timers armed before step " << n;
      if (record) FireTimer(MainWindowHandle, kAutoCrackRecordTimer);
      else if (image) FireTimer(MainWindowHandle, kAutoCrackImageTimer);
      else break;
    }
    return n;
  }
  // Between steps a run exists only as an armed timer, so false means that none was started or
  // that it has ended.
  static bool Armed() {
    return TimerRunning(MainWindowHandle, kAutoCrackRecordTimer) ||
           TimerRunning(MainWindowHandle, kAutoCrackImageTimer);
  }
  // The record numbers are those shown to the user, counted from 1: a run over table entries 0 and
  // 1 gives first 1 and ended 2.
  static std::string Summary(int done, int images, int first, int ended) {
    return "|Auto Crack Complete. Number Recs Done=" + std::to_string(done) +
           " Number Images Processed=" + std::to_string(images) + " \n Started Record:" + std::to_string(first) +
           ". Ended Record:" + std::to_string(ended) + " ";
  }
  std::string Report() const { return kvtest::ReadFile(dir.path() + "CrackDetection.rep"); }
  std::string Warning() const { return "|Warning. See file " + dir.path() + "CrackDetection.rep for messages"; }
  // Both ends are included: Range(0, 10) has eleven values.
  static std::vector<int32_t> Range(int32_t from, int32_t to) {
    std::vector<int32_t> v;
    for (int32_t i = from; i <= to; ++i) v.push_back(i);
    return v;
  }

  kvtest::TempDir dir;
  struct Saved {
    std::vector<RoadSectionRecord> table;
    int32_t count, current, end, set;
    std::string data;
    ImageLogTable log;
    AutoCrackSet settings;
    CrackSettings options;
    int32_t shown;
    std::array<int32_t, 2> range;
  } saved_;
};

TEST_F(CrackRun, TwoRecordsVisitEveryCameraSevenEntryOfTheirImages) {
  // The planted line must be gone at the end. The empty report checked below shows that a start
  // clears the file as well as that no error was added.
  kvtest::WriteFile(dir.path() + "CrackDetection.rep", "an old run's line\r\n");
  script::Push("CHECK " + std::to_string(kAutoCrackRecordsMode) + " 1");
  // The dialog proposes the picture on show, 1812. Without this line the first record would begin
  // at log position 2 instead of 0.
  script::Push("SET " + std::to_string(kAutoCrackStartImage) + " 00:01:00:00");
  AutoCrackStartCommand();
  EXPECT_EQ(DbErrorText, "White Marks / Crack Detection");
  EXPECT_EQ(DialogLine2, " From Rec 1 to Rec 2");
  EXPECT_GT(Ticks(), 0);
  // 1800 .. 1830 for the first record, 1836 .. 1860 for the second.
  EXPECT_EQ(g.processed, Range(0, 10));
  EXPECT_EQ(g.shown.size(), 11u);
  EXPECT_EQ(g.shown.front(), 1800);
  EXPECT_EQ(g.shown.back(), 1860);
  EXPECT_EQ(g.saves, 1);
  EXPECT_EQ(g.restores, 1);
  EXPECT_EQ(Report(), "");
  EXPECT_EQ(script::Messages(), std::vector<std::string>{Summary(2, 11, 1, 2)});
  EXPECT_EQ(AutoCrackRun.timedImages, 11);
  // Each picture lasts 1.5 s by the replaced clock and counts as one whole second, so eleven
  // pictures give 11 and not 16.
  EXPECT_EQ(AutoCrackRun.timedSeconds, 11);
  EXPECT_EQ(AutoCrackRun.startTimeText, "10:00:01 ");
  EXPECT_EQ(StatusWindowOpen, 0);
}

TEST_F(CrackRun, MissingSetsAndImagesAreReportedAndTheRunGoesOn) {
  // A record far past the log, a set without data, then a good record.
  SetRecords({CrackRunRecord(1, 1800, 1812), CrackRunRecord(1, 2500, 2600), CrackRunRecord(9, 1800, 1900), CrackRunRecord(1, 1854, 1866)});
  // Record positions count from zero, so 3 takes in the fourth record.
  SelectionEndRecord = 3;
  StartAutoCrack();
  Ticks();
  // Record 1 gives positions 0 to 2 and record 4 gives 9 to 11. The two between add none: the log
  // ends at 1866, far below 2500, and set 9 is refused.
  EXPECT_EQ(g.processed, (std::vector<int32_t>{0, 1, 2, 9, 10, 11}));
  // At 30 frames a second image 2500 is 83 seconds and 10 frames, hence 00:01:23:10.
  EXPECT_EQ(Report(), "ERROR. Cant find image 00:01:23:10 in log_7.1 Rec=2 \r\n"
                      "ERROR. Cant find data for set=9 \r\n");
  EXPECT_EQ(AutoCrackRun.errorLines, 2);
  // The warning comes before the summary, and only when the report has lines. Records that failed
  // still count as done, so it says four records but six pictures.
  EXPECT_EQ(script::Messages(), (std::vector<std::string>{Warning(), Summary(4, 6, 1, 4)}));
}

TEST_F(CrackRun, TheTypedStartImageServesTheFirstRecordOnly) {
  AutoCrackStartImage = 1818;
  SetRecords({CrackRunRecord(1, 1800, 1830), CrackRunRecord(1, 1836, 1860)});
  StartAutoCrack();
  Ticks();
  // Image 1818 is at position 3. The second record begins at its own start, 1836 at position 6, so
  // the positions run on without a gap.
  EXPECT_EQ(g.processed, Range(3, 10));
  // A start between two entries takes the lower one.
  g = {};
  script::ClearMessages();
  AutoCrackRun.imagesProcessed = 0;
  // 1803 lies between the entries 1800 and 1806, so the run begins at position 0.
  AutoCrackStartImage = 1803;
  StartAutoCrack();
  Ticks();
  EXPECT_EQ(g.processed, Range(0, 10));
}

TEST_F(CrackRun, EscapeStopsAfterThePictureInProgress) {
  // Escape stops every job: the other jobs' flags come back as they were.
  const auto flags = std::make_tuple(MapJobStop, ThumbnailJobStop, ImageCheckStop, CustomImageReportStop,
                                     DisplaySetStop, AutoDigitizing);
  StartAutoCrack();
  Ticks(4);  // the record step and three pictures
  ASSERT_EQ(g.processed.size(), 3u);
  ListKeyDown(27);
  EXPECT_EQ(AutoCrackStop, 1);
  Ticks();
  // Position 3 was already armed when Escape came, so it is still processed. The run then ends in
  // the usual way, with the position restored and a summary.
  EXPECT_EQ(g.processed, Range(0, 3));
  EXPECT_EQ(g.restores, 1);
  EXPECT_EQ(script::Messages(), std::vector<std::string>{Summary(1, 4, 1, 1)});
  // The order of names must match the make_tuple above, since values are handed back by place.
  std::tie(MapJobStop, ThumbnailJobStop, ImageCheckStop, CustomImageReportStop, DisplaySetStop, AutoDigitizing) = flags;
}

TEST_F(CrackRun, ThePictureOnShowIsTheOnlyOneOfAnImageRun) {
  AutoCrackSettings.rangeMode = 0;
  StartAutoCrack();
  EXPECT_EQ(DialogLine2, " In Image 00:01:00:12");
  // One step for the record and one for the picture; no further step is armed.
  EXPECT_EQ(Ticks(), 2);
  EXPECT_EQ(g.processed, std::vector<int32_t>{2});
  // Unlike a range run, a run on one picture does not go back to the saved position, and its
  // summary counts no record as done.
  EXPECT_EQ(g.restores, 0);
  EXPECT_EQ(script::Messages(), std::vector<std::string>{Summary(0, 1, 1, 1)});
  // A picture on show that the log lacks: reported, and the run ends as a
  // range run does.
  g = {};
  script::ClearMessages();
  AutoCrackRun.imagesProcessed = 0;
  // Image 5000 is past the end of the log. It is 166 seconds and 20 frames, the 00:02:46:20 of the
  // report line.
  LinescanImageRange = {5000, 5006};
  StartAutoCrack();
  Ticks();
  EXPECT_TRUE(g.processed.empty());
  EXPECT_EQ(g.restores, 1);
  EXPECT_EQ(Report(), "ERROR. Cant find image 00:02:46:20 in log_7.1 Rec=1 \r\n");
  EXPECT_EQ(script::Messages(), (std::vector<std::string>{Warning(), Summary(1, 0, 1, 1)}));
}

TEST_F(CrackRun, ProgressLinesAndTheAverageOfTimedPictures) {
  // The first picture from 10:00:00.000 to 10:00:02.500, the second across midnight.
  g.clock = {36000000, 36000000, 36002500, 86399000, 500};
  StartAutoCrack();
  Ticks(2);
  ASSERT_NE(StatusWindow, nullptr);
  // The text is written before the picture is timed, so during the first picture the average is
  // still 0.0 and no last time is shown.
  EXPECT_EQ(StatusWindow->GetText(1490), "Auto Crack in Progress. Recs1-2. Now Doing=1 0% Done  0.0sc/im Count=1 ");
  EXPECT_EQ(StatusWindow->GetText(1644), "Doing Image:00:01:00:00 Process Started at:10:00:00   Last Image:");
  Ticks(1);
  // Image 1806 is 6 of the 30 frames from 1800 to 1830, which is 20 %. The average is 2.0 because
  // the 2.5 s of the first picture count as 2 whole seconds.
  EXPECT_EQ(StatusWindow->GetText(1490), "Auto Crack in Progress. Recs1-2. Now Doing=1 20% Done  2.0sc/im Count=2 ");
  EXPECT_EQ(StatusWindow->GetText(1644), "Doing Image:00:01:00:06 Process Started at:10:00:00   Last Image:10:00:02 ");
  EXPECT_EQ(AutoCrackRun.timedImages, 1);  // the picture across midnight is not timed
  EXPECT_EQ(AutoCrackRun.timedSeconds, 2);
  EXPECT_EQ(AutoCrackRun.lastImageTimeText, "00:00:00 ");
  // A record of one image shows 0 % done.
  Ticks();
  g = {};
  SetRecords({CrackRunRecord(1, 1812, 1812)});
  SelectionEndRecord = 0;
  StartAutoCrack();
  Ticks(2);
  // First and last image are the same, so there is no span to divide by and the share must come
  // out as 0. The cut at 50 characters leaves out the average and the count.
  EXPECT_EQ(StatusWindow->GetText(1490).substr(0, 50), "Auto Crack in Progress. Recs1-1. Now Doing=1 0% Do");
  Ticks();
  EXPECT_EQ(g.processed, std::vector<int32_t>{2});
}

TEST_F(CrackRun, ARangeEndingBeforeItStartsEndsAtItsFirstStep) {
  CurrentRecord = 1;
  SelectionEndRecord = 0;
  StartAutoCrack();
  EXPECT_EQ(Ticks(), 1);
  EXPECT_TRUE(g.processed.empty());
  // The summary still appears. It names record 2 as both first and last, because the run never
  // moved on from where it began.
  EXPECT_EQ(script::Messages(), std::vector<std::string>{Summary(0, 0, 2, 2)});
}

TEST_F(CrackRun, AStartDuringARunLeavesNoPictureStepOfTheOldRunArmed) {
  StartAutoCrack();
  Ticks(2);  // the record step, then a picture: the next picture is armed
  ASSERT_TRUE(TimerRunning(MainWindowHandle, kAutoCrackImageTimer));
  StartAutoCrack();
  EXPECT_TRUE(TimerRunning(MainWindowHandle, kAutoCrackRecordTimer));
  // If the old picture step stayed armed, two chains of steps would run side by side and pictures
  // would be processed out of turn.
  EXPECT_FALSE(TimerRunning(MainWindowHandle, kAutoCrackImageTimer));
  // Drops the first run's picture, so the list below shows that the second run begins again at
  // position 0.
  g.processed.clear();
  Ticks();
  EXPECT_EQ(g.processed, Range(0, 10));
}

TEST_F(CrackRun, WithBothDetectionsOffNothingStarts) {
  AutoCrackSettings.whiteMarks = AutoCrackSettings.cracks = 0;
  StartAutoCrack();
  EXPECT_FALSE(Armed());
  EXPECT_TRUE(script::Messages().empty());
  // One of them names the confirmation.
  struct Case {
    int32_t white, cracks;
    const char* title;
  } cases[] = {{1, 0, "White Marks Detection"}, {0, 1, "Crack Detection"}};
  for (const Case& c : cases) {
    AutoCrackSettings.whiteMarks = c.white;
    AutoCrackSettings.cracks = c.cracks;
    // Cancels the confirmation, so its title can be checked without a run being started.
    script::Push("PRESS 2");
    StartAutoCrack();
    EXPECT_EQ(DbErrorText, c.title);
    EXPECT_FALSE(Armed());
  }
}

TEST_F(CrackRun, TheRefusalsOfTheStartCommand) {
  const std::string lengthId = std::to_string(kAutoCrackMinLength), startId = std::to_string(kAutoCrackStartImage);
  // The name of a case also picks the state set up for it in the loop. Lines are used by the
  // dialogs in turn: in the confirmation case the first PRESS accepts the options and the second
  // declines the run.
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::string message;
  } cases[] = {
      {"line scan not shown", {}, "|ERROR. Open Pavement View Image (7) first"},
      {"skip distance", {}, "|ERROR. Change Skip 25 feet value to 0 and try again"},
      {"options cancelled", {"PRESS 2"}, ""},
      {"length too long", {"SET " + lengthId + " 100"}, "|ERROR. Invalid minimum crack length 100 inches"},
      {"length below 0", {"SET " + lengthId + " -1"}, "|ERROR. Invalid minimum crack length -1 inches"},
      {"start image", {"SET " + startId + " 00:01:00:30"}, "|ERROR. Invalid Start Image 00:01:00:30"},
      {"confirmation", {"PRESS 1", "PRESS 2"}, ""},
      {"report", {}, "|ERROR. Can not open or create file " + dir.path() + "none/CrackDetection.rep"},
  };
  for (const Case& c : cases) {
    script::ClearMessages();
    // Camera, skip distance and folder are set afresh for each case, so the cause of one refusal
    // does not carry over to the next.
    CameraShown[6] = std::string(c.what) == "line scan not shown" ? 0 : 1;
    g.skip = std::string(c.what) == "skip distance" ? 25 : 0;
    // The folder none/ is never created, so the report file cannot be opened.
    DataPath = std::string(c.what) == "report" ? dir.path() + "none/" : dir.path();
    for (const std::string& l : c.lines) script::Push(l);
    AutoCrackStartCommand();
    EXPECT_FALSE(Armed()) << c.what;
    EXPECT_EQ(script::Messages(), c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message})
        << c.what;
    // An unused line would mean that the command gave up before the dialog the line was meant for.
    EXPECT_TRUE(script::Empty()) << c.what;
    EXPECT_EQ(AutoCrackOptionsOpen, 0) << c.what;
    EXPECT_EQ(CrackZoneMarking.state, 0) << c.what;
  }
  EXPECT_TRUE(g.processed.empty());
}

TEST_F(CrackRun, TheOptionsDialogSetsWhatItShowsAtOnce) {
  AutoCrackSettings = {0, 0, 0, 7, 0.2, 0.3};
  // A radio sets the range mode when clicked, whatever ends the dialog; the
  // check boxes are never read back; the zone pick is disarmed at the end.
  script::Push("CHECK " + std::to_string(kAutoCrackRecordsMode) + " 1");
  script::Push("CHECK " + std::to_string(kAutoCrackCracks) + " 0");
  script::Push("PRESS " + std::to_string(kAutoCrackPickZone));
  script::Push("SET " + std::to_string(kAutoCrackMinLength) + " 12");
  script::Push("PRESS 2");
  RunModalDialog(MainWindowHandle, AutocrackOptionsTemplate(), DistressAutocrackOptionsDlgProc);
  EXPECT_EQ(AutoCrackDialogCancelled, 1);
  EXPECT_EQ(AutoCrackSettings.rangeMode, 1);
  // Both flags were 0 on entry and the script unticks the crack box, yet both end as 1: the dialog
  // switches them on itself.
  EXPECT_EQ(AutoCrackSettings.whiteMarks, 1);
  EXPECT_EQ(AutoCrackSettings.cracks, 1);
  EXPECT_EQ(AutoCrackSettings.minimumCrackLength, 7);  // Cancel reads nothing
  EXPECT_EQ(CrackZoneMarking.state, 0);
  EXPECT_EQ(AutoCrackOptionsOpen, 0);
  // OK reads the length and the start image; the one on show is proposed.
  script::Push("SET " + std::to_string(kAutoCrackMinLength) + " 12");
  RunModalDialog(MainWindowHandle, AutocrackOptionsTemplate(), DistressAutocrackOptionsDlgProc);
  EXPECT_EQ(AutoCrackDialogCancelled, 0);
  EXPECT_EQ(AutoCrackSettings.minimumCrackLength, 12);
  // No start image was typed, so OK takes the proposed one, the first of LinescanImageRange.
  EXPECT_EQ(AutoCrackStartImage, 1812);
}

TEST_F(CrackRun, TheDisplayDialogSetsTheFlagWhenClickedAndOkResetsTheMessages) {
  struct Case {
    int radio;
    const char* end;
    int32_t show, count;
  } cases[] = {{kAutoCrackDisplayOn, "PRESS 2", 1, 100}, {kAutoCrackDisplayOff, "PRESS 1", 0, 0},
               {kAutoCrackDisplayOn, "PRESS 1", 1, 0}};
  for (const Case& c : cases) {
    // Starts from the opposite flag, so a click without effect fails the test. The count starts at
    // 100 so that a reset to 0 by OK can be told from Cancel, which leaves it.
    CrackOptions = {1 - c.show, 100};
    script::Push("CHECK " + std::to_string(c.radio) + " 1");
    script::Push(c.end);
    AutoCrackDisplayCommand();
    EXPECT_EQ(CrackOptions.autocrackDisplayOption, c.show) << c.radio << c.end;
    EXPECT_EQ(CrackOptions.autocrackDisplayValue, c.count) << c.radio << c.end;
  }
}

TEST(CrackSwitch, OffTheCrackPixelsAreNotDrawnAndTheOverlayKeepsQuiet) {
  const CrackSettings saved = CrackOptions;
  for (int32_t enabled : {0, 1}) {
    // Switching off must replace both values, with 0 and 100; switching on must leave 1 and 3 as
    // they are.
    CrackOptions = {1, 3};
    ApplyAutoCrackSwitch(enabled);
    EXPECT_EQ(CrackOptions.autocrackDisplayOption, enabled == 0 ? 0 : 1);
    EXPECT_EQ(CrackOptions.autocrackDisplayValue, enabled == 0 ? 100 : 3);
  }
  CrackOptions = saved;
}

TEST_F(CrackRun, AReportThatCannotBeWrittenLosesTheLineUncounted) {
  AutoCrackRun.errorLines = 0;
  // The folder does not exist, so the append fails. The line is not kept for later: the report
  // checked at the end holds just the one from the second call.
  DataPath = dir.path() + "gone/";
  AppendAutoCrackReport("ERROR. Cant find data for set=3 ");
  EXPECT_EQ(AutoCrackRun.errorLines, 0);
  DataPath = dir.path();
  AppendAutoCrackReport("ERROR. Cant find data for set=3 ");
  EXPECT_EQ(AutoCrackRun.errorLines, 1);
  EXPECT_EQ(Report(), "ERROR. Cant find data for set=3 \r\n");
}

}  // namespace

namespace {

using namespace kv;

// Needs no records, log or replaced calls, so it does without the CrackRun fixture and puts back
// the one global it changes itself.
class CrackMenu : public kvtest::ScriptedTest {};

TEST_F(CrackMenu, TheImageMenuHoldsTheTwoItemsGreyedByTheSwitchAndTheHubRunsThemById) {
  std::vector<std::pair<int, std::string>> items;
  for (const PopupDef& p : CursorMenu())
    if (p.title == "Image")
      for (const MenuItemDef& i : p.items)
        if (i.id == 40332 || i.id == 40333) items.push_back({i.id, i.text});
  EXPECT_EQ(items, (std::vector<std::pair<int, std::string>>{{40332, "Crack Detection"},
                                                              {40333, "Crack Display Options"}}));
  bool greyed332 = false, greyed333 = false;
  for (const MenuSwitch& s : MainMenuSwitches())
    if (s.value == IsAutoCrackEnabled)
      for (int c : s.commands) {
        greyed332 = greyed332 || c == 40332;
        greyed333 = greyed333 || c == 40333;
      }
  EXPECT_TRUE(greyed332 && greyed333);
  // By id the command runs whatever the greying.
  const int32_t shown = CameraShown[6];
  // With the line scan not shown the command stops at its first refusal. That message is the proof
  // that the id reached the command, and no dialog opens.
  CameraShown[6] = 0;
  MainWindowCommand(40332);
  CameraShown[6] = shown;
  EXPECT_EQ(script::Messages(), std::vector<std::string>{"|ERROR. Open Pavement View Image (7) first"});
}

}  // namespace

// The run's steps follow one another at once: every timer it arms has no
// interval, so the run waits only on the events that came in meanwhile.
TEST_F(CrackRun, ItsStepsFollowOneAnotherWithoutWaiting) {
  StartAutoCrack();
  int steps = 0;
  // Steps by hand instead of through Ticks, because the interval has to be read while the timer is
  // still armed. The limit ends the loop if the run never does.
  for (; Armed() && steps < 1000; ++steps) {
    const int id = TimerRunning(MainWindowHandle, kAutoCrackRecordTimer) ? kAutoCrackRecordTimer : kAutoCrackImageTimer;
    EXPECT_EQ(TimerInterval(MainWindowHandle, id), 0) << steps;
    FireTimer(MainWindowHandle, id);
  }
  // More than two steps means that the check went past the record step and the first picture, to a
  // timer armed by a picture step.
  EXPECT_GT(steps, 2);
  EXPECT_FALSE(Armed());
}
