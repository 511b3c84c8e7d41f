// The "Function Keys Database" window driven by its commands: copy and
// paste, the cell editor, the grey rows, the sort, the widths of a new
// opening, the print configuration and the hand-over to No-IRI.
#include "app/function_key_commands.h"
#include "platform/files.h"
#include "platform/script.h"
#include "platform/text.h"
#include "roaddb/field_export.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "shell/folders.h"
#include "tables/function_key_window.h"
#include "tables/function_keys.h"
#include "tables/services.h"
#include "tables/settings.h"
#include "test_util.h"

#include <QWidget>

#include <string>
#include <vector>

using namespace kv;

namespace {

// Drives the event window through its command entry points and checks the shared table, the files
// written and the messages left behind. The fixture puts six events in the table, opens the window
// with command 40198 and points both path globals at a temporary folder. Marks, change flags and
// column settings are globals, so a test sets them directly and then sends a command. Answers for
// a dialog are queued with script::Push before the command that opens it, in the order they are
// used up. Tear-down undoes the globals, since the next test shares them.
FunctionKeyDbRecord Event(int32_t set, int32_t key, int32_t start, const char* road) {
  FunctionKeyDbRecord r;
  r.set = set;
  r.key = key;
  r.startImage = start;
  r.endImage = start + 100;
  r.length = 1200;
  r.road = road;
  return r;
}

class FunctionKeyWindowTest : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    savedSetPath_ = SetPath;
    savedDataPath_ = DataPath;
    SetPath = DataPath = dir_.path();
    // Keys run 1 to 6 and start images are a hundred times the key, so either value tells which
    // original row a record came from. Each event spans 100 images, which the grey-row test relies
    // on.
    FunctionKeyDbTable = {Event(1, 1, 100, "a"), Event(1, 2, 200, "b"), Event(1, 3, 300, "c"),
                          Event(1, 4, 400, "d"), Event(1, 5, 500, "e"), Event(1, 6, 600, "f")};
    FunctionKeyDbChanged = 0;
    FunctionKeyWindowSet = 0;
    FunctionKeyCommand(40198);
    ASSERT_NE(FunctionKeyWindow, nullptr);
    ASSERT_EQ(FunctionKeyWindowOpen, 1);
    // Tests count on starting with row 0 marked; the one that uses Find searches from the row
    // after it.
    FunctionKeyMarkedFrom = FunctionKeyMarkedTo = FunctionKeyTopRow = 0;
  }
  void TearDown() override {
    // Must come before the close: with FunctionKeyDbChanged set, closing asks a question, and no
    // answer is queued here.
    FunctionKeyDbChanged = 0;
    FunctionKeySetupChanged = 0;
    CloseFunctionKeyDatabaseWindow();
    Pump();
    // The hand-over leaves this flag at 1, so it is cleared before that window is closed too.
    NoIriChanged = 0;
    CloseNoIriWindow();  // the hand-over opens it
    Pump();
    NoIriTable.clear();
    FunctionKeyTexts.fill("");
    SelectionEndRecord = -1;
    RoadSectionCount = 0;
    SetPath = savedSetPath_;
    DataPath = savedDataPath_;
    ScriptedTest::TearDown();
  }
  // The keys in table order, enough to show moves, copies and removals because the fixture gives
  // each row a different key.
  static std::vector<int32_t> Keys() {
    std::vector<int32_t> out;
    for (const FunctionKeyDbRecord& r : FunctionKeyDbTable) out.push_back(r.key);
    return out;
  }
  // Makes one column the only marked field, which is how the sort is told what to compare.
  void MarkColumn(int column) {
    FunctionKeyMarkedFields[0] = column;
    FunctionKeyMarkedFieldCount = 1;
  }
  kvtest::TempDir dir_;
  std::string savedSetPath_, savedDataPath_;
};

TEST_F(FunctionKeyWindowTest, CopyLeavesTheFirstRowMarkedAndPasteInsertsAfterIt) {
  FunctionKeyMarkedFrom = 2;  // rows 3 to 5
  FunctionKeyMarkedTo = 4;
  FunctionKeyWindowCommand(kFkCopy);
  EXPECT_EQ(FunctionKeyMarkedFrom, 2);
  EXPECT_EQ(FunctionKeyMarkedTo, 2);
  EXPECT_EQ(kvtest::ReadFile(dir_.path() + "funkeys.tmp"),
            "!1!3!300!400!1200!0!0!c!I!0.000000!\n!1!4!400!500!1200!0!0!d!I!0.000000!\n"
            "!1!5!500!600!1200!0!0!e!I!0.000000!\n");
  // The paste goes below marked row 2, so the copies of keys 3, 4 and 5 land between the first 3
  // and the old 4.
  FunctionKeyWindowCommand(kFkPaste);
  EXPECT_EQ(Keys(), (std::vector<int32_t>{1, 2, 3, 3, 4, 5, 4, 5, 6}));
  EXPECT_EQ(FunctionKeyDbChanged, 1);
  // Cut takes the marked rows out once they are in the transfer file.
  FunctionKeyMarkedFrom = 0;
  FunctionKeyMarkedTo = 1;
  FunctionKeyWindowCommand(kFkCut);
  EXPECT_EQ(Keys(), (std::vector<int32_t>{3, 3, 4, 5, 4, 5, 6}));
}

TEST_F(FunctionKeyWindowTest, AStartImageWithAOneDigitHourChangesNothing) {
  RecordListWindow& list = FunctionKeyList();
  RedrawFunctionKeyList();  // lays the columns out
  // Two pixels inside the column's left edge, so that the click falls in the cell and not on its
  // border.
  const int x = list.Bounds()[size_t(kFkStartImage)] + 2;
  const int y = list.LineHeight() * 2 + 2;  // the second record
  script::Push("SET 1442 1:00:00:00");
  script::Push("PRESS 1");
  FunctionKeyListRightDown(FunctionKeyWindow, x, y);
  EXPECT_EQ(FunctionKeyDbTable[1].startImage, 200);
  // The click marks its row even though the value typed is refused.
  EXPECT_EQ(FunctionKeyMarkedFrom, 1);
  // A full time code is taken, the step added per record.
  script::Push("SET 1442 00:01:00:00");
  // Record numbers in the dialog count from 1: ending at 3 changes rows 1 and 2 and leaves row 3
  // at 400.
  script::Push("SET 1437 3");
  script::Push("SET 1443 30");
  script::Push("PRESS 1");
  FunctionKeyListRightDown(FunctionKeyWindow, x, y);
  // One minute is 60 seconds of 30 images, hence 1800; the next record gets 1800 + 30.
  EXPECT_EQ(FunctionKeyDbTable[1].startImage, 1800);
  EXPECT_EQ(FunctionKeyDbTable[2].startImage, 1830);
  EXPECT_EQ(FunctionKeyDbTable[3].startImage, 400);
  EXPECT_EQ(FunctionKeySetupChanged, 1);
}

TEST_F(FunctionKeyWindowTest, RecordsOutsideTheSelectedRoadSectionAreGrey) {
  RoadSectionCount = 1;
  RoadSectionTable[0] = RoadSectionRecord{};
  RoadSectionTable[0].Set = 1;
  RoadSectionTable[0].StartImage = 250;
  RoadSectionTable[0].EndImage = 450;
  SelectionEndRecord = 0;
  // Its images 400..500 do overlap 250..450, so only the different set can make this row grey.
  FunctionKeyDbTable[3].set = 2;
  std::vector<bool> grey;
  // Only a table of one set is greyed.
  for (int32_t r = 0; r < 6; ++r) grey.push_back(FunctionKeyRecordOutside(r));
  EXPECT_EQ(grey, std::vector<bool>(6, false));
  FunctionKeyWindowSet = 1;
  grey.clear();
  for (int32_t r = 0; r < 6; ++r) grey.push_back(FunctionKeyRecordOutside(r));
  // 100..200 ends before 250; 200..300 and 300..400 overlap; set 2; 500 starts after 450.
  EXPECT_EQ(grey, (std::vector<bool>{true, false, false, true, true, true}));
  // A fixed 7 pixels a character keeps the layout independent of the fonts installed.
  auto measure = [](const std::string& s) { return int(s.size()) * 7; };
  FunctionKeyMarkedFrom = FunctionKeyMarkedTo = 1;
  std::vector<ListLine> lines = FunctionKeyList().LayoutScreen(measure, 3000, 4);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1].pieces.back().colour, ListColour::Grey);
  EXPECT_EQ(lines[2].pieces.back().colour, ListColour::White);  // marked
  EXPECT_EQ(lines[3].pieces.back().colour, ListColour::Black);
}

TEST_F(FunctionKeyWindowTest, SortsByRoadAndDescriptionIgnoringCase) {
  const char* roads[] = {"b", "C", "a", "B", "A", "c"};
  for (size_t i = 0; i < 6; ++i) FunctionKeyDbTable[i].road = roads[i];
  FunctionKeyMarkedFrom = 0;
  FunctionKeyMarkedTo = 5;
  MarkColumn(kFkRoad);
  script::Push("PRESS 1");
  FunctionKeyWindowCommand(kFkSort);
  // Roads that differ only in case keep their earlier order: a(3) before A(5), b(1) before B(4),
  // C(2) before c(6).
  EXPECT_EQ(Keys(), (std::vector<int32_t>{3, 5, 1, 4, 2, 6}));
  EXPECT_EQ(FunctionKeyDbChanged, 1);
  // By the key's text: "delta" < "Echo" < "foxtrot" ...
  FunctionKeyTexts = {"golf", "Hotel", "alpha", "delta", "Echo", "foxtrot", "", "", ""};
  MarkColumn(kFkDescription);
  script::Push("PRESS 1");
  FunctionKeyWindowCommand(kFkSort);
  EXPECT_EQ(Keys(), (std::vector<int32_t>{3, 4, 5, 6, 1, 2}));
  // One marked row is nothing to sort.
  FunctionKeyMarkedTo = 0;
  // No button press is queued, because the warning comes in place of the sort's question.
  FunctionKeyWindowCommand(kFkSort);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "|WARNING. Mark records to sort first");
}

TEST_F(FunctionKeyWindowTest, ThePrintConfigurationRoundTripsAndANewOpeningHasTheDefaultWidths) {
  FunctionKeyColumnWidths[kFkRoad] = 12;
  FunctionKeyFieldNames[kFkRoad] = "Route Name";
  FunctionKeyMarkedFields[0] = kFkRoad;
  FunctionKeyMarkedFields[1] = kFkSet;
  FunctionKeyMarkedFieldCount = 2;
  const std::string path = dir_.path() + "keys.c15";
  SaveFunctionKeyPrintConfig(path);
  const std::string text = kvtest::ReadFile(path);
  // rfind with position 0 matches only at the start, so this checks the leading keyword.
  EXPECT_EQ(text.rfind("printcfgfkey ", 0), 0u) << text;
  // Wipes the widths, names and marks, so that what is compared below can only have come from the
  // file.
  ResetFunctionKeyColumns();
  FunctionKeyMarkedFieldCount = 0;
  LoadFunctionKeyPrintConfig(path);
  EXPECT_EQ(FunctionKeyColumnWidths[kFkRoad], 12);
  EXPECT_EQ(FunctionKeyFieldNames[kFkRoad], "Route Name");
  EXPECT_EQ(FunctionKeyMarkedFieldCount, 2);
  EXPECT_EQ(FunctionKeyMarkedFields[1], kFkSet);
  // Building the text again from the loaded settings covers every value in the file, not just the
  // ones checked above.
  EXPECT_EQ(FunctionKeyPrintConfigText(), text);
  // Another keyword is refused.
  kvtest::WriteFile(dir_.path() + "other.c15", "printcfgniri 44 0 0");
  LoadFunctionKeyPrintConfig(dir_.path() + "other.c15");
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "|Invalid Print Configuration File");
  // Closed and opened again: the widths every opening sets.
  CloseFunctionKeyDatabaseWindow();
  Pump();
  EXPECT_EQ(FunctionKeyWindowOpen, 0);
  // Closing empties the table, so the command below has to open the window afresh.
  EXPECT_TRUE(FunctionKeyDbTable.empty());
  FunctionKeyCommand(40198);
  ASSERT_NE(FunctionKeyWindow, nullptr);
  // The loaded width 12 and the name "Route Name" do not outlast the window.
  EXPECT_EQ(FunctionKeyColumnWidths[kFkRoad], 25);
  EXPECT_EQ(FunctionKeyFieldNames[kFkRoad], "Road");
}

TEST_F(FunctionKeyWindowTest, ClosingWithChangesAsksAndCancelKeepsTheWindow) {
  FunctionKeyDbChanged = 1;
  script::Push("PRESS 2");
  // A result of 1 means the close was called off; the window and its six records must still be
  // there.
  EXPECT_EQ(CloseFunctionKeyDatabaseWindow(), 1);
  EXPECT_NE(FunctionKeyWindow, nullptr);
  EXPECT_EQ(FunctionKeyDbTable.size(), 6u);
}

TEST_F(FunctionKeyWindowTest, ToNoIriHandsTheMarkedEventsOver) {
  // Rows 1 and 2, the events with keys 2 and 3.
  FunctionKeyMarkedFrom = 1;
  FunctionKeyMarkedTo = 2;
  FunctionKeyWindowCommand(kFkToNoIri);
  EXPECT_EQ(kvtest::ReadFile(dir_.path() + "noiri.tmp"),
            "!1!2!200!300!1200!0!0!b!I!0.000000!\n!1!3!300!400!1200!0!0!c!I!0.000000!\n");
  ASSERT_EQ(NoIriTable.size(), 2u);
  EXPECT_EQ(NoIriTable[0].set, 1);
  EXPECT_EQ(NoIriTable[0].key, 2);
  EXPECT_EQ(NoIriTable[0].startImage, 200);
  EXPECT_EQ(NoIriTable[0].endImage, 300);
  EXPECT_EQ(NoIriTable[0].length, 1200);
  EXPECT_EQ(NoIriTable[1].key, 3);
  EXPECT_EQ(NoIriChanged, 1);
  EXPECT_EQ(FunctionKeyDbChanged, 0);  // the events stay as they were
}

TEST_F(FunctionKeyWindowTest, TheKeyDescriptionsAreEditedInTheirDialog) {
  // Field 2164 edits index 2, the text of key 3, and field 2170 edits index 8, the last of the
  // nine.
  script::Push("SET 2164 Bridge");
  script::Push("SET 2170 A description longer than twenty-three");
  script::Push("PRESS 1");
  FunctionKeyWindowCommand(kFkDescriptions);
  EXPECT_EQ(FunctionKeyTexts[2], "Bridge");
  // The longer text is cut to 23 characters rather than refused.
  EXPECT_EQ(FunctionKeyTexts[8].size(), 23u);
  // The cell is padded on the left to the width asked for: four spaces and six letters make 10.
  EXPECT_EQ(FunctionKeyCellText(FunctionKeyDbTable[2], kFkDescription, 10), "    Bridge");
  script::Push("SET 2164 Tunnel");
  // Button 2 cancels, so "Tunnel" is dropped and the text accepted before stays.
  script::Push("PRESS 2");
  FunctionKeyWindowCommand(kFkDescriptions);
  EXPECT_EQ(FunctionKeyTexts[2], "Bridge");
}

TEST_F(FunctionKeyWindowTest, ExportsFindsAndImportsTheMarkedFields) {
  auto& o = FieldExportOptions;
  // The export options are shared by the whole program and tear-down does not restore them, so the
  // test saves them here and puts them back at its end.
  const int32_t saved[] = {o.delimiter, o.leading, o.trailing, o.returnChr, o.newlineChr, o.includeLineNum};
  o.delimiter = ';';
  o.leading = o.trailing = o.includeLineNum = o.newlineChr = 0;
  o.returnChr = 1;
  FunctionKeyMarkedFields[0] = kFkKey;
  FunctionKeyMarkedFields[1] = kFkLength;
  FunctionKeyMarkedFields[2] = kFkRoad;
  FunctionKeyMarkedFieldCount = 3;
  const std::string path = dir_.path() + "events.txt";
  // Records 2 to 4 counted from 1, that is rows 1 to 3 with keys 2, 3 and 4.
  script::Push("SET 2141 2");
  script::Push("SET 2142 4");
  script::Push("PRESS 1");
  script::Push("FILE " + path);
  FunctionKeyWindowCommand(kFkExportFields);
  // Lengths are held in inches and exported in feet: 1200 / 12 = 100.0. Each line ends with a lone
  // carriage return, as the options ask.
  EXPECT_EQ(kvtest::ReadFile(path), "2;100.0;b\r3;100.0;c\r4;100.0;d\r");
  // Find: the first event after the marked one whose road holds "E".
  FunctionKeyMarkedFieldCount = 3;
  // The search ignores case: "E" finds road "e" in row 4.
  script::Push("SET 1445 E");
  script::Push("PRESS 1");
  FunctionKeyWindowCommand(kFkFind);
  EXPECT_EQ(FunctionKeyMarkedFrom, 4);
  EXPECT_EQ(FunctionKeyTopRow, 4);
  // The file read back into events 5 and 6.
  kvtest::WriteFile(path, "7;50.5;x\r8;25;y\r");
  // Records 5 and 6 are rows 4 and 5; the import overwrites them and adds no rows.
  script::Push("SET 2141 5");
  script::Push("SET 2142 6");
  script::Push("PRESS 1");
  script::Push("FILE " + path);
  FunctionKeyWindowCommand(kFkImportFields);
  EXPECT_EQ(Keys(), (std::vector<int32_t>{1, 2, 3, 4, 7, 8}));
  // Feet go back to inches on import: 50.5 * 12 = 606.
  EXPECT_EQ(FunctionKeyDbTable[4].length, 606);  // 50.5 ft
  EXPECT_EQ(FunctionKeyDbTable[5].road, "y");
  EXPECT_EQ(FunctionKeyDbChanged, 1);
  // Without marked fields nothing is asked.
  FunctionKeyWindowCommand(kFkUnmark);
  FunctionKeyWindowCommand(kFkExportFields);
  // A single message also shows that the export, search and import before it reported nothing.
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "|No Fields Marked");
  o.delimiter = saved[0];
  o.leading = saved[1];
  o.trailing = saved[2];
  o.returnChr = saved[3];
  o.newlineChr = saved[4];
  o.includeLineNum = saved[5];
}

}  // namespace
