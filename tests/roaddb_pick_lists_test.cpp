// The location pick lists: distinct values in first-seen order, the
// duplicate rules of each list, the record choices and the capacities.
#include "roaddb/pick_lists.h"
#include "roaddb/record.h"
#include "test_util.h"

#include <string>
#include <vector>

using namespace kv;

namespace {

// Checks the functions that scan RoadSectionTable and collect values for pick lists into global
// arrays, each with a count of its valid entries. Tests describe rows as short Section values,
// Load copies them into the table, and Entries copies the valid part of a list for comparison.
// Some lists share storage: record ids are counted in DirectionCount, and route keys and route
// names also write RoadList. A result must therefore be checked before another call that uses the
// same array or count.
struct Section {
  int di, co;
  const char* road;
  char dd;
  int id1 = 0, id2 = 0;
  const char* txt = "";
  char d = 0;
  float posts[4] = {0, 0, 0, 0};
};

class PickListTest : public ::testing::Test {
 protected:
  void SetUp() override { Load({}); }
  void TearDown() override {
    Load({});
    // The chosen route and direction are inputs to the route lists and are not part of the table,
    // so Load does not reset them.
    ChosenRouteName.clear();
    ChosenDirection = 0;
  }
  static void Load(const std::vector<Section>& sections) {
    // Resets the rows of the previous load, so it must run while RoadSectionCount still holds the
    // old number.
    for (int32_t i = 0; i < RoadSectionCount; ++i) RoadSectionTable[size_t(i)] = RoadSectionRecord{};
    RoadSectionCount = int32_t(sections.size());
    for (size_t i = 0; i < sections.size(); ++i) {
      const Section& s = sections[i];
      RoadSectionRecord& r = RoadSectionTable[i];
      r = RoadSectionRecord{};
      // District and county are stored in one byte, so test values must stay within 0 to 255.
      r.Di = uint8_t(s.di);
      r.Co = uint8_t(s.co);
      SetTextMember(r.Road, s.road);
      r.DD = s.dd;
      r.NumID1 = s.id1;
      r.NumID2 = s.id2;
      SetTextMember(r.TxtID1, s.txt);
      r.D = s.d;
      // The four posts are in the order from and to of the Rf pair, then from and to of the Di
      // pair.
      r.FRfPost = s.posts[0];
      r.TRfPost = s.posts[1];
      r.FDiPost = s.posts[2];
      r.TDiPost = s.posts[3];
    }
  }
  template <class List>
  static std::vector<typename List::value_type> Entries(const List& list, int32_t count) {
    // Entries past the count may be left over from an earlier call, so only the first count
    // entries are compared.
    return {list.begin(), list.begin() + count};
  }
};

using Texts = std::vector<std::string>;

TEST_F(PickListTest, EmptyTableGivesEmptyLists) {
  // Starts the counts at a wrong value, so the zeros below prove that each function resets its own
  // count.
  DistrictCount = CountyCount = RoadCount = DirectionCount = MilepointRangeCount = 5;
  RouteKeyCount = SubKeyCount = RouteNameCount = KeyDirectionCount = KeyMilepointCount = 5;
  ListDistricts();
  ListCounties(-1);
  ListRoads(-1, -1);
  ListDirections(-1, -1, -1, "");
  ListMilepointRanges(-1, -1, "", "I");
  ListRouteKeys();
  ListSubKeys(0);
  ListRouteNames();
  ListKeyDirections(0, 0);
  ListKeyMilepoints(0, 0, 'E');
  for (int32_t n : {DistrictCount, CountyCount, RoadCount, DirectionCount, MilepointRangeCount, RouteKeyCount,
                    SubKeyCount, RouteNameCount, KeyDirectionCount, KeyMilepointCount})
    EXPECT_EQ(n, 0);
  ListRecordIds(-1, -1, -1, "");
  EXPECT_EQ(DirectionCount, 0);
}

TEST_F(PickListTest, DistrictsAndCountiesInFirstSeenOrder) {
  Load({{5, 31, "A", 'I'}, {4, 12, "A", 'I'}, {5, 30, "A", 'I'}, {4, 13, "A", 'I'}, {4, 12, "A", 'I'}});
  ListDistricts();
  EXPECT_EQ(Entries(DistrictList, DistrictCount), (std::vector<uint8_t>{5, 4}));
  ListCounties(4);
  EXPECT_EQ(Entries(CountyList, CountyCount), (std::vector<uint8_t>{12, 13}));
  // A district of -1 takes every district, and the order is that of the rows, not of the numbers.
  ListCounties(-1);
  EXPECT_EQ(Entries(CountyList, CountyCount), (std::vector<uint8_t>{31, 12, 30, 13}));
  ListCounties(9);
  EXPECT_EQ(CountyCount, 0);
}

TEST_F(PickListTest, RoadsIgnoreCaseAndKeepTheFirstSpelling) {
  // "us 5" repeats "US 5" in another case, "Us 50" only begins like it, and two rows lie in
  // another county or district.
  Load({{1, 1, "US 5", 'I'}, {1, 1, "us 5", 'D'}, {1, 1, "", 'I'}, {1, 2, "SR 7", 'I'}, {1, 1, "", 'I'},
        {2, 1, "FM 9", 'I'}, {1, 1, "Us 50", 'I'}});
  ListRoads(1, 1);
  EXPECT_EQ(Entries(RoadList, RoadCount), (Texts{"US 5", "", "", "Us 50"}))
      << "two empty names never compare equal";
  ListRoads(-1, -1);
  EXPECT_EQ(Entries(RoadList, RoadCount), (Texts{"US 5", "", "SR 7", "", "FM 9", "Us 50"}));
}

TEST_F(PickListTest, DirectionsOfARoadContainingTheText) {
  // The text may occur anywhere in the name and in any case, so "US 50" is found by "US 5". "SR 7"
  // appears only when the road flag is negative.
  Load({{1, 1, "US 5", 'I'}, {1, 1, "US 50", 'D'}, {1, 1, "us 5", 'I'}, {1, 1, "SR 7", 'X'}, {1, 1, "US 5", 'i'}});
  ListDirections(1, 1, 0, "US 5");
  EXPECT_EQ(Entries(DirectionList, DirectionCount), (Texts{"I", "D", "i"})) << "letters compare as bytes";
  ListDirections(1, 1, -1, "US 5");
  EXPECT_EQ(Entries(DirectionList, DirectionCount), (Texts{"I", "D", "X", "i"})) << "a road flag below 0 takes any road";
}

TEST_F(PickListTest, RecordIdsShareTheDirectionCount) {
  Load({{1, 1, "US 5", 'I', 30}, {1, 1, "US 50", 'D', 10}, {1, 1, "US 5", 'I', 30}, {1, 2, "US 5", 'I', 20}});
  ListRecordIds(1, 1, 0, "us 5");
  // The ids have their own array but use DirectionCount, so the count of an earlier direction list
  // is lost. The second 30 is a duplicate, and 20 is in another county.
  EXPECT_EQ(Entries(RecordIdList, DirectionCount), (std::vector<int32_t>{30, 10}));
}

TEST_F(PickListTest, MilepointRangesOfTheWholeRoadName) {
  Section a{1, 1, "US 5", 'i'};
  float pa[4] = {1.5f, 2.5f, 101.2f, 102.2f};
  std::copy(pa, pa + 4, a.posts);
  Section b = a;
  b.road = "US 50";
  Section c = a;
  c.dd = 'I';  // the same text: upper-cased letter
  Section d = a;
  d.dd = 'D';
  Load({a, b, c, d});
  ListMilepointRanges(1, 1, "us 5", "i");
  // Rows a and c produce the same text and become one entry. "US 50" is left out because this list
  // compares the whole name, unlike the direction list.
  ASSERT_EQ(MilepointRangeCount, 1);
  EXPECT_EQ(MilepointRangeList[0], "   1.500-   2.500   101.200- 102.200    I");
  ListMilepointRanges(1, 1, "US 5", "D");
  ASSERT_EQ(MilepointRangeCount, 1);
  ListMilepointRanges(1, 1, "US", "I");
  EXPECT_EQ(MilepointRangeCount, 0);
}

TEST_F(PickListTest, MilepointRangesByRecordId) {
  Section a{1, 1, "US 5", 'I', 7};
  a.posts[2] = 1;
  Section b{1, 1, "US 5", 'I', 8};
  b.posts[2] = 2;
  Load({a, b});
  // Both rows share road and direction, so only the record id 8 tells them apart.
  ListMilepointRangesAlt(1, 1, "US 5", 8);
  ASSERT_EQ(MilepointRangeCount, 1);
  EXPECT_EQ(MilepointRangeList[0], "   0.000-   0.000     2.000-   0.000    I");
}

TEST_F(PickListTest, RouteKeysAndSubKeys) {
  Load({{1, 1, "", 'I', 500, 2, "FIRST"}, {1, 1, "", 'I', 400, 1, "OTHER"}, {1, 1, "", 'I', 500, 1, "LATER"},
        {1, 1, "", 'I', 500, 2, "AGAIN"}});
  ListRouteKeys();
  EXPECT_EQ(Entries(RouteKeyList, RouteKeyCount), (std::vector<int32_t>{500, 400}));
  // RoadList is filled alongside the keys with the text of the first row that has each key, so
  // "LATER" and "AGAIN" do not replace "FIRST".
  EXPECT_EQ(RoadList[0], "FIRST");
  EXPECT_EQ(RoadList[1], "OTHER");
  ListSubKeys(500);
  EXPECT_EQ(Entries(SubKeyList, SubKeyCount), (std::vector<int32_t>{2, 1}));
}

TEST_F(PickListTest, RouteNamesListedWhenAnEntryOccursInThem) {
  Load({{1, 1, "Main", 'I', 0, 0, "IH35"}, {1, 1, "Loop", 'I', 0, 0, "ih35-n"}, {1, 1, "Spur", 'I', 0, 0, "US90"},
        {1, 1, "Old", 'I', 0, 0, ""}, {1, 1, "New", 'I', 0, 0, "H3"}});
  ListRouteNames();
  // A name is skipped when an entry already listed occurs in it: "ih35-n" contains "IH35". "H3" is
  // kept, as it is itself part of an entry and not the reverse, and the empty entry blocks
  // nothing.
  EXPECT_EQ(Entries(RouteNameList, RouteNameCount), (Texts{"IH35", "US90", "", "H3"}));
  // The roads stay in step with the route names by index, so the skipped row's "Loop" is missing
  // too.
  EXPECT_EQ(Entries(RoadList, RouteNameCount), (Texts{"Main", "Spur", "Old", "New"}));
}

TEST_F(PickListTest, KeyDirectionsAndMilepoints) {
  Section a{1, 1, "", 'I', 9, 1, "", 'e'};
  a.posts[2] = 1;
  a.posts[3] = 2;
  Section b = a;
  b.d = 'E';
  b.posts[2] = 3;
  Section c = a;
  c.d = 'W';
  Section other = a;
  other.id2 = 2;
  other.d = 'N';
  Load({a, b, c, other, a});
  ListKeyDirections(9, 1);
  // Directions are listed in upper case, so 'e' and 'E' become one entry. 'N' belongs to sub key 2
  // and is not listed.
  EXPECT_EQ(Entries(KeyDirectionList, KeyDirectionCount), (Texts{"E", "W"}));
  // Unlike the direction list, this compares the letter exactly: row b with 'E' and post 3 is left
  // out, and the repeated row a adds no second entry.
  ListKeyMilepoints(9, 1, 'e');
  ASSERT_EQ(KeyMilepointCount, 1) << "the direction letter's case counts";
  EXPECT_EQ(MilepointRangeList[0], "   1.000-   2.000");
}

TEST_F(PickListTest, RouteDirectionsOnlyForTheCorsaltProfile) {
  Section a{1, 1, "", 'D', 0, 0, "RT 12 NORTH"};
  a.posts[2] = 1;
  a.posts[3] = 2;
  Section b{1, 1, "", 'I', 0, 0, "rt 12"};
  Section c = a;  // the same milepoints again
  Section d{1, 1, "", 'D', 0, 0, "RT 13"};
  Load({a, b, c, d});
  ChosenRouteName = "Rt 12";
  ChosenDirection = 'd';
  // Nonzero counts show that the calls below empty the lists under another profile instead of
  // leaving them alone.
  DirectionCount = MilepointRangeCount = 3;
  ListRouteDirections();
  ListSectionMilepoints();
  EXPECT_EQ(DirectionCount, 0);
  EXPECT_EQ(MilepointRangeCount, 0);

  // The profile is recognised in any case and with text after it. "RT 12 NORTH" and "rt 12" both
  // contain the chosen route name, while "RT 13" does not.
  ListRouteDirections("CORSALT County");
  EXPECT_EQ(Entries(DirectionList, DirectionCount), (Texts{"D", "I"}));
  ListSectionMilepoints("Corsalt");
  // Row c has the same milepoints as row a and is dropped, and the chosen 'd' finds rows stored
  // with 'D'.
  EXPECT_EQ(Entries(MilepointRangeList, MilepointRangeCount), (Texts{"   1.000 -    2.000"}));
}

TEST_F(PickListTest, CapacitiesStopTheLists) {
  std::vector<Section> many;
  // Section keeps only a pointer to the road name, so this vector owns the text. It has its full
  // size from the start, because growing it could move the strings and leave the pointers
  // dangling.
  std::vector<std::string> names(1100);
  for (int i = 0; i < 1100; ++i) {
    names[size_t(i)] = "R" + std::to_string(i);
    // Gives 1100 different roads and ids, 256 districts and 120 direction letters. Adding 1 keeps
    // the letter from being zero.
    Section s{i % 256, i % 256, names[size_t(i)].c_str(), char(i % 120 + 1), i};
    many.push_back(s);
  }
  Load(many);
  ListRoads(-1, -1);
  EXPECT_EQ(RoadCount, kPickListCapacity);
  EXPECT_EQ(RoadList[999], "R999");
  ListDirections(-1, -1, -1, "");
  EXPECT_EQ(DirectionCount, kDirectionListCapacity);
  // Row 99 has the letter 99 % 120 + 1 = 100, and no letter repeats before it.
  EXPECT_EQ(DirectionList[99], std::string(1, char(100)));
  ListRecordIds(-1, -1, -1, "");
  // The record ids run to the larger capacity, so after this call DirectionCount can exceed the
  // size of the direction list and must not be used to walk it.
  EXPECT_EQ(DirectionCount, kPickListCapacity);
  ListRouteKeys();
  EXPECT_EQ(RouteKeyCount, kPickListCapacity);
  ListDistricts();
  // One byte allows 256 districts, so this list ends before its capacity is reached.
  EXPECT_EQ(DistrictCount, 256);
}

TEST_F(PickListTest, LongRoadNamesKeepTheirCapacity) {
  // The name has 24 characters and must come through the record's text member and the list without
  // being cut.
  Load({{1, 1, "ABCDEFGHIJKLMNOPQRSTUVWX", 'I'}});
  ListRoads(-1, -1);
  EXPECT_EQ(RoadList[0], "ABCDEFGHIJKLMNOPQRSTUVWX");
  EXPECT_EQ(PickListDirection(0), 'I');
}

}  // namespace
