// The curvature reports: the heading peaks of the gyro curve files, the
// turning-run scan and the horizontal and vertical candidates, the joining
// of the horizontal pieces, both reports and their commands.
#include "platform/files.h"
#include "platform/script.h"
#include "platform/text.h"
#include "reports/curvature.h"
#include "reports/services.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"
#include "setdata/heading_peaks.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "test_util.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <sstream>
#include <vector>

using namespace kv;

namespace {

// --- Heading peaks.

std::vector<float> Peaks(const std::vector<float>& in) {
  std::vector<float> out(in.size(), -7.0f);
  ExtractPeaks(in.data(), out.data(), int32_t(in.size()));
  return out;
}

// The nonzero outputs as (index, value).
std::vector<std::pair<int, float>> NonZero(const std::vector<float>& out) {
  std::vector<std::pair<int, float>> r;
  for (size_t i = 0; i < out.size(); ++i)
    if (out[i] != 0.0f) r.push_back({int(i), out[i]});
  return r;
}

// A curve of n samples at base with the given samples set.
std::vector<float> Curve(int n, float base, std::vector<std::pair<int, float>> at) {
  std::vector<float> c(size_t(n), base);
  for (auto [i, v] : at) c[size_t(i)] = v;
  return c;
}

// A hump: ramps from 0 up to top over samples from..top, then back down to 0 at to.
void Ramp(std::vector<float>& c, int from, int to, float a, float b) {
  for (int i = from; i <= to; ++i) c[size_t(i)] = a + (b - a) * float(i - from) / float(to - from);
}

}  // namespace

TEST(HeadingPeaks, OnePeakPerExcursion) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<float> in;
    std::vector<std::pair<int, float>> peaks;
  };
  std::vector<Case> cases;
  cases.push_back({"inside the band, both edges included", {0.25f, -0.25f, 0.1f, 0.0f, -0.2f, 0.25f}, {}});
  {
    // A hump to 1.0 with two equal tops: the peak lies at the first.
    std::vector<float> c(30, 0.0f);
    Ramp(c, 2, 10, 0.0f, 1.0f);
    c[11] = 1.0f;
    Ramp(c, 11, 20, 1.0f, 0.0f);
    cases.push_back({"a hump", c, {{10, 1.0f}}});
  }
  {
    // From 1.0 down to 0.7 more than 10 samples after the top, up to 0.85.
    std::vector<float> c(60, 0.0f);
    Ramp(c, 0, 5, 0.0f, 1.0f);
    Ramp(c, 5, 20, 1.0f, 0.7f);
    Ramp(c, 20, 25, 0.7f, 0.85f);
    Ramp(c, 25, 35, 0.85f, 0.0f);
    cases.push_back({"a second hump", c, {{5, 1.0f}, {25, 0.85f}}});
  }
  {
    // The dip to 0.7 comes within 10 samples of the top; the climb passes 1.0.
    std::vector<float> c(40, 0.0f);
    Ramp(c, 0, 5, 0.0f, 1.0f);
    Ramp(c, 5, 9, 1.0f, 0.7f);
    Ramp(c, 9, 14, 0.7f, 1.2f);
    Ramp(c, 14, 24, 1.2f, 0.0f);
    cases.push_back({"a re-rise within 10 samples", c, {{14, 1.2f}}});
  }
  {
    // A negative second hump: down to -1.0, back up to -0.7, down to -0.85.
    std::vector<float> c(60, 0.0f);
    Ramp(c, 0, 5, 0.0f, -1.0f);
    Ramp(c, 5, 20, -1.0f, -0.7f);
    Ramp(c, 20, 25, -0.7f, -0.85f);
    Ramp(c, 25, 35, -0.85f, 0.0f);
    cases.push_back({"a second dip", c, {{5, -1.0f}, {25, -0.85f}}});
  }
  {
    std::vector<float> c(20, 0.0f);
    Ramp(c, 5, 15, 0.0f, 0.9f);
    Ramp(c, 15, 19, 0.9f, 0.6f);
    cases.push_back({"the curve ends outside the band", c, {{15, 0.9f}}});
  }
  // The sample that ends the positive excursion lies below -0.25 but starts
  // the negative one only at the next sample, still below the band.
  cases.push_back({"a jump across both bands", Curve(8, 0.0f, {{1, 0.8f}, {2, -0.6f}, {3, -0.5f}}),
                   {{1, 0.8f}, {3, -0.5f}}});
  cases.push_back({"a jump back into the band", Curve(8, 0.0f, {{1, 0.8f}, {2, -0.6f}}), {{1, 0.8f}}});
  cases.push_back({"the first sample outside the band", Curve(6, 0.0f, {{0, 0.5f}, {1, 0.4f}}), {{0, 0.5f}}});
  cases.push_back({"a missing sample inside an excursion",
                   Curve(10, 0.0f, {{2, 0.5f}, {3, nan}, {4, 0.9f}, {5, 0.6f}}), {{4, 0.9f}}});
  cases.push_back({"missing samples at the start", Curve(6, 0.0f, {{0, nan}, {1, 0.7f}}), {{1, 0.7f}}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NonZero(Peaks(c.in)), c.peaks);
  }
  float untouched = 3.0f;
  ExtractPeaks(nullptr, &untouched, 0);
  EXPECT_EQ(untouched, 3.0f);
}

namespace {

// --- A survey in memory: records, the image-distance table (11 ft a
// frame), the gyro table and the work files in a folder of their own.

class Curvature : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    savedData_ = DataPath;
    savedSet_ = SetPath;
    DataPath = SetPath = dir_.path();
    std::filesystem::create_directories(dir_.path() + "1");
    CurrentSet = 1;
    MetricUnits = 0;
    GpsCount = 0;
    GyroCount = 0;
    ImageDistanceCount = 0;
    RoadSectionCount = 0;
    CurrentRecord = SelectionEndRecord = 0;
    CurvatureErrorFlags = {};
  }
  void TearDown() override {
    for (int32_t i = 0; i < 8; ++i) RoadSectionTable[size_t(i)] = RoadSectionRecord{};
    RoadSectionCount = 0;
    GyroCount = ImageDistanceCount = GpsCount = 0;
    CurrentSet = 0;
    CurvatureErrorFlags = {};
    DataPath = savedData_;
    SetPath = savedSet_;
    ScriptedTest::TearDown();
  }
  // Frames first..last at 132 inches apart.
  void Frames(int32_t first, int32_t last) {
    ImageDistanceCount = 0;
    for (int32_t f = first; f <= last; ++f)
      ImageDistanceTable[size_t(ImageDistanceCount++)] = {f, (f - first) * 132};
  }
  // A table of image-distance entries as given.
  void Distances(std::vector<ImageDistanceEntry> entries) {
    ImageDistanceCount = 0;
    for (const ImageDistanceEntry& e : entries) ImageDistanceTable[size_t(ImageDistanceCount++)] = e;
  }
  void Gyro(std::vector<GyroEntry> entries) {
    GyroCount = 0;
    for (const GyroEntry& e : entries) GyroTable[size_t(GyroCount++)] = e;
  }
  RoadSectionRecord& Record(int32_t i, const char* road, int32_t start, int32_t end, char dd = 'I') {
    RoadSectionRecord& r = RoadSectionTable[size_t(i)];
    r = RoadSectionRecord{};
    SetTextMember(r.Road, road);
    r.Set = 1;
    r.StartImage = start;
    r.EndImage = end;
    r.DD = dd;
    r.Di = 4;
    r.Co = 12;
    r.FRfPost = 10.0f;
    r.TRfPost = 12.0f;
    if (i + 1 > RoadSectionCount) RoadSectionCount = i + 1;
    return r;
  }
  std::string Work(const char* name) { return kvtest::ReadFile(dir_.path() + name); }
  void WriteWork(const char* name, const std::string& text) { kvtest::WriteFile(dir_.path() + name, text); }
  std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }
  std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> f;
    std::istringstream in(line);
    std::string w;
    while (in >> w) f.push_back(w);
    return f;
  }

  kvtest::TempDir dir_;
  std::string savedData_, savedSet_;
};

}  // namespace

TEST_F(Curvature, HorizontalCandidates) {
  Record(0, "US 50", 100, 300);
  struct Case {
    const char* name;
    int32_t inches;  // from image 100 to 200
    float headingA, headingB;
    int result;
    double change;   // when written
  };
  const double kLength = 2617.9938779914945;  // ft: radius 15000 at 10 degrees
  const Case cases[] = {
      {"199 ft", 199 * 12, 0.0f, 10.0f, 1, 0},
      {"200 ft", 200 * 12, 0.0f, 10.0f, 0, 10.0},
      {"a change of exactly 1 degree", 1000 * 12, 90.0f, 91.0f, 1, 0},
      {"a change of just over 1 degree", 200 * 12, 90.0f, 91.001f, 0, 1.001},
      {"350 degrees fold to -10", 2000 * 12, 5.0f, 355.0f, 0, -10.0},
      {"-350 degrees fold to +10", 2000 * 12, 355.0f, 5.0f, 0, 10.0},
      {"a radius just above 15000", int32_t(std::ceil(kLength * 12)) + 1, 0.0f, 10.0f, 1, 0},
      {"a radius just below 15000", int32_t(std::floor(kLength * 12)), 0.0f, 10.0f, 0, 10.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Distances({{100, 0}, {200, c.inches}, {300, c.inches + 1000}});
    Gyro({{100, 0, c.headingA, 0, 0, 0}, {200, 0, c.headingB, 0, 0, 0}, {300, 0, c.headingB, 0, 0, 0}});
    const std::string path = dir_.path() + "c.txt";
    {
      SafeFileWriter out(path);
      EXPECT_EQ(WriteCurveCandidate(out, 100, 200, 1, 2, 1, 0, 0), c.result);
      ASSERT_TRUE(out.Commit());
    }
    const std::vector<std::string> lines = Lines(kvtest::ReadFile(path));
    if (c.result == 1) {
      EXPECT_TRUE(lines.empty());
      continue;
    }
    ASSERT_EQ(lines.size(), 1u);
    const std::vector<std::string> f = Fields(lines[0]);
    ASSERT_EQ(f.size(), 22u);
    const double length = c.inches / 12.0;
    EXPECT_NEAR(ParseDouble(f[5]), length, 1e-6);
    EXPECT_NEAR(ParseDouble(f[6]), c.change, 1e-4);
    EXPECT_NEAR(ParseDouble(f[7]), std::fabs(length / (2 * M_PI) * 360 / c.change), 1e-2);
  }
  // +10 and the folded -10 give the same radius; an index of 0 beside a
  // positive one, or an image 0, writes nothing.
  Distances({{100, 0}, {200, 24000}, {300, 25000}});
  Gyro({{100, 0, 5, 0, 0, 0}, {200, 0, 355, 0, 0, 0}, {300, 0, 355, 0, 0, 0}});
  SafeFileWriter out(dir_.path() + "d.txt");
  EXPECT_EQ(WriteCurveCandidate(out, 100, 200, 0, 5, 1, 0, 0), 0);
  EXPECT_EQ(WriteCurveCandidate(out, 0, 200, 3, 5, 1, 0, 0), 0);
  EXPECT_EQ(WriteCurveCandidate(out, 100, 200, 0, 0, 1, 0, 0), 0);  // both indexes 0: written
  ASSERT_TRUE(out.Commit());
  const std::vector<std::string> lines = Lines(kvtest::ReadFile(dir_.path() + "d.txt"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NEAR(ParseDouble(Fields(lines[0])[7]), 2000 / (2 * M_PI) * 36, 1e-3);
}

TEST_F(Curvature, CandidateLineAndMarkerLine) {
  RoadSectionRecord& a = Record(0, "US 50 east", 100, 150);
  a.Co = 12;
  RoadSectionRecord& b = Record(1, "US 50 east", 150, 300);
  b.Co = 13;
  b.Di = 5;
  b.FRfPost = 20.0f;
  b.TRfPost = 21.0f;
  Frames(100, 300);
  std::vector<GyroEntry> g;
  for (int32_t f = 100; f <= 300; ++f) g.push_back({f, 0, f < 140 ? 90.0f : 120.0f, 0, 0, 0});
  Gyro(g);
  GpsCount = 0;
  SafeFileWriter out(dir_.path() + "c.txt");
  EXPECT_EQ(WriteCurveCandidate(out, 120, 200, 40, 20, 1, 0, 1), 0);
  EXPECT_EQ(WriteCurveCandidate(out, 300, 300, 9, 9, 1, 1, 1), 0);
  ASSERT_TRUE(out.Commit());
  const std::string text = kvtest::ReadFile(dir_.path() + "c.txt");
  // The indexes in rising order; 80 frames of 11 ft; image 120 lies on the
  // first record (20 frames in), image 200 on the second (50 frames in);
  // the road of the last record with its blanks as "*"; no positions and no
  // cross slope to be found.
  EXPECT_EQ(text,
            "1 120 200 20 40 880.000000 30.000000 1680.676199 10.041667 20.104167 US*50*east I 12 13 5 "
            "0.000000000 0.000000000 0.000000000 0.000000000 0.000000 0 1\r\n"
            "1 300 300 0 0 0.000000 0.000000 0.000000 0.000000 0.000000 * I 13 13 5 0.000000 0.000000 0.000000 "
            "0.000000 0.000000 1 1\r\n");
}

TEST_F(Curvature, TurningRuns) {
  Gyro({});
  std::vector<GyroEntry> g;
  for (int32_t j = 0; j < 40; ++j) g.push_back({1000 + j, 0, 0, 0, 0, 0});
  Gyro(g);
  auto scan = [&](const std::vector<float>& c, int32_t from, int32_t to, float t) {
    std::vector<std::pair<int32_t, int32_t>> runs;
    ScanTurningRuns(c, 1000 + from, 1000 + to, t, [&](int32_t p, int32_t q) { runs.push_back({p, q}); });
    return runs;
  };
  using Runs = std::vector<std::pair<int32_t, int32_t>>;
  struct Case {
    const char* name;
    std::vector<std::pair<int, float>> points;  // the curve, linear between points
    int32_t from, to;
    float threshold;
    Runs runs;
  };
  const Case cases[] = {
      {"up, down, up", {{0, 0.0f}, {10, 1.0f}, {20, 0.0f}, {30, 1.0f}, {39, 1.0f}}, 1, 38, 0.25f, {{1, 10}, {10, 20}}},
      {"ends exactly 0.25 apart", {{0, 1.0f}, {1, 1.0f}, {11, 1.25f}, {21, 0.9f}, {39, 0.9f}}, 1, 38, 0.25f, {}},
      {"ends just over 0.25 apart", {{0, 1.0f}, {1, 1.0f}, {11, 1.3f}, {21, 0.9f}, {39, 0.9f}}, 1, 38, 0.25f, {{1, 11}}},
      {"a turn back of exactly 0.25 is no turn", {{0, 0.0f}, {10, 1.0f}, {15, 0.75f}, {20, 2.0f}, {25, 0.0f},
                                                  {39, 0.0f}}, 1, 38, 0.25f, {{1, 20}}},
      {"a fall that leaves the range", {{0, 2.0f}, {15, 1.0f}, {39, 1.0f}}, 5, 12, 0.25f, {{5, 12}}},
      {"the open run at the end of the data is lost", {{0, 0.0f}, {39, 3.0f}}, 5, 80, 0.25f, {}},
      {"a rise of exactly 0.45", {{0, 0.0f}, {1, 0.0f}, {11, 0.45f}, {21, -0.1f}, {39, -0.1f}}, 1, 38, 0.45f, {}},
      {"a rise of 0.5", {{0, 0.0f}, {1, 0.0f}, {11, 0.5f}, {21, -0.1f}, {39, -0.1f}}, 1, 38, 0.45f, {{1, 11}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> curve(40, 0.0f);
    for (size_t k = 0; k + 1 < c.points.size(); ++k) {
      auto [i0, v0] = c.points[k];
      auto [i1, v1] = c.points[k + 1];
      for (int i = i0; i <= i1; ++i) curve[size_t(i)] = v0 + (v1 - v0) * float(i - i0) / float(i1 - i0);
    }
    EXPECT_EQ(scan(curve, c.from, c.to, c.threshold), c.runs);
  }
}

TEST_F(Curvature, StretchesAndMarkers) {
  // Records 0 and 1 touch; record 2 is the same road but does not touch
  // record 1; record 3 is another road; record 4 has no set.
  Record(0, "US 50", 1000, 1100);
  Record(1, "us 50 EAST", 1100, 1200);
  Record(2, "US 50 east", 1201, 1300);
  Record(3, "SR 7", 1300, 1400);
  Record(4, "SR 7", 1400, 1500).Set = 0;
  CurrentRecord = 0;
  SelectionEndRecord = 4;
  Frames(1000, 1500);
  std::vector<GyroEntry> g;
  for (int32_t f = 900; f <= 1600; ++f) g.push_back({f, 0, 45.0f, 0, 0, 0});
  Gyro(g);
  EXPECT_EQ(StretchAt(0).last, 1);
  EXPECT_EQ(StretchAt(2).last, 2);
  EXPECT_EQ(CurvatureHorizontalPass1(), 0);
  std::vector<std::string> markers;
  for (const std::string& line : Lines(Work("Curve_H2.txt"))) {
    const std::vector<std::string> f = Fields(line);
    ASSERT_EQ(f.size(), 22u);
    markers.push_back(f[1] + "-" + f[2] + " " + f[20] + " " + f[21]);
  }
  EXPECT_EQ(markers, (std::vector<std::string>{"1000-1000 0 0", "1200-1200 1 1", "1201-1201 2 2",
                                               "1300-1300 2 2", "1300-1300 3 3", "1400-1400 3 3"}));
  EXPECT_EQ(Work("Curve_H.err"), "");
  EXPECT_EQ(CurvatureErrorFlags.horizontal, 0);
  // Pass 2 writes no markers.
  EXPECT_EQ(CurvatureHorizontalPass2(), 0);
  EXPECT_EQ(Work("Curve_H3.txt"), "");
  EXPECT_TRUE(FileExists(dir_.path() + "1/gy500h.001"));
  EXPECT_TRUE(FileExists(dir_.path() + "1/gy1500h.001"));
}

// A heading curve that could not be written is no curve of the current set:
// its stretches are not cut into runs of what the arrays held before, in
// either pass, and the writer's message is shown.
TEST_F(Curvature, AHeadingCurveThatCannotBeWrittenProcessesNoStretch) {
  Record(0, "US 50", 1000, 1100);
  Record(1, "US 50", 1200, 1300);
  CurrentRecord = 0;
  SelectionEndRecord = 1;
  Frames(1000, 1300);
  std::vector<GyroEntry> g;
  for (int32_t f = 900; f <= 1400; ++f) g.push_back({f, 0, 45.0f, 0, 0, 0});
  Gyro(g);
  // A folder where each pass's curve file goes: the file cannot be put in place.
  std::filesystem::create_directories(dir_.path() + "1/gy500h.001");
  std::filesystem::create_directories(dir_.path() + "1/gy1500h.001");
  WriteWork("Curve_H2.txt", "old");
  EXPECT_EQ(CurvatureHorizontalPass1(), 0);
  EXPECT_EQ(Work("Curve_H2.txt"), "");
  EXPECT_EQ(script::Messages(), (std::vector<std::string>{"|ERROR. Cant create file " + dir_.path() + "1/gy500h.001"}));
  script::ClearMessages();
  EXPECT_EQ(CurvatureHorizontalPass2(), 0);
  EXPECT_EQ(Work("Curve_H3.txt"), "");
  EXPECT_EQ(script::Messages(), (std::vector<std::string>{"|ERROR. Cant create file " + dir_.path() + "1/gy1500h.001"}));
}

// A work file that cannot be put in place (a folder where it goes) is one
// that cannot be opened; what was in its place stays.
TEST_F(Curvature, AWorkFileThatCannotBeReplacedCannotBeOpened) {
  Record(0, "US 50", 1000, 1100);
  CurrentRecord = SelectionEndRecord = 0;
  const std::string h2 = dir_.path() + "Curve_H2.txt", v2 = dir_.path() + "Curve_V2.txt";
  for (const std::string& path : {h2, v2}) {
    std::filesystem::create_directories(path);
    kvtest::WriteFile(path + "/inside", "kept");
  }
  EXPECT_EQ(CurvatureHorizontalPass1(), 1);
  EXPECT_EQ(script::Messages(), (std::vector<std::string>{"|ERROR. Cant open " + h2}));
  script::ClearMessages();
  EXPECT_EQ(CurvatureVertical(), 1);
  EXPECT_EQ(script::Messages(), (std::vector<std::string>{"|ERROR. Cant open " + v2}));
  EXPECT_EQ(Work("Curve_H2.txt/inside"), "kept");
  EXPECT_EQ(Work("Curve_V2.txt/inside"), "kept");
}

TEST_F(Curvature, SetsWithoutDataOrRecordsWithoutSets) {
  Record(0, "US 50", 1000, 1100).Set = 0;
  Record(1, "US 50", 1200, 1300).Set = 0;
  CurrentRecord = 0;
  SelectionEndRecord = 1;
  WriteWork("Curve_H2.txt", "old");
  EXPECT_EQ(CurvatureHorizontalPass1(), 0);
  EXPECT_EQ(CurvatureHorizontalPass2(), 0);
  EXPECT_EQ(CurvatureVertical(), 0);
  for (const char* name : {"Curve_H2.txt", "Curve_H3.txt", "Curve_H.err", "Curve_V2.txt", "Curve_V.err"}) {
    EXPECT_TRUE(FileExists(dir_.path() + name)) << name;
    EXPECT_EQ(Work(name), "") << name;
  }
  EXPECT_EQ(CurvatureErrorFlags.horizontal, 0);
  // The current set without gyro data, and a set that cannot be loaded.
  RoadSectionTable[0].Set = 1;
  RoadSectionTable[1].Set = 7;
  EXPECT_EQ(CurvatureHorizontalPass1(), 0);
  EXPECT_EQ(Work("Curve_H.err"), "Can't Load Gyro data for set 1\r\nCan't Load data for set 7\r\n");
  EXPECT_EQ(CurvatureErrorFlags.horizontal, 1);
  EXPECT_EQ(CurvatureVertical(), 0);
  EXPECT_EQ(Work("Curve_V.err"), "Can't Load Gyro data for set 1\r\nCan't Load data for set 7\r\n");
  EXPECT_EQ(CurvatureErrorFlags.vertical, 1);
}

namespace {

// A Curve_H2.txt line of a piece: images, length, heading change, radius,
// milepoints, road and direction as given.
std::string PieceLine(int32_t a, int32_t b, double length, double change, double from, double to,
                      const char* road = "US*50", char dir = 'I', double radius = 0) {
  if (radius == 0) radius = std::fabs(length / 6.283185307179586 * 360 / change);
  return Format("1 %d %d %d %d %lf %lf %lf %lf %lf %s %c 12 13 4 38.5 -121.5 38.6 -121.4 1.25 0 3\r\n", a, b, a, b,
                length, change, radius, from, to, road, dir);
}
std::string MarkerLine(int32_t image, int32_t record) {
  return Format("1 %d %d 0 0 0.0 0.0 0.0 0.0 0.0 * I 12 12 4 0.0 0.0 0.0 0.0 0.0 %d %d\r\n", image, image, record,
                record);
}

}  // namespace

TEST_F(Curvature, HorizontalReport) {
  const std::string header =
      " D    Road_Name     D   StartRP Co   EndRP Co  StartLatitude StartLongitude    EndLatitude   EndLongitude "
      "Radius(ft) Degree Length(ft) MaxCross-Slope(%) Start_Rec End_Rec";
  // Two pieces 0.03 mile apart: 1000 ft from 10.000 to 10.189, then 800 ft
  // from 10.219 to 10.371.
  const std::string i1 = PieceLine(100, 190, 1000, 10, 10.0, 10.189394);
  const std::string i2 = PieceLine(220, 290, 800, 8, 10.219394, 10.370909);
  const std::string d1 = PieceLine(100, 190, 1000, 10, 12.0, 11.810606, "US*50", 'D');
  const std::string d2 = PieceLine(220, 290, 800, 8, 11.780606, 11.629091, "US*50", 'D');
  struct Case {
    const char* name;
    std::string h2;
    std::vector<std::string> lines;  // the report after its header; radius, degree, length
  };
  auto row = [](const char* road, char dir, double from, double to, double radius, double change, double length) {
    return Format("%2d %16.16s %c %9.3lf %2d %7.3lf %2d %+14.8lf %+14.8lf %+14.8lf %+14.8lf %10.1lf %6.1lf %10.0lf "
                  "%17.2lf %9d %7d",
                  4, road, dir, from, 12, to, 13, 38.5, -121.5, 38.6, -121.4, radius, change, length, 1.25, 1, 4);
  };
  const double joinedI = 1800 / (2 * M_PI) * 360 / 18;
  // The pieces as the pieces file holds them: milepoints with 3 decimals.
  const double lengthD = 1000 + (11.811 - 11.629) * 5280;
  const Case cases[] = {
      {"joined, direction I: the lengths add",
       MarkerLine(100, 0) + i1 + i2 + MarkerLine(300, 3),
       {row("US_50", 'I', 10.0, 10.370909, joinedI, 18, 1800)}},
      {"joined, direction D: the milepoint distance adds",
       d1 + d2,
       {row("US_50", 'D', 12.0, 11.629091, lengthD / (2 * M_PI) * 360 / 18, 18, lengthD)}},
      {"opposite turns", PieceLine(100, 190, 1000, 4, 10.0, 10.189394) + PieceLine(220, 290, 800, -4, 10.219394, 10.370909),
       {row("US_50", 'I', 10.0, 10.189394, 1000 / (2 * M_PI) * 90, 4, 1000),
        row("US_50", 'I', 10.219394, 10.370909, 800 / (2 * M_PI) * 90, -4, 800)}},
      {"a change of 0 joins a positive one",
       PieceLine(100, 190, 1000, 0.0, 10.0, 10.189394, "US*50", 'I', 5000) + PieceLine(220, 290, 800, 8, 10.219394, 10.370909),
       {row("US_50", 'I', 10.0, 10.370909, 1800 / (2 * M_PI) * 360 / 8, 8, 1800)}},
      {"a change of 0 does not join a negative one",
       PieceLine(100, 190, 1000, 0.0, 10.0, 10.189394, "US*50", 'I', 5000) + PieceLine(220, 290, 800, -8, 10.219394, 10.370909),
       {row("US_50", 'I', 10.0, 10.189394, 5000, 0, 1000),
        row("US_50", 'I', 10.219394, 10.370909, 800 / (2 * M_PI) * 45, -8, 800)}},
      {"a piece 500 ft off its milepoints is not joined",
       i1 + PieceLine(220, 290, 800, 8, 10.219394, 10.466), {row("US_50", 'I', 10.0, 10.189394, 1000 / (2 * M_PI) * 36, 10, 1000),
                                                              row("US_50", 'I', 10.219394, 10.466, 800 / (2 * M_PI) * 45, 8, 800)}},
      {"a long road cut to 16 characters",
       PieceLine(100, 190, 1000, 10, 10.0, 10.189394, "Interstate*80*Bus"),
       {row("Interstate_80_Bu", 'I', 10.0, 10.189394, 1000 / (2 * M_PI) * 36, 10, 1000)}},
      {"a piece inside the curve is dropped",
       i1 + PieceLine(120, 150, 300, 3, 10.05, 10.1), {row("US_50", 'I', 10.0, 10.189394, 1000 / (2 * M_PI) * 36, 10, 1000)}},
      {"a joined radius of 15000 ft or more disappears",
       // 1000 ft turning 4 degrees, then 0.04 mile further 220 ft turning 1
       // degree: 1433 ft turning 5 degrees joined.
       PieceLine(100, 190, 1000, 4, 12.0, 11.810606, "US*50", 'D') +
           PieceLine(220, 240, 220, 1, 11.770606, 11.729, "US*50", 'D') +
           PieceLine(300, 320, 600, -20, 11.0, 10.886364, "US*50", 'D'),
       {row("US_50", 'D', 11.0, 10.886364, 600 / (2 * M_PI) * 18, -20, 600)}},
  };
  FileDialogPath = dir_.path() + "report.txt";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteWork("Curve_H2.txt", c.h2);
    WriteWork("Curve_H3.txt", "");
    EXPECT_EQ(ReportHorizontalCurvature(), 0);
    std::vector<std::string> lines = Lines(Work("report.txt"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], header);
    lines.erase(lines.begin());
    EXPECT_EQ(lines, c.lines);
  }
  // Markers only: one line and no header; the pieces file is empty.
  WriteWork("Curve_H2.txt", MarkerLine(100, 0) + MarkerLine(300, 0));
  EXPECT_EQ(ReportHorizontalCurvature(), 0);
  EXPECT_EQ(Work("report.txt"), "     No horizontal curves found.\r\n");
  EXPECT_EQ(Work("Curve_H4.txt"), "");
  // The pieces file holds each piece as read back.
  WriteWork("Curve_H2.txt", PieceLine(100, 190, 1000, 10, 10.0, 10.189394, "Interstate*80*Bus"));
  EXPECT_EQ(ReportHorizontalCurvature(), 0);
  EXPECT_EQ(Work("Curve_H4.txt"), " 4 Interstate*80*Bu I    10.000 12  10.189 13   +38.50000000  -121.50000000   "
                                  "+38.60000000  -121.40000000     5729.6   10.0       1000 1.25 0 3\r\n");
  // Without the pass-2 file nothing is reported.
  std::filesystem::remove(dir_.path() + "Curve_H3.txt");
  kvtest::WriteFile(FileDialogPath, "kept");
  EXPECT_EQ(ReportHorizontalCurvature(), 1);
  EXPECT_EQ(script::Messages().back(), "|ERROR. Cant open " + dir_.path() + "Curve_H3.txt");
  EXPECT_EQ(Work("report.txt"), "kept");
}

TEST_F(Curvature, VerticalCandidates) {
  Record(0, "SR 7", 100, 300, 'D');
  struct Case {
    const char* name;
    int32_t feet;
    float gradeA, gradeB;
    bool written;
    double k;
  };
  const Case cases[] = {
      {"399 ft", 399, 1.0f, 2.0f, false, 0},     {"400 ft", 400, 1.0f, 2.0f, true, 400},
      {"1.0 to 2.0", 600, 1.0f, 2.0f, true, 600}, {"2.0 to 1.0", 600, 2.0f, 1.0f, true, 600},
      {"K 1000", 1000, 1.0f, 2.0f, false, 0},    {"K 900", 900, 1.0f, 2.0f, true, 900},
      {"K -900", 900, 2.0f, 1.0f, true, 900},    {"equal grades", 700, 1.5f, 1.5f, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Distances({{100, 0}, {200, c.feet * 12}, {300, c.feet * 12 + 100}});
    Gyro({{100, 0, 0, 0, 0, c.gradeA}, {200, 0, 0, 0, 0, c.gradeB}, {300, 0, 0, 0, 0, c.gradeB}});
    const std::string path = dir_.path() + "v.txt";
    {
      SafeFileWriter out(path);
      // Images and indexes in either order.
      EXPECT_EQ(WriteVerticalCurveCandidate(out, 200, 100, 9, 4, 1, 0, 0), 0);
      ASSERT_TRUE(out.Commit());
    }
    const std::vector<std::string> lines = Lines(kvtest::ReadFile(path));
    ASSERT_EQ(lines.size(), c.written ? 1u : 0u);
    if (!c.written) continue;
    const std::vector<std::string> f = Fields(lines[0]);
    ASSERT_EQ(f.size(), 20u);
    EXPECT_EQ(f[1] + " " + f[2] + " " + f[3] + " " + f[4], "100 200 4 9");
    EXPECT_NEAR(ParseDouble(f[8]), c.k, 1e-6);
    EXPECT_EQ(f[11] + " " + f[12], "SR*7 D");
  }
}

TEST_F(Curvature, VerticalReport) {
  FileDialogPath = dir_.path() + "report.txt";
  const std::string header =
      " D    Road_Name     D   StartRP Co   EndRP Co  StartLatitude StartLongitude    EndLatitude   EndLongitude  "
      "K(ft/deg) StartGrade(%) EndGrade(%) Length(ft)\r\n";
  WriteWork("Curve_V2.txt", "");
  EXPECT_EQ(ReportVerticalCurvature(), 0);
  EXPECT_EQ(Work("report.txt"), header + "     No Vertical curves found.\r\n");
  WriteWork("Curve_V2.txt",
            "1 100 200 4 9 600.000000 2.000000 1.000000 600.000000 8.000000 7.886364 State*Route*700*West D 31 32 5 "
            "38.51234567 -121.51234567 38.52234567 -121.52234567\n"
            "1 150 150 0 0 0 0 0 0 0 0 X D 1 1 1 0 0 0 0\n");
  EXPECT_EQ(ReportVerticalCurvature(), 0);
  EXPECT_EQ(Work("report.txt"), header +
                                    " 5 State_Route_700_ D     8.000 31   7.886 32   +38.51234567  -121.51234567   "
                                    "+38.52234567  -121.52234567      600.0         2.000       1.000        600\r\n");
  std::filesystem::remove(dir_.path() + "Curve_V2.txt");
  EXPECT_EQ(ReportVerticalCurvature(), 1);
  EXPECT_EQ(script::Messages().back(), "|ERROR. Cant open " + dir_.path() + "Curve_V2.txt");
}

TEST_F(Curvature, CommandsStopAtTheBuildSwitch) {
  Record(0, "US 50", 1000, 1100);
  // Switched off in this edition: no question, no dialog, no work file.
  HorizontalCurvatureCommand();
  VerticalCurvatureCommand();
  EXPECT_TRUE(script::Messages().empty());
  EXPECT_FALSE(FileExists(dir_.path() + "Curve_H2.txt"));
  EXPECT_FALSE(FileExists(dir_.path() + "Curve_V2.txt"));
}

TEST_F(Curvature, CommandSteps) {
  Record(0, "US 50", 1000, 1100).Set = 7;  // a set that cannot be loaded
  // No: nothing happens.
  script::Push("ANSWER NO");
  EXPECT_EQ(RunHorizontalCurvature(), 1);
  EXPECT_EQ(script::Messages(), (std::vector<std::string>{"|Create Horizontal Curvature Report for recs 1 to 1 ?"}));
  EXPECT_FALSE(FileExists(dir_.path() + "Curve_H2.txt"));
  // No file name: nothing is written.
  script::ClearMessages();
  script::Push("ANSWER YES");
  script::Push("FILE");
  EXPECT_EQ(RunVerticalCurvature(), 0);
  EXPECT_FALSE(FileExists(dir_.path() + "Curve_V2.txt"));
  EXPECT_EQ(QuietSetLoad, 0);
  // The whole run: passes, report and the closing warning.
  for (int vertical = 0; vertical < 2; ++vertical) {
    script::ClearMessages();
    script::Push("ANSWER YES");
    script::Push("FILE " + dir_.path() + "curves.txt");
    EXPECT_EQ(vertical ? RunVerticalCurvature() : RunHorizontalCurvature(), 0);
    const std::vector<std::string> m = script::Messages();
    ASSERT_FALSE(m.empty());
    EXPECT_EQ(m.back(), "|WARNING. Errors found. See " + dir_.path() + (vertical ? "Curve_V.err " : "Curve_H.err "));
    EXPECT_EQ(Work(vertical ? "Curve_V.err" : "Curve_H.err"), "Can't Load data for set 7\r\n");
    EXPECT_TRUE(FileExists(dir_.path() + "curves.txt"));
    EXPECT_EQ(QuietSetLoad, 0);
  }
}

TEST_F(Curvature, GyroCurveFilesCarryTheHeadingPeaks) {
  // A heading that turns by 20 degrees and back, twice: the 500 ft and
  // 1500 ft curve files list the peaks of their smoothed curves.
  std::vector<GyroEntry> g;
  for (int32_t j = 0; j < 900; ++j) {
    const float turn = (j > 200 && j < 300) || (j > 500 && j < 540) ? 20.0f : 0.0f;
    g.push_back({1000 + j, 0, 350.0f + turn > 360.0f ? turn - 10.0f : 350.0f + turn, 0, 0, 0});
  }
  Gyro(g);
  for (int file = 0; file < 2; ++file) {
    SCOPED_TRACE(file);
    ASSERT_EQ(file ? WriteGyro1500HFile(1) : WriteGyro500HFile(1), 0);
    std::vector<float> peaks(g.size());
    ExtractPeaks(GyroSmoothCurve.data(), peaks.data(), int32_t(g.size()));
    const std::vector<std::string> lines = Lines(Work(file ? "1/gy1500h.001" : "1/gy500h.001"));
    ASSERT_EQ(lines.size(), g.size());
    int nonzero = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::vector<std::string> f = Fields(lines[i]);
      ASSERT_EQ(f.size(), 4u);
      EXPECT_EQ(f[3], Format("%f", peaks[i])) << i;
      EXPECT_EQ(GyroDifferenceCurve[i], float(ParseDouble(f[3])));  // read back as the second result
      if (peaks[i] != 0.0f) ++nonzero;
    }
    EXPECT_GE(nonzero, 4);
  }
}
