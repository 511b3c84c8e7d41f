// Record filters: the validators, the test of one record and the set-up
// dialogs.
#include "roaddb/combined_values.h"
#include "roaddb/fields.h"
#include "roaddb/filters.h"
#include "roaddb/sec_file.h"
#include "roaddb/small_dialogs.h"
#include "test_util.h"

#include <functional>

using namespace kv;

// Tests the date and time-code validators directly, then the pass or fail test of one record, then
// the set-up dialogs. The filters, their count and the unit and averaging switches are globals, so
// the fixture resets the counts and switches around each of its tests. A record test writes the
// filter table and asks RecordFailsFilters, where 0 means the record passes. A dialog test queues
// its answers with script::Push in the order the dialogs take them, and only then opens the dialog
// and reads back the table.
TEST(FilterValidators, DateText) {
  struct Case {
    const char* text;
    // With 0 the text must carry a time too, so the bare date 01/01/2005 is refused.
    int dateOnly;
    int result;
  };
  // Result 0 accepts the text. Month and day need two digits, and the day is held to 1..31
  // whatever the month, so 02/30/2005 passes. Years 1899 and 3000 are refused while 2999 passes.
  // Hour 24 is allowed, hour 25 and minute 60 are not.
  const Case cases[] = {
      {"02/30/2005", 1, 0},       {"1/2/2005", 1, 1},          {"12/31/2999", 1, 0},
      {"13/01/2005", 1, 1},       {"00/10/2005", 1, 1},        {"01/00/2005", 1, 1},
      {"01/32/2005", 1, 1},       {"01/01/1899", 1, 1},        {"01/01/3000", 1, 1},
      {"01/01/2005", 0, 1},       {"01/01/2005 24:00", 0, 0},  {"01/01/2005 25:00", 0, 1},
      {"01/01/2005 10:60", 0, 1}, {"01/01/2005-10:30", 0, 1},  {"", 1, 1},
      {"08/21/2005", 1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ValidateDateText(c.text, c.dateOnly), c.result) << c.text;
}

TEST(FilterValidators, TimeCode) {
  struct Case {
    const char* text;
    int result;
  };
  // Four parts joined by colons are required. Hours go up to 99, minutes and seconds to 59 and
  // frames to 29. The pattern hr:mn:sc:fr passes as it stands, which lets an entry dialog be
  // confirmed with its proposed text unchanged.
  const Case cases[] = {
      {"12:60:00:00", 1}, {"12:00:00:30", 1}, {"99:59:59:29", 0}, {"00:00:00:00", 0},
      {"00:00:60:00", 1}, {"00-00-00-00", 1}, {"hr:mn:sc:fr", 0}, {"00:00:00", 1},
      {"-1:00:00:00", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(ValidateFilterTimeCode(c.text), c.result) << c.text;
}

namespace {

class FilterTest : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    Clear();
    InitFieldCaptions();
  }
  void TearDown() override {
    Clear();
    ScriptedTest::TearDown();
  }
  // Runs before and after each test, so that metric units or a decimal window left by one test
  // cannot change the next. The table's texts stay: with the count at 0 they are not consulted.
  static void Clear() {
    RecordFilterCount = 0;
    RecordFiltersUsed = 0;
    DecimalFilterOn = 0;
    MetricUnits = 0;
    FilterAcceptCount = FilterRejectCount = 0;
    for (int c = 0; c < 3; ++c) RutInAverage(c) = 0;
  }
  // Fills slot 0 and sets the count to 1, so whatever the other slots hold from before plays no
  // part.
  static void OneFilter(int field, const std::string& from, const std::string& to) {
    RecordFilterTable.fields[0] = field;
    RecordFilterTable.from[0] = from;
    RecordFilterTable.to[0] = to;
    RecordFilterCount = 1;
  }
};

RoadSectionRecord WithRoad(const char* road) {
  RoadSectionRecord r;
  SetTextMember(r.Road, road);
  return r;
}

}  // namespace

TEST_F(FilterTest, EachKindOfField) {
  struct Case {
    int field;
    const char* from;
    const char* to;
    std::function<void(RoadSectionRecord&)> fill;
    bool passes;
    // Cases that leave this out run with MetricUnits at 0.
    int metric = 0;
  };
  // Text filters ignore case and match anywhere in the field; numbers must lie within From..To,
  // both ends included. Stored values are converted first: image 3600 is 00:02:00:00 at 30 frames
  // a second, so 3601 is one too many. A Len of 1200 is 100 feet, or 30.48 in metric. A rut of 150
  // is 0.15, or 3.81 in field 87. IRI 100 and 101 average to 100 in field 70 but to 100.5 / 63.36
  // = 1.5862 in field 74. A survey at hour 23 still passes a To of the same day.
  const Case cases[] = {
      {8, "us 5", "", [](auto& r) { SetTextMember(r.Road, "US 5"); }, true},
      {8, "us 5", "", [](auto& r) { SetTextMember(r.Road, "US 50"); }, true},
      {8, "us 5", "", [](auto& r) { SetTextMember(r.Road, "BUS 5"); }, true},
      {8, "us 5", "", [](auto& r) { SetTextMember(r.Road, "US 6"); }, false},
      {20, "BRIDGE", "", [](auto& r) { SetTextMember(r.Comments, "old bridge deck"); }, true},
      {41, "12", "", [](auto& r) { r.Set = 12; }, false},  // an empty To reads as 0
      {41, "12", "12", [](auto& r) { r.Set = 12; }, true},
      {41, "13", "12", [](auto& r) { r.Set = 12; }, false},  // From above To passes nothing
      {41, "2.7", "3", [](auto& r) { r.Set = 2; }, true},   // integers: 2.7 reads as 2
      {6, "3", "5", [](auto& r) { r.Di = 6; }, false},
      {48, "-5", "-1", [](auto& r) { r.Flags[0] = -3; }, true},
      {101, "0", "4000000000", [](auto& r) { r.FaultCount = 3000000000u; }, false},  // To cut to int32
      {101, "1", "10", [](auto& r) { r.FaultCount = 5; }, true},
      {70, "100", "100", [](auto& r) { r.IriLeft = 100; r.IriRight = 101; }, true},  // integer average
      {15, "d", "", [](auto& r) { r.DD = 'D'; }, true},
      {39, "C", "", [](auto& r) { r.P = 'A'; }, false},
      {42, "00:01:00:00", "00:02:00:00", [](auto& r) { r.StartImage = 3600; }, true},
      {43, "00:01:00:00", "00:02:00:00", [](auto& r) { r.EndImage = 3601; }, false},
      {44, "07/04/2009", "07/04/2009", [](auto& r) { r.SurveyMonth = 7; r.SurveyDay = 4; r.SurveyYear = 9; r.Flags[kCenturyFlag] = 20; r.SurveyHour = 23; }, true},
      {44, "07/05/2009", "07/31/2009", [](auto& r) { r.SurveyMonth = 7; r.SurveyDay = 4; r.SurveyYear = 9; r.Flags[kCenturyFlag] = 20; }, false},
      {13, "1.0", "2.0", [](auto& r) { r.FDiPost = 1.0f; }, true, 1},   // 1.609 km
      {13, "1.0", "1.5", [](auto& r) { r.FDiPost = 1.0f; }, false, 1},
      {13, "1.0", "1.5", [](auto& r) { r.FDiPost = 1.0f; }, true, 0},
      {17, "0.9", "1.1", [](auto& r) { r.StartOffset = 63360; }, true},
      {21, "29.9", "30.1", [](auto& r) { r.StartLat = 0.5235987755982988; }, true},
      {30, "99", "101", [](auto& r) { r.Len = 1200; }, true},
      {30, "99", "101", [](auto& r) { r.Len = 1200; }, false, 1},  // 30.48 m
      {32, "-1", "1", [](auto& r) { r.Svy = 1212; r.Len = 1200; }, true},
      {35, "3", "4", [](auto& r) { r.LW = 12; }, true, 1},
      {72, "1.5", "1.6", [](auto& r) { r.IriLeft = 100; }, true},
      {74, "1.586", "1.587", [](auto& r) { r.IriLeft = 100; r.IriRight = 101; }, true},
      {76, "25", "26", [](auto& r) { r.IriLow = 2550; }, true},
      {79, "0.1", "0.2", [](auto& r) { r.RutLeft = 150; }, true},
      {87, "3.8", "3.9", [](auto& r) { r.RutLeft = 150; }, true},
      {782, "0", "100", [](auto& r) { r.LengSam = 10; r.Svy = 0; }, false},
      {782, "40", "60", [](auto& r) { r.LengSam = 50; r.Svy = 100; }, true},
      {122, "0.1", "0.1", [](auto& r) { r.Heading = 0.1f; }, true},  // single precision
      {131, "5", "5", [](auto& r) { r.ExtL[0] = 5; }, true},  // the stand-in types are counted
      {132, "1", "3", [](auto& r) { r.DistressGroups[0][kGroupDenL] = 2; }, true},
      {792, "0", "0", [](auto&) {}, false},  // no member: fails
  };
  for (const Case& c : cases) {
    RoadSectionRecord r;
    c.fill(r);
    MetricUnits = c.metric;
    OneFilter(c.field, c.from, c.to);
    EXPECT_EQ(RecordFailsFilters(r) == 0, c.passes) << "field " << c.field << " " << c.from << ".." << c.to;
  }
}

TEST_F(FilterTest, CombinedValuesAreTakenFromTheTestedRecord) {
  // Two switches on and the third off average left and right: (100 + 300) / 2 = 200. Field 82 sees
  // that as 0.2 and field 90 as 0.2 * 25.4 = 5.08, so both windows fit only the average and
  // neither single rut.
  RutInAverage(0) = RutInAverage(1) = 1;
  StagingRoadSectionRecord = RoadSectionRecord{};
  StagingRoadSectionRecord.RutLeft = 100;
  StagingRoadSectionRecord.RutRight = 300;
  OneFilter(82, "0.19", "0.21");
  EXPECT_EQ(StagingRecordFailsFilters(), 0);
  EXPECT_EQ(CombinedRutValue(12345, 1), 200);  // the index is ignored for the staging record
  OneFilter(90, "5.0", "5.1");
  EXPECT_EQ(StagingRecordFailsFilters(), 0);
  EXPECT_EQ(FilterAcceptCount, 2);
  // The staging record is a global that Clear does not touch, so the test empties it itself.
  StagingRoadSectionRecord = RoadSectionRecord{};
}

TEST_F(FilterTest, AllFiltersMustPassAndTheDecimalWindowNarrowsMilepoints) {
  RoadSectionRecord r = WithRoad("US 50");
  r.Set = 3;
  r.FRfPost = 12.25f;
  RecordFilterTable.fields = {8, 41, 11, 0, 0};
  RecordFilterTable.from = {"US", "3", "10", "", ""};
  RecordFilterTable.to = {"", "3", "20", "", ""};
  RecordFilterCount = 3;
  EXPECT_EQ(RecordFailsFilters(r), 0);
  DecimalFilterOn = 1;
  // The window looks at the fraction of the milepoint alone: 12.25 gives 0.25, inside 0.2..0.3 but
  // outside 0.5..0.9, although 12.25 stays within the filter's own 10..20.
  DecimalFilterFrom = 0.2;
  DecimalFilterTo = 0.3;
  EXPECT_EQ(RecordFailsFilters(r), 0);
  DecimalFilterFrom = 0.5;
  DecimalFilterTo = 0.9;
  EXPECT_EQ(RecordFailsFilters(r), 1);
  // With the window off again, the next failure can come only from Set, 4 against 3..3.
  DecimalFilterOn = 0;
  r.Set = 4;
  EXPECT_EQ(RecordFailsFilters(r), 1);
  RecordFilterCount = 0;
  EXPECT_EQ(RecordFailsFilters(r), 0);  // no filters: every record passes
}

TEST_F(FilterTest, SetUpOfOneTextFilter) {
  script::Push("PRESS 1");           // Use Filters ? Yes
  script::Push("SELECT 1263 8");     // "Road"
  script::Push("PRESS 1");
  script::Push("SET 1264 us 5");     // one value for a text field
  script::Push("PRESS 1");
  script::Push("PRESS 7");           // Use more Filters ? No
  EXPECT_EQ(AskRecordFilters(), 0);
  EXPECT_EQ(RecordFilterCount, 1);
  EXPECT_EQ(RecordFiltersUsed, 1);
  EXPECT_EQ(RecordFilterTable.fields[0], 8);
  EXPECT_EQ(RecordFilterTable.from[0], "us 5");
  EXPECT_EQ(FromToTitle, "Field: Road");
}

TEST_F(FilterTest, SetUpProposesDatesAndTimeCodes) {
  script::Push("PRESS 1");
  script::Push("SELECT 1263 44");
  script::Push("PRESS 1");
  script::Push("PRESS 1");  // the proposed dates
  script::Push("PRESS 1");  // Use more Filters ? Yes
  // A double click picks the item and closes the chooser at once, so no PRESS 1 follows as it does
  // after SELECT.
  script::Push("DBLCLK 1263");  // the first item: field 0
  script::Push("SET 1264 5");
  script::Push("SET 1265 9");
  script::Push("PRESS 1");
  script::Push("PRESS 2");  // Use more Filters ? Cancel: the load does not go on
  EXPECT_EQ(AskRecordFilters(), -1);
  ASSERT_EQ(RecordFilterCount, 2);
  EXPECT_EQ(RecordFilterTable.from[0], "08/21/2005");
  EXPECT_EQ(RecordFilterTable.to[0], "08/22/2005");
  EXPECT_EQ(RecordFilterTable.fields[1], 0);
  EXPECT_EQ(RecordFilterTable.to[1], "9");
}

TEST_F(FilterTest, InvalidEntriesAreReportedAndNotCounted) {
  script::Push("PRESS 1");
  script::Push("SELECT 1263 42");
  script::Push("PRESS 1");
  script::Push("PRESS 1");  // "hr:mn:sc:fr" both: valid as a time code pattern
  script::Push("PRESS 1");
  script::Push("SELECT 1263 42");
  script::Push("PRESS 1");
  script::Push("SET 1264 12:60:00:00");
  script::Push("PRESS 1");
  // A refused entry leads back to the question about more filters, not to the same entry, so this
  // press answers Yes there and the chooser opens again.
  script::Push("PRESS 1");
  script::Push("SELECT 1263 41");
  script::Push("PRESS 1");
  script::Push("PRESS 1");
  script::Push("PRESS 7");
  EXPECT_EQ(AskRecordFilters(), 0);
  EXPECT_EQ(RecordFilterCount, 1);
  ASSERT_EQ(script::Messages().size(), 2u);
  // The message shows From and To as entered; To still holds its proposed pattern.
  EXPECT_EQ(script::Messages()[0], "|ERROR. Invalid data 12:60:00:00, hr:mn:sc:fr");
  EXPECT_EQ(script::Messages()[1], "|ERROR. Invalid data , ");
}

TEST_F(FilterTest, FiveFiltersEndTheSetUpWithoutAskingForMore) {
  script::Push("PRESS 1");
  for (int i = 0; i < 5; ++i) {
    script::Push("SELECT 1263 " + std::to_string(i));
    script::Push("PRESS 1");
    script::Push("SET 1264 1");
    script::Push("PRESS 1");
    // The table has five slots, so the fifth entry ends the set-up. An answer pushed for it here
    // would find no question to take it.
    if (i < 4) script::Push("PRESS 1");
  }
  EXPECT_EQ(AskRecordFilters(), 0);
  EXPECT_EQ(RecordFilterCount, 5);
}

TEST_F(FilterTest, NoOrCancelAtTheFirstQuestion) {
  RecordFilterCount = 3;
  script::Push("PRESS 7");
  EXPECT_EQ(AskRecordFilters(), 0);
  EXPECT_EQ(RecordFilterCount, 0);  // a new set-up starts empty
  script::Push("PRESS 2");
  EXPECT_EQ(AskRecordFilters(), -1);
}

TEST_F(FilterTest, CancelInTheChooserOrTheEntryKeepsTheFiltersSoFar) {
  script::Push("PRESS 1");
  script::Push("SELECT 1263 41");
  script::Push("PRESS 1");
  script::Push("SET 1264 1");
  script::Push("SET 1265 2");
  script::Push("PRESS 1");
  script::Push("PRESS 1");
  script::Push("PRESS 2");  // chooser cancelled
  // Cancel inside the chooser or the entry returns 0, so a load would go on with the filters
  // gathered so far; Cancel at a "Use Filters" question returns -1.
  EXPECT_EQ(AskRecordFilters(), 0);
  EXPECT_EQ(RecordFilterCount, 1);

  script::Push("PRESS 1");
  script::Push("SELECT 1263 41");
  script::Push("PRESS 1");
  script::Push("PRESS 2");  // value entry cancelled
  EXPECT_EQ(AskRecordFilters(), 0);
  EXPECT_EQ(RecordFilterCount, 0);
}

TEST_F(FilterTest, FieldChooserListsFieldsUpTo782) {
  int count = -1;
  std::string last;
  // The lambda below captures nothing, so it reaches the two locals through these static pointers.
  static int* countOut = &count;
  static std::string* lastOut = &last;
  script::Push("PRESS 2");
  RunModalDialog(nullptr, ListFieldsRsTemplate(), [](Dialog& d, DlgMsg m, int id, int code) {
    // The real procedure has to run first, since the list is filled during its Init and would be
    // counted too early otherwise.
    bool r = ListFieldsRsDlgProc(d, m, id, code);
    if (m == DlgMsg::Init) {
      *countOut = d.ListCount(1263);
      *lastOut = d.ListText(1263, 782);
    }
    return r;
  });
  // Items 0 to 782 make 783, and an item's position is its field number, which is what lets the
  // other tests select a field by number.
  EXPECT_EQ(count, 783);
  EXPECT_EQ(last, "Sampling");
  EXPECT_EQ(ChosenField, -1);
}
