// Merge and fill between road-section files.
#include "shell/folders.h"
#include "platform/files.h"
#include "platform/text.h"
#include "shell/db_messages.h"
#include "roaddb/fields.h"
#include "roaddb/merge_fill.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"
#include "setdata/services.h"
#include "test_util.h"

#include <cmath>
#include <vector>

using namespace kv;

namespace {

// Checks two operations on road-section files: MergeSecFile, which brings a file's records into
// RoadSectionTable, and FillDbFromSecFile, which completes a file's records from that table. A
// test lays out the table with Table, writes a file with WriteSec, points FileDialogPath at it and
// runs the operation. Results come back through globals such as DbErrorLevel, through scripted
// messages and through files under DataPath, which SetUp moves to a temporary folder. ReadBack
// loads a file into the same table, so checks on the table must come before it and Table after it.
class MergeFillTest : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    InitFieldCaptions();
    savedData_ = DataPath;
    DataPath = dir_.path();
    Clear();
    // The same set number as the table records of the fill tests. A completed fill leaves it at 0,
    // so it has to be set again for each test.
    CurrentSet = 5;
    // The loop below writes indexes 0 to 20000, so the table must have its full capacity first. It
    // is only ever grown here.
    if (ImageDistanceTable.size() < size_t(ImageDistanceCapacity)) ImageDistanceTable.resize(size_t(ImageDistanceCapacity));
    // Distances are in inches: image 5808 lies at 69696, which is 5808 feet or 1.1 miles.
    for (int32_t k = 0; k <= 20000; ++k) ImageDistanceTable[size_t(k)] = {k, k * 12};  // one image per foot
    ImageDistanceCount = 20001;
    FillPreviousSection = FillPreviousSectionValues{};
  }
  void TearDown() override {
    Clear();
    CurrentSet = 0;
    ImageDistanceCount = 0;
    DataPath = savedData_;
    ScriptedTest::TearDown();
  }
  // Resets the first 20 slots, the same range WriteSec saves and restores. A test that used higher
  // slots would leave records behind for the next one.
  static void Clear() {
    for (int i = 0; i < 20; ++i) RoadSectionTable[size_t(i)] = RoadSectionRecord{};
    RoadSectionCount = 0;
    CurrentRecord = SelectionEndRecord = 0;
  }
  static RoadSectionRecord Rec(int set, int32_t start, int32_t end, float from, float to, const char* road = "FM 1960 EAST") {
    RoadSectionRecord r;
    r.Set = set;
    r.StartImage = start;
    r.EndImage = end;
    // Agrees with the image table of SetUp, 12 inches to an image: images 1000 to 2000 give 12000.
    // Equal start and end images give a survey length of 0.
    r.Svy = (end - start) * 12;
    r.FDiPost = from;
    r.TDiPost = to;
    r.DD = 'I';
    r.Co = 3;
    r.Di = 12;
    SetTextMember(r.Road, road);
    return r;
  }
  // Writes the records as a road-section file in the mode.
  std::string WriteSec(const std::string& name, const std::vector<RoadSectionRecord>& recs, int mode) {
    const int32_t keptCount = RoadSectionCount;
    // FormatSecRecord takes a table index, so each record has to pass through the table. The slots
    // are kept and put back, which lets a test call Table before WriteSec.
    std::vector<RoadSectionRecord> kept(RoadSectionTable.begin(), RoadSectionTable.begin() + 20);
    std::string text;
    for (size_t i = 0; i < recs.size(); ++i) {
      // Slot 15 is only a work place; the formatted text arrives in SecLine and is appended before
      // the next record overwrites it.
      RoadSectionTable[15] = recs[i];
      FormatSecRecord(15, mode);
      text += SecLine;
    }
    std::copy(kept.begin(), kept.end(), RoadSectionTable.begin());
    RoadSectionCount = keptCount;
    kvtest::WriteFile(dir_.path() + name, text);
    return dir_.path() + name;
  }
  // Fills from slot 0 and sets the count, but does not reset slots past the new records.
  static void Table(const std::vector<RoadSectionRecord>& recs) {
    for (size_t i = 0; i < recs.size(); ++i) RoadSectionTable[i] = recs[i];
    RoadSectionCount = int32_t(recs.size());
  }
  // Replaces the whole table with the file's records and returns copies, so the result stays valid
  // after the table changes again.
  static std::vector<RoadSectionRecord> ReadBack(const std::string& path) {
    Clear();
    FileDialogPath = path;
    LoadRoadSectionFile(0, kLoadWithoutFilters);
    return std::vector<RoadSectionRecord>(RoadSectionTable.begin(), RoadSectionTable.begin() + RoadSectionCount);
  }
  static bool Said(const std::string& part) {
    for (const std::string& m : script::Messages())
      if (m.find(part) != std::string::npos) return true;
    return false;
  }

  kvtest::TempDir dir_;
  std::string savedData_;
};

TEST_F(MergeFillTest, MergeFillsRecordsWithoutSetAndAppends) {
  // The first record has no set and the same posts as the file's first record, so it can take over
  // that record's values. The other two already have a set and differ from the file by 400 and 100
  // start images.
  Table({Rec(0, 0, 0, 1, 2), Rec(12, 1000, 2000, 2, 3), Rec(12, 3000, 4000, 3, 4)});
  // Reports another run left under the fixed names: neither printed nor touched.
  kvtest::WriteFile(DataPath + "tmp1.tmp", "another run's merged report\r");
  kvtest::WriteFile(DataPath + "tmp.tmp", "another run's report\r");
  FileDialogPath = WriteSec("m.sec",
                            {Rec(3, 10, 20, 1, 2), Rec(12, 1400, 2000, 2, 3), Rec(12, 3100, 4000, 3, 4),
                             Rec(4, 50, 60, 4, 5)},
                            kSecFull);
  // The answer must be queued before the call, because the merge asks for it while running.
  script::Push("ANSWER YES");
  MergeSecFile();
  EXPECT_EQ(DbErrorLevel, 0);
  // Three records were in the table and one of the file's four is appended.
  ASSERT_EQ(RoadSectionCount, 4);
  EXPECT_EQ(RoadSectionTable[0].Set, 3);                // merged: the table had no set
  EXPECT_EQ(RoadSectionTable[1].StartImage, 1000);      // 400 images later: different, not merged
  EXPECT_EQ(RoadSectionTable[2].StartImage, 3000);      // within the rule: neither
  EXPECT_EQ(RoadSectionTable[3].Set, 4);                // appended
  EXPECT_TRUE(Said("Records Merged:2"));
  EXPECT_EQ(kvtest::ReadFile(DataPath + "tmp1.tmp"), "another run's merged report\r");
  EXPECT_EQ(kvtest::ReadFile(DataPath + "tmp.tmp"), "another run's report\r");
  EXPECT_TRUE(kvtest::TempFilesBeside(DataPath + "tmp1.tmp").empty());
  EXPECT_TRUE(kvtest::TempFilesBeside(DataPath + "tmp.tmp").empty());
}

TEST_F(MergeFillTest, MergeStopsAtABadLine) {
  Table({Rec(0, 0, 0, 1, 2)});
  FileDialogPath = dir_.path() + "bad.sec";
  // Three values stand between the delimiters, which is the number the error text reports.
  kvtest::WriteFile(FileDialogPath, "!1!2!3!\n");
  script::Push("ANSWER YES");
  MergeSecFile();
  EXPECT_EQ(DbErrorLevel, 1);
  EXPECT_NE(DbErrorText.find("ERROR. Invalid number of data fields (3)"), std::string::npos);
  EXPECT_EQ(RoadSectionTable[0].Set, 0);
}

TEST_F(MergeFillTest, MergeAnsweredNoDoesNothing) {
  Table({Rec(0, 0, 0, 1, 2)});
  // The file's record has the same posts as the table's record without a set, so only the answer
  // keeps it from being merged.
  FileDialogPath = WriteSec("m.sec", {Rec(3, 10, 20, 1, 2)}, kSecFull);
  script::Push("ANSWER NO");
  MergeSecFile();
  // A refusal is not reported as an error.
  EXPECT_EQ(DbErrorLevel, 0);
  EXPECT_EQ(RoadSectionTable[0].Set, 0);
}

TEST_F(MergeFillTest, FillExactApproximateJoinedAndUnmatched) {
  RoadSectionRecord source = Rec(5, 0, 5808, 1.0f, 2.0f);
  // The posts span 1 mile but the survey length is 1.1 miles, so an offset taken from the posts
  // must be stretched by 1.1 to find its image.
  source.Svy = int32_t(5280 * 12 * 1.1);
  source.FiNu = 77;
  // The second record is on a road that no target names, so it must end up in the list of unused
  // source records.
  Table({source, Rec(5, 8000, 9000, 7, 8, "OTHER")});
  // The start post is off by 0.0005 miles and the road is a shorter, lower-case form of the
  // source's name; it must still count as exact.
  RoadSectionRecord exact = Rec(0, 0, 0, 1.0005f, 2.0f, "fm 1960");
  RoadSectionRecord first = Rec(0, 0, 0, 1.2f, 1.6f, "FM 1960");
  // Starts at post 1.6, where the section before it ends, to exercise the joining of neighbours.
  RoadSectionRecord second = Rec(0, 0, 0, 1.6f, 1.9f, "FM 1960");
  RoadSectionRecord none = Rec(0, 0, 0, 1.2f, 1.6f, "NOWHERE");
  for (RoadSectionRecord* r : {&exact, &first, &second, &none}) r->Svy = 0;
  const std::string path = WriteSec("target.sec", {exact, first, second, none}, kSecBlankToVan);
  FileDialogPath = path;
  FillDbFromSecFile();
  EXPECT_EQ(DbErrorLevel, 0);
  EXPECT_TRUE(Said("Total Recs=4. Exact matches=1. Approx=2 NoMatches=1"));
  // An unmatched record is reported in the messages and the error file, while DbErrorLevel stays
  // 0.
  EXPECT_TRUE(Said("ERRORS FOUND"));
  EXPECT_NE(kvtest::ReadFile(DataPath + "FillDatabaseRecs.err").find("Cant find Match for: Co:3 Road:NOWHERE"),
            std::string::npos);
  const std::string used = kvtest::ReadFile(DataPath + "Records_From_Source_Used_to_Fill_Target_Database.txt");
  const std::string unused = kvtest::ReadFile(DataPath + "Records_From_Source_Not_Used_to_Fill_Target_Database.txt");
  EXPECT_NE(used.find("!FM 1960 EAST!"), std::string::npos);
  EXPECT_NE(unused.find("!OTHER!"), std::string::npos);
  EXPECT_EQ(used.find("!OTHER!"), std::string::npos);
  EXPECT_EQ(CurrentSet, 0);

  std::vector<RoadSectionRecord> out = ReadBack(path);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0].Set, 5);
  EXPECT_EQ(out[0].StartImage, 0);
  EXPECT_EQ(out[0].EndImage, 5808);
  EXPECT_EQ(out[0].FiNu, 77);
  // 0.2 and 0.6 mi into the source, scaled by its survey length: 1161.6 and 3484.8 ft.
  EXPECT_NEAR(out[1].StartImage, 1161, 1);
  EXPECT_NEAR(out[1].EndImage, 3484, 1);
  EXPECT_EQ(out[1].Set, 5);
  // The length comes from the posts without scaling, 0.4 miles or about 25344 inches. The survey
  // length follows the images instead: 2323 images make 27876 inches, about 1.1 times as much.
  EXPECT_EQ(out[1].Len, int32_t(0.4f * 63360));
  EXPECT_NEAR(out[1].Svy, (out[1].EndImage - out[1].StartImage) * 12, 12);
  EXPECT_EQ(out[2].StartImage, out[1].EndImage);  // joined to the previous section
  EXPECT_EQ(out[3].Set, 0);
}

TEST_F(MergeFillTest, FillWithABadLineLeavesTheFileAsItWas) {
  Table({Rec(5, 0, 5280, 1.0f, 2.0f)});
  const std::string path = WriteSec("target.sec", {Rec(0, 0, 0, 1.0f, 2.0f)}, kSecBlankToVan);
  // A good record precedes the bad line, so a fill that wrote records as it went would change the
  // file and fail the comparison below.
  const std::string before = kvtest::ReadFile(path) + "!1!2!3!\n";
  kvtest::WriteFile(path, before);
  FileDialogPath = path;
  FillDbFromSecFile();
  EXPECT_EQ(DbErrorLevel, 1);
  EXPECT_NE(DbErrorText.find("ERROR. Invalid number of data fields (3)"), std::string::npos);
  EXPECT_EQ(kvtest::ReadFile(path), before);
  EXPECT_NE(kvtest::ReadFile(DataPath + "FillDatabaseRecs.err").find("Invalid number of data fields"),
            std::string::npos);
}

TEST_F(MergeFillTest, FillWithPostsTooFarApartForInchesKeepsWhatCannotBeComputed) {
  // Across two records: the offset to the start post holds no inch count,
  // so no image is calculated for it and the section stays unfilled.
  RoadSectionRecord across = Rec(0, 0, 0, 1e29f, 2e30f, "FM 1960");
  // Within one record: the images are found, the length from the posts does
  // not fit and the section keeps its own.
  RoadSectionRecord within = Rec(0, 0, 0, 1e20f, 1e29f, "FM 1960");
  for (RoadSectionRecord* r : {&across, &within}) r->Svy = 0;
  within.Len = 1234;
  const std::string path = WriteSec("target.sec", {across, within}, kSecBlankToVan);
  // Takes the length as the file gives it back, not the 1234 set above. This has to precede Table,
  // since ReadBack clears the table.
  const int32_t lengthInFile = ReadBack(path)[1].Len;
  // The first target runs from 1e29 to 2e30 and so crosses the boundary at 1e30. The second ends
  // at 1e29, a tenth of the way into the first source record.
  Table({Rec(5, 0, 5808, 0.0f, 1e30f), Rec(5, 8000, 9000, 1e30f, 3e30f)});
  FileDialogPath = path;
  FillDbFromSecFile();
  EXPECT_EQ(DbErrorLevel, 0);
  const std::string errors = kvtest::ReadFile(DataPath + "FillDatabaseRecs.err");
  EXPECT_NE(errors.find("3. Cant Calculate Image"), std::string::npos) << errors;
  EXPECT_NE(errors.find("Length from the mile posts does not fit; its length is kept."), std::string::npos) << errors;
  std::vector<RoadSectionRecord> out = ReadBack(path);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].Set, 0);
  EXPECT_EQ(out[1].Set, 5);
  // 1e29 miles times 63360 is far beyond a 32-bit length, so the old value must survive.
  EXPECT_EQ(out[1].Len, lengthInFile);
  EXPECT_LE(out[1].StartImage, out[1].EndImage);
}

TEST_F(MergeFillTest, FillOfAMissingFileIsAnError) {
  FileDialogPath = dir_.path() + "none.sec";
  FillDbFromSecFile();
  EXPECT_EQ(DbErrorLevel, 1);
  EXPECT_NE(DbErrorText.find("ERROR. Cant open"), std::string::npos);
}

}  // namespace
