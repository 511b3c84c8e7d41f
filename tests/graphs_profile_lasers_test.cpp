// The profile lasers over raw files the tests write: the index builds and
// their lookup, the clearance profile and its minimum, the drop-off
// cross-section and its maximum, the macrotexture depths and their range
// averages, the clearance report and features list, and the three windows.
#include "graphs/chart.h"
#include "graphs/clearance_dropoff.h"
#include "graphs/clearance_report.h"
#include "graphs/macrotexture.h"
#include "graphs/profile_windows.h"
#include "graphs/services.h"
#include "graphs/settings.h"
#include "platform/binary.h"
#include "platform/files.h"
#include "platform/script.h"
#include "platform/text.h"
#include "platform/window.h"
#include "roaddb/field_export.h"
#include "roaddb/fields.h"
#include "roaddb/list_rows.h"
#include "roaddb/record.h"
#include "app/report_dialogs.h"
#include "sensors/van_options.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/settings.h"
#include "shell/status_window.h"
#include "test_util.h"

#include <sys/stat.h>

#include <cmath>
#include <filesystem>

using namespace kv;

namespace {

void Put(std::string& out, int32_t v) {
  uint8_t b[4];
  le::PutI32(b, 0, v);
  out.append(reinterpret_cast<const char*>(b), 4);
}

// Clearance records: (image, thousandths of a foot).
std::string VerticalBytes(const std::vector<std::pair<int32_t, int32_t>>& records) {
  std::string s;
  for (const auto& [image, value] : records) {
    Put(s, image);
    Put(s, value);
  }
  return s;
}

// A cross-section: angles in degrees, ranges in millimetres.
std::string DropoffBytes(int32_t image, double firstDegrees, double stepDegrees, const std::vector<int32_t>& ranges) {
  std::string s;
  Put(s, image);
  Put(s, int32_t(std::lround(stepDegrees * 10000.0)));
  Put(s, 0);
  Put(s, 0);
  Put(s, int32_t(std::lround(firstDegrees * 1000.0)));
  for (int i = 0; i < kDropoffSamples; ++i) Put(s, i < int(ranges.size()) ? ranges[size_t(i)] : 0);
  return s;
}

// A texture profile of the given samples, all with one image.
std::string MacroBytes(int32_t profile, int32_t image, const std::vector<int32_t>& samples) {
  std::string s;
  for (int32_t v : samples) {
    Put(s, v);
    s.append(12, '\0');
    Put(s, profile);
    Put(s, image);
    s.append(32, '\0');
  }
  return s;
}

class ProfileLasers : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    DataPath = SetPath = dir_.path();
    ::mkdir((dir_.path() + "1").c_str(), 0777);
    ::mkdir((dir_.path() + "2").c_str(), 0777);
    savedOptions_ = GraphOptions;
    savedMaker_ = MakeChart;
    MakeChart = MakeRecordingChart;
    ChartCalls.clear();
    QuietSetLoad = 1;
    RebuildDistanceFlag = 0;
    CurrentSet = 1;
    MetricUnits = 0;
    SetVanOptions = SetVanOptionValues{};
    SetVanOptions.VerticalLaser = SetVanOptions.DropoffLaser = SetVanOptions.MacroTexture = 1;
    SetVanOptions.DunmarkLayout = 1;  // the calibration read with the van options
    SetVanOptions.MacrotextureCalibration = 1.0 / 25.4;  // one unit a millimetre
    LaserRunMessagesShown = 0;
    GraphSetMessagesShown = 0;
    // Images 1000 .. 1999, 132 inches apart.
    ImageDistanceTable.assign(ImageDistanceCapacity, ImageDistanceEntry{});
    ImageDistanceCount = 1000;
    for (int32_t k = 0; k < ImageDistanceCount; ++k) ImageDistanceTable[size_t(k)] = {1000 + k, 132 * k};
    SetLookupResults = SetLookupResultValues{};
    RoadSectionRecord rec;
    rec.Set = 1;
    rec.StartImage = 1000;
    rec.EndImage = 1100;
    rec.DmiCalibration = 12.0f;  // a sample every foot
    rec.FDiPost = 10.0f;
    rec.TDiPost = 11.0f;
    rec.DD = 'i';
    rec.Di = 3;
    rec.Co = 57;
    SetTextMember(rec.Road, "US-51");
    RoadSectionTable[0] = rec;
    RoadSectionCount = 1;
    CurrentRecord = SelectionEndRecord = 0;
    FoundRecord = 0;  // the record holding the image on show
  }
  void TearDown() override {
    for (ProfileView v : {kVerticalView, kDropoffView, kMacrotextureView}) CloseProfileWindow(v);
    CloseVerticalFeaturesList();
    CloseProgress();  // a scan run by hand leaves the progress window to its caller
    Pump();
    VerticalIndexTable.entries.clear();
    DropoffIndexTable.entries.clear();
    MacrotextureIndexTable.entries.clear();
    MacrotextureIndexSet = -1;
    GraphOptions = savedOptions_;
    MakeChart = savedMaker_;
    SetVanOptions = SetVanOptionValues{};
    QuietSetLoad = 0;
    ScriptedTest::TearDown();
  }
  std::string SetFile(const std::string& name) const { return dir_.path() + "1/" + name; }
  void Write(const std::string& name, const std::string& bytes) const { kvtest::WriteFile(SetFile(name), bytes); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(SetFile(name)); }

  kvtest::TempDir dir_;
  GraphSettings savedOptions_;
  ChartMaker savedMaker_ = nullptr;
};

// --- Index builds.

TEST_F(ProfileLasers, ScanEndsAtTheEleventhMissingFile) {
  struct Case {
    std::vector<int> files;
    int listed;
  };
  // Files 0-3: misses 4..14 end the scan, so 15 is never tried; 14 is.
  const Case cases[] = {{{0, 1, 2, 3, 15}, 4}, {{0, 1, 2, 3, 14}, 5}, {{11}, 0}, {{10}, 1}};
  for (const Case& c : cases) {
    std::filesystem::remove_all(dir_.path() + "1");
    ::mkdir((dir_.path() + "1").c_str(), 0777);
    for (int f : c.files) Write(Format("verl%04d.001", f), VerticalBytes({{100 * (f + 1), 45000}}));
    ASSERT_EQ(BuildVerticalIndex(1), 0);
    std::string list;
    ASSERT_TRUE(ReadWholeFile(SetFile("vert_fil.001"), list));
    int lines = 0;
    for (char ch : list) lines += ch == '\n';
    EXPECT_EQ(lines, c.listed) << c.files.back();
    EXPECT_EQ(VerticalIndexTable.Count(), c.listed);
  }
}

TEST_F(ProfileLasers, IndexLinesListLinesAndTheirLineEnds) {
  // Two files; a line for every record until the threshold (50 more per
  // line) catches up with the images.
  Write("verl0000.001", VerticalBytes({{10, 1}, {60, 2}, {70, 3}, {200, 4}}));
  Write("verl0001.001", VerticalBytes({{210, 5}}));
  ASSERT_EQ(BuildVerticalIndex(1), 0);
  std::string index, list;
  ASSERT_TRUE(ReadWholeFile(SetFile("image_vert_l.001"), index));
  ASSERT_TRUE(ReadWholeFile(SetFile("vert_fil.001"), list));
  EXPECT_EQ(index, "10 0 0 0\r\n60 0 1 8\r\n200 0 3 24\r\n210 1 0 0\r\n");
  EXPECT_EQ(list, "0 4 10 200\r\n1 1 210 210\r\n");
  // The drop-off index keeps byte offsets; a file written with LF alone
  // reads the same.
  Write("image_dropoff.001", "5 0 0 0\n1500 2 1 1140\n");
  LoadDropoffIndex(1);
  ASSERT_EQ(DropoffIndexTable.Count(), 2);
  EXPECT_EQ(DropoffIndexTable.entries[1].file, 2);
  EXPECT_EQ(DropoffIndexTable.entries[1].position, 1140);
}

TEST_F(ProfileLasers, EmptyIndexIsRebuiltWhileItsCounterAllows) {
  Write("verl0000.001", VerticalBytes({{1000, 45000}}));
  struct Case {
    const char* counter;  // nullptr: no counter file
    const char* after;
    int entries;
  };
  const Case cases[] = {{"6", "6", 0}, {"5", "6", 1}, {nullptr, "0", 1}, {"0", "1", 1}};
  for (const Case& c : cases) {
    Write("image_vert_l.001", "");
    std::filesystem::remove(SetFile("image_vert_l_tries.001"));
    if (c.counter) Write("image_vert_l_tries.001", c.counter);
    ASSERT_EQ(BuildVerticalIndex(1), 0);
    EXPECT_EQ(VerticalIndexTable.Count(), c.entries) << (c.counter ? c.counter : "none");
    std::string after;
    ReadWholeFile(SetFile("image_vert_l_tries.001"), after);
    EXPECT_EQ(after, c.after);
  }
  // A missing index is rebuilt without touching the counter.
  std::filesystem::remove(SetFile("image_vert_l.001"));
  Write("image_vert_l_tries.001", "9");
  ASSERT_EQ(BuildVerticalIndex(1), 0);
  EXPECT_EQ(VerticalIndexTable.Count(), 1);
  EXPECT_EQ(kvtest::ReadFile(SetFile("image_vert_l_tries.001")), "9");
}

TEST_F(ProfileLasers, SetWithoutTheLaserKeyHasAnEmptyIndex) {
  Write("verl0000.001", VerticalBytes({{1000, 45000}}));
  Write("drop0000.001", DropoffBytes(1000, 95, 0.25, {}));
  Write("text0000.001", MacroBytes(1, 1000, std::vector<int32_t>(100, 0)));
  ASSERT_EQ(BuildVerticalIndex(1), 0);
  ASSERT_EQ(BuildDropoffIndex(1), 0);
  ASSERT_EQ(BuildMacrotextureImageIndex(1), 0);
  ASSERT_EQ(VerticalIndexTable.Count(), 1);
  ASSERT_EQ(DropoffIndexTable.Count(), 1);
  ASSERT_EQ(MacrotextureIndexTable.Count(), 1);
  SetVanOptions.VerticalLaser = SetVanOptions.DropoffLaser = SetVanOptions.MacroTexture = 0;
  for (int set : {1, 2}) {
    EXPECT_EQ(BuildVerticalIndex(set), 0);
    EXPECT_EQ(BuildDropoffIndex(set), 0);
    EXPECT_EQ(BuildMacrotextureImageIndex(set), 0);
    EXPECT_EQ(VerticalIndexTable.Count(), 0);
    EXPECT_EQ(DropoffIndexTable.Count(), 0);
    EXPECT_EQ(MacrotextureIndexTable.Count(), 0);
  }
}

TEST(LaserIndex, LookupAnswersTheEntryBeforeTheFirstAtOrAfter) {
  LaserIndexTable t;
  t.entries = {{100, 0, 0}, {150, 0, 50}, {200, 1, 0}, {250, 1, 50}};
  struct Case {
    int32_t image;
    int32_t file;
    int64_t position;
  };
  // Past the last entry: the last, where the data after it starts.
  const Case cases[] = {{50, 0, 0},   {100, 0, 0}, {150, 0, 0}, {151, 0, 50},
                        {200, 0, 50}, {249, 1, 0}, {250, 1, 0}, {251, 1, 50}};
  for (const Case& c : cases) {
    const LaserIndexEntry e = FindLaserIndexEntry(t, c.image);
    EXPECT_EQ(e.file, c.file) << c.image;
    EXPECT_EQ(e.position, c.position) << c.image;
  }
  t.entries.resize(1);
  EXPECT_EQ(FindLaserIndexEntry(t, 500).position, 0);
}

TEST_F(ProfileLasers, IndexHoldsTenThousandEntriesAndWarnsOnce) {
  std::string text;
  for (int i = 0; i < 10005; ++i) text += Format("%d 0 %d %d\r\n", i + 1, i, 8 * i);
  Write("image_vert_l.001", text);
  LoadVerticalIndex(1);
  EXPECT_EQ(VerticalIndexTable.Count(), 10000);
  EXPECT_EQ(script::Messages(), std::vector<std::string>{"|WARNING: Vertical Image-Data Memory Full"});
}

// --- Clearance.

TEST(Clearance, MinimumDistanceAndRunLength) {
  EXPECT_DOUBLE_EQ(ClearanceFeet(45000), 30.0);
  EXPECT_DOUBLE_EQ(ClearanceFeet(14200), 14.2);
  // All clear, also at exactly 30 ft.
  EXPECT_DOUBLE_EQ(FindClearanceMinimum({30.0, 30.0, ClearanceFeet(45000)}, 12.0).minimum, 999.0);
  // A bridge: 10 clear samples, 25 under it (lowest 14.2 at sample 20),
  // clear again, then a higher sign of 3 samples.
  std::vector<double> h(10, 30.0);
  for (int i = 0; i < 25; ++i) h.push_back(i == 10 ? 14.2 : 16.0);
  for (int i = 0; i < 5; ++i) h.push_back(30.0);
  for (int i = 0; i < 3; ++i) h.push_back(18.0);
  h.push_back(30.0);
  const ClearanceMinimum m = FindClearanceMinimum(h, 6.0);  // half a foot a sample
  EXPECT_DOUBLE_EQ(m.minimum, 14.2);
  EXPECT_DOUBLE_EQ(m.offset, 10.0);
  EXPECT_DOUBLE_EQ(m.runLength, 12.5);
}

TEST_F(ProfileLasers, ClearanceProfileCoversSixThousandInchesAhead) {
  // 11 samples an image from image 1000 on, over two files; image 1003
  // holds a low sign.
  std::vector<std::pair<int32_t, int32_t>> a, b;
  for (int32_t image = 1000; image < 1100; ++image)
    for (int k = 0; k < 11; ++k) (image < 1050 ? a : b).push_back({image, image == 1003 ? 12000 : 45000});
  Write("verl0000.001", VerticalBytes(a));
  Write("verl0001.001", VerticalBytes(b));
  ASSERT_EQ(BuildVerticalIndex(1), 0);
  ASSERT_EQ(LoadVerticalProfile(0, 1002), 0);
  // 6000 inches from image 1002 end at image 1047 (45 images of 132 in):
  // images 1002..1047 are loaded.
  EXPECT_EQ(VerticalProfile.size(), size_t(46 * 11));
  EXPECT_DOUBLE_EQ(VerticalProfile[1].x, 1.0);
  EXPECT_DOUBLE_EQ(VerticalProfile[0].y, 30.0);
  EXPECT_DOUBLE_EQ(MinVertDist, 12.0);
  EXPECT_DOUBLE_EQ(MinVertOffset, 11.0);
  EXPECT_DOUBLE_EQ(MinVertRunLength, 11.0);
  // Across both files, up to image 1090 past the index's last entry.
  ASSERT_EQ(LoadVerticalProfile(0, 1045), 0);
  EXPECT_EQ(VerticalProfile.size(), size_t(46 * 11));
  EXPECT_DOUBLE_EQ(MinVertDist, 999.0);
  // Nothing 6000 inches ahead: nothing loaded, the profile stays.
  EXPECT_EQ(LoadVerticalProfile(0, 1990), 1);
  EXPECT_EQ(VerticalProfile.size(), size_t(46 * 11));
}

// --- Drop-off.

std::vector<ProfilePoint> GraphsProfileLasersLine(int count, double (*y)(int)) {
  std::vector<ProfilePoint> p;
  for (int i = 0; i < count; ++i) p.push_back({double(i) * 0.5, y(i)});
  return p;
}

TEST(Dropoff, MaximumOfSpans) {
  // Under 59 points no span fits: 0.0 at 0.
  const DropoffMaximum few = FindMaxDropoff(GraphsProfileLasersLine(58, [](int i) { return i < 30 ? 0.0 : -4.0; }));
  EXPECT_DOUBLE_EQ(few.value, 0.0);
  EXPECT_DOUBLE_EQ(few.position, 0.0);
  // A step down of 2.5 in at point 100 of 200.
  const DropoffMaximum step = FindMaxDropoff(GraphsProfileLasersLine(200, [](int i) { return i < 100 ? 0.0 : -2.5; }));
  EXPECT_DOUBLE_EQ(step.value, -2.5);
  // Every span holds it; the longest (168) wins, from its first start i = 0:
  // the x of point 0 + 126.
  EXPECT_DOUBLE_EQ(step.position, 126 * 0.5);
  // A rise as high as the fall: the rise.
  const DropoffMaximum equal =
      FindMaxDropoff(GraphsProfileLasersLine(300, [](int i) { return i < 100 ? 0.0 : i < 200 ? 1.5 : 0.0; }));
  EXPECT_DOUBLE_EQ(equal.value, 1.5);
  // A position beyond 144 inches becomes 0.
  std::vector<ProfilePoint> far = GraphsProfileLasersLine(200, [](int i) { return i < 100 ? 0.0 : 3.0; });
  for (ProfilePoint& p : far) p.x += 150.0;
  const DropoffMaximum past = FindMaxDropoff(far);
  EXPECT_DOUBLE_EQ(past.value, 3.0);
  EXPECT_DOUBLE_EQ(past.position, 0.0);
}

TEST_F(ProfileLasers, CrossSectionFromTheRawFile) {
  // Angles 0..~70 degrees all point back under the van: x <= 0 everywhere.
  DropoffProfile.ranges.fill(1000);
  ComputeDropoffGeometry(0.0, 0.25);
  EXPECT_TRUE(DropoffProfile.points.empty());
  EXPECT_DOUBLE_EQ(DropoffProfile.maxDropoff, -999.0);
  // Pavement 36 in below, a shoulder 3 in lower beyond 60 in.
  auto ranges = [](double drop) {
    std::vector<int32_t> r;
    for (int i = 0; i < kDropoffSamples; ++i) {
      const double t = (95.0 + 0.26 * i) * 0.017453292519943295;
      double inches = 36.0 / std::sin(t);
      if (-inches * std::cos(t) > 60.0) inches = (36.0 + drop) / std::sin(t);
      r.push_back(int32_t(std::lround(inches * 25.4)));
    }
    return r;
  };
  std::string bytes;
  for (int32_t image = 1000; image < 1020; ++image)
    bytes += DropoffBytes(image, 95.0, 0.26, ranges(image < 1010 ? 3.0 : 0.0));
  Write("drop0000.001", bytes);
  ASSERT_EQ(BuildDropoffIndex(1), 0);
  ASSERT_EQ(LoadDropoffProfile(0, 1002), 0);
  // Skip count 0 gives the third record at or after the image.
  EXPECT_EQ(DropoffProfile.image, 1004);
  EXPECT_EQ(DropoffProfile.offset, 4 * 1140);
  EXPECT_EQ(DropoffProfile.nextOffset, 5 * 1140);
  EXPECT_EQ(DropoffProfile.points.size(), size_t(kDropoffSamples));
  EXPECT_NEAR(DropoffProfile.maxDropoff, -3.0, 0.05);
  EXPECT_GT(DropoffProfile.maxPosition, 40.0);
  EXPECT_LT(DropoffProfile.maxPosition, 144.0);
  ASSERT_EQ(ReadPreviousDropoffRecord(DropoffProfile.offset, 0), 0);
  EXPECT_EQ(DropoffProfile.image, 1003);
  EXPECT_EQ(DropoffProfile.nextOffset, 4 * 1140);
  ASSERT_EQ(ReadDropoffRecord(12 * 1140, 0), 0);
  EXPECT_NEAR(DropoffProfile.maxDropoff, 0.0, 0.05);
  // Past the end: the search gives up, and a missing raw file is said once.
  EXPECT_EQ(FindDropoffRecord(1019, 0), -1);
  std::filesystem::remove(SetFile("drop0000.001"));
  EXPECT_EQ(FindDropoffRecord(1002, 0), -1);
  EXPECT_EQ(FindDropoffRecord(1002, 0), -1);
  EXPECT_EQ(script::Messages().size(), size_t(1));
}

// --- Macrotexture.

std::vector<double> GraphsProfileLasersSamples(int n, double (*f)(int)) {
  std::vector<double> s;
  for (int i = 0; i < n; ++i) s.push_back(f(i));
  return s;
}

TEST(Macrotexture, DepthSteps) {
  const double mm = 1.0 / 25.4;
  const MacrotextureDepth flat = ComputeMacrotextureDepth(GraphsProfileLasersSamples(100, [](int) { return 7.0; }), mm);
  EXPECT_DOUBLE_EQ(flat.msd, 0.0);
  EXPECT_DOUBLE_EQ(flat.etd, 0.2);
  const MacrotextureDepth step = ComputeMacrotextureDepth(GraphsProfileLasersSamples(100, [](int i) { return i < 50 ? 0.0 : 1.0; }), mm);
  EXPECT_NEAR(step.msd, 0.3675368, 1e-7);
  EXPECT_NEAR(step.etd, 0.4940294, 1e-7);
  // One spike among alternating 0 and 0.2 mm: it takes its neighbours'
  // mean before the trend goes, so the depth is that of the plain wave.
  auto wave = [](int i) { return i % 2 ? 0.2 : 0.0; };
  std::vector<double> spiked = GraphsProfileLasersSamples(100, wave);
  spiked[40] = 50.0;
  const MacrotextureDepth plain = ComputeMacrotextureDepth(GraphsProfileLasersSamples(100, wave), mm);
  const MacrotextureDepth fixed = ComputeMacrotextureDepth(spiked, mm);
  EXPECT_NEAR(fixed.values[40], (fixed.values[39] + fixed.values[41]) / 2.0, 0.01);
  EXPECT_NEAR(fixed.msd, plain.msd, 0.01);
}

TEST_F(ProfileLasers, ProfilesReadAndRangeAverages) {
  // Profiles 1..6 at images 1000, 1002 ... 1010; the fourth has 99 samples.
  std::string bytes;
  for (int p = 1; p <= 6; ++p) {
    std::vector<int32_t> s;
    for (int i = 0; i < (p == 4 ? 99 : 100); ++i) s.push_back(i < 50 ? 0 : p);
    bytes += MacroBytes(p, 998 + 2 * p, s);
  }
  Write("text0000.001", bytes);
  ASSERT_EQ(BuildMacrotextureImageIndex(1), 0);
  ASSERT_EQ(LoadMacrotextureForImage(0, 1000), 0);
  EXPECT_EQ(MacrotextureProfile.image, 1000);
  EXPECT_NEAR(MacrotextureProfile.msd, 0.3675368, 1e-7);
  EXPECT_EQ(MacrotextureProfile.nextOffset, 5600);
  // 99 samples: not computed, MSD stays.
  EXPECT_EQ(ReadMacrotextureProfile(3 * 5600, 0), 1);
  EXPECT_NEAR(MacrotextureProfile.msd, 0.3675368, 1e-7);
  // 1000..1001: profile 1 and profile 2, the first past the end image
  // (at 1002), which is included.
  double mean = 0, lo = 0, hi = 0;
  ComputeMacrotextureForRange(1, 1000, 1001, mean, lo, hi);
  EXPECT_EQ(MacrotextureRangeResults.profiles, 2);
  const double etd1 = ComputeMacrotextureDepth(GraphsProfileLasersSamples(100, [](int i) { return i < 50 ? 0.0 : 1.0; }), 1.0 / 25.4).etd;
  const double etd2 = ComputeMacrotextureDepth(GraphsProfileLasersSamples(100, [](int i) { return i < 50 ? 0.0 : 2.0; }), 1.0 / 25.4).etd;
  EXPECT_NEAR(mean, (etd1 + etd2) / 2.0, 1e-9);
  EXPECT_NEAR(lo, etd1, 1e-9);
  EXPECT_NEAR(hi, etd2, 1e-9);
  // A range over the short profile stops at it.
  ComputeMacrotextureForRange(1, 1002, 1010, mean, lo, hi);
  EXPECT_EQ(MacrotextureRangeResults.profiles, 2);
}

TEST_F(ProfileLasers, NoCalibrationComputesNoDepthAndSaysSoOncePerSetSelection) {
  std::string bytes;
  for (int p = 1; p <= 3; ++p) bytes += MacroBytes(p, 1000 + p, std::vector<int32_t>(100, 5));
  Write("text0000.001", bytes);
  ASSERT_EQ(BuildMacrotextureImageIndex(1), 0);
  SetVanOptions.MacrotextureCalibration = 0.0;
  MacrotextureProfile.etd = -1.0;
  EXPECT_EQ(ReadMacrotextureProfile(0, 0), 1);
  EXPECT_DOUBLE_EQ(MacrotextureProfile.etd, -1.0);
  double mean = 0, lo = 0, hi = 0;
  ComputeMacrotextureForRange(1, 1001, 1003, mean, lo, hi);
  EXPECT_EQ(MacrotextureRangeResults.profiles, 0);
  EXPECT_DOUBLE_EQ(mean, 0.0);
  EXPECT_DOUBLE_EQ(lo, 999999.0);
  const std::string said =
      "|ERROR. Macrotexture Laser Calibration Value is Zero. Make sure Feldspur.cfg was copied to set folder 1";
  EXPECT_EQ(script::Messages(), std::vector<std::string>{said});
  ResetGraphMessageLimits();
  ReadMacrotextureProfile(0, 0);
  EXPECT_EQ(script::Messages(), (std::vector<std::string>{said, said}));
}

TEST_F(ProfileLasers, SetWithoutFeldspurConfigHasNoCalibration) {
  // The last set's calibration does not carry over to a set without one.
  SetVanOptions.DunmarkLayout = 0;
  SetVanOptions.MacrotextureCalibration = 0.5;
  ASSERT_EQ(BuildMacrotextureImageIndex(1), 0);
  EXPECT_DOUBLE_EQ(SetVanOptions.MacrotextureCalibration, 0.0);
}

TEST_F(ProfileLasers, EmptyMacrotextureIndexLeavesNoFiles) {
  Write("text0000.001", "short");
  ASSERT_EQ(BuildMacrotextureImageIndex(1), 0);
  EXPECT_EQ(MacrotextureIndexTable.Count(), 0);
  EXPECT_FALSE(Exists("image_macrotexture.001"));
  EXPECT_FALSE(Exists("macrotexture.001"));
}

// --- Report and features list.

class ClearanceFeatures : public ProfileLasers {
 protected:
  void SetUp() override {
    ProfileLasers::SetUp();
    MaxVerticalDistance = 15.0;
    MinFeatureLength = 25.0;
    MarkedFieldCount = 0;
    FieldExportOptions.includeLineNum = 0;
    FieldExportOptions.leading = FieldExportOptions.trailing = 0;
    FieldExportOptions.returnChr = FieldExportOptions.newlineChr = 1;
    FieldExportOptions.delimiter = ',';
  }
  // Record 0's images 1000..1100, 11 samples an image (a foot each): a
  // bridge of 14.2 ft over 25 samples from image 1010 on, and, when
  // openAtEnd, a low run reaching past End-Image.
  void WriteBridge(bool openAtEnd) {
    std::vector<std::pair<int32_t, int32_t>> r;
    int k = 0;
    for (int32_t image = 1000; image <= 1105; ++image)
      for (int s = 0; s < 11; ++s, ++k) {
        const bool bridge = k >= 110 && k < 135;
        const bool late = openAtEnd && image >= 1095;
        r.push_back({image, bridge ? (k == 120 ? 14200 : 15500) : late ? 10000 : 45000});
      }
    Write("verl0000.001", VerticalBytes(r));
    ASSERT_EQ(BuildVerticalIndex(1), 0);
  }
  std::vector<VerticalFeature> Scan() {
    std::vector<VerticalFeature> out;
    ScanVerticalFeatures(0, 0, "Rec=%d", [&](const VerticalFeature& f) { out.push_back(f); });
    return out;
  }
};

TEST_F(ClearanceFeatures, ThresholdsDecideWhatIsReported) {
  WriteBridge(false);
  const auto found = Scan();
  ASSERT_EQ(found.size(), size_t(1));
  EXPECT_DOUBLE_EQ(found[0].minimum, 14.2);
  EXPECT_DOUBLE_EQ(found[0].length, 25.0);
  EXPECT_DOUBLE_EQ(found[0].offset, 120.0);
  EXPECT_EQ(found[0].startImage, 1010);
  EXPECT_EQ(found[0].endImage, 1012);
  MinFeatureLength = 25.1;
  EXPECT_TRUE(Scan().empty());
  MinFeatureLength = 25.0;
  MaxVerticalDistance = 14.2;
  EXPECT_TRUE(Scan().empty());
}

TEST_F(ClearanceFeatures, RunOpenAtEndImageIsNotReported) {
  WriteBridge(true);
  MinFeatureLength = 0.0;
  EXPECT_EQ(Scan().size(), size_t(1));  // the bridge alone
}

TEST_F(ClearanceFeatures, ReportAndListLines) {
  WriteBridge(false);
  const auto found = Scan();
  ASSERT_EQ(found.size(), size_t(1));
  // The distance posts differ: their milepoint at 120 ft.
  EXPECT_EQ(VerticalFeaturesListLine(found[0], 1), "1_14.2_25.0_1_1010_1012_120_10.023_3_57_I_US-51\n");
  // No field and no line number: the milepoint comes first.
  EXPECT_EQ(VerticalReportLine(found[0], 1), "  10.023,    120,   25.0,  14.2\r\n");
  FieldExportOptions.includeLineNum = 1;
  FieldExportOptions.leading = FieldExportOptions.trailing = 1;
  FieldExportOptions.returnChr = 0;
  EXPECT_EQ(VerticalReportLine(found[0], 7), ",    7,  10.023,    120,   25.0,  14.2,\n");
  // Equal posts of both pairs: no milepoint.
  RoadSectionTable[0].TDiPost = RoadSectionTable[0].FDiPost;
  SetTextMember(RoadSectionTable[0].Road, "");
  EXPECT_EQ(VerticalFeaturesListLine(found[0], 2), "2_14.2_25.0_1_1010_1012_120_NA_3_57_I_NA\n");
  // The list shows the line with the road's blanks back.
  std::string row;
  int32_t set = 0, image = 0;
  ASSERT_TRUE(VerticalFeaturesListRow("1_14.2_25.0_1_1010_1012_120_10.023_3_57_I_US-51", row, set, image));
  EXPECT_EQ(set, 1);
  EXPECT_EQ(image, 1010);
  EXPECT_EQ(row, "         1       14.2       25.0       1   00:00:33:20   00:00:33:22      120.0   10.023  3 57   I   "
                 "US 51");
  EXPECT_FALSE(VerticalFeaturesListRow("garbage", row, set, image));
}

TEST_F(ClearanceFeatures, OptionsRefuseFiveAndTakeFivePointOne) {
  struct Case {
    const char* distance;
    const char* length;
    int result;
    const char* message;
  };
  const Case cases[] = {
      {"5", "10", kIdCancel, "|ERROR. Invalid Max Vertical Distance 5.0"},
      {"30", "10", kIdCancel, "|ERROR. Invalid Max Vertical Distance 30.0"},
      {"5.1", "6000", kIdCancel, "|ERROR. Invalid Min eature Length 6000.0"},
      {"5.1", "0", kIdOk, nullptr},
  };
  for (const Case& c : cases) {
    script::ClearMessages();
    MaxVerticalDistance = 12.0;
    script::Push(std::string("SET 2594 ") + c.distance);
    script::Push(std::string("SET 2596 ") + c.length);
    script::Push("PRESS 1");
    EXPECT_EQ(RunModalDialog(MainWindowHandle, VerticalRepOptionsTemplate(), VerticalRepOptionsDlgProc), c.result);
    if (c.message) {
      EXPECT_EQ(script::Messages(), std::vector<std::string>{c.message});
      EXPECT_DOUBLE_EQ(MaxVerticalDistance, 12.0);
    } else {
      EXPECT_TRUE(script::Messages().empty());
      EXPECT_DOUBLE_EQ(MaxVerticalDistance, 5.1);
      EXPECT_DOUBLE_EQ(MinFeatureLength, 0.0);
    }
  }
}

TEST_F(ClearanceFeatures, ReportWritesTheChosenFile) {
  WriteBridge(false);
  VerticalClearanceReportPath = dir_.path() + "clear.txt";
  script::Push("SET 2594 15");
  script::Push("SET 2596 25");
  script::Push("PRESS 1");
  script::Push("SET 2601 ;");
  script::Push("PRESS 1");
  ASSERT_EQ(WriteVerticalClearanceReport(), 0);
  EXPECT_EQ(kvtest::ReadFile(VerticalClearanceReportPath), "  10.023;    120;   25.0;  14.2\r\n");
}

// --- Windows.

TEST_F(ProfileLasers, NoDataGivesItsMessageAndNoWindow) {
  struct Case {
    int command;
    ProfileView view;
    const char* message;
  };
  const Case cases[] = {
      {40283, kVerticalView, "|ERROR. No vertical measurements data available for this set 1 "},
      {40322, kDropoffView, "|ERROR. No dropoff data available for this set 1 "},
      {40328, kMacrotextureView, "|ERROR. No macrotexture data available for this set 1 "},
  };
  for (const Case& c : cases) {
    script::ClearMessages();
    EXPECT_TRUE(ProfileViewMenuCommand(c.command));
    EXPECT_EQ(script::Messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(ProfileWindowHandle(c.view), nullptr);
    EXPECT_EQ(ProfilePageDialog(c.view), nullptr);
    EXPECT_EQ(ProfileViewOpenFlags[size_t(c.view)], 0);
  }
}

TEST_F(ProfileLasers, WindowsOpenAtTheirRectangleAndFollowTheImage) {
  std::vector<std::pair<int32_t, int32_t>> r;
  for (int32_t image = 1000; image < 1200; ++image)
    for (int k = 0; k < 11; ++k) r.push_back({image, image == 1030 ? 13000 : 45000});
  Write("verl0000.001", VerticalBytes(r));
  ASSERT_EQ(BuildVerticalIndex(1), 0);
  GraphOptions.verticalClearanceWindowRect = {420, 320, 9500, 5};
  CurrentImage = 1000;
  ASSERT_TRUE(ProfileViewMenuCommand(40283));
  ASSERT_NE(ProfileWindowHandle(kVerticalView), nullptr);
  ASSERT_NE(ProfilePageDialog(kVerticalView), nullptr);
  EXPECT_EQ(ProfileViewOpenFlags[kVerticalView], 1);
  const Rect w = WindowRectOf(ProfileWindowHandle(kVerticalView));
  EXPECT_EQ(w.left, 100);
  EXPECT_EQ(w.top, 100);
  EXPECT_EQ(w.width, 420);
  EXPECT_EQ(LastRecordedChart.mainTitle, "Vertical Height Measurements");
  EXPECT_EQ(LastRecordedChart.points, 46 * 11);
  // The image moves on: the window follows.
  CurrentImage = 1040;
  FollowProfileViews(0);
  EXPECT_EQ(VerticalProfile.size(), size_t(46 * 11));
  EXPECT_DOUBLE_EQ(MinVertDist, 999.0);
  CurrentImage = 1020;
  FollowProfileViews(0);
  EXPECT_DOUBLE_EQ(MinVertDist, 13.0);
  EXPECT_NE(std::find(ChartCalls.begin(), ChartCalls.end(),
                      "text 20 28.5 MinVertDist=13.0 ft  Offset=110 ft Len=11.0 ft"),
            ChartCalls.end());
  // The command again does nothing; closing keeps the rectangle.
  ASSERT_TRUE(ProfileViewMenuCommand(40283));
  CloseProfileWindow(kVerticalView);
  EXPECT_EQ(ProfileViewOpenFlags[kVerticalView], 0);
  EXPECT_EQ(GraphOptions.verticalClearanceWindowRect.x, 100);
}

TEST_F(ProfileLasers, VerticalForwardStartsAtTheRecordStartAndWraps) {
  std::vector<std::pair<int32_t, int32_t>> r;
  for (int32_t image = 1000; image < 1200; ++image)
    for (int k = 0; k < 11; ++k) r.push_back({image, 45000});
  Write("verl0000.001", VerticalBytes(r));
  ASSERT_EQ(BuildVerticalIndex(1), 0);
  CurrentImage = 1000;
  ASSERT_TRUE(ProfileViewMenuCommand(40283));
  Dialog* page = ProfilePageDialog(kVerticalView);
  ASSERT_NE(page, nullptr);
  VerticalPageBackImage = VerticalPageForwardImage = 0;
  page->Press(2638);
  // From the record's start: the image 6000 inches on is 1045.
  EXPECT_EQ(VerticalPageBackImage, 1000);
  EXPECT_EQ(VerticalPageForwardImage, 1045);
  EXPECT_EQ(CurrentImage, 1000);
  page->Press(2638);
  EXPECT_EQ(VerticalPageBackImage, 1045);
  EXPECT_EQ(VerticalPageForwardImage, 1090);
  page->Press(2638);
  EXPECT_EQ(VerticalPageForwardImage, 1100);  // held at End-Image
  page->Press(2638);                          // at the end: back to the start
  EXPECT_EQ(VerticalPageBackImage, 1000);
  EXPECT_EQ(VerticalPageForwardImage, 1045);
  // Back from the start wraps to the record's end.
  page->Press(2637);
  EXPECT_EQ(VerticalPageForwardImage, 1100);
  EXPECT_EQ(VerticalPageBackImage, 1055);
}

}  // namespace
