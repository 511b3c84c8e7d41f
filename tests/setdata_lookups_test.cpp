// The lookups of the set tables on tables laid out by hand: inside, at both
// ends, across a break, outside, and with the search hints of
// SetLookupResults: image-distance, speed, GPS, gyro and status-sample tables.
#include "shell/settings.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "test_util.h"

#include <cmath>

using namespace kv;

namespace {

void SetTable(std::initializer_list<ImageDistanceEntry> entries) {
  ImageDistanceCount = 0;
  for (const ImageDistanceEntry& e : entries) ImageDistanceTable[size_t(ImageDistanceCount++)] = e;
}

class SetLookups : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    SetLookupResults = SetLookupResultValues{};
    // Two runs of the survey: 100..120 and, after a gap, 200..220.
    SetTable({{100, 1000}, {110, 2000}, {120, 3000}, {-1, -1}, {200, 5000}, {210, 6000}, {220, 7000}});
  }
  void TearDown() override {
    ImageDistanceCount = 0;
    VehicleSpeedCount = 0;
    FunctionKeyCount = 0;
    GpsCount = 0;
    HeadingCount = 0;
    GyroCount = 0;
    RoadSectionCount = 0;
    RoadSectionTable[0] = RoadSectionRecord{};
    MetricUnits = 0;
    ReferencePostMode = 0;
    ScriptedTest::TearDown();
  }
};

TEST_F(SetLookups, ImageDistanceInsideAtBothEndsAndOutside) {
  EXPECT_EQ(FindImageDistance(105, 0), 0);
  EXPECT_EQ(SetLookupResults.ImageDistance, 1500);
  EXPECT_EQ(SetLookupResults.ImageIndex, 0);
  // An image equal to the first entry's image is found like any other.
  EXPECT_EQ(FindImageDistance(100, 0), 0);
  EXPECT_EQ(SetLookupResults.ImageDistance, 1000);
  EXPECT_EQ(FindImageDistance(110, 0), 0);
  EXPECT_EQ(SetLookupResults.ImageDistance, 2000);
  EXPECT_EQ(FindImageDistance(220, 0), 0);
  EXPECT_EQ(SetLookupResults.ImageDistance, 7000);
  SetLookupResults.ImageDistance = 77;
  EXPECT_EQ(FindImageDistance(99, 0), 1);
  EXPECT_EQ(FindImageDistance(221, 0), 1);
  EXPECT_EQ(SetLookupResults.ImageDistance, 77);  // unchanged
}

TEST_F(SetLookups, ImageDistanceAfterABreakUsesNoEntryBeforeIt) {
  // Between the two entries that follow the break: the later entry's distance.
  EXPECT_EQ(FindImageDistance(205, 0), 0);
  EXPECT_EQ(SetLookupResults.ImageDistance, 6000);
  // The first entry after the break is found exactly.
  EXPECT_EQ(FindImageDistance(200, 0), 0);
  EXPECT_EQ(SetLookupResults.ImageDistance, 5000);
  EXPECT_EQ(FindImageDistance(215, 0), 0);
  EXPECT_EQ(SetLookupResults.ImageDistance, 6500);
}

TEST_F(SetLookups, ImageDistanceHintsStartTwoEntriesBack) {
  EXPECT_EQ(FindImageDistance(215, 5), 0);  // pass 1 from position 3
  EXPECT_EQ(SetLookupResults.ImageIndex, 5);
  EXPECT_EQ(SetLookupResults.ImageDistance, 6500);
  // A stale hint beyond the wanted image only costs the second pass.
  EXPECT_EQ(FindImageDistance(105, 6), 0);
  EXPECT_EQ(SetLookupResults.ImageDistance, 1500);
  EXPECT_EQ(FindImageDistance(105, 99999), 0);
  EXPECT_EQ(FindImageDistance(105, -40), 0);
}

TEST_F(SetLookups, DistanceBetweenImagesAndBreaks) {
  EXPECT_EQ(DistanceBetweenImages(105, 115), 0);
  EXPECT_EQ(SetLookupResults.DistanceResult, 1000);
  EXPECT_EQ(DistanceBetweenImages(100, 120), 0);
  EXPECT_EQ(SetLookupResults.DistanceResult, 2000);
  EXPECT_EQ(DistanceBetweenImages(105, 215), 2);
  EXPECT_EQ(SetLookupResults.DistanceResult, 1500);  // up to the last entry before the break
  EXPECT_EQ(SetLookupResults.LastImageBeforeBreak, 120);
  EXPECT_EQ(DistanceBetweenImages(200, 220), 0);  // both after the break
  EXPECT_EQ(SetLookupResults.DistanceResult, 2000);
  EXPECT_EQ(DistanceBetweenImages(7, 7), 0);
  EXPECT_EQ(SetLookupResults.DistanceResult, 0);
  EXPECT_EQ(DistanceBetweenImages(115, 105), 1);
  EXPECT_EQ(DistanceBetweenImages(105, 300), 1);
  EXPECT_EQ(FindBreakInRange(0, 6), 1);
  EXPECT_EQ(SetLookupResults.BreakIndex, 2);
  EXPECT_EQ(FindBreakInRange(4, 6), 0);
  EXPECT_EQ(FindBreakInRange(6, 0), 0);
}

TEST_F(SetLookups, ImageAtDistanceAndAtOffset) {
  EXPECT_EQ(FindImageAtDistance(1500, 0), 0);
  EXPECT_EQ(SetLookupResults.DistanceImage, 105);
  EXPECT_EQ(SetLookupResults.DistanceIndex, 0);
  EXPECT_EQ(FindImageAtDistance(999, 0), 1);
  EXPECT_EQ(FindImageAtDistance(7000, 0), 2);
  EXPECT_EQ(SetLookupResults.DistanceImage, 220);
  EXPECT_EQ(SetLookupResults.DistanceIndex, 6);
  EXPECT_EQ(FindImageAtDistance(6500, 5), 0);
  EXPECT_EQ(SetLookupResults.DistanceImage, 215);

  EXPECT_EQ(FindImageAtOffset(105, 1000), 0);
  EXPECT_EQ(SetLookupResults.OffsetImageResult, 115);
  EXPECT_EQ(FindImageAtOffset(115, -1000), 0);
  EXPECT_EQ(SetLookupResults.OffsetImageResult, 105);
  EXPECT_EQ(FindImageAtOffset(12345, 0), 0);  // found or not
  EXPECT_EQ(SetLookupResults.OffsetImageResult, 12345);
  EXPECT_EQ(FindImageAtOffset(105, 4000), 3);  // across the break
  EXPECT_EQ(SetLookupResults.OffsetImageResult, 205);
  EXPECT_EQ(FindImageAtOffset(215, 10000), 2);
  EXPECT_EQ(SetLookupResults.OffsetImageResult, 220);
  EXPECT_EQ(FindImageAtOffset(99, 100), 1);
  EXPECT_EQ(FindImageAtOffset(105, -2000), 1);  // before the first entry
}

TEST_F(SetLookups, MilepointsOfARecord) {
  SetTable({{1000, 0}, {2000, 63360}});  // one mile over 1000 frames
  RoadSectionCount = 1;
  RoadSectionRecord& r = RoadSectionTable[0];
  r.StartImage = 1000;
  r.FRfPost = 10.0f;
  r.TRfPost = 11.0f;
  r.FDiPost = 20.0f;
  r.TDiPost = 21.0f;
  r.DD = 'd';
  ComputeMilepointAtDistance(0.25, 0, 0);
  EXPECT_DOUBLE_EQ(SetLookupResults.Milepoint1, 10.75);
  EXPECT_DOUBLE_EQ(SetLookupResults.Milepoint2, 20.75);
  ComputeMilepointAtDistance(30.0, 0, 0);
  EXPECT_EQ(SetLookupResults.Milepoint1, 0.0);
  ComputeMilepointAtDistance(30.0, 0, 1);
  EXPECT_DOUBLE_EQ(SetLookupResults.Milepoint1, -19.0);
  r.DD = 'I';
  MetricUnits = 1;
  ComputeMilepointAtDistance(1.0, 0, 0);
  EXPECT_NEAR(SetLookupResults.Milepoint1, 11.0 * 1.60935, 1e-9);
  MetricUnits = 0;

  EXPECT_EQ(FindImageAtMilepoint(0, 20.5), 0);  // pair 2
  EXPECT_EQ(SetLookupResults.MilepointImage, 1500);
  ReferencePostMode = 1;
  EXPECT_EQ(FindImageAtMilepoint(0, 10.25), 0);
  EXPECT_EQ(SetLookupResults.MilepointImage, 1250);
  EXPECT_EQ(FindImageAtMilepoint(0, 9.0), 1);
  // Past the record's ends there is no image of it, though the table runs
  // on; within a thousandth of a mile the end itself is found.
  SetTable({{0, 0}, {3000, 3 * 63360}});
  r.StartImage = 1000;
  struct Case {
    double milepoint;
    int result;
    int32_t image;
  } cases[] = {{10.5, 0, 1500}, {11.0, 0, 2000}, {11.0005, 0, 2000}, {9.9995, 0, 1000},
               {11.5, 1, -1},   {11.002, 1, -1}, {9.5, 1, -1}};
  for (const Case& c : cases) {
    SetLookupResults.MilepointImage = -1;
    EXPECT_EQ(FindImageAtMilepoint(0, c.milepoint), c.result) << c.milepoint;
    EXPECT_EQ(SetLookupResults.MilepointImage, c.image) << c.milepoint;
  }
}

// --- Speed and event keys.

void SetSpeeds(std::initializer_list<VehicleSpeedEntry> entries) {
  VehicleSpeedCount = 0;
  for (const VehicleSpeedEntry& e : entries) VehicleSpeedTable[size_t(VehicleSpeedCount++)] = e;
}

TEST_F(SetLookups, SpeedAtAnImage) {
  SetSpeeds({{1000, 40}, {1010, 50}, {1020, 30}});
  EXPECT_EQ(FindSpeedAtImage(1005, 0), 0);
  EXPECT_FLOAT_EQ(SetLookupResults.Speed, 45.0f);
  EXPECT_EQ(SetLookupResults.SpeedIndex, 0);
  EXPECT_EQ(FindSpeedAtImage(1015, 1), 0);
  EXPECT_FLOAT_EQ(SetLookupResults.Speed, 40.0f);
  EXPECT_EQ(FindSpeedAtImage(1010, 0), 0);
  EXPECT_FLOAT_EQ(SetLookupResults.Speed, 50.0f);
  // Before the first entry: extrapolated up to 900 frames back.
  EXPECT_EQ(FindSpeedAtImage(100, 0), 0);
  EXPECT_FLOAT_EQ(SetLookupResults.Speed, 40.0f - 900.0f);
  SetLookupResults.Speed = 1.5f;
  EXPECT_EQ(FindSpeedAtImage(99, 0), 1);
  EXPECT_FLOAT_EQ(SetLookupResults.Speed, 1.5f);
  EXPECT_EQ(FindSpeedAtImage(1020, 0), 1);  // at or beyond the last entry
  VehicleSpeedCount = 0;
  EXPECT_EQ(FindSpeedAtImage(1005, 0), 1);
}

TEST_F(SetLookups, SpeedSummaryOverARange) {
  SetSpeeds({{100, 20}, {110, 20}, {120, 8}, {130, 8}, {140, 15}, {150, 5}, {160, 30}});
  EXPECT_EQ(SummariseSpeedInRange(105, 0, 150), 0);
  EXPECT_EQ(SetLookupResults.SpeedIndex, 1);
  EXPECT_NEAR(SetLookupResults.MeanSpeed, 11.2f, 1e-5);  // 20, 8, 8, 15, 5
  EXPECT_EQ(SetLookupResults.SlowStretchCount, 1);        // the one that ended
  EXPECT_EQ(SummariseSpeedInRange(105, 0, 160), 0);
  EXPECT_EQ(SetLookupResults.SlowStretchCount, 2);
  EXPECT_EQ(SummariseSpeedInRange(50, 0, 160), 1);  // nothing before the start
  EXPECT_EQ(SummariseSpeedInRange(170, 0, 200), 1);
  VehicleSpeedCount = 0;
  EXPECT_EQ(SummariseSpeedInRange(105, 0, 150), 1);
  EXPECT_EQ(SetLookupResults.MeanSpeed, 0.0f);
}

TEST_F(SetLookups, KeysActiveAtAnImage) {
  FunctionKeyCount = 0;
  EXPECT_EQ(ListFunctionKeysAtImage(100), -1);
  FunctionKeyTable[0] = {100, 150, 2};
  FunctionKeyTable[1] = {140, 200, 9};
  FunctionKeyCount = 2;
  EXPECT_EQ(ListFunctionKeysAtImage(150), 2);
  EXPECT_EQ(ActiveKeyList[0], 1);
  EXPECT_EQ(ActiveKeyList[1], 8);
  EXPECT_EQ(ListFunctionKeysAtImage(99), 0);
  EXPECT_EQ(ListFunctionKeysAtImage(200), 1);
}

// --- GPS and heading.

void SetGps(std::initializer_list<GpsEntry> entries) {
  GpsCount = 0;
  for (const GpsEntry& e : entries) GpsTable[size_t(GpsCount++)] = e;
}

TEST_F(SetLookups, GpsPositionInsideAtEntriesAndBeyondBothEnds) {
  SetGps({{1000, 38.0, -121.0, 10.0f, "090000.00"},
          {1010, 38.1, -121.2, 20.0f, "090001.00"},
          {1020, 38.2, -121.4, 30.0f, "090002.00"}});
  EXPECT_EQ(InterpolateGpsAtImage(1005, 0), 0);
  EXPECT_NEAR(SetLookupResults.Latitude, 38.05, 1e-12);
  EXPECT_NEAR(SetLookupResults.Longitude, -121.1, 1e-12);
  EXPECT_EQ(SetLookupResults.Altitude, 20.0f);
  EXPECT_EQ(SetLookupResults.UtcTime, "090001.00");
  EXPECT_EQ(SetLookupResults.GpsIndex, 0);
  // An exact match reports its own time, and leaves the hint as it was.
  SetLookupResults.GpsIndex = 1;
  EXPECT_EQ(InterpolateGpsAtImage(1020, 1), 0);
  EXPECT_DOUBLE_EQ(SetLookupResults.Latitude, 38.2);
  EXPECT_EQ(SetLookupResults.UtcTime, "090002.00");
  EXPECT_EQ(SetLookupResults.GpsIndex, 1);
  EXPECT_EQ(InterpolateGpsAtImage(1000, 2), 0);  // the first entry, hint past it
  EXPECT_EQ(SetLookupResults.UtcTime, "090000.00");
  // 900 frames before the first fix are extrapolated; 901 are not found.
  EXPECT_EQ(InterpolateGpsAtImage(100, 0), 0);
  EXPECT_NEAR(SetLookupResults.Latitude, 38.1 - 910 * 0.01, 1e-9);
  EXPECT_EQ(InterpolateGpsAtImage(99, 0), 1);
  EXPECT_EQ(SetLookupResults.Latitude, 0.0);
  EXPECT_EQ(SetLookupResults.Longitude, 0.0);
  EXPECT_EQ(SetLookupResults.UtcTime, "0.00");
  // 99 frames after the last fix are extrapolated; 100 are not found.
  EXPECT_EQ(InterpolateGpsAtImage(1119, 0), 0);
  EXPECT_NEAR(SetLookupResults.Latitude, 38.2 + 99 * 0.01, 1e-9);
  EXPECT_EQ(SetLookupResults.GpsIndex, 0);
  EXPECT_EQ(InterpolateGpsAtImage(1120, 0), 1);
  GpsCount = 0;
  EXPECT_EQ(InterpolateGpsAtImage(1005, 0), 1);
}

TEST_F(SetLookups, HeadingAcrossNorth) {
  HeadingCount = 0;
  for (HeadingEntry e : {HeadingEntry{100, 350.0f}, HeadingEntry{110, 10.0f}, HeadingEntry{120, 350.0f},
                         HeadingEntry{130, 340.0f}})
    HeadingTable[size_t(HeadingCount++)] = e;
  EXPECT_EQ(FindHeadingAtImage(105, 0), 0);
  EXPECT_FLOAT_EQ(SetLookupResults.Heading, 0.0f);  // not 180
  EXPECT_EQ(SetLookupResults.HeadingIndex, 0);
  EXPECT_EQ(FindHeadingAtImage(108, 0), 0);
  EXPECT_NEAR(SetLookupResults.Heading, 6.0f, 1e-4);
  EXPECT_EQ(FindHeadingAtImage(112, 1), 0);
  EXPECT_NEAR(SetLookupResults.Heading, 6.0f, 1e-4);
  EXPECT_EQ(FindHeadingAtImage(125, 0), 0);
  EXPECT_NEAR(SetLookupResults.Heading, 345.0f, 1e-4);
  EXPECT_EQ(FindHeadingAtImage(95, 0), 0);  // back from the first two
  EXPECT_NEAR(SetLookupResults.Heading, 340.0f, 1e-4);
  EXPECT_EQ(FindHeadingAtImage(130, 0), 1);
  EXPECT_EQ(FindHeadingAtImage(100 - 901, 0), 1);
}

TEST_F(SetLookups, NearestGpsPointInARange) {
  SetGps({{1000, 38.0, -121.0, 0, ""}, {1010, 38.1, -121.3, 0, ""}, {1020, 38.2, -121.2, 0, ""},
          {1030, 38.3, -121.1, 0, ""}});
  // The latitude match wins when its difference is the greater one.
  EXPECT_EQ(FindNearestGpsPoint(38.25, -121.29, 1000, 1030), 1020);
  EXPECT_EQ(FindNearestGpsPoint(38.29, -121.5, 1000, 1030), 1010);
  EXPECT_EQ(FindNearestGpsPoint(38.31, -121.09, 1000, 1030), 1030);
  EXPECT_EQ(FindNearestGpsPoint(38.0, -121.0, 1000, 1000), 1000);  // only entry 0: no match
}

// --- Gyro.

void SetGyro(std::initializer_list<GyroEntry> entries) {
  GyroCount = 0;
  for (const GyroEntry& e : entries) GyroTable[size_t(GyroCount++)] = e;
}

TEST_F(SetLookups, GyroRisingAndFallingValues) {
  SetGyro({{100, 0, 10.0f, 0, 1.0f, 2.0f}, {110, 0, 20.0f, 0, 0.0f, 1.0f}, {120, 0, 350.0f, 0, 2.0f, 3.0f},
           {130, 0, 10.0f, 0, 2.0f, 3.0f}, {140, 0, 20.0f, 0, 2.0f, 3.0f}});
  EXPECT_EQ(InterpolateGyroAtImage(105, 0), 0);
  EXPECT_FLOAT_EQ(SetLookupResults.GyroHeading, 15.0f);
  EXPECT_FLOAT_EQ(SetLookupResults.GyroRoll, 0.5f);   // falling from 1 to 0
  EXPECT_FLOAT_EQ(SetLookupResults.GyroGrade, 1.5f);  // falling from 2 to 1
  EXPECT_EQ(SetLookupResults.GyroIndex, 0);
  EXPECT_EQ(InterpolateGyroAtImage(115, 1), 0);
  EXPECT_FLOAT_EQ(SetLookupResults.GyroHeading, 350.0f);  // no interpolation across north
  EXPECT_FLOAT_EQ(SetLookupResults.GyroGrade, 2.0f);
  EXPECT_EQ(InterpolateGyroAtImage(125, 2), 0);
  EXPECT_FLOAT_EQ(SetLookupResults.GyroHeading, 10.0f);
  EXPECT_EQ(InterpolateGyroAtImage(110, 0), 0);
  EXPECT_FLOAT_EQ(SetLookupResults.GyroHeading, 20.0f);
  EXPECT_EQ(SetLookupResults.GyroIndex, 0);
  // The last entry is never examined: its values with result 1.
  EXPECT_EQ(InterpolateGyroAtImage(140, 0), 1);
  EXPECT_FLOAT_EQ(SetLookupResults.GyroHeading, 20.0f);
  EXPECT_EQ(SetLookupResults.GyroIndex, 4);
  EXPECT_EQ(InterpolateGyroAtImage(50, 0), 1);
  GyroCount = 0;
  SetLookupResults.GyroIndex = 9;
  EXPECT_EQ(InterpolateGyroAtImage(105, 0), 1);
  EXPECT_EQ(SetLookupResults.GyroIndex, 9);
}

// --- Status samples.

TEST_F(SetLookups, StatusSamplesAtAnImageAndTheirMean) {
  // The tables as a set's loading sizes them (an earlier test may have
  // emptied them).
  for (StatusSampleTable* t : {&StatusIriLwp, &StatusFaulting}) {
    t->image.assign(3, 0);
    t->value.assign(3, 0.0f);
  }
  StatusIriLwp.count = 2;
  StatusIriLwp.image[0] = 1000;
  StatusIriLwp.value[0] = 95.0f;
  StatusIriLwp.image[1] = 1060;
  StatusIriLwp.value[1] = 120.0f;
  EXPECT_EQ(StatusIriLwpAtImage(990), 95.0);
  EXPECT_EQ(StatusIriLwpAtImage(1005), 0.0);  // the next sample is 55 images further
  EXPECT_EQ(StatusIriLwpAtImage(1011), 120.0);
  EXPECT_EQ(StatusIriLwpAtImage(1061), 0.0);
  StatusIriLwp.count = 0;
  EXPECT_EQ(StatusIriLwpAtImage(1000), 0.0);
  StatusFaulting.count = 3;
  StatusFaulting.image[0] = 10, StatusFaulting.value[0] = 1.0f;
  StatusFaulting.image[1] = 20, StatusFaulting.value[1] = 2.0f;
  StatusFaulting.image[2] = 30, StatusFaulting.value[2] = 6.0f;
  EXPECT_DOUBLE_EQ(MeanStatusFaulting(10, 20), 1.5);
  EXPECT_DOUBLE_EQ(MeanStatusFaulting(10, 30), 3.0);
  EXPECT_EQ(MeanStatusFaulting(21, 29), 0.0);
  StatusFaulting.count = 0;
}

TEST_F(SetLookups, RecordPositionsFromTheGpsTable) {
  SetGps({{1000, 38.0, -121.0, 10.0f, ""}, {1100, 38.1, -121.1, 30.0f, ""}});
  CurrentSet = 3;
  RoadSectionCount = 2;
  RoadSectionTable[0] = RoadSectionRecord{};
  RoadSectionTable[0].Set = 3;
  RoadSectionTable[0].StartImage = 1000;
  RoadSectionTable[0].EndImage = 1050;
  RoadSectionTable[1] = RoadSectionRecord{};
  RoadSectionTable[1].Set = 3;
  RoadSectionTable[1].StartImage = 1050;
  RoadSectionTable[1].EndImage = 1500;  // no GPS position there
  RoadSectionTable[1].StartLat = 0.5;
  RoadSectionsChanged = 0;
  EXPECT_EQ(FillRecordGpsPositions(0, 1), 0);
  const RoadSectionRecord& r = RoadSectionTable[0];
  EXPECT_NEAR(r.StartLat, 38.0 * 0.017453292519943295, 1e-12);
  EXPECT_NEAR(r.StartLon, -121.0 * 0.017453292519943295, 1e-12);
  EXPECT_NEAR(r.EndLat, 38.05 * 0.017453292519943295, 1e-12);
  EXPECT_NEAR(r.EndLon, -121.05 * 0.017453292519943295, 1e-12);
  EXPECT_FLOAT_EQ(r.Alt, 20.0f);
  EXPECT_EQ(RoadSectionTable[1].StartLat, 0.5);  // kept
  EXPECT_EQ(RoadSectionsChanged, 1);
  RoadSectionsChanged = 0;
  RoadSectionTable[1] = RoadSectionRecord{};
  CurrentSet = 0;
}

}  // namespace
