// Rut depths of one raw file of a Dunmark three-laser van (left, right and
// centre), for files of 25000 to 200000 raw records. The figure is the ratio
// to reading and decoding the same file in the same run ("per_read"); the
// work is expected to grow linearly with the file.
#include "platform/binary.h"
#include "platform/text.h"
#include "sensors/services.h"
#include "shell/folders.h"
#include "shell/status_window.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace kv;

// Writes set 1's raw file 0 under a temp folder named after the record count and returns that
// folder with its trailing slash. Any leftover from an earlier run is deleted first, and the
// caller removes the folder when done.
std::string SensorsRutBenchMakeRawFile(int64_t records) {
  const std::string root =
      (std::filesystem::temp_directory_path() / ("kvbench-rut-" + std::to_string(records))).string() + "/";
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root + "1");
  std::string bytes(size_t(records) * kDunmarkRecordBytes, '\0');
  auto* p = reinterpret_cast<uint8_t*>(bytes.data());
  for (int64_t i = 0; i < records; ++i) {
    uint8_t* r = p + i * kDunmarkRecordBytes;
    // Only the first value varies, cycling through 10800 to 10806; the other four stay constant.
    const int32_t v[5] = {10800 + int32_t(i % 7), 10750, 11000, 22000, 22000};
    for (int k = 0; k < 5; ++k) le::PutI32(r, size_t(4 * k), v[k]);
    // The image number at byte 20 advances every twelve records: records 0 to 11 carry 1000,
    // record 12 carries 1001.
    le::PutI32(r, 20, 1000 + int32_t(i / 12));
  }
  FILE* f = std::fopen((root + "1/PRFT0000.001").c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return root;
}

void BM_RutOfARawFile(benchmark::State& state) {
  const std::string root = SensorsRutBenchMakeRawFile(state.range(0));
  SetPath = DataPath = root;
  RestoreStandardRawFileFormat();
  // These options are process-wide, so they start from defaults here and are reset at the end,
  // keeping one benchmark's van from leaking into another.
  SetVanOptions = SetVanOptionValues{};
  SetVanOptions.DunmarkLayout = 1;
  SetVanOptions.WingLasers = 1;
  // At 0.001 inch per count, 10800 counts are 10.8 inches.
  SetVanOptions.LaserInchPerBit = {0.001, 0.001, 0.001, 0.001, 0.001};
  SetVanOptions.DunmarkWingCosLwp = SetVanOptions.DunmarkWingCosRwp = 0.5;
  ApplyDunmarkRawLayout();
  double rut = 0, read = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    RawFileData raw;
    ReadRawSensorFile(1, kSensorPrefix, 0, raw);
    int64_t sum = 0;
    for (int64_t i = 0; i < raw.Records(); ++i) sum += DecodeRawSensorRecord(raw.Record(i)).laser[0];
    // Keeps the compiler from dropping the decoding loop, whose sum is otherwise unused.
    benchmark::DoNotOptimize(sum);
    const auto t1 = std::chrono::steady_clock::now();
    ProcessRutLwp(1, 0);
    ProcessRutRwp(1, 0);
    ProcessRutCenter(1, 0);
    const auto t2 = std::chrono::steady_clock::now();
    read += std::chrono::duration<double>(t1 - t0).count();
    const double r = std::chrono::duration<double>(t2 - t1).count();
    rut += r;
    // Only the three rut calls count as the iteration's time; the reading before them goes into
    // per_read alone.
    state.SetIterationTime(r);
  }
  state.counters["per_read"] = read > 0 ? rut / read : 0.0;
  state.SetComplexityN(state.range(0));
  CloseProgress();
  RestoreStandardRawFileFormat();
  SetVanOptions = SetVanOptionValues{};
  std::filesystem::remove_all(root);
}
// The sizes double from one to the next, giving the linear fit four points.
BENCHMARK(BM_RutOfARawFile)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
