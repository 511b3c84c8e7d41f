// The "No IRIs Database" window driven by its commands and control ids:
// the grid and its grey rows, the cell editor, sort, find, goto, cut and
// paste, the key texts, Delete Files, the print configuration and the
// hand-over from other windows.
#include "app/main_window.h"
#include "distress/services.h"
#include "platform/files.h"
#include "platform/script.h"
#include "shell/printing.h"
#include "roaddb/database_sets.h"
#include "roaddb/field_export.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "reports/severity_window.h"
#include "setdata/services.h"
#include "shell/db_messages.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/printing.h"
#include "shell/settings.h"
#include "signs/services.h"
#include "tablewindow/table_window.h"
#include "tables/noiri_table.h"
#include "tables/noiri_window.h"
#include "tables/services.h"
#include "tables/settings.h"
#include "test_util.h"
#include "viewer/sign_height.h"

#include <QApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QWidget>

#include <sys/stat.h>

#include <string>
#include <vector>

using namespace kv;

namespace {

// Command numbers that the tests hand to NoIriWindowCommand. The numbers in the script lines, such
// as 1437 or 2177, are those of dialog controls and are not related to these.
constexpr int kLoadAll = 40219, kTablesNoiriWindowSave = 40220, kCut = 40221, kPaste = 40223, kFind = 40225, kGoto = 40226,
              kKeyTexts = 40233, kDeleteFiles = 40234, kSort = 40237, kLoadSet = 40335;

// Opens a real window for each test over a small known world: one selected road section record,
// set 5 with images 1000 to 1100, and a distance table. Dialogs are answered by script lines
// queued ahead of the command that opens them, in the order the dialogs come up.
class NoIriWindowTest : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    savedData_ = DataPath;
    savedSet_ = SetPath;
    printer_ = PrinterData;
    DataPath = SetPath = dir_.path();
    NoIriTable.clear();
    NoIriChanged = NoIriSetupChanged = 0;
    NoIriMarkedFieldCount = 0;
    NoIriTopRow = NoIriMarkedFrom = NoIriMarkedTo = NoIriAnchor = 0;
    MetricUnits = 0;
    RoadSectionTable[0] = RoadSectionRecord{};
    RoadSectionTable[0].Set = 5;
    RoadSectionTable[0].StartImage = 1000;
    RoadSectionTable[0].EndImage = 1100;
    RoadSectionCount = 1;
    SelectionEndRecord = 0;
    DatabaseSetTable[0] = 5;
    DatabaseSetTableCount = 1;
    ImageDistanceTable.assign(size_t(ImageDistanceCapacity), ImageDistanceEntry{});
    // Image k lies at k * 120 inches, so a length between two images is their difference times
    // 120. Image 0 has an entry too, hence a count of 5001 for images up to 5000.
    for (int32_t k = 0; k <= 5000; ++k) ImageDistanceTable[size_t(k)] = {k, k * 120};  // 10 feet an image
    ImageDistanceCount = 5001;
    ASSERT_EQ(OpenNoIriWindowCommand(), 0);
    ASSERT_NE(NoIriWindowHandle(), nullptr);
    // Set after the window is open, since the greying depends on it: with 0 the window counts as
    // showing every set and no row is grey.
    NoIriWindowSet = 5;
  }
  void TearDown() override {
    // The flags are cleared before the window is closed, because a close with unsaved sections
    // asks first, and no answer is queued here.
    NoIriChanged = NoIriSetupChanged = 0;
    CloseNoIriWindow();
    Pump();
    ImageDistanceCount = 0;
    RoadSectionCount = 0;
    RoadSectionTable[0] = RoadSectionRecord{};
    DatabaseSetTableCount = 0;
    PrinterData = printer_;
    DataPath = savedData_;
    SetPath = savedSet_;
    ScriptedTest::TearDown();
  }
  // A fixed 7 units for a character keeps the layouts the same whatever fonts the machine has.
  static int Measure(const std::string& s) { return int(s.size()) * 7; }
  static void MakeFolder(const std::string& path) { ::mkdir(path.c_str(), 0755); }
  // The order of the columns matters: it gives the sort its first and second key, and printing and
  // export the order of their fields.
  static void MarkFields(std::vector<int> columns) {
    NoIriMarkedFieldCount = int32_t(columns.size());
    for (size_t i = 0; i < columns.size(); ++i) NoIriMarkedFields[i] = columns[i];
  }
  // The keys in table order. Sections in the sort and paste tests have different keys, so this
  // list is enough to show where a record went.
  static std::vector<int32_t> Keys() {
    std::vector<int32_t> out;
    for (const NoIriSection& s : NoIriTable) out.push_back(s.key);
    return out;
  }
  kvtest::TempDir dir_;
  std::string savedData_, savedSet_;
  PrinterLayout printer_;
};

TEST_F(NoIriWindowTest, TheMainWindowOpensItOnce) {
  WindowHandle w = NoIriWindowHandle();
  EXPECT_EQ(w->objectName(), "NoiriWClass");
  EXPECT_EQ(w->windowTitle(), "No IRIs Database");
  EXPECT_EQ(NoIriWindowOpen, 1);
  // The menu command for a window that is already open must give back the same window, not make a
  // second one.
  MainWindowCommand(40218);
  EXPECT_EQ(NoIriWindowHandle(), w);
  // Texts are stored from index 0 while keys count from 1, so index 50 belongs to key 51.
  EXPECT_EQ(NoIriKeyTexts[50], "IRI Severity");  // key 51
}

// A section is black when it shares at least one image with the selected record of its own set.
// Against images 1000 to 1100, the section from 1100 and the one up to 1000 each touch by one
// image and stay black; 800 to 999 ends one image short, and the last has the right images but set
// 6.
TEST_F(NoIriWindowTest, GreysTheSectionsOutsideTheSelectedRecord) {
  NoIriTable = {{5, 1100, 1200, 1, 1200}, {5, 900, 1000, 1, 0}, {5, 800, 999, 1, 0}, {6, 1000, 1100, 1, 0}};
  NoIriMarkedFrom = NoIriMarkedTo = 9;  // no row marked
  RecordListWindow& list = NoIriListWindow();
  std::vector<ListLine> lines = list.LayoutScreen(Measure, 3000, 6);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0].pieces[0].text, " Num ");
  EXPECT_EQ(lines[0].pieces[1].text, "     Set   ");
  EXPECT_EQ(lines[0].pieces[3].text, " Start Image   ");
  EXPECT_EQ(lines[0].pieces[7].text, std::string(13, ' '));  // the blank column
  EXPECT_EQ(lines[1].pieces[0].text, "     1 ");
  // Image 1100 is 36 seconds of 30 images and 20 more, hence 00:00:36:20.
  EXPECT_EQ(lines[1].pieces[3].text, " 00:00:36:20   ");
  EXPECT_EQ(lines[1].pieces[5].text, "   100.0   ");
  const ListColour expected[] = {ListColour::Black, ListColour::Black, ListColour::Grey, ListColour::Grey};
  for (int r = 0; r < 4; ++r) EXPECT_EQ(lines[size_t(r + 1)].pieces[1].colour, expected[r]) << r;
  // After Load All the window shows every set: nothing is grey.
  NoIriWindowSet = 0;
  lines = list.LayoutScreen(Measure, 3000, 6);
  for (int r = 0; r < 4; ++r) EXPECT_EQ(lines[size_t(r + 1)].pieces[1].colour, ListColour::Black) << r;
}

// The edit runs over three records with a step of 30: 3600, 3630, 3660. Len is worked out anew
// from the distance table for those records, (4000 - 3600) * 120 for the first and (4000 - 3660) *
// 120 for the third, while the fourth keeps its start 100 and length 0.
TEST_F(NoIriWindowTest, AStartImageEditWithAStepRecomputesLen) {
  NoIriTable = {{5, 100, 4000, 1, 0}, {5, 100, 4000, 1, 0}, {5, 100, 4000, 1, 0}, {5, 100, 4000, 1, 0}};
  WindowHandle w = NoIriWindowHandle();
  RedrawTableWindow(w);
  RecordListWindow& list = NoIriListWindow();
  QWidget* client = w->findChild<QWidget*>("client");
  ASSERT_NE(client, nullptr);
  // A right click on the first record's Start Image opens the editor.
  const int x = list.Bounds()[size_t(kNoIriColStart)] + 2, y = list.LineHeight() + 2;
  script::Push("SET 1437 3");
  script::Push("SET 1442 00:02:00:00");
  script::Push("SET 1443 30");
  script::Push("PRESS 1");
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(x, y), QPointF(x, y), Qt::RightButton, Qt::RightButton,
                    Qt::NoModifier);
  // The editor opens, takes the queued answers and closes within this call, so the table can be
  // checked directly after it.
  QApplication::sendEvent(client, &press);
  EXPECT_EQ(NoIriTable[0].startImage, 3600);
  EXPECT_EQ(NoIriTable[1].startImage, 3630);
  EXPECT_EQ(NoIriTable[2].startImage, 3660);
  EXPECT_EQ(NoIriTable[3].startImage, 100);
  EXPECT_EQ(NoIriTable[0].length, 400 * 120);
  EXPECT_EQ(NoIriTable[2].length, 340 * 120);
  EXPECT_EQ(NoIriTable[3].length, 0);
  EXPECT_EQ(NoIriChanged, 1);
  EXPECT_EQ(NoIriSetupChanged, 1);
  // Len in feet, 12 inches each; a text without its colons changes nothing.
  ParseNoIriField(kNoIriColLen, 3, "2.5", 0.0);
  EXPECT_EQ(NoIriTable[3].length, 30);
  ParseNoIriField(kNoIriColStart, 3, "3600", 0.0);
  EXPECT_EQ(NoIriTable[3].startImage, 100);
}

// The first marked field decides and the second orders only equal sets. Keys 9 and 4 of set 5 and
// 3 and 1 of set 6 become 4, 9, 1, 3, and with the key descending 9, 4, 3, 1.
TEST_F(NoIriWindowTest, SortsBySetThenKeyWithinEqualSets) {
  NoIriTable = {{6, 1, 2, 3, 0}, {5, 1, 2, 9, 0}, {6, 1, 2, 1, 0}, {5, 1, 2, 4, 0}};
  NoIriMarkedFrom = 0;
  NoIriMarkedTo = 3;
  MarkFields({kNoIriColSet, kNoIriColKey});
  script::Push("PRESS 1");  // both ascending
  NoIriWindowCommand(kSort);
  EXPECT_EQ(Keys(), (std::vector<int32_t>{4, 9, 1, 3}));
  EXPECT_EQ(NoIriTable[0].set, 5);
  EXPECT_EQ(NoIriChanged, 1);
  // Key descending within the sets.
  script::Push("CHECK 1864 0");
  script::Push("PRESS 1");
  NoIriWindowCommand(kSort);
  EXPECT_EQ(Keys(), (std::vector<int32_t>{9, 4, 3, 1}));
  // One marked record is not a sort.
  NoIriMarkedTo = 0;
  NoIriWindowCommand(kSort);
  EXPECT_EQ(script::Messages().back(), "|WARNING. Mark records to sort first");
}

TEST_F(NoIriWindowTest, FindsAndGoesToRecords) {
  NoIriTable = {{5, 10, 20, 1, 120}, {5, 30, 40, 50, 1200}, {5, 50, 60, 2, 2400}, {5, 70, 80, 50, 3600}};
  NoIriWindowCommand(kFind);
  EXPECT_EQ(script::Messages().back(), "|Nothing to find. Mark fields first.");
  MarkFields({kNoIriColLen});
  // The limits are in feet, as the column shows them. The lengths are 10, 100, 200 and 300 feet,
  // so only the third record, index 2, lies between 150 and 250.
  script::Push("SET 1445 150");
  script::Push("SET 1446 250");
  script::Push("PRESS 1");
  NoIriWindowCommand(kFind);
  EXPECT_EQ(NoIriMarkedFrom, 2);
  EXPECT_EQ(NoIriTopRow, 2);
  MarkFields({kNoIriColKey});
  script::Push("SET 1445 50");
  script::Push("SET 1446 50");
  script::Push("PRESS 1");
  NoIriWindowCommand(kFind);
  // Two records have key 50, at index 1 and 3. The search goes on behind the record found before,
  // index 2, and so reaches 3 and not 1.
  EXPECT_EQ(NoIriMarkedFrom, 3);
  // Goto the last record; one past it is out of range.
  script::Push("SET 1252 4");
  script::Push("PRESS 1");
  NoIriWindowCommand(kGoto);
  EXPECT_EQ(NoIriTopRow, 3);
  EXPECT_EQ(NoIriMarkedFrom, 3);
  EXPECT_EQ(NoIriMarkedTo, 3);
  script::Push("SET 1252 5");
  script::Push("PRESS 1");
  NoIriWindowCommand(kGoto);
  EXPECT_EQ(script::Messages().back(), "|ERROR. Record 5 out of range.");
}

TEST_F(NoIriWindowTest, CutKeepsTheSectionsWhenTheTransferFileCannotBeWritten) {
  NoIriTable = {{5, 10, 20, 1, 0}, {5, 30, 40, 2, 0}, {5, 50, 60, 3, 0}};
  NoIriMarkedFrom = 0;
  NoIriMarkedTo = 1;
  // This folder does not exist, so the transfer file cannot be created. Cut has to write that file
  // before it removes anything, or the sections would be lost.
  DataPath = dir_.path() + "missing/";
  NoIriWindowCommand(kCut);
  EXPECT_EQ(script::Messages().back(), "|ERROR. Can't save records");
  EXPECT_EQ(NoIriTable.size(), 3u);
  // Written, the cut lines end with a line feed and paste back behind the mark.
  DataPath = dir_.path();
  NoIriWindowCommand(kCut);
  EXPECT_EQ(kvtest::ReadFile(DataPath + "noiri.tmp"), "!5!1!10!20!0!\n!5!2!30!40!0!\n");
  EXPECT_EQ(Keys(), (std::vector<int32_t>{3}));
  // The only record left is marked, and paste puts the cut ones behind it in their old order: 3,
  // 1, 2.
  NoIriMarkedFrom = NoIriMarkedTo = 0;
  NoIriWindowCommand(kPaste);
  EXPECT_EQ(Keys(), (std::vector<int32_t>{3, 1, 2}));
  EXPECT_EQ(NoIriChanged, 1);
}

// Another window leaves its sections in noiri.tmp and calls InsertNoIriTempRecords, which opens
// this window if it is closed and adds them to the table. The change flag is set because the new
// sections are in no set's file yet.
TEST_F(NoIriWindowTest, AHandOverAppendsAndMarksTheTableChanged) {
  CloseNoIriWindow();
  NoIriTable.clear();
  kvtest::WriteFile(DataPath + "noiri.tmp", "!5!50!100!200!1200!\r\n!5!3!300!400!1200!0!0!0!0!0!\r\n");
  InsertNoIriTempRecords();
  ASSERT_NE(NoIriWindowHandle(), nullptr);
  EXPECT_EQ(NoIriWindowOpen, 1);
  ASSERT_EQ(NoIriTable.size(), 2u);
  EXPECT_EQ(NoIriTable[1].key, 3);
  EXPECT_EQ(NoIriChanged, 1);
  EXPECT_EQ(NoIriKeyText(50), "Severity");
  // A bad line is said once, the sections before it kept.
  kvtest::WriteFile(DataPath + "noiri.tmp", "!5!51!500!600!1!\r\n!5!1!2!\r\n");
  InsertNoIriTempRecords();
  EXPECT_EQ(NoIriTable.size(), 3u);
  EXPECT_EQ(script::Messages().back(), "|ERROR. Invalid number of data fields (4) in this file");
}

TEST_F(NoIriWindowTest, LoadAllFiltersOnlyThatLoad) {
  MakeFolder(dir_.path() + "5");
  MakeFolder(dir_.path() + "6");
  kvtest::WriteFile(NoIriFilePath(5), "!5!1!10!20!1200!\r\n!5!2!30!40!1200!\r\n");
  kvtest::WriteFile(NoIriFilePath(6), "!6!1!10!20!1200!\r\n");
  // The second road section record brings in set 6, so that Load All has two sets to read.
  RoadSectionTable[1] = RoadSectionTable[0];
  RoadSectionTable[1].Set = 6;
  RoadSectionCount = 2;
  // Use Filters: Key from 1 to 1, no more filters.
  script::Push("PRESS 1");
  script::Push("SELECT 1263 1");
  script::Push("PRESS 1");
  script::Push("SET 1264 1");
  script::Push("SET 1265 1");
  script::Push("PRESS 1");
  script::Push("PRESS 7");
  NoIriWindowCommand(kLoadAll);
  // The files hold three sections; the filter on key 1 drops key 2 of set 5 and leaves one of each
  // set.
  EXPECT_EQ(NoIriTable.size(), 2u);  // one of each set
  EXPECT_EQ(NoIriWindowSet, 0);
  // Load Set takes its set from CurrentSet. The filter of the Load All must not apply any more, so
  // key 2 of set 5 comes back.
  CurrentSet = 5;
  NoIriWindowCommand(kLoadSet);
  EXPECT_EQ(NoIriTable.size(), 2u);  // both of set 5
  EXPECT_EQ(NoIriWindowSet, 5);
  // The fixture does not reset CurrentSet, so the test does it itself.
  CurrentSet = 0;
}

TEST_F(NoIriWindowTest, DeleteFilesAsksFirst) {
  MakeFolder(dir_.path() + "5");
  kvtest::WriteFile(NoIriFilePath(5), "!5!1!10!20!1200!\r\n");
  script::Push("PRESS 2");  // NO
  // A refusal must leave the file on disk; only the second run, answered with 1, removes it.
  NoIriWindowCommand(kDeleteFiles);
  EXPECT_TRUE(FileExists(NoIriFilePath(5)));
  script::Push("PRESS 1");
  NoIriWindowCommand(kDeleteFiles);
  EXPECT_FALSE(FileExists(NoIriFilePath(5)));
}

TEST_F(NoIriWindowTest, KeyTextsAndSaveByCommand) {
  MakeFolder(dir_.path() + "5");
  // The key texts are global and the fixture does not restore them, so the text of key 1 is kept
  // here and put back at the end.
  const std::string saved = NoIriKeyTexts[0];
  script::Push("SET 2185 Bridge deck");
  script::Push("PRESS 1");
  NoIriWindowCommand(kKeyTexts);
  EXPECT_EQ(NoIriKeyText(1), "Bridge deck");
  script::Push("SET 2185 Other");
  // Button 2 cancels the dialog, and the text typed into it must not reach the table.
  script::Push("PRESS 2");
  NoIriWindowCommand(kKeyTexts);
  EXPECT_EQ(NoIriKeyText(1), "Bridge deck");
  NoIriTable = {{5, 10, 20, 1, 1200}};
  NoIriLoadedSet = 5;
  NoIriChanged = 1;
  NoIriWindowCommand(kTablesNoiriWindowSave);
  EXPECT_EQ(kvtest::ReadFile(NoIriFilePath(5)), "!5!1!10!20!1200!\r\n");
  EXPECT_EQ(NoIriChanged, 0);
  NoIriKeyTexts[0] = saved;
}

// Values are written, overwritten in memory and read back, so that whatever matches afterwards can
// only have come from the file.
TEST_F(NoIriWindowTest, ThePrintConfigurationRoundTrips) {
  PrinterData.title = "No IRI sections";
  MarkFields({kNoIriColLen, kNoIriColDescription});
  NoIriColumnWidths[kNoIriColLen] = 11;
  NoIriColumnNames[kNoIriColKey] = "Reason code";
  NoIriSetupChanged = 1;
  const std::string path = dir_.path() + "list.c16";
  WriteNoIriPrintConfig(path);
  EXPECT_EQ(NoIriSetupChanged, 0);
  const std::string text = kvtest::ReadFile(path);
  EXPECT_EQ(text.rfind("printcfgniri ", 0), 0u);
  // Fields in the file are parted by blanks, so the blanks within a title are written as '*' and
  // turned back on reading.
  EXPECT_NE(text.find(" No*IRI*sections "), std::string::npos);
  PrinterData.title.clear();
  NoIriMarkedFieldCount = 0;
  // 3 is a width that the saved setup does not hold, so a column that was not read back would show
  // up.
  NoIriColumnWidths.fill(3);
  NoIriColumnNames[kNoIriColKey] = "Key";
  ReadNoIriPrintConfig(path);
  EXPECT_EQ(PrinterData.title, "No IRI sections");
  EXPECT_EQ(NoIriMarkedFieldCount, 2);
  EXPECT_EQ(NoIriMarkedFields[1], kNoIriColDescription);
  EXPECT_EQ(NoIriColumnWidths[kNoIriColLen], 11);
  EXPECT_EQ(NoIriColumnWidths[kNoIriColSet], 8);
  EXPECT_EQ(NoIriColumnNames[kNoIriColKey], "Reason code");
  EXPECT_EQ(NoIriPrintConfigLoaded, 1);
  // Widths all 0 give 8 each.
  NoIriColumnWidths.fill(0);
  WriteNoIriPrintConfig(path);
  NoIriColumnWidths.fill(3);
  ReadNoIriPrintConfig(path);
  for (int32_t w : NoIriColumnWidths) EXPECT_EQ(w, 8);
  // Another keyword is refused, and nothing is taken.
  kvtest::WriteFile(path + ".other", "printcfgsamp 44 0 ");
  // The earlier messages are cleared so that the whole list can be compared: a refused file gives
  // exactly one message.
  script::ClearMessages();
  ReadNoIriPrintConfig(path + ".other");
  EXPECT_EQ(script::Messages(), std::vector<std::string>{"|Invalid Print Configuration File"});
  for (int32_t w : NoIriColumnWidths) EXPECT_EQ(w, 8);
  // Column names and widths outlive the test, so they go back to their usual values for the tests
  // that follow.
  NoIriColumnNames[kNoIriColKey] = "Key";
  SetNoIriDefaultWidths();
}

TEST_F(NoIriWindowTest, PrintsTheMarkedFieldsEachInItsOwnWidth) {
  NoIriTable = {{5, 3600, 3900, 50, 1200}, {5, 4000, 4100, 1, 66}};
  NoIriMarkedFrom = NoIriMarkedTo = 0;
  // Ctrl+click on the blank last column marks field 6 ("Start Lat").
  RecordListWindow& list = NoIriListWindow();
  // The header is laid out first, because the click position below is taken from the column
  // bounds.
  list.LayoutHeader(Measure, 3000);
  MarkFields({kNoIriColLen, kNoIriColDescription});
  // A click with Ctrl adds the column behind the two already marked, so it becomes the third
  // printed field.
  list.LeftDown(list.Bounds()[size_t(kNoIriColStartLat)] + 2, 2, false, true);
  ASSERT_EQ(NoIriMarkedFieldCount, 3);
  EXPECT_EQ(NoIriMarkedFields[2], kNoIriColStartLat);
  NoIriColumnWidths[kNoIriColLen] = 7;
  NoIriColumnWidths[kNoIriColDescription] = 12;
  auto& o = FieldExportOptions;
  // The export options are global, so all six are kept and put back in this same order when the
  // command is done.
  const int32_t saved[] = {o.delimiter, o.leading, o.trailing, o.returnChr, o.newlineChr, o.includeLineNum};
  o.delimiter = '|';
  o.leading = o.trailing = o.newlineChr = 0;
  o.returnChr = o.includeLineNum = 1;
  // The range typed in the dialog, records 1 to 2, decides what is printed, although only the
  // first record is marked in the list.
  script::Push("SET 2177 1");
  script::Push("SET 2178 2");
  script::Push("PRESS 1");
  script::Push("PRESS 2");  // the page layout cancelled: nothing printed
  NoIriWindowCommand(40230);
  o.delimiter = saved[0];
  o.leading = saved[1];
  o.trailing = saved[2];
  o.returnChr = saved[3];
  o.newlineChr = saved[4];
  o.includeLineNum = saved[5];
  EXPECT_EQ(PrintColumnTitles, " Line|    Len| Description|Start La");  // cut to its width
  // Each field is set right in its own width: 1200 / 12 = 100.0 in 7 characters and 66 / 12 = 5.5.
  // With only the return option on, a record ends in a bare carriage return.
  EXPECT_EQ(LastScratchPrintText(), "    1|  100.0|            |        \r    2|    5.5|            |        \r");
  // The print file was the command's own: nothing is left, nothing is named "export.tmp".
  EXPECT_FALSE(FileExists(DataPath + "export.tmp"));
  EXPECT_TRUE(kvtest::TempFilesBeside(DataPath + "export.tmp").empty());
  SetNoIriDefaultWidths();
}

TEST_F(NoIriWindowTest, ExportsAndImportsTheMarkedFields) {
  NoIriTable = {{5, 3600, 3900, 50, 1200}, {5, 4000, 4100, 1, 66}, {6, 10, 20, 2, 0}};
  auto& o = FieldExportOptions;
  const int32_t saved[] = {o.delimiter, o.leading, o.trailing, o.returnChr, o.newlineChr, o.includeLineNum};
  o.delimiter = ',';
  o.leading = o.trailing = o.includeLineNum = 0;
  o.returnChr = o.newlineChr = 1;
  // With no field marked the command stops at its message, before any dialog, so nothing is queued
  // for it.
  NoIriWindowCommand(40228);
  EXPECT_EQ(script::Messages().back(), "|No Fields Marked");
  MarkFields({kNoIriColSet, kNoIriColStart, kNoIriColLen});
  const std::string path = dir_.path() + "sections.txt";
  script::Push("SET 2177 1");
  script::Push("SET 2178 2");
  script::Push("PRESS 1");
  script::Push("FILE " + path);
  NoIriWindowCommand(40228);
  // With both line end options on, each record ends in these three bytes. Image 4000 is 133
  // seconds of 30 images and 10 more, so 00:02:13:10.
  EXPECT_EQ(kvtest::ReadFile(path), "5,00:02:00:00,100.0\r\r\n5,00:02:13:10,5.5\r\r\n");
  // Read back into records 2 and 3: the set, the start image and the length.
  kvtest::WriteFile(path, "7,00:00:10:00,2.0\r\r\n8,00:00:20:00,3.0\r\r\n");
  script::Push("SET 2177 2");
  script::Push("SET 2178 3");
  script::Push("PRESS 1");
  script::Push("FILE " + path);
  NoIriWindowCommand(40229);
  EXPECT_EQ(NoIriTable[1].set, 7);
  EXPECT_EQ(NoIriTable[1].startImage, 300);
  EXPECT_EQ(NoIriTable[2].set, 8);
  EXPECT_EQ(NoIriTable[2].length, 36);
  EXPECT_EQ(NoIriTable[0].set, 5);
  EXPECT_EQ(NoIriChanged, 1);
  o.delimiter = saved[0];
  o.leading = saved[1];
  o.trailing = saved[2];
  o.returnChr = saved[3];
  o.newlineChr = saved[4];
  o.includeLineNum = saved[5];
}

// The result tells the caller whether the window stayed: 1 after Cancel, 0 once it is closed. A
// close answered with No drops the unsaved sections and sets the window's set back to 0.
TEST_F(NoIriWindowTest, CloseAsksAboutUnsavedSectionsAndEmptiesTheTable) {
  NoIriTable = {{5, 10, 20, 1, 1200}};
  NoIriChanged = 1;
  script::Push("PRESS 2");  // Cancel: the window stays
  EXPECT_EQ(CloseNoIriWindow(), 1);
  EXPECT_NE(NoIriWindowHandle(), nullptr);
  script::Push("PRESS 7");  // No
  EXPECT_EQ(CloseNoIriWindow(), 0);
  EXPECT_EQ(NoIriWindowHandle(), nullptr);
  EXPECT_EQ(NoIriWindowOpen, 0);
  EXPECT_TRUE(NoIriTable.empty());
  EXPECT_EQ(NoIriWindowSet, 0);
}

// Closing the program with unsaved sections asks; Cancel keeps it running,
// and so does a Yes whose save failed.
TEST_F(NoIriWindowTest, ShuttingDownAsksAboutUnsavedSections) {
  QMainWindow window;
  WindowHandle saved = MainWindowHandle;
  // The shutdown works on MainWindowHandle, so a local window takes its place. The old handle must
  // be put back before the test ends, as the local window is destroyed then.
  MainWindowHandle = &window;
  MakeFolder(dir_.path() + "5");
  const std::string path = NoIriFilePath(5);
  kvtest::WriteFile(path, "!5!1!1!2!3!\r\n");
  ::chmod(path.c_str(), 0444);
  NoIriTable = {{5, 10, 20, 1, 1200}};
  NoIriChanged = 1;
  // Only the No-IRI sections are unsaved, whatever an earlier test left.
  SignSetupChanged = SamplesSetupChanged = SamplesChanged = PciSetupChanged = PciTableChanged = 0;
  FunctionKeyDbChanged = DistressConfigChanged = RoadSectionsChanged = SignHeightChanged = SignsDirty = 0;
  SeverityWindow.configChanged = 0;
  script::Push("PRESS 2");
  EXPECT_EQ(MainWindowShutDown(), 0);
  EXPECT_EQ(DbErrorText.rfind("No-IRI Data Not Saved.", 0), 0u);
  EXPECT_EQ(MainWindowHandle, &window);
  script::Push("PRESS 1");
  // The file is read-only, so the Yes leads to a failed save. The result must again be 0 with the
  // change flag still set, or the sections would be lost with the program.
  EXPECT_EQ(MainWindowShutDown(), 0);
  EXPECT_EQ(MainWindowHandle, &window);
  EXPECT_EQ(NoIriChanged, 1);
  ::chmod(path.c_str(), 0644);
  MainWindowHandle = saved;
}

}  // namespace
