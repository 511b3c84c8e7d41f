// The shape-file export of the sample's twenty records of set 1 at 250, 50
// and 10 feet: the segments found, the text file written and converted into
// the shape files. Beside it, in the same run, the baseline: the same walk
// of FindImageAtOffset and InterpolateGpsAtImage alone, which the export
// does once for every segment end. Goal: within 1.5 of the baseline, and
// linear in the segments (the items per second stay alike at each interval).
#include "maps/shape_export.h"
#include "platform/files.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"
#include "setdata/services.h"
#include "shell/db_messages.h"
#include "shell/folders.h"
#include "shell/hooks.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <vector>
#include <filesystem>
#include <string>

namespace {

using namespace kv;

constexpr int32_t kFirst = 0, kLast = 19;  // the records of set 1

// The sample made once, its database loaded and set 1 current.
const std::string& SampleData() {
  static const std::string folder = [] {
    const std::string root = (std::filesystem::temp_directory_path() / "kvbench-shape-export").string() + "/";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    const std::string command = std::string(KV_MAKE_SAMPLE) + " " + root + "sample >/dev/null";
    if (std::system(command.c_str()) != 0) std::abort();
    return root + "sample/DATA/";
  }();
  return folder;
}

void LoadSample() {
  DataPath = SetPath = SampleData();
  RoadSectionCount = 0;
  FileDialogPath = DataPath + "SAMPLE.sec";
  if (LoadRoadSectionFile(0) != 0 || RoadSectionTable[size_t(kLast)].Set != 1) std::abort();
  if (CurrentSet != 1 && SelectSet(1, 1) != 0) std::abort();
}

// The walk of the lookups alone: the image at each step and its position,
// then the end image's position; the segments it gives.
int64_t WalkLookups(int32_t step) {
  int64_t segments = 0;
  int32_t hint = 0;
  for (int32_t r = kFirst; r <= kLast; ++r) {
    const RoadSectionRecord& rec = RoadSectionTable[size_t(r)];
    int32_t image = rec.StartImage;
    InterpolateGpsAtImage(image, hint);
    hint = SetLookupResults.GpsIndex;
    for (;;) {
      const int found = FindImageAtOffset(image, step);
      if (found != 0 && found != 2) break;
      const int32_t next = SetLookupResults.OffsetImageResult;
      if (next >= rec.EndImage) {
        InterpolateGpsAtImage(rec.EndImage, hint);
        hint = SetLookupResults.GpsIndex;
        ++segments;
        break;
      }
      if (next <= image) break;
      InterpolateGpsAtImage(next, hint);
      hint = SetLookupResults.GpsIndex;
      benchmark::DoNotOptimize(SetLookupResults.Latitude);
      image = next;
      ++segments;
    }
  }
  return segments;
}

void BM_ShapeExport(benchmark::State& state) {
  LoadSample();
  ShapeFileInterval = double(state.range(0));
  const std::string text = DataPath + "BENCH.TXT", shape = DataPath + "BENCH.SHP";
  for (auto _ : state) {
    SafeFileWriter out(text);
    if (WriteRecordSegmentFiles(kFirst, kLast, out, shape) != 0) state.SkipWithError("the export failed");
  }
  const int64_t segments = WalkLookups(int32_t(ShapeFileInterval * 12));
  state.SetItemsProcessed(state.iterations() * segments);
  state.counters["segments"] = double(segments);
  ShapeFileInterval = 500.0;
}

void BM_ShapeExportLookupsOnly(benchmark::State& state) {
  LoadSample();
  const int32_t step = int32_t(state.range(0) * 12);
  int64_t segments = 0;
  for (auto _ : state) segments = WalkLookups(step);
  state.SetItemsProcessed(state.iterations() * segments);
  state.counters["segments"] = double(segments);
}

// The processor time (user and system) of this process since it started.
double ProcessorSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The sample's twenty records of set 1 sixteen times over (320 records) at
// 10 feet, beside the same walk of lookups plus writing the bytes the
// export writes (its text file and the shape file's five) through one safe
// writer each, in the same iterations, the two in turn first. The counter
// "ratio" is the export's processor time over that baseline's (goal: at
// most 1.5, as at the sample's own size): the time both wait on the disk
// to flush their files is left out, as it swings with the disk rather than
// the work ("wall_ratio" has it in).
void BM_ShapeExportSixteenTimesTheRecords(benchmark::State& state) {
  LoadSample();
  constexpr int kCopies = 16;
  const int32_t records = kLast - kFirst + 1;
  for (int c = 1; c < kCopies; ++c)
    for (int32_t r = kFirst; r <= kLast; ++r) RoadSectionTable[size_t(c * records + r)] = RoadSectionTable[size_t(r)];
  RoadSectionCount = kCopies * records;
  ShapeFileInterval = double(state.range(0));
  const int32_t step = int32_t(ShapeFileInterval * 12);
  const std::string text = DataPath + "BENCH16.TXT", shape = DataPath + "BENCH16.SHP";
  const std::string copy = DataPath + "BENCH16.COPY";
  const auto exportOnce = [&] {
    SafeFileWriter out(text);
    return WriteRecordSegmentFiles(kFirst, kFirst + RoadSectionCount - 1, out, shape) == 0;
  };
  // The bytes the export writes, made and read once before the rounds.
  if (!exportOnce()) state.SkipWithError("the export failed");
  std::vector<std::string> made;
  for (const char* ext : {".TXT", ".SHP", ".SHX", ".DBF", ".CPG", ".PRJ"}) {
    std::string bytes;
    ReadWholeFile(DataPath + "BENCH16" + ext, bytes);
    made.push_back(std::move(bytes));
  }
  int64_t segments = 0;
  const auto baseline = [&] {
    segments = 0;
    for (int c = 0; c < kCopies; ++c) segments += WalkLookups(step);
    for (const std::string& bytes : made) {
      SafeFileWriter out(copy);
      out.Write(bytes);
      out.Commit();
    }
  };
  using Clock = std::chrono::steady_clock;
  double exportCpu = 0, baseCpu = 0, exportWall = 0, baseWall = 0;
  int64_t round = 0;
  for (auto _ : state) {
    for (int half = 0; half < 2; ++half) {
      const bool exporting = (half == 0) == (round % 2 == 0);
      const double c0 = ProcessorSeconds();
      const auto t0 = Clock::now();
      if (exporting) {
        if (!exportOnce()) state.SkipWithError("the export failed");
      } else {
        baseline();
      }
      const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
      const double cpu = ProcessorSeconds() - c0;
      (exporting ? exportCpu : baseCpu) += cpu;
      (exporting ? exportWall : baseWall) += wall;
    }
    ++round;
  }
  state.SetItemsProcessed(state.iterations() * segments);
  state.counters["segments"] = double(segments);
  state.counters["ratio"] = baseCpu > 0 ? exportCpu / baseCpu : 0.0;
  state.counters["wall_ratio"] = baseWall > 0 ? exportWall / baseWall : 0.0;
  ShapeFileInterval = 500.0;
  RoadSectionCount = 0;
}
BENCHMARK(BM_ShapeExportSixteenTimesTheRecords)->Arg(10)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ShapeExport)->Arg(250)->Arg(50)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShapeExportLookupsOnly)->Arg(250)->Arg(50)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace
