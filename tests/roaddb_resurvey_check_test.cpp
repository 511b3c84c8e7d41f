/*
 * Runs the day report's check of a road section database against small databases built on disk,
 * and compares the report text, the value files and the warning lists with what the records should
 * give. A test makes records with DayRecord, changes the members it is about, saves them with
 * WriteDatabase and calls Check, which loads the file again and returns the report. The check
 * works on process-wide paths, tables and van settings, so the fixture sets these before a test
 * and resets them after it. Record indexes in the lists start at 0, while the report counts from
 * 1.
 */
#include "platform/files.h"
#include "platform/script.h"
#include "platform/text.h"
#include "reports/van_program_config.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "reports/resurvey_check.h"
#include "roaddb/sec_file.h"
#include "sensors/raw_format.h"
#include "sensors/services.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "test_util.h"

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

using namespace kv;

namespace {

// A database of the day in a folder of the test, checked as the day report
// checks it.
class ResurveyCheck : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    ClearResurveyWarnings();
    VanProgramConfig = VanProgramConfigValues{};
    RoadSectionCount = 0;
    keptData_ = DataPath;
    keptSet_ = SetPath;
    // Both paths lead to the temporary folder, and the folder "1" made below is where the raw and
    // processed files of set 1 are looked for.
    DataPath = SetPath = dir_.path();
    std::filesystem::create_directories(dir_.path() + "1");
  }
  void TearDown() override {
    // The raw layout of the van the checks described goes with them.
    VanProgramConfig = VanProgramConfigValues{};
    RestoreStandardRawFileFormat();
    RawFileFormat = RawFileFormatValues{};
    DataPath = keptData_;
    SetPath = keptSet_;
    RoadSectionCount = 0;
    RoadSectionsChanged = 0;
    CurrentSet = 0;
    ScriptedTest::TearDown();
  }
  // A record of set 1 surveyed on 03/15/2009 unless told otherwise.
  static RoadSectionRecord DayRecord(int32_t lengthFeet, int32_t surveyFeet) {
    RoadSectionRecord r;
    r.Di = 3;
    r.Co = 12;
    SetTextMember(r.Road, "US 50");
    r.FRfPost = 1.0f;
    r.TRfPost = 2.0f;
    r.DD = 'I';
    // The table holds lengths in inches while the report prints feet, so 5280 ft is stored as
    // 63360.
    r.Len = lengthFeet * 12;
    r.Svy = surveyFeet * 12;
    r.Set = 1;
    r.StartImage = 100;
    r.EndImage = 200;
    r.DmiCalibration = 12.0f;
    r.SurveyMonth = 3;
    r.SurveyDay = 15;
    // The year is split in two: 9 here and the century 20 in its flag together give 2009, the year
    // Check asks for by default.
    r.SurveyYear = 9;
    r.Flags[kCenturyFlag] = 20;
    r.IriLeft = r.IriRight = 80;
    r.RutLeft = r.RutRight = r.RutCenter = 200;
    return r;
  }
  // Saves through the program's own writer and then sets the count back to 0, so that the check
  // has to get its records from DAY.SEC and not from the table filled here.
  void WriteDatabase(const std::vector<RoadSectionRecord>& records) {
    RoadSectionCount = int32_t(records.size());
    for (size_t i = 0; i < records.size(); ++i) RoadSectionTable[i] = records[i];
    WriteRoadSectionFile(dir_.path() + "DAY.SEC", 0, RoadSectionCount, kSecFull);
    RoadSectionCount = 0;
  }
  // The report text of the check, and the two value files.
  std::string Check(int month = 3, int day = 15, int year = 2009) {
    FILE* report = std::fopen((dir_.path() + "day.rep").c_str(), "wb");
    FILE* sensor = std::fopen((dir_.path() + "senswarn.rep").c_str(), "wb");
    FILE* gyro = std::fopen((dir_.path() + "gyrowarn.rep").c_str(), "wb");
    result_ = RunResurveyCheck(report, dir_.path(), "DAY.SEC", month, day, year, 0, sensor, gyro);
    // The files are closed before reading, because text still in their buffers would be missing
    // from the result.
    std::fclose(report);
    std::fclose(sensor);
    std::fclose(gyro);
    return kvtest::ReadFile(dir_.path() + "day.rep");
  }
  std::string Read(const std::string& name) const { return kvtest::ReadFile(dir_.path() + name); }
  kvtest::TempDir dir_;
  std::string keptData_, keptSet_;
  // Starts at -1, which is neither of the answers the tests expect, 0 for a finished check and 1
  // for a database that did not load.
  int result_ = -1;
};

}  // namespace

TEST_F(ResurveyCheck, LengthDifferenceAboveThreeHundredFeetIsListed) {
  // The first record differs by 5600 - 5280 = 320 ft and is listed, the second by 220 ft and is
  // not.
  WriteDatabase({DayRecord(5280, 5600), DayRecord(5280, 5500)});
  // Set beforehand to show that the check's load clears the mark.
  RoadSectionsChanged = 1;
  const std::string report = Check();
  EXPECT_EQ(result_, 0);
  EXPECT_EQ(RoadSectionsChanged, 0);  // loaded afresh, and no raw file to recompute from
  EXPECT_NE(report.find(" DB=" + dir_.path() + "DAY.SEC Recs ReDone/High Diff/Low Survey ft/High Image Num.\r"),
            std::string::npos);
  EXPECT_NE(report.find(" 1 DIFF   1  3 12 R=     US 50   1.000   2.000 I L=   5280 S=   5600 Df=  320 \r"),
            std::string::npos)
      << report;
  // 220 ft is within the limit.
  EXPECT_EQ(report.find("DIFF   2"), std::string::npos);
  EXPECT_NE(report.find("   Roads: US 50\r   Records: 1-2\r"), std::string::npos);
}

TEST_F(ResurveyCheck, ShortSurveysHighImagesAndRedoneRecordsAreListed) {
  // Each record trips one test: a 50 ft survey gives SURV, an end image of 250001 gives IMA#, and
  // a redo flag of 2 gives REDO with "2t" at the end of its line.
  RoadSectionRecord shortSurvey = DayRecord(50, 50);
  RoadSectionRecord high = DayRecord(1000, 1000);
  high.EndImage = 250001;
  RoadSectionRecord redone = DayRecord(1000, 1000);
  redone.Flags[63 - 48] = 2;
  WriteDatabase({shortSurvey, high, redone});
  const std::string report = Check();
  EXPECT_NE(report.find(" 1 SURV   1"), std::string::npos) << report;
  EXPECT_NE(report.find(" 2 IMA#   2"), std::string::npos);
  EXPECT_NE(report.find("Set=1 SI="), std::string::npos);
  EXPECT_NE(report.find(" 3 REDO   3  3 12 R=     US 50   1.000   2.000 I L=   1000 S=   1000 St=  1 2t \r"),
            std::string::npos);
  EXPECT_EQ(report.find('\0'), std::string::npos);
}

TEST_F(ResurveyCheck, ImplausibleSensorResultsAreListedWithTheirValues) {
  struct Case {
    int32_t iriLeft, rutCenter;
    bool listed;
  };
  // The values lie on both sides of the limits. IRI 250 still passes and 260 does not, 19 is too
  // low, and a rut value of 11 passes where 9 is listed. One value out of range is enough to list
  // a record.
  const Case cases[] = {{260, 200, true}, {250, 200, false}, {80, 11, false}, {80, 9, true}, {19, 200, true}};
  std::vector<RoadSectionRecord> records;
  for (const Case& c : cases) {
    RoadSectionRecord r = DayRecord(1000, 1000);
    r.IriLeft = c.iriLeft;
    r.RutCenter = c.rutCenter;
    records.push_back(r);
  }
  WriteDatabase(records);
  Check();
  std::vector<int32_t> listed;
  for (const DayWarningEntry& e : SensorWarningRecords) listed.push_back(e.record);
  std::vector<int32_t> expected;
  for (size_t i = 0; i < std::size(cases); ++i)
    if (cases[i].listed) expected.push_back(int32_t(i));
  EXPECT_EQ(listed, expected);
  // One line for each listed record: IRI left and right, then rut left, right and center.
  EXPECT_EQ(Read("senswarn.rep"), "260 80 200 200 200\n80 80 200 200 9\n19 80 200 200 200\n");
}

TEST_F(ResurveyCheck, RecordsOfTheDayFormRanges) {
  std::vector<RoadSectionRecord> records;
  for (int i = 0; i < 11; ++i) {
    RoadSectionRecord r = DayRecord(1000, 1000);
    // Indexes 4, 5, 6 and 9 keep the day asked for, which are records 5 to 7 and 10 in the report.
    // A run is written with a dash, a single record alone.
    if (i != 4 && i != 5 && i != 6 && i != 9) r.SurveyDay = 16;
    records.push_back(r);
  }
  WriteDatabase(records);
  EXPECT_NE(Check().find("   Records: 5-7 10\r"), std::string::npos);
  EXPECT_EQ(RecordRangesText({}), "");
  EXPECT_EQ(RecordRangesText({0}), " 1");
}

TEST_F(ResurveyCheck, DistrictsRoadsAndRecordsWithoutSet) {
  RoadSectionRecord a = DayRecord(5280, 5280);
  RoadSectionRecord b = DayRecord(5280, 5280);
  // Roads are compared without regard to case, and the spelling met first is the one printed.
  SetTextMember(b.Road, "us 50");  // the same road in another case
  RoadSectionRecord c = DayRecord(5280, 5280);
  c.Set = 0;
  c.SurveyMonth = 0;
  RoadSectionRecord last = c;  // the table's last record is not counted as to do
  WriteDatabase({a, b, c, last});
  const std::string report = Check();
  EXPECT_NE(report.find("   Roads: US 50\r"), std::string::npos) << report;
  EXPECT_NE(report.find("   Database DAY.SEC. Records with set 0 =1 Length=1.0 miles\r\r   Report By District:\r"),
            std::string::npos);
  // The two totals count differently. The line for set 0 leaves out the table's last record and
  // gives 1 record and 1.0 miles, while the district line counts both records without a set and
  // gives 2. The 2 miles done are two records of 5280 ft.
  EXPECT_NE(report.find("    Di: 3 RecsDone=   2  MilesDone=   2  Days=  1  Mi/Day=  2    RecsToDo=   2  "
                        "MilesToDo=   2\r\r"),
            std::string::npos);
  EXPECT_EQ(SetsWithoutGps, std::vector<int32_t>{1});
}

TEST_F(ResurveyCheck, ADatabaseThatCannotBeLoadedWritesNothingAndRestoresThePaths) {
  // No database was written, so the load fails and the report stays empty.
  EXPECT_EQ(Check(), "");
  EXPECT_EQ(result_, 1);
  EXPECT_EQ(DataPath, dir_.path());
  // Paths other than the checked folder are needed here: with equal ones, a check that left its
  // own paths behind would look the same as one that restored them.
  DataPath = "/elsewhere/";
  SetPath = "/elsewhere/sets/";
  Check();
  EXPECT_EQ(DataPath, "/elsewhere/");
  EXPECT_EQ(SetPath, "/elsewhere/sets/");
}

// The check computes into scratch files of its own: the set's processed
// index files are the same bytes afterwards.
TEST_F(ResurveyCheck, TheSetsIndexFilesSurviveTheCheck) {
  VanProgramConfig.wingLasers = 1;
  RestoreStandardRawFileFormat();
  // A raw profile file of 120 records of the plain 12-byte layout.
  std::string raw;
  for (int i = 0; i < 120; ++i) {
    std::string rec(12, '\0');
    rec[0] = char(i % 7);
    rec[1] = char(i % 5);
    // Two records share an image, so the file covers images 100 to 159, inside the record's range
    // of 100 to 200. The image number goes into bytes 8 to 11, lowest byte first.
    const int32_t image = 100 + i / 2;
    for (int b = 0; b < 4; ++b) rec[size_t(8 + b)] = char((image >> (8 * b)) & 0xff);
    raw += rec;
  }
  // The name carries the file number 0000, matched by FiNu = 0 below, and the set number as its
  // extension.
  kvtest::WriteFile(dir_.path() + "1/PRFT0000.001", raw);
  const std::vector<std::string> kept = {"irilwp", "irirwp", "rutlwp", "rutrwp", "rutcen",
                                         "laserlwp", "laserrwp", "lasercen"};
  // Each file holds its own name as content, so a file that was overwritten or swapped with
  // another fails the comparison below.
  for (const std::string& base : kept) kvtest::WriteFile(dir_.path() + "1/" + base + ".001", base + " processed");
  // Another check on the same folder: its scratch files under the fixed
  // names are neither read nor removed; this one uses files of its own.
  const char* const scratches[] = {kCheckIriLwpBase, kCheckIriRwpBase, kCheckRutLwpBase, kCheckRutRwpBase,
                                   kCheckRutCenBase};
  for (const char* scratch : scratches)
    kvtest::WriteFile(dir_.path() + "1/" + scratch + ".001", std::string("another check's ") + scratch);
  RoadSectionRecord r = DayRecord(1000, 1000);
  r.FiNu = 0;
  WriteDatabase({r});
  Check();
  EXPECT_EQ(result_, 0);
  for (const std::string& base : kept) EXPECT_EQ(Read("1/" + base + ".001"), base + " processed") << base;
  for (const char* scratch : scratches)
    EXPECT_EQ(Read(std::string("1/") + scratch + ".001"), std::string("another check's ") + scratch) << scratch;
  // Nothing of its own is left in the set folder.
  std::vector<std::string> left;
  // The check's own scratch files have something after the set number, hence the final dot in the
  // search. The fixed names planted above end at .001 and are not counted.
  for (const auto& e : std::filesystem::directory_iterator(dir_.path() + "1"))
    if (e.path().filename().string().find("ck.001.") != std::string::npos) left.push_back(e.path().filename().string());
  // The text after << is only evaluated when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(left.empty()) << left.front();
  // The summaries came from the raw file: a flat-ish profile reads low.
  ASSERT_EQ(RoadSectionCount, 1);
  // DayRecord gave 80, so another value means that the summary was computed again from the raw
  // file.
  EXPECT_NE(RoadSectionTable[0].IriLeft, 80);
  EXPECT_EQ(RoadSectionsChanged, 1);  // the table is not the file any more
}

TEST_F(ResurveyCheck, ImplausibleGyroMeansAreListed) {
  VanProgramConfig.gyroOn = 1;
  // 16-byte gyro records: image, heading, pitch and roll in thousandths.
  auto gyroFile = [&](int32_t heading, int32_t pitch, int32_t roll, int number) {
    // Each number is written as four bytes, lowest first. A pitch of 7000 is 7.00 degrees, and
    // since all four records are alike, the mean equals the value written.
    std::string bytes;
    for (int i = 0; i < 4; ++i)
      for (int32_t v : {int32_t(100 + i), heading, pitch, roll})
        for (int b = 0; b < 4; ++b) bytes += char((v >> (8 * b)) & 0xff);
    kvtest::WriteFile(dir_.path() + Format("1/GYRO%04d.001", number), bytes);
  };
  gyroFile(90000, 1000, 500, 1);   // plausible
  gyroFile(90000, 7000, 500, 2);   // pitch above 6
  RoadSectionRecord a = DayRecord(1000, 1000), b = DayRecord(1000, 1000);
  a.FiNu = 1;
  b.FiNu = 2;
  WriteDatabase({a, b});
  Check();
  ASSERT_EQ(GyroWarningRecords.size(), 1u);
  // Index 1 is the second record, whose FiNu of 2 leads to GYRO0002.001.
  EXPECT_EQ(GyroWarningRecords[0].record, 1);
  EXPECT_EQ(Read("gyrowarn.rep"), "90.0 7.00 0.50\n");
}

// --- The image-distance completeness of the database's sets.

TEST_F(ResurveyCheck, SetsWhoseImageDistanceDataEndsShortAreListed) {
  std::filesystem::create_directories(dir_.path() + "2");
  std::filesystem::create_directories(dir_.path() + "3");
  auto imagedis = [&](int set, int32_t last) {
    kvtest::WriteFile(dir_.path() + Format("%d/imagedis.%03d", set, set),
                      Format("100 0\r\n%d 12000\r\n", int(last)));
  };
  // The records end at image 10000. Set 1 stops 40 images short of that and passes, set 2 stops 60
  // short and is listed, and set 3 is listed for having no file.
  imagedis(1, 9960);
  imagedis(2, 9940);  // set 3 has none
  std::vector<RoadSectionRecord> records;
  for (int set = 1; set <= 3; ++set) {
    RoadSectionRecord r = DayRecord(1000, 1000);
    r.Set = set;
    r.StartImage = 100;
    r.EndImage = 10000;
    records.push_back(r);
  }
  // The table is filled directly, as these calls work on the loaded records and need no DAY.SEC.
  RoadSectionCount = 3;
  for (size_t i = 0; i < records.size(); ++i) RoadSectionTable[i] = records[i];
  EXPECT_EQ(FindSetsMissingImagedis(), (std::vector<int32_t>{2, 3}));
  // The search goes through the sets and must leave the current one as it was.
  EXPECT_EQ(CurrentSet, 0);
  script::ClearMessages();
  EXPECT_EQ(ReportMissingImagedis(), 0);
  // ASSERT ends the test here if nothing was said, because back() on an empty list is undefined.
  ASSERT_FALSE(script::Messages().empty());
  EXPECT_EQ(script::Messages().back(), "|ERROR. Imagedis file not present or incomplete for these sets: 2 3 ");
}
