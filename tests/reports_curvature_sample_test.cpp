// The curvature reports on the sample survey: the bend of set 1's road on
// US 50 (in its GPS track, so in the headings of gyro2) and the crest its
// gyro holds are found with their radius and K.
#include "platform/files.h"
#include "platform/text.h"
#include "reports/curvature.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "sample_suite.h"
#include "test_util.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

using namespace kv;

namespace {

std::vector<std::vector<std::string>> ReportRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::vector<std::string> row;
    std::string w;
    while (f >> w) row.push_back(w);
    rows.push_back(row);
  }
  return rows;
}

class SampleCurvature : public kvtest::SampleSuite {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    savedData_ = DataPath;
    savedSet_ = SetPath;
    ASSERT_TRUE(LoadSampleDatabase());
    CurrentRecord = 0;
    SelectionEndRecord = RoadSectionCount - 1;
    CurrentSet = 0;
    QuietSetLoad = 1;
    MetricUnits = 0;
    // The passes are run here without their command, which clears the
    // error flags first.
    CurvatureErrorFlags = {};
  }
  void TearDown() override {
    QuietSetLoad = 0;
    CurvatureErrorFlags = {};
    SelectSet(0, 1);
    for (int32_t i = 0; i < RoadSectionCount; ++i) RoadSectionTable[size_t(i)] = RoadSectionRecord{};
    RoadSectionCount = 0;
    DataPath = savedData_;
    SetPath = savedSet_;
    ScriptedTest::TearDown();
  }
  std::string savedData_, savedSet_;
};

}  // namespace

TEST_F(SampleCurvature, TheBendOfUs50) {
  EXPECT_EQ(CurvatureHorizontalPass1(), 0);
  EXPECT_EQ(CurvatureHorizontalPass2(), 0);
  FileDialogPath = DataPath + "horizontal.txt";
  EXPECT_EQ(ReportHorizontalCurvature(), 0);
  EXPECT_EQ(CurvatureErrorFlags.horizontal, 0);
  const std::string report = kvtest::ReadFile(FileDialogPath);
  // The road turns 0.33 rad over 990 ft of records 6 and 7 (a radius of
  // 3000 ft). gyro2 takes its headings from the set's heading table, which
  // holds the bearing of the chord from each GPS fix to the next, 10 frames
  // on, stamped with the later fix: the turn reaches the table 5 frames
  // (55 ft) late, its corners rounded over 10 frames. So the gyro finds the
  // bend a little later and a little shorter than the road has it: over
  // 979 ft from milepoint 11.731 to 11.917, 17.6 degrees of its 18.9, a
  // radius of 3192.1 ft (the radius the report gives for its length and
  // angle, 979 / (2 pi) x 360 / 17.57).
  const double roadDegrees = 0.33 * 57.29577951308232;
  bool found = false;
  for (const std::vector<std::string>& row : ReportRows(report)) {
    ASSERT_EQ(row.size(), 17u) << report;
    if (row[3] != "11.731") continue;
    found = true;
    EXPECT_EQ(row[0] + " " + row[1] + " " + row[2], "4 US_50 I");
    EXPECT_EQ(row[5], "11.917");
    EXPECT_NEAR(ParseDouble(row[11]), 3192.1, 0.5);
    EXPECT_EQ(row[12], "17.6");
    EXPECT_EQ(row[13], "979");
    // The bend as the road has it, within what the GPS spacing blurs: most
    // of its angle, and a radius a few percent above its 3000 ft.
    EXPECT_GT(ParseDouble(row[12]), 0.9 * roadDegrees);
    EXPECT_NEAR(ParseDouble(row[11]), 3000.0, 0.08 * 3000.0);
    EXPECT_NEAR(ParseDouble(row[11]), ParseDouble(row[13]) / (2 * M_PI) * 360.0 / ParseDouble(row[12]),
                10.0);  // the angle shown to a tenth
    // The largest lean of the van over the bend (its roll, from the gyro file).
    double lean = 0;
    for (int f = 2622; f <= 2712; ++f) lean = std::max(lean, std::fabs(0.6 * std::sin(2 * M_PI * f / 700.0)));
    EXPECT_EQ(row[14], FormatFixed(lean, 2));
    // The records of the stretch it lies in: set 1's records follow one
    // another, so the stretch holds all 20 of US 50.
    EXPECT_EQ(row[15] + " " + row[16], "1 20");
  }
  EXPECT_TRUE(found) << report;
}

TEST_F(SampleCurvature, TheCrestOfUs50) {
  EXPECT_EQ(CurvatureVertical(), 0);
  FileDialogPath = DataPath + "vertical.txt";
  EXPECT_EQ(ReportVerticalCurvature(), 0);
  EXPECT_EQ(CurvatureErrorFlags.vertical, 0);
  const std::string report = kvtest::ReadFile(FileDialogPath);
  // The crest of record 10: from +2 % to -2 % over 880 ft, K 220.
  bool found = false;
  for (const std::vector<std::string>& row : ReportRows(report)) {
    ASSERT_EQ(row.size(), 15u) << report;
    if (row[12] != "2.000") continue;
    found = true;
    EXPECT_EQ(row[0] + " " + row[1] + " " + row[2], "4 US_50 I");
    EXPECT_EQ(row[3] + " " + row[5], "12.885 13.052");
    // The gyro keeps its pitch in thousandths of a degree: 2 % is 1.146
    // degrees, which gives back 2.0004 %, so K comes out a hair below 220.
    EXPECT_NEAR(ParseDouble(row[11]), 220.0, 0.15);
    EXPECT_EQ(row[13], "-2.000");
    EXPECT_EQ(row[14], "880");
  }
  EXPECT_TRUE(found) << report;
}
