// Record lengths from posts and "From"/"To" descriptions from a text file.
#include "roaddb/db_analysis.h"
#include "roaddb/post_lengths.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"
#include "test_util.h"

using namespace kv;

namespace {

// Starts each test with ten blank records in the process-wide table, six of them counted and
// marked as 0 to 5, both ends included. The table outlives a test, so blanking it keeps texts and
// lengths out of the next one.
class PostLengthsTest : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    for (int i = 0; i < 10; ++i) RoadSectionTable[size_t(i)] = RoadSectionRecord{};
    RoadSectionCount = 6;
    CurrentRecord = 0;
    SelectionEndRecord = 5;
  }
  void TearDown() override {
    // The choice outlives the test as well; left at 1 it would make NothingWithoutTheChoice depend
    // on the order of the tests.
    DbAnalysisChoices = DbAnalysisChoiceValues{};
    RoadSectionCount = 0;
    ScriptedTest::TearDown();
  }
  kvtest::TempDir dir_;
};

TEST_F(PostLengthsTest, LengthFromDistanceOrReferencePosts) {
  DbAnalysisChoices.lengthsFromPosts = 1;
  // Len is in inches: 1.75 - 1.25 is half a mile, and 0.5 * 63360 = 31680. Record 1 has equal
  // distance posts, so its length comes from the reference posts, whose fall from 3.0 to 2.5
  // counts without its sign.
  RoadSectionTable[0].FDiPost = 1.25f;
  RoadSectionTable[0].TDiPost = 1.75f;
  RoadSectionTable[1].FDiPost = RoadSectionTable[1].TDiPost = 4.0f;
  RoadSectionTable[1].FRfPost = 3.0f;
  RoadSectionTable[1].TRfPost = 2.5f;
  RoadSectionTable[2].Len = 777;  // posts give 0: kept
  ComputeRecordLengths();
  EXPECT_EQ(RoadSectionTable[0].Len, 31680);
  EXPECT_EQ(RoadSectionTable[1].Len, 31680);
  EXPECT_EQ(RoadSectionTable[2].Len, 777);
}

TEST_F(PostLengthsTest, NothingWithoutTheChoice) {
  RoadSectionTable[0].TDiPost = 1.0f;
  ComputeRecordLengths();
  EXPECT_EQ(RoadSectionTable[0].Len, 0);
}

TEST_F(PostLengthsTest, DescriptionsFromText) {
  FileDialogPath = dir_.path() + "fromto.txt";
  // TO splits a line between blanks or dashes and in either case, but not as the start of
  // TOWNLINE. POE splits too, and leaves the blank after it at the head of the To text.
  kvtest::WriteFile(FileDialogPath,
                    "MAIN ST TO ELM AVE\r\nUS 20-TO-CR 17\r\nUS 20 POE CR 17\r\nTOWNLINE RD\r\nfirst st to second st\r\n");
  ReadRoadDescriptions();
  struct Case {
    const char* from;
    const char* to;
  };
  const Case cases[] = {{"MAIN ST", "ELM AVE"}, {"US 20", "CR 17"}, {"US 20", " CR 17"},
                        {"TOWNLINE RD", ""},    {"first st", "second st"}};
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(TextOf(RoadSectionTable[size_t(k)].From), cases[k].from);
    EXPECT_EQ(TextOf(RoadSectionTable[size_t(k)].To), cases[k].to);
  }
  EXPECT_EQ(TextOf(RoadSectionTable[5].From), "");  // fewer lines than records
}

TEST_F(PostLengthsTest, LineFeedLinesAndTheMarkedRangeOnly) {
  FileDialogPath = dir_.path() + "lf.txt";
  // Lines are dealt out from the first marked record, so record 1 gets A TO B; the third line
  // finds no marked record and is dropped.
  kvtest::WriteFile(FileDialogPath, "A TO B\nC TO D\nE TO F");
  CurrentRecord = 1;
  SelectionEndRecord = 2;
  ReadRoadDescriptions();
  EXPECT_EQ(TextOf(RoadSectionTable[0].From), "");
  EXPECT_EQ(TextOf(RoadSectionTable[1].From), "A");
  EXPECT_EQ(TextOf(RoadSectionTable[2].To), "D");
  EXPECT_EQ(TextOf(RoadSectionTable[3].From), "");
}

TEST_F(PostLengthsTest, LongTextsAreCutToTheField) {
  FileDialogPath = dir_.path() + "long.txt";
  kvtest::WriteFile(FileDialogPath, std::string(40, 'X') + " TO Y\r");
  ReadRoadDescriptions();
  EXPECT_EQ(TextOf(RoadSectionTable[0].From), std::string(24, 'X'));
}

TEST_F(PostLengthsTest, MissingFileChangesNothing) {
  FileDialogPath = dir_.path() + "none.txt";
  SetTextMember(RoadSectionTable[0].From, "OLD");
  ReadRoadDescriptions();
  EXPECT_EQ(TextOf(RoadSectionTable[0].From), "OLD");
}

}  // namespace
