// The sample survey's whole sensor chain, as a user runs it from the menu:
// "Process Sensor Raw Files" with every computation, "Update DB Sensor
// Results" of every record with every summary (the Ride Numbers among
// them), the road-section file saved, and "Create ERD file" of a few
// records with both wheel paths. Every file the chain writes or changes is
// compared, by its size and checksum, with the list kept in
// data/sample_chain_checksums.txt, so that work on the chain's speed keeps
// every output byte for byte.
//
// When the sample itself changes, scripts/sample_chain_checksums.sh writes
// the list anew (the test writes what it found to the file named by
// KV_CHAIN_CHECKSUMS_OUT).
#include "app/options.h"
#include "platform/text.h"
#include "roaddb/database_sets.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"
#include "sensors/services.h"
#include "sensors/settings.h"
#include "setdata/services.h"
#include "shell/batch_log.h"
#include "shell/error_log.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/settings.h"
#include "shell/status_window.h"
#include "sample_suite.h"
#include "test_util.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

using namespace kv;
namespace fs = std::filesystem;

namespace {

// 64-bit FNV-1a of a file's bytes.
uint64_t SampleChainChecksum(const std::string& bytes) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// Every file under root: its path from root, its size and checksum.
std::map<std::string, std::string> SampleChainFiles(const std::string& root) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    const std::string bytes = kvtest::ReadFile(e.path().string());
    out[fs::relative(e.path(), root).generic_string()] =
        Format("%zu %016llx", bytes.size(), static_cast<unsigned long long>(SampleChainChecksum(bytes)));
  }
  return out;
}

class SampleChain : public kvtest::SampleSuite {
 protected:
  void TearDown() override {
    for (int32_t i = 0; i < RoadSectionCount; ++i) RoadSectionTable[size_t(i)] = RoadSectionRecord{};
    RoadSectionCount = 0;
    SensorOptions = savedSensors_;
    RawScheduler = DefaultRawScheduler();
    SensorSummaryCalls = DefaultSensorSummaryCalls();
    RestoreStandardRawFileFormat();
    SetVanOptions = SetVanOptionValues{};
    BatchState = 0;
    CurrentSet = 0;
    CurrentRecord = SelectionEndRecord = 0;
    ErdRideNumberMode = 0;
    CloseProgress();
    ScriptedTest::TearDown();
  }
  SensorSettings savedSensors_ = SensorOptions;
};

TEST_F(SampleChain, EveryOutputIsTheSameByteForByte) {
  ASSERT_TRUE(made_);
  const std::string root = folder_->path() + "sample/";
  const std::map<std::string, std::string> before = SampleChainFiles(root);

  InitOptionSettings();
  RestoreStandardRawFileFormat();
  SetDriveFolder('C', root + "drive_c/");
  PathMode = 0;
  QuietSetLoad = 1;
  ASSERT_TRUE(LoadSampleDatabase());
  CollectDatabaseSets();

  // Process Sensor Raw Files, every computation, every set, in one go.
  RawScheduler = {[] { return true; }, [] {}, [] { return int64_t(0); }};
  RawProcessingSelection = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  BatchState = 1;
  BatchStartSet = 1;
  BatchEndSet = 1 << 20;
  CurrentSet = 0;
  StartRawSensorProcessing();
  while (ProcessNextRawFile() == 0) {
  }
  BatchState = 0;
  RawScheduler = DefaultRawScheduler();

  // Update DB Sensor Results of every record with every summary.
  SensorSettings& s = SensorOptions;
  for (int32_t* f : {&s.databaseSensorUpdateIRILWP, &s.databaseSensorUpdateIRIRWP, &s.databaseSensorUpdateHRI,
                     &s.databaseSensorUpdateRuttingLWP, &s.databaseSensorUpdateRuttingRWP,
                     &s.databaseSensorUpdateRuttingCenter, &s.databaseSensorUpdateTextureLWP,
                     &s.databaseSensorUpdateTextureRWP, &s.databaseSensorUpdateTextureCenter,
                     &s.databaseSensorUpdateFaulting, &s.databaseSensorUpdateGyro, &s.databaseSensorUpdateRideLWP,
                     &s.databaseSensorUpdateRideRWP, &s.databaseSensorUpdateRideAverage,
                     &s.databaseSensorUpdateRQILWP, &s.databaseSensorUpdateRQIRWP})
    *f = 1;
  StartErrorLog();
  CurrentRecord = 0;
  SelectionEndRecord = RoadSectionCount - 1;
  UpdateDbSensorResults(1);

  // The records as saved, and their sensor fields to the last bit (the
  // summaries' fields and the Ride Numbers).
  WriteRoadSectionFile(DataPath + "CHAIN.sec", 0, RoadSectionCount, 0);
  {
    std::string fields;
    for (int32_t i = 0; i < RoadSectionCount; ++i) {
      const RoadSectionRecord& r = RoadSectionTable[size_t(i)];
      fields.append(reinterpret_cast<const char*>(&r.IriLeft), reinterpret_cast<const char*>(&r.Pcr + 1));
      fields.append(reinterpret_cast<const char*>(r.RideValues.data()), sizeof r.RideValues);
    }
    kvtest::WriteFile(DataPath + "CHAIN.fields", fields);
  }

  // Create ERD file of the first, a middle and the last record, both wheel
  // paths (the companions BounceL/BounceR written beside each).
  ErdRideNumberMode = 0;
  s.erdProfileExportProfileLWP = 1;
  s.erdProfileExportProfileRWP = 1;
  s.erdProfileExportModeFlag1WhileRide = 0;
  for (int32_t record : {int32_t(0), RoadSectionCount / 2, RoadSectionCount - 1}) {
    const RoadSectionRecord r = RoadSectionTable[size_t(record)];
    SCOPED_TRACE(Format("record %d", record + 1));
    ASSERT_EQ(SelectSet(r.Set, 0), 0);
    const std::string path = DataPath + Format("CHAIN%d.erd", record + 1);
    EXPECT_EQ(ExportErdProfile(CurrentSet, r.StartImage, r.EndImage, path, record), 0);
    for (const char* side : {"BounceL", "BounceR"}) {
      std::error_code ec;
      fs::copy_file(root + "drive_c/" + side + ".erd", DataPath + Format("CHAIN%d_%s.erd", record + 1, side),
                    fs::copy_options::overwrite_existing, ec);
      EXPECT_FALSE(ec) << side;
    }
  }

  // Every file the chain wrote or changed, but for the run logs, which
  // carry the clock's time.
  std::string found;
  for (const auto& [name, sum] : SampleChainFiles(root)) {
    if (name == "drive_c/batch.rep" || name == "DATA/Errors.BAK") continue;
    const auto b = before.find(name);
    if (b != before.end() && b->second == sum) continue;
    found += name + " " + sum + "\n";
  }
  if (const char* out = std::getenv("KV_CHAIN_CHECKSUMS_OUT")) {
    std::ofstream(out, std::ios::binary) << found;
  }
  const std::string kept = kvtest::ReadFile(std::string(KV_TEST_DATA) + "sample_chain_checksums.txt");
  ASSERT_FALSE(kept.empty()) << "no list of checksums kept";
  // Line by line, so that a difference names its file.
  std::map<std::string, std::string> want, got;
  for (auto* m : {&want, &got}) {
    std::istringstream in(m == &want ? kept : found);
    std::string line;
    while (std::getline(in, line)) {
      const size_t space = line.find(' ');
      if (space != std::string::npos) (*m)[line.substr(0, space)] = line.substr(space + 1);
    }
  }
  EXPECT_GT(got.size(), size_t(10));
  for (const auto& [name, sum] : want) {
    const auto g = got.find(name);
    EXPECT_TRUE(g != got.end()) << name << " was not written";
    if (g != got.end()) EXPECT_EQ(g->second, sum) << name;
  }
  for (const auto& [name, sum] : got) EXPECT_TRUE(want.count(name)) << name << " is not in the list";
}

}  // namespace
