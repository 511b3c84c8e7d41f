// The camera pictures of the sample: cameras 1, 2 and 5 of each set, a
// picture per image over every record of the set (images its image-distance
// table holds), each showing its camera, set and time code, with the image
// logs the van writes beside them: 1920 x 1080 over the first records, 640 x
// 360 after them. Camera 2 runs a frame behind for a stretch, and one
// picture of camera 5 is missing. Each camera tints the scene its own
// colour (1 red, 2 green, 5 blue). The pictures are plain drawings that
// compress well, encoded side by side.
#include "tools/sample.h"

#include "platform/binary.h"
#include "platform/text.h"
#include "roaddb/timecode.h"
#include "setdata/services.h"

#include <turbojpeg.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace sample {

namespace {

constexpr int kFullWidth = 1920, kFullHeight = 1080;
constexpr int kSmallDivide = 3;  // the small pictures are a third across
constexpr int kCameras[] = {1, 2, 5};

// A 5 x 7 font of the characters the labels use.
const char* Glyph(char c) {
  switch (c) {
    case '0': return "01110100011001110101110011000101110";
    case '1': return "00100011000010000100001000010001110";
    case '2': return "01110100010000100010001000100011111";
    case '3': return "11111000100010000010000011000101110";
    case '4': return "00010001100101010010111110001000010";
    case '5': return "11111100001111000001000011000101110";
    case '6': return "00110010001000011110100011000101110";
    case '7': return "11111000010001000100010000100001000";
    case '8': return "01110100011000101110100011000101110";
    case '9': return "01110100011000101111000010001001100";
    case ':': return "00000011000110000000011000110000000";
    case 'C': return "01110100011000010000100001000101110";
    case 'A': return "01110100011000111111100011000110001";
    case 'M': return "10001110111010110101100011000110001";
    case 'S': return "01111100001000001110000010000111110";
    case 'E': return "11111100001000011110100001000011111";
    case 'T': return "11111001000010000100001000010000100";
    default: return "00000000000000000000000000000000000";
  }
}

// An RGB picture of w x h.
struct Pixels {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  Pixels(int width, int height) : w(width), h(height), rgb(size_t(width) * height * 3) {}
};

void Fill(Pixels& p, int x0, int y0, int x1, int y1, uint8_t r, uint8_t g, uint8_t b) {
  for (int y = std::max(0, y0); y < std::min(p.h, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(p.w, x1); ++x) {
      uint8_t* q = &p.rgb[size_t(y * p.w + x) * 3];
      q[0] = r;
      q[1] = g;
      q[2] = b;
    }
}

void Text(Pixels& p, int x, int y, const std::string& text, int scale) {
  for (char c : text) {
    const char* g = Glyph(c);
    for (int row = 0; row < 7; ++row)
      for (int col = 0; col < 5; ++col)
        if (g[row * 5 + col] == '1')
          Fill(p, x + col * scale, y + row * scale, x + (col + 1) * scale, y + (row + 1) * scale, 20, 20, 20);
    x += 6 * scale;
  }
}

// The scene of a camera: sky, verge and the road running to the horizon,
// at full size (divide 1) or a part of it across and down.
Pixels Scene(int camera, int set, int divide) {
  Pixels p(kFullWidth / divide, kFullHeight / divide);
  const int W = p.w, H = p.h;
  const int horizon = H * 2 / 5;
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      uint8_t* q = &p.rgb[size_t(y * W + x) * 3];
      if (y < horizon) {
        q[0] = uint8_t(120 + y * 60 / horizon);
        q[1] = uint8_t(160 + y * 50 / horizon);
        q[2] = uint8_t(230 - set * 10);
      } else {
        // The road narrows towards the horizon; the camera looks left, ahead or right.
        const double depth = double(y - horizon) / (H - horizon);
        const double centre = W / 2.0 + (camera == 5 ? 500 : camera == 2 ? -500 : 0) * depth / divide;
        const double halfWidth = (40 + depth * 900) / divide;
        const double d = std::abs(x - centre);
        if (d < halfWidth) {
          const bool line = std::abs(d - halfWidth * 0.9) < (4 + depth * 10) / divide ||
                            (d < (3 + depth * 8) / divide && (y * divide / 40) % 2);
          const uint8_t v = line ? 235 : uint8_t(90 + 20 * depth);
          q[0] = q[1] = q[2] = v;
        } else {
          q[0] = uint8_t(70 + 30 * depth);
          q[1] = uint8_t(120 + 20 * depth);
          q[2] = uint8_t(50);
        }
      }
    }
  }
  // Each camera's own tint over the common scene, so that a print or a
  // picture of the window shows which camera lies where.
  const int tint[3] = {camera == 1 ? 255 : 0, camera == 2 ? 255 : 0, camera == 5 ? 255 : 0};
  for (size_t i = 0; i < p.rgb.size(); ++i) p.rgb[i] = uint8_t((p.rgb[i] * 3 + tint[i % 3]) / 4);
  return p;
}

bool SamplePicturesMakeDir(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST; }

struct Picture {
  int camera;
  int32_t image;
  std::string path;
  bool small;
};

bool WritePicture(tjhandle tj, const Pixels& scene, const Picture& pic, int set) {
  Pixels p = scene;
  const std::string label = "CAM " + std::to_string(pic.camera) + " SET " + std::to_string(set);
  const int scale = pic.small ? 8 / kSmallDivide : 8, at = 40 / (pic.small ? kSmallDivide : 1);
  Fill(p, at, at, at + 17 * 6 * scale + at, at + 2 * 7 * scale + 2 * at, 255, 255, 255);
  Text(p, at + at / 2, at + at / 2, label, scale);
  Text(p, at + at / 2, at + at / 2 + 7 * scale + 3 * scale, kv::TimeCodeOf(pic.image), scale);
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  if (tjCompress2(tj, p.rgb.data(), p.w, p.w * 3, p.h, TJPF_RGB, &jpeg, &size, TJSAMP_420, 50, TJFLAG_FASTDCT) != 0)
    return false;
  const bool ok = WriteFile(pic.path, std::string(reinterpret_cast<const char*>(jpeg), size));
  tjFree(jpeg);
  return ok;
}

std::string LogBytes(const std::vector<int32_t>& images, int set) {
  std::string bytes(images.size() * 80, '\0');
  auto* p = reinterpret_cast<uint8_t*>(bytes.data());
  for (size_t i = 0; i < images.size(); ++i) {
    uint8_t* r = p + i * 80;
    kv::le::PutI32(r, 0, set);
    kv::le::PutI32(r, 4, images[i]);
    kv::le::PutI32(r, 8, int32_t(i));
    kv::le::PutI32(r, 48, 3);
    kv::le::PutI32(r, 52, 1);
  }
  return bytes;
}

}  // namespace

std::vector<int32_t> PicturedFrames(int32_t firstRecordImage, int32_t lastRecordImage) {
  std::vector<int32_t> frames;
  for (int32_t i = 0; i < kv::ImageDistanceCount; ++i) {
    const kv::ImageDistanceEntry& e = kv::ImageDistanceTable[size_t(i)];
    if (!kv::IsBreakEntry(e) && e.image >= firstRecordImage - 10 && e.image <= lastRecordImage + 10 &&
        (frames.empty() || e.image > frames.back()))
      frames.push_back(e.image);
  }
  return frames;
}

bool WriteCameraPictures(const std::string& dataFolder, int set, int32_t firstRecordImage, int32_t lastRecordImage,
                         size_t fullSizeFrames) {
  const std::vector<int32_t> frames = PicturedFrames(firstRecordImage, lastRecordImage);
  if (frames.empty()) return false;
  const std::string setFolder = dataFolder + std::to_string(set) + "/";
  std::vector<Picture> pictures;
  bool ok = true;
  for (int camera : kCameras) {
    std::vector<int32_t> images;
    for (size_t k = 0; k < frames.size(); ++k) {
      int32_t image = frames[k];
      // Camera 2 runs a frame behind for a stretch of twenty frames.
      if (camera == 2 && k >= 100 && k < 120) {
        if (k == 100) continue;
        image = frames[k - 1];
      }
      images.push_back(image);
      const std::string folder = setFolder + std::to_string(image / 1800) + "/";
      ok = ok && SamplePicturesMakeDir(folder);
      if (camera == 5 && set == 1 && k == 30) continue;  // the van lost this picture
      std::string digits;
      for (char c : kv::TimeCodeOf(image))
        if (c != ':') digits += c;
      pictures.push_back(
          {camera, image, folder + kv::Format("%03d%s%d.jpg", set, digits.c_str(), camera), k >= fullSizeFrames});
    }
    const char* base = camera == 1 ? "log_road" : camera == 2 ? "log_2" : "log_5";
    ok = ok && WriteFile(setFolder + kv::Format("%s.%03d", base, set), LogBytes(images, set));
  }
  if (!ok) return false;
  const Pixels scenes[2][3] = {{Scene(1, set, 1), Scene(2, set, 1), Scene(5, set, 1)},
                               {Scene(1, set, kSmallDivide), Scene(2, set, kSmallDivide), Scene(5, set, kSmallDivide)}};
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  const unsigned workers = std::max(2u, std::min(8u, std::thread::hardware_concurrency()));
  std::vector<std::thread> threads;
  for (unsigned w = 0; w < workers; ++w) {
    threads.emplace_back([&] {
      tjhandle tj = tjInitCompress();
      for (size_t i = next++; i < pictures.size() && tj && !failed; i = next++) {
        const Picture& pic = pictures[i];
        const Pixels& scene = scenes[pic.small ? 1 : 0][pic.camera == 1 ? 0 : pic.camera == 2 ? 1 : 2];
        if (!WritePicture(tj, scene, pic, set)) failed = true;
      }
      if (!tj) failed = true;
      if (tj) tjDestroy(tj);
    });
  }
  for (std::thread& t : threads) t.join();
  return !failed;
}

}  // namespace sample
