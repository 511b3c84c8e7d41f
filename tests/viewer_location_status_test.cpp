// The county table of "counties.txt" and the location status lines of a
// road-section record.
#include "platform/files.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "test_util.h"
#include "viewer/county_table.h"
#include "viewer/location_status.h"
#include "viewer/services.h"

#include <string>
#include <vector>

using namespace kv;

namespace {

TEST(Counties, TokensAreTakenTwoByTwoAndCut) {
  // A code loses its sign, is capped at 999 and becomes 0 when it has no digits; a name is cut to
  // 14 characters. An overlong token is still one token, so the pairs after it stay in step. The
  // Ctrl-Z text is written as two literals because the 6 would otherwise be read as part of the
  // hex escape.
  struct Case {
    const char* what;
    std::string text;
    std::vector<CountyEntry> want;
  } cases[] = {
      {"two lines", "17 Amber\n19 Brook\n", {{17, "Amber"}, {19, "Brook"}}},
      {"one line", "17 Amber 19 Brook", {{17, "Amber"}, {19, "Brook"}}},
      {"trailing blanks and line ends", "17 Amber\r\n19 Brook \r\n\r\n  ", {{17, "Amber"}, {19, "Brook"}}},
      {"an odd last token", "17 Amber 19", {{17, "Amber"}}},
      {"negative, large, letters", "-45 A 1200 B abc C", {{45, "A"}, {999, "B"}, {0, "C"}}},
      {"a name of 20 characters", "5 ABCDEFGHIJKLMNOPQRST", {{5, "ABCDEFGHIJKLMN"}}},
      {"the end at Ctrl-Z", "5 A\x1a" "6 B", {{5, "A"}}},
      {"a 400-character token", "7 " + std::string(400, 'x') + " " + std::string(400, '8') + " Odd",
       {{7, std::string(14, 'x')}, {999, "Odd"}}},
      {"nothing", "", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseCountyTable(c.text), c.want) << c.what;
  // The 1000th pair and every one after it are ignored.
  std::string many;
  // 1005 pairs named N0 to N1004: 999 are kept, so the last name is N998.
  for (int i = 0; i < 1005; ++i) many += std::to_string(i % 1000) + " N" + std::to_string(i) + "\n";
  const std::vector<CountyEntry> table = ParseCountyTable(many);
  ASSERT_EQ(table.size(), 999u);
  EXPECT_EQ(table.back().name, "N998");
}

// Gives each of the three places that are searched its own empty folder, with drive C mapped to a
// temporary one, so that no counties file of the machine is found. The table is a global and is
// cleared afterwards.
class CountyFiles : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    savedData_ = DataPath;
    savedProgram_ = ProgramFolder;
    DataPath = data.path();
    ProgramFolder = program.path();
    ResetDriveMap();
    SetDriveFolder('C', drive.path());
  }
  void TearDown() override {
    DataPath = savedData_;
    ProgramFolder = savedProgram_;
    ResetDriveMap();
    CountyTable.clear();
    ScriptedTest::TearDown();
  }
  kvtest::TempDir data, program, drive;
  std::string savedData_, savedProgram_;
};

TEST_F(CountyFiles, TheDataFolderThenTheProgramFolderThenDriveC) {
  // With no file in any place the load returns 1, the table is empty and a search gives -1.
  EXPECT_EQ(LoadCounties(), 1);
  EXPECT_TRUE(CountyTable.empty());
  EXPECT_EQ(FindCountyIndex(3), -1);
  // The files are added from the last place searched to the first and none is removed, so each new
  // name shows that its folder goes before the others.
  kvtest::WriteFile(drive.path() + "counties.txt", "3 Drive\n");
  EXPECT_EQ(LoadCounties(), 0);
  EXPECT_EQ(CountyTableName(FindCountyIndex(3)), "Drive");
  // The name in capitals is found as well.
  kvtest::WriteFile(program.path() + "COUNTIES.TXT", "3 Program\n");
  EXPECT_EQ(LoadCounties(), 0);
  EXPECT_EQ(CountyTableName(FindCountyIndex(3)), "Program");
  kvtest::WriteFile(data.path() + "counties.txt", "4 First 3 Data 3 Again\n");
  EXPECT_EQ(LoadCounties(), 0);
  // Two entries of one code: the first is found.
  EXPECT_EQ(FindCountyIndex(3), 1);
  EXPECT_EQ(CountyTableName(1), "Data");
  // An index past the end gives an empty name instead of failing.
  EXPECT_EQ(CountyTableName(7), "");
  // A file that went away leaves the table empty.
  RemoveFile(data.path() + "counties.txt");
  RemoveFile(program.path() + "COUNTIES.TXT");
  RemoveFile(drive.path() + "counties.txt");
  EXPECT_EQ(LoadCounties(), 1);
  EXPECT_TRUE(CountyTable.empty());
}

// Each load of a road-section file reads the counties beside it.
TEST_F(CountyFiles, LoadingTheSampleDatabaseNamesItsCounties) {
  kvtest::TempDir folder;
  ASSERT_EQ(kvtest::CopySample(folder.path() + "sample"), 0);
  // The counties file is searched in DataPath first, so this must point into the copied sample
  // before the load.
  DataPath = folder.path() + "sample/DATA/";
  FileDialogPath = DataPath + "SAMPLE.sec";
  RoadSectionCount = 0;
  ASSERT_EQ(LoadRoadSectionFile(0), 0);
  EXPECT_EQ(CountyTableName(FindCountyIndex(12)), "Alder");
  EXPECT_EQ(CountyTableName(FindCountyIndex(31)), "Cedar_Hollow");
  // The records are wiped while the count still tells how many there are; it is set to 0 after
  // that.
  for (int32_t i = 0; i < RoadSectionCount; ++i) RoadSectionTable[size_t(i)] = RoadSectionRecord{};
  RoadSectionCount = 0;
}

RoadSectionRecord ViewerLocationStatusRecord(int di, int co, const char* road, char dd, int ln) {
  RoadSectionRecord r;
  r.Di = uint8_t(di);
  r.Co = uint8_t(co);
  SetTextMember(r.Road, road);
  r.DD = dd;
  r.LN = uint8_t(ln);
  return r;
}

TEST(LocationLines, TheIdentificationAndOffsetLines) {
  EXPECT_EQ(LocationIdentificationLine(ViewerLocationStatusRecord(1, 16, "A-7", 'N', 2), false), "Di:1 Co:16 Road:A-7 Dir:N Ln:2 ");
  // A district, county or lane of 0 is left out of the line together with its label.
  EXPECT_EQ(LocationIdentificationLine(ViewerLocationStatusRecord(0, 0, "B-12", 'E', 0), false), "Road:B-12 Dir:E ");
  // The last argument only adds a second blank after the road.
  EXPECT_EQ(LocationIdentificationLine(ViewerLocationStatusRecord(1, 16, "A-7", 'N', 2), true), "Di:1 Co:16 Road:A-7  Dir:N Ln:2 ");
  // The second value appears last, as Mile, and the third before it, as MP. In metric the third is
  // the one shown as KM, and the second does not appear.
  EXPECT_EQ(LocationOffsetLine(264.0, 10.05, 3.25, false), "Offset:264.0 ft MP:3.250   Mile:10.050 ");
  // 5280 ft: 1609.349 metres, the offset in kilometres, then the district post.
  EXPECT_EQ(LocationOffsetLine(5280.0, 0.0, 4.5, true), "Offset:1609.3 mt KP:1.609   KM:4.500 ");
}

class LocationStatus : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    RoadSectionCount = 2;
    RoadSectionTable[0] = ViewerLocationStatusRecord(1, 16, "A-7", 'N', 2);
    RoadSectionTable[0].StartImage = 1000;
    // Both pairs of posts run from 2.0 to 4.0, so an image one mile into the record is at 3.000 in
    // either.
    RoadSectionTable[0].FRfPost = RoadSectionTable[0].FDiPost = 2.0f;
    RoadSectionTable[0].TRfPost = RoadSectionTable[0].TDiPost = 4.0f;
    RoadSectionTable[1] = ViewerLocationStatusRecord(0, 0, "B-12", 'E', 0);
    SelectionEndRecord = 0;
    // One image every 10 feet from image 1000.
    ImageDistanceCount = 0;
    // Distances are in inches: 120 an image is 10 feet.
    for (int k = 0; k < 1000; ++k) ImageDistanceTable[size_t(ImageDistanceCount++)] = {1000 + k, 120 * k};
    MetricUnits = 0;
  }
  void TearDown() override {
    RoadSectionCount = 0;
    RoadSectionTable[0] = RoadSectionTable[1] = RoadSectionRecord{};
    SelectionEndRecord = 0;
    ImageDistanceCount = 0;
    MetricUnits = 0;
    LocationStatusLine1.clear();
    LocationStatusLine2.clear();
    ScriptedTest::TearDown();
  }
};

TEST_F(LocationStatus, TheLinesOfTheSelectionEndRecord) {
  // Image 1528 is 528 images after the start, 5280 feet or one mile, which makes both posts 2.0 +
  // 1.0. The record used is SelectionEndRecord, 0 here.
  FormatLocationStatus(1, 1528);  // the record argument is not used
  EXPECT_EQ(LocationStatusLine1, "Di:1 Co:16 Road:A-7 Dir:N Ln:2 ");
  EXPECT_EQ(LocationStatusLine2, "Offset:5280.0 ft MP:3.000   Mile:3.000 ");
  MetricUnits = 1;
  FormatLocationStatus(0, 1528);
  // The first 31 characters end at "KM:", so the figure after it is not compared.
  EXPECT_EQ(LocationStatusLine2.substr(0, 31), "Offset:1609.3 mt KP:1.609   KM:");
  // An image before the record's start: only the first line is built anew.
  SelectionEndRecord = 1;
  RoadSectionTable[1].StartImage = 1500;
  FormatLocationStatus(0, 1200);
  EXPECT_EQ(LocationStatusLine1, "Road:B-12 Dir:E ");
  EXPECT_EQ(LocationStatusLine2.substr(0, 31), "Offset:1609.3 mt KP:1.609   KM:");

  // These two take the record from their argument, and -1 empties their line. The second one
  // writes the form with two blanks after the road.
  FormatRecordLocationStatus(0);
  EXPECT_EQ(RecordStatusLine, "Di:1 Co:16 Road:A-7 Dir:N Ln:2 ");
  FormatRecordLocationStatus(-1);
  EXPECT_EQ(RecordStatusLine, "");
  FormatCurrentLocationStatus(1);
  EXPECT_EQ(CurrentStatusLine, "Road:B-12  Dir:E ");
  FormatCurrentLocationStatus(-1);
  EXPECT_EQ(CurrentStatusLine, "");
}

}  // namespace
