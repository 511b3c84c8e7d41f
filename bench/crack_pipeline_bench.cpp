// The crack pipeline per picture (ProcessAutoCrackImage: loading at a
// third, the size file, the painted lines, the lane edges, the sealed
// cracks, the crack lines with their files and the crack map) on generated
// line-scan pictures whose crack pictures are about 680, 1365 and 2730
// pixels wide, beside the baseline of FreeImage loading and scaling the
// same file to a third, in the same run. Counters: "ratio" pipeline over
// baseline, "ns_per_pixel" the pipeline's time per pixel of the crack
// picture (flat when it is linear in the pixels), "darker_rounds" and
// "brighter_rounds" the threshold rounds of the picture's two line passes.
#include "bench/crack_bench_rounds.h"
#include "crack/pipeline.h"
#include "crack/settings.h"
#include "platform/folder_listing.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "tools/pavement/synthetic_pavement.h"
#include "viewer/settings.h"

#include <FreeImage.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace kv;

constexpr int32_t kCrackPipelineBenchSet = 1, kImage = 1800;

std::string CrackPipelineBenchFolder() { return (std::filesystem::temp_directory_path() / "korvane_crack_pipeline_bench/").string(); }

// A picture width wide and half as high with the lane lines, a crack down
// the lane, one across it and a sealed band, all scaled to its width; the
// set of the folder made current with it as its one camera-7 entry.
std::string Picture(int width) {
  const double s = width / 4096.0;
  pavement::PavementLayout layout;
  layout.width = width;
  layout.height = width / 2;
  layout.lines = {{int(300 * s), std::max(90, int(120 * s))},
                  {width - int(300 * s) - std::max(90, int(120 * s)), std::max(90, int(120 * s))}};
  layout.cracks.push_back({{{1200 * s, -30}, {1500 * s, 1000 * s}, {1450 * s, 2100 * s}}, 9, 50});
  layout.cracks.push_back({{{700 * s, 600 * s}, {3300 * s, 800 * s}}, 8, 55});
  layout.sealed.push_back({{{2800 * s, -30}, {2850 * s, 2100 * s}}, 24, 45});
  DataPath = SetPath = CameraImageFolder[kLogCamera7] = CrackPipelineBenchFolder() + std::to_string(width) + "/";
  CurrentSet = kCrackPipelineBenchSet;
  ImageLogTables[kLogCamera7].entries = {{kImage}};
  ImageLogTables[kLogCamera7].count = 1;
  const std::string jpeg = CurrentCrackPaths(kImage).jpeg;
  std::filesystem::create_directories(std::filesystem::path(jpeg).parent_path());
  if (!pavement::WritePavementJpeg(pavement::DrawPavement(layout), jpeg)) std::abort();
  return jpeg;
}

double CrackPipelineBenchSeconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// FreeImage alone: the file loaded and scaled to a third with its box filter.
double LoadAndScale(const std::string& jpeg) {
  const auto start = std::chrono::steady_clock::now();
  FIBITMAP* loaded = FreeImage_Load(FIF_JPEG, jpeg.c_str(), 0);
  if (!loaded) std::abort();
  FIBITMAP* scaled = FreeImage_Rescale(loaded, int(FreeImage_GetWidth(loaded) / 3),
                                       int(FreeImage_GetHeight(loaded) / 3), FILTER_BOX);
  FreeImage_Unload(loaded);
  if (!scaled) std::abort();
  FreeImage_Unload(scaled);
  return CrackPipelineBenchSeconds(start);
}

void BM_CrackPipeline(benchmark::State& state) {
  const int width = int(state.range(0));
  const std::string jpeg = Picture(width);
  AutoCrackSettings = {1, 1, 1, 2, 0.495, 0.505};
  DistressCalibrationSize = {12.0, 20.0};
  double pipeline = 0, baseline = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    ProcessAutoCrackImage(0);
    pipeline += CrackPipelineBenchSeconds(start);
    baseline += LoadAndScale(jpeg);
    ++runs;
  }
  const auto [darker, brighter] = kvbench::CrackThresholdRounds(jpeg);
  const double n = double(std::max<int64_t>(runs, 1));
  const double pixels = double(width / 3) * double(width / 2 / 3);
  state.counters["crack_width"] = width / 3;
  state.counters["pipeline_ms"] = pipeline / n * 1e3;
  state.counters["baseline_ms"] = baseline / n * 1e3;
  state.counters["ratio"] = pipeline / std::max(baseline, 1e-9);
  state.counters["ns_per_pixel"] = pipeline / n / pixels * 1e9;
  state.counters["darker_rounds"] = darker;
  state.counters["brighter_rounds"] = brighter;
}
BENCHMARK(BM_CrackPipeline)->Arg(2048)->Arg(4096)->Arg(8192)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

namespace {

// The pipeline per picture with the folders it writes into holding the
// files of a set 1 and 16 times as long (2,000 and 32,000 other files),
// in alternating rounds: "per_picture_16x_files" is the time per picture
// in the larger folders per that in the smaller (goal at most 1.25),
// "folder_reads_per_picture" the folder listings read per picture there.
void FillFolders(const std::string& root, int files) {
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    if (!e.is_directory()) continue;
    for (int i = 0; i < files; ++i) {
      const std::string name = e.path().string() + "/other" + std::to_string(i) + ".jpg";
      if (!std::filesystem::exists(name)) std::fclose(std::fopen(name.c_str(), "wb"));
    }
  }
}

void BM_CrackPipelineInLargeFolders(benchmark::State& state) {
  constexpr int kWidth = 1536, kFiles = 2000, kRounds = 4;
  AutoCrackSettings = {1, 1, 1, 2, 0.495, 0.505};
  DistressCalibrationSize = {12.0, 20.0};
  std::string folders[2];
  for (int k = 0; k < 2; ++k) {
    Picture(kWidth + k * 3);  // two folders, the pictures alike
    folders[k] = DataPath;
    ProcessAutoCrackImage(0);  // the folders it writes into made
  }
  FillFolders(folders[0], kFiles);
  FillFolders(folders[1], 16 * kFiles);
  double spent[2] = {0, 0};
  int64_t reads = 0, runs = 0;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round)
      for (int k = 0; k < 2; ++k) {
        DataPath = SetPath = CameraImageFolder[kLogCamera7] = folders[k];
        const int64_t before = FolderListingReads;
        const auto start = std::chrono::steady_clock::now();
        ProcessAutoCrackImage(0);
        spent[k] += CrackPipelineBenchSeconds(start);
        if (k == 1) reads += FolderListingReads - before, ++runs;
      }
  }
  state.counters["per_picture_ms"] = spent[0] / double(std::max<int64_t>(runs, 1)) * 1e3;
  state.counters["per_picture_16x_files"] = spent[1] / std::max(spent[0], 1e-9);
  state.counters["folder_reads_per_picture"] = double(reads) / double(std::max<int64_t>(runs, 1));
}
BENCHMARK(BM_CrackPipelineInLargeFolders)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
