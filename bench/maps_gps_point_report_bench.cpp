// The GPS point report of a generated set: 8000, 16000 and 32000 fixes,
// every third image, over image-distance entries every second image, in
// records of 1000 fixes each, all 32000 in one record, and in records of 10. Beside it, in
// the same run, two baselines: the distance, milepoint and position lookups
// alone that the report makes for every fix (each fix's distance found from
// the fix before, its milepoints, its position), without the lines and the
// file; and the same lookups each fix asks for on its own, the distance by
// DistanceBetweenImages from the record's start image. Goal: within 1.5 of
// the baseline and linear in the fixes (the items per second alike at every
// size, and for the one long record).
#include "maps/gps_point_report.h"
#include "roaddb/record.h"
#include "shell/report_dialogs.h"
#include "setdata/services.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

using namespace kv;

constexpr int32_t kMapsGpsPointReportBenchSet = 1;

std::string ReportPath() {
  return (std::filesystem::temp_directory_path() / "kvbench-gps-point-report.txt").string();
}

// The set's tables and the records over its fixes, perRecord to a record.
void MakeSet(int32_t fixes, int32_t perRecord) {
  CurrentSet = kMapsGpsPointReportBenchSet;
  if (ImageDistanceTable.size() < size_t(ImageDistanceCapacity)) ImageDistanceTable.resize(size_t(ImageDistanceCapacity));
  const int32_t entries = std::min(ImageDistanceCapacity, fixes * 3 / 2 + 10);
  int32_t distance = 0;
  for (int32_t k = 0; k < entries; ++k) {
    ImageDistanceTable[size_t(k)] = {1000 + 2 * k, distance};
    distance += 22 + k % 5;
  }
  ImageDistanceCount = entries;
  if (GpsTable.size() < size_t(GpsCapacity)) GpsTable.resize(size_t(GpsCapacity));
  for (int32_t j = 0; j < fixes; ++j)
    GpsTable[size_t(j)] = {1001 + 3 * j, 38.5 + 1e-5 * j, -121.5 + 1.2e-5 * j, 0.0f, "0.00"};
  GpsCount = fixes;
  RoadSectionCount = 0;
  for (int32_t first = 0; first < fixes; first += perRecord) {
    RoadSectionRecord& r = RoadSectionTable[size_t(RoadSectionCount++)];
    r = RoadSectionRecord{};
    r.Set = kMapsGpsPointReportBenchSet;
    r.StartImage = GpsTable[size_t(first)].image;
    r.EndImage = GpsTable[size_t(std::min(first + perRecord, fixes) - 1)].image;
    r.Di = 4;
    r.Co = 12;
    SetTextMember(r.Road, "US 50");
    r.DD = 'I';
    r.NL = 2;
    r.FRfPost = r.FDiPost = 10.0f;
    r.TRfPost = r.TDiPost = 30.0f;
  }
  CurrentRecord = 0;
  SelectionEndRecord = RoadSectionCount - 1;
}

// The first fix of a record, the table rising.
int32_t FirstFix(int32_t image) {
  return int32_t(std::lower_bound(GpsTable.begin(), GpsTable.begin() + GpsCount, image,
                                  [](const GpsEntry& e, int32_t v) { return e.image < v; }) -
                 GpsTable.begin());
}

// The lookups alone, fix by fix, each from the place of the one before:
// the fixes looked up.
int64_t LookupsAlone() {
  int64_t looked = 0;
  int32_t startHint = 0;
  for (int32_t rec = 0; rec < RoadSectionCount; ++rec) {
    const RoadSectionRecord& r = RoadSectionTable[size_t(rec)];
    FindImageDistance(r.StartImage, startHint);
    startHint = std::max(0, SetLookupResults.ImageIndex - 4);
    const int32_t start = SetLookupResults.ImageDistance;
    int32_t hint = SetLookupResults.ImageIndex;
    for (int32_t i = FirstFix(r.StartImage); i < GpsCount && GpsTable[size_t(i)].image <= r.EndImage; ++i) {
      const int32_t image = GpsTable[size_t(i)].image;
      FindImageDistance(image, hint);
      hint = std::max(0, SetLookupResults.ImageIndex - 4);
      ComputeMilepointAtDistance((SetLookupResults.ImageDistance - start) / 12.0 / 5280.0, rec, 1);
      InterpolateGpsAtImage(image, i);
      benchmark::DoNotOptimize(SetLookupResults.Latitude);
      ++looked;
    }
  }
  return looked;
}

// The same lookups as each fix asks for them on its own: the distance from
// the record's start image (DistanceBetweenImages, which looks for the fix
// from the start's place), the milepoints and the position.
int64_t LookupsFromTheStart() {
  int64_t looked = 0;
  for (int32_t rec = 0; rec < RoadSectionCount; ++rec) {
    const RoadSectionRecord& r = RoadSectionTable[size_t(rec)];
    for (int32_t i = FirstFix(r.StartImage); i < GpsCount && GpsTable[size_t(i)].image <= r.EndImage; ++i) {
      const int32_t image = GpsTable[size_t(i)].image;
      if (DistanceBetweenImages(r.StartImage, image) == 0)
        ComputeMilepointAtDistance(SetLookupResults.DistanceResult / 12.0 / 5280.0, rec, 1);
      InterpolateGpsAtImage(image, SetLookupResults.GpsIndex);
      benchmark::DoNotOptimize(SetLookupResults.Latitude);
      ++looked;
    }
  }
  return looked;
}

void BM_GpsPointReport(benchmark::State& state) {
  MakeSet(int32_t(state.range(0)), int32_t(state.range(1)));
  GpsPointReportPath = ReportPath();
  for (auto _ : state) {
    // The position restored at the report's end marks one record only.
    CurrentRecord = 0;
    SelectionEndRecord = RoadSectionCount - 1;
    if (WriteGpsPointReport() != 0) state.SkipWithError("the report failed");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  std::filesystem::remove(ReportPath());
}

void BM_GpsPointReportLookupsOnly(benchmark::State& state) {
  MakeSet(int32_t(state.range(0)), int32_t(state.range(1)));
  int64_t looked = 0;
  for (auto _ : state) looked = LookupsAlone();
  state.SetItemsProcessed(state.iterations() * looked);
}

void BM_GpsPointReportLookupsFromTheStart(benchmark::State& state) {
  MakeSet(int32_t(state.range(0)), int32_t(state.range(1)));
  int64_t looked = 0;
  for (auto _ : state) looked = LookupsFromTheStart();
  state.SetItemsProcessed(state.iterations() * looked);
}

BENCHMARK(BM_GpsPointReport)
    ->Args({8000, 1000})
    ->Args({16000, 1000})
    ->Args({32000, 1000})
    ->Args({32000, 32000})
    ->Args({32000, 10})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GpsPointReportLookupsOnly)
    ->Args({8000, 1000})
    ->Args({16000, 1000})
    ->Args({32000, 1000})
    ->Args({32000, 32000})
    ->Args({32000, 10})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GpsPointReportLookupsFromTheStart)
    ->Args({8000, 1000})
    ->Args({32000, 1000})
    ->Args({32000, 32000})
    ->Unit(benchmark::kMillisecond);

}  // namespace
