// The RQI of one raw file (the sample's 1-inch records, so windows of some
// 6000 records every 60 records) beside one bare pass of the six band
// filters over the same samples, in the same run. "ratio" is the RQI's time
// over the bare pass's: every record is filtered by about N / 60 windows
// (N records in 500 ft), so it should stay near N / 60 ("windows_per_record"),
// and "ns_per_record" should not grow with the file's length.
#include "platform/binary.h"
#include "platform/files.h"
#include "roaddb/record.h"
#include "sensors/raw_format.h"
#include "sensors/rqi.h"
#include "sensors/services.h"
#include "setdata/services.h"
#include "shell/folders.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace kv;

constexpr int32_t kSensorsRqiBenchSet = 3;
constexpr float kDmi = 1.00125f;  // inches per raw record

std::string SensorsRqiBenchFolder() { return (std::filesystem::temp_directory_path() / "korvane_rqi_bench/").string(); }

std::vector<int8_t> Profile(int64_t records) {
  std::vector<int8_t> p(static_cast<size_t>(records));
  uint32_t seed = 12345;
  for (size_t i = 0; i < p.size(); ++i) {
    seed = seed * 1664525u + 1013904223u;
    p[i] = int8_t(std::lround(20.0 * std::sin(double(i) * 0.002)) + int(seed >> 29) - 4);
  }
  return p;
}

// Raw file 0 of the set in the plain 12-byte layout, and the set's one record.
void SensorsRqiBenchPrepare(const std::vector<int8_t>& profile) {
  std::filesystem::create_directories(SensorsRqiBenchFolder() + std::to_string(kSensorsRqiBenchSet));
  DataPath = SetPath = SensorsRqiBenchFolder();
  std::string bytes(profile.size() * 12, '\0');
  auto* b = reinterpret_cast<uint8_t*>(bytes.data());
  for (size_t i = 0; i < profile.size(); ++i) {
    b[i * 12] = uint8_t(profile[i]);
    b[i * 12 + 1] = uint8_t(profile[i]);
    le::PutI32(b, i * 12 + 8, int32_t(i / 130));
  }
  std::ofstream(SensorsRqiBenchFolder() + "3/PRFT0000.003", std::ios::binary) << bytes;
  RestoreStandardRawFileFormat();
  RoadSectionCount = 1;
  RoadSectionTable[0] = RoadSectionRecord{};
  RoadSectionTable[0].Set = kSensorsRqiBenchSet;
  RoadSectionTable[0].StartImage = 0;
  RoadSectionTable[0].EndImage = 1000000;
  RoadSectionTable[0].DmiCalibration = kDmi;
  CurrentSet = kSensorsRqiBenchSet;
  DetourCount = 0;
  BuildRqiBandFilters(kSensorsRqiBenchSet);
}

// The six filters once over the elevations of the same samples.
double BarePass(const std::vector<int8_t>& profile) {
  DesignRqiBandFilters(12.0 / kDmi);
  ClearRqiBandStates();
  double elevation = 0, sum = 0;
  for (int8_t v : profile) {
    elevation += double(v) / 1000.0;
    RqiFilterSample(elevation);
    for (const RqiBand& b : RqiBandFilters.bands) sum += b.output * b.output;
  }
  return sum;
}

void BM_RqiOfARawFileBesideOneBarePass(benchmark::State& state) {
  const auto profile = Profile(state.range(0));
  SensorsRqiBenchPrepare(profile);
  double rqiSeconds = 0, bareSeconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ProcessRqiLwp(kSensorsRqiBenchSet, 0));
    const auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(BarePass(profile));
    const auto t2 = std::chrono::steady_clock::now();
    rqiSeconds += std::chrono::duration<double>(t1 - t0).count();
    bareSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const double records = double(profile.size()) * double(state.iterations());
  state.counters["ratio"] = rqiSeconds / bareSeconds;
  state.counters["windows_per_record"] = std::trunc(500.0 / (kDmi / 12.0)) / 60.0;
  state.counters["ns_per_record"] = rqiSeconds * 1e9 / records;
  state.counters["bare_ns_per_record"] = bareSeconds * 1e9 / records;
}
BENCHMARK(BM_RqiOfARawFileBesideOneBarePass)->Arg(30000)->Arg(120000)->Unit(benchmark::kMillisecond);

}  // namespace
