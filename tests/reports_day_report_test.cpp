#include "platform/files.h"
#include "platform/script.h"
#include "platform/text.h"
#include "reports/day_report.h"
#include "reports/top_data.h"
#include "reports/van_program_config.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "reports/resurvey_check.h"
#include "roaddb/sec_file.h"
#include "sensors/iri_index.h"
#include "sensors/quarter_car.h"
#include "sensors/raw_format.h"
#include "setdata/services.h"
#include "shell/status_window.h"
#include "shell/folders.h"
#include "shell/settings.h"
#include "test_util.h"

#include <filesystem>
#include <string>
#include <vector>

using namespace kv;

namespace {

// One log line: "MM DD YYYY hh mm action distance set redone word folder name".
DayLogLine L(int hour, int minute, int action, int32_t distance = 0, int32_t set = 0, int redone = 0,
             std::string folder = "c:\\data\\", std::string name = "-") {
  DayLogLine l;
  l.month = 3, l.day = 15, l.year = 2009;
  l.hour = hour, l.minute = minute, l.action = action;
  l.distance = distance, l.set = set, l.redone = redone;
  l.word = "w";
  l.folder = std::move(folder);
  l.database = std::move(name);
  return l;
}

std::vector<DayLogLine> ProductiveDay() {
  return {L(7, 0, kLogStartProgram), L(7, 30, kLogActivate), L(11, 30, kLogDeactivate),
          L(12, 0, kLogActivate),    L(16, 0, kLogDeactivate), L(16, 30, kLogExitProgram)};
}

std::string Productivity(const std::vector<DayLogLine>& lines) {
  return DayProductivitySection(SummarizeDayLog(lines, 3, 15, 2009).productivity);
}

}  // namespace

// --- The log and its sections.

TEST(DayLog, ParsesCompleteLinesAndStopsAtTheFirstShortOne) {
  const std::string longWord(450, 'w'), longFolder(250, 'f'), longName(30, 'n');
  const std::string text = "03 15 2009 07 00 1 0 0 0 x c:\\data\\ DAY.SEC\r\n"
                           "03 15 2009 07 30 4 63360 7 1 " + longWord + " " + longFolder + " " + longName + "\r\n"
                           "03 15 2009 08 00 4 12\r\n03 15 2009 09 00 6 0 0 0 x y z\r\n";
  const std::vector<DayLogLine> lines = ParseDayLog(text);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].database, "DAY.SEC");
  EXPECT_EQ(lines[1].distance, 63360);
  EXPECT_EQ(lines[1].set, 7);
  EXPECT_EQ(lines[1].word.size(), kLogWordChars);
  EXPECT_EQ(lines[1].folder.size(), kLogFolderChars);
  EXPECT_EQ(lines[1].database.size(), kLogDatabaseChars);
  EXPECT_TRUE(ParseDayLog("").empty());
  EXPECT_TRUE(ParseDayLog("03 15 2009 xx 00 1 0 0 0 a b c").empty());
}

TEST(DayLog, AWorkingDayGivesItsProductivity) {
  EXPECT_EQ(Productivity(ProductiveDay()),
            "PRODUCTION - PRODUCTIVITY\r"
            " Data Collection Started at 07:00.    Ended at 16:30.    Total= 9.5 hrs\r"
            " Active= 8.0 hrs  Inactive= 1.5 hrs   SysOFF= 0.0 hrs    Total= 9.5 hrs\r"
            " Active=  84 %    Inactive=  16 %     SysOFF=   0 %\r"
            " Actions out of sequence=0 \r\r");
}

TEST(DayLog, ActionsOutOfSequence) {
  // Two Activates in a row: the second is out of sequence, the minutes
  // between them count under no status.
  const DayLogSummary twice =
      SummarizeDayLog({L(7, 0, kLogStartProgram), L(7, 30, kLogActivate), L(8, 0, kLogActivate),
                       L(9, 0, kLogDeactivate)},
                      3, 15, 2009);
  ASSERT_EQ(twice.productivity.outOfSequence.size(), 1u);
  EXPECT_EQ(twice.productivity.outOfSequence[0], "System Status:Active      Action:Activate at 08:00");
  EXPECT_EQ(twice.productivity.activeMinutes, 60.0);
  EXPECT_EQ(twice.productivity.inactiveMinutes, 30.0);
  EXPECT_NE(DayProductivitySection(twice.productivity)
                .find(" Actions out of sequence=1 \r   1 System Status:Active      Action:Activate at 08:00\r"),
            std::string::npos);
  // A new Start Program without an Exit: out of sequence, no SysOFF time.
  const DayLogSummary restart =
      SummarizeDayLog({L(7, 0, kLogStartProgram), L(9, 0, kLogStartProgram)}, 3, 15, 2009);
  EXPECT_EQ(restart.productivity.outOfSequenceCount, 1);
  EXPECT_EQ(restart.productivity.offMinutes, 0.0);
  // After an Exit the time until the next start is SysOFF.
  const DayLogSummary off = SummarizeDayLog(
      {L(7, 0, kLogStartProgram), L(8, 0, kLogExitProgram), L(9, 30, kLogStartProgram)}, 3, 15, 2009);
  EXPECT_EQ(off.productivity.offMinutes, 90.0);
  // The count stops at 20 messages.
  std::vector<DayLogLine> many;
  for (int i = 0; i < 25; ++i) many.push_back(L(8, i, kLogDeactivate));
  const DayLogSummary full = SummarizeDayLog(many, 3, 15, 2009);
  EXPECT_EQ(full.productivity.outOfSequenceCount, 20);
  EXPECT_EQ(full.productivity.outOfSequence.size(), 20u);
}

TEST(DayLog, WithoutACompleteLineTheTimesReadMidnight) {
  EXPECT_EQ(Productivity({}),
            "PRODUCTION - PRODUCTIVITY\r"
            " Data Collection Started at 00:00.    Ended at 00:00.    Total= 0.0 hrs\r"
            " Active= 0.0 hrs  Inactive= 0.0 hrs   SysOFF= 0.0 hrs    Total= 0.0 hrs\r"
            " Active=   0 %    Inactive=   0 %     SysOFF=   0 %\r"
            " Actions out of sequence=0 \r\r");
}

TEST(DayLog, SetsAndDeadHeading) {
  const DayLogSummary day = SummarizeDayLog(
      {L(7, 0, kLogStartProgram), L(7, 30, kLogActivate), L(8, 0, kLogDistance, 316800, 4, 1),
       L(9, 0, kLogDistance, 316800, 4, 1), L(9, 30, kLogDeactivate)},
      3, 15, 2009);
  ASSERT_EQ(day.sets.size(), 1u);
  double miles = 0.0;
  EXPECT_EQ(DaySetsSection(day.sets, day.productivity.activeMinutes, miles),
            " Number of Sets Worked On=1\r"
            "   1 Set=4  Collected= 10.0 miles  Distance Re-Done= 10.0 miles (100%)\r"
            "        Total Collected= 10.0 miles     Total Re-Done= 10.0 miles (100%) ASC=5m/h\r");
  EXPECT_EQ(miles, 10.0);
  // Empty odometers: a travel of 0, divided as 1.
  EXPECT_EQ(DayDeadHeadingLine("*", "*", miles), "        Dead Heading   =-10.0 miles (-1000%)\r\r");
  EXPECT_EQ(DayDeadHeadingLine("1000", "1050", miles), "        Dead Heading   = 40.0 miles (80%)\r\r");
  // No distance at all and no active time.
  EXPECT_EQ(DaySetsSection({}, 0.0, miles), " Number of Sets Worked On=0\r        Total Collected=  0.0 miles\r");
}

TEST(DayLog, ADatabaseIsRegisteredOnceWhateverItsCase) {
  const DayLogSummary day = SummarizeDayLog(
      {L(7, 0, kLogStartProgram, 0, 0, 0, "c:\\data\\", "DIST01.SEC"),
       L(7, 30, kLogActivate, 0, 0, 0, "c:\\data\\", "dist01.sec"),
       L(8, 0, kLogDeactivate), L(8, 30, kLogActivate, 0, 0, 0, "c:\\other\\", "T01.SEC"),
       L(9, 0, kLogDeactivate), L(9, 30, kLogActivate, 0, 0, 0, "c:\\other\\", "ROADS.SEC")},
      3, 15, 2009);
  ASSERT_EQ(day.databases.size(), 2u);
  EXPECT_EQ(day.databases[0].name, "DIST01.SEC");
  EXPECT_EQ(day.databases[1].name, "ROADS.SEC");
  EXPECT_EQ(DayCommentsAndDatabases("", day),
            " Comments=No comment\r\r DBfiles used=\r 1 c:\\data\\ DIST01.SEC 2 c:\\other\\ ROADS.SEC\r\r");
}

TEST(DayLog, NamesThatLeaveTheirFolderAreRefused) {
  const DayLogSummary day = SummarizeDayLog(
      {L(7, 0, kLogStartProgram, 0, 0, 0, "c:\\data\\..\\..\\", "DAY.SEC"),
       L(7, 10, kLogDeactivate), L(7, 20, kLogActivate, 0, 0, 0, "c:\\data\\", "..\\x.sec"),
       L(7, 30, kLogDistance, 100, 3, 0, "c:\\data\\..\\"), L(7, 40, kLogDistance, 100, 4, 0, "c:\\data\\")},
      3, 15, 2009);
  EXPECT_TRUE(day.databases.empty());
  ASSERT_EQ(day.sets.size(), 2u);
  EXPECT_TRUE(day.sets[0].folderRefused);
  EXPECT_FALSE(day.sets[1].folderRefused);
  ASSERT_EQ(day.refused.size(), 3u);
  const std::string text = DayCommentsAndDatabases("x", day);
  EXPECT_NE(text.find(" Refused folder c:\\data\\..\\..\\ of database DAY.SEC: it holds \"..\"\r"),
            std::string::npos);
  EXPECT_NE(text.find(" Refused database name ..\\x.sec: it holds a path\r"), std::string::npos);
  EXPECT_FALSE(IsSafeLogFileName("a/b.sec"));
  EXPECT_FALSE(IsSafeLogFileName(".."));
  EXPECT_TRUE(IsSafeLogFileName("..sec"));
  EXPECT_TRUE(IsSafeLogFolder("c:\\data..x\\"));
}

TEST(DayLog, ALaterDatedLogGivesItsDate) {
  std::vector<DayLogLine> lines = ProductiveDay();
  for (DayLogLine& l : lines) l.day = 16;
  const DayLogSummary day = SummarizeDayLog(lines, 3, 15, 2009);
  EXPECT_EQ(day.day, 16);
  EXPECT_EQ(DayReportTitle(day.month, day.day, day.year), "DATA COLLECTION REPORT.  DATE:Monday 03/16/2009");
  EXPECT_EQ(SummarizeDayLog({}, 3, 15, 2009).day, 15);
}

TEST(DayReportDate, ChecksAndFileNames) {
  EXPECT_EQ(CheckReportDate(2, 31, 2009), "");
  EXPECT_EQ(DayLogName(2, 31, 2009), "c:\\023109.pro");
  EXPECT_EQ(CheckReportDate(13, 1, 1999), "Invalid Year: 1999. Try Again");
  EXPECT_EQ(CheckReportDate(13, 1, 2009), "Invalid Month: 13. Try Again");
  EXPECT_EQ(CheckReportDate(1, 0, 2009), "Invalid Day: 00. Try Again");
  EXPECT_EQ(DayLogName(1, 2, 2100), "c:\\010200.pro");
  EXPECT_EQ(LeadingNumber("12abc", 2), 12);
  EXPECT_EQ(LeadingNumber("2009x", 4), 2009);
  EXPECT_EQ(LeadingNumber("20091", 4), 2009);
  EXPECT_EQ(LeadingNumber("x", 4), 0);
  EXPECT_STREQ(WeekdayName(3, 15, 2009), "Sunday");
  EXPECT_STREQ(WeekdayName(1, 1, 2100), "Friday");
  // A damaged log's year near the end of the int range keeps the 400-year
  // cycle instead of wrapping around.
  EXPECT_STREQ(WeekdayName(1, 1, 2100 + 400 * 5368703), "Friday");
}

// --- The whole report over files of a test day.

namespace {

class DayReport : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    SetDriveFolder('C', dir_.path() + "c/");
    std::filesystem::create_directories(dir_.path() + "c/data/1");
    std::filesystem::create_directories(dir_.path() + "prog");
    keptProgram_ = ProgramFolder, keptData_ = DataPath, keptSet_ = SetPath, keptName_ = RoadSectionDbName;
    ProgramFolder = dir_.path() + "prog/";
    VanProgramConfig = VanProgramConfigValues{};
    RoadSectionCount = 0;
    TopDataReportPath.clear();
    CancelRequested = 0;  // no Escape pressed before
  }
  void TearDown() override {
    ResetDriveMap();
    ProgramFolder = keptProgram_, DataPath = keptData_, SetPath = keptSet_, RoadSectionDbName = keptName_;
    RoadSectionCount = 0;
    RoadSectionsChanged = 0;
    CurrentSet = 0;
    ScriptedTest::TearDown();
  }
  std::string C(const std::string& name) const { return dir_.path() + "c/" + name; }
  // The van program's configuration with the values the report prints.
  void WriteVanConfig() {
    std::string s = "dunmarkoptionstatus\r\n";
    for (int p = 2; p <= kVanProgramConfigTokens; ++p) {
      std::string v;
      switch (p) {
        case 3031: v = "0"; break;
        case 3032: v = "1"; break;
        case 3037: v = "1.25"; break;
        case 3044: v = "37"; break;
        case 3047: v = "0.4532"; break;
        case 3051: v = "7"; break;
        case 3053: v = "26.4"; break;
        case 3054: v = "7.5"; break;
        case 3056: v = "12.5"; break;
        case 3057: v = "-3.25"; break;
        case 3060: v = "1"; break;
        case 3061: v = "1"; break;
        default:
          v = VanProgramConfigKind(p) == VanTokenKind::Word ? "w" : VanProgramConfigKind(p) == VanTokenKind::Int ? "0"
                                                                                                                : "0.0";
      }
      s += v + " ";
    }
    kvtest::WriteFile(C("Dunmark.cfg"), s + "\r\n");
  }
  // The day's database: a long record, a rough one and one without a set.
  void WriteDatabase() {
    RoadSectionRecord a;
    a.Di = 3, a.Co = 12;
    SetTextMember(a.Road, "US 50");
    a.FRfPost = 1.0f, a.TRfPost = 2.0f, a.DD = 'I';
    a.Len = 5280 * 12, a.Svy = 5600 * 12;
    a.Set = 1, a.StartImage = 100, a.EndImage = 400, a.FiNu = 7, a.DmiCalibration = 12.0f;
    a.SurveyMonth = 3, a.SurveyDay = 15, a.SurveyYear = 9;
    a.Flags[kCenturyFlag] = 20;
    a.IriLeft = 80, a.IriRight = 90, a.RutLeft = 150, a.RutRight = 160, a.RutCenter = 120;
    RoadSectionRecord b = a;
    b.Len = b.Svy = 2640 * 12;
    b.FRfPost = 2.0f, b.TRfPost = 2.5f;
    b.StartImage = 401, b.EndImage = 600;
    b.IriLeft = 260;
    RoadSectionRecord c = a;
    c.Set = 0, c.SurveyMonth = 0, c.Len = 5280 * 12, c.Svy = 0;
    RoadSectionCount = 3;
    RoadSectionTable[0] = a, RoadSectionTable[1] = b, RoadSectionTable[2] = c;
    WriteRoadSectionFile(C("data/DAY.SEC"), 0, 3, kSecFull);
    RoadSectionCount = 0;
  }
  // A raw profile file of set 1 with a jump of the image numbers and a run
  // of zero images.
  void WriteRawFile() {
    std::string raw;
    auto record = [&](int32_t image) {
      std::string rec(12, '\0');
      for (int b = 0; b < 4; ++b) rec[size_t(8 + b)] = char((image >> (8 * b)) & 0xff);
      raw += rec;
    };
    for (int i = 0; i < 50; ++i) record(100 + i);
    for (int i = 0; i < 50; ++i) record(300 + i);
    for (int i = 0; i < 120; ++i) record(0);
    for (int i = 0; i < 10; ++i) record(400 + i);
    kvtest::WriteFile(C("data/1/PRFT0000.001"), raw);
  }
  void WriteLog() {
    kvtest::WriteFile(C("031509.pro"),
                      "03 15 2009 07 00 1 0 0 0 x c:\\data\\ DAY.SEC\r\n"
                      "03 15 2009 07 30 2 0 0 0 x c:\\data\\ day.sec\r\n"
                      "03 15 2009 09 00 4 316800 1 0 x c:\\data\\ -\r\n"
                      "03 15 2009 11 30 5 0 0 0 x c:\\data\\ -\r\n"
                      "03 15 2009 12 00 2 0 0 0 x c:\\data\\ DAY.SEC\r\n"
                      "03 15 2009 15 00 4 158400 1 1 x c:\\data\\ -\r\n"
                      "03 15 2009 16 00 5 0 0 0 x c:\\data\\ -\r\n"
                      "03 15 2009 16 30 6 0 0 0 x c:\\data\\ -\r\n");
  }
  // Runs the report with the top data typed; the printer is not chosen.
  void Run() {
    script::Push("SET 2219 Test*Project");
    script::Push("SET 2227 1000");
    script::Push("SET 2228 1050");
    script::Push("SET 2233 Rain after noon");
    script::Push("PRESS 1");
    EXPECT_EQ(WriteDayReport(3, 15, 2009), 0);
  }
  // The report with the test's folder written as "<dir>/".
  std::string Report() const {
    std::string text = kvtest::ReadFile(C("031509.rep"));
    for (size_t at; (at = text.find(dir_.path())) != std::string::npos;) text.replace(at, dir_.path().size(), "<dir>/");
    return text;
  }
  kvtest::TempDir dir_;
  std::string keptProgram_, keptData_, keptSet_, keptName_;
};

}  // namespace

TEST_F(DayReport, AFixtureDayGivesTheGoldenReport) {
  WriteVanConfig();
  WriteDatabase();
  WriteRawFile();
  WriteLog();
  kvtest::WriteFile(C("data/1/IMAGEDIS.001"), "100 0\r\n");  // found whatever its case
  kvtest::WriteFile(C("data/1/heading.001"), "100 90.0\r\n");
  kvtest::WriteFile(C("data/1/irilwp.001"), "kept");
  // The database open before the report is not the one a save writes afterwards.
  DataPath = ProgramFolder;
  RoadSectionDbName = "OPEN.SEC";
  // Value files another report left under the fixed names: neither read nor touched.
  kvtest::WriteFile(ProgramFolder + "senswarn.rep", "1 1 1 1 1\n");
  kvtest::WriteFile(ProgramFolder + "gyrowarn.rep", "1.0 1.00 1.00\n");
  Run();
  const std::string report = Report();
  const std::string golden = kvtest::ReadFile(std::string(KV_TEST_DATA) + "reports/day_report_golden.rep");
  EXPECT_EQ(report, golden);
  if (report != golden) kvtest::WriteFile(dir_.path() + "../day_report_actual.rep", report);
  EXPECT_EQ(report.find('\n'), std::string::npos);
  // The value files (the report's own, gone; the others as they were), the
  // per-set files built again and the set's own index file.
  EXPECT_EQ(kvtest::ReadFile(ProgramFolder + "senswarn.rep"), "1 1 1 1 1\n");
  EXPECT_EQ(kvtest::ReadFile(ProgramFolder + "gyrowarn.rep"), "1.0 1.00 1.00\n");
  EXPECT_TRUE(kvtest::TempFilesBeside(ProgramFolder + "senswarn.rep").empty());
  EXPECT_TRUE(kvtest::TempFilesBeside(ProgramFolder + "gyrowarn.rep").empty());
  EXPECT_FALSE(std::filesystem::exists(C("data/1/IMAGEDIS.001")));
  EXPECT_FALSE(std::filesystem::exists(C("data/1/heading.001")));
  EXPECT_EQ(kvtest::ReadFile(C("data/1/irilwp.001")), "kept");
  // The table is the database loaded last, under its own name; the check
  // found no raw file to recompute from, so nothing in it changed.
  EXPECT_EQ(RoadSectionCount, 3);
  EXPECT_EQ(DataPath, C("data/"));
  EXPECT_EQ(RoadSectionDbName, "DAY.SEC");
  EXPECT_EQ(RoadSectionsChanged, 0);
}

// The re-survey check writes the values it recomputed into the records of
// the day: the table keeps them, through the warning sections too, and
// stays marked changed, so that the exit asks before they are lost and a
// save writes them knowingly.
TEST_F(DayReport, RecomputedValuesLeaveTheTableChanged) {
  RestoreStandardRawFileFormat();  // the profile channels of the plain layout
  RawFileFormat = RawFileFormatValues{};  // no profile words or key field in a record
  // Raw file 7 goes on from the quarter car's state of the file processed
  // before it: here none, as at the start of the program.
  IriLwpState = IriChannelState{};
  IriRwpState = IriChannelState{};
  HeldIriValue = HeldIriValueSet{};
  WriteVanConfig();
  WriteDatabase();
  WriteRawFile();
  std::filesystem::copy_file(C("data/1/PRFT0000.001"), C("data/1/PRFT0007.001"));
  WriteLog();
  Run();
  ASSERT_EQ(RoadSectionCount, 3);
  // The profile of zeros and the images without rut profile give other
  // values than the database's (and warnings, whose section reads the
  // database's own records again).
  EXPECT_EQ(RoadSectionTable[0].IriLeft, 0);
  EXPECT_EQ(RoadSectionTable[1].IriLeft, 0);
  EXPECT_NE(RoadSectionTable[0].RutLeft, 150);
  EXPECT_EQ(RoadSectionsChanged, 1);
  const std::string report = Report();
  EXPECT_NE(report.find("CHECK SENSOR RESULTS"), std::string::npos);
  EXPECT_NE(report.find("IRIL=  0"), std::string::npos);
  EXPECT_EQ(RoadSectionDbName, "DAY.SEC");
}

TEST_F(DayReport, AMissingLogShowsItsNameAndAsksNoTopData) {
  script::Push("SET 2222 02");
  script::Push("SET 2223 31");
  script::Push("SET 2224 2009");
  script::Push("PRESS 1");
  EXPECT_EQ(CreateDayReport(), 0);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "|ERROR. No data available for 02/31/2009. Can't find c:\\023109.pro ");
  EXPECT_EQ(TopDataReportPath, "");
}

TEST_F(DayReport, AWrongDateShowsTheLastWrongValueOnly) {
  script::Push("SET 2222 13");
  script::Push("SET 2223 5");
  script::Push("SET 2224 1999");
  script::Push("PRESS 1");
  CreateDayReport();
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "|Invalid Year: 1999. Try Again");
  EXPECT_EQ(TopDataReportPath, "");
}

TEST_F(DayReport, CancelledTopDataWritesNothingFurther) {
  WriteLog();
  script::Push("PRESS 2");
  WriteDayReport(3, 15, 2009);
  EXPECT_FALSE(std::filesystem::exists(C("031509.rep")));
  EXPECT_EQ(RoadSectionCount, 0);
}

TEST_F(DayReport, WithoutVanConfigurationTheSettingsWarn) {
  WriteLog();
  Run();
  EXPECT_NE(Report().find("SETTINGS - CALIBRATIONS\rWARNING: Can not Find c:\\Dunmark.cfg \r\rPRODUCTION"),
            std::string::npos);
  // The database of the log does not exist: the report goes on without it.
  EXPECT_NE(Report().find("\r**** WARNING **** CHECK SENSOR RESULTS ON THESE DB RECS:\r\r**** WARNING **** CHECK GYRO"),
            std::string::npos);
  EXPECT_EQ(RoadSectionDbName, "*");
}
