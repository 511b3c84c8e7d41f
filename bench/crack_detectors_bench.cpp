// The crack detectors on one generated 4096 x 2048 line-scan picture (two
// painted lane lines, a dark crack, a bright line and a sealed band): the
// painted lines, the sealed cracks and the dark and light lines with their
// files, beside the baseline of loading the same JPEG at a third with
// FreeImage, in the same run. The counter "ratio" is detectors over load;
// "darker_rounds" and "brighter_rounds" are the threshold rounds the two
// line passes took.
#include "bench/crack_bench_rounds.h"
#include "crack/context.h"
#include "crack/crack_lines.h"
#include "crack/crack_segments.h"
#include "crack/image.h"
#include "crack/sealed_cracks.h"
#include "crack/white_lines.h"
#include "tools/pavement/synthetic_pavement.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>

namespace {

using namespace kv;

std::string CrackDetectorsBenchFolder() { return (std::filesystem::temp_directory_path() / "korvane_crack_bench/").string(); }

std::string CrackDetectorsBenchPicture() {
  static const std::string path = [] {
    std::filesystem::create_directories(CrackDetectorsBenchFolder());
    pavement::PavementLayout layout;
    layout.lines = pavement::LaneEdgeLines(layout.width);
    layout.cracks.push_back({{{1200, -30}, {1500, 1000}, {1450, 2100}}, 6, 50});
    layout.cracks.push_back({{{2700, -30}, {2950, 2100}}, 6, -45});
    layout.sealed.push_back({{{900, -30}, {950, 2100}}, 24, 45});
    const std::string p = CrackDetectorsBenchFolder() + "strip.jpg";
    if (!pavement::WritePavementJpeg(pavement::DrawPavement(layout), p)) std::abort();
    return p;
  }();
  return path;
}

double CrackDetectorsBenchSeconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_CrackDetectors(benchmark::State& state) {
  const std::string jpeg = CrackDetectorsBenchPicture(), stem = CrackDetectorsBenchFolder() + "strip";
  CrackImageContext& c = CrackContext;
  double detect = 0, load = 0;
  int64_t runs = 0;
  int darker = 0, brighter = 0;
  for (auto _ : state) {
    InitCrackContext(c);
    auto start = std::chrono::steady_clock::now();
    if (LoadCrackImage(c, jpeg) != 1) std::abort();
    load += CrackDetectorsBenchSeconds(start);
    start = std::chrono::steady_clock::now();
    PreprocessCrackImage(c);
    DetectWhiteLines(c, 0, 0, c.width, c.height, stem + "_white_lines.txt");
    CrackLaneLeft = c.boxCount == 2 ? c.boxRight[0] + 1 : 0;
    CrackLaneRight = c.boxCount == 2 ? c.boxLeft[1] : c.width;
    DetectSealedCracks(c, CrackLaneLeft, 0, CrackLaneRight, c.height, stem + "_sealed_crack_pixels.txt",
                       stem + "_sealed_crack_length.txt");
    DetectDarkAndLightCracks(c, 1, CrackLaneLeft, 0, CrackLaneRight, c.height, stem + "_crack_pixels.txt",
                             stem + "_crack_lenght.txt");
    detect += CrackDetectorsBenchSeconds(start);
    FreeCrackContext(c);
    ++runs;
  }
  // The rounds of the last picture, from a run of the two passes alone.
  std::tie(darker, brighter) = kvbench::CrackThresholdRounds(jpeg);
  const double n = double(std::max<int64_t>(runs, 1));
  state.counters["load_ms"] = load / n * 1e3;
  state.counters["detect_ms"] = detect / n * 1e3;
  state.counters["ratio"] = detect / std::max(load, 1e-9);
  state.counters["darker_rounds"] = darker;
  state.counters["brighter_rounds"] = brighter;
}
BENCHMARK(BM_CrackDetectors)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
