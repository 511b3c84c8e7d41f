// The line-scan thumbnails of one record: 4096 x 2048 pavement strips, one
// every 6 frames as the sample's van takes them, each made into a 300 x 600
// "7t.jpg", beside the baseline of decoding the same pictures at full size
// with the imaging layer, in the same run. The counter "ratio" is the job's
// time over the baseline's; "per_picture_ms" should stay flat as the
// pictures grow (linear).
#include "imagetools/export_walk.h"
#include "imagetools/linescan_thumbnails.h"
#include "imagetools/services.h"
#include "imagetools/settings.h"
#include "imaging/image_lib.h"
#include "platform/timers.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/settings.h"

#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace {

using namespace kv;

constexpr int32_t kImagetoolsThumbnailsBenchFirst = 1000;
constexpr int32_t kEvery = 6;
// Must be at least the largest Arg registered below: the pictures and their log entries are made
// once for this many, and a larger count would ask the baseline for frames that were never
// written.
constexpr int kMostPictures = 48;

std::string ImagetoolsThumbnailsBenchFolder() { return (std::filesystem::temp_directory_path() / "korvane_thumbnails_bench/").string(); }

// Picture 0 is frame 1000 and picture 47, the last, is frame 1000 + 47 * 6 = 1282.
int32_t PictureFrame(int i) { return kImagetoolsThumbnailsBenchFirst + i * kEvery; }

void ImagetoolsThumbnailsBenchMakeSet() {
  // One set serves every picture count in the process, so the slow drawing and saving happens
  // once, before any timing. The folder stays on disk afterwards and is cleared by the next
  // process that gets here.
  static bool made = false;
  if (made) return;
  made = true;
  std::filesystem::remove_all(ImagetoolsThumbnailsBenchFolder());
  DataPath = SetPath = ImagetoolsThumbnailsBenchFolder();
  PathMode = 0;
  for (auto& f : CameraImageFolder) f = ImagetoolsThumbnailsBenchFolder();
  ImageLogTable& log = ImageLogTables[kLogCamera7];
  log.entries.clear();
  Bitmap b;
  ImgCreateBitmap(b, 4096, 2048, 24);
  for (int i = 0; i < kMostPictures; ++i) {
    const int32_t image = PictureFrame(i);
    log.entries.push_back({image});
    QPainter p(&b.pixels);
    p.fillRect(0, 0, 4096, 2048, QColor(110, 110, 105));
    // The stripes shift by 3 pixels per picture, so no two pictures are alike.
    p.fillRect(300 + 3 * i, 0, 60, 2048, Qt::white);
    p.fillRect(3700 - 3 * i, 0, 60, 2048, QColor(230, 200, 40));
    p.setPen(QPen(QColor(40, 40, 40), 6));
    p.drawLine(1000 + 20 * i, 0, 2500, 2048);
    // The painter must let go of the bitmap before it is saved; the same bitmap is painted over
    // for the next picture.
    p.end();
    const std::string path = ImageFilePath(kLogCamera7, 1, image);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ImgSaveFile(path, b, 40);
  }
  log.count = int32_t(log.entries.size());
  ImageExportCalls.selectSet = [](int32_t set, int32_t) {
    CurrentSet = set;
    return 0;
  };
}

void BM_LinescanThumbnails(benchmark::State& state) {
  const int pictures = int(state.range(0));
  ImagetoolsThumbnailsBenchMakeSet();
  // The record's range widened by 20 frames covers exactly the pictures.
  RoadSectionRecord& r = RoadSectionTable[0];
  r = {};
  r.Set = 1;
  r.StartImage = kImagetoolsThumbnailsBenchFirst + 20;
  // For 12 pictures the last frame is 1066, so the record runs from 1020 to 1046. Below 8 pictures
  // the end would fall before the start.
  r.EndImage = PictureFrame(pictures - 1) - 20;
  RoadSectionCount = 1;
  ImageExportSettings.linescanThumbnailWidth = 300;
  ImageExportSettings.linescanThumbnailHeight = 600;
  double jobSeconds = 0, baselineSeconds = 0;
  Bitmap b;
  for (auto _ : state) {
    ImgClearCache();
    // Set inside the loop so that each run starts from record 0, whatever the run before left
    // selected.
    CurrentRecord = SelectionEndRecord = 0;
    const auto t0 = std::chrono::steady_clock::now();
    BeginLinescanThumbnails();
    // Called directly after the begin, so no wait for a timer enters the job's time.
    LinescanThumbnailStep();
    const auto t1 = std::chrono::steady_clock::now();
    // Cleared again so that the baseline decodes from the files and gains nothing from pictures
    // the job has just loaded.
    ImgClearCache();
    for (int i = 0; i < pictures; ++i) {
      ImgLoadFile(ImageFilePath(kLogCamera7, 1, PictureFrame(i)), b);
      benchmark::DoNotOptimize(b.pixels.constBits());
    }
    ImgFreeBitmap(b);
    const auto t2 = std::chrono::steady_clock::now();
    const double e = std::chrono::duration<double>(t1 - t0).count();
    jobSeconds += e;
    baselineSeconds += std::chrono::duration<double>(t2 - t1).count();
    // Only the job's time is reported as the benchmark's own; the baseline shows up in the
    // counters alone.
    state.SetIterationTime(e);
  }
  KillTimer(MainWindowHandle, kThumbnailTimer);
  // Both sums cover the same iterations, so their quotient needs no division by the run count,
  // unlike the per-picture figures.
  state.counters["ratio"] = baselineSeconds > 0 ? jobSeconds / baselineSeconds : 0;
  state.counters["per_picture_ms"] = 1000.0 * jobSeconds / double(state.iterations()) / pictures;
  state.counters["baseline_per_picture_ms"] = 1000.0 * baselineSeconds / double(state.iterations()) / pictures;
  state.SetItemsProcessed(int64_t(state.iterations()) * pictures);
}
BENCHMARK(BM_LinescanThumbnails)->Arg(12)->Arg(24)->Arg(48)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
