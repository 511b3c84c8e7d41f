// The line-scan window's marks and readings driven with pointer pixels: the
// lane edges, the crack zone, the crack display cycle, the location
// wizard's line-scan point, the time-code box's text and the crack class
// boxes over faked hit tests.
#include "crack/services.h"
#include "crack/settings.h"
#include "distress/services.h"
#include "imaging/services.h"
#include "roaddb/timecode.h"
#include "platform/dialog.h"
#include "platform/script.h"
#include "platform/text.h"
#include "roaddb/fields.h"
#include "roaddb/list_rows.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "shell/settings.h"
#include "test_util.h"
#include "viewer/linescan_marks.h"
#include "viewer/location_calibration.h"
#include "viewer/measure_services.h"
#include "viewer/services.h"
#include "viewer/settings.h"

using namespace kv;

namespace {

// One line per request to store lane edges: the image, then the left and right edge to four
// decimals.
std::vector<std::string> g_lanes;
// Answers the skip question of the code under test. A value other than 0 stands for a picture
// shown with skip, which blocks lane marking and box stretching.
int g_skip = 0;
// The image and the fraction that the replaced pointer lookup returns, whatever pixel it is asked
// about.
int32_t g_image = 0;
double g_fraction = 0;
// The faked crack class boxes: the row each hit test answers and its edge
// code, and every draw, delete and save call in order.
int g_hitRow = -1, g_hitRow2 = -1, g_hitCode = 0;
// Draw, delete and save calls share one list, so their order across both tables can be checked.
std::vector<std::string> g_crack;
// Holds cursor shapes, not edge codes: the code passes through CrackBoxCursorShape before it is
// stored.
std::vector<int> g_cursors;

// Besides returning the row, a hit test leaves the edge code in the shared CrackBoxHit. Clearing
// it first means that a miss leaves no edge behind from an earlier hit, and also ends any stretch
// in progress.
int FakeHit(int row) {
  CrackBoxHit = {};
  if (row >= 0) CrackBoxHit.code = g_hitCode;
  return row;
}
// The name is a template argument, so each instance is a plain function without captures and can
// be put into the call table directly. The number logged is a table row for draws and deletes and
// a log entry for saves.
template <const char* Name>
int ViewerLinescanMarksRecord(int row) {
  g_crack.push_back(Format("%s %d", Name, row));
  return 0;
}
// Arrays at namespace scope, because a string literal can't be a template argument. The names
// ending in 2 belong to the second table, that of the next picture.
constexpr char kDashed[] = "dashed", kDashed2[] = "dashed2", kSolid[] = "solid", kSolid2[] = "solid2",
               kDelete[] = "delete", kDelete2[] = "delete2", kSave[] = "save", kSave2[] = "save2";

// Replaces the window's calls and builds one road section with an even image spacing, so that
// expected distances can be worked out by hand. The call table, records and images are saved first
// and put back in TearDown.
class LinescanMarksTest : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    savedCalls_ = LinescanMarkCalls;
    // A client area of 400 by 300: a pointer at column 200 is at 0.5, and one at column 300 is at
    // 0.75.
    LinescanMarkCalls.clientWidth = [] { return 400; };
    LinescanMarkCalls.clientHeight = [] { return 300; };
    LinescanMarkCalls.skipFeet = [] { return g_skip; };
    // Changes nothing, so the edges a test puts into CurrentLaneEdges are the ones a click starts
    // from.
    LinescanMarkCalls.laneEdgesForImage = [](int32_t) { return 0; };
    // Only notes the request and leaves CurrentLaneEdges alone, so a second click starts from the
    // same edges as the first.
    LinescanMarkCalls.setLaneMarks = [](int32_t image, double left, double right) {
      g_lanes.push_back(Format("%d %.4f %.4f", image, left, right));
      return 0;
    };
    LinescanMarkCalls.imageAtPointer = [](int, int, double& f) {
      f = g_fraction;
      return g_image;
    };
    LinescanMarkCalls.hitTestCrackClass = [](int, int) { return FakeHit(g_hitRow); };
    LinescanMarkCalls.hitTestCrackClass2 = [](int, int) { return FakeHit(g_hitRow2); };
    LinescanMarkCalls.drawCrackBoxDashed = ViewerLinescanMarksRecord<kDashed>;
    LinescanMarkCalls.drawCrackBox2Dashed = ViewerLinescanMarksRecord<kDashed2>;
    LinescanMarkCalls.drawCrackBoxSolid = ViewerLinescanMarksRecord<kSolid>;
    LinescanMarkCalls.drawCrackBox2Solid = ViewerLinescanMarksRecord<kSolid2>;
    LinescanMarkCalls.deleteCrackClass = ViewerLinescanMarksRecord<kDelete>;
    LinescanMarkCalls.deleteCrackClass2 = ViewerLinescanMarksRecord<kDelete2>;
    LinescanMarkCalls.saveCrackClassFile = ViewerLinescanMarksRecord<kSave>;
    LinescanMarkCalls.saveCrackClassFile2 = ViewerLinescanMarksRecord<kSave2>;
    LinescanMarkCalls.setCrackBoxCursor = [](int code) { g_cursors.push_back(CrackBoxCursorShape(code)); };
    g_hitRow = g_hitRow2 = -1;
    g_hitCode = 0;
    g_crack.clear();
    g_cursors.clear();
    CrackClassCount = CrackClassCount2 = 0;
    CrackBoxHit = {};
    // -1 means that no box is highlighted; the first entry is for the shown picture's table and
    // the second for the next picture's.
    HighlightedCrackBoxes = {-1, -1};
    g_lanes.clear();
    g_skip = 0;
    savedRecords_ = RoadSectionTable;
    savedCount_ = RoadSectionCount;
    savedFound_ = FoundRecord;
    savedImages_ = ImageDistanceTable;
    savedImageCount_ = ImageDistanceCount;
    // One record from image 100 to 300 at 10 feet an image, posts 2 to 3 miles.
    RoadSectionTable.assign(size_t(RoadSectionCapacity), RoadSectionRecord{});
    RoadSectionRecord& r = RoadSectionTable[0];
    r.StartImage = 100;
    r.EndImage = 300;
    r.FRfPost = 5.0f;
    r.TRfPost = 6.0f;
    r.FDiPost = 2.0f;
    r.TDiPost = 3.0f;
    r.DD = 'I';
    RoadSectionCount = 1;
    FoundRecord = 0;
    ImageDistanceTable.assign(size_t(ImageDistanceCapacity), ImageDistanceEntry{});
    // The distance is held in inches: 120 for each image is 10 feet, so image 150 lies 50 images
    // or 500 feet past the record's start.
    for (int32_t k = 0; k <= 400; ++k) ImageDistanceTable[size_t(k)] = {k, k * 120};
    ImageDistanceCount = 401;
    SetLookupResults = SetLookupResultValues{};
    MetricUnits = 0;
    ReferencePostMode = 0;
    MeasureWizards = {};
  }
  void TearDown() override {
    // The wizards and the time-code box are closed and their messages pumped while the replaced
    // calls and the test's tables are still in place.
    CloseLocationCalibrationWizards();
    LinescanTimecodeBoxClose();
    Pump();
    LinescanMarkCalls = savedCalls_;
    RoadSectionTable = savedRecords_;
    RoadSectionCount = savedCount_;
    FoundRecord = savedFound_;
    ImageDistanceTable = savedImages_;
    ImageDistanceCount = savedImageCount_;
    CrackOverlayHidden = {0, 0};
    CrackDisplayCycle = 0;
    CrackZoneMarking = {};
    CrackClassCount = CrackClassCount2 = 0;
    CrackBoxHit = {};
    HighlightedCrackBoxes = {-1, -1};
    MetricUnits = 0;
    ReferencePostMode = 0;
    MeasureWizards = {};
    ScriptedTest::TearDown();
  }
  LinescanMarkCallTable savedCalls_;
  std::vector<RoadSectionRecord> savedRecords_;
  int32_t savedCount_ = 0, savedFound_ = 0, savedImageCount_ = 0;
  std::vector<ImageDistanceEntry> savedImages_;
};

}  // namespace

// Column 200 of 400 is exactly 0.5 and moves the right edge; column 199 is 0.4975 and moves the
// left one. The other edge is passed on unchanged, which is why the second line still ends in
// 0.9000.
TEST_F(LinescanMarksTest, ACtrlClickMovesTheNearerHalfsLaneEdge) {
  const LaneEdges savedEdges = CurrentLaneEdges;
  const int32_t savedImage = LinescanImageRange[0];
  CurrentLaneEdges = {0.1, 0.9};
  LinescanImageRange[0] = 150;
  LinescanLaneMark(200, 50);  // exactly half the width: the right edge
  LinescanLaneMark(199, 50);
  EXPECT_EQ(g_lanes, (std::vector<std::string>{"150 0.1000 0.5000", "150 0.4975 0.9000"}));
  g_skip = 5;
  LinescanLaneMark(300, 50);
  // With skip the click ends in the warning and no third request to store edges is made.
  EXPECT_EQ(g_lanes.size(), 2u);
  EXPECT_EQ(script::Messages(),
            (std::vector<std::string>{"|WARNING. Must have 0 in Skip Box to change lane marking location"}));
  CurrentLaneEdges = savedEdges;
  LinescanImageRange[0] = savedImage;
}

// State 0 is idle, 1 is armed and 2 is pressed. The edges are not sorted: a press at 300 and a
// release at 100 leave 0.75 first and 0.25 second. The release returns the state to 0, so later
// moves are refused.
TEST_F(LinescanMarksTest, TheCrackZoneKeepsThePressedEdgeFirst) {
  const AutoCrackSet saved = AutoCrackSettings;
  EXPECT_FALSE(LinescanCrackZoneStart(300, 40));  // not armed
  EXPECT_FALSE(LinescanCrackZoneInProgress());
  CrackZoneMarking.state = 1;
  EXPECT_TRUE(LinescanCrackZoneInProgress());
  EXPECT_TRUE(LinescanCrackZoneStart(300, 40));
  EXPECT_EQ(CrackZoneMarking.state, 2);
  EXPECT_TRUE(LinescanCrackZoneMove(200, 60));
  LinescanCrackZoneEnd(100, 60);
  EXPECT_DOUBLE_EQ(AutoCrackSettings.firstZone, 0.75);
  EXPECT_DOUBLE_EQ(AutoCrackSettings.secondZone, 0.25);
  EXPECT_EQ(CrackZoneMarking.state, 0);
  EXPECT_FALSE(LinescanCrackZoneMove(200, 60));
  // A release while armed but not pressed ends it with the earlier press's edge.
  CrackZoneMarking.state = 1;
  LinescanCrackZoneEnd(40, 10);
  EXPECT_DOUBLE_EQ(AutoCrackSettings.firstZone, 0.75);
  // Column 40 of 400. Only the second edge changes, because no new press replaced the first.
  EXPECT_DOUBLE_EQ(AutoCrackSettings.secondZone, 0.1);
  AutoCrackSettings = saved;
}

// In each pair the first flag hides the pixels and the second hides the boxes. The fifth press
// repeats the first, which shows the cycle closing after four.
TEST_F(LinescanMarksTest, FourDisplayPressesHideAllThenShowPixelsThenBoxesThenBoth) {
  const std::array<int32_t, 2> expected[] = {{1, 1}, {0, 1}, {1, 0}, {0, 0}, {1, 1}};
  for (const auto& e : expected) {
    LinescanCrackDisplayCycle();
    EXPECT_EQ(CrackOverlayHidden, e);
  }
  // Five presses from 0 wrap past the end of the four steps and leave the counter where one press
  // would.
  EXPECT_EQ(CrackDisplayCycle, 1);
}

TEST_F(LinescanMarksTest, TheTimecodeBoxTellsDistanceAndMilepointBySettings) {
  // Image 150: 50 images into the record, 500 feet.
  FormatTimeCode(150);
  // Copied, because TimeCodeText is a shared buffer that later formatting overwrites.
  const std::string code = TimeCodeText;
  struct Case {
    int metric, referencePosts;
    std::string distance;
  } cases[] = {
      {0, 0, "500.0ft  2.095mi "},
      {0, 1, "500.0ft  5.095RP "},
      {1, 0, "152.4mt  3.371km "},
  };
  // 500 feet is 0.095 of a mile, added to the post at the record's start: 2.095 miles, or 5.095 as
  // a reference post. In metric units this is 152.4 metres and 3.371 kilometres.
  for (const Case& c : cases) {
    MetricUnits = c.metric;
    ReferencePostMode = c.referencePosts;
    EXPECT_EQ(LinescanTimecodeText(150), code + "  " + c.distance) << c.distance;
  }
  // Outside every record: the time code and two blanks.
  FoundRecord = -1;
  EXPECT_EQ(LinescanTimecodeText(150), code + "  ");
  // The box over the window takes the text.
  FoundRecord = 0;
  MetricUnits = 0;
  ReferencePostMode = 0;
  g_image = 150;
  LinescanTimecodeBoxOpen(20, 30);
  ASSERT_NE(LinescanTimecodeBox(), nullptr);
  EXPECT_EQ(LinescanTimecodeBox()->GetText(2457), code + "  500.0ft  2.095mi ");
  // The image under the pointer is also left in the shared lookup results.
  EXPECT_EQ(SetLookupResults.OffsetImageResult, 150);
  LinescanTimecodeBoxClose();
  EXPECT_EQ(LinescanTimecodeBox(), nullptr);
}

// The point is taken only at step 2. It fills the wizard's fields and keeps a reference made of
// the current record and the skip image, which is 160 here and not the clicked image 150.
TEST_F(LinescanMarksTest, TheWizardPointFillsTheDownReference) {
  ASSERT_EQ(OpenLocationWizard(1), 0);
  Dialog* w = LocationWizardDialog();
  const CalibrationArea savedSize = DistressCalibrationSize;
  const int32_t savedRecord = CurrentRecord, savedSkip = SkipPositionImage;
  // The two sizes differ, so the cross reading shows which one is used: 15.0 is 20 times 1 minus
  // the fraction 0.25. In metric units that becomes 4.6.
  DistressCalibrationSize = {12, 20};
  CurrentRecord = 0;
  SkipPositionImage = 160;
  EXPECT_TRUE(LinescanLocationWizardOpen());
  g_image = 150;
  g_fraction = 0.25;
  // Only at step 2.
  LinescanWizardPoint(10, 10);
  EXPECT_EQ(MeasureWizards.referenceTaken, 0);
  // Moves the wizard on to step 2; the point clicked before this press left no reference.
  w->Press(2669);
  FormatTimeCode(150);
  LinescanWizardPoint(10, 10);
  EXPECT_EQ(w->GetText(2640), TimeCodeText);
  EXPECT_EQ(w->GetText(2641), "500.0");
  EXPECT_EQ(w->GetText(2642), "ft");
  EXPECT_EQ(w->GetText(2643), "2.095");
  EXPECT_EQ(w->GetText(2644), "mi");
  EXPECT_EQ(w->GetText(2645), "15.0");
  EXPECT_EQ(w->GetText(2646), "ft");
  EXPECT_EQ(MeasureWizards.referenceTaken, 1);
  EXPECT_EQ(MeasureWizards.referenceRecord, 0);
  EXPECT_EQ(MeasureWizards.referenceImage, 160);
  EXPECT_EQ(LocationMarkCount, 0);
  MetricUnits = 1;
  // A second click at the same step replaces the earlier readings, now in metric units.
  LinescanWizardPoint(10, 10);
  EXPECT_EQ(w->GetText(2641), "152.4");
  EXPECT_EQ(w->GetText(2642), "mt");
  EXPECT_EQ(w->GetText(2643), "3.371");
  EXPECT_EQ(w->GetText(2644), "km");
  EXPECT_EQ(w->GetText(2645), "4.6");
  EXPECT_EQ(w->GetText(2646), "mt");
  // No distance: the time code alone, no reference.
  CloseLocationCalibrationWizards();
  // A fresh wizard starts again at its first step, so the step button has to be pressed once more.
  ASSERT_EQ(OpenLocationWizard(1), 0);
  w = LocationWizardDialog();
  w->Press(2669);
  g_image = 50;  // before the record's start
  LinescanWizardPoint(10, 10);
  FormatTimeCode(50);
  EXPECT_EQ(w->GetText(2640), TimeCodeText);
  EXPECT_EQ(w->GetText(2641), "");
  // Must be 0 although the first half of the test left it at 1, so the earlier reference does not
  // survive into this point.
  EXPECT_EQ(MeasureWizards.referenceTaken, 0);
  DistressCalibrationSize = savedSize;
  CurrentRecord = savedRecord;
  SkipPositionImage = savedSkip;
}

// When the highlight moves, the box left behind is drawn solid before the new one is drawn dashed.
// The shown picture's table is asked first and the next picture's only after a miss, so at most
// one of the two entries is set.
TEST_F(LinescanMarksTest, TheCrackBoxUnderThePointerIsHighlightedInItsTable) {
  // Both tables empty: nothing is asked.
  g_hitRow = 0;
  LinescanCrackBoxHighlight(10, 10);
  EXPECT_TRUE(g_crack.empty());
  EXPECT_EQ(HighlightedCrackBoxes, (std::array<int32_t, 2>{-1, -1}));
  // With three and two rows, the hits on row 2 and row 1 below are the last rows of their tables.
  CrackClassCount = 3;
  CrackClassCount2 = 2;
  g_hitRow = 2;
  g_hitCode = 6;
  LinescanCrackBoxHighlight(10, 10);
  EXPECT_EQ(HighlightedCrackBoxes, (std::array<int32_t, 2>{2, -1}));
  // Nothing under the shown picture's boxes: the next picture's are asked.
  g_hitRow = -1;
  g_hitRow2 = 1;
  g_hitCode = 1;
  LinescanCrackBoxHighlight(12, 10);
  EXPECT_EQ(HighlightedCrackBoxes, (std::array<int32_t, 2>{-1, 1}));
  g_hitRow2 = -1;
  LinescanCrackBoxHighlight(50, 50);
  EXPECT_EQ(HighlightedCrackBoxes, (std::array<int32_t, 2>{-1, -1}));
  // The first call, made with both tables empty, adds nothing here or to the cursors, although a
  // hit test would have answered row 0.
  EXPECT_EQ(g_crack, (std::vector<std::string>{"dashed 2", "solid 2", "dashed2 1", "solid2 1"}));
  // Four-way for a corner, vertical for the top, normal once nothing is under it.
  EXPECT_EQ(g_cursors, (std::vector<int>{3, 1, 0}));
  // Indexed by edge code: top and bottom share shape 1, left and right share shape 2, and the four
  // corners share shape 3.
  const int shapes[] = {0, 1, 1, 2, 2, 3, 3, 3, 3};
  for (int code = 0; code <= 8; ++code) EXPECT_EQ(CrackBoxCursorShape(code), shapes[code]) << code;
}

// Codes 1 to 4 move the top, bottom, left and right edge; 5 to 8 move two at once: left and top,
// right and top, left and bottom, right and bottom. An edge dragged past its opposite swaps with
// it, so width and height stay positive.
TEST_F(LinescanMarksTest, StretchingMovesTheEdgesOfItsCode) {
  // A box from (0.2, 0.3) to (0.6, 0.7), the pointer at (0.5, 0.9).
  struct Case {
    int code;
    float x, y, width, height;
  } cases[] = {
      {1, 0.2f, 0.7f, 0.4f, 0.2f},  // the top dragged below the bottom: the old bottom is the top
      {2, 0.2f, 0.3f, 0.4f, 0.6f}, {3, 0.5f, 0.3f, 0.1f, 0.4f}, {4, 0.2f, 0.3f, 0.3f, 0.4f},
      {5, 0.5f, 0.7f, 0.1f, 0.2f}, {6, 0.2f, 0.7f, 0.3f, 0.2f}, {7, 0.5f, 0.3f, 0.1f, 0.6f},
      {8, 0.2f, 0.3f, 0.3f, 0.6f},
  };
  for (const Case& c : cases) {
    CrackClassRecord box;
    box.x = 0.2f;
    box.y = 0.3f;
    box.width = 0.4f;
    box.height = 0.4f;
    // For code 5 the left edge goes to 0.5 and the top to 0.9, past the bottom at 0.7. The box
    // then runs from 0.7 to 0.9, which gives a top of 0.7 and a height of 0.2.
    StretchCrackClassBox(box, c.code, 0.5, 0.9);
    EXPECT_NEAR(box.x, c.x, 1e-6) << c.code;
    EXPECT_NEAR(box.y, c.y, 1e-6) << c.code;
    EXPECT_NEAR(box.width, c.width, 1e-6) << c.code;
    EXPECT_NEAR(box.height, c.height, 1e-6) << c.code;
  }
}

// Highlighting must come first, since it leaves the row and edge code that the press uses. Code 4
// is the right edge, which stands at 0.6, column 240.
TEST_F(LinescanMarksTest, APressOnAnEdgeStretchesTheShownPicturesBoxAndSavesIt) {
  const auto saved = CrackClassTable;
  const int32_t savedEntry = CurrentLogIndexes[kLogCamera7];
  CurrentLogIndexes[kLogCamera7] = 4;
  CrackClassCount = 1;
  CrackClassTable[0] = CrackClassRecord{};
  CrackClassTable[0].x = 0.2f;
  CrackClassTable[0].y = 0.3f;
  CrackClassTable[0].width = 0.4f;
  CrackClassTable[0].height = 0.4f;
  // No edge under the pointer: the press goes on to the other gestures.
  EXPECT_FALSE(LinescanCrackBoxStretchStart(10, 10));
  g_hitRow = 0;
  g_hitCode = 4;
  LinescanCrackBoxHighlight(240, 150);
  // With skip the stretch does not start.
  g_skip = 3;
  // The press is still taken, so no other gesture acts on it, but no stretch begins and the
  // release that follows is refused.
  EXPECT_TRUE(LinescanCrackBoxStretchStart(240, 150));
  EXPECT_EQ(script::Messages(),
            (std::vector<std::string>{"|ERROR. Turn Skip Feet to Zero before stretching Distress Box"}));
  EXPECT_EQ(CrackBoxHit.stretching, 0);
  EXPECT_FALSE(LinescanCrackBoxStretchEnd(300, 150));
  g_skip = 0;
  EXPECT_TRUE(LinescanCrackBoxStretchStart(240, 150));
  EXPECT_EQ(CrackBoxHit.stretching, 1);
  EXPECT_TRUE(LinescanCrackBoxStretchMove(300, 150));
  EXPECT_TRUE(LinescanCrackBoxStretchEnd(300, 150));
  EXPECT_EQ(CrackBoxHit.stretching, 0);
  // The release at column 300 puts the right edge at 0.75; less the left edge at 0.2, that leaves
  // a width of 0.55.
  EXPECT_FLOAT_EQ(CrackClassTable[0].width, 0.55f);
  EXPECT_FALSE(LinescanCrackBoxStretchMove(310, 150));
  // A box of the next picture is not stretched.
  g_hitRow = -1;
  g_hitRow2 = 0;
  CrackClassCount2 = 1;
  LinescanCrackBoxHighlight(240, 150);
  // Press and release are both taken here as well, yet the list below has no save for the second
  // table.
  EXPECT_TRUE(LinescanCrackBoxStretchStart(240, 150));
  EXPECT_TRUE(LinescanCrackBoxStretchEnd(350, 150));
  // The saved number is the current log entry, 4, not the row. The solid draw comes from moving
  // the highlight on to the next picture's box.
  EXPECT_EQ(g_crack, (std::vector<std::string>{"dashed 0", "save 4", "solid 0", "dashed2 0"}));
  CrackClassTable = saved;
  CurrentLogIndexes[kLogCamera7] = savedEntry;
}

// A delete clears the highlight, so a second key press finds nothing and returns false until the
// pointer highlights a box again. Each table has its own delete and save calls.
TEST_F(LinescanMarksTest, DeleteTwiceDeletesOnlyTheHighlightedBox) {
  const int32_t savedEntry = CurrentLogIndexes[kLogCamera7];
  CurrentLogIndexes[kLogCamera7] = 7;
  CrackClassCount = 2;
  CrackClassCount2 = 2;
  EXPECT_FALSE(LinescanDeleteCrackBox());  // nothing highlighted: the feature cut has the key
  g_hitRow = 1;
  g_hitCode = 2;
  LinescanCrackBoxHighlight(10, 10);
  EXPECT_TRUE(LinescanDeleteCrackBox());
  EXPECT_FALSE(LinescanDeleteCrackBox());
  // The replaced delete leaves the row counts as they are, so the first table is still asked; it
  // has to miss before the second one is tried.
  g_hitRow = -1;
  g_hitRow2 = 0;
  LinescanCrackBoxHighlight(10, 10);
  EXPECT_TRUE(LinescanDeleteCrackBox());
  EXPECT_EQ(HighlightedCrackBoxes, (std::array<int32_t, 2>{-1, -1}));
  // Each delete comes before its save, so the file is written without the removed box. No solid
  // draw appears, because the highlight is dropped and not moved.
  EXPECT_EQ(g_crack, (std::vector<std::string>{"dashed 1", "delete 1", "save 7", "dashed2 0", "delete2 0", "save2 7"}));
  // The display cycle empties both tables and forgets the highlight.
  LinescanCrackBoxHighlight(10, 10);
  LinescanCrackDisplayCycle();
  EXPECT_EQ(CrackClassCount, 0);
  EXPECT_EQ(CrackClassCount2, 0);
  EXPECT_FALSE(LinescanDeleteCrackBox());
  CurrentLogIndexes[kLogCamera7] = savedEntry;
}
