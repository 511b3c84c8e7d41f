// Distress features drawn over the line-scan window, driven through the
// window's order of precedence on a client area of 1000 x 1000 pixels with
// the slot table set by hand and the recorder, the overlay and the dialogs
// replaced by recorders. The line scan shows entry 0 (image 1000) of a
// camera-7 log of 1000, 1010, 1020.
#include "app/main_timer.h"
#include "distress/linescan_distress.h"
#include "distress/overlay.h"
#include "distress/recorder.h"
#include "distress/settings.h"
#include "platform/timers.h"
#include "setdata/services.h"
#include "shell/hooks.h"
#include "test_util.h"
#include "viewer/picture_windows.h"
#include "viewer/settings.h"

#include <string>
#include <vector>

using namespace kv;

namespace {

// Type numbers used as indexes into DistressTypeNames and DistressTypeRules. SetUp gives the
// TraceFeature rule to kTrace alone; kOther becomes a type without a box only in the test that
// sets NoBox for it.
constexpr int kViewerLinescanDistressBox = 2, kTrace = 4, kOther = 6;

// Every replaced call appends one line here, so a test can check the order of calls as well as
// their number.
std::vector<std::string> g_viewer_linescan_distress_calls;
// Left, top, right and bottom as fractions of the client area: pixel 100 of 1000 is 0.1. The
// values are copied during the call because FeatureBox is a shared global that the next press may
// change.
std::vector<std::array<double, 4>> g_boxes;  // FeatureBox at each record
std::vector<int32_t> g_slots;                // CurrentDistressSlot at each record

// Saves the globals it touches, fills them by hand and puts them back in TearDown. The recorder
// put in place here only takes notes and frees no slot, so a feature stays open after "record 0"
// unless the test frees or reopens it.
class LinescanDistress : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    names_ = DistressTypeNames;
    rules_ = DistressTypeRules;
    slots_ = ActiveDistressSlots;
    log_ = ImageLogTables[kLogCamera7];
    size_ = DistressCalibrationSize;
    DistressTypeNames = {};
    DistressTypeRules = {};
    DistressTypeNames[kViewerLinescanDistressBox] = "Patch";
    DistressTypeNames[kTrace] = "Crack";
    DistressTypeNames[kOther] = "Pothole";
    DistressTypeRules.TraceFeature[kTrace] = 1;
    FreeDistressSlots();
    ImageLogTable& log = ImageLogTables[kLogCamera7];
    log.entries.assign(3, {});
    log.entries[0].image = 1000, log.entries[1].image = 1010, log.entries[2].image = 1020;
    log.count = 3;
    CurrentLogIndexes[kLogCamera7] = 0;
    // With 10 by 10 over the whole window, a fraction times ten is the measured size: 250 pixels
    // across is 0.25, which reads 2.5.
    DistressCalibrationSize = {10.0, 10.0};
    ImageDistanceCount = 0;  // no image-distance table unless a test makes one
    // A number other than zero keeps the operator dialog out of the call list; the test that wants
    // the dialog sets it to 0.
    OperatorNumber = 7;
    DistressInputOpen = 1;
    DistressWindowOpen = 0;
    OperatorCheckDue = 0;
    DistressCount = 0;
    DistressBoxCount = 0;
    DistressInputFields = {};
    SelectedDistressRecord = -1;
    DistressMarkedFrom = DistressMarkedTo = DistressFirstShown = 0;
    // One pixel is 0.001 of the window in both directions, which the expected fractions below rely
    // on. TearDown sets the size back to 0 by 0.
    SetLinescanDrawingSize(1000, 1000);
    ResetLinescanDistress();
    // The gesture table is emptied before the distress gestures are installed, so a press reaches
    // only what the install call puts there.
    LinescanGestures = LinescanGestureCalls{};
    InstallLinescanDistressGestures();
    g_viewer_linescan_distress_calls.clear();
    g_boxes.clear();
    g_slots.clear();
    // The entries are matched to the members by position, so their order here must follow the
    // order of declaration in the call table.
    LinescanDistressCalls = {
        [](int mode) {
          g_viewer_linescan_distress_calls.push_back("record " + std::to_string(mode));
          g_boxes.push_back({FeatureBox[0], FeatureBox[1], FeatureBox[2], FeatureBox[3]});
          g_slots.push_back(CurrentDistressSlot);
          return 0;
        },
        [](int32_t a, int32_t b, int32_t) {
          g_viewer_linescan_distress_calls.push_back("overlay " + std::to_string(a) + " " + std::to_string(b));
          return 0;
        },
        [] {
          g_viewer_linescan_distress_calls.push_back("list");
          return 0;
        },
        [](int32_t index, int) {
          g_viewer_linescan_distress_calls.push_back("render " + std::to_string(index));
          return 0;
        },
        [](WindowHandle) {
          g_viewer_linescan_distress_calls.push_back("calibrate");
          return 0;
        },
        [](WindowHandle) {
          g_viewer_linescan_distress_calls.push_back("operator");
          return 0;
        },
        [](int id) {
          g_viewer_linescan_distress_calls.push_back("command " + std::to_string(id));
          return true;
        },
        [] { g_viewer_linescan_distress_calls.push_back("beep"); }};
  }
  void TearDown() override {
    LinescanDistressCalls = DefaultLinescanDistressCalls();
    LinescanGestures = LinescanGestureCalls{};
    ResetLinescanDistress();
    SetLinescanDrawingSize(0, 0);
    // A left press starts timer 19, which would otherwise go on running into the next test.
    KillTimer(MainWindowHandle, 19);
    DistressTypeNames = names_;
    DistressTypeRules = rules_;
    ActiveDistressSlots = slots_;
    ImageLogTables[kLogCamera7] = log_;
    DistressCalibrationSize = size_;
    DistressInputOpen = 0;
    DistressCount = 0;
    DistressBoxCount = 0;
    DistressTracePoints.count = 0;
    OperatorCheckDue = 0;
    ScriptedTest::TearDown();
  }
  // Opens a feature by hand with its marker at pixels 20 to 40 across, on the row slot times 50:
  // slot 3 has its marker at 0.15, row 150. Tests that click a marker depend on this layout.
  static void Open(int slot, int type, int32_t picture) {
    ActiveDistressSlot& a = ActiveDistressSlots[size_t(slot)];
    // Clears whatever an earlier pass left in the slot, such as Placed or OpenSeverity, before the
    // few fields are set.
    a = ActiveDistressSlot{};
    a.SlotType = type;
    a.OpenImage = a.OpenSkipImage = picture;
    a.MarkerLeft = 0.02f, a.MarkerRight = 0.04f;
    a.MarkerTop = a.MarkerBottom = float(slot * 0.05);
  }
  // A press, a move to the halfway point, a move to the end and a release there, all without
  // modifier flags. The end point therefore arrives twice, once as a move and once as the release.
  static void Drag(int x0, int y0, int x1, int y1) {
    LinescanWindowLeftDown(x0, y0, false, false);
    LinescanWindowMouseMove((x0 + x1) / 2, (y0 + y1) / 2);
    LinescanWindowMouseMove(x1, y1);
    LinescanWindowLeftUp(x1, y1);
  }
  // Compares whole strings, so the mode or index is part of what is counted: "record 0" does not
  // match another mode.
  static int Count(const std::string& call) { return int(std::count(g_viewer_linescan_distress_calls.begin(), g_viewer_linescan_distress_calls.end(), call)); }
  // The last value of each box is the record it belongs to. DistressCount is raised to at least 3
  // so that records 0 to 2, the ones used by the tests, lie inside the table.
  static void Boxes(std::initializer_list<DistressBox> boxes) {
    DistressBoxCount = 0;
    for (const DistressBox& b : boxes) DistressBoxTable[size_t(DistressBoxCount++)] = b;
    DistressCount = std::max<int32_t>(DistressCount, 3);
  }

  std::array<std::string, kDistressTypes> names_;
  DistressRuleTable rules_;
  std::array<ActiveDistressSlot, kDistressSlots> slots_;
  ImageLogTable log_;
  CalibrationArea size_;
  // ImageDistanceCount is handed over when the fixture is built, before SetUp sets it to 0;
  // TearDown itself does not put it back.
  kvtest::Restore<int32_t> distances_{ImageDistanceCount};
};

// The drag from 100 to 150 is 0.05 each way and counts as a click: slot 0 is freed, its caption is
// blanked and nothing is recorded. The same release then marks record 1, whose box spans 0.1 to
// 0.2 and holds the pointer.
TEST_F(LinescanDistress, ABoxOfAtMostFiveHundredthsCancelsThenSelects) {
  Open(0, kViewerLinescanDistressBox, 1000);
  Boxes({{0.1, 0.1, 0.2, 0.2, 1}});
  Drag(100, 100, 150, 150);
  EXPECT_EQ(ActiveDistressSlots[0].SlotType, -1);
  EXPECT_EQ(DistressInputFields.slotCaptions[0], "        ");
  EXPECT_EQ(ActiveDistressSlots[0].OpenImage, 0);
  EXPECT_EQ(Count("record 0"), 0);
  EXPECT_EQ(Count("render 0"), 1);
  // The click then selects the feature drawn under it.
  EXPECT_EQ(DistressMarkedFrom, 1);
  EXPECT_EQ(DistressMarkedTo, 1);
  EXPECT_EQ(DistressFirstShown, 1);
  EXPECT_EQ(SelectedDistressRecord, 1);
  EXPECT_EQ(Count("list"), 1);
  EXPECT_EQ(Count("overlay 1000 1000"), 1);

  // 0.051 in either direction is recorded.
  for (auto [dx, dy] : {std::pair{51, 0}, std::pair{0, 51}}) {
    g_viewer_linescan_distress_calls.clear();
    g_boxes.clear();
    // Opened anew for each pass, since the cancelled click above freed the slot and the replaced
    // recorder leaves it as it was.
    Open(0, kViewerLinescanDistressBox, 1000);
    Drag(100, 100, 100 + dx, 100 + dy);
    // The whole list is compared, so a recorded box must not also select a feature or redraw the
    // overlay. For the pair 51, 0 the box runs from 0.1 to 0.151 across and has no height, which
    // shows that one long side is enough.
    ASSERT_EQ(g_viewer_linescan_distress_calls, (std::vector<std::string>{"record 0"})) << dx << " " << dy;
    EXPECT_DOUBLE_EQ(g_boxes[0][0], 0.1);
    EXPECT_DOUBLE_EQ(g_boxes[0][2], (100 + dx) / 1000.0);
    EXPECT_DOUBLE_EQ(g_boxes[0][3], (100 + dy) / 1000.0);
    EXPECT_EQ(FeatureBoxDrawn, 1);
    EXPECT_EQ(g_slots[0], 0);
  }
}

// Slots 1 to 3 each fail for a different reason and slot 4 is the first that fits. In the second
// half no open feature fits, so the type and severity last drawn are used again on the shown
// picture.
TEST_F(LinescanDistress, TheFeatureOfTheShownPictureIsTakenElseTheLastTypeReplacesTheHighestSlot) {
  // A feature open on another picture is not taken; a placed marker's and a
  // type whose features take no box neither.
  Open(1, kViewerLinescanDistressBox, 990);
  Open(2, kViewerLinescanDistressBox, 1000);
  ActiveDistressSlots[2].Placed = 1;
  DistressTypeRules.NoBox[kOther] = 1;
  Open(3, kOther, 1000);
  Open(4, kViewerLinescanDistressBox, 1000);
  // A severity other than the default, so that the new feature in slot 9 can be seen to inherit
  // it.
  ActiveDistressSlots[4].OpenSeverity = 2;
  Drag(300, 300, 500, 500);
  ASSERT_EQ(g_slots, (std::vector<int32_t>{4}));
  // The recorder frees the slot it ends.
  ActiveDistressSlots[4].SlotType = -1;

  // Slots 0 to 6 free, 7 to 9 open on other pictures: a new feature of the
  // last type drawn replaces slot 9.
  FreeDistressSlots();
  // These are open on pictures 507, 508 and 509, none of which is the shown image 1000, so the
  // drag can't take them.
  for (int s : {7, 8, 9}) Open(s, kOther, 500 + s);
  Drag(300, 300, 500, 500);
  ASSERT_EQ(g_slots.size(), 2u);
  EXPECT_EQ(g_slots[1], 9);
  EXPECT_EQ(ActiveDistressSlots[9].SlotType, kViewerLinescanDistressBox);
  EXPECT_EQ(ActiveDistressSlots[9].OpenSeverity, 2);
  EXPECT_EQ(ActiveDistressSlots[9].OpenImage, 1000);
  EXPECT_EQ(DistressInputFields.slotCaptions[9], "Patch");
  // Only slot 9 is given up; its neighbour keeps its feature.
  EXPECT_EQ(ActiveDistressSlots[8].SlotType, kOther);
}

TEST_F(LinescanDistress, APressWithNoFeatureToDrawOnlySelects) {
  Open(0, kViewerLinescanDistressBox, 990);  // open elsewhere: no press may end it
  // The current slot points at the feature on the other picture. If a release relied on that index
  // without looking at the picture, it would record slot 0.
  CurrentDistressSlot = 0;
  Boxes({{0.3, 0.3, 0.6, 0.6, 2}});
  Drag(300, 300, 500, 500);
  EXPECT_EQ(Count("record 0"), 0);
  EXPECT_EQ(ActiveDistressSlots[0].SlotType, kViewerLinescanDistressBox);
  EXPECT_EQ(DistressMarkedFrom, 2);
}

// The large box comes first in the table and also holds the pointer at 0.5, 0.5, yet record 1 must
// win. At 0.1, 0.1 only the large box is left, so record 0 is marked while the highlight stays on
// record 1.
TEST_F(LinescanDistress, AWholeWindowBoxIsSelectedOnlyWhenNoSmallerOneHoldsThePointer) {
  DistressInputOpen = 0;
  DistressWindowOpen = 1;
  Boxes({{0.02, 0.02, 0.97, 0.97, 0}, {0.4, 0.4, 0.6, 0.6, 1}});
  LinescanWindowLeftDown(500, 500, false, false);
  LinescanWindowLeftUp(500, 500);
  EXPECT_EQ(DistressMarkedFrom, 1);
  EXPECT_EQ(SelectedDistressRecord, 1);
  LinescanWindowLeftDown(100, 100, false, false);
  LinescanWindowLeftUp(100, 100);
  EXPECT_EQ(DistressMarkedFrom, 0);
  EXPECT_EQ(SelectedDistressRecord, 1);  // a second-pass choice is not highlighted
  DistressWindowOpen = 0;

  // Boxes given with their corners either way round, borders included.
  const DrawnBox boxes[] = {{0.5, 0.5, 0.2, 0.2, 4}, {0.0, 0.0, 1.0, 1.0, 5}};
  // Output of the search: true when the box was found in the first pass, which leaves out boxes
  // covering about the whole window, and false when the second pass found it.
  bool first = false;
  // The point lies on the corner of a box given from 0.5 back to 0.2. The result is the position
  // in the array, 0, and not the record number 4 stored in the box.
  EXPECT_EQ(FindDrawnBoxAt(boxes, 2, 0.2, 0.5, first), 0);
  EXPECT_TRUE(first);
  EXPECT_EQ(FindDrawnBoxAt(boxes, 2, 0.7, 0.5, first), 1);
  EXPECT_FALSE(first);
  EXPECT_EQ(FindDrawnBoxAt(boxes, 0, 0.7, 0.5, first), -1);
}

// Where the box ends depends on the press as well: with the pointer at 1300, a press at 50 ends it
// one pixel from the left, 0.001, and a press at 500 ends it at the right edge, 1.0.
TEST_F(LinescanDistress, APointerThatLeftOnTheLeftEndsTheBoxAtOne) {
  struct Case {
    int pressX;
    double wantEndX;
  } cases[] = {{50, 0.001}, {500, 1.0}};
  for (const Case& c : cases) {
    g_boxes.clear();
    Open(0, kViewerLinescanDistressBox, 1000);
    // The drag goes down from 400 to 600 for a height of 0.2. Without it the first case would be
    // cancelled as a click, since 0.05 to 0.001 is only 0.049 wide.
    LinescanWindowLeftDown(c.pressX, 400, false, false);
    LinescanWindowMouseMove(1300, 600);  // a captured pointer beyond the window
    LinescanWindowLeftUp(1300, 600);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_DOUBLE_EQ(g_boxes[0][2], c.wantEndX) << c.pressX;
  }
  // Left of the window the pointer is at the left edge.
  g_boxes.clear();
  Open(0, kViewerLinescanDistressBox, 1000);
  LinescanWindowLeftDown(700, 400, false, false);
  LinescanWindowMouseMove(-20, 600);
  LinescanWindowLeftUp(-20, 600);
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_DOUBLE_EQ(g_boxes[0][2], 0.001);
}

// The width is written during the move, before any release: 0.25 of the window times 10 gives 2.5.
// The direction flag compares press and release rows, so 100 to 300 is downward and 300 to 100 is
// not.
TEST_F(LinescanDistress, TheLiveWidthGoesToTheInputWindow) {
  Open(0, kViewerLinescanDistressBox, 1000);
  LinescanWindowLeftDown(100, 100, false, false);
  LinescanWindowMouseMove(350, 300);
  EXPECT_EQ(DistressInputFields.width, "2.5");
  EXPECT_EQ(LinescanGeometry.sizesMeasured, 1);
  LinescanWindowLeftUp(350, 300);
  EXPECT_EQ(LinescanGeometry.downward, 1);
  LinescanWindowLeftDown(100, 300, false, false);
  LinescanWindowLeftUp(100, 100);
  EXPECT_EQ(LinescanGeometry.downward, 0);
}

TEST_F(LinescanDistress, WithoutTheDownViewSizeThePressAsksForItAndStartsNoBox) {
  DistressCalibrationSize = {0.0, 10.0};
  OperatorNumber = 0;
  Open(0, kViewerLinescanDistressBox, 1000);
  LinescanWindowLeftDown(100, 100, false, false);
  // Both questions come from one press, the calibration first and the operator second, each after
  // its own beep.
  EXPECT_EQ(g_viewer_linescan_distress_calls, (std::vector<std::string>{"beep", "calibrate", "beep", "operator"}));
  EXPECT_EQ(LinescanGeometry.boxDrawn, 0);
  // The release is 0.3 away from the press, far enough for a box, and still records nothing
  // because the press started none.
  LinescanWindowLeftUp(400, 400);
  EXPECT_EQ(Count("record 0"), 0);
  EXPECT_EQ(ActiveDistressSlots[0].SlotType, kViewerLinescanDistressBox);  // the feature stays open
}

// The release point becomes the marker's left and bottom, with a width of 0.1 and a height of
// 0.018. At 950, 10 both are clipped to the window: the right edge would be 1.05 and becomes 1.0,
// and the top would be -0.008 and becomes 0.
TEST_F(LinescanDistress, AMovedMarkerTakesThePlaceOfTheRelease) {
  Open(2, kViewerLinescanDistressBox, 1000);  // its marker covers pixels 20..40 of row 100
  struct Case {
    int x, y;
    float left, right, top, bottom;
  } cases[] = {{500, 600, 0.5f, 0.6f, float(0.6 - 0.018), 0.6f}, {950, 10, 0.95f, 1.0f, 0.0f, 0.01f}};
  for (const Case& c : cases) {
    Open(2, kViewerLinescanDistressBox, 1000);
    // Differs from the shown image 1000, so a start image that was wrongly replaced would show.
    ActiveDistressSlots[2].OpenSkipImage = 1003;
    LinescanWindowLeftDown(30, 100, false, false);
    EXPECT_TRUE(DistressMarkerMoving());
    EXPECT_EQ(LinescanGeometry.boxDrawn, 0);
    LinescanWindowLeftUp(c.x, c.y);
    const ActiveDistressSlot& a = ActiveDistressSlots[2];
    EXPECT_EQ(a.Placed, 1);
    EXPECT_FLOAT_EQ(a.MarkerLeft, c.left);
    EXPECT_FLOAT_EQ(a.MarkerRight, c.right);
    EXPECT_FLOAT_EQ(a.MarkerTop, c.top);
    EXPECT_FLOAT_EQ(a.MarkerBottom, c.bottom);
    EXPECT_FLOAT_EQ(a.MarkerStartLeft, c.left);
    EXPECT_FLOAT_EQ(a.MarkerStartBottom, c.bottom);
    EXPECT_EQ(a.OpenSkipImage, 1003);  // no image-distance table: the start image stays
    EXPECT_FALSE(DistressMarkerMoving());
  }
  EXPECT_EQ(Count("render 0"), 2);
  EXPECT_EQ(Count("record 0"), 0);
}

// Follows one extent from the trace that leaves it to the marker click that uses it up. A right
// drag away from the markers only measures; a right click on a marker records at its release.
TEST_F(LinescanDistress, AMeasuringTraceLeavesItsExtentForTheNextMarkerClick) {
  Open(3, kViewerLinescanDistressBox, 1000);  // its marker covers pixels 20..40 of row 150
  // One point: no label and the pending extent stays.
  PendingTraceExtent = {0.1, 0.2, 0.25};
  // A placeholder text: if it is still there after the release, no length was written.
  DistressInputFields.width = "w";
  LinescanWindowRightDown(600, 600, false);
  LinescanWindowRightUp(600, 600);
  EXPECT_EQ(DistressInputFields.width, "w");
  EXPECT_DOUBLE_EQ(PendingTraceExtent.middleY, 0.25);

  PendingTraceExtent = {};
  LinescanWindowRightDown(100, 100, false);
  LinescanWindowMouseMove(200, 300);
  LinescanWindowMouseMove(300, 500);
  // The release is at the last move's position and adds no fourth point. Each of the two steps is
  // 1 by 2 in measured size, so the length is twice the root of 5, 4.47, shown as 4.5ft.
  LinescanWindowRightUp(300, 500);
  EXPECT_EQ(DistressTracePoints.count, 3);
  EXPECT_NEAR(DistressTraceLength, 2 * std::sqrt(5.0), 1e-9);
  EXPECT_EQ(DistressInputFields.width, "4.5ft");
  EXPECT_DOUBLE_EQ(PendingTraceExtent.minX, 0.1);
  EXPECT_DOUBLE_EQ(PendingTraceExtent.maxX, 0.3);
  // Halfway between the trace's top, 0.1, and its bottom, 0.5.
  EXPECT_DOUBLE_EQ(PendingTraceExtent.middleY, 0.3);
  EXPECT_EQ(Count("record 0"), 0);

  // The marker's right click takes the extent and records at its release.
  ActiveDistressSlots[3].MarkerStartBottom = 0.05f;
  LinescanWindowRightDown(30, 150, false);
  // The press already uses the extent up and moves the marker to its middle height; the record
  // waits for the release.
  EXPECT_DOUBLE_EQ(PendingTraceExtent.middleY, 0.0);
  EXPECT_FLOAT_EQ(ActiveDistressSlots[3].MarkerTop, 0.3f);
  EXPECT_FLOAT_EQ(ActiveDistressSlots[3].MarkerBottom, 0.3f);
  LinescanWindowRightUp(30, 150);
  ASSERT_EQ(g_slots, (std::vector<int32_t>{3}));
  EXPECT_NEAR(g_boxes[0][0], 0.1, 1e-6);
  // The top of the recorded box is the marker's starting bottom, 0.05, while its sides and its end
  // come from the trace.
  EXPECT_NEAR(g_boxes[0][1], 0.05, 1e-6);
  EXPECT_NEAR(g_boxes[0][2], 0.3, 1e-6);
  EXPECT_NEAR(g_boxes[0][3], 0.3, 1e-6);
  EXPECT_EQ(Count("overlay 1000 1000"), 1);
  // The trace stays for the recorder.
  EXPECT_EQ(DistressTracePoints.count, 3);

  // Without an extent the marker's end is its bottom.
  g_boxes.clear();
  Open(3, kViewerLinescanDistressBox, 1000);
  LinescanWindowRightDown(30, 150, false);
  LinescanWindowRightUp(30, 150);
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_NEAR(g_boxes[0][3], 0.15, 1e-6);
}

// The first press leaves a clicked marker waiting for its release. The press with shift must drop
// it, or the release that follows would record slot 3.
TEST_F(LinescanDistress, AShiftRightPressForgetsTheClickedMarker) {
  Open(3, kViewerLinescanDistressBox, 1000);
  LinescanWindowRightDown(30, 150, false);  // no release arrives
  LinescanWindowRightDown(30, 150, true);
  LinescanWindowRightUp(30, 150);
  LinescanWindowRightDown(30, 150, true);
  LinescanWindowRightUp(30, 150);
  EXPECT_EQ(Count("record 0"), 0);
}

TEST_F(LinescanDistress, AfterTheOperatorTimerTheNextPressOnlyAsksForTheOperator) {
  Open(0, kViewerLinescanDistressBox, 1000);
  LinescanWindowLeftDown(100, 100, false, false);
  EXPECT_EQ(TimerInterval(MainWindowHandle, 19), 300000);
  LinescanWindowLeftUp(100, 100);
  g_viewer_linescan_distress_calls.clear();
  // The release at the press point cancelled the feature, so it is opened again; the next press
  // would otherwise have nothing to draw anyway.
  Open(0, kViewerLinescanDistressBox, 1000);
  // Calls the timer procedure directly instead of waiting. It only sets the flag; the next press
  // asks, clears the flag and starts the timer again, even though OperatorNumber is still 7.
  MainTimerProc(MainWindowHandle, 19);
  EXPECT_EQ(OperatorCheckDue, 1);
  LinescanWindowLeftDown(100, 100, false, false);
  EXPECT_EQ(g_viewer_linescan_distress_calls, (std::vector<std::string>{"operator"}));
  EXPECT_EQ(OperatorCheckDue, 0);
  EXPECT_EQ(LinescanGeometry.boxDrawn, 0);
  EXPECT_EQ(TimerInterval(MainWindowHandle, 19), 300000);
}

// The press stores point 0, so move i becomes point i. Point 9999 is the last one kept, at pixel
// 999 of row 90, hence 0.999 and 0.09; moves 10000 to 10010 are dropped.
TEST_F(LinescanDistress, ATraceKeepsItsFirstTenThousandPoints) {
  Open(0, kTrace, 1000);
  LinescanWindowLeftDown(0, 0, false, false);
  ASSERT_EQ(DistressTracePoints.count, 1);
  EXPECT_EQ(DistressTracePoints.image[0], 1000);
  // Each move differs from the one before: the column advances by one pixel and the row drops by
  // ten after every thousand moves.
  for (int i = 1; i <= 10010; ++i) LinescanWindowMouseMove(i % 1000, (i / 1000) * 10);
  EXPECT_EQ(DistressTracePoints.count, 10000);
  EXPECT_DOUBLE_EQ(DistressTracePoints.x[9999], (9999 % 1000) / 1000.0);
  EXPECT_DOUBLE_EQ(DistressTracePoints.y[9999], 0.09);
  EXPECT_GT(DistressTraceLength, 0.0);
  LinescanWindowLeftUp(500, 500);
  EXPECT_EQ(Count("record 0"), 1);
  // A new box starts a new trace.
  Open(0, kTrace, 1000);
  LinescanWindowLeftDown(10, 10, false, false);
  EXPECT_EQ(DistressTracePoints.count, 1);
  LinescanWindowLeftUp(10, 10);
}

// Key 46 is the Delete key. The command needs both the distress window open and the first shown
// record starting on the shown image, 1000; the second and third key presses each break one
// condition, so the count stays at 1.
TEST_F(LinescanDistress, DeleteCutsTheFirstShownFeatureOfTheShownPicture) {
  DistressWindowOpen = 1;
  DistressCount = 1;
  DistressTable[0].StartImage = 1000;
  LinescanWindowKey(46);
  EXPECT_EQ(Count("command 40052"), 1);
  DistressTable[0].StartImage = 990;
  LinescanWindowKey(46);
  DistressWindowOpen = 0;
  DistressTable[0].StartImage = 1000;
  LinescanWindowKey(46);
  EXPECT_EQ(Count("command 40052"), 1);
}

}  // namespace
