// The image log rebuild and the container splitting, each beside the bare
// file work it cannot do without, measured in the same run:
// - a camera's rebuild over a set with pictures in ten minute folders,
//   beside 350001 open-and-close existence tests of the same picture paths;
// - the splitting of 1000 and 10000 containers, beside reading each
//   container and writing its five pictures with the C library.
// The counter "ratio" is the quotient, the goal at most 1.5; the split's
// "us_per_container" should stay level from 1000 to 10000 containers. The
// split also deletes each container once it is out, and some file systems
// (ext4) slow down creating files right after deleting others:
// "ratio_to_copy_delete" compares with a copy that deletes as it goes.
#include "imagetools/containers.h"
#include "imagetools/enter_set_dialog.h"
#include "imagetools/log_rebuild.h"
#include "imagetools/services.h"
#include "platform/binary.h"
#include "platform/text.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "shell/settings.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace kv;
using ImagetoolsBenchClock = std::chrono::steady_clock;

void ImagetoolsBenchPut(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
  std::fclose(f);
}

double Seconds(ImagetoolsBenchClock::time_point since) { return std::chrono::duration<double>(ImagetoolsBenchClock::now() - since).count(); }

// Set 5 with camera-2 pictures at every other image of minutes 1 to 10.
std::string RebuildFolder() {
  const std::string root = (std::filesystem::temp_directory_path() / "kvbench-imagelog").string() + "/";
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root + "5");
  DataPath = root;
  PathMode = 0;
  CameraImageFolder[kLogCamera2] = root;
  for (int32_t image = 1800; image < 11 * 1800; image += 2) {
    const std::string path = ImageFilePath(kLogCamera2, 5, image);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ImagetoolsBenchPut(path, "\xff\xd8\xff\xd9");
  }
  return root;
}

void BM_RebuildImageLog(benchmark::State& state) {
  const std::string root = RebuildFolder();
  std::vector<std::string> paths;
  for (int32_t n = 0; n <= kRebuildLastImage; ++n) paths.push_back(ImageFilePath(kLogCamera2, 5, n));
  double rebuild = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    RebuildSet = 5;
    const auto start = ImagetoolsBenchClock::now();
    RebuildRightShoulderImageLog(1);
    rebuild += Seconds(start);
    ++runs;
  }
  const auto start = ImagetoolsBenchClock::now();
  int found = 0;
  for (const std::string& p : paths) {
    const int fd = ::open(p.c_str(), O_RDONLY);
    if (fd >= 0) {
      ++found;
      ::close(fd);
    }
  }
  const double probes = Seconds(start);
  if (std::filesystem::file_size(root + "5/log_2.005") != uintmax_t(found) * 80) std::abort();
  state.counters["pictures"] = found;
  state.counters["probes_ms"] = probes * 1e3;
  state.counters["ratio"] = rebuild / double(runs) / probes;
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_RebuildImageLog)->Unit(benchmark::kMillisecond)->Iterations(3);

constexpr int kPictureBytes = 2000;

// count containers of camera 3 of set 5, five pictures of kPictureBytes each.
void MakeContainers(const std::string& root, int32_t count) {
  std::string pictures(size_t(kContainerImages) * kPictureBytes, 'j');
  for (int32_t number = 0; number < count; ++number) {
    std::string header(kContainerHeaderBytes, '\0');
    auto* h = reinterpret_cast<uint8_t*>(header.data());
    for (int p = 0; p < kContainerImages; ++p) {
      le::PutI32(h, size_t(p) * 4, number * 5 + p);
      le::PutI32(h, 20 + size_t(p) * 4, kPictureBytes);
    }
    const std::string path = ContainerPath(root, 5, 3, number / kContainersPerFolder, number);
    if (number % kContainersPerFolder == 0) std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ImagetoolsBenchPut(path, header + pictures);
  }
}

// What the split cannot do without: each container read, its five pictures
// written where the split writes them; with deleting, each container then
// deleted, as the split deletes it.
double CopyContainers(const std::string& root, int32_t count, bool deleting) {
  std::vector<char> buffer(kContainerHeaderBytes + size_t(kContainerImages) * kPictureBytes);
  CameraImageFolder[kLogCamera3] = root;
  std::vector<std::string> outputs;
  for (int32_t number = 0; number < count; ++number)
    for (int p = 0; p < kContainerImages; ++p) outputs.push_back(ImageFilePath(kLogCamera3, 5, number * 5 + p));
  for (int32_t minute = 0; minute <= count * 5 / 1800; ++minute)
    std::filesystem::create_directories(root + "5/" + std::to_string(minute));
  const auto start = ImagetoolsBenchClock::now();
  for (int32_t number = 0; number < count; ++number) {
    const std::string container = ContainerPath(root, 5, 3, number / kContainersPerFolder, number);
    FILE* in = std::fopen(container.c_str(), "rb");
    if (!in || std::fread(buffer.data(), 1, buffer.size(), in) != buffer.size()) std::abort();
    std::fclose(in);
    for (int p = 0; p < kContainerImages; ++p) {
      FILE* out = std::fopen(outputs[size_t(number) * 5 + size_t(p)].c_str(), "wb");
      if (!out || std::fwrite(buffer.data() + kContainerHeaderBytes + size_t(p) * kPictureBytes, 1, kPictureBytes, out) !=
                      size_t(kPictureBytes))
        std::abort();
      if (std::fclose(out) != 0) std::abort();
    }
    if (deleting && std::remove(container.c_str()) != 0) std::abort();
  }
  return Seconds(start);
}

void BM_SplitContainers(benchmark::State& state) {
  const int32_t count = int32_t(state.range(0));
  const std::string root = (std::filesystem::temp_directory_path() / "kvbench-containers").string() + "/";
  DataPath = root;
  PathMode = 0;
  double split = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root + "5");
    MakeContainers(root, count);
    ::sync();  // the containers' own writing is not timed
    state.ResumeTiming();
    const auto start = ImagetoolsBenchClock::now();
    ExplodeImageContainers(5);
    split += Seconds(start);
    ++runs;
  }
  if (std::filesystem::file_size(root + "5/log_3.005") != uintmax_t(count) * 400) std::abort();
  double copy[2] = {0, 0};
  for (int deleting = 0; deleting < 2; ++deleting) {
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root + "5");
    MakeContainers(root, count);
    ::sync();
    copy[deleting] = CopyContainers(root, count, deleting == 1);
  }
  std::filesystem::remove_all(root);
  const double each = split / double(runs);
  state.counters["copy_ms"] = copy[0] * 1e3;
  state.counters["copy_delete_ms"] = copy[1] * 1e3;
  state.counters["us_per_container"] = each / count * 1e6;
  state.counters["ratio"] = each / copy[0];
  // The split beside the copy that also deletes each container as it goes:
  // what the file system makes of deleting and creating files in turn.
  state.counters["ratio_to_copy_delete"] = each / copy[1];
}
BENCHMARK(BM_SplitContainers)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
