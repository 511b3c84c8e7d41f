// The GPS-named thumbnail export of one record at 264 ft, a 1920 x 1080
// front picture at every step made into a 100 x 100 thumbnail, beside the
// baseline of decoding the same pictures at full size with the imaging
// layer, in the same run. The counter "ratio" is the export's time over the
// baseline's ("cpu_ratio" the same in processor time, without the waits for
// the disk that every saved thumbnail has); "per_step_ms" should stay flat
// as the steps grow (linear).
#include "imagetools/export_walk.h"
#include "imagetools/gps_export.h"
#include "imagetools/settings.h"
#include "imaging/image_lib.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "shell/settings.h"

#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace kv;

constexpr int32_t kImagetoolsExportBenchFirst = 1000;
constexpr int32_t kFramesPerStep = 24;  // a frame every 11 ft
constexpr int kMostSteps = 96;

std::string ImagetoolsExportBenchFolder() { return (std::filesystem::temp_directory_path() / "korvane_imagetools_bench/").string(); }

int32_t StepFrame(int step) { return kImagetoolsExportBenchFirst + step * kFramesPerStep; }

// The processor time of the process so far, seconds.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void ImagetoolsExportBenchMakeSet() {
  static bool made = false;
  if (made) return;
  made = true;
  std::filesystem::remove_all(ImagetoolsExportBenchFolder());
  DataPath = SetPath = ImagetoolsExportBenchFolder();
  std::filesystem::create_directories(ImagetoolsExportBenchFolder() + "1/0");
  PathMode = 0;
  for (auto& f : CameraImageFolder) f = ImagetoolsExportBenchFolder();
  ImageDistanceTable.assign(size_t(ImageDistanceCapacity), {});
  const int32_t frames = kMostSteps * kFramesPerStep + 1;
  for (int32_t i = 0; i < frames; ++i) ImageDistanceTable[size_t(i)] = {kImagetoolsExportBenchFirst + i, i * 132};
  ImageDistanceCount = frames;
  ImageLogTable& log = ImageLogTables[kLogCamera1];
  log.entries.clear();
  Bitmap b;
  ImgCreateBitmap(b, 1920, 1080, 24);
  for (int s = 0; s < kMostSteps; ++s) {
    const int32_t image = StepFrame(s);
    log.entries.push_back({image});
    QPainter p(&b.pixels);
    p.fillRect(0, 0, 1920, 432, QColor(140, 180, 230));
    p.fillRect(0, 432, 1920, 648, QColor(90, 130, 60));
    p.setBrush(QColor(100, 100, 100));
    p.drawPolygon(QPolygon({QPoint(900 + s, 432), QPoint(1020 + s, 432), QPoint(1900, 1080), QPoint(20, 1080)}));
    p.fillRect(40 + s, 40, 600, 160, Qt::white);
    p.end();
    const std::string path = ImageFilePath(kLogCamera1, 1, image);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ImgSaveFile(path, b, 40);
  }
  log.count = int32_t(log.entries.size());
  ImageExportCalls.selectSet = [](int32_t set, int32_t) {
    CurrentSet = set;
    return 0;
  };
}

void ImagetoolsExportBenchSetup(int steps) {
  ImagetoolsExportBenchMakeSet();
  RoadSectionRecord& r = RoadSectionTable[0];
  r = {};
  SetTextMember(r.Road, "US_50");
  r.Set = 1;
  r.StartImage = kImagetoolsExportBenchFirst;
  r.EndImage = StepFrame(steps - 1);
  r.Svy = (steps - 1) * 3168;
  r.FDiPost = 10.0f;
  r.TDiPost = 12.0f;
  r.DD = 'I';
  r.D = 'E';
  r.LN = 1;
  RoadSectionCount = 1;
  CurrentRecord = SelectionEndRecord = 0;
  ExportPath = ImagetoolsExportBenchFolder() + "out/";
  ImageToolOptions = {};
  ImageToolOptions.customImageExportDistanceFeet = 264.0;
  ThumbnailCameraChoice(1) = 1;
  ImageExportSettings.thumbnails[0] = {100, 100};
}

void BM_GpsThumbnailExport(benchmark::State& state) {
  const int steps = int(state.range(0));
  ImagetoolsExportBenchSetup(steps);
  double exportSeconds = 0, baselineSeconds = 0, exportCpu = 0, baselineCpu = 0;
  Bitmap b;
  for (auto _ : state) {
    ImgClearCache();
    const double c0 = CpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    RunGpsNamedThumbnailExport();
    const auto t1 = std::chrono::steady_clock::now();
    const double c1 = CpuSeconds();
    ImgClearCache();
    for (int s = 0; s < steps; ++s) {
      ImgLoadFile(ImageFilePath(kLogCamera1, 1, StepFrame(s)), b);
      benchmark::DoNotOptimize(b.pixels.constBits());
    }
    ImgFreeBitmap(b);
    const auto t2 = std::chrono::steady_clock::now();
    exportCpu += c1 - c0;
    baselineCpu += CpuSeconds() - c1;
    const double e = std::chrono::duration<double>(t1 - t0).count();
    exportSeconds += e;
    baselineSeconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(e);
  }
  state.counters["ratio"] = baselineSeconds > 0 ? exportSeconds / baselineSeconds : 0;
  // The same in processor time: what the export computes, without the
  // waits for the disk of its saves.
  state.counters["cpu_ratio"] = baselineCpu > 0 ? exportCpu / baselineCpu : 0;
  state.counters["per_step_ms"] = 1000.0 * exportSeconds / double(state.iterations()) / steps;
  state.counters["baseline_per_step_ms"] = 1000.0 * baselineSeconds / double(state.iterations()) / steps;
  state.SetItemsProcessed(int64_t(state.iterations()) * steps);
}
BENCHMARK(BM_GpsThumbnailExport)->Arg(24)->Arg(48)->Arg(96)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
