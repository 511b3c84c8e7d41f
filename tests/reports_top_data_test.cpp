/*
 * Runs the daily entry dialog on scripted input and checks the files it leaves: the remembered
 * entries, the oil change log and the head of the report. Day queues the typed fields and a
 * button, calls EnterTopData, and the test then reads the files back from a temporary folder
 * mapped as drive C. Entries and log carry over from one call to the next, so calls in a row act
 * as successive days and their order matters. Two tests call TopDataReportHead directly with a log
 * of their own, to check the limits and the warning counts.
 */
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/script.h"
#include "platform/text.h"
#include "reports/top_data.h"
#include "test_util.h"

#include <limits>
#include <string>
#include <vector>

using namespace kv;

namespace {

// Drive C is a folder of the test; each day is one run of the dialog.
class TopData : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    // The mapping has to stand before the dialog runs, since van_top.tmp and van_las.tmp are
    // reached through drive C. The two globals are blanked as well, so no entry of an earlier test
    // shows up.
    SetDriveFolder('C', dir_.path());
    VanTopData = VanTopDataValues{};
    OilChangeLog = OilChangeLogValues{};
  }
  void TearDown() override {
    ResetDriveMap();
    ScriptedTest::TearDown();
  }
  // Types the given fields (control id, text) and presses OK or Cancel.
  int32_t Day(const std::vector<std::pair<int, std::string>>& typed, bool ok = true,
              const std::string& report = "day.rep") {
    // The input is queued before the call because the dialog takes it while it is open.
    // EnterTopData returns 0 after OK and -1 after Cancel.
    for (const auto& [id, text] : typed) script::Push(Format("SET %d %s", id, text.c_str()));
    script::Push(ok ? "PRESS 1" : "PRESS 2");
    return EnterTopData(nullptr, dir_.path() + report);
  }
  std::string Read(const std::string& name) const { return kvtest::ReadFile(dir_.path() + name); }
  // The report's lines (each ended by a carriage return alone).
  std::vector<std::string> Lines(const std::string& name) const {
    std::vector<std::string> out;
    std::string text = Read(name), line;
    for (char c : text) {
      if (c == '\r') {
        out.push_back(line);
        line.clear();
      } else {
        line += c;
      }
    }
    EXPECT_TRUE(line.empty()) << "text after the last carriage return";
    return out;
  }
  // Whole lines are compared, so trailing blanks matter and a line with a warning does not pass
  // for one without.
  static bool Holds(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& l : lines)
      if (l == line) return true;
    return false;
  }
  // Control ids run in the order of the fields, so a field's control is the first id plus its
  // index.
  static int Id(TopDataField f) { return kTopDataFirstControl + f; }
  kvtest::TempDir dir_;
};

}  // namespace

// Blanks separate the entries in van_top.tmp, so a blank inside an entry is written as a star and
// an empty entry as a lone star. Reading turns stars into blanks again, which is why the empty
// hotel comes back as " ".
TEST_F(TopData, EntriesAreRememberedWithBlanksAsStars) {
  EXPECT_EQ(Day({{Id(kTopProject), "New York"}, {Id(kTopDistrict), "7"}, {Id(kTopOdometerEnd), "1200"},
                 {Id(kTopOilVehicle), "Y"}, {Id(kTopOilGenerator), "y"}, {Id(kTopComments), "rain all day"}}),
            0);
  // Fields 1 to 12, empty ones as "*", the oil answers always N.
  EXPECT_EQ(Read("van_top.tmp"), "New*York * * * * * * 7 * 1200 * * N N \r");
  EXPECT_EQ(VanTopData[kTopComments], "rain all day");
  EXPECT_EQ(VanTopData[kTopHotel], "*");  // what the report shows for an empty field
  // The next day the dialog opens with them; Cancel keeps what it showed.
  EXPECT_EQ(Day({}, false), -1);
  EXPECT_EQ(VanTopData[kTopProject], "New York");
  EXPECT_EQ(VanTopData[kTopHotel], " ");
  EXPECT_EQ(VanTopData[kTopOdometerEnd], "1200");
  // The Y answers come back as N, so an oil change is not reported again the next day. The
  // comments are not in the file and start empty.
  EXPECT_EQ(VanTopData[kTopOilVehicle], "N");
  EXPECT_EQ(VanTopData[kTopOilGenerator], "N");
  EXPECT_EQ(VanTopData[kTopComments], "");
}

TEST_F(TopData, CancelTouchesNoFile) {
  ASSERT_EQ(Day({{Id(kTopProject), "A"}, {Id(kTopOdometerEnd), "100"}, {Id(kTopOilVehicle), "Y"}}), 0);
  const std::string top = Read("van_top.tmp"), log = Read("van_las.tmp");
  // With OK these entries would change both files: a new project and an oil change at 9000.
  EXPECT_EQ(Day({{Id(kTopProject), "B"}, {Id(kTopOdometerEnd), "9000"}, {Id(kTopOilVehicle), "Y"}}, false,
                "cancelled.rep"),
            -1);
  EXPECT_EQ(Read("van_top.tmp"), top);
  EXPECT_EQ(Read("van_las.tmp"), log);
  EXPECT_FALSE(FileExists(dir_.path() + "cancelled.rep"));
}

// The log holds the odometer and the generator hours at the last change, then the two warning
// counts. The miles are the end reading less the logged one, and each day above 3500 adds one to
// the count: 3600, 3700 and 3800 give #1, #2 and #3.
TEST_F(TopData, OilWarningsCountUpUntilTheNextChange) {
  const std::string kSince = " Miles in vehicle since last Oil change=";
  // Day 1: oil changed at 120000; no change was recorded before, so no line.
  Day({{Id(kTopOdometerEnd), "120000"}, {Id(kTopOilVehicle), "Y"}});
  EXPECT_EQ(Read("van_las.tmp"), "120000 0 0 0 \r");
  // A logged reading of 0 means that no change is known, so the line is left out instead of
  // counting from 0.
  for (const std::string& l : Lines("day.rep")) EXPECT_EQ(l.find(kSince), std::string::npos);
  // Day 2: 3600 miles later.
  Day({{Id(kTopOdometerStart), "123000"}, {Id(kTopOdometerEnd), "123600"}});
  EXPECT_TRUE(Holds(Lines("day.rep"), kSince + "  3600  WARNING #1: NEED TO CHANGE OIL"));
  EXPECT_EQ(Read("van_las.tmp"), "120000 0 1 0 \r");
  // Day 3: still due.
  Day({{Id(kTopOdometerEnd), "123700"}});
  EXPECT_TRUE(Holds(Lines("day.rep"), kSince + "  3700  WARNING #2: NEED TO CHANGE OIL"));
  // Day 4: changed today; the head still counts from the old change.
  Day({{Id(kTopOdometerEnd), "123800"}, {Id(kTopOilVehicle), "Y"}});
  EXPECT_TRUE(Holds(Lines("day.rep"), kSince + "  3800  WARNING #3: NEED TO CHANGE OIL"));
  // The change is applied after the head is made: the base moves to 123800 and the count goes back
  // to 0.
  EXPECT_EQ(Read("van_las.tmp"), "123800 0 0 0 \r");
  // Day 5: 100 miles since the new change.
  Day({{Id(kTopOdometerEnd), "123900"}});
  EXPECT_TRUE(Holds(Lines("day.rep"), kSince + "   100  "));
}

// 3500 miles and 150 hours themselves give no warning, one more does. A star counts as 0, so the
// difference becomes 0 - 120000, which is printed as it is, without a warning.
TEST_F(TopData, WarningOnlyAboveTheLimits) {
  struct Case { const char* odometerEnd; const char* hoursEnd; const char* milesLine; const char* hoursLine; };
  const Case cases[] = {
      {"123500", "1150", " Miles in vehicle since last Oil change=  3500  ",
       " Hours in generator since last Oil change=150   "},
      {"123501", "1151", " Miles in vehicle since last Oil change=  3501  WARNING #1: NEED TO CHANGE OIL",
       " Hours in generator since last Oil change=151   WARNING #1: NEED TO CHANGE OIL"},
      {"*", "*", " Miles in vehicle since last Oil change=  -120000  ",
       " Hours in generator since last Oil change=-1000   "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.odometerEnd);
    VanTopDataValues t;
    for (std::string& f : t.fields) f = "*";
    t[kTopOdometerEnd] = c.odometerEnd;
    t[kTopGeneratorEnd] = c.hoursEnd;
    OilChangeLogValues log{120000, 1000, 0, 0};
    const std::string head = TopDataReportHead(t, log);
    // The carriage return on both sides makes this a match of the whole line, so an unexpected
    // warning after the figure would be noticed.
    EXPECT_NE(head.find(std::string("\r") + c.milesLine + "\r"), std::string::npos) << head;
    EXPECT_NE(head.find(std::string("\r") + c.hoursLine + "\r"), std::string::npos) << head;
    // The expected count follows from the expected text: the log starts at 0, so a warning leaves
    // 1 and no warning leaves 0.
    const int32_t warned = std::string(c.milesLine).find("WARNING") != std::string::npos;
    EXPECT_EQ(log.vehicleWarnings, warned);
    EXPECT_EQ(log.generatorWarnings, warned);
  }
}

// 10000 miles and 1000 hours are over the limits, so both counts are due to rise. One more than
// the largest int32_t would overflow, so they stay where they are.
TEST_F(TopData, WarningCountFromTheLogStopsAtItsLargestValue) {
  VanTopDataValues t;
  for (std::string& f : t.fields) f = "*";
  t[kTopOdometerEnd] = "130000";
  t[kTopGeneratorEnd] = "2000";
  const int32_t most = std::numeric_limits<int32_t>::max();
  OilChangeLogValues log{120000, 1000, most, most};
  const std::string head = TopDataReportHead(t, log);
  EXPECT_NE(head.find("WARNING #2147483647: NEED TO CHANGE OIL"), std::string::npos) << head;
  EXPECT_EQ(log.vehicleWarnings, most);
  EXPECT_EQ(log.generatorWarnings, most);
}

TEST_F(TopData, EmptyReadingsCountZero) {
  // An empty start counts 0, so the travel is 250 - 0. "12x" is read up to its first non-digit,
  // giving 20 - 12 = 8 hours, yet the report shows it as typed.
  Day({{Id(kTopOdometerEnd), "250"}, {Id(kTopGeneratorStart), "12x"}, {Id(kTopGeneratorEnd), "20"}});
  const std::vector<std::string> lines = Lines("day.rep");
  EXPECT_TRUE(Holds(lines, " Vehicle Odometer.    Start=     * miles   End=   250 miles. Travel=250 miles"));
  EXPECT_TRUE(Holds(lines, " Generator Hourmeter. Start=   12x hours   End=    20 hours. Total =8 hours"));
  EXPECT_EQ(VanTopData[kTopOdometerStart], "*");
  EXPECT_EQ(ReadingValue(VanTopData[kTopOdometerStart]), 0);
}

TEST_F(TopData, LongTokensOfTheRememberedFileAreCut) {
  const std::string longWord(80, 'a');
  kvtest::WriteFile(dir_.path() + "van_top.tmp", longWord + " B*C\r");
  // Cancel keeps what the dialog showed, so the checks see the entries as they were read from the
  // file.
  Day({}, false);
  EXPECT_EQ(VanTopData[kTopProject], std::string(kTopDataFieldChars, 'a'));
  EXPECT_EQ(VanTopData[kTopHotel], "B C");
  // The file ends after two entries. A missing one is empty, unlike a lone star, which reads as a
  // blank.
  EXPECT_EQ(VanTopData[kTopCity], "");
}

TEST_F(TopData, HeadMatchesTheGoldenFile) {
  // Yesterday's oil changes.
  kvtest::WriteFile(dir_.path() + "van_las.tmp", "40000 2000 0 2 \r");
  Day({{Id(kTopProject), "Pavement Survey 2009"},
       {Id(kTopHotel), "Riverside Inn"},
       {Id(kTopCity), "Quenmark"},
       {Id(kTopPhone), "555-0188"},
       {Id(kTopOperator), "J. Alder"},
       {Id(kTopDriver), "M. Fenn"},
       {Id(kTopVehicle), "Van 3"},
       {Id(kTopDistrict), "12"},
       {Id(kTopOdometerStart), "43410"},
       {Id(kTopOdometerEnd), "43687"},
       {Id(kTopGeneratorStart), "2140"},
       {Id(kTopGeneratorEnd), "2151"},
       {Id(kTopOilVehicle), "N"},
       {Id(kTopOilGenerator), "Y"},
       {Id(kTopComments), "Wet pavement after 14:00"}});
  EXPECT_EQ(Read("day.rep"), kvtest::ReadFile(std::string(KV_TEST_DATA) + "reports/top_data_head.rep"));
  // The vehicle has 43687 - 40000 = 3687 miles, so its count goes from 0 to 1 and its base stays.
  // The generator's Y moves its base to 2151 and clears the count of 2.
  EXPECT_EQ(Read("van_las.tmp"), "40000 2151 1 0 \r");
}
