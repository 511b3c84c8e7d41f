// The distress overlay's display lists without a screen: the wheel-path
// view of the digital image window, the operator filter, pens, labels, the
// box table and the legend of the open features with the marker.
#include "distress/overlay.h"
#include "distress/services.h"
#include "distress/settings.h"
#include "platform/script.h"
#include "test_util.h"
#include "viewer/image_window.h"
#include "viewer/settings.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <cstdlib>

using namespace kv;

namespace {

// Round sizes keep the expected pixels easy to check: 1 percent of the image is 10 pixels across
// and 8 pixels down, so 0.63 of the width is 630 and 0.5 of the height is 400.
constexpr int kW = 1000, kH = 800;
constexpr int kBox = 0, kDistressOverlayPoint = 1;  // a type that requires a length, one that does not

// The overlay builder takes its input from program-wide tables as well as from the view it is
// given, so each test writes those globals directly. The fixture copies them before a test and
// puts them back afterwards. The rows of the record table are not copied: a test starts at a count
// of 0 and fills them from the front.
class DistressOverlay : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    names_ = DistressTypeNames;
    rules_ = DistressTypeRules;
    count_ = DistressCount;
    slots_ = ActiveDistressSlots;
    options_ = DistressOptions;
    selected_ = SelectedDistressRecord;
    current_ = CurrentDistressRecord;
    inputOpen_ = DistressInputOpen;
    for (auto& n : DistressTypeNames) n.clear();
    DistressTypeRules = DistressRuleTable{};
    DistressTypeNames[kBox] = "Alligator";
    DistressTypeRules.RequiresLength[kBox] = 'Y';
    DistressTypeRules.RequiresWidth[kBox] = 'Y';
    DistressTypeNames[kDistressOverlayPoint] = "Pothole";
    for (int s = 0; s < 4; ++s) {
      // Each severity gets its own red (10 to 13) here and its own green (100 to 103) below, so a
      // colour in a display list shows both the type and the severity it came from.
      DistressTypeRules.SeverityColour[kBox][size_t(s)] = {10 + s, 20, 30};
      DistressTypeRules.SeverityColour[kDistressOverlayPoint][size_t(s)] = {200, 100 + s, 0x150};  // blue's low byte counts
    }
    DistressCount = 0;
    auto& o = DistressOverlayOptions;
    o.OutlineStyle = 1;
    o.ShowTypeNames = 1;
    o.DashCurrentRecord = 0;
    o.CompareOperators = 0;
    o.AllOperators = 1;
    SelectedDistressRecord = -1;
    // Value-initialised slots count as free, so the legend shows just the slots a test fills in
    // itself.
    for (ActiveDistressSlot& s : ActiveDistressSlots) s = ActiveDistressSlot{};
    DistressInputOpen = 0;
    // Entry n stands for camera n + 1: this turns on camera 3 alone, a wheel-path camera.
    view_.cameras = {0, 0, 1, 0, 0, 0, 0, 0};
    view_.imageWidth = kW;
    view_.imageHeight = kH;
    // The calibrated width is in feet while a record's width is in inches. A record 12 wide
    // therefore covers 1 / 12 of the image, about 83 of its 1000 pixels.
    view_.calibratedWidth = 12.0;
  }
  void TearDown() override {
    DistressTypeNames = names_;
    DistressTypeRules = rules_;
    DistressCount = count_;
    ActiveDistressSlots = slots_;
    DistressOptions = options_;
    SelectedDistressRecord = selected_;
    CurrentDistressRecord = current_;
    DistressInputOpen = inputOpen_;
    // The box count has no saved copy, so it goes back to empty instead of to an earlier value.
    DistressBoxCount = 0;
    ScriptedTest::TearDown();
  }

  // Appends a record to the table and returns the row itself, so a test can still change it before
  // building. Set 1 is the set that Build asks for. After a test resets DistressCount to 0, the
  // next call overwrites row 0, and references returned earlier then refer to the new record.
  static DistressRecord& Add(int type, int32_t start, int32_t end, int severity = 0, int location = 2,
                             uint8_t op = 1) {
    DistressRecord d;
    d.Type = int8_t(type);
    d.Severity = int8_t(severity);
    d.Location = int8_t(location);
    d.Operator = op;
    d.Set = 1;
    d.StartImage = start;
    d.EndImage = end;
    d.Width = 12;
    DistressTable[size_t(DistressCount)] = d;
    return DistressTable[size_t(DistressCount++)];
  }
  // Builds for a single image and set 1. The image window's list is returned, while the line-scan
  // list and the function's result are kept in members for the tests that look at them. The call
  // also refills the box table and sets the current record, so those globals are checked after it.
  std::vector<OverlayItem> Build(int32_t image = 101) {
    std::vector<OverlayItem> shapes, linescan;
    built_ = BuildDistressOverlay(view_, image, image, 1, shapes, linescan);
    linescan_ = linescan;
    return shapes;
  }
  // Keeps the order of the list, so the first box found belongs to the first record drawn, and so
  // on.
  static std::vector<OverlayItem> OfKind(const std::vector<OverlayItem>& items, int kind) {
    std::vector<OverlayItem> out;
    for (const OverlayItem& it : items)
      if (it.kind == kind) out.push_back(it);
    return out;
  }
  static OverlayItem Line(int x1, int y1, int x2, int y2) {
    OverlayItem it;
    it.kind = OverlayItem::kLine;
    it.x1 = x1, it.y1 = y1, it.x2 = x2, it.y2 = y2;
    return it;
  }
  // Compares positions only, and in drawing order. The count is asserted first because the loop
  // indexes both lists; a failed assertion leaves this helper but not the test that called it.
  static void ExpectLines(const std::vector<OverlayItem>& items, const std::vector<OverlayItem>& want) {
    const std::vector<OverlayItem> lines = OfKind(items, OverlayItem::kLine);
    ASSERT_EQ(lines.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(lines[i].x1, want[i].x1) << i;
      EXPECT_EQ(lines[i].y1, want[i].y1) << i;
      EXPECT_EQ(lines[i].x2, want[i].x2) << i;
      EXPECT_EQ(lines[i].y2, want[i].y2) << i;
    }
  }

  OverlayView view_;
  std::vector<OverlayItem> linescan_;  // what the line-scan views drew
  bool built_ = false;
  std::array<std::string, kDistressTypes> names_;
  DistressRuleTable rules_;
  int32_t count_ = 0, selected_ = 0, current_ = 0, inputOpen_ = 0;
  std::array<ActiveDistressSlot, kDistressSlots> slots_;
  DistressSettings options_;
};

// ---------------------------------------------------------------------------
// Which view draws

TEST_F(DistressOverlay, NothingWithoutTheWheelPathAndLineScanCameras) {
  // The record would be drawn at image 101 if a suitable camera were on. The values 5, 33 and 42
  // are markers: finding them unchanged shows that the builder gave up before it reset the box
  // table or searched for the current record.
  Add(kBox, 101, 101);
  DistressBoxCount = 5;
  DistressBoxTable[0].record = 33;
  CurrentDistressRecord = 42;
  // Cameras 1, 2, 5 and 6 are on; 3, 4, 7 and 8 are off.
  view_.cameras = {1, 1, 0, 0, 1, 1, 0, 0};
  EXPECT_TRUE(Build().empty());
  EXPECT_FALSE(built_);
  EXPECT_EQ(DistressBoxCount, 5);
  EXPECT_EQ(DistressBoxTable[0].record, 33);
  EXPECT_EQ(CurrentDistressRecord, 42);
}

TEST_F(DistressOverlay, CurrentRecordIsTheFirstOfTheSetThatPassesTheFilterInTheseViews) {
  DistressOverlayOptions.AllOperators = 0;
  DistressOverlayOptions.ShownOperator = 9;
  Add(kBox, 101, 101, 0, 2, 9).Set = 2;  // another set
  Add(kBox, 101, 101, 0, 2, 5);          // another operator
  Add(kBox, 300, 301, 0, 2, 9);          // not at the image, still the current record
  Add(kBox, 101, 101, 0, 2, 9);
  Build();
  // Records 0 and 1 fail on set and operator. Record 2 becomes the current one although it lies at
  // images 300 to 301, while only record 3, which is at image 101, gets a box. Being current and
  // being drawn are separate tests.
  EXPECT_EQ(CurrentDistressRecord, 2);
  EXPECT_EQ(DistressBoxCount, 1);
  EXPECT_EQ(DistressBoxTable[0].record, 3);
  // The span view (a skip distance) leaves none; the normal view of camera 7 takes it.
  view_.skip = 40;
  EXPECT_TRUE(Build().empty());
  EXPECT_EQ(CurrentDistressRecord, -1);
  view_.skip = 0;
  view_.cameras = {0, 0, 0, 0, 0, 0, 1, 0};
  Build();
  EXPECT_TRUE(linescan_.empty());
  EXPECT_EQ(CurrentDistressRecord, 2);
  // Camera 7 is still on, so the span mode alone makes the difference here.
  view_.spanMode = 1;
  Build();
  EXPECT_EQ(CurrentDistressRecord, -1);
  // An empty table.
  DistressCount = 0;
  view_.cameras = {0, 0, 1, 0, 0, 0, 0, 0};
  Build();
  EXPECT_EQ(CurrentDistressRecord, -1);
}

TEST_F(DistressOverlay, RearViewCameraMustBeOff) {
  Add(kBox, 101, 101);
  Add(kBox, 500, 501);
  // Cameras 3 and 6 together: a wheel-path camera that could draw, and the rear view that forbids
  // it.
  view_.cameras = {0, 0, 1, 0, 0, 1, 0, 0};
  EXPECT_TRUE(Build().empty());
  // Two records give two messages, although the second lies at images 500 to 501, far from the
  // image being built.
  ASSERT_EQ(script::Messages().size(), 2u);
  EXPECT_EQ(script::Messages()[0], "|WARNING. Image 6 must be off before marking distress features");
  EXPECT_EQ(DistressBoxCount, 0);
}

TEST_F(DistressOverlay, LinesStyleBecomesBoxesWithAWheelPathCamera) {
  // The builder rewrites the option itself, not a local copy, so the style has to be set again
  // before the second build. The record table is empty in both builds: the change depends on the
  // cameras and not on there being something to draw.
  DistressOverlayOptions.OutlineStyle = 2;
  view_.cameras = {0, 0, 0, 1, 0, 0, 0, 0};
  Build();
  EXPECT_EQ(DistressOverlayOptions.OutlineStyle, 1);
  DistressOverlayOptions.OutlineStyle = 2;
  view_.cameras = {0, 0, 0, 0, 0, 0, 1, 0};
  Build();
  EXPECT_EQ(DistressOverlayOptions.OutlineStyle, 2);
}

// ---------------------------------------------------------------------------
// The wheel-path view's shapes

TEST_F(DistressOverlay, OneImageFeatureWithoutPosition) {
  Add(kBox, 101, 101);
  Add(kDistressOverlayPoint, 101, 101, 1);
  Add(kBox, 99, 100);  // ends before the image: neither drawn nor stored
  const std::vector<OverlayItem> items = Build();
  const std::vector<OverlayItem> boxes = OfKind(items, OverlayItem::kRect);
  ASSERT_EQ(boxes.size(), 2u);
  // With no position given, the box runs from 1 to 99 percent both ways: 10 to 990 across and 8 to
  // 792 down.
  EXPECT_EQ(std::vector<int>({boxes[0].x1, boxes[0].y1, boxes[0].x2, boxes[0].y2}),
            std::vector<int>({10, 8, 990, 792}));
  // The type that requires no length gets a low band instead, from 90 to 99 percent of the height:
  // 720 to 792.
  EXPECT_EQ(std::vector<int>({boxes[1].x1, boxes[1].y1, boxes[1].x2, boxes[1].y2}),
            std::vector<int>({10, 720, 990, 792}));
  // Colours are packed with red in the low byte: red 10, green 20 and blue 30 give 0x1E140A.
  EXPECT_EQ(boxes[0].colour, 0x1E140Au);
  // Severity 1 has green 101 (0x65), and of the blue value 0x150 only 0x50 is kept.
  EXPECT_EQ(boxes[1].colour, 0x5065C8u);
  EXPECT_FALSE(boxes[0].dashed);
  // The stored box keeps the record's own (empty) horizontal position.
  ASSERT_EQ(DistressBoxCount, 2);
  EXPECT_DOUBLE_EQ(DistressBoxTable[0].x1, 0.0);
  EXPECT_DOUBLE_EQ(DistressBoxTable[0].x2, 0.0);
  EXPECT_DOUBLE_EQ(DistressBoxTable[0].y1, 0.01);
  EXPECT_DOUBLE_EQ(DistressBoxTable[1].y1, 0.9);
  EXPECT_DOUBLE_EQ(DistressBoxTable[1].y2, 0.99);
  // The names: below the middle at the box's top, else half way down; the
  // second one 20 pixels higher.
  const std::vector<OverlayItem> names = OfKind(items, OverlayItem::kText);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0].text, "Alligator");
  EXPECT_EQ(names[0].x1, 10);
  // The box's top at 8 is above the middle of the image, so the name moves down by half the box's
  // height: (792 - 8) / 2 = 392.
  EXPECT_EQ(names[0].y1, 8 + 392);
  EXPECT_EQ(names[1].text, "Pothole");
  // This box's top at 720 is already below the middle, so the name starts there, and being the
  // second name it moves up 20.
  EXPECT_EQ(names[1].y1, 720 - 20);
  EXPECT_EQ(names[1].colour, boxes[1].colour);
}

TEST_F(DistressOverlay, AMultiImageFeatureInItsLaneZoneAtItsMiddleImage) {
  DistressRecord& d = Add(kBox, 100, 102, 0, 3);
  d.Width = 12;  // one foot of twelve: narrower than the zone
  // Image 101 is neither the first nor the last image of 100 to 102, so there is no top or bottom
  // edge, just the two sides over the full height, the right one first. One foot of twelve is
  // 0.083 of the width, less than the zone's 0.12, so the zone from 0.63 to 0.75 sets the sides.
  ExpectLines(Build(), {Line(750, 0, 750, 800), Line(630, 0, 630, 800)});
  EXPECT_DOUBLE_EQ(DistressBoxTable[0].x1, 0.63);
  EXPECT_DOUBLE_EQ(DistressBoxTable[0].x2, 0.75);
  EXPECT_DOUBLE_EQ(DistressBoxTable[0].y2, 1.0);
  // With a roadway camera the wheel-path cameras fill the lower half.
  for (int camera : {1, 2, 5}) {
    // Start again from camera 3 alone, so that each pass adds exactly one roadway camera and not
    // those of earlier passes.
    view_.cameras = {0, 0, 1, 0, 0, 0, 0, 0};
    view_.cameras[size_t(camera - 1)] = 1;
    ExpectLines(Build(), {Line(750, 400, 750, 800), Line(630, 400, 630, 800)});
  }
}

// Lines come in the order top, right, bottom, left, and an edge that lies on another image is left
// out. A feature extends up the image from its start, so the first image closes it at the bottom
// and the last image closes it at the top.
TEST_F(DistressOverlay, FeaturesRunningOnLeaveTheirEdgesOpen) {
  DistressRecord& starts = Add(kBox, 101, 103);
  starts.StartX = 0.2f, starts.EndX = 0.4f, starts.StartY = 0.5f, starts.EndY = 0.3f;
  // Image 101 is the first of three, so only StartY counts: the bottom is at 0.5 x 800 = 400 and
  // the sides run off the top at 0. EndY belongs to image 103; its 240 appears nowhere.
  ExpectLines(Build(), {Line(400, 0, 400, 400), Line(200, 400, 400, 400), Line(200, 0, 200, 400)});
  DistressCount = 0;
  DistressRecord& ends = Add(kBox, 98, 101);
  ends.StartX = 0.2f, ends.EndX = 0.4f, ends.StartY = 0.5f, ends.EndY = 0.3f;
  // Now image 101 is the last one: the top is at 0.3 x 800 = 240 and the sides run off the bottom
  // at 800. StartY is ignored this time.
  ExpectLines(Build(), {Line(200, 240, 400, 240), Line(400, 240, 400, 800), Line(200, 240, 200, 800)});
  // Without a vertical position: 0 to 99 percent, and 1 to 100 percent.
  ends.StartY = ends.EndY = 0.0f;
  ExpectLines(Build(), {Line(200, 8, 400, 8), Line(400, 8, 400, 800), Line(200, 8, 200, 800)});
  // The same record turned round: it now starts at image 101 and runs on, still without a vertical
  // position, so it is closed at 99 percent, 792.
  ends.StartImage = 101;
  ends.EndImage = 104;
  ExpectLines(Build(), {Line(400, 0, 400, 792), Line(200, 792, 400, 792), Line(200, 0, 200, 792)});
}

TEST_F(DistressOverlay, LaneZoneOfAFeatureWiderThanItAndOfNoZone) {
  Add(kBox, 100, 102, 0, 3).Width = 48;  // 4 ft of 12: a third of the image about the zone's centre
  Add(kBox, 100, 102, 0, 0).Width = 12;  // LE: its left edge is drawn at 1 percent
  Add(kBox, 100, 102, 0, 7).Width = 12;  // no such zone: across the image
  Add(kBox, 100, 102, 0, 4).Width = 144;  // as wide as the image, held within 1..99 percent
  Build();
  ASSERT_EQ(DistressBoxCount, 4);
  // The zone from 0.63 to 0.75 has its centre at 0.69. Four feet of twelve is 1 / 3 of the width,
  // so the box reaches 1 / 6 to either side, about 0.523 to 0.857.
  EXPECT_NEAR(DistressBoxTable[0].x1, 0.69 - 1.0 / 6, 1e-9);
  EXPECT_NEAR(DistressBoxTable[0].x2, 0.69 + 1.0 / 6, 1e-9);
  EXPECT_DOUBLE_EQ(DistressBoxTable[1].x1, 0.01);
  EXPECT_DOUBLE_EQ(DistressBoxTable[1].x2, 0.187);
  EXPECT_DOUBLE_EQ(DistressBoxTable[2].x1, 0.01);
  EXPECT_DOUBLE_EQ(DistressBoxTable[2].x2, 0.99);
  // Twelve feet would fill the whole width, so both sides end at the limits, whatever the zone's
  // centre is.
  EXPECT_NEAR(DistressBoxTable[3].x1, 0.01, 1e-9);
  EXPECT_NEAR(DistressBoxTable[3].x2, 0.99, 1e-9);
}

TEST_F(DistressOverlay, NamesOnlyWithTheirStagger) {
  DistressOverlayOptions.OutlineStyle = 0;
  Add(kBox, 101, 101);
  Add(kBox, 101, 101);
  std::vector<OverlayItem> items = Build();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(OfKind(items, OverlayItem::kText).size(), 2u);
  // Names of features that lie on one image are 20 pixels apart, each further up than the one
  // before, so that names of overlapping features stay readable.
  EXPECT_EQ(items[1].y1, items[0].y1 - 20);
  DistressCount = 0;
  Add(kBox, 100, 102);
  Add(kBox, 100, 102);
  items = Build();
  ASSERT_EQ(items.size(), 2u);
  // For features over several images the step is 160 pixels, a fifth of the image's height.
  EXPECT_EQ(items[1].y1, items[0].y1 - 160);
  // Without names nothing is drawn, and every record is still stored.
  DistressOverlayOptions.ShowTypeNames = 0;
  EXPECT_TRUE(Build().empty());
  EXPECT_EQ(DistressBoxCount, 2);
}

// ---------------------------------------------------------------------------
// Operators, pens and the box table

TEST_F(DistressOverlay, ComparedOperatorsInRedAndGreenOnly) {
  auto& o = DistressOverlayOptions;
  // AllOperators is still 1 from the fixture, yet the third record, by operator 1, is left out:
  // while two operators are compared, their numbers alone decide.
  o.CompareOperators = 1;
  o.FirstOperator = 7;
  o.SecondOperator = 200;
  // Everything the dashed pen needs is in place for record 0, yet its box is expected solid: the
  // comparison's plain red and green pens take precedence.
  o.DashCurrentRecord = 1;
  SelectedDistressRecord = 0;
  view_.linescanExists = true;
  Add(kBox, 101, 101, 0, 2, 7);
  Add(kBox, 101, 101, 0, 2, 200);
  Add(kBox, 101, 101, 0, 2, 1);
  const std::vector<OverlayItem> boxes = OfKind(Build(), OverlayItem::kRect);
  ASSERT_EQ(boxes.size(), 2u);
  // Red is the low byte, so 0x0000FF is red for the first operator and 0x00FF00 is green for the
  // second.
  EXPECT_EQ(boxes[0].colour, 0x0000FFu);
  EXPECT_EQ(boxes[1].colour, 0x00FF00u);
  EXPECT_FALSE(boxes[0].dashed);
  EXPECT_EQ(DistressBoxCount, 2);
  EXPECT_EQ(DistressBoxTable[1].record, 1);
  // One operator alone: an operator number above 127 is compared whole.
  o.CompareOperators = 0;
  o.AllOperators = 0;
  // Held in a signed byte, 200 would turn into -56 and match nothing.
  o.ShownOperator = 200;
  Build();
  ASSERT_EQ(DistressBoxCount, 1);
  EXPECT_EQ(DistressBoxTable[0].record, 1);
}

TEST_F(DistressOverlay, SelectedRecordDashedWithTheLineScanWindow) {
  DistressOverlayOptions.DashCurrentRecord = 1;
  Add(kBox, 101, 101);
  Add(kBox, 101, 101);
  // A dashed box needs three things at once: the option, the selected record and an existing
  // line-scan window. The first build lacks only the last of them.
  SelectedDistressRecord = 1;
  std::vector<OverlayItem> boxes = OfKind(Build(), OverlayItem::kRect);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_FALSE(boxes[1].dashed);  // no line-scan window
  view_.linescanExists = true;
  boxes = OfKind(Build(), OverlayItem::kRect);
  EXPECT_FALSE(boxes[0].dashed);
  EXPECT_TRUE(boxes[1].dashed);
}

TEST_F(DistressOverlay, SeverityOutsideItsCodesDrawsBlack) {
  // The colour table has severities 0 to 3. These two records lie just past either end, and both
  // are still drawn, with colour 0 instead of a table entry.
  Add(kBox, 101, 101, 4);
  Add(kBox, 101, 101, -1);
  const std::vector<OverlayItem> boxes = OfKind(Build(), OverlayItem::kRect);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].colour, 0u);
  EXPECT_EQ(boxes[1].colour, 0u);
}

// Records 0 to 98 fill entries 0 to 98 and bring the count to 99, where it stays. Later boxes go
// to entry 99 without being counted, each replacing the one before, so the last record, 119,
// remains there. The table must therefore have room for one entry more than the highest count.
TEST_F(DistressOverlay, TheHundredthBoxIsNotCounted) {
  for (int i = 0; i < 120; ++i) Add(kBox, 101, 101).Width = i;
  Build();
  EXPECT_EQ(DistressBoxCount, 99);
  EXPECT_EQ(DistressBoxTable[98].record, 98);
  EXPECT_EQ(DistressBoxTable[99].record, 119);  // the entry after the last counted one
}

// ---------------------------------------------------------------------------
// The legend and the marker

class DistressLegend : public DistressOverlay {
 protected:
  void SetUp() override {
    // The base set-up has to run first: it frees all slots and closes the input window, which
    // would undo the lines below.
    DistressOverlay::SetUp();
    DistressInputOpen = 1;
    view_.linescanExists = true;
    view_.linescanWidth = 1000;
    view_.linescanHeight = 400;
    ActiveDistressSlot& s = ActiveDistressSlots[2];
    s.SlotType = kDistressOverlayPoint;
    s.OpenKey = 'C';
    // As fractions of the 1000 x 400 line-scan window, these place the text at x 100 and y 200.
    s.MarkerLeft = 0.1f;
    s.MarkerTop = 0.5f;
  }
  // A picture of one colour. Like a real one, it answers false outside its width and then leaves
  // the caller's colour untouched; the row is ignored.
  static PixelReader Picture(uint32_t colour, int width = 1000) {
    return [colour, width](int x, int, uint32_t& c) {
      if (x < 0 || x >= width) return false;
      c = colour;
      return true;
    };
  }
  // Builds the legend and returns the line-scan window's part. Unless the caller asks for the
  // image window's part, that part must be empty, so the same text cannot appear in both windows
  // unnoticed.
  std::vector<OverlayItem> Legend(const PixelReader& pixels, std::vector<OverlayItem>* image = nullptr) {
    std::vector<OverlayItem> shown, linescan;
    BuildActiveDistressLegend(view_, pixels, shown, linescan);
    if (image) *image = shown;
    else EXPECT_TRUE(shown.empty());
    return linescan;
  }
};

TEST_F(DistressLegend, AHotKeyFeatureWithItsShadow) {
  std::vector<OverlayItem> items = Legend(Picture(0xFFFFFF));
  // The shadow comes first in the list and is painted first, one pixel right and one up (101,
  // 199), so the coloured text at (100, 200) lies over it.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].text, " C - Pothole  ");
  EXPECT_EQ(items[0].x1, 101);
  EXPECT_EQ(items[0].y1, 199);
  EXPECT_EQ(items[0].colour, 0u);  // black over a white picture
  EXPECT_EQ(items[1].text, " C - Pothole  ");
  EXPECT_EQ(items[1].x1, 100);
  EXPECT_EQ(items[1].y1, 200);
  EXPECT_EQ(items[1].colour, 0x5064C8u);
  EXPECT_EQ(items[1].layer, OverlayItem::kLegend);
  // White over a dark picture: the blue part of the average decides.
  items = Legend(Picture(0x78FFFF));
  EXPECT_EQ(items[0].colour, 0xFFFFFFu);
  items = Legend(Picture(0x790000));
  EXPECT_EQ(items[0].colour, 0u);
}

TEST_F(DistressLegend, ShadowAveragesOnlyThePixelsInsideThePicture) {
  // 150 of the 300 pixels lie in the picture, all bright.
  EXPECT_EQ(LegendShadowColour(850, 10, Picture(0xFFFFFF)), 0u);
  // Outside counted as black would have made the average dark.
  EXPECT_EQ(LegendShadowColour(850, 10, Picture(0xF00000)), 0u);
  // No pixel lies in the picture, so there is nothing to average, and the shadow is white.
  EXPECT_EQ(LegendShadowColour(2000, 10, Picture(0xFFFFFF)), 0xFFFFFFu);
}

TEST_F(DistressLegend, AButtonFeatureAndTheInputWindowClosed) {
  // Without a key the text is the bare name, with no letter and dash before it.
  ActiveDistressSlots[2].OpenKey = 0;
  std::vector<OverlayItem> items = Legend(Picture(0));
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1].text, "Pothole  ");
  DistressInputOpen = 0;
  EXPECT_TRUE(Legend(Picture(0)).empty());
}

TEST_F(DistressLegend, OneLineInTheImageWindowWithoutTheLineScanWindow) {
  view_.linescanExists = false;
  ActiveDistressSlots[5].SlotType = kBox;
  std::vector<OverlayItem> image;
  EXPECT_TRUE(Legend(Picture(0), &image).empty());
  ASSERT_EQ(image.size(), 1u);
  // The names follow in slot order, 2 before 5, on one line. Slot 2's key C is not shown here,
  // unlike in the line-scan window.
  EXPECT_EQ(image[0].text, "Pothole  Alligator  " + std::string(20, ' '));
  EXPECT_EQ(image[0].x1, 20);
  EXPECT_EQ(image[0].y1, 440);
  EXPECT_TRUE(image[0].defaultColour);
  // No slot in use: nothing.
  for (ActiveDistressSlot& s : ActiveDistressSlots) s.SlotType = -1;
  Legend(Picture(0), &image);
  EXPECT_TRUE(image.empty());
}

TEST_F(DistressLegend, MarkerOfAnEndedFeature) {
  // The place comes from slot 2 and the colour from the type passed in, at severity 0: 0.1 x 1000
  // = 100 and 0.5 x 400 = 200.
  const OverlayItem m = ActiveFeatureMarker(view_, 2, kDistressOverlayPoint);
  EXPECT_EQ(m.text, "********************");
  EXPECT_EQ(m.x1, 100);
  EXPECT_EQ(m.y1, 200);
  EXPECT_EQ(m.colour, 0x5064C8u);
  EXPECT_EQ(m.layer, OverlayItem::kMarker);
}

// ---------------------------------------------------------------------------
// A window's list and its picture

TEST_F(DistressOverlay, AListLastsUntilANewPictureIsRendered) {
  QImage picture(40, 30, QImage::Format_RGB32);
  // Filling changes an image's cache key, so the picture is filled before any layer is stored
  // under that key.
  picture.fill(Qt::white);
  OverlayList list;
  OverlayItem shape = Line(1, 2, 3, 4), legend = Line(5, 6, 7, 8), marker = Line(9, 9, 9, 9);
  SetOverlayLayer(list, picture.cacheKey(), OverlayItem::kShapes, {shape});
  SetOverlayLayer(list, picture.cacheKey(), OverlayItem::kLegend, {legend});
  SetOverlayLayer(list, picture.cacheKey(), OverlayItem::kMarker, {marker});
  SetOverlayLayer(list, picture.cacheKey(), OverlayItem::kLegend, {legend});  // replaces the legend
  SetOverlayLayer(list, picture.cacheKey(), OverlayItem::kShapes, {shape, shape});
  // Two shapes, one legend and one marker: setting a layer replaces that layer alone and leaves
  // the other two.
  EXPECT_EQ(OverlayItemsFor(list, picture.cacheKey()).size(), 4u);
  // A plain repaint reads the picture only.
  QImage shown(40, 30, QImage::Format_RGB32);
  {
    QPainter p(&shown);
    p.drawImage(0, 0, picture);
  }
  EXPECT_EQ(OverlayItemsFor(list, picture.cacheKey()).size(), 4u);
  // A new picture painted into the window's image.
  {
    // Painting into an image gives it a new cache key, which is how the list learns that its
    // picture is gone.
    QPainter p(&picture);
    p.fillRect(0, 0, 10, 10, Qt::black);
  }
  EXPECT_TRUE(OverlayItemsFor(list, picture.cacheKey()).empty());
}

// The digital image window paints the list over its picture until a new
// picture is rendered into it.
TEST_F(DistressOverlay, TheImageWindowPaintsItsListOverThePicture) {
  // These globals belong to the viewer and are not covered by the fixture, so the test keeps its
  // own copies.
  const auto cameras = CameraShown;
  const auto rect = ViewerOptions.digitizedImageWindowRect;
  const auto flags = ImageWindowOpenFlags;
  CameraShown = {0, 0, 1, 0, 0, 0, 0, 0};
  ViewerOptions.digitizedImageWindowRect = {900, 400, 10, 10};
  ASSERT_EQ(CreateImageWindow(), 0);
  ImageWindowOpenFlags.digitalImage = 1;
  Pump();
  QImage* picture = ImageWindowImage();
  ASSERT_NE(picture, nullptr);
  // The plain white picture must be in place before the overlay is built; filling it later would
  // change its key and drop the list.
  picture->fill(Qt::white);
  const int W = picture->width(), H = picture->height();
  Add(kBox, 101, 101);
  Add(kDistressOverlayPoint, 100, 102, 2, 3);
  DrawDistressOverlay(101, 101, 1);
  ASSERT_FALSE(ImageWindowOverlay.items.empty());
  EXPECT_EQ(ImageWindowOverlay.pictureKey, picture->cacheKey());
  // What the window shows: its picture, then its list.
  QImage shown = picture->copy();
  {
    QPainter p(&shown);
    PaintImageWindowOverlay(p, picture->cacheKey());
  }
  // Cut down to whole pixels, so that the probes below land on the one-pixel edges.
  const int left = int(W * 0.63), top = int(H * 0.01);
  EXPECT_EQ(shown.pixel(left, H / 2), qRgb(200, 102, 0x50));  // the wheel path's left edge
  EXPECT_EQ(shown.pixel(int(W * 0.01), H / 2), qRgb(10, 20, 30));
  EXPECT_EQ(shown.pixel(W / 2, top), qRgb(10, 20, 30));
  // A point inside the box and away from its edges: shapes are outlines and do not cover the
  // picture.
  EXPECT_EQ(shown.pixel(W / 2, H / 3), qRgb(255, 255, 255));
  // An aid for looking at the result by eye: it runs only when the variable names a folder, and no
  // check depends on it.
  if (const char* shots = std::getenv("KORVANE_DIALOG_SHOTS")) {
    ImageWindowHandle->repaint();
    ImageWindowHandle->grab().save(QString::fromStdString(std::string(shots) + "/distress_overlay.png"));
  }
  // A new picture drops the list.
  {
    QPainter p(picture);
    p.fillRect(0, 0, W, H, Qt::gray);
  }
  QImage again = picture->copy();
  {
    QPainter p(&again);
    PaintImageWindowOverlay(p, picture->cacheKey());
  }
  EXPECT_EQ(again.pixel(left, H / 2), QColor(Qt::gray).rgb());
  // The outdated items are removed from the list, not merely skipped when painting.
  EXPECT_TRUE(ImageWindowOverlay.items.empty());
  CloseImageWindow();
  Pump();
  CameraShown = cameras;
  ViewerOptions.digitizedImageWindowRect = rect;
  ImageWindowOpenFlags = flags;
  ClearDistressOverlays();
}

}  // namespace
