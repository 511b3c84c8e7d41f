// SensorsRutRut depths from the raw lasers: the road-section record under a window
// (its joint offset and rut corrections), the method chosen from the van
// configuration, each depth formula, the corrections, the transverse-profile
// windows, the centre laser's validity check and the frame (windows,
// detours, short files, read-only outputs).
#include "graphs/services.h"
#include "platform/binary.h"
#include "platform/files.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "sensors/services.h"
#include "sensors/transverse_profile.h"
#include "setdata/services.h"
#include "shell/batch_log.h"
#include "shell/error_log.h"
#include "shell/folders.h"
#include "shell/status_window.h"
#include "test_util.h"

#include <sys/stat.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace kv;

namespace {

RoadSectionRecord SensorsRutSection(int32_t set, int32_t start, int32_t end, int8_t bplL = 0, int8_t bplR = 0, int8_t bplC = 0) {
  RoadSectionRecord r;
  r.Set = set;
  r.StartImage = start;
  r.EndImage = end;
  r.DmiCalibration = 3.0f;
  r.FaultingJointSlope = 24;
  r.P = 'J';
  r.Flags[60 - 48] = bplL;
  r.Flags[61 - 48] = bplR;
  r.Flags[62 - 48] = bplC;
  return r;
}

void LoadTable(const std::vector<RoadSectionRecord>& records) {
  for (int32_t i = 0; i < RoadSectionCount; ++i) RoadSectionTable[size_t(i)] = RoadSectionRecord{};
  for (size_t i = 0; i < records.size(); ++i) RoadSectionTable[i] = records[i];
  RoadSectionCount = int32_t(records.size());
}

class RecordLookup : public ::testing::Test {
 protected:
  void SetUp() override { RawRecordContext = RawRecordContextValues{}; }
  void TearDown() override {
    LoadTable({});
    RawRecordContext = RawRecordContextValues{};
  }
};

TEST_F(RecordLookup, JointOffsetOfTheCoveringRecordOrTheLastMet) {
  struct Case {
    int32_t slope;
    float dmi;
    int expected;
  };
  // Before the covering record lie one of the set ("DMIi/rc" 2.0, spacing 20:
  // offset 14) and one of another set (48 / 4: 16), which the forward scan
  // passes over.
  for (const Case c : {Case{24, 3.0f, 12}, Case{-24, 3.0f, -12}, Case{24, 0.0f, 14}, Case{25, 3.0f, 12}}) {
    SCOPED_TRACE(Format("slope %d dmi %.1f", c.slope, double(c.dmi)));
    RoadSectionRecord before = SensorsRutSection(7, 0, 100);
    before.DmiCalibration = 2.0f;
    before.FaultingJointSlope = 20;
    RoadSectionRecord other = SensorsRutSection(8, 0, 100);
    other.DmiCalibration = 4.0f;
    other.FaultingJointSlope = 48;
    RoadSectionRecord hit = SensorsRutSection(7, 100, 200, 3, -4, 5);
    hit.FaultingJointSlope = c.slope;
    hit.DmiCalibration = c.dmi;
    LoadTable({before, other, hit});
    RawRecordContext = RawRecordContextValues{};
    EXPECT_EQ(FindRecordForImage(7, 150), c.expected);
    EXPECT_EQ(RawRecordContext.record, 2);
    EXPECT_EQ(RawRecordContext.jointSpacing, c.slope);
    EXPECT_EQ(RawRecordContext.pavementType, 'J');
    EXPECT_EQ(RawRecordContext.correctionLwp, 3);
    EXPECT_EQ(RawRecordContext.correctionRwp, -4);
    EXPECT_EQ(RawRecordContext.correctionCen, 5);
  }
  // Nothing yields an offset: 4.
  RoadSectionRecord only = SensorsRutSection(7, 100, 200);
  only.DmiCalibration = 0.0f;
  LoadTable({only});
  RawRecordContext = RawRecordContextValues{};
  EXPECT_EQ(FindRecordForImage(7, 150), 4);
}

TEST_F(RecordLookup, EndImageBelongsToTheNextRecordAndNoRecordClearsTheCorrections) {
  LoadTable({SensorsRutSection(7, 100, 200, 10, 11, 12), SensorsRutSection(8, 200, 300, 1, 1, 1), SensorsRutSection(7, 200, 300, 20, 21, 22)});
  FindRecordForImage(7, 200);
  EXPECT_EQ(RawRecordContext.record, 2);
  EXPECT_EQ(RawRecordContext.correctionLwp, 20);
  // 300 is the end of the set's last record: none covers it.
  FindRecordForImage(7, 300);
  EXPECT_EQ(RawRecordContext.correctionLwp, 0);
  EXPECT_EQ(RawRecordContext.correctionRwp, 0);
  EXPECT_EQ(RawRecordContext.correctionCen, 0);
  EXPECT_EQ(RawRecordContext.record, 2);  // the last record of the set met
  // Nor an image of a set without records.
  FindRecordForImage(7, 150);
  EXPECT_EQ(RawRecordContext.correctionLwp, 10);
  FindRecordForImage(9, 150);
  EXPECT_EQ(RawRecordContext.correctionLwp, 0);
  EXPECT_EQ(RawRecordContext.record, 0);
}

TEST_F(RecordLookup, SearchesWithinOneRecordStayInTheFirstPass) {
  LoadTable({SensorsRutSection(7, 100, 200), SensorsRutSection(7, 200, 300, 1), SensorsRutSection(7, 300, 400, 2)});
  FindRecordForImage(7, 210);
  const int64_t scans = RecordLookupFullScans;
  FindRecordForImage(7, 220);
  FindRecordForImage(7, 299);
  FindRecordForImage(7, 350);  // forward into the next record
  EXPECT_EQ(RecordLookupFullScans, scans);
  EXPECT_EQ(RawRecordContext.correctionLwp, 2);
  FindRecordForImage(7, 150);  // back: the whole table again
  EXPECT_EQ(RecordLookupFullScans, scans + 1);
  EXPECT_EQ(RawRecordContext.record, 0);
  // A record index beyond a smaller table still finds by the second pass.
  RawRecordContext.record = 5000;
  EXPECT_EQ(FindRecordForImage(7, 250), 12);
  EXPECT_EQ(RawRecordContext.record, 1);
}

// --- The rut computations over raw files of set 7.

struct Lasers {
  int32_t image, l, r, c, wl, wr;
};

struct FakeProfile {
  int32_t image;  // the profile found for the image asked
  float left, right;
  int result;
};
std::vector<int32_t> ProfileQueries;
std::vector<std::pair<int32_t, FakeProfile>> ProfileAnswers;
int32_t ProfileIndexCount = 0;
int FakeLoadIndex(int32_t, int32_t) { return 0; }
int32_t FakeIndexCount() { return ProfileIndexCount; }
int32_t FakeIndexImage(int32_t k) { return 1000 + k; }
int FakeLoadProfile(int32_t, int32_t image, float& left, float& right, int32_t& profileImage) {
  ProfileQueries.push_back(image);
  for (const auto& [at, p] : ProfileAnswers)
    if (at == image) {
      left = p.left;
      right = p.right;
      profileImage = p.image;
      return p.result;
    }
  return 1;
}

class SensorsRutRut : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    DataPath = SetPath = dir_.path();
    ::mkdir((dir_.path() + "7").c_str(), 0777);
    SetDriveFolder('C', dir_.path() + "c/");
    ::mkdir((dir_.path() + "c").c_str(), 0777);
    BatchState = 0;
    CancelRequested = 0;
    IndexStartRawFile = 0;
    DetourCount = 0;
    RestoreStandardRawFileFormat();
    SetVanOptions = SetVanOptionValues{};
    RawRecordContext = RawRecordContextValues{};
    LoadTable({});
    ProfileQueries.clear();
    ProfileAnswers.clear();
    ProfileIndexCount = 0;
    RutProfiles = RutProfileProvider{FakeLoadIndex, FakeIndexCount, FakeLoadProfile, FakeIndexImage};
  }
  void TearDown() override {
    RutProfiles = DefaultRutProfileProvider();
    BatchState = 0;
    CancelRequested = 0;
    DetourCount = 0;
    RestoreStandardRawFileFormat();
    SetVanOptions = SetVanOptionValues{};
    LoadTable({});
    CloseProgress();
    ResetDriveMap();
    ScriptedTest::TearDown();
  }
  void Standard(int wing) {
    SetVanOptions.WingLasers = wing;
    ApplyStandardRawLayout(wing, 0, 0);
  }
  void Dunmark() {
    SetVanOptions.DunmarkLayout = 1;
    SetVanOptions.WingLasers = 1;
    SetVanOptions.LaserInchPerBit = {0.001, 0.002, 0.001, 0.001, 0.001};
    ApplyDunmarkRawLayout();
  }
  // Raw file n of set 7 in the current layout, one record per entry.
  void WriteRaw(const std::vector<Lasers>& records, int n = 0, const std::string& header = "") const {
    std::string bytes = header;
    const int32_t size = RawRecordBytes();
    for (const Lasers& x : records) {
      std::string rec(size_t(size), '\0');
      auto* p = reinterpret_cast<uint8_t*>(rec.data());
      if (RawUserLayout() == 1) {
        le::PutI32(p, RawImageStart(), x.image);
        le::PutU16(p, RawLayoutRowOf(kRawRowRutLwp).start, uint16_t(x.l));
        le::PutU16(p, RawLayoutRowOf(kRawRowRutRwp).start, uint16_t(x.r));
      } else if (SetVanOptions.DunmarkLayout == 1) {
        const int32_t v[5] = {x.l, x.r, x.c, x.wl, x.wr};
        for (int i = 0; i < 5; ++i) le::PutI32(p, 4 * i, v[i]);
        le::PutI32(p, 20, x.image);
      } else {
        le::PutU16(p, 2, uint16_t(x.l));
        le::PutU16(p, 4, uint16_t(x.r));
        le::PutU16(p, 6, uint16_t(x.c));
        le::PutI32(p, 8, x.image);
        if (size >= 16) {
          le::PutU16(p, 12, uint16_t(x.wl));
          le::PutU16(p, 14, uint16_t(x.wr));
        }
      }
      bytes += rec;
    }
    kvtest::WriteFile(dir_.path() + Format("7/PRFT%04d.007", n), bytes);
  }
  // count records of constant lasers, images from first, one per record.
  static std::vector<Lasers> Flat(int count, Lasers x, int32_t first = 1000) {
    std::vector<Lasers> out;
    for (int i = 0; i < count; ++i) {
      x.image = first + i;
      out.push_back(x);
    }
    return out;
  }
  std::vector<std::pair<int32_t, float>> Index(const std::string& base) const {
    const std::string bytes = kvtest::ReadFile(dir_.path() + "7/" + base + ".007");
    std::vector<std::pair<int32_t, float>> out;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    for (size_t at = 0; at + 8 <= bytes.size(); at += 8) out.push_back({le::GetI32(p, at), le::GetF32(p, at + 4)});
    return out;
  }
  bool Exists(const std::string& base) const { return FileExists(dir_.path() + "7/" + base + ".007"); }
  kvtest::TempDir dir_;
};

TEST_F(SensorsRutRut, MethodsByVanConfiguration) {
  using M = RutMethod;
  struct Case {
    int user, dunmark, ino, profiles, wing;
    RutMethods expected;
  };
  const Case cases[] = {
      {1, 1, 1, 5, 1, {M::kUserLayout, M::kNone, M::kNone}},
      {1, 0, 0, 0, 0, {M::kUserLayout, M::kNone, M::kNone}},
      {0, 1, 1, 5, 0, {M::kProfile, M::kProfile, M::kCentreDunmark}},
      {0, 1, 1, 5, 1, {M::kProfile, M::kProfile, M::kCentreDunmark}},
      {0, 1, 1, 0, 1, {M::kDunmark3, M::kZero, M::kCentreDunmark}},  // empty index
      {0, 1, 0, 5, 1, {M::kDunmark3, M::kZero, M::kCentreDunmark}},
      {0, 0, 1, 5, 1, {M::kStandard3, M::kZero, M::kCentreStandard}},
      {0, 1, 0, 0, 0, {M::kZero, M::kZero, M::kCentreDunmark}},
      {0, 0, 0, 0, 0, {M::kZero, M::kZero, M::kCentreStandard}},
      {0, 0, 0, 0, 2, {M::kZero, M::kZero, M::kCentreStandard}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Format("user %d dunmark %d ino %d profiles %d wing %d", c.user, c.dunmark, c.ino, c.profiles, c.wing));
    SetVanOptionValues v;
    v.DunmarkLayout = c.dunmark;
    v.INOLaser = c.ino;
    v.WingLasers = c.wing;
    const RutMethods m = ChooseRutMethods(v, c.user, c.profiles);
    EXPECT_EQ(m.wheelPath, c.expected.wheelPath);
    EXPECT_EQ(m.both, c.expected.both);
    EXPECT_EQ(m.centre, c.expected.centre);
  }
}

TEST_F(SensorsRutRut, CorrectionsOfADepth) {
  struct Case {
    float depth;
    int32_t k;
    bool absolute;
    float expected;
  };
  const Case cases[] = {
      {0.25f, 0, true, 0.25f},    {-0.25f, 0, false, -0.25f},  // k 0 leaves the depth as it is
      {0.25f, 10, true, 0.35f},   {0.25f, -10, false, 0.15f},
      {0.25f, -25, true, 0.011f}, {0.25f, -26, true, 0.011f},   // into (-0.011, 0.011)
      {0.25f, -24, false, 0.011f}, {0.25f, -26, false, 0.011f},
      {0.25f, -50, true, 0.25f},  {0.25f, -50, false, 0.011f},  // more negative: |d|, Dunmark 0.011
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Format("%.3f k %d abs %d", double(c.depth), c.k, int(c.absolute)));
    EXPECT_NEAR(CorrectRutDepth(c.depth, c.k, c.absolute), c.expected, 1e-6);
  }
}

TEST_F(SensorsRutRut, CentreRutOfTheStandardLayout) {
  Standard(0);
  WriteRaw(Flat(125, {0, 1000, 1000, 1100, 0, 0}));
  EXPECT_EQ(ProcessRutCenter(7, 0), 0);
  const auto out = Index("rutcen");
  ASSERT_EQ(out.size(), 2u);  // the last 5 records are dropped
  EXPECT_EQ(out[0].first, 1059);
  EXPECT_EQ(out[1].first, 1119);
  EXPECT_NEAR(out[0].second, 0.19685, 1e-5);
  // The centre laser off: nothing at all.
  SetVanOptions.CenterLaser = 0;
  ::unlink((dir_.path() + "7/rutcen.007").c_str());
  EXPECT_EQ(ProcessRutCenter(7, 0), 0);
  EXPECT_FALSE(Exists("rutcen"));
}

TEST_F(SensorsRutRut, ThreeLaserDepthsFollowTheirFormulas) {
  // Window means that are not the readings of any one record: two halves.
  auto halves = [](Lasers a, Lasers b) {
    std::vector<Lasers> v = Flat(30, a, 1000), w = Flat(30, b, 1030);
    v.insert(v.end(), w.begin(), w.end());
    return v;
  };
  const double pi = std::numbers::pi;
  {
    SCOPED_TRACE("standard");
    Standard(1);
    SetVanOptions.WingAngleLwp = 45.0;
    SetVanOptions.WingAngleRwp = 30.0;
    SetVanOptions.WingOffsetLwp = 0.5f;
    SetVanOptions.WingOffsetRwp = -1.25f;
    WriteRaw(halves({0, 1200, 900, 1000, 2000, 1500}, {0, 1201, 903, 1003, 2003, 1500}));
    ASSERT_EQ(ProcessRutLwp(7, 0), 0);
    ASSERT_EQ(ProcessRutRwp(7, 0), 0);
    // Means (integer): L 1200, R 901, C 1001, wings 2001 and 1500.
    auto h = [](double c) { return (2048 - c) * 0.0019685 + 11.811; };
    auto hw = [&](double c, double angle, double offset) {
      return ((2048 - c) * 0.003690945 + 29.52756) * std::cos(angle * pi / 180) - offset;
    };
    const double left = std::fabs((h(1001) + hw(2001, 45, 0.5) - 2 * h(1200)) / 2);
    const double right = std::fabs((h(1001) + hw(1500, 30, -1.25) - 2 * h(901)) / 2);
    ASSERT_EQ(Index("rutlwp").size(), 1u);
    EXPECT_EQ(Index("rutlwp")[0].first, 1059);
    EXPECT_NEAR(Index("rutlwp")[0].second, left, 2e-5);
    EXPECT_NEAR(Index("rutrwp")[0].second, right, 2e-5);
  }
  {
    SCOPED_TRACE("Dunmark");
    RestoreStandardRawFileFormat();
    SetVanOptions = SetVanOptionValues{};
    Dunmark();
    SetVanOptions.DunmarkWingCosLwp = std::cos(45 * pi / 180);
    SetVanOptions.DunmarkWingCosRwp = std::cos(60 * pi / 180);
    SetVanOptions.DunmarkWingOffsetLwp = -3.5;
    SetVanOptions.DunmarkWingOffsetRwp = 1.25;
    SetVanOptions.CentreCountOffset = 40;
    WriteRaw(halves({0, 11000, 5600, 11000, 20000, 30000}, {0, 11003, 5601, 11001, 20001, 30000}));
    ASSERT_EQ(ProcessRutLwp(7, 0), 0);
    ASSERT_EQ(ProcessRutRwp(7, 0), 0);
    ASSERT_EQ(ProcessRutCenter(7, 0), 0);
    // Means: L 11001, R 5600, C 11000, wings 20000 and 30000.
    const double left = std::fabs((20000 * 0.001 * std::cos(45 * pi / 180) - 3.5 + 11040 * 0.001 - 2 * 11001 * 0.001) / 2);
    const double right = std::fabs((30000 * 0.001 * 0.5 + 1.25 + 11040 * 0.001 - 2 * 5600 * 0.002) / 2);
    const double centre = std::fabs((5600 * 0.002 + 11001 * 0.001 - 2 * 11040 * 0.001) / 2);
    EXPECT_NEAR(Index("rutlwp")[0].second, left, 1e-5);
    EXPECT_NEAR(Index("rutrwp")[0].second, right, 1e-5);
    EXPECT_NEAR(Index("rutcen")[0].second, centre, 1e-5);
  }
}

TEST_F(SensorsRutRut, RecordCorrectionsApplyPerSide) {
  Dunmark();
  SetVanOptions.DunmarkWingCosLwp = SetVanOptions.DunmarkWingCosRwp = 0.5;
  // 0.2 in on every side; the first window's record corrects by +5 (left),
  // -50 (right) and -30 (centre).
  LoadTable({SensorsRutSection(7, 1000, 1060, 5, -50, -30)});
  SetVanOptions.LaserInchPerBit = {0.001, 0.001, 0.001, 0.001, 0.001};
  WriteRaw(Flat(120, {0, 10800, 10800, 11000, 22000, 22000}));
  ASSERT_EQ(ProcessRutLwp(7, 0), 0);
  ASSERT_EQ(ProcessRutRwp(7, 0), 0);
  ASSERT_EQ(ProcessRutCenter(7, 0), 0);
  const auto l = Index("rutlwp"), r = Index("rutrwp"), c = Index("rutcen");
  ASSERT_EQ(l.size(), 2u);
  EXPECT_NEAR(l[0].second, 0.25, 1e-5);   // corrected
  EXPECT_NEAR(l[1].second, 0.20, 1e-5);   // image 1119 lies in no record
  EXPECT_NEAR(r[0].second, 0.011, 1e-6);  // the Dunmark three-laser rut keeps no negative
  EXPECT_NEAR(c[0].second, 0.1, 1e-5);    // |0.2 - 0.3|
}

TEST_F(SensorsRutRut, TransverseProfileWindows) {
  Dunmark();
  SetVanOptions.INOLaser = 1;
  ProfileIndexCount = 3;
  LoadTable({SensorsRutSection(7, 1000, 2000, 10, 0, 0)});
  // Three records per image; images 1000..1019 in a window of 60.
  std::vector<Lasers> records;
  for (int i = 0; i < 120; ++i) records.push_back({1000 + i / 3, 0, 0, 0, 0, 0});
  WriteRaw(records);
  // The first window: profiles at three images, one without a left side.
  ProfileAnswers = {{1002, {1002, 0.2f, 0.3f, 0}},
                    {1005, {1005, -9.0f, 0.5f, 0}},
                    {1007, {1007, 0.4f, 0.1f, 0}},
                    {1008, {1008, 9.0f, 9.0f, 2}}};  // not read
  ASSERT_EQ(ProcessRutLwp(7, 0), 0);
  ASSERT_EQ(ProcessRutRwp(7, 0), 0);
  const auto l = Index("rutlwp"), r = Index("rutrwp");
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0].first, 1019);
  EXPECT_NEAR(l[0].second, 0.3 + 0.1, 1e-6);      // (0.2 + 0.4) / 2, corrected by +10
  EXPECT_NEAR(r[0].second, 0.3, 1e-6);            // (0.3 + 0.5 + 0.1) / 3
  EXPECT_NEAR(l[1].second, -99.99, 1e-4);         // no profile: no correction
  EXPECT_NEAR(r[1].second, -99.99, 1e-4);
  // Each image was asked once per output.
  EXPECT_EQ(ProfileQueries.size(), 2u * 40u);
  // The next raw file starting on the last image does not ask it again.
  ProfileQueries.clear();
  WriteRaw(Flat(60, {0, 0, 0, 0, 0, 0}, 1039), 1);
  ASSERT_EQ(ProcessRutLwp(7, 1), 0);
  ASSERT_FALSE(ProfileQueries.empty());
  EXPECT_EQ(ProfileQueries.front(), 1040);
  EXPECT_EQ(Index("rutlwp").size(), 3u);
}

// A set whose options say it has the transverse-profile laser and that
// lacks the profile file: its rut files stay as they were, and the set is
// named in "Files.err" and the error log once.
TEST_F(SensorsRutRut, BothSidesWithoutTheProfileFileLeaveTheRutFilesAsTheyWere) {
  Dunmark();
  SetVanOptions.INOLaser = 1;
  ProfileIndexCount = 0;
  WriteRaw(Flat(120, {0, 0, 0, 0, 0, 0}, 1000));
  WriteRaw(Flat(120, {0, 0, 0, 0, 0, 0}, 1120), 1);
  const std::string lwp = dir_.path() + "7/rutlwp.007", rwp = dir_.path() + "7/rutrwp.007";
  kvtest::WriteFile(lwp, "the left rut file");
  kvtest::WriteFile(rwp, "the right rut file");
  StartErrorLog();
  ASSERT_EQ(ProcessRutBoth(7, 0, 1, 1), 0);
  ASSERT_EQ(ProcessRutBoth(7, 1, 1, 1), 0);
  EXPECT_EQ(kvtest::ReadFile(lwp), "the left rut file");
  EXPECT_EQ(kvtest::ReadFile(rwp), "the right rut file");
  const std::string problem = "ERROR. Set 7. INOLaser 1 in options.set but no transverse profile file " +
                              dir_.path() + "7/rut_ino.007. Rut LWP-RWP files not changed";
  EXPECT_EQ(kvtest::ReadFile(dir_.path() + "Files.err"), problem + "\n");
  EXPECT_EQ(ErrorLogCount, 1);
  EXPECT_NE(kvtest::ReadFile(dir_.path() + "Errors.txt").find(problem), std::string::npos);
  // With the file and an index of its images the set is measured.
  kvtest::WriteFile(dir_.path() + "7/rut_ino.007", "");
  ProfileIndexCount = 3;
  ASSERT_EQ(ProcessRutBoth(7, 0, 1, 1), 0);
  EXPECT_EQ(Index("rutlwp").size(), 2u);
}

// A profile file that is empty, or whose index holds none of the set's
// images, has nothing to measure either: the rut files stay as they were,
// and "Files.err" and the error log say why. An index that holds an image
// of the set measures it (no profile is read from it here: -99.99).
TEST_F(SensorsRutRut, BothSidesWithAProfileFileOfNoneOfTheSetsImagesLeaveTheRutFilesAsTheyWere) {
  RutProfiles = DefaultRutProfileProvider();  // the real index over the set's files
  Dunmark();
  SetVanOptions.INOLaser = 1;
  LoadTable({SensorsRutSection(7, 1000, 1200), SensorsRutSection(8, 5000, 6000), SensorsRutSection(7, 1300, 1400)});
  WriteRaw(Flat(120, {0, 0, 0, 0, 0, 0}, 1000));
  const std::string lwp = dir_.path() + "7/rutlwp.007", rwp = dir_.path() + "7/rutrwp.007";
  const std::string ino = dir_.path() + "7/rut_ino.007", index = dir_.path() + "7/imageino.007";
  struct Case {
    const char* what;
    const char* index;  // nullptr: none, built from the empty profile file
    bool measured;
  };
  const Case cases[] = {{"an empty profile file", nullptr, false},
                        {"an empty index", "", false},
                        {"images of another set and between the set's sections", "5000\n5500\n1250\n", false},
                        {"an image at the end of a section", "5000\n1400\n", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearInoImageIndex();
    ::unlink(index.c_str());
    ::unlink((dir_.path() + "Files.err").c_str());
    kvtest::WriteFile(ino, "");
    if (c.index) kvtest::WriteFile(index, c.index);
    kvtest::WriteFile(lwp, "the left rut file");
    kvtest::WriteFile(rwp, "the right rut file");
    StartErrorLog();
    ASSERT_EQ(ProcessRutBoth(7, 0, 1, 1), 0);
    if (c.measured) {
      EXPECT_EQ(Index("rutlwp").size(), 2u);
      EXPECT_FALSE(FileExists(dir_.path() + "Files.err"));
      continue;
    }
    EXPECT_EQ(kvtest::ReadFile(lwp), "the left rut file");
    EXPECT_EQ(kvtest::ReadFile(rwp), "the right rut file");
    const std::string problem = "ERROR. Set 7. INOLaser 1 in options.set but transverse profile file " + ino +
                                " holds no image of the set. Rut LWP-RWP files not changed";
    EXPECT_EQ(kvtest::ReadFile(dir_.path() + "Files.err"), problem + "\n");
    EXPECT_EQ(ErrorLogCount, 1);
    EXPECT_NE(kvtest::ReadFile(dir_.path() + "Errors.txt").find(problem), std::string::npos);
    // The later raw files of the set leave them too, and say nothing more.
    WriteRaw(Flat(120, {0, 0, 0, 0, 0, 0}, 1120), 1);
    ASSERT_EQ(ProcessRutBoth(7, 1, 1, 1), 0);
    EXPECT_EQ(kvtest::ReadFile(lwp), "the left rut file");
    EXPECT_EQ(ErrorLogCount, 1);
  }
  ClearInoImageIndex();
}

TEST_F(SensorsRutRut, BothSidesTakeProfilesWithinSixImages) {
  Dunmark();
  SetVanOptions.INOLaser = 1;
  ProfileIndexCount = 3;
  kvtest::WriteFile(dir_.path() + "7/rut_ino.007", "");  // the van's profile file
  WriteRaw(Flat(60, {0, 0, 0, 0, 0, 0}, 1000));
  ProfileAnswers = {{1000, {1006, 0.2f, 0.4f, 0}},   // 6 images on: taken
                    {1001, {1008, 0.9f, 0.9f, 0}},   // 7 on: not
                    {1002, {1006, -9.0f, 0.1f, 0}}};
  ASSERT_EQ(ProcessRutBoth(7, 0, 1, 1), 0);
  EXPECT_NEAR(Index("rutlwp")[0].second, 0.2, 1e-6);
  EXPECT_NEAR(Index("rutrwp")[0].second, 0.25, 1e-6);
  // Only the right side wanted: the left file is left alone.
  ::unlink((dir_.path() + "7/rutlwp.007").c_str());
  ASSERT_EQ(ProcessRutBoth(7, 0, 0, 1), 0);
  EXPECT_FALSE(Exists("rutlwp"));
  EXPECT_EQ(Index("rutrwp").size(), 1u);
  // A standard van: 0 in both files for every window (an empty index
  // leaves them as they were: see above).
  SetVanOptions.DunmarkLayout = 0;
  Standard(1);
  WriteRaw(Flat(130, {0, 0, 0, 0, 0, 0}, 1000));
  ProfileQueries.clear();
  ASSERT_EQ(ProcessRutBoth(7, 0, 1, 1), 0);
  EXPECT_TRUE(ProfileQueries.empty());
  for (const char* base : {"rutlwp", "rutrwp"}) {
    const auto out = Index(base);
    ASSERT_FALSE(out.empty());
    for (const auto& [image, depth] : out) EXPECT_EQ(depth, 0.0f);
  }
  // The user layout reads the raw file and writes nothing.
  RawUserLayout() = 1;
  RawLayoutRowOf(kRawRowRutLwp) = {2, 2, "PRFT"};
  RawImageStart() = 8;
  RawRecordBytes() = 12;
  WriteRaw(Flat(60, {0, 100, 100, 0, 0, 0}));
  ASSERT_EQ(ProcessRutBoth(7, 0, 1, 1), 0);
  EXPECT_TRUE(Index("rutlwp").empty());
  EXPECT_TRUE(Index("rutrwp").empty());
}

TEST_F(SensorsRutRut, UserLayoutWindowsOfTen) {
  RawUserLayout() = 1;
  RawLayoutRowOf(kRawRowRutLwp) = {2, 2, "PRFT"};
  RawLayoutRowOf(kRawRowRutRwp) = {0, 4, "PRFT"};  // no right laser
  RawLayoutRowOf(kRawRowImage) = {4, 8, "PRFT"};
  RawRecordBytes() = 12;
  DetourTable[0] = {1000, 1100};
  DetourCount = 1;  // not tested in this layout
  LoadTable({SensorsRutSection(7, 1000, 1100, 50, 50, 50)});  // nor corrected
  // 2.5 in is 380.2 counts: 381 counts adds 0 and still counts.
  std::vector<Lasers> records = Flat(25, {0, 100, 0, 0, 0, 0});
  records[3].l = 381;
  records[4].l = 380;
  WriteRaw(records);
  ASSERT_EQ(ProcessRutLwp(7, 0), 0);
  const auto out = Index("rutlwp");
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].first, 1009);
  EXPECT_EQ(out[1].first, 1019);
  EXPECT_NEAR(out[0].second, double((100 * 8 + 380) / 10) * 0.548 / 1000 * 12, 1e-6);
  EXPECT_NEAR(out[1].second, 100 * 0.548 / 1000 * 12, 1e-6);
  // A channel of size 0 does nothing at all.
  EXPECT_EQ(ProcessRutRwp(7, 0), 0);
  EXPECT_FALSE(Exists("rutrwp"));
}

TEST_F(SensorsRutRut, CentreValidityAsksToCancel) {
  Standard(0);
  // Wheel paths at 0 counts: a centre of 1100 is 2.17 in deep (valid), one
  // of 65000 is 128 in (invalid).
  auto windows = [&](int invalid, int valid) {
    std::vector<Lasers> v;
    int32_t image = 1000;
    for (int w = 0; w < invalid + valid; ++w)
      for (int i = 0; i < 60; ++i) v.push_back({image++, 0, 0, w < invalid ? 65000 : 1100, 0, 0});
    return v;
  };
  struct Case {
    int invalid, valid;
    bool message;
  };
  for (const Case c : {Case{2, 2, false}, Case{3, 2, true}, Case{1, 0, true}, Case{0, 3, false}}) {
    SCOPED_TRACE(Format("%d of %d", c.invalid, c.invalid + c.valid));
    script::ClearMessages();
    CancelRequested = 0;
    WriteRaw(windows(c.invalid, c.valid));
    EXPECT_EQ(ProcessRutCenter(7, 0), 0);
    EXPECT_EQ(Index("rutcen").size(), size_t(c.invalid + c.valid));  // written all the same
    EXPECT_EQ(CancelRequested, c.message ? 1 : 0);
    if (c.message) {
      const int pct = int(std::lround(100.0 * c.invalid / (c.invalid + c.valid)));
      ASSERT_EQ(script::Messages().size(), 1u);
      EXPECT_EQ(script::Messages()[0], Format("|ERROR. RUT CEN Set 7. File 0. %d%% Invalid Data", pct));
    } else {
      EXPECT_TRUE(script::Messages().empty());
    }
  }
  // Windows in a detour count too.
  script::ClearMessages();
  CancelRequested = 0;
  DetourTable[0] = {1000, 1119};
  DetourCount = 1;
  WriteRaw(windows(2, 1));
  EXPECT_EQ(ProcessRutCenter(7, 0), 0);
  EXPECT_EQ(Index("rutcen").size(), 1u);
  EXPECT_EQ(CancelRequested, 1);
  EXPECT_EQ(script::Messages().size(), 1u);
  // In a batch request the line goes to the logs, never a box.
  script::ClearMessages();
  CancelRequested = 0;
  DetourCount = 0;
  BatchState = 1;
  StartErrorLog();
  WriteRaw(windows(3, 1));
  EXPECT_EQ(ProcessRutCenter(7, 0), 0);
  EXPECT_TRUE(script::Messages().empty());
  EXPECT_EQ(CancelRequested, 1);
  const std::string line = "ERROR. RUT CEN Set 7. File 0. 75% Invalid Data";
  EXPECT_NE(kvtest::ReadFile(DataPath + "Errors.txt").find(line), std::string::npos);
  EXPECT_NE(kvtest::ReadFile(dir_.path() + "c/batch.rep").find(line), std::string::npos);
}

TEST_F(SensorsRutRut, FrameShortFilesDetoursAndFailures) {
  Standard(1);
  // Shorter than one window: an empty output.
  WriteRaw(Flat(59, {0, 1000, 1000, 1000, 1000, 1000}));
  EXPECT_EQ(ProcessRutLwp(7, 0), 0);
  EXPECT_TRUE(Exists("rutlwp"));
  EXPECT_TRUE(Index("rutlwp").empty());
  // A window ending in a detour writes nothing; the next starts empty.
  std::vector<Lasers> v = Flat(180, {0, 1000, 1000, 1000, 1000, 1000});
  for (int i = 60; i < 120; ++i) v[size_t(i)].l = 0;  // would be deep
  WriteRaw(v);
  DetourTable[0] = {1100, 1119};
  DetourCount = 1;
  EXPECT_EQ(ProcessRutLwp(7, 0), 0);
  const auto out = Index("rutlwp");
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].first, 1059);
  EXPECT_EQ(out[1].first, 1179);
  EXPECT_NEAR(out[1].second, out[0].second, 1e-6);
  DetourCount = 0;
  // Later raw files append; a missing one gives 1 and adds nothing.
  WriteRaw(Flat(60, {0, 1000, 1000, 1000, 1000, 1000}, 2000), 1);
  EXPECT_EQ(ProcessRutLwp(7, 1), 0);
  EXPECT_EQ(Index("rutlwp").size(), 3u);
  EXPECT_EQ(ProcessRutLwp(7, 2), 1);
  EXPECT_EQ(Index("rutlwp").size(), 3u);
  EXPECT_EQ(StatusWindowOpen, 0);
  // A user layout whose header is longer than the file: 3.
  RawUserLayout() = 1;
  RawLayoutRowOf(kRawRowHeader) = {64, 0, "PRFT"};
  RawLayoutRowOf(kRawRowRutLwp) = {2, 2, "PRFT"};
  kvtest::WriteFile(dir_.path() + "7/PRFT0003.007", std::string(10, '\0'));
  EXPECT_EQ(ProcessRutLwp(7, 3), 3);
  RestoreStandardRawFileFormat();
  Standard(1);
  // A read-only rutcen at the set's start: refused, in a batch only logged.
  kvtest::WriteFile(dir_.path() + "7/rutcen.007", "12345678");
  ::chmod((dir_.path() + "7/rutcen.007").c_str(), 0444);
  BatchState = 1;
  StartErrorLog();
  EXPECT_EQ(ProcessRutCenter(7, 0), 3);
  EXPECT_TRUE(script::Messages().empty());
  EXPECT_NE(kvtest::ReadFile(DataPath + "Errors.txt").find("READ ONLY"), std::string::npos);
  EXPECT_EQ(kvtest::ReadFile(dir_.path() + "7/rutcen.007"), "12345678");
  ::chmod((dir_.path() + "7/rutcen.007").c_str(), 0644);
}

}  // namespace
