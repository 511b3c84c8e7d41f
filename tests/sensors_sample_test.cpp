// The sample survey's raw files read back through the raw readers: every
// raw file of both sets with rising images and a gyro file beside it, each
// record's "FiNu" file holding its start, and the channels carrying what
// the generator's targets file says the processing must find.
#include "shell/folders.h"
#include "platform/files.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"
#include "sensors/services.h"
#include "setdata/services.h"
#include "sample_suite.h"
#include "test_util.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <vector>

using namespace kv;

namespace {

struct SensorsSampleTarget {
  int record, set, start, end, finu;
  double iriL, iriR, hri, ampL, ampR, rutL, rutR, rutC, texL, texR, texC;
  int joints;
  double faultR, faultL;
};

std::vector<SensorsSampleTarget> SensorsSampleReadTargets(const std::string& path) {
  std::vector<SensorsSampleTarget> out;
  std::istringstream in(kvtest::ReadFile(path));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream f(line);
    SensorsSampleTarget t{};
    f >> t.record >> t.set >> t.start >> t.end >> t.finu >> t.iriL >> t.iriR >> t.hri >> t.ampL >> t.ampR >> t.rutL >>
        t.rutR >> t.rutC >> t.texL >> t.texR >> t.texC >> t.joints >> t.faultR >> t.faultL;
    if (f) out.push_back(t);
  }
  return out;
}

// What one record's raw records hold, gathered from the raw files.
struct Seen {
  int64_t records = 0;
  double rutL = 0, rutR = 0, rutC = 0;
  std::vector<double> elevationL, elevationR;
  double stepL = 0;  // sum of |count change| between records two apart (joints left out)
  int64_t steps = 0;
  int joints = 0;
  double faultL = 0;
};

class SampleRawFiles : public kvtest::SampleSuite {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    RestoreStandardRawFileFormat();
    ASSERT_TRUE(LoadSampleDatabase());
    targets_ = SensorsSampleReadTargets(folder_->path() + "sample/sample_targets.txt");
    ASSERT_EQ(int(targets_.size()), kvtest::TargetedRecordCount());
  }
  void TearDown() override {
    for (int32_t i = 0; i < RoadSectionCount; ++i) RoadSectionTable[size_t(i)] = RoadSectionRecord{};
    RoadSectionCount = 0;
    RestoreStandardRawFileFormat();
    SetVanOptions = SetVanOptionValues{};
    ScriptedTest::TearDown();
  }
  std::vector<SensorsSampleTarget> targets_;
};

TEST_F(SampleRawFiles, EveryRawFileReadsBackWithTheGeneratorsTargets) {
  int badPitch = 0, badPitchFiles = 0;
  for (int set = 1; set <= 2; ++set) {
    SCOPED_TRACE(Format("set %d", set));
    ASSERT_EQ(LoadSetVanOptions(set), 0);
    ASSERT_EQ(SetVanOptions.DunmarkLayout, 1);  // the event keys need it
    ASSERT_EQ(RawRecordBytes(), 56);
    EXPECT_EQ(SetVanOptions.DunmarkGyro, 1);
    EXPECT_GT(SetVanOptions.DunmarkVersion, 0);
    EXPECT_NEAR(SetVanOptions.DunmarkWingCosLwp, 0.5, 1e-12);
    EXPECT_DOUBLE_EQ(SetVanOptions.DunmarkWingOffsetRwp, -3.75);
    const std::array<double, 5> f = SetVanOptions.LaserInchPerBit;
    ListRawSensorFiles(set);
    ASSERT_GE(RawFileNumberList.count, 5);
    if (set == 1) EXPECT_EQ(RawFileNumberList.numbers[3], 4);  // the van skipped a number

    std::map<int, std::pair<int32_t, int32_t>> spans;  // file: first and last image
    std::map<int, Seen> seen;
    int32_t previous = -1;
    int32_t before2[2] = {0, 0};  // left wheel-path counts two records back
    int32_t before1 = 0;
    double elevationL = 0, elevationR = 0;  // running sums of the profile samples, feet
    for (int i = 0; i < RawFileNumberList.count; ++i) {
      const int number = RawFileNumberList.numbers[size_t(i)];
      RawFileData raw;
      ASSERT_EQ(ReadRawSensorFile(set, kSensorPrefix, number, raw), 0);
      ASSERT_GT(raw.Records(), 0);
      ASSERT_EQ(raw.Bytes().size() % 56, 0u);
      for (int64_t k = 0; k < raw.Records(); ++k) {
        const RawSensorRecord r = DecodeRawSensorRecord(raw.Record(k));
        ASSERT_GE(r.image, previous) << "file " << number << " record " << k;
        previous = r.image;
        if (k == 0) spans[number].first = r.image;
        spans[number].second = r.image;
        elevationL += ProfileWordsSample(r.profileWords[0], r.profileWords[1]) / 1000.0;
        elevationR += ProfileWordsSample(r.profileWords[2], r.profileWords[3]) / 1000.0;
        const double w = f[3] * SetVanOptions.DunmarkWingCosLwp, wr = f[4] * SetVanOptions.DunmarkWingCosRwp;
        const double rutL = std::abs(r.laser[kLaserWingLwp] * w + SetVanOptions.DunmarkWingOffsetLwp +
                                     r.laser[kLaserCen] * f[2] - 2 * r.laser[kLaserLwp] * f[0]) / 2;
        const double rutR = std::abs(r.laser[kLaserWingRwp] * wr + SetVanOptions.DunmarkWingOffsetRwp +
                                     r.laser[kLaserCen] * f[2] - 2 * r.laser[kLaserRwp] * f[1]) / 2;
        const double rutC = std::abs(r.laser[kLaserRwp] * f[1] + r.laser[kLaserLwp] * f[0] - 2 * r.laser[kLaserCen] * f[2]) / 2;
        const int32_t drop = before2[0] - r.laser[kLaserLwp];  // two records apart
        const int32_t drop1 = before1 - r.laser[kLaserLwp];    // from the record before
        for (int s = 0; s < RoadSectionCount; ++s) {
          const RoadSectionRecord& rec = RoadSectionTable[size_t(s)];
          if (rec.Set != set || r.image < rec.StartImage || r.image >= rec.EndImage) continue;
          Seen& o = seen[s];
          ++o.records;
          o.rutL += rutL;
          o.rutR += rutR;
          o.rutC += rutC;
          o.elevationL.push_back(elevationL);
          o.elevationR.push_back(elevationR);
          if (k >= 1 && drop1 > 50) {
            ++o.joints;
            o.faultL += drop1 * f[0];
          }
          if (k >= 2 && std::abs(drop) < 50) {
            o.stepL += std::abs(drop);
            ++o.steps;
          }
        }
        before2[0] = before1;
        before1 = r.laser[kLaserLwp];
      }
      // The gyro file beside it.
      std::vector<GyroRawRecord> gyro;
      ASSERT_EQ(ReadGyroRawFile(set, number, gyro), 0) << number;
      ASSERT_FALSE(gyro.empty());
      EXPECT_EQ(gyro.front().image, spans[number].first);
      EXPECT_EQ(gyro.back().image, spans[number].second);
      int bad = 0;
      for (size_t g = 0; g < gyro.size(); ++g) {
        if (g) EXPECT_GT(gyro[g].image, gyro[g - 1].image);
        if (std::abs(gyro[g].pitch) > 30000) ++bad;
      }
      badPitch += bad;
      if (bad) ++badPitchFiles;
    }

    for (const SensorsSampleTarget& t : targets_) {
      if (t.set != set) continue;
      SCOPED_TRACE(Format("record %d", t.record));
      const RoadSectionRecord& rec = RoadSectionTable[size_t(t.record)];
      ASSERT_EQ(rec.StartImage, t.start);
      // The file that "FiNu" names holds the record's start.
      EXPECT_EQ(rec.FiNu, t.finu);
      ASSERT_TRUE(spans.count(rec.FiNu));
      EXPECT_LE(spans[rec.FiNu].first, rec.StartImage);
      EXPECT_GE(spans[rec.FiNu].second, rec.StartImage);
      const Seen& o = seen[t.record];
      ASSERT_GT(o.records, 0);
      EXPECT_NEAR(o.rutL / double(o.records), t.rutL, 0.002);
      EXPECT_NEAR(o.rutR / double(o.records), t.rutR, 0.002);
      EXPECT_NEAR(o.rutC / double(o.records), t.rutC, 0.002);
      EXPECT_NEAR(t.hri, (t.iriL + t.iriR) / 2, 0.002);
      EXPECT_GE(t.iriL, 38);
      EXPECT_LE(t.iriR, 200);
      // One stretch per record of 120 or 150 frames: the profile is the
      // sinusoid of the target's amplitude (its RMS is amplitude / sqrt 2).
      if (rec.EndImage - rec.StartImage <= 150) {
        for (int side = 0; side < 2; ++side) {
          const std::vector<double>& e = side ? o.elevationR : o.elevationL;
          double mean = 0, square = 0;
          for (double v : e) mean += v;
          mean /= double(e.size());
          for (double v : e) square += (v - mean) * (v - mean);
          EXPECT_NEAR(std::sqrt(2 * square / double(e.size())), side ? t.ampR : t.ampL, 0.01 * (side ? t.ampR : t.ampL));
        }
      }
      // The texture: the left laser's pattern step between records two apart.
      if (t.joints == 0) {
        ASSERT_GT(o.steps, 0);
        EXPECT_NEAR(2 * o.stepL / double(o.steps) * f[0] * std::sqrt(120.0 / 119.0), t.texL, 0.0005);
      }
      // The joints: a drop of the left laser, the fault less the pattern.
      EXPECT_EQ(o.joints, t.joints);
      if (t.joints > 0) EXPECT_NEAR(o.faultL / o.joints, t.faultL, 0.003);
      if (rec.P == 'C' || rec.P == 'J') EXPECT_GT(t.joints, 0);
    }
  }
  EXPECT_EQ(badPitchFiles, 1);
  EXPECT_GT(badPitch, 0);
  EXPECT_LE(badPitch, 10);
}

}  // namespace
