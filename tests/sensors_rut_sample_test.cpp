// The rut depths of the sample survey: its Dunmark three-laser vans, every
// raw file of both sets processed in order, give each road-section record
// the depths the simulated road was made with.
#include "platform/binary.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"
#include "sensors/services.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "shell/status_window.h"
#include "sample_suite.h"
#include "test_util.h"

#include <cstdlib>
#include <sstream>
#include <vector>

using namespace kv;

namespace {

// Target rows parsed from the sample's text file are checked against the index files that the
// left, right and centre rut passes build up over a set's raw files. Each row's image range
// selects the index entries whose mean depth is compared with the row's three depths.
struct RutTarget {
  int record, set, start, end;
  double rutL, rutR, rutC;
};

// Blank and '#' lines are passed over, and five columns after finu are read only to reach the
// depths. A row that fails to parse is dropped without a message, so the caller compares the row
// count.
std::vector<RutTarget> ReadRutTargets(const std::string& path) {
  std::vector<RutTarget> out;
  std::istringstream in(kvtest::ReadFile(path));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream f(line);
    RutTarget t{};
    int finu;
    double skip;
    f >> t.record >> t.set >> t.start >> t.end >> finu;
    for (int i = 0; i < 5; ++i) f >> skip;
    f >> t.rutL >> t.rutR >> t.rutC;
    if (f) out.push_back(t);
  }
  return out;
}

// Entries are 8 bytes, a little-endian image number and then a float depth; a trailing partial
// entry is ignored, so 20 bytes give two pairs.
std::vector<std::pair<int32_t, float>> SensorsRutSampleReadIndex(const std::string& path) {
  const std::string bytes = kvtest::ReadFile(path);
  std::vector<std::pair<int32_t, float>> out;
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  for (size_t at = 0; at + 8 <= bytes.size(); at += 8) out.push_back({le::GetI32(p, at), le::GetF32(p, at + 4)});
  return out;
}

TEST(RutOnTheSample, EveryRecordGetsTheDepthsOfTheSimulatedRoad) {
  kvtest::TempDir folder;
  ASSERT_EQ(kvtest::CopySample(folder.path() + "sample"), 0);
  DataPath = SetPath = folder.path() + "sample/DATA/";
  RestoreStandardRawFileFormat();
  RoadSectionCount = 0;
  FileDialogPath = DataPath + "SAMPLE.sec";
  ASSERT_EQ(LoadRoadSectionFile(0), 0);
  const std::vector<RutTarget> targets = ReadRutTargets(folder.path() + "sample/sample_targets.txt");
  ASSERT_EQ(int(targets.size()), kvtest::TargetedRecordCount());
  RawRecordContext = RawRecordContextValues{};

  for (int set = 1; set <= 2; ++set) {
    SCOPED_TRACE(Format("set %d", set));
    ASSERT_EQ(LoadSetVanOptions(set), 0);
    // Without wing lasers and a transverse profile, the wheel-path method of this layout would
    // give 0 instead of a three-laser depth.
    ASSERT_EQ(SetVanOptions.DunmarkLayout, 1);
    ASSERT_EQ(SetVanOptions.WingLasers, 1);
    LoadDetours(set);
    ListRawSensorFiles(set);
    ASSERT_GT(RawFileNumberList.count, 0);
    // The raw file with this number starts the index files afresh and later ones append, so it
    // must be set before the loop.
    IndexStartRawFile = RawFileNumberList.numbers[0];
    for (int i = 0; i < RawFileNumberList.count; ++i) {
      const int32_t n = RawFileNumberList.numbers[size_t(i)];
      ASSERT_EQ(ProcessRutLwp(set, n), 0);
      ASSERT_EQ(ProcessRutRwp(set, n), 0);
      ASSERT_EQ(ProcessRutCenter(set, n), 0);
    }
    const auto left = SensorsRutSampleReadIndex(IndexFilePath(set, "rutlwp"));
    const auto right = SensorsRutSampleReadIndex(IndexFilePath(set, "rutrwp"));
    const auto centre = SensorsRutSampleReadIndex(IndexFilePath(set, "rutcen"));
    ASSERT_FALSE(left.empty());
    ASSERT_EQ(left.size(), right.size());
    ASSERT_EQ(left.size(), centre.size());
    // Neighbouring windows may end on the same image, so equal numbers pass.
    for (size_t i = 1; i < left.size(); ++i) ASSERT_GE(left[i].first, left[i - 1].first);
    for (size_t i = 0; i < left.size(); ++i) ASSERT_EQ(IsImageInDetour(left[i].first), 0);
    int checked = 0;
    for (const RutTarget& t : targets) {
      if (t.set != set) continue;
      SCOPED_TRACE(Format("record %d", t.record));
      // The end image belongs to the next record: for 100 to 200, an entry at 200 is left out.
      // With no entry in range the result is -1, which the caller takes as nothing to compare.
      auto mean = [&](const std::vector<std::pair<int32_t, float>>& v) {
        double sum = 0;
        int n = 0;
        for (const auto& [image, depth] : v)
          if (image >= t.start && image < t.end) {
            sum += depth;
            ++n;
          }
        return n ? sum / n : -1.0;
      };
      const double l = mean(left);
      if (l < 0) continue;  // a record inside a detour
      EXPECT_NEAR(l, t.rutL, 0.006);
      EXPECT_NEAR(mean(right), t.rutR, 0.006);
      EXPECT_NEAR(mean(centre), t.rutC, 0.006);
      ++checked;
    }
    // Skipped records compare nothing, so this demands at least six real comparisons per set.
    EXPECT_GT(checked, 5);
  }
  EXPECT_EQ(StatusWindowOpen, 0);
  // The loop is bounded by the count, so the records are cleared before it is zeroed.
  for (int32_t i = 0; i < RoadSectionCount; ++i) RoadSectionTable[size_t(i)] = RoadSectionRecord{};
  RoadSectionCount = 0;
  RestoreStandardRawFileFormat();
  SetVanOptions = SetVanOptionValues{};
  IndexStartRawFile = 0;
  DetourCount = 0;
}

}  // namespace
