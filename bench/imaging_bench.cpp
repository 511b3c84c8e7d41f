// One display of the digital image window (960 x 300) with one and with
// three cameras, beside the baseline of decoding the same 1920 x 1080
// pictures with TurboJPEG at the scale their tiles need and at full size, in
// the same run. Each display takes the next frame, so that every picture is
// read and decoded as at a step through the survey; the display's time
// should grow at most linearly with the cameras shown.
#include "imaging/image_lib.h"
#include "imaging/services.h"
#include "imaging/settings.h"
#include "setdata/services.h"
#include "viewer/image_window.h"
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

constexpr int kFrames = 60;  // more pictures than the decode cache holds
const int kImagingBenchLogs[3] = {kLogCamera5, kLogCamera1, kLogCamera2};

std::string ImagingBenchFolder() { return (std::filesystem::temp_directory_path() / "korvane_imaging_bench/").string(); }

// Pictures of cameras 1, 2 and 5 for frames 100 .. 159 of set 1.
void ImagingBenchMakePictures() {
  static bool made = false;
  if (made) return;
  made = true;
  std::filesystem::create_directories(ImagingBenchFolder() + "1/0");
  Bitmap b;
  ImgCreateBitmap(b, 1920, 1080, 24);
  for (int k = 0; k < 3; ++k) {
    const int log = kImagingBenchLogs[k];
    CameraImageFolder[size_t(log)] = ImagingBenchFolder();
    ImageLogTables[size_t(log)].entries.clear();
    for (int f = 0; f < kFrames; ++f) {
      const int32_t image = 100 + f;
      ImageLogTables[size_t(log)].entries.push_back({image});
      QPainter p(&b.pixels);
      p.fillRect(0, 0, 1920, 432, QColor(140, 180, 230));
      p.fillRect(0, 432, 1920, 648, QColor(90, 130, 60));
      p.setBrush(QColor(100, 100, 100));
      p.drawPolygon(QPolygon({QPoint(900 + f, 432), QPoint(1020 + f, 432), QPoint(1900, 1080), QPoint(20, 1080)}));
      p.fillRect(40, 40, 600, 160, Qt::white);
      p.end();
      ImgSaveFile(ImageFilePath(log, 1, image), b, 40);
    }
    ImageLogTables[size_t(log)].count = kFrames;
  }
}

void OpenWindow() {
  if (ImageWindowOpenFlags.digitalImage == 1) return;
  ViewerOptions.digitizedImageWindowRect = {960, 330, 10, 10};
  CreateImageWindow();
  ImageWindowOpenFlags.digitalImage = 1;
  QCoreApplication::processEvents();
}

void Setup(int cameras) {
  ImagingBenchMakePictures();
  CurrentSet = 1;
  CameraBrightness.fill(0);
  CameraContrast.fill(0);
  // One camera fills the window; three share it.
  CameraShown = {1, cameras == 3 ? 1 : 0, 0, 0, cameras == 3 ? 1 : 0, 0, 0, 0};
  OpenWindow();
  ImgClearCache();
}

void BM_DisplayCameras(benchmark::State& state) {
  const int cameras = int(state.range(0));
  Setup(cameras);
  int frame = 0;
  for (auto _ : state) {
    const int32_t i = 2 + (frame++ % (kFrames - 2));
    RenderCameraImages(i, i, 0, 0, i, 0);
  }
  state.counters["client_w"] = ImageWindowClientWidth();
  state.counters["client_h"] = ImageWindowClientHeight();
  state.SetItemsProcessed(int64_t(state.iterations()) * cameras);
}
BENCHMARK(BM_DisplayCameras)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: the same pictures read and decoded one after the other with
// TurboJPEG, at the scale a tile of the display needs (scaled 1) or at full
// size (scaled 0).
void DecodeBaseline(benchmark::State& state, int cameras, bool scaled) {
  Setup(cameras);
  const int tileW = ImageWindowClientWidth() / cameras, tileH = ImageWindowClientHeight();
  tjhandle tj = tjInitDecompress();
  int count = 0;
  tjscalingfactor* factors = tjGetScalingFactors(&count);
  tjscalingfactor sf{1, 1};
  if (scaled)
    for (int k = 0; k < count; ++k)
      if (factors[k].num <= factors[k].denom && TJSCALED(1920, factors[k]) >= tileW &&
          TJSCALED(1080, factors[k]) >= tileH && TJSCALED(1920, factors[k]) < TJSCALED(1920, sf))
        sf = factors[k];
  std::vector<unsigned char> pixels(size_t(TJSCALED(1920, sf)) * TJSCALED(1080, sf) * 4);
  int frame = 0;
  for (auto _ : state) {
    const int32_t image = 100 + 2 + (frame++ % (kFrames - 2));
    for (int k = 0; k < cameras; ++k) {
      std::string bytes;
      {
        FILE* f = std::fopen(ImageFilePath(kImagingBenchLogs[k], 1, image).c_str(), "rb");
        if (!f) continue;
        char buf[65536];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
        std::fclose(f);
      }
      tjDecompress2(tj, reinterpret_cast<const unsigned char*>(bytes.data()), (unsigned long)bytes.size(), pixels.data(),
                    TJSCALED(1920, sf), 0, TJSCALED(1080, sf), TJPF_BGRX, TJFLAG_FASTDCT);
      benchmark::DoNotOptimize(pixels.data());
    }
  }
  tjDestroy(tj);
  state.counters["scale_w"] = TJSCALED(1920, sf);
  state.SetItemsProcessed(int64_t(state.iterations()) * cameras);
}
void BM_DecodeAtTileScale(benchmark::State& state) { DecodeBaseline(state, int(state.range(0)), true); }
void BM_DecodeAtFullSize(benchmark::State& state) { DecodeBaseline(state, int(state.range(0)), false); }
BENCHMARK(BM_DecodeAtTileScale)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeAtFullSize)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
