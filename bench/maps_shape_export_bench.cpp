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

#include <cstdlib>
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

BENCHMARK(BM_ShapeExport)->Arg(250)->Arg(50)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShapeExportLookupsOnly)->Arg(250)->Arg(50)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace
