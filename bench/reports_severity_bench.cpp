// A whole severity analysis (IRI left and right wheel paths, window of 5
// samples) over 8000 to 32000 generated road-section records of 40 images
// each, 2000 records a set, the run's steps called directly. The figure is
// the ratio to loading the channels of the same sets in the same run
// ("per_load"); the analysis is expected to grow linearly with the records.
#include "platform/binary.h"
#include "reports/services.h"
#include "reports/settings.h"
#include "roaddb/record.h"
#include "sensors/channels.h"
#include "sensors/index_files.h"
#include "setdata/services.h"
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

constexpr int32_t kReportsSeverityBenchRecordsPerSet = 2000;
constexpr int32_t kReportsSeverityBenchImagesPerRecord = 40;
// 2000 * 40 = 80000 images, which is also the number of samples in a channel file and of entries
// in the distance table.
constexpr int32_t kImagesPerSet = kReportsSeverityBenchRecordsPerSet * kReportsSeverityBenchImagesPerRecord;

std::string Root() { return (std::filesystem::temp_directory_path() / "kvbench-severity").string() + "/"; }

// The sets' "irilwp" and "irirwp" files: one sample an image, roughness
// wandering through all three classes.
void MakeSets(int32_t sets) {
  for (int32_t set = 1; set <= sets; ++set) {
    std::filesystem::create_directories(Root() + std::to_string(set));
    for (const char* base : {"irilwp", "irirwp"}) {
      const std::string path = IndexFilePath(set, base);
      // Files from an earlier call are kept, so a larger record count adds just the sets that are
      // not there yet.
      if (std::filesystem::exists(path)) continue;
      std::string bytes(size_t(kImagesPerSet) * 8, '\0');
      auto* p = reinterpret_cast<uint8_t*>(bytes.data());
      for (int32_t i = 0; i < kImagesPerSet; ++i) {
        le::PutI32(p, size_t(i) * 8, i);
        // The values run from 60 to 239, and the set number shifts where the cycle starts. In set
        // 1, images 0, 1 and 3 get 71, 108 and 182, one in each class set by the limits 95 and
        // 170.
        le::PutF32(p, size_t(i) * 8 + 4, float(60 + (i * 37 + set * 11) % 180));
      }
      FILE* f = std::fopen(path.c_str(), "wb");
      if (!f) std::abort();
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
  }
}

// Leaves the distance table alone, as the generated sets have the same image spacing and share one
// table. Set 0 is refused with 1, and CurrentSet then keeps its value.
int SelectGeneratedSet(int32_t set, int32_t) {
  if (set == 0) return 1;
  CurrentSet = set;
  return 0;
}
// Claims that the timer started, though none runs: the benchmark's own loop calls the steps
// instead.
bool ReportsSeverityBenchNoTimer(int) { return true; }
void ReportsSeverityBenchNoStop() {}
int64_t FrozenClock() { return 0; }  // every record in one tick

void BM_SeverityAnalysis(benchmark::State& state) {
  const int32_t records = int32_t(state.range(0));
  const int32_t sets = (records + kReportsSeverityBenchRecordsPerSet - 1) / kReportsSeverityBenchRecordsPerSet;
  // Set before MakeSets, which creates its directories under Root() and takes the file names from
  // IndexFilePath.
  SetPath = DataPath = Root();
  MakeSets(sets);
  // Sizes the table to its full capacity and clears what an earlier benchmark left in it, before
  // records are written by index.
  RoadSectionTable.assign(size_t(RoadSectionCapacity), RoadSectionRecord{});
  for (int32_t r = 0; r < records; ++r) {
    RoadSectionRecord& rec = RoadSectionTable[size_t(r)];
    rec.Set = 1 + r / kReportsSeverityBenchRecordsPerSet;
    rec.StartImage = (r % kReportsSeverityBenchRecordsPerSet) * kReportsSeverityBenchImagesPerRecord;
    // The end image belongs to the record, so neighbours share no image: record 2001 covers images
    // 40 to 79 of set 2.
    rec.EndImage = rec.StartImage + kReportsSeverityBenchImagesPerRecord - 1;
    // 40 * 132 = 5280, counting a full step for each of the 40 images.
    rec.Svy = kReportsSeverityBenchImagesPerRecord * 132;
  }
  RoadSectionCount = records;
  ImageDistanceTable.assign(size_t(ImageDistanceCapacity), ImageDistanceEntry{});
  for (int32_t i = 0; i < kImagesPerSet; ++i) ImageDistanceTable[size_t(i)] = {i, i * 132};
  ImageDistanceCount = kImagesPerSet;
  ReportOptions = ReportSettings{};
  ReportOptions.severityAnalysisIRILWP = ReportOptions.severityAnalysisIRIRWP = 1;
  ReportOptions.severityAnalysisIntervalAverage = 5;
  ReportOptions.severityAnalysisUpdateDB = 1;
  SeverityRanges.iri = {0, 95, 95, 170, 170, 999};
  // Starts from the default calls and then replaces those that would need a real set, a timer, a
  // clock or a window.
  SeverityRunCalls = DefaultSeverityRunCalls();
  SeverityRunCalls.selectSet = SelectGeneratedSet;
  SeverityRunCalls.startTimer = ReportsSeverityBenchNoTimer;
  SeverityRunCalls.stopTimer = ReportsSeverityBenchNoStop;
  SeverityRunCalls.nowMs = FrozenClock;
  SeverityRunCalls.createWindow = nullptr;
  QuietSetLoad = 1;

  double analysis = 0, load = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    // Loads the channels by themselves first, as the yardstick for "per_load".
    for (int32_t set = 1; set <= sets; ++set) LoadSeverityChannels(set);
    const auto t1 = std::chrono::steady_clock::now();
    // Puts the run back to its start: no set current, the selection from the first record to the
    // last inclusive, and the counters cleared, so that iterations do the same work.
    CurrentSet = 0;
    CurrentRecord = 0;
    SelectionEndRecord = records - 1;
    ClearSeverityCounters();
    StartSensorSeverityAnalysis(1);
    // A step returns 0 while work is left; a nonzero result ends the run.
    while (SensorSeverityStep() == 0) {
    }
    const auto t2 = std::chrono::steady_clock::now();
    load += std::chrono::duration<double>(t1 - t0).count();
    const double a = std::chrono::duration<double>(t2 - t1).count();
    analysis += a;
    // Hands over the analysis time alone, so the loading above stays out of the reported time.
    state.SetIterationTime(a);
  }
  state.counters["per_load"] = load > 0 ? analysis / load : 0.0;
  state.SetComplexityN(records);
  CloseProgress();
  SeverityRunCalls = DefaultSeverityRunCalls();
  RoadSectionCount = 0;
  ImageDistanceCount = 0;
  QuietSetLoad = 0;
}
// The three sizes, 4, 8 and 16 sets, give the points for the linear fit, with N taken from
// SetComplexityN.
BENCHMARK(BM_SeverityAnalysis)
    ->Arg(8000)
    ->Arg(16000)
    ->Arg(32000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
