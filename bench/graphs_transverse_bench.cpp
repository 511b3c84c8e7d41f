// The van's transverse profiles: loading and measuring every profile of a
// rut_ino file one by one, as the rut processing does (the file looked at
// on disk once in the run), beside reading the same records of 10292 bytes through one
// open ("per_read", expected at most 4 and linear); and rebuilding the image
// index beside reading the file ("per_read", expected at most 2); and a
// transverse profile report over one record holding every profile beside
// the load-and-measure loop of the same profiles in the same run
// ("per_load", expected at most 1.5 and linear).
#include "graphs/services.h"
#include "graphs/settings.h"
#include "sensors/steady_files.h"
#include "sensors/transverse_profile.h"
#include "graphs/transverse_reports.h"
#include "roaddb/field_export.h"
#include "shell/settings.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "shell/folders.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace kv;

// A set folder with a rut_ino.001 of n profiles: two ruts of 4 to 16 mm on
// a cross slope with a little noise, one profile per image.
std::string MakeProfiles(int64_t n) {
  const std::string root =
      (std::filesystem::temp_directory_path() / ("kvbench-ino-" + std::to_string(n))).string() + "/";
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root + "1");
  FILE* f = std::fopen((root + "1/rut_ino.001").c_str(), "wb");
  if (!f) std::abort();
  uint32_t seed = 12345;
  for (int64_t k = 0; k < n; ++k) {
    RutInoRecord r;
    r.image = int32_t(1000 + k);
    r.status[0] = r.status[1] = 1000;
    for (int s = 0; s < 2; ++s) {
      r.count[s] = kInoSidePoints;
      const double depth = 4.0 + double((k * 7 + s * 3) % 13);
      const double centre = s == 0 ? -250.0 : 250.0;
      for (int i = 0; i < kInoSidePoints; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double x = -1000.0 + 3.125 * i;
        const double u = (x - centre) / 220.0;
        const double noise = (double(seed >> 8) / double(1u << 24) - 0.5) * 0.6;
        const double z = 120.0 + 0.02 * x + (std::fabs(u) < 1 ? depth * (1 - u * u) : 0.0) + noise;
        r.x[size_t(s)][size_t(i)] = int32_t(std::lround(x * 1000.0));
        r.z[size_t(s)][size_t(i)] = int32_t(std::lround(z * 1000.0));
      }
    }
    const std::string bytes = EncodeRutInoRecord(r);
    if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
  }
  std::fclose(f);
  return root;
}

// Reads every record of the file through one open; their images summed.
int64_t ReadRecords(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) std::abort();
  std::vector<uint8_t> buf(kRutInoRecordBytes);
  int64_t sum = 0;
  while (std::fread(buf.data(), 1, buf.size(), f) == buf.size()) sum += buf[0] + buf[10000];
  std::fclose(f);
  return sum;
}

void Prepare(const std::string& root, int64_t n) {
  SetPath = DataPath = root;
  QuietSetLoad = 1;
  RoadSectionRecord rec;
  rec.Set = 1;
  rec.StartImage = 1000;
  rec.EndImage = int32_t(1000 + n);
  rec.LW = 12;
  RoadSectionTable[0] = rec;
  RoadSectionCount = 1;
  GraphOptions.transverseProfileOffsetFromCentreLaneInches = 32.0;
}

void BM_InoLoadAndMeasure(benchmark::State& state) {
  const int64_t n = state.range(0);
  const std::string root = MakeProfiles(n);
  Prepare(root, n);
  LoadInoImageIndex(0, 0);
  LoadInoImageIndex(1, 0);
  double work = 0, read = 0;
  uint64_t results = 14695981039346656037ull;  // the rut depths' checksum
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ReadRecords(root + "1/rut_ino.001"));
    const auto t1 = std::chrono::steady_clock::now();
    double sum = 0;
    {
      const SteadySensorFiles steady;  // as the rut processing of a raw file
      for (int64_t k = 0; k < n; ++k) {
        if (LoadInoTransverseProfile(1, int32_t(1000 + k), 0, 0) != 0) std::abort();
        sum += InoRutDepths[0] + InoRutDepths[1];
        for (const float depth : {InoRutDepths[0], InoRutDepths[1]}) {
          uint32_t bits;
          std::memcpy(&bits, &depth, sizeof bits);
          results = (results ^ bits) * 1099511628211ull;
        }
      }
    }
    benchmark::DoNotOptimize(sum);
    const auto t2 = std::chrono::steady_clock::now();
    read += std::chrono::duration<double>(t1 - t0).count();
    const double w = std::chrono::duration<double>(t2 - t1).count();
    work += w;
    state.SetIterationTime(w);
  }
  state.counters["per_read"] = read > 0 ? work / read : 0.0;
  state.counters["us_per_profile"] = work / double(state.iterations()) / double(n) * 1e6;
  // The depths to the last bit, the same before and after a change of the
  // measurement's speed (the checksum's 48 low bits, in three counters that
  // print whole).
  for (int part = 0; part < 3; ++part)
    state.counters["depths_checksum_" + std::to_string(part)] = double((results >> (16 * part)) & 0xffffu);
  state.SetComplexityN(n);
  LoadInoImageIndex(0, 0);
  RoadSectionCount = 0;
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_InoLoadAndMeasure)
    ->Arg(8000)
    ->Arg(16000)
    ->Arg(32000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_ImageInoRebuild(benchmark::State& state) {
  const int64_t n = state.range(0);
  const std::string root = MakeProfiles(n);
  Prepare(root, n);
  double work = 0, read = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ReadRecords(root + "1/rut_ino.001"));
    const auto t1 = std::chrono::steady_clock::now();
    if (LoadInoImageIndex(1, 1) != 0 || InoImageIndexCount != n) std::abort();
    const auto t2 = std::chrono::steady_clock::now();
    read += std::chrono::duration<double>(t1 - t0).count();
    const double w = std::chrono::duration<double>(t2 - t1).count();
    work += w;
    state.SetIterationTime(w);
  }
  state.counters["per_read"] = read > 0 ? work / read : 0.0;
  state.SetComplexityN(n);
  LoadInoImageIndex(0, 0);
  RoadSectionCount = 0;
  std::filesystem::remove_all(root);
}
void BM_InoReportOverProfiles(benchmark::State& state) {
  const int64_t n = state.range(0);
  const std::string root = MakeProfiles(n);
  Prepare(root, n);
  CurrentSet = 1;
  CurrentRecord = SelectionEndRecord = 0;
  MarkedFieldCount = 0;
  FieldExportOptions.delimiter = ',';
  FieldExportOptions.newlineChr = 1;
  FieldExportOptions.includeLineNum = 1;
  FieldExportOptions.exportFieldTitles = 1;
  ImageDistanceCount = 0;
  for (int64_t k = 0; k <= n; ++k)
    ImageDistanceTable[size_t(ImageDistanceCount++)] = {int32_t(1000 + k), int32_t(k * 132)};
  LoadInoImageIndex(0, 0);
  LoadInoImageIndex(1, 0);
  double report = 0, load = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    double sum = 0;
    for (int64_t k = 0; k < n; ++k) {
      if (LoadInoTransverseProfile(1, int32_t(1000 + k), 0, 0) != 0) std::abort();
      sum += InoRutDepths[0] + InoRutDepths[1];
    }
    benchmark::DoNotOptimize(sum);
    const auto t1 = std::chrono::steady_clock::now();
    const std::string text = InoReportText(InoReportKind::kVolumes, InoReportChoices{});
    if (text.size() < size_t(n) * 60) std::abort();
    const auto t2 = std::chrono::steady_clock::now();
    load += std::chrono::duration<double>(t1 - t0).count();
    const double w = std::chrono::duration<double>(t2 - t1).count();
    report += w;
    state.SetIterationTime(w);
  }
  state.counters["per_load"] = load > 0 ? report / load : 0.0;
  state.SetComplexityN(n);
  LoadInoImageIndex(0, 0);
  RoadSectionCount = 0;
  ImageDistanceCount = 0;
  CurrentSet = 0;
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_InoReportOverProfiles)
    ->Arg(8000)
    ->Arg(16000)
    ->Arg(32000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

BENCHMARK(BM_ImageInoRebuild)->Arg(32000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
