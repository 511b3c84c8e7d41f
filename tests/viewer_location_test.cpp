// The location search and the location dialog: the record match over a
// small table, the unit conversions, the search's results and messages,
// and the dialog driven by control id.
#include "app/record_list.h"
#include "platform/dialog.h"
#include "platform/message_box.h"
#include "platform/script.h"
#include "platform/pointer.h"
#include "platform/window.h"
#include "roaddb/fields.h"
#include "roaddb/list_rows.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "shell/hooks.h"
#include "shell/settings.h"
#include "test_util.h"
#include "roaddb/database_sets.h"
#include "shell/hooks.h"

#include <QWidget>
#include "viewer/image_window.h"
#include "viewer/location_dialogs.h"
#include "viewer/location_search.h"
#include "viewer/services.h"
#include "viewer/settings.h"

#include <map>
#include <string>
#include <vector>

using namespace kv;

namespace {

// The reference-post pair and the distance pair get the same two values, so a test finds the same
// range whichever pair the search or dialog reads. Passing 0 as the letter gives a record without
// a direction, and the default set 5 is the one the search fixture treats as loaded.
RoadSectionRecord ViewerLocationRec(int di, int co, const char* road, char dd, float from, float to, int32_t set = 5,
                      int32_t start = 0) {
  RoadSectionRecord r;
  r.Di = uint8_t(di);
  r.Co = uint8_t(co);
  SetTextMember(r.Road, road);
  r.DD = dd;
  r.FRfPost = from;
  r.TRfPost = to;
  r.FDiPost = from;
  r.TDiPost = to;
  r.Set = set;
  r.StartImage = start;
  return r;
}

// A zero district or county and an empty road or direction leave that criterion out of the match.
// The range counts only when the mode is 1, so callers testing the other criteria can leave it at
// 0 to 0.
LocationCriteria Criteria(int di, int co, std::string road, std::string dir, int mode = 0, double low = 0,
                          double high = 0) {
  LocationCriteria c;
  c.district = di;
  c.county = co;
  c.road = std::move(road);
  c.direction = std::move(dir);
  c.milepointMode = mode;
  c.rangeLow = low;
  c.rangeHigh = high;
  return c;
}

TEST(LocationMatch, FirstRecordMeetingEveryActiveCriterion) {
  // The order of the rows is part of the test, because the wanted values are indexes and the
  // lowest matching index wins. "I-5" occurs inside "i-55" once case is ignored, so row 0 is found
  // before the exact road in row 1.
  const std::vector<RoadSectionRecord> table = {
      ViewerLocationRec(2, 3, "i-55", 'I', 0.0f, 5.0f),    // 0
      ViewerLocationRec(2, 3, "I-5", 'I', 5.0f, 8.0f),     // 1
      ViewerLocationRec(2, 3, "XI-5B", 'd', 8.0f, 9.0f),   // 2
      ViewerLocationRec(2, 4, "SR 7", 'I', 12.5f, 10.0f),  // 3
      ViewerLocationRec(3, 4, "SR 7", 0, 1.0f, 2.0f),      // 4
  };
  // The range cases allow a difference of less than a thousandth at each end separately. Row 3 is
  // stored as 12.5 to 10.0 and is compared as 10.0 to 12.5: a low end of 10.0004 still meets it,
  // while 9.999 and 10.001 do not. A wanted value of -1 means that no row matches.
  struct Case {
    const char* what;
    LocationCriteria c;
    int32_t want;
  } cases[] = {
      {"a road part of a longer road matches the first such record", Criteria(2, 3, "I-5", "I"), 0},
      {"road containment ignores case", Criteria(2, 3, "xi-5", ""), 2},
      {"a two-letter direction never matches", Criteria(0, 0, "", "ID"), -1},
      {"an empty direction matches every letter", Criteria(2, 3, "XI-5B", ""), 2},
      {"the direction letter ignores case", Criteria(2, 3, "", "D"), 2},
      {"a record without a letter never meets a direction", Criteria(3, 0, "", "I"), -1},
      {"a pair stored high-low matches the ordered range", Criteria(2, 4, "SR 7", "I", 1, 10.0, 12.5), 3},
      {"a thousandth below the low end", Criteria(2, 4, "SR 7", "I", 1, 9.999, 12.5), -1},
      {"a thousandth above the low end", Criteria(2, 4, "SR 7", "I", 1, 10.001, 12.5), -1},
      {"a thousandth below the high end", Criteria(2, 4, "SR 7", "I", 1, 10.0, 12.499), -1},
      {"a thousandth above the high end", Criteria(2, 4, "SR 7", "I", 1, 10.0, 12.501), -1},
      {"within a thousandth at both ends", Criteria(2, 4, "SR 7", "I", 1, 10.0004, 12.4996), 3},
      {"the range is not tested in distance mode", Criteria(2, 4, "SR 7", "I", 0, 1.0, 1.0), 3},
      {"no criterion takes the first record", Criteria(0, 0, "", ""), 0},
      {"district and county", Criteria(3, 4, "", ""), 4},
      {"a county the district lacks", Criteria(3, 3, "", ""), -1},
  };
  for (const Case& k : cases)
    EXPECT_EQ(MatchLocationRecord(k.c, table, int32_t(table.size())), k.want) << k.what;
}

TEST(LocationMatch, SwitchesWidenOrReplaceCriteria) {
  // The two rows differ in district and county but share the road and the letter I, so the index
  // returned tells which switch decided the match.
  std::vector<RoadSectionRecord> table = {ViewerLocationRec(2, 3, "US 9", 'I', 0, 1), ViewerLocationRec(7, 8, "US 9", 'I', 0, 1)};
  table[0].NumID1 = 11;
  table[1].NumID1 = 12;
  table[1].D = 'N';
  SetTextMember(table[1].TxtID1, "0042");
  LocationCriteria c = Criteria(7, 8, "", "");
  EXPECT_EQ(MatchLocationRecord(c, table, 2), 1);
  // County 8 belongs to row 1, yet row 0 is wanted: with the county ignored, district 2 alone
  // decides.
  c = Criteria(2, 8, "", "");
  c.ignoreCounty = true;
  EXPECT_EQ(MatchLocationRecord(c, table, 2), 0);
  c = Criteria(9, 9, "", "");
  c.ignoreCounty = c.ignoreDistrict = true;
  EXPECT_EQ(MatchLocationRecord(c, table, 2), 0);
  // Both rows have DD set to I, so "N" can be met only through the D field, which the switch makes
  // the match read instead.
  c = Criteria(0, 0, "", "N");
  c.altDirection = true;
  EXPECT_EQ(MatchLocationRecord(c, table, 2), 1);
  // No row has the direction D, so a match here shows that the record number replaces the
  // direction test rather than adding to it.
  c = Criteria(0, 0, "", "D");
  c.useRecordNumber = true;
  c.recordNumber = 12;
  EXPECT_EQ(MatchLocationRecord(c, table, 2), 1);
  // The combined form is the road, a dash and the identifier right-aligned in seven columns. Row 0
  // has the same road but no identifier, so its combined text differs and row 1 is found.
  c = Criteria(0, 0, "US 9-   0042", "");
  c.combinedRoadId = true;
  EXPECT_EQ(MatchLocationRecord(c, table, 2), 1);
  // Only the counted records are walked.
  EXPECT_EQ(MatchLocationRecord(Criteria(7, 0, "", ""), table, 1), -1);
}

// Offsets become whole inches with the fraction dropped: 0.09 feet are 1.08 inches and give 1.
// Milepoints stay fractional, and ten kilometres times 0.62137 give 6.2137 miles. The flag is the
// metric option in both functions.
TEST(LocationMatch, UnitConversions) {
  EXPECT_EQ(LocationOffsetInches(100.0, true), 3936);  // 3936.996 cut toward zero
  EXPECT_EQ(LocationOffsetInches(50.0, false), 600);
  EXPECT_EQ(LocationOffsetInches(0.09, false), 1);
  EXPECT_DOUBLE_EQ(LocationSearchMilepoint(10.0, true), 6.2137);
  EXPECT_DOUBLE_EQ(LocationSearchMilepoint(10.0, false), 10.0);
}

// The search and the dialog over a small table whose set is loaded: one
// image every 100 feet, image k at k * 1200 inches, so image k holds
// k / 52.8 miles from a record's start.
class LocationSearchTest : public kvtest::ScriptedTest {
 protected:
  // The code under test works on program-wide variables, so each test starts by setting the ones
  // it reads. Tests that need other values change them after this has run.
  void SetUp() override {
    ScriptedTest::SetUp();
    // Tests replace single hooks in this table, such as the one that selects a set. The copy taken
    // here is what TearDown puts back, so it must be made before a test body runs.
    savedHooks_ = Program;
    DisplayDriverCalls = Recorders();
    ImageDistanceTable.assign(size_t(ImageDistanceCapacity), ImageDistanceEntry{});
    // Entries 0 to 1200 are filled, which makes 1201 of them. At 1200 inches an image, a mile of
    // 63360 inches spans 52.8 images, the factor behind the image numbers wanted below.
    for (int32_t k = 0; k <= 1200; ++k) ImageDistanceTable[size_t(k)] = {k, k * 1200};
    ImageDistanceCount = 1201;
    SetLookupResults = SetLookupResultValues{};
    CurrentSet = 5;
    ReferencePostMode = 1;
    MetricUnits = 0;
    LrsRequestActive = 0;
    TopRecord = 0;
    LastVisibleRecord = 20;
    // No record list is drawn (an earlier main window's would count its
    // own visible rows): the rows in view are the ones set here.
    RecordListImage() = QImage();
    // The start images agree with the mileposts: 10 miles are image 528 and 12.5 miles are image
    // 660. Record 2 covers the same stretch as record 1 in the other direction, and records 4 and
    // 5 share a range but differ in district and set, so a single criterion can separate each
    // pair.
    const std::vector<RoadSectionRecord> recs = {
        ViewerLocationRec(2, 3, "US 9", 'I', 0.0f, 10.0f, 5, 0),      // 0
        ViewerLocationRec(2, 3, "SR 7", 'I', 10.0f, 12.5f, 5, 528),   // 1
        ViewerLocationRec(2, 3, "SR 7", 'D', 12.5f, 10.0f, 5, 660),   // 2
        ViewerLocationRec(2, 4, "SR 7", 'I', 0.0f, 20.0f, 5, 0),      // 3
        ViewerLocationRec(4, 3, "SR 7", 'I', 12.5f, 15.0f, 5, 0),     // 4
        ViewerLocationRec(2, 3, "SR 7", 'I', 12.5f, 15.0f, 9, 0),     // 5, another set
    };
    for (size_t i = 0; i < recs.size(); ++i) RoadSectionTable[i] = recs[i];
    RoadSectionCount = int32_t(recs.size());
    CurrentRecord = SelectionEndRecord = 0;
    LocationRequest = LocationRequestValues{};
    LocationChosenRange.clear();
    LocationDialogResult = 0;
    LocationRangeLow = LocationRangeHigh = 0.0;
    LocationPointer = {};
    ForgetPointerMove();
    // No image has the number -1, so a test that still finds it knows that the search showed
    // nothing.
    SkipPositionImage = -1;
  }
  // Tests outside this fixture read the same variables and run no SetUp of their own, so the
  // table, the settings and the requests are emptied here and not left for the next SetUp.
  void TearDown() override {
    Program = savedHooks_;
    DisplayDriverCalls = DefaultDisplayDriverCalls();
    // The loop is bounded by RoadSectionCount, so it has to run before the count is zeroed. A test
    // that adds a record and raises the count gets that one cleared as well.
    for (int32_t i = 0; i < RoadSectionCount; ++i) RoadSectionTable[size_t(i)] = RoadSectionRecord{};
    RoadSectionCount = 0;
    CurrentRecord = SelectionEndRecord = 0;
    ImageDistanceCount = 0;
    CurrentSet = 0;
    MetricUnits = 0;
    CurrentMilepoint = 0;
    ImageWindowOpenFlags = ImageWindowFlags{};
    LocationRequest = LocationRequestValues{};
    LocationPointer = {};
    GaldrenLocationRequest = {};
    CorsaltLocationRequest = {};
    LocationRecordNumber = 0;
    LocationOddEven = 0;
    TopRecord = 0;
    ScriptedTest::TearDown();
  }

  // Starting from the default table keeps the calls that are not replaced here working. The
  // replacements draw nothing and change no state; they return a fixed answer, so a search runs to
  // its end and its results can be read from the variables it sets.
  static DisplayDriverCallTable Recorders() {
    DisplayDriverCallTable t = DefaultDisplayDriverCalls();
    t.closeLocationWizards = [] { return 0; };
    // The answer is 1 but the distance table is left as it was, so selecting a set through this
    // call cannot disturb the images that SetUp laid out.
    t.selectSet = [](int32_t, int32_t) { return 1; };
    t.renderCameraImages = [](int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; };
    t.renderLinescanImage = [](int32_t, int) { return 0; };
    t.switchOffCorrectionSaving = [] { return 0; };
    t.showSurfaceImage3D = [] { return 0; };
    t.findClose360Image = [](int32_t, int) { return 0; };
    t.findRecordBySetImage = [](int32_t, int32_t) { return 1; };
    t.map360PointsOfRecord = [] { return 0; };
    t.showRecordInList = [](int32_t) { return 0; };
    t.updatePositionStatus = [] { return 0; };
    t.showPositionOnMap = [](double, double, int) { return 0; };
    t.writeLrsAnswerFile = [] { return 0; };
    t.notifyLocationCaller = [] { return 0; };
    t.renderLinescanOppositeImage = [](int32_t, double, int) { return 0; };
    t.markOppositeWindowNA = [] { return 0; };
    return t;
  }

  // The range is not part of the request. It lives in LocationRangeLow and LocationRangeHigh,
  // which the dialog normally fills, so a test in milepoint mode has to set both as well or it
  // searches 0 to 0.
  static void Request(int di, int co, const char* road, const char* dir, int mode, double position) {
    LocationRequest.district = di;
    LocationRequest.county = co;
    LocationRequest.road = road;
    LocationRequest.direction = dir;
    LocationRequest.milepointMode = mode;
    LocationRequest.milepoint = position;
  }

  // The messages shown, without those of the display driver.
  static std::vector<std::string> Shown() {
    std::vector<std::string> out;
    // The display driver can add its own message about a close image while a position is shown.
    // Dropping it lets tests compare the whole list with just the messages of the search and the
    // dialog.
    for (const std::string& m : script::Messages())
      if (m.find("Cant Find Close") == std::string::npos) out.push_back(m);
    return out;
  }

  ProgramHooks savedHooks_;
};

TEST_F(LocationSearchTest, MilepointModeConvertsACopyUnderTheMetricOption) {
  struct Case {
    int32_t metric, interfaceRequest;
    int32_t wantImage;  // the image at the searched milepoint
  } cases[] = {
      {0, 0, 528},  // 10 miles
      {1, 0, 328},  // 6.2137 miles = 328.08 images
      {1, 1, 528},  // a request of another program is in miles
  };
  // The range is given as 0 to 10 in each case, metric or not, because it is matched against the
  // record's own miles. Only the searched position depends on the unit.
  for (const Case& c : cases) {
    MetricUnits = c.metric;
    LrsRequestActive = c.interfaceRequest;
    Request(2, 3, "US 9", "I", 1, 10.0);
    LocationRangeLow = 0.0;
    LocationRangeHigh = 10.0;
    // The second pass would show a conversion done in place: 10 would have become 6.2137 in the
    // request and then 3.861, which is near image 204 and not 328.
    for (int pass = 0; pass < 2; ++pass) {
      SkipPositionImage = -1;
      // The result 4 says that a record was found, not that an image was shown. The tests further
      // down get 4 as well when the set cannot be loaded or the image lies beyond the table, so
      // the image number is checked separately.
      EXPECT_EQ(GoToLocation(), 4);
      EXPECT_EQ(SkipPositionImage, c.wantImage) << c.metric << c.interfaceRequest << " pass " << pass;
      EXPECT_DOUBLE_EQ(LocationRequest.milepoint, 10.0);
    }
  }
  // SetUp clears this flag but TearDown does not, so it is put back here for tests that do not use
  // the fixture.
  LrsRequestActive = 0;
}

// The offset is added to the distance of the record's start image. 3000 inches are 2.5 images, so
// 530.5 lands on image 530; 3936 inches are 3.28 images, so 531.28 lands on image 531. No range is
// set, because distance mode does not test it.
TEST_F(LocationSearchTest, DistanceModeOffsetsFromTheStartImage) {
  struct Case {
    int32_t metric;
    double position;
    int32_t wantImage;
  } cases[] = {
      {0, 250.0, 530},  // 3000 inches beyond image 528
      {1, 100.0, 531},  // 3936 inches
  };
  for (const Case& c : cases) {
    MetricUnits = c.metric;
    Request(2, 3, "SR 7", "I", 0, c.position);
    EXPECT_EQ(GoToLocation(), 4);
    EXPECT_EQ(CurrentRecord, 1);
    EXPECT_EQ(SkipPositionImage, c.wantImage) << c.position;
  }
}

// The view holds rows 2 to 4. Row 3 is inside it and the list stays put, but the row equal to
// LastVisibleRecord counts as out of view, so finding record 4 moves TopRecord from 2 to 4.
TEST_F(LocationSearchTest, TheRecordFoundBecomesCurrentAndTheListScrollsToIt) {
  TopRecord = 2;
  LastVisibleRecord = 4;
  Request(2, 4, "", "", 0, 0.0);
  EXPECT_EQ(GoToLocation(), 4);
  EXPECT_EQ(CurrentRecord, 3);
  EXPECT_EQ(SelectionEndRecord, 3);
  EXPECT_EQ(TopRecord, 2);  // already in view
  // Records 0 and 1 also lie in district 2 and county 3, but their letter is I, so the direction
  // alone carries the search on to record 2.
  Request(2, 3, "", "D", 0, 0.0);
  EXPECT_EQ(GoToLocation(), 4);
  EXPECT_EQ(CurrentRecord, 2);
  Request(4, 0, "", "", 0, 0.0);
  EXPECT_EQ(GoToLocation(), 4);
  EXPECT_EQ(TopRecord, 4);  // at the bottom line: scrolled to the top
}

TEST_F(LocationSearchTest, TheRecordFoundIsTheRecordOnShowAndThePositionPanelComesToTheFront) {
  // The hooks below capture nothing and reach the panel and the shown record through these
  // statics. A static is initialised once per process, so s_shown is set again to keep a repeated
  // run of the test from seeing the old value.
  static QWidget* s_panel = nullptr;
  QWidget panel;
  s_panel = &panel;
  static int32_t s_shown = -1;
  s_shown = -1;
  Program.positionPanelWindow = [] { return s_panel; };
  Program.showImageRecord = [](int32_t r) {
    s_shown = r;
    return 0;
  };
  // Both the found record and the shown record start at -1, so the 3 checked below can only come
  // from this search.
  FoundRecord = -1;
  LocationRaiseWindows = 1;
  Request(2, 4, "", "", 0, 0.0);
  EXPECT_EQ(GoToLocation(), 4);
  // The fixture does not reset this flag, so it is lowered right after the search, before the
  // checks.
  LocationRaiseWindows = 0;
  EXPECT_EQ(FoundRecord, 3);
  EXPECT_EQ(s_shown, 3);
  EXPECT_TRUE(panel.windowFlags() & Qt::WindowStaysOnTopHint);
  // The panel is destroyed when the test returns, so the static must not go on pointing at it.
  s_panel = nullptr;
}

// Record 2 meets the road, county, district and direction, but its range 10 to 12.5 is not 0 to 1,
// so the range alone makes the search fail. The result is 7, and the current record stays where it
// was.
TEST_F(LocationSearchTest, NoMatchLeavesTheRecordAndNamesTheRequest) {
  CurrentRecord = 1;
  InitFieldCaptions();
  Request(2, 3, "SR 7", "D", 1, 11.26);
  LocationRangeLow = 0.0;
  LocationRangeHigh = 1.0;
  EXPECT_EQ(GoToLocation(), 7);
  EXPECT_EQ(CurrentRecord, 1);
  EXPECT_EQ(LocationNotFoundText(), "Road:SR 7 in Co:3 Di:2 D:D Loc:11.260 not found.");
  // The text is built from the request at the time of the call, so changing the mode is enough to
  // change it without a new search. A milepoint is written with three decimals, 11.260, and a
  // distance with one, so 11.26 becomes 11.3.
  LocationRequest.milepointMode = 0;
  EXPECT_EQ(LocationNotFoundText(), "Road:SR 7 in Co:3 Di:2 D:D Dist:11.3 not found.");
  EXPECT_TRUE(Shown().empty());
}

TEST_F(LocationSearchTest, TheNotFoundTextIsDrawnIntoTheImageWindowFromHalfItsHeight) {
  ViewerOptions.digitizedImageWindowRect = {900, 400, 10, 10};
  ASSERT_EQ(CreateImageWindow(), 0);
  ImageWindowOpenFlags.digitalImage = 1;
  Pump();
  QImage* img = ImageWindowImage();
  ASSERT_NE(img, nullptr);
  // A white picture makes each dark pixel counted later part of the text that the failed search
  // draws.
  img->fill(Qt::white);
  const int w = img->width(), h = img->height();
  Request(9, 9, "NOWHERE", "", 0, 1.0);
  EXPECT_EQ(GoToLocation(), 7);
  // Counts pixels darker than mid grey in the rows from y0 up to but not including y1. The rows
  // are clamped to the picture, so a band that would run past its bottom edge is cut short instead
  // of reading outside it.
  auto darkIn = [&](int y0, int y1) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
      for (int x = 0; x < w; ++x)
        if (qGray(img->pixel(x, y)) < 128) ++n;
    return n;
  };
  EXPECT_EQ(darkIn(0, h / 2), 0);
  EXPECT_GT(darkIn(h / 2, h / 2 + 20), 0);
  // The count over the whole picture equals the count in the 20 rows below the middle, so there is
  // no dark pixel anywhere else. The loop that follows also keeps the first ten columns free.
  EXPECT_EQ(darkIn(0, h), darkIn(h / 2, h / 2 + 20));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < 10; ++x) ASSERT_GE(qGray(img->pixel(x, y)), 128) << x << "," << y;
  CloseImageWindow();
  Pump();
}

TEST_F(LocationSearchTest, ASetThatCannotBeLoadedKeepsTheRecordAndTheTableCount) {
  // The hook reports 1 but leaves the distance table empty, so the failed load shows in the count.
  // Zeroing the count also lets the test see that the search puts the old value of 1201 back.
  Program.selectSet = [](int32_t, int32_t) {
    ImageDistanceCount = 0;
    return 1;
  };
  // District 2 rules out record 4, which has the same road, letter and range, so the search
  // reaches record 5 and its set 9. That record becomes current and the result is still 4,
  // although no image can be shown.
  Request(2, 3, "SR 7", "I", 1, 13.0);
  LocationRangeLow = 12.5;
  LocationRangeHigh = 15.0;
  EXPECT_EQ(GoToLocation(), 4);
  EXPECT_EQ(CurrentRecord, 5);
  EXPECT_EQ(ImageDistanceCount, 1201);
  EXPECT_EQ(SkipPositionImage, -1);  // nothing shown
  EXPECT_EQ(Shown(), std::vector<std::string>{"|ERROR. Can not load distance data for set 9 "});
}

TEST_F(LocationSearchTest, AMilepointBeyondTheTableIsNotAvailable) {
  Request(2, 4, "SR 7", "I", 1, 19.0);  // image 1003 of a table that ends at image 1200
  LocationRangeLow = 0.0;
  LocationRangeHigh = 20.0;
  EXPECT_EQ(GoToLocation(), 4);
  EXPECT_EQ(SkipPositionImage, 1003);
  Request(2, 4, "SR 7", "I", 1, 19.0);
  // With 500 entries the table ends at image 499, about 9.45 miles, well before the 19 miles asked
  // for. The record is still found and made current; what fails is finding its image.
  ImageDistanceCount = 500;
  // Cleared so that the answer checked below is the one written by the failing search and not left
  // over from the first one.
  OutgoingLocationRecord = {};
  EXPECT_EQ(GoToLocation(), 4);
  EXPECT_EQ(CurrentRecord, 3);
  EXPECT_EQ(Shown(), std::vector<std::string>{"|ERROR. Image not available"});
  // The programs that asked are answered all the same.
  EXPECT_EQ(OutgoingLocationRecord.district, 2);
  EXPECT_EQ(OutgoingLocationRecord.county, 4);
  EXPECT_EQ(OutgoingLocationRecord.road, "SR 7");
  EXPECT_DOUBLE_EQ(OutgoingLocationRecord.milepoint, 19.0);
}

// What the dialog shows, read after each message it handled.
struct DialogState {
  std::map<int, std::string> selected;  // "" when nothing is selected
  std::map<int, int> counts;
  std::string milepoint;
};
// Gets one entry for each message that leaves the dialog open. The first entry is the dialog as it
// opened, each scripted SELECT adds one, and the button that ends the dialog adds none, so a
// script of one SELECT and one PRESS gives two entries.
std::vector<DialogState> g_states;

// The real procedure runs first, so the recorded state is the result of the message. Once the
// dialog has ended its controls are not read any more.
bool Recording(Dialog& dlg, DlgMsg msg, int id, int code) {
  const bool handled = DigitizeEnterLocation1DlgProc(dlg, msg, id, code);
  if (!dlg.Ended()) {
    DialogState s;
    // In this dialog the lists are, from left to right, district, county, road, direction and
    // range, and 2047 is the milepoint field. Other dialogs put different contents under some of
    // these numbers.
    for (int list : {2042, 2043, 2044, 2045, 2046}) {
      const int i = dlg.ListSelection(list);
      s.selected[list] = i < 0 ? "" : dlg.ListText(list, i);
      s.counts[list] = dlg.ListCount(list);
    }
    s.milepoint = dlg.GetText(2047);
    g_states.push_back(s);
  }
  return handled;
}

// EnterLocation opens nothing unless an image window or a linescan window is open, hence the flag.
// RunRecorded starts the dialog directly with the recording procedure, so no search follows it;
// tests that want the search call EnterLocation, which records no states.
class LocationDialogTest : public LocationSearchTest {
 protected:
  void SetUp() override {
    LocationSearchTest::SetUp();
    g_states.clear();
    ImageWindowOpenFlags.digitalImage = 1;
  }
  static void RunRecorded() { RunModalDialog(nullptr, EnterLocation1Template(), Recording); }
};

TEST_F(LocationDialogTest, OpensOnTheCurrentRecordAndItsRange) {
  CurrentRecord = 2;
  CurrentMilepoint = 11.0;
  // The script is queued before the dialog starts because the modal run returns only when the
  // dialog has ended. Button 2 cancels and gives the result -1; button 1 is OK.
  script::Push("PRESS 2");
  RunRecorded();
  ASSERT_FALSE(g_states.empty());
  const DialogState& s = g_states.front();
  EXPECT_EQ(s.selected.at(2042), "2");
  EXPECT_EQ(s.counts.at(2042), 2);
  EXPECT_EQ(s.selected.at(2043), "3");
  EXPECT_EQ(s.selected.at(2044), "SR 7");
  EXPECT_EQ(s.counts.at(2044), 2);  // sorted: "SR 7", "US 9"
  EXPECT_EQ(s.selected.at(2045), "D");
  EXPECT_EQ(s.counts.at(2045), 2);
  EXPECT_EQ(s.selected.at(2046), "  12.500-  10.000    12.500-  10.000    D");
  EXPECT_EQ(s.milepoint, "11.000");
  // The record is stored and listed as 12.5 to 10 because it runs in direction D, while the two
  // range variables hold the pair in ascending order. They are filled as the dialog opens, so even
  // a cancelled dialog leaves them set.
  EXPECT_DOUBLE_EQ(LocationRangeLow, 10.0);
  EXPECT_DOUBLE_EQ(LocationRangeHigh, 12.5);
  EXPECT_EQ(LocationDialogResult, -1);  // cancelled
  EXPECT_EQ(LocationRequest.milepointMode, 1);
}

TEST_F(LocationDialogTest, NoRangeHoldingTheMilepointSearchesZeroToZero) {
  CurrentRecord = 1;
  CurrentMilepoint = 40.0;
  script::Push("PRESS 1");
  EnterLocation();
  EXPECT_EQ(g_states.size(), 0u);
  EXPECT_DOUBLE_EQ(CurrentMilepoint, 0.0);
  EXPECT_DOUBLE_EQ(LocationRangeLow, 0.0);
  EXPECT_DOUBLE_EQ(LocationRangeHigh, 0.0);
  EXPECT_DOUBLE_EQ(LocationRequest.milepoint, 0.0);
  EXPECT_EQ(LocationDialogResult, 0);
  EXPECT_EQ(CurrentRecord, 1);  // no record has the range 0 to 0

  g_states.clear();
  // The first run set the milepoint to 0, so 40 is given again. The list now shows its first entry
  // as selected although the search range is 0 to 0, so the selection alone does not tell which
  // range would be searched.
  CurrentMilepoint = 40.0;
  script::Push("PRESS 2");
  RunRecorded();
  ASSERT_FALSE(g_states.empty());
  EXPECT_EQ(g_states.front().selected.at(2046), "  10.000-  12.500    10.000-  12.500    I");  // entry 0
  EXPECT_EQ(g_states.front().milepoint, "0.000");
}

// Both ends belong to the range: 2.5 miles past image 528 are 132 images, which gives image 660
// for 12.5. A negative entry is read as 0.000, as its message shows. A refused milepoint gives the
// same result -1 as Cancel, but also one beep and a message.
TEST_F(LocationDialogTest, TheMilepointMustLieInTheChosenRange) {
  struct Case {
    const char* typed;
    int32_t wantResult;
    int32_t wantImage;  // -1: no search ran
    int wantBeeps;
    std::string message;
  } cases[] = {
      {"12.5", 0, 660, 0, ""},  // the high end
      {"10", 0, 528, 0, ""},
      {"-3", -1, -1, 1, "|ERROR. Point 0.000 Outside Record Range  10.000 -  12.500"},
      {"12.501", -1, -1, 1, "|ERROR. Point 12.501 Outside Record Range  10.000 -  12.500"},
      {"9.999", -1, -1, 1, "|ERROR. Point 9.999 Outside Record Range  10.000 -  12.500"},
  };
  for (const Case& c : cases) {
    CurrentRecord = 1;
    CurrentMilepoint = 11.0;
    SkipPositionImage = -1;
    script::ClearMessages();
    // The counter runs on through the program, so only its growth within one case is compared.
    const int beeps = BeepRequests();
    script::Push(std::string("SET 2047 ") + c.typed);
    script::Push("PRESS 1");
    EnterLocation();
    EXPECT_EQ(LocationDialogResult, c.wantResult) << c.typed;
    EXPECT_EQ(SkipPositionImage, c.wantImage) << c.typed;
    EXPECT_EQ(BeepRequests() - beeps, c.wantBeeps) << c.typed;
    if (c.message.empty())
      EXPECT_TRUE(Shown().empty()) << c.typed;
    else
      EXPECT_EQ(Shown(), std::vector<std::string>{c.message}) << c.typed;
  }
}

TEST_F(LocationDialogTest, UnderTheMetricOptionMilepointsAreShownTakenAndCheckedInKilometres) {
  // Record 1 runs from 10 to 12.5 miles, 16.094 to 20.117 km; the image on
  // show is at 11 miles, which the position status keeps as 17.703 km.
  MetricUnits = 1;
  CurrentRecord = 1;
  CurrentMilepoint = 11.0 * 1.60935;
  script::Push("PRESS 2");
  RunRecorded();
  ASSERT_FALSE(g_states.empty());
  EXPECT_EQ(g_states.front().selected.at(2046), "  10.000-  12.500    10.000-  12.500    I");
  EXPECT_EQ(g_states.front().milepoint, "17.703");
  g_states.clear();
  // Choosing a range offers its starting end converted to kilometres: 10 miles times 1.60935 are
  // 16.0935, shown as 16.093. The entries of the range list itself stay in miles.
  script::Push("SELECT 2046 0");
  script::Push("PRESS 2");
  RunRecorded();
  ASSERT_EQ(g_states.size(), 2u);
  EXPECT_EQ(g_states[1].milepoint, "16.093");

  // Both ends must be accepted as displayed although rounding moved them: 16.093 is just below
  // 16.0935 and 20.117 just above 20.116875. An entry of 11 would fit the record in miles, but it
  // is taken as kilometres and refused. 17.703 km lie one mile into the record, at 528 plus 52.8,
  // so image 581 is shown.
  struct Case {
    const char* typed;
    int32_t wantResult;
    int32_t wantImage;  // -1: no search ran
    std::string message;
  } cases[] = {
      {"17.703", 0, 581, ""},  // 11 miles, converted once
      {"16.093", 0, 528, ""},  // the ends as the range list offers them
      {"20.117", 0, 660, ""},
      {"11", -1, -1, "|ERROR. Point 11.000 Outside Record Range  16.093 -  20.117"},
      {"20.2", -1, -1, "|ERROR. Point 20.200 Outside Record Range  16.093 -  20.117"},
  };
  for (const Case& c : cases) {
    CurrentRecord = 1;
    CurrentMilepoint = 11.0 * 1.60935;
    SkipPositionImage = -1;
    script::ClearMessages();
    script::Push(std::string("SET 2047 ") + c.typed);
    script::Push("PRESS 1");
    EnterLocation();
    EXPECT_EQ(LocationDialogResult, c.wantResult) << c.typed;
    EXPECT_EQ(SkipPositionImage, c.wantImage) << c.typed;
    if (c.message.empty())
      EXPECT_TRUE(Shown().empty()) << c.typed;
    else
      EXPECT_EQ(Shown(), std::vector<std::string>{c.message}) << c.typed;
  }
}

TEST_F(LocationDialogTest, ARangeOfDirectionDOffersItsHighEnd) {
  RoadSectionTable[6] = ViewerLocationRec(2, 3, "SR 7", 'i', 20.0f, 30.0f, 5, 0);
  RoadSectionCount = 7;
  CurrentRecord = 1;
  CurrentMilepoint = 11.0;
  // The direction "I" lists the ranges of records 1, 5 and 6 (sorted as
  // text: 10-12.5, 12.5-15, 20-30).
  script::Push("SELECT 2046 2");
  script::Push("SELECT 2046 0");
  script::Push("PRESS 2");
  RunRecorded();
  ASSERT_EQ(g_states.size(), 3u);
  EXPECT_EQ(g_states[1].milepoint, "20.000");
  EXPECT_EQ(g_states[2].milepoint, "10.000");

  g_states.clear();
  CurrentRecord = 2;  // direction D
  script::Push("SELECT 2046 0");
  script::Push("PRESS 2");
  RunRecorded();
  ASSERT_EQ(g_states.size(), 2u);
  EXPECT_EQ(g_states[1].milepoint, "12.500");
  EXPECT_EQ(LocationChosenRange, "  12.500-  10.000    12.500-  10.000    D");
}

TEST_F(LocationDialogTest, ADistrictChangeRefillsTheListsToItsRightAndKeepsTheCounty) {
  CurrentRecord = 1;
  CurrentMilepoint = 11.0;
  // Districts sort as "2", "4"; district 4 has county 3 too. Its county,
  // road, direction and range are pre-selected and fill the lists to their
  // right at once: a click on them sends nothing, and OK searches.
  script::Push("SELECT 2042 1");
  script::Push("PRESS 2");
  RunRecorded();
  ASSERT_EQ(g_states.size(), 2u);
  const DialogState& afterDistrict = g_states[1];
  EXPECT_EQ(afterDistrict.selected.at(2043), "3");
  EXPECT_EQ(afterDistrict.counts.at(2043), 1);
  EXPECT_EQ(afterDistrict.selected.at(2044), "SR 7");  // the request road kept
  EXPECT_EQ(afterDistrict.selected.at(2045), "I");
  EXPECT_EQ(afterDistrict.counts.at(2046), 1);
  EXPECT_EQ(afterDistrict.selected.at(2046), "  12.500-  15.000    12.500-  15.000    I");
  EXPECT_EQ(afterDistrict.milepoint, "12.500");
  // The request is written as the selection changes and not just on OK, so the new district is
  // there although the dialog was cancelled.
  EXPECT_EQ(LocationRequest.district, 4);

  // Back to district 2 and OK: the search runs on its pre-selected lists.
  script::Push("SELECT 2042 1");
  script::Push("SELECT 2042 0");
  // 13 lies outside 10 to 12.5 but inside the 12.5 to 15 of record 5. The result 0 below therefore
  // needs that range to be the one selected after the return to district 2.
  script::Push("SET 2047 13");
  script::Push("PRESS 1");
  SkipPositionImage = -1;
  EnterLocation();
  EXPECT_EQ(LocationDialogResult, 0);
  EXPECT_EQ(LocationRequest.district, 2);
  EXPECT_EQ(LocationRequest.county, 3);
  EXPECT_EQ(LocationRequest.road, "SR 7");
  EXPECT_EQ(LocationRequest.direction, "I");
  EXPECT_DOUBLE_EQ(LocationRequest.milepoint, 13.0);
}

TEST_F(LocationDialogTest, ThePointerMovesLeftOfTheFindButtonAfterOkOnly) {
  CurrentRecord = 1;
  CurrentMilepoint = 11.0;
  // The last member marks the position as valid. Cancel leaves the pointer alone; OK moves it 50
  // to the left at the same height, from 400 to 350.
  LocationPointer = {400, 300, 1};
  script::Push("PRESS 2");
  EnterLocation();
  EXPECT_EQ(LastPointerMove().valid, 0);
  script::Push("PRESS 1");
  EnterLocation();
  const PointerMove m = LastPointerMove();
  EXPECT_EQ(m.valid, 1);
  EXPECT_EQ(m.x, 350);
  EXPECT_EQ(m.y, 300);
  EXPECT_EQ(LocationRaiseWindows, 0);
}

TEST_F(LocationDialogTest, NoDialogWithoutAnImageWindow) {
  struct Case {
    int32_t image, linescan;
    bool opens;
  } cases[] = {{0, 0, false}, {1, 0, true}, {0, 1, true}};
  for (const Case& c : cases) {
    ImageWindowOpenFlags.digitalImage = c.image;
    ImageWindowOpenFlags.lineScan = c.linescan;
    // 5 is a result the dialog does not give here. It survives when no dialog opens, while a
    // cancelled dialog replaces it with -1. Either kind of image window is enough to open it.
    LocationDialogResult = 5;
    script::Push("PRESS 2");
    EnterLocation();
    EXPECT_EQ(LocationDialogResult, c.opens ? -1 : 5);
    // When no dialog opened, the PRESS is still waiting in the script and would be taken by the
    // dialog of the next case.
    script::Clear();
  }
}

// An entry holds two pairs: the argument 1 reads the first and 0 the second, each returned in
// ascending order. An entry that ends after its first pair gives false for the second. The county
// code is the number before the dash, or the whole entry when there is no dash.
TEST(LocationRangeEntry, PairsComeFromTheirColumns) {
  double low = 0, high = 0;
  ASSERT_TRUE(RangeEntryPair("  12.500-  10.000     1.000-   2.000    D", 1, low, high));
  EXPECT_DOUBLE_EQ(low, 10.0);
  EXPECT_DOUBLE_EQ(high, 12.5);
  ASSERT_TRUE(RangeEntryPair("  12.500-  10.000     1.000-   2.000    D", 0, low, high));
  EXPECT_DOUBLE_EQ(low, 1.0);
  EXPECT_DOUBLE_EQ(high, 2.0);
  EXPECT_FALSE(RangeEntryPair("  12.500-  10.000", 0, low, high));
  EXPECT_EQ(CountyEntryCode("12-Harlow"), 12);
  EXPECT_EQ(CountyEntryCode("7"), 7);
}

}  // namespace

// --- The other dialogs, under the profiles and switches that pick them.

namespace {

// The recording procedure has a fixed signature, and the dialog's context already carries the
// switches, so the procedure to forward to is passed through this variable. It must be set before
// the dialog runs.
DialogProc g_proc = nullptr;

// As Recording, for any of the location dialogs: the lists it has.
bool RecordingAny(Dialog& dlg, DlgMsg msg, int id, int code) {
  const bool handled = g_proc(dlg, msg, id, code);
  if (!dlg.Ended()) {
    DialogState s;
    for (int list : {2042, 2043, 2044, 2045, 2046, 2048}) {
      // A list the dialog does not have is left out of both maps, so a test can check for a
      // missing control with count() and tell it from a list with nothing selected, which gives an
      // empty text.
      if (!dlg.HasControl(list)) continue;
      const int i = dlg.ListSelection(list);
      s.selected[list] = i < 0 ? "" : dlg.ListText(list, i);
      s.counts[list] = dlg.ListCount(list);
    }
    s.milepoint = dlg.GetText(2047);
    g_states.push_back(s);
  }
  return handled;
}

// The default profile names neither agency, so the dialog is then chosen by the other switches
// alone.
LocationSwitches Switches(const char* profile = "Quenmark DOT") {
  LocationSwitches sw;
  sw.agencyProfile = profile;
  return sw;
}

}  // namespace

TEST(LocationDialogChoice, ProfilesFirstThenTheSwitches) {
  // The order of precedence is agency profile, record number, then ignored county. Ignoring the
  // district changes the choice only together with the county; alone it still gives Location1. The
  // agency name may stand anywhere in the profile and in either case, as in "dept corsalt".
  struct Case {
    const char* profile;
    bool recordNumber, ignoreCounty, ignoreDistrict;
    LocationDialogKind want;
    const char* name;
  } cases[] = {
      {"Quenmark DOT", false, false, false, LocationDialogKind::Location1, "DIGITIZE_ENTER_LOCATION1"},
      {"Quenmark DOT", false, true, false, LocationDialogKind::Location2, "DIGITIZE_ENTER_LOCATION2"},
      {"Quenmark DOT", false, true, true, LocationDialogKind::Location3, "DIGITIZE_ENTER_LOCATION3"},
      {"Quenmark DOT", false, false, true, LocationDialogKind::Location1, "DIGITIZE_ENTER_LOCATION1"},
      {"Quenmark DOT", true, true, true, LocationDialogKind::Location4, "DIGITIZE_ENTER_LOCATION4"},
      {"GALDREN county", true, true, true, LocationDialogKind::Galdren, "DIGITIZE_ENTER_LOCATION_GALDREN"},
      {"dept corsalt", true, false, false, LocationDialogKind::Corsalt, "DIGITIZE_ENTER_LOCATION_CORSALT"},
  };
  for (const Case& c : cases) {
    LocationSwitches sw = Switches(c.profile);
    sw.useRecordNumber = c.recordNumber;
    sw.ignoreCounty = c.ignoreCounty;
    sw.ignoreDistrict = c.ignoreDistrict;
    const LocationDialogKind k = ChooseLocationDialog(sw);
    EXPECT_EQ(k, c.want) << c.name;
    EXPECT_EQ(LocationDialogTemplate(k).name, c.name);
  }
  EXPECT_EQ(ChooseLocationDialog(BuildLocationSwitches()), LocationDialogKind::Location1);
}

// The agency entries hold a single pair, so no argument chooses between pairs, but the result is
// still put in ascending order. An entry whose second number is missing gives false. A route key
// is cut to ten characters, so "0123456789AB" loses its last two.
TEST(LocationDialogChoice, RangeEntriesAndRouteKeys) {
  double low = 0, high = 0;
  ASSERT_TRUE(AgencyRangeEntryPair("  12.500-  10.000", LocationDialogKind::Galdren, low, high));
  EXPECT_DOUBLE_EQ(low, 10.0);
  EXPECT_DOUBLE_EQ(high, 12.5);
  ASSERT_TRUE(AgencyRangeEntryPair("   1.250 -    2.000", LocationDialogKind::Corsalt, low, high));
  EXPECT_DOUBLE_EQ(low, 1.25);
  EXPECT_DOUBLE_EQ(high, 2.0);
  EXPECT_FALSE(AgencyRangeEntryPair("   1.250 -", LocationDialogKind::Corsalt, low, high));
  EXPECT_EQ(RouteKeyOfEntry("0123456789  -  SR 7"), "0123456789");
  EXPECT_EQ(RouteKeyOfEntry("0123456789AB  -  SR 7"), "0123456789");
  // A shorter key ends at the separator, not inside the road name.
  EXPECT_EQ(RouteKeyOfEntry("CS0107A  -  SR 7"), "CS0107A");
  EXPECT_EQ(RouteKeyOfEntry(""), "");
}

TEST(LocationDirectionChange, TheOppositeLetterAndTheRoadUnderTheSwitches) {
  RoadSectionRecord rec;
  SetTextMember(rec.Road, "US 290");
  SetTextMember(rec.TxtID1, "0042");
  rec.Di = 12;
  rec.Co = 101;
  // Without the switch DD decides: D becomes I, and the other letters here, even X, become D. With
  // it the D field decides: N and S, E and W, and A and D change places, a letter without an
  // opposite such as B stays, and no letter gives an empty direction. Case is ignored in both.
  struct Case {
    char dd, d;
    bool alt;
    const char* want;
  } cases[] = {
      {'D', 'N', false, "I"}, {'i', 'N', false, "D"}, {'X', 'N', false, "D"}, {'I', 'N', true, "S"},
      {'I', 's', true, "N"},  {'I', 'E', true, "W"},  {'I', 'w', true, "E"},  {'I', 'A', true, "D"},
      {'I', 'd', true, "A"},  {'I', 'B', true, "B"},  {'I', 0, true, ""},
  };
  for (const Case& c : cases) {
    rec.DD = c.dd;
    rec.D = c.d;
    LocationSwitches sw = Switches();
    sw.altDirection = c.alt;
    // Lowered before each call, so the 1 checked below is set by that call.
    LocationOddEven = 0;
    SetOppositeDirectionRequest(rec, 3.25, sw);
    EXPECT_EQ(LocationRequest.direction, c.want) << c.dd << c.d << c.alt;
    EXPECT_EQ(LocationOddEven, 1);
  }
  EXPECT_EQ(LocationRequest.road, "US 290");
  LocationSwitches sw = Switches();
  sw.combinedRoadId = true;
  SetOppositeDirectionRequest(rec, 3.25, sw);
  EXPECT_EQ(LocationRequest.road, "US 290-   0042");
  EXPECT_EQ(LocationRequest.milepointMode, 1);
  EXPECT_DOUBLE_EQ(LocationRequest.milepoint, 3.25);
  // This test has no fixture to clean up after it, so it empties the shared request and flag
  // itself.
  LocationRequest = LocationRequestValues{};
  LocationOddEven = 0;
}

class OtherLocationDialogTest : public LocationDialogTest {
 protected:
  // Runs one chosen dialog with its switches and without the search that follows OK. The context
  // lives on this stack frame, which outlasts the dialog because the modal run returns only after
  // it has ended.
  static void RunRecorded(LocationDialogKind k, const LocationSwitches& sw) {
    g_proc = LocationDialogProc(k);
    LocationDialogContext ctx;
    ctx.switches = sw;
    RunModalDialog(nullptr, LocationDialogTemplate(k), RecordingAny, &ctx);
  }
};

TEST_F(OtherLocationDialogTest, WithoutACountyListEveryListIsForAnyCounty) {
  LocationSwitches sw = Switches();
  sw.ignoreCounty = true;
  CurrentRecord = 3;  // district 2, county 4, SR 7 I, 0 to 20
  CurrentMilepoint = 11.0;
  script::Push("SELECT 2042 1");  // district 4
  script::Push("PRESS 2");
  RunRecorded(LocationDialogKind::Location2, sw);
  ASSERT_EQ(g_states.size(), 2u);
  const DialogState& s = g_states[0];
  EXPECT_EQ(s.selected.count(2043), 0u);  // no county list
  EXPECT_EQ(s.selected.at(2042), "2");
  EXPECT_EQ(s.selected.at(2044), "SR 7");
  EXPECT_EQ(s.counts.at(2044), 2);
  EXPECT_EQ(s.selected.at(2045), "I");
  // SR 7 I of district 2 in counties 3 and 4: 0-20, 10-12.5 and 12.5-15.
  EXPECT_EQ(s.counts.at(2046), 3);
  // Both 0 to 20 and 10 to 12.5 hold milepoint 11, and the latter is selected although the current
  // record has the former. The selection follows the milepoint and the list, not the current
  // record.
  EXPECT_EQ(s.selected.at(2046), "  10.000-  12.500    10.000-  12.500    I");
  EXPECT_EQ(LocationRequest.county, 4);  // the current record's, kept
  // A district change refills the roads, and the road it pre-selects fills
  // the lists after it.
  EXPECT_EQ(g_states[1].selected.at(2044), "SR 7");
  EXPECT_EQ(g_states[1].counts.at(2044), 1);
  EXPECT_EQ(g_states[1].selected.at(2045), "I");
  EXPECT_EQ(g_states[1].selected.at(2046), "  12.500-  15.000    12.500-  15.000    I");

  // OK searches with the county ignored: the first record of the range,
  // in county 3.
  g_states.clear();
  CurrentRecord = 3;
  script::Push("PRESS 1");
  EnterLocationUnder(sw);
  EXPECT_EQ(LocationDialogResult, 0);
  EXPECT_EQ(LocationRequest.county, 4);
  EXPECT_EQ(CurrentRecord, 1);
  EXPECT_GT(SkipPositionImage, 528);
}

TEST_F(OtherLocationDialogTest, WithoutDistrictAndCountyTheRoadIsTheCombinedIdentifier) {
  LocationSwitches sw = Switches();
  sw.ignoreCounty = sw.ignoreDistrict = true;
  CurrentRecord = 4;  // district 4, county 3, SR 7 I, 12.5 to 15
  CurrentMilepoint = 13.0;
  // No record has district or county 9, so finding these values unchanged shows that the dialog
  // leaves both alone, and finding a record on OK shows that the search ignores them.
  LocationRequest.district = 9;
  LocationRequest.county = 9;
  script::Push("PRESS 2");
  RunRecorded(LocationDialogKind::Location3, sw);
  ASSERT_EQ(g_states.size(), 1u);
  const DialogState& s = g_states[0];
  EXPECT_EQ(s.selected.count(2042), 0u);
  EXPECT_EQ(s.selected.count(2043), 0u);
  EXPECT_EQ(s.selected.at(2044), "SR 7");
  EXPECT_EQ(s.selected.at(2045), "I");
  // Four records are SR 7 in direction I, but records 4 and 5 have the same range text and share
  // one entry, which leaves three.
  EXPECT_EQ(s.counts.at(2046), 3);  // every district's SR 7 I
  EXPECT_EQ(s.selected.at(2046), "  12.500-  15.000    12.500-  15.000    I");
  EXPECT_EQ(s.milepoint, "13.000");
  EXPECT_EQ(LocationRequest.district, 9);  // neither is set
  EXPECT_EQ(LocationRequest.county, 9);

  script::Push("PRESS 1");
  EnterLocationUnder(sw);
  EXPECT_EQ(LocationDialogResult, 0);
  EXPECT_EQ(LocationRequest.road, "SR 7");
  // Record 5 has the same range as record 4, and the lower index wins.
  EXPECT_EQ(CurrentRecord, 4);  // district and county ignored, the first of the range
  EXPECT_EQ(LocationRequest.district, 9);

  // Under the combined road identifier the request starts with the
  // current record's road and identifier (the road list's entry occurs in
  // it).
  sw.combinedRoadId = true;
  SetTextMember(RoadSectionTable[4].TxtID1, "0042");
  g_states.clear();
  script::Push("PRESS 2");
  RunRecorded(LocationDialogKind::Location3, sw);
  ASSERT_EQ(g_states.size(), 1u);
  EXPECT_EQ(g_states[0].selected.at(2044), "SR 7");
  EXPECT_EQ(LocationRequest.road, "SR 7-   0042");
}

TEST_F(OtherLocationDialogTest, TheRecordNumberDialogListsSegmentsAndCutsToHundredths) {
  LocationSwitches sw = Switches();
  sw.useRecordNumber = true;
  // Records 1 and 5 share number 101, so that segment has two ranges and the milepoint has to
  // decide between them, while 102 belongs to record 2 alone.
  const int32_t ids[] = {100, 101, 102, 103, 104, 101};
  for (int i = 0; i < 6; ++i) RoadSectionTable[size_t(i)].NumID1 = ids[i];
  CurrentRecord = 1;
  CurrentMilepoint = 11.0;
  script::Push("SELECT 2045 1");  // segment 102
  script::Push("SELECT 2045 0");  // back to 101
  script::Push("PRESS 2");
  RunRecorded(LocationDialogKind::Location4, sw);
  // In this dialog list 2045 holds the segment numbers instead of directions. The three states are
  // the opening, the choice of 102 and the return to 101; each choice refills the ranges.
  ASSERT_EQ(g_states.size(), 3u);
  EXPECT_EQ(g_states[0].selected.at(2043), "3");
  EXPECT_EQ(g_states[0].selected.at(2045), "101");
  EXPECT_EQ(g_states[0].counts.at(2045), 2);  // 101 and 102 on SR 7 of county 3
  EXPECT_EQ(g_states[0].counts.at(2046), 2);  // the ranges of segment 101
  EXPECT_EQ(g_states[0].selected.at(2046), "  10.000-  12.500    10.000-  12.500    I");
  EXPECT_EQ(g_states[1].counts.at(2046), 1);
  EXPECT_EQ(g_states[1].selected.at(2046), "  12.500-  10.000    12.500-  10.000    D");
  EXPECT_EQ(LocationRecordNumber, 101);

  // The entry is cut to hundredths, not rounded, before the range check: 12.509 becomes 12.50 and
  // is accepted, though it was beyond the end. 12.57 keeps its value and is refused. The request
  // holds the cut value in either case.
  struct Case {
    const char* typed;
    double want;
    int32_t result;
  } cases[] = {{"10.259", 10.25, 0}, {"12.57", 12.57, -1}, {"12.509", 12.5, 0}, {"9.999", 9.99, -1}};
  for (const Case& c : cases) {
    CurrentRecord = 1;
    CurrentMilepoint = 11.0;
    LocationOddEven = 1;
    SkipPositionImage = -1;
    script::ClearMessages();
    script::Push(std::string("SET 2047 ") + c.typed);
    script::Push("PRESS 1");
    EnterLocationUnder(sw);
    EXPECT_EQ(LocationOddEven, 0) << c.typed;
    EXPECT_DOUBLE_EQ(LocationRequest.milepoint, c.want) << c.typed;
    EXPECT_EQ(LocationDialogResult, c.result) << c.typed;
    if (c.result == 0) {
      EXPECT_EQ(CurrentRecord, 1) << c.typed;
      EXPECT_NE(SkipPositionImage, -1) << c.typed;
    }
  }
  // The messages are cleared at the start of each case, so the one left is that of the last case,
  // which was refused.
  EXPECT_EQ(Shown().size(), 1u);
}

namespace {

// Routes (NumID1), sections (NumID2), letters (D) and identifiers (TxtID1)
// of the fixture's six records for the agency dialogs.
void GiveAgencyKeys() {
  // Records 1 and 5 get identical keys, so their ranges alone tell them apart. Records 3 and 4
  // share a route number but not an identifier, which makes the two agency dialogs list different
  // numbers of routes.
  struct Keys {
    int32_t route, section;
    char d;
    const char* txt;
  } keys[] = {{100, 1, 'N', "CS0001"}, {7, 1, 'N', "CS0107A"}, {7, 2, 'S', "CS0107A"},
              {8, 1, 'N', "CS0200"},   {8, 1, 'N', "CS0300"},  {7, 1, 'N', "CS0107A"}};
  for (size_t i = 0; i < 6; ++i) {
    RoadSectionTable[i].NumID1 = keys[i].route;
    RoadSectionTable[i].NumID2 = keys[i].section;
    RoadSectionTable[i].D = keys[i].d;
    SetTextMember(RoadSectionTable[i].TxtID1, keys[i].txt);
  }
}

}  // namespace

TEST_F(OtherLocationDialogTest, TheGaldrenDialogPicksRouteSectionAndLetter) {
  GiveAgencyKeys();
  const LocationSwitches sw = Switches("Galdren");
  CurrentRecord = 2;  // route 7, section 2, S, 12.5 to 10
  CurrentMilepoint = 11.0;
  script::Push("SELECT 2046 0");
  script::Push("PRESS 2");
  RunRecorded(LocationDialogKind::Galdren, sw);
  ASSERT_EQ(g_states.size(), 2u);
  const DialogState& s = g_states[0];
  // The six records have three route numbers, 7, 8 and 100. Route 8 appears once although it has
  // two identifiers.
  EXPECT_EQ(s.counts.at(2044), 3);
  EXPECT_EQ(s.selected.at(2044), "007 -CS0107A");
  EXPECT_EQ(s.selected.at(2045), "2");
  EXPECT_EQ(s.counts.at(2045), 2);
  EXPECT_EQ(s.selected.at(2048), "S");
  EXPECT_EQ(s.selected.at(2046), "  12.500-  10.000");
  EXPECT_EQ(s.milepoint, "11.000");
  EXPECT_EQ(g_states[1].milepoint, "12.500");  // section 2 offers the high end

  // From route 100: route 7, section 1, letter N, the range 12.5 to 15.
  CurrentRecord = 0;
  CurrentMilepoint = 5.0;
  g_states.clear();
  // The number in a route entry is padded with zeros to three digits, so "007" sorts first and
  // entry 0 is route 7.
  script::Push("SELECT 2044 0");
  script::Push("SELECT 2045 0");
  script::Push("SELECT 2048 0");
  script::Push("SELECT 2046 1");
  script::Push("PRESS 2");
  RunRecorded(LocationDialogKind::Galdren, sw);
  ASSERT_EQ(g_states.size(), 5u);
  EXPECT_EQ(g_states[1].selected.at(2045), "1");  // the request's section kept
  // Choosing a route fills the sections but not the letters, which stay empty until a section is
  // chosen. This is unlike the first dialog, where one choice fills all the lists to its right, so
  // the script has to make each choice in turn.
  EXPECT_EQ(g_states[1].counts.at(2048), 0);
  EXPECT_EQ(g_states[2].selected.at(2048), "N");
  EXPECT_EQ(g_states[3].counts.at(2046), 2);
  EXPECT_EQ(g_states[4].milepoint, "12.500");  // section 1: the low end

  // OK stores the choice; the search shows record 1 and moves no mark.
  CurrentRecord = 2;
  CurrentMilepoint = 11.0;
  TopRecord = 0;
  script::Push("SET 2047 12");
  script::Push("PRESS 1");
  EnterLocationUnder(sw);
  EXPECT_EQ(GaldrenLocationRequest.route, 7);
  EXPECT_EQ(GaldrenLocationRequest.section, 2);
  EXPECT_EQ(GaldrenLocationRequest.direction, 'S');
  EXPECT_DOUBLE_EQ(GaldrenLocationRequest.rangeLow, 10.0);
  EXPECT_DOUBLE_EQ(GaldrenLocationRequest.rangeHigh, 12.5);
  EXPECT_DOUBLE_EQ(GaldrenLocationRequest.milepoint, 12.0);
  EXPECT_EQ(CurrentRecord, 2);
  EXPECT_NE(SkipPositionImage, -1);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(OtherLocationDialogTest, TheCorsaltDialogPicksRouteKeyAndDirection) {
  GiveAgencyKeys();
  const LocationSwitches sw = Switches("Corsalt DOT");
  CurrentRecord = 2;  // CS0107A, direction D, 12.5 to 10
  CurrentMilepoint = 11.0;
  script::Push("SELECT 2046 0");
  script::Push("SELECT 2045 1");  // I
  script::Push("SELECT 2046 1");
  script::Push("PRESS 2");
  RunRecorded(LocationDialogKind::Corsalt, sw);
  ASSERT_EQ(g_states.size(), 4u);
  const DialogState& s = g_states[0];
  // Routes are listed by key here, so the two identifiers that share route number 8 count
  // separately and the list has four entries.
  EXPECT_EQ(s.counts.at(2044), 4);
  EXPECT_EQ(s.selected.at(2044), "CS0107A  -  SR 7");
  EXPECT_EQ(s.counts.at(2045), 2);
  EXPECT_EQ(s.selected.at(2045), "D");
  EXPECT_EQ(s.selected.at(2046), "  12.500 -   10.000");
  EXPECT_EQ(s.milepoint, "11.000");
  EXPECT_EQ(g_states[1].milepoint, "12.500");  // direction D: the high end
  EXPECT_EQ(g_states[2].counts.at(2046), 2);
  EXPECT_EQ(g_states[3].milepoint, "12.500");  // direction I: the low end
  // The request holds the text before the separator, without the road name that the list shows
  // after it.
  EXPECT_EQ(CorsaltLocationRequest.routeKey, "CS0107A");

  // Another profile lists no directions or ranges for the routes.
  g_states.clear();
  script::Push("PRESS 2");
  // The dialog is run directly, past the choice by profile, so that it meets a profile that is not
  // its own.
  RunRecorded(LocationDialogKind::Corsalt, Switches("Quenmark DOT"));
  ASSERT_EQ(g_states.size(), 1u);
  EXPECT_EQ(g_states[0].counts.at(2045), 0);
  EXPECT_EQ(g_states[0].counts.at(2046), 0);

  // OK on the range 12.5 to 15 of direction I: record 5, whose set 9
  // cannot be loaded.
  Program.selectSet = [](int32_t, int32_t) {
    ImageDistanceCount = 0;
    return 1;
  };
  CurrentRecord = 2;
  script::Push("SELECT 2045 1");
  script::Push("SELECT 2046 1");
  script::Push("SET 2047 13");
  script::Push("PRESS 1");
  EnterLocationUnder(sw);
  // The search range comes from the entry chosen last, 12.5 to 15, which keeps record 1 with the
  // same key and direction from matching.
  EXPECT_EQ(CorsaltLocationRequest.direction, 'I');
  EXPECT_DOUBLE_EQ(CorsaltLocationRequest.rangeLow, 12.5);
  EXPECT_DOUBLE_EQ(CorsaltLocationRequest.milepoint, 13.0);
  EXPECT_EQ(Shown(), std::vector<std::string>{"|ERROR. Can not load distance data for set 9 "});
  EXPECT_EQ(SkipPositionImage, -1);
  EXPECT_EQ(ImageDistanceCount, 1201);
}

TEST_F(LocationSearchTest, TheAgencySearchesShowTheMilepointOfTheRecordFound) {
  GiveAgencyKeys();
  struct Case {
    const char* what;
    bool galdren;
    int32_t metric;
    int32_t tableCount;
    int32_t wantImage;  // -1 nothing shown
    std::string message;
  } cases[] = {
      {"route 7 section 1 N at 11", true, 0, 1201, 581, ""},
      // 11 km are 6.835 mi, 3.165 mi before the record's start: no image of it.
      {"metric: the kilometres searched in miles", true, 1, 1201, -1,
       "|ERROR. Can not find image for this point 11.000 in rec 2"},
      {"key CS0107A, I, at 11", false, 0, 1201, 581, ""},
      {"a table ending before the image", false, 0, 500, -1, "|ERROR. Can not find image for this point 11.000 in rec 2"},
  };
  // The images follow from record 1, which starts at 10 miles and image 528: one mile on is 580.8,
  // shown as 581. A table of 500 entries does not even reach the start image. The messages count
  // records from one, so record 1 is named "rec 2".
  for (const Case& c : cases) {
    MetricUnits = c.metric;
    ImageDistanceCount = c.tableCount;
    SkipPositionImage = -1;
    // Record 3 is on neither route searched for. It stays current in each case, unlike with
    // GoToLocation, which makes the record it finds current.
    CurrentRecord = 3;
    script::ClearMessages();
    if (c.galdren) {
      GaldrenLocationRequest = {7, 1, 'N', 11.0, 12.5, 10.0};  // the range in either order
      EXPECT_EQ(GoToMilepointInRecordA(), 0);
      // The metric case converts a copy, so the request keeps the kilometres that were entered.
      EXPECT_DOUBLE_EQ(GaldrenLocationRequest.milepoint, 11.0) << c.what;
    } else {
      // The key is matched as a part of the identifier and without regard to case, and so is the
      // small i. The other agency's search is stricter about its letter, as the last part of this
      // test shows.
      CorsaltLocationRequest = {"cs0107", 'i', 11.0, 10.0, 12.5};
      EXPECT_EQ(GoToMilepointInRecordB(), 0);
    }
    EXPECT_EQ(SkipPositionImage, c.wantImage) << c.what;
    EXPECT_EQ(CurrentRecord, 3) << c.what;
    if (c.message.empty()) EXPECT_TRUE(Shown().empty()) << c.what;
    else EXPECT_EQ(Shown(), std::vector<std::string>{c.message}) << c.what;
  }
  // The last case leaves the table cut to 500 entries. The full count is put back so that the
  // silence below comes from the failed match and not from a missing image.
  ImageDistanceCount = 1201;
  MetricUnits = 0;
  // No record matches: nothing at all.
  script::ClearMessages();
  GaldrenLocationRequest = {7, 1, 'n', 11.0, 10.0, 12.5};  // the letter is compared exactly
  SkipPositionImage = -1;
  EXPECT_EQ(GoToMilepointInRecordA(), 0);
  // The high end differs by a thousandth, which is already too much for the range to match. The
  // result is 0 here as well, so the return value does not tell a missing record from one that was
  // shown.
  CorsaltLocationRequest = {"CS0107A", 'I', 11.0, 10.0, 12.499};
  EXPECT_EQ(GoToMilepointInRecordB(), 0);
  EXPECT_EQ(SkipPositionImage, -1);
  EXPECT_TRUE(Shown().empty());
}
