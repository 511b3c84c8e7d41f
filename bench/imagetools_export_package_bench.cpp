// The export of images and data with its viewer package over one record of
// a set of camera-1 pictures (24 KB each), beside the baseline of copying
// the same pictures with std::filesystem::copy_file into a tree of the same
// folders, in the same run. The counter "ratio" is the export's time over
// the baseline's; "per_picture_us" should stay flat as the pictures grow
// (linear). The targets are removed between runs, outside the timing.
#include "imagetools/export_package.h"
#include "imagetools/export_walk.h"
#include "imagetools/settings.h"
#include "platform/script.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "shell/settings.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace kv;
namespace fs = std::filesystem;

constexpr int32_t kSet = 3;
constexpr int32_t kImagetoolsExportPackageBenchFirst = 1800;
constexpr int kImagetoolsExportPackageBenchMostPictures = 4000;

std::string Folder() { return (fs::temp_directory_path() / "korvane_export_package_bench/").string(); }

void WriteBytes(const std::string& path, size_t size, int seed) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = char((i * 31 + size_t(seed) * 7) & 0xff);
  std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

void ImagetoolsExportPackageBenchMakeSet() {
  static bool made = false;
  if (made) return;
  made = true;
  fs::remove_all(Folder());
  DataPath = SetPath = Folder() + "DATA/";
  ProgramFolder = Folder() + "prog/";
  fs::create_directories(ProgramFolder);
  fs::create_directories(DataPath + std::to_string(kSet));
  PathMode = 0;
  for (auto& f : CameraImageFolder) f = DataPath;
  ImageLogTable& log = ImageLogTables[kLogCamera1];
  log.entries.clear();
  for (int i = 0; i < kImagetoolsExportPackageBenchMostPictures; ++i) {
    const int32_t frame = kImagetoolsExportPackageBenchFirst + i;
    log.entries.push_back({frame});
    const std::string path = ImageFilePath(kLogCamera1, kSet, frame);
    fs::create_directories(fs::path(path).parent_path());
    WriteBytes(path, 24 * 1024, i);
  }
  log.count = int32_t(log.entries.size());
  for (const char* name : {"gpsdis", "imagedis", "irilwp", "distress"})
    WriteBytes(Format("%s%d/%s.%03d", DataPath.c_str(), kSet, name, kSet), 64 * 1024, 1);
  WriteBytes(Folder() + "korvane", 64 * 1024, 2);
  ImageExportCalls.selectSet = [](int32_t set, int32_t) {
    CurrentSet = set;
    return 0;
  };
  ImagesAndDataExportCalls.profile = "Quenmark DOT";
  ImagesAndDataExportCalls.programPath = [] { return Folder() + "korvane"; };
}

void ImagetoolsExportPackageBenchSetup(int pictures) {
  ImagetoolsExportPackageBenchMakeSet();
  RoadSectionRecord& r = RoadSectionTable[0];
  r = {};
  SetTextMember(r.Road, "US_50");
  r.Set = kSet;
  // The range less the margin of 15 frames at both ends.
  r.StartImage = kImagetoolsExportPackageBenchFirst + 15;
  r.EndImage = kImagetoolsExportPackageBenchFirst + pictures - 16;
  r.Svy = 5280;
  RoadSectionCount = 1;
  CurrentRecord = SelectionEndRecord = 0;
  CurrentSet = kSet;
  ImageToolOptions = {};
  ImageExportCameraChoice(1) = 1;
  // The closing message may wait for nobody.
  script::SetUnattended(true);
}

void BM_ImagesAndDataExport(benchmark::State& state) {
  const int pictures = int(state.range(0));
  ImagetoolsExportPackageBenchSetup(pictures);
  const std::string out = Folder() + "out/", copies = Folder() + "copies/";
  double exportSeconds = 0, baselineSeconds = 0;
  for (auto _ : state) {
    fs::remove_all(out);
    fs::remove_all(copies);
    // The baseline's folders made beforehand: it times the copies alone.
    for (int32_t m = kImagetoolsExportPackageBenchFirst / 1800; m <= (kImagetoolsExportPackageBenchFirst + pictures) / 1800; ++m)
      fs::create_directories(Format("%s%d/%d", copies.c_str(), kSet, m));
    ExportPath = out;
    const auto t0 = std::chrono::steady_clock::now();
    RunImagesAndDataExport();
    const auto t1 = std::chrono::steady_clock::now();
    for (int i = 0; i < pictures; ++i) {
      const std::string source = ImageFilePath(kLogCamera1, kSet, kImagetoolsExportPackageBenchFirst + i);
      fs::copy_file(source, copies + source.substr(DataPath.size()));
    }
    const auto t2 = std::chrono::steady_clock::now();
    const double e = std::chrono::duration<double>(t1 - t0).count();
    exportSeconds += e;
    baselineSeconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(e);
  }
  state.counters["ratio"] = baselineSeconds > 0 ? exportSeconds / baselineSeconds : 0;
  state.counters["per_picture_us"] = 1e6 * exportSeconds / double(state.iterations()) / pictures;
  state.counters["baseline_per_picture_us"] = 1e6 * baselineSeconds / double(state.iterations()) / pictures;
  state.SetItemsProcessed(int64_t(state.iterations()) * pictures);
}
BENCHMARK(BM_ImagesAndDataExport)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
