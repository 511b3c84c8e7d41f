// The lines of the Sensor Severity window leaving it: the printed report of
// the marked columns and road-section fields with the analysis totals, the
// "noiri.tmp" transfer into the No-IRI table, and the outside-limits check
// of the database analysis.
#include "platform/files.h"
#include "platform/script.h"
#include "platform/text.h"
#include "reports/outside_limits.h"
#include "reports/services.h"
#include "reports/settings.h"
#include "reports/severity.h"
#include "reports/severity_export.h"
#include "reports/severity_window.h"
#include "roaddb/db_analysis.h"
#include "roaddb/field_export.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "roaddb/settings.h"
#include "shell/folders.h"
#include "shell/printing.h"
#include "shell/settings.h"
#include "tables/services.h"
#include "tables/settings.h"
#include "test_util.h"

#include <cstring>
#include <filesystem>

using namespace kv;

namespace {

// The report, window and transfer code work on global tables and settings, so the fixture puts
// these into a known state before each test. The marked-field list, its count and the first column
// width are saved and given back afterwards.
class SeverityExportTest : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    ReportOptions = ReportSettings{};
    SeverityLines.clear();
    SeverityTotals = SeverityTotalValues{};
    SeverityVariable = kSeverityIri;
    SeverityWindow = SeverityWindowValues{};
    SeverityMarkedColumns.fill(0);
    SeverityMarkedColumnCount = 0;
    // The table gets its full capacity while the count is 0, so tests can write rows by index and
    // set the count to match.
    RoadSectionTable.assign(size_t(RoadSectionCapacity), RoadSectionRecord{});
    RoadSectionCount = 0;
    MetricUnits = 0;
    savedMarked = MarkedFieldList;
    savedMarkedCount = MarkedFieldCount;
    savedWidth0 = ColumnWidths[0];
    MarkedFieldCount = 0;
    FieldExportOptions.delimiter = ',';
    FieldExportOptions.leading = FieldExportOptions.trailing = FieldExportOptions.returnChr = 0;
    FieldExportOptions.includeLineNum = 0;
    ExportFromRecord = ExportToRecord = 0;
    NoIriTable.clear();
    NoIriChanged = 0;
    // File names are appended straight to DataPath, so it has to end with a separator.
    DataPath = folder.path();
  }
  void TearDown() override {
    MarkedFieldList = savedMarked;
    MarkedFieldCount = savedMarkedCount;
    ColumnWidths[0] = savedWidth0;
    SeverityLines.clear();
    RoadSectionCount = 0;
    NoIriTable.clear();
    MetricUnits = 0;
    ReportOptions = ReportSettings{};
    ScriptedTest::TearDown();
  }
  static void Mark(std::initializer_list<int32_t> columns) {
    // Entries past the new count keep their old column numbers, so the count, not the array, says
    // what is marked.
    SeverityMarkedColumnCount = 0;
    for (int32_t c : columns) SeverityMarkedColumns[size_t(SeverityMarkedColumnCount++)] = c;
  }
  static SeverityLine Line(int32_t set, int32_t start, int32_t end, float from, float to, float high) {
    SeverityLine l;
    l.set = set, l.startImage = start, l.endImage = end, l.fromMilepoint = from, l.toMilepoint = to, l.high = high;
    return l;
  }
  // The report's lines before the blank line that starts its totals.
  std::string ReportOf(int32_t from, int32_t to) {
    // Line numbers are 0-based here and both ends are included, so ReportOf(0, 1) prints two
    // lines.
    ExportFromRecord = from;
    ExportToRecord = to;
    EXPECT_EQ(SaveSeverityReport(DataPath + "export.tmp"), 0);
    // The file comes back whole, totals included, so tests interested in the lines alone cut it
    // with substr.
    return kvtest::ReadFile(DataPath + "export.tmp");
  }
  kvtest::TempDir folder;
  std::array<int32_t, 1000> savedMarked{};
  int32_t savedMarkedCount = 0;
  uint8_t savedWidth0 = 0;
};

TEST_F(SeverityExportTest, EachLineHoldsTheMarkedColumnsBetweenDelimiters) {
  SeverityWindow.precision = 1;
  SeverityLines = {Line(3, 100, 130, 1.0f, 1.25f, 12.5f), Line(12, 140, 150, 1.25f, 1.5f, 0)};
  Mark({0, 8});
  FieldExportOptions.leading = FieldExportOptions.trailing = FieldExportOptions.returnChr = 1;
  const std::string report = ReportOf(0, 1);
  // The titles are a by-product of saving the report and follow the flags of the latest run, so
  // they are compared right after it.
  EXPECT_EQ(PrintColumnTitles, ",   Set, High,");
  // A value of 0 is 12 blanks, cut to the column's 5.
  EXPECT_EQ(report.substr(0, 30), ",     3, 12.5,\r,    12,     ,\r");
  EXPECT_EQ(report[30], '\r');

  // Without the flags the lines run on with nothing between them, and the
  // line numbers come first.
  FieldExportOptions.leading = FieldExportOptions.trailing = FieldExportOptions.returnChr = 0;
  FieldExportOptions.includeLineNum = 1;
  // Two lines of 18 characters follow each other without a break: five for the line number, six
  // for Set, five for High and two commas. The return at position 36 is the blank line before the
  // totals.
  EXPECT_EQ(ReportOf(0, 1).substr(0, 37), "    1,     3, 12.5    2,    12,     \r");
  EXPECT_EQ(PrintColumnTitles, " Line,   Set, High");
}

TEST_F(SeverityExportTest, CellsFollowTheirColumnsRules) {
  SeverityWindow.precision = 2;
  SeverityLines = {Line(7, 1800, 2700, 1.0f, 1.25f, -0.5f)};
  SeverityLines[0].low = 3.25f;
  struct Case {
    int column;
    const char* text;
  };
  // At 30 images a second 1800 images are 60 seconds and 2700 are 90. The length is 0.25 mile *
  // 5280 = 1320 feet. The 0 in column 7 becomes 12 blanks, and a column number such as 42 an empty
  // text.
  const Case cases[] = {{0, "7"},          {1, "00:01:00:00"}, {2, "00:01:30:00"}, {3, "1.000"}, {4, "1.250"},
                        {5, "1320"},       {6, "3.25"},        {7, "            "}, {8, "-0.50"}, {9, ""},
                        {42, ""}};
  for (const Case& c : cases) EXPECT_EQ(FormatSeverityCell(c.column, 0), c.text) << c.column;
  // The window shows only values above 0.
  EXPECT_EQ(SeverityCellText(8, 0), "     ");
  MetricUnits = 1;
  // Milepoints now count as kilometres: 0.25 * 1000 = 250 metres.
  EXPECT_EQ(FormatSeverityCell(5, 0), "250");
}

TEST_F(SeverityExportTest, TheRangeIsTheSelectionOnlyWhenItHoldsThreeLines) {
  SeverityLines.assign(20, Line(1, 0, 0, 0, 0, 1));
  struct Case {
    int32_t first, last;  // the window's selection
    int32_t from, to;     // the last range used
    int32_t wantFrom, wantTo;
  };
  const Case cases[] = {
      {4, 6, 0, 2, 4, 6},     // three lines: the selection
      {4, 5, 1, 2, 1, 2},     // two lines: the last range
      {4, 5, 1, 0, 1, 19},    // a last line of 0 is the table's last
      {4, 5, 1, 300, 1, 19},  // and a last line past the table is held to it
  };
  for (const Case& c : cases) {
    SeverityWindow.first = c.first, SeverityWindow.last = c.last;
    // The dialog takes the last range from these variables and leaves its result in them, so each
    // case has to set them anew.
    ExportFromRecord = c.from, ExportToRecord = c.to;
    // The button press is queued first, because RunModalDialog does not return until the dialog
    // closes.
    script::Push("PRESS 1");
    RunModalDialog(nullptr, ImpExpFieldsTemplate(), SeverityRangeDlgProc);
    EXPECT_EQ(ExportFromRecord, c.wantFrom) << c.first << "-" << c.last;
    EXPECT_EQ(ExportToRecord, c.wantTo) << c.first << "-" << c.last;
  }
  // Typed numbers are 1-based, held to the table and put in order; the
  // delimiter is the first character typed.
  script::Push("SET 1063 99");
  script::Push("SET 1064 3");
  script::Push("SET 1066 ;x");
  script::Push("PRESS 1");
  RunModalDialog(nullptr, ImpExpFieldsTemplate(), SeverityRangeDlgProc);
  EXPECT_EQ(ExportFromRecord, 2);
  EXPECT_EQ(ExportToRecord, 19);
  EXPECT_EQ(FieldExportOptions.delimiter, ';');
}

TEST_F(SeverityExportTest, TotalsAndPercentsCloseTheReport) {
  SeverityLines = {Line(1, 0, 0, 0, 0, 1)};
  Mark({0});
  struct Case {
    int32_t variable;
    int32_t metric;
    std::array<double, 3> total;
    double length;
    const char* totals;
    const char* percents;
  };
  // Lengths are in inches: 1200 / 12 = 100 feet, and 1200 / 2400 = 50 percent. The metric row
  // divides by a further 3.28083, so 328.083 feet are 100 metres. Faults are counted, not
  // measured: 2 of 3 is 66.7 percent. With no length at all the report prints 0.1ft and percents
  // of 0.
  const Case cases[] = {
      {kSeverityIri, 0, {1200, 600, 0}, 2400,
       "         Total Distance(   200.0ft ).  Low=  100.0ft  Med=   50.0ft  High=    0.0ft   \r",
       "         Percents.  Low=   50.0%  Med=   25.0%  High=    0.0%    \r"},
      {kSeverityRut, 1, {12 * 328.083, 0, 12 * 328.083}, 12 * 656.166,
       "         Total Distance(   200.0mt ).  Low=  100.0mt  Med=    0.0mt  High=  100.0mt   \r",
       "         Percents.  Low=   50.0%  Med=    0.0%  High=   50.0%    \r"},
      {kSeverityTex, 0, {0, 0, 0}, 0,
       "         Total Distance(     0.1ft ).  Low=    0.0ft  Med=    0.0ft  High=    0.0ft   \r",
       "         Percents.  Low=    0.0%  Med=    0.0%  High=    0.0%    \r"},
      {kSeverityFau, 0, {2, 0, 1}, 3,
       "         Total Num. Faults. (      3)  Low=    2.0  Med=    0.0  High=    1.0   \r",
       "         Percents.  Low=   66.7%  Med=    0.0%  High=   33.3%    \r"},
  };
  for (const Case& c : cases) {
    SeverityVariable = c.variable;
    MetricUnits = c.metric;
    SeverityTotals.total = c.total;
    SeverityTotals.totalLength = c.length;
    EXPECT_EQ(ReportOf(0, 0), std::string("     1\r") + c.totals + c.percents) << c.variable;
    // For the row without length this means the 0.1ft printed must not find its way back into the
    // shared totals.
    EXPECT_EQ(SeverityTotals.totalLength, c.length) << "the totals stay as they were";
  }
}

TEST_F(SeverityExportTest, ALineOutsideEveryRecordHasBlankRoadFields) {
  RoadSectionCount = 2;
  RoadSectionTable[0].Set = 5, RoadSectionTable[0].StartImage = 0, RoadSectionTable[0].EndImage = 99;
  RoadSectionTable[0].NumID1 = 111;
  RoadSectionTable[1].Set = 1, RoadSectionTable[1].StartImage = 100, RoadSectionTable[1].EndImage = 199;
  RoadSectionTable[1].NumID1 = 222;
  MarkedFieldList[0] = 0;
  MarkedFieldCount = 1;
  ColumnWidths[0] = 4;
  Mark({0});
  // The start image decides: 99 is the last image of the first record and so belongs to it, though
  // the line runs on to 120. No record holds 250, so that line gets four blanks and its Set column
  // stays aligned.
  SeverityLines = {Line(1, 150, 160, 0, 0, 1), Line(1, 250, 260, 0, 0, 1), Line(5, 99, 120, 0, 0, 1)};
  FieldExportOptions.returnChr = 1;
  EXPECT_EQ(SeverityLineRecord(0), 1);
  EXPECT_EQ(SeverityLineRecord(1), -1);
  EXPECT_EQ(ReportOf(0, 2).substr(0, 36), " 222,     1\r    ,     1\r 111,     5\r");
}

TEST_F(SeverityExportTest, PrintRefusesWithoutAMarkedColumnAndStopsOnCancel) {
  SeverityLines = {Line(1, 0, 0, 0, 0, 1)};
  PrintSeverityLines(nullptr);
  EXPECT_EQ(script::Messages().back(), "|No Fields Marked");
  Mark({0});
  // Button 2 cancels the dialog, after which no export.tmp may be left in the data folder.
  script::Push("PRESS 2");
  PrintSeverityLines(nullptr);
  EXPECT_FALSE(std::filesystem::exists(DataPath + "export.tmp"));
}

TEST_F(SeverityExportTest, TheTransferWritesOneRecordALineInInches) {
  ReportOptions.severityAnalysisIRILWP = 1;
  SeverityLines = {Line(1, 10, 20, 0, 0, 1), Line(3, 1800, 2700, 1.0f, 1.25f, 1), Line(4, 2800, 2900, 1.5f, 1.25f, 1)};
  SeverityWindow.first = 1, SeverityWindow.last = 2;
  SeverityWindowCommand(nullptr, 40235);
  // The selection 1 to 2 skips the first line. Both lengths are 0.25 mile * 63360 = 15840 inches:
  // the second record runs from 1.5 down to 1.25, and its length is still positive.
  EXPECT_EQ(kvtest::ReadFile(DataPath + "noiri.tmp"), "!3!51!1800!2700!15840!\r\n!4!51!2800!2900!15840!\r\n");
  ASSERT_EQ(NoIriTable.size(), 2u);
  EXPECT_EQ(NoIriTable[0].set, 3);
  EXPECT_EQ(NoIriTable[0].startImage, 1800);
  EXPECT_EQ(NoIriTable[0].endImage, 2700);
  EXPECT_EQ(NoIriTable[0].length, 15840);
  // Keys are 1-based: 51 picks the text at index 50.
  EXPECT_EQ(NoIriKeyTexts[size_t(NoIriTable[0].key - 1)], "IRI Severity");
  EXPECT_EQ(NoIriChanged, 1);

  MetricUnits = 1;
  SeverityLines = {Line(3, 1, 2, 1.0f, 2.0f, 1)};
  SeverityWindow.first = SeverityWindow.last = 0;
  ASSERT_EQ(WriteNoIriTemp(), 0);
  // One kilometre is 1000 * 3.28083 * 12 = 39369.96 inches, of which the whole part is written. A
  // single selected line is enough here, unlike in the range dialog.
  EXPECT_EQ(kvtest::ReadFile(DataPath + "noiri.tmp"), "!3!51!1!2!39369!\r\n");
}

TEST_F(SeverityExportTest, TheKeyNamesTheFirstVariableTicked) {
  struct Case {
    // The box to tick, as a pointer to member; null ticks nothing and expects key 50.
    int32_t ReportSettings::*flag;
    int32_t key;
  };
  const Case cases[] = {{&ReportSettings::severityAnalysisIRIRWP, 51},
                        {&ReportSettings::severityAnalysisHRI, 51},
                        {&ReportSettings::severityAnalysisRutCEN, 52},
                        {&ReportSettings::severityAnalysisTextureLWP, 53},
                        {&ReportSettings::severityAnalysisFaulting, 54},
                        {nullptr, 50}};
  for (const Case& c : cases) {
    ReportOptions = ReportSettings{};
    if (c.flag) ReportOptions.*c.flag = 1;
    EXPECT_EQ(SeverityNoIriKey(), c.key);
  }
  // Rut comes before faulting whatever the order of ticking, hence 52 and not 54. The last case of
  // the loop left no box ticked, so these two stand alone.
  ReportOptions.severityAnalysisFaulting = 1;
  ReportOptions.severityAnalysisRutLWP = 1;
  EXPECT_EQ(SeverityNoIriKey(), 52);
}

TEST_F(SeverityExportTest, ATransferFileThatCannotBeMadeInsertsNothing) {
  SeverityLines = {Line(3, 1800, 2700, 1.0f, 1.25f, 1)};
  DataPath = folder.path() + "missing/";
  SeverityWindowCommand(nullptr, 40235);
  EXPECT_EQ(script::Messages().back(), "|ERROR. Cant open temporary data file " + DataPath + "noiri.tmp.");
  EXPECT_TRUE(NoIriTable.empty());
}

// --- The outside-limits check.

struct ReportsSeverityExportRec {
  int32_t set, iriL, iriR, rutC;
  const char* comments = "";
};

// Adds to the cleared tables of the base fixture a drive C mapped to a temporary folder and the
// ticked box without which the check does nothing. Its own state is undone before that of the
// base.
class OutsideLimitsTest : public SeverityExportTest {
 protected:
  void SetUp() override {
    SeverityExportTest::SetUp();
    SetDriveFolder('C', drive.path());
    DbAnalysisChoices.sensorLimitsReport = 1;
  }
  void TearDown() override {
    DbAnalysisChoices = DbAnalysisChoiceValues{};
    ResetDriveMap();
    SeverityExportTest::TearDown();
  }
  static void Fill(std::initializer_list<ReportsSeverityExportRec> recs) {
    RoadSectionCount = 0;
    for (const ReportsSeverityExportRec& r : recs) {
      RoadSectionRecord& x = RoadSectionTable[size_t(RoadSectionCount++)];
      x.Set = r.set, x.IriLeft = r.iriL, x.IriRight = r.iriR, x.RutCenter = r.rutC;
      // strncpy fills up with zeros to the given size, so a shorter comment leaves nothing of a
      // longer one. The last byte is not written, which keeps room for the terminator.
      std::strncpy(x.Comments.data(), r.comments, x.Comments.size() - 1);
    }
  }
  kvtest::TempDir drive;
};

TEST_F(OutsideLimitsTest, EachTestThatHoldsGivesOneNumberedLine) {
  struct Case {
    ReportsSeverityExportRec rec;
    const char* lines;
  };
  // The limits themselves pass: IRI from 10 to 1000, rut from 10 to 3000 thousandths of an inch,
  // and a ratio of exactly 2. So 3001 is reported yet printed as 3.00, and 9 as 0.01. An IRI of 0
  // gets no too-low line, though 5 against 0 is more than double. A Set of -4 gives no line of its
  // own.
  const Case cases[] = {
      {{0, 0, 0, 0, "no van"}, "   1 Rec=   1 Set=Zero.  Comments=no van \r"},
      {{0, 1200, 1000, 100}, "   1 Rec=   1 Set=Zero.  Comments= \r   2 Rec=   1 IRI LWP too high 1200 (in/mi)\r"},
      {{2, 5, 0, 100},
       "   1 Rec=   1 IRI LWP too low 5 (in/mi)\r"
       "   2 Rec=   1 IRI LWP 5 (in/mi) more than double IRI RWP 0 (in/mi)\r"},
      {{2, 200, 100, 100}, ""},
      {{2, 201, 100, 100}, "   1 Rec=   1 IRI LWP 201 (in/mi) more than double IRI RWP 100 (in/mi)\r"},
      {{2, 100, 201, 100}, "   1 Rec=   1 IRI RWP 201 (in/mi) more than double IRI LWP 100 (in/mi)\r"},
      {{2, 10, 10, 100}, ""},
      {{2, 1000, 1000, 100}, ""},
      {{2, 100, 100, 3000}, ""},
      {{2, 100, 100, 3001}, "   1 Rec=   1 RUT CEN 3.00 (in) too high\r"},
      {{2, 100, 100, 10}, ""},
      {{-4, 100, 100, 9}, "   1 Rec=   1 RUT CEN 0.01 (in) too low\r"},
  };
  for (const Case& c : cases) {
    Fill({c.rec});
    EXPECT_EQ(OutsideLimitsLines(0, 0), c.lines) << c.rec.set << " " << c.rec.iriL << " " << c.rec.rutC;
  }
  // The line numbers run over the whole report, the record numbers are 1-based.
  Fill({{2, 100, 100, 100}, {0, 100, 100, 100}, {2, 1001, 900, 100}});
  EXPECT_EQ(OutsideLimitsLines(1, 2),
            "   1 Rec=   2 Set=Zero.  Comments= \r   2 Rec=   3 IRI LWP too high 1001 (in/mi)\r");
}

TEST_F(OutsideLimitsTest, FindingsAreOfferedForPrintingAndTheFileIsDeletedAfterwards) {
  Fill({{2, 100, 100, 100}, {2, 100, 100, 100}, {2, 100, 100, 5000}});
  CurrentRecord = SelectionEndRecord = 2;
  script::Push("PRESS 2");  // Printer Data cancelled
  // Cancelling the print dialog is no failure: the result is 0 and the report file is still
  // removed.
  EXPECT_EQ(ReportSensorOutsideLimits(), 0);
  EXPECT_EQ(PrinterData.title, "Outside Limits Sensor Results Report. From Database Record 3 to Record 3");
  EXPECT_EQ(PrinterData.fontHeight, 57);
  EXPECT_EQ(PrinterData.foot.rfind("Brellis Services Inc.", 0), 0u);
  EXPECT_FALSE(std::filesystem::exists(OutsideLimitsReportPath()));

  // No finding: no dialog (no script line is taken), and no file left.
  PrinterData.title = "kept";
  // Records 1 and 2 hold readings within the limits, so the title set above must survive.
  CurrentRecord = 0, SelectionEndRecord = 1;
  EXPECT_EQ(ReportSensorOutsideLimits(), 0);
  EXPECT_EQ(PrinterData.title, "kept");
  EXPECT_FALSE(std::filesystem::exists(OutsideLimitsReportPath()));

  // With the box not ticked nothing is checked.
  DbAnalysisChoices.sensorLimitsReport = 0;
  // The range now includes the third record with its rut of 5000, so it is the unticked box alone
  // that keeps the check quiet.
  CurrentRecord = 0, SelectionEndRecord = 2;
  EXPECT_EQ(ReportSensorOutsideLimits(), 0);
  EXPECT_EQ(PrinterData.title, "kept");
  CurrentRecord = SelectionEndRecord = 0;
}

}  // namespace
