// Texture, faults and joints of one raw file of a Dunmark van with a centre
// laser, for files of 50000 to 200000 raw records. The file's records are
// decoded beforehand, as the run's first computation of a file leaves them
// to the others; the figure is the ratio to reading and decoding the same
// file in the same run ("per_read"); "cpu_per_read" is the same ratio of
// the thread's CPU time, less moved by other work on the machine.
#include "platform/binary.h"
#include "sensors/services.h"
#include "shell/build_switches.h"
#include "shell/folders.h"
#include "shell/status_window.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace kv;

// Lasers that wander by a few counts with a slab step now and then, twelve
// records to an image.
std::string MakeRawFile(int64_t records) {
  const std::string root =
      (std::filesystem::temp_directory_path() / ("kvbench-texture-" + std::to_string(records))).string() + "/";
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root + "1");
  std::string bytes(size_t(records) * kDunmarkRecordBytes, '\0');
  auto* p = reinterpret_cast<uint8_t*>(bytes.data());
  uint32_t x = 1;
  int32_t level[5] = {10800, 10750, 11000, 22000, 22000};
  for (int64_t i = 0; i < records; ++i) {
    uint8_t* r = p + i * kDunmarkRecordBytes;
    for (int k = 0; k < 5; ++k) {
      x = x * 1103515245u + 12345u;
      level[k] += int32_t((x >> 16) % 9) - 4;
      if ((x >> 8) % 97 == 0) level[k] += int32_t((x >> 20) % 60) - 30;
      le::PutI32(r, size_t(4 * k), level[k]);
    }
    le::PutI32(r, 20, 1000 + int32_t(i / 12));
  }
  FILE* f = std::fopen((root + "1/PRFT0000.001").c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return root;
}

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_TextureFaultingOfARawFile(benchmark::State& state) {
  const std::string root = MakeRawFile(state.range(0));
  SetPath = DataPath = root;
  RestoreStandardRawFileFormat();
  SetVanOptions = SetVanOptionValues{};
  SetVanOptions.DunmarkLayout = 1;
  SetVanOptions.CenterLaser = 1;
  SetVanOptions.LaserInchPerBit = {0.001, 0.001, 0.001, 0.001, 0.001};
  ApplyDunmarkRawLayout();
  SetRawProcessingFactor();
  IndexStartRawFile = 0;
  double texture = 0, read = 0, textureCpu = 0, readCpu = 0;
  for (auto _ : state) {
    const double c0 = ThreadSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    {
      RawFileData raw;
      ReadRawSensorFile(1, kSensorPrefix, 0, raw);
      int64_t sum = 0;
      for (int64_t i = 0; i < raw.Records(); ++i) sum += DecodeRawSensorRecord(raw.Record(i)).laser[0];
      benchmark::DoNotOptimize(sum);
    }
    const auto t1 = std::chrono::steady_clock::now();
    const double c1 = ThreadSeconds();
    const RawFileReadScope readOnce;
    RawFileData raw;
    ReadRawSensorFile(1, kSensorPrefix, 0, raw);
    benchmark::DoNotOptimize(raw.Decoded().data());
    ResetTextureFaultingState();
    const double c2 = ThreadSeconds();
    const auto t2 = std::chrono::steady_clock::now();
    ProcessTextureFaulting(1, 0);
    const auto t3 = std::chrono::steady_clock::now();
    const double c3 = ThreadSeconds();
    readCpu += c1 - c0;
    textureCpu += c3 - c2;
    read += std::chrono::duration<double>(t1 - t0).count();
    const double r = std::chrono::duration<double>(t3 - t2).count();
    texture += r;
    state.SetIterationTime(r);
  }
  state.counters["per_read"] = read > 0 ? texture / read : 0.0;
  state.counters["cpu_per_read"] = readCpu > 0 ? textureCpu / readCpu : 0.0;
  state.counters["cpu_ms"] = 1e3 * textureCpu / double(state.iterations());
  state.counters["cpu_read_ms"] = 1e3 * readCpu / double(state.iterations());
  state.SetComplexityN(state.range(0));
  CloseProgress();
  RestoreStandardRawFileFormat();
  SetVanOptions = SetVanOptionValues{};
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_TextureFaultingOfARawFile)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
