// Road-section files of the PAV layout.
#include "shell/db_messages.h"
#include "shell/delimited.h"
#include "roaddb/field_text.h"
#include "roaddb/filters.h"
#include "roaddb/pav_file.h"
#include "roaddb/sec_commands.h"
#include "shell/folders.h"
#include "shell/settings.h"
#include "test_util.h"

using namespace kv;

namespace {

// Checks how road-section files of the PAV layout are recognised, loaded, filtered and kept from
// being overwritten. Whole-file tests set FileDialogPath, call LoadPavFile and read
// RoadSectionTable. Conversion tests put text in FieldToken, call StorePavField with a field
// number and read StagingRoadSectionRecord. All of these are globals that outlive a test, so the
// fixture clears the table, filter count and error level on both sides of each one.
class PavTest : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    Clear();
  }
  void TearDown() override {
    Clear();
    ScriptedTest::TearDown();
  }
  static void Clear() {
    for (int i = 0; i < 4; ++i) RoadSectionTable[size_t(i)] = {};
    RoadSectionCount = 0;
    // Only the count is reset. The entries in RecordFilterTable stay, and a test can bring them
    // back by raising the count.
    RecordFilterCount = 0;
    DbErrorLevel = 0;
  }
  static void LoadFixture() {
    FileDialogPath = std::string(KV_TEST_DATA) + "route.pav";
    // The return value is 0 for a missing file too, so callers must also look at DbErrorLevel or
    // the record count.
    EXPECT_EQ(LoadPavFile(), 0);
  }
};

}  // namespace

TEST(PavFileName, RecognisedByItsLastThreeLetters) {
  struct Case {
    const char* name;
    bool pav;
  };
  // The dot is not needed and case does not matter, but the three letters must come last. A name
  // shorter than three letters is simply not a match.
  const Case cases[] = {{"route.pav", true}, {"ROADS.PAV", true}, {"roadsPav", true},
                        {"route.pav.sec", false}, {"pa", false}, {"roads.sec", false}};
  for (const Case& c : cases) EXPECT_EQ(IsPavFileName(c.name), c.pav) << c.name;
}

TEST_F(PavTest, FixtureLoadsWithItsPackedDateAndTime) {
  LoadFixture();
  EXPECT_EQ(DbErrorLevel, 0);
  // Stops the test here if the count is wrong, before the records are examined.
  ASSERT_EQ(RoadSectionCount, 2);
  const RoadSectionRecord& r = RoadSectionTable[0];
  EXPECT_EQ(r.NumID1, 501);
  EXPECT_EQ(r.NumID2, 2);
  EXPECT_EQ(TextOf(r.TxtID1), "PV-1");
  EXPECT_EQ(TextOf(r.Road), "FM 1960");
  EXPECT_EQ(TextOf(r.To), "End");
  EXPECT_FLOAT_EQ(r.FRfPost, 3.5f);
  EXPECT_FLOAT_EQ(r.FDiPost, 3.5f);
  EXPECT_FLOAT_EQ(r.TRfPost, 4.25f);
  EXPECT_EQ(r.Len, 47526);  // 3960.5 feet
  EXPECT_EQ(r.LW, 12);      // 3 feet becomes 12
  EXPECT_EQ(r.NL, 2);
  EXPECT_EQ(r.P, 'T');      // "AT"
  EXPECT_EQ(r.Set, 5);
  EXPECT_EQ(r.Svy, 47535);
  EXPECT_EQ(r.StartImage, 1800);
  EXPECT_EQ(r.EndImage, 9000);
  EXPECT_EQ(r.LN, 1);       // 0 becomes 1
  EXPECT_EQ(r.D, 'W');
  EXPECT_EQ(r.DD, 'D');
  EXPECT_FLOAT_EQ(r.PsiAvg, 3.25f);
  EXPECT_FLOAT_EQ(r.Pcr, 81.5f);
  EXPECT_EQ(TextOf(r.Comments), "pav comment");
  EXPECT_EQ(r.Fault2Avg, 15);
  EXPECT_EQ(r.TexLeft, 52);
  EXPECT_EQ(r.RutLeft, 125);
  EXPECT_EQ(r.RutCenter, 79);
  EXPECT_EQ(r.IriLeft, 123);
  EXPECT_EQ(r.IriRight, 145);
  EXPECT_EQ(r.Fault2Count, 4u);
  EXPECT_FLOAT_EQ(r.PsiRwp, 3.3f);
  EXPECT_EQ(r.Hri, 97);
  EXPECT_EQ(r.FaultAvg, 22);
  EXPECT_EQ(r.TexRight, 61);
  EXPECT_EQ(r.FaultCount, 6u);
  EXPECT_DOUBLE_EQ(r.StartLat, 0.5);
  EXPECT_DOUBLE_EQ(r.EndLon, -1.49);
  EXPECT_EQ(r.IriLow, 255);
  EXPECT_EQ(r.RutHigh, 700);
  EXPECT_EQ(r.FaultMed, 20);
  EXPECT_EQ(r.TexHigh, 334);
  EXPECT_EQ(r.TSta100, 50);
  EXPECT_FLOAT_EQ(r.Slab, 15.5f);
  EXPECT_FLOAT_EQ(r.CrossSlope, 2.5f);
  EXPECT_EQ(r.FaultingJointSlope, 24);  // every PAV record
  // 10273: month 1, day 2, 20 years after 1980; time 10:45.
  EXPECT_EQ(r.SurveyMonth, 1);
  EXPECT_EQ(r.SurveyDay, 2);
  // The year is split between a century flag and a two-digit year: 20 * 100 + 0 gives 2000.
  EXPECT_EQ(int(r.Flags[kCenturyFlag]) * 100 + r.SurveyYear, 2000);
  // Takes a field number and a record index and leaves the text in FieldText, here joining the
  // date and time of the record.
  FormatRecordField(44, 0);
  EXPECT_EQ(FieldText, "01/02/2000 10:45");

  const RoadSectionRecord& s = RoadSectionTable[1];
  EXPECT_EQ(s.P, 'A');  // empty
  EXPECT_EQ(s.D, 'N');
  EXPECT_EQ(s.DD, 'I');
  EXPECT_EQ(s.LN, 2);
  EXPECT_EQ(s.LW, 11);
  FormatRecordField(44, 1);
  EXPECT_EQ(FieldText, "05/17/1999 00:00");
}

TEST_F(PavTest, DirectionAndPavementLetters) {
  struct Case {
    const char* dir;
    char d, dd;
  };
  // A first letter W or S in either case gives 'D'; the other cases, the empty text included, give
  // 'I'. The letter keeps its case, so "sb" stores 's', and empty text stores 'N'.
  const Case cases[] = {{"WB", 'W', 'D'}, {"sb", 's', 'D'}, {"NB", 'N', 'I'}, {"", 'N', 'I'}, {"EB", 'E', 'I'}};
  for (const Case& c : cases) {
    StagingRoadSectionRecord = RoadSectionRecord{};
    FieldToken = c.dir;
    StorePavField(17);
    EXPECT_EQ(StagingRoadSectionRecord.D, c.d) << c.dir;
    EXPECT_EQ(StagingRoadSectionRecord.DD, c.dd) << c.dir;
  }
  struct PCase {
    const char* text;
    char p;
  };
  // "AT" is stored by its second letter, while "Ct" keeps its first. Empty text falls back to 'A'.
  for (PCase c : {PCase{"AT", 'T'}, PCase{"A", 'A'}, PCase{"", 'A'}, PCase{"Ct", 'C'}}) {
    FieldToken = c.text;
    StorePavField(11);
    EXPECT_EQ(StagingRoadSectionRecord.P, c.p) << c.text;
  }
  // The fixture's Clear does not touch the staging record, so the test resets it itself.
  StagingRoadSectionRecord = RoadSectionRecord{};
}

TEST_F(PavTest, PackedDatesOnEitherSideOf2000) {
  struct Case {
    int32_t packed;
    int year;
  };
  // The month takes the low 4 bits, the day the next 5 and the years since 1980 the rest. The last
  // case packs 3 + 9 * 16 + 45 * 512 = 23187, which is March 9, 2025.
  const Case cases[] = {{1 | (1 << 4) | (0 << 9), 1980}, {1 | (1 << 4) | (19 << 9), 1999},
                        {10273, 2000},                   {3 | (9 << 4) | (45 << 9), 2025}};
  for (const Case& c : cases) {
    StagingRoadSectionRecord = RoadSectionRecord{};
    FieldToken = std::to_string(c.packed);
    StorePavField(18);
    const RoadSectionRecord& r = StagingRoadSectionRecord;
    EXPECT_EQ(int(r.Flags[kCenturyFlag]) * 100 + r.SurveyYear, c.year) << c.packed;
    // The century must be carried into the flag: 2025 is stored as 20 and 25, not as 125 years
    // after 1900.
    EXPECT_GE(r.SurveyYear, 0);
    EXPECT_LE(r.SurveyYear, 99);
  }
  StagingRoadSectionRecord = RoadSectionRecord{};
}

TEST_F(PavTest, FiltersFromAnEarlierSetUpDoNotApply) {
  // A range from "502" to "502" on field 0 lets through just the record whose NumID1 is 502.
  RecordFilterTable.fields[0] = 0;
  RecordFilterTable.from[0] = "502";
  RecordFilterTable.to[0] = "502";
  RecordFilterCount = 1;
  LoadFixture();
  // A load without the filter argument takes both records even though a filter is set up.
  EXPECT_EQ(RoadSectionCount, 2);
  Clear();
  // Clear reset the count but left the filter's entries, so this makes the same filter active
  // again.
  RecordFilterCount = 1;
  FileDialogPath = std::string(KV_TEST_DATA) + "route.pav";
  LoadPavFile(kLoadWithFilters);
  ASSERT_EQ(RoadSectionCount, 1);
  EXPECT_EQ(RoadSectionTable[0].NumID1, 502);
}

TEST_F(PavTest, MissingFile) {
  FileDialogPath = "/nonexistent/route.pav";
  EXPECT_EQ(LoadPavFile(), 0);
  // The failure shows in the error level and text, not in the return value.
  EXPECT_EQ(DbErrorLevel, 2);
  EXPECT_EQ(DbErrorText, "ERROR. Cant open /nonexistent/route.pav");
}

TEST_F(PavTest, SavingAfterOpeningAPavFileProposesNoNameSoThePavFileStays) {
  kvtest::TempDir dir;
  const std::string& folder = dir.path();
  const std::string pav = folder + "route.pav";
  // Works on a copy, so the shared test data is not at risk when the save runs.
  kvtest::WriteFile(pav, kvtest::ReadFile(std::string(KV_TEST_DATA) + "route.pav"));
  const std::string dataPath = DataPath, name = RoadSectionDbName;
  DataPath = folder;
  RoadSectionDbName = "route.pav";
  RecordFiltersUsed = 0;  // no filtered load before
  ASSERT_EQ(OpenRoadSectionFile(), 0);
  ASSERT_GT(RoadSectionCount, 0);
  // The proposed name taken as it stands is a pattern, which saves nothing.
  script::Push("FILE =");
  SaveRoadSectionFile(nullptr);
  // The proposal is a pattern in the data folder instead of the opened name. Proposing "route.pav"
  // would let a plain confirmation replace the PAV file with another layout.
  EXPECT_EQ(FileDialogPath, folder + "*.sec");
  EXPECT_EQ(kvtest::ReadFile(pav), kvtest::ReadFile(std::string(KV_TEST_DATA) + "route.pav"));
  DataPath = dataPath;
  RoadSectionDbName = name;
}
