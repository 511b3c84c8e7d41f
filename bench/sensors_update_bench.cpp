// "Update DB Sensor Results" over every record of the sample survey with
// every summary chosen, beside reading the index files it reads (each
// set's file of each summary once, through the same loaders) in the same
// run. The raw files are processed once before, with every computation.
//
// "ratio" is the update's time per the reading's: goal at most 3.
// "share_rn" is the Ride Numbers' part of the update (they read the raw
// profile files, not the index files), "ratio_besides_rn" the update
// without them per the reading.
#include "roaddb/database_sets.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"
#include "sensors/index_files.h"
#include "sensors/quarter_car.h"
#include "sensors/rqi.h"
#include "sensors/sensor_update.h"
#include "sensors/services.h"
#include "sensors/settings.h"
#include "setdata/services.h"
#include "shell/batch_log.h"
#include "shell/error_log.h"
#include "shell/settings.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/status_window.h"
#include "app/options.h"

#include "sensors/raw_format.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace kv;
namespace fs = std::filesystem;
using SensorsUpdateBenchClock = std::chrono::steady_clock;

std::string SensorsUpdateBenchFolder() { return (fs::temp_directory_path() / "kvbench-sensor-update").string() + "/"; }

// The sample with its index files, made once for the whole program.
const std::string& ProcessedSample() {
  static const std::string data = [] {
    const std::string root = SensorsUpdateBenchFolder();
    fs::remove_all(root);
    fs::create_directories(root + "c");
    const std::string command = std::string(KV_MAKE_SAMPLE) + " " + root + "sample >/dev/null";
    if (std::system(command.c_str()) != 0) std::abort();
    const std::string d = root + "sample/DATA/";
    InitOptionSettings();
    RestoreStandardRawFileFormat();
    SetDriveFolder('C', root + "c/");
    DataPath = SetPath = d;
    PathMode = 0;
    QuietSetLoad = 1;
    RoadSectionCount = 0;
    FileDialogPath = d + "SAMPLE.sec";
    if (LoadRoadSectionFile(0) != 0) std::abort();
    CollectDatabaseSets();
    RawScheduler = {[] { return true; }, [] {}, [] { return int64_t(0); }};  // the whole run in one tick
    RawProcessingSelection = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    BatchState = 1;  // no dialog, no box; the batch's range holds every set
    BatchStartSet = 1;
    BatchEndSet = 1 << 20;
    CurrentSet = 0;
    StartRawSensorProcessing();
    while (ProcessNextRawFile() == 0) {
    }
    BatchState = 0;
    RawScheduler = DefaultRawScheduler();
    return d;
  }();
  return data;
}

// Every summary's index file of every set of the database, read once.
void ReadIndexFiles() {
  for (int32_t k = 0; k < DatabaseSetTableCount; ++k) {
    const int32_t set = DatabaseSetTable[size_t(k)];
    if (set <= 0) continue;
    RetrieveIriLwpFile(set, 0);
    RetrieveIriRwpFile(set, 0);
    RetrieveHriFile(set, 0);
    for (int kind = 0; kind < 3; ++kind)
      RetrieveRutIndexFile(set, 0, kind, kind == 0 ? "Rutting LWP" : kind == 1 ? "Rutting RWP" : "Rutting Center");
    for (int type = 0; type < 3; ++type) RetrieveTextureIndexFile(set, 0, type);
    RetrieveFaultIndexFile(set, 0, 3);
    RetrieveGyroIndexFile(set, 0, 1, 1, 1, 1);
    RetrieveRqiLwp(set, 0);
    RetrieveRqiRwp(set, 0);
  }
}

double RideNumbersSpent = 0;
int TimedRideNumbers(int32_t first, int32_t last) {
  const auto t0 = SensorsUpdateBenchClock::now();
  const int r = DefaultSensorSummaryCalls().rideNumbers(first, last);
  RideNumbersSpent += std::chrono::duration<double>(SensorsUpdateBenchClock::now() - t0).count();
  return r;
}

void BM_SensorUpdateOfTheSample(benchmark::State& state) {
  ProcessedSample();
  SensorSettings& s = SensorOptions;
  const SensorSettings saved = s;
  for (int32_t* f : {&s.databaseSensorUpdateIRILWP, &s.databaseSensorUpdateIRIRWP, &s.databaseSensorUpdateHRI,
                     &s.databaseSensorUpdateRuttingLWP, &s.databaseSensorUpdateRuttingRWP,
                     &s.databaseSensorUpdateRuttingCenter, &s.databaseSensorUpdateTextureLWP,
                     &s.databaseSensorUpdateTextureRWP, &s.databaseSensorUpdateTextureCenter,
                     &s.databaseSensorUpdateFaulting, &s.databaseSensorUpdateGyro, &s.databaseSensorUpdateRideLWP,
                     &s.databaseSensorUpdateRideRWP, &s.databaseSensorUpdateRideAverage,
                     &s.databaseSensorUpdateRQILWP, &s.databaseSensorUpdateRQIRWP})
    *f = 1;
  SensorSummaryCalls.rideNumbers = TimedRideNumbers;
  StartErrorLog();
  double update = 0, read = 0, rn = 0;
  const MovingAverageOutputCounts counts = MovingAverageCounts;
  for (auto _ : state) {
    const auto t0 = SensorsUpdateBenchClock::now();
    ReadIndexFiles();
    const auto t1 = SensorsUpdateBenchClock::now();
    CurrentRecord = 0;
    SelectionEndRecord = RoadSectionCount - 1;
    BatchState = 0;
    RideNumbersSpent = 0;
    UpdateDbSensorResults(1);
    const auto t2 = SensorsUpdateBenchClock::now();
    read += std::chrono::duration<double>(t1 - t0).count();
    const double u = std::chrono::duration<double>(t2 - t1).count();
    update += u;
    rn += RideNumbersSpent;
    state.SetIterationTime(u);
  }
  state.counters["records"] = RoadSectionCount;
  state.counters["read_ms"] = read * 1e3 / double(state.iterations());
  state.counters["ratio"] = read > 0 ? update / read : 0.0;
  state.counters["share_rn"] = update > 0 ? rn / update : 0.0;
  state.counters["ratio_besides_rn"] = read > 0 ? (update - rn) / read : 0.0;
  // How the moving average's printed outputs were found: the means added
  // up from the slots (where a kept sum's bound crossed a printed digit)
  // among all.
  state.counters["outputs"] = double(MovingAverageCounts.exact + MovingAverageCounts.printed +
                                     MovingAverageCounts.added - counts.exact - counts.printed - counts.added);
  state.counters["outputs_added_up"] = double(MovingAverageCounts.added - counts.added);
  SensorSummaryCalls = DefaultSensorSummaryCalls();
  s = saved;
  CloseProgress();
}
BENCHMARK(BM_SensorUpdateOfTheSample)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Every summary box of the update ticked.
void TickEverySummary() {
  SensorSettings& s = SensorOptions;
  for (int32_t* f : {&s.databaseSensorUpdateIRILWP, &s.databaseSensorUpdateIRIRWP, &s.databaseSensorUpdateHRI,
                     &s.databaseSensorUpdateRuttingLWP, &s.databaseSensorUpdateRuttingRWP,
                     &s.databaseSensorUpdateRuttingCenter, &s.databaseSensorUpdateTextureLWP,
                     &s.databaseSensorUpdateTextureRWP, &s.databaseSensorUpdateTextureCenter,
                     &s.databaseSensorUpdateFaulting, &s.databaseSensorUpdateGyro, &s.databaseSensorUpdateRideLWP,
                     &s.databaseSensorUpdateRideRWP, &s.databaseSensorUpdateRideAverage,
                     &s.databaseSensorUpdateRQILWP, &s.databaseSensorUpdateRQIRWP})
    *f = 1;
}

double TimedUpdate() {
  const auto t0 = SensorsUpdateBenchClock::now();
  CurrentRecord = 0;
  SelectionEndRecord = RoadSectionCount - 1;
  BatchState = 0;
  UpdateDbSensorResults(1);
  return std::chrono::duration<double>(SensorsUpdateBenchClock::now() - t0).count();
}

// Sets 1 and 2 made 16 times as long: their profile raw files move up by
// 15 times their numbers' span, and the numbers below take files of the
// same size whose records are all at image 1 (hard links of one file), so
// that every record lies at the end of a long set. Undone by the other.
constexpr int kLongerBy = 16;
std::vector<std::pair<std::string, std::string>> LengthenedMoves;
std::vector<std::string> LengthenedFillers;

void LengthenSets() {
  const std::string prefix = RawFileLayout.rows[kRawRowProfileLwp].prefix;
  for (int32_t set : {1, 2}) {
    LoadSetVanOptions(set);
    int32_t numbers = 0;
    RawFileData first;
    for (int32_t f = 0; f < 1000; ++f)
      if (fs::exists(RawFilePath(set, prefix, f))) numbers = f + 1;
    if (ReadRawSensorFile(set, prefix, 0, first) != 0 || numbers == 0) std::abort();
    const int32_t shift = (kLongerBy - 1) * numbers;
    for (int32_t f = numbers - 1; f >= 0; --f) {
      const std::string from = RawFilePath(set, prefix, f), to = RawFilePath(set, prefix, f + shift);
      if (!fs::exists(from)) continue;
      fs::rename(from, to);
      LengthenedMoves.emplace_back(from, to);
    }
    std::string bytes(reinterpret_cast<const char*>(first.Bytes().data()), first.Bytes().size());
    for (int64_t i = 0; i < first.Records(); ++i) {
      const int32_t one = 1;
      std::memcpy(bytes.data() + first.headerBytes + size_t(i) * size_t(first.recordBytes) + size_t(RawImageStart()),
                  &one, 4);
    }
    const std::string filler = RawFilePath(set, prefix, 0);
    FILE* out = std::fopen(filler.c_str(), "wb");
    if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) std::abort();
    std::fclose(out);
    LengthenedFillers.push_back(filler);
    for (int32_t f = 1; f < shift; ++f) {
      const std::string link = RawFilePath(set, prefix, f);
      fs::create_hard_link(filler, link);
      LengthenedFillers.push_back(link);
    }
  }
}

void UndoLengthenSets() {
  for (const std::string& f : LengthenedFillers) fs::remove(f);
  for (auto it = LengthenedMoves.rbegin(); it != LengthenedMoves.rend(); ++it) fs::rename(it->second, it->first);
  LengthenedFillers.clear();
  LengthenedMoves.clear();
}

// "Update DB Sensor Results" with every summary, its time per record on
// the sample beside the same with every record 16 times over (each copy
// after its record) and with sets 1 and 2 16 times as long (their records
// at the end): "per_record_16x_records" and "per_record_16x_length" are
// those per the sample's (goal at most 1.3 each).
void BM_SensorUpdatePerRecordAtLength(benchmark::State& state) {
  ProcessedSample();
  const SensorSettings saved = SensorOptions;
  TickEverySummary();
  StartErrorLog();
  double one = 0, records = 0, length = 0;
  const int32_t n = RoadSectionCount;
  const std::vector<RoadSectionRecord> table(RoadSectionTable.begin(), RoadSectionTable.begin() + n);
  for (auto _ : state) {
    one += TimedUpdate() / n;
    for (int32_t i = 0; i < n; ++i)
      for (int k = 0; k < kLongerBy; ++k) RoadSectionTable[size_t(i * kLongerBy + k)] = table[size_t(i)];
    RoadSectionCount = n * kLongerBy;
    records += TimedUpdate() / RoadSectionCount;
    std::copy(table.begin(), table.end(), RoadSectionTable.begin());
    RoadSectionCount = n;
    LengthenSets();
    length += TimedUpdate() / n;
    UndoLengthenSets();
    state.SetIterationTime(0.001);
  }
  state.counters["records"] = n;
  state.counters["ms_per_record"] = one * 1e3 / double(state.iterations());
  state.counters["per_record_16x_records"] = one > 0 ? records / one : 0.0;
  state.counters["per_record_16x_length"] = one > 0 ? length / one : 0.0;
  SensorOptions = saved;
  CloseProgress();
}
BENCHMARK(BM_SensorUpdatePerRecordAtLength)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
