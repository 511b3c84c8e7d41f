// Field text of every kind of road-section field, in both unit systems, and
// the entry of texts back into the record.
#include "roaddb/combined_values.h"
#include "roaddb/field_text.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "test_util.h"

#include <functional>

using namespace kv;

namespace {

// Tests work on record 0 through the same globals as the program: FieldText carries the text both
// ways, and MetricUnits decides how it is shown and read.
class FieldTextTest : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    RoadSectionTable[0] = RoadSectionRecord{};
    RoadSectionCount = 1;
    MetricUnits = 0;
    RoadSectionsChanged = 0;
    // Both functions return references, so the chained assignment clears the choice of channels
    // and each combined value starts with none chosen.
    for (int c = 0; c < 3; ++c) RutInAverage(c) = TextureInAverage(c) = 0;
    // With no current set and an empty distance table, a test that needs image distances has to
    // supply them itself.
    CurrentSet = 0;
    ImageDistanceCount = 0;
  }
  void TearDown() override {
    RoadSectionTable[0] = RoadSectionRecord{};
    RoadSectionCount = 0;
    MetricUnits = 0;
    RoadSectionsChanged = 0;
    CurrentSet = 0;
    ImageDistanceCount = 0;
    for (int c = 0; c < 3; ++c) RutInAverage(c) = TextureInAverage(c) = 0;
    ScriptedTest::TearDown();
  }
  // A reference into the live table, so a change made through it is seen by the next format or
  // parse call.
  static RoadSectionRecord& R() { return RoadSectionTable[0]; }
  // Returns a copy, because the next format call overwrites FieldText.
  static std::string Show(int field) {
    FormatRecordField(field, 0);
    return FieldText;
  }
  // The text goes in through FieldText, and parsing may replace it there with what was really
  // stored.
  static void Enter(int field, const std::string& text) {
    FieldText = text;
    ParseRecordField(field, 0);
  }
};

// A record with a value in every kind of member.
RoadSectionRecord SampleRecord() {
  // Members hold stored units, not shown ones: lengths in inches, rut and texture in thousandths
  // of an inch, angles in radians. The expected texts of the format test are worked out from these
  // numbers.
  RoadSectionRecord r;
  r.NumID1 = 101;
  r.NumID2 = -7;
  SetTextMember(r.TxtID1, "ID-A");
  SetTextMember(r.Road, "US 50");
  SetTextMember(r.Comments, "Resurfaced");
  r.Di = 4;
  r.Co = 200;
  r.FRfPost = 1.2345f;
  r.FDiPost = 10.0f;
  r.DD = 'D';
  r.StartRef = 12;
  // 63360 inches are one mile and 31680 are half a mile, shown as "1.000" and "0.500".
  r.StartOffset = 63360;
  r.EndOffset = 31680;
  r.StartLat = 0.5235987755982988;   // 30 degrees
  r.StartLon = -1.5707963267948966;  // -90 degrees
  r.Alt = 1000.0f;
  r.FSta = 10;
  r.FSta100 = 50;
  // 1201 / 12 = 100.083 is shown as "100.0", so feet are cut to a tenth and not rounded up to
  // 100.1. Entry adds one inch: 100 feet are stored as 100 * 12 + 1 = 1201.
  r.Len = 1201;
  r.Svy = 1320;
  r.LN = 2;
  r.D = 'N';
  r.LW = 12;
  r.RW = 10;
  r.P = 'A';
  r.Slab = 15.0f;
  r.Set = 3;
  r.StartImage = 1800;
  // Image numbers count 30 to the second: 111694 = 108000 + 2 * 1800 + 3 * 30 + 4, shown as
  // "01:02:03:04".
  r.EndImage = 111694;
  r.SurveyYear = 9;
  r.SurveyMonth = 7;
  r.SurveyDay = 4;
  r.SurveyHour = 8;
  r.SurveyMinute = 5;
  // The century is kept apart from the two-digit year: 20 and SurveyYear 9 give 2009.
  r.Flags[kCenturyFlag] = 20;
  r.Flags[0] = -3;
  r.DmiCalibration = 1.00234f;
  r.IriLeft = 100;
  r.IriRight = 101;
  r.Hri = 90;
  r.IriLow = 2550;
  r.RutLeft = 150;
  r.RutStdLeft = 12;
  r.FaultAvg = 45;
  // Above the range of a signed 32-bit integer, so a signed conversion on the way to the text
  // would show up.
  r.FaultCount = 3000000000u;
  r.TexLeft = 55;
  // 92.25 is exact in a float and so a true tie, shown as "92.3", rounded away from zero. 1.255f
  // lies just below its tie and shows as "1.25".
  r.Heading = 92.25f;
  r.Grade = 1.255f;
  r.PsiAvg = 3.375f;
  r.Pcr = 78.5f;
  r.Pci = 81.25f;
  r.DistressGroups[0][kGroupDenL] = 5;
  // A distress group takes 13 fields from field 130 on. Group 49 starts at 130 + 49 * 13 = 767,
  // and its last field is 779.
  r.DistressGroups[49][kGroupPntS] = 99;
  r.ExtL[0] = 7;
  r.NumSam = 2;
  r.LengSam = 660;
  r.RideValues[0] = 1.234f;
  return r;
}

}  // namespace

TEST_F(FieldTextTest, FormatsEveryKindOfField) {
  struct Case {
    int field;
    int metric;
    const char* text;
  };
  // Metric texts follow from the same stored numbers. A lane width of 12 feet is 3.66 meters and
  // shows as "3", because whole-number fields are cut. An IRI of 100 inches per mile is 100 /
  // 63.36 = 1.58 meters per kilometer. Field 782 is 660 / 1320, or 50.0 percent. Fields 792 and
  // 999 give an empty text.
  const Case cases[] = {
      {0, 0, "101"},          {1, 0, "-7"},                {3, 0, "ID-A"},
      {8, 0, "US 50"},        {20, 0, "Resurfaced"},       {6, 0, "4"},
      {7, 0, "200"},          {11, 0, "1.235"},            {11, 1, "1.235"},  // reference posts stay miles
      {13, 0, "10.000"},      {13, 1, "16.093"},           {15, 0, "D"},
      {16, 0, "12"},          {17, 0, "1.000"},            {17, 1, "1.609"},
      {19, 0, "0.500"},       {21, 0, "+30.0000000"},      {22, 0, "-90.0000000"},
      {23, 0, "+0.0000000"},  {25, 0, "1000.0"},           {25, 1, "304.8"},
      {26, 0, "10"},          {27, 0, "50"},               {30, 0, "100.0"},
      {30, 1, "30.5"},        {31, 0, "110.0"},            {32, 0, "9.9"},
      {33, 0, "2"},           {34, 0, "N"},                {35, 0, "12"},
      {35, 1, "3"},           {36, 1, "3"},                {39, 0, "A"},
      {40, 0, "15.0"},        {40, 1, "4.6"},              {41, 0, "3"},
      {42, 0, "00:01:00:00"}, {43, 0, "01:02:03:04"},      {44, 0, "07/04/2009 08:05"},
      {47, 0, "1.00234"},     {48, 0, "-3"},               {65, 0, "20"},
      {68, 0, "100"},         {69, 0, "101"},              {70, 0, "101"},  // 100.5 rounds away from zero
      {71, 0, "90"},          {72, 0, "1.58"},             {74, 0, "1.59"},
      {75, 0, "1.42"},        {76, 0, "25.5"},             {79, 0, "0.15"},
      {83, 0, "0.01"},        {87, 0, "3.8"},              {91, 0, "0.3"},
      {99, 0, "0.04"},        {100, 0, "1.1"},             {101, 0, "3000000000"},
      {111, 0, "0.055"},      {115, 0, "1.40"},            {122, 0, "92.3"},
      {123, 0, "1.25"},       {127, 0, "3.38"},            {128, 0, "78.5"},
      {129, 0, "81.3"},       {132, 0, "5"},               {779, 0, "99"},
      {780, 0, "2"},          {781, 0, "55.0"},            {782, 0, "50.0"},
      {783, 0, "1.23"},       {791, 0, "0.00"},            {792, 0, ""},
      {999, 0, ""},
  };
  // Filled once for the whole table, which relies on formatting leaving the record unchanged. The
  // next test checks that.
  R() = SampleRecord();
  for (const Case& c : cases) {
    MetricUnits = c.metric;
    EXPECT_EQ(Show(c.field), c.text) << "field " << c.field << " metric " << c.metric;
  }
}

TEST_F(FieldTextTest, FormatLeavesEveryGlobalButFieldTextAlone) {
  R() = SampleRecord();
  // Slot 1 holds an untouched copy to compare with. It lies past RoadSectionCount and serves as
  // storage only.
  RoadSectionTable[1] = R();
  RoadSectionsChanged = 0;
  for (int f = 0; f < kFieldCount; ++f) FormatRecordField(f, 0);
  EXPECT_EQ(RoadSectionsChanged, 0);
  EXPECT_EQ(R().Len, RoadSectionTable[1].Len);
  EXPECT_EQ(TextOf(R().Comments), TextOf(RoadSectionTable[1].Comments));
  // TearDown clears only slot 0, so the copy has to be removed here.
  RoadSectionTable[1] = RoadSectionRecord{};
}

TEST_F(FieldTextTest, SamplingIsZeroWithoutASurveyedLength) {
  R().LengSam = 100;
  // Field 782 divides the sampled length by Svy, so a zero Svy needs its own answer, "0.0".
  R().Svy = 0;
  EXPECT_EQ(Show(782), "0.0");
}

TEST_F(FieldTextTest, CombinedValuesFollowTheChosenChannels) {
  R().RutLeft = 100;
  R().RutRight = 201;
  R().RutCenter = -3;
  R().TexCenter = 1234;
  EXPECT_EQ(Show(82), "0.00");  // nothing chosen
  // Channel 0 is left, 1 is right and 2 is center. (100 + 201) / 2 = 150.5 is cut to 150 and shown
  // as 0.15 inch, or 3.8 millimeters.
  RutInAverage(0) = RutInAverage(1) = 1;
  EXPECT_EQ(CombinedRutValue(0, 0), 150);  // the half is dropped
  EXPECT_EQ(Show(82), "0.15");
  EXPECT_EQ(Show(90), "3.8");
  RutInAverage(1) = 2;  // a flag other than 1 leaves the channel out
  RutInAverage(2) = 1;
  R().RutLeft = -3;
  R().RutCenter = 0;
  // Left and center give (-3 + 0) / 2 = -1.5, and the cut goes toward zero, to -1 and not -2.
  EXPECT_EQ(CombinedRutValue(0, 0), -1);
  TextureInAverage(2) = 1;
  EXPECT_EQ(CombinedTextureValue(0, 0), 1234);
  EXPECT_EQ(Show(114), "1.234");
  EXPECT_EQ(Show(118), "31.34");
}

// The predicate looks at the stored member and shownAfter at the text formatted from it, so a
// conversion that is wrong the same way in both directions is still caught by the predicate.
struct EntryCase {
  int field;
  int metric;
  const char* text;
  std::function<bool(const RoadSectionRecord&)> stored;
  const char* shownAfter;  // nullptr: not checked
};

TEST_F(FieldTextTest, EntersEveryKindOfField) {
  // Limits covered: texts are cut to their member's length, such as 15 characters for TxtID1 and
  // 24 for Road. Byte values are held within 0 to 254, flags within -127 to 127, and distress
  // densities at 120. In a date, a part out of range becomes 0 while the valid parts are kept, but
  // a date without a time stores nothing. Computed fields, such as the average in 70, ignore
  // entry.
  const EntryCase cases[] = {
      {0, 0, "-42abc", [](auto& r) { return r.NumID1 == -42; }, "-42"},
      {1, 0, "x12", [](auto& r) { return r.NumID2 == 0; }, "0"},  // not a number: 0
      {3, 0, "ABCDEFGHIJKLMNOPQRST", [](auto& r) { return TextOf(r.TxtID1) == "ABCDEFGHIJKLMNO"; }, nullptr},
      {4, 0, "ABCDEFGHIJKLMNOPQRST", [](auto& r) { return TextOf(r.TxtID2) == "ABCDEFGHIJKLM"; }, nullptr},
      {5, 0, "ABCDEFGHIJKLMNOPQRST", [](auto& r) { return TextOf(r.TxtID3) == "ABCDEFGHIJKLMN"; }, nullptr},
      {8, 0, "Interstate Highway 35 North", [](auto& r) { return TextOf(r.Road) == "Interstate Highway 35 No"; }, nullptr},
      {20, 0, "cccccccccccccccccccccccccccccccccccccccccccccccccc", [](auto& r) { return TextOf(r.Comments).size() == 40; }, nullptr},
      {6, 0, "300", [](auto& r) { return r.Di == 254; }, "254"},
      {6, 0, "-5", [](auto& r) { return r.Di == 0; }, "0"},
      {37, 0, "7", [](auto& r) { return r.NL == 7; }, "7"},
      {15, 0, "dec", [](auto& r) { return r.DD == 'd'; }, "d"},
      {39, 0, "Concrete", [](auto& r) { return r.P == 'C'; }, "C"},
      {11, 1, "2.5", [](auto& r) { return r.FRfPost == 2.5f; }, "2.500"},
      {13, 1, "1.60935", [](auto& r) { return r.FDiPost == float(1.60935 * 0.62137); }, "1.609"},
      {17, 0, "0.5", [](auto& r) { return r.StartOffset == 31680; }, "0.500"},
      {17, 1, "1.60935", [](auto& r) { return r.StartOffset == 63360; }, "1.609"},
      {21, 0, "30", [](auto& r) { return std::abs(r.StartLat - 0.5235987755982988) < 1e-15; }, "+30.0000000"},
      {25, 1, "100", [](auto& r) { return r.Alt == float(328.083); }, "100.0"},
      {30, 0, "100", [](auto& r) { return r.Len == 1201; }, "100.0"},
      {30, 0, "100.5", [](auto& r) { return r.Len == 1207; }, "100.5"},
      {30, 1, "30.5", [](auto& r) { return r.Len == 1201; }, "30.5"},
      {781, 0, "55", [](auto& r) { return r.LengSam == 661; }, "55.0"},
      {35, 0, "11", [](auto& r) { return r.LW == 11; }, "11"},
      {35, 1, "3.7", [](auto& r) { return r.LW == 12; }, "3"},
      {35, 0, "999", [](auto& r) { return r.LW == 254; }, nullptr},
      {41, 0, "12", [](auto& r) { return r.Set == 12; }, "12"},
      {41, 0, "10000", [](auto& r) { return r.Set == 0; }, "0"},  // outside 0..9999: ignored
      {44, 0, "07/04/2010 12:00", [](auto& r) { return r.Flags[kCenturyFlag] == 20 && r.SurveyYear == 10; }, "07/04/2010 12:00"},
      {44, 0, "13/01/2009 10:30",
       [](auto& r) { return r.SurveyMonth == 0 && r.SurveyDay == 1 && r.SurveyYear == 9 && r.Flags[kCenturyFlag] == 20 && r.SurveyHour == 10 && r.SurveyMinute == 30; },
       "00/01/2009 10:30"},
      {44, 0, "01/02/2009", [](auto& r) { return r.SurveyDay == 0 && r.Flags[kCenturyFlag] == 0; }, nullptr},
      {44, 0, "01/32/1999 25:60", [](auto& r) { return r.SurveyMonth == 1 && r.SurveyDay == 0 && r.SurveyHour == 0 && r.SurveyYear == 99; }, nullptr},
      {47, 0, "1.5", [](auto& r) { return r.DmiCalibration == 1.5f; }, "1.50000"},
      {48, 0, "200", [](auto& r) { return r.Flags[0] == 127; }, "127"},
      {48, 0, "-200", [](auto& r) { return r.Flags[0] == -127; }, "-127"},
      {65, 0, "21", [](auto& r) { return r.Flags[kCenturyFlag] == 0; }, "0"},  // only through field 44
      {67, 0, "5", [](auto& r) { return r.Flags[kBpl14Flag] == 0; }, "0"},
      {68, 0, "95", [](auto& r) { return r.IriLeft == 95; }, "95"},
      {72, 0, "1.5", [](auto& r) { return r.IriLeft == 95; }, "1.50"},  // 95.04 in/mi, truncated
      {76, 0, "25.55", [](auto& r) { return r.IriLow == 2555; }, "25.6"},
      {79, 0, "0.5", [](auto& r) { return r.RutLeft == 500; }, "0.50"},
      {87, 0, "25.4", [](auto& r) { return r.RutLeft == 1000; }, "25.4"},
      {101, 0, "12", [](auto& r) { return r.FaultCount == 12u; }, "12"},
      {115, 0, "1.4", [](auto& r) { return r.TexLeft == 55; }, "1.40"},
      {129, 0, "81.25", [](auto& r) { return r.Pci == 81.25f; }, "81.3"},
      {780, 0, "3.9", [](auto& r) { return r.NumSam == 3; }, "3"},
      {783, 0, "2.345", [](auto& r) { return r.RideValues[0] == 2.345f; }, "2.35"},
      {130, 0, "sf", [](auto& r) { return r.DistressGroups[0][kGroupKind] == 1; }, nullptr},
      {143, 1, "sm", [](auto& r) { return r.DistressGroups[1][kGroupKind] == 1; }, nullptr},
      {130, 0, "num", [](auto& r) { return r.DistressGroups[0][kGroupKind] == 2; }, nullptr},
      {130, 0, "xyz", [](auto& r) { return r.DistressGroups[0][kGroupKind] == 0; }, nullptr},
      {132, 0, "150", [](auto& r) { return r.DistressGroups[0][kGroupDenL] == 120; }, "120"},
      {142, 0, "-4", [](auto& r) { return r.DistressGroups[0][kGroupPntS] == 0; }, "0"},
      {131, 0, "17.9", [](auto& r) { return r.ExtL[0] == 17; }, "17"},  // the stand-in types are counted
      {70, 0, "123", [](auto& r) { return r.IriLeft == 0 && r.IriRight == 0; }, "0"},
      {32, 0, "5", [](auto& r) { return r.Svy == 0 && r.Len == 0; }, "0.0"},
      {900, 0, "5", [](auto&) { return true; }, ""},
  };
  for (const EntryCase& c : cases) {
    // Every row starts from a blank record, so a predicate that expects 0 means the entry was
    // ignored or turned into 0, not that an earlier row's value survived.
    R() = RoadSectionRecord{};
    MetricUnits = c.metric;
    RoadSectionsChanged = 0;
    Enter(c.field, c.text);
    EXPECT_TRUE(c.stored(R())) << "field " << c.field << " text " << c.text;
    EXPECT_EQ(RoadSectionsChanged, 1) << "field " << c.field;  // even when nothing was stored
    if (c.shownAfter) {
      // Formatted in the same unit system as the entry, since MetricUnits still has the row's
      // value.
      EXPECT_EQ(Show(c.field), c.shownAfter) << "field " << c.field << " text " << c.text;
    }
  }
}

TEST_F(FieldTextTest, TextEntryLeavesTheStoredTextInFieldText) {
  // Field 3 keeps 15 characters, and the shortened text is written back so that the caller can
  // show what was kept.
  Enter(3, "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(FieldText, "ABCDEFGHIJKLMNO");
}

TEST_F(FieldTextTest, EmptyTextChangesNothing) {
  R().NumID1 = 5;
  // Empty text leaves the change mark at 0 too, whereas an ignored entry that is not empty still
  // sets it.
  Enter(0, "");
  EXPECT_EQ(R().NumID1, 5);
  EXPECT_EQ(RoadSectionsChanged, 0);
}

// A "!" would split the field in the road-section file; entry stores "|".
TEST_F(FieldTextTest, ExclamationMarkIsNeverStored) {
  const int textFields[] = {3, 4, 5, 8, 9, 10, 20};
  for (int f : textFields) {
    Enter(f, "A!B!");
    EXPECT_EQ(FieldText, "A|B|") << f;
    EXPECT_EQ(Show(f), "A|B|") << f;
  }
  // The single-character fields must make the same swap, though they do not store a string.
  for (int f : {15, 34, 39}) {
    Enter(f, "!");
    EXPECT_EQ(Show(f), "|") << f;
  }
}

TEST_F(FieldTextTest, ImageEntryNeedsColonsAtTwoFiveAndEight) {
  R().Set = 1;
  R().StartImage = 5;
  // Counted from 0, the colons of a good text stand at 2, 5 and 8. Without the first zero they
  // stand at 1, 4 and 7, so the text is refused before anything is stored.
  Enter(42, "0:01:00:00");
  EXPECT_EQ(R().StartImage, 5);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "|ERROR. 0:01:00:00 Invalid Data Format ");
}

TEST_F(FieldTextTest, ImageOfARecordWithoutSetIsStoredWithoutLookup) {
  R().Svy = 77;
  // Set is 0 in a blank record, so no distance data are consulted and Svy stays 77. One minute is
  // 60 * 30 = 1800 images.
  Enter(42, "00:01:00:00");
  Enter(43, "00:02:00:00");
  EXPECT_EQ(R().StartImage, 1800);
  EXPECT_EQ(R().EndImage, 3600);
  EXPECT_EQ(R().Svy, 77);
  EXPECT_TRUE(script::Messages().empty());
}

TEST_F(FieldTextTest, ImageWithoutDistanceDataIsRefusedWithTheSetsLastImage) {
  R().Set = 2;
  R().StartImage = 1800;
  R().EndImage = 3600;
  // Matches the record's Set, so the table filled below is the one searched.
  CurrentSet = 2;
  // Each entry pairs an image number with a distance. Images 1000 to 5400 are covered, and the
  // last one is named as the maximum in the messages.
  ImageDistanceTable[0] = {1000, 0};
  ImageDistanceTable[1] = {5400, 9000};
  ImageDistanceCount = 2;
  Enter(43, "00:04:00:00");  // the set data have no such image
  // 30 seconds are image 900, below the first entry of 1000, while the end image tried before,
  // 7200, lies beyond 5400. Each refusal keeps the old image, so the second message still pairs
  // 900 with 3600.
  Enter(42, "00:00:30:00");
  EXPECT_EQ(R().StartImage, 1800);
  EXPECT_EQ(R().EndImage, 3600);
  ASSERT_EQ(script::Messages().size(), 2u);
  EXPECT_EQ(script::Messages()[0],
            "|ERROR. 2. No Distance Data for image 00:01:00:00 (1800) or image 00:04:00:00 (7200). "
            "Max 00:03:00:00 (5400) in Imagedis.002 ");
  EXPECT_EQ(script::Messages()[1],
            "|ERROR. 1. No Distance Data for image 00:00:30:00 (900) or image 00:02:00:00 (3600). "
            "Max 00:03:00:00 (5400) in Imagedis.002 ");
}

TEST_F(FieldTextTest, ImageLookupResultsDecideWhatIsStored) {
  R().Set = 2;
  R().StartImage = 100;
  R().EndImage = 200;
  R().Svy = 1;
  CurrentSet = 2;
  SetLookupResults.DistanceResult = 4321;
  // The arguments are the field, the record, the new image, the start and end to be used, and the
  // lookup result. Result 0 stores the image and also takes the found distance into Svy.
  FinishImageEntry(43, 0, 300, 100, 300, 0);
  EXPECT_EQ(R().EndImage, 300);
  EXPECT_EQ(R().Svy, 4321);
  SetLookupResults.LastImageBeforeBreak = 250;
  // Result 2 reports a deactivation between the images and stores nothing. Image 250 is 8 * 30 +
  // 10, hence "00:00:08:10" in the message.
  FinishImageEntry(42, 0, 50, 50, 300, 2);
  EXPECT_EQ(R().StartImage, 100);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0],
            "|ERROR. There is a deactivation at image 00:00:08:10 (250) in Imagedis.002. Incomplete Data");
  // TearDown does not reset the lookup results, so they are cleared here for later tests.
  SetLookupResults = SetLookupResultValues{};
}

TEST_F(FieldTextTest, SurveyedLengthAndSetKeepTheirValuesWhenTheSetCannotBeUsed) {
  R().StartImage = 10;
  R().EndImage = 20;
  Enter(31, "0");  // only a length above 0 is taken
  EXPECT_EQ(R().Svy, 0);
  // 50 feet are stored as 50 * 12 + 1 = 601 inches, the same rule as for Len.
  Enter(31, "50");
  EXPECT_EQ(R().Svy, 601);
  EXPECT_EQ(R().EndImage, 20);  // no image at that offset
  Enter(41, "4");  // the set cannot be selected: stored, length unchanged
  EXPECT_EQ(R().Set, 4);
  EXPECT_EQ(R().Svy, 601);
}

// Kind 0 is a length in inches, kind 1 an area in square inches and kind 2 a plain count. 1200 /
// 12 and 14400 / 144 both show as 100, and a count ignores the unit system.
TEST(DistressExtents, ShownAndStoredByMeasureKind) {
  struct Case {
    int kind, metric;
    int32_t stored;
    double shown;
    double entered;
    int32_t storedBack;
  };
  const Case cases[] = {
      {0, 0, 1200, 100.0, 100.0, 1200},
      {0, 1, 1200, 100.0 * 0.304801, 30.48, int32_t(30.48 * 3.28083 * 12)},
      {1, 0, 14400, 100.0, 100.0, 14400},
      {1, 1, 14400, 100.0 * 0.092903649601, 9.29, int32_t(9.29 * 10.7638454889 * 144)},
      {2, 0, 7, 7.0, 7.9, 7},
      {2, 1, 7, 7.0, 7.9, 7},
  };
  for (const Case& c : cases) {
    MetricUnits = c.metric;
    EXPECT_DOUBLE_EQ(ShownExtent(c.stored, c.kind), c.shown) << c.kind << " " << c.metric;
    // Entry cuts to a whole number: a count of 7.9 is stored as 7, and 30.48 meters come to
    // 1199.996 inches, stored as 1199. The table therefore computes its metric results with the
    // same factors and the same cut.
    EXPECT_EQ(StoredExtent(c.entered, c.kind), c.storedBack) << c.kind << " " << c.metric;
  }
  // This test has no fixture to reset the units for the tests that follow.
  MetricUnits = 0;
}

TEST_F(FieldTextTest, DistressLabelsFollowTheUnits) {
  // Fields 130 and 143 hold the kind of the first two distress groups. A counted type reads "Num."
  // in both unit systems.
  EXPECT_EQ(Show(130), "Num.");  // the stand-in configuration counts every type
  MetricUnits = 1;
  EXPECT_EQ(Show(143), "Num.");
  // The first index is the unit system and the second the measure kind, numbered as in
  // ShownExtent: 0 for length and 1 for area.
  EXPECT_STREQ(DistressUnitLabels[0][1], "A(sf)");
  EXPECT_STREQ(DistressUnitLabels[1][0], "L(mt)");
}
