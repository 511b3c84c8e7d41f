// The profile lasers over a whole set: each index build (clearance,
// drop-off, macrotexture) from its raw files and the macrotexture averages
// over the set's whole image range, each beside reading the same raw files
// record by record in the same run ("per_read", expected at most 2 and
// linear in the set's length; "cpu_per_read" the same in processor time).
#include "graphs/clearance_dropoff.h"
#include "graphs/macrotexture.h"
#include "graphs/services.h"
#include "platform/binary.h"
#include "roaddb/record.h"
#include "sensors/van_options.h"
#include "setdata/services.h"
#include "shell/folders.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace kv;

constexpr int32_t kGraphsProfileLasersBenchFirstImage = 1000;
// One raw file per laser: the averages read the whole of it (between two
// files they read only the first and the last).
constexpr int32_t kFramesPerFile = 1000000;

std::string RawFilePathName(const char* prefix, int file) {
  char name[32];
  std::snprintf(name, sizeof name, "%s%04d.001", prefix, file);
  return name;
}

void Put(std::string& out, int32_t v) {
  uint8_t b[4];
  le::PutI32(b, 0, v);
  out.append(reinterpret_cast<const char*>(b), 4);
}

void WriteFileOrDie(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
  std::fclose(f);
}

// A set folder with `frames` images of clearance (132 samples a frame),
// cross-sections (one a frame) and texture profiles (one every 2 frames).
std::string GraphsProfileLasersBenchMakeSet(int64_t frames) {
  const std::string root =
      (std::filesystem::temp_directory_path() / ("kvbench-lasers-" + std::to_string(frames))).string() + "/";
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root + "1");
  std::string v, d, t;
  int file = 0;
  int32_t profile = 0;
  auto flush = [&] {
    WriteFileOrDie(root + "1/" + RawFilePathName("verl", file), v);
    WriteFileOrDie(root + "1/" + RawFilePathName("drop", file), d);
    WriteFileOrDie(root + "1/" + RawFilePathName("text", file), t);
    v.clear();
    d.clear();
    t.clear();
    ++file;
  };
  for (int64_t k = 0; k < frames; ++k) {
    const int32_t image = int32_t(kGraphsProfileLasersBenchFirstImage + k);
    if (k > 0 && k % kFramesPerFile == 0) flush();
    for (int s = 0; s < 132; ++s) {
      Put(v, image);
      Put(v, (k % 97 == 3) ? 14500 : 45000);
    }
    Put(d, image);
    Put(d, 2600);
    Put(d, 0);
    Put(d, 0);
    Put(d, 95000);
    for (int i = 0; i < kDropoffSamples; ++i) Put(d, 900 + 7 * i + int32_t(k % 5));
    if (k % 2 == 0) {
      ++profile;
      for (int i = 0; i < 100; ++i) {
        Put(t, int32_t(300.0 * std::sin(i * 0.6 + double(k))));
        t.append(12, '\0');
        Put(t, profile);
        Put(t, image);
        t.append(32, '\0');
      }
    }
  }
  flush();
  return root;
}

// Reads every record of a laser's raw files, summing their image fields.
int64_t ReadRaw(const std::string& root, const char* prefix, size_t recordBytes, size_t imageAt) {
  int64_t sum = 0;
  std::vector<uint8_t> buf(recordBytes * ((size_t(1) << 16) / recordBytes + 1));
  for (int file = 0;; ++file) {
    FILE* f = std::fopen((root + "1/" + RawFilePathName(prefix, file)).c_str(), "rb");
    if (!f) break;
    size_t got;
    while ((got = std::fread(buf.data(), 1, buf.size(), f)) >= recordBytes)
      for (size_t r = 0; r + recordBytes <= got; r += recordBytes) sum += le::GetI32(buf.data(), r + imageAt);
    std::fclose(f);
  }
  return sum;
}

double GraphsProfileLasersBenchCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void GraphsProfileLasersBenchPrepare(const std::string& root, int64_t frames) {
  SetPath = DataPath = root;
  QuietSetLoad = 1;
  CurrentSet = 1;
  SetVanOptions = SetVanOptionValues{};
  SetVanOptions.VerticalLaser = SetVanOptions.DropoffLaser = SetVanOptions.MacroTexture = 1;
  SetVanOptions.DunmarkLayout = 1;
  SetVanOptions.MacrotextureCalibration = 0.0001;
  RoadSectionRecord rec;
  rec.Set = 1;
  rec.StartImage = kGraphsProfileLasersBenchFirstImage;
  rec.EndImage = int32_t(kGraphsProfileLasersBenchFirstImage + frames - 1);
  rec.DmiCalibration = 1.0f;
  RoadSectionTable[0] = rec;
  RoadSectionCount = 1;
  CurrentRecord = SelectionEndRecord = 0;
}

// Times work() beside reading the raw files of prefix.
void Measure(benchmark::State& state, const char* prefix, size_t recordBytes, size_t imageAt,
             const std::function<void(const std::string&)>& work) {
  const int64_t frames = state.range(0);
  const std::string root = GraphsProfileLasersBenchMakeSet(frames);
  GraphsProfileLasersBenchPrepare(root, frames);
  double worked = 0, read = 0, workedCpu = 0, readCpu = 0;
  for (auto _ : state) {
    const double c0 = GraphsProfileLasersBenchCpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ReadRaw(root, prefix, recordBytes, imageAt));
    const auto t1 = std::chrono::steady_clock::now();
    const double c1 = GraphsProfileLasersBenchCpuSeconds();
    work(root);
    const auto t2 = std::chrono::steady_clock::now();
    const double c2 = GraphsProfileLasersBenchCpuSeconds();
    read += std::chrono::duration<double>(t1 - t0).count();
    readCpu += c1 - c0;
    workedCpu += c2 - c1;
    const double w = std::chrono::duration<double>(t2 - t1).count();
    worked += w;
    state.SetIterationTime(w);
  }
  state.counters["per_read"] = read > 0 ? worked / read : 0.0;
  // The same in processor time: the index builds end with their files
  // flushed to the disk, whose wait is no work of the program.
  state.counters["cpu_per_read"] = readCpu > 0 ? workedCpu / readCpu : 0.0;
  state.SetComplexityN(frames);
  RebuildDistanceFlag = 0;
  RoadSectionCount = 0;
  VerticalIndexTable.entries.clear();
  DropoffIndexTable.entries.clear();
  MacrotextureIndexTable.entries.clear();
  std::filesystem::remove_all(root);
}

void BM_VerticalIndexBuild(benchmark::State& state) {
  Measure(state, "verl", kVerticalRecordBytes, 0, [](const std::string&) {
    RebuildDistanceFlag = 1;
    if (BuildVerticalIndex(1) != 0 || VerticalIndexTable.Count() == 0) std::abort();
  });
}
void BM_DropoffIndexBuild(benchmark::State& state) {
  Measure(state, "drop", kDropoffRecordBytes, 0, [](const std::string&) {
    RebuildDistanceFlag = 1;
    if (BuildDropoffIndex(1) != 0 || DropoffIndexTable.Count() == 0) std::abort();
  });
}
void BM_MacrotextureIndexBuild(benchmark::State& state) {
  Measure(state, "text", kMacrotextureRecordBytes, 20, [](const std::string&) {
    RebuildDistanceFlag = 1;
    if (BuildMacrotextureImageIndex(1) != 0 || MacrotextureIndexTable.Count() == 0) std::abort();
  });
}
void BM_MacrotextureRange(benchmark::State& state) {
  // The image of the last profile (one every second frame).
  const int32_t last = int32_t(kGraphsProfileLasersBenchFirstImage + (state.range(0) - 1) / 2 * 2);
  bool built = false;
  Measure(state, "text", kMacrotextureRecordBytes, 20, [&](const std::string&) {
    if (!built) {
      // The index is built once, as set selection does.
      RebuildDistanceFlag = 0;
      BuildMacrotextureImageIndex(1);
      built = true;
    }
    double mean = 0, lo = 0, hi = 0;
    ComputeMacrotextureForRange(1, kGraphsProfileLasersBenchFirstImage, last, mean, lo, hi);
    if (MacrotextureRangeResults.profiles == 0) std::abort();
    benchmark::DoNotOptimize(mean);
  });
}

#define LASER_BENCH(name)   \
  BENCHMARK(name)           \
      ->Arg(4000)           \
      ->Arg(8000)           \
      ->Arg(16000)          \
      ->UseManualTime()     \
      ->Iterations(3)       \
      ->Unit(benchmark::kMillisecond) \
      ->Complexity(benchmark::oN)
LASER_BENCH(BM_VerticalIndexBuild);
LASER_BENCH(BM_DropoffIndexBuild);
LASER_BENCH(BM_MacrotextureIndexBuild);
LASER_BENCH(BM_MacrotextureRange);

}  // namespace
