// The per-record summaries of the index files: IRI and HRI, rut, texture,
// faulting and gyro, over index files the tests write, with a set
// selection that only makes the set current.
#include "platform/binary.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "sensors/services.h"
#include "sensors/settings.h"
#include "setdata/services.h"
#include "shell/batch_log.h"
#include "shell/error_log.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/status_window.h"
#include "test_util.h"

#include <sys/stat.h>

#include <cmath>
#include <set>
#include <vector>

using namespace kv;

namespace {

using Samples = std::vector<std::pair<int32_t, float>>;

// Sets that the fake selection accepts. SetUp refills this with 1 to 3, so selecting set 9 fails.
std::set<int32_t> LoadableSets;
std::vector<int32_t> SensorsSummariesSelections;

// Put into Program.selectSet; it answers 0 for a loaded set and 1 otherwise. Set 0 also clears
// CurrentSet, while a refused set leaves the earlier one current, a state that
// BatchRangeAndFailedSelections depends on. Each call is noted, failed ones too.
int SensorsSummariesFakeSelectSet(int32_t set, int32_t) {
  SensorsSummariesSelections.push_back(set);
  if (set == 0) {
    CurrentSet = 0;
    return 1;
  }
  if (!LoadableSets.count(set)) return 1;
  CurrentSet = set;
  return 0;
}

// The summaries read global tables and write their results into RoadSectionTable, so the fixture
// sets these globals before a test and puts the hook back after it. A test adds records, writes
// index files, calls a summary and then reads the same record.
class Summaries : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    DataPath = SetPath = dir_.path();
    for (int set : {1, 2, 3}) ::mkdir((dir_.path() + Format("%d", set)).c_str(), 0777);
    saved_ = Program.selectSet;
    Program.selectSet = SensorsSummariesFakeSelectSet;
    LoadableSets = {1, 2, 3};
    SensorsSummariesSelections.clear();
    BatchState = 0;
    BatchStartSet = 0;
    BatchEndSet = 999;
    CancelRequested = 0;
    QuietSetLoad = 1;
    CurrentSet = 0;
    SetVanOptions = SetVanOptionValues{};
    for (auto& row : FunctionKeyExclusions) row.fill(0);
    // The tables get their full capacity here so that tests can store entries by index; the
    // counts, not the sizes, tell how many entries are valid.
    FunctionKeyTable.assign(FunctionKeyCapacity, FunctionKeyEvent{});
    FunctionKeyCount = 0;
    VehicleSpeedTable.assign(VehicleSpeedCapacity, VehicleSpeedEntry{});
    VehicleSpeedCount = 0;
    HeadingTable.assign(HeadingCapacity, HeadingEntry{});
    HeadingCount = 0;
    SetLookupResults = SetLookupResultValues{};
    RoadSectionCount = 0;
    StartErrorLog();
  }
  void TearDown() override {
    Program.selectSet = saved_;
    for (int32_t i = 0; i < RoadSectionCount; ++i) RoadSectionTable[size_t(i)] = RoadSectionRecord{};
    RoadSectionCount = 0;
    BatchState = 0;
    QuietSetLoad = 0;
    CurrentSet = 0;
    SetVanOptions = SetVanOptionValues{};
    for (auto& row : FunctionKeyExclusions) row.fill(0);
    FunctionKeyCount = 0;
    VehicleSpeedCount = 0;
    HeadingCount = 0;
    SensorOptions.databaseSensorUpdateMinimumValueSummaries = 0;
    SensorOptions.databaseSensorUpdateMaximumValueSummaries = 0;
    CloseProgress();
    ScriptedTest::TearDown();
  }
  // Takes the next slot of the global table and resets it, so nothing of an earlier case shows
  // through. The reference points into the table itself; after RoadSectionCount = 0 the next call
  // hands out slot 0 again.
  RoadSectionRecord& Add(int32_t set, int32_t start, int32_t end) {
    RoadSectionRecord& r = RoadSectionTable[size_t(RoadSectionCount++)];
    r = RoadSectionRecord{};
    r.Set = set;
    r.StartImage = start;
    r.EndImage = end;
    return r;
  }
  // An index file of 8-byte records; a closing sample beyond every record
  // is added, since the last loaded sample never counts.
  void WriteIndex(int32_t set, const std::string& base, Samples samples, bool closing = true) const {
    if (closing) samples.push_back({900000, 0.0f});
    // With no samples and no closing one this gives an empty file, which the summaries treat
    // differently from a missing one.
    std::string bytes(samples.size() * 8, '\0');
    auto* p = reinterpret_cast<uint8_t*>(bytes.data());
    for (size_t i = 0; i < samples.size(); ++i) {
      le::PutI32(p, i * 8, samples[i].first);
      le::PutF32(p, i * 8 + 4, samples[i].second);
    }
    kvtest::WriteFile(IndexFilePath(set, base), bytes);
  }
  std::vector<std::string> ErrorLogLines() const {
    std::vector<std::string> out;
    std::istringstream in(kvtest::ReadFile(dir_.path() + "Errors.txt"));
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      out.push_back(line);
    }
    return out;
  }
  kvtest::TempDir dir_;
  decltype(Program.selectSet) saved_ = nullptr;
};

TEST_F(Summaries, IriMeansTenthsAndCap) {
  struct Case {
    Samples samples;
    int32_t whole;
    int tenths;
    float psi;
  };
  const Case cases[] = {
      {{{150, 87.36f}}, 87, 3, 87.36f},
      {{{150, 20000.0f}}, 10000, 0, 10000.0f},
      {{{100, 80.0f}, {200, 90.0f}}, 85, 0, 85.0f},  // both ends of the range count
      {{{99, 500.0f}, {201, 500.0f}}, 0, 0, 0.0f},   // outside: no sample gives 0
  };
  for (const Case& c : cases) {
    RoadSectionCount = 0;
    RoadSectionRecord& r = Add(1, 100, 200);
    // A value that no case expects, so that the 0 of the last case must have been written.
    r.IriLeft = 999;
    WriteIndex(1, "irilwp", c.samples);
    SummarizeIriLwp(0, 0);
    EXPECT_EQ(r.IriLeft, c.whole) << c.samples[0].second;
    EXPECT_EQ(r.IriTenths[0], c.tenths);
    EXPECT_FLOAT_EQ(r.PsiLwp, c.psi);
  }
}

TEST_F(Summaries, TheLastLoadedSampleNeverCounts) {
  RoadSectionRecord& r = Add(1, 100, 200);
  // Without the closing sample the one at 150 is last, so the mean is 50 and not (50 + 70) / 2 =
  // 60.
  WriteIndex(1, "hrindx", {{120, 50.0f}, {150, 70.0f}}, false);
  SummarizeHri(0, 0);
  EXPECT_EQ(r.Hri, 50);
}

TEST_F(Summaries, PsiAverageOfTheTwoWheelPaths) {
  struct Case {
    int32_t left;
    float right;
    float avg;
  };
  // A wheel path of 0 counts as not measured: 80 and 91 give 85.5, but 0 and 91.4 give 91.4 rather
  // than 45.7.
  const Case cases[] = {{80, 91.0f, 85.5f}, {0, 91.4f, 91.4f}, {0, 0.0f, 0.0f}, {77, 0.0f, 77.0f}};
  for (const Case& c : cases) {
    RoadSectionCount = 0;
    RoadSectionRecord& r = Add(1, 100, 200);
    r.IriLeft = c.left;
    WriteIndex(1, "irirwp", c.right > 0 ? Samples{{150, c.right}} : Samples{});
    SummarizeIriRwp(0, 0);
    EXPECT_FLOAT_EQ(r.PsiAvg, c.avg) << c.left << " " << c.right;
  }
}

TEST_F(Summaries, EventKeyAndSpeedExclusions) {
  // Key 3 is held over images 140..160; the van is slow from image 170 on.
  FunctionKeyTable[0] = {140, 160, 3};
  FunctionKeyCount = 1;
  // Image 150 lies between two entries of speed 30 and image 180 between two of 5, so their speeds
  // are plain; a minimum of 15 separates them.
  VehicleSpeedTable[0] = {100, 30};
  VehicleSpeedTable[1] = {169, 30};
  VehicleSpeedTable[2] = {170, 5};
  VehicleSpeedTable[3] = {300, 5};
  VehicleSpeedCount = 4;
  WriteIndex(1, "irilwp", {{120, 10.0f}, {150, 100.0f}, {180, 40.0f}});
  struct Case {
    int keyFlag;     // row 2 (key 3), column 0
    int32_t minSpeed;
    int32_t dunmark;
    int32_t mean;
  };
  // The samples are 10, 100 and 40: all give 150 / 3 = 50, without the key's 100 it is 50 / 2 =
  // 25, without the slow 40 it is 110 / 2 = 55, and without both only 10 is left.
  const Case cases[] = {
      {0, 0, 1, 50},   // nothing excluded
      {1, 0, 1, 25},   // the key-3 sample out
      {0, 15, 1, 55},  // the slow sample out
      {0, 15, 0, 50},  // the speed test only for the Dunmark layout
      {1, 15, 1, 10},
  };
  for (const Case& c : cases) {
    RoadSectionCount = 0;
    RoadSectionRecord& r = Add(1, 100, 200);
    // Column 0 governs the IRI and column 1 the rut; row 12 holds the minimum speed instead of a
    // key's flag.
    FunctionKeyExclusions[2][0] = c.keyFlag;
    FunctionKeyExclusions[12][0] = c.minSpeed;
    SetVanOptions.DunmarkLayout = c.dunmark;
    SummarizeIriLwp(0, 0);
    EXPECT_EQ(r.IriLeft, c.mean) << c.keyFlag << " " << c.minSpeed << " " << c.dunmark;
  }
  // A key that excludes only rut samples leaves the IRI alone.
  FunctionKeyExclusions[12][0] = 0;
  FunctionKeyExclusions[2][0] = 0;
  FunctionKeyExclusions[2][1] = 1;
  SummarizeIriLwp(0, 0);
  EXPECT_EQ(RoadSectionTable[0].IriLeft, 50);
}

TEST_F(Summaries, BatchRangeAndFailedSelections) {
  // Each set has a sample of 60 and the records start at 1, so 60 marks a summarised record and 1
  // a skipped one.
  for (int set : {1, 2, 3}) WriteIndex(set, "irilwp", {{150, 60.0f}});
  // The batch of set 2 only.
  Add(1, 100, 200).IriLeft = 1;
  Add(2, 100, 200).IriLeft = 1;
  Add(3, 100, 200).IriLeft = 1;
  BatchState = 1;
  BatchStartSet = 2;
  BatchEndSet = 2;
  SummarizeIriLwp(0, 2);
  EXPECT_EQ(RoadSectionTable[0].IriLeft, 1);
  EXPECT_EQ(RoadSectionTable[1].IriLeft, 60);
  EXPECT_EQ(RoadSectionTable[2].IriLeft, 1);
  // A last set of 0 skips everything.
  BatchStartSet = BatchEndSet = 0;
  RoadSectionTable[1].IriLeft = 1;
  SummarizeIriLwp(0, 2);
  EXPECT_EQ(RoadSectionTable[1].IriLeft, 1);

  // Set 9 cannot be loaded: its record and the following ones are skipped,
  // even one of the set still loaded, until set 3 loads.
  BatchState = 0;
  RoadSectionCount = 0;
  Add(1, 100, 200);
  Add(9, 100, 200).IriLeft = 1;
  Add(1, 100, 200).IriLeft = 1;
  Add(3, 100, 200).IriLeft = 1;
  CurrentSet = 2;
  // The expected list has no second 1: after set 9 fails, CurrentSet is still 1 and the third
  // record asks for no selection, yet it is skipped because the failure holds until a selection
  // succeeds. The final 2 brings back the starting set.
  SensorsSummariesSelections.clear();
  SummarizeIriLwp(0, 3);
  EXPECT_EQ(RoadSectionTable[0].IriLeft, 60);
  EXPECT_EQ(RoadSectionTable[1].IriLeft, 1);
  EXPECT_EQ(RoadSectionTable[2].IriLeft, 1);
  EXPECT_EQ(RoadSectionTable[3].IriLeft, 60);
  // The set current at the start is current again.
  EXPECT_EQ(SensorsSummariesSelections, (std::vector<int32_t>{1, 9, 3, 2}));
  EXPECT_EQ(CurrentSet, 2);
}

TEST_F(Summaries, CancelStopsBeforeTheNextRecord) {
  WriteIndex(1, "rutlwp", {{150, 0.25f}});
  Add(1, 100, 200).RutLeft = 7;
  // A run that went on would write 250 for the sample of 0.25, so the 7 shows that the flag is
  // tested before the record is summarised.
  CancelRequested = 1;
  SummarizeRutLwp(0, 0);
  EXPECT_EQ(RoadSectionTable[0].RutLeft, 7);
  CancelRequested = 0;
}

TEST_F(Summaries, RutTextureFaultingAndGyroTable) {
  struct Case {
    const char* what;
    const char* base;
    Samples samples;
    int32_t RoadSectionRecord::*field;
    int32_t value;
    int32_t RoadSectionRecord::*sdField;
    int32_t sd;
  };
  using R = RoadSectionRecord;
  // Values are kept as thousandths: 0.25 becomes 250. The deviation divides by n - 1: 0.1, 0.2 and
  // 0.3 give sqrt(0.02 / 2) = 0.1, and 0.2 and 0.4 give sqrt(0.02) = 0.141. A wheel path with no
  // usable value gets -99989, the centre 0.
  const Case cases[] = {
      {"left, no sample", "rutlwp", {}, &R::RutLeft, -99989, &R::RutStdLeft, 0},
      {"right, only profile gaps", "rutrwp", {{150, -99.99f}}, &R::RutRight, -99989, &R::RutStdRight, 0},
      {"centre, no sample", "rutcen", {}, &R::RutCenter, 0, &R::RutStdCenter, 0},
      {"one sample", "rutlwp", {{150, 0.25f}}, &R::RutLeft, 250, &R::RutStdLeft, 0},
      {"mean and deviation", "rutrwp", {{110, 0.1f}, {150, 0.2f}, {190, 0.3f}}, &R::RutRight, 200, &R::RutStdRight,
       100},
      {"profile gaps stay out of a wheel path", "rutlwp", {{110, 0.2f}, {150, -99.99f}, {190, 0.4f}}, &R::RutLeft,
       300, &R::RutStdLeft, 141},
      {"texture", "texlwp", {{150, 0.25f}, {160, 0.75f}}, &R::TexLeft, 500, nullptr, 0},
      {"texture is capped", "texrwp", {{150, 12.0f}}, &R::TexRight, 10000, nullptr, 0},
      {"texture, no sample", "texcen", {}, &R::TexCenter, 0, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RoadSectionCount = 0;
    RoadSectionRecord& r = Add(1, 100, 200);
    r.*c.field = 555;
    if (c.sdField) r.*c.sdField = 555;
    WriteIndex(1, c.base, c.samples);
    const std::string base = c.base;
    if (base == "rutlwp") SummarizeRutLwp(0, 0);
    if (base == "rutrwp") SummarizeRutRwp(0, 0);
    if (base == "rutcen") SummarizeRutCenter(0, 0);
    // The first argument chooses the kind: 0 to 2 are the left, right and centre textures, 3 the
    // faulting.
    if (base == "texlwp") SummarizeTextureOrFaulting(0, 0, 0);
    if (base == "texrwp") SummarizeTextureOrFaulting(1, 0, 0);
    if (base == "texcen") SummarizeTextureOrFaulting(2, 0, 0);
    EXPECT_EQ(r.*c.field, c.value);
    if (c.sdField) {
      EXPECT_EQ(r.*c.sdField, c.sd);
    }
  }
  // The centre takes every value, -99.99 too, into its mean and deviation.
  const double mean = (0.2 - 99.99 + 0.4) / 3;
  // Division by 2, one less than the three samples. The mean is -33.13, so the centre is expected
  // near -33130, with a deviation near 57903.
  const double sd = std::sqrt((std::pow(0.2 - mean, 2) + std::pow(-99.99 - mean, 2) + std::pow(0.4 - mean, 2)) / 2);
  RoadSectionCount = 0;
  RoadSectionRecord& r = Add(1, 100, 200);
  WriteIndex(1, "rutcen", {{110, 0.2f}, {150, -99.99f}, {190, 0.4f}});
  SummarizeRutCenter(0, 0);
  EXPECT_NEAR(r.RutCenter, mean * 1000, 1);
  EXPECT_NEAR(r.RutStdCenter, sd * 1000, 1);
}

TEST_F(Summaries, FaultingOverTheExpectedJoints) {
  SensorOptions.databaseSensorUpdateMinimumValueSummaries = 0.0;
  SensorOptions.databaseSensorUpdateMaximumValueSummaries = 1.0;
  const Samples five = {{110, 0.1f}, {120, 0.1f}, {130, 0.1f}, {140, 0.1f}, {150, 0.1f}, {160, 2.0f}};
  struct Case {
    float slab;
    int32_t svy;
    float slabAfter;
    int32_t avg;
  };
  // The expected joints are Svy / (slab * 12): 12000 / 240 = 50, 1800 / 180 = 10 and 240 / 240 =
  // 1. The faults' sum of 0.5 is divided by that number, or by the five faults when they outnumber
  // the joints: 0.01, 0.05 and 0.1, stored as 10, 50 and 100.
  const Case cases[] = {
      {0.0f, 12000, 20.0f, 10},   // 50 joints of 20 ft, five faults of 0.1
      {15.0f, 1800, 15.0f, 50},   // 10 joints
      {20.0f, 240, 20.0f, 100},   // one joint, more faults: the plain mean
  };
  for (const Case& c : cases) {
    RoadSectionCount = 0;
    RoadSectionRecord& r = Add(1, 100, 200);
    r.Slab = c.slab;
    r.Svy = c.svy;
    WriteIndex(1, "faulting", five);
    SummarizeTextureOrFaulting(3, 0, 0);
    EXPECT_FLOAT_EQ(r.Slab, c.slabAfter);
    EXPECT_EQ(r.FaultAvg, c.avg) << c.svy;
    EXPECT_EQ(r.FaultCount, 5u);  // the fault of 2.0 in lies outside the range
  }
  // No fault in the range: 0 and the slab as it was.
  RoadSectionCount = 0;
  RoadSectionRecord& r = Add(1, 100, 200);
  WriteIndex(1, "faulting", {{150, 3.0f}});
  SummarizeTextureOrFaulting(3, 0, 0);
  EXPECT_EQ(r.FaultAvg, 0);
  EXPECT_EQ(r.FaultCount, 0u);
  // The default length of 20 is filled in only when there is a fault to average.
  EXPECT_FLOAT_EQ(r.Slab, 0.0f);
}

// Unlike WriteIndex it adds no closing record, so the caller has to supply one beyond the images
// that are to count.
void WriteGyro2(int32_t set, const std::vector<Gyro2Record>& records) {
  std::string bytes(records.size() * 24, '\0');
  auto* p = reinterpret_cast<uint8_t*>(bytes.data());
  for (size_t i = 0; i < records.size(); ++i) {
    const Gyro2Record& g = records[i];
    le::PutI32(p, i * 24, g.image);
    le::PutF32(p, i * 24 + 4, g.heading);
    le::PutF32(p, i * 24 + 8, g.heading2);
    le::PutF32(p, i * 24 + 12, g.pitch);
    le::PutF32(p, i * 24 + 16, g.roll);
    le::PutF32(p, i * 24 + 20, g.grade);
  }
  kvtest::WriteFile(IndexFilePath(set, "gyro2"), bytes);
}

TEST_F(Summaries, GyroMeansAndTheHeadingAcrossNorth) {
  // The third number is the heading that is averaged, (90 + 100) / 2 = 95; the rolls 2 and 4 give
  // CrossSlope 3 and the grades 3 and 5 give 4. The last record is only the closing one.
  WriteGyro2(1, {{110, 0, 90, 1, 2, 3}, {150, 0, 100, 3, 4, 5}, {900000, 0, 0, 0, 0, 0}});
  struct Case {
    std::vector<HeadingEntry> table;
    float heading;
  };
  // A plain mean of 359 and 1 would be 180, the opposite direction. Headings more than 180 apart
  // are therefore split at 180 and one group is averaged: 359 and 357 outnumber 1 and give 358.
  const Case cases[] = {
      {{}, 95.0f},                                         // the gyro's own mean
      {{{120, 359.0f}, {130, 1.0f}}, 1.0f},                // across north, equal numbers: the group up to 180
      {{{120, 359.0f}, {130, 357.0f}, {140, 1.0f}}, 358.0f},  // the larger group
      {{{120, 170.0f}, {130, 190.0f}}, 180.0f},            // 180 apart or less: the mean of all
      {{{100, 10.0f}, {130, 20.0f}}, 20.0f},               // an entry at Start-Image is not in the record
  };
  for (const Case& c : cases) {
    RoadSectionCount = 0;
    RoadSectionRecord& r = Add(1, 100, 200);
    for (size_t i = 0; i < c.table.size(); ++i) HeadingTable[i] = c.table[i];
    HeadingCount = int32_t(c.table.size());
    // SummarizeGyro has no arguments; it takes its first and last record from these two globals.
    CurrentRecord = SelectionEndRecord = 0;
    SummarizeGyro();
    EXPECT_FLOAT_EQ(r.Heading, c.heading) << c.table.size();
    EXPECT_FLOAT_EQ(r.Grade, 4.0f);
    EXPECT_FLOAT_EQ(r.CrossSlope, 3.0f);
  }
}

TEST_F(Summaries, AMissingIndexFileKeepsTheFieldsAndIsLoggedOnce) {
  // Set 1 has empty index files, set 2 none.
  for (const char* base : {"rutlwp", "irilwp", "texlwp", "faulting"}) WriteIndex(1, base, {}, false);
  kvtest::WriteFile(IndexFilePath(1, "gyro2"), "");
  // Set 2 comes twice so that its missing files are met by two records, which must still give one
  // log line per file.
  for (int set : {1, 2, 2}) {
    RoadSectionRecord& r = Add(set, 100, 200);
    r.RutLeft = r.IriLeft = r.TexLeft = r.FaultAvg = 555;
    r.Grade = r.CrossSlope = 5.0f;
    r.Heading = 55.0f;
  }
  // One heading for all three records, as image 150 lies in each; it replaces 55 even where the
  // gyro file is missing.
  HeadingTable[0] = {150, 33.0f};
  HeadingCount = 1;
  CurrentRecord = 0;
  SelectionEndRecord = 2;
  SummarizeRutLwp(0, 2);
  SummarizeIriLwp(0, 2);
  SummarizeTextureOrFaulting(0, 0, 2);
  SummarizeTextureOrFaulting(3, 0, 2);
  SummarizeGyro();
  const RoadSectionRecord& empty = RoadSectionTable[0];
  EXPECT_EQ(empty.RutLeft, -99989);
  EXPECT_EQ(empty.IriLeft, 0);
  EXPECT_EQ(empty.TexLeft, 0);
  EXPECT_EQ(empty.FaultAvg, 0);
  EXPECT_FLOAT_EQ(empty.Grade, 0.0f);
  EXPECT_FLOAT_EQ(empty.Heading, 33.0f);
  for (int i : {1, 2}) {
    const RoadSectionRecord& kept = RoadSectionTable[size_t(i)];
    EXPECT_EQ(kept.RutLeft, 555);
    EXPECT_EQ(kept.IriLeft, 555);
    EXPECT_EQ(kept.TexLeft, 555);
    EXPECT_EQ(kept.FaultAvg, 555);
    EXPECT_FLOAT_EQ(kept.Grade, 5.0f);
    EXPECT_FLOAT_EQ(kept.CrossSlope, 5.0f);
    EXPECT_FLOAT_EQ(kept.Heading, 33.0f);  // still from the heading table
  }
  const std::vector<std::string> lines = ErrorLogLines();
  // One line for each of the five files of set 2; the empty files of set 1 log nothing.
  ASSERT_EQ(lines.size(), 5u);
  for (const std::string& line : lines) EXPECT_NE(line.find("Set 2 "), std::string::npos) << line;
  for (const char* base : {"rutlwp", "irilwp", "texlwp", "faulting", "gyro2"}) {
    int named = 0;
    for (const std::string& line : lines) named += line.find(std::string(" ") + base + " ") != std::string::npos;
    EXPECT_EQ(named, 1) << base;
  }
}

TEST_F(Summaries, QuickVariantsTakeEverySampleOfTheGivenSet) {
  FunctionKeyTable[0] = {140, 160, 3};
  FunctionKeyCount = 1;
  FunctionKeyExclusions[2][0] = FunctionKeyExclusions[2][1] = 1;
  WriteIndex(2, "irilwp", {{150, 12000.5f}});
  WriteIndex(2, "rutcen", {{120, 0.1f}, {150, 0.3f}});
  RoadSectionRecord& r = Add(1, 100, 200);  // the record's own set is not read
  QuietSetLoad = 0;
  // The second argument is the set to read here, not the last record as in the ordinary summaries.
  SummarizeIriLwpQuick(0, 2);
  SummarizeRutCenterQuick(0, 2);
  EXPECT_EQ(r.IriLeft, 12000);  // no cap
  // The mean is 12000.5, but the quick variant puts no tenths in the record.
  EXPECT_EQ(r.IriTenths[0], 0);
  EXPECT_EQ(r.RutCenter, 200);
  EXPECT_EQ(StatusWindowOpen, 0);
  EXPECT_TRUE(SensorsSummariesSelections.empty());
}

}  // namespace
