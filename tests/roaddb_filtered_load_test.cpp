// What a load leaves besides the records: the district pick list, and the
// name a filtered table is saved under.
#include "platform/script.h"
#include "roaddb/filters.h"
#include "roaddb/pick_lists.h"
#include "roaddb/record.h"
#include "roaddb/sec_commands.h"
#include "roaddb/sec_file.h"
#include "roaddb/settings.h"
#include "shell/db_messages.h"
#include "shell/folders.h"
#include "shell/settings.h"
#include "test_util.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace kv;

namespace {

// A 39-field line with the record number, district and road.
std::string RoaddbFilteredLoadLine(int number, int district, const std::string& road) {
  return "!" + std::to_string(number) + "!0!0!!!!" + std::to_string(district) + "!2!" + road +
         "!A!B!1.000000!2.000000!1.000000!2.000000!I!0!0!0!0!"
         "0.000000000000!0.000000000000!0.000000000000!0.000000000000!0!0!0!0!0!"
         "5280!1!N!12!0!1!0!A!0.000000!!\n";
}

std::vector<int> Districts() { return {DistrictList.begin(), DistrictList.begin() + DistrictCount}; }

class FilteredLoadTest : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    Reset();
  }
  void TearDown() override {
    Reset();
    ScriptedTest::TearDown();
  }
  static void Reset() {
    for (int32_t i = 0; i < 64; ++i) RoadSectionTable[size_t(i)] = {};
    RoadSectionCount = CurrentRecord = SelectionEndRecord = TopRecord = 0;
    RecordFilterCount = 0;
    RecordFiltersUsed = 0;
    DistrictCount = 0;
    DbErrorLevel = 0;
    DbErrorText.clear();
  }
  static void Load(const std::string& path, int32_t position, int filters = kLoadWithoutFilters) {
    FileDialogPath = path;
    LoadRoadSectionFile(position, filters);
  }
  // The answers of "Use Filters ?" with one filter on the road, then no more.
  static void PushRoadFilter(const std::string& road) {
    for (const std::string& line :
         {std::string("PRESS 1"), std::string("SELECT 1263 8"), std::string("PRESS 1"), "SET 1264 " + road,
          std::string("PRESS 1"), std::string("PRESS 7")})
      script::Push(line);
  }
  kvtest::TempDir dir;
};

}  // namespace

// Every load rebuilds the district list from the whole table: a new
// database, a file inserted after it, and a filtered load.
TEST_F(FilteredLoadTest, EveryLoadListsTheDistrictsOfTheTable) {
  const std::string two = dir.path() + "two.sec", more = dir.path() + "more.sec";
  kvtest::WriteFile(two, RoaddbFilteredLoadLine(1, 7, "SR 7") + RoaddbFilteredLoadLine(2, 3, "US 50") + RoaddbFilteredLoadLine(3, 7, "SR 7"));
  kvtest::WriteFile(more, RoaddbFilteredLoadLine(4, 12, "FM 9") + RoaddbFilteredLoadLine(5, 3, "US 50"));

  Load(two, 0);
  ASSERT_EQ(RoadSectionCount, 3);
  EXPECT_EQ(Districts(), (std::vector<int>{7, 3}));

  Load(more, 0);  // inserted after the first record: 7, 12, 3, 3, 7
  ASSERT_EQ(RoadSectionCount, 5);
  EXPECT_EQ(Districts(), (std::vector<int>{7, 12, 3}));

  Reset();
  RecordFilterTable.fields[0] = 8;
  RecordFilterTable.from[0] = "us";
  RecordFilterTable.to[0] = "";
  RecordFilterCount = 1;
  Load(two, 0, kLoadWithFilters);
  ASSERT_EQ(RoadSectionCount, 1);
  EXPECT_EQ(Districts(), (std::vector<int>{3}));
}

// Opening with a filter that kept part of the file names the table "*", so
// that the save asks for a name; that holds when the load stopped on a bad
// line too, since the records read so far stay in the table.
TEST_F(FilteredLoadTest, AFilteredOpenIsNeverSavedUnderTheNameOfTheWholeFile) {
  const std::string good = RoaddbFilteredLoadLine(1, 7, "SR 7") + RoaddbFilteredLoadLine(2, 3, "US 50") + RoaddbFilteredLoadLine(3, 7, "SR 7");
  kvtest::WriteFile(dir.path() + "ROADS.sec", good);
  kvtest::WriteFile(dir.path() + "BROKEN.sec", good + "!1!2!3!\n" + RoaddbFilteredLoadLine(4, 7, "SR 7"));
  struct Case {
    const char* file;
    bool filtered;
    int32_t records;
    const char* name;  // RoadSectionDbName afterwards
    const char* message;
    const char* readInPart;  // said after the message, behind the file's path
  };
  const Case cases[] = {
      {"ROADS.sec", false, 3, "ROADS.sec", nullptr, nullptr},
      {"ROADS.sec", true, 2, "*", nullptr, nullptr},
      {"BROKEN.sec", true, 2, "*", "|ERROR. Invalid number of data fields (3) in this file. Rec:3",
       " was read only in part: line 4 cannot be read; the lines from it on are not loaded. 2 records loaded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.filtered ? " filtered" : ""));
    Reset();
    script::ClearMessages();
    DataPath = dir.path();
    RoadSectionDbName = c.file;
    if (c.filtered) PushRoadFilter("sr 7");
    else script::Push("PRESS 7");
    OpenRoadSectionFile();
    EXPECT_EQ(RoadSectionCount, c.records);
    EXPECT_EQ(RoadSectionDbName, c.name);
    std::vector<std::string> expected;
    if (c.message) expected.push_back(std::string(c.message) + "\n" + dir.path() + c.file + c.readInPart);
    EXPECT_EQ(script::Messages(), expected);
  }
}
