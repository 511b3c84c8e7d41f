// The custom sensor, faulting and raw sensor reports on small index and raw
// files made here, and the raw sensor report on the sample survey's raw files.
#include "app/main_window.h"
#include "platform/binary.h"
#include "platform/files.h"
#include "platform/script.h"
#include "platform/text.h"
#include "reports/services.h"
#include "roaddb/record.h"
#include "app/report_dialogs.h"
#include "roaddb/sec_file.h"
#include "sensors/services.h"
#include "setdata/services.h"
#include "shell/error_log.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "sample_suite.h"
#include "shell/status_window.h"
#include "test_util.h"

#include <filesystem>
#include <sstream>
#include <utility>
#include <vector>

using namespace kv;

namespace {

using ReportsCustomReportsSamples = std::vector<std::pair<int32_t, float>>;

// The van options of a van writing the 56-byte Dunmark record, with the
// dunmark row and the laser constants given.
std::string VanOptions(const std::string& dunmarkRow, const std::string& inchPerBit) {
  return "OPTIONSSET\r\nKorvane Test Van\r\n"
         "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\r\n0 0 0\r\n0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\r\n0 0 0\r\n0.0\r\n0 0 0\r\n0\r\n"
         "0 0\r\n0.0 0.0\r\nLaser1 1 Laser2 1 Laser3 1 Laser4 0\r\n0.0\r\nWingLasers 1\r\n45.0 45.0\r\n0.0 0.0\r\n"
         "Accel 1 Height 1\r\n0\r\nProfileInRecord 1\r\nGps 1 Gyro 1\r\nFilterL 300.0 FilterR 300.0\r\nKeyflags 1\r\n"
         "C1 1.0 C2 1.0 C3 1.0 C4 1.0 C5 1.0 C6 1.0 C7 1.0\r\n" +
         dunmarkRow + "\r\nLaserInchPerBit " + inchPerBit +
         "\r\nINOLaser 0\r\nLinescan 1\r\nCenterLaser 1\r\n"
         "360Camera 0\r\nDropoffLaser 0\r\nVerticalLaser 0\r\nMacroTexture 0\r\ni3d_camera 0\r\n";
}

std::vector<std::string> ReportsCustomReportsLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find("\r\n", at);
    EXPECT_NE(end, std::string::npos) << "a line without CR LF";
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

class CustomReports : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    savedData_ = DataPath;
    savedSet_ = SetPath;
    DataPath = SetPath = dir_.path();
    std::filesystem::create_directories(SetFolder(kSet));
    CustomSensorReportPath = dir_.path() + "custom.txt";
    RoadSectionCount = 0;
    CurrentSet = kSet;  // the set is loaded: no selection
    QuietSetLoad = 0;
    savedLayout_ = RawFileLayout;
    savedFormat_ = RawFileFormat;
    savedVan_ = SetVanOptions;
    RestoreStandardRawFileFormat();  // as the program starts: every prefix "PRFT"
    CancelRequested = 0;             // no Escape pressed before
  }
  void TearDown() override {
    for (int32_t i = 0; i < RoadSectionCount; ++i) RoadSectionTable[size_t(i)] = RoadSectionRecord{};
    RoadSectionCount = 0;
    CurrentRecord = SelectionEndRecord = 0;
    CurrentSet = 0;
    ImageDistanceCount = 0;
    RawFileLayout = savedLayout_;
    RawFileFormat = savedFormat_;
    SetVanOptions = savedVan_;
    DataPath = savedData_;
    SetPath = savedSet_;
    ScriptedTest::TearDown();
  }
  // A record of the set; all records added are marked.
  RoadSectionRecord& AddRecord(int32_t start, int32_t end, int32_t set = kSet) {
    RoadSectionRecord& r = RoadSectionTable[size_t(RoadSectionCount++)];
    r.Di = 4;
    r.Co = 12;
    SetTextMember(r.Road, "US_50");
    r.DD = 'I';
    r.FDiPost = 1.5f;
    r.TDiPost = 1.75f;
    r.Set = set;
    r.StartImage = start;
    r.EndImage = end;
    r.DmiCalibration = 1.0f;
    CurrentRecord = 0;
    SelectionEndRecord = RoadSectionCount - 1;
    return r;
  }
  void WriteIndex(const std::string& base, const ReportsCustomReportsSamples& samples, int32_t set = kSet) {
    std::string bytes(samples.size() * 8, '\0');
    for (size_t i = 0; i < samples.size(); ++i) {
      auto* p = reinterpret_cast<uint8_t*>(bytes.data() + i * 8);
      le::PutI32(p, 0, samples[i].first);
      le::PutF32(p, 4, samples[i].second);
    }
    kvtest::WriteFile(SetFilePath(set, base), bytes);
  }
  std::string Report() const { return kvtest::ReadFile(CustomSensorReportPath); }

  static constexpr int32_t kSet = 5;
  kvtest::TempDir dir_;
  std::string savedData_, savedSet_;
  RawFileLayoutSet savedLayout_;
  RawFileFormatValues savedFormat_;
  SetVanOptionValues savedVan_;
};

constexpr const char* kSensorHeader = "Di,Co,      Road,D,   From,     To,  Dis(ft), IRIL, IRIR, IRIA, RUTi, FAUi";
constexpr const char* kSensorPrefix = " 4,12,     US_50,I,  1.500,  1.750,";

// --- The custom sensor report.

class CustomSensorReport : public CustomReports {
 protected:
  // Sample j of each file stands in one column; 63.36 in/mi is 1 m/km.
  void WriteFixture() {
    WriteIndex("irilwp1f", {{99, 63.36f}, {100, 126.72f}, {101, 63.36f}, {102, 190.08f}, {110, 63.36f}, {110, 1.0f}});
    WriteIndex("irirwp1f", {{99, 63.36f}, {100, 63.36f}, {120, 63.36f}, {102, 63.36f}, {110, 63.36f}, {104, 126.72f}});
    WriteIndex("rutcen1f", {{99, 0.1f}, {100, 0.25f}, {101, 0.5f}, {200, 0.1f}, {103, 0.75f}, {300, 0.1f}});
    // The faulting of an image is its first sample; 101 follows the
    // printed 100 at once, 102 comes two images after it.
    WriteIndex("faulting", {{100, 0.12f}, {100, 0.9f}, {101, 0.2f}, {102, 0.3f}});
  }
};

TEST_F(CustomSensorReport, LinesOfEachRecord) {
  WriteFixture();
  AddRecord(100, 110);
  AddRecord(102, 104);  // the same set: the faulting of image 102 is printed already
  AddRecord(500, 600);  // no sample in its images
  ASSERT_EQ(ReportCustomSensor(), 0);
  const std::string p = kSensorPrefix;
  const std::vector<std::string> expected = {
      kSensorHeader,
      p + "      0.0, 2.00, 1.00, 1.50, 0.25, 0.12 ",
      p + "      0.3, 1.00,   NA, 1.00, 0.50,",
      p + "      0.7, 3.00, 1.00, 2.00,   NA, 0.30 ",
      p + "      1.0,   NA,   NA,   NA, 0.75,",
      p + "      1.3,   NA, 2.00, 2.00,   NA,",
      p + "      0.0, 3.00, 1.00, 2.00,   NA,",
      p + "      0.3,   NA,   NA,   NA, 0.75,",
  };
  EXPECT_EQ(ReportsCustomReportsLines(Report()), expected);
  EXPECT_EQ(LastPrintedFaultImage, 103);
}

TEST_F(CustomSensorReport, ASecondRunListsTheSameFaulting) {
  WriteFixture();
  AddRecord(100, 110);
  ASSERT_EQ(ReportCustomSensor(), 0);
  const std::string first = Report();
  ASSERT_NE(first.find(" 0.12 \r\n"), std::string::npos);
  ASSERT_EQ(ReportCustomSensor(), 0);
  EXPECT_EQ(Report(), first);
}

TEST_F(CustomSensorReport, ChannelsKeepTheRecordsImagesAndAMargin) {
  WriteIndex("irilwp1f", {{49, 1.0f}, {50, 2.0f}, {100, 3.0f}, {360, 4.0f}, {361, 5.0f}});
  WriteIndex("irirwp1f", {});
  WriteIndex("rutcen1f", {{100, 1.0f}});
  WriteIndex("faulting", {{100, 1.0f}});
  // Images 50 to 360 are kept.
  ASSERT_EQ(LoadCustomSensorChannels(kSet, 200, 210), 0);
  const CustomSensorChannel& lwp = CustomSensorChannels[kCustomIriLwp];
  ASSERT_EQ(lwp.count, 3);
  EXPECT_EQ(lwp.images[0], 50);
  EXPECT_EQ(lwp.images[2], 360);
  EXPECT_EQ(lwp.values[2], 4.0f);
  EXPECT_EQ(lwp.images[3], 0);  // past the count
  EXPECT_EQ(lwp.values[3], 0.0f);
  ASSERT_EQ(LoadCustomSensorChannels(kSet, 199, 211), 0);
  EXPECT_EQ(lwp.count, 5);
  EXPECT_EQ(CustomSensorChannels[kCustomIriRwp].count, 0);
}

TEST_F(CustomSensorReport, MissingFilesAreLoggedForEveryRecord) {
  WriteIndex("irilwp1f", {{100, 63.36f}});
  WriteIndex("faulting", {{100, 0.1f}});
  AddRecord(100, 110);
  AddRecord(110, 120);
  StartErrorLog();
  ASSERT_EQ(ReportCustomSensor(), 0);
  EXPECT_EQ(ReportsCustomReportsLines(Report()), std::vector<std::string>{kSensorHeader});
  EXPECT_EQ(ErrorLogCount, 4);
  const std::string rwp =
      "WARNING. Raw files of IRI RWP needed for this report (1 ft) have not been processed yet for set 5";
  const std::string rut =
      "WARNING. Raw files of RUT CEN needed for this report (1 ft) have not been processed yet for set 5";
  std::string log = kvtest::ReadFile(DataPath + "Errors.txt");
  for (const std::string& w : {rwp, rut, rwp, rut}) {
    const size_t at = log.find(w);
    ASSERT_NE(at, std::string::npos) << log;
    log.erase(0, at + w.size());
  }
  // The faulting file has its own text.
  std::filesystem::remove(SetFilePath(kSet, "faulting"));
  EXPECT_EQ(LoadCustomSensorChannels(kSet, 100, 110), 1);
  EXPECT_NE(kvtest::ReadFile(DataPath + "Errors.txt")
                .find("WARNING. Raw files of Faulting have not been processed yet for set 5"),
            std::string::npos);
}

TEST_F(CustomSensorReport, CommandRunsTheReportAndWarnsOfTheLog) {
  AddRecord(100, 110);
  script::Push("FILE " + dir_.path() + "chosen.txt");
  MainWindowCommand(40291);
  EXPECT_EQ(CustomSensorReportPath, dir_.path() + "chosen.txt");
  EXPECT_EQ(ReportsCustomReportsLines(kvtest::ReadFile(dir_.path() + "chosen.txt")), std::vector<std::string>{kSensorHeader});
  EXPECT_EQ(ErrorLogCount, 4);
  EXPECT_EQ(CurrentSet, 0);
  const auto& messages = script::Messages();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), "|WARNING. Errors found. Read " + DataPath + "Errors.txt for details.");
}

// --- The custom faulting report.

class CustomFaultingReport : public CustomReports {
 protected:
  void SetUp() override {
    CustomReports::SetUp();
    // Images 100 to 110, 132 inches apart.
    ImageDistanceCount = 0;
    for (int32_t image = 100; image <= 110; ++image)
      ImageDistanceTable[size_t(ImageDistanceCount++)] = {image, (image - 100) * 132};
    WriteIndex("faulwp", {{100, 0.1f}, {101, 0.0f}, {102, -0.1f}, {103, 0.0f}, {105, 0.2f}, {112, 0.5f}, {110, 0.3f}});
    WriteIndex("faurwp", {{100, 0.0f}, {101, 0.0f}, {102, -0.2f}, {103, 0.4f}, {105, 0.0f}, {112, 0.5f}, {110, 0.3f}});
    WriteIndex("faucen", {{100, 0.0f}, {101, 0.0f}, {102, 0.0f}, {103, 0.0f}, {105, 0.1f}, {112, 0.5f}, {110, 0.3f}});
  }
};

constexpr const char* kFaultHeader = "Di Co       Road D    From      To   Dis(ft)   FauLi   FauCi   FauRi";
constexpr const char* kLocation = " 4 12      US_50 I   1.500   1.750 ";

TEST_F(CustomFaultingReport, ListsEveryFaultOfTheRecord) {
  AddRecord(100, 110);
  AddRecord(106, 109);  // no fault in its images
  AddRecord(100, 110, 0);
  ASSERT_EQ(ReportCustomFaulting(), 0);
  const std::string p = kLocation;
  const std::vector<std::string> expected = {
      kFaultHeader,
      p + "        0    0.10    0.00    0.00 ",
      p + "       33    0.00    0.00    0.40 ",
      p + "       55    0.20    0.10    0.00 ",
      p + "  NO Raw Faulting Data Found",
      p + "  NO Raw Faulting Data Found",
  };
  EXPECT_EQ(ReportsCustomReportsLines(Report()), expected);
}

TEST_F(CustomFaultingReport, AFaultWithoutADistanceIsLeftOut) {
  // Image 112 lies beyond the image-distance table.
  AddRecord(100, 113);
  ASSERT_EQ(ReportCustomFaulting(), 0);
  const std::vector<std::string> lines = ReportsCustomReportsLines(Report());
  ASSERT_EQ(lines.size(), 5u);  // 100, 103, 105 and 110, not 112
  EXPECT_EQ(lines[4], std::string(kLocation) + "      110    0.30    0.30    0.30 ");
}

TEST_F(CustomFaultingReport, ARunAfterOtherLoadsReadsTheFaultFilesAgain) {
  AddRecord(100, 110);
  ASSERT_EQ(ReportCustomFaulting(), 0);
  const std::string first = Report();
  // Another feature fills the slots with its own channels of the same set.
  WriteIndex("irilwp", {{100, 80.0f}, {104, 90.0f}});
  FindSetImageRange(kSet);
  RetrieveIriLwpFile(kSet, 0);
  RetrieveIriRwpFile(kSet, 1);
  ASSERT_EQ(ChannelSampleCounts[0], 2);
  ASSERT_EQ(ReportCustomFaulting(), 0);
  EXPECT_EQ(Report(), first);
  EXPECT_EQ(LoadedFaultSet, kSet);
}

// --- The custom raw sensor report on raw files made here.

class CustomRawReport : public CustomReports {
 protected:
  void SetUp() override {
    CustomReports::SetUp();
    kvtest::WriteFile(SetFolder(kSet) + "options.set", VanOptions("Dunmark 1", "0.001 0.002 0.004 0.001 0.001"));
    WriteRaw(0, {100, 100, 101, 101, 102});
    WriteRaw(1, {102, 103, 103, 104, 104, 105});
    // File 2 is missing.
    WriteRaw(3, {105, 106});
  }
  // One 56-byte record per image: the left, right and centre lasers
  // 10 x image + 1, + 2 and + 3, the image at byte 20.
  void WriteRaw(int32_t number, const std::vector<int32_t>& images) {
    std::string bytes(images.size() * 56, '\0');
    for (size_t i = 0; i < images.size(); ++i) {
      auto* p = reinterpret_cast<uint8_t*>(bytes.data() + i * 56);
      le::PutI32(p, 0, images[i] * 10 + 1);
      le::PutI32(p, 4, images[i] * 10 + 2);
      le::PutI32(p, 8, images[i] * 10 + 3);
      le::PutI32(p, 20, images[i]);
    }
    kvtest::WriteFile(RawFilePath(kSet, "PRFT", number), bytes);
  }
  // The line of a raw record of that image, the nth of its record.
  static std::string Line(int n, int32_t image) {
    return std::string(kLocation) + Format("%9.1lf %7.3lf %7.3lf %7.3lf ", n * 2.0 / 12.0, (image * 10 + 1) * 0.001,
                                           (image * 10 + 3) * 0.004, (image * 10 + 2) * 0.002);
  }
};

constexpr const char* kRawHeader = "Di Co       Road D    From      To   Dis(ft)   RawLi   RawCi   RawRi";

TEST_F(CustomRawReport, RecordsOfTheImagesFromTheStartFileOn) {
  struct Case {
    int32_t start, end;
    std::vector<int32_t> listed;
  };
  const Case cases[] = {
      // Starts in file 0; End-Image in the next file ends the record there.
      {101, 103, {101, 101, 102, 102}},
      // End-Image inside the start file is listed.
      {100, 101, {100, 100, 101, 101}},
      // Starts in file 1 (before the missing file 2) and reads on over
      // the missing file to file 3, where End-Image ends it.
      {104, 106, {104, 104, 105, 105}},
      // In the last file, which starts below the record's Start-Image.
      {106, 106, {106}},
      // Beyond every raw file: the search ends after seven missing files.
      {200, 210, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    for (int32_t i = 0; i < RoadSectionCount; ++i) RoadSectionTable[size_t(i)] = RoadSectionRecord{};
    RoadSectionCount = 0;
    AddRecord(c.start, c.end).DmiCalibration = 2.0f;
    ASSERT_EQ(ReportCustomRawSensor(), 0);
    std::vector<std::string> expected = {kRawHeader};
    for (size_t n = 0; n < c.listed.size(); ++n) expected.push_back(Line(int(n), c.listed[n]));
    if (c.listed.empty()) expected.push_back(std::string(kLocation) + "  NO Raw Sensor Data Found");
    EXPECT_EQ(ReportsCustomReportsLines(Report()), expected);
  }
}

TEST_F(CustomRawReport, OnlyTheDunmarkRecordIsReported) {
  kvtest::WriteFile(SetFolder(kSet) + "options.set", VanOptions("Dunmarx 1", "0.001 0.002 0.004 0.001 0.001"));
  AddRecord(100, 101);
  AddRecord(101, 102);
  ASSERT_EQ(ReportCustomRawSensor(), 0);
  const std::string no = std::string(kLocation) + "  NO Dunmark Format";
  EXPECT_EQ(ReportsCustomReportsLines(Report()), (std::vector<std::string>{kRawHeader, no, no}));
}

TEST_F(CustomReports, AReportFileThatCannotBeCreated) {
  AddRecord(100, 110);
  CustomSensorReportPath = dir_.path() + "no/such/folder/custom.txt";
  for (int (*report)() : {ReportCustomSensor, ReportCustomFaulting, ReportCustomRawSensor}) {
    script::ClearMessages();
    EXPECT_EQ(report(), 1);
    EXPECT_EQ(script::Messages(), std::vector<std::string>{"|ERROR. Can't open " + CustomSensorReportPath + " "});
  }
  EXPECT_FALSE(FileExists(CustomSensorReportPath));
}

// --- The raw sensor report on the sample survey.

class SampleRawReport : public kvtest::SampleSuite {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    savedData_ = DataPath;
    savedSet_ = SetPath;
    ASSERT_TRUE(LoadSampleDatabase());
    CurrentSet = 0;
    CustomSensorReportPath = folder_->path() + "raw.txt";
    savedLayout_ = RawFileLayout;
    savedFormat_ = RawFileFormat;
    savedVan_ = SetVanOptions;
    RestoreStandardRawFileFormat();  // as the program starts: every prefix "PRFT"
    CancelRequested = 0;             // no Escape pressed before
  }
  void TearDown() override {
    for (auto it = changedFiles_.rbegin(); it != changedFiles_.rend(); ++it) kvtest::WriteFile(it->first, it->second);
    changedFiles_.clear();
    for (int32_t i = 0; i < RoadSectionCount; ++i) RoadSectionTable[size_t(i)] = RoadSectionRecord{};
    RoadSectionCount = 0;
    CurrentRecord = SelectionEndRecord = 0;
    RawFileLayout = savedLayout_;
    RawFileFormat = savedFormat_;
    SetVanOptions = savedVan_;
    DataPath = savedData_;
    SetPath = savedSet_;
    ScriptedTest::TearDown();
  }
  // The options of the set with another row in place of one, until the
  // test ends (the tests of the suite share the sample).
  void ReplaceInOptions(int32_t set, const std::string& from, const std::string& to) {
    const std::string path = SetFolder(set) + "options.set";
    std::string text = kvtest::ReadFile(path);
    changedFiles_.push_back({path, text});
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, from.size(), to);
    kvtest::WriteFile(path, text);
  }
  std::string savedData_, savedSet_;
  RawFileLayoutSet savedLayout_;
  RawFileFormatValues savedFormat_;
  SetVanOptionValues savedVan_;
  std::vector<std::pair<std::string, std::string>> changedFiles_;  // path, bytes before
};

// The raw records of a set's files, in file order: image and the three
// lasers (left, right, centre).
struct RawRow {
  int32_t file, image, left, right, centre;
};
std::vector<RawRow> SetRawRows(int32_t set) {
  std::vector<RawRow> rows;
  for (int32_t n = 0; n < 20; ++n) {
    const std::string bytes = kvtest::ReadFile(FindPathNoCase(RawFilePath(set, "PRFT", n)));
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    for (size_t at = 0; at + 56 <= bytes.size(); at += 56)
      rows.push_back({n, le::GetI32(p, at + 20), le::GetI32(p, at), le::GetI32(p, at + 4), le::GetI32(p, at + 8)});
  }
  return rows;
}

TEST_F(SampleRawReport, LasersAndDistancesOfARecord) {
  ASSERT_GT(RoadSectionCount, 1);
  const int32_t r = 1;
  const RoadSectionRecord& rec = RoadSectionTable[size_t(r)];
  ASSERT_GT(rec.Set, 0);
  ReplaceInOptions(rec.Set, "LaserInchPerBit 0.001 0.001 0.001", "LaserInchPerBit 0.001 0.002 0.004");
  CurrentRecord = SelectionEndRecord = r;
  ASSERT_EQ(ReportCustomRawSensor(), 0);
  const std::vector<std::string> lines = ReportsCustomReportsLines(kvtest::ReadFile(CustomSensorReportPath));
  ASSERT_GT(lines.size(), 2u);
  EXPECT_EQ(lines[0], kRawHeader);
  // The raw records of the record's images, in file order.
  std::vector<RawRow> listed;
  for (const RawRow& row : SetRawRows(rec.Set))
    if (row.image >= rec.StartImage && row.image < rec.EndImage) listed.push_back(row);
  ASSERT_FALSE(listed.empty());
  // Each frame of the sample has many raw records: the record's End-Image
  // ones are listed only when they lie in the start file.
  ASSERT_GE(lines.size() - 1, listed.size());
  const std::string location = Format("%2d %2d %10.10s %c %7.3f %7.3f ", int(rec.Di), int(rec.Co), rec.Road.data(),
                                      rec.DD ? rec.DD : ' ', double(rec.FDiPost), double(rec.TDiPost));
  for (size_t n = 0; n < listed.size(); ++n) {
    const RawRow& row = listed[n];
    ASSERT_EQ(lines[n + 1], location + Format("%9.1lf %7.3lf %7.3lf %7.3lf ", double(n) * rec.DmiCalibration / 12.0,
                                              row.left * 0.001, row.centre * 0.004, row.right * 0.002))
        << n;
  }
}

TEST_F(SampleRawReport, ASetWithoutTheDunmarkKey) {
  const int32_t set = RoadSectionTable[0].Set;
  ReplaceInOptions(set, "Dunmark 1", "Dunmarx 1");
  CurrentRecord = 0;
  SelectionEndRecord = RoadSectionCount - 1;
  ASSERT_EQ(ReportCustomRawSensor(), 0);
  int32_t ofTheSet = 0;
  for (int32_t r = 0; r < RoadSectionCount; ++r) ofTheSet += RoadSectionTable[size_t(r)].Set == set ? 1 : 0;
  int32_t noDunmark = 0, rawLines = 0;
  for (const std::string& line : ReportsCustomReportsLines(kvtest::ReadFile(CustomSensorReportPath))) {
    noDunmark += line.ends_with("  NO Dunmark Format") ? 1 : 0;
    rawLines += line.ends_with(" ") ? 1 : 0;
  }
  EXPECT_EQ(noDunmark, ofTheSet);
  // The other sets keep their format.
  EXPECT_GT(rawLines, 0);
}

}  // namespace
