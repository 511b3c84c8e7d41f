// The event-key table: the funkeys file read and written, the saves per
// set, the reload and the load of every set with its filters.
#include "platform/files.h"
#include "platform/script.h"
#include "platform/text.h"
#include "roaddb/database_sets.h"
#include "roaddb/fields.h"
#include "roaddb/filters.h"
#include "shell/db_messages.h"
#include "shell/folders.h"
#include "tables/function_keys.h"
#include "tables/services.h"
#include "test_util.h"

#include <sys/stat.h>

#include <string>
#include <vector>

using namespace kv;

namespace {

// Checks how event records travel between the shared table and the funkeys files: parsing,
// insertion, saving by set, reloading one set and loading all sets through filters. Each test
// starts with an empty table and writes its input files into a temporary folder that both path
// globals point to. Loads add to the table, while a reload replaces its content and records the
// set in FunctionKeyWindowSet. Questions are answered by script::Push lines, which must be queued
// before the call that asks. Filters, units and the change flag are globals that the fixture
// resets around every test.
class FunctionKeyTable : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    savedSetPath_ = SetPath;
    savedDataPath_ = DataPath;
    SetPath = DataPath = dir_.path();
    // A set's file lies in a folder named after its number, so the folders must exist before a
    // test writes or saves there.
    for (int set : {1, 2, 5, 7}) MakeFolder(dir_.path() + std::to_string(set));
    FunctionKeyDbTable.clear();
    FunctionKeyDbChanged = 0;
    FunctionKeyFilterCount = 0;
    FunctionKeyWindowSet = 0;
    ResetFunctionKeyColumns();
  }
  void TearDown() override {
    FunctionKeyDbTable.clear();
    FunctionKeyDbChanged = 0;
    FunctionKeyFilterCount = 0;
    FunctionKeyWindowSet = 0;
    DatabaseSetTableCount = 0;
    MetricUnits = 0;
    SetPath = savedSetPath_;
    DataPath = savedDataPath_;
    ScriptedTest::TearDown();
  }
  static FunctionKeyDbRecord Event(int32_t set, int32_t key, int32_t start, int32_t end, int32_t length) {
    FunctionKeyDbRecord r;
    r.set = set;
    r.key = key;
    r.startImage = start;
    r.endImage = end;
    r.length = length;
    r.road = "SR 7";
    r.district = 3;
    // Negative on purpose, to show that the sign survives the writing.
    r.county = -2;
    r.direction = 'N';
    // 1.25 is exact in binary, so the six decimals written are 1.250000 with no rounding.
    r.mile = 1.25f;
    return r;
  }
  // The start images in table order; tests give each event its own, so the list shows which were
  // loaded and where.
  static std::vector<int32_t> Starts() {
    std::vector<int32_t> out;
    for (const FunctionKeyDbRecord& r : FunctionKeyDbTable) out.push_back(r.startImage);
    return out;
  }
  std::string Path(const std::string& name) const { return dir_.path() + name; }
  kvtest::TempDir dir_;
  std::string savedSetPath_, savedDataPath_;
};

TEST_F(FunctionKeyTable, ReadsTheTenFieldsOfALine) {
  kvtest::WriteFile(Path("f.txt"), "!5!3!1800!2100!240.500000!-3!12!US 50 East!D!12.345000!\r\n");
  ASSERT_EQ(LoadFunctionKeyFile(0, Path("f.txt")), 0);
  ASSERT_EQ(FunctionKeyDbTable.size(), 1u);
  const FunctionKeyDbRecord& r = FunctionKeyDbTable[0];
  EXPECT_EQ(r.set, 5);
  EXPECT_EQ(r.key, 3);
  EXPECT_EQ(r.startImage, 1800);
  EXPECT_EQ(r.endImage, 2100);
  EXPECT_EQ(r.length, 240);  // the integer part of the real the creation writes
  EXPECT_EQ(r.district, -3);
  EXPECT_EQ(r.county, 12);
  EXPECT_EQ(r.road, "US 50 East");
  EXPECT_EQ(r.direction, 'D');
  EXPECT_FLOAT_EQ(r.mile, 12.345f);
  // Written back as the program writes it.
  EXPECT_EQ(FunctionKeyLine(r), "!5!3!1800!2100!240!-3!12!US 50 East!D!12.345000!");
}

TEST_F(FunctionKeyTable, AWrongFieldCountStopsTheLoadAfterTheLinesBefore) {
  struct Case {
    const char* line;
    int fields;
  };
  for (const Case& c : {Case{"!1!2!30!40!50!0!0!R!I!", 9}, Case{"!1!2!30!40!50!0!0!R!I!0.0!9!", 11}}) {
    FunctionKeyDbTable.clear();
    // Two good lines, the wrong one, then another good one: start 12 must not appear, as reading
    // ends at the wrong line.
    kvtest::WriteFile(Path("f.txt"), std::string("!1!1!10!20!5!0!0!A!I!0.0!\r\n!1!1!11!21!5!0!0!B!I!0.0!\r\n") +
                                         c.line + "\r\n!1!1!12!22!5!0!0!C!I!0.0!\r\n");
    // A wrong line gives 1, unlike the 2 of a file that can't be opened, and the records read
    // before it stay in the table.
    EXPECT_EQ(LoadFunctionKeyFile(0, Path("f.txt")), 1) << c.fields;
    EXPECT_EQ(DbErrorText, Format("ERROR. Invalid number of data fields (%d) in this file", c.fields));
    EXPECT_EQ(Starts(), (std::vector<int32_t>{10, 11}));
  }
  // A missing file: level 2, nothing loaded.
  EXPECT_EQ(LoadFunctionKeyFile(0, Path("none.txt")), 2);
  EXPECT_EQ(DbErrorText, "ERROR. Cant open " + Path("none.txt"));
}

TEST_F(FunctionKeyTable, ARoadLongerThanItsFieldIsCutTo24) {
  // The road has 30 characters, 26 letters and 4 digits, of which the first 24 stay, up to X. The
  // last line must be read even without a line end.
  kvtest::WriteFile(Path("f.txt"), "!1!1!10!20!5!0!0!ABCDEFGHIJKLMNOPQRSTUVWXYZ0123!I!0.0!");  // no line end
  ASSERT_EQ(LoadFunctionKeyFile(0, Path("f.txt")), 0);
  ASSERT_EQ(FunctionKeyDbTable.size(), 1u);
  EXPECT_EQ(FunctionKeyDbTable[0].road, "ABCDEFGHIJKLMNOPQRSTUVWX");
}

TEST_F(FunctionKeyTable, InsertsAfterARowAndStopsAtTheCapacity) {
  FunctionKeyDbTable = {Event(1, 1, 1, 2, 0), Event(1, 1, 2, 3, 0)};
  kvtest::WriteFile(Path("f.txt"), "!1!1!9!9!0!0!0!R!I!0.0!\n!1!1!8!8!0!0!0!R!I!0.0!\n");
  // The first argument is the row to insert after: 9 and 8 go in behind row 0 in file order and
  // push 2 to the end. With an empty table, 0 simply starts it.
  ASSERT_EQ(LoadFunctionKeyFile(0, Path("f.txt")), 0);
  EXPECT_EQ(Starts(), (std::vector<int32_t>{1, 9, 8, 2}));
  // Leaves room for one record, so the file's first line still fits and its second one fails with
  // the table exactly full.
  FunctionKeyDbTable.assign(size_t(kFunctionKeyDbCapacity - 1), Event(1, 1, 0, 0, 0));
  EXPECT_EQ(LoadFunctionKeyFile(0, Path("f.txt")), 1);
  EXPECT_EQ(DbErrorText, "ERROR. Function Keys memory full.");
  EXPECT_EQ(int32_t(FunctionKeyDbTable.size()), kFunctionKeyDbCapacity);
}

TEST_F(FunctionKeyTable, SavesEachSetsRecordsIntoItsOwnFile) {
  // The two records of set 5 are kept apart by one of set 7, so the save has to pick them by set
  // and not by runs of neighbours.
  FunctionKeyDbTable = {Event(5, 1, 100, 200, 12), Event(7, 2, 300, 400, 24), Event(5, 3, 500, 600, 36)};
  FunctionKeyDbChanged = 1;
  ASSERT_EQ(SaveFunctionKeyFiles(nullptr), 0);
  EXPECT_EQ(kvtest::ReadFile(Path("5/funkeys.005")),
            "!5!1!100!200!12!3!-2!SR 7!N!1.250000!\r\n!5!3!500!600!36!3!-2!SR 7!N!1.250000!\r\n");
  EXPECT_EQ(kvtest::ReadFile(Path("7/funkeys.007")), "!7!2!300!400!24!3!-2!SR 7!N!1.250000!\r\n");
  // The flag drops only after a save that succeeded; the failing save in the next test leaves it
  // at 1.
  EXPECT_EQ(FunctionKeyDbChanged, 0);
  EXPECT_TRUE(script::Messages().empty());
}

TEST_F(FunctionKeyTable, AFailedSaveKeepsTheChanges) {
  kvtest::WriteFile(Path("7/funkeys.007"), "old\r\n");
  ::chmod(Path("7/funkeys.007").c_str(), 0444);
  FunctionKeyDbTable = {Event(5, 1, 100, 200, 12), Event(7, 2, 300, 400, 24)};
  FunctionKeyDbChanged = 1;
  // Set 7's file is read-only, and one file that can't be written makes the whole save report 1.
  EXPECT_EQ(SaveFunctionKeyFiles(nullptr), 1);
  EXPECT_EQ(FunctionKeyDbChanged, 1);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0],
            "|ERROR. File " + Path("7/funkeys.007") + " is READ ONLY. Change Attribute and try again");
  EXPECT_EQ(kvtest::ReadFile(Path("7/funkeys.007")), "old\r\n");
  ::chmod(Path("7/funkeys.007").c_str(), 0644);
}

TEST_F(FunctionKeyTable, DeletingEveryEventOfTheSetEmptiesItsFile) {
  kvtest::WriteFile(Path("2/funkeys.002"), "!2!1!10!20!5!0!0!A!I!0.0!\r\n");
  ASSERT_EQ(ReloadFunctionKeySet(2), 0);
  ASSERT_EQ(FunctionKeyDbTable.size(), 1u);
  // No record will name set 2 once the table is cleared, but its number is still held here.
  EXPECT_EQ(FunctionKeyWindowSet, 2);
  FunctionKeyDbTable.clear();
  FunctionKeyDbChanged = 1;
  ASSERT_EQ(SaveFunctionKeyFiles(nullptr), 0);
  // The file is kept with no content; an old file left alone would bring the deleted event back at
  // the next reload.
  EXPECT_TRUE(FileExists(Path("2/funkeys.002")));
  EXPECT_EQ(kvtest::ReadFile(Path("2/funkeys.002")), "");
}

TEST_F(FunctionKeyTable, ALengthFilterInMetresKeepsItsRange) {
  MetricUnits = 1;
  // 100 m is 3937.0 inches, 200 m 7874.0.
  std::string text;
  // The start image repeats the length, so Starts() shows directly which lengths passed.
  for (int32_t inches : {3900, 3940, 7870, 7880}) text += Format("!1!1!%d!0!%d!0!0!R!I!0.0!\r\n", inches, inches);
  kvtest::WriteFile(Path("f.txt"), text);
  RecordFilterTable.fields[0] = kFkLength;
  RecordFilterTable.from[0] = "100";
  RecordFilterTable.to[0] = "200";
  FunctionKeyFilterCount = 1;
  LoadFunctionKeyFile(0, Path("f.txt"));
  // The limits are converted to inches before comparing: 3900 lies below 3937.0 and 7880 above
  // 7874.0, so the middle two remain.
  EXPECT_EQ(Starts(), (std::vector<int32_t>{3940, 7870}));
}

TEST_F(FunctionKeyTable, TheFiltersOfLoadAllAreNotKeptForTheReloads) {
  kvtest::WriteFile(Path("1/funkeys.001"), "!1!2!10!20!5!0!0!A!I!0.0!\r\n!1!4!30!40!5!0!0!B!I!0.0!\r\n");
  kvtest::WriteFile(Path("2/funkeys.002"), "!2!4!50!60!5!0!0!C!I!0.0!\r\n");
  DatabaseSetTable[0] = 1;
  DatabaseSetTable[1] = 2;
  DatabaseSetTableCount = 2;
  // The answers follow the order of the dialogs: use filters, choose the field, give its range
  // from 4 to 4, then decline another filter.
  script::Push("PRESS 1");  // Use Filters ? YES
  script::Push("SELECT 1263 1");  // Key
  script::Push("PRESS 1");
  script::Push("SET 1264 4");
  script::Push("SET 1265 4");
  script::Push("PRESS 1");
  script::Push("PRESS 7");  // Use more Filters ? NO
  ASSERT_EQ(LoadAllFunctionKeySets(nullptr), 0);
  EXPECT_EQ(Starts(), (std::vector<int32_t>{30, 50}));
  // 0 stands for a table that isn't tied to one set.
  EXPECT_EQ(FunctionKeyWindowSet, 0);
  // The reload of a set, an edit and a save keep every event of the file.
  ASSERT_EQ(ReloadFunctionKeySet(1), 0);
  // Key 2 is back. Had the filter stayed active, the save below would have rewritten the file
  // without that event.
  EXPECT_EQ(Starts(), (std::vector<int32_t>{10, 30}));
  FunctionKeyDbTable[0].road = "AA";
  FunctionKeyDbChanged = 1;
  ASSERT_EQ(SaveFunctionKeyFiles(nullptr), 0);
  // The untouched event is written out again too, its mile now with six decimals where the input
  // had 0.0.
  EXPECT_EQ(kvtest::ReadFile(Path("1/funkeys.001")),
            "!1!2!10!20!5!0!0!AA!I!0.000000!\r\n!1!4!30!40!5!0!0!B!I!0.000000!\r\n");
  // Cancel in "Use Filters ?" leaves the table as it was.
  script::Push("PRESS 2");
  // A result of 1 means cancelled, and no set has been loaded or cleared by then.
  EXPECT_EQ(LoadAllFunctionKeySets(nullptr), 1);
  EXPECT_EQ(Starts(), (std::vector<int32_t>{10, 30}));
}

TEST_F(FunctionKeyTable, CancelInTheReloadQuestionKeepsTheChangedRecords) {
  kvtest::WriteFile(Path("1/funkeys.001"), "!1!2!10!20!5!0!0!A!I!0.0!\r\n");
  // The changed record belongs to set 2 while set 1 is asked for, so the reload would lose it
  // without the question.
  FunctionKeyDbTable = {Event(2, 1, 77, 88, 0)};
  FunctionKeyWindowSet = 2;
  FunctionKeyDbChanged = 1;
  script::Push("PRESS 2");  // Cancel
  EXPECT_EQ(ReloadFunctionKeySet(1), 1);
  EXPECT_EQ(Starts(), (std::vector<int32_t>{77}));
  EXPECT_EQ(FunctionKeyDbChanged, 1);
  // The window's set must not move to 1 while the table still holds the records of set 2.
  EXPECT_EQ(FunctionKeyWindowSet, 2);
  // No drops them and loads the set.
  script::Push("PRESS 7");
  EXPECT_EQ(ReloadFunctionKeySet(1), 0);
  EXPECT_EQ(Starts(), (std::vector<int32_t>{10}));
  EXPECT_EQ(FunctionKeyDbChanged, 0);
}

TEST_F(FunctionKeyTable, TransferFilesEndTheirLinesWithALineFeed) {
  FunctionKeyDbTable = {Event(1, 1, 10, 20, 5), Event(1, 2, 30, 40, 6), Event(1, 3, 50, 60, 7)};
  // Rows 1 to 9 are asked of a table that ends at row 2; the range stops at the last record and
  // the call still succeeds.
  ASSERT_EQ(WriteFunctionKeyRange(Path("funkeys.tmp"), 1, 9), 0);
  EXPECT_EQ(kvtest::ReadFile(Path("funkeys.tmp")),
            "!1!2!30!40!6!3!-2!SR 7!N!1.250000!\n!1!3!50!60!7!3!-2!SR 7!N!1.250000!\n");
}

}  // namespace
