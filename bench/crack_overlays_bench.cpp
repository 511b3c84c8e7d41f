// The crack-pixel overlay of the line-scan window (DrawCrackPixelsOn: the
// size file, the two pixel files of the picture on show and of the next
// one, read again and plotted point by point) for pictures with 1,000,
// 10,000 and 100,000 crack pixels, beside the baseline of reading the same
// files with the C library alone, in the same run. Counters: "ratio"
// overlay over baseline, "ns_per_pixel" the overlay's time per crack pixel
// (flat when it is linear in the pixels).
#include "crack/overlays.h"
#include "crack/pipeline.h"
#include "crack/settings.h"
#include "platform/text.h"
#include "setdata/services.h"
#include "shell/folders.h"

#include <QImage>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace kv;

std::string CrackOverlaysBenchFolder() { return (std::filesystem::temp_directory_path() / "korvane_crack_overlays_bench/").string(); }

// Two camera-7 entries whose pixel files hold n crack pixels between them
// (and a tenth as many sealed points), on a crack picture 1365 x 682.
std::vector<std::string> Files(int64_t n) {
  const std::string root = CrackOverlaysBenchFolder() + std::to_string(n) + "/";
  SetPath = CameraImageFolder[kLogCamera7] = root;
  CurrentSet = 1;
  ImageLogTables[kLogCamera7].entries = {{1800}, {1806}};
  ImageLogTables[kLogCamera7].count = 2;
  std::vector<std::string> files;
  const CrackImagePaths first = CurrentCrackPaths(1800);
  std::filesystem::create_directories(std::filesystem::path(first.stem).parent_path());
  std::filesystem::create_directories(std::filesystem::path(first.imageSize).parent_path());
  std::ofstream(first.imageSize) << "1365 682\n";
  for (int32_t image : {1800, 1806}) {
    const CrackImagePaths p = CurrentCrackPaths(image);
    std::string crack, sealed;
    for (int64_t i = 0; i < n / 2; ++i)
      crack += Format("%d %d %d %d %d\r\n", int(i / 50), int(i * 7 % 1365), int(1 + i * 13 % 681), int(i % 2), 2);
    for (int64_t i = 0; i < n / 20; ++i) sealed += Format("%d %d %d 0\r\n", int(i), int(i * 3 % 1365), int(1 + i % 681));
    std::ofstream(p.crackPixels, std::ios::binary) << crack;
    std::ofstream(p.sealedPixels, std::ios::binary) << sealed;
    files.push_back(p.crackPixels);
    files.push_back(p.sealedPixels);
  }
  files.push_back(first.imageSize);
  return files;
}

// Reads each file's numbers with fscanf: the least a redraw must do.
int64_t ReadAlone(const std::vector<std::string>& files) {
  int64_t numbers = 0;
  for (const std::string& f : files) {
    FILE* in = std::fopen(f.c_str(), "rb");
    if (!in) std::abort();
    int v;
    while (std::fscanf(in, "%d", &v) == 1) ++numbers;
    std::fclose(in);
  }
  return numbers;
}

void BM_CrackPixelOverlay(benchmark::State& state) {
  const int64_t n = state.range(0);
  const std::vector<std::string> files = Files(n);
  CrackOptions = {1, 0};
  QImage window(800, 1000, QImage::Format_RGB32);
  window.fill(Qt::white);
  double overlay = 0.0, baseline = 0.0;
  int64_t runs = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(DrawCrackPixelsOn(window, 0, 0.5));
    const auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ReadAlone(files));
    const auto t2 = std::chrono::steady_clock::now();
    overlay += std::chrono::duration<double>(t1 - t0).count();
    baseline += std::chrono::duration<double>(t2 - t1).count();
    ++runs;
  }
  state.counters["ratio"] = baseline > 0.0 ? overlay / baseline : 0.0;
  state.counters["ns_per_pixel"] = runs > 0 ? overlay / double(runs) / double(n) * 1e9 : 0.0;
  std::filesystem::remove_all(CrackOverlaysBenchFolder());
}
BENCHMARK(BM_CrackPixelOverlay)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
