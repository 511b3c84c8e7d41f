// The sensor report settings dialog by control id, and the sensor report
// print configuration (.cf9).
#include "platform/files.h"
#include "platform/script.h"
#include "reports/sensor_report_settings.h"
#include "roaddb/field_export.h"
#include "roaddb/fields.h"
#include "shell/settings.h"
#include "test_util.h"

#include <sstream>
#include <vector>

using namespace kv;

namespace {

// The dialog and the print configuration work on program-wide settings, so the fixture copies
// those the tests change before each test and puts them back afterwards. Without that, a width or
// delimiter set in one test would reach the next.
class SensorReportSettings : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    savedOptions_ = ReportOptions;
    savedPrinter_ = PrinterData;
    savedMarked_ = MarkedFieldList;
    savedCount_ = MarkedFieldCount;
    savedWidths_ = ColumnWidths;
    savedDelimiter_ = FieldExportOptions.delimiter;
    // The reset comes after the copies are taken. Tests count on it: flags they do not set start
    // at 0, and the 20 ft interval is the one the dialog shows when nothing is typed.
    ReportOptions = ReportSettings{};
    ReportOptions.sensorReportIntervalFeet = 20.0;
  }
  void TearDown() override {
    ReportOptions = savedOptions_;
    PrinterData = savedPrinter_;
    MarkedFieldList = savedMarked_;
    MarkedFieldCount = savedCount_;
    ColumnWidths = savedWidths_;
    FieldExportOptions.delimiter = savedDelimiter_;
    ScriptedTest::TearDown();
  }
  // The directory path already ends in its separator, so the name is simply appended.
  std::string Path(const std::string& name) const { return dir_.path() + name; }

  // Runs the dialog on the script lines given; the cancelled indication.
  static int32_t RunDialog(const std::vector<std::string>& lines) {
    // The whole script is queued before the dialog opens, because the dialog takes its input from
    // the queue while it runs. Each script therefore ends with PRESS 1 (OK) or PRESS 2 (Cancel).
    for (const std::string& l : lines) script::Push(l);
    return RunSensorReportsDialog(nullptr);
  }

  kvtest::TempDir dir_;
  ReportSettings savedOptions_;
  PrinterLayout savedPrinter_;
  std::array<int32_t, 1000> savedMarked_{};
  int32_t savedCount_ = 0;
  std::array<uint8_t, kFieldCount> savedWidths_{};
  int32_t savedDelimiter_ = 0;
};

// Splits at any white space and never yields an empty token. An empty text in a configuration file
// therefore needs a placeholder to keep the later positions in place.
std::vector<std::string> Tokens(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string t; in >> t;) out.push_back(t);
  return out;
}

}  // namespace

TEST_F(SensorReportSettings, IntervalIsNeverBelowFifteenFeet) {
  const struct {
    const char* typed;
    // 10 is raised to the 15 ft minimum, and text that is no number ends there too. Of the
    // thirteen digits only the first nine count, giving 123456789.
    double stored;
  } cases[] = {{"10", 15.0}, {"15", 15.0}, {"20.5", 20.5}, {"abc", 15.0}, {"1234567890123", 123456789.0}};
  for (const auto& c : cases) {
    RunDialog({std::string("SET 1561 ") + c.typed, "PRESS 1"});
    EXPECT_DOUBLE_EQ(SensorReportSelection.intervalFeet, c.stored) << c.typed;
  }
}

TEST_F(SensorReportSettings, OpeningShowsTheSettingsInTheirFormats) {
  SensorReportSelection.iriLwp = 1;
  SensorReportSelection.rutCen = 2;  // not 1: the box stays clear
  ReportSeverityBand(0) = 95.4;      // IRI: whole numbers
  ReportSeverityBand(6) = 0.125;     // rut: two places
  script::Push("PRESS 1");
  // Confirming reads the controls back: a flag that was not 1 is now 0, and
  // the bands are what the dialog showed.
  RunSensorReportsDialog(nullptr);
  EXPECT_EQ(SensorReportSelection.iriLwp, 1);
  EXPECT_EQ(SensorReportSelection.rutCen, 0);
  EXPECT_DOUBLE_EQ(ReportSeverityBand(0), 95.0);
  // 0.125 is exact in binary, so this is a true half: it must round up to 0.13, where rounding
  // half to even would show 0.12.
  EXPECT_DOUBLE_EQ(ReportSeverityBand(6), 0.13);
  EXPECT_DOUBLE_EQ(SensorReportSelection.intervalFeet, 20.0);
}

TEST_F(SensorReportSettings, ReferencePostBoxChoosesTheMilepoints) {
  // Unchecked: the distance posts are turned on; checked: they stay off.
  SensorReportSelection.referencePosts = 1;
  RunDialog({"CHECK 1894 0", "PRESS 1"});
  EXPECT_EQ(SensorReportSelection.referencePosts, 0);
  EXPECT_EQ(SensorReportSelection.distancePosts, 1);

  // Set again so that this half stands on its own: the 0 expected below shows that checking the
  // box clears the flag.
  SensorReportSelection.distancePosts = 1;
  RunDialog({"CHECK 1894 1", "PRESS 1"});
  EXPECT_EQ(SensorReportSelection.referencePosts, 1);
  EXPECT_EQ(SensorReportSelection.distancePosts, 0);
}

TEST_F(SensorReportSettings, ConfirmingTurnsOffColumnsTheDialogDoesNotShow) {
  auto& s = SensorReportSelection;
  s.referencePosts = 1;
  for (int32_t* f : {&s.images, &s.statePlane, &s.averageSpeed, &s.stops, &s.macrotexture, &s.macrotextureMin,
                     &s.macrotextureMax, &s.distanceInFeet})
    *f = 1;
  RunDialog({"PRESS 1"});
  // This list copies the flags after the dialog has run, so it holds the confirmed values and not
  // the ones set above.
  for (int32_t f : {s.images, s.statePlane, s.averageSpeed, s.stops, s.macrotexture, s.macrotextureMin,
                    s.macrotextureMax, s.distanceInFeet})
    EXPECT_EQ(f, 0);
}

TEST_F(SensorReportSettings, BandsAreReadFromSevenCharacters) {
  const struct {
    int edit;
    const char* typed;
    // The limit counts characters, not digits: "0.12345678" is cut to "0.12345", the point
    // included, and "12345678" loses its last digit. A minus sign is accepted, and text that is no
    // number reads as 0.
    double stored;
  } cases[] = {{2004, "170", 170.0},      {2005, "12345678", 1234567.0}, {2010, "0.12345678", 0.12345},
               {2033, "x", 0.0},          {2020, "-0.5", -0.5}};
  std::vector<std::string> lines;
  for (const auto& c : cases) lines.push_back("SET " + std::to_string(c.edit) + " " + c.typed);
  lines.push_back("PRESS 1");
  RunDialog(lines);
  // The band edits are numbered in step with the bands, so edit 2010 is band 6 and edit 2033 is
  // band 29.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ReportSeverityBand(c.edit - 2004), c.stored) << c.edit;
}

TEST_F(SensorReportSettings, CancelKeepsWhatWasTypedAndStopsTheCommand) {
  // Cancel still copies the controls into the settings; only the returned 1 and the matching flag
  // tell the caller to stop.
  EXPECT_EQ(RunDialog({"SET 1561 33", "CHECK 1523 1", "CHECK 1973 1", "PRESS 2"}), 1);
  EXPECT_EQ(SensorReportsCancelled, 1);
  EXPECT_DOUBLE_EQ(SensorReportSelection.intervalFeet, 33.0);
  EXPECT_EQ(SensorReportSelection.iriLwp, 1);
  EXPECT_EQ(SensorReportSelection.iriAverage, 1);
  // OK clears the indication again.
  EXPECT_EQ(RunDialog({"PRESS 1"}), 0);
}

TEST_F(SensorReportSettings, VariablesAreTheChannelsGyroscopeAndMacrotexture) {
  auto& s = SensorReportSelection;
  EXPECT_EQ(CountSensorReportVariables(), 0);
  s.iriLwp = s.rqiRwp = s.gyroscope = s.macrotexture = 1;
  s.gps = s.iriAverage = 1;  // neither is a variable
  EXPECT_EQ(CountSensorReportVariables(), 4);
}

// --- The print configuration.

TEST_F(SensorReportSettings, WrittenFileHasItsTokensAndReadsBackToTheSameBytes) {
  FieldExportOptions.delimiter = ',';
  PrinterData.title = "Sensor report of district";
  PrinterData.foot = "";
  MarkedFieldList.fill(0);
  MarkedFieldList[0] = 8;
  MarkedFieldList[1] = 68;
  MarkedFieldCount = 2;
  ColumnWidths.fill(7);
  ColumnWidths[68] = 0;
  const std::string first = Path("first.cf9"), second = Path("second.cf9");
  SaveSensorPrintConfig(first);
  const std::string text = kvtest::ReadFile(first);
  const std::vector<std::string> tokens = Tokens(text);
  // 16 tokens up to the foot, 1000 marked fields, their count and 1000 widths make 2017. The marks
  // thus start at token 16, the count is token 1016 and the widths start at 1017.
  ASSERT_EQ(tokens.size(), 2017u);
  EXPECT_EQ(tokens[0], "printcfgsens");
  EXPECT_EQ(tokens[1], "44");
  EXPECT_EQ(tokens[14], "Sensor*report*of*district");
  EXPECT_EQ(tokens[15], "*");  // the empty foot
  EXPECT_EQ(tokens[16], "8");
  EXPECT_EQ(tokens[1016], "2");
  EXPECT_EQ(tokens[1017], "55");  // width 7 plus 48
  EXPECT_EQ(tokens[1017 + 68], "48");
  EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
  EXPECT_EQ(text.back(), ' ');

  // Everything changed, then loaded back: the same file again.
  PrinterData.title = "other";
  PrinterData.foot = "x";
  MarkedFieldList.fill(3);
  MarkedFieldCount = 9;
  ColumnWidths.fill(1);
  FieldExportOptions.delimiter = ';';
  LoadSensorPrintConfig(first);
  EXPECT_EQ(PrinterData.title, "Sensor report of district");
  EXPECT_EQ(PrinterData.foot, "");
  EXPECT_EQ(MarkedFieldCount, 2);
  // Comparing the bytes of a second save also covers the delimiter, the marks and the widths,
  // which are not checked one by one after the load.
  SaveSensorPrintConfig(second);
  EXPECT_EQ(kvtest::ReadFile(second), text);
  EXPECT_TRUE(script::Messages().empty());
}

TEST_F(SensorReportSettings, StoredWidthsBelowFortyEightLoadAsHidden) {
  std::string text = "printcfgsens 44 0 0 1 1 40 1 1 10 10 10 10 1 * * ";
  for (int i = 0; i < 1000; ++i) text += "0 ";
  // The count of marked fields; the widths start right after it.
  text += "0 ";
  text += "47 3 48 49 300 ";
  kvtest::WriteFile(Path("w.cf9"), text);
  ColumnWidths.fill(9);
  LoadSensorPrintConfig(Path("w.cf9"));
  // Stored widths carry an offset of 48. Widths are held in unsigned bytes, so 47 less 48 would
  // wrap to 255 if it were not held at 0; 300 gives 252, which still fits.
  EXPECT_EQ(ColumnWidths[0], 0);
  EXPECT_EQ(ColumnWidths[1], 0);
  EXPECT_EQ(ColumnWidths[2], 0);
  EXPECT_EQ(ColumnWidths[3], 1);
  EXPECT_EQ(ColumnWidths[4], 252);
  EXPECT_EQ(ColumnWidths[5], 9);  // the file ended: the rest stay
}

TEST_F(SensorReportSettings, AnotherKindOfFileIsRefusedAndChangesNothing) {
  kvtest::WriteFile(Path("o.cf9"), "optionstatusXP 44 1 1 1 1 40 1 1 10 10 10 10 1 t f ");
  PrinterData.title = "kept";
  FieldExportOptions.delimiter = '|';
  LoadSensorPrintConfig(Path("o.cf9"));
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "|Invalid Print Configuration File");
  EXPECT_EQ(PrinterData.title, "kept");
  // The refused file carries 44 as its delimiter, so the kept '|' shows that the tag is checked
  // before any value is stored.
  EXPECT_EQ(FieldExportOptions.delimiter, '|');
  // A missing file: nothing, no message.
  script::ClearMessages();
  LoadSensorPrintConfig(Path("missing.cf9"));
  EXPECT_TRUE(script::Messages().empty());
  EXPECT_EQ(PrinterData.title, "kept");
}

TEST_F(SensorReportSettings, FileThatEndsEarlyKeepsTheLaterSettings) {
  PrinterData.leftMargin = 77;
  PrinterData.title = "kept";
  // The tag is accepted in capitals as well. Values are stored as they are read, so the delimiter
  // 59 and the font height 30 take effect although the file stops before the margins.
  kvtest::WriteFile(Path("e.cf9"), "PRINTCFGSENS 59 1 0 1 0 30 1 0 ");
  LoadSensorPrintConfig(Path("e.cf9"));
  EXPECT_EQ(FieldExportOptions.delimiter, 59);
  EXPECT_EQ(PrinterData.fontHeight, 30);
  EXPECT_EQ(PrinterData.leftMargin, 77);
  EXPECT_EQ(PrinterData.title, "kept");
  EXPECT_TRUE(script::Messages().empty());
}

TEST_F(SensorReportSettings, CountFieldsAndTextsAreBounded) {
  // A count beyond the list, field numbers outside the catalogue and a
  // title longer than the page layout dialog holds.
  std::string text = "printcfgsens 44 0 0 1 1 40 1 1 10 10 10 10 1 " + std::string(1500, 'T') + " *** ";
  text += "5 1000 -1 ";
  // Starts at 3 because three entries are already written, which makes 1000 in all and puts 1001
  // in the place of the count.
  for (int i = 3; i < 1000; ++i) text += "6 ";
  text += "1001 ";
  kvtest::WriteFile(Path("b.cf9"), text);
  MarkedFieldList.fill(2);
  MarkedFieldCount = 3;
  LoadSensorPrintConfig(Path("b.cf9"));
  EXPECT_EQ(MarkedFieldCount, 3);
  // A refused entry keeps its old value and its place: 1000 and -1 leave the 2s at positions 1 and
  // 2, and the next entry still lands at position 3.
  EXPECT_EQ(MarkedFieldList[0], 5);
  EXPECT_EQ(MarkedFieldList[1], 2);
  EXPECT_EQ(MarkedFieldList[2], 2);
  EXPECT_EQ(MarkedFieldList[3], 6);
  EXPECT_EQ(PrinterData.title.size(), 998u);
  // A foot of asterisks alone loads as an empty text, not as three blanks.
  EXPECT_EQ(PrinterData.foot, "");
}

TEST_F(SensorReportSettings, TitleWordsComeBackWithTheirBlanks) {
  const struct {
    const char* title;
    const char* token;
  } cases[] = {{"", "*"}, {"North district roads", "North*district*roads"}, {"a\tb", "a*b"}};
  for (const auto& c : cases) {
    PrinterData.title = c.title;
    SaveSensorPrintConfig(Path("t.cf9"));
    EXPECT_EQ(Tokens(kvtest::ReadFile(Path("t.cf9")))[14], c.token);
    PrinterData.title = "changed";
    LoadSensorPrintConfig(Path("t.cf9"));
    // A tab is written as an asterisk like a blank, and an asterisk loads as a blank, so "a\tb"
    // comes back as "a b".
    EXPECT_EQ(PrinterData.title, std::string(c.title) == "a\tb" ? "a b" : c.title);
  }
}
