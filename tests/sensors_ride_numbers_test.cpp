// The Ride Numbers of records: the pieces of a record, the mean over the
// pieces that were read, the choices and what each export is asked for,
// the messages of the reader's results, a piece end that cannot be found,
// the temporary file that is never read twice, and the sample survey's
// records, lower on the rougher roads.
#include "platform/files.h"
#include "platform/script.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"
#include "sensors/erd_export.h"
#include "sensors/erd_reader.h"
#include "sensors/raw_format.h"
#include "sensors/ride_numbers.h"
#include "sensors/services.h"
#include "sensors/settings.h"
#include "setdata/services.h"
#include "shell/error_log.h"
#include "shell/folders.h"
#include "shell/status_window.h"
#include "test_util.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <sstream>
#include <vector>

using namespace kv;

namespace {

struct ExportCall {
  int32_t set, start, end, lwp, rwp, average, mode;
  bool operator==(const ExportCall&) const = default;
};
std::vector<ExportCall> Exports;
struct ReadAnswer {
  int result;
  double rn1, rn2;
};
std::deque<ReadAnswer> Answers;
int32_t NoEndAfter = -1;  // the offset lookup fails from this image

std::vector<std::string> ExportPaths;
int FakeExport(int32_t set, int32_t start, int32_t end, const std::string& path, int32_t) {
  ExportPaths.push_back(path);
  Exports.push_back({set, start, end, SensorOptions.erdProfileExportProfileLWP, SensorOptions.erdProfileExportProfileRWP,
                     SensorOptions.erdProfileExportModeFlag1WhileRide, ErdRideNumberMode});
  return 0;
}
int FakeRead(const std::string&, double, double&, double& rn1, double&, double& rn2) {
  if (Answers.empty()) return -99;
  const ReadAnswer a = Answers.front();
  Answers.pop_front();
  if (a.result == 0) rn1 = a.rn1, rn2 = a.rn2;
  return a.result;
}
int FakeOffset(int32_t image, int32_t, int32_t& found) {
  if (image == NoEndAfter) return 1;
  found = image + 100;
  return 0;
}

class RideNumbers : public kvtest::ScriptedTest {
 public:
  void SetUp() override {
    ScriptedTest::SetUp();
    savedOptions_ = SensorOptions;
    DataPath = SetPath = dir_.path();
    RideNumberCalls = {FakeExport, FakeRead, FakeOffset};
    Exports.clear();
    Answers.clear();
    NoEndAfter = -1;
    RoadSectionCount = 0;
    Add(7, 1000, 5000, 100000);
    CurrentSet = 7;
    StartErrorLog();
  }
  void TearDown() override {
    for (int32_t i = 0; i < RoadSectionCount; ++i) RoadSectionTable[size_t(i)] = RoadSectionRecord{};
    RoadSectionCount = 0;
    SensorOptions = savedOptions_;
    RideNumberCalls = DefaultRideNumberCalls();
    ErdRideNumberMode = 0;
    CurrentSet = 0;
    CloseProgress();
    ScriptedTest::TearDown();
  }
  static void Add(int32_t set, int32_t start, int32_t end, int32_t svy) {
    RoadSectionRecord& r = RoadSectionTable[size_t(RoadSectionCount++)];
    r = RoadSectionRecord{};
    r.Set = set;
    r.StartImage = start;
    r.EndImage = end;
    r.Svy = svy;
    r.DmiCalibration = 3.0f;
    r.RideValues = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
  }
  static void Choose(int lwp, int rwp, int average) {
    SensorOptions.databaseSensorUpdateRideLWP = lwp;
    SensorOptions.databaseSensorUpdateRideRWP = rwp;
    SensorOptions.databaseSensorUpdateRideAverage = average;
  }
  std::string Log() const { return kvtest::ReadFile(DataPath + "Errors.txt"); }
  kvtest::TempDir dir_;
  SensorSettings savedOptions_;
};

TEST(RideNumberPiecesOfARecord, CountAndLength) {
  struct Case {
    int32_t svy, count, length;
  };
  for (const Case& c : std::vector<Case>{{380160, 1, 380160}, {380161, 12, 31680}, {633600, 20, 31680},
                                         {0, 1, 0}, {1000, 1, 1000}}) {
    const RidePieces p = RideNumberPieces(c.svy);
    EXPECT_EQ(p.count, c.count) << c.svy;
    EXPECT_EQ(p.length, c.length) << c.svy;
  }
}

TEST_F(RideNumbers, OnePieceBothPathsAndTheAverage) {
  Choose(1, 1, 1);
  Answers = {{0, 3.5, 2.5}, {0, 0.0, 3.0}};
  EXPECT_EQ(ComputeRecordRideNumbers(0, 0), 0);
  const std::vector<ExportCall> want = {{7, 1000, 5000, 1, 1, 0, 1}, {7, 1000, 5000, 0, 0, 1, 1}};
  EXPECT_EQ(Exports, want);
  const auto& v = RoadSectionTable[0].RideValues;
  EXPECT_FLOAT_EQ(v[0], 3.5f);
  EXPECT_FLOAT_EQ(v[1], 2.5f);
  EXPECT_FLOAT_EQ(v[2], 3.0f);
  EXPECT_FLOAT_EQ(v[3], -1.0f);
  // The run leaves the channel choices clear for the next dialog.
  EXPECT_EQ(SensorOptions.erdProfileExportProfileLWP, 0);
  EXPECT_EQ(SensorOptions.erdProfileExportProfileRWP, 0);
  EXPECT_EQ(SensorOptions.erdProfileExportModeFlag1WhileRide, 0);
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(StatusWindowOpen, 0);
}

// The pieces go through a file of the run's own in the data folder: a
// "temp.erd" there (another run's) is neither written nor read, two runs get
// two names, and nothing is left at the end.
TEST_F(RideNumbers, ThePiecesGoThroughAFileOfTheRunsOwn) {
  kvtest::WriteFile(DataPath + "temp.erd", "another run's profile");
  Choose(1, 1, 1);
  std::vector<std::string> runs;
  for (int run = 0; run < 2; ++run) {
    ExportPaths.clear();
    Answers.assign(4, ReadAnswer{0, 2.0, 2.0});
    ComputeRecordRideNumbers(0, 0);
    ASSERT_EQ(ExportPaths.size(), 2u);
    EXPECT_EQ(ExportPaths[0], ExportPaths[1]);
    const std::string& path = ExportPaths[0];
    EXPECT_EQ(path.rfind(DataPath + "temp.erd.", 0), 0u) << path;
    EXPECT_TRUE(path.ends_with(".kvtmp")) << path;
    EXPECT_FALSE(std::filesystem::exists(path)) << path;
    runs.push_back(path);
  }
  EXPECT_NE(runs[0], runs[1]);
  EXPECT_EQ(kvtest::ReadFile(DataPath + "temp.erd"), "another run's profile");
}

TEST_F(RideNumbers, AFailedPieceDoesNotLowerTheMean) {
  // 12 pieces of 31680 in; the third fails with -8, the others give 3.0.
  RoadSectionTable[0].Svy = 380161;
  Choose(1, 0, 0);
  for (int p = 0; p < 12; ++p) Answers.push_back(p == 2 ? ReadAnswer{-8, 0, 0} : ReadAnswer{0, 3.0, 1.0});
  ComputeRecordRideNumbers(0, 0);
  EXPECT_FLOAT_EQ(RoadSectionTable[0].RideValues[0], 3.0f);
  EXPECT_FLOAT_EQ(RoadSectionTable[0].RideValues[1], -1.0f);  // not chosen
  EXPECT_EQ(Log(), "Invalid elevation units in ERD file (LWP/RWP) Before calculating IRI/RN for rec 1\r\n");
  // Pieces follow each other; the last ends at the record's end image.
  ASSERT_EQ(Exports.size(), 12u);
  for (size_t p = 0; p < 12; ++p) EXPECT_EQ(Exports[p].start, 1000 + 100 * int32_t(p));
  EXPECT_EQ(Exports[10].end, 2100);
  EXPECT_EQ(Exports[11].end, 5000);
  // No piece read: the values stay.
  StartErrorLog();
  Answers.assign(12, ReadAnswer{2, 0, 0});
  RoadSectionTable[0].RideValues[0] = 4.25f;
  ComputeRecordRideNumbers(0, 0);
  EXPECT_FLOAT_EQ(RoadSectionTable[0].RideValues[0], 4.25f);
  EXPECT_NE(Log().find("System Error when calculating IRI/RN for rec 1\r\n"), std::string::npos);
}

TEST_F(RideNumbers, TheAverageAloneAndRecordsOfNoSet) {
  Add(0, 1, 2, 1000);
  Choose(0, 0, 1);
  Answers = {{0, 0.0, 2.0}};
  ComputeRecordRideNumbers(0, 1);
  ASSERT_EQ(Exports.size(), 1u);
  EXPECT_EQ(Exports[0].average, 1);
  EXPECT_EQ(Exports[0].lwp + Exports[0].rwp, 0);
  const auto& v = RoadSectionTable[0].RideValues;
  EXPECT_FLOAT_EQ(v[0], -1.0f);
  EXPECT_FLOAT_EQ(v[1], -1.0f);
  EXPECT_FLOAT_EQ(v[2], 2.0f);
  EXPECT_EQ(RoadSectionTable[1].RideValues, (std::array<float, 9>{-1, -1, -1, -1, -1, -1, -1, -1, -1}));
}

TEST_F(RideNumbers, MessagesOfTheReadersResults) {
  struct Case {
    int result;
    bool average;
    const char* text;
  };
  const std::vector<Case> cases = {
      {-8, true, "Invalid elevation units in ERD file (HRI) Before calculating IRI/RN for rec 3"},
      {-7, false, "Invalid step size (>1m) in ERD file Before calculating IRI/RN for rec 3"},
      {-6, true, "Invalid distance units in ERD file Before calculating IRI/RN for rec 3"},
      {-5, false, "Invalid step size in ERD file Before calculating IRI/RN for rec 3"},
      {-4, false, "DB Record 3 too long (15.00 mi) for calculating IRI/RN. Max is approx. 14 miles"},
      {-3, true, "Invalid Num channels in ERD file Before calculating IRI/RN for rec 3"},
      {-2, false, "Invalid ERD file format Before calculating RN for rec 3"},
      {-2, true, "Invalid ERD file format Before calculating IRI/RN for rec 3"},
      {-1, false, "Unexpected EOF on ERD Input File Before calculating IRI/RN for rec 3"},
      {-9, false, "Invalid Result calculating IRI/RN for rec 3"},
      {-10, true, "Invalid Result calculating IRI/RN for rec 3"},
      {2, false, "System Error when calculating IRI/RN for rec 3"},
  };
  for (const Case& c : cases) EXPECT_EQ(RideNumberMessage(c.result, c.average, 2, 950400), c.text) << c.result;
}

TEST_F(RideNumbers, APieceEndThatCannotBeFound) {
  RoadSectionTable[0].Svy = 633600;  // 20 pieces of 31680 in (2640 ft)
  NoEndAfter = 1000;
  Choose(1, 1, 0);
  Answers.assign(20, ReadAnswer{0, 2.0, 2.0});
  ComputeRecordRideNumbers(0, 0);
  // Every later piece starts where the first ended, at its start image, and meets the same lookup.
  EXPECT_EQ(Log().substr(0, 63), "Error Calculating Ending Image from 00:00:33:10 plus 2640 ft.\r\n");
  ASSERT_FALSE(Exports.empty());
  EXPECT_EQ(Exports[0].start, 1000);
  EXPECT_EQ(Exports[0].end, 1000);
}

TEST_F(RideNumbers, ThePieceOfAnExportThatWroteNothingFails) {
  // A valid temp.erd of an earlier export lies in the data folder; this
  // export finds no raw file and writes nothing, so the read fails.
  RideNumberCalls = DefaultRideNumberCalls();
  const std::string before = "ERDFILEV2.00\r\n" + ErdLine2(2, 3, 0.25) +
                             "\r\nUNITSNAMft      ft      \r\nXUNITS  ft        \r\nEND     \r\n"
                             "0.0 0.0\r\n0.0 0.001\r\n0.0 0.002";
  kvtest::WriteFile(DataPath + "temp.erd", before);
  Choose(1, 1, 0);
  ComputeRecordRideNumbers(0, 0);
  EXPECT_FLOAT_EQ(RoadSectionTable[0].RideValues[0], -1.0f);
  const std::string log = Log();
  EXPECT_NE(log.find("System Error when calculating IRI/RN for rec 1"), std::string::npos) << log;
  EXPECT_NE(log.find("ERROR. Can not find starting image"), std::string::npos) << log;
}

TEST(RideNumbersOfTheSample, RougherRecordsRideWorse) {
  kvtest::TempDir folder;
  ASSERT_EQ(kvtest::CopySample(folder.path() + "sample"), 0);
  const SensorSettings savedOptions = SensorOptions;
  DataPath = SetPath = folder.path() + "sample/DATA/";
  ::mkdir((folder.path() + "c").c_str(), 0777);
  SetDriveFolder('C', folder.path() + "c/");
  RestoreStandardRawFileFormat();
  FileDialogPath = DataPath + "SAMPLE.sec";
  RoadSectionCount = 0;  // the sample's records alone, not added to a table left before
  ASSERT_EQ(LoadRoadSectionFile(0), 0);
  std::vector<double> iriL(size_t(RoadSectionCount), 0.0);
  {
    std::istringstream in(kvtest::ReadFile(folder.path() + "sample/sample_targets.txt"));
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream f(line);
      int record = 0, set = 0, start = 0, end = 0, finu = 0;
      double l = 0;
      f >> record >> set >> start >> end >> finu >> l;
      if (f && record >= 0 && record < RoadSectionCount) iriL[size_t(record)] = l;
    }
  }
  StartErrorLog();
  SensorOptions.databaseSensorUpdateRideLWP = 1;
  SensorOptions.databaseSensorUpdateRideRWP = 1;
  SensorOptions.databaseSensorUpdateRideAverage = 1;
  // The first records of set 1 (made current by hand: no program selects
  // sets here), from 50 to 130 in/mi.
  const int32_t last = 4;
  for (int32_t i = 0; i <= last; ++i) ASSERT_EQ(RoadSectionTable[size_t(i)].Set, RoadSectionTable[0].Set);
  ASSERT_EQ(LoadImageDistanceData(RoadSectionTable[0].Set), 0);
  CurrentSet = RoadSectionTable[0].Set;
  ComputeRecordRideNumbers(0, last);
  EXPECT_EQ(kvtest::ReadFile(DataPath + "Errors.txt"), "");
  int32_t roughest = 0, smoothest = 0;
  for (int32_t i = 0; i <= last; ++i) {
    const auto& v = RoadSectionTable[size_t(i)].RideValues;
    for (int k = 0; k < 3; ++k) {
      EXPECT_GT(v[size_t(k)], 0.0f) << i;
      EXPECT_LT(v[size_t(k)], 5.0f) << i;
    }
    if (iriL[size_t(i)] > iriL[size_t(roughest)]) roughest = i;
    if (iriL[size_t(i)] < iriL[size_t(smoothest)]) smoothest = i;
  }
  ASSERT_NE(roughest, smoothest);
  EXPECT_LT(RoadSectionTable[size_t(roughest)].RideValues[0], RoadSectionTable[size_t(smoothest)].RideValues[0]);
  for (int32_t i = 0; i < RoadSectionCount; ++i) RoadSectionTable[size_t(i)] = RoadSectionRecord{};
  RoadSectionCount = 0;
  CurrentSet = 0;
  ErdRideNumberMode = 0;
  SensorOptions = savedOptions;
  ResetDriveMap();
}

// Drive C without room for the companion files: the run says so once, not
// once a record, and every record still gets the Ride Numbers of its own
// profile, with nothing in the error log.
TEST(RideNumbersOfTheSample, ACompanionThatCannotBeWrittenIsSaidOnce) {
  kvtest::TempDir folder;
  ASSERT_EQ(kvtest::CopySample(folder.path() + "sample"), 0);
  const SensorSettings savedOptions = SensorOptions;
  DataPath = SetPath = folder.path() + "sample/DATA/";
  ::mkdir((folder.path() + "c").c_str(), 0777);
  ::mkdir((folder.path() + "c/BounceL.erd").c_str(), 0777);  // a folder where the file should go
  SetDriveFolder('C', folder.path() + "c/");
  RestoreStandardRawFileFormat();
  FileDialogPath = DataPath + "SAMPLE.sec";
  ASSERT_EQ(LoadRoadSectionFile(0), 0);
  StartErrorLog();
  script::ClearMessages();
  SensorOptions.databaseSensorUpdateRideLWP = 1;
  SensorOptions.databaseSensorUpdateRideRWP = 1;
  SensorOptions.databaseSensorUpdateRideAverage = 0;
  const int32_t last = 2;
  ASSERT_EQ(LoadImageDistanceData(RoadSectionTable[0].Set), 0);
  CurrentSet = RoadSectionTable[0].Set;
  ComputeRecordRideNumbers(0, last);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_NE(script::Messages()[0].find("ERROR. Cant create"), std::string::npos) << script::Messages()[0];
  EXPECT_NE(script::Messages()[0].find("BounceL.erd"), std::string::npos) << script::Messages()[0];
  EXPECT_EQ(kvtest::ReadFile(DataPath + "Errors.txt"), "");
  for (int32_t i = 0; i <= last; ++i) {
    const auto& v = RoadSectionTable[size_t(i)].RideValues;
    EXPECT_GT(v[0], 0.0f) << i;
    EXPECT_GT(v[1], 0.0f) << i;
  }
  // The right companion was written beside the blocked one.
  EXPECT_GT(kvtest::ReadFile(folder.path() + "c/BounceR.erd").size(), 100u);
  // The next run says it again.
  script::ClearMessages();
  ComputeRecordRideNumbers(0, 0);
  EXPECT_EQ(script::Messages().size(), 1u);
  script::ClearMessages();
  for (int32_t i = 0; i < RoadSectionCount; ++i) RoadSectionTable[size_t(i)] = RoadSectionRecord{};
  RoadSectionCount = 0;
  CurrentSet = 0;
  ErdRideNumberMode = 0;
  SensorOptions = savedOptions;
  ResetDriveMap();
}

}  // namespace
