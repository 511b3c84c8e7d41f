// The batch request file: its values, the echo in the batch log, the
// refusal of names outside the data folder, and the value tests.
#include "app/batch.h"
#include "shell/folders.h"
#include "shell/settings.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "test_util.h"

#include <algorithm>
#include <sstream>

using namespace kv;
using kvtest::ReadFile;
using kvtest::TempDir;
using kvtest::WriteFile;

namespace {

// Each test writes a request to batch.kvr, calls the reader and compares the return code, the
// global settings and the lines of batch.rep. The fixture maps drive C to a temporary folder, so
// both files land there, and it gives the globals marker values that show whether a request was
// stored. Request builds the text to write and Log brings the answer back as lines. The last test
// skips the request reader and drives a later batch stage on a table and file it prepares itself.
// All this state is global, so set-up and tear-down must both reset it.
class BatchRequestTest : public kvtest::ScriptedTest {
 protected:
  TempDir drive, data;
  void SetUp() override {
    ScriptedTest::SetUp();
    SetDriveFolder('C', drive.path());
    BatchState = 0;
    // These two markers cannot come from a request, so finding them afterwards proves that nothing
    // was stored.
    DataPath = "/unchanged/";
    RoadSectionDbName = "OLD.sec";
  }
  void TearDown() override {
    BatchState = 0;
    SetUnattendedMessageLog({});  // a request read here keeps no log for later tests
    ResetDriveMap();
    ScriptedTest::TearDown();
  }
  // An empty argument selects the default part, and any other text replaces that part whole.
  // Custom report lines therefore get no NA lines added to them.
  std::string Request(const std::string& reports = "", const std::string& tail = "") {
    // Start and End lie outside the accepted range on purpose: the reader brings -4 up to 0 and
    // 1200 down to 999.
    std::string r = "KorvaneIIoptions\r\nDataPath " + data.path() +
                    "\r\nDatabase roads.sec\r\nConfig proc.cf1\r\nStart -4\r\nEnd 1200\r\n"
                    "Distance YES\r\nRaw no\r\nUpdate YES\r\n";
    r += reports.empty() ? std::string("Rep r1.cf9 out1.txt\r\n") : reports;
    // One real report and nine NA lines make ten, the number of report lines the log numbers as #1
    // to #10.
    if (reports.empty())
      for (int i = 1; i < 10; ++i) r += "Rep NA x\r\n";
    r += tail.empty() ? std::string("IRI iri.cfg Rut NA Tex na Fault FA Exit YES Remove NOPE\r\n") : tail;
    return r;
  }
  std::vector<std::string> Log() {
    std::vector<std::string> lines;
    std::istringstream in(ReadFile(drive.path() + "batch.rep"));
    for (std::string l; std::getline(in, l);) {
      // getline splits at the line feed only, so the carriage return of each line would otherwise
      // stay and break the comparisons.
      if (!l.empty() && l.back() == '\r') l.pop_back();
      lines.push_back(l);
    }
    return lines;
  }
};

}  // namespace

// The four tests are independent and may overlap: the empty string counts as yes and as both kinds
// of NA, while "Y" satisfies none. "A" is NA for a report but not for a severity. Only the start
// matters for no, so "nope" passes.
TEST(BatchValues, Tests) {
  struct Case {
    const char* value;
    // The initializers follow this order. All four are bool, so swapping two columns would still
    // compile and would check the wrong function.
    bool yes, reportNa, severityNa, no;
  } cases[] = {
      {"YES", true, false, false, false}, {"yes", true, false, false, false}, {"ES", true, false, false, false},
      {"", true, true, true, false},       {"NO", false, false, false, true},  {"nope", false, false, false, true},
      {"NA", false, true, true, false},    {"na", false, true, true, false},   {"A", false, true, false, false},
      {"NAB", false, false, false, false}, {"Y", false, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BatchValueIsYes(c.value), c.yes) << c.value;
    EXPECT_EQ(ReportConfigIsNa(c.value), c.reportNa) << c.value;
    EXPECT_EQ(SeverityConfigIsNa(c.value), c.severityNa) << c.value;
    EXPECT_EQ(BeginsWithNo(c.value), c.no) << c.value;
  }
}

TEST_F(BatchRequestTest, NoRequestFileWritesNoLog) {
  EXPECT_EQ(ReadBatchRequest(), 0);
  // The missing log tells "no request" apart from a refused one, which also returns 0 but writes
  // its reason.
  EXPECT_FALSE(FileExists(drive.path() + "batch.rep"));
  EXPECT_EQ(BatchRequestPath(), drive.path() + "batch.kvr");
}

TEST_F(BatchRequestTest, AcceptedRequestIsEchoed) {
  // The old text must disappear: if the reader appended, "old log" would be the first line and the
  // comparison below would fail.
  WriteFile(drive.path() + "batch.rep", "old log\r\n");
  WriteFile(drive.path() + "batch.kvr", Request());
  EXPECT_EQ(ReadBatchRequest(), 1);
  EXPECT_EQ(BatchState, 1);
  EXPECT_EQ(DataPath, data.path());
  EXPECT_EQ(RoadSectionDbName, "roads.sec");
  EXPECT_EQ(BatchStartSet, 0);
  EXPECT_EQ(BatchEndSet, 999);
  std::vector<std::string> expected = {
      "DATA FOUND in BATCH.KVR",
      "Data Path=" + data.path(),
      "Road Section Database Name=roads.sec",
      "Configuration File to use for processing raw data files=proc.cf1",
      "Start at this set number=0",
      "End at this set number=999",
      "Create distance files=YES",
      "Process raw sensor files=no",
      "Update database with sensor averages=YES",
      "Save sensor report using r1.cf9 in this file=out1.txt. #1",
  };
  const std::vector<std::string> log = Log();
  // This has to stop the test on a short log, because the next line would otherwise form an
  // iterator past its end.
  ASSERT_GE(log.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + long(expected.size())), expected);
}

TEST_F(BatchRequestTest, EchoOfReportsSeveritiesAndEndOptions) {
  WriteFile(drive.path() + "batch.kvr",
            "KORVANEIOPTIONS P " + data.path() + " D roads.sec C proc.cf1 S 3 E 2 A NO B NO U YES " +
                "R r1.cf9 out1.txt R NA out2.txt R r3.cf9 out3.txt R NA NA R NA NA R NA NA R NA NA R NA NA R NA NA "
                "R NA NA I iri.cfg R NA T na F \"\" X Y Z NO\r\n");
  EXPECT_EQ(ReadBatchRequest(), 1);
  const std::vector<std::string> log = Log();
  // Nine lines come before the reports (0 to 8), then ten reports (9 to 18), four severities (19
  // to 22) and two end options (23 and 24), which makes 25.
  ASSERT_EQ(log.size(), 25u);
  EXPECT_EQ(log[4], "Start at this set number=3");
  // An end below the start is raised to it, so S 3 with E 2 runs set 3 alone.
  EXPECT_EQ(log[5], "End at this set number=3");
  EXPECT_EQ(log[9], "Save sensor report using r1.cf9 in this file=out1.txt. #1");
  EXPECT_EQ(log[10], "Save sensor report using NA in this file=out2.txt. #2");
  EXPECT_EQ(log[18], "Save sensor report using NA in this file=NA. #10");
  EXPECT_EQ(log[19], "Do IRI severity analysis using this config file=iri.cfg");
  EXPECT_EQ(log[20], "No Rutting severity analysis");
  EXPECT_EQ(log[21], "No Texture severity analysis");
  // The two quote characters are kept as the value, so it is neither empty nor NA and counts as a
  // file name.
  EXPECT_EQ(log[22], "Do Faulting severity analysis using this config file=\"\"");
  EXPECT_EQ(log[23], "Do not exit program after batch run.");  // "Y" is not three characters
  EXPECT_EQ(log[24], "Do not remove BATCH.KVR file after batch run.");
  EXPECT_FALSE(BeginsWithNo(BatchExitOption));  // ... and yet the program closes at the end
  EXPECT_TRUE(BeginsWithNo(BatchRemoveOption));
}

TEST_F(BatchRequestTest, Keywords) {
  struct Case {
    const char* keyword;
    int accepted;
    std::vector<std::string> log;
  } cases[] = {
      {"korvaneiioptions", 1, {}},
      {"KORVANEIOPTIONS", 1, {}},
      // Any other first word, of any length, is said, with the words taken.
      {"KORVANEIOPTIONX", 0, {"ERROR. KORVANEIOPTIONS was not found in the first line of file BATCH.KVR",
                              "The first word of a request is KORVANEIIOPTIONS or KORVANEIOPTIONS."}},
      {"XKORVANEIOPTIONS", 0, {"ERROR. KORVANEIOPTIONS was not found in the first line of file BATCH.KVR",
                               "The first word of a request is KORVANEIIOPTIONS or KORVANEIOPTIONS."}},
      {"OPTIONS", 0, {"ERROR. KORVANEIOPTIONS was not found in the first line of file BATCH.KVR",
                      "The first word of a request is KORVANEIIOPTIONS or KORVANEIOPTIONS."}},
  };
  for (const Case& c : cases) {
    // An accepted row leaves 1 here, which would make the check of a following refused row fail.
    BatchState = 0;
    // The data path is the only field given, so the accepted rows also show that the other fields
    // may be left out.
    WriteFile(drive.path() + "batch.kvr", std::string(c.keyword) + " P " + data.path() + "\r\n");
    EXPECT_EQ(ReadBatchRequest(), c.accepted) << c.keyword;
    EXPECT_EQ(BatchState, c.accepted) << c.keyword;
    // A refused request must log exactly the listed lines. Accepted rows leave their list empty
    // because just the first line is checked for them.
    if (c.accepted == 0) EXPECT_EQ(Log(), c.log) << c.keyword;
    else EXPECT_EQ(Log().front(), "DATA FOUND in BATCH.KVR");
  }
}

// A name of a file "in the data folder" that leaves it refuses the request.
TEST_F(BatchRequestTest, NamesOutsideTheDataFolderAreRefused) {
  const char* bad[] = {"../roads.sec", "sub/roads.sec", "c:\\x\\roads.sec", "..", "/etc/passwd"};
  for (const char* name : bad) {
    BatchState = 0;
    // The bad name stands as the output file of a report, while the database name before it is a
    // good one.
    WriteFile(drive.path() + "batch.kvr", Request("Rep r1.cf9 " + std::string(name) + "\r\n"));
    EXPECT_EQ(ReadBatchRequest(), 0) << name;
    EXPECT_EQ(BatchState, 0) << name;
    // The request gives a valid data path and database before the bad name, so the old values show
    // that nothing is stored until the whole request has passed.
    EXPECT_EQ(DataPath, "/unchanged/");
    EXPECT_EQ(RoadSectionDbName, "OLD.sec");
    const std::vector<std::string> log = Log();
    EXPECT_EQ(log.back(),
              "ERROR. " + std::string(name) + " is not a file name in the data folder. Batch job aborted.");
  }
}

#include "roaddb/record.h"
#include "roaddb/sec_file.h"

// Another run saved the database file after the batch loaded it: the
// batch loads it again before the stage that writes it, so the other run's
// records are kept, and the log says so.
TEST_F(BatchRequestTest, ABatchLoadsAChangedDatabaseAgainBeforeItWritesIt) {
  DataPath = data.path();
  RoadSectionDbName = "roads.sec";
  const std::string path = data.path() + "roads.sec";
  // Fills the table from record 0 with image ranges 100 apart: record 0 covers 1000 to 1100 and
  // record 2 covers 1200 to 1300.
  auto table = [](int32_t n) {
    RoadSectionCount = n;
    for (int32_t i = 0; i < n; ++i) {
      RoadSectionTable[size_t(i)] = RoadSectionRecord{};
      RoadSectionTable[size_t(i)].Set = 1;
      RoadSectionTable[size_t(i)].StartImage = 1000 + 100 * i;
      RoadSectionTable[size_t(i)].EndImage = 1100 + 100 * i;
    }
  };
  table(2);
  WriteRoadSectionFile(path, 0, 2, kSecFull);
  // Emptied so that the count of 2 checked below can only come from the file.
  RoadSectionCount = 0;
  FileDialogPath = path;
  ASSERT_EQ(LoadRoadSectionFile(0), 0);
  ASSERT_EQ(RoadSectionCount, 2);
  // The other run's save: three records now.
  table(3);
  WriteRoadSectionFile(path, 0, 3, kSecFull);
  // Memory holds two records again while the file holds three, so a count of 3 after the stage
  // proves a reload.
  table(2);  // what the batch holds
  BatchState = 1;
  BatchUpdateDatabase = "NO";
  BatchReportConfigs.fill("NA");
  BatchReportFiles.fill("NA");
  // The log starts empty for each stage, so the lines found later belong to that stage alone.
  WriteFile(drive.path() + "batch.rep", "");
  ContinueBatchAfterRawProcessing();
  EXPECT_EQ(RoadSectionCount, 3);
  const std::string saved = ReadFile(path);
  // A record takes one line of the file. Saving the stale table would have left two.
  EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 3);
  EXPECT_NE(saved.find("!1!1200!1300!"), std::string::npos);  // the other run's third record
  const std::vector<std::string> log = Log();
  EXPECT_NE(std::find(log.begin(), log.end(),
                      "WARNING. " + path + " was changed by another run since it was loaded. Loaded again."),
            log.end());
  // Its own save is no change by another run: the next stage loads nothing.
  RoadSectionTable[0].EndImage = 1050;
  WriteFile(drive.path() + "batch.rep", "");
  ContinueBatchAfterRawProcessing();
  // The file still has 1100 for this record, so a reload would have overwritten the 1050 set in
  // memory.
  EXPECT_EQ(RoadSectionTable[0].EndImage, 1050);
  EXPECT_TRUE(Log().empty());
  BatchState = 0;
  // The fixture's own tear-down does not reset the table count, so the test does it here.
  RoadSectionCount = 0;
}
