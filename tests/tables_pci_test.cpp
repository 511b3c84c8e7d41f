// The PCI/PCR deduct-point table file and its window.
#include "distress/analysis.h"
#include "distress/services.h"
#include "platform/files.h"
#include "platform/script.h"
#include "shell/db_messages.h"
#include "shell/folders.h"
#include "roaddb/field_export.h"
#include "roaddb/settings.h"
#include "app/main_window.h"
#include "tables/pci_table.h"
#include "tables/pci_window.h"
#include "tables/services.h"
#include "tables/settings.h"
#include "test_util.h"
#include "unsaved_work.h"

#include <QMainWindow>
#include <QWidget>
#include <unistd.h>
#include <sys/stat.h>

using namespace kv;

namespace {

// Fixture for tests that work on process-wide state: the deduct table, its change flags, the print
// setup, the table options, the type names and the two folder paths. SetUp copies aside the
// options, names and folders, and TearDown puts them back. The table and flags are simply cleared
// on both sides.
class PciTable : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    tables_ = TableOptions;
    names_ = DistressTypeNames;
    program_ = ProgramFolder;
    data_ = DataPath;
    // Both folders lead to the temporary folder, so a file the code places by either path lands
    // where Path finds it, as the cut test does with pcipnts.tmp.
    ProgramFolder = DataPath = dir_.path();
    PciDeductTable.clear();
    PciTableChanged = PciSetupChanged = 0;
    PciColumnWidths.fill(8);
  }
  void TearDown() override {
    // The window closes, and its pending events run, while the table, options and folders of the
    // test still stand. Clearing or restoring them first would let the closing code work on other
    // values.
    ClosePciTablesWindow();
    Pump();
    PciDeductTable.clear();
    PciTableChanged = PciSetupChanged = 0;
    TableOptions = tables_;
    DistressTypeNames = names_;
    ProgramFolder = program_;
    DataPath = data_;
    ScriptedTest::TearDown();
  }
  // Joins without adding a separator, so the folder path has to bring its own.
  std::string Path(const char* name) { return dir_.path() + name; }
  kvtest::TempDir dir_;
  TableSettings tables_;
  std::array<std::string, kDistressTypes> names_;
  std::string program_, data_;
};

// One feature at densities 0, 10 and 20. The four point columns rise evenly, at half, one, two and
// three times the density, which makes interpolated values easy to work out by hand.
constexpr char kThreeRows[] =
    "!3!0.000000!0.000000!0.000000!0.000000!0.000000!\r\n"
    "!3!10.000000!5.000000!10.000000!20.000000!30.000000!\r\n"
    "!3!20.000000!10.000000!20.000000!40.000000!60.000000!\r\n";

TEST_F(PciTable, WritesAndReadsItsLines) {
  PciDeductTable = {{3, 0, 0, 0, 0, 0}, {3, 10, 5, 10, 20, 30}, {3, 20, 10, 20, 40, 60}};
  // The range -4 to 99 reaches past both ends of the table. The file must still hold exactly the
  // three rows, so the writer has to limit the range to the records there are.
  ASSERT_EQ(WritePciTablesFile(Path("a.pci"), -4, 99), 0);
  EXPECT_EQ(kvtest::ReadFile(Path("a.pci")), kThreeRows);
  // Insert behind the first row; the text before a line's first "!" is no field.
  kvtest::WriteFile(Path("b.pci"), "x!7!1!2!3!4!5!\n\n!8!1.5!2!3!4!5!");
  LoadPciTablesFile(0, Path("b.pci"));
  EXPECT_EQ(DbErrorLevel, 0);
  // Three rows and two read ones. The empty line between them adds no record and does not stop the
  // load, and the old second row, density 10, moves from index 1 to index 3.
  ASSERT_EQ(PciDeductTable.size(), 5u);
  EXPECT_EQ(PciDeductTable[1].feature, 7);
  EXPECT_EQ(PciDeductTable[2].feature, 8);  // the last line without a line end
  EXPECT_FLOAT_EQ(PciDeductTable[2].density, 1.5f);
  EXPECT_EQ(PciDeductTable[3].density, 10.0f);
  // A missing file: level 2, nothing changes.
  LoadPciTablesFile(0, Path("none.pci"));
  EXPECT_EQ(DbErrorLevel, 2);
  EXPECT_EQ(DbErrorText, "ERROR. Cant open " + Path("none.pci"));
  EXPECT_EQ(PciDeductTable.size(), 5u);
}

TEST_F(PciTable, AWrongFieldCountStopsTheLoadKeepingTheLinesBefore) {
  // The number in the message is the count of separators, not of values: five values stand between
  // six "!", seven between eight. A good line has seven. The good third line of the first case is
  // not loaded, since reading ends at the bad one.
  const struct {
    const char* text;
    size_t rows;
    const char* message;
  } cases[] = {
      {"!1!1!1!1!1!1!\r\n!2!2!2!2!2!\r\n!3!3!3!3!3!3!\r\n", 1,
       "ERROR. Invalid number of data fields (6) in this file"},
      {"!1!1!1!1!1!1!1!\r\n", 0, "ERROR. Invalid number of data fields (8) in this file"},
      {"!1!1!1!1!1!1!\r\n!2!2!2!", 1, ""},  // an unfinished last line is no line
  };
  for (const auto& c : cases) {
    PciDeductTable.clear();
    // Cleared so that a text found after the load can only come from this load. The last case
    // expects none at all.
    DbErrorText.clear();
    kvtest::WriteFile(Path("c.pci"), c.text);
    LoadPciTablesFile(0, Path("c.pci"));
    EXPECT_EQ(PciDeductTable.size(), c.rows) << c.text;
    EXPECT_EQ(DbErrorText, c.message) << c.text;
  }
}

TEST_F(PciTable, HoldsAtMost1997Rows) {
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "!1!1!1!1!1!1!\r\n";
  kvtest::WriteFile(Path("big.pci"), text);
  LoadPciTablesFile(0, Path("big.pci"));
  EXPECT_EQ(PciDeductTable.size(), 1997u);
  EXPECT_EQ(DbErrorText, "ERROR. PCI deduct point table memory full. Loaded=1997 recs");
  // The table is full already, so nothing is added and the message comes without a count. Only the
  // load that began with an empty table reports how many records it took.
  LoadPciTablesFile(5, Path("big.pci"));
  EXPECT_EQ(DbErrorText, "ERROR. PCI deduct point table memory full.");
  EXPECT_EQ(PciDeductTable.size(), 1997u);
  // Leaves room for seven. The load fills 1990 up to 1997 and drops the other 1993 lines of the
  // file.
  PciDeductTable.resize(1990);
  LoadPciTablesFile(5, Path("big.pci"));
  EXPECT_EQ(PciDeductTable.size(), 1997u);
  EXPECT_EQ(DbErrorText, "ERROR. PCI deduct point table memory full.");
}

TEST_F(PciTable, SavingAnEmptyTableWritesTheEmptyFile) {
  kvtest::WriteFile(Path("d.pci"), kThreeRows);
  // Set beforehand so that the check at the end shows the save itself clearing it, even with no
  // record to write.
  PciTableChanged = 1;
  EXPECT_EQ(SavePciTablesFile(nullptr, Path("d.pci")), 0);
  EXPECT_EQ(kvtest::ReadFile(Path("d.pci")), "");
  EXPECT_EQ(PciTableChanged, 0);
}

TEST_F(PciTable, AFailedSaveIsShownAndKeepsTheEdits) {
  kvtest::WriteFile(Path("ro.pci"), kThreeRows);
  ::chmod(Path("ro.pci").c_str(), 0444);
  PciDeductTable = {{1, 1, 1, 1, 1, 1}};
  PciTableChanged = 1;
  EXPECT_EQ(SavePciTablesFile(nullptr, Path("ro.pci")), 1);
  // The flag must outlast a failed save, or a later close would not ask about the edits.
  EXPECT_EQ(PciTableChanged, 1);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "|ERROR. Cant open pci tables file " + Path("ro.pci") + ". It is read-only.");
  EXPECT_EQ(kvtest::ReadFile(Path("ro.pci")), kThreeRows);
}

TEST_F(PciTable, PrintConfigurationRoundTrip) {
  PciColumnWidths[1] = 12;
  // A width of 0 is a value of its own and has to come back as 0, not as a default.
  PciColumnWidths[4] = 0;
  PciFieldNames[2] = "Low Pts";
  PciMarkedFields[0] = 3;
  PciMarkedFields[1] = 1;
  PciMarkedFieldCount = 2;
  PciSetupChanged = 1;
  WritePciPrintConfig(Path("p.cf8"));
  EXPECT_EQ(PciSetupChanged, 0);
  const std::string text = kvtest::ReadFile(Path("p.cf8"));
  EXPECT_EQ(text.rfind("printcfgpcic ", 0), 0u);
  // Blanks separate the items of this file, so a blank inside a field name is written as "*" and
  // turned back into a blank on reading.
  EXPECT_NE(text.find("Low*Pts "), std::string::npos);
  // Memory is changed before the read. Otherwise a read that did nothing would pass the checks
  // below.
  PciColumnWidths.fill(8);
  PciFieldNames[2] = "LowPnts";
  PciMarkedFieldCount = 0;
  ReadPciPrintConfig(Path("p.cf8"));
  EXPECT_EQ(PciColumnWidths[1], 12);
  EXPECT_EQ(PciColumnWidths[4], 0);
  EXPECT_EQ(PciFieldNames[2], "Low Pts");
  EXPECT_EQ(PciMarkedFieldCount, 2);
  EXPECT_EQ(PciMarkedFields[1], 1);
  PciFieldNames[2] = "LowPnts";
  PciMarkedFieldCount = 0;
  // Another keyword is refused.
  kvtest::WriteFile(Path("q.cf8"), "printcfgsamp 44 0 ");
  ReadPciPrintConfig(Path("q.cf8"));
  EXPECT_EQ(script::Messages().back(), "|Invalid Print Configuration File");
  // Still the width from the file read before: the refused file has not changed it.
  EXPECT_EQ(PciColumnWidths[1], 12);
}

// Closing the program, Yes to "PCI Setup Not Saved." and a file that the
// save cannot write (read-only): the setup stays unsaved and the program
// keeps running, the file as it was.
TEST_F(PciTable, ClosingKeepsRunningWhenTheSetupSaveWritesNothing) {
  const std::string locked = Path("locked.cf8");
  kvtest::WriteFile(locked, "kept");
  chmod(locked.c_str(), 0444);
  if (!IsReadOnlyFile(locked)) GTEST_SKIP() << "the file system keeps no mode bits";
  auto* window = new QMainWindow;
  const WindowHandle saved = MainWindowHandle;
  MainWindowHandle = window;
  // With every other flag down, the shutdown has one question to ask, and the two scripted answers
  // below, first the button and then the file name, are enough.
  kvtest::NothingUnsaved();
  SamplesSetupChanged = SamplesChanged = FunctionKeyDbChanged = NoIriChanged = 0;
  PciSetupChanged = 1;
  script::Push("PRESS 1");  // SAVE CHANGES? Yes
  script::Push("FILE " + locked);
  EXPECT_EQ(MainWindowShutDown(), 0);
  EXPECT_EQ(MainWindowHandle, window);
  EXPECT_EQ(PciSetupChanged, 1);
  EXPECT_EQ(kvtest::ReadFile(locked), "kept");
  EXPECT_EQ(script::Messages().back(), "|ERROR. Can't write file " + locked);
  chmod(locked.c_str(), 0644);
  // A refused shutdown leaves the window to the test, which deletes it. Otherwise the pointer is
  // not touched again and only the handle is put back.
  if (MainWindowHandle == window) {
    MainWindowHandle = saved;
    delete window;
  } else {
    MainWindowHandle = saved;
    kvtest::ForgetApplicationExit();
  }
}

// --- The window.

class PciWindow : public PciTable {
 protected:
  // Opens the window the way the program does, through the path of the last file used. It returns
  // void because the ASSERT macros need that.
  void Open(const char* name, const char* text) {
    kvtest::WriteFile(Path(name), text);
    TableOptions.lastPCITablesFile = Path(name);
    ASSERT_EQ(OpenPciTablesWindow(), 0);
    ASSERT_NE(PciTablesWindow, nullptr);
  }
};

TEST_F(PciWindow, OpensLoadedAndClosesEmpty) {
  Open("w.pci", kThreeRows);
  EXPECT_EQ(PciTablesWindowOpen, 1);
  EXPECT_EQ(PciDeductTable.size(), 3u);
  EXPECT_EQ(PciTablesWindow->windowTitle(), "PCI/PCR Deduct Pnts");
  EXPECT_EQ(PciTablesWindow->objectName(), "PcicaWClass");
  // Density 15 lies midway between the rows for 10 and 20, whose second point column holds 10 and
  // 20, hence 15.
  EXPECT_DOUBLE_EQ(InterpolateDeductPoints(15, 3, 1), 15.0);
  EXPECT_EQ(ClosePciTablesWindow(), 0);
  EXPECT_EQ(PciTablesWindowOpen, 0);
  EXPECT_TRUE(PciDeductTable.empty());
  EXPECT_DOUBLE_EQ(InterpolateDeductPoints(15, 3, 1), 0.0);
}

TEST_F(PciWindow, FeatureShowsTheTypeNameOrItsNumberAndExportsTheNumber) {
  DistressTypeNames[4] = "Rutting";
  DistressTypeNames[5] = "";
  // The feature is an index from 0 into the type names. Without a name the cell shows the index
  // plus one, so feature 5 appears as 6, while the export writes the bare index. Text is
  // right-aligned to the width of 8.
  EXPECT_EQ(PciCellText({4, 1, 1, 1, 1, 1}, 0, 8), " Rutting");
  EXPECT_EQ(PciCellText({5, 1, 1, 1, 1, 1}, 0, 8), "       6");
  DistressTypeNames[4] = "";
  EXPECT_EQ(PciCellText({4, 1, 1, 1, 1, 1}, 0, 8), "       5");
  EXPECT_EQ(PciCellText({4, 12.34f, 1, 1, 1, 1}, 1, 8), "    12.3");
  EXPECT_EQ(PciFieldText({4, 1, 1, 1, 1, 1}, 0), "4");
  // Through the export command.
  DistressTypeNames[4] = "Rutting";
  Open("e.pci", "!4!1!2!3!4!5!\r\n!4!2!3!4!5!6!\r\n");
  // Fields 0 and 2 are the feature and the low points, so the line "!4!1!2!3!4!5!" is exported as
  // "4,2.0".
  PciMarkedFields[0] = 0;
  PciMarkedFields[1] = 2;
  PciMarkedFieldCount = 2;
  const RoadDbSettings saved = RoadDbOptions;
  FieldExportOptions.delimiter = ',';
  FieldExportOptions.returnChr = 1;
  FieldExportOptions.newlineChr = 1;
  FieldExportOptions.leading = FieldExportOptions.trailing = FieldExportOptions.includeLineNum = 0;
  script::Push("PRESS 1");
  script::Push("FILE " + Path("out.txt"));
  PciWindowCommand(kPciExportFields);
  EXPECT_EQ(kvtest::ReadFile(Path("out.txt")), "4,2.0\r\r\n4,3.0\r\r\n");
  RoadDbOptions = saved;
}

TEST_F(PciWindow, CellEditWritesARisingSeries) {
  Open("s.pci", kThreeRows);
  // One line height down, past the heading line, and a little inside the first record.
  const int y = PciList().LineHeight() * 1 + 2;
  // The Density column of the first record.
  int x = 0;
  // The column's place in pixels is searched for rather than assumed. If no pixel belongs to
  // column 1, x stays 0 and the assertion stops the test.
  for (int px = 0; px < 800; ++px)
    if (PciList().ColumnAtX(px) == 1) {
      x = px + 2;
      break;
    }
  ASSERT_GT(x, 0);
  script::Push("SET 1465 3");
  // The start value 10 and the step 5 give 10, 15 and 20 down the three records.
  script::Push("SET 1470 10");
  script::Push("SET 1471 5");
  script::Push("PRESS 1");
  EXPECT_EQ(EditPciCell(PciTablesWindow, x, y), 1);
  EXPECT_EQ(PciDeductTable[0].density, 10.0f);
  EXPECT_EQ(PciDeductTable[1].density, 15.0f);
  EXPECT_EQ(PciDeductTable[2].density, 20.0f);
  EXPECT_EQ(PciFieldText(PciDeductTable[2], 1), "20.0");
  EXPECT_EQ(PciTableChanged, 1);
  EXPECT_EQ(PciSetupChanged, 1);
  // Closing asks about both; No to each closes.
  script::Push("PRESS 7");
  script::Push("PRESS 7");
  EXPECT_EQ(ClosePciTablesWindow(), 0);
  EXPECT_EQ(kvtest::ReadFile(Path("s.pci")), kThreeRows);
}

TEST_F(PciWindow, GotoTheLastRecord) {
  Open("g.pci", kThreeRows);
  // The dialog counts records from 1 and the table from 0, so record 3 becomes index 2, and 4 is
  // out of range for three rows.
  script::Push("SET 1252 3");
  script::Push("PRESS 1");
  PciWindowCommand(kPciGoto);
  EXPECT_EQ(PciFirstShown, 2);
  EXPECT_EQ(PciMarkedFrom, 2);
  EXPECT_EQ(PciMarkedTo, 2);
  script::Push("SET 1252 4");
  script::Push("PRESS 1");
  PciWindowCommand(kPciGoto);
  EXPECT_EQ(script::Messages().back(), "|ERROR. Record 4 out of range.");
}

TEST_F(PciWindow, OpenWithUnsavedEdits) {
  Open("first.pci", kThreeRows);
  kvtest::WriteFile(Path("second.pci"), "!9!1!1!1!1!1!\r\n");
  PciDeductTable[0].LowPnts = 77;
  PciTableChanged = 1;
  // Cancel keeps the table and its edits; the path names the chosen file.
  script::Push("FILE " + Path("second.pci"));
  script::Push("PRESS 2");
  PciWindowCommand(kPciOpen);
  EXPECT_EQ(PciDeductTable.size(), 3u);
  EXPECT_EQ(PciDeductTable[0].LowPnts, 77.0f);
  EXPECT_EQ(PciTableChanged, 1);
  EXPECT_EQ(TableOptions.lastPCITablesFile, Path("second.pci"));
  // Yes saves to the file of the save dialog and loads the file chosen to open.
  script::Push("FILE " + Path("second.pci"));
  script::Push("PRESS 1");
  script::Push("FILE " + Path("saved.pci"));
  PciWindowCommand(kPciOpen);
  // The path already names this file when the save runs, so the check proves that the edited rows
  // went to the file of the save dialog instead.
  EXPECT_EQ(kvtest::ReadFile(Path("second.pci")), "!9!1!1!1!1!1!\r\n");
  EXPECT_NE(kvtest::ReadFile(Path("saved.pci")).find("!3!0.000000!77.000000!"), std::string::npos);
  ASSERT_EQ(PciDeductTable.size(), 1u);
  EXPECT_EQ(PciDeductTable[0].feature, 9);
  EXPECT_EQ(PciTableChanged, 0);
  EXPECT_EQ(TableOptions.lastPCITablesFile, Path("second.pci"));
  // No drops the edits.
  PciTableChanged = 1;
  PciDeductTable[0].LowPnts = 5;
  script::Push("FILE " + Path("first.pci"));
  script::Push("PRESS 7");
  PciWindowCommand(kPciOpen);
  EXPECT_EQ(PciDeductTable.size(), 3u);
  EXPECT_EQ(PciTableChanged, 0);
}

TEST_F(PciWindow, CutAndPasteThroughTheTransferFile) {
  Open("t.pci", kThreeRows);
  PciMarkedFrom = PciMarkedTo = 1;
  PciWindowCommand(kPciCut);
  EXPECT_EQ(PciDeductTable.size(), 2u);
  EXPECT_EQ(kvtest::ReadFile(Path("pcipnts.tmp")), "!3!10.000000!5.000000!10.000000!20.000000!30.000000!\r\n");
  EXPECT_EQ(PciTableChanged, 1);
  // The cut left densities 0 and 20. Pasting goes behind the marked row, so density 10 returns at
  // index 2 and not at its old place.
  PciMarkedFrom = PciMarkedTo = 1;
  PciWindowCommand(kPciPaste);
  ASSERT_EQ(PciDeductTable.size(), 3u);
  EXPECT_EQ(PciDeductTable[2].density, 10.0f);
  // Save writes through the save dialog.
  script::Push("FILE " + Path("t2.pci"));
  PciWindowCommand(kPciSave);
  EXPECT_EQ(PciTableChanged, 0);
  // Only the size is compared, because the same three rows now stand in another order.
  EXPECT_EQ(kvtest::ReadFile(Path("t2.pci")).size(), std::string(kThreeRows).size());
}

}  // namespace
