// The IRI and HRI index files of raw profile files: groups, stamps, No-IRI
// sections and detours, the layouts, the result codes, the channels kept
// apart, and the sample survey's raw files against the roughness its
// generator made them with.
#include "platform/binary.h"
#include "platform/files.h"
#include "platform/text.h"
#include "sensors/index_files.h"
#include "sensors/iri_index.h"
#include "sensors/quarter_car.h"
#include "sensors/raw_format.h"
#include "sensors/services.h"
#include "sensors/settings.h"
#include "sensors/van_options.h"
#include "setdata/services.h"
#include "shell/batch_log.h"
#include "shell/error_log.h"
#include "shell/folders.h"
#include "shell/status_window.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"
#include "sensors/raw_files.h"
#include "tables/services.h"
#include "sample_suite.h"
#include "test_util.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <vector>

using namespace kv;

namespace {

struct RawRec {
  int8_t left = 0, right = 0;
  int32_t image = 0;
};
struct IndexRec {
  int32_t image;
  float value;
  bool operator==(const IndexRec&) const = default;
};

class IriIndex : public kvtest::ScriptedTest {
 public:
  void SetUp() override {
    ScriptedTest::SetUp();
    savedOptions_ = SensorOptions;
    savedVan_ = SetVanOptions;
    savedLayout_ = RawFileLayout;
    savedFormat_ = RawFileFormat;
    DataPath = SetPath = dir_.path();
    BatchState = 0;
    IndexStartRawFile = 0;
    DetourCount = 0;
    NoIriTable.clear();
    HeldIriValue = {};
    for (int set : {7, 8}) ::mkdir((dir_.path() + std::to_string(set)).c_str(), 0777);
    RestoreStandardRawFileFormat();
    RawFileFormat = RawFileFormatValues{};
    SetVanOptions = SetVanOptionValues{};
    SetVanOptions.FeetPerSample = kDx;
    SensorOptions.profileFilter = 0;
    SensorOptions.profileFilterWavelengthFeet = 300.0;
  }
  void TearDown() override {
    SensorOptions = savedOptions_;
    SetVanOptions = savedVan_;
    RawFileLayout = savedLayout_;
    RawFileFormat = savedFormat_;
    BatchState = 0;
    IndexStartRawFile = 0;
    DetourCount = 0;
    NoIriTable.clear();
    HeldIriValue = {};
    CloseProgress();
    ScriptedTest::TearDown();
  }

  std::string Path(const std::string& base, int set = 7) const {
    return dir_.path() + Format("%d/%s.%03d", set, base.c_str(), set);
  }
  std::string RawPath(int number, int set = 7) const {
    return dir_.path() + Format("%d/PRFT%04d.%03d", set, number, set);
  }
  // A raw file of the plain 12-byte layout.
  void WriteRaw(int number, const std::vector<RawRec>& records, int set = 7, const std::string& header = "") const {
    std::string bytes = header;
    for (const RawRec& r : records) {
      uint8_t b[12] = {};
      b[0] = uint8_t(r.left);
      b[1] = uint8_t(r.right);
      le::PutI32(b, 8, r.image);
      bytes.append(reinterpret_cast<const char*>(b), 12);
    }
    kvtest::WriteFile(RawPath(number, set), bytes);
  }
  std::vector<IndexRec> Index(const std::string& base, int set = 7) const {
    const std::string bytes = kvtest::ReadFile(Path(base, set));
    std::vector<IndexRec> out;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    for (size_t at = 0; at + 8 <= bytes.size(); at += 8) out.push_back({le::GetI32(p, at), le::GetF32(p, at + 4)});
    return out;
  }
  // Records with images first, first + 1, ... and the profile sample of a function.
  static std::vector<RawRec> Records(int count, int32_t first, const std::function<int(int)>& left,
                                     const std::function<int(int)>& right) {
    std::vector<RawRec> out;
    for (int i = 0; i < count; ++i) out.push_back({int8_t(left(i)), int8_t(right(i)), first + i});
    return out;
  }
  static std::vector<RawRec> Bumpy(int count, int32_t first) {
    return Records(count, first, [](int i) { return (i * 7) % 23 - 11; }, [](int i) { return (i * 5) % 19 - 9; });
  }
  // A channel set up for the samples that start a set: at rest on the
  // mean slope of their first 11 m.
  static IriChannelState Fresh(const std::vector<double>& samples, double dx) {
    IriChannelState channel;
    InitIriFilter(channel, dx);
    const size_t k = std::min(samples.size(), size_t(IriStartSamples(dx)));
    double sum = 0;
    for (size_t i = 0; i < k; ++i) sum += samples[i];
    if (k > 0) StartIriAtRest(channel, sum / 1000.0 / (dx * double(k)));
    return channel;
  }
  // The group means that a fresh channel gives for the samples, group by group.
  static std::vector<float> GroupMeans(const std::vector<double>& samples, int group, double dx) {
    EXPECT_EQ(ComputeIriCoefficients(dx), 0);
    IriChannelState channel = Fresh(samples, dx);
    std::vector<float> out;
    double sum = 0;
    int count = 0;
    for (double s : samples) {
      sum += StepIri(channel, s, dx);
      if (++count == group) {
        out.push_back(float(sum / count));
        sum = 0;
        count = 0;
      }
    }
    return out;
  }
  static std::vector<double> Lefts(const std::vector<RawRec>& records) {
    std::vector<double> out;
    for (const RawRec& r : records) out.push_back(r.left < -99 || r.left > 99 ? 0.0 : r.left);
    return out;
  }

  static constexpr double kDx = 0.25;
  kvtest::TempDir dir_;
  SensorSettings savedOptions_;
  SetVanOptionValues savedVan_;
  RawFileLayoutSet savedLayout_;
  RawFileFormatValues savedFormat_;
};

TEST_F(IriIndex, GroupsOfSixtyStampedWithTheirLastImage) {
  const auto raw = Bumpy(120, 1000);
  WriteRaw(0, raw);
  EXPECT_EQ(ProcessIriLwp(7, 0), 0);
  const auto means = GroupMeans(Lefts(raw), 60, kDx);
  ASSERT_EQ(means.size(), 2u);
  EXPECT_GT(means[0], 1.0f);
  EXPECT_EQ(Index("irilwp"), (std::vector<IndexRec>{{1059, means[0]}, {1119, means[1]}}));
  EXPECT_EQ(StatusWindowOpen, 0);
}

TEST_F(IriIndex, ResultCodesAndWhatEachLeaves) {
  struct Case {
    const char* what;
    std::function<void(IriIndex&)> prepare;
    int rawFile;
    int result;
    size_t records;    // in irilwp afterwards
    const char* message;  // the box shown, "" none
  };
  const std::string before(16, 'x');  // two records left by earlier raw files
  const std::vector<Case> cases = {
      {"done", [](IriIndex& t) { t.WriteRaw(0, Bumpy(120, 1000)); }, 0, 0, 2, ""},
      {"missing raw file keeps the earlier records",
       [&](IriIndex& t) { kvtest::WriteFile(t.Path("irilwp"), before); }, 1, 1, 2, ""},
      {"read error", [](IriIndex& t) { ::mkdir(t.RawPath(0).c_str(), 0777); }, 0, 2, 0, ""},
      {"short header",
       [](IriIndex& t) {
         RawFileLayout.userLayout = 1;
         RawFileLayout.rows[kRawRowHeader].size = 16;
         kvtest::WriteFile(t.RawPath(0), std::string(10, '\0'));
       },
       0, 3, 0, ""},
      {"read-only index file at the set's start",
       [&](IriIndex& t) {
         t.WriteRaw(0, Bumpy(120, 1000));
         kvtest::WriteFile(t.Path("irilwp"), before);
         ::chmod(t.Path("irilwp").c_str(), 0444);
       },
       0, 3, 2, "READ ONLY"},
      {"read-only index file later: no message",
       [&](IriIndex& t) {
         t.WriteRaw(2, Bumpy(120, 1000));
         kvtest::WriteFile(t.Path("irilwp"), before);
         ::chmod(t.Path("irilwp").c_str(), 0444);
       },
       2, 3, 2, ""},
      {"write failure",
       [](IriIndex& t) {
         t.WriteRaw(0, Bumpy(120, 1000));
         ASSERT_EQ(::symlink("/dev/full", t.Path("irilwp").c_str()), 0);
       },
       0, 4, 0, ""},
      {"no sample interval",
       [](IriIndex& t) {
         t.WriteRaw(0, Bumpy(120, 1000));
         SetVanOptions.FeetPerSample = 0.0;
       },
       0, 5, 0, "ERROR Calculating IRI LWP Coefficients"},
      {"profile filter design fails (dx = L / 4)",
       [](IriIndex& t) {
         t.WriteRaw(0, Bumpy(120, 1000));
         SensorOptions.profileFilter = 1;
         SensorOptions.profileFilterWavelengthFeet = 4 * kDx;
       },
       0, 6, 0, "ERROR Calculating Profile Filter Coefficients"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    std::filesystem::remove_all(dir_.path() + "7");
    SetUp();
    c.prepare(*this);
    EXPECT_EQ(ProcessIriLwp(7, c.rawFile), c.result);
    const bool link = c.result == 4;
    if (!link) EXPECT_EQ(Index("irilwp").size(), c.records);
    if (c.records == 2 && c.result != 0) EXPECT_EQ(kvtest::ReadFile(Path("irilwp")), before);
    if (*c.message) {
      ASSERT_EQ(script::Messages().size(), 1u);
      EXPECT_NE(script::Messages()[0].find(c.message), std::string::npos) << script::Messages()[0];
    } else {
      EXPECT_TRUE(script::Messages().empty()) << script::Messages()[0];
    }
    EXPECT_EQ(StatusWindowOpen, 0);
    script::ClearMessages();
    ::chmod(Path("irilwp").c_str(), 0644);
  }
}

TEST_F(IriIndex, CoefficientFailuresGoToTheLogsInABatch) {
  WriteRaw(0, Bumpy(120, 1000));
  SetVanOptions.FeetPerSample = 0.0;
  SetDriveFolder('C', dir_.path() + "c/");
  ::mkdir((dir_.path() + "c").c_str(), 0777);
  StartErrorLog();
  BatchState = 1;
  EXPECT_EQ(ProcessIriRwp(7, 0), 5);
  EXPECT_TRUE(script::Messages().empty());
  EXPECT_EQ(kvtest::ReadFile(DataPath + "Errors.txt"), "ERROR Calculating IRI RWP Coefficients\r\n");
  ResetDriveMap();
}

TEST_F(IriIndex, ShortFilesAdvanceTheStateAndGroupsStartAgainInEachFile) {
  // 59 records write nothing; the next file starts a fresh group of 60 but
  // continues the quarter car where the first file left it.
  const auto first = Bumpy(59, 1000), second = Bumpy(90, 1059);
  WriteRaw(0, first);
  WriteRaw(1, second);
  EXPECT_EQ(ProcessIriLwp(7, 0), 0);
  EXPECT_TRUE(Index("irilwp").empty());
  EXPECT_NE(IriLwpState.Z, (std::array<double, 4>{}));
  EXPECT_EQ(ProcessIriLwp(7, 1), 0);

  ASSERT_EQ(ComputeIriCoefficients(kDx), 0);
  IriChannelState channel = Fresh(Lefts(first), kDx);
  for (double s : Lefts(first)) StepIri(channel, s, kDx);
  double sum = 0;
  const auto samples = Lefts(second);
  for (int i = 0; i < 60; ++i) sum += StepIri(channel, samples[size_t(i)], kDx);
  EXPECT_EQ(Index("irilwp"), (std::vector<IndexRec>{{1118, float(sum / 60)}}));
}

TEST_F(IriIndex, NoIriSectionsWriteTheHeldValueOfTheirOwnChannel) {
  // Groups end at images 1059, 1119, 1179, 1239; the first and the third lie
  // in No-IRI sections.
  const auto raw = Bumpy(240, 1000);
  WriteRaw(0, raw);
  NoIriTable = {{7, 1050, 1059}, {7, 1179, 1200}, {8, 1000, 2000}};
  EXPECT_EQ(ProcessIriLwp(7, 0), 0);
  const auto means = GroupMeans(Lefts(raw), 60, kDx);
  EXPECT_EQ(Index("irilwp"),
            (std::vector<IndexRec>{{1059, 0.0f}, {1119, means[1]}, {1179, means[1]}, {1239, means[3]}}));
  EXPECT_EQ(HeldIriValue.lwp, means[3]);
  // The right wheel path of the same file starts from its own held value, 0,
  // not from the left wheel path's last mean.
  EXPECT_EQ(ProcessIriRwp(7, 0), 0);
  const auto rwp = Index("irirwp");
  ASSERT_EQ(rwp.size(), 4u);
  EXPECT_EQ(rwp[0].value, 0.0f);
  EXPECT_EQ(rwp[2].value, rwp[1].value);
  EXPECT_NE(rwp[1].value, means[1]);
}

TEST_F(IriIndex, DetourGroupsWriteNothingButUpdateTheHeldValue) {
  const auto raw = Bumpy(180, 1000);
  WriteRaw(0, raw);
  DetourTable[0] = {1100, 1119};
  DetourCount = 1;
  NoIriTable = {{7, 1170, 1179}};
  EXPECT_EQ(ProcessIriLwp(7, 0), 0);
  const auto means = GroupMeans(Lefts(raw), 60, kDx);
  EXPECT_EQ(Index("irilwp"), (std::vector<IndexRec>{{1059, means[0]}, {1179, means[1]}}));
}

TEST_F(IriIndex, ProfileBytesOutsideNinetyNineReadAsZero) {
  const std::vector<int> bytes = {-100, -99, 99, 100, -128, 127, 5, 0};
  auto raw = Records(120, 1000, [&](int i) { return bytes[size_t(i) % bytes.size()]; }, [](int) { return 0; });
  WriteRaw(0, raw);
  EXPECT_EQ(ProcessIriLwp(7, 0), 0);
  std::vector<double> samples;
  for (int i = 0; i < 120; ++i) {
    const int b = bytes[size_t(i) % bytes.size()];
    samples.push_back(b == -99 || b == 99 || b == 5 ? double(b) : 0.0);
  }
  const auto means = GroupMeans(samples, 60, kDx);
  EXPECT_EQ(Index("irilwp"), (std::vector<IndexRec>{{1059, means[0]}, {1119, means[1]}}));
}

TEST_F(IriIndex, UserLayoutGroupsTenRecordsWithTheIntervalOfTheHeader) {
  // Header of 16 bytes with 0.5 ft at byte 2; records of 8 bytes: image at 0,
  // left profile at 5, right at 6.
  RawFileLayout.userLayout = 1;
  RawFileLayout.bytesPerRecord = 8;
  RawFileLayout.rows[kRawRowHeader].size = 16;
  RawFileLayout.rows[kRawRowImage].start = 0;
  RawFileLayout.rows[kRawRowProfileLwp].start = 5;
  RawFileLayout.rows[kRawRowProfileRwp].start = 6;
  std::string bytes(16, '\0');
  le::PutF64(reinterpret_cast<uint8_t*>(bytes.data()), 2, 0.5);
  std::vector<double> samples;
  for (int i = 0; i < 35; ++i) {
    uint8_t r[8] = {};
    le::PutI32(r, 0, 500 + i);
    r[5] = uint8_t(int8_t((i * 13) % 40 - 20));
    samples.push_back(double(int8_t(r[5])));
    bytes.append(reinterpret_cast<const char*>(r), 8);
  }
  kvtest::WriteFile(RawPath(0), bytes);
  SetVanOptions.FeetPerSample = 0.1;  // not used in a user layout
  EXPECT_EQ(ProcessIriLwp(7, 0), 0);
  const auto means = GroupMeans(samples, 10, 0.5);
  EXPECT_EQ(Index("irilwp"), (std::vector<IndexRec>{{509, means[0]}, {519, means[1]}, {529, means[2]}}));
  EXPECT_EQ(IriLwpState.N, 1);  // 0.8202 / 0.5
}

TEST_F(IriIndex, ProfileInRecordTakesTheWordPairs) {
  // The 28-byte layout with profile words at 12; the int8 samples say
  // something else and are not read.
  ApplyStandardRawLayout(0, 1, 0);
  SetVanOptions.ProfileInRecord = 1;
  ASSERT_EQ(RawFileFormat.ProfileOffset, 12);
  std::string bytes;
  std::vector<double> left, right;
  for (int i = 0; i < 60; ++i) {
    uint8_t r[28] = {};
    r[0] = 50;
    r[1] = uint8_t(-50);
    le::PutI32(r, 8, 2000 + i);
    const int32_t l = 1000000000 + i * 1234567, rr = -3000000 + i * 777777;
    le::PutI32(r, 12, l);
    le::PutI32(r, 16, 1000000000);
    le::PutI32(r, 20, rr);
    le::PutI32(r, 24, -3000000);
    left.push_back(double(l) / 1000000.0 - 1000000000 / 1000000.0);
    right.push_back(double(rr) / 1000000.0 - -3000000 / 1000000.0);
    bytes.append(reinterpret_cast<const char*>(r), 28);
  }
  kvtest::WriteFile(RawPath(0), bytes);
  EXPECT_EQ(ProcessIriLwp(7, 0), 0);
  EXPECT_EQ(ProcessIriRwp(7, 0), 0);
  EXPECT_EQ(ProcessHri(7, 0), 0);
  std::vector<double> mean;
  for (size_t i = 0; i < left.size(); ++i) mean.push_back((left[i] + right[i]) / 2);
  EXPECT_EQ(Index("irilwp"), (std::vector<IndexRec>{{2059, GroupMeans(left, 60, kDx)[0]}}));
  EXPECT_EQ(Index("irirwp"), (std::vector<IndexRec>{{2059, GroupMeans(right, 60, kDx)[0]}}));
  EXPECT_EQ(Index("hrindx"), (std::vector<IndexRec>{{2059, GroupMeans(mean, 60, kDx)[0]}}));
}

TEST_F(IriIndex, HriOfIdenticalTracksIsTheLeftWheelPathAndOfOppositeTracksZero) {
  WriteRaw(0, Records(300, 1000, [](int i) { return (i * 7) % 23 - 11; }, [](int i) { return (i * 7) % 23 - 11; }));
  EXPECT_EQ(ProcessIriLwp(7, 0), 0);
  EXPECT_EQ(ProcessIriRwp(7, 0), 0);
  EXPECT_EQ(ProcessHri(7, 0), 0);
  EXPECT_EQ(Index("hrindx").size(), 5u);
  EXPECT_EQ(kvtest::ReadFile(Path("hrindx")), kvtest::ReadFile(Path("irilwp")));

  WriteRaw(0, Records(300, 1000, [](int i) { return (i * 7) % 23 - 11; }, [](int i) { return -((i * 7) % 23 - 11); }), 8);
  EXPECT_EQ(ProcessHri(8, 0), 0);
  const auto hri = Index("hrindx", 8);
  ASSERT_EQ(hri.size(), 5u);
  for (const IndexRec& r : hri) EXPECT_EQ(r.value, 0.0f);
}

TEST_F(IriIndex, AbsentChannelsDoNothing) {
  WriteRaw(0, Bumpy(120, 1000));
  RawFileLayout.rows[kRawRowProfileRwp].size = 0;
  EXPECT_EQ(ProcessIriRwp(7, 0), 0);
  EXPECT_EQ(ProcessHri(7, 0), 0);
  EXPECT_EQ(ProcessIriRwpForCheck(7, 0), 0);
  EXPECT_FALSE(FileExists(Path("irirwp")));
  EXPECT_FALSE(FileExists(Path("hrindx")));
  EXPECT_EQ(ProcessIriLwp(7, 0), 0);
  EXPECT_EQ(Index("irilwp").size(), 2u);
}

TEST_F(IriIndex, ASetsFilesDoNotDependOnWhatWasProcessedBefore) {
  const auto a = Bumpy(150, 1000);
  const auto b = Records(120, 5000, [](int i) { return i % 9 - 4; }, [](int i) { return 4 - i % 9; });
  WriteRaw(0, a, 7);
  WriteRaw(0, b, 8);
  NoIriTable = {{8, 5000, 5059}};
  ASSERT_EQ(ProcessIriLwp(7, 0), 0);
  ASSERT_EQ(ProcessIriRwp(7, 0), 0);
  ASSERT_EQ(ProcessHri(7, 0), 0);
  ASSERT_EQ(ProcessIriLwp(8, 0), 0);
  ASSERT_EQ(ProcessIriRwp(8, 0), 0);
  ASSERT_EQ(ProcessHri(8, 0), 0);
  const std::string after[3] = {kvtest::ReadFile(Path("irilwp", 8)), kvtest::ReadFile(Path("irirwp", 8)),
                                kvtest::ReadFile(Path("hrindx", 8))};
  // Set 8 on its own, from the state at program start.
  for (IriChannelState* c : {&IriLwpState, &IriRwpState, &IriHriState}) *c = IriChannelState{};
  HeldIriValue = {};
  ASSERT_EQ(ProcessIriLwp(8, 0), 0);
  ASSERT_EQ(ProcessIriRwp(8, 0), 0);
  ASSERT_EQ(ProcessHri(8, 0), 0);
  EXPECT_EQ(after[0], kvtest::ReadFile(Path("irilwp", 8)));
  EXPECT_EQ(after[1], kvtest::ReadFile(Path("irirwp", 8)));
  EXPECT_EQ(after[2], kvtest::ReadFile(Path("hrindx", 8)));
  EXPECT_EQ(Index("irilwp", 8)[0].value, 0.0f);  // the No-IRI group: nothing held from set 7
}

TEST_F(IriIndex, ProfileFilterRunsOnItsOwnChannelState) {
  SensorOptions.profileFilter = 1;
  SensorOptions.profileFilterWavelengthFeet = 30.0;
  const auto raw = Bumpy(120, 1000);
  WriteRaw(0, raw);
  ProfileFilterLwp.S = 1234.0f;  // zeroed at the set's start
  ProfileFilterRwp = ProfileFilterState{};  // which the left channel leaves alone
  EXPECT_EQ(ProcessIriLwp(7, 0), 0);
  ASSERT_EQ(ComputeProfileFilterCoefficients(kDx, 30.0), 0);
  ProfileFilterState filter;
  std::vector<double> samples;
  for (double s : Lefts(raw)) samples.push_back(ProfileFilterStep(filter, s));
  const auto means = GroupMeans(samples, 60, kDx);
  EXPECT_EQ(Index("irilwp"), (std::vector<IndexRec>{{1059, means[0]}, {1119, means[1]}}));
  EXPECT_EQ(ProfileFilterRwp.S, 0.0f);
  // The check variant never filters.
  EXPECT_EQ(ProcessIriLwpForCheck(7, 0), 0);
  const auto plain = GroupMeans(Lefts(raw), 60, kDx);
  EXPECT_EQ(Index(kIriLwpCheckBase), (std::vector<IndexRec>{{1059, plain[0]}, {1119, plain[1]}}));
}

TEST_F(IriIndex, CheckVariantsWriteFilesOfTheirOwnAndKeepTheSetsFiles) {
  WriteRaw(0, Bumpy(120, 1000));
  WriteRaw(1, Bumpy(120, 1120));
  ASSERT_EQ(ProcessIriLwp(7, 0), 0);
  ASSERT_EQ(ProcessIriLwp(7, 1), 0);
  ASSERT_EQ(ProcessIriRwp(7, 0), 0);
  ASSERT_EQ(ProcessIriRwp(7, 1), 0);
  const std::string lwp = kvtest::ReadFile(Path("irilwp")), rwp = kvtest::ReadFile(Path("irirwp"));
  ASSERT_EQ(lwp.size(), 32u);
  // The re-survey check of raw file 1: its own files, deleted after reading.
  NoIriTable = {{7, 1230, 1239}};
  HeldIriValue.lwp = HeldIriValue.rwp = 77.0f;
  EXPECT_EQ(ProcessIriLwpForCheck(7, 1), 0);
  EXPECT_EQ(ProcessIriRwpForCheck(7, 1), 0);
  const auto check = Index(kIriLwpCheckBase);
  ASSERT_EQ(check.size(), 2u);
  EXPECT_EQ(check[0].image, 1179);
  EXPECT_EQ(check[1].value, check[0].value);  // the held value of the check itself
  EXPECT_EQ(Index(kIriRwpCheckBase).size(), 2u);
  EXPECT_EQ(HeldIriValue.lwp, 77.0f);
  EXPECT_EQ(kvtest::ReadFile(Path("irilwp")), lwp);
  EXPECT_EQ(kvtest::ReadFile(Path("irirwp")), rwp);
}

// The sample survey: every raw file of every set through the three
// channels as the driver runs them, then each record's groups against the
// roughness the generator gave the record's stretch of road.
class IriOfTheSample : public kvtest::SampleSuite {
};

TEST_F(IriOfTheSample, EachRecordComesOutAtItsTargetRoughness) {
  const SensorSettings savedOptions = SensorOptions;
  RestoreStandardRawFileFormat();
  SensorOptions.profileFilter = 0;
  ASSERT_TRUE(LoadSampleDatabase());
  struct Target {
    int set, start, end;
    double iriL, iriR, hri;
  };
  std::vector<Target> targets;
  {
    std::istringstream in(kvtest::ReadFile(folder_->path() + "sample/sample_targets.txt"));
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream f(line);
      int record, finu;
      Target t{};
      f >> record >> t.set >> t.start >> t.end >> finu >> t.iriL >> t.iriR >> t.hri;
      if (f) targets.push_back(t);
    }
  }
  ASSERT_EQ(int(targets.size()), kvtest::TargetedRecordCount());
  std::vector<int> sets;
  for (const Target& t : targets)
    if (std::find(sets.begin(), sets.end(), t.set) == sets.end()) sets.push_back(t.set);

  for (int set : sets) {
    ASSERT_EQ(LoadSetVanOptions(set), 0);
    LoadDetours(set);
    ListRawSensorFiles(set);
    ASSERT_GT(RawFileNumberList.count, 0);
    IndexStartRawFile = RawFileNumberList.numbers[0];
    for (int i = 0; i < RawFileNumberList.count; ++i) {
      const int n = RawFileNumberList.numbers[size_t(i)];
      ASSERT_EQ(ProcessIriLwp(set, n), 0);
      ASSERT_EQ(ProcessIriRwp(set, n), 0);
      ASSERT_EQ(ProcessHri(set, n), 0);
    }
  }
  auto read = [&](const char* base, int set) {
    const std::string bytes = kvtest::ReadFile(SetPath + Format("%d/%s.%03d", set, base, set));
    std::vector<IndexRec> out;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    for (size_t at = 0; at + 8 <= bytes.size(); at += 8) out.push_back({le::GetI32(p, at), le::GetF32(p, at + 4)});
    return out;
  };
  // The roughness steps at every record's start image; the quarter car's
  // body mode takes some 150 ft to settle after it, so the groups of the
  // first 30 images (330 ft) of a record are left out. What remains agrees
  // within 3 %. A record whose raw records lie on two stretches (its left
  // target is no whole in/mi) is compared within 6 %, since leaving out its
  // first groups shifts the weights of the two.
  constexpr int kSettleImages = 30;
  int compared = 0;
  for (const char* base : {"irilwp", "irirwp", "hrindx"}) {
    for (int set : sets) {
      const auto index = read(base, set);
      ASSERT_FALSE(index.empty()) << base << " " << set;
      for (const Target& t : targets) {
        if (t.set != set) continue;
        const double target = base[3] == 'l' ? t.iriL : base[3] == 'r' ? t.iriR : t.hri;
        double sum = 0;
        int n = 0;
        for (const IndexRec& r : index)
          if (r.image >= t.start + kSettleImages && r.image < t.end) sum += r.value, ++n;
        if (n == 0) continue;  // a record inside a detour
        const bool oneStretch = std::fabs(t.iriL - std::round(t.iriL)) < 1e-6;
        EXPECT_NEAR(sum / n, target, (oneStretch ? 0.03 : 0.06) * target) << base << " set " << set << " images " << t.start;
        ++compared;
      }
    }
  }
  EXPECT_GE(compared, 3 * RoadSectionCount - 6);
  for (int32_t i = 0; i < RoadSectionCount; ++i) RoadSectionTable[size_t(i)] = RoadSectionRecord{};
  RoadSectionCount = 0;
  IndexStartRawFile = 0;
  DetourCount = 0;
  SensorOptions = savedOptions;
  RestoreStandardRawFileFormat();
}

}  // namespace

namespace {

// The three channels of a run over raw files 0..2 as the driver calls them
// (LWP, RWP, HRI per file, the file read once), with disturb called
// between LWP and RWP of file 1; the files they write.
std::vector<std::string> RunChannels(IriIndex& t, const RawProcessingChoice& choice,
                                     const std::function<void()>& disturb) {
  const RawProcessingChoice saved = RawProcessingSelection;
  RawProcessingSelection = choice;
  IriLwpState = IriRwpState = IriHriState = IriChannelState{};
  HeldIriValue = {};
  for (int f = 0; f < 3; ++f) {
    const RawFileReadScope readOnce;
    EXPECT_EQ(ProcessIriLwp(7, f), 0);
    if (f == 1) disturb();
    EXPECT_EQ(ProcessIriRwp(7, f), 0);
    EXPECT_EQ(ProcessHri(7, f), 0);
  }
  RawProcessingSelection = saved;
  std::vector<std::string> out;
  for (const char* base : {"irilwp", "irirwp", "hrindx"}) out.push_back(kvtest::ReadFile(t.Path(base)));
  return out;
}

}  // namespace

// The channels stepped side by side when all three are chosen write the
// files each channel writes on its own, also when a channel's state is not
// what the side-by-side walk started from at its turn (it then steps the
// file itself), for plain bytes and for profile words.
TEST_F(IriIndex, ChannelsSteppedTogetherWriteWhatEachWritesAlone) {
  RawProcessingChoice all{}, none{};
  all.iriLWP = all.iriRWP = all.hri = 1;
  none.iriLWP = 1;
  for (bool words : {false, true}) {
    if (words) {
      // Profile words from byte 12: left pair, right pair.
      RawFileLayout.bytesPerRecord = 28;
      RawFileFormat.ProfileOffset = 12;
      SetVanOptions.ProfileInRecord = 1;
      for (int f = 0; f < 3; ++f) {
        std::string bytes;
        for (int i = 0; i < 150 - 17 * f; ++i) {
          uint8_t b[28] = {};
          le::PutI32(b, 8, 5000 * f + i);
          for (int k = 0; k < 4; ++k) le::PutI32(b, 12 + 4 * k, ((i + 3 * k + f) * 7919) % 40001 - 20000);
          bytes.append(reinterpret_cast<const char*>(b), 28);
        }
        kvtest::WriteFile(RawPath(f), bytes);
      }
    } else {
      for (int f = 0; f < 3; ++f) WriteRaw(f, Bumpy(150 - 17 * f, 5000 * f));
    }
    for (bool disturbed : {false, true}) {
      auto disturb = [&] {
        if (disturbed) IriRwpState.Z[1] += 1e-3;
      };
      const auto together = RunChannels(*this, all, disturb);
      const auto alone = RunChannels(*this, none, disturb);
      for (size_t k = 0; k < 3; ++k) {
        EXPECT_FALSE(together[k].empty()) << words << disturbed << k;
        EXPECT_EQ(together[k], alone[k]) << words << disturbed << k;
      }
      if (disturbed) {
        const auto plain = RunChannels(*this, none, [] {});
        EXPECT_NE(plain[1], alone[1]) << words;
        EXPECT_EQ(plain[0], alone[0]) << words;
      }
    }
  }
}

// Long files walked side by side (in blocks of records, the smoothing ring
// carried from block to block and file to file) write what each channel
// writes stepping alone, and leave each channel's state bit for bit as
// stepping alone leaves it: lengths on both sides of the block size, a
// file of many blocks, a single record, smoothing lengths 1, 3 and 9, bytes
// and words.
TEST_F(IriIndex, LongFilesSteppedTogetherLeaveWhatEachLeavesAlone) {
  RawProcessingChoice all{}, none{};
  all.iriLWP = all.iriRWP = all.hri = 1;
  none.iriLWP = 1;
  const int lengths[] = {1025, 1, 2049, 1024, 7, 1023, 3000, 20000};
  constexpr int kFiles = int(sizeof lengths / sizeof lengths[0]);
  auto run = [&](const RawProcessingChoice& choice, std::vector<IriChannelState>& states) {
    const RawProcessingChoice saved = RawProcessingSelection;
    RawProcessingSelection = choice;
    IriLwpState = IriRwpState = IriHriState = IriChannelState{};
    HeldIriValue = {};
    for (int f = 0; f < kFiles; ++f) {
      const RawFileReadScope readOnce;
      EXPECT_EQ(ProcessIriLwp(7, f), 0);
      EXPECT_EQ(ProcessIriRwp(7, f), 0);
      EXPECT_EQ(ProcessHri(7, f), 0);
    }
    RawProcessingSelection = saved;
    states = {IriLwpState, IriRwpState, IriHriState};
    std::vector<std::string> out;
    for (const char* base : {"irilwp", "irirwp", "hrindx"}) out.push_back(kvtest::ReadFile(Path(base)));
    return out;
  };
  for (double dx : {0.25, 0.09, 1.0}) {
    SetVanOptions.FeetPerSample = dx;
    for (bool words : {false, true}) {
      RawFileLayout = savedLayout_;
      RestoreStandardRawFileFormat();
      RawFileFormat = RawFileFormatValues{};
      SetVanOptions.ProfileInRecord = 0;
      uint32_t seed = 99;
      auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return seed;
      };
      if (words) {
        RawFileLayout.bytesPerRecord = 28;
        RawFileFormat.ProfileOffset = 12;
        SetVanOptions.ProfileInRecord = 1;
      }
      for (int f = 0; f < kFiles; ++f) {
        if (words) {
          std::string bytes;
          for (int i = 0; i < lengths[f]; ++i) {
            uint8_t b[28] = {};
            le::PutI32(b, 8, 10000 * f + i);
            for (int k = 0; k < 4; ++k) le::PutI32(b, 12 + 4 * k, int32_t(next() >> 8) - (1 << 23));
            bytes.append(reinterpret_cast<const char*>(b), 28);
          }
          kvtest::WriteFile(RawPath(f), bytes);
        } else {
          // Bytes beyond 99 either way read as zero.
          WriteRaw(f, Records(lengths[f], 10000 * f, [&](int) { return int(int8_t(next() >> 24)); },
                              [&](int) { return int(int8_t(next() >> 24)); }));
        }
      }
      std::vector<IriChannelState> together, alone;
      const auto filesTogether = run(all, together);
      const auto filesAlone = run(none, alone);
      for (size_t k = 0; k < 3; ++k) {
        size_t groups = 0;
        for (int length : lengths) groups += size_t(length / 60);
        EXPECT_EQ(filesTogether[k].size(), 8 * groups) << dx << words << k;
        EXPECT_EQ(filesTogether[k], filesAlone[k]) << dx << words << k;
        EXPECT_EQ(together[k].N, alone[k].N);
        EXPECT_EQ(together[k].head, alone[k].head) << dx << words << k;
        EXPECT_EQ(std::memcmp(together[k].ring.data(), alone[k].ring.data(), sizeof together[k].ring), 0)
            << dx << words << k;
        EXPECT_EQ(std::memcmp(together[k].Z.data(), alone[k].Z.data(), sizeof together[k].Z), 0) << dx << words << k;
      }
    }
  }
}

// A smooth grade reads in the first group of a set as it reads further on:
// the quarter cars start at rest on the slope of the set's first 11 m, in
// every channel, stepped alone or side by side, and a set that starts on a
// grade after one that ended level does not carry the level over.
TEST_F(IriIndex, ASmoothGradeReadsInItsFirstGroupAsLaterOn) {
  RawProcessingChoice all{}, none{};
  all.iriLWP = all.iriRWP = all.hri = 1;
  none.iriLWP = 1;
  // 5 and 12 thousandths of a foot a quarter foot: grades of 2 % and 4.8 %,
  // the right wheel path falling where the left one climbs.
  for (int rise : {5, 12}) {
    for (int f = 0; f < 3; ++f)
      WriteRaw(f, Records(300, 1000 + 300 * f, [&](int) { return rise; }, [&](int) { return -rise; }));
    for (const RawProcessingChoice* choice : {&all, &none}) {
      const auto files = RunChannels(*this, *choice, [] {});
      for (size_t k = 0; k < 3; ++k) {
        const auto* p = reinterpret_cast<const uint8_t*>(files[k].data());
        ASSERT_EQ(files[k].size(), 15u * 8u) << rise << k;
        for (size_t at = 0; at < files[k].size(); at += 8)
          EXPECT_NEAR(le::GetF32(p, at + 4), 0.0f, 0.01f) << "rise " << rise << " channel " << k << " group " << at / 8;
      }
    }
  }
}
