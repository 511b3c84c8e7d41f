// A step of the line-scan window (400 x 300, two 4096 x 2048 strips stitched
// at f = 0.5) with the back view (1920 x 1080), thumbnail first as while
// stepping, and with full pictures; beside the baseline of decoding the same
// files with TurboJPEG at the scale the windows need, in the same run. Each
// step takes the next entry, so every picture is read as at a step through
// the survey; thumbnail first should stay near the decode-only rate.
#include "imaging/image_lib.h"
#include "imaging/linescan.h"
#include "imaging/services.h"
#include "imaging/settings.h"
#include "platform/files.h"
#include "platform/timers.h"
#include "setdata/services.h"
#include "shell/hooks.h"
#include "viewer/picture_windows.h"
#include "viewer/services.h"
#include "viewer/settings.h"

#include <QCoreApplication>
#include <QPainter>

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace kv;

constexpr int kEntries = 30;  // more pictures than the decode cache holds

std::string LinescanBenchFolder() { return (std::filesystem::temp_directory_path() / "korvane_linescan_bench/").string(); }

void SetLog(int log, int step) {
  ImageLogTables[size_t(log)].entries.clear();
  for (int k = 0; k < kEntries; ++k) ImageLogTables[size_t(log)].entries.push_back({100 + k * step});
  ImageLogTables[size_t(log)].count = kEntries;
}

// Strips with their thumbnails, and rear pictures, of set 1.
void LinescanBenchMakePictures() {
  static bool made = false;
  if (made) return;
  made = true;
  std::filesystem::create_directories(LinescanBenchFolder() + "1/0");
  for (int log : {kLogCamera6, kLogCamera7}) CameraImageFolder[size_t(log)] = LinescanBenchFolder();
  SetLog(kLogCamera7, 6);
  SetLog(kLogCamera6, 6);
  Bitmap strip, thumb, rear;
  ImgCreateBitmap(strip, 4096, 2048, 24);
  ImgCreateBitmap(thumb, 512, 256, 24);
  ImgCreateBitmap(rear, 1920, 1080, 24);
  for (int k = 0; k < kEntries; ++k) {
    const int32_t image = 100 + k * 6;
    for (Bitmap* b : {&strip, &thumb}) {
      const int w = b->width, h = b->height;
      QPainter p(&b->pixels);
      p.fillRect(0, 0, w, h, QColor(96, 96, 96));
      p.fillRect(w * 300 / 4096, 0, w * 60 / 4096 + 1, h, Qt::white);
      p.fillRect(0, (k * 97) % h, w, h / 64 + 1, QColor(40, 40, 40));
    }
    {
      QPainter p(&rear.pixels);
      p.fillRect(0, 0, 1920, 540, QColor(150, 180, 225));
      p.fillRect(0, 540, 1920, 540, QColor(90, 130, 60));
      p.fillRect(900 - k, 540, 120 + 2 * k, 540, QColor(100, 100, 100));
    }
    const std::string path = ImageFilePath(kLogCamera7, 1, image);
    ImgSaveFile(path, strip, 40);
    ImgSaveFile(LinescanThumbnailPath(path), thumb, 40);
    ImgSaveFile(ImageFilePath(kLogCamera6, 1, image), rear, 40);
  }
}

void LinescanBenchSetup(int mode) {
  LinescanBenchMakePictures();
  CurrentSet = 1;
  CameraBrightness.fill(0);
  CameraContrast.fill(0);
  LinescanColor = {100, 100};
  CameraShown = {0, 0, 0, 0, 0, 1, 1, 0};
  ViewerOptions.linescanWindowsUseThumbnailsIfPresentChoice = mode;
  if (ImageWindowOpenFlags.lineScan != 1) {
    ViewerOptions.linescanWindowRect = {400, 300, 10, 10};
    CreateLinescanWindow();
  }
  if (ImageWindowOpenFlags.backView != 1) {
    ViewerOptions.backViewWindowRect = {400, 300, 420, 10};
    CreateBackViewWindow();
  }
  QCoreApplication::processEvents();
  ImgClearCache();
}

// mode 0 with the thumbnail first, as while stepping; mode 1 full pictures.
void BM_StepLinescanAndRearView(benchmark::State& state) {
  LinescanBenchSetup(int(state.range(0)));
  int k = 0;
  for (auto _ : state) {
    const int32_t i = k++ % (kEntries - 1);
    LinescanThumbnailFirst = 1;
    LinescanStitchFraction = {0.5, 0.5};
    RenderLinescanImage(i);
    RenderRearViewImage(i);
  }
  KillTimer(MainWindowHandle, 26);
  state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_StepLinescanAndRearView)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: TurboJPEG decoding the step's files at the windows' scale
// (thumbnail first: the two thumbnails; full pictures: the two strips), and
// the rear picture.
void BM_DecodeStepPictures(benchmark::State& state) {
  LinescanBenchMakePictures();
  const bool thumbnails = state.range(0) == 0;
  tjhandle tj = tjInitDecompress();
  std::vector<unsigned char> out(size_t(4096) * 2048 * 4);
  int k = 0;
  for (auto _ : state) {
    const int32_t i = k++ % (kEntries - 1);
    std::vector<std::string> files;
    for (int32_t e : {i, i + 1}) {
      const std::string strip = ImageFilePath(kLogCamera7, 1, ImageLogTables[kLogCamera7].entries[size_t(e)].image);
      files.push_back(thumbnails ? LinescanThumbnailPath(strip) : strip);
    }
    files.push_back(ImageFilePath(kLogCamera6, 1, ImageLogTables[kLogCamera6].entries[size_t(i)].image));
    for (const std::string& f : files) {
      std::string bytes;
      ReadWholeFile(f, bytes);
      int w = 0, h = 0, sub = 0, cs = 0;
      auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
      tjDecompressHeader3(tj, data, (unsigned long)bytes.size(), &w, &h, &sub, &cs);
      // The smallest scale that covers 400 x 300.
      int count = 0;
      tjscalingfactor* sf = tjGetScalingFactors(&count);
      tjscalingfactor best{1, 1};
      for (int n = 0; n < count; ++n) {
        if (sf[n].num > sf[n].denom) continue;
        if (TJSCALED(w, sf[n]) >= 400 && TJSCALED(h, sf[n]) >= 300 && TJSCALED(w, sf[n]) < TJSCALED(w, best))
          best = sf[n];
      }
      const int sw = TJSCALED(w, best), sh = TJSCALED(h, best);
      tjDecompress2(tj, data, (unsigned long)bytes.size(), out.data(), sw, sw * 4, sh, TJPF_BGRX, TJFLAG_FASTDCT);
      benchmark::DoNotOptimize(out.data());
    }
  }
  tjDestroy(tj);
  state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_DecodeStepPictures)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
