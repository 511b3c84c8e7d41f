// The No-IRI table: its loader over the lines of its files, the room of
// the table, the filters, the per-set files a save writes, the reloads and
// the image test of the IRI processing.
#include "platform/files.h"
#include "platform/script.h"
#include "roaddb/database_sets.h"
#include "roaddb/fields.h"
#include "roaddb/filters.h"
#include "setdata/services.h"
#include "shell/db_messages.h"
#include "shell/folders.h"
#include "tables/noiri_table.h"
#include "tables/services.h"
#include "test_util.h"

#include <sys/stat.h>

#include <string>
#include <vector>

using namespace kv;

namespace {

// The table, its change flag, the loaded set and the filter count are globals shared with the code
// under test, so they are emptied both before and after a test. RecordFilterTable is not reset
// here: a test that filters fills row 0 itself and passes a count of 1.
class NoIriTableTest : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    savedData_ = DataPath;
    savedSet_ = SetPath;
    // Both folders point at one temporary folder. Paths are built by plain joining, as in DataPath
    // + "noiri.tmp", so a folder text must end with its separator.
    DataPath = SetPath = dir_.path();
    NoIriTable.clear();
    NoIriChanged = 0;
    NoIriLoadedSet = 0;
    NoIriFilterCount = 0;
    MetricUnits = 0;
    DatabaseSetTableCount = 0;
    DbErrorLevel = 0;
    DbErrorText.clear();
  }
  void TearDown() override {
    NoIriTable.clear();
    NoIriChanged = 0;
    NoIriLoadedSet = 0;
    NoIriFilterCount = 0;
    DatabaseSetTableCount = 0;
    DataPath = savedData_;
    SetPath = savedSet_;
    ScriptedTest::TearDown();
  }
  // A set's No-IRI file with these bytes.
  std::string PutSetFile(int32_t set, const std::string& bytes) {
    // The file lies in a folder named by the set number, which must exist before the file is
    // written. The result of mkdir is ignored, so a folder that is already there does no harm.
    MakeFolder(dir_.path() + std::to_string(set));
    const std::string path = NoIriFilePath(set);
    kvtest::WriteFile(path, bytes);
    return path;
  }
  // Loads the bytes behind the last record. The size is cast before 1 is taken off, so an empty
  // table gives -1, the position for a load that starts at the top, and not a wrapped unsigned
  // value.
  std::string Load(const std::string& bytes) {
    const std::string path = dir_.path() + "lines.txt";
    kvtest::WriteFile(path, bytes);
    LoadNoIriFile(int32_t(NoIriTable.size()) - 1, path);
    return DbErrorText;
  }
  static void MakeFolder(const std::string& path) { ::mkdir(path.c_str(), 0755); }
  kvtest::TempDir dir_;
  std::string savedData_, savedSet_;
};

// Compares all five values. A section is built as set, start, end, key, length, while a file line
// holds set, key, start, end, length: "!5!1!3600!3900!1200!" becomes {5, 3600, 3900, 1, 1200}.
bool Same(const NoIriSection& a, const NoIriSection& b) {
  return a.set == b.set && a.key == b.key && a.startImage == b.startImage && a.endImage == b.endImage &&
         a.length == b.length;
}

// The number in the error text counts the '!' marks of the bad line: "!5!1!3600!3900!" holds four
// values but is reported as 5, and an empty line as 0. A bad line ends the load at once, so the
// good third line of that case is not stored.
TEST_F(NoIriTableTest, LoadsTheLinesOfItsFiles) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<NoIriSection> sections;
    int32_t level;
    std::string message;
  };
  const Case cases[] = {
      {"one section", "!5!1!3600!3900!1200!\r\n", {{5, 3600, 3900, 1, 1200}}, 0, ""},
      {"four fields stop the load, earlier lines kept",
       "!5!1!3600!3900!1200!\r\n!5!1!3600!3900!\r\n!5!2!1!2!3!\r\n",
       {{5, 3600, 3900, 1, 1200}},
       1,
       "ERROR. Invalid number of data fields (5) in this file"},
      {"an empty first line", "\r\n!5!1!3600!3900!1200!\r\n", {}, 1,
       "ERROR. Invalid number of data fields (0) in this file"},
      {"a ten-field event-key line keeps five", "!5!3!100!200!1200!1!2!3!4!5!\r\n", {{5, 100, 200, 3, 1200}}, 0, ""},
      {"a blank line between records, the last without its end", "!5!1!1!2!3!\r\n\r\n!6!2!4!5!6!",
       {{5, 1, 2, 1, 3}, {6, 4, 5, 2, 6}}, 0, ""},
      {"line feeds only", "!5!1!1!2!3!\n!5!2!4!5!6!\n", {{5, 1, 2, 1, 3}, {5, 4, 5, 2, 6}}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NoIriTable.clear();
    // Only the text is cleared between cases. DbErrorLevel still holds 1 from the case before when
    // the ten-field line is loaded, so the 0 expected there shows that a good load sets the level
    // back.
    DbErrorText.clear();
    Load(c.bytes);
    EXPECT_EQ(DbErrorLevel, c.level);
    if (c.level != 0) {
      EXPECT_EQ(DbErrorText, c.message);
    }
    // An assertion that ends the test, because the loop below indexes NoIriTable by the expected
    // count and would read past the end of a shorter table.
    ASSERT_EQ(NoIriTable.size(), c.sections.size());
    for (size_t i = 0; i < c.sections.size(); ++i) EXPECT_TRUE(Same(NoIriTable[i], c.sections[i])) << i;
  }
  // 1200 inches show as 100.0 ft, and as metres with the metric option.
  NoIriTable = {{5, 3600, 3900, 1, 1200}};
  // The length is kept in inches: 1200 / 12 = 100.0 feet and 1200 * 0.0254 = 30.48, shown as 30.5
  // metres. Images count 30 to the second, so image 3600 is 120 seconds, or 00:02:00:00.
  EXPECT_EQ(NoIriFieldText(NoIriTable[0], kNoIriColLen), "100.0");
  EXPECT_EQ(NoIriFieldText(NoIriTable[0], kNoIriColStart), "00:02:00:00");
  MetricUnits = 1;
  EXPECT_EQ(NoIriFieldText(NoIriTable[0], kNoIriColLen), "30.5");
  MetricUnits = 0;
}

TEST_F(NoIriTableTest, AFileThatCannotBeOpenedIsSaidSo) {
  // A file that cannot be opened gives level 2, while a bad line or a full table gives level 1, so
  // a caller can tell a load that never began from one that stopped part way.
  LoadNoIriFile(-1, dir_.path() + "missing.tmp");
  EXPECT_EQ(DbErrorLevel, 2);
  EXPECT_EQ(DbErrorText, "ERROR. Cant open " + dir_.path() + "missing.tmp");
  EXPECT_TRUE(NoIriTable.empty());
}

TEST_F(NoIriTableTest, InsertsBehindARecordWithinTheRoomLeft) {
  NoIriTable = {{1, 10, 20, 1, 0}, {1, 30, 40, 2, 0}};
  const std::string path = dir_.path() + "noiri.tmp";
  kvtest::WriteFile(path, "!2!7!1!2!3!\n!2!8!4!5!6!\n");
  // Position 0 puts the new lines behind the first record in file order, and the old second record
  // moves down: the keys run 1, 7, 8, 2.
  LoadNoIriFile(0, path);
  ASSERT_EQ(NoIriTable.size(), 4u);
  EXPECT_EQ(NoIriTable[1].key, 7);
  EXPECT_EQ(NoIriTable[2].key, 8);
  EXPECT_EQ(NoIriTable[3].key, 2);

  // Ten sections pasted into room for seven: seven stored, the table full.
  NoIriTable.assign(size_t(kNoIriCapacity - 7), NoIriSection{1, 1, 1, 1, 1});
  std::string ten;
  // The key of each line is its loop number, so the last key stored tells how far the load came:
  // seven free places take keys 0 to 6.
  for (int i = 0; i < 10; ++i) ten += "!9!" + std::to_string(i) + "!1!2!3!\n";
  kvtest::WriteFile(path, ten);
  LoadNoIriFile(int32_t(NoIriTable.size()) - 1, path);
  EXPECT_EQ(NoIriTable.size(), size_t(kNoIriCapacity));
  EXPECT_EQ(DbErrorLevel, 1);
  EXPECT_EQ(DbErrorText, "ERROR. No IRIs memory full.");
  EXPECT_EQ(NoIriTable.back().key, 6);
  // A full table takes nothing more.
  LoadNoIriFile(0, path);
  EXPECT_EQ(NoIriTable.size(), size_t(kNoIriCapacity));
  EXPECT_EQ(DbErrorText, "ERROR. No IRIs memory full.");
}

// Start and end image both belong to a section: 100 and 200 are inside, 99 and 201 are not. The
// key plays no part, as sections with keys 0, 7 and 53 all count. Image 1000 lies in a section of
// set 8 only, so asking for it in set 7 gives 0.
TEST_F(NoIriTableTest, TheImageTestCountsBothEndsOfItsOwnSetOnly) {
  NoIriTable = {{7, 100, 200, 0, 0}, {7, 300, 400, 7, 0}, {7, 500, 600, 53, 0}, {8, 1000, 2000, 1, 0}};
  struct Case {
    int32_t set, image, inside;
  };
  const Case cases[] = {{7, 100, 1}, {7, 200, 1}, {7, 99, 0}, {7, 201, 0}, {7, 300, 1}, {7, 400, 1},
                        {7, 550, 1}, {7, 1000, 0}, {8, 150, 0}, {8, 1000, 1}, {9, 150, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(IsImageInNoIriSection(c.set, c.image), c.inside) << c.set << " " << c.image;
}

TEST_F(NoIriTableTest, ASaveWritesEachSetsFileOnceWithCrLf) {
  PutSetFile(12, "!12!1!1!2!3!\r\n!12!1!7!8!9!\r\n!12!1!10!11!12!\r\n");
  // Set 14 has its folder but no file yet, so the save has to create one, while the three old
  // lines of set 12 are replaced.
  MakeFolder(dir_.path() + "14");
  // The two sections of set 12 are kept apart by one of set 14. A save that started a file anew at
  // each change of set would lose the first of them; both must end up in one file, in table order.
  NoIriTable = {{12, 100, 200, 1, 1200}, {14, 300, 400, 2, 600}, {12, 500, 600, 3, 120}};
  NoIriChanged = 1;
  SaveNoIriDatabase(nullptr);
  EXPECT_EQ(kvtest::ReadFile(NoIriFilePath(12)), "!12!1!100!200!1200!\r\n!12!3!500!600!120!\r\n");
  EXPECT_EQ(kvtest::ReadFile(NoIriFilePath(14)), "!14!2!300!400!600!\r\n");
  EXPECT_EQ(NoIriChanged, 0);
  EXPECT_TRUE(script::Messages().empty());
}

TEST_F(NoIriTableTest, AFailedSaveKeepsTheChangesUnsaved) {
  const std::string path = PutSetFile(12, "!12!1!1!2!3!\r\n");
  ::chmod(path.c_str(), 0444);
  NoIriTable = {{12, 100, 200, 1, 1200}};
  NoIriChanged = 1;
  SaveNoIriDatabase(nullptr);
  ::chmod(path.c_str(), 0644);
  // The old lines must survive the failed write, and the flag must stay 1 so that a later save
  // tries again.
  EXPECT_EQ(kvtest::ReadFile(path), "!12!1!1!2!3!\r\n");
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_NE(script::Messages()[0].find(path), std::string::npos);
  EXPECT_EQ(NoIriChanged, 1);
}

// An empty table names no set, so the save relies on NoIriLoadedSet to know whose file to empty.
// Reloading set 5 sets it to 5; a load of every set leaves it 0, and then an empty table changes
// no file.
TEST_F(NoIriTableTest, DeletingEverySectionOfTheLoadedSetEmptiesItsFile) {
  const std::string path = PutSetFile(5, "!5!1!3600!3900!1200!\r\n!5!2!4000!4100!60!\r\n");
  ReloadNoIriSet(5);
  ASSERT_EQ(NoIriTable.size(), 2u);
  NoIriTable.clear();  // both deleted in the window
  NoIriChanged = 1;
  SaveNoIriDatabase(nullptr);
  EXPECT_TRUE(kvtest::ReadFile(path).empty());
  EXPECT_EQ(NoIriChanged, 0);
  // After a load of every set no set's file is written without its sections.
  const std::string other = PutSetFile(6, "!6!1!1!2!3!\r\n");
  DatabaseSetTable[0] = 6;
  DatabaseSetTableCount = 1;
  ReloadAllNoIriFiles();
  NoIriTable.clear();
  NoIriChanged = 1;
  SaveNoIriDatabase(nullptr);
  EXPECT_EQ(kvtest::ReadFile(other), "!6!1!1!2!3!\r\n");
}

TEST_F(NoIriTableTest, LoadAllFiltersDoNotStayForLaterLoads) {
  PutSetFile(3, "!3!1!1!2!1200!\r\n");
  PutSetFile(4, "!4!1!10!20!1200!\r\n!4!2!30!40!1200!\r\n");
  RecordFilterTable.fields[0] = kNoIriColSet;
  RecordFilterTable.from[0] = "3";
  RecordFilterTable.to[0] = "3";
  // A load of every set with the filter asked for it.
  EXPECT_EQ(LoadNoIriFile(-1, NoIriFilePath(4), 1), 0);
  EXPECT_TRUE(NoIriTable.empty());
  NoIriFilterCount = 1;  // as the Load All leaves it
  // The set reload and a paste take every section.
  ReloadNoIriSet(4);
  EXPECT_EQ(NoIriTable.size(), 2u);
  const std::string tmp = dir_.path() + "noiri.tmp";
  kvtest::WriteFile(tmp, "!4!9!50!60!12!\n");
  // The count left in NoIriFilterCount is still 1 here. Without the third argument it has no
  // effect, so the section of set 4 goes in behind the second record.
  LoadNoIriFile(1, tmp);
  EXPECT_EQ(NoIriTable.size(), 3u);
}

// Limits are given as the column shows them, and both ends count. The length of 1200 inches is
// compared as 100 feet, so 99.5 to 100 passes and 100.5 to 200 does not; end image 3900 is
// 00:02:10:00 and lies past the limit 00:02:00:00.
TEST_F(NoIriTableTest, TheFiltersTestEachColumnInItsUnit) {
  const NoIriSection s{5, 3600, 3900, 2, 1200};  // 100 ft
  struct Case {
    int column;
    const char *from, *to;
    bool passes;
  };
  const Case cases[] = {{kNoIriColSet, "5", "5", true},           {kNoIriColSet, "6", "9", false},
                        {kNoIriColKey, "1", "2", true},           {kNoIriColStart, "00:02:00:00", "00:02:00:00", true},
                        {kNoIriColEnd, "00:00:00:00", "00:02:00:00", false}, {kNoIriColLen, "99.5", "100", true},
                        {kNoIriColLen, "100.5", "200", false},    {kNoIriColDescription, "a", "z", false}};
  for (const Case& c : cases) {
    RecordFilterTable.fields[0] = c.column;
    RecordFilterTable.from[0] = c.from;
    RecordFilterTable.to[0] = c.to;
    EXPECT_EQ(PassesNoIriFilters(s, 1), c.passes) << c.column << " " << c.from;
    // With a count of 0 the filled row is not looked at, so every section passes.
    EXPECT_TRUE(PassesNoIriFilters(s, 0));
  }
}

// The save before raw processing that cannot write a set's file: the
// table stays as the user left it, still unsaved, and its sections still
// hold back the IRI; nothing is loaded over it.
TEST_F(NoIriTableTest, AFailedSaveBeforeProcessingKeepsTheTableUnsaved) {
  const std::string path = PutSetFile(5, "!5!1!1!2!3!\r\n");
  PutSetFile(6, "!6!1!4!5!6!\r\n");
  ReloadNoIriSet(5);
  NoIriTable.push_back({5, 700, 800, 2, 9});
  NoIriChanged = 1;
  DatabaseSetTable[0] = 5;
  DatabaseSetTable[1] = 6;
  DatabaseSetTableCount = 2;
  ::chmod(path.c_str(), 0444);
  // The changed flag makes this load save first. That save fails on the file of set 5, and the
  // load has to stop there, since going on would replace the only copy of section 700 to 800.
  ReloadAllNoIriFiles();
  ::chmod(path.c_str(), 0644);
  EXPECT_EQ(kvtest::ReadFile(path), "!5!1!1!2!3!\r\n");
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_NE(script::Messages()[0].find("Can't write the No IRI file " + path), std::string::npos);
  EXPECT_EQ(NoIriChanged, 1);
  ASSERT_EQ(NoIriTable.size(), 2u);
  EXPECT_EQ(NoIriTable[1].startImage, 700);
  EXPECT_EQ(NoIriLoadedSet, 5);
  // Image 750 lies only in the section that was never saved, so the 1 proves that the table in
  // memory is still the one consulted.
  EXPECT_EQ(IsImageInNoIriSection(5, 750), 1);
  // Once it can be written, the next save writes the sections kept.
  SaveNoIriDatabase(nullptr);
  EXPECT_EQ(kvtest::ReadFile(path), "!5!1!1!2!3!\r\n!5!2!700!800!9!\r\n");
  EXPECT_EQ(NoIriChanged, 0);
}

TEST_F(NoIriTableTest, AReloadAsksAboutUnsavedSections) {
  PutSetFile(5, "!5!1!1!2!3!\r\n");
  PutSetFile(6, "!6!1!4!5!6!\r\n");
  ReloadNoIriSet(5);
  NoIriTable.push_back({5, 7, 8, 2, 9});
  NoIriChanged = 1;
  // Answers are queued before the call, because the question is asked and answered inside
  // ReloadNoIriSet.
  script::Push("PRESS 2");  // Cancel: nothing changes
  ReloadNoIriSet(6);
  EXPECT_EQ(NoIriTable.size(), 2u);
  EXPECT_EQ(NoIriChanged, 1);
  script::Push("PRESS 1");  // Yes: saved, then set 6 loaded
  ReloadNoIriSet(6);
  EXPECT_EQ(kvtest::ReadFile(NoIriFilePath(5)), "!5!1!1!2!3!\r\n!5!2!7!8!9!\r\n");
  ASSERT_EQ(NoIriTable.size(), 1u);
  EXPECT_EQ(NoIriTable[0].set, 6);
  EXPECT_EQ(NoIriChanged, 0);
  // Before raw processing: saved without a question, every set loaded in order.
  NoIriTable[0].key = 4;
  NoIriChanged = 1;
  DatabaseSetTable[0] = 6;
  DatabaseSetTable[1] = 5;
  DatabaseSetTableCount = 2;
  // The message count is taken before the load and compared after it, which shows that this path
  // saves set 6 without asking.
  const size_t asked = script::Messages().size();
  ReloadAllNoIriFiles();
  EXPECT_EQ(script::Messages().size(), asked);
  EXPECT_EQ(kvtest::ReadFile(NoIriFilePath(6)), "!6!4!4!5!6!\r\n");
  // Sets are loaded in the order of DatabaseSetTable, not by number: the one section of set 6
  // comes first, then the two of set 5, so the last record has key 2.
  ASSERT_EQ(NoIriTable.size(), 3u);
  EXPECT_EQ(NoIriTable[0].set, 6);
  EXPECT_EQ(NoIriTable[2].key, 2);
  EXPECT_EQ(NoIriLoadedSet, 0);
}

TEST_F(NoIriTableTest, DeleteFilesRemovesEverySetsFileAndKeepsTheTable) {
  PutSetFile(5, "!5!1!1!2!3!\r\n");
  PutSetFile(6, "!6!1!1!2!3!\r\n");
  DatabaseSetTable[0] = 5;
  DatabaseSetTable[1] = 6;
  DatabaseSetTableCount = 2;
  NoIriTable = {{5, 1, 2, 1, 3}};
  // The sets to clear come from DatabaseSetTable, so both files go although the table holds a
  // section of set 5 only.
  DeleteAllNoIriFiles();
  EXPECT_FALSE(FileExists(NoIriFilePath(5)));
  EXPECT_FALSE(FileExists(NoIriFilePath(6)));
  EXPECT_EQ(NoIriTable.size(), 1u);
}

}  // namespace
