// The GPS point report of the marked records: its header and lines, the
// milepoints at the fixes, the endings without a position or a distance,
// the records that give no lines, the report name, and the distances of a
// long record against DistanceBetweenImages fix by fix.
#include "maps/gps_point_report.h"
#include "maps/services.h"
#include "platform/script.h"
#include "platform/text.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "app/report_dialogs.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "test_util.h"

#include <sys/stat.h>

#include <random>
#include <string>
#include <vector>

using namespace kv;

namespace {

struct Fix {
  int32_t image;
  double latitude, longitude;
};

// Set 5 the current set: images 1000 to 1990 every 10 images, 10 feet
// (120 inches) apart; each test gives the fixes and the records. Selecting
// set 5 succeeds and changes nothing; every other set cannot be loaded.
class GpsPointReportTest : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    savedImages_ = ImageDistanceTable;
    savedImageCount_ = ImageDistanceCount;
    savedGps_ = GpsTable;
    savedGpsCount_ = GpsCount;
    table_ = RoadSectionTable;
    count_ = RoadSectionCount;
    hooks_ = Program;
    Program.selectSet = [](int32_t set, int32_t) {
      selects_.push_back(set);
      if (set != 5) return 1;
      CurrentSet = 5;
      return 0;
    };
    Program.savePosition = [] { return ++saves_, 0; };
    Program.restorePosition = [] { return ++restores_, 0; };
    selects_.clear();
    saves_ = restores_ = 0;
    RoadSectionCount = 0;
    CurrentSet = 5;
    MetricUnits = 0;
    if (ImageDistanceTable.size() < size_t(ImageDistanceCapacity)) ImageDistanceTable.resize(size_t(ImageDistanceCapacity));
    ImageDistanceCount = 0;
    for (int32_t image = 1000; image <= 1990; image += 10)
      ImageDistanceTable[size_t(ImageDistanceCount++)] = {image, (image - 1000) * 12};
    if (GpsTable.size() < size_t(GpsCapacity)) GpsTable.resize(size_t(GpsCapacity));
    GpsCount = 0;
    GpsPointReportPath = dir_.path() + "GPSPOINTS.TXT";
  }
  void TearDown() override {
    Program = hooks_;
    ImageDistanceTable = savedImages_;
    ImageDistanceCount = savedImageCount_;
    GpsTable = savedGps_;
    GpsCount = savedGpsCount_;
    RoadSectionTable = table_;
    RoadSectionCount = count_;
    CurrentRecord = SelectionEndRecord = 0;
    CurrentSet = 0;
    SetLookupResults = {};
    GpsPointReportPath.clear();
    ScriptedTest::TearDown();
  }
  void SetFixes(const std::vector<Fix>& fixes) {
    GpsCount = 0;
    for (const Fix& f : fixes) GpsTable[size_t(GpsCount++)] = {f.image, f.latitude, f.longitude, 0.0f, "0.00"};
  }
  int32_t AddRecord(int32_t set, int32_t start, int32_t end, const char* road = "US 50", char dd = 'I') {
    RoadSectionRecord r;
    r.Set = set;
    r.StartImage = start;
    r.EndImage = end;
    r.Di = 4;
    r.Co = 12;
    SetTextMember(r.Road, road);
    r.DD = dd;
    r.NL = 2;
    r.FRfPost = 10.0f;
    r.TRfPost = 10.5f;
    r.FDiPost = 20.0f;
    r.TDiPost = 20.5f;
    RoadSectionTable[size_t(RoadSectionCount)] = r;
    return RoadSectionCount++;
  }
  std::string Report(int32_t first, int32_t last) {
    CurrentRecord = first;
    SelectionEndRecord = last;
    EXPECT_EQ(WriteGpsPointReport(), 0);
    return kvtest::ReadFile(GpsPointReportPath);
  }

  kvtest::TempDir dir_;
  static inline std::vector<int32_t> selects_;
  static inline int saves_ = 0, restores_ = 0;

 private:
  std::vector<ImageDistanceEntry> savedImages_;
  int32_t savedImageCount_ = 0;
  std::vector<GpsEntry> savedGps_;
  int32_t savedGpsCount_ = 0;
  std::vector<RoadSectionRecord> table_;
  int32_t count_ = 0;
  ProgramHooks hooks_;
};

TEST_F(GpsPointReportTest, EveryFixInsideARecordIsALineWithItsMilepointsAndPosition) {
  // Fixes before, at the start of, inside (between two distance entries)
  // and at the end of record 1, and after it.
  SetFixes({{990, 38.5, -121.5},
            {1000, 38.50012345, -121.49987654},
            {1035, 38.501, -121.499},
            {1100, 38.502, -121.498},
            {1110, 38.503, -121.497}});
  AddRecord(5, 1000, 1100);
  AddRecord(5, 1030, 1100, "SR 7", 'D');
  const std::string text = Report(0, 1);
  // 35 images are 420 inches; 100 images 1200 inches (0.01894 miles).
  EXPECT_EQ(text,
            "Di,Co,Road,Dir,NL,MP,Mile,Lat,Lon\n"
            "4,12,US 50,I,2,  10.000,  20.000,+38.50012345,-121.49987654\n"
            "4,12,US 50,I,2,  10.007,  20.007,+38.50100000,-121.49900000\n"
            "4,12,US 50,I,2,  10.019,  20.019,+38.50200000,-121.49800000\n"
            // Decreasing milepoints: from the larger post down; 5 images from the start.
            "4,12,SR 7,D,2,  10.499,  20.499,+38.50100000,-121.49900000\n"
            "4,12,SR 7,D,2,  10.487,  20.487,+38.50200000,-121.49800000\n");
  EXPECT_EQ(saves_, 1);
  EXPECT_EQ(restores_, 1);
  EXPECT_TRUE(script::Messages().empty());
}

TEST_F(GpsPointReportTest, NoPositionOrNoDistanceGiveTheirEndings) {
  // The fix at image 1050 comes after fixes more than 900 images later in
  // the table, where the position lookup cannot find it; the fix at 1960
  // lies after a break of the distance data; 1995 has no distance at all.
  SetFixes({{1960, 38.6, -121.4}, {1990, 38.61, -121.39}, {1050, 38.5, -121.5}, {1995, 38.62, -121.38}});
  ImageDistanceTable[size_t(90)] = {-1, -1};  // image 1900
  AddRecord(5, 1000, 2000);
  const std::string text = Report(0, 0);
  EXPECT_EQ(text,
            "Di,Co,Road,Dir,NL,MP,Mile,Lat,Lon\n"
            "4,12,US 50,I,2,NA,NA,NA,NA\n"
            "4,12,US 50,I,2,NA,NA,NA,NA\n"
            "4,12,US 50,I,2,  10.009,  20.009,NA,NA\n"
            "4,12,US 50,I,2,NA,NA,NA,NA\n");
}

TEST_F(GpsPointReportTest, ARecordWithoutADirectionLetterHasAnEmptyDirectionField) {
  // A record made without a direction letter holds a zero there: its lines
  // keep their nine fields and the file holds no NUL.
  SetFixes({{1000, 38.5, -121.5}});
  AddRecord(5, 1000, 1100, "US 50", '\0');
  const std::string text = Report(0, 0);
  EXPECT_EQ(text.find('\0'), std::string::npos);
  EXPECT_EQ(text, "Di,Co,Road,Dir,NL,MP,Mile,Lat,Lon\n"
                  "4,12,US 50,,2,  10.000,  20.000,+38.50000000,-121.50000000\n");
}

TEST_F(GpsPointReportTest, RecordsWithoutALoadableSetOrWithoutFixesGiveNoLines) {
  SetFixes({{1000, 38.5, -121.5}, {1500, 38.51, -121.49}});
  AddRecord(9, 1000, 1600);  // its set cannot be loaded
  AddRecord(5, 1100, 1400);  // no fix inside
  AddRecord(5, 1400, 1600);
  AddRecord(0, 1000, 1600);  // no set
  const std::string text = Report(0, 3);
  EXPECT_EQ(text, "Di,Co,Road,Dir,NL,MP,Mile,Lat,Lon\n4,12,US 50,I,2,  10.019,  20.019,+38.51000000,-121.49000000\n");
  EXPECT_EQ(selects_, std::vector<int32_t>{9});
  // With no record at all marked, the header alone.
  RoadSectionCount = 0;
  EXPECT_EQ(Report(0, 0), "Di,Co,Road,Dir,NL,MP,Mile,Lat,Lon\n");
}

TEST_F(GpsPointReportTest, ABadNameOrAFileThatCannotBeWrittenIsSaidAndWritesNothing) {
  AddRecord(5, 1000, 1100);
  for (const std::string name : {"", "a"}) {
    script::ClearMessages();
    GpsPointReportPath = name;
    EXPECT_EQ(WriteGpsPointReport(), 1);
    EXPECT_EQ(script::Messages(), std::vector<std::string>{"|ERROR. Invalid File Name for Report"});
  }
  script::ClearMessages();
  GpsPointReportPath = dir_.path() + "missing/GPS.TXT";
  EXPECT_EQ(WriteGpsPointReport(), 1);
  EXPECT_EQ(script::Messages(), std::vector<std::string>{"|ERROR. Cant open " + GpsPointReportPath + " "});
  EXPECT_EQ(saves_, 0);
  // A read-only report stays as it was.
  script::ClearMessages();
  GpsPointReportPath = dir_.path() + "OLD.TXT";
  kvtest::WriteFile(GpsPointReportPath, "old");
  chmod(GpsPointReportPath.c_str(), 0444);
  EXPECT_EQ(WriteGpsPointReport(), 1);
  EXPECT_EQ(kvtest::ReadFile(GpsPointReportPath), "old");
  EXPECT_EQ(script::Messages().size(), 1u);
}

// A long record over a table with distances that rise unevenly, a few
// images without entries and breaks: each line's milepoints are those of
// DistanceBetweenImages from the start image to the fix.
TEST_F(GpsPointReportTest, TheDistancesAreThoseOfDistanceBetweenImagesFixByFix) {
  std::mt19937 random(7);
  for (int round = 0; round < 6; ++round) {
    ImageDistanceCount = 0;
    int32_t distance = 0;
    for (int32_t image = 1000; image <= 9000; image += 1 + int32_t(random() % 9)) {
      if (round >= 3 && random() % 400 == 0) ImageDistanceTable[size_t(ImageDistanceCount++)] = {-1, -1};
      distance += 5 + int32_t(random() % 300);
      ImageDistanceTable[size_t(ImageDistanceCount++)] = {image, distance};
    }
    std::vector<Fix> fixes;
    for (int32_t image = 1003; image <= 9000; image += 1 + int32_t(random() % 20))
      fixes.push_back({image, 38.0 + image * 1e-5, -121.0 + image * 1e-5});
    // Round 2 lists its fixes out of order (a table that does not rise).
    if (round == 2) std::shuffle(fixes.begin() + 10, fixes.end(), random);
    SetFixes(fixes);
    RoadSectionCount = 0;
    const int32_t start = fixes[5].image + (round % 2);  // on a fix, or between two
    const int32_t record = AddRecord(5, start, 8500, "US 50", round % 2 ? 'D' : 'I');
    // Records after it in the report, starting a few images on and further.
    const int32_t second = AddRecord(5, start + 3, 6000, "US 50", 'I');
    const int32_t third = AddRecord(5, start + 2000, 9000, "US 50", 'I');
    auto linesOf = [&](int32_t rec) {
    const RoadSectionRecord& r = RoadSectionTable[size_t(rec)];
    std::string expected;
    for (int32_t i = 0; i < GpsCount; ++i) {
      const int32_t image = GpsTable[size_t(i)].image;
      if (image < r.StartImage || image > r.EndImage) continue;
      expected += "4,12,US 50," + std::string(1, r.DD) + ",2,";
      SetLookupResults.ImageIndex = 0;
      if (DistanceBetweenImages(r.StartImage, image) != 0) {
        expected += "NA,NA,NA,NA\n";
        continue;
      }
      ComputeMilepointAtDistance(SetLookupResults.DistanceResult / 12.0 / 5280.0, rec, 1);
      expected += Format("%8.3lf,%8.3lf,", SetLookupResults.Milepoint1, SetLookupResults.Milepoint2);
      if (InterpolateGpsAtImage(image, i) == 0)
        expected += Format("%+12.8lf,%+12.8lf\n", SetLookupResults.Latitude, SetLookupResults.Longitude);
      else
        expected += "NA,NA\n";
    }
    return expected;
    };
    const std::string expected = linesOf(record);
    std::string got;
    AppendGpsPointReportLines(record, got);
    EXPECT_EQ(got, expected) << "round " << round;
    // The report of the three, each start found from the one before.
    EXPECT_EQ(Report(record, third), kGpsPointReportHeader + expected + linesOf(second) + linesOf(third))
        << "round " << round;
  }
}

}  // namespace
