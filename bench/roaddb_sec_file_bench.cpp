// Loading and saving road-section files of up to 32000 full records.
//
// The load runs over files of 4000 to 32000 records so that its time per
// record can be compared (it should stay flat: loading is linear in the
// record count); the save writes the whole table.
#include "app/hooks.h"
#include "bench/load_save_ratio.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"
#include "shell/folders.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <filesystem>
#include <string>

namespace {

std::string BenchFolder() {
  static const std::string folder = [] {
    std::string templ = (std::filesystem::temp_directory_path() / "kvbench-XXXXXX").string();
    char* made = mkdtemp(templ.data());
    return std::string(made ? made : "/tmp") + "/";
  }();
  return folder;
}

void RoaddbSecFileBenchFillTable(int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    kv::RoadSectionRecord& r = kv::RoadSectionTable[size_t(i)];
    r = kv::RoadSectionRecord{};
    r.NumID1 = i;
    kv::SetTextMember(r.Road, "US " + std::to_string(i % 97));
    kv::SetTextMember(r.Comments, "generated section " + std::to_string(i));
    r.Di = uint8_t(i % 12);
    r.FRfPost = r.FDiPost = 0.25f * float(i % 400);
    r.TRfPost = r.TDiPost = r.FRfPost + 0.25f;
    r.StartLat = 0.6 + i * 1e-7;
    r.StartLon = -2.1 + i * 1e-7;
    r.Len = 1320 * 12 + i % 11;
    r.Svy = r.Len + 5;
    r.LW = 12;
    r.Set = 1 + i / 1000;
    r.StartImage = (i % 1000) * 200;
    r.EndImage = r.StartImage + 150;
    r.Flags[kv::kCenturyFlag] = 20;
    r.IriLeft = 60 + i % 150;
    r.IriRight = 70 + i % 140;
    r.RutLeft = i % 400;
    r.FaultingJointSlope = 24;
    r.Pci = float(i % 100);
    for (int k = 0; k < kv::kDistressTypeCount; k += 7) {
      r.ExtL[size_t(k)] = i % 5000;
      r.DistressGroups[size_t(k)][kv::kGroupDenL] = uint8_t(i % 100);
    }
  }
  kv::RoadSectionCount = count;
}

std::string FileOf(int32_t count) {
  // The error log of a load read only in part goes beside the file.
  kv::DataPath = BenchFolder();
  std::string path = BenchFolder() + "gen" + std::to_string(count) + ".sec";
  if (!std::filesystem::exists(path)) {
    RoaddbSecFileBenchFillTable(count);
    kv::WriteRoadSectionFile(path, 0, count, kv::kSecFull);
    kv::RoadSectionCount = 0;
  }
  return path;
}

void BM_LoadRoadSectionFile(benchmark::State& state) {
  const int32_t count = int32_t(state.range(0));
  kv::FileDialogPath = FileOf(count);
  for (auto _ : state) {
    kv::RoadSectionCount = 0;
    kv::LoadRoadSectionFile(0);
    benchmark::DoNotOptimize(kv::RoadSectionCount);
  }
  // Loading stops 3 records short of the capacity.
  state.counters["records"] = double(kv::RoadSectionCount);
  state.SetItemsProcessed(int64_t(state.iterations()) * kv::RoadSectionCount);
  kv::RoadSectionCount = 0;
}
BENCHMARK(BM_LoadRoadSectionFile)->Arg(4000)->Arg(8000)->Arg(16000)->Arg(32000)->Unit(benchmark::kMillisecond);

void BM_WriteRoadSectionFile(benchmark::State& state) {
  const int32_t count = int32_t(state.range(0));
  RoaddbSecFileBenchFillTable(count);
  const std::string path = BenchFolder() + "save.sec";
  for (auto _ : state) kv::WriteRoadSectionFile(path, 0, count, kv::kSecFull);
  state.SetItemsProcessed(int64_t(state.iterations()) * count);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
  kv::RoadSectionCount = 0;
}
BENCHMARK(BM_WriteRoadSectionFile)->Arg(32000)->Unit(benchmark::kMillisecond);

// Load plus save of the 32000-record file beside streaming the same bytes
// in and out; the counter "ratio" is the quotient.
void BM_LoadSaveRoadSectionFile(benchmark::State& state) {
  const int32_t count = int32_t(state.range(0));
  const std::string source = FileOf(count);
  const std::string saved = BenchFolder() + "loadsave.sec";
  kvbench::MeasureLoadSave(state, source, BenchFolder() + "stream.sec", [&] {
    kv::FileDialogPath = source;
    kv::RoadSectionCount = 0;
    kv::LoadRoadSectionFile(0);
    kv::WriteRoadSectionFile(saved, 0, kv::RoadSectionCount, kv::kSecFull);
    return kv::RoadSectionCount;
  });
  kv::RoadSectionCount = 0;
}
BENCHMARK(BM_LoadSaveRoadSectionFile)->Arg(32000)->Unit(benchmark::kMillisecond);

// The load alone of the 32000-record file beside reading its bytes into
// memory, in the same iterations: the counter "ratio" is the quotient.
void BM_LoadRoadSectionFileBesideRead(benchmark::State& state) {
  const int32_t count = int32_t(state.range(0));
  const std::string source = FileOf(count);
  std::vector<char> buffer(size_t(1) << 20);
  double load = 0.0, read = 0.0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    kv::FileDialogPath = source;
    kv::RoadSectionCount = 0;
    kv::LoadRoadSectionFile(0);
    const auto t1 = std::chrono::steady_clock::now();
    FILE* in = std::fopen(source.c_str(), "rb");
    if (!in) std::abort();
    size_t bytes = 0, n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0) bytes += n;
    std::fclose(in);
    benchmark::DoNotOptimize(bytes);
    const auto t2 = std::chrono::steady_clock::now();
    load += std::chrono::duration<double>(t1 - t0).count();
    read += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["records"] = double(kv::RoadSectionCount);
  state.counters["ratio"] = read > 0 ? load / read : 0.0;
  kv::RoadSectionCount = 0;
}
BENCHMARK(BM_LoadRoadSectionFileBesideRead)->Arg(32000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Every benchmark's folders under one of this run's own, so that two runs
  // side by side do not write over each other's; removed at the end.
  std::string own = (std::filesystem::temp_directory_path() / "korvane-bench-XXXXXX").string();
  if (!mkdtemp(own.data())) return 1;
  setenv("TMPDIR", own.c_str(), 1);
  // The loader writes its progress into the progress window.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  kv::InstallProgramHooks();
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(BenchFolder());
  std::filesystem::remove_all(own);
  return 0;
}
