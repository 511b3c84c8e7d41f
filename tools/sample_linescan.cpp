// The rear-view (camera 6) and line-scan (camera 7) pictures of the sample,
// with their logs, over the stretch of the roadway cameras: a rear picture
// per frame at 1920 x 1080, and every few frames a pavement strip of
// 4096 x 2048 with its thumbnail "7t.jpg", for some a crack picture
// "7c.jpg"; after the first records the rear pictures are 640 x 360 and
// the strips a quarter across and down. One full strip of set 1 is missing beside its thumbnail, and the
// strips of set 2 are stored upside down (its "flip_linescan.002"). Plain
// drawings that compress well, encoded side by side.
#include "tools/sample.h"

#include "platform/binary.h"
#include "platform/text.h"
#include "roaddb/timecode.h"
#include "setdata/services.h"

#include <turbojpeg.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace sample {

namespace {

constexpr int kSmallRearDivide = 3, kSmallStripDivide = 4;  // the pictures after the first records
constexpr int kStripEvery = 6;       // frames between two line-scan pictures
constexpr int kMissingStrip = 5;     // set 1's strip without its full picture
constexpr int kRearW = 1920, kRearH = 1080;
constexpr int kStripW = 4096, kStripH = 2048;
constexpr int kThumbW = 512;  // the thumbnails are an eighth of the strip
constexpr int kCrackW = 1024, kCrackH = 512;

struct Canvas {
  int w, h;
  std::vector<uint8_t> rgb;
  Canvas(int width, int height, uint8_t v) : w(width), h(height), rgb(size_t(width) * height * 3, v) {}
  void Fill(int x0, int y0, int x1, int y1, uint8_t r, uint8_t g, uint8_t b) {
    for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(w, x1); ++x) {
        uint8_t* q = &rgb[size_t(y * w + x) * 3];
        q[0] = r;
        q[1] = g;
        q[2] = b;
      }
  }
};

// Digits and the colon of a 5 x 7 font, for the time codes.
const char* Digit(char c) {
  static const char* const digits[] = {
      "01110100011001110101110011000101110", "00100011000010000100001000010001110",
      "01110100010000100010001000100011111", "11111000100010000010000011000101110",
      "00010001100101010010111110001000010", "11111100001111000001000011000101110",
      "00110010001000011110100011000101110", "11111000010001000100010000100001000",
      "01110100011000101110100011000101110", "01110100011000101111000010001001100"};
  if (c >= '0' && c <= '9') return digits[c - '0'];
  if (c == ':') return "00000011000110000000011000110000000";
  return "00000000000000000000000000000000000";
}

void SampleLinescanText(Canvas& c, int x, int y, const std::string& text, int scale) {
  for (char ch : text) {
    const char* g = Digit(ch);
    for (int row = 0; row < 7; ++row)
      for (int col = 0; col < 5; ++col)
        if (g[row * 5 + col] == '1')
          c.Fill(x + col * scale, y + row * scale, x + (col + 1) * scale, y + (row + 1) * scale, 20, 20, 20);
    x += 6 * scale;
  }
}

// The view back along the road: sky, verge and the road narrowing away, at
// full size (divide 1) or a part of it across and down.
Canvas RearScene(int32_t image, int divide) {
  const int W = kRearW / divide, H = kRearH / divide;
  Canvas c(W, H, 0);
  const int horizon = H / 2;
  c.Fill(0, 0, W, horizon, 150, 180, 225);
  c.Fill(0, horizon, W, H, 90, 130, 60);
  const int band = std::max(2, 8 / divide);
  for (int y = horizon; y < H; y += band) {
    const int half = (30 + (y - horizon) * divide * 900 / (kRearH - kRearH / 2)) / divide;
    c.Fill(W / 2 - half, y, W / 2 + half, y + band, 100, 100, 100);
  }
  const int scale = std::max(2, 6 / divide), at = 30 / divide;
  c.Fill(at, at, at + 11 * 6 * scale + at, at + 7 * scale + at, 255, 255, 255);
  SampleLinescanText(c, at + at / 2, at + at / 2, kv::TimeCodeOf(image), scale);
  return c;
}

// The pavement strip at a scale of its full size (1 full, 4 the smaller):
// asphalt, the lane edge lines, a crack running across and the time code.
Canvas StripScene(int32_t image, int k, int divide, bool flipped) {
  const int w = kStripW / divide, h = kStripH / divide;
  Canvas c(w, h, 0);
  c.Fill(0, 0, w, h, 96, 96, 96);
  c.Fill(300 / divide, 0, 360 / divide, h, 235, 235, 235);
  c.Fill((kStripW - 360) / divide, 0, (kStripW - 300) / divide, h, 235, 235, 235);
  // Transverse marks every 512 rows show where two strips meet.
  for (int y = 0; y < kStripH; y += 512) c.Fill(0, y / divide, w, (y + 16) / divide + 1, 60, 60, 60);
  // A crack wandering across the strip.
  for (int x = 600; x < kStripW - 600; x += 32) {
    const int y = 600 + ((x / 32 + k * 7) % 23) * 24;
    c.Fill(x / divide, y / divide, (x + 32) / divide + 1, (y + 8) / divide + 1, 30, 30, 30);
  }
  const int scale = std::max(2, 24 / divide);
  SampleLinescanText(c, 500 / divide, (kStripH - 300) / divide, kv::TimeCodeOf(image), scale);
  if (flipped) {
    for (int y = 0; y < h / 2; ++y)
      std::swap_ranges(c.rgb.begin() + size_t(y) * w * 3, c.rgb.begin() + size_t(y + 1) * w * 3,
                       c.rgb.begin() + size_t(h - 1 - y) * w * 3);
  }
  return c;
}

// A picture reduced by a whole factor across and down, each pixel the mean
// of the block it stands for: a thumbnail as a camera makes it from its
// strip, with the strip's marks and time stamp at their reduced size.
Canvas Reduced(const Canvas& c, int factor) {
  Canvas out(c.w / factor, c.h / factor, 0);
  const int n = factor * factor;
  for (int y = 0; y < out.h; ++y)
    for (int x = 0; x < out.w; ++x) {
      int sum[3] = {0, 0, 0};
      for (int dy = 0; dy < factor; ++dy) {
        const uint8_t* q = &c.rgb[(size_t(y * factor + dy) * c.w + size_t(x) * factor) * 3];
        for (int dx = 0; dx < factor * 3; dx += 3)
          for (int ch = 0; ch < 3; ++ch) sum[ch] += q[dx + ch];
      }
      uint8_t* o = &out.rgb[(size_t(y) * out.w + x) * 3];
      for (int ch = 0; ch < 3; ++ch) o[ch] = uint8_t((sum[ch] + n / 2) / n);
    }
  return out;
}

// The crack picture: the crack found, black on white, at full size
// (divide 1) or a part of it across and down.
Canvas CrackScene(int k, bool flipped, int divide) {
  const int w = kCrackW / divide, h = kCrackH / divide;
  Canvas c(w, h, 255);
  const int d = kStripW / w;
  for (int x = 600; x < kStripW - 600; x += 32) {
    int y = (600 + ((x / 32 + k * 7) % 23) * 24) / d;
    if (flipped) y = h - 1 - y;
    c.Fill(x / d, y - 1, (x + 32) / d + 1, y + 2, 0, 0, 0);
  }
  return c;
}

struct Job {
  enum Kind { kRear, kStrip, kThumb, kCrack } kind;
  int32_t image;
  int k;
  std::string path;
  bool small;
};

bool Encode(tjhandle tj, const Canvas& c, const std::string& path) {
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  if (tjCompress2(tj, c.rgb.data(), c.w, c.w * 3, c.h, TJPF_RGB, &jpeg, &size, TJSAMP_420, 50, TJFLAG_FASTDCT) != 0)
    return false;
  const bool ok = WriteFile(path, std::string(reinterpret_cast<const char*>(jpeg), size));
  tjFree(jpeg);
  return ok;
}

std::string LogOf(const std::vector<int32_t>& images, int set) {
  std::string bytes(images.size() * 80, '\0');
  auto* p = reinterpret_cast<uint8_t*>(bytes.data());
  for (size_t i = 0; i < images.size(); ++i) {
    kv::le::PutI32(p + i * 80, 0, set);
    kv::le::PutI32(p + i * 80, 4, images[i]);
    kv::le::PutI32(p + i * 80, 8, int32_t(i));
  }
  return bytes;
}

bool SampleLinescanMakeDir(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST; }

}  // namespace

bool WriteRearAndLinescanPictures(const std::string& dataFolder, int set, int32_t firstRecordImage,
                                  int32_t lastRecordImage, size_t fullSizeFrames) {
  const std::vector<int32_t> frames = PicturedFrames(firstRecordImage, lastRecordImage);
  if (frames.empty()) return false;
  const std::string setFolder = dataFolder + std::to_string(set) + "/";
  const bool flipped = set == 2;
  auto name = [&](int32_t image, const char* ending) {
    std::string digits;
    for (char c : kv::TimeCodeOf(image))
      if (c != ':') digits += c;
    return setFolder + std::to_string(image / 1800) + "/" + kv::Format("%03d%s%s", set, digits.c_str(), ending);
  };
  std::vector<Job> jobs;
  std::vector<int32_t> rear, strips;
  bool ok = true;
  for (size_t i = 0; i < frames.size(); ++i) {
    const int32_t image = frames[i];
    ok = ok && SampleLinescanMakeDir(setFolder + std::to_string(image / 1800) + "/");
    const bool small = i >= fullSizeFrames;
    rear.push_back(image);
    jobs.push_back({Job::kRear, image, int(i), name(image, "6.jpg"), small});
    if (i % kStripEvery != 0) continue;
    const int k = int(strips.size());
    strips.push_back(image);
    if (!(set == 1 && k == kMissingStrip)) jobs.push_back({Job::kStrip, image, k, name(image, "7.jpg"), small});
    jobs.push_back({Job::kThumb, image, k, name(image, "7t.jpg"), small});
    if (k % 3 == 0) jobs.push_back({Job::kCrack, image, k, name(image, "7c.jpg"), small});
  }
  ok = ok && WriteFile(setFolder + kv::Format("log_6.%03d", set), LogOf(rear, set));
  ok = ok && WriteFile(setFolder + kv::Format("log_7.%03d", set), LogOf(strips, set));
  if (flipped) ok = ok && WriteFile(setFolder + kv::Format("flip_linescan.%03d", set), "1\r\n");
  if (!ok) return false;
  // The strips first: they take longest.
  std::stable_sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) {
    return (a.kind == Job::kStrip) > (b.kind == Job::kStrip);
  });
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  const unsigned workers = std::max(2u, std::min(4u, std::thread::hardware_concurrency()));
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < workers; ++t) {
    threads.emplace_back([&] {
      tjhandle tj = tjInitCompress();
      if (!tj) failed = true;
      for (size_t i = next++; i < jobs.size() && tj && !failed; i = next++) {
        const Job& j = jobs[i];
        bool done = false;
        switch (j.kind) {
          case Job::kRear: done = Encode(tj, RearScene(j.image, j.small ? kSmallRearDivide : 1), j.path); break;
          case Job::kStrip:
            done = Encode(tj, StripScene(j.image, j.k, j.small ? kSmallStripDivide : 1, flipped), j.path);
            break;
          case Job::kThumb:
            // Drawn at the thumbnail's own size the time stamp would come out
            // too large for it (its font has whole pixels): the strip reduced.
            done = Encode(
                tj, Reduced(StripScene(j.image, j.k, j.small ? kSmallStripDivide : 1, flipped), kStripW / kThumbW),
                j.path);
            break;
          case Job::kCrack: done = Encode(tj, CrackScene(j.k, flipped, j.small ? kSmallStripDivide : 1), j.path); break;
        }
        if (!done) failed = true;
      }
      if (tj) tjDestroy(tj);
    });
  }
  for (std::thread& t : threads) t.join();
  return !failed;
}

}  // namespace sample
