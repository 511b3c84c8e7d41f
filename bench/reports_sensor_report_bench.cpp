// The sensor report over generated records, its steps called one after the
// other without the timer, beside what it cannot do without in the same
// run: loading the same sets' channels and writing a file of the report's
// size. "ratio" is the report's time over that baseline; "us_per_record"
// shows that the time grows with the records alone (8000 to 32000).
//
// The second benchmark times intervals of one slot whose set grows from
// 10000 to 160000 samples, beside a walk over the whole slot in the same
// run: the interval's cost stays the same whatever the set's length.
#include "platform/binary.h"
#include "platform/files.h"
#include "platform/script.h"
#include "roaddb/fields.h"
#include "shell/error_log.h"
#include "reports/sensor_report_run.h"
#include "reports/sensor_report_settings.h"
#include "reports/sensor_report_stats.h"
#include "roaddb/field_export.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"
#include "sensors/services.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/settings.h"
#include "shell/status_window.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace kv;

// Runs of 8000, 16000 and 32000 records span 4, 8 and 16 sets of this size, and a set covers 2000
// * 40 = 80000 images.
constexpr int32_t kRecordsPerSet = 2000;
constexpr int32_t kImagesPerRecord = 40;  // 80 ft at 2 ft an image
constexpr int32_t kInchesPerImage = 24;

// The path is worked out on the first call and then kept, so TMPDIR has to be set before that
// call. The closing slash lets callers append names directly.
std::string ReportsSensorReportBenchFolder() {
  static const std::string f = (std::filesystem::temp_directory_path() / "korvane_report_bench/").string();
  return f;
}

// Stands in for the program's set selection: 0 means success, and a set of 0 or less leaves no set
// current and gives 1. A selection refills the whole distance table, a cost the baseline pays too,
// since it calls this function directly.
int BenchSelectSet(int32_t set, int32_t) {
  if (set <= 0) {
    CurrentSet = 0;
    return 1;
  }
  CurrentSet = set;
  // The extra entry is image 80000, the EndImage of the set's last record (1999 * 40 + 40).
  ImageDistanceCount = kRecordsPerSet * kImagesPerRecord + 1;
  for (int32_t i = 0; i < ImageDistanceCount; ++i) ImageDistanceTable[size_t(i)] = {i, i * kInchesPerImage};
  return 0;
}

// Writes 20000 samples of 8 bytes, an image number followed by a float. With one sample to 4
// images, a record of 40 images spans about ten. Both wheel-path files get the same bytes.
void WriteChannels(int32_t set) {
  std::filesystem::create_directories(ReportsSensorReportBenchFolder() + std::to_string(set));
  const int32_t samples = kRecordsPerSet * kImagesPerRecord / 4;
  std::string bytes(size_t(samples) * 8, '\0');
  auto* p = reinterpret_cast<uint8_t*>(bytes.data());
  for (int32_t i = 0; i < samples; ++i) {
    le::PutI32(p, size_t(i) * 8, i * 4);
    // 37 and 150 share no factor, so 150 samples in a row take each whole value from 60 to 209
    // once, starting 60, 97, 134, 171, 208, 95.
    le::PutF32(p, size_t(i) * 8 + 4, float(60 + (i * 37) % 150));
  }
  for (const char* base : {"irilwp", "irirwp"}) {
    FILE* f = std::fopen(SetFilePath(set, base).c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

// N records, kRecordsPerSet to a set, one 80 ft interval each.
void ReportsSensorReportBenchPrepare(int32_t records) {
  // WriteChannels makes its directories under this folder, so the paths must point here before
  // SetFilePath is used below.
  DataPath = SetPath = ReportsSensorReportBenchFolder();
  Program.selectSet = BenchSelectSet;
  QuietSetLoad = 1;
  // Rounds up, so a last set that is partly filled still gets its files: 8000 records need 4 sets,
  // 8001 would need 5.
  const int32_t sets = (records + kRecordsPerSet - 1) / kRecordsPerSet;
  for (int32_t s = 1; s <= sets; ++s)
    if (!std::filesystem::exists(SetFilePath(s, "irilwp"))) WriteChannels(s);
  // Record 2001, for example, lies in set 2 and runs from image 40 to image 80. Its EndImage is
  // the StartImage of the next record, so the records of a set meet without a gap.
  for (int32_t i = 0; i < records; ++i) {
    RoadSectionRecord r;
    r.Set = 1 + i / kRecordsPerSet;
    r.StartImage = (i % kRecordsPerSet) * kImagesPerRecord;
    r.EndImage = r.StartImage + kImagesPerRecord;
    // 40 * 24 = 960 inches, the same distance the image table gives between StartImage and
    // EndImage.
    r.Svy = kImagesPerRecord * kInchesPerImage;
    r.FRfPost = float(i) * 0.015f;
    r.TRfPost = r.FRfPost + 0.015f;
    RoadSectionTable[size_t(i)] = r;
  }
  RoadSectionCount = records;
  ReportOptions = ReportSettings{};
  auto& s = SensorReportSelection;
  // Equal to the length of a record, which is what makes it one interval; another value here would
  // change the work per record.
  s.intervalFeet = 80.0;
  s.iriLwp = s.iriRwp = s.iriAverage = s.iriPercent = s.iriStd = 1;
  s.referencePosts = 1;
  FieldExportOptions.delimiter = ',';
  FieldExportOptions.returnChr = FieldExportOptions.newlineChr = 1;
  FieldExportOptions.includeLineNum = 1;
  FieldExportOptions.exportFieldTitles = 1;
  MarkedFieldCount = 0;
  ColumnWidths[68] = ColumnWidths[69] = 7;
  ErrorLogCount = 0;
  // Nothing may wait for a person.
  script::SetUnattended(true);
  FileDialogPath = ReportsSensorReportBenchFolder() + "report.txt";
}

void BM_SensorReportBesideLoadAndWrite(benchmark::State& state) {
  const int32_t records = int32_t(state.range(0));
  ReportsSensorReportBenchPrepare(records);
  double report = 0, baseline = 0;
  for (auto _ : state) {
    CurrentRecord = 0;
    SelectionEndRecord = records - 1;
    // The baseline below leaves the last set current, so this is cleared for the report to start
    // each iteration from the same state.
    CurrentSet = 0;
    const auto t0 = std::chrono::steady_clock::now();
    BeginSensorReportRun(SensorReportMode::kSave);
    // The run reports its end by a nonzero result. The loop has to reach it before the size of the
    // finished file is read.
    while (AdvanceSensorReport() == 0) {
    }
    const auto t1 = std::chrono::steady_clock::now();
    // The same sets' channels and a file of the same size in one write.
    const uintmax_t size = std::filesystem::file_size(FileDialogPath);
    // Goes through the sets in the order of the records, selecting a set before its channels are
    // loaded.
    for (int32_t set = 1; set <= (records + kRecordsPerSet - 1) / kRecordsPerSet; ++set) {
      BenchSelectSet(set, 1);
      ReloadReportChannels(set);
    }
    const std::string bytes(size_t(size), 'x');
    FILE* f = std::fopen((ReportsSensorReportBenchFolder() + "same_size.txt").c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    const auto t2 = std::chrono::steady_clock::now();
    report += std::chrono::duration<double>(t1 - t0).count();
    baseline += std::chrono::duration<double>(t2 - t1).count();
  }
  if (StatusWindowOpen == 1) CloseProgress();
  const double runs = double(state.iterations());
  state.counters["report_ms"] = report / runs * 1e3;
  state.counters["load_and_write_ms"] = baseline / runs * 1e3;
  // Both sums cover the same iterations, so the number of runs cancels out.
  state.counters["ratio"] = report / baseline;
  state.counters["us_per_record"] = report / runs / records * 1e6;
  RoadSectionCount = 0;
  std::error_code ec;
  // Prepare writes the channel files anew after this. The error code keeps a failed removal from
  // throwing.
  std::filesystem::remove_all(ReportsSensorReportBenchFolder(), ec);
}
BENCHMARK(BM_SensorReportBesideLoadAndWrite)->Arg(8000)->Arg(16000)->Arg(32000)->Unit(benchmark::kMillisecond);

// The intervals keep their length of 40 images while the slot grows, so a rise in "interval_ns"
// would come from finding the samples and not from evaluating them.
void BM_IntervalCostBySetLength(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0));
  std::vector<int32_t> images(static_cast<size_t>(n));
  std::vector<float> values(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    images[size_t(i)] = i * 4;
    values[size_t(i)] = float(60 + (i * 37) % 150);
  }
  // Both views share the same arrays and differ in the last member alone, which says whether the
  // images may be taken as sorted. The vectors must outlive the views.
  ReportChannelView sorted{images.data(), values.data(), n, true};
  ReportChannelView walked{images.data(), values.data(), n, false};
  ReportIntervalContext ctx;
  // The values run from 60 to 209, so samples fall below 100, between 100 and 200, and above 200.
  ctx.bands = {0, 100, 100, 200, 200, 1000};
  IntervalStatisticsValues st;
  constexpr int kIntervals = 200;
  double bisect = 0, walk = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int k = 0; k < kIntervals; ++k) {
      // Spreads the starts evenly over the slot: with n = 10000 they lie 200 images apart, and the
      // last interval, 39800 to 39840, still ends before the final sample at image 39996.
      const int32_t from = int32_t(int64_t(k) * n * 4 / kIntervals);
      benchmark::DoNotOptimize(ComputeReportIntervalValues(sorted, from, from + 40, 0, 0, 0, nullptr, ctx, st));
    }
    const auto t1 = std::chrono::steady_clock::now();
    // Repeats the same 200 intervals on the unsorted view, so the two times differ by the search
    // alone.
    for (int k = 0; k < kIntervals; ++k) {
      const int32_t from = int32_t(int64_t(k) * n * 4 / kIntervals);
      benchmark::DoNotOptimize(ComputeReportIntervalValues(walked, from, from + 40, 0, 0, 0, nullptr, ctx, st));
    }
    const auto t2 = std::chrono::steady_clock::now();
    bisect += std::chrono::duration<double>(t1 - t0).count();
    walk += std::chrono::duration<double>(t2 - t1).count();
  }
  const double intervals = double(state.iterations()) * kIntervals;
  state.counters["interval_ns"] = bisect / intervals * 1e9;
  state.counters["whole_slot_walk_ns"] = walk / intervals * 1e9;
  state.counters["ratio"] = bisect / walk;
}
BENCHMARK(BM_IntervalCostBySetLength)->Arg(10000)->Arg(40000)->Arg(160000)->Unit(benchmark::kMicrosecond);

}  // namespace
