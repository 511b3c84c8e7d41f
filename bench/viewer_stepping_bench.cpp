// Stepping forward through a set with the cameras the sample survey has
// pictures of (1, 2 and 5, 1920 x 1080) shown in the sample's image window
// (960 x 300), beside decoding the same pictures with TurboJPEG at the
// scale their tiles need, one worker per picture on the same workers the
// display decodes on. Both are timed in the same iterations, step and
// decode of the same frame one after the other, so the ratio compares like
// with like; the goal is at least 30 steps per second and painting at
// most 25 % over the decode alone.
//
// Keyboard play at the fastest speed of the play keys (25 ms a step) runs
// over the same pictures: Space starts it, the main window's timer 4 steps
// it, Space stops it a second later. Beside it, in the same iteration, a bare
// 25 ms timer counts the ticks the event loop gives in a second; the share
// of those ticks that play turned into steps is the figure (100 % when every
// step fits into the interval).
#include "imaging/image_lib.h"
#include "imaging/services.h"
#include "imaging/settings.h"
#include "setdata/services.h"
#include "distress/services.h"
#include "platform/keys.h"
#include "platform/timers.h"
#include "shell/hooks.h"
#include "imaging/linescan.h"
#include "viewer/image_window.h"
#include "viewer/picture_windows.h"
#include "viewer/play_buttons.h"
#include "viewer/services.h"
#include "viewer/settings.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPainter>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace kv;

constexpr int kViewerSteppingBenchFrames = 80;  // 240 pictures: many more than the decode cache holds
constexpr int kFirstShownEntry = 2;
constexpr int kLogs[3] = {kLogCamera5, kLogCamera1, kLogCamera2};

std::string ViewerSteppingBenchFolder() { return (std::filesystem::temp_directory_path() / "korvane_stepping_bench/").string(); }

void MakePictures() {
  static bool made = false;
  if (made) return;
  made = true;
  std::filesystem::create_directories(ViewerSteppingBenchFolder() + "1/0");
  Bitmap b;
  ImgCreateBitmap(b, 1920, 1080, 24);
  for (int k = 0; k < 3; ++k) {
    const int log = kLogs[k];
    CameraImageFolder[size_t(log)] = ViewerSteppingBenchFolder();
    ImageLogTables[size_t(log)].entries.clear();
    for (int f = 0; f < kViewerSteppingBenchFrames; ++f) {
      const int32_t image = 100 + f;
      ImageLogTables[size_t(log)].entries.push_back({image});
      QPainter p(&b.pixels);
      p.fillRect(0, 0, 1920, 432, QColor(140 + 20 * k, 180, 230));
      p.fillRect(0, 432, 1920, 648, QColor(90, 130, 60));
      p.setBrush(QColor(100, 100, 100));
      p.drawPolygon(QPolygon({QPoint(900 + f, 432), QPoint(1020 + f, 432), QPoint(1900, 1080), QPoint(20, 1080)}));
      p.fillRect(40, 40, 600, 160, Qt::white);
      p.end();
      ImgSaveFile(ImageFilePath(log, 1, image), b, 40);
    }
    ImageLogTables[size_t(log)].count = kViewerSteppingBenchFrames;
  }
}

// Every camera at the same entry, drawn there once: the stepping then looks
// for no missing picture.
void ShowEntry(int32_t entry) {
  CurrentLogIndexes.fill(entry);
  CurrentImage = LogImageAt(kLogCamera1, entry);
  StepOrRefreshImages(-1, 0, CurrentImage);
}

std::string ReadAll(const std::string& path) {
  std::string bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    std::fclose(f);
  }
  return bytes;
}

// The smallest TurboJPEG scale whose picture covers the tile.
tjscalingfactor TileScale(int tileW, int tileH) {
  int count = 0;
  tjscalingfactor* factors = tjGetScalingFactors(&count);
  tjscalingfactor sf{1, 1};
  for (int k = 0; k < count; ++k)
    if (factors[k].num <= factors[k].denom && TJSCALED(1920, factors[k]) >= tileW &&
        TJSCALED(1080, factors[k]) >= tileH && TJSCALED(1920, factors[k]) < TJSCALED(1920, sf))
      sf = factors[k];
  return sf;
}

// One TurboJPEG handle per worker, kept as the imaging layer keeps its own.
struct BaselineHandle {
  tjhandle tj = tjInitDecompress();
  ~BaselineHandle() { tjDestroy(tj); }
};

// The three pictures of a frame read and decoded side by side, on the same
// workers the display decodes on (ImgRunSideBySide), each into a buffer
// that is not cleared and is kept from picture to picture, as the display
// reuses the pixels of the pictures its cache drops.
void DecodeFrame(int32_t image, tjscalingfactor sf) {
  std::vector<std::function<void()>> jobs;
  for (int log : kLogs) {
    jobs.emplace_back([log, image, sf] {
      thread_local BaselineHandle handle;
      const std::string bytes = ReadAll(ImageFilePath(log, 1, image));
      const size_t size = size_t(TJSCALED(1920, sf)) * TJSCALED(1080, sf) * 4;
      thread_local std::unique_ptr<unsigned char[]> pixels;
      thread_local size_t capacity = 0;
      if (capacity < size) {
        pixels.reset(new unsigned char[size]);
        capacity = size;
      }
      tjDecompress2(handle.tj, reinterpret_cast<const unsigned char*>(bytes.data()), (unsigned long)bytes.size(),
                    pixels.get(), TJSCALED(1920, sf), 0, TJSCALED(1080, sf), TJPF_BGRX, TJFLAG_FASTDCT);
      benchmark::DoNotOptimize(pixels.get());
    });
  }
  ImgRunSideBySide(jobs);
}

void BM_StepThroughSetBesideDecode(benchmark::State& state) {
  MakePictures();
  CurrentSet = 1;
  CameraBrightness.fill(0);
  CameraContrast.fill(0);
  CameraShown = {1, 1, 0, 0, 1, 0, 0, 0};
  if (ImageWindowOpenFlags.digitalImage != 1) {
    ViewerOptions.digitizedImageWindowRect = {960, 300, 80, 420};
    CreateImageWindow();
    ImageWindowOpenFlags.digitalImage = 1;
    QCoreApplication::processEvents();
  }
  ImgClearCache();
  const tjscalingfactor sf = TileScale(ImageWindowClientWidth() / 3, ImageWindowClientHeight());
  ShowEntry(kFirstShownEntry);
  using Clock = std::chrono::steady_clock;
  double stepSeconds = 0.0, decodeSeconds = 0.0;
  int64_t steps = 0;
  for (auto _ : state) {
    if (CurrentLogIndexes[kLogCamera1] >= kViewerSteppingBenchFrames - 1) ShowEntry(kFirstShownEntry);
    const auto t0 = Clock::now();
    StepOrRefreshImages(0, 0, CurrentImage);
    QCoreApplication::processEvents();
    const auto t1 = Clock::now();
    DecodeFrame(LogImageAt(kLogCamera1, CurrentLogIndexes[kLogCamera1]), sf);
    const auto t2 = Clock::now();
    stepSeconds += std::chrono::duration<double>(t1 - t0).count();
    decodeSeconds += std::chrono::duration<double>(t2 - t1).count();
    ++steps;
  }
  if (steps > 0 && stepSeconds > 0 && decodeSeconds > 0) {
    state.counters["steps_per_s"] = double(steps) / stepSeconds;
    state.counters["decode_only_per_s"] = double(steps) / decodeSeconds;
    state.counters["over_decode_pct"] = (stepSeconds / decodeSeconds - 1.0) * 100.0;
  }
  state.counters["scale_w"] = TJSCALED(1920, sf);
}
BENCHMARK(BM_StepThroughSetBesideDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The sample survey's own pictures of set 1 with every camera the control
// panel shows: cameras 5, 1 and 2 in the image window, the rear view in its
// window and the line scan in its own (its thumbnail first, as while
// stepping), stepped forward over the sample's first records, which hold
// its full-size pictures and the picture camera 5 lost. Beside each step,
// in the same iteration, the same pictures are read and decoded with
// TurboJPEG at the scales their windows need (the line-scan picture only
// when the step moved to another one, as the display decodes it once), so
// that the ratio compares like with like; the goal is painting at most 25 %
// over the decode alone.
const std::string& SampleDataFolder() {
  static const std::string folder = [] {
    const std::string root = (std::filesystem::temp_directory_path() / "kvbench-stepping").string() + "/";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    const std::string command = std::string(KV_MAKE_SAMPLE) + " " + root + "sample >/dev/null";
    if (std::system(command.c_str()) != 0) std::abort();
    // A survey's folders were written long before anyone steps through
    // them. While a folder's last change is within a stamp's granularity
    // (2 s, platform/files.cpp) the case-blind lookups read its listing
    // again every time: the first round would measure that.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    return root + "sample/DATA/";
  }();
  return folder;
}

// A camera log of the sample as the van writes it: 80-byte records, the
// image number at byte 4.
void LoadSampleLog(int log, const std::string& name) {
  const std::string bytes = ReadAll(SampleDataFolder() + "1/" + name);
  ImageLogTable& t = ImageLogTables[size_t(log)];
  t.entries.clear();
  for (size_t at = 0; at + 80 <= bytes.size(); at += 80) {
    int32_t image = 0;
    std::memcpy(&image, bytes.data() + at + 4, 4);
    t.entries.push_back({image});
  }
  t.count = int32_t(t.entries.size());
  CameraImageFolder[size_t(log)] = SampleDataFolder();
  LogFindHints[size_t(log)] = 0;
}

// The smallest TurboJPEG scale of a w x h picture that covers the window.
tjscalingfactor CoverScale(int w, int h, int coverW, int coverH) {
  int count = 0;
  tjscalingfactor* factors = tjGetScalingFactors(&count);
  tjscalingfactor sf{1, 1};
  for (int k = 0; k < count; ++k)
    if (factors[k].num <= factors[k].denom && TJSCALED(w, factors[k]) >= coverW && TJSCALED(h, factors[k]) >= coverH &&
        TJSCALED(w, factors[k]) < TJSCALED(w, sf))
      sf = factors[k];
  return sf;
}

struct DecodeJob {
  std::string path;
  int coverW, coverH;
};

// The pictures read and decoded side by side on the display's workers, each
// at the smallest scale that covers its window.
void DecodeSide(const std::vector<DecodeJob>& pictures) {
  std::vector<std::function<void()>> jobs;
  for (const DecodeJob& d : pictures) {
    jobs.emplace_back([d] {
      thread_local BaselineHandle handle;
      const std::string bytes = ReadAll(d.path);
      if (bytes.empty()) return;  // the lost picture
      int w = 0, h = 0, sub = 0, space = 0;
      const auto* jpeg = reinterpret_cast<const unsigned char*>(bytes.data());
      if (tjDecompressHeader3(handle.tj, jpeg, (unsigned long)bytes.size(), &w, &h, &sub, &space) != 0) return;
      const tjscalingfactor sf = CoverScale(w, h, d.coverW, d.coverH);
      const size_t size = size_t(TJSCALED(w, sf)) * TJSCALED(h, sf) * 4;
      thread_local std::unique_ptr<unsigned char[]> pixels;
      thread_local size_t capacity = 0;
      if (capacity < size) {
        pixels.reset(new unsigned char[size]);
        capacity = size;
      }
      tjDecompress2(handle.tj, jpeg, (unsigned long)bytes.size(), pixels.get(), TJSCALED(w, sf), 0, TJSCALED(h, sf),
                    TJPF_BGRX, TJFLAG_FASTDCT);
      benchmark::DoNotOptimize(pixels.get());
    });
  }
  ImgRunSideBySide(jobs);
}

// The cameras of the sample's set 1 read from the folder given.
void UseSampleFolder(const std::string& data) {
  LoadSampleLog(kLogCamera1, "log_road.001");
  LoadSampleLog(kLogCamera2, "log_2.001");
  LoadSampleLog(kLogCamera5, "log_5.001");
  LoadSampleLog(kLogCamera6, "log_6.001");
  LoadSampleLog(kLogCamera7, "log_7.001");
  for (int log : {kLogCamera1, kLogCamera2, kLogCamera5, kLogCamera6, kLogCamera7}) CameraImageFolder[size_t(log)] = data;
}

// Every camera of the sample shown: the image window with cameras 5, 1
// and 2, the rear view and the line scan.
void ShowEveryCamera() {
  CurrentSet = 1;
  CameraBrightness.fill(0);
  CameraContrast.fill(0);
  CameraShown = {1, 1, 0, 0, 1, 1, 1, 0};
  if (ImageWindowOpenFlags.digitalImage != 1) {
    ViewerOptions.digitizedImageWindowRect = {960, 300, 80, 420};
    CreateImageWindow();
    ImageWindowOpenFlags.digitalImage = 1;
  }
  ViewerOptions.linescanWindowRect = {400, 300, 1060, 60};
  CreateLinescanWindow();
  CreateBackViewWindow();
  QCoreApplication::processEvents();
}

void BM_StepSampleEveryCameraBesideDecode(benchmark::State& state) {
  UseSampleFolder(SampleDataFolder());
  ShowEveryCamera();
  ImgClearCache();
  const int tileW = ImageWindowClientWidth() / 3, tileH = ImageWindowClientHeight();
  const QSize rear = PictureWindowClientSize(PictureWindow::BackView);
  const QSize strip = PictureWindowClientSize(PictureWindow::LineScan);
  // The full-size stretch of the sample: its first 240 frames.
  const int32_t last = std::min<int32_t>(ImageLogTables[kLogCamera1].count, 230);
  auto start = [] {
    CurrentLogIndexes.fill(kFirstShownEntry);
    CurrentLogIndexes[kLogCamera7] = 0;
    CurrentImage = LogImageAt(kLogCamera1, kFirstShownEntry);
    StepOrRefreshImages(-1, 0, CurrentImage);
    QCoreApplication::processEvents();
  };
  start();
  using Clock = std::chrono::steady_clock;
  double stepSeconds = 0.0, decodeSeconds = 0.0;
  int64_t steps = 0;
  int32_t lastStrip = -1;
  // Steps that passed over a roadway camera's picture, and steps after
  // which the line-scan window did not hold the place the roadway cameras
  // show: both stay 0.
  int64_t skipped = 0, apart = 0;
  for (auto _ : state) {
    if (CurrentLogIndexes[kLogCamera1] >= last - 1) {
      start();
      lastStrip = -1;
    }
    const auto before = CurrentLogIndexes;
    const auto t0 = Clock::now();
    StepOrRefreshImages(0, 0, CurrentImage);
    QCoreApplication::processEvents();
    const auto t1 = Clock::now();
    std::vector<DecodeJob> pictures;
    for (int log : {kLogCamera5, kLogCamera1, kLogCamera2})
      pictures.push_back({ImageFilePath(log, 1, LogImageAt(log, CurrentLogIndexes[size_t(log)])), tileW, tileH});
    pictures.push_back({ImageFilePath(kLogCamera6, 1, LogImageAt(kLogCamera6, CurrentLogIndexes[kLogCamera6])),
                        rear.width(), rear.height()});
    const int32_t s = CurrentLogIndexes[kLogCamera7];
    if (s != lastStrip) {
      const std::string full = ImageFilePath(kLogCamera7, 1, LogImageAt(kLogCamera7, s));
      const bool thumbnailFirst = LinescanLoadOrder(ViewerOptions.linescanWindowsUseThumbnailsIfPresentChoice, 1)[0] == 'T';
      pictures.push_back({thumbnailFirst ? LinescanThumbnailPath(full) : full, strip.width(), strip.height()});
      lastStrip = s;
    }
    DecodeSide(pictures);
    const auto t2 = Clock::now();
    stepSeconds += std::chrono::duration<double>(t1 - t0).count();
    decodeSeconds += std::chrono::duration<double>(t2 - t1).count();
    ++steps;
    int32_t place = INT32_MAX;
    for (int log : {kLogCamera5, kLogCamera1, kLogCamera2}) {
      if (CurrentLogIndexes[size_t(log)] - before[size_t(log)] > 1) ++skipped;
      place = std::min(place, LogImageAt(log, CurrentLogIndexes[size_t(log)]));
    }
    if (!(LinescanImageRange[0] <= place && place <= LinescanImageRange[1])) ++apart;
  }
  KillTimer(MainWindowHandle, 26);
  state.counters["skipped_steps"] = double(skipped);
  state.counters["apart_steps"] = double(apart);
  if (steps > 0 && stepSeconds > 0 && decodeSeconds > 0) {
    state.counters["steps_per_s"] = double(steps) / stepSeconds;
    state.counters["decode_only_per_s"] = double(steps) / decodeSeconds;
    state.counters["over_decode_pct"] = (stepSeconds / decodeSeconds - 1.0) * 100.0;
  }
  CameraShown = {1, 1, 0, 0, 1, 0, 0, 0};
}
BENCHMARK(BM_StepSampleEveryCameraBesideDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The same steps with every camera of the sample shown, counted rather than
// timed: one iteration of exactly `steps` steps from the third entry, with
// no decode beside them, for an instruction counter to run twice, at 40
// and at 80 steps (valgrind --tool=callgrind build/bench/korvane_bench
// --benchmark_filter=Counted/40/, then /80/; --separate-threads=yes gives
// the GUI thread's own count in the file ending -01): the difference of the
// two counts over 40 is what a step costs, whatever the machine's load.
void BM_StepSampleEveryCameraCounted(benchmark::State& state) {
  UseSampleFolder(SampleDataFolder());
  ShowEveryCamera();
  ImgClearCache();
  const int steps = int(state.range(0));
  for (auto _ : state) {
    CurrentLogIndexes.fill(kFirstShownEntry);
    CurrentLogIndexes[kLogCamera7] = 0;
    CurrentImage = LogImageAt(kLogCamera1, kFirstShownEntry);
    StepOrRefreshImages(-1, 0, CurrentImage);
    QCoreApplication::processEvents();
    for (int k = 0; k < steps; ++k) {
      StepOrRefreshImages(0, 0, CurrentImage);
      QCoreApplication::processEvents();
    }
  }
  KillTimer(MainWindowHandle, 26);
  state.counters["entry_reached"] = double(CurrentLogIndexes[kLogCamera1]);
  CameraShown = {1, 1, 0, 0, 1, 0, 0, 0};
}
BENCHMARK(BM_StepSampleEveryCameraCounted)->Arg(40)->Arg(80)->Iterations(1)->Unit(benchmark::kMillisecond);

// The sample's DATA folder again, its files linked, with sixteen times as
// many files in set 1's folder: the sample's own and fifteen times as many
// others beside them (pictures of other runs), as a long survey's set
// folder holds.
const std::string& LargeSetDataFolder() {
  static const std::string folder = [] {
    const std::string sample = SampleDataFolder();
    const std::string root = (std::filesystem::temp_directory_path() / "kvbench-stepping-large").string() + "/";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    const std::string data = root + "DATA/";
    std::filesystem::copy(sample, data,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::create_hard_links);
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(data + "1")) files += e.is_regular_file() ? 1 : 0;
    for (int k = 0; k < 15 * files; ++k) {
      char name[64];
      std::snprintf(name, sizeof name, "1/other_%06d.jpg", k);
      std::FILE* f = std::fopen((data + name).c_str(), "wb");
      if (!f) std::abort();
      std::fclose(f);
    }
    return data;
  }();
  return folder;
}


// Stepping with every camera of the sample shown, as above, over the
// sample's set folder and over the same set in a folder of sixteen times as
// many files, in turns of 40 steps each in every iteration: the counter
// "ratio" is the large folder's time over the sample's (goal: at most 1.25,
// a step costs the same whatever the folder holds).
void BM_StepSampleInSixteenTimesLargerSetFolder(benchmark::State& state) {
  const std::string small = SampleDataFolder(), large = LargeSetDataFolder();
  ShowEveryCamera();
  constexpr int kSteps = 40;
  using Clock = std::chrono::steady_clock;
  auto run = [](const std::string& data) {
    UseSampleFolder(data);
    ImgClearCache();
    CurrentLogIndexes.fill(kFirstShownEntry);
    CurrentLogIndexes[kLogCamera7] = 0;
    CurrentImage = LogImageAt(kLogCamera1, kFirstShownEntry);
    StepOrRefreshImages(-1, 0, CurrentImage);
    QCoreApplication::processEvents();
    const auto t0 = Clock::now();
    for (int k = 0; k < kSteps; ++k) {
      StepOrRefreshImages(0, 0, CurrentImage);
      QCoreApplication::processEvents();
    }
    return std::chrono::duration<double>(Clock::now() - t0).count();
  };
  double smallSeconds = 0.0, largeSeconds = 0.0;
  for (auto _ : state) {
    smallSeconds += run(small);
    largeSeconds += run(large);
  }
  KillTimer(MainWindowHandle, 26);
  state.counters["ms_per_step_sample"] = smallSeconds / double(state.iterations() * kSteps) * 1e3;
  state.counters["ms_per_step_large"] = largeSeconds / double(state.iterations() * kSteps) * 1e3;
  state.counters["ratio"] = smallSeconds > 0 ? largeSeconds / smallSeconds : 0.0;
  CameraShown = {1, 1, 0, 0, 1, 0, 0, 0};
}
BENCHMARK(BM_StepSampleInSixteenTimesLargerSetFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Runs the event loop for ms milliseconds.
void RunLoop(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

void BM_KeyboardPlayAt25ms(benchmark::State& state) {
  MakePictures();
  CurrentSet = 1;
  CameraBrightness.fill(0);
  CameraContrast.fill(0);
  CameraShown = {1, 1, 0, 0, 1, 0, 0, 0};
  if (ImageWindowOpenFlags.digitalImage != 1) {
    ViewerOptions.digitizedImageWindowRect = {960, 300, 80, 420};
    CreateImageWindow();
    ImageWindowOpenFlags.digitalImage = 1;
    QCoreApplication::processEvents();
  }
  constexpr int kWindowMs = 1000;
  int64_t steps = 0, ticks = 0;
  for (auto _ : state) {
    // The baseline: what a bare timer of the same interval ticks.
    int n = 0;
    QTimer bare;
    bare.setInterval(kPlayIntervalMinMs);
    QObject::connect(&bare, &QTimer::timeout, [&n] { ++n; });
    bare.start();
    RunLoop(kWindowMs);
    bare.stop();
    ticks += n;
    // Keyboard play over the same time, from the third entry (the tiling
    // shows the first two as missing, and the stepping looks for a missing
    // picture again where it stood).
    ShowEntry(kFirstShownEntry);
    PlaybackSteps = PlaybackValues{};
    PlaybackStopFlags = {0, 0};
    PlaybackState.intervalMs = kPlayIntervalMinMs;
    DigitizePanelKeyProc(kVkSpace);
    RunLoop(kWindowMs);
    DigitizePanelKeyProc(kVkSpace);
    steps += CurrentLogIndexes[kLogCamera1] - kFirstShownEntry;
  }
  const double seconds = double(state.iterations()) * kWindowMs / 1000.0;
  if (seconds > 0 && ticks > 0) {
    state.counters["play_steps_per_s"] = double(steps) / seconds;
    state.counters["bare_ticks_per_s"] = double(ticks) / seconds;
    state.counters["ticks_stepped_pct"] = double(steps) / double(ticks) * 100.0;
  }
}
BENCHMARK(BM_KeyboardPlayAt25ms)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
