// Loading every table of a set (what set selection loads) for sets of
// 11250 to 90000 images, and the stepping lookups on a full table. The
// load is expected to grow linearly with the set's size.
#include "shell/folders.h"
#include "shell/settings.h"
#include "platform/binary.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "roaddb/timecode.h"
#include "sensors/van_options.h"
#include "setdata/services.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <vector>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace {

using namespace kv;

void SetdataBenchPut(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

std::string IndexFile(int32_t images, int32_t every, float base) {
  std::string bytes;
  bytes.reserve(size_t(images / every + 1) * 8);
  for (int32_t i = 0; i < images; i += every) {
    uint8_t r[8];
    le::PutI32(r, 0, 1000 + i);
    le::PutF32(r, 4, base + float(i % 50));
    bytes.append(reinterpret_cast<const char*>(r), 8);
  }
  return bytes;
}

// A set folder with every table file of a set of the given number of
// images, as the van and the rebuilds leave it. Made once per size.
std::string SetdataBenchMakeSet(int32_t images) {
  static std::map<int32_t, std::string> made;
  if (auto it = made.find(images); it != made.end()) return it->second;
  const std::string root = (std::filesystem::temp_directory_path() / ("kvbench-setdata-" + std::to_string(images))).string() + "/";
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root + "1");
  const std::string f = root + "1/";
  const int32_t first = 1000, last = first + images - 1;
  std::string text;
  for (int32_t i = 0; i < images; ++i) text += Format("%d %d\r\n", first + i, 132 * (i + 1));
  SetdataBenchPut(f + "IMAGEDIS.001", text);
  // options.set: the Dunmark layout with speed and event keys.
  std::string o = "OPTIONSSET\r\nA B C D\r\n";
  for (int row : {16, 3, 16, 3}) {
    for (int i = 0; i < row; ++i) o += "0 ";
    o += "\r\n";
  }
  o += "0.0\r\n0 0 0\r\n0\r\n0 0\r\n0.0 0.0\r\nA 1 B 1 C 1 D 1\r\n0.0\r\nW 0\r\n45 45\r\n0 0\r\nE 1 F 1\r\n0\r\nP 0\r\n"
       "G 1 H 1\r\nI 1.0 J 1.0\r\nKeyflags 1\r\nK 1 L 1 M 1 N 1 O 1 P 1 Q 1\r\nDunmark 1\r\n"
       "LaserInchPerBit 0.001 0.001 0.001 0.001 0.001\r\nINOLaser 0\r\nLinescan 1\r\nCenterLaser 1\r\n"
       "360Camera 0\r\nDropoffLaser 0\r\nVerticalLaser 0\r\nMacroTexture 0\r\ni3d_camera 0\r\n";
  SetdataBenchPut(f + "options.set", o);
  // Raw profile files: the staleness check reads the last record of each.
  for (int n = 0; n < 20; ++n) {
    std::string raw(56 * 4, '\0');
    for (int k = 0; k < 4; ++k)
      le::PutI32(reinterpret_cast<uint8_t*>(raw.data()), size_t(k) * 56 + 20, first + (n + 1) * (images / 20) - 4 + k);
    SetdataBenchPut(f + Format("PRFT%04d.001", n), raw);
  }
  text.clear();
  for (int32_t i = 0; i < images; ++i) text += Format("%d %d\r\n", first + i, 40 + i % 20);
  SetdataBenchPut(f + "VANSPEED.001", text);
  text.clear();
  for (int32_t i = 0; i < 100; ++i)
    text += TimeCodeOf(first + i * (images / 100)) + " " + TimeCodeOf(first + i * (images / 100) + 30) + " 2\r\n";
  SetdataBenchPut(f + "funkeyxp.001", text);
  // GPS three fixes a second (one every 10 frames), heading and GPS quality with them.
  std::string gps = "GPS_IMAGE_DATA bench set one x\r\n", heading, dop;
  for (int32_t i = 0; i < images; i += 10) {
    gps += Format("%d %.8f %.8f %.3f %s\r\n", first + i, 38.5 + i * 1e-6, -121.5 + i * 1e-6, 100.0, "090000.00");
    heading += Format("%d %f\r\n", first + i, 45.0);
    dop += Format("%d 1.5 0.9 1.2\r\n", first + i);
  }
  SetdataBenchPut(f + "gpsdis.001", gps);
  SetdataBenchPut(f + "heading.001", heading);
  SetdataBenchPut(f + "gpsdop.001", dop);
  std::string gyro(size_t(images) * 24, '\0');
  for (int32_t i = 0; i < images; ++i) {
    uint8_t* p = reinterpret_cast<uint8_t*>(gyro.data()) + size_t(i) * 24;
    le::PutI32(p, 0, first + i);
    le::PutF32(p, 4, 45.0f);
    le::PutF32(p, 8, 45.0f);
  }
  SetdataBenchPut(f + "gyro2.001", gyro);
  for (const char* name : {"irilwp", "irirwp", "faultinl", "faulting", "texlwp", "texrwp", "texcen"})
    SetdataBenchPut(f + Format("%s.001", name), IndexFile(images, 1, 80.0f));
  (void)last;
  made[images] = root;
  return root;
}

void PrepareSet(const std::string& root, int32_t images) {
  DataPath = SetPath = root;
  PathMode = 0;
  QuietSetLoad = 1;
  RebuildDistanceFlag = 0;
  RoadSectionCount = 1;
  RoadSectionTable[0] = RoadSectionRecord{};
  RoadSectionTable[0].Set = 1;
  RoadSectionTable[0].StartImage = 1000;
  RoadSectionTable[0].EndImage = 1000 + images - 1;
  RoadSectionTable[0].DmiCalibration = 1.0f;
}

// What SelectSet loads of the set data, in its order.
void LoadSetTables() {
  DmiWarningCount = 0;
  LoadImageDistanceData(1);
  LoadGpsData(1);
  LoadVehicleSpeed(1);
  LoadGpsDop(1);
  LoadGyroData(1);
  FindSetImageRange(1);
  LoadStatusIriLwp(1);
  LoadStatusIriRwp(1);
  LoadStatusFaultLwp(1);
  LoadStatusFaultRwp(1);
  LoadStatusTexture(1);
}

// The baseline: the bytes of every file of the set folder read through one
// reused buffer.
size_t ReadSetBytes(const std::string& folder, std::vector<char>& buffer) {
  size_t total = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    FILE* f = std::fopen(entry.path().c_str(), "rb");
    if (!f) std::abort();
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0) total += n;
    std::fclose(f);
  }
  return total;
}

double SecondsOf(const std::function<void()>& work, int repeats) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < repeats; ++i) work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / repeats;
}

// The load of every table beside the time to read the same bytes; the
// counter "ratio" is load time / byte-read time of the same run.
void BM_LoadAllSetTables(benchmark::State& state) {
  const int32_t images = int32_t(state.range(0));
  const std::string root = SetdataBenchMakeSet(images);
  PrepareSet(root, images);
  std::vector<char> buffer(size_t(1) << 20);
  size_t bytes = 0;
  LoadSetTables();  // warm the page cache and the tables alike
  double loadSeconds = 0.0;
  int64_t loads = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    LoadSetTables();
    loadSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++loads;
    benchmark::DoNotOptimize(ImageDistanceCount + GpsCount + GyroCount + StatusIriLwp.count);
  }
  if (ImageDistanceCount != images || GyroCount != images || VehicleSpeedCount != images)
    state.SkipWithError("tables not loaded whole");
  const double readSeconds = SecondsOf([&] { bytes = ReadSetBytes(root + "1/", buffer); }, 20);
  const double load = loadSeconds / double(std::max<int64_t>(loads, 1));
  state.SetComplexityN(images);
  state.counters["images"] = images;
  state.counters["MB"] = double(bytes) / 1e6;
  state.counters["bytes_ms"] = readSeconds * 1e3;
  state.counters["ratio"] = load / readSeconds;
}
BENCHMARK(BM_LoadAllSetTables)->Arg(11250)->Arg(22500)->Arg(45000)->Arg(90000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// Stepping through a full table image by image, as the viewer and the
// reports do: every lookup starts at its hint.
void BM_StepDistanceBetweenImages(benchmark::State& state) {
  ImageDistanceCount = ImageDistanceCapacity;
  for (int32_t i = 0; i < ImageDistanceCapacity; ++i) ImageDistanceTable[size_t(i)] = {1000 + i, 132 * (i + 1)};
  int32_t image = 1000;
  for (auto _ : state) {
    DistanceBetweenImages(image - 1, image);
    benchmark::DoNotOptimize(SetLookupResults.DistanceResult);
    FindImageAtOffset(image, 1320);
    benchmark::DoNotOptimize(SetLookupResults.OffsetImageResult);
    if (++image >= 1000 + ImageDistanceCapacity - 20) image = 1001;
  }
}
BENCHMARK(BM_StepDistanceBetweenImages);

}  // namespace
