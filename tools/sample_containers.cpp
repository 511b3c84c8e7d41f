// Set 1's wheel-path pictures (cameras 3 and 4) as the van delivers them: in
// ".ima" containers of five pictures each under IMAGE3 and IMAGE4 of the
// set, not yet split into picture files and logs. They cover the frames of
// camera 1's log. The van's container counter stood at 700 when the set
// began, so the numbers run on into the second folder (1000 on). One
// picture of camera 3 was lost (its length 0).
#include "tools/sample.h"

#include "imagetools/containers.h"
#include "platform/binary.h"
#include "platform/files.h"
#include "platform/text.h"

#include <turbojpeg.h>

#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace sample {

namespace {

constexpr int kWidth = 320, kHeight = 240;
constexpr int32_t kFirstContainer = 700;
constexpr int kVariants = 10;

bool SampleContainersMakeDir(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST; }

// A down view of the pavement: grey with a fine texture, the wheel path's
// edge line on the camera's side and a crack whose place moves from picture
// to picture, so that pictures in a row look apart.
std::string PavementPicture(tjhandle tj, int camera, int variant) {
  std::vector<uint8_t> grey(size_t(kWidth) * kHeight);
  uint32_t noise = 12345u + uint32_t(camera * 100 + variant);
  const int crack = 40 + variant * 24;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      noise = noise * 1103515245u + 12345u;
      int v = 110 + int((noise >> 16) % 24);
      const int line = camera == 3 ? 20 : kWidth - 40;
      if (x >= line && x < line + 20) v = 225;
      if (std::abs(x - (crack + y / 8)) < 2) v = 50;
      grey[size_t(y) * kWidth + x] = uint8_t(v);
    }
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  if (tjCompress2(tj, grey.data(), kWidth, kWidth, kHeight, TJPF_GRAY, &jpeg, &size, TJSAMP_GRAY, 60, 0) != 0)
    return "";
  std::string bytes(reinterpret_cast<const char*>(jpeg), size);
  tjFree(jpeg);
  return bytes;
}

}  // namespace

bool WriteWheelPathContainers(const std::string& dataFolder) {
  constexpr int32_t set = 1;
  std::string log;
  if (!kv::ReadWholeFile(dataFolder + "1/log_road.001", log)) return false;
  std::vector<int32_t> frames;
  for (size_t at = 0; at + 80 <= log.size(); at += 80)
    frames.push_back(kv::le::GetI32(reinterpret_cast<const uint8_t*>(log.data()) + at, 4));
  tjhandle tj = tjInitCompress();
  if (!tj) return false;
  std::vector<std::string> pictures[2];
  for (int c = 0; c < 2; ++c)
    for (int v = 0; v < kVariants; ++v) pictures[c].push_back(PavementPicture(tj, 3 + c, v));
  tjDestroy(tj);
  bool ok = true;
  for (int camera = 3; camera <= 4 && ok; ++camera) {
    const std::string root = kv::Format("%s%d/IMAGE%d/", dataFolder.c_str(), set, camera);
    ok = SampleContainersMakeDir(root);
    for (size_t k = 0; k + 5 <= frames.size() && ok; k += 5) {
      const int32_t number = kFirstContainer + int32_t(k / 5);
      std::string header(kv::kContainerHeaderBytes, '\0'), data;
      auto* h = reinterpret_cast<uint8_t*>(header.data());
      for (int p = 0; p < 5; ++p) {
        const int32_t image = frames[k + size_t(p)];
        std::string picture = pictures[camera - 3][size_t(image % kVariants)];
        if (camera == 3 && number == kFirstContainer + 2 && p == 2) picture.clear();
        kv::le::PutI32(h, size_t(p) * 4, image);
        kv::le::PutI32(h, 20 + size_t(p) * 4, int32_t(picture.size()));
        data += picture;
      }
      const int32_t folder = number / kv::kContainersPerFolder;
      ok = SampleContainersMakeDir(root + std::to_string(folder)) &&
           WriteFile(kv::ContainerPath(dataFolder, set, camera, folder, number), header + data);
    }
  }
  return ok;
}

}  // namespace sample
