// The creation of a set's funkeys file from its raw files, beside reading
// the same raw files in the same run: the counter "ratio" is the creation's
// time over the reading's (the goal is 2 at most), "ns_per_record" shows
// that it grows linearly with the records.
#include "platform/binary.h"
#include "platform/text.h"
#include "roaddb/database_sets.h"
#include "roaddb/record.h"
#include "sensors/services.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "tables/function_key_creation.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace {

using namespace kv;

// At 56 bytes a record this makes raw files of 3,360,000 bytes. 60000 is not a multiple of 132, so
// the first file ends in the middle of an image.
constexpr int32_t kRecordsPerFile = 60000;
constexpr int32_t kTablesFunctionKeysBenchSet = 1;

std::string OptionsSet() {
  std::string s = "OPTIONSSET\r\nBench Van\r\n";
  // Rows of 16, 3, 16 and 3 zeros; the space goes before each value but the first, so no row ends
  // in a blank.
  for (int row : {16, 3, 16, 3}) {
    for (int i = 0; i < row; ++i) s += (i ? " 0" : "0");
    s += "\r\n";
  }
  s += "0.0\r\n0 0 0\r\n0\r\n0 0\r\n0.0 0.0\r\nLaser1 1 Laser2 1 Laser3 1 Laser4 0\r\n0.0\r\n";
  s += "WingLasers 1\r\n45.0 45.0\r\n0.0 0.0\r\nAccel 1 Height 1\r\n0\r\nProfileInRecord 1\r\n";
  s += "Gps 1 Gyro 0\r\nFilterL 300.0 FilterR 300.0\r\nKeyflags 1\r\n";
  s += "C1 1.0 C2 1.0 C3 1.0 C4 1.0 C5 1.0 C6 1.0 C7 1.0\r\nDunmark 1\r\n";
  s += "LaserInchPerBit 0.001 0.001 0.001 0.001 0.001\r\nINOLaser 0\r\nLinescan 0\r\nCenterLaser 1\r\n";
  s += "360Camera 0\r\nDropoffLaser 0\r\nVerticalLaser 0\r\nMacroTexture 0\r\ni3d_camera 0\r\n";
  return s;
}

// A set folder of `files` raw files in the Dunmark layout, 132 raw records
// an image, a key held for 2000 records out of every 7000.
std::string TablesFunctionKeysBenchMakeSet(int files) {
  // Kept for the life of the process, because the library may call the benchmark function several
  // times for one argument; a folder left by an earlier run is deleted and written anew.
  static std::map<int, std::string> made;
  if (auto it = made.find(files); it != made.end()) return it->second;
  const std::string root =
      (std::filesystem::temp_directory_path() / ("kvbench-funkeys-" + std::to_string(files))).string() + "/";
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root + "1");
  auto put = [](const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
    std::fclose(f);
  };
  put(root + "1/options.set", OptionsSet());
  // One zeroed buffer serves every file: only the two integers at bytes 20 and 52 of each record
  // are overwritten, the rest stays zero.
  std::string bytes(size_t(kRecordsPerFile) * 56, '\0');
  for (int n = 0; n < files; ++n) {
    for (int32_t i = 0; i < kRecordsPerFile; ++i) {
      // Counted across files, so images and key runs carry on over a file boundary: records 59999
      // and 60000 both belong to image 1454.
      const int64_t record = int64_t(n) * kRecordsPerFile + i;
      auto* p = reinterpret_cast<uint8_t*>(bytes.data()) + size_t(i) * 56;
      le::PutI32(p, 20, int32_t(1000 + record / 132));
      // Keys cycle through 2 to 9, one per 7000 records: record 7000 gives key 3, record 56000 key
      // 2 again. Key k is stored as bit k - 1, so key 2 is the value 2 and key 9 is 256.
      const int32_t key = 2 + int32_t(record / 7000 % 8);
      le::PutI32(p, 52, record % 7000 < 2000 ? int32_t(1) << (key - 1) : 0);
    }
    put(root + Format("1/PRFT%04d.001", n), bytes);
  }
  made[files] = root;
  return root;
}

// Nothing advances this clock, so the creation sees no time pass between its steps.
int64_t TablesFunctionKeysBenchClock = 0;
bool NoTimer() { return true; }
void NoStop() {}
int64_t Now() { return TablesFunctionKeysBenchClock; }

void BM_FunctionKeyCreationBesideReading(benchmark::State& state) {
  const int files = int(state.range(0));
  const std::string root = TablesFunctionKeysBenchMakeSet(files);
  SetPath = DataPath = root;
  RestoreStandardRawFileFormat();
  RoadSectionCount = 1;
  RoadSectionTable[0] = RoadSectionRecord{};
  RoadSectionTable[0].Set = kTablesFunctionKeysBenchSet;
  RoadSectionTable[0].StartImage = 1000;
  // Multiplying before dividing gives the image of the last record: one file ends at 1000 + 60000
  // / 132 = 1454.
  RoadSectionTable[0].EndImage = 1000 + files * kRecordsPerFile / 132;
  RoadSectionTable[0].DmiCalibration = 1.0f;
  CollectDatabaseSets();
  CurrentSet = kTablesFunctionKeysBenchSet;  // the locations need no set selection
  QuietSetLoad = 1;
  FunctionKeyCreationScheduler = {NoTimer, NoStop, Now};
  double creation = 0.0, reading = 0.0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    // With the timer stubbed out, the loop below drives the steps itself until running leaves 1,
    // so no waiting between steps is measured.
    if (StartFunctionKeyCreation() != 0) std::abort();
    while (FunctionKeyCreation.running == 1) FunctionKeyCreationStep();
    creation += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The same raw files read, as every reader of them reads them.
    start = std::chrono::steady_clock::now();
    // Options and file list are loaded again inside the timed part, so their cost counts as
    // reading.
    LoadSetVanOptions(kTablesFunctionKeysBenchSet);
    ListRawSensorFiles(kTablesFunctionKeysBenchSet);
    int64_t records = 0;
    for (int32_t i = 0; i < RawFileNumberList.count; ++i) {
      RawFileData file;
      if (ReadRawSensorFile(kTablesFunctionKeysBenchSet, RawHeaderPrefix(), RawFileNumberList.numbers[size_t(i)], file) != 0) std::abort();
      records += file.Records();
    }
    reading += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(records);
  }
  const double runs = double(state.iterations());
  state.counters["ratio"] = reading > 0 ? creation / reading : 0.0;
  // Mean seconds per run over the records, in nanoseconds: 0.006 s for one file would give 100.
  state.counters["ns_per_record"] = creation / runs / (double(files) * kRecordsPerFile) * 1e9;
  state.counters["read_ms"] = reading / runs * 1e3;
  // The scheduler and these globals outlive the benchmark, so they are reset for whatever runs
  // next; SetPath and DataPath keep pointing at this folder.
  FunctionKeyCreationScheduler = DefaultFunctionKeyScheduler();
  QuietSetLoad = 0;
  CurrentSet = 0;
  RoadSectionCount = 0;
  DatabaseSetTableCount = 0;
}

BENCHMARK(BM_FunctionKeyCreationBesideReading)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
