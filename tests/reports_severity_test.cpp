// The severity analysis: the classification of a record's samples into
// Low/Medium/High runs, the run over the marked records, the window's
// selection, marking, sorting and drawing, and its .c12 configuration.
#include "platform/script.h"
#include "platform/text.h"
#include "reports/services.h"
#include "reports/settings.h"
#include "roaddb/fields.h"
#include "roaddb/list_rows.h"
#include "roaddb/record.h"
#include "sensors/channels.h"
#include "setdata/services.h"
#include "shell/batch_log.h"
#include "shell/error_log.h"
#include "shell/folders.h"
#include "shell/status_window.h"
#include "test_util.h"

#include <QWidget>

#include <limits>
#include <vector>

using namespace kv;

namespace {

// Open bounds for SeverityWindowMatch: a finite mean cannot miss a range from -kInf to kInf, so
// the window test gets the mean back whatever its value.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Slot s holds the samples at images first, first + 1, ...
void FillSlot(int slot, int32_t kind, int32_t firstImage, const std::vector<float>& values) {
  // Emptying the slot first keeps an earlier, longer fill from showing through when a loop refills
  // the same slot.
  ClearChannelSlot(slot);
  for (size_t i = 0; i < values.size(); ++i) {
    ChannelImageNumbers[size_t(slot)][i] = firstImage + int32_t(i);
    ChannelValues[size_t(slot)][i] = values[i];
  }
  ChannelSampleCounts[size_t(slot)] = int32_t(values.size());
  SeverityChannels.kinds[size_t(slot)] = kind;
  // slotCount grows to cover this slot and does not shrink here: with slots 0 and 1 filled it is
  // 2, and refilling slot 0 leaves it at 2.
  SeverityChannels.slotCount = std::max(SeverityChannels.slotCount, slot + 1);
}

// Images 0..999 of the current set, inchesPerImage apart.
void FillDistances(int32_t inchesPerImage) {
  // The table gets its full capacity in blank entries, then 1000 pairs of image number and
  // distance in inches at the front. At 1320 inches an image, image 100 stands at 132000.
  ImageDistanceTable.assign(size_t(ImageDistanceCapacity), ImageDistanceEntry{});
  for (int32_t i = 0; i < 1000; ++i) ImageDistanceTable[size_t(i)] = {i, i * inchesPerImage};
  ImageDistanceCount = 1000;
}

// The analysis works on global tables and settings, so SetUp puts them into a known state: a
// window of one sample, no channels, no lines, zero totals and a single record in set 1. TearDown
// clears the lines, the tables' counts and the options again.
class SeverityTest : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    ReportOptions = ReportSettings{};
    SeverityRanges = SeverityRangeSet{};
    SeverityWindowSize() = 1;
    SeverityLines.clear();
    SeverityTotals = SeverityTotalValues{};
    SeverityOverflow = 0;
    SeverityMemoryFullCount = 0;
    SeverityVariable = kSeverityIri;
    ClearSeverityChannels();
    for (int s = 0; s < 4; ++s) ClearChannelSlot(s);
    RoadSectionTable.assign(size_t(RoadSectionCapacity), RoadSectionRecord{});
    RoadSectionCount = 1;
    RoadSectionRecord& r = RoadSectionTable[0];
    // Images 100 to 147 are 48 images of 1320 inches, 63360 inches or one mile, which agrees with
    // the posts 1.0 and 2.0 on the next line. Milepoints and shares checked below depend on this.
    r.Set = 1, r.StartImage = 100, r.EndImage = 147, r.Svy = 48 * 1320;
    r.FDiPost = 1.0f, r.TDiPost = 2.0f;
    // Tests that classify directly run no set selection, so the current set is made to agree with
    // the record's by hand.
    CurrentSet = 1;
    MetricUnits = 0;
    RoadSectionsChanged = 0;
    FillDistances(1320);
    // The path has to point at the temporary folder before the log starts, because the tests read
    // Errors.txt from there.
    DataPath = folder.path();
    StartErrorLog();
    SeverityWindow = SeverityWindowValues{};
    SeverityMarkedColumns.fill(0);
    SeverityMarkedColumnCount = 0;
  }
  void TearDown() override {
    SeverityLines.clear();
    ImageDistanceCount = 0;
    RoadSectionCount = 0;
    CurrentSet = 0;
    ReportOptions = ReportSettings{};
    ScriptedTest::TearDown();
  }
  // IRI ranges Low 0-100, Medium 100-200, High 200-300.
  static void IriRanges() { SeverityRanges.iri = {0, 100, 100, 200, 200, 300}; }
  kvtest::TempDir folder;
};

// A window of N has N/2 samples before sample j and the rest after it, so N 4 at j 3 covers
// samples 1 to 4. Where it would pass an end it is moved as a whole: N 5 at j 6 would be 4 to 8
// and becomes 3 to 7, sum 248.
TEST_F(SeverityTest, TheWindowCoversNSamplesAroundTheSampleBoundedAtBothEnds) {
  // Powers of two: the window's sum names the samples it holds.
  FillSlot(0, kChannelIriLwp, 100, {1, 2, 4, 8, 16, 32, 64, 128});
  struct Case {
    int32_t n, j;
    double sum;
  } cases[] = {
      {1, 3, 8},               // the sample alone
      {4, 3, 2 + 4 + 8 + 16},  // j-2 .. j+1
      {5, 0, 1 + 2 + 4 + 8 + 16},
      {4, 7, 16 + 32 + 64 + 128},      // moved back to end at the last sample
      {5, 6, 8 + 16 + 32 + 64 + 128},  // the same, N kept
      {0, 2, 4},                       // below 1 counts as 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Format("N %d j %d", c.n, c.j));
    SeverityWindowSize() = c.n;
    double mean = 0;
    // 1 means the mean lies in the range; the mean itself comes back through the last argument.
    ASSERT_EQ(SeverityWindowMatch(0, -1, -1, -kInf, kInf, c.j, mean), 1);
    // Mean times N gives the sum again. The std::max is for the case N 0, which averages over one
    // sample.
    EXPECT_DOUBLE_EQ(mean * std::max(c.n, 1), c.sum);
  }
  // The last case stored 0, so this shows that a size below 1 is raised in the setting itself, not
  // just for the calculation.
  EXPECT_EQ(SeverityWindowSize(), 1);
}

// The order is class first, channel second: Low is tried on both slots before Medium, and Medium
// on both before High. So 250 in slot 0 with 150 in slot 1 gives a Medium line of 150, although
// slot 0 alone would be High.
TEST_F(SeverityTest, ChannelsAreTestedInOrderAndTheFirstClassThatMatchesWins) {
  // A mean on the bound belongs to the range; A before B before C.
  struct Case {
    float a, b;
    double low, medium, high;  // the expected line value of each class
  } cases[] = {
      {100, 100, 100, 0, 0},  // on the Low/Medium bound: Low
      {50, 250, 50, 0, 0},    // LWP Low, RWP High: Low with the LWP mean
      {400, 150, 0, 150, 0},  // LWP in no range: RWP's Medium
      {250, 150, 0, 150, 0},  // the classes in turn: RWP's Medium before LWP's High
      {250, 900, 0, 0, 250},  // only LWP's High
  };
  IriRanges();
  for (const Case& c : cases) {
    SCOPED_TRACE(Format("%g %g", c.a, c.b));
    // ClassifySeverityRecord appends to the table, so without this the size check would fail from
    // the second case on.
    SeverityLines.clear();
    FillSlot(0, kChannelIriLwp, 100, {c.a});
    FillSlot(1, kChannelIriRwp, 100, {c.b});
    // This comes after the slots are filled and before the classification, the order used wherever
    // a test classifies directly.
    FindSeverityReference();
    ClassifySeverityRecord(100, 147, 0);
    // A single sample makes a single line, with its mean in the field of its class and 0 in the
    // other two.
    ASSERT_EQ(SeverityLines.size(), 1u);
    const SeverityLine& l = SeverityLines[0];
    EXPECT_EQ(l.low, float(c.low));
    EXPECT_EQ(l.medium, float(c.medium));
    EXPECT_EQ(l.high, float(c.high));
  }
}

// The samples stand at images 100 to 104. A run's end image is that of the first sample outside
// it, so 10 and 30 give 100 to 102 with the mean 20. 900 fits no range and makes no line, which
// leaves a gap from 103 to 104. The last run has no sample after it and reaches to the record's
// end, 147.
TEST_F(SeverityTest, RunsEndAtTheFirstSampleThatNoLongerBelongsToThem) {
  IriRanges();
  // Low, Low, Medium, none, Low.
  FillSlot(0, kChannelIriLwp, 100, {10, 30, 150, 900, 60});
  FindSeverityReference();
  ClassifySeverityRecord(100, 147, 0);
  ASSERT_EQ(SeverityLines.size(), 3u);
  struct Want {
    int32_t start, end;
    float low, medium;
  } want[] = {{100, 102, 20, 0}, {102, 103, 0, 150}, {104, 147, 60, 0}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(SeverityLines[i].set, 1);
    EXPECT_EQ(SeverityLines[i].startImage, want[i].start);
    EXPECT_EQ(SeverityLines[i].endImage, want[i].end);
    EXPECT_EQ(SeverityLines[i].low, want[i].low);
    EXPECT_EQ(SeverityLines[i].medium, want[i].medium);
  }
  // Milepoints on the distance posts: 1320 in an image from milepoint 1.
  EXPECT_NEAR(SeverityLines[0].fromMilepoint, 1.0, 1e-6);
  // Two images of 1320 inches are 220 feet, so the first run ends near milepoint 1.0417.
  EXPECT_NEAR(SeverityLines[0].toMilepoint, 1.0 + 2 * 1320 / 12.0 / 5280, 1e-6);
  // Both Low runs are added: 102 - 100 and 147 - 104 images, together 45 times 1320 or 59400
  // inches.
  EXPECT_DOUBLE_EQ(SeverityTotals.record[0], 2 * 1320 + 43 * 1320);
  EXPECT_DOUBLE_EQ(SeverityTotals.record[1], 1320);
  // The sample of 900 is counted too, although it belongs to no class.
  EXPECT_EQ(SeverityTotals.recordSamples, 5);
}

// Shares are held in hundredths of a percent: 12 of 48 images are 15840 of 63360 inches, a
// quarter, stored as 2500. The samples of 900 lie above High's bound of 300, so they add to the
// surveyed length but to no class.
TEST_F(SeverityTest, SharesAreTheClassLengthsOverTheSurveyedLength) {
  IriRanges();
  // The checks read the shares back from the record, so the updating of records is switched on.
  SeverityUpdateRecords() = 1;
  // A Low run of 12 images (1320 ft) in a record of 5280 ft.
  std::vector<float> v(48, 900.0f);
  for (int i = 0; i < 12; ++i) v[size_t(i)] = 50;
  FillSlot(0, kChannelIriLwp, 100, v);
  FindSeverityReference();
  ClassifySeverityRecord(100, 147, 0);
  EXPECT_EQ(RoadSectionTable[0].IriLow, 2500);
  EXPECT_EQ(RoadSectionTable[0].IriMed, 0);
  EXPECT_EQ(RoadSectionTable[0].IriHigh, 0);
  // Storing the shares marks the section table as changed; SetUp left this at 0.
  EXPECT_EQ(RoadSectionsChanged, 1);
  EXPECT_DOUBLE_EQ(SeverityTotals.totalLength, 48 * 1320);
}

// A fault is a point, not a stretch: a sample makes its own line with equal start and end images,
// and neighbours of one class are not joined. The total length then holds the number of faults,
// here 3.
TEST_F(SeverityTest, FaultingMakesALineOfEveryFaultAndSharesOfTheFaults) {
  SeverityVariable = kSeverityFau;
  SeverityRanges.faulting = {0, 0.1, 0.1, 0.2, 0.2, 1};
  SeverityUpdateRecords() = 1;
  FillSlot(0, kChannelFaultingRwp, 110, {0.05f, 0.5f, 0.08f});
  FindSeverityReference();
  ClassifySeverityRecord(100, 147, 0);
  ASSERT_EQ(SeverityLines.size(), 3u);
  for (const SeverityLine& l : SeverityLines) EXPECT_EQ(l.startImage, l.endImage);
  EXPECT_EQ(SeverityLines[1].high, 0.5f);
  // Two of three faults are 0.66667 of them. 6666 instead of 6667 shows that the share is cut off,
  // not rounded.
  EXPECT_EQ(RoadSectionTable[0].FaultLow, 6666);
  EXPECT_EQ(RoadSectionTable[0].FaultMed, 0);
  EXPECT_EQ(RoadSectionTable[0].FaultHigh, 3333);
  EXPECT_DOUBLE_EQ(SeverityTotals.totalLength, 3);
}

TEST_F(SeverityTest, MetricRangesAreConvertedAndLineValuesShownInTheTypedUnits) {
  ReportOptions.severityAnalysisIRIMetric = 1;
  SeverityRanges.iri = {0, 1.5, 1.5, 3, 3, 10};
  struct Case {
    float inPerMile;
    int cls;
  } cases[] = {{95.0f, 0}, {95.1f, 1}};  // 1.5 m/km is 95.04 in/mi
  for (const Case& c : cases) {
    SeverityLines.clear();
    FillSlot(0, kChannelIriLwp, 100, {c.inPerMile});
    FindSeverityReference();
    ClassifySeverityRecord(100, 147, 0);
    ASSERT_EQ(SeverityLines.size(), 1u);
    const float shown = c.cls == 0 ? SeverityLines[0].low : SeverityLines[0].medium;
    EXPECT_NEAR(shown, 1.50, 0.01) << c.inPerMile;
  }
}

// A record of 40 faults meets a table with room for one more line. The first call stores one and
// drops 39, the second drops all 40.
TEST_F(SeverityTest, TheTableKeeps13999LinesAndWarnsAtMostThreeTimes) {
  SeverityVariable = kSeverityFau;
  SeverityRanges.faulting = {0, 1, 1, 2, 2, 3};
  SeverityUpdateRecords() = 1;
  FillSlot(0, kChannelFaultingRwp, 100, std::vector<float>(40, 0.5f));
  FindSeverityReference();
  // The table is one line short of full; the warnings come with update-records.
  SeverityLines.assign(size_t(kSeverityLineCapacity - 1), SeverityLine{});
  ClassifySeverityRecord(100, 147, 0);
  EXPECT_EQ(int32_t(SeverityLines.size()), kSeverityLineCapacity);
  // This is a flag, not a count: 39 lines have been dropped by now and it is still 1.
  EXPECT_EQ(SeverityOverflow, 1);
  EXPECT_DOUBLE_EQ(SeverityTotals.record[0], 40);  // dropped lines still count
  ClassifySeverityRecord(100, 147, 0);
  EXPECT_EQ(int32_t(SeverityLines.size()), kSeverityLineCapacity);
  // Writing to the log stops after three warnings, while the counter on the next line goes on: 39
  // + 40 = 79.
  EXPECT_EQ(ErrorLogCount, 3);
  EXPECT_EQ(SeverityMemoryFullCount, 79);
  // The record at index 0 is named DB Rec 1, since messages number records from 1.
  EXPECT_NE(kvtest::ReadFile(DataPath + "Errors.txt").find("WARNING. Sensor Severity Memory Full in DB Rec 1"),
            std::string::npos);
}

// --- The run, with recorders in place of set selection, loading and the timer.

struct RunRecorder {
  // The run calls these as plain functions without an object, so what they record and what they
  // are told to answer lie in static members. SetUp of SeverityRunTest clears the lists, the step
  // and the empty flag, or one test's calls would show up in the next.
  static inline std::vector<std::pair<int32_t, int32_t>> loads;  // (set, kind)
  static inline std::vector<int32_t> selections;
  static inline int64_t clock = 0;
  static inline int64_t step = 0;  // ms a clock reading advances
  static inline bool empty = false;
  // A nonzero return refuses the set. Set 0 is recorded but leaves CurrentSet as it was; another
  // set becomes the current one.
  static int Select(int32_t set, int32_t) {
    selections.push_back(set);
    if (set == 0) return 1;
    CurrentSet = set;
    return 0;
  }
  // The load is recorded even when it fails. Otherwise the slot gets 48 samples of 50 at images
  // 100 to 147, which under IriRanges is one Low run for a record.
  static int Load(int32_t set, int slot, int32_t kind) {
    loads.push_back({set, kind});
    if (empty) return 1;
    // Three samples a record of 48 images from 100.
    FillSlot(slot, kind, 100, std::vector<float>(48, 50.0f));
    return 0;
  }
  // No timer runs: the tests call SensorSeverityStep themselves, and the interval asked for is
  // kept so that RunToEnd can check it.
  static bool Start(int ms) {
    lastMs = ms;
    return true;
  }
  static inline int lastMs = -1;
  static void Stop() {}
  // A reading moves the clock by step. At 0 time stands still and one tick can go through many
  // records; at 100 a tick's time is used up after one.
  static int64_t Now() { return clock += step; }
};

// Replaces the run's outside calls with RunRecorder and switches batch and cancel off, so that a
// test can drive the analysis tick by tick without waiting.
class SeverityRunTest : public SeverityTest {
 protected:
  void SetUp() override {
    SeverityTest::SetUp();
    RunRecorder::loads.clear();
    RunRecorder::selections.clear();
    RunRecorder::step = 0;
    RunRecorder::empty = false;
    SeverityRunCalls = {RunRecorder::Select, RunRecorder::Load, RunRecorder::Start, RunRecorder::Stop,
                        RunRecorder::Now, nullptr};
    BatchState = 0;
    CancelRequested = 0;
    IriRanges();
  }
  void TearDown() override {
    // The table of calls is global, so the default ones have to be put back for whatever runs
    // next.
    SeverityRunCalls = DefaultSeverityRunCalls();
    CloseProgress();
    SeverityTest::TearDown();
  }
  // The records are copies of row 0 that differ in their set alone, so they share images 100 to
  // 147 and the surveyed length. The selection is set to span them all.
  void Records(std::initializer_list<int32_t> sets) {
    int32_t i = 0;
    for (int32_t s : sets) {
      RoadSectionRecord& r = RoadSectionTable[size_t(i++)];
      r = RoadSectionTable[0];
      r.Set = s;
    }
    RoadSectionCount = i;
    // With set 0 current before the run, the first real set has to be selected, and the run has
    // set 0 to return to at its end.
    CurrentSet = 0;
    CurrentRecord = 0;
    SelectionEndRecord = i - 1;
  }
  // SensorSeverityStep returns 0 while there is more to do. The limit of 1000 ticks keeps a run
  // that never ends from hanging the test.
  int RunToEnd() {
    int ticks = 0;
    while (SensorSeverityStep() == 0 && ++ticks < 1000) {
      EXPECT_EQ(RunRecorder::lastMs, 0);  // the next tick at once
    }
    return ticks;
  }
};

// IRI comes before rut in the order of the variables, so it is the one analysed and the rut tick
// is taken out of the options. With no tick at all the start returns 1.
TEST_F(SeverityRunTest, TheFirstVariableTickedWinsAndTheOthersAreCleared) {
  ReportOptions.severityAnalysisIRILWP = 1;
  ReportOptions.severityAnalysisRutCEN = 1;
  // The argument 1 starts without the dialog; 0, as in the Cancel test, opens it first.
  ASSERT_EQ(StartSensorSeverityAnalysis(1), 0);
  EXPECT_EQ(SeverityVariable, kSeverityIri);
  EXPECT_EQ(ReportOptions.severityAnalysisRutCEN, 0);
  EXPECT_EQ(ReportOptions.severityAnalysisIRILWP, 1);
  ReportOptions = ReportSettings{};
  EXPECT_EQ(StartSensorSeverityAnalysis(1), 1);  // nothing ticked
}

// The decimals depend on variable and unit: IRI has none in inches per mile and two in metric, rut
// has two in inches, metric faulting has none. The same number comes back through precision.
TEST_F(SeverityRunTest, TitlesShowTheRangesAsTyped) {
  struct Case {
    int32_t variable;
    int metric;
    std::array<double, 6> ranges;
    const char* title;
    int32_t precision;
  } cases[] = {
      {kSeverityIri, 0, {0, 95, 95, 170, 170, 999}, "Sensor IRI. L(0-95) M(95-170) H(170-999)", 0},
      {kSeverityIri, 1, {0, 1.5, 1.5, 2.7, 2.7, 9}, "Sensor IRI. L(0.00-1.50) M(1.50-2.70) H(2.70-9.00)", 2},
      {kSeverityRut, 0, {0, .25, .25, .5, .5, 2}, "Sensor RUT. L(0.00-0.25) M(0.25-0.50) H(0.50-2.00)", 2},
      {kSeverityFau, 1, {0, 3, 3, 6, 6, 50}, "Sensor FAU. L(0-3) M(3-6) H(6-50)", 0},
  };
  for (const Case& c : cases) {
    SeverityMetricFlag(c.variable) = c.metric;
    SeverityRangesOf(c.variable) = c.ranges;
    // -1 is no valid answer, so a call that leaves precision unset fails the check.
    int32_t precision = -1;
    EXPECT_EQ(SeverityTitleText(c.variable, precision), c.title);
    EXPECT_EQ(precision, c.precision);
  }
}

// Of the four records the one of set 0 gives no line, set 5 is loaded for its first record and
// used again for its second, and set 7 is loaded anew: two loads, three lines.
TEST_F(SeverityRunTest, ChannelsAreLoadedOncePerSetAndSetZeroIsSkippedButCounted) {
  ReportOptions.severityAnalysisIRILWP = 1;
  Records({0, 5, 5, 7});
  ASSERT_EQ(StartSensorSeverityAnalysis(1), 0);
  RunRecorder::step = 100;  // one record a tick
  // This tick takes the record of set 0. The status window counts it as Rec 1, yet no line comes
  // of it.
  ASSERT_EQ(SensorSeverityStep(), 0);
  ASSERT_NE(StatusWindow, nullptr);
  EXPECT_EQ(StatusWindow->GetText(1490), "Sensor Severity Analysis. Rec 1.");
  EXPECT_EQ(StatusWindow->GetText(1644), "Sensor IRI. L(0-100) M(100-200) H(200-300)");
  EXPECT_TRUE(SeverityLines.empty());
  RunToEnd();
  const std::vector<std::pair<int32_t, int32_t>> want{{5, kChannelIriLwp}, {7, kChannelIriLwp}};
  EXPECT_EQ(RunRecorder::loads, want);
  EXPECT_EQ(SeverityLines.size(), 3u);  // one Low run in each record with a set
  EXPECT_EQ(SeverityLines[2].set, 7);
  EXPECT_EQ(StatusWindowOpen, 0);
  EXPECT_EQ(RunRecorder::selections.back(), 0);  // back to the set current before
}

// The line table is emptied for each new record, so just the line of set 7 is left, while the
// totals go on over three records: 3 x 63360 inches surveyed, 3 x 62040 of them Low.
TEST_F(SeverityRunTest, UpdateRecordsKeepsTheLastRecordsLinesAndAllTotals) {
  ReportOptions.severityAnalysisIRILWP = 1;
  SeverityUpdateRecords() = 1;
  Records({5, 5, 7});
  ASSERT_EQ(StartSensorSeverityAnalysis(1), 0);
  RunToEnd();
  ASSERT_EQ(SeverityLines.size(), 1u);
  EXPECT_EQ(SeverityLines[0].set, 7);
  EXPECT_DOUBLE_EQ(SeverityTotals.totalLength, 3.0 * 48 * 1320);
  EXPECT_DOUBLE_EQ(SeverityTotals.total[0], 3.0 * 47 * 1320);
  // The run ends at the last image, 147, and so spans 47 steps, while the surveyed length counts
  // 48. 47/48 is 0.97916, cut to 9791.
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(RoadSectionTable[size_t(i)].IriLow, 9791);  // 47 of 48 images
}

// The request is looked at before a record is taken: the second tick returns 1 with nextRecord
// still at 1, and the first record's line is kept.
TEST_F(SeverityRunTest, EscapeEndsTheRunAtTheNextTick) {
  ReportOptions.severityAnalysisIRILWP = 1;
  Records({5, 5, 5, 5});
  ASSERT_EQ(StartSensorSeverityAnalysis(1), 0);
  RunRecorder::step = 100;
  ASSERT_EQ(SensorSeverityStep(), 0);
  CancelRequested = 1;
  EXPECT_EQ(SensorSeverityStep(), 1);
  EXPECT_EQ(SeverityRun.nextRecord, 1);
  EXPECT_EQ(SeverityLines.size(), 1u);
}

// The clock stands still, so a single tick passes over the record of set 0, reaches set 5, finds
// nothing to load and ends the run.
TEST_F(SeverityRunTest, ASetWithoutSamplesEndsTheRunAndSaysSoInTheErrorLog) {
  ReportOptions.severityAnalysisIRILWP = 1;
  RunRecorder::empty = true;
  Records({0, 5, 7});
  ASSERT_EQ(StartSensorSeverityAnalysis(1), 0);
  BatchState = 0;
  // The answer is queued beforehand because the message box opens inside the step and takes it
  // there.
  script::Push("ANSWER OK");
  EXPECT_EQ(SensorSeverityStep(), 1);
  EXPECT_EQ(RunRecorder::loads.size(), 1u);  // set 7 is never reached
  EXPECT_EQ(ErrorLogCount, 1);
  EXPECT_NE(kvtest::ReadFile(DataPath + "Errors.txt").find("set 5 (DB Rec 2)"), std::string::npos);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_NE(script::Messages()[0].find("WARNING. Errors found."), std::string::npos);
}

// Sets 1 and 3 are in the selection but outside the range 2 to 2, so nothing is loaded for them.
TEST_F(SeverityRunTest, ABatchPassesOverTheSetsOutsideItsRange) {
  ReportOptions.severityAnalysisIRILWP = 1;
  Records({1, 2, 3});
  BatchState = 2;
  BatchStartSet = 2;
  BatchEndSet = 2;
  ASSERT_EQ(StartSensorSeverityAnalysis(1), 0);
  RunToEnd();
  ASSERT_EQ(RunRecorder::loads.size(), 1u);
  EXPECT_EQ(RunRecorder::loads[0].first, 2);
  BatchState = 0;
  // SetUp resets BatchState but not these two bounds, so they are put back here.
  BatchStartSet = BatchEndSet = 0;
}

// What was typed is stored even though Cancel closes the dialog; the run does not start, as the
// return 1 shows. A window size typed as 0 is stored as 1.
TEST_F(SeverityRunTest, CancelInTheDialogKeepsWhatWasTyped) {
  ReportOptions.severityAnalysisIRILWP = 1;
  // Control 1575 is Low's upper IRI bound, 1949 the window size and 1682 the box for updating
  // records.
  script::Push("SET 1575 77");
  script::Push("SET 1949 0");
  script::Push("CHECK 1682 1");
  script::Push("PRESS 2");
  EXPECT_EQ(StartSensorSeverityAnalysis(0), 1);
  EXPECT_EQ(SeverityRanges.iri[1], 77);
  EXPECT_EQ(SeverityWindowSize(), 1);
  EXPECT_EQ(SeverityUpdateRecords(), 1);
}

TEST_F(SeverityRunTest, TheDialogShowsTheRangesInTheirUnits) {
  ReportOptions.severityAnalysisRutLWP = 1;
  SeverityRanges.iri = {0, 95, 95, 170, 170, 999};
  SeverityRanges.rut = {0, 0.25, 0.25, 0.5, 0.5, 2};
  SeverityWindowSize() = 4;
  // A modeless dialog returns to the caller at once, so its controls can be read while it is open.
  Dialog* d = CreateModelessDialog(nullptr, SensorReportsSeveTemplate(), SensorReportsSeveDlgProc);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->GetText(1575), "95");
  EXPECT_EQ(d->GetText(1581), "0.25");
  EXPECT_EQ(d->GetText(1949), "4");
  EXPECT_TRUE(d->IsChecked(1568));
  EXPECT_FALSE(d->IsChecked(1562));
  DestroyDialog(d);
  Pump();
}

// --- The window's logic, drawn on a surface one unit a character wide.

class GridSurface : public ListSurface {
 public:
  // One unit a character makes column edges and scroll offsets come out in characters, independent
  // of a font.
  int TextWidth(std::string_view text) override { return int(text.size()); }
  // A text is kept with its y and the colour in force at that moment, which lets a test find a
  // blue header cell. The x is not kept.
  void DrawText(int, int y, std::string_view text) override { texts.push_back({y, std::string(text), colour}); }
  void SetTextColor(uint32_t rgb) override { colour = rgb; }
  void SetBackColor(uint32_t) override {}
  uint32_t TextColor() const override { return colour; }
  struct Drawn {
    int y;
    std::string text;
    uint32_t colour;
  };
  std::vector<Drawn> texts;
  uint32_t colour = kListBlack;
};

// Forty lines in a client area of 30 rows of 10 units, the header being row 0. The lines do not
// all fit, so scrolling has an effect.
class SeverityWindowTest : public SeverityTest {
 protected:
  void SetUp() override {
    SeverityTest::SetUp();
    SeverityLines.assign(40, SeverityLine{});
    for (int i = 0; i < 40; ++i) {
      SeverityLines[size_t(i)].set = 1 + i % 3;
      SeverityLines[size_t(i)].startImage = 100 + i;
      // 7 and 40 share no factor, so the values 0 to 39 come up once each in mixed order: 0, 7,
      // 14, 21, 28, 35, 2. The sort test therefore has no ties.
      SeverityLines[size_t(i)].high = float((i * 7) % 40);
    }
    SeverityWindow.lineHeight = 10;
    SeverityWindow.clientHeight = 300;
    SeverityHScroll() = 0;
    GridSurface header;
    // Line -1 is the header. Drawing it sets the column edges that ColumnX reads, so it has to
    // come before a test clicks.
    DrawSeverityLine(-1, header, 0, 2000);
  }
  // The y of a line's row with the window's top line 0.
  static int RowY(int32_t line) { return (line + 1) * 10 + 5; }
  // One unit inside the left edge, so the hit belongs to this column and does not fall on the
  // border.
  static int ColumnX(int column) { return SeverityWindow.edges[size_t(column)] + 1; }
};

// The first line of the old selection, 9, stays fixed. A click on 4 turns 9 to 19 into 4 to 9,
// giving up the lines after 9; a click on 29 gives 9 to 29. First and last stay in ascending
// order.
TEST_F(SeverityWindowTest, ShiftClickExtendsTheSelectionFromItsFirstLine) {
  struct Case {
    int32_t click, first, last;
  } cases[] = {{4, 4, 9}, {29, 9, 29}};  // lines 10-20, then line 5 or line 30
  for (const Case& c : cases) {
    SeverityWindow.first = 9;
    SeverityWindow.last = 19;
    SeverityLeftDown(ColumnX(0), RowY(c.click), true, false);
    SeverityLeftUp();
    EXPECT_EQ(SeverityWindow.first, c.first);
    EXPECT_EQ(SeverityWindow.last, c.last);
    EXPECT_EQ(SeverityWindow.anchor, c.first);
  }
  SeverityLeftDown(ColumnX(0), RowY(12), false, false);
  EXPECT_EQ(SeverityWindow.first, 12);
  SeverityMouseMove(RowY(15));
  SeverityLeftUp();
  EXPECT_EQ(SeverityWindow.first, 12);
  EXPECT_EQ(SeverityWindow.last, 15);
  SeverityLeftDown(ColumnX(0), RowY(45), false, false);  // below the last line
  EXPECT_EQ(SeverityWindow.last, 15);
}

TEST_F(SeverityWindowTest, CtrlClickTogglesAColumnAndTheHeaderShowsItBlue) {
  // The last two arguments are shift and ctrl; y 5 lies in the header row.
  SeverityLeftDown(ColumnX(6), 5, false, true);
  ASSERT_EQ(SeverityMarkedColumnCount, 1);
  EXPECT_EQ(SeverityMarkedColumns[0], 6);
  EXPECT_EQ(SeverityWindow.configChanged, 1);
  GridSurface dc;
  DrawSeverityLine(-1, dc, 0, 2000);
  int blue = 0;
  for (const auto& t : dc.texts) {
    if (t.text.find("Low") != std::string::npos) {
      EXPECT_EQ(t.colour, kListBlue);
      ++blue;
    }
  }
  // Without this count the test would pass if no header cell held "Low", since the colour check
  // would then not run.
  EXPECT_EQ(blue, 1);
  SeverityLeftDown(ColumnX(6), 5, false, true);
  EXPECT_EQ(SeverityMarkedColumnCount, 0);
  SeverityLeftDown(5000, 5, false, true);  // beside the columns: nothing marked
  EXPECT_EQ(SeverityMarkedColumnCount, 0);
  EXPECT_EQ(SeverityColumnAtX(5000), 11);
}

// With no marked column there is no key, so a message is shown instead. With 0 and 8 marked,
// column 8 is the key, and it holds the High value.
TEST_F(SeverityWindowTest, SortOrdersTheSelectionByTheColumnMarkedLast) {
  SortSeverityDescending(nullptr);
  EXPECT_EQ(script::Messages(), std::vector<std::string>{"|Nothing to sort by. Mark field first."});
  SeverityMarkedColumns[0] = 0;
  SeverityMarkedColumns[1] = 8;
  SeverityMarkedColumnCount = 2;
  // The selection takes in all 40 lines, so the checks can walk the whole table.
  SeverityWindow.first = 0;
  SeverityWindow.last = 39;
  SortSeverityDescending(nullptr);
  for (size_t i = 1; i < 40; ++i) EXPECT_GE(SeverityLines[i - 1].high, SeverityLines[i].high);
  // This menu command sorts by the same column in ascending order.
  SeverityWindowCommand(nullptr, 40172);
  for (size_t i = 1; i < 40; ++i) EXPECT_LE(SeverityLines[i - 1].high, SeverityLines[i].high);
}

// Typed numbers count from 1 and may come in either order: 5 and 2 select indexes 1 to 4. 99999 is
// beyond the 40 lines, so the message names both numbers and the old selection stays.
TEST_F(SeverityWindowTest, MarkRecordsSelectsByNumberAndRefusesNumbersOutside) {
  script::Push("SET 1264 5");
  script::Push("SET 1265 2");
  script::Push("PRESS 1");
  SeverityWindowCommand(nullptr, 40150);
  EXPECT_EQ(SeverityWindow.first, 1);
  EXPECT_EQ(SeverityWindow.last, 4);
  script::Push("SET 1264 5");
  script::Push("SET 1265 99999");
  script::Push("PRESS 1");
  SeverityWindowCommand(nullptr, 40150);
  EXPECT_EQ(script::Messages().back(), "|ERROR. Invalid data 5, 99999");
  EXPECT_EQ(SeverityWindow.last, 4);
}

TEST_F(SeverityWindowTest, ScrollingSixCharactersHidesTheSetColumnButNotTheNumbers) {
  for (int32_t scroll : {0, 6}) {
    SeverityHScroll() = scroll;
    GridSurface dc;
    PaintSeverityRows(dc, 2000, 60, 1);
    bool set = false, numbers = false;
    for (const auto& t : dc.texts) {
      // The title counts in the header row alone, y 0. The padded "1" is the number of the first
      // line, which has to be drawn at both scroll positions.
      set = set || (t.y == 0 && t.text.find("Set") != std::string::npos);
      numbers = numbers || t.text == "     1         ";
    }
    EXPECT_EQ(set, scroll == 0);
    EXPECT_TRUE(numbers);
  }
}

// The codes are those of the Windows scroll messages: 0 and 1 a line, 2 and 3 a page, 4 the
// position in pos, 6 and 7 the two ends. Results stop at 0 and 39 for lines and at 0 and 300
// sideways, so a page down from 35 ends at 39.
TEST_F(SeverityWindowTest, ScrollingKeepsTheTopLineAmongTheLinesAndDraggingScrollsAtTheEdges) {
  struct Case {
    bool vertical;
    int code, pos;
    int32_t from, to;
  } cases[] = {
      {true, 0, 0, 0, 0},     {true, 1, 0, 38, 39},   {true, 3, 0, 35, 39}, {true, 2, 0, 5, 0},
      {true, 4, 12, 0, 12},   {true, 6, 0, 20, 0},    {true, 7, 0, 0, 39},  {false, 3, 0, 290, 300},
      {false, 2, 0, 10, 0},   {false, 1, 0, 300, 300}, {false, 4, 6, 0, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Format("%d %d from %d", c.vertical, c.code, c.from));
    (c.vertical ? SeverityWindow.top : SeverityHScroll()) = c.from;
    SeverityScroll(c.vertical, c.code, c.pos);
    EXPECT_EQ(c.vertical ? SeverityWindow.top : SeverityHScroll(), c.to);
  }
  // 30 rows: a drag moving up in the first three rows scrolls up, moving
  // down in the last three scrolls down.
  SeverityWindow.top = 5;
  SeverityLeftDown(ColumnX(0), 45, false, false);  // row 4: line 8
  // From y 45 to 15 is upwards and row 1 is among the first three, so the top goes from 5 to 4.
  // The direction is judged against the previous y.
  SeverityMouseMove(15);
  EXPECT_EQ(SeverityWindow.top, 4);
  // Row 28 of 0 to 29, reached downwards: one move scrolls by one line.
  SeverityMouseMove(285);
  EXPECT_EQ(SeverityWindow.top, 5);
  SeverityMouseMove(295);
  EXPECT_EQ(SeverityWindow.top, 6);
  SeverityMouseMove(5);
  EXPECT_EQ(SeverityWindow.top, 5);
  SeverityMouseMove(25);  // moving down near the top: no scroll
  EXPECT_EQ(SeverityWindow.top, 5);
  SeverityLeftUp();
  SeverityMouseMove(5);  // no drag: nothing
  EXPECT_EQ(SeverityWindow.top, 5);
}

// Lengths are held in inches and shown in feet, so 1200 prints as 100.0. Percents are of the total
// length: 1200 of 2400 is 50.0. For faulting the same fields hold counts and are printed
// undivided.
TEST_F(SeverityWindowTest, TotalsAreInFeetOrFaultCounts) {
  SeverityTotals.total = {12 * 100.0, 12 * 50.0, 0};
  SeverityTotals.totalLength = 12 * 200.0;
  EXPECT_EQ(SeverityTotalsText(), "         Total Distance(   200.0ft ).  Low=  100.0  Med=   50.0  High=    0.0   ");
  EXPECT_EQ(SeverityPercentsText(), "         Percents.  Low=   50.0%  Med=   25.0%  High=    0.0%    ");
  SeverityVariable = kSeverityFau;
  SeverityTotals.total = {2, 0, 1};
  SeverityTotals.totalLength = 3;
  EXPECT_EQ(SeverityTotalsText(), "         Total Num. Faults. (      3)  Low=    2.0  Med=    0.0  High=    1.0   ");
  // A line whose two milepoints are equal, like that of a fault, shows 0 in column 5.
  SeverityLines[0].fromMilepoint = SeverityLines[0].toMilepoint = 1.5f;
  EXPECT_EQ(SeverityCellText(5, 0), "    0");
}

TEST_F(SeverityWindowTest, TheWindowTakesTheRunsTitleAndAsksBeforeMarkedColumnsAreLost) {
  ReportOptions.sensorSeverityWindowRect = {0, 0, 0, 0};  // below 1: 100
  ASSERT_EQ(CreateSensorSeverityWindow(), 0);
  WindowHandle w = SeverityWindowHandle();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(SeverityWindow.open, 1);
  EXPECT_EQ(w->objectName().toStdString(), "SensoWClass");
  EXPECT_EQ(w->windowTitle().toStdString(), "Sensor Severity");
  SeverityWindow.title = "Sensor IRI. L(0-95) M(95-170) H(170-999)";
  SeverityWindowRunEnded();
  EXPECT_EQ(w->windowTitle().toStdString(), SeverityWindow.title);
  EXPECT_EQ(SeverityWindow.top, 39);  // the last line on top, selected
  EXPECT_EQ(SeverityWindow.first, 39);
  EXPECT_EQ(SeverityWindow.last, 39);

  // The flag stands for marked columns not yet saved; while it is set, closing asks first.
  SeverityWindow.configChanged = 1;
  script::Push("PRESS 2");  // Cancel: the window stays
  EXPECT_FALSE(CloseSensorSeverityWindow(true));
  EXPECT_EQ(SeverityWindow.open, 1);
  EXPECT_EQ(SeverityLines.size(), 40u);
  script::Push("PRESS 7");  // No: closed without saving
  // A true return means the window has gone, and its lines with it; after Cancel both were still
  // there.
  EXPECT_TRUE(CloseSensorSeverityWindow(true));
  EXPECT_EQ(SeverityWindow.open, 0);
  EXPECT_TRUE(SeverityLines.empty());
  EXPECT_EQ(SeverityWindowHandle(), nullptr);
  EXPECT_GT(ReportOptions.sensorSeverityWindowRect.width, 0);
  Pump();
}

// The file is a tag, twenty column slots and a count. Reading takes the list whole or not at all:
// a wrong tag, a count above 20, an unknown column or missing numbers leave the old list as it
// was.
TEST_F(SeverityWindowTest, TheConfigurationKeepsTheMarkedColumnsInOrder) {
  SeverityMarkedColumns[0] = 0;
  SeverityMarkedColumns[1] = 8;
  SeverityMarkedColumnCount = 2;
  SeverityWindow.configChanged = 1;
  const std::string path = folder.path() + "cols.c12";
  WriteSensorWindowConfig(path);
  std::string want = "optionssenso 0 8 ";
  // Unused slots are written as 0, which is also a valid column, so the count alone tells how many
  // slots are in use.
  for (int i = 0; i < 18; ++i) want += "0 ";
  EXPECT_EQ(kvtest::ReadFile(path), want + "2 ");
  EXPECT_EQ(SeverityWindow.configChanged, 0);

  struct Case {
    const char* text;
    int32_t count;  // what the list holds afterwards (3 before each load)
    int32_t last;
  } cases[] = {
      {"OPTIONSSENSO 6 2 7 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 3 ", 3, 7},  // capitals load
      {"optionssenso 6 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 2", 2, 2},
      {"optionssenso 1 2 3 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 21 ", 3, 5},  // count above 20
      {"optionssenso 1 12 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 2 ", 3, 5},  // 12 names no column
      {"optionssenso 1 2 ", 3, 5},                                          // cut short
      {"optionsdistr22 1 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 2 ", 3, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The old list ends in 5, while the accepted files end in 7 and 2, so a kept list cannot be
    // taken for a loaded one.
    SeverityMarkedColumns = {4, 3, 5};
    SeverityMarkedColumnCount = 3;
    kvtest::WriteFile(path, c.text);
    SensorWindowConfigLoaded = 0;
    ReadSensorWindowConfig(path);
    // The flag is set for refused contents too: it tells that a file was there, and stays 0 for
    // the missing one below.
    EXPECT_EQ(SensorWindowConfigLoaded, 1);
    EXPECT_EQ(SeverityMarkedColumnCount, c.count);
    EXPECT_EQ(SeverityMarkedColumns[size_t(c.count - 1)], c.last);
  }
  SensorWindowConfigLoaded = 0;
  ReadSensorWindowConfig(folder.path() + "missing.c12");
  EXPECT_EQ(SensorWindowConfigLoaded, 0);
}

}  // namespace
