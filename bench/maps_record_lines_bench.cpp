// The mapping step of one road-section record along a full GPS table of
// 60000 fixes (one every 10 images): a record near the start of the set and
// one near its end, each of 15 fixes, so 16 lines with their names, the
// object table and the object file. Beside it, in the same run, the
// baseline: the same 16 line objects made alone (created, coloured, shown,
// their two vertices set, named and drawn). The ratio of the two is the
// price of finding the record's fixes and positions and of keeping the
// table and file (goal: within 1.5 at both places: the scan starts at the
// record's first fix, found by bisection, not at the table's start).
#include "maps/map_jobs.h"
#include "maps/map_layer.h"
#include "maps/map_window.h"
#include "maps/record_lines.h"
#include "maps/services.h"
#include "maps/settings.h"
#include "platform/files.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "shell/folders.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace kv;

constexpr int32_t kFixes = GpsCapacity;  // the GPS table full
constexpr int32_t kMapsRecordLinesBenchSet = 1;

struct Fixture {
  std::string folder;
  std::vector<MapPoint> from, to;  // the lines of the record last prepared
  Fixture() {
    folder = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/korvane_record_lines_bench/";
    std::filesystem::create_directories(folder + std::to_string(kMapsRecordLinesBenchSet));
    DataPath = SetPath = folder;
    MapLibStop();
    MapLibStart("");
    MapHandle = MapDocOpen(folder + "MAP1.BMM", nullptr, {0, 0, 640, 480});
    MapSetScale(MapHandle, 10.0);
    MapSetCentre(MapHandle, {-121.0, 38.0});
    GpsCount = kFixes;
    for (int32_t i = 0; i < kFixes; ++i) {
      GpsEntry& e = GpsTable[size_t(i)];
      e.image = 100 + 10 * i;
      e.latitude = 38.0 + 0.00003 * i;
      e.longitude = -121.0 + 0.00004 * i + 0.00001 * (i % 7);
    }
    CurrentSet = kMapsRecordLinesBenchSet;
    MapOptions.mapSwitchColors = 0;
    ReadMapObjectsFile(kMapsRecordLinesBenchSet);
    // Record 0 is current (the walk centres on it); 1 lies near the start, 2 near the end.
    RoadSectionCount = 3;
    for (int32_t r = 0; r < 3; ++r) RoadSectionTable[size_t(r)] = RoadSectionRecord{};
    for (int32_t r = 1; r < 3; ++r) {
      RoadSectionRecord& rec = RoadSectionTable[size_t(r)];
      const int32_t first = r == 1 ? 100 : kFixes - 100;
      rec.Set = kMapsRecordLinesBenchSet;
      rec.StartImage = 100 + 10 * first - 5;
      rec.EndImage = rec.StartImage + 150;
    }
    CurrentRecord = SelectionEndRecord = 0;
  }
  // The record's lines as the walk makes them, found once, untimed.
  void Prepare(int32_t record) {
    from.clear();
    to.clear();
    const RoadSectionRecord& r = RoadSectionTable[size_t(record)];
    InterpolateGpsAtImage(r.StartImage, 0);
    MapPoint p{SetLookupResults.Longitude, SetLookupResults.Latitude};
    for (int32_t i = 0; i < kFixes; ++i) {
      const GpsEntry& e = GpsTable[size_t(i)];
      if (e.image <= r.StartImage || e.image >= r.EndImage) continue;
      from.push_back(p);
      p = {e.longitude, e.latitude};
      to.push_back(p);
    }
    InterpolateGpsAtImage(r.EndImage, 0);
    from.push_back(p);
    to.push_back({SetLookupResults.Longitude, SetLookupResults.Latitude});
  }
  // Every object gone and the table empty, untimed. The object file is
  // kept, as it is over a walk, and grows (emptied now and then).
  void Clear() {
    for (int32_t h = MapObjectCount(MapHandle) - 1; h >= 0; --h) MapDeleteObject(MapHandle, h);
    MapObjectTableCount = 0;
    if (++clears % 2000 == 0) RemoveFile(MapObjectFilePath(kMapsRecordLinesBenchSet));
  }
  int64_t clears = 0;
};

Fixture& TheFixture() {
  static Fixture f;
  return f;
}

using MapsRecordLinesBenchClock = std::chrono::steady_clock;

double MappingOnce(int32_t record) {
  const auto start = MapsRecordLinesBenchClock::now();
  MapOneRecord(record);
  WritePendingMapObjects();
  const double s = std::chrono::duration<double>(MapsRecordLinesBenchClock::now() - start).count();
  return s;
}

// The same lines made alone.
double BaselineOnce(const Fixture& f) {
  const auto start = MapsRecordLinesBenchClock::now();
  for (size_t i = 0; i < f.from.size(); ++i) {
    const int32_t h = MapCreateObject(MapHandle, kMapLine);
    MapSetLineColour(MapHandle, h, MapRecordColour(1));
    MapSetObjectVisible(MapHandle, h, 1);
    MapSetVertex(MapHandle, h, 0, f.from[i]);
    MapSetVertex(MapHandle, h, 1, f.to[i]);
    const std::string name = MapRecordLineName(kMapsRecordLinesBenchSet, 1000 + int32_t(i), 1010 + int32_t(i));
    MapSetObjectName(MapHandle, h, name, int(name.size()));
    MapRefreshObject(MapHandle, h, 0);
  }
  return std::chrono::duration<double>(MapsRecordLinesBenchClock::now() - start).count();
}

double MapsRecordLinesBenchMedian(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// ratio: the median mapping step over the median baseline, the two taken by
// turns in the same run; lines: the lines the step made.
void MapRecord(benchmark::State& state, int32_t record) {
  Fixture& f = TheFixture();
  f.Prepare(record);
  f.Clear();
  MapOneRecord(record);  // the first step checks that the table rises
  int32_t lines = MapObjectTableCount;
  f.Clear();
  for (auto _ : state) {
    state.SetIterationTime(MappingOnce(record));
    state.PauseTiming();
    f.Clear();
    state.ResumeTiming();
  }
  std::vector<double> mine, base;
  for (int k = 0; k < 400; ++k) {
    mine.push_back(MappingOnce(record));
    f.Clear();
    base.push_back(BaselineOnce(f));
    f.Clear();
  }
  state.counters["lines"] = lines;
  state.counters["ratio"] = MapsRecordLinesBenchMedian(mine) / MapsRecordLinesBenchMedian(base);
}

void BM_MapRecordNearTheStart(benchmark::State& state) { MapRecord(state, 1); }
void BM_MapRecordNearTheEnd(benchmark::State& state) { MapRecord(state, 2); }

BENCHMARK(BM_MapRecordNearTheStart)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapRecordNearTheEnd)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
