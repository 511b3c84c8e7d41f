// The distress overlay over the line-scan window without a screen: the
// normal view of the picture on show, the span view of a run of images,
// the strip of features without position and the traces.
#include "distress/overlay.h"
#include "distress/services.h"
#include "distress/settings.h"
#include "test_util.h"
#include "viewer/services.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <tuple>
#include <vector>

using namespace kv;

namespace {

// Checks what the overlay builder produces for a 1000 by 800 window, as a list of line and text
// items in pixels and a table of stored boxes in fractions of the picture. A test adds records to
// the global distress table, adjusts the view and calls Build, then compares the items in drawing
// order and the stored boxes. The view's callbacks are replaced by members of the fixture, so the
// top image and the traces come from the test itself. Records, options and the top image are
// globals that carry over between Build calls within a test, and TearDown puts them back.
constexpr int kDistressOverlayLinescanW = 1000, kDistressOverlayLinescanH = 800;
// A type of length and width, one of neither, one of length only (traced
// in the trace tests).
constexpr int kDistressOverlayLinescanBox = 0, kPoint = 1, kDistressOverlayLinescanCrack = 2;

// End points of one expected line, in window pixels with Y growing downwards.
struct DistressOverlayLinescanL {
  int x1, y1, x2, y2;
};

class LinescanOverlay : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    names_ = DistressTypeNames;
    rules_ = DistressTypeRules;
    count_ = DistressCount;
    options_ = DistressOptions;
    selected_ = SelectedDistressRecord;
    current_ = CurrentDistressRecord;
    top_ = LinescanTopImage;
    // All type names and rules are emptied first, so the three types set below are the only ones
    // with any requirements.
    for (auto& n : DistressTypeNames) n.clear();
    DistressTypeRules = DistressRuleTable{};
    DistressTypeNames[kDistressOverlayLinescanBox] = "Alligator";
    DistressTypeRules.RequiresLength[kDistressOverlayLinescanBox] = 'Y';
    DistressTypeRules.RequiresWidth[kDistressOverlayLinescanBox] = 'Y';
    DistressTypeNames[kPoint] = "Pothole";
    DistressTypeNames[kDistressOverlayLinescanCrack] = "Long Crack";
    DistressTypeRules.RequiresLength[kDistressOverlayLinescanCrack] = 'Y';
    DistressCount = 0;
    auto& o = DistressOverlayOptions;
    // Style 1 draws full outlines. Individual tests switch to 2, which reduces length types to a
    // vertical line, or to 0, which leaves out most edges.
    o.OutlineStyle = 1;
    o.ShowTypeNames = 1;
    o.DashCurrentRecord = 0;
    o.CompareOperators = 0;
    o.AllOperators = 1;
    WheelPathLinesOn = 0;
    SelectedDistressRecord = -1;
    // Entry 6, counted from zero, is camera 7, the one the line-scan tests switch on and off.
    view_.cameras = {0, 0, 0, 0, 0, 0, 1, 0};
    view_.linescanExists = true;
    view_.linescanWidth = kDistressOverlayLinescanW;
    view_.linescanHeight = kDistressOverlayLinescanH;
    view_.imageWidth = 640;
    view_.imageHeight = 480;
    view_.calibratedWidth = 12.0;
    // The picture on show starts at image 101 and the next one at 107. A stitch of 1.0 shifts
    // nothing on the first picture, so tests that don't care about stitching can multiply
    // fractions by the window size directly.
    view_.currentImage = 101;
    view_.linescanImage = 101;
    view_.linescanNextImage = 107;
    view_.stitch = 1.0;
    view_.skipPositionImage = 101;
    // The lambda reads topImage_ when it is called, so a test can change the member after SetUp.
    view_.topImage = [this] { return topImage_; };
    view_.loadTrace = [this](int32_t record) {
      ++traceLoads_;
      // The count is reset before the lookup, so a record without an entry in traces_ yields an
      // empty trace and not the points of the record loaded before it.
      DistressShownTrace.count = 0;
      const auto found = traces_.find(record);
      if (found == traces_.end()) return;
      for (const auto& [image, x, y] : found->second) {
        // There is no bounds check here, so the point lists in the tests must stay within the size
        // of the shown trace's arrays.
        const size_t k = size_t(DistressShownTrace.count++);
        DistressShownTrace.image[k] = image;
        DistressShownTrace.x[k] = x;
        DistressShownTrace.y[k] = y;
      }
    };
  }
  void TearDown() override {
    DistressTypeNames = names_;
    DistressTypeRules = rules_;
    DistressCount = count_;
    DistressOptions = options_;
    SelectedDistressRecord = selected_;
    CurrentDistressRecord = current_;
    LinescanTopImage = top_;
    // These two counts are results of the builder and are not saved; zeroing them keeps boxes and
    // trace points from reaching a later test.
    DistressBoxCount = 0;
    DistressShownTrace.count = 0;
    ScriptedTest::TearDown();
  }

  // A record of set 1 measured on the down view at images sI..eI.
  static DistressRecord& Add(int type, int32_t start, int32_t end, int32_t sI, int32_t eI) {
    DistressRecord d;
    d.Type = int8_t(type);
    // Location 2 is the down view, the one the line-scan window shows.
    d.Location = 2;
    d.Operator = 1;
    d.Set = 1;
    d.StartImage = start;
    d.EndImage = end;
    d.StartImDis = sI;
    d.EndImDis = eI;
    // The record is copied to the slot at the old count, and the returned reference points into
    // the global table, so later changes through it affect the record that gets drawn. Setting
    // DistressCount to 0 makes the next Add reuse slot 0.
    DistressTable[size_t(DistressCount)] = d;
    return DistressTable[size_t(DistressCount++)];
  }
  // Sets the position as fractions of the picture, 0 at the left and top. It returns the record it
  // was given, so it can wrap Add in one expression.
  static DistressRecord& Place(DistressRecord& d, float x1, float y1, float x2, float y2) {
    d.StartX = x1, d.StartY = y1, d.EndX = x2, d.EndY = y2;
    return d;
  }
  std::vector<OverlayItem> Build() {
    std::vector<OverlayItem> image, linescan;
    // The same image is passed twice. Items for the image window are put aside in imageItems_, and
    // the line-scan items are returned; imageItems_ therefore belongs to the latest Build.
    BuildDistressOverlay(view_, view_.currentImage, view_.currentImage, 1, image, linescan);
    imageItems_ = image;
    return linescan;
  }
  static std::vector<OverlayItem> OfKind(const std::vector<OverlayItem>& items, int kind) {
    std::vector<OverlayItem> out;
    // Copying keeps the order, so the n-th text found is the n-th label drawn.
    std::copy_if(items.begin(), items.end(), std::back_inserter(out), [kind](const OverlayItem& i) { return i.kind == kind; });
    return out;
  }
  static void ExpectLines(const std::vector<OverlayItem>& items, const std::vector<DistressOverlayLinescanL>& want) {
    const std::vector<OverlayItem> lines = OfKind(items, OverlayItem::kLine);
    // A wrong count leaves this helper before the loop can index past the end, but the calling
    // test goes on. Order matters, and text items are ignored.
    ASSERT_EQ(lines.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(lines[i].x1, want[i].x1) << i;
      EXPECT_EQ(lines[i].y1, want[i].y1) << i;
      EXPECT_EQ(lines[i].x2, want[i].x2) << i;
      EXPECT_EQ(lines[i].y2, want[i].y2) << i;
    }
  }
  // The doubled edges of a box in the order top, right, bottom, left.
  static std::vector<DistressOverlayLinescanL> Doubled(int x1, int y1, int x2, int y2, bool top, bool right, bool bottom, bool left) {
    std::vector<DistressOverlayLinescanL> out;
    // The second line of each edge lies one pixel inside the box: with y1 at 240 the top edge is
    // drawn at 240 and 241, and with y2 at 400 the bottom edge at 400 and 399.
    if (top) out.insert(out.end(), {{x1, y1, x2, y1}, {x1, y1 + 1, x2, y1 + 1}});
    if (right) out.insert(out.end(), {{x2, y1, x2, y2}, {x2 - 1, y1, x2 - 1, y2}});
    if (bottom) out.insert(out.end(), {{x1, y2, x2, y2}, {x1, y2 - 1, x2, y2 - 1}});
    if (left) out.insert(out.end(), {{x1, y1, x1, y2}, {x1 + 1, y1, x1 + 1, y2}});
    return out;
  }
  // A box with all four edges, which makes eight lines.
  static std::vector<DistressOverlayLinescanL> Closed(int x1, int y1, int x2, int y2) { return Doubled(x1, y1, x2, y2, true, true, true, true); }
  // Here k is the place in the table of stored boxes, while record is the index in the distress
  // table; they differ once a record is skipped. The tolerance absorbs the step from float
  // positions to double.
  static void ExpectBox(int k, double x1, double y1, double x2, double y2, int32_t record) {
    EXPECT_NEAR(DistressBoxTable[size_t(k)].x1, x1, 1e-6) << k;
    EXPECT_NEAR(DistressBoxTable[size_t(k)].y1, y1, 1e-6) << k;
    EXPECT_NEAR(DistressBoxTable[size_t(k)].x2, x2, 1e-6) << k;
    EXPECT_NEAR(DistressBoxTable[size_t(k)].y2, y2, 1e-6) << k;
    EXPECT_EQ(DistressBoxTable[size_t(k)].record, record) << k;
  }
  // The span view with a skip distance over images 101 (bottom) to 111 (top).
  void Span(bool camera7) {
    view_.skip = 10;
    // Camera 3 takes over when camera 7 is off, so the view still has one camera on.
    view_.cameras = {0, 0, camera7 ? 0 : 1, 0, 0, 0, camera7 ? 1 : 0, 0};
    // Set by hand because the topImage callback is not asked while camera 7 is off.
    LinescanTopImage = 111;
  }

  OverlayView view_;
  std::vector<OverlayItem> imageItems_;
  int32_t topImage_ = 111;
  // Counts the calls of loadTrace, to show which records have their trace read.
  int traceLoads_ = 0;
  // Keyed by the record's index in the distress table; each point holds an image, an X fraction
  // and a Y fraction.
  std::map<int32_t, std::vector<std::tuple<int32_t, double, double>>> traces_;
  std::array<std::string, kDistressTypes> names_;
  DistressRuleTable rules_;
  int32_t count_ = 0, selected_ = 0, current_ = 0, top_ = 0;
  DistressSettings options_;
};

// ---------------------------------------------------------------------------
// The three placements

TEST_F(LinescanOverlay, PlainPlacementIgnoresTheStitch) {
  view_.stitch = 0.6;
  Place(Add(kDistressOverlayLinescanBox, 101, 101, 101, 101), 0.2f, 0.3f, 0.4f, 0.5f);
  const std::vector<OverlayItem> items = Build();
  // 0.2 and 0.4 of 1000 give 200 and 400; 0.3 and 0.5 of 800 give 240 and 400. A stitch of 0.6
  // would have moved these Y values if it applied.
  ExpectLines(items, Closed(200, 240, 400, 400));
  ASSERT_EQ(DistressBoxCount, 1);
  ExpectBox(0, 0.2, 0.3, 0.4, 0.5, 0);
  EXPECT_EQ(CurrentDistressRecord, 0);
  EXPECT_TRUE(imageItems_.empty());
}

TEST_F(LinescanOverlay, StitchedPlacementOfTheSpanView) {
  Span(true);
  view_.stitch = 0.6;
  // On the picture on show, on the next one, and across the stitch.
  Place(Add(kDistressOverlayLinescanBox, 102, 104, 102, 104), 0.1f, 0.3f, 0.2f, 0.5f);
  Place(Add(kDistressOverlayLinescanBox, 107, 109, 107, 109), 0.1f, 0.9f, 0.2f, 0.7f);
  Place(Add(kDistressOverlayLinescanBox, 105, 108, 105, 108), 0.1f, 0.9f, 0.2f, 0.2f);
  // One image: the Y fractions in order, on the next picture.
  Place(Add(kDistressOverlayLinescanBox, 108, 108, 108, 108), 0.3f, 0.9f, 0.4f, 0.7f);
  Build();
  ASSERT_EQ(DistressBoxCount, 4);
  // Images before 107 move down by 1 - 0.6 = 0.4, so 0.3 and 0.5 become 0.7 and 0.9, stored with
  // the smaller first.
  ExpectBox(0, 0.1, 0.7, 0.2, 0.9, 0);
  // From image 107 on the stitch is subtracted: 0.9 and 0.7 become 0.3 and 0.1.
  ExpectBox(1, 0.1, 0.1, 0.2, 0.3, 1);
  ExpectBox(2, 0.1, 0.0, 0.2, 1.0, 2);  // 0.2 - 0.6 held at 0, 0.9 + 0.4 held at 1
  ExpectBox(3, 0.3, 0.1, 0.4, 0.3, 3);
  // No record reaches image 101, the one on show, so there is no current record.
  EXPECT_EQ(CurrentDistressRecord, -1);
}

TEST_F(LinescanOverlay, SpanPlacementAndASpanOfNothing) {
  // A one-image feature of a type of neither length nor width halfway up.
  Add(kPoint, 101, 101, 106, 106);
  std::vector<OverlayItem> items = Build();
  // Image 106 lies 5 of 10 images above the bottom, at 0.5. Half an image's share is added on
  // either side, giving 0.45 to 0.55, or 360 to 440 pixels. Without length or width the feature
  // fills the whole width.
  ExpectLines(items, Closed(0, 360, 1000, 440));
  ExpectBox(0, 0.0, 0.45, 1.0, 0.55, 0);
  // A top image not above the bottom one counts as a span of one image.
  topImage_ = 101;
  DistressTable[0].StartImDis = DistressTable[0].EndImDis = 101;
  items = Build();
  // Image 101 falls on fraction 1; half a share above gives 0.95, or 760 pixels, and the lower
  // side is held at 1.
  ExpectLines(items, Closed(0, 760, 1000, 800));
  topImage_ = 90;
  DistressTable[0].StartImDis = 100;
  DistressTable[0].EndImDis = 101;
  items = Build();
  ExpectLines(items, Closed(0, 800, 1000, 800));  // span(101) 1 .. span(100) 2 held at 1
}

// ---------------------------------------------------------------------------
// The normal view

TEST_F(LinescanOverlay, StripOfFeaturesWithoutPositionStandsSideBySide) {
  Add(kDistressOverlayLinescanBox, 101, 101, 106, 106);
  Add(kDistressOverlayLinescanBox, 101, 101, 106, 106);
  const std::vector<OverlayItem> items = Build();
  // A type with length and width but no position gets a strip from 0.4 to 0.6 of the width. The
  // second record is shifted right by 0.01, which is 10 pixels.
  std::vector<DistressOverlayLinescanL> want = Closed(400, 360, 600, 440);
  const std::vector<DistressOverlayLinescanL> second = Closed(410, 360, 610, 440);
  want.insert(want.end(), second.begin(), second.end());
  ExpectLines(items, want);
  ASSERT_EQ(DistressBoxCount, 2);
  ExpectBox(0, 0.4, 0.45, 0.6, 0.55, 0);
  ExpectBox(1, 0.41, 0.45, 0.61, 0.55, 1);
  const std::vector<OverlayItem> texts = OfKind(items, OverlayItem::kText);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].x1, 400);
  // The label stands halfway between 360 and 440.
  EXPECT_EQ(texts[0].y1, 400);
  EXPECT_EQ(texts[1].y1, 380);  // staggered by 20
}

TEST_F(LinescanOverlay, NormalViewCases) {
  struct Case {
    const char* name;
    int32_t start, end;
    float x1, y1, x2, y2;
    std::vector<DistressOverlayLinescanL> lines;
    double boxY1, boxY2;
  };
  // Later images lie higher up. A feature that starts here runs from its start Y, 0.6 of 800 =
  // 480, up to 0 with the top left open; its end Y belongs to image 105 and is not used. One that
  // ends here runs from 0.4 of 800 = 320 down to 800 with the bottom left open.
  const Case cases[] = {
      {"one image", 101, 101, 0.2f, 0.3f, 0.4f, 0.5f, Closed(200, 240, 400, 400), 0.3, 0.5},
      {"starts here", 101, 105, 0.3f, 0.6f, 0.5f, 0.1f, Doubled(300, 0, 500, 480, false, true, true, true), 0.0, 0.6},
      {"passes", 95, 110, 0.3f, 0.6f, 0.5f, 0.1f, Doubled(300, 0, 500, 800, false, true, false, true), 0.0, 1.0},
      {"ends here", 95, 101, 0.3f, 0.6f, 0.5f, 0.4f, Doubled(300, 320, 500, 800, true, true, false, true), 0.4, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DistressCount = 0;
    Place(Add(kDistressOverlayLinescanBox, c.start, c.end, c.start, c.end), c.x1, c.y1, c.x2, c.y2);
    ExpectLines(Build(), c.lines);
    ASSERT_EQ(DistressBoxCount, 1);
    // The one-image row lies 0.1 further left than the others, so its X values become 0.2 and 0.4.
    ExpectBox(0, 0.3 - (c.start == c.end ? 0.1 : 0.0), c.boxY1, 0.5 - (c.start == c.end ? 0.1 : 0.0), c.boxY2, 0);
  }
  // A record not at the image is neither drawn nor stored.
  DistressCount = 0;
  Add(kDistressOverlayLinescanBox, 102, 105, 102, 105);
  EXPECT_TRUE(Build().empty());
  EXPECT_EQ(DistressBoxCount, 0);
}

TEST_F(LinescanOverlay, PassingFeatureWithoutWidthIsTheStrip) {
  // The two X values are 0.005 apart, 5 pixels, which counts as no width, so the strip from 0.4 to
  // 0.6 replaces them.
  Place(Add(kDistressOverlayLinescanBox, 95, 110, 95, 110), 0.3f, 0.0f, 0.305f, 0.0f);
  ExpectLines(Build(), Doubled(400, 0, 600, 800, false, true, false, true));
  ExpectBox(0, 0.4, 0.0, 0.6, 1.0, 0);
  // The lane zone does not apply here: without any horizontal position too.
  DistressTable[0].StartX = DistressTable[0].EndX = 0.0f;
  ExpectLines(Build(), Doubled(400, 0, 600, 800, false, true, false, true));
}

TEST_F(LinescanOverlay, OneImageFeatureWithYButNoXIsDrawnAcrossAndStoredAsItIs) {
  Place(Add(kPoint, 101, 101, 101, 101), 0.0f, 0.3f, 0.0f, 0.5f);
  // Without a horizontal position the box is drawn across the window with 10 pixels left free on
  // each side, while the stored box keeps its X values of 0.
  ExpectLines(Build(), Closed(10, 240, 990, 400));
  ExpectBox(0, 0.0, 0.3, 0.0, 0.5, 0);
}

TEST_F(LinescanOverlay, LinesStyleReducesLengthTypesToAVerticalLine) {
  DistressOverlayOptions.OutlineStyle = 2;
  Place(Add(kDistressOverlayLinescanCrack, 101, 101, 101, 101), 0.2f, 0.3f, 0.4f, 0.5f);
  // The X values 200 and 400 collapse to their middle, 300, and the height stays as it was.
  ExpectLines(Build(), Closed(300, 240, 300, 400));
  // Cases 2 to 4 keep their edges.
  DistressTable[0].EndImage = 105;
  ExpectLines(Build(), Doubled(200, 0, 400, 240, false, true, true, true));
}

TEST_F(LinescanOverlay, NormalViewWithoutTheLineScanWindowDrawsIntoTheImageWindow) {
  view_.linescanExists = false;
  Place(Add(kDistressOverlayLinescanBox, 101, 101, 101, 101), 0.2f, 0.3f, 0.4f, 0.5f);
  EXPECT_TRUE(Build().empty());
  const std::vector<OverlayItem> items = imageItems_;
  // The image window is 640 by 480, so 0.2 becomes 128 and 0.3 becomes 144. Edges here are single
  // lines, in the order top, right, bottom, left.
  ExpectLines(items, {{128, 144, 256, 144}, {256, 144, 256, 240}, {128, 240, 256, 240}, {128, 144, 128, 240}});
}

// ---------------------------------------------------------------------------
// The span view

TEST_F(LinescanOverlay, CoveringFeatureFromTheBottomImageWithCamera7OnAndOff) {
  Span(true);
  Add(kPoint, 101, 130, 101, 130);
  std::vector<OverlayItem> items = Build();
  // Image 101 is the bottom of the view, so the bottom edge closes; the feature runs on past 111,
  // so the top stays open.
  ExpectLines(items, Doubled(0, 0, 1000, 800, false, true, true, true));
  EXPECT_EQ(OfKind(items, OverlayItem::kText).size(), 1u);
  ASSERT_EQ(DistressBoxCount, 1);
  ExpectBox(0, 0, 0, 0, 0, 0);  // the record's own fractions
  // Camera 7 off: it also starts in the view, so case d draws too.
  Span(false);
  items = Build();
  std::vector<DistressOverlayLinescanL> want = Doubled(0, 0, 1000, 800, false, true, true, true);
  want.insert(want.end(), want.begin(), want.end());
  ExpectLines(items, want);
  EXPECT_EQ(OfKind(items, OverlayItem::kText).size(), 2u);
  EXPECT_EQ(DistressBoxCount, 1);
}

TEST_F(LinescanOverlay, SpanCasesWithCamera7On) {
  Span(true);
  struct Case {
    const char* name;
    int32_t sI, eI;
    std::vector<DistressOverlayLinescanL> lines;
  };
  // Each image takes a tenth of the height, counted up from 101 at 800 pixels: 103 lies at 640,
  // 105 at 480, 107 at 320 and 111 at 0. An edge is closed where the feature begins or ends within
  // the view.
  const Case cases[] = {
      {"inside", 103, 107, Closed(0, 320, 1000, 640)},
      {"covers, ends at the top", 90, 111, Doubled(0, 0, 1000, 800, true, true, false, true)},
      {"covers", 90, 120, Doubled(0, 0, 1000, 800, false, true, false, true)},
      {"ends in the view", 95, 105, Doubled(0, 480, 1000, 800, true, true, false, true)},
      {"starts in the view", 105, 120, Doubled(0, 0, 1000, 480, false, true, true, true)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DistressCount = 0;
    Add(kPoint, c.sI, c.eI, c.sI, c.eI);
    ExpectLines(Build(), c.lines);
    EXPECT_EQ(DistressBoxCount, 1);
  }
  // Outside the view: nothing drawn, nothing stored.
  DistressCount = 0;
  Add(kPoint, 80, 90, 80, 90);
  EXPECT_TRUE(Build().empty());
  EXPECT_EQ(DistressBoxCount, 0);
}

TEST_F(LinescanOverlay, SpanCasesWithCamera7OffStoreEveryRecordAndDrawEveryCase) {
  Span(false);
  topImage_ = 500;  // not asked with camera 7 off: the top of the last call with it on stays
  Add(kPoint, 101, 111, 101, 111);  // inside and covering: drawn twice
  Add(kPoint, 80, 90, 80, 90);      // outside: stored all the same
  Add(kDistressOverlayLinescanBox, 120, 121, 120, 121);
  const std::vector<OverlayItem> items = Build();
  EXPECT_EQ(LinescanTopImage, 111);
  // The record from 101 to 111 fits two cases: the closed box comes first, then the covering shape
  // with its top open.
  std::vector<DistressOverlayLinescanL> want = Closed(0, 0, 1000, 800);
  const std::vector<DistressOverlayLinescanL> b = Doubled(0, 0, 1000, 800, false, true, true, true);
  want.insert(want.end(), b.begin(), b.end());
  ExpectLines(items, want);
  const std::vector<OverlayItem> texts = OfKind(items, OverlayItem::kText);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].y1, 400);
  // Each drawing of a record takes a label of its own, and every further label stands 20 pixels
  // higher.
  EXPECT_EQ(texts[1].y1, 380);
  EXPECT_EQ(DistressBoxCount, 3);
  // The next record's label stands 40 higher.
  DistressCount = 0;
  Add(kPoint, 101, 111, 101, 111);
  Place(Add(kDistressOverlayLinescanBox, 101, 101, 105, 105), 0.2f, 0.5f, 0.4f, 0.5f);
  const std::vector<OverlayItem> more = OfKind(Build(), OverlayItem::kText);
  ASSERT_EQ(more.size(), 3u);
  // The first record has already used two labels, so the third stands 2 * 20 above its own middle
  // at 0.5 of 800.
  EXPECT_EQ(more[2].y1, 400 - 40);
}

TEST_F(LinescanOverlay, StripInTheSpanViewOnlyWithCamera7) {
  Span(true);
  Add(kDistressOverlayLinescanBox, 103, 107, 103, 107);
  // Same record, same height: with camera 7 on the missing position gives the strip, with it off
  // the full width.
  ExpectLines(Build(), Closed(400, 320, 600, 640));
  Span(false);
  ExpectLines(Build(), Closed(0, 320, 1000, 640));
}

TEST_F(LinescanOverlay, NoOutlineKeepsTheClosingEdgesOfTheSpanView) {
  DistressOverlayOptions.OutlineStyle = 0;
  Span(true);
  struct Case {
    const char* name;
    int32_t sI, eI;
    std::vector<DistressOverlayLinescanL> lines;
  };
  // Side edges disappear with style 0, but a horizontal edge remains where a feature begins or
  // ends while covering or crossing the view. A feature wholly inside loses all its edges, yet
  // each row keeps its label.
  const Case cases[] = {
      {"inside", 103, 107, {}},
      {"covers from the bottom", 101, 120, Doubled(0, 0, 1000, 800, false, false, true, false)},
      {"covers to the top", 90, 111, Doubled(0, 0, 1000, 800, true, false, false, false)},
      {"ends in the view", 95, 105, Doubled(0, 480, 1000, 800, true, false, false, false)},
      {"starts in the view", 105, 120, Doubled(0, 0, 1000, 480, false, false, true, false)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DistressCount = 0;
    Add(kPoint, c.sI, c.eI, c.sI, c.eI);
    const std::vector<OverlayItem> items = Build();
    ExpectLines(items, c.lines);
    EXPECT_EQ(OfKind(items, OverlayItem::kText).size(), 1u);
  }
}

TEST_F(LinescanOverlay, SpanViewKeepsPixelsAsComputed) {
  Span(true);
  Place(Add(kDistressOverlayLinescanBox, 103, 103, 103, 103), 0.6f, 0.2f, 0.3f, 0.4f);
  const std::vector<OverlayItem> items = Build();
  // X runs from 0.6 back to 0.3 and the pixels are not put in order, so the lines go from 600 to
  // 300 and the label stands at 600. The stored box is put in order.
  ExpectLines(items, Closed(600, 160, 300, 320));
  const std::vector<OverlayItem> texts = OfKind(items, OverlayItem::kText);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].x1, 600);
  ExpectBox(0, 0.3, 0.2, 0.6, 0.4, 0);
}

// ---------------------------------------------------------------------------
// Traces

TEST_F(LinescanOverlay, TraceOnTheShownImage) {
  DistressTypeRules.TraceFeature[kDistressOverlayLinescanCrack] = 1;
  Place(Add(kDistressOverlayLinescanCrack, 90, 110, 90, 110), 0.1f, 0.2f, 0.3f, 0.4f);
  traces_[0] = {{101, 0.1, 0.1}, {102, 0.5, 0.5}, {101, 0.2, 0.3}, {101, 0.3, 0.5}};
  const std::vector<OverlayItem> items = Build();
  // The point on image 102 is left out, and the points before and after it are joined. A trace is
  // drawn with single lines, not doubled ones.
  ExpectLines(items, {{100, 80, 200, 240}, {200, 240, 300, 400}});
  const std::vector<OverlayItem> texts = OfKind(items, OverlayItem::kText);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "Long Crack");
  // 600 and 720 are the sums of the pixel positions of the three points on image 101; the divisor
  // is the trace's full count of 4 points.
  EXPECT_EQ(texts[0].x1, 600 / 4);
  EXPECT_EQ(texts[0].y1, 720 / 4);
  ASSERT_EQ(DistressBoxCount, 1);
  ExpectBox(0, 0.1, 0.2, 0.3, 0.4, 0);
  // A box after it is not staggered by the trace.
  Place(Add(kDistressOverlayLinescanBox, 101, 101, 101, 101), 0.5f, 0.1f, 0.6f, 0.2f);
  const std::vector<OverlayItem> after = OfKind(Build(), OverlayItem::kText);
  ASSERT_EQ(after.size(), 2u);
  // The box spans 80 to 160 pixels, so its label stands at the middle, 120, with no offset for the
  // trace's label.
  EXPECT_EQ(after[1].y1, 120);
}

TEST_F(LinescanOverlay, TraceOfOtherImagesIsStoredButNotDrawn) {
  DistressTypeRules.TraceFeature[kDistressOverlayLinescanCrack] = 1;
  Place(Add(kDistressOverlayLinescanCrack, 90, 110, 90, 110), 0.1f, 0.2f, 0.3f, 0.4f);
  traces_[0] = {{102, 0.1, 0.1}, {103, 0.5, 0.5}};
  // The record passes image 101, but neither of its points lies there, so not even the label is
  // drawn.
  EXPECT_TRUE(Build().empty());
  ASSERT_EQ(DistressBoxCount, 1);
  ExpectBox(0, 0.1, 0.2, 0.3, 0.4, 0);
}

TEST_F(LinescanOverlay, OnePointTraceIsABox) {
  DistressTypeRules.TraceFeature[kDistressOverlayLinescanCrack] = 1;
  Place(Add(kDistressOverlayLinescanCrack, 101, 101, 101, 101), 0.2f, 0.3f, 0.4f, 0.5f);
  traces_[0] = {{101, 0.1, 0.1}};
  // A single point cannot make a line, so the record's own position is drawn as a box.
  ExpectLines(Build(), Closed(200, 240, 400, 400));
  EXPECT_EQ(traceLoads_, 1);
  // Far from the shown images no trace is read.
  DistressTable[0].StartImage = DistressTable[0].EndImage = 300;
  EXPECT_TRUE(Build().empty());
  EXPECT_EQ(traceLoads_, 1);
}

TEST_F(LinescanOverlay, SpanViewTracesOnBothPicturesAndEveryTraceRead) {
  DistressTypeRules.TraceFeature[kDistressOverlayLinescanCrack] = 1;
  Span(true);
  view_.stitch = 0.5;
  Place(Add(kDistressOverlayLinescanCrack, 101, 108, 101, 108), 0.1f, 0.2f, 0.3f, 0.4f);
  traces_[0] = {{101, 0.1, 0.2}, {107, 0.2, 0.9}, {150, 0.5, 0.5}};
  Place(Add(kDistressOverlayLinescanCrack, 400, 410, 400, 410), 0.1f, 0.2f, 0.3f, 0.4f);  // far away: read, not drawn, not stored
  traces_[1] = {{400, 0.1, 0.2}, {401, 0.2, 0.9}};
  const std::vector<OverlayItem> items = Build();
  // With a stitch of 0.5 the point on 101 moves down, 0.2 + 0.5 = 0.7 or 560 pixels, and the one
  // on 107 moves up, 0.9 - 0.5 = 0.4 or 320. Image 150 lies above the view's top of 111, so its
  // point is left out.
  ExpectLines(items, {{100, 560, 200, 320}});
  // Unlike the normal view, the span view reads the trace of the far record as well.
  EXPECT_EQ(traceLoads_, 2);
  EXPECT_EQ(DistressBoxCount, 1);
}

}  // namespace
