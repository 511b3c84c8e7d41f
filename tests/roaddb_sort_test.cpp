// The sort machinery: the value comparison, the comparison of road-section
// records by field, the sort-field dialog, the passes over several keys and
// the sort of the marked records.
#include "shell/settings.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "roaddb/sort.h"
#include "test_util.h"

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

using namespace kv;

namespace {

// The sort reads its input from globals: the record table, the marked record range, the list of
// marked fields and the direction. The fixture sets all of them to a known state around each test,
// and the dialog is answered by scripted steps pushed before the sort is called.
class SortTest : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    InitFieldCaptions();
    SortDescending = 0;
    MetricUnits = 0;
    RoadSectionsChanged = 0;
    MarkedFieldCount = 0;
    Records(0);
  }
  void TearDown() override {
    Records(0);
    MarkedFieldCount = 0;
    SortDescending = 0;
    ScriptedTest::TearDown();
  }
  // Blanks the first 40 records, sets the count to n and marks all n of them, both ends included.
  // A test may use at most 40 records. The marked fields are left as they are, so a test can set
  // up its records again and sort by the same keys.
  static void Records(int32_t n) {
    for (int32_t i = 0; i < 40; ++i) RoadSectionTable[size_t(i)] = RoadSectionRecord{};
    RoadSectionCount = n;
    CurrentRecord = 0;
    SelectionEndRecord = n > 0 ? n - 1 : 0;
  }
  // The order of the list is the order of the keys, the first field being the one sorted first.
  static void Mark(std::initializer_list<int> fields) {
    MarkedFieldCount = 0;
    for (int f : fields) MarkedFieldList[size_t(MarkedFieldCount++)] = f;
  }
  // NumID1 of records first..last, the identity the tests follow.
  static std::vector<int32_t> Ids(int32_t first = 0, int32_t last = -1) {
    // A negative last means up to the end of the table. With no records it becomes -1, the loop
    // does not run and the list is empty.
    if (last < 0) last = RoadSectionCount - 1;
    std::vector<int32_t> ids;
    for (int32_t i = first; i <= last; ++i) ids.push_back(RoadSectionTable[size_t(i)].NumID1);
    return ids;
  }
  static RoadSectionRecord& R(int i) { return RoadSectionTable[size_t(i)]; }
};

using IdList = std::vector<int32_t>;

TEST(CompareSortValues, SignAndDirection) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double a, b;
    int ascending;
  };
  // A NaN sorts below every number and is equal to another NaN. With plain comparisons it would
  // seem equal to everything, and the sort would have no consistent order to work with. Descending
  // turns each result round, so a NaN then comes last.
  const Case cases[] = {{1, 2, -1}, {2, 1, 1}, {3, 3, 0}, {-0.0, 0.0, 0}, {nan, 1, -1}, {1, nan, 1}, {nan, nan, 0}};
  for (const Case& c : cases) {
    SortDescending = 0;
    EXPECT_EQ(CompareSortValues(c.a, c.b), c.ascending) << c.a << " " << c.b;
    SortDescending = 1;
    EXPECT_EQ(CompareSortValues(c.a, c.b), -c.ascending) << c.a << " " << c.b;
  }
  SortDescending = 0;
}

TEST(CompareSortTexts, IgnoresCase) {
  SortDescending = 0;
  EXPECT_EQ(CompareSortTexts("abc", "ABC"), 0);
  EXPECT_LT(CompareSortTexts("abc", "ABD"), 0);
  EXPECT_LT(CompareSortTexts("ab", "abc"), 0);
  // As an unsigned byte 0xE9 is 233, above "z" at 122. Compared as signed characters it would be
  // negative and come first.
  EXPECT_GT(CompareSortTexts("\xE9", "z"), 0) << "bytes compare unsigned";
  SortDescending = 1;
  EXPECT_GT(CompareSortTexts("abc", "ABD"), 0);
  SortDescending = 0;
}

TEST_F(SortTest, FieldValues) {
  struct Case {
    int field;
    std::function<void(RoadSectionRecord&, RoadSectionRecord&)> fill;  // a, b
    int result;  // sign of the ascending comparison of a with b
  };
  // Several fields sort by a value worked out from the record. Field 70 is the mean of the two IRI
  // values cut to a whole number, so 85 and 84 equal 84 and 84. Field 782 is the sampled share of
  // the surveyed length, 500 of 1000 against 400 of 1000. Field 130 goes by the unit label, so
  // kind 9 can come before kind 2. Fields 800 and -1 have no order and give 0.
  const std::vector<Case> cases = {
      {0, [](auto& a, auto& b) { a.NumID1 = -5; b.NumID1 = 3; }, -1},
      {8, [](auto& a, auto& b) { SetTextMember(a.Road, "us 5"); SetTextMember(b.Road, "US 5"); }, 0},
      {20, [](auto& a, auto& b) { SetTextMember(a.Comments, "abc"); SetTextMember(b.Comments, "ABD"); }, -1},
      {6, [](auto& a, auto& b) { a.Di = 200; b.Di = 100; }, 1},
      {48, [](auto& a, auto& b) { a.Flags[0] = -1; b.Flags[0] = 1; }, -1},
      {101, [](auto& a, auto& b) { a.FaultCount = 4000000000u; b.FaultCount = 1; }, 1},
      {15, [](auto& a, auto& b) { a.DD = 'D'; b.DD = 'I'; }, -1},
      {13, [](auto& a, auto& b) { a.FDiPost = 1.5f; b.FDiPost = 1.25f; }, 1},
      {21, [](auto& a, auto& b) { a.StartLat = 0.5; b.StartLat = 0.5000001; }, -1},
      {32, [](auto& a, auto& b) { a.Svy = 120; a.Len = 100; b.Svy = 1000; b.Len = 990; }, 1},
      {70, [](auto& a, auto& b) { a.IriLeft = 85; a.IriRight = 84; b.IriLeft = 84; b.IriRight = 84; }, 0},
      {74, [](auto& a, auto& b) { a.IriLeft = 86; a.IriRight = 84; b.IriLeft = 84; b.IriRight = 85; }, 1},
      {72, [](auto& a, auto& b) { a.IriLeft = 50; b.IriLeft = 60; }, -1},
      {87, [](auto& a, auto& b) { a.RutLeft = 300; b.RutLeft = 200; }, 1},
      {110, [](auto& a, auto& b) { a.Fault2High = 1; b.Fault2High = 2; a.FaultHigh = 9; }, -1},
      {782, [](auto& a, auto& b) { a.Svy = 1000; a.LengSam = 500; b.Svy = 1000; b.LengSam = 400; }, 1},
      // A record without surveyed length samples nothing.
      {782, [](auto& a, auto& b) { a.Svy = 0; a.LengSam = 500; b.Svy = 1000; b.LengSam = 1; }, -1},
      {782, [](auto& a, auto& b) { a.Svy = 1000; a.LengSam = 1; b.Svy = -4; b.LengSam = 50; }, 1},
      // Distress slot 0: the unit label of the kind, then extents and bytes.
      {130, [](auto& a, auto& b) { a.DistressGroups[0][kGroupKind] = 1; b.DistressGroups[0][kGroupKind] = 0; }, -1},
      {130, [](auto& a, auto& b) { a.DistressGroups[0][kGroupKind] = 9; b.DistressGroups[0][kGroupKind] = 2; }, -1},
      {131, [](auto& a, auto& b) { a.ExtL[0] = 10; b.ExtL[0] = 5; }, 1},
      {142, [](auto& a, auto& b) { a.DistressGroups[0][kGroupPntS] = 200; b.DistressGroups[0][kGroupPntS] = 3; }, 1},
      {800, [](auto& a, auto& b) { a.NumID1 = 1; b.NumID1 = 2; }, 0},
      {-1, [](auto&, auto&) {}, 0},
  };
  for (const Case& c : cases) {
    RoadSectionRecord a, b;
    c.fill(a, b);
    SortDescending = 0;
    int r = CompareRoadRecordsByField(a, b, c.field);
    // Only the sign is compared, because a text comparison may return a number of any size.
    EXPECT_EQ((r > 0) - (r < 0), c.result) << "field " << c.field;
    SortDescending = 1;
    r = CompareRoadRecordsByField(a, b, c.field);
    EXPECT_EQ((r > 0) - (r < 0), -c.result) << "field " << c.field << " descending";
  }
  SortDescending = 0;
}

// Years are stored with two digits, so 2000 is year 0 and 1999 is year 99. The century must be
// compared first, or the two records of 1999 would come last; hour and minute then decide within a
// day. The result is 08:00 and 23:59 of 1999, then 00:00 and 00:01 of 2000.
TEST_F(SortTest, DatesAcrossCenturies) {
  auto date = [](RoadSectionRecord& r, int century, int year, int month, int day, int hour, int minute) {
    r.Flags[kCenturyFlag] = int8_t(century);
    r.SurveyYear = int8_t(year);
    r.SurveyMonth = int8_t(month);
    r.SurveyDay = int8_t(day);
    r.SurveyHour = int8_t(hour);
    r.SurveyMinute = int8_t(minute);
  };
  Records(4);
  R(0).NumID1 = 1, date(R(0), 20, 0, 1, 1, 0, 0);      // 01/01/2000 00:00
  R(1).NumID1 = 2, date(R(1), 19, 99, 12, 31, 23, 59); // 12/31/1999 23:59
  R(2).NumID1 = 3, date(R(2), 20, 0, 1, 1, 0, 1);      // 01/01/2000 00:01
  R(3).NumID1 = 4, date(R(3), 19, 99, 12, 31, 8, 0);   // 12/31/1999 08:00
  Mark({44});
  script::Push("PRESS 1");
  SortMarkedRecords();
  EXPECT_EQ(Ids(), (IdList{4, 2, 1, 3}));
}

TEST_F(SortTest, WarnsWhenFewerThanTwoRecordsAreMarked) {
  Records(3);
  R(0).NumID1 = 3;
  R(1).NumID1 = 1;
  Mark({0});
  // The range covers one record only. The warning comes before the dialog opens, so no dialog
  // answer has to be pushed.
  CurrentRecord = SelectionEndRecord = 1;
  SortMarkedRecords();
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "|WARNING. Mark records to sort first");
  EXPECT_EQ(Ids(), (IdList{3, 1, 0}));
  EXPECT_EQ(RoadSectionsChanged, 0);
}

TEST_F(SortTest, TwoMarkedRecordsAreSorted) {
  Records(4);
  for (int i = 0; i < 4; ++i) R(i).NumID1 = 10 - i;
  Mark({0});
  // Both ends belong to the range, so records 1 and 2, with numbers 9 and 8, change places while
  // 10 and 7 stay outside the sort.
  CurrentRecord = 1;
  SelectionEndRecord = 2;
  script::Push("PRESS 1");
  SortMarkedRecords();
  EXPECT_EQ(Ids(), (IdList{10, 8, 9, 7})) << "only the marked range moves";
  EXPECT_EQ(RoadSectionsChanged, 1);
  EXPECT_TRUE(script::Messages().empty());
}

// Only a sort that moves a record leaves the table to be saved: a range
// already in the order asked for is left as it stood, unchanged.
TEST_F(SortTest, OnlyASortThatMovesARecordMarksTheTableChanged) {
  struct Case {
    const char* what;
    IdList ids;
    const char* answer;  // the direction box: 1 ascending, 0 descending
    IdList sorted;
    int changed;
  };
  const Case cases[] = {
      {"already ascending", {1, 2, 3, 4}, "CHECK 1862 1", {1, 2, 3, 4}, 0},
      {"already descending", {4, 3, 2, 1}, "CHECK 1862 0", {4, 3, 2, 1}, 0},
      {"one out of place", {1, 3, 2, 4}, "CHECK 1862 1", {1, 2, 3, 4}, 1},
      {"reversed", {1, 2, 3, 4}, "CHECK 1862 0", {4, 3, 2, 1}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Records(int32_t(c.ids.size()));
    for (size_t i = 0; i < c.ids.size(); ++i) R(int(i)).NumID1 = c.ids[i];
    Mark({0});
    RoadSectionsChanged = 0;
    // The direction box has to be answered before "PRESS 1", which closes the dialog and starts
    // the sort.
    script::Push(c.answer);
    script::Push("PRESS 1");
    SortMarkedRecords();
    EXPECT_EQ(Ids(), c.sorted);
    EXPECT_EQ(RoadSectionsChanged, c.changed);
  }
}

TEST_F(SortTest, LaterKeysSortOnlyRunsEqualOnTheEarlierKeys) {
  // Road ascending, then "Comments" descending, then NumID2 ascending.
  struct Row {
    int id;
    const char* road;
    const char* comment;
    int sub;
  };
  const Row rows[] = {
      {1, "SR 7", "b", 2}, {2, "us 50", "a", 1}, {3, "SR 7", "B", 1}, {4, "US 50", "c", 9},
      {5, "sr 7", "a", 5}, {6, "US 50", "a", 0}, {7, "FM 9", "z", 3},
  };
  Records(7);
  for (int i = 0; i < 7; ++i) {
    R(i).NumID1 = rows[i].id;
    SetTextMember(R(i).Road, rows[i].road);
    SetTextMember(R(i).Comments, rows[i].comment);
    R(i).NumID2 = rows[i].sub;
  }
  Mark({8, 20, 1});
  // 1862, 1864 and 1866 are the direction boxes of the first three keys; 1 is ascending and 0
  // descending. SortKeyDescending stores the reverse, so an unchecked box becomes 1 there.
  script::Push("CHECK 1862 1");
  script::Push("CHECK 1864 0");
  script::Push("CHECK 1866 1");
  script::Push("PRESS 1");
  SortMarkedRecords();
  // FM 9; SR 7: b/B (sub 1 then 2), a; US 50: c, a (sub 0 then 1).
  EXPECT_EQ(Ids(), (IdList{7, 3, 1, 5, 4, 6, 2}));
  EXPECT_EQ(SortKeyDescending[0], 0);
  EXPECT_EQ(SortKeyDescending[1], 1);
  EXPECT_EQ(SortKeyDescending[2], 0);
  EXPECT_EQ(SortKeyLabels[0], "Road");
  EXPECT_EQ(SortKeyLabels[3], "NA");
  EXPECT_EQ(SortDescending, 0) << "the direction of the last pass stays";
}

// The two records with 9 keep the order they had, 1 before 3, in the descending sort and again in
// the ascending one after it. Equal records are not turned round with the direction.
TEST_F(SortTest, DescendingFirstKey) {
  Records(5);
  const int values[] = {3, 9, 1, 9, 4};
  for (int i = 0; i < 5; ++i) {
    R(i).NumID1 = i;
    R(i).IriLeft = values[i];
  }
  Mark({68});
  script::Push("CHECK 1862 0");
  script::Push("PRESS 1");
  SortMarkedRecords();
  EXPECT_EQ(Ids(), (IdList{1, 3, 4, 0, 2}));
  EXPECT_EQ(SortDescending, 1);

  // Every sort starts its keys ascending again.
  script::Push("PRESS 1");
  SortMarkedRecords();
  EXPECT_EQ(SortKeyDescending[0], 0);
  EXPECT_EQ(Ids(), (IdList{2, 0, 4, 1, 3}));
}

// "PRESS 2" cancels the dialog. It leaves -1 in SortKeyIndex, where a confirmed dialog leaves 0,
// and the sort then stops before it touches a record.
TEST_F(SortTest, CancelChangesNothing) {
  Records(3);
  for (int i = 0; i < 3; ++i) R(i).NumID1 = 3 - i;
  Mark({0});
  script::Push("PRESS 2");
  SortMarkedRecords();
  EXPECT_EQ(SortKeyIndex, -1);
  EXPECT_EQ(Ids(), (IdList{3, 2, 1}));
  EXPECT_EQ(RoadSectionsChanged, 0);
}

// The dialog has six keys, so of seven marked fields the first one drops out. The records are
// already ascending by NumID2 and keep the order 2, 1, 0; with NumID1 as a key they would come out
// as 0, 1, 2.
TEST_F(SortTest, TheLastSixMarkedFieldsAreTheKeys) {
  Records(3);
  R(0).NumID1 = 2;
  R(1).NumID1 = 1;
  R(2).NumID1 = 0;
  R(0).NumID2 = 0;
  R(1).NumID2 = 1;
  R(2).NumID2 = 2;
  // NumID1 is marked first of seven, so it is no key: NumID2 decides.
  Mark({0, 1, 2, 3, 4, 5, 6});
  script::Push("PRESS 1");
  SortMarkedRecords();
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(SortKeySlots[size_t(k)], k + 1);
    EXPECT_EQ(SortKeyLabels[size_t(k)], FieldCaptions[size_t(k + 1)]);
  }
  EXPECT_EQ(Ids(), (IdList{2, 1, 0}));
}

// Runs the dialog by itself, without a sort. Checking the first box clears the descending mark set
// before, and unchecking 1871 sets that of the sixth key, although its label is "NA". Box 1873 is
// the option that lets the posts follow the driving direction.
TEST_F(SortTest, DialogShowsTheKeysAndStoresTheChoices) {
  SortKeyLabels = {"Road", "DD", "NA", "NA", "NA", "NA"};
  SortKeyDescending = {1, 0, 0, 0, 0, 0};
  PostSortByDirection = 0;
  script::Push("CHECK 1862 1");
  script::Push("CHECK 1871 0");
  script::Push("CHECK 1873 0");
  script::Push("PRESS 1");
  RunModalDialog(nullptr, EditrsSortvarTemplate(), EditrsSortvarDlgProc);
  EXPECT_EQ(SortKeyIndex, 0);
  EXPECT_EQ(SortKeyDescending, (std::array<int32_t, 6>{0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(PostSortByDirection, 0);

  // Each opening checks the direction option again.
  script::Push("PRESS 1");
  RunModalDialog(nullptr, EditrsSortvarTemplate(), EditrsSortvarDlgProc);
  EXPECT_EQ(PostSortByDirection, 1);
}

// Records of two directions with posts, as a survey of both sides of a road.
void DirectionRecords() {
  struct Row {
    int id;
    char dd;
    float post;
  };
  const Row rows[] = {{1, 'D', 1.0f}, {2, 'I', 3.0f}, {3, 'd', 2.0f}, {4, 'I', 1.0f}, {5, 'D', 3.0f}, {6, 'I', 2.0f}};
  for (int i = 0; i < 6; ++i) {
    RoadSectionTable[size_t(i)].NumID1 = rows[i].id;
    RoadSectionTable[size_t(i)].DD = rows[i].dd;
    RoadSectionTable[size_t(i)].FDiPost = rows[i].post;
  }
}

// With DD sorted before the posts, the records fall into runs of equal DD. The posts descend in
// the "D" run, 3.0 then 1.0 (records 5, 1), and ascend in the "I" run, 1.0, 2.0, 3.0 (records 4,
// 6, 2), whatever the box of the post key says.
TEST_F(SortTest, PostsAfterDirectionFollowTheDrivingDirection) {
  Records(6);
  DirectionRecords();
  Mark({15, 13});
  // "FDiPost" asked ascending; the direction rule wins for the "D" runs.
  script::Push("CHECK 1864 1");
  script::Push("CHECK 1873 1");
  script::Push("PRESS 1");
  SortMarkedRecords();
  // 'D' (68) < 'I' (73) < 'd' (100); D and d descending, I ascending.
  EXPECT_EQ(Ids(), (IdList{5, 1, 4, 6, 2, 3}));
  EXPECT_EQ(DirectionKeySorted, 1);

  // The same with the "FDiPost" box unchecked: the I run still ascends.
  Records(6);
  DirectionRecords();
  script::Push("CHECK 1864 0");
  script::Push("PRESS 1");
  SortMarkedRecords();
  EXPECT_EQ(Ids(), (IdList{5, 1, 4, 6, 2, 3}));
}

// The same records and keys with the option off: the unchecked box of the post key now holds for
// every run, so the "I" run descends as well, as records 2, 6, 4.
TEST_F(SortTest, WithoutTheOptionTheDialogDirectionApplies) {
  Records(6);
  DirectionRecords();
  Mark({15, 13});
  script::Push("CHECK 1864 0");
  script::Push("CHECK 1873 0");
  script::Push("PRESS 1");
  SortMarkedRecords();
  EXPECT_EQ(Ids(), (IdList{5, 1, 2, 6, 4, 3}));
}

// When the posts are sorted no direction has been sorted yet, so there are no runs of one
// direction to follow, and the option has no effect. The posts give the pairs 1 and 4, 6 and 3, 5
// and 2, each then ordered by DD.
TEST_F(SortTest, PostsBeforeDirectionTakeTheDialogDirection) {
  Records(6);
  DirectionRecords();
  Mark({13, 15});
  script::Push("CHECK 1862 1");
  script::Push("CHECK 1873 1");
  script::Push("PRESS 1");
  SortMarkedRecords();
  // Posts ascending first; within each post "DD" ascending by character code.
  EXPECT_EQ(Ids(), (IdList{1, 4, 6, 3, 5, 2}));
}

// The result is 1 for descending, 0 for ascending and -1 for leaving the choice to the dialog. The
// rule needs the option on, DD already sorted and a post field: 11 and 13 are such fields, 17 is
// not.
TEST_F(SortTest, PostSortDirectionRule) {
  Records(2);
  R(0).DD = 'd';
  R(1).DD = 'I';
  PostSortByDirection = 1;
  DirectionKeySorted = 1;
  EXPECT_EQ(PostSortDirection(0, 13), 1);
  EXPECT_EQ(PostSortDirection(1, 11), 0);
  EXPECT_EQ(PostSortDirection(0, 17), -1);
  DirectionKeySorted = 0;
  EXPECT_EQ(PostSortDirection(0, 13), -1);
  DirectionKeySorted = 1;
  PostSortByDirection = 0;
  EXPECT_EQ(PostSortDirection(0, 13), -1);
  PostSortByDirection = 1;
  DirectionKeySorted = 0;
}

// "abc" and "ABC" count as equal, so NumID1 decides between them and puts 1 before 2. Compared by
// character code they would differ, and the second key would never be used.
TEST_F(SortTest, TextsEqualIgnoringCaseGoToTheNextKey) {
  Records(3);
  SetTextMember(R(0).Comments, "abc");
  SetTextMember(R(1).Comments, "ABC");
  SetTextMember(R(2).Comments, "Abb");
  R(0).NumID1 = 2;
  R(1).NumID1 = 1;
  R(2).NumID1 = 3;
  Mark({20, 0});
  script::Push("PRESS 1");
  SortMarkedRecords();
  EXPECT_EQ(Ids(), (IdList{3, 1, 2}));
}

// The means 84.5 and 83.5 are cut to 84 and 83. Record 2 therefore comes first alone, and 3 and 1
// tie at 84 and are ordered by NumID1 descending. Rounding up would tie 2 and 3 instead and give
// 3, 2, 1.
TEST_F(SortTest, IriMeanIsTruncated) {
  Records(3);
  R(0).NumID1 = 1, R(0).IriLeft = 85, R(0).IriRight = 84;  // 84
  R(1).NumID1 = 2, R(1).IriLeft = 83, R(1).IriRight = 84;  // 83
  R(2).NumID1 = 3, R(2).IriLeft = 84, R(2).IriRight = 84;  // 84
  Mark({70, 0});
  script::Push("CHECK 1864 0");
  script::Push("PRESS 1");
  SortMarkedRecords();
  EXPECT_EQ(Ids(), (IdList{2, 3, 1}));
}

TEST_F(SortTest, FieldsWithoutOrderKeepTheRecordsInPlace) {
  Records(4);
  for (int i = 0; i < 4; ++i) R(i).NumID1 = 4 - i;
  Mark({900});
  script::Push("PRESS 1");
  SortMarkedRecords();
  EXPECT_EQ(Ids(), (IdList{4, 3, 2, 1}));
}

TEST(SortPasses, ServeAnyTable) {
  // Items of another table: (group, value), group descending, value ascending.
  std::vector<std::pair<int, int>> items = {{1, 5}, {2, 9}, {1, 2}, {2, 1}, {3, 4}, {1, 7}};
  std::vector<int32_t> order = {0, 1, 2, 3, 4, 5};
  std::vector<int> passes;
  // The passes know nothing of the table: they reorder a list of indexes and leave the rest to the
  // callbacks. The first compares two items by a key, the second gives the direction for a run,
  // which CompareSortValues reads from SortDescending, and the last is called once for each
  // finished key.
  SortInKeyPasses(
      order, 2,
      [&](int key, int32_t a, int32_t b) {
        return key == 0 ? CompareSortValues(items[size_t(a)].first, items[size_t(b)].first)
                        : CompareSortValues(items[size_t(a)].second, items[size_t(b)].second);
      },
      [](int key, int32_t) { return key == 0 ? 1 : 0; }, [&](int key) { passes.push_back(key); });
  ApplySortOrder(items, 0, order);
  EXPECT_EQ(items, (std::vector<std::pair<int, int>>{{3, 4}, {2, 1}, {2, 9}, {1, 2}, {1, 5}, {1, 7}}));
  EXPECT_EQ(passes, (std::vector<int>{0, 1}));
  SortDescending = 0;
}

TEST(SortPasses, ApplyOrderFromAnOffset) {
  // The order names for each position, from the offset on, the index in the whole table of the
  // item that goes there. Position 1 takes item 3, which is 12, and position 2 takes item 1, which
  // is 10. The 100 and 200 lie outside the range and stay.
  std::vector<int> items = {100, 10, 11, 12, 13, 14, 200};
  // Positions 1..5 take the items now at 3, 1, 5, 2, 4.
  ApplySortOrder(items, 1, std::vector<int32_t>{3, 1, 5, 2, 4});
  EXPECT_EQ(items, (std::vector<int>{100, 12, 10, 14, 11, 13, 200}));
}

}  // namespace
