// Whole raw processing runs over set 1 of the sample survey, beside reading
// and decoding the same raw and gyro files once in the same run
// ("per_read"). The set is the sample's own (x1) or its raw files repeated
// two and four times with the images moved on, so the time is expected to
// grow linearly.
//
// BM_RawIriAndHriProcessingOfTheSample chooses the IRI of both wheel paths
// and the HRI: goal per_read at most 2.
// BM_RawProcessingOfTheSample chooses every computation. The computations
// after the IRI each have a benchmark of their own against their own
// baseline (the RQI, which filters every record about N / 60 times, beside
// one bare pass of its filters); here "per_read" shows the whole run and
// "per_read_besides_rqi" the run without the RQI's time.
// In both, "share_NAME" is each chosen computation's part of the run,
// "share_check" that of the check of the raw files before the run and
// "share_other" the set-wide work.
#include "platform/binary.h"
#include "platform/files.h"
#include "platform/text.h"
#include "roaddb/database_sets.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"
#include "sensors/services.h"
#include "setdata/services.h"
#include "shell/batch_log.h"
#include "shell/build_switches.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/settings.h"
#include "shell/status_window.h"
#include "app/options.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace kv;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The sample, made once for the whole benchmark program.
const std::string& SampleFolder() {
  static const std::string folder = [] {
    const std::string root = (fs::temp_directory_path() / "kvbench-processing").string() + "/";
    fs::remove_all(root);
    fs::create_directories(root);
    const std::string command = std::string(KV_MAKE_SAMPLE) + " " + root + "sample >/dev/null";
    if (std::system(command.c_str()) != 0) std::abort();
    return root;
  }();
  return folder;
}

// Set 1 of the sample in a data folder of its own, its raw and gyro files
// repeated `times` times; returns the data folder.
std::string SensorsProcessingBenchMakeSet(int times) {
  const std::string sample = SampleFolder() + "sample/DATA/";
  const std::string data = SampleFolder() + Format("x%d/", times);
  fs::remove_all(data);
  fs::create_directories(data + "1");
  fs::copy_file(sample + "SAMPLE.sec", data + "SAMPLE.sec");
  std::vector<fs::path> raw;
  for (const auto& e : fs::directory_iterator(sample + "1")) {
    if (!e.is_regular_file()) continue;
    const std::string name = e.path().filename().string();
    if (name.rfind("PRFT", 0) == 0 || name.rfind("GYRO", 0) == 0) raw.push_back(e.path());
    else fs::copy_file(e.path(), data + "1/" + name);
  }
  // Copy c of file n is file 8c + n, its images moved on by c times the span.
  constexpr int32_t kSpan = 10000;
  for (int c = 0; c < times; ++c)
    for (const fs::path& p : raw) {
      const std::string name = p.filename().string();
      const bool gyro = name.rfind("GYRO", 0) == 0;
      const int number = std::atoi(name.substr(4, 4).c_str()) + 8 * c;
      std::string bytes;
      if (!ReadWholeFile(p.string(), bytes)) std::abort();
      const size_t size = gyro ? kGyroRawRecordBytes : kDunmarkRecordBytes, at = gyro ? 0 : 20;
      auto* b = reinterpret_cast<uint8_t*>(bytes.data());
      for (size_t r = 0; r + size <= bytes.size(); r += size) le::PutI32(b + r, at, le::GetI32(b + r, at) + c * kSpan);
      FILE* f = std::fopen((data + Format("1/%s%04d.001", gyro ? "GYRO" : "PRFT", number)).c_str(), "wb");
      if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
      std::fclose(f);
    }
  return data;
}

// Each computation timed on its way through.
enum Part { kIriLwp, kIriRwp, kHri, kRut, kRutCentre, kTexture, kGyro, kRqi, kParts };
constexpr const char* kPartNames[kParts] = {"iri_lwp", "iri_rwp", "hri", "rut", "rut_centre",
                                            "texture_faulting", "gyro", "rqi"};
std::array<double, kParts> Spent{};
const RawComputationCalls Real = DefaultRawComputations();

template <Part P, auto RawComputationCalls::*Member, typename... A>
int Timed(A... args) {
  const auto t0 = Clock::now();
  const int r = (Real.*Member)(args...);
  Spent[P] += std::chrono::duration<double>(Clock::now() - t0).count();
  return r;
}

RawComputationCalls TimedComputations() {
  RawComputationCalls c;
  c.iriLwp = Timed<kIriLwp, &RawComputationCalls::iriLwp, int32_t, int32_t>;
  c.iriRwp = Timed<kIriRwp, &RawComputationCalls::iriRwp, int32_t, int32_t>;
  c.hri = Timed<kHri, &RawComputationCalls::hri, int32_t, int32_t>;
  c.rutBoth = Timed<kRut, &RawComputationCalls::rutBoth, int32_t, int32_t, int32_t, int32_t>;
  c.rutLwp = Timed<kRut, &RawComputationCalls::rutLwp, int32_t, int32_t>;
  c.rutRwp = Timed<kRut, &RawComputationCalls::rutRwp, int32_t, int32_t>;
  c.rutCenter = Timed<kRutCentre, &RawComputationCalls::rutCenter, int32_t, int32_t>;
  c.textureFaulting = Timed<kTexture, &RawComputationCalls::textureFaulting, int32_t, int32_t>;
  c.gyro = Timed<kGyro, &RawComputationCalls::gyro, int32_t, int32_t>;
  c.rqiLwp = Timed<kRqi, &RawComputationCalls::rqiLwp, int32_t, int32_t>;
  c.rqiRwp = Timed<kRqi, &RawComputationCalls::rqiRwp, int32_t, int32_t>;
  c.rqiAhead = Real.rqiAhead;  // its time on this thread counts as "other"
  c.rqiReadAhead = Real.rqiReadAhead;
  return c;
}

int KeepSet(int32_t set, int32_t) {
  CurrentSet = set;
  return 0;
}

// Reads and decodes every raw and gyro file of the set once.
int64_t ReadOnce() {
  int64_t sum = 0;
  ListRawSensorFiles(1);
  for (int32_t i = 0; i < RawFileNumberList.count; ++i) {
    const int32_t n = RawFileNumberList.numbers[size_t(i)];
    RawFileData raw;
    ReadRawSensorFile(1, kSensorPrefix, n, raw);
    for (int64_t r = 0; r < raw.Records(); ++r) sum += DecodeRawSensorRecord(raw.Record(r)).laser[0];
    std::vector<GyroRawRecord> gyro;
    ReadGyroRawFile(1, n, gyro);
    for (const GyroRawRecord& g : gyro) sum += g.pitch;
  }
  return sum;
}

// Whether a computation's time is part of a run with this choice.
bool Chosen(Part p, const RawProcessingChoice& c) {
  switch (p) {
    case kIriLwp: return c.iriLWP == 1;
    case kIriRwp: return c.iriRWP == 1;
    case kHri: return c.hri == 1;
    case kRut: return c.ruttingLWP == 1 || c.ruttingRWP == 1;
    case kRutCentre: return c.ruttingCenter == 1;
    case kTexture: return c.textureFaulting == 1;
    case kGyro: return c.gyro == 1;
    case kRqi: return c.rqiLWP == 1 || c.rqiRWP == 1;
    case kParts: break;
  }
  return false;
}

void RunRawProcessing(benchmark::State& state, const RawProcessingChoice& choice) {
  const std::string data = SensorsProcessingBenchMakeSet(int(state.range(0)));
  InitOptionSettings();  // the settings a fresh program has, the standard raw layout among them
  RestoreStandardRawFileFormat();
  const std::string driveC = data + "c/";
  fs::create_directories(driveC);
  SetDriveFolder('C', driveC);
  DataPath = SetPath = data;
  PathMode = 0;
  QuietSetLoad = 1;
  RoadSectionCount = 0;
  FileDialogPath = data + "SAMPLE.sec";
  if (LoadRoadSectionFile(0) != 0) std::abort();
  DatabaseSetTable[0] = 1;
  DatabaseSetTableCount = 1;
  if (LoadGpsData(1) != 0) std::abort();  // the headings of the gyro computation
  const auto savedSelect = Program.selectSet;
  Program.selectSet = KeepSet;
  RawScheduler = {[] { return true; }, [] {}, [] { return int64_t(0); }};  // the whole run in one tick
  RawComputations = TimedComputations();
  RawProcessingSelection = choice;
  BatchState = 1;  // no dialog, no box; the batch's range holds the set
  BatchStartSet = 1;
  BatchEndSet = 1;
  double read = 0, run = 0, check = 0;
  std::array<double, kParts> spent{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(ReadOnce());
    const auto t1 = Clock::now();
    Spent = {};
    StartRawSensorProcessing();
    const auto started = Clock::now();
    while (ProcessNextRawFile() == 0) {
    }
    const auto t2 = Clock::now();
    check += std::chrono::duration<double>(started - t1).count();
    read += std::chrono::duration<double>(t1 - t0).count();
    const double r = std::chrono::duration<double>(t2 - t1).count();
    run += r;
    for (int p = 0; p < kParts; ++p) spent[size_t(p)] += Spent[size_t(p)];
    state.SetIterationTime(r);
  }
  state.counters["per_read"] = read > 0 ? run / read : 0.0;
  // The RQI filters every record about N / 60 times (its own benchmark holds
  // it beside one bare pass of its filters): the run besides it.
  if (Chosen(kRqi, choice)) state.counters["per_read_besides_rqi"] = read > 0 ? (run - spent[kRqi]) / read : 0.0;
  state.counters["share_check"] = run > 0 ? check / run : 0.0;
  double other = run - check;
  for (int p = 0; p < kParts; ++p) {
    if (!Chosen(Part(p), choice)) continue;
    state.counters[std::string("share_") + kPartNames[p]] = run > 0 ? spent[size_t(p)] / run : 0.0;
    other -= spent[size_t(p)];
  }
  state.counters["share_other"] = run > 0 ? other / run : 0.0;
  state.SetComplexityN(state.range(0));

  BatchState = 0;
  QuietSetLoad = 0;
  Program.selectSet = savedSelect;
  RawScheduler = DefaultRawScheduler();
  RawComputations = DefaultRawComputations();
  RawProcessingSelection = RawProcessingChoice{};
  for (int32_t i = 0; i < RoadSectionCount; ++i) RoadSectionTable[size_t(i)] = RoadSectionRecord{};
  RoadSectionCount = 0;
  DatabaseSetTableCount = 0;
  CloseProgress();
  RestoreStandardRawFileFormat();
  SetVanOptions = SetVanOptionValues{};
  ResetDriveMap();
  // KV_PROCESSING_KEEP=DIR keeps what a run of every computation wrote
  // (DIR/x<times>/), to compare the outputs of two builds byte for byte.
  const char* keep = std::getenv("KV_PROCESSING_KEEP");
  if (keep && Chosen(kRqi, choice)) {
    const fs::path to = fs::path(keep) / Format("x%d", int(state.range(0)));
    fs::remove_all(to);
    fs::create_directories(to);
    for (const auto& e : fs::recursive_directory_iterator(data)) {
      if (!e.is_regular_file()) continue;
      const std::string name = e.path().filename().string();
      if (name.rfind("PRFT", 0) == 0 || name.rfind("GYRO", 0) == 0) continue;
      const fs::path rel = fs::relative(e.path(), data);
      fs::create_directories((to / rel).parent_path());
      fs::copy_file(e.path(), to / rel, fs::copy_options::overwrite_existing);
    }
  }
  fs::remove_all(data);
}
// The IRI of both wheel paths and the HRI.
void BM_RawIriAndHriProcessingOfTheSample(benchmark::State& state) {
  RawProcessingChoice choice;
  choice.iriLWP = choice.iriRWP = choice.hri = 1;
  RunRawProcessing(state, choice);
}
void BM_RawProcessingOfTheSample(benchmark::State& state) {
  RunRawProcessing(state, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
}
// Sets of 1, 2 and 4 times the sample, two runs each.
void OverTheSetLengths(benchmark::internal::Benchmark* b) {
  b->Arg(1)->Arg(2)->Arg(4)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}
BENCHMARK(BM_RawIriAndHriProcessingOfTheSample)->Apply(OverTheSetLengths);
BENCHMARK(BM_RawProcessingOfTheSample)->Apply(OverTheSetLengths);

}  // namespace
