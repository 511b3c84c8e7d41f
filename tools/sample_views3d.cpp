// What the 360-degree view and the 3D pavement camera of set 1 show: the
// panoramas of camera 8 (every 15th frame over the first records, one of
// them grey) with their log, a height file of camera C for the first
// line-scan strips, the set's 3D_Camera.opt, and the set's options turned
// to a van with a 3D camera.
#include "tools/sample.h"

#include "platform/binary.h"
#include "platform/text.h"
#include "graphs/camera3d.h"
#include "roaddb/timecode.h"

#include <turbojpeg.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <vector>

namespace sample {

namespace {

constexpr int kPanoramaWidth = 1024;
constexpr int kPanoramaHeight = 512;
constexpr int32_t kFirstPanorama = 1800;
constexpr int32_t kLastPanorama = 2250;
constexpr int32_t kPanoramaEvery = 15;
constexpr int32_t kGreyPanorama = 1815;
constexpr int kHeightFiles = 6;

bool SampleViews3dMakeDir(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST; }

std::string FileName(int set, int32_t image, const char* ending) {
  std::string digits;
  for (char c : kv::TimeCodeOf(image))
    if (c != ':') digits += c;
  return std::to_string(image / 1800) + "/" + kv::Format("%03d%s%s", set, digits.c_str(), ending);
}

// A panorama: sky above, road below, a band of coloured posts turning with
// the frame, so that each picture differs.
bool WritePanorama(tjhandle tj, const std::string& path, int32_t image, bool grey) {
  const int w = kPanoramaWidth, h = kPanoramaHeight, channels = grey ? 1 : 3;
  std::vector<unsigned char> px(size_t(w) * h * channels);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool sky = y < h / 2;
      const int post = ((x + image * 7) / 64) % 4;
      const bool band = y > h / 2 - 40 && y < h / 2 && (x + image * 7) % 64 < 12;
      int r = sky ? 110 + y / 4 : 70 + (y - h / 2) / 6, g = sky ? 160 + y / 6 : 70, b = sky ? 230 : 75;
      if (band) {
        r = post == 0 ? 230 : 40;
        g = post == 1 ? 200 : 50;
        b = post == 2 ? 220 : 60;
      }
      unsigned char* p = px.data() + (size_t(y) * w + size_t(x)) * channels;
      if (grey) {
        p[0] = (unsigned char)((r * 30 + g * 59 + b * 11) / 100);
      } else {
        p[0] = (unsigned char)r;
        p[1] = (unsigned char)g;
        p[2] = (unsigned char)b;
      }
    }
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  if (tjCompress2(tj, px.data(), w, w * channels, h, grey ? TJPF_GRAY : TJPF_RGB, &jpeg, &size,
                  grey ? TJSAMP_GRAY : TJSAMP_420, 70, TJFLAG_FASTDCT) != 0)
    return false;
  const bool ok = WriteFile(path, std::string(reinterpret_cast<const char*>(jpeg), size));
  tjFree(jpeg);
  return ok;
}

// A height image of 160 lines: the road 800 units away, two ruts deeper
// and cracks where nothing was measured.
std::string HeightFile(int k) {
  constexpr int kLines = 160;
  std::string bytes(kv::kCamera3DLineBytes * kLines, '\0');
  auto* p = reinterpret_cast<uint8_t*>(bytes.data());
  for (int line = 0; line < kLines; ++line) {
    uint8_t* rec = p + size_t(line) * kv::kCamera3DLineBytes;
    for (int j = 0; j < 1536; ++j) {
      const double u1 = (j - 420) / 120.0, u2 = (j - 1110) / 120.0;
      double v = 800.0 + 20.0 * std::sin((j + line * 3 + k * 11) / 37.0);
      if (std::fabs(u1) < 1.0) v += 90.0 * (1.0 - u1 * u1);
      if (std::fabs(u2) < 1.0) v += 60.0 * (1.0 - u2 * u2);
      const bool crack = std::abs(j - (700 + line / 2 + k * 5)) < 3;
      kv::le::PutI32(rec, 8 + 4 * size_t(j), crack ? 0 : int32_t(std::lround(v)));
    }
  }
  return bytes;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

bool WriteViews3D(const std::string& dataFolder) {
  const int set = 1;
  const std::string setFolder = dataFolder + "1/";
  bool ok = true;
  // Camera 8.
  tjhandle tj = tjInitCompress();
  if (!tj) return false;
  std::string log;
  int32_t k = 0;
  for (int32_t image = kFirstPanorama; image <= kLastPanorama && ok; image += kPanoramaEvery, ++k) {
    ok = SampleViews3dMakeDir(setFolder + std::to_string(image / 1800)) &&
         WritePanorama(tj, setFolder + FileName(set, image, "8.jpg"), image, image == kGreyPanorama);
    std::string rec(80, '\0');
    auto* r = reinterpret_cast<uint8_t*>(rec.data());
    kv::le::PutI32(r, 0, set);
    kv::le::PutI32(r, 4, image);
    kv::le::PutI32(r, 8, k);
    log += rec;
  }
  tjDestroy(tj);
  ok = ok && WriteFile(setFolder + "log_8.001", log);
  // Camera C: a height file for each of the first line-scan strips.
  const std::string strips = ReadAll(setFolder + "log_7.001");
  for (int i = 0; ok && i < kHeightFiles && size_t(i + 1) * 80 <= strips.size(); ++i) {
    const int32_t frame = kv::le::GetI32(reinterpret_cast<const uint8_t*>(strips.data()) + size_t(i) * 80, 4);
    ok = WriteFile(setFolder + FileName(set, frame, "C.3dc"), HeightFile(i));
  }
  ok = ok && WriteFile(setFolder + "3D_Camera.opt",
                       "3DCameraOptions\r\n1536 480 1 1 0 0 0 0 0 0 0 0 0\r\nmm lines frame\r\n600 2 2\r\n");
  // The van carried the 3D camera on set 1.
  std::string options = ReadAll(setFolder + "options.set");
  const size_t at = options.find("i3d_camera 0");
  if (at == std::string::npos) return false;
  options.replace(at, 12, "i3d_camera 1");
  return ok && WriteFile(setFolder + "options.set", options);
}

}  // namespace sample
