// The database analysis steps and the multi-field edit.
#include "shell/settings.h"
#include "roaddb/db_analysis.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "test_util.h"

using namespace kv;

namespace {

// Sets up two marked records, 0 and 1, and a distance table for set 5 that makes lengths easy to
// follow: image k lies at distance k, so 800 images are 800 inches.
class AnalysisTest : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    InitFieldCaptions();
    for (int i = 0; i < 10; ++i) RoadSectionTable[size_t(i)] = RoadSectionRecord{};
    RoadSectionCount = 2;
    CurrentRecord = 0;
    SelectionEndRecord = 1;
    saved_ = RoadDbOptions;
    // Matches the set number the tests give their records, so the table filled below counts as the
    // loaded one.
    CurrentSet = 5;
    if (ImageDistanceTable.size() < size_t(ImageDistanceCapacity)) ImageDistanceTable.resize(size_t(ImageDistanceCapacity));
    for (int32_t k = 0; k <= 5000; ++k) ImageDistanceTable[size_t(k)] = {k, k};  // one inch per image
    ImageDistanceCount = 5001;
    GpsCount = 0;
  }
  void TearDown() override {
    RoadDbOptions = saved_;
    DbAnalysisChoices = DbAnalysisChoiceValues{};
    MarkedFieldCount = 0;
    RoadSectionCount = 0;
    // The made table must not pass for the real data of set 5 in a later test.
    CurrentSet = 0;
    ImageDistanceCount = 0;
    ScriptedTest::TearDown();
  }
  static RoadSectionRecord& R(int i) { return RoadSectionTable[size_t(i)]; }
  RoadDbSettings saved_;
};

TEST_F(AnalysisTest, OverlapAndDuplicateFlagsGoToComments) {
  FlagOverlapChoice = 1;
  FlagDuplicatesChoice = 1;
  R(0) = {};
  R(0).Set = R(1).Set = 5;
  // Starts 10 images before record 0 ends at 400, so the two overlap but are not equal. Only the
  // overlap flag "1" is added, and it goes to the later record; the duplicate check adds nothing.
  R(0).StartImage = 100;
  R(0).EndImage = 400;
  R(1).StartImage = 390;
  R(1).EndImage = 700;
  SetTextMember(R(1).Comments, "ok");
  FlagOverlappingImageRecords();
  FlagSameSetImageRecords();
  EXPECT_EQ(TextOf(R(0).Comments), "");
  EXPECT_EQ(TextOf(R(1).Comments), "ok1");

  R(1).StartImage = 100;
  R(1).EndImage = 400;
  // With equal image ranges the flag is "2". The text gives way to it: of the 42 characters 39
  // stay, and the flag makes 40.
  SetTextMember(R(1).Comments, std::string(42, 'c'));
  FlagSameSetImageRecords();
  EXPECT_EQ(TextOf(R(1).Comments), std::string(39, 'c') + "2");
}

TEST_F(AnalysisTest, FlagsNeedTwoMarkedRecords) {
  FlagOverlapChoice = 1;
  // The selection then runs from record 0 to record 0, which is one record, and a message replaces
  // the check.
  SelectionEndRecord = 0;
  FlagOverlappingImageRecords();
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_NE(script::Messages()[0].find("ERROR. Mark desired records first"), std::string::npos);
}

TEST_F(AnalysisTest, LengthBalanceMovesTheCommonImage) {
  BalanceTwoRecordsChoice = 1;
  R(0).Set = R(1).Set = 5;
  R(0).StartImage = 0;
  R(0).EndImage = R(1).StartImage = 1000;
  R(1).EndImage = 2000;
  R(0).Len = 1100;
  R(0).Svy = 1000;  // 100 short
  R(1).Len = 960;
  R(1).Svy = 1000;  // 40 long
  FixLengthsOfTwoRecords();
  // The boundary moves by half of the two differences together, (100 + 40) / 2 = 70. Afterwards
  // both records are 30 short, 1070 against 1100 and 930 against 960. At one inch per image the
  // common image moves by the same 70.
  EXPECT_EQ(R(0).Svy, 1070);
  EXPECT_EQ(R(1).Svy, 930);
  EXPECT_EQ(R(0).EndImage, 1070);
  EXPECT_EQ(R(1).StartImage, 1070);
}

TEST_F(AnalysisTest, LengthBalanceWithBothShortChangesNothing) {
  BalanceTwoRecordsChoice = 1;
  R(0).Set = R(1).Set = 5;
  // Each record lacks 1000, so whatever one gained the other would lose. The step leaves both
  // alone and gives no message.
  R(0).EndImage = R(1).StartImage = 1000;
  R(0).Len = R(1).Len = 2000;
  R(0).Svy = R(1).Svy = 1000;
  FixLengthsOfTwoRecords();
  EXPECT_EQ(R(0).Svy, 1000);
  EXPECT_EQ(R(0).EndImage, 1000);
  EXPECT_TRUE(script::Messages().empty());
}

TEST_F(AnalysisTest, LengthBalanceChecks) {
  BalanceTwoRecordsChoice = 1;
  R(0).Set = 5;
  R(1).Set = 6;
  R(0).EndImage = 10;
  R(1).StartImage = 11;
  // Both conditions are broken in this first call, but only the gap between images 10 and 11 is
  // reported. The set numbers are compared once the records touch.
  FixLengthsOfTwoRecords();
  R(1).StartImage = 10;
  FixLengthsOfTwoRecords();
  ASSERT_EQ(script::Messages().size(), 2u);
  EXPECT_NE(script::Messages()[0].find("two contiguous records"), std::string::npos);
  EXPECT_NE(script::Messages()[1].find("different set number"), std::string::npos);
}

TEST_F(AnalysisTest, PostOrderByDirection) {
  OrderPostsChoice = 1;
  R(0).DD = 'I';
  R(0).FDiPost = 5.2f;
  R(0).TDiPost = 4.8f;
  // A lower case direction counts as well. Increasing records end with the smaller post first,
  // decreasing ones with the larger.
  R(1).DD = 'd';
  R(1).FDiPost = 4.8f;
  R(1).TDiPost = 5.2f;
  OrderMilePostsByDirection();
  EXPECT_FLOAT_EQ(R(0).FDiPost, 4.8f);
  EXPECT_FLOAT_EQ(R(0).TDiPost, 5.2f);
  EXPECT_FLOAT_EQ(R(1).FDiPost, 5.2f);
  EXPECT_FLOAT_EQ(R(1).TDiPost, 4.8f);
}

TEST_F(AnalysisTest, SwapDescriptionsOfDecreasingRecords) {
  SwapDescriptionsChoice = 1;
  R(0).DD = 'D';
  SetTextMember(R(0).From, "A");
  SetTextMember(R(0).To, "B");
  R(1).DD = 'I';
  SetTextMember(R(1).From, "C");
  SwapFromToDescriptions();
  EXPECT_EQ(TextOf(R(0).From), "B");
  EXPECT_EQ(TextOf(R(0).To), "A");
  EXPECT_EQ(TextOf(R(1).From), "C");
}

TEST_F(AnalysisTest, DistanceCalibrationFactor) {
  DbAnalysisChoices.adjustCalibration = 1;
  DbAnalysisChoices.newCalibration = 1.02;
  R(0).DmiCalibration = 1.0f;
  R(0).Svy = 52800;
  R(1).DmiCalibration = 0;  // factor 1
  R(1).Svy = 1000;
  AdjustDistanceCalibration();
  // The length is scaled by new over old calibration: 52800 * 1.02 / 1.0 = 53856.
  EXPECT_EQ(R(0).Svy, 53856);
  // An old calibration of 0 cannot be divided by, so the length stays, but the record still
  // receives the new calibration.
  EXPECT_EQ(R(1).Svy, 1000);
  EXPECT_FLOAT_EQ(R(1).DmiCalibration, 1.02f);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_NE(script::Messages()[0].find("rebuild all the Imagedis.SET files"), std::string::npos);
}

TEST_F(AnalysisTest, SurveyLengthFromRecordLength) {
  SurveyFromLengthChoice = 1;
  R(0).Set = 5;
  R(0).StartImage = 100;
  R(0).EndImage = 900;
  R(0).Len = 1500;
  R(1).Set = 0;
  R(1).Len = 10;
  MatchSurveyLengthToDbLength();
  // The end follows from the start and the record length, 100 + 1500 = 1600 at one inch per image;
  // the earlier end of 900 plays no part.
  EXPECT_EQ(R(0).EndImage, 1600);
  EXPECT_EQ(R(0).Svy, 1500);
  // Set 0 gives no distances to measure with, so the length of 10 is not copied, and CurrentSet is
  // left at 0.
  EXPECT_EQ(R(1).Svy, 0);
  EXPECT_EQ(CurrentSet, 0);
}

TEST_F(AnalysisTest, DialogReadsTheChoices) {
  R(0).DmiCalibration = 1.5f;
  script::Push("CHECK 1939 1");
  script::Push("CHECK 1941 1");
  // Differs from the record's 1.5, so the value read back must have come from the box.
  script::Push("SET 1942 2.25");
  script::Push("PRESS 1");
  RunModalDialog(nullptr, DbAnalysisSecTemplate(), DbAnalysisSecDlgProc);
  EXPECT_EQ(OrderPostsChoice, 1);
  EXPECT_EQ(DbAnalysisChoices.adjustCalibration, 1);
  EXPECT_DOUBLE_EQ(DbAnalysisChoices.newCalibration, 2.25);
  EXPECT_EQ(DbAnalysisCancelled, 0);
}

TEST_F(AnalysisTest, EditOfMarkedFields) {
  MarkedFieldCount = 0;
  EXPECT_EQ(EditMarkedFields(), 1);
  EXPECT_NE(script::Messages().back().find("WARNING. No fields marked for editing. "), std::string::npos);

  MarkedFieldCount = 2;
  MarkedFieldList[0] = 8;   // "Road"
  MarkedFieldList[1] = 20;  // "Comments"
  SetTextMember(R(0).Road, "OLD");
  // The boxes come in pairs by place in the marked list, not by field number: caption 1908 + 2k
  // and value 1909 + 2k. Road is k = 0 and Comments is k = 1.
  script::Push("SET 1909 NEW ROAD");
  script::Push("SET 1911 checked");
  script::Push("PRESS 1");
  EXPECT_EQ(EditMarkedFields(), 0);
  EXPECT_EQ(TextOf(R(0).Road), "NEW ROAD");
  EXPECT_EQ(TextOf(R(0).Comments), "checked");
  EXPECT_EQ(RoadSectionsChanged, 1);
}

TEST_F(AnalysisTest, EditShowsTheFirst15MarkedFields) {
  MarkedFieldCount = 20;
  for (int k = 0; k < 20; ++k) MarkedFieldList[size_t(k)] = k;
  script::Push("PRESS 2");
  RunModalDialog(nullptr, EditrsDbTemplate(), [](Dialog& dlg, DlgMsg msg, int id, int code) {
    // The real procedure runs first, since it fills the captions during Init that are checked
    // right after.
    const bool handled = EditrsDbDlgProc(dlg, msg, id, code);
    if (msg == DlgMsg::Init) {
      EXPECT_EQ(dlg.GetText(1908), FieldCaptions[0]);
      // The fifteenth caption, 1908 + 2 * 14.
      EXPECT_EQ(dlg.GetText(1936), FieldCaptions[14]);
      EXPECT_FALSE(dlg.HasControl(1938 + 100));
    }
    return handled;
  });
}

}  // namespace
