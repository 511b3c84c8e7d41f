// The ERD profile export: the file as written (a golden file), the
// long-wave removal and its window, the search for the range's first raw
// file, what a range takes and leaves level, the companion files, the
// SENSOR_ERD_FILE dialog, the average exports of the Ride Numbers, and the
// faults of an export that cannot prime its rings or create its files.
#include "platform/binary.h"
#include "platform/files.h"
#include "platform/script.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"
#include "sensors/erd_export.h"
#include "sensors/erd_reader.h"
#include "sensors/quarter_car.h"
#include "sensors/raw_format.h"
#include "sensors/sensor_update.h"
#include "sensors/services.h"
#include "sensors/settings.h"
#include "sensors/van_options.h"
#include "setdata/services.h"
#include "shell/batch_log.h"
#include "shell/error_log.h"
#include "shell/folders.h"
#include "shell/status_window.h"
#include "test_util.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <numbers>
#include <sstream>
#include <vector>

using namespace kv;

namespace {

double FakeRangeFeet = 0.0;
int FakeDistance(int32_t, int32_t, int32_t& inches) {
  inches = int32_t(std::lround(FakeRangeFeet * 12.0));
  return 0;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (true) {
    const size_t e = text.find("\r\n", at);
    out.push_back(text.substr(at, e == std::string::npos ? std::string::npos : e - at));
    if (e == std::string::npos) break;
    at = e + 2;
  }
  return out;
}

// The first number of each data line (line 19 on), or the column asked.
std::vector<double> Column(const std::string& text, int column = 0) {
  const auto lines = Lines(text);
  std::vector<double> out;
  for (size_t i = 18; i < lines.size(); ++i) {
    std::istringstream in(lines[i]);
    double v = 0;
    for (int c = 0; c <= column; ++c) in >> v;
    out.push_back(v);
  }
  return out;
}

class ErdExport : public kvtest::ScriptedTest {
 public:
  void SetUp() override {
    ScriptedTest::SetUp();
    savedOptions_ = SensorOptions;
    savedVan_ = SetVanOptions;
    savedLayout_ = RawFileLayout;
    savedFormat_ = RawFileFormat;
    savedExclusions_ = FunctionKeyExclusions;
    DataPath = SetPath = dir_.path();
    ::mkdir((dir_.path() + "7").c_str(), 0777);
    ::mkdir((dir_.path() + "c").c_str(), 0777);
    SetDriveFolder('C', dir_.path() + "c/");
    BatchState = 0;
    RestoreStandardRawFileFormat();
    RawFileFormat = RawFileFormatValues{};
    SetVanOptions = SetVanOptionValues{};
    for (auto& row : FunctionKeyExclusions) row.fill(0);
    FunctionKeyTable.clear();
    FunctionKeyCount = 0;
    RoadSectionCount = 0;
    RoadSectionRecord& r = RoadSectionTable[0];
    r = RoadSectionRecord{};
    r.Set = 7;
    r.StartImage = 1000;
    r.EndImage = 2199;
    r.DmiCalibration = 3.0f;
    SetTextMember(r.Road, "US 83");
    SetTextMember(r.From, "Main St");
    r.FDiPost = 1.25f;
    r.TDiPost = 1.477f;
    r.Di = 12;
    r.Co = 57;
    r.SurveyMonth = 6;
    r.SurveyDay = 14;
    r.Flags[kCenturyFlag] = 20;
    r.SurveyYear = 26;
    r.SurveyHour = 9;
    r.SurveyMinute = 5;
    r.IriLeft = 87;
    RoadSectionCount = 1;
    CurrentSet = 7;
    ErdRideNumberMode = 0;
    SensorOptions.erdProfileExportProfileLWP = 1;
    SensorOptions.erdProfileExportProfileRWP = 0;
    SensorOptions.erdProfileExportModeFlag1WhileRide = 0;
    SensorOptions.erdProfileExportFeetWavelengthFilter = 300.0;
    ErdRangeDistance = FakeDistance;
    FakeRangeFeet = 300.0;
    StartErrorLog();
  }
  void TearDown() override {
    RoadSectionTable[0] = RoadSectionRecord{};
    RoadSectionCount = 0;
    SensorOptions = savedOptions_;
    SetVanOptions = savedVan_;
    RawFileLayout = savedLayout_;
    RawFileFormat = savedFormat_;
    FunctionKeyExclusions = savedExclusions_;
    FunctionKeyTable.clear();
    FunctionKeyCount = 0;
    ErdRangeDistance = SetDataRangeDistance;
    ErdRideNumberMode = 0;
    BatchState = 0;
    CurrentSet = 0;
    CloseProgress();
    ResetDriveMap();
    ScriptedTest::TearDown();
  }

  std::string RawPath(int number) const { return dir_.path() + Format("7/PRFT%04d.007", number); }
  // A raw file of the plain 12-byte layout.
  void WriteRaw(int number, int count, const std::function<int32_t(int)>& image, const std::function<int(int)>& left,
                const std::function<int(int)>& right = [](int) { return 0; }) const {
    std::string bytes;
    for (int i = 0; i < count; ++i) {
      uint8_t b[12] = {};
      b[0] = uint8_t(int8_t(left(i)));
      b[1] = uint8_t(int8_t(right(i)));
      le::PutI32(b, 8, image(i));
      bytes.append(reinterpret_cast<const char*>(b), 12);
    }
    kvtest::WriteFile(RawPath(number), bytes);
  }
  static std::function<int32_t(int)> From(int32_t first) {
    return [first](int i) { return first + i; };
  }
  std::string Out() const { return dir_.path() + "out.erd"; }
  std::string Bounce(char side) const { return dir_.path() + Format("c/Bounce%c.erd", side); }
  int Export(int32_t start = 1000, int32_t end = 2199) { return ExportErdProfile(7, start, end, Out(), 0); }

  kvtest::TempDir dir_;
  SensorSettings savedOptions_;
  SetVanOptionValues savedVan_;
  RawFileLayoutSet savedLayout_;
  RawFileFormatValues savedFormat_;
  std::array<std::array<int32_t, 10>, 20> savedExclusions_{};
  kvtest::Restore<std::vector<FunctionKeyEvent>> keys_{FunctionKeyTable};
};

TEST_F(ErdExport, TheFileAsWritten) {
  // 1200 records at 3.0 in per record measured as 300 ft: every sample, no removal.
  auto left = [](int i) { return (i * 7) % 11 - 5; };
  WriteRaw(0, 1200, From(1000), left);
  ASSERT_EQ(Export(), 0);
  std::string expected =
      "ERDFILEV2.00\r\n"
      "      1,   1200,     -1,      1,      5,      0.2500000,     -1,\r\n"
      "TITLE   US 83  \r\n"
      "SHORTNAMLElev.  \r\n"
      "UNITSNAMft      \r\n"
      "XLABEL  Distance  \r\n"
      "XUNITS  ft        \r\n"
      "SURVDATE 06/14/2026 09:05\r\n"
      "DISTRICT 12\r\n"
      "COUNTY   57\r\n"
      "ROADFROM Main St\r\n"
      "ROADTO   NA\r\n"
      "ROADFRMP 1.250\r\n"
      "ROADTOMP 1.477\r\n"
      "IRILWP   87\r\n"
      "IRIRWP   0\r\n"
      "DATAFR   0\r\n"
      "END     \r\n";
  double sum = 0;
  for (int i = 0; i < 1200; ++i) {
    sum += left(i) / 1000.0;
    if (i) expected += "\r\n";
    expected += Format("%8.6lf ", sum);
  }
  EXPECT_EQ(kvtest::ReadFile(Out()), expected);

  // The companion of the left wheel path: two channels of zeros (the van
  // recorded no profile words), no right companion.
  const std::string bounce = kvtest::ReadFile(Bounce('L'));
  const auto lines = Lines(bounce);
  ASSERT_EQ(lines.size(), 18u + 1200u);
  EXPECT_EQ(lines[1], "      2,   1200,     -1,      1,      5,      0.2500000,     -1,");
  EXPECT_EQ(lines[2], "TITLE   US 83 LElev=Acc RElev=Heigth LWP  ");
  EXPECT_EQ(lines[3], "SHORTNAMLElev.  RElev.  ");
  EXPECT_EQ(lines[4], "UNITSNAMft      ft      ");
  for (size_t i = 18; i < lines.size(); ++i) ASSERT_EQ(lines[i], "0.000000 0.000000 ") << i;
  EXPECT_FALSE(std::filesystem::exists(Bounce('R')));
  EXPECT_EQ(StatusWindowOpen, 0);
  EXPECT_TRUE(script::Messages().empty());
}

TEST_F(ErdExport, TheLongWaveWindow) {
  struct Case {
    double feet, step;
    int window;
  };
  for (const Case& c : std::vector<Case>{{5000, 0.25, 4800}, {500, 0.25, 4000}, {600, 0.25, 4800},
                                         {100000, 0.01, 10000}, {0, 0.25, 0}})
    EXPECT_EQ(ErdLongWaveWindow(c.feet, c.step), c.window) << c.feet << " " << c.step;
  EXPECT_EQ(ErdLine2(2, 1000, 0.25), "      2,   1000,     -1,      1,      5,      0.2500000,     -1,");
}

TEST_F(ErdExport, RemovalKeepsOneMinusTheMovingAverageGain) {
  // 5000 ft at 0.25 ft (20000 samples, window 4800) of a sinusoid of 1000 ft
  // and 1 ft amplitude, its increments rounded to thousandths of a foot.
  constexpr int kSamples = 20000;
  constexpr double kWavelengthSamples = 4000;
  auto target = [](int i) { return std::round(1000.0 * std::sin(2 * std::numbers::pi * i / kWavelengthSamples)); };
  WriteRaw(0, kSamples, From(1000), [&](int i) { return int(target(i + 1) - target(i)); });
  FakeRangeFeet = 5000.0;
  RoadSectionTable[0].EndImage = 1000 + kSamples;
  ASSERT_EQ(Export(1000, 1000 + kSamples), 0);
  const std::string text = kvtest::ReadFile(Out());
  const auto values = Column(text);
  const auto lines = Lines(text);
  EXPECT_EQ(lines[1].substr(8, 8), Format("%7d,", int(values.size())));
  EXPECT_EQ(int(values.size()), kSamples);
  // The gain of the mean of 4800 samples at this wavelength, and the RMS of
  // the output over whole periods away from both ends.
  const int n = 4800;
  double gain = 0;
  for (int j = 0; j < n; ++j) gain += std::cos(2 * std::numbers::pi * (j - (n - 1) / 2.0) / kWavelengthSamples);
  gain /= n;
  double squares = 0;
  int counted = 0;
  for (int i = 6000; i < 14000; ++i) squares += values[size_t(i)] * values[size_t(i)], ++counted;
  const double amplitude = std::sqrt(2 * squares / counted);
  EXPECT_NEAR(amplitude, 1.0 - gain, 0.01 * (1.0 - gain));
  EXPECT_GT(1.0 - gain, 1.1);  // the window holds 1.2 periods: its mean runs against the profile
}

TEST_F(ErdExport, TheRangesFirstRawFile) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int32_t>> files;  // number, first image (-1: too short for a record)
    int32_t start;
    int32_t found;
  };
  const std::vector<Case> cases = {
      {"equal", {{0, 1000}, {1, 2000}, {2, 3000}}, 2000, 1},
      {"1 above", {{0, 1000}, {1, 2000}, {2, 3000}}, 1999, 1},
      {"2 above", {{0, 1000}, {1, 2000}, {2, 3000}}, 1998, 1},
      {"3 above: the file before", {{0, 1000}, {1, 2000}, {2, 3000}}, 1997, 0},
      {"beyond the last file", {{0, 1000}, {1, 2000}, {2, 3000}}, 3500, -1},
      {"inside the last file", {{0, 1000}, {1, 2000}, {2, 3000}}, 3005, 2},
      {"inside the last file, files missing after it", {{0, 1000}, {3, 3000}}, 3009, 3},
      {"back over short files", {{0, 1000}, {1, -1}, {2, -1}, {3, 5000}}, 3000, 0},
      {"short files not just before", {{0, 1000}, {1, -1}, {2, 3000}, {3, 5000}}, 4000, 2},
      {"six missing in a row", {{0, 1000}, {7, 9000}}, 9000, 7},
      {"back over a number the van skipped", {{0, 1000}, {1, 2000}, {3, 4000}}, 2500, 1},
      {"the 7th missing ends", {{0, 1000}, {8, 9000}}, 9000, -1},
      {"file 0 from 100001 on is passed over", {{0, 200000}, {1, 300000}}, 150000, 0},
      {"file 0 below 100001 starts", {{0, 5000}}, 4000, 0},
      {"a file that begins below the one before is not reached", {{0, 1000}, {1, 5000}, {2, 3000}}, 3000, 0},
      {"file 0 from 100001 on, the start just below it", {{0, 200000}, {1, 300000}}, 199998, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir_.path() + "7");
    ::mkdir((dir_.path() + "7").c_str(), 0777);
    for (const auto& [number, first] : c.files) {
      if (first < 0)
        kvtest::WriteFile(RawPath(number), std::string(5, '\0'));
      else
        WriteRaw(number, 10, From(first), [](int) { return 1; });
    }
    LoadSetVanOptions(7);
    EXPECT_EQ(FindErdStartFile(7, "PRFT", c.start), c.found);
    // The same from the first and last images kept of every file, once a
    // search has gone over all of them.
    EXPECT_EQ(FindErdStartFile(7, "PRFT", 1 << 30), -1);
    EXPECT_EQ(FindErdStartFile(7, "PRFT", c.start), c.found);
  }
}

TEST_F(ErdExport, NoStartFileIsLoggedAndWritesNothing) {
  WriteRaw(0, 10, From(1000), [](int) { return 1; });
  EXPECT_EQ(Export(54000, 55000), 1);
  EXPECT_FALSE(std::filesystem::exists(Out()));
  EXPECT_FALSE(std::filesystem::exists(Bounce('L')));
  EXPECT_EQ(kvtest::ReadFile(DataPath + "Errors.txt"),
            "ERROR. Can not find starting image 00:30:00:00 for database record 1 in any PRFTXXXX.7 raw files\r\n");
}

TEST_F(ErdExport, WhatARangeTakes) {
  // The end image is taken in the start file and ends the read in a later
  // one; 100 and -100 count 0; samples under an excluded key stay level.
  struct Case {
    const char* what;
    std::function<void(ErdExport&)> prepare;
    std::vector<double> elevations;
  };
  const std::vector<Case> cases = {
      {"end image in the start file",
       [](ErdExport& t) { t.WriteRaw(0, 6, [](int i) { return 1000 + i / 2; }, [](int) { return 2; }); },
       {0.002, 0.004, 0.006, 0.008, 0.010, 0.012}},
      {"end image in a later file",
       [](ErdExport& t) {
         t.WriteRaw(0, 4, [](int i) { return 1000 + i / 2; }, [](int) { return 2; });
         t.WriteRaw(1, 3, [](int) { return 1002; }, [](int) { return 2; });
       },
       {0.002, 0.004, 0.006, 0.008}},
      {"beyond 99 is 0",
       [](ErdExport& t) {
         t.WriteRaw(0, 4, [](int i) { return 1000 + i / 2; }, [](int i) { return i == 1 ? 100 : i == 2 ? -100 : 3; });
       },
       {0.003, 0.003, 0.003, 0.006}},
      {"an excluded key",
       [](ErdExport& t) {
         t.WriteRaw(0, 7, [](int i) { return 999 + i / 2; }, [](int) { return 4; });
         FunctionKeyTable.assign(1, FunctionKeyEvent{1001, 1001, 3});  // key 3: row 2
         FunctionKeyCount = 1;
         FunctionKeyExclusions[2][0] = 1;
       },
       {0.004, 0.008, 0.008, 0.008, 0.012}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir_.path() + "7");
    ::mkdir((dir_.path() + "7").c_str(), 0777);
    FunctionKeyTable.clear();
    FunctionKeyCount = 0;
    FunctionKeyExclusions[2][0] = 0;
    c.prepare(*this);
    ASSERT_EQ(Export(1000, 1002), 0);
    const auto values = Column(kvtest::ReadFile(Out()));
    ASSERT_EQ(values.size(), c.elevations.size());
    for (size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(values[i], c.elevations[i], 1e-9) << i;
  }
}

TEST_F(ErdExport, TheDialogStoresOnOkAndCancel) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    int lwp, rwp;
    double wavelength;
    int cancelled;
  };
  const std::vector<Case> cases = {
      {"cancel stores", {"CHECK 1698 0", "CHECK 1699 1", "SET 1965 450", "PRESS 2"}, 0, 1, 450.0, 1},
      {"negative", {"SET 1965 -5", "PRESS 1"}, 1, 0, 300.0, 0},
      {"above 9000", {"SET 1965 12000", "PRESS 1"}, 1, 0, 9000.0, 0},
      {"seven characters", {"SET 1965 1234.5678", "PRESS 1"}, 1, 0, 1234.56, 0},
      {"not a number", {"SET 1965 abc", "PRESS 1"}, 1, 0, 0.0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SensorOptions.erdProfileExportProfileLWP = 1;
    SensorOptions.erdProfileExportProfileRWP = 0;
    SensorOptions.erdProfileExportModeFlag1WhileRide = 1;
    for (const std::string& l : c.lines) script::Push(l);
    EXPECT_EQ(ShowSensorErdFileDialog(), c.cancelled);
    EXPECT_EQ(SensorOptions.erdProfileExportProfileLWP, c.lwp);
    EXPECT_EQ(SensorOptions.erdProfileExportProfileRWP, c.rwp);
    EXPECT_EQ(SensorOptions.erdProfileExportModeFlag1WhileRide, 0);
    EXPECT_DOUBLE_EQ(SensorOptions.erdProfileExportFeetWavelengthFilter, c.wavelength);
  }
  // Both boxes clear: nothing is written.
  WriteRaw(0, 10, From(1000), [](int) { return 1; });
  SensorOptions.erdProfileExportProfileLWP = 0;
  SensorOptions.erdProfileExportProfileRWP = 0;
  SensorOptions.erdProfileExportModeFlag1WhileRide = 0;
  EXPECT_EQ(Export(), 0);
  EXPECT_FALSE(std::filesystem::exists(Out()));
  EXPECT_FALSE(std::filesystem::exists(Bounce('L')));
}

TEST_F(ErdExport, RideNumberExportsGiveTwoChannels) {
  WriteRaw(0, 8, From(1000), [](int i) { return i + 1; }, [](int i) { return 3 * (i + 1); });
  ErdRideNumberMode = 1;
  SensorOptions.erdProfileExportProfileLWP = 1;
  SensorOptions.erdProfileExportProfileRWP = 1;
  ASSERT_EQ(Export(1000, 1007), 0);
  std::string both = kvtest::ReadFile(Out());
  EXPECT_EQ(Lines(both)[1].substr(0, 8), "      2,");
  EXPECT_EQ(Lines(both)[3], "SHORTNAMLElev.  RElev.  ");
  EXPECT_NEAR(Column(both, 1).back(), 0.108, 1e-9);
  // The average alone: "LElev." all 0, "RElev." the mean of the paths; no companions.
  std::filesystem::remove(Bounce('L'));
  std::filesystem::remove(Bounce('R'));
  SensorOptions.erdProfileExportProfileLWP = 0;
  SensorOptions.erdProfileExportProfileRWP = 0;
  SensorOptions.erdProfileExportModeFlag1WhileRide = 1;
  ASSERT_EQ(Export(1000, 1007), 0);
  const std::string average = kvtest::ReadFile(Out());
  const auto lines = Lines(average);
  EXPECT_EQ(lines[1].substr(0, 16), "      2,      8,");
  EXPECT_EQ(lines[3], "SHORTNAMLElev.  RElev.  ");
  for (double v : Column(average, 0)) EXPECT_EQ(v, 0.0);
  EXPECT_NEAR(Column(average, 1).back(), 0.072, 1e-9);
  EXPECT_FALSE(std::filesystem::exists(Bounce('L')));
}

TEST_F(ErdExport, AShortRangeAfterALongOneHasOnlyItsOwnSamples) {
  // 500 ft at 0.25 ft: 2000 samples, a window of 4000 that they never
  // prime. The range is written as one of 450 ft or less is, the same
  // after a longer export as before it.
  auto bumpy = [](int i) { return (i * 7) % 23 - 11; };
  WriteRaw(0, 30000, From(1000), bumpy);
  FakeRangeFeet = 7000.0;
  ASSERT_EQ(Export(1000, 28999), 0);
  FakeRangeFeet = 500.0;
  ASSERT_EQ(Export(1000, 2999), 0);
  const std::string first = kvtest::ReadFile(Out());
  FakeRangeFeet = 7000.0;
  ASSERT_EQ(Export(1000, 28999), 0);
  FakeRangeFeet = 500.0;
  ASSERT_EQ(Export(1000, 2999), 0);
  EXPECT_EQ(kvtest::ReadFile(Out()), first);
  const auto values = Column(first);
  ASSERT_EQ(values.size(), 2000u);
  EXPECT_EQ(Lines(first)[1].substr(8, 8), "   2000,");
  double sum = 0;
  for (int i = 0; i < 2000; ++i) {
    sum += bumpy(i) / 1000.0;
    ASSERT_NEAR(values[size_t(i)], sum, 5e-7) << i;
  }
}

TEST_F(ErdExport, FilesThatCannotBeCreatedAreReported) {
  WriteRaw(0, 10, From(1000), [](int) { return 1; });
  const std::string blocked = dir_.path() + "no/such/folder/out.erd";
  EXPECT_EQ(ExportErdProfile(7, 1000, 1009, blocked, 0), 1);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_NE(script::Messages()[0].find(blocked), std::string::npos) << script::Messages()[0];
  script::ClearMessages();
  // A companion that cannot be created: reported, the output left as it was.
  kvtest::WriteFile(Out(), "before");
  ::mkdir(Bounce('L').c_str(), 0777);
  EXPECT_EQ(Export(1000, 1009), 1);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_NE(script::Messages()[0].find("BounceL.erd"), std::string::npos) << script::Messages()[0];
  EXPECT_EQ(kvtest::ReadFile(Out()), "before");
  script::ClearMessages();
  // In a batch, the logs.
  BatchState = 1;
  EXPECT_EQ(ExportErdProfile(7, 1000, 1009, blocked, 0), 1);
  EXPECT_TRUE(script::Messages().empty());
  EXPECT_NE(kvtest::ReadFile(DataPath + "Errors.txt").find(blocked), std::string::npos);
}

}  // namespace

namespace {

// A record of the sample survey exported from its raw files: the point
// count of line 2 is the number of data lines, the van's profile words
// fill the companion, and the profile is the record's own (it changes
// along the record).
TEST(ErdExportOfTheSample, ARecordExportsItsProfile) {
  kvtest::TempDir folder;
  ASSERT_EQ(kvtest::CopySample(folder.path() + "sample"), 0);
  const SensorSettings savedOptions = SensorOptions;
  DataPath = SetPath = folder.path() + "sample/DATA/";
  ::mkdir((folder.path() + "c").c_str(), 0777);
  SetDriveFolder('C', folder.path() + "c/");
  RestoreStandardRawFileFormat();
  FileDialogPath = DataPath + "SAMPLE.sec";
  ASSERT_EQ(LoadRoadSectionFile(0), 0);
  const int32_t record = 2;
  const RoadSectionRecord& r = RoadSectionTable[size_t(record)];
  ASSERT_EQ(LoadImageDistanceData(r.Set), 0);
  CurrentSet = r.Set;
  SensorOptions.erdProfileExportProfileLWP = 1;
  SensorOptions.erdProfileExportProfileRWP = 1;
  SensorOptions.erdProfileExportModeFlag1WhileRide = 0;
  ErdRideNumberMode = 0;
  StartErrorLog();
  const std::string out = folder.path() + "record.erd";
  ASSERT_EQ(ExportErdProfile(r.Set, r.StartImage, r.EndImage, out, record), 0);
  const std::string text = kvtest::ReadFile(out);
  const auto lines = Lines(text);
  ASSERT_GT(lines.size(), 1000u);
  EXPECT_EQ(lines[1].substr(0, 16), Format("      2,%7d,", int(lines.size() - 18)));
  EXPECT_EQ(lines[16], "DATAFR   1");
  const auto left = Column(text, 0), right = Column(text, 1);
  const auto [lo, hi] = std::minmax_element(left.begin(), left.end());
  EXPECT_GT(*hi - *lo, 0.01);
  EXPECT_NE(left, right);
  // The reader takes the export back.
  double iri1 = 0, rn1 = 0, iri2 = 0, rn2 = 0;
  EXPECT_EQ(ReadErdFileIriRn(out, 0.0, iri1, rn1, iri2, rn2), 0);
  EXPECT_GT(iri1, 10.0);
  EXPECT_GT(rn1, 0.0);
  EXPECT_LT(rn1, 5.0);
  const auto bounce = Lines(kvtest::ReadFile(folder.path() + "c/BounceL.erd"));
  ASSERT_GT(bounce.size(), 18u);
  EXPECT_NE(bounce.back(), "0.000000 0.000000 ");
  EXPECT_EQ(kvtest::ReadFile(DataPath + "Errors.txt"), "");
  for (int32_t i = 0; i < RoadSectionCount; ++i) RoadSectionTable[size_t(i)] = RoadSectionRecord{};
  RoadSectionCount = 0;
  CurrentSet = 0;
  SensorOptions = savedOptions;
  RestoreStandardRawFileFormat();
  ResetDriveMap();
}

}  // namespace

// The search for a range's first raw file reads each file of the set once:
// a later search takes the first and last images it found, a file changed
// since is read again.
TEST_F(ErdExport, TheFirstRawFileSearchReadsEachFileOnce) {
  for (int f = 0; f < 6; ++f) WriteRaw(f, 10, From(1000 * (f + 1)), [](int) { return 1; });
  LoadSetVanOptions(7);
  const int64_t before = RawFileDiskReads;
  EXPECT_EQ(FindErdStartFile(7, "PRFT", 5003), 4);
  EXPECT_EQ(RawFileDiskReads - before, 6);  // files 0..5: the 6th begins after the start
  EXPECT_EQ(FindErdStartFile(7, "PRFT", 3001), 2);
  EXPECT_EQ(FindErdStartFile(7, "PRFT", 5003), 4);
  EXPECT_EQ(RawFileDiskReads - before, 6);
  // Within the last file: the search goes on over the 7 missing files after it.
  EXPECT_EQ(FindErdStartFile(7, "PRFT", 6005), 5);
  EXPECT_EQ(FindErdStartFile(7, "PRFT", 6005), 5);
  EXPECT_EQ(RawFileDiskReads - before, 6 + 7);
  // File 3 rewritten to begin at 3500, then removed.
  EXPECT_EQ(FindErdStartFile(7, "PRFT", 3700), 2);
  WriteRaw(3, 10, From(3500), [](int) { return 1; });
  EXPECT_EQ(FindErdStartFile(7, "PRFT", 3700), 3);
  ::unlink(RawPath(3).c_str());
  EXPECT_EQ(FindErdStartFile(7, "PRFT", 3700), 2);
}

// The Ride Numbers of a record read each of its raw files from disk once
// for both of its exports (the wheel paths and their mean).
TEST_F(ErdExport, ARecordsRideNumbersReadItsRawFilesOnce) {
  WriteRaw(0, 400, From(1000), [](int i) { return i % 7 - 3; });
  WriteRaw(1, 400, From(1400), [](int i) { return i % 5 - 2; });
  LoadSetVanOptions(7);
  RoadSectionTable[0].StartImage = 1100;
  RoadSectionTable[0].EndImage = 1700;
  RoadSectionTable[0].Svy = 1200;
  SensorOptions.databaseSensorUpdateRideLWP = 1;
  SensorOptions.databaseSensorUpdateRideRWP = 1;
  SensorOptions.databaseSensorUpdateRideAverage = 1;
  FindErdStartFile(7, "PRFT", 1100);  // the search's reads apart
  const int64_t before = RawFileDiskReads;
  ComputeRecordRideNumbers(0, 0);
  EXPECT_EQ(RawFileDiskReads - before, 2);  // files 0 and 1
}

// An update looks at the raw files it keeps the images of once, however
// many records it exports; a raw file changed between two updates is seen
// by the second.
TEST_F(ErdExport, AnUpdateLooksAtTheKeptRawFilesOnce) {
  for (int f = 0; f < 6; ++f) WriteRaw(f, 10, From(1000 * (f + 1)), [](int) { return 1; });
  LoadSetVanOptions(7);
  static std::vector<int32_t> found;
  static int64_t checks = 0;
  SensorSummaryCalls.rideNumbers = [](int32_t, int32_t) {
    const int64_t before = RawFileSpanChecks;
    for (int32_t start : {6005, 2000, 3700, 5003, 3700}) found.push_back(FindErdStartFile(7, "PRFT", start));
    checks = RawFileSpanChecks - before;
    return 0;
  };
  SensorOptions.databaseSensorUpdateRideLWP = 1;
  CurrentSet = 0;
  CurrentRecord = SelectionEndRecord = 0;
  EXPECT_EQ(FindErdStartFile(7, "PRFT", 6005), 5);  // every file kept: 0..5 and the 7 missing after them
  EXPECT_EQ(UpdateDbSensorResults(1), 0);
  EXPECT_EQ(found, (std::vector<int32_t>{5, 1, 2, 4, 2}));
  EXPECT_EQ(checks, 6 + 7);
  // File 3 rewritten to begin at 3500.
  WriteRaw(3, 10, From(3500), [](int) { return 1; });
  found.clear();
  EXPECT_EQ(UpdateDbSensorResults(1), 0);
  EXPECT_EQ(found, (std::vector<int32_t>{5, 1, 3, 4, 3}));
  EXPECT_EQ(checks, 4 + 10);  // files 0..3 up to the changed one, then 3 on read again
  // After the update every search looks again.
  ::unlink(RawPath(3).c_str());
  EXPECT_EQ(FindErdStartFile(7, "PRFT", 3700), 2);
  SensorSummaryCalls = DefaultSensorSummaryCalls();
  SensorOptions.databaseSensorUpdateRideLWP = 0;
}
