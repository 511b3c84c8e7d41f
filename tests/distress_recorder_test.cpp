// Recording distress features: every regime's rules over an inputs record
// with fake set lookups (image i lies 10 i inches into the set, the
// position of image i is (i / 1000, -i / 1000)), and the hot keys.
#include "distress/lane_zone.h"
#include "distress/recorder.h"
#include "distress/settings.h"
#include "platform/keys.h"
#include "platform/message_box.h"
#include "platform/script.h"
#include "test_util.h"

#include <cmath>
#include <string>
#include <vector>

using namespace kv;

namespace {

constexpr int kCrack = 3;  // the type the tests record
// As an integer this is 67, the same number the hot-key test reads back as text in keyNumber.
constexpr int kKeyC = 'C';

// Fixture that puts the recorder's global state into a known form for each test and puts the rule
// tables, slots and count back afterwards. A test adjusts the rules with Rules, fills a slot with
// Open, may add a box with Draw, calls RecordDistressFeature(0, in_) and checks Last(). Passing 1
// instead of 0 repeats a marked record. Later passes of a loop must set their typed fields again,
// because recording a feature resets inputs.
class Recorder : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    // The copies must be taken before the tables are cleared below, or TearDown would put back the
    // test's values.
    names_ = DistressTypeNames;
    rules_ = DistressTypeRules;
    slots_ = ActiveDistressSlots;
    count_ = DistressCount;
    DistressTypeNames = {};
    DistressTypeRules = {};
    DistressTypeNames[kCrack] = "Crack";
    auto& r = DistressTypeRules;
    // All three measuring rules start off, so a type carries neither length nor width until a test
    // turns one on through Rules.
    r.RequiresLength[kCrack] = r.RequiresWidth[kCrack] = r.LengthOrWidth[kCrack] = 'N';
    r.SeverityAllowed[kCrack] = {'Y', 'Y', 'Y', 'Y'};
    r.LocationAllowed[kCrack] = {'Y', 'Y', 'Y', 'Y', 'Y'};
    // These flags are numbers, 1 or 0, unlike the 'Y' and 'N' characters of the rules above.
    r.PavementAllowed[kCrack] = {1, 1, 1, 1, 1};
    // One width in inches per severity, indexed from 0. A severity typed as "2" is stored as 1 and
    // so picks 12.
    r.DefaultWidth[kCrack] = {6, 12, 18, 24};
    r.HotKey[kCrack] = kKeyC;
    // Comes after slots_ is saved, since it empties the global slots. A free slot has SlotType -1.
    FreeDistressSlots();
    DistressCount = 0;
    DistressInputOpen = 1;
    DistressWindowOpen = 0;
    OperatorNumber = 7;
    // The class is the index into PavementAllowed, so 0 picks the first flag. PavementCode is the
    // separate value expected in a record's Pavement.
    PavementClass = 0;
    PavementCode = 1;
    CurrentSeverity = 0;
    // Zone 2 is also the result wanted when a type refuses the zone of the drawn box.
    CurrentLaneZone = 2;
    CurrentSeal = DefaultSeal = 0;
    DraggedWidth = WidthDragged = WidthTyped = 0;
    // The whole picture with the drawn flag off, the same state the recorder is expected to leave
    // after a feature ends.
    FeatureBox = {0.0, 0.0, 1.0, 1.0};
    FeatureBoxDrawn = 0;
    DistressMarkedFrom = 0;
    DistressInputFields = {};
    in_.currentImage = 1000;
    in_.currentSet = 4;
    in_.latitude = 1.0;
    in_.longitude = -1.0;
    // The area is 10 ft square, so a box fraction turns into inches as fraction x 10 x 12: 0.25
    // gives 30.
    in_.areaWidth = 10.0;
    in_.areaHeight = 10.0;
    // A backward range fails with 1 and leaves inches untouched. From 900 to 1000 the result is
    // 100 x 10 = 1000 inches. The lambda reads distanceOverride_ through this at call time, so a
    // test can change it between two features.
    in_.lookups.distance = [this](int32_t a, int32_t b, int32_t& inches) {
      if (b < a) return 1;
      inches = distanceOverride_ ? distanceOverride_ : (b - a) * 10;
      return 0;
    };
    // Integer division drops part images: 200 inches moves 20 images, 96 inches moves 9, and less
    // than 10 inches stays on the same image.
    in_.lookups.imageAtOffset = [](int32_t image, int32_t offset, int32_t& found) {
      found = image + offset / 10;
      return 0;
    };
    // Image 900 would give latitude 0.9 here while Open stores 0.5 in the slot, so a test can tell
    // whether a position was looked up or taken from the slot.
    in_.lookups.gps = [](int32_t image, double& lat, double& lon) {
      lat = image / 1000.0;
      lon = -image / 1000.0;
      return 0;
    };
    in_.lookups.sectionAt = [this](int32_t image, int32_t) { return image >= noSectionFrom_ ? 1 : 0; };
  }
  // Restores the saved globals before the base class finishes. Globals outside this list keep what
  // a test left in them, so a test that changes others must see to them itself.
  void TearDown() override {
    DistressTypeNames = names_;
    DistressTypeRules = rules_;
    ActiveDistressSlots = slots_;
    DistressCount = count_;
    DistressInputOpen = 0;
    OperatorNumber = 0;
    DistressInputFields = {};
    ScriptedTest::TearDown();
  }

  // Opens the type in slot s at an image, as the hot key or a button does.
  void Open(int s, int32_t image, int closeKey = 0, int endRequested = 0) {
    ActiveDistressSlot& slot = ActiveDistressSlots[size_t(s)];
    // Clears what an earlier pass left, such as a skip image or a placed marker, before the new
    // values go in.
    slot = {};
    slot.SlotType = kCrack;
    // Both open images start equal. Skip-view tests overwrite OpenSkipImage after this call to
    // tell the frame from the position within it.
    slot.OpenImage = slot.OpenSkipImage = image;
    slot.OpenLatitude = 0.5f;
    slot.OpenLongitude = -0.5f;
    // The two end marks choose how the feature ends: a key code here means its hot key,
    // EndRequested 1 means its slot button, and both 0 means it was ended by drawing.
    slot.CloseKey = closeKey;
    slot.EndRequested = endRequested;
    // RecordDistressFeature takes no slot argument. It ends the slot named here, so this must be
    // set before the call.
    CurrentDistressSlot = s;
  }
  // Needs at least one record: with DistressCount 0 the index would wrap to a huge number. The
  // reference points into the table itself, so it shows later changes to that entry.
  const DistressRecord& Last() const { return DistressTable[size_t(DistressCount - 1)]; }
  void Rules(char length, char width, char lengthOrWidth) {
    DistressTypeRules.RequiresLength[kCrack] = uint8_t(length);
    DistressTypeRules.RequiresWidth[kCrack] = uint8_t(width);
    DistressTypeRules.LengthOrWidth[kCrack] = uint8_t(lengthOrWidth);
  }
  // Takes two corners as fractions of the picture, in either x order. The flag matters as much as
  // the box, since an undrawn box also holds coordinates.
  void Draw(double x1, double y1, double x2, double y2) {
    FeatureBox = {x1, y1, x2, y2};
    FeatureBoxDrawn = 1;
  }

  DistressRecorderInputs in_;
  // Inches returned for every forward range when not 0. Because 0 means no override, a distance of
  // 0 cannot be forced this way.
  int32_t distanceOverride_ = 0;
  // 1 << 30 lies far above the image numbers used here, so by default each of them has a section.
  int32_t noSectionFrom_ = 1 << 30;
  std::array<std::string, 50> names_;
  DistressRuleTable rules_;
  std::array<ActiveDistressSlot, kDistressSlots> slots_;
  int32_t count_ = 0;
};

// The share is the covered part of a zone, not the part of the box lying in it. That is why the
// full-width box ties at 1 for every zone and falls to zone 2.
TEST(LaneZone, TheZoneCoveredMostWinsAndTiesGoToTheCentre) {
  struct Case {
    double x1, x2;
    int zone;
  } cases[] = {
      {0.30, 0.45, 1},  // 0.385 of LWP against 0.292 of CEN
      {0.45, 0.30, 1},  // either order
      {0.50, 0.50, 2},  // covers nothing: every share 0
      {0.00, 0.10, 0},  {0.64, 0.70, 3}, {0.80, 0.95, 4},
      {0.00, 1.00, 2},  // spans every zone whole
  };
  for (const Case& c : cases) EXPECT_EQ(LaneZoneOfBox(c.x1, c.x2), c.zone) << c.x1 << ".." << c.x2;
}

// The same box is recorded twice, with zone 1 allowed and then refused. The refusal must change
// the zone only, so the other members are checked in both passes.
TEST_F(Recorder, ADrawnBoxGivesItsZoneUnlessTheTypeRefusesIt) {
  for (char lwpAllowed : {'Y', 'N'}) {
    DistressTypeRules.LocationAllowed[kCrack][1] = uint8_t(lwpAllowed);
    Open(0, 1000);
    Draw(0.30, 0.2, 0.45, 0.4);
    // The typed severity counts from 1 and the stored one from 0, so "3" becomes 2. It is set in
    // each pass because ending a feature puts the field back to "1".
    DistressInputFields.severity = "3";
    RecordDistressFeature(0, in_);
    EXPECT_EQ(Last().Location, lwpAllowed == 'Y' ? 1 : 2);
    EXPECT_EQ(Last().Severity, 2);
    EXPECT_EQ(Last().Operator, 7);
    EXPECT_EQ(Last().Pavement, 1);
    EXPECT_EQ(Last().Set, 4);
  }
}

// Sizes come from the box: 0.5 x 10 ft is 60 inches. In the fifth case 0.01 x 10 ft is 1.2 inches,
// which is below the 12 inches for severity index 1 and is raised to it. Under the length-or-width
// rule the losing side is stored as 0.
TEST_F(Recorder, CameraViewLengthAndWidthRules) {
  struct Case {
    char length, width, lengthOrWidth;
    double boxWidth, boxHeight;  // fractions of the 10 x 10 ft area
    int32_t wantWidth, wantLength;
  } cases[] = {
      {'N', 'N', 'Y', 1.0, 1.0, 120, 0},    // a tie keeps the width
      {'N', 'N', 'Y', 0.5, 1.0, 0, 120},    // the longer side wins
      {'N', 'N', 'Y', 1.0, 0.5, 120, 0},
      {'Y', 'Y', 'N', 0.5, 0.25, 60, 30},   // both kept
      {'N', 'Y', 'N', 0.01, 0.5, 12, 0},    // raised to the default width of Med
      {'N', 'N', 'N', 1.0, 1.0, 0, 0},      // a counted type carries neither
  };
  for (const Case& c : cases) {
    Rules(c.length, c.width, c.lengthOrWidth);
    // Image 990 is 100 inches before the image on show, yet the wanted lengths are 120, 30 or 0.
    // This shows that a drawn box decides the length here, not the image distance.
    Open(0, 990);
    Draw(0.0, 0.0, c.boxWidth, c.boxHeight);
    DistressInputFields.severity = "2";
    RecordDistressFeature(0, in_);
    EXPECT_EQ(Last().Width, c.wantWidth) << c.length << c.width << c.lengthOrWidth << c.boxWidth;
    EXPECT_EQ(Last().Length, c.wantLength) << c.length << c.width << c.lengthOrWidth << c.boxHeight;
  }
}

TEST_F(Recorder, CameraViewStartsAtTheOpenImageOnlyForMeasuredLengths) {
  // Without a length rule the feature lies at the image on show, wherever
  // it was opened; with one it runs from the open image, its length from
  // the image-distance table raised to the minimum.
  DistressTypeRules.MinimumLength[kCrack] = 150;
  Rules('N', 'N', 'N');
  // Opened 100 images back on purpose. Start image 1000 and latitude 1.0 show that neither the
  // slot's image nor its stored 0.5 is used when no length is measured.
  Open(0, 900, kKeyC);
  RecordDistressFeature(0, in_);
  EXPECT_EQ(Last().StartImage, 1000);
  EXPECT_EQ(Last().EndImage, 1000);
  EXPECT_EQ(Last().StartImDis, 1000);
  EXPECT_FLOAT_EQ(Last().StartLat, 1.0f);

  Rules('Y', 'N', 'N');
  // Now the slot's own image and position are wanted, and the length is 100 images x 10 = 1000
  // inches, well above the minimum of 150.
  Open(0, 900, kKeyC);
  RecordDistressFeature(0, in_);
  EXPECT_EQ(Last().StartImage, 900);
  EXPECT_FLOAT_EQ(Last().StartLat, 0.5f);
  EXPECT_EQ(Last().EndImage, 1000);
  EXPECT_EQ(Last().Length, 1000);
  Open(0, 990, kKeyC);
  RecordDistressFeature(0, in_);
  EXPECT_EQ(Last().Length, 150);  // 100 inches, raised to the minimum
  // A lookup of 9999999 inches or more is no length: the minimum.
  distanceOverride_ = 9999999;
  // The same feature gave 1000 inches above, so the 150 wanted here comes from the override alone.
  Open(0, 900, kKeyC);
  RecordDistressFeature(0, in_);
  EXPECT_EQ(Last().Length, 150);
}

// Without a length rule the feature reaches a tenth of the way to the next frame but at least one
// image: 40 ahead gives 4, while 5 and 1 both give 1. With the rule it runs to the last image
// before the next frame, 40 - 1 = 39.
TEST_F(Recorder, OneFrameLinescanFeatureEndedByItsKey) {
  in_.view = DistressView::Linescan;
  struct Case {
    char requiresLength;
    int32_t framesAhead;
    int32_t wantEnd;  // after the start image
  } cases[] = {{'N', 40, 4}, {'N', 5, 1}, {'N', 1, 1}, {'Y', 40, 39}};
  for (const Case& c : cases) {
    Rules(c.requiresLength, 'N', 'N');
    in_.nextFrameImage = 1000 + c.framesAhead;
    Open(0, 1000, kKeyC);
    RecordDistressFeature(0, in_);
    EXPECT_EQ(Last().StartImDis, 1000);
    EXPECT_EQ(Last().EndImDis, 1000 + c.wantEnd) << c.framesAhead;
    // The end position must be looked up at the computed end image, for example 1004 / 1000, and
    // not copied from the image on show.
    EXPECT_FLOAT_EQ(Last().EndLat, (1000 + c.wantEnd) / 1000.0f);
    // With no box drawn there are no coordinates to store, so they stay 0.
    EXPECT_EQ(Last().StartX, 0.0f);
    EXPECT_EQ(Last().EndY, 0.0f);
  }
}

// The three endings use different sources for a missing width: the key takes the lane width, 12 ft
// x 12 = 144 inches, drawing takes the width field, 1.5 ft x 12 = 18, and the slot button takes
// none.
TEST_F(Recorder, LinescanWidthFallsBackToTheFieldsWhenStillZero) {
  in_.view = DistressView::Linescan;
  in_.nextFrameImage = 1040;
  DistressInputFields.width = "1.5ft";
  DistressInputFields.laneWidth = "12";
  Open(0, 1000, kKeyC);  // ended by its key: the lane width
  RecordDistressFeature(0, in_);
  EXPECT_EQ(Last().Width, 144);
  // Typed again because ending the previous feature rewrote the field from the dragged width.
  DistressInputFields.width = "1.5ft";
  Open(0, 1000);  // ended by drawing: the width field
  Draw(0.1, 0.2, 0.3, 0.6);
  RecordDistressFeature(0, in_);
  EXPECT_EQ(Last().Width, 18);
  // The drawn one-frame feature lies between the box's edges.
  EXPECT_EQ(Last().StartImDis, 1000 + 16);  // 40 x (1 - 0.6)
  // The larger y gives the smaller image number, so the box's lower edge is the start and its
  // upper edge the end.
  EXPECT_EQ(Last().EndImDis, 1000 + 32);    // 40 x (1 - 0.2)
  DistressInputFields.width = "1.5ft";
  Open(0, 1000, 0, 1);  // ended by its slot button: nothing to fall back on
  RecordDistressFeature(0, in_);
  EXPECT_EQ(Last().Width, 0);
}

// With the current and next frame both at image 0, the frame spans no images, and the computed
// start and end both come out as 0. Each gets its own message, and the record is added in spite of
// them.
TEST_F(Recorder, ZeroImagesOfAOneFrameFeatureAreReported) {
  in_.view = DistressView::Linescan;
  in_.currentImage = 0;
  in_.nextFrameImage = 0;
  Open(0, 0);
  Draw(0.1, 0.2, 0.3, 0.6);
  RecordDistressFeature(0, in_);
  // An assertion that stops the test, since the two lines after it index into the list.
  ASSERT_EQ(script::Messages().size(), 2u);
  EXPECT_EQ(script::Messages()[0], "|Start Distance Image3 Zero. Y=0.6 H=10.0 ");
  EXPECT_EQ(script::Messages()[1], "|End Distance Image4 Zero. Y=0.2 H=10.0 ");
  EXPECT_EQ(DistressCount, 1);  // still kept
}

// The images swap when the pick runs downwards. The y values swap when exactly one of two things
// holds: the pick is downward, or it ends in the open frame. So row two swaps y for being
// downward, row four for staying in frame 2000, and row three, where both hold, keeps begin then
// end.
TEST_F(Recorder, SkipViewPickOrdersBothWays) {
  in_.view = DistressView::Skip;
  Rules('Y', 'N', 'N');
  struct Case {
    int32_t downward;
    int32_t pickFrame;  // 2000 the open frame, else another
    int32_t wantStart, wantStartDis, wantEnd, wantEndDis;
    float wantStartY, wantEndY;
  } cases[] = {
      {0, 3000, 2000, 2010, 3000, 3020, 0.7f, 0.2f},  // upwards into another frame: begin, end
      {1, 3000, 3000, 3020, 2000, 2010, 0.2f, 0.7f},  // downwards: the ends exchange, end, begin
      {1, 2000, 2000, 3020, 2000, 2010, 0.7f, 0.2f},  // downwards within the open frame: begin, end
      {0, 2000, 2000, 2010, 2000, 3020, 0.2f, 0.7f},  // upwards within it: end, begin
  };
  for (const Case& c : cases) {
    Open(0, 2000);
    // Set after Open, which makes both images equal. With 2010 against frame 2000 the test can
    // tell StartImDis from StartImage.
    ActiveDistressSlots[0].OpenSkipImage = 2010;
    in_.pick = {c.pickFrame, 3020, 0.7, 0.2, 0.25, -0.25, c.downward};
    // The x values are given right to left and must be stored in order, 0.2 then 0.6. The box's y
    // of 0 and 1 differs from the pick's 0.7 and 0.2, which shows that y comes from the pick.
    Draw(0.6, 0.0, 0.2, 1.0);
    // The typed length is in feet: 4 x 12 = 48 inches.
    DistressInputFields.length = "4";
    RecordDistressFeature(0, in_);
    const DistressRecord& r = Last();
    EXPECT_EQ(r.StartImage, c.wantStart) << c.downward << " " << c.pickFrame;
    EXPECT_EQ(r.StartImDis, c.wantStartDis) << c.downward << " " << c.pickFrame;
    EXPECT_EQ(r.EndImage, c.wantEnd) << c.downward << " " << c.pickFrame;
    EXPECT_EQ(r.EndImDis, c.wantEndDis) << c.downward << " " << c.pickFrame;
    EXPECT_FLOAT_EQ(r.StartY, c.wantStartY) << c.downward << " " << c.pickFrame;
    EXPECT_FLOAT_EQ(r.EndY, c.wantEndY) << c.downward << " " << c.pickFrame;
    EXPECT_FLOAT_EQ(r.StartX, 0.2f);
    EXPECT_FLOAT_EQ(r.EndX, 0.6f);
    EXPECT_EQ(r.Length, 48);
  }
}

// The feature starts at beginY in frame 2000, leaves through its top at y 0, and enters frame 3000
// at the bottom, y 1, up to endY. The parts are beginY and 1 - endY. The record keeps the frame
// with the larger part, and its y range is cut at that frame's edge.
TEST_F(Recorder, SkipViewKeepsAFeatureWithoutLengthOnOneFrame) {
  in_.view = DistressView::Skip;
  Rules('N', 'N', 'N');
  struct Case {
    double beginY, endY;
    int32_t wantImage;
    float wantStartY, wantEndY;
  } cases[] = {
      // Start y 0.7 against an end share of 0.8: the end frame holds more.
      {0.7, 0.2, 3000, 0.2f, 1.0f},
      // Start y 0.9 against 0.8: the start frame holds more.
      {0.9, 0.2, 2000, 0.0f, 0.9f},
  };
  for (const Case& c : cases) {
    Open(0, 2000);
    in_.pick = {3000, 3020, c.beginY, c.endY, 0.0, 0.0, 0};
    Draw(0.2, 0.0, 0.6, 1.0);
    RecordDistressFeature(0, in_);
    EXPECT_EQ(Last().StartImage, c.wantImage) << c.beginY;
    EXPECT_EQ(Last().EndImage, c.wantImage) << c.beginY;
    EXPECT_FLOAT_EQ(Last().StartY, c.wantStartY) << c.beginY;
    EXPECT_FLOAT_EQ(Last().EndY, c.wantEndY) << c.beginY;
  }
}

// The length is measured between the skip positions, 2010 to 2250, so 240 x 10 = 2400 inches. The
// frames 2000 and 2200 would give 2000. The width is the lane's 11 ft x 12 = 132.
TEST_F(Recorder, SkipViewEndedByKeyRunsToTheSkipPosition) {
  in_.view = DistressView::Skip;
  in_.linescanImage = 2200;
  in_.skipPositionImage = 2250;
  DistressInputFields.laneWidth = "11";
  Rules('Y', 'Y', 'N');
  Open(0, 2000, kKeyC);
  ActiveDistressSlots[0].OpenSkipImage = 2010;
  RecordDistressFeature(0, in_);
  EXPECT_EQ(Last().StartImage, 2000);
  EXPECT_EQ(Last().StartImDis, 2010);
  EXPECT_EQ(Last().EndImage, 2200);
  EXPECT_EQ(Last().EndImDis, 2250);
  EXPECT_EQ(Last().Length, 2400);
  EXPECT_EQ(Last().Width, 132);
  Rules('N', 'N', 'N');  // nothing measured: the end is the start
  Open(0, 2000, kKeyC);
  RecordDistressFeature(0, in_);
  EXPECT_EQ(Last().EndImage, 2000);
  EXPECT_EQ(Last().Length, 0);
}

// The trace of 7.55 ft is 90.6 inches, cut to 90. It goes to the length for a length rule or a
// length-or-width rule, and to the width for a width rule. A wanted value of -1 means that member
// is not checked.
TEST_F(Recorder, ATraceGivesTheMeasureOfItsType) {
  in_.view = DistressView::Linescan;
  in_.nextFrameImage = 1040;
  in_.traceCount = 12;
  in_.traceFeet = 7.55;
  std::vector<int32_t> saved;
  // Collects the record index passed with each trace. The table starts empty, so three features
  // must save under 0, 1 and 2.
  in_.saveTrace = [&](int32_t rec) { saved.push_back(rec); };
  DistressTypeRules.TraceFeature[kCrack] = 1;
  struct Case {
    char length, width, lengthOrWidth;
    int32_t wantLength, wantWidth;
  } cases[] = {{'Y', 'N', 'N', 90, -1}, {'N', 'Y', 'N', -1, 90}, {'N', 'N', 'Y', 90, -1}};
  for (const Case& c : cases) {
    Rules(c.length, c.width, c.lengthOrWidth);
    Open(0, 1000);
    Draw(0.1, 0.2, 0.3, 0.6);
    RecordDistressFeature(0, in_);
    if (c.wantLength >= 0) EXPECT_EQ(Last().Length, c.wantLength);
    if (c.wantWidth >= 0) EXPECT_EQ(Last().Width, c.wantWidth);
  }
  EXPECT_EQ(saved, (std::vector<int32_t>{0, 1, 2}));
}

// A trace drawn in the line-scan window is for the feature ended after it:
// the next feature, with nothing drawn, takes its length from the images.
TEST_F(Recorder, ATraceIsTakenByOneFeatureOnly) {
  in_.view = DistressView::Linescan;
  in_.nextFrameImage = 1040;
  in_.currentImage = 1020;
  in_.traceFeet = 7.55;
  in_.saveTrace = [](int32_t) {};
  DistressTypeRules.TraceFeature[kCrack] = 1;
  Rules('Y', 'N', 'N');
  DistressTracePoints.count = 2;
  for (int k = 0; k < 2; ++k) {
    // Copied from the global before each call, so the second pass sees whatever the first
    // recording left there. The count must fall from 2 to 0 for the second feature to ignore the
    // trace.
    in_.traceCount = DistressTracePoints.count;
    Open(0, 1000, 0, 1);  // ended by its slot button two frames on
    RecordDistressFeature(0, in_);
  }
  ASSERT_EQ(DistressCount, 2);
  EXPECT_EQ(DistressTable[0].Length, 90);
  // From the open image to 12 inches past the image on show.
  EXPECT_EQ(DistressTable[1].Length, 320);
  EXPECT_EQ(DistressTracePoints.count, 0);
}

// The dragged width survives an end even though its flags are cleared: the field is refilled from
// the 30 inches, as 2.5 ft or as 0.762 m rounded to 0.8. The seal also returns to its default of
// 1, not to 0.
TEST_F(Recorder, AfterAnEndTheInputFieldsAndTheSlotStartAgain) {
  for (int metric : {0, 1}) {
    in_.metric = metric;
    DraggedWidth = 30;
    WidthDragged = WidthTyped = 1;
    DefaultSeal = 1;
    CurrentSeverity = 2;
    // Slot 4 instead of 0, so a reset that always touched the first slot would fail.
    Open(4, 1000);
    ActiveDistressSlots[4].Placed = 1;
    DistressInputFields.slotCaptions[4] = "Crack";
    Draw(0.2, 0.3, 0.4, 0.5);
    RecordDistressFeature(0, in_);
    EXPECT_EQ(FeatureBox, (std::array<double, 4>{0.0, 0.0, 1.0, 1.0}));
    EXPECT_EQ(FeatureBoxDrawn, 0);
    EXPECT_EQ(CurrentSeverity, 0);
    EXPECT_EQ(DistressInputFields.severity, "1");
    EXPECT_EQ(DistressInputFields.width, metric ? "0.8mt" : "2.5ft");
    // Adding the flags checks in one line that both are 0. The slot members below are checked the
    // same way.
    EXPECT_EQ(WidthDragged + WidthTyped, 0);
    EXPECT_EQ(CurrentSeal, 1);
    EXPECT_EQ(DistressInputFields.sealButton, "Yes");
    EXPECT_EQ(DistressInputFields.defaultSealButton, "D:Y");
    const ActiveDistressSlot& s = ActiveDistressSlots[4];
    EXPECT_EQ(s.SlotType, -1);
    EXPECT_EQ(s.OpenImage + s.OpenSkipImage + s.Placed + s.CloseKey + s.EndRequested, 0);
    EXPECT_EQ(DistressInputFields.slotCaptions[4], "");
  }
}

// A width dragged on the strip that the feature just recorded does not keep
// (its type takes no width) is said on the strip; the record keeps the
// width its rules give.
TEST_F(Recorder, AWidthDraggedForATypeWithoutWidthIsSaidOnTheStrip) {
  // 21 inches are 1.75 ft, shown with one decimal as 1.8.
  const std::string notKept = "NOTE: Width 1.8ft not kept. Crack takes no width";
  struct Case {
    DistressView view;
    char width;
    int32_t dragged;  // WidthDragged
    int32_t wantWidth;
    std::string note;
  } cases[] = {
      {DistressView::Camera, 'N', 1, 0, notKept},
      {DistressView::Camera, 'Y', 1, 21, ""},
      {DistressView::Camera, 'N', 0, 0, ""},    // nothing dragged
      {DistressView::Linescan, 'N', 1, 21, ""},  // drawn: the width field is kept
      {DistressView::Skip, 'N', 1, 0, notKept},
  };
  for (const Case& c : cases) {
    in_.view = c.view;
    in_.nextFrameImage = 1040;
    Rules('N', c.width, 'N');
    // An old note is planted so that an empty result shows that recording removed it, not that it
    // was never there.
    WidthStripNote = "an earlier note";
    // 21 inches exceeds the default of 6 for severity index 0, so the camera case with a width
    // rule keeps it unraised.
    DraggedWidth = 21;
    WidthDragged = c.dragged;
    DistressInputFields.width = "1.8ft";
    Open(0, 1000);
    if (c.view != DistressView::Camera) Draw(0.1, 0.2, 0.3, 0.4);
    RecordDistressFeature(0, in_);
    EXPECT_EQ(Last().Width, c.wantWidth) << int(c.view) << c.width;
    EXPECT_EQ(WidthStripNote, c.note) << int(c.view) << c.width;
  }
  // The next drag on the strip takes the note away.
  ASSERT_TRUE(WidthStripDown(10, kWidthStripTop));
  EXPECT_EQ(WidthStripNote, "");
  // Ends the drag begun above, so that it does not carry on into a later test.
  WidthStripUp();
}

// The distress types of the sample survey, each rated after a drag of 1.8 ft
// on the strip of a 12 ft lane, in every view and way of ending: the width
// the record keeps, and the strip's note exactly when it keeps none.
TEST_F(Recorder, TheSampleTypesKeepTheWidthTheStripSays) {
  // Fills types 0 to 7 and so replaces the fixture's type 3 as well. One default width serves all
  // severities, which keeps severity out of the results.
  struct SampleType {
    const char* name;
    char length, width, lengthOrWidth;
    int32_t defaultWidth;
  } types[] = {
      {"Alligator", 'Y', 'Y', 'N', 24}, {"Long Crack", 'Y', 'N', 'N', 6}, {"Trans Crack", 'N', 'Y', 'N', 144},
      {"Pothole", 'N', 'N', 'N', 12},   {"Patch", 'Y', 'Y', 'N', 48},     {"Rough", 'N', 'N', 'N', 0},
      {"Joint Seal", 'Y', 'N', 'N', 1}, {"Bleeding", 'N', 'N', 'Y', 36},
  };
  for (int t = 0; t < 8; ++t) {
    const SampleType& st = types[t];
    DistressTypeNames[size_t(t)] = st.name;
    auto& r = DistressTypeRules;
    r.RequiresLength[size_t(t)] = uint8_t(st.length);
    r.RequiresWidth[size_t(t)] = uint8_t(st.width);
    r.LengthOrWidth[size_t(t)] = uint8_t(st.lengthOrWidth);
    r.SeverityAllowed[size_t(t)] = {'Y', 'Y', 'Y', 'Y'};
    r.LocationAllowed[size_t(t)] = {'Y', 'Y', 'Y', 'Y', 'Y'};
    r.DefaultWidth[size_t(t)] = {st.defaultWidth, st.defaultWidth, st.defaultWidth, st.defaultWidth};
  }
  // Maps to the arguments of Open: Button sets EndRequested, Key sets CloseKey, and Drawn leaves
  // both 0 and draws a box.
  enum End { Button, Key, Drawn };
  struct Case {
    const char* what;
    DistressView view;
    End end;
    int32_t openImage;  // the image on show is 1020
    // Must stay in the order of types, because the loop uses the same index for both.
    std::array<int32_t, 8> width;  // Alligator, Long Crack, ..., Bleeding
  } cases[] = {
      // The types that take a width, raised to their default; Bleeding's
      // length of 200 inches is the larger.
      {"camera", DistressView::Camera, Button, 1000, {24, 0, 144, 0, 48, 0, 0, 0}},
      // The width field for every type.
      {"line scan, drawn", DistressView::Linescan, Drawn, 1020, {21, 21, 21, 21, 21, 21, 21, 21}},
      {"line scan, one picture, slot button", DistressView::Linescan, Button, 1020, {0, 0, 0, 0, 0, 0, 0, 0}},
      {"line scan, one picture, key", DistressView::Linescan, Key, 1020,
       {144, 144, 144, 144, 144, 144, 144, 144}},
      // A type without a length lies on the picture on show.
      {"line scan, two pictures, slot button", DistressView::Linescan, Button, 1000, {21, 21, 0, 0, 21, 0, 21, 0}},
      {"skip, slot button", DistressView::Skip, Button, 1000, {144, 0, 144, 0, 144, 0, 0, 0}},
      {"skip, drawn", DistressView::Skip, Drawn, 1000, {24, 0, 144, 0, 48, 0, 0, 0}},
  };
  // The picture on show covers 1020 up to 1040, so a feature opened at 1020 lies on one picture
  // and one opened at 1000 on two.
  in_.currentImage = 1020;
  in_.nextFrameImage = 1040;
  in_.linescanImage = 1020;
  in_.skipPositionImage = 1020;
  for (const Case& c : cases) {
    for (int t = 0; t < 8; ++t) {
      in_.view = c.view;
      // Cleared for each feature, so that a note found afterwards belongs to this record.
      WidthStripNote.clear();
      DraggedWidth = 21;
      WidthDragged = 1;
      DistressInputFields.width = "1.8ft";
      DistressInputFields.laneWidth = "12";
      Open(0, c.openImage, c.end == Key ? kKeyC : 0, c.end == Button ? 1 : 0);
      // Open always stores kCrack, so the type under test has to be written over it before
      // recording.
      ActiveDistressSlots[0].SlotType = t;
      if (c.end == Drawn) Draw(0.1, 0.2, 0.3, 0.4);
      RecordDistressFeature(0, in_);
      const std::string name = types[t].name;
      EXPECT_EQ(Last().Width, c.width[size_t(t)]) << c.what << ": " << name;
      std::string note;
      // A note is wanted exactly when the width is 0. The reason is added only for types with
      // neither a width nor a length-or-width rule: Long Crack gets "takes no width", while
      // Alligator and Bleeding get the short text.
      if (c.width[size_t(t)] == 0)
        note = types[t].width == 'N' && types[t].lengthOrWidth == 'N'
                   ? "NOTE: Width 1.8ft not kept. " + name + " takes no width"
                   : "NOTE: Width 1.8ft not kept";
      EXPECT_EQ(WidthStripNote, note) << c.what << ": " << name;
    }
  }
}

// The count is set to one below the limit without filling the table. The first record takes the
// last entry silently, and the second must leave the count alone, give one message and still free
// its slot.
TEST_F(Recorder, TheTableStopsWhereAFileLoadStops) {
  DistressCount = DistressRecordCapacity - 1;
  Open(0, 1000, kKeyC);
  RecordDistressFeature(0, in_);
  EXPECT_EQ(DistressCount, DistressRecordCapacity);
  EXPECT_TRUE(script::Messages().empty());
  Open(0, 1000, kKeyC);
  RecordDistressFeature(0, in_);
  EXPECT_EQ(DistressCount, DistressRecordCapacity);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "|Distress Memory Full");
  EXPECT_EQ(ActiveDistressSlots[0].SlotType, -1);  // the slot is free all the same
}

TEST_F(Recorder, EndingAFreeSlotKeepsNothing) {
  // Slot 2 was freed in SetUp, so ending it has no type to record.
  CurrentDistressSlot = 2;
  RecordDistressFeature(0, in_);
  EXPECT_EQ(DistressCount, 0);
}

TEST_F(Recorder, RepeatCopiesTheMarkedRecordAtTheImageOnShow) {
  RecordDistressFeature(1, in_);  // an empty table: nothing
  EXPECT_EQ(DistressCount, 0);
  DistressRecord r;
  r.Type = kCrack;
  r.Severity = 2;
  r.Width = 30;
  r.Length = 200;
  r.StartImage = 10;
  r.StartY = 0.8f;
  r.EndY = 0.1f;
  DistressTable[0] = DistressTable[1] = r;
  DistressTable[1].Width = 40;
  DistressCount = 2;
  // The copies differ only in width, so the 40 checked below shows that the marked entry was taken
  // and not the first one.
  DistressMarkedFrom = 1;
  RecordDistressFeature(1, in_);
  ASSERT_EQ(DistressCount, 3);
  EXPECT_EQ(Last().Width, 40);
  EXPECT_EQ(Last().StartImage, 1000);
  // Length 200 / 10 = 20 images past the image on show. The record's own start image 10 plays no
  // part.
  EXPECT_EQ(Last().EndImage, 1020);  // 200 inches on
  EXPECT_EQ(Last().EndImDis, 1020);
  in_.view = DistressView::Linescan;
  RecordDistressFeature(1, in_);
  EXPECT_EQ(Last().EndImage, 1000);  // the line scan keeps the image on show
  EXPECT_EQ(Last().StartImDis, 1001);  // 0.1 x 10 ft, ordered
  // 0.8 of 10 ft is 96 inches, which the offset lookup cuts to 9 images. The larger y lands on the
  // later image, so the pair is stored smallest first.
  EXPECT_EQ(Last().EndImDis, 1009);
  // With no image on show there is no place for a copy, and the count stays at 4.
  in_.currentImage = 0;
  RecordDistressFeature(1, in_);
  EXPECT_EQ(DistressCount, 4);
}

// With the list window open, the list moves to the new record: index 1 becomes the first row
// shown, both ends of the marking and the anchor.
TEST_F(Recorder, TheListFollowsANewRecord) {
  DistressWindowOpen = 1;
  Open(0, 1000, kKeyC);
  RecordDistressFeature(0, in_);
  Open(0, 1000, kKeyC);
  RecordDistressFeature(0, in_);
  EXPECT_EQ(DistressFirstShown, 1);
  EXPECT_EQ(DistressMarkedFrom, 1);
  EXPECT_EQ(DistressMarkedTo, 1);
  EXPECT_EQ(DistressMarkAnchor, 1);
  EXPECT_EQ(DistressChanged, 1);
  // The fixture's TearDown resets neither of these, so the test does it itself.
  DistressWindowOpen = 0;
  DistressChanged = 0;
}

// --- Hot keys

TEST_F(Recorder, AKeyOpensItsTypeAndTheNextPressEndsIt) {
  // The second argument is the Ctrl state. The first press opens slot 0 and records nothing, and
  // the second press at image 1100 ends the feature.
  DistressHotKey(kKeyC, 0, in_);
  const ActiveDistressSlot& s = ActiveDistressSlots[0];
  EXPECT_EQ(s.SlotType, kCrack);
  EXPECT_EQ(s.OpenKey, kKeyC);
  EXPECT_EQ(s.OpenImage, 1000);
  EXPECT_FLOAT_EQ(s.MarkerLeft, 0.02f);
  EXPECT_EQ(DistressInputFields.keyNumber, "67");
  EXPECT_EQ(DistressInputFields.keyChar, "C");
  EXPECT_EQ(DistressInputFields.slotCaptions[0], "Crack");
  EXPECT_EQ(FeatureBox, (std::array<double, 4>{0.0, 0.0, 0.99, 0.99}));
  EXPECT_EQ(DistressCount, 0);
  in_.currentImage = 1100;
  DistressHotKey(kKeyC, 0, in_);
  ASSERT_EQ(DistressCount, 1);
  EXPECT_EQ(ActiveDistressSlots[0].SlotType, -1);
  EXPECT_EQ(Last().EndImage, 1100);
}

TEST_F(Recorder, CtrlOpensASecondFeatureOfTheType) {
  DistressHotKey(kKeyC, 0, in_);
  // Ctrl forces a new slot although the type is already open. The second marker sits lower, at
  // 0.05.
  DistressHotKey(kKeyC, 1, in_);
  EXPECT_EQ(ActiveDistressSlots[0].SlotType, kCrack);
  EXPECT_EQ(ActiveDistressSlots[1].SlotType, kCrack);
  EXPECT_FLOAT_EQ(ActiveDistressSlots[1].MarkerTop, 0.05f);
  EXPECT_EQ(DistressCount, 0);
  DistressHotKey(kKeyC, 0, in_);  // ends the first one only
  EXPECT_EQ(ActiveDistressSlots[0].SlotType, -1);
  EXPECT_EQ(ActiveDistressSlots[1].SlotType, kCrack);
  EXPECT_EQ(DistressCount, 1);
}

TEST_F(Recorder, F1RepeatsTheMarkedRecord) {
  DistressTable[0].Type = kCrack;
  DistressCount = 1;
  DistressHotKey(kVkF1, 0, in_);
  EXPECT_EQ(DistressCount, 2);
  EXPECT_EQ(Last().StartImage, 1000);
}

TEST_F(Recorder, KeysDoNothingWhileTheInputWindowIsClosed) {
  DistressInputOpen = 0;
  DistressTable[0].Type = kCrack;
  DistressCount = 1;
  DistressHotKey(kVkF1, 0, in_);
  DistressHotKey(kKeyC, 0, in_);
  EXPECT_EQ(DistressCount, 1);
  EXPECT_EQ(ActiveDistressSlots[0].SlotType, -1);
}

// PavementClass 1 picks the second flag, which is 0. The beep count is compared with its earlier
// value because other code may already have raised it.
TEST_F(Recorder, ATypeNotOfferedOnThePavementOnlyBeeps) {
  DistressTypeRules.PavementAllowed[kCrack] = {1, 0, 1, 1, 1};
  PavementClass = 1;
  int beeps = BeepRequests();
  DistressHotKey(kKeyC, 0, in_);
  EXPECT_EQ(BeepRequests(), beeps + 1);
  EXPECT_EQ(ActiveDistressSlots[0].SlotType, -1);
  EXPECT_TRUE(script::Messages().empty());
}

TEST_F(Recorder, AKeySharedByTypesOpensOneFeatureEach) {
  DistressTypeNames[9] = "Joint";
  DistressTypeRules.HotKey[9] = kKeyC;
  // Needed because SetUp cleared the whole table: with zeros here the type would be refused on
  // every pavement.
  DistressTypeRules.PavementAllowed[9] = {1, 1, 1, 1, 1};
  DistressTypeRules.EndAtOnce[9] = 1;  // a point feature: recorded at once
  DistressHotKey(kKeyC, 0, in_);
  EXPECT_EQ(ActiveDistressSlots[0].SlotType, kCrack);
  // The point feature has finished by the time the call returns, so its slot is free again while
  // the other type stays open.
  EXPECT_EQ(ActiveDistressSlots[1].SlotType, -1);
  ASSERT_EQ(DistressCount, 1);
  EXPECT_EQ(Last().Type, 9);
  EXPECT_EQ(Last().StartImage, 1000);
}

TEST_F(Recorder, KeysRefuseAnImageWithoutSection) {
  struct Case {
    int32_t image;
    std::string message;
  } cases[] = {
      {5000, "|NO VALID ROAD SECTION IN DATABASE"},
      {0, "|ERROR. Invalid Starting Image Number 00:00:00:00. Try Again"},
  };
  noSectionFrom_ = 5000;
  for (const Case& c : cases) {
    // Each pass expects exactly one message, so those of the pass before must go.
    script::ClearMessages();
    in_.currentImage = c.image;
    DistressHotKey(kKeyC, 0, in_);
    ASSERT_EQ(script::Messages().size(), 1u);
    EXPECT_EQ(script::Messages()[0], c.message);
    EXPECT_EQ(ActiveDistressSlots[0].SlotType, -1);
  }
}

TEST_F(Recorder, WithASkipDistanceTheKeyOpensAtTheStitchLine) {
  in_.view = DistressView::Skip;
  in_.linescanImage = 2200;
  in_.skipPositionImage = 2250;
  struct Case {
    double stitch;
    double top, bottom;
  } cases[] = {{0.5, 0.45, 0.55}, {0.02, 0.0, 0.07}, {0.97, 0.92, 0.99}};
  for (const Case& c : cases) {
    FreeDistressSlots();
    in_.stitchFraction = c.stitch;
    DistressHotKey(kKeyC, 1, in_);
    EXPECT_EQ(ActiveDistressSlots[0].OpenImage, 2200);
    EXPECT_EQ(ActiveDistressSlots[0].OpenSkipImage, 2250);
    // The position is looked up at the skip position, 2250 / 1000, and not at the line-scan frame,
    // which would give 2.2.
    EXPECT_FLOAT_EQ(ActiveDistressSlots[0].OpenLatitude, 2.25f);
    EXPECT_NEAR(FeatureBox[1], c.top, 1e-9);
    EXPECT_NEAR(FeatureBox[3], c.bottom, 1e-9);
  }
}

// The keypad flag is needed because the same Qt key has two codes: 5 maps to 53 on the main keys
// and 101 on the keypad. A key with no stored code gives 0.
TEST(VirtualKeys, QtKeysMapToTheStoredCodes) {
  struct Case {
    int qt;
    bool keypad;
    int vk;
  } cases[] = {
      {Qt::Key_F1, false, 112},   {Qt::Key_F12, false, 123},    {Qt::Key_A, false, 65},
      {Qt::Key_Z, false, 90},     {Qt::Key_5, false, 53},       {Qt::Key_5, true, 101},
      {Qt::Key_Escape, false, 27}, {Qt::Key_Delete, false, 46}, {Qt::Key_Space, false, 32},
      {Qt::Key_Control, false, 17}, {Qt::Key_PageDown, false, 34}, {Qt::Key_Down, false, 40},
      {Qt::Key_Minus, true, 109}, {Qt::Key_Comma, false, 188},  {Qt::Key_unknown, false, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyFromQt(c.qt, c.keypad), c.vk) << c.qt;
}

}  // namespace
