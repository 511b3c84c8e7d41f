// The position status panel read from its controls: the distance, station
// and milepoint texts in both units, the trip counters over record changes,
// the chosen record fields with their live values, and the record boundary
// marks the control panel steps by.
#include "app/position_panel.h"
#include "distress/overlay.h"
#include "distress/services.h"
#include "distress/settings.h"
#include "roaddb/field_text.h"
#include "roaddb/fields.h"
#include "roaddb/list_rows.h"
#include "roaddb/record.h"
#include "roaddb/split.h"
#include "setdata/services.h"
#include "shell/settings.h"
#include "test_util.h"
#include "viewer/services.h"
#include "viewer/settings.h"

#include <string>

using namespace kv;

namespace {

// Two records of set 1, one image every 10 feet (image 1000 + k lies 120 k
// inches into the set): record 0 holds images 1000 .. 1527, record 1 from
// 1600 on, with a gap between them.
class PositionStatus : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    ImageDistanceCount = 0;
    // The entries run without a break from image 1000 at 0 inches to image 2199 at 143880, past
    // the end of the last record, so a distance is found in the gap between records too.
    for (int k = 0; k < 1200; ++k) ImageDistanceTable[size_t(ImageDistanceCount++)] = {1000 + k, 120 * k};
    SetLookupResults = SetLookupResultValues{};
    VehicleSpeedCount = 0;  // no speed at any image unless a test gives one
    RoadSectionCount = 3;
    for (int r = 0; r < 3; ++r) {
      RoadSectionRecord& rec = RoadSectionTable[size_t(r)];
      rec = RoadSectionRecord{};
      rec.Set = 1;
      rec.Len = 63360;  // 5280 feet
      // The two post pairs both span one mile but start at 12 and at 0, so a milepoint text shows
      // which pair ReferencePostMode chose.
      rec.FRfPost = 12.0f;
      rec.TRfPost = 13.0f;
      rec.FDiPost = 0.0f;
      rec.TDiPost = 1.0f;
      rec.DD = 'D';
      SetTextMember(rec.Road, "SH 71");
    }
    // EndImage is the first image after the record: 1528 makes 1527 the last one of record 0.
    // Images 1528 to 1599 belong to no record, while record 2 starts exactly where record 1 ends.
    RoadSectionTable[0].StartImage = 1000;
    RoadSectionTable[0].EndImage = 1528;
    RoadSectionTable[1].StartImage = 1600;
    RoadSectionTable[1].EndImage = 2128;
    RoadSectionTable[2].StartImage = 2128;
    RoadSectionTable[2].EndImage = 2190;
    CurrentSet = 1;
    CurrentRecord = 0;
    FoundRecord = 0;
    MetricUnits = 0;
    ReferencePostMode = 1;
    TripCounters = TripCounterValues{};
    StatusPanelFieldCount = 0;
    ShowSensorPerImage = {0, 0, 0, 0};
    CameraShown = {1, 0, 0, 0, 0, 0, 0, 0};
    // The log starts at image 1000 with one entry per image, which is what lets At() use image -
    // 1000 as the log index.
    SetLog(kLogCamera1, 1000, 1200);
    panel = CreateModelessDialog(nullptr, DisplayVideoTcTemplate(), DisplayVideoTcDlgProc);
  }
  void TearDown() override {
    // The panel goes first, while the tables it shows are still filled.
    DestroyDialog(panel);
    Pump();
    for (int r = 0; r < 3; ++r) RoadSectionTable[size_t(r)] = RoadSectionRecord{};
    RoadSectionCount = 0;
    ImageDistanceCount = 0;
    VehicleSpeedCount = 0;
    MetricUnits = 0;
    CameraShown = {};
    for (auto& t : ImageLogTables) {
      t.entries.clear();
      t.count = 0;
    }
    CurrentLogIndexes.fill(0);
    StatusPanelFieldCount = 0;
    ShowSensorPerImage = {0, 0, 0, 0};
    // This drops the sample arrays as well as the counts, so a test that writes samples has to
    // size image and value again first.
    StatusIriLwp = StatusIriRwp = StatusFaulting = StatusSampleTable{};
    DistressInputOpen = 0;
    for (ActiveDistressSlot& s : ActiveDistressSlots) s.SlotType = -1;
    CurrentSet = 0;
    FoundRecord = -1;
    ScriptedTest::TearDown();
  }
  // Replaces the whole log: entry k becomes image first + k * step. The count is held apart from
  // the vector and has to be set to match it.
  static void SetLog(int log, int32_t first, int n, int32_t step = 1) {
    ImageLogTable& t = ImageLogTables[size_t(log)];
    t.entries.clear();
    for (int k = 0; k < n; ++k) t.entries.push_back({first + k * step});
    t.count = n;
  }
  // Shows image with the record that holds it, as a display leaves them.
  void At(int32_t image, int32_t record) {
    // Image and record are taken as given, so the caller must pass a pair that fits, with -1 for
    // an image in no record. Only camera 1's log index is set here; a test that shows another
    // camera sets that index itself before the call.
    CurrentImage = image;
    FoundRecord = record;
    CurrentLogIndexes[kLogCamera1] = image - 1000;
    UpdatePositionStatus(panel);
  }
  std::string Text(int id) const { return panel->GetText(id); }
  Dialog* panel = nullptr;
};

TEST_F(PositionStatus, DistanceStationAndMilepointInBothUnits) {
  VehicleSpeedCount = 0;
  // Entries from image 1000 to 1980, with 40 in each, so the expected speed does not depend on
  // interpolation.
  for (int k = 0; k < 50; ++k) VehicleSpeedTable[size_t(VehicleSpeedCount++)] = {1000 + 20 * k, 40};
  struct Case {
    int32_t metric, referencePosts;
    const char *distance, *milepoint, *station, *speed, *speedUnit, *trip, *tripUnit, *tripMiles, *tripMilesUnit;
  } cases[] = {
      {0, 1, "1000.0 ft ", "12.811 RP ", "12+0.811", "40.0", "m/h", "1000", "ft", "0.189", "mi"},
      {0, 0, "1000.0 ft ", "0.811 mi ", "12+0.811", "40.0", "m/h", "1000", "ft", "0.189", "mi"},
      {1, 1, "304.8 mt ", "20.617 km ", "12+1.305", "64.4", "k/h", "304.8", "mt", "0.305", "km"},
  };
  // Image 1100 is 1000 feet in, or 0.189 mile. The records count down ('D'), so the milepoint is
  // 13 - 0.189 = 12.811 by reference posts and 1 - 0.189 = 0.811 by the other pair. In metric
  // 12.811 becomes 20.617 km, but the station keeps its whole 12 and converts only the rest, 0.811
  // to 1.305.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.milepoint);
    MetricUnits = c.metric;
    ReferencePostMode = c.referencePosts;
    // The counters carry over from one refresh to the next, so each case starts them afresh.
    TripCounters = TripCounterValues{};
    At(1100, 0);  // 1000 feet into the record
    EXPECT_EQ(Text(1073), c.distance);
    EXPECT_EQ(Text(1074), c.milepoint);
    EXPECT_EQ(Text(1075), c.station);
    EXPECT_EQ(Text(2205), c.speed);
    EXPECT_EQ(Text(2206), c.speedUnit);
    EXPECT_EQ(Text(2608), c.trip);
    EXPECT_EQ(Text(2609), c.tripUnit);
    EXPECT_EQ(Text(2610), c.tripMiles);
    EXPECT_EQ(Text(2611), c.tripMilesUnit);
    // The image number as a time at 30 frames a second: 1100 = 36 * 30 + 20.
    EXPECT_EQ(Text(191), "00:00:36:20");
    EXPECT_EQ(Text(1040), "1");
    EXPECT_EQ(Text(1062), "1");
    EXPECT_EQ(StatusTexts.station, c.station);
  }
  // Still in inches after the metric case: 100 images * 120.
  EXPECT_EQ(RecordDistanceOfImage, 12000);
  EXPECT_EQ(LocationRequest.road, "SH 71");
}

TEST_F(PositionStatus, TheSplitMarkLastsWhileItsHalvesAreShown) {
  LastSplitRecord = 0;
  At(1100, 0);
  EXPECT_EQ(LastSplitRecord, 0);
  At(1650, 1);
  EXPECT_EQ(LastSplitRecord, 0);
  // Record 2 is neither the split record 0 nor its other half, record 1, so the mark is cleared.
  At(2150, 2);
  EXPECT_EQ(LastSplitRecord, -1);
}

TEST_F(PositionStatus, AnImageOutsideEveryRecord) {
  // Image 1560 lies in the gap, 560 images after the start of record 0. That gives 5600 feet, more
  // than the record's own 5280. Texts without a value are overwritten with spaces, so nothing
  // stays from an earlier image.
  At(1560, -1);
  EXPECT_EQ(Text(1073), "5600.0 ft ");  // from the start of the current record
  EXPECT_EQ(Text(1074), std::string(12, ' '));
  EXPECT_EQ(Text(1301), std::string(44, ' '));
  EXPECT_EQ(Text(1040), "1");
  EXPECT_EQ(RecordBoundaryMarks.back.mark, 2);
  EXPECT_EQ(Text(2205), " ");
}

TEST_F(PositionStatus, TripCountersRunOnForwardAndCountDownBack) {
  RoadSectionTable[1].StartImage = 1528;  // contiguous records
  // The total on entering record 1 is the last one shown in record 0, 5270, so image 1530, two
  // images past the start at 1528, reads 5270 + 20 = 5290. Going back, image 1527 is one image
  // before that start and reads 5270 - 10 = 5260, not the 5270 it showed on the way forward.
  struct Step {
    int32_t image, record;
    const char* feet;
  } steps[] = {
      {1100, 0, "1000"},  // 1000 feet into record 0
      {1527, 0, "5270"},
      {1530, 1, "5290"},  // on into record 1: the counters keep running
      {1531, 1, "5300"},
      {1527, 0, "5260"},  // back into record 0: counted down from the total at record 1's start
      {1526, 0, "5250"},
  };
  for (const Step& s : steps) {
    At(s.image, s.record);
    EXPECT_EQ(Text(2608), s.feet) << s.image;
    EXPECT_EQ(Text(2612), s.feet) << s.image;
  }
  // A reset counter reads 0 where it was reset and counts on from there.
  ResetTripCounter(2);
  // Only the second counter was reset; the first keeps its total.
  At(1526, 0);
  EXPECT_EQ(Text(2612), "0");
  EXPECT_EQ(Text(2608), "5250");
  // Six images back are 60 feet: the reset counter goes below zero, and the others fall from 5250
  // to 5190.
  At(1520, 0);
  EXPECT_EQ(Text(2612), "-60");
  EXPECT_EQ(Text(2616), "5190");
}

TEST_F(PositionStatus, ChosenFieldsAndTheBlankRows) {
  StatusPanelFieldCount = 3;
  StatusPanelFields[0] = 41;
  StatusPanelFields[1] = 42;
  StatusPanelFields[2] = 8;
  At(1100, 0);
  EXPECT_EQ(Text(1041), FieldCaptions[41] + ":");
  // The formatter leaves its result in FieldText, so the third row must show the same text as the
  // formatter gives for field 8 of record 0.
  FormatRecordField(8, 0);
  EXPECT_EQ(Text(1046), FieldText);
  // Row k has its caption at 1041 + 2k and its value at 1042 + 2k. Rows beyond the chosen count
  // get four spaces, while a chosen field without a record gets twelve.
  for (int row = 3; row < 10; ++row) {
    EXPECT_EQ(Text(1041 + 2 * row), "    ") << row;
    EXPECT_EQ(Text(1042 + 2 * row), "    ") << row;
  }
  // Without a record the chosen fields show blanks.
  At(1560, -1);
  EXPECT_EQ(Text(1042), std::string(12, ' '));
}

TEST_F(PositionStatus, LiveSensorValuesAtTheImage) {
  ShowSensorPerImage = {1, 1, 1, 1};
  const int fields[] = {68, 69, 70, 72, 73, 74, 99};
  StatusPanelFieldCount = 7;
  for (int k = 0; k < 7; ++k) StatusPanelFields[size_t(k)] = fields[k];
  auto table = [](StatusSampleTable& t, std::vector<std::pair<int32_t, float>> samples) {
    t.image.assign(StatusSampleCapacity, 0);
    t.value.assign(StatusSampleCapacity, 0.0f);
    t.count = 0;
    for (auto [image, value] : samples) {
      t.image[size_t(t.count)] = image;
      t.value[size_t(t.count++)] = value;
    }
  };
  // The sample lies ten images past the one shown and is still used. The "e" rows show it as
  // stored, the "m" rows divided by 63.36: 126.72 gives 2.00 and 63.36 gives 1.00. The "A" rows
  // average both wheel paths.
  table(StatusIriLwp, {{1110, 126.72f}});
  table(StatusIriRwp, {{1110, 63.36f}});
  // The mean covers images 1100 to 1102, both ends included: (1 + 2 + 3) / 3 = 2.00. The 9s on
  // either side would raise it if the range were one image too wide.
  table(StatusFaulting, {{1099, 9.0f}, {1100, 1.0f}, {1101, 2.0f}, {1102, 3.0f}, {1103, 9.0f}});
  DistressCalibrationSize.height = 20;  // two images
  At(1100, 0);
  const char* expected[][2] = {{"IRI L e:", "126.7"}, {"IRI R e:", "63.4"}, {"IRI A e:", "95.0"},
                               {"IRI L m:", "2.00"},  {"IRI R m:", "1.00"}, {"IRI A m:", "1.50"},
                               {"FAU A e:", "2.00"}};
  for (int row = 0; row < 7; ++row) {
    EXPECT_EQ(Text(1041 + 2 * row), expected[row][0]) << row;
    EXPECT_EQ(Text(1042 + 2 * row), expected[row][1]) << row;
  }
  // TearDown does not restore this size, so the test does.
  DistressCalibrationSize.height = 0;
}

TEST_F(PositionStatus, RecordBoundaryMarks) {
  struct Case {
    const char* name;
    std::array<int32_t, 8> shown;
    int32_t image, record;
    int32_t forward, forwardImage, back, backImage;
  } cases[] = {
      {"inside", {1, 0, 0, 0, 0, 0, 0, 0}, 1100, 0, 0, 1101, 0, 1099},
      {"last of record 0, a gap follows", {1, 0, 0, 0, 0, 0, 0, 0}, 1527, 0, 1, 1601, 0, 1526},
      {"line scan under the agency profile", {0, 0, 0, 0, 0, 0, 1, 0}, 1527, 0, 1, 1615, 0, 1526},
      {"first of record 1", {1, 0, 0, 0, 0, 0, 0, 0}, 1600, 1, 0, 1601, 1, 1527},
      {"end of the last record", {1, 0, 0, 0, 0, 0, 0, 0}, 2189, 2, 2, 2190, 0, 2188},
      {"no record", {1, 0, 0, 0, 0, 0, 0, 0}, 1560, -1, 0, 1561, 2, 1559},
      {"nothing shown", {0, 0, 0, 0, 0, 0, 0, 0}, 1100, 0, 0, 0, 0, 0},
  };
  SetLog(kLogCamera7, 1000, 1200);
  // In the expected marks, 0 is a plain step, 1 a step into the neighbouring record and 2 a step
  // with no record to go to. From image 1527 the forward step jumps the gap to 1601 with camera 1
  // and to 1615 with camera 7; from 1600 the back step lands on 1527, the last image of record 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CameraShown = c.shown;
    CurrentLogIndexes[kLogCamera7] = c.image - 1000;
    At(c.image, c.record);
    EXPECT_EQ(RecordBoundaryMarks.forward.mark, c.forward);
    EXPECT_EQ(RecordBoundaryMarks.forward.image, c.forwardImage);
    EXPECT_EQ(RecordBoundaryMarks.back.mark, c.back);
    EXPECT_EQ(RecordBoundaryMarks.back.image, c.backImage);
  }
}

TEST_F(PositionStatus, TheLastLogEntryReadsNothingBeyondIt) {
  // The log ends inside record 0: at its last entry no next image exists,
  // so the forward step stays in the record.
  SetLog(kLogCamera1, 1000, 528);  // 1000 .. 1527
  At(1527, 0);
  EXPECT_EQ(RecordBoundaryMarks.forward.mark, 0);
  // With the longer log the same image gives mark 1 and image 1601; here the step stays on the
  // image shown.
  EXPECT_EQ(RecordBoundaryMarks.forward.image, 1527);
  EXPECT_EQ(CurrentLogIndexes[kLogCamera1], 527);
}

TEST_F(PositionStatus, OpenFeaturesAtANotContiguousRecordStopPlay) {
  DistressInputOpen = 1;
  PlaybackSteps.playing = 1;
  At(1500, 0);
  EXPECT_TRUE(script::Messages().empty());  // the next step stays in the record
  ActiveDistressSlots[3].SlotType = 7;
  // The answer is queued before the refresh because the warning comes up during it.
  script::Push("ANSWER OK");
  At(1527, 0);
  // An assertion that ends the test, since the next line reads the first message.
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0],
            "|WARNING. Next Record not Contiguous. Some Distress Features are Open. \nMake sure Images Stopped Inside "
            "Last Record before Ending Distress Features.");
  EXPECT_EQ(PlaybackSteps.playing, 0);
}

}  // namespace

TEST_F(PositionStatus, TheOpenDistressWindowFollowsTheImageOrUsesUpItsSkip) {
  DistressCount = 2;
  for (int i = 0; i < 2; ++i) {
    DistressTable[size_t(i)] = DistressRecord{};
    DistressTable[size_t(i)].Set = 1;
  }
  DistressTable[0].StartImage = 1000;
  DistressTable[0].EndImage = 1040;
  DistressTable[1].StartImage = 1100;
  DistressTable[1].EndImage = 1150;
  DistressCurrentSet = 1;
  DistressWindowOpen = 1;
  DistressFollowOff = 0;
  // Starting from no record, the 1 expected below can only come from the refresh.
  CurrentDistressRecord = -1;
  SkipNextDistressFollow = 0;  // no display of the list's own is pending
  At(1120, 0);
  EXPECT_EQ(CurrentDistressRecord, 1);
  // After a display the list asked for itself, the next refresh only
  // clears the skip.
  SkipNextDistressFollow = 1;
  // Image 1010 belongs to distress record 0, yet the selection stays on 1 because this refresh
  // uses up the skip. The same image shown again then moves it.
  At(1010, 0);
  EXPECT_EQ(CurrentDistressRecord, 1);
  EXPECT_EQ(SkipNextDistressFollow, 0);
  At(1010, 0);
  EXPECT_EQ(CurrentDistressRecord, 0);
  DistressWindowOpen = 0;
  DistressCount = 0;
  CurrentDistressRecord = -1;
}

TEST_F(PositionStatus, WithAWheelPathCameraTheDistressOverlayFollowsTheImage) {
  const DistressSettings options = DistressOptions;
  DistressOverlayOptions.AllOperators = 1;
  DistressOverlayOptions.CompareOperators = 0;
  DistressCount = 1;
  DistressTable[0] = DistressRecord{};
  DistressTable[0].Set = 1;
  DistressTable[0].Operator = 1;
  DistressTable[0].StartImage = 1100;
  DistressTable[0].EndImage = 1150;
  DistressCurrentSet = 1;
  DistressWindowOpen = 1;
  DistressFollowOff = 0;
  DistressBoxCount = 0;
  At(1120, 0);  // camera 1 only: no overlay
  EXPECT_EQ(DistressBoxCount, 0);
  CameraShown[2] = 1;
  At(1120, 0);
  ASSERT_EQ(DistressBoxCount, 1);
  EXPECT_EQ(DistressBoxTable[0].record, 0);
  // Not while the distress window is closed.
  DistressBoxCount = 0;
  DistressWindowOpen = 0;
  // Image 1121 is still inside the distress record and the camera is still shown, so only the
  // closed window keeps the box away.
  At(1121, 0);
  EXPECT_EQ(DistressBoxCount, 0);
  DistressCount = 0;
  CurrentDistressRecord = -1;
  DistressOptions = options;
}
