/*
 * Checks how a report file becomes printed pages, at two levels. Layout tests hand
 * PrintReportPages a recording surface and compare the text drawn at each line of each page;
 * end-to-end tests queue script commands that choose a PDF as the printer, print through
 * PrintReportWithLayout and read the PDF back with pdftotext. Both work through shared globals:
 * PrinterData holds the layout and running page number, PrintRecordCount and PrintFileOffset say
 * how much to read and from where. Printing changes some of these, so they must be set before a
 * print and again before the next one in a loop.
 */
#include "shell/printing.h"
#include "shell/print_title.h"
#include "shell/settings.h"
#include "platform/files.h"
#include "platform/script.h"
#include "shell/db_messages.h"
#include "shell/delimited.h"
#include "test_util.h"

#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <sstream>
#include <vector>

using namespace kv;

namespace {

// A page surface that records what is drawn, in lines of the layout.
class RecordingPrinter : public PrinterContext {
 public:
  // With the 10-dot font and no margins this is 70 lines of 100 characters. Tests change height or
  // width to choose the number of lines or the line length.
  int width = 1000, height = 700;           // printable dots
  PrinterFontMetrics metrics{10, 0, 10};    // 10-dot lines, 10-dot characters
  // Makes EndPage report failure although StartPage has already counted the page.
  bool failEndPage = false;
  struct Text { int page, x, y; std::string text; };
  std::vector<Text> texts;
  // The page count doubles as the current page's number: TextOut stamps it on each text, so
  // recorded pages run from 1 whatever number PrinterData prints in the foot.
  int pages = 0, fontsMade = 0, lastFontHeight = 0;

  int PageWidth() const override { return width; }
  int PageHeight() const override { return height; }
  bool StartDocument(const std::string&) override { return true; }
  bool StartPage() override { ++pages; return true; }
  bool EndPage() override { return !failEndPage; }
  bool EndDocument() override { return true; }
  void AbortDocument() override {}
  // The height arrives here as a positive number: the fixture asks for -10 and lastFontHeight is
  // expected to be 10.
  void SetFont(const std::string& family, int h, int) override {
    EXPECT_EQ(family, "Courier New");
    ++fontsMade;
    lastFontHeight = h;
  }
  PrinterFontMetrics FontMetrics() const override { return metrics; }
  void TextOut(int x, int y, std::string_view t) override { texts.push_back({pages, x, y, std::string(t)}); }

  // Line n of page p, "" when blank.
  std::string Line(int page, int n) const {
    // Lines count from 0 and are found by exact y position, so a text drawn off the line grid is
    // reported as blank. The top margin is read from the global layout at the time of the check,
    // so a test must not change it between printing and looking.
    for (const Text& t : texts)
      if (t.page == page && t.y == PrinterData.topMargin + n * (metrics.height + metrics.externalLeading)) return t.text;
    return "";
  }
  int LinesOn(int page) const {
    int n = 0;
    // The comparison adds 1 for a text on the page and 0 otherwise.
    for (const Text& t : texts) n += t.page == page;
    return n;
  }
};

// Gives each test a known layout with 10-dot lines and puts the former PrinterData back
// afterwards. PrintRecordCount is not set here, so a test that calls PrintReportPages sets it
// itself.
class Printing : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    // The copy has to be taken before the reset below, or TearDown would restore the test's
    // layout.
    saved_ = PrinterData;
    PrinterData = {};
    PrinterData.fontHeight = -10;
    PrinterData.pageNumber = 1;
    PrinterData.title = "TITLE";
    PrinterData.foot = "FOOT";
    PrintColumnTitles = "COLUMNS";
    // Records are read from this offset onward and each read moves it, so a value left by an
    // earlier print would start in the middle of the file.
    PrintFileOffset = 0;
  }
  void TearDown() override {
    PrinterData = saved_;
    ScriptedTest::TearDown();
  }
  // A print file of n records "R1" ... "Rn", each ended by a carriage return.
  std::string PrintFile(int n) {
    // Writes the records only and leaves PrintRecordCount alone. With n = 0 the file is empty. The
    // file name is the same on each call within a test.
    std::string bytes;
    for (int i = 1; i <= n; ++i) bytes += "R" + std::to_string(i) + "\r";
    std::string path = dir_.path() + "report.tmp";
    kvtest::WriteFile(path, bytes);
    return path;
  }
  kvtest::TempDir dir_;
  PrinterLayout saved_;
};

}  // namespace

TEST_F(Printing, RecordsPerPageWithAndWithoutColumnTitles) {
  // 700 dots / 10 = 70 lines: with column titles 70 - 5 records, without 70 - 4.
  struct Case { int flag; int perPage; };
  for (Case c : {Case{1, 65}, Case{0, 66}}) {
    PrinterData.columntitleFlag = c.flag;
    // The page number and, below, the file offset are set again in each round because the print
    // before has moved them on.
    PrinterData.pageNumber = 1;
    RecordingPrinter p;
    // One record more than fits, so that exactly one spills over to page 2.
    std::string path = PrintFile(c.perPage + 1);
    PrintRecordCount = c.perPage + 1;
    PrintFileOffset = 0;
    ASSERT_EQ(PrintReportPages(p, path), 0);
    EXPECT_EQ(p.pages, 2);
    int first = c.flag ? 3 : 2;
    EXPECT_EQ(p.Line(1, first), "R1");
    EXPECT_EQ(p.Line(1, 67), "R" + std::to_string(c.perPage));
    EXPECT_EQ(p.Line(1, 68), "");  // blank before the foot
    EXPECT_EQ(p.Line(2, first), "R" + std::to_string(c.perPage + 1));
    EXPECT_EQ(p.Line(1, 2), c.flag ? "COLUMNS" : "R1");
    EXPECT_EQ(p.Line(2, 2), c.flag ? "COLUMNS" : "R" + std::to_string(c.perPage + 1));
  }
}

TEST_F(Printing, SixtyLinePageHoldsFiftyFiveRecordsWithTitles) {
  PrinterData.columntitleFlag = 1;
  RecordingPrinter p;
  p.height = 600;
  PrintRecordCount = 55;
  ASSERT_EQ(PrintReportPages(p, PrintFile(55)), 0);
  EXPECT_EQ(p.pages, 1);  // a page-exact count gives no empty last page
  EXPECT_EQ(p.Line(1, 3), "R1");
  EXPECT_EQ(p.Line(1, 57), "R55");
  EXPECT_EQ(p.Line(1, 58), "");
  EXPECT_NE(p.Line(1, 59).find("Page 1"), std::string::npos);
  // The number left behind is that of the next page to print, not of the last one printed.
  EXPECT_EQ(PrinterData.pageNumber, 2);
}

// The foot stays on the bottom line, 59, however few records there are. The total of five texts
// also shows that the blank lines between are not drawn at all.
TEST_F(Printing, LastPageIsFilledAndEndsWithItsFoot) {
  PrinterData.columntitleFlag = 0;
  RecordingPrinter p;
  p.height = 600;
  PrintRecordCount = 3;
  ASSERT_EQ(PrintReportPages(p, PrintFile(3)), 0);
  EXPECT_EQ(p.pages, 1);
  EXPECT_EQ(p.Line(1, 4), "R3");
  EXPECT_NE(p.Line(1, 59).find("Page 1"), std::string::npos);
  EXPECT_EQ(p.LinesOn(1), 5);  // title, three records, foot
}

// An empty report counts as success, but no page is started, so no sheet with only a title and a
// foot comes out.
TEST_F(Printing, NoRecordsPrintsNoPage) {
  RecordingPrinter p;
  PrintRecordCount = 0;
  EXPECT_EQ(PrintReportPages(p, PrintFile(0)), 0);
  EXPECT_EQ(p.pages, 0);
}

// Centring puts blanks on the left only, half the free width rounded down, and adds none on the
// right. A text longer than the width loses its end.
TEST_F(Printing, TitleAndFootAreCentredOrCut) {
  struct Case { std::string text; int width; std::string line; };
  const Case cases[] = {
      {"ABCD", 10, "   ABCD"},        // (10 - 4) / 2 blanks
      {"ABCDEFGHI", 10, "ABCDEFGHI"},  // W - 1 characters: no blank
      {"ABCDEFGHIJKL", 10, "ABCDEFGHIJ"},
      {"", 4, "  "},
  };
  for (const Case& c : cases) EXPECT_EQ(CentrePrintLine(c.text, c.width), c.line) << c.text;
  EXPECT_EQ(PrintFootLine(12, "X"), "Page 12                X");
  // A foot of 1200 characters is shortened: 979 of them remain after the page number and its gap.
  EXPECT_EQ(PrintFootLine(1, std::string(1200, 'f')).size(), std::string("Page 1                ").size() + 979);
}

// Ten lines less 4 leave 6 records a page, so 13 records take pages of 6, 6 and 1. The surface
// calls them pages 1 to 3 while the feet read 7 to 9.
TEST_F(Printing, FootCarriesTheRunningPageNumber) {
  PrinterData.columntitleFlag = 0;
  PrinterData.pageNumber = 7;
  RecordingPrinter p;
  p.width = 400;  // 40 characters
  p.height = 100; // 10 lines: 6 records a page
  PrintRecordCount = 13;
  ASSERT_EQ(PrintReportPages(p, PrintFile(13)), 0);
  ASSERT_EQ(p.pages, 3);
  EXPECT_EQ(p.Line(1, 9), CentrePrintLine("Page 7                FOOT", 40));
  EXPECT_EQ(p.Line(2, 9), CentrePrintLine("Page 8                FOOT", 40));
  EXPECT_EQ(p.Line(3, 9), CentrePrintLine("Page 9                FOOT", 40));
  EXPECT_EQ(p.Line(1, 0), CentrePrintLine("TITLE", 40));
  EXPECT_EQ(PrinterData.pageNumber, 10);  // the next report goes on from here
  EXPECT_EQ(p.fontsMade, 3);              // the font is made afresh for each page
  EXPECT_EQ(p.lastFontHeight, 10);
}

TEST_F(Printing, LinesWiderThanALineGoOnOverTheNext) {
  PrinterData.columntitleFlag = 1;
  PrintColumnTitles = "NUMBER ROUTE";
  PrinterData.leftMargin = 100;
  PrinterData.rightMargin = 100;
  RecordingPrinter p;
  p.width = 260;  // (260 - 200) / 10 = 6 characters, the font no narrower
  std::string path = dir_.path() + "long.tmp";
  kvtest::WriteFile(path, "  LEADING BLANKS KEPT\rNEXT\r");
  PrintRecordCount = 2;
  ASSERT_EQ(PrintReportPages(p, path), 0);
  EXPECT_EQ(p.Line(1, 2), "NUMBER");
  EXPECT_EQ(p.Line(1, 3), "ROUTE");
  EXPECT_EQ(p.Line(1, 4), "  LEAD");
  EXPECT_EQ(p.Line(1, 5), "ING");
  EXPECT_EQ(p.Line(1, 6), "BLANKS");
  EXPECT_EQ(p.Line(1, 7), "KEPT");
  EXPECT_EQ(p.Line(1, 8), "NEXT");
  // Drawing starts at the left margin; centring is done with blanks in the text and not by moving
  // x.
  EXPECT_EQ(p.texts[0].x, 100);
}

// The smallest page has title, blank, one record, blank and foot, which is 5 lines, or 6 with
// column titles. A left margin of 995 on a 1000-dot page leaves 5 dots, less than one 10-dot
// character. Refusal returns 1 before any page is started, so no paper is used.
TEST_F(Printing, LayoutWithoutRoomForARecordIsRefused) {
  struct Case { int height; int top; int bottom; int flag; int left; bool ok; };
  const Case cases[] = {
      {50, 0, 0, 0, 0, true},     // 5 lines without column titles
      {50, 0, 0, 1, 0, false},    // 6 needed with them
      {60, 0, 0, 1, 0, true},
      {700, 400, 400, 0, 0, false},  // margins wider than the page
      {700, 0, 0, 0, 995, false},    // no character left on a line
  };
  for (const Case& c : cases) {
    PrinterData.topMargin = c.top;
    PrinterData.bottomMargin = c.bottom;
    PrinterData.leftMargin = c.left;
    PrinterData.columntitleFlag = c.flag;
    RecordingPrinter p;
    p.height = c.height;
    PrintRecordCount = 20;
    PrintFileOffset = 0;
    EXPECT_EQ(PrintReportPages(p, PrintFile(20)), c.ok ? 0 : 1) << c.height << " " << c.flag;
    if (!c.ok) EXPECT_EQ(p.pages, 0);
  }
  RecordingPrinter zero;
  // Lines per page and characters per line come from dividing by these sizes, so a font without
  // any size has to be refused before the division.
  zero.metrics = {0, 0, 0};
  PrinterData = {};
  PrintRecordCount = 1;
  EXPECT_EQ(PrintReportPages(zero, PrintFile(1)), 1);
}

// Thirty records need several 10-line pages, so a page count of 1 shows that nothing is started
// after the failed EndPage.
TEST_F(Printing, EndPageFailureStopsPrinting) {
  RecordingPrinter p;
  p.height = 100;
  p.failEndPage = true;
  PrintRecordCount = 30;
  EXPECT_EQ(PrintReportPages(p, PrintFile(30)), 1);
  EXPECT_EQ(p.pages, 1);
}

// Records end at the carriage return, so after "ONE" the offset stands on a line feed. A read that
// starts there fails and leaves the offset where it was, so each later read fails at the same
// place and an error line is printed in the record's stead. The count is still 3 because it goes
// by carriage returns, and the print as a whole still returns 0.
TEST_F(Printing, CrLfFilePrintsItsFirstRecordThenErrorLines) {
  PrinterData.columntitleFlag = 0;
  std::string path = dir_.path() + "crlf.tmp";
  kvtest::WriteFile(path, "ONE\r\nTWO\r\nTHREE\r\n");
  EXPECT_EQ(CountReportFileRecords(path), 3);
  RecordingPrinter p;
  PrintRecordCount = 3;
  // Cleared first, so that the level 1 checked below can only come from this print.
  DbErrorLevel = 0;
  ASSERT_EQ(PrintReportPages(p, path), 0);
  EXPECT_EQ(p.Line(1, 2), "ONE");
  EXPECT_EQ(p.Line(1, 3), "Can not read printer data file record 0");
  EXPECT_EQ(p.Line(1, 4), "Can not read printer data file record 1");
  EXPECT_EQ(DbErrorLevel, 1);
  EXPECT_EQ(DbErrorText, "ERROR reading data in file " + path);
}

TEST_F(Printing, CountAndReadRecords) {
  std::string path = dir_.path() + "count.tmp";
  // The Ctrl-Z stands in a literal of its own because a hex escape takes in all hex digits that
  // follow: joined to "after" it would swallow the "a" and "f". "last" has no carriage return
  // before the Ctrl-Z, so it is not counted.
  kvtest::WriteFile(path, std::string("  a b\rsecond\r\rlast") + "\x1a" + "after\r");
  EXPECT_EQ(CountReportFileRecords(path), 3);  // the empty third record counts, nothing after Ctrl-Z
  PrintFileOffset = 0;
  EXPECT_EQ(ReadReportFileRecord(path), 0);
  EXPECT_EQ(FieldToken, "  a b");
  // Five characters and their carriage return: the offset now points at the first byte of the next
  // record.
  EXPECT_EQ(PrintFileOffset, 6);
  EXPECT_EQ(ReadReportFileRecord(path), 0);
  EXPECT_EQ(FieldToken, "second");
  std::string lf = dir_.path() + "lf.tmp";
  kvtest::WriteFile(lf, "\nx\r");
  PrintFileOffset = 0;
  // Code 4 means the record starts with a line feed, and the offset does not move; code 1 below is
  // for a file that does not exist.
  EXPECT_EQ(ReadReportFileRecord(lf), 4);
  EXPECT_EQ(PrintFileOffset, 0);
  EXPECT_EQ(ReadReportFileRecord(dir_.path() + "none.tmp"), 1);

  DbErrorLevel = 0;
  EXPECT_EQ(CountReportFileRecords(dir_.path() + "none.tmp"), 0);
  EXPECT_EQ(DbErrorLevel, 2);
  EXPECT_EQ(DbErrorText, "ERROR. Cant open " + dir_.path() + "none.tmp");
}

// The commands are queued before the dialog runs, since the call returns only once it is closed.
// Bad input is not refused but turned into a number: -5 and "abc" give 0, and 12345 keeps its
// first four digits, 1234. PRESS 1 stores the values and returns 0; PRESS 2 returns 1 and leaves
// the layout as it was.
TEST_F(Printing, PrinterDataDialogShowsAndReadsTheLayout) {
  PrinterData.fontHeight = -57;
  PrinterData.leftMargin = 200;
  PrinterData.columntitleFlag = 1;
  script::Push("SET 1289 60");
  script::Push("SET 1290 -5");
  script::Push("SET 1291 12345");
  script::Push("SET 1292 abc");
  script::Push("SET 1294 7");
  script::Push("SET 1295 My Title");
  script::Push("SET 1303 My Foot");
  script::Push("CHECK 1296 0");
  script::Push("PRESS 1");
  EXPECT_EQ(RunPrinterDataDialog(nullptr), 0);
  EXPECT_EQ(PrinterData.fontHeight, 60);
  EXPECT_EQ(PrinterData.leftMargin, 0);
  EXPECT_EQ(PrinterData.topMargin, 1234);
  EXPECT_EQ(PrinterData.rightMargin, 0);
  EXPECT_EQ(PrinterData.pageNumber, 7);
  EXPECT_EQ(PrinterData.title, "My Title");
  EXPECT_EQ(PrinterData.foot, "My Foot");
  EXPECT_EQ(PrinterData.columntitleFlag, 0);

  PrinterLayout before = PrinterData;
  script::Push("SET 1290 999");
  script::Push("PRESS 2");
  EXPECT_EQ(RunPrinterDataDialog(nullptr), 1);
  EXPECT_EQ(PrinterData.leftMargin, before.leftMargin);
}

// Cancelling the choice returns 1, and a print asked for afterwards returns 1 as well.
TEST_F(Printing, CancelledPrinterChoicePrintsNothing) {
  script::Push("PRINTER CANCEL");
  EXPECT_EQ(SelectPrinter(nullptr, 0), 1);
  EXPECT_EQ(PrintReportFile(nullptr, PrintFile(3)), 1);
}

// Choosing the printer succeeds here; the refusal comes from the print itself, once the two
// margins are found to leave no room. Exactly one message is shown, and the abort dialog must be
// gone on this path too.
TEST_F(Printing, TooSmallLayoutIsRefusedWithAMessage) {
  std::string pdf = dir_.path() + "refused.pdf";
  PrinterData.topMargin = 9999;
  PrinterData.bottomMargin = 9999;
  PrintRecordCount = 3;
  script::Push("PRINTER " + pdf);
  ASSERT_EQ(SelectPrinter(nullptr, 0), 0);
  EXPECT_EQ(PrintReportFile(nullptr, PrintFile(3)), 1);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], std::string("|") + kPrintLayoutTooSmall);
  EXPECT_EQ(PrintAbortDialog, nullptr);
}

TEST_F(Printing, PrintsAReportIntoAPdfFile) {
  // The shell's exit status tells whether the tool is there; without it the PDF's text cannot be
  // read, so the test is skipped and not failed.
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext is not installed";
  std::string bytes;
  for (int i = 1; i <= 500; ++i) bytes += "Record line number " + std::to_string(i) + "\r";
  std::string path = dir_.path() + "export.tmp";
  kvtest::WriteFile(path, bytes);
  std::string pdf = dir_.path() + "report.pdf";
  PrinterData.fontHeight = 57;
  PrinterData.leftMargin = 200;
  PrinterData.topMargin = 100;
  PrinterData.rightMargin = 100;
  PrinterData.bottomMargin = 100;
  PrinterData.pageNumber = 1;
  PrinterData.columntitleFlag = 1;
  PrinterData.title = "Korvane Listing";
  PrinterData.foot = "Quenmark DOT";
  PrintColumnTitles = "Road Len";
  script::Push("PRINTER " + pdf);
  ASSERT_EQ(PrintReportWithLayout(nullptr, path, false, 0), 0);
  EXPECT_EQ(PrintAbortDialog, nullptr);
  // The print leaves the height in PrinterData as a negative number, so a caller that prints again
  // finds -57 and not the 57 it set.
  EXPECT_EQ(PrinterData.fontHeight, -57);
  std::string txt = dir_.path() + "report.txt";
  ASSERT_EQ(std::system(("pdftotext -layout '" + pdf + "' '" + txt + "'").c_str()), 0);
  std::string text = kvtest::ReadFile(txt);
  EXPECT_NE(text.find("Korvane Listing"), std::string::npos);
  EXPECT_NE(text.find("Road Len"), std::string::npos);
  EXPECT_NE(text.find("Record line number 1"), std::string::npos);
  // The last of the 500 records: finding it shows that the print did not stop early.
  EXPECT_NE(text.find("Record line number 500"), std::string::npos);
  EXPECT_NE(text.find("Page 1"), std::string::npos);
  EXPECT_NE(text.find("Quenmark DOT"), std::string::npos);
  EXPECT_NE(text.find("Page 2"), std::string::npos);
  // Counting from 1, a number above 2 means at least two pages were printed.
  EXPECT_GT(PrinterData.pageNumber, 2);
  // The document is named by the report's title.
  const std::string info = dir_.path() + "info.txt";
  ASSERT_EQ(std::system(("pdfinfo '" + pdf + "' > '" + info + "'").c_str()), 0);
  // The blanks are pdfinfo's own padding after the label, and the line end makes sure nothing
  // follows the title.
  EXPECT_NE(kvtest::ReadFile(info).find("Title:           Korvane Listing\n"), std::string::npos) << kvtest::ReadFile(info);
}

// A print without a title of its own takes its window's caption, not the
// title of the print before it; a title a print configuration gave stays
// for the one print to come.
TEST_F(Printing, APrintsTitleNeverComesFromThePrintBefore) {
  QWidget window;
  window.setWindowTitle("Korvane - SAMPLE.sec");
  PrinterData.title = "Gyro report";
  // With the flag off, whatever title is left in PrinterData gives way to the window's caption;
  // with it on, the title is kept.
  PrintTitleChosen = false;
  TakeWindowPrintTitle(&window);
  EXPECT_EQ(PrinterData.title, "Korvane - SAMPLE.sec");
  EXPECT_EQ(PrintDocumentName(&window), "Korvane - SAMPLE.sec");
  PrinterData.title = "From the configuration";
  PrintTitleChosen = true;
  TakeWindowPrintTitle(&window);
  EXPECT_EQ(PrinterData.title, "From the configuration");
  // A print uses it up.
  RecordingPrinter* p = new RecordingPrinter;
  // The recording surface is put in the place of a chosen printer, so no selection dialog is
  // needed. The shared dialog data owns it from here on, so the test must not delete it.
  SharedPrintDlg.printer.reset(p);
  PrintRecordCount = 1;
  ASSERT_EQ(PrintReportFile(nullptr, PrintFile(1)), 0);
  EXPECT_FALSE(PrintTitleChosen);
  // With no title left, the document name falls back to the window's caption.
  PrinterData.title.clear();
  EXPECT_EQ(PrintDocumentName(&window), "Korvane - SAMPLE.sec");
}

// A record or column titles wider than the page go on over the next line,
// broken at a blank: nothing is cut off.
TEST_F(Printing, LinesWiderThanThePageWrapAtABlank) {
  // The blank at a break is dropped, and a whole run of blanks likewise, while blanks at the start
  // of the line stay. A word longer than the width is cut at the width: "abcdefgh" at 3 gives
  // "abc", "def", "gh". An empty text still gives one empty line, not none.
  EXPECT_EQ(WrapPrintLine("ab cd ef", 5), (std::vector<std::string>{"ab cd", "ef"}));
  EXPECT_EQ(WrapPrintLine("abcdefgh", 3), (std::vector<std::string>{"abc", "def", "gh"}));
  EXPECT_EQ(WrapPrintLine("  Number   Route", 10), (std::vector<std::string>{"  Number", "Route"}));
  EXPECT_EQ(WrapPrintLine("short", 10), (std::vector<std::string>{"short"}));
  EXPECT_EQ(WrapPrintLine("", 10), (std::vector<std::string>{""}));
}

// A report wider than the page prints every column: its heads and the end
// of its rows stand in the PDF's text.
TEST_F(Printing, AReportWiderThanThePagePrintsEveryColumn) {
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext is not installed";
  // The 120-character word has no blank to break at, so it forces the columns after it onto later
  // lines, which is where a cut-off would lose them.
  const std::string row = "     5 " + std::string(120, 'x') + " ManualCRS       6.5 Comments end";
  std::string bytes;
  for (int i = 0; i < 3; ++i) bytes += row + "\r";
  std::string path = dir_.path() + "wide.tmp";
  kvtest::WriteFile(path, bytes);
  std::string pdf = dir_.path() + "wide.pdf";
  PrinterData.fontHeight = 70;
  PrinterData.leftMargin = 200;
  PrinterData.rightMargin = 100;
  PrinterData.topMargin = PrinterData.bottomMargin = 100;
  PrinterData.columntitleFlag = 1;
  PrinterData.title = "Wide Report";
  PrintColumnTitles = "Number " + std::string(120, 'h') + " ManualCRS Comments";
  script::Push("PRINTER " + pdf);
  ASSERT_EQ(PrintReportWithLayout(nullptr, path, false, 0), 0);
  std::string txt = dir_.path() + "wide.txt";
  // Raw mode keeps the text in the order it was drawn, so the continued pieces of a row follow
  // each other.
  ASSERT_EQ(std::system(("pdftotext -raw '" + pdf + "' '" + txt + "'").c_str()), 0);
  const std::string text = kvtest::ReadFile(txt);
  EXPECT_NE(text.find("Comments end"), std::string::npos) << text;
  EXPECT_NE(text.find("ManualCRS Comments"), std::string::npos) << text;
}

namespace {

// The words of a printed PDF, as pdftotext -bbox lays them out: the page
// each stands on and its height in points.
struct PdfWord {
  int page = 0;
  double height = 0;
  std::string text;
};
// Has pdftotext write its word boxes to the scratch file and picks them out line by line, relying
// on each word element standing on one line. If the tool fails the list is empty, which a caller
// must treat as an error and not as a blank PDF. Entities in the text are not decoded.
std::vector<PdfWord> PdfWords(const std::string& pdf, const std::string& scratch) {
  std::vector<PdfWord> words;
  if (std::system(("pdftotext -bbox '" + pdf + "' '" + scratch + "'").c_str()) != 0) return words;
  std::istringstream in(kvtest::ReadFile(scratch));
  std::string line;
  int page = 0;
  auto attribute = [](const std::string& l, const std::string& name) {
    size_t at = l.find(name + "=\"");
    // Skips the name, the equals sign and the opening quote; atof then stops at the closing quote.
    // An attribute that is not there reads as 0.
    return at == std::string::npos ? 0.0 : std::atof(l.c_str() + at + name.size() + 2);
  };
  while (std::getline(in, line)) {
    // Counted as page elements go by, so the words of the first page get number 1.
    if (line.find("<page ") != std::string::npos) ++page;
    if (line.find("<word ") == std::string::npos) continue;
    const size_t open = line.find('>'), close = line.rfind("</word>");
    PdfWord w;
    w.page = page;
    w.height = attribute(line, "yMax") - attribute(line, "yMin");
    // The first ">" closes the opening tag. A line without a proper closing tag keeps an empty
    // text, but its height is still reported.
    if (open != std::string::npos && close != std::string::npos && close > open) w.text = line.substr(open + 1, close - open - 1);
    words.push_back(w);
  }
  return words;
}

}  // namespace

// Every layout height, the reports' own and none at all, prints as text a
// person can read: between 6 and 14 points, many rows on many pages.
TEST_F(Printing, EveryFontHeightPrintsReadableText) {
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext is not installed";
  std::string bytes;
  for (int i = 1; i <= 400; ++i) bytes += "Row " + std::to_string(i) + "\r";
  const std::string path = dir_.path() + "rows.tmp";
  kvtest::WriteFile(path, bytes);
  PrinterData.leftMargin = 200;
  PrinterData.topMargin = 100;
  PrinterData.rightMargin = 100;
  PrinterData.bottomMargin = 100;
  PrinterData.columntitleFlag = 1;
  PrintColumnTitles = "Columns";
  // Covers no height, both signs, and values far below and above the readable range.
  for (int height : {0, 57, -57, 60, -70, 1, -1, 999, -999}) {
    SCOPED_TRACE(height);
    // Set afresh in each round because the print changes both the height and the page number.
    PrinterData.fontHeight = height;
    PrinterData.pageNumber = 1;
    // A file for each height, so that a print which wrote nothing cannot pass on the PDF of the
    // round before.
    const std::string pdf = dir_.path() + "rows" + std::to_string(height) + ".pdf";
    script::Push("PRINTER " + pdf);
    ASSERT_EQ(PrintReportWithLayout(nullptr, path, false, 0), 0);
    const std::vector<PdfWord> words = PdfWords(pdf, dir_.path() + "rows.html");
    ASSERT_FALSE(words.empty());
    int rows = 0, titles = 0, pages = 0;
    for (const PdfWord& w : words) {
      EXPECT_GE(w.height, 6.0) << w.text << " on page " << w.page;
      EXPECT_LE(w.height, 14.0) << w.text << " on page " << w.page;
      // "Row 12" comes back as two words, so each record adds exactly one "Row". The column titles
      // stand once on each page, hence as many of them as pages.
      rows += w.text == "Row";
      titles += w.text == "Columns";
      pages = std::max(pages, w.page);
    }
    EXPECT_EQ(rows, 400);
    EXPECT_GT(pages, 3);
    EXPECT_EQ(titles, pages);
    EXPECT_EQ(PrinterData.pageNumber, pages + 1);
  }
}

// The readable sizes, in the printer's dots.
TEST(PrinterFont, HeightsAreHeldToReadableSizes) {
  // The sign is ignored, 0 gives 83, and anything else is held between 50 and 116. INT32_MIN is
  // among the cases because its positive value does not fit into 32 bits, so simply negating it
  // would overflow.
  struct Case { int asked, printed; };
  for (const Case c : {Case{0, 83}, {57, 57}, {-57, 57}, {70, 70}, {-60, 60}, {1, 50}, {-1, 50}, {49, 50},
                       {116, 116}, {117, 116}, {999, 116}, {-999, 116}, {INT32_MIN, 116}, {INT32_MAX, 116}})
    EXPECT_EQ(PrintedFontDots(c.asked), c.printed) << c.asked;
}
