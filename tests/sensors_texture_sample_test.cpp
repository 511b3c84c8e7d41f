// Texture, faults and joints and the gyro attitude of the sample survey:
// every raw file of both sets processed in order gives each road-section
// record the joints and faults the simulated road was made with, the
// texture of its laser pattern on asphalt, and a gyro2 file whose pitch,
// roll and grade are those the van's gyro files hold (the stretch of impossible
// pitch replaced and listed once in "GYRO.err").
#include "platform/binary.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"
#include "roaddb/timecode.h"
#include "sensors/services.h"
#include "setdata/services.h"
#include "shell/batch_log.h"
#include "shell/build_switches.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/status_window.h"
#include "sample_suite.h"
#include "test_util.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <vector>

using namespace kv;

namespace {

struct SensorsTextureSampleTarget {
  int record, set, start, end;
  double texL, texR, texC;
  int joints;
  double faultR, faultL;
};

std::vector<SensorsTextureSampleTarget> ReadTargets(const std::string& path) {
  std::vector<SensorsTextureSampleTarget> out;
  std::istringstream in(kvtest::ReadFile(path));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream f(line);
    SensorsTextureSampleTarget t{};
    int finu;
    double skip;
    f >> t.record >> t.set >> t.start >> t.end >> finu;
    for (int i = 0; i < 8; ++i) f >> skip;
    f >> t.texL >> t.texR >> t.texC >> t.joints >> t.faultR >> t.faultL;
    if (f) out.push_back(t);
  }
  return out;
}

std::vector<std::pair<int32_t, float>> ReadIndex(const std::string& path) {
  const std::string bytes = kvtest::ReadFile(path);
  std::vector<std::pair<int32_t, float>> out;
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  for (size_t at = 0; at + 8 <= bytes.size(); at += 8) out.push_back({le::GetI32(p, at), le::GetF32(p, at + 4)});
  return out;
}

std::map<int32_t, Gyro2Record> SensorsTextureSampleReadGyro2(const std::string& path) {
  const std::string bytes = kvtest::ReadFile(path);
  std::map<int32_t, Gyro2Record> out;
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  for (size_t at = 0; at + 24 <= bytes.size(); at += 24)
    out[le::GetI32(p, at)] = {le::GetI32(p, at), le::GetF32(p, at + 4), le::GetF32(p, at + 8),
                              le::GetF32(p, at + 12), le::GetF32(p, at + 16), le::GetF32(p, at + 20)};
  return out;
}

TEST(TextureGyroOnTheSample, EveryRecordGetsTheJointsFaultsAndAttitudeOfTheSimulatedRoad) {
  kvtest::TempDir folder;
  ASSERT_EQ(kvtest::CopySample(folder.path() + "sample"), 0);
  DataPath = SetPath = folder.path() + "sample/DATA/";
  RestoreStandardRawFileFormat();
  RoadSectionCount = 0;
  FileDialogPath = DataPath + "SAMPLE.sec";
  ASSERT_EQ(LoadRoadSectionFile(0), 0);
  const std::vector<SensorsTextureSampleTarget> targets = ReadTargets(folder.path() + "sample/sample_targets.txt");
  ASSERT_EQ(int(targets.size()), kvtest::TargetedRecordCount());
  BatchState = 0;
  QuietSetLoad = 1;
  GyroErrorsFound = 0;
  SetRawProcessingFactor();
  ResetTextureFaultingState();
  RawRecordContext = RawRecordContextValues{};
  int concrete = 0, asphalt = 0;
  for (int set = 1; set <= 2; ++set) {
    SCOPED_TRACE(Format("set %d", set));
    ASSERT_EQ(LoadSetVanOptions(set), 0);
    ASSERT_EQ(SetVanOptions.DunmarkLayout, 1);
    ASSERT_GT(SetVanOptions.CenterLaser, 0);
    LoadDetours(set);
    ASSERT_EQ(LoadGpsData(set), 0);
    ListRawSensorFiles(set);
    ASSERT_GT(RawFileNumberList.count, 0);
    IndexStartRawFile = RawFileNumberList.numbers[0];
    // What the van's gyro read, thousandths of a degree, by image.
    std::map<int32_t, GyroRawRecord> made;
    for (int i = 0; i < RawFileNumberList.count; ++i) {
      std::vector<GyroRawRecord> records;
      ASSERT_EQ(ReadGyroRawFile(set, RawFileNumberList.numbers[size_t(i)], records), 0);
      for (const GyroRawRecord& g : records) made[g.image] = g;
    }
    ASSERT_FALSE(made.empty());
    for (int i = 0; i < RawFileNumberList.count; ++i) {
      const int32_t n = RawFileNumberList.numbers[size_t(i)];
      ASSERT_EQ(ProcessTextureFaulting(set, n), 0);
      ASSERT_EQ(ProcessGyro(set, n), 0);
    }
    const auto texL = ReadIndex(IndexFilePath(set, "texlwp")), texR = ReadIndex(IndexFilePath(set, "texrwp"));
    const auto texC = ReadIndex(IndexFilePath(set, "texcen"));
    const auto right = ReadIndex(IndexFilePath(set, "faulting")), left = ReadIndex(IndexFilePath(set, "faultinl"));
    ASSERT_EQ(right.size(), left.size());
    for (const SensorsTextureSampleTarget& t : targets) {
      if (t.set != set) continue;
      SCOPED_TRACE(Format("record %d", t.record));
      auto in = [&](const std::vector<std::pair<int32_t, float>>& v, double& mean) {
        double sum = 0;
        int n = 0;
        for (const auto& [image, value] : v)
          if (image >= t.start && image < t.end) {
            sum += value;
            ++n;
          }
        mean = n ? sum / n : 0.0;
        return n;
      };
      double tl, tr, tc, fr, fl;
      if (in(texL, tl) == 0) continue;  // a record inside a detour
      in(texR, tr);
      in(texC, tc);
      EXPECT_EQ(in(right, fr), t.joints);
      EXPECT_EQ(in(left, fl), t.joints);
      if (t.joints > 0) {
        EXPECT_NEAR(fr, t.faultR, 0.001);
        EXPECT_NEAR(fl, t.faultL, 0.001);
        ++concrete;
      } else {
        // On asphalt the texture is the laser pattern's alone (on concrete
        // the slabs' steps add to it).
        EXPECT_NEAR(tl, t.texL, 0.03 * t.texL);
        EXPECT_NEAR(tr, t.texR, 0.03 * t.texR);
        EXPECT_NEAR(tc, t.texC, 0.03 * t.texC);
        ++asphalt;
      }
    }
    // The attitude: pitch and roll as the gyro read them (thousandths of a
    // degree), the grade from the pitch; inside set 1's impossible stretch
    // the pitch before it.
    const auto got = SensorsTextureSampleReadGyro2(IndexFilePath(set, "gyro2"));
    ASSERT_GT(got.size(), made.size() / 2);
    for (const auto& [image, g] : got) {
      SCOPED_TRACE(image);
      ASSERT_EQ(IsImageInDetour(image), 0);
      const auto m = made.find(image);
      ASSERT_NE(m, made.end());
      const bool planted = set == 1 && image >= 2700 && image <= 2707;
      const float pitch = float((planted ? made.at(2699).pitch : m->second.pitch) / 1000.0);
      ASSERT_NEAR(g.pitch, pitch, 1e-6);
      ASSERT_NEAR(g.roll, m->second.roll / 1000.0, 1e-6);
      ASSERT_NEAR(g.grade, std::tan(pitch * 0.017453292519943295) * 100, 0.002);
      ASSERT_EQ(g.heading, g.heading2);
    }
  }
  EXPECT_GT(concrete, 10);
  EXPECT_GT(asphalt, 10);
  const std::string errors = kvtest::ReadFile(DataPath + "GYRO.err");
  EXPECT_EQ(errors, "ERROR. Pitch Data Invalid (75.00). Set 1 Start Image=" + TimeCodeOf(2700) + " End Image " +
                        TimeCodeOf(2708) + " GYRO File=2\r\n");
  EXPECT_EQ(GyroErrorsFound, 1);
  EXPECT_EQ(StatusWindowOpen, 0);
  for (int32_t i = 0; i < RoadSectionCount; ++i) RoadSectionTable[size_t(i)] = RoadSectionRecord{};
  RoadSectionCount = 0;
  RestoreStandardRawFileFormat();
  SetVanOptions = SetVanOptionValues{};
  IndexStartRawFile = 0;
  DetourCount = 0;
  HeadingCount = 0;
  GpsCount = 0;
  QuietSetLoad = 0;
}

}  // namespace
