// The sensor report over a fixture set: one set of synthetic IRI index
// files with a linear image-distance table (two feet per image), selected
// through a stand-in of set selection, and the report's steps called
// without the timer.
#include "platform/binary.h"
#include "platform/script.h"
#include "platform/text.h"
#include "platform/timers.h"
#include "reports/sensor_report_run.h"
#include "reports/sensor_report_settings.h"
#include "reports/sensor_report_stats.h"
#include "reports/services.h"
#include "roaddb/field_export.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"
#include "sensors/noiri_sections.h"
#include "sensors/services.h"
#include "sensors/settings.h"
#include "setdata/services.h"
#include "shell/batch_log.h"
#include "shell/error_log.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/settings.h"
#include "shell/status_window.h"
#include "test_util.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

using namespace kv;

namespace {

constexpr int32_t kInchesPerImage = 24;
// The image-distance table the stand-in of set selection loads.
int32_t InchesPerImage = kInchesPerImage;

int FakeSelectSet(int32_t set, int32_t) {
  if (set <= 0) {
    CurrentSet = 0;
    return 1;
  }
  CurrentSet = set;
  ImageDistanceCount = 20000;
  for (int32_t i = 0; i < ImageDistanceCount; ++i) ImageDistanceTable[size_t(i)] = {i, i * InchesPerImage};
  return 0;
}

void PutIndexFile(const std::string& path, const std::vector<std::pair<int32_t, float>>& samples) {
  std::string bytes(samples.size() * 8, '\0');
  auto* p = reinterpret_cast<uint8_t*>(bytes.data());
  for (size_t i = 0; i < samples.size(); ++i) {
    le::PutI32(p, i * 8, samples[i].first);
    le::PutF32(p, i * 8 + 4, samples[i].second);
  }
  kvtest::WriteFile(path, bytes);
}

RoadSectionRecord ReportsSensorReportRunSection(const char* road, int32_t set, int32_t start, int32_t end, float from, float to) {
  RoadSectionRecord r;
  std::strncpy(r.Road.data(), road, r.Road.size() - 1);
  r.Set = set;
  r.StartImage = start;
  r.EndImage = end;
  r.Svy = (end - start) * InchesPerImage;
  r.FRfPost = from;
  r.TRfPost = to;
  r.FDiPost = from;
  r.TDiPost = to;
  return r;
}

class SensorReportRunTest : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    savedOptions_ = ReportOptions;
    savedMarked_ = MarkedFieldList;
    savedMarkedCount_ = MarkedFieldCount;
    savedWidths_ = ColumnWidths;
    savedCaptions_ = FieldCaptions;
    InitFieldCaptions();
    savedTable_ = RoadSectionTable;
    savedCount_ = RoadSectionCount;
    savedData_ = DataPath;
    savedSetPath_ = SetPath;
    savedSelect_ = Program.selectSet;
    savedKeys_ = FunctionKeyExclusions;
    const auto& e = FieldExportOptions;
    savedExport_ = {e.delimiter, e.leading, e.trailing, e.returnChr, e.newlineChr, e.includeLineNum,
                    e.exportFieldTitles};

    InchesPerImage = kInchesPerImage;
    DataPath = SetPath = dir_.path();
    std::filesystem::create_directories(dir_.path() + "1");
    Program.selectSet = FakeSelectSet;
    CurrentSet = 0;
    QuietSetLoad = 1;
    BatchState = 0;
    CancelRequested = 0;
    ErrorLogCount = 0;
    MetricUnits = 0;
    ReportOptions = ReportSettings{};
    auto& s = SensorReportSelection;
    s.intervalFeet = 50.0;
    s.iriLwp = s.iriRwp = s.iriAverage = s.iriPercent = 1;
    s.referencePosts = 1;
    // IRI bands: Low below 100, Medium below 200, High below 1000 in/mi.
    const double bands[6] = {0, 100, 100, 200, 200, 1000};
    for (int i = 0; i < 6; ++i) ReportSeverityBand(i) = bands[i];
    auto& o = FieldExportOptions;
    o.delimiter = ',';
    o.leading = o.trailing = 0;
    o.returnChr = 1;
    o.newlineChr = 1;
    o.includeLineNum = 1;
    o.exportFieldTitles = 1;
    MarkedFieldList.fill(0);
    MarkedFieldList[0] = 8;
    MarkedFieldCount = 1;
    ColumnWidths[8] = 6;
    ColumnWidths[68] = 7;
    ColumnWidths[69] = 7;
    // Two records of set 1: 200 ft and 150 ft.
    RoadSectionTable[0] = ReportsSensorReportRunSection("US 50", 1, 1000, 1100, 1.0f, 1.0379f);
    RoadSectionTable[1] = ReportsSensorReportRunSection("US 50", 1, 1100, 1175, 1.0379f, 1.0663f);
    RoadSectionCount = 2;
    CurrentRecord = 0;
    SelectionEndRecord = 1;
    // A sample every 5 images; the left wheel path rises, the right is flat.
    std::vector<std::pair<int32_t, float>> left, right;
    for (int32_t image = 1000; image <= 1175; image += 5) {
      left.push_back({image, float(60 + (image - 1000))});
      right.push_back({image, 150.0f});
    }
    PutIndexFile(dir_.path() + "1/irilwp.001", left);
    PutIndexFile(dir_.path() + "1/irirwp.001", right);
    FileDialogPath = dir_.path() + "report.txt";
  }
  void TearDown() override {
    if (StatusWindowOpen == 1) CloseProgress();
    ReportOptions = savedOptions_;
    MarkedFieldList = savedMarked_;
    MarkedFieldCount = savedMarkedCount_;
    ColumnWidths = savedWidths_;
    FieldCaptions = savedCaptions_;
    RoadSectionTable = savedTable_;
    RoadSectionCount = savedCount_;
    DataPath = savedData_;
    SetPath = savedSetPath_;
    Program.selectSet = savedSelect_;
    FunctionKeyExclusions = savedKeys_;
    auto& o = FieldExportOptions;
    o.delimiter = savedExport_[0];
    o.leading = savedExport_[1];
    o.trailing = savedExport_[2];
    o.returnChr = savedExport_[3];
    o.newlineChr = savedExport_[4];
    o.includeLineNum = savedExport_[5];
    o.exportFieldTitles = savedExport_[6];
    CurrentSet = 0;
    ImageDistanceCount = 0;
    BatchState = 0;
    ErrorLogCount = 0;
    ScriptedTest::TearDown();
  }

  // Runs the report to its end; the number of steps it took.
  static int RunToEnd(SensorReportMode mode) {
    BeginSensorReportRun(mode);
    int steps = 1;
    while (AdvanceSensorReport() == 0) {
      ++steps;
      if (steps > 100000) break;
    }
    return steps;
  }
  std::string Report() const { return kvtest::ReadFile(dir_.path() + "report.txt"); }
  // The comma-separated fields of a row.
  static std::vector<std::string> Fields(const std::string& row) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t i; (i = row.find(',', start)) != std::string::npos; start = i + 1)
      fields.push_back(row.substr(start, i - start));
    fields.push_back(row.substr(start));
    return fields;
  }
  static std::vector<std::string> Rows(const std::string& text) {
    std::vector<std::string> rows;
    size_t start = 0;
    for (size_t i; (i = text.find("\r\r\n", start)) != std::string::npos; start = i + 3)
      rows.push_back(text.substr(start, i - start));
    return rows;
  }

  kvtest::TempDir dir_;
  ReportSettings savedOptions_;
  std::array<int32_t, 1000> savedMarked_{};
  int32_t savedMarkedCount_ = 0;
  std::array<uint8_t, kFieldCount> savedWidths_{};
  std::array<std::string, kFieldCount> savedCaptions_{};
  std::vector<RoadSectionRecord> savedTable_;
  int32_t savedCount_ = 0;
  std::string savedData_, savedSetPath_;
  int (*savedSelect_)(int32_t, int32_t) = nullptr;
  std::array<std::array<int32_t, 10>, 20> savedKeys_{};
  std::array<int32_t, 7> savedExport_{};
};

}  // namespace

TEST_F(SensorReportRunTest, SavedReportMatchesItsGoldenFile) {
  RunToEnd(SensorReportMode::kSave);
  const std::string golden = kvtest::ReadFile(std::string(KV_TEST_DATA) + "sensor_report_golden.txt");
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(Report(), golden);
}

TEST_F(SensorReportRunTest, IntervalsOfARecord) {
  // Records of set 1 alone, at 20 ft.
  SensorReportSelection.intervalFeet = 20.0;
  struct Case {
    const char* name;
    int32_t start, end;
    size_t rows;
    double lastLengthFeet;  // end milepoint less start milepoint of the last row
  } cases[] = {
      {"1000 ft", 1000, 1500, 50, 20.0},
      {"1010 ft: a last, partial interval", 1000, 1505, 51, 10.0},
      {"shorter than an interval: one whole interval", 1000, 1005, 1, 20.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RoadSectionTable[0] = ReportsSensorReportRunSection("R", 1, c.start, c.end, 2.0f, 3.0f);
    RoadSectionCount = 1;
    CurrentRecord = SelectionEndRecord = 0;
    SensorReportSelection.images = 1;
    RunToEnd(SensorReportMode::kSave);
    const std::vector<std::string> rows = Rows(Report());
    ASSERT_EQ(rows.size(), c.rows + 1);  // with the title line
    // The last row ends at End-Image.
    EXPECT_NE(rows.back().find(Format("%02d:%02d:%02d:%02d", 0, 0, c.end / 30 % 60, c.end % 30)), std::string::npos);
    const ReportIntervalLocation last = IntervalLocation(int32_t(c.rows) - 1);
    EXPECT_NEAR((last.end1 - last.start1) * 5280.0, c.lastLengthFeet, 1e-6);
  }
}

TEST_F(SensorReportRunTest, RowsStopAtTheRecordsTo) {
  // 1000 ft of pictures (images 1000 to 1500) over 0.1 mile (528 ft) of
  // milepoints: the pictures after the To belong to the next record, so
  // the rows end at the To, at the image 528 ft after the record's start.
  SensorReportSelection.intervalFeet = 20.0;
  SensorReportSelection.images = 1;
  const struct {
    const char* name;
    float from, to;
    char direction;
    const char* first;
    const char* last;
  } cases[] = {
      {"rising milepoints", 2.0f, 2.1f, 'I', ",   2.000,   2.004,", ",   2.098,   2.100,"},
      {"falling milepoints", 3.0f, 2.9f, 'D', ",   3.000,   2.996,", ",   2.902,   2.900,"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RoadSectionTable[0] = ReportsSensorReportRunSection("R", 1, 1000, 1500, c.from, c.to);
    RoadSectionTable[0].DD = c.direction;
    RoadSectionCount = 1;
    CurrentRecord = SelectionEndRecord = 0;
    RunToEnd(SensorReportMode::kSave);
    const std::vector<std::string> rows = Rows(Report());
    ASSERT_EQ(rows.size(), 28u);  // the title line, 26 whole intervals and 8 ft
    EXPECT_NE(rows[1].find(c.first), std::string::npos) << rows[1];
    EXPECT_NE(rows.back().find(c.last), std::string::npos) << rows.back();
    EXPECT_NE(rows.back().find("00:00:42:04"), std::string::npos) << rows.back();  // image 1264
  }
}

TEST_F(SensorReportRunTest, RowsRunOnWithoutAGapToTheRecordsEndAndNoneOfZeroLength) {
  // Each record's rows, every 20 ft from its From: each row starts where
  // the one before it ends, none starts and ends on one printed milepoint,
  // and the last ends where the record's pictures end, on its End-Image.
  SensorReportSelection.intervalFeet = 20.0;
  SensorReportSelection.images = 1;
  const struct {
    const char* name;
    int32_t inchesPerImage, end;  // images from 1000
    int32_t svyLess;              // inches the surveyed length falls short of the pictures
    float from, to;
    char direction;
    size_t rows;
    const char* lastRow;  // its start and end milepoints
  } cases[] = {
      // 1010 ft of pictures, the van's own measure 119 inches shorter.
      {"a surveyed length short of the pictures", 24, 1505, 119, 2.0f, 3.0f, 'I', 51, ",   2.189,   2.191,"},
      {"falling milepoints", 24, 1505, 119, 3.0f, 2.0f, 'D', 51, ",   2.811,   2.809,"},
      // 1001 ft: the last foot is no row of its own.
      {"a foot past the last whole interval", 12, 2001, 0, 2.0f, 3.0f, 'I', 50, ",   2.186,   2.190,"},
      // 1320 ft over a quarter mile, the van's measure 7 inches longer.
      {"pictures as long as the milepoints", 24, 1660, -7, 6.0f, 5.75f, 'D', 66, ",   5.754,   5.750,"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InchesPerImage = c.inchesPerImage;
    RoadSectionTable[0] = ReportsSensorReportRunSection("R", 1, 1000, c.end, c.from, c.to);
    RoadSectionTable[0].Svy -= c.svyLess;
    RoadSectionTable[0].DD = c.direction;
    RoadSectionCount = 1;
    CurrentRecord = SelectionEndRecord = 0;
    RunToEnd(SensorReportMode::kSave);
    std::vector<std::string> rows = Rows(Report());
    ASSERT_GE(rows.size(), 2u);
    rows.erase(rows.begin());  // the title line
    EXPECT_EQ(rows.size(), c.rows);
    std::string end = Format("%8.3lf", double(c.from));
    for (const std::string& row : rows) {
      const std::vector<std::string> f = Fields(row);
      ASSERT_GE(f.size(), 5u) << row;
      EXPECT_EQ(f[2], end) << "a gap before " << row;
      EXPECT_NE(f[2], f[3]) << "a row of zero length: " << row;
      end = f[3];
    }
    EXPECT_NE(rows.back().find(c.lastRow), std::string::npos) << rows.back();
    const std::string endImage =
        Format("%02d:%02d:%02d:%02d", c.end / 108000, c.end / 1800 % 60, c.end / 30 % 60, c.end % 30);
    EXPECT_NE(rows.back().find(endImage), std::string::npos) << rows.back();
  }
}

TEST_F(SensorReportRunTest, IriLeftOutOfAnIntervalShowsNa) {
  // Record 1 lies in a section without valid roughness, where the IRI
  // index holds the last IRI it computed before it; record 2 does not.
  const std::vector<NoIriSection> saved = NoIriTable;
  NoIriTable = {{1, 1000, 1100, 50, 200 * 12}};
  RunToEnd(SensorReportMode::kSave);
  NoIriTable = saved;
  const std::vector<std::string> rows = Rows(Report());
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[1], "    1, US 50,   1.000,   1.009,     NA,     NA,     NA,   0.0,   0.0,   0.0");
  EXPECT_EQ(rows[4], "    4, US 50,   1.028,   1.038,     NA,     NA,     NA,   0.0,   0.0,   0.0");
  EXPECT_EQ(rows[5].find("NA"), std::string::npos) << rows[5];
}

TEST_F(SensorReportRunTest, NormalizedIntervalsNeverPassTheEndMilepoint) {
  // 0.1 mile between the milepoints, 535 ft of images (one foot each).
  InchesPerImage = 12;
  SensorReportSelection.intervalFeet = 20.0;
  SensorReportSelection.normalize = 1;
  RoadSectionTable[0] = ReportsSensorReportRunSection("R", 1, 1000, 1535, 4.0f, 4.1f);
  RoadSectionCount = 1;
  CurrentRecord = SelectionEndRecord = 0;
  RunToEnd(SensorReportMode::kSave);
  EXPECT_EQ(Rows(Report()).size(), 28u);
  EXPECT_NEAR(SensorReportRun.intervalCount, 26.4, 1e-4);
  EXPECT_NEAR(SensorReportRun.intervalLength, 535.0 * 12 / 26.4, 1e-3);
  for (int32_t k = 0; k < 27; ++k) EXPECT_LE(IntervalLocation(k).end1, double(4.1f)) << k;
}

TEST_F(SensorReportRunTest, DecreasingMilepointsRunDown) {
  InchesPerImage = 12;
  SensorReportSelection.intervalFeet = 20.0;
  SensorReportSelection.normalize = 1;
  RoadSectionTable[0] = ReportsSensorReportRunSection("R", 1, 1000, 6280, 5.0f, 4.0f);
  RoadSectionTable[0].DD = 'd';
  RoadSectionCount = 1;
  CurrentRecord = SelectionEndRecord = 0;
  RunToEnd(SensorReportMode::kSave);
  const std::vector<std::string> rows = Rows(Report());
  ASSERT_EQ(rows.size(), 265u);
  EXPECT_NE(rows[1].find(",   5.000,   4.996,"), std::string::npos) << rows[1];
  EXPECT_NE(rows.back().find(",   4.004,   4.000,"), std::string::npos) << rows.back();
}

TEST_F(SensorReportRunTest, RecordsWithoutRowsAndTheFirstWrittenRow) {
  // A record of set 0, a record without milepoint length (its one row is
  // zero-length) and a record with a row, over a file that held something.
  kvtest::WriteFile(dir_.path() + "report.txt", "older report\r\n");
  SensorReportSelection.normalize = 1;
  RoadSectionTable[0] = ReportsSensorReportRunSection("A", 0, 0, 100, 1.0f, 1.1f);
  RoadSectionTable[1] = ReportsSensorReportRunSection("B", 1, 1000, 1100, 1.0f, 1.0f);
  RoadSectionTable[2] = ReportsSensorReportRunSection("C", 1, 1100, 1125, 1.0f, 1.00947f);
  RoadSectionCount = 3;
  CurrentRecord = 0;
  SelectionEndRecord = 2;
  RunToEnd(SensorReportMode::kSave);
  const std::vector<std::string> rows = Rows(Report());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].substr(0, 12), " Line,  Road");
  EXPECT_EQ(rows[1].substr(0, 12), "    2,     C");
  EXPECT_EQ(Report().find("older"), std::string::npos);
}

TEST_F(SensorReportRunTest, RowColumns) {
  // One interval of 25 images over constant channels.
  auto& s = SensorReportSelection;
  struct Case {
    const char* name;
    void (*choose)();
    float value;
    const char* channel;  // index file of the channel
    std::string want;     // the row up to its line end
  } cases[] = {
      {"line number, field, IRI", [] { SensorReportSelection.iriLwp = 1; }, 95.24f, "irilwp", "    1, US 50,   95.2"},
      {"IRI in m/km",
       [] {
         SensorReportSelection.iriLwp = 1;
         SensorReportSelection.iriLwpMetric = 1;
       },
       95.24f, "irilwp", "    1, US 50,   1.50"},
      {"rut all invalid",
       [] {
         SensorReportSelection.rutLwp = 1;
         SensorReportSelection.rutPercent = 1;
       },
       -99.99f, "rutlwp", "    1, US 50,   NA,   0.0,   0.0,   0.0"},
      {"no faults", [] { SensorReportSelection.faulting = 1; }, 0.0f, "nofile", "    1, US 50,     0,  0.00"},
      {"no GPS",
       [] {
         SensorReportSelection.gps = 1;
         GpsCount = 0;  // no set's GPS loaded
       },
       0.0f, "nofile", "    1, US 50,  +0.0000000,  +0.0000000,  +0.0000000,  +0.0000000,     0.0,     0.0"},
      {"stops without speed", [] { SensorReportSelection.stops = 1; }, 0.0f, "nofile", "    1, US 50,    NA,     0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReportOptions = ReportSettings{};
    s.intervalFeet = 50.0;
    c.choose();
    ColumnWidths[72] = 7;
    ColumnWidths[79] = 5;
    ColumnWidths[99] = 6;
    ColumnWidths[101] = 6;
    std::vector<std::pair<int32_t, float>> samples;
    for (int32_t image = 1000; image <= 1100; image += 5) samples.push_back({image, c.value});
    PutIndexFile(dir_.path() + "1/" + c.channel + ".001", samples);
    SensorReportSelection.referencePosts = 0;
    SensorReportSelection.distancePosts = 0;
    BeginSensorReportRun(SensorReportMode::kSave);
    FakeSelectSet(1, 1);
    ReloadReportChannels(1);
    const std::string row = ComposeSensorReportRow(0, 1000, 1025, ReportIntervalLocation{});
    EXPECT_EQ(row, c.want + "\r\r\n");
  }
  // Stops without the average speed: both titles.
  EXPECT_NE(SensorReportTitleLine.find(" AvgSp, Stops"), std::string::npos) << SensorReportTitleLine;
}

TEST_F(SensorReportRunTest, TitlesCutToTheirWidthAndHiddenIriTitlesWarn) {
  StartErrorLog();
  ColumnWidths[68] = 3;  // IRI L e: cut to the least width of 5
  ColumnWidths[69] = 0;  // IRI R e hidden
  BeginSensorReportRun(SensorReportMode::kSave);
  EXPECT_NE(SensorReportTitleLine.find(",IRI L,IRI R,"), std::string::npos) << SensorReportTitleLine;
  EXPECT_EQ(ErrorLogCount, 1);
  EXPECT_NE(kvtest::ReadFile(dir_.path() + "Errors.txt").find("WARNING. IRI RWP title not found in window. Try unhiding it."),
            std::string::npos);
}

TEST_F(SensorReportRunTest, TollarkLayoutLeavesTheSameColumnsOutOfTitleAndRows) {
  SensorReportTollarkLayout = true;
  SensorReportSelection.images = 1;
  SensorReportSelection.gps = 1;
  RunToEnd(SensorReportMode::kSave);
  SensorReportTollarkLayout = false;
  const std::vector<std::string> rows = Rows(Report());
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[0].find("Start-MP"), std::string::npos);
  EXPECT_EQ(rows[0].find("Set"), std::string::npos);
  EXPECT_EQ(rows[0].find("Sta-Alt"), std::string::npos);
  auto columns = [](const std::string& r) { return std::count(r.begin(), r.end(), ','); };
  for (const std::string& r : rows) EXPECT_EQ(columns(r), columns(rows[0])) << r;
}

TEST_F(SensorReportRunTest, BatchSkipsSetsOutsideItsRangeOnePerStep) {
  RoadSectionTable[0] = ReportsSensorReportRunSection("A", 2, 1000, 1100, 1.0f, 1.0379f);
  // B's 100 ft of pictures over 100 ft of milepoints: two rows at 50 ft.
  RoadSectionTable[1] = ReportsSensorReportRunSection("B", 3, 1100, 1150, 1.0379f, 1.0568f);
  RoadSectionTable[2] = ReportsSensorReportRunSection("C", 6, 1150, 1200, 1.0568f, 1.0663f);
  RoadSectionCount = 3;
  BatchState = 2;
  BatchStartSet = 3;
  BatchEndSet = 5;
  CurrentRecord = 0;
  SelectionEndRecord = 0;  // a batch reports to the last record
  BeginSensorReportRun(SensorReportMode::kSave);
  EXPECT_EQ(AdvanceSensorReport(), 0);
  EXPECT_EQ(SensorReportRun.record, 1);
  EXPECT_EQ(AdvanceSensorReport(), 0);  // the first interval of set 3
  EXPECT_EQ(AdvanceSensorReport(), 0);  // its second: the record is done
  EXPECT_EQ(SensorReportRun.record, 2);
  EXPECT_EQ(AdvanceSensorReport(), 0);
  EXPECT_EQ(SensorReportRun.record, 3);
  EXPECT_EQ(AdvanceSensorReport(), 1);
  const std::vector<std::string> rows = Rows(Report());
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].substr(0, 12), "    1,     B");
}

// The run's ticks follow one another at once: the timer it arms for them
// (timer 9) has no interval.
TEST_F(SensorReportRunTest, ItsTicksFollowOneAnotherWithoutWaiting) {
  ASSERT_NE(TimerProcPointer, nullptr);
  BatchState = 2;  // no dialogs
  BatchStartSet = 0;
  BatchEndSet = 1 << 20;
  ASSERT_EQ(SaveSensorReport(), 0);
  EXPECT_TRUE(TimerRunning(MainWindowHandle, 9));
  EXPECT_EQ(TimerInterval(MainWindowHandle, 9), 0);
  KillTimer(MainWindowHandle, 9);
  for (int steps = 0; AdvanceSensorReport() == 0 && steps < 100000; ++steps) {
  }
}

TEST_F(SensorReportRunTest, PendingCancelEndsTheNextSaveReportsAtOnce) {
  CancelRequested = 1;
  BatchState = 2;
  EXPECT_EQ(SaveSensorReport(), 1);
  EXPECT_EQ(CancelRequested, 0);
  EXPECT_EQ(BatchState, 0);
  EXPECT_TRUE(script::Messages().empty());
}

TEST_F(SensorReportRunTest, ThePathNaComposesRowsAndWritesNone) {
  const std::string cwd = std::filesystem::current_path().string();
  std::filesystem::current_path(dir_.path());
  FileDialogPath = "na";
  RunToEnd(SensorReportMode::kSave);
  std::filesystem::current_path(cwd);
  // Without a file the rest of each record is passed over: one row each.
  EXPECT_EQ(SensorReportRun.lineCounter, 2);
  EXPECT_FALSE(std::filesystem::exists(dir_.path() + "na"));
  EXPECT_FALSE(std::filesystem::exists(dir_.path() + "report.txt"));
}

TEST_F(SensorReportRunTest, PrintModeEndsRowsWithACarriageReturnInTheDataFolder) {
  // Another run's print file under the old fixed name is neither written nor read.
  kvtest::WriteFile(dir_.path() + "export.tmp", "another run's rows\r");
  RunToEnd(SensorReportMode::kPrint);
  const std::string file = SensorReportPrintFile();
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(file.rfind(dir_.path() + "export.tmp.", 0), 0u) << file;  // beside it, in the data folder
  EXPECT_EQ(kvtest::ReadFile(dir_.path() + "export.tmp"), "another run's rows\r");
  const std::string printed = kvtest::ReadFile(file);
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\r'), 7);
  EXPECT_EQ(printed.find('\n'), std::string::npos);
  EXPECT_EQ(printed.find("Line"), std::string::npos);  // the title goes to the page heads
  EXPECT_TRUE(SensorReportPrinting());
  // Once printed, the print file goes; the other file stays as it was.
  EndSensorReportPrint();
  EXPECT_TRUE(SensorReportPrintFile().empty());
  EXPECT_FALSE(FileExists(file));
  EXPECT_TRUE(kvtest::TempFilesBeside(dir_.path() + "export.tmp").empty());
  EXPECT_EQ(kvtest::ReadFile(dir_.path() + "export.tmp"), "another run's rows\r");
}
