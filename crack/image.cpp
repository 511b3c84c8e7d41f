/*
 * Loads a picture at a third of its size into the context, evens out its brightness, and supplies
 * the region fill and the drawing for the detectors. LoadCrackImage goes through LoadImageFile and
 * leaves unpadded 24-bit rows in the context; PreprocessCrackImage then measures the brightness on
 * a blurred channel and writes one corrected grey to all three. GrowRegion and MeasureRegion are
 * two views of one fill, which changes the bytes it visits. SaveCrackMap draws into the working
 * picture itself, so whatever reads the pixels afterwards sees the boxes and points.
 */
#include "crack/image.h"

#include "crack/sealed_cracks.h"
#include "imaging/image_lib.h"
#include "platform/files.h"

#include <FreeImage.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

// The detectors take channel 0 for blue, as FreeImage keeps 24-bit pixels
// on this platform.
static_assert(FI_RGBA_BLUE == 0 && FI_RGBA_GREEN == 1 && FI_RGBA_RED == 2, "24-bit pixels must be blue, green, red");

namespace kv {

namespace {

constexpr unsigned kRedMask = 0xFF0000, kGreenMask = 0x00FF00, kBlueMask = 0x0000FF;

// Clamped as an int before narrowing: 200 at gain 2 is 400, which as a byte would wrap to 144.
uint8_t Clamp5To250(int v) { return uint8_t(v < 5 ? 5 : (v > 250 ? 250 : v)); }

void DropPixels(CrackImageContext& c) {
  c.pixels.reset();
  c.width = c.height = c.stride = 0;
}

}  // namespace

// The declared sides are filled in as soon as the header is read, so a caller gets them for a
// picture refused by its size too; they stay 0 when no header could be read. The bitmap returned
// is the caller's to unload.
FIBITMAP* LoadImageFile(const std::string& path, int flags, int64_t* declaredWidth, int64_t* declaredHeight) {
  if (declaredWidth) *declaredWidth = 0;
  if (declaredHeight) *declaredHeight = 0;
  const std::string found = FindPathNoCase(path);
  struct stat st{};
  if (::stat(found.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  FREE_IMAGE_FORMAT format = FreeImage_GetFileType(found.c_str(), 0);
  if (format == FIF_UNKNOWN) format = FreeImage_GetFIFFromFilename(found.c_str());
  if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format)) return nullptr;
  // The header first: a picture that claims more pixels than the program
  // takes (a damaged file can claim gigabytes) is refused before its pixels
  // are allocated. A format whose header cannot be read alone is refused too.
  if (!FreeImage_FIFSupportsNoPixels(format)) return nullptr;
  FIBITMAP* header = FreeImage_Load(format, found.c_str(), flags | FIF_LOAD_NOPIXELS);
  if (!header) return nullptr;
  const int64_t width = FreeImage_GetWidth(header), height = FreeImage_GetHeight(header);
  if (declaredWidth) *declaredWidth = width;
  if (declaredHeight) *declaredHeight = height;
  const bool accepted = ImgSidesAccepted(width, height);
  FreeImage_Unload(header);
  if (!accepted) return nullptr;
  return FreeImage_Load(format, found.c_str(), flags);
}

int LoadCrackImage(CrackImageContext& c, const std::string& path, int64_t* declaredWidth, int64_t* declaredHeight) {
  FIBITMAP* loaded = LoadImageFile(path, 0, declaredWidth, declaredHeight);
  if (c.bitmap) FreeImage_Unload(c.bitmap);
  c.bitmap = nullptr;
  FIBITMAP* scaled = nullptr;
  if (loaded) {
    // Whole division: 4000 by 1001 becomes 1333 by 333. A side under 3 gives 0, so no scaled
    // picture is made and the load answers 0.
    const unsigned w = FreeImage_GetWidth(loaded) / 3, h = FreeImage_GetHeight(loaded) / 3;
    if (w > 0 && h > 0) scaled = FreeImage_Rescale(loaded, int(w), int(h), FILTER_BOX);
    FreeImage_Unload(loaded);
  }
  if (scaled) {
    c.bitmap = FreeImage_ConvertTo24Bits(scaled);
    FreeImage_Unload(scaled);
  }
  // The previous picture goes whether or not this one loads, so that no
  // later stage works on it by mistake.
  DropPixels(c);
  if (!c.bitmap) return 0;
  const unsigned w = FreeImage_GetWidth(c.bitmap), h = FreeImage_GetHeight(c.bitmap);
  bool ok = w > 0 && h > 0 && w <= unsigned(std::numeric_limits<int32_t>::max() / 3) &&
            h <= unsigned(std::numeric_limits<int32_t>::max());
  if (ok) {
    c.width = int32_t(w);
    c.height = int32_t(h);
    c.stride = 3 * c.width;
    c.pixels.reset(new (std::nothrow) uint8_t[size_t(c.stride) * size_t(c.height)]);
    ok = c.pixels != nullptr;
  }
  // TRUE puts the top row first, and a stride of 3 x width leaves no padding, so the loop below
  // can treat the buffer as plain bytes.
  if (ok)
    FreeImage_ConvertToRawBits(c.pixels.get(), c.bitmap, c.stride, 24, kRedMask, kGreenMask, kBlueMask, TRUE);
  FreeImage_Unload(c.bitmap);
  c.bitmap = nullptr;
  if (!ok) {
    DropPixels(c);
    return 0;
  }
  uint8_t* p = c.pixels.get();
  const size_t n = size_t(c.stride) * size_t(c.height);
  // 0 becomes 1 and 251 to 255 become 250, so none of those values occurs in a freshly loaded
  // picture.
  for (size_t i = 0; i < n; ++i) p[i] = p[i] == 0 ? 1 : (p[i] > 250 ? 250 : p[i]);
  return 1;
}

// Blurs channel 0 alone, in two one-dimensional passes with running sums, so the work per pixel
// does not grow with the radius. Each pass cuts the fraction off. With radius 1 the row 10, 20, 40
// starts at 10 + 10 + 20 = 40, giving 13; adding 40 and taking off 10 makes 70, giving 23.
void BoxBlur(CrackImageContext& c, int radius) {
  if (radius < 1 || !c.HasPixels()) return;
  const int32_t w = c.width, h = c.height;
  const int d = 2 * radius + 1;
  std::vector<uint8_t> divide(size_t(256) * size_t(d));
  // The largest sum is 255 x d, below the table's 256 x d entries: 2805 of 2816 for radius 5.
  for (size_t s = 0; s < divide.size(); ++s) divide[s] = uint8_t(s / size_t(d));
  // Horizontal sums of each row, the edge columns repeated.
  std::vector<uint8_t> across(size_t(w) * size_t(h));
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* row = c.Pixel(0, y);
    auto at = [&](int64_t x) { return int(row[size_t(std::clamp<int64_t>(x, 0, w - 1)) * 3]); };
    int sum = 0;
    for (int k = -radius; k <= radius; ++k) sum += at(k);
    uint8_t* out = &across[size_t(y) * size_t(w)];
    for (int32_t x = 0; x < w; ++x) {
      out[x] = divide[size_t(sum)];
      sum += at(int64_t(x) + radius + 1) - at(int64_t(x) - radius);
    }
  }
  // Vertical sums of those, one running sum per column, the edge rows repeated.
  auto line = [&](int64_t y) { return &across[size_t(std::clamp<int64_t>(y, 0, h - 1)) * size_t(w)]; };
  std::vector<int> sums(size_t(w), 0);
  for (int k = -radius; k <= radius; ++k) {
    const uint8_t* r = line(k);
    for (int32_t x = 0; x < w; ++x) sums[size_t(x)] += r[x];
  }
  for (int32_t y = 0; y < h; ++y) {
    // The sums are fed from across, so rows already overwritten here do not flow back into the
    // blur.
    uint8_t* row = c.Pixel(0, y);
    const uint8_t* entering = line(int64_t(y) + radius + 1);
    const uint8_t* leaving = line(int64_t(y) - radius);
    for (int32_t x = 0; x < w; ++x) {
      row[size_t(x) * 3] = divide[size_t(sums[size_t(x)])];
      sums[size_t(x)] += entering[x] - leaving[x];
    }
  }
}

// Column 0 gets 1.3, falling to about 1.004 at column 69. The middle keeps that last value because
// g carries over, and towards the right edge it rises again to about 1.296. Below 140 columns the
// right slope wins where the two overlap.
std::vector<float> CrackBorderGains(int32_t width) {
  std::vector<float> gains(size_t(std::max<int32_t>(width, 0)));
  float g = 1.0f;
  for (int32_t j = 0; j < width; ++j) {
    if (j < 70) g = float(1.0 + 0.3 * (1.0 - double(j) / 70.0));
    if (j > width - 70) g = float(1.0 + 0.3 * (1.0 - double(width - j) / 70.0));
    gains[size_t(j)] = g;
  }
  return gains;
}

void ApplyCrackBorderGain(CrackImageContext& c) {
  if (!c.HasPixels()) return;
  const std::vector<float> gains = CrackBorderGains(c.width);
  for (int32_t y = 0; y < c.height; ++y) {
    uint8_t* p = c.Pixel(0, y);
    for (int32_t x = 0; x < c.width; ++x, p += 3) {
      const float g = gains[size_t(x)];
      p[0] = Clamp5To250(int(float(p[0]) * g));
      p[1] = Clamp5To250(int(float(p[1]) * g));
    }
  }
}

float CrackContrastGain(const CrackImageContext& c) {
  if (!c.HasPixels()) return 1.0f;
  int largest = 0, smallest = 255;
  for (int32_t y = 0; y < c.height; ++y) {
    const uint8_t* p = c.Pixel(0, y);
    for (int32_t x = 0; x < c.width; ++x, p += 3) {
      largest = std::max(largest, int(p[0]));
      smallest = std::min(smallest, int(p[0]));
    }
  }
  // For values from 50 to 200 the bounds are 60 and 170, so the mean covers 61 to 169 and leaves
  // out the extremes; a mean of 100 then gives a gain of 1.5.
  const int upper = int(largest * 0.85), lower = int(smallest * 1.2);
  int64_t sum = 0, count = 0;
  for (int32_t y = 0; y < c.height; ++y) {
    const uint8_t* p = c.Pixel(0, y);
    for (int32_t x = 0; x < c.width; ++x, p += 3)
      if (lower < p[0] && p[0] < upper) {
        sum += p[0];
        ++count;
      }
  }
  // A picture of one or two close levels has no value between the bounds:
  // its values pass unchanged.
  if (count == 0) return 1.0f;
  // Cannot be zero: each counted value lies above lower, which is at least 0.
  const int64_t mean = sum / count;
  return float(150.0 / double(mean));
}

void ApplyCrackContrastGain(CrackImageContext& c, float gain) {
  if (!c.HasPixels()) return;
  for (int32_t y = 0; y < c.height; ++y) {
    uint8_t* p = c.Pixel(0, y);
    for (int32_t x = 0; x < c.width; ++x, p += 3) p[0] = p[2] = p[1] = Clamp5To250(int(float(p[1]) * gain));
  }
}

// The blur touches channel 0 only and the border gain corrects channels 0 and 1. The contrast gain
// is then measured on the blurred channel 0 but applied to the unblurred channel 1, whose result
// fills all three.
void PreprocessCrackImage(CrackImageContext& c) {
  BoxBlur(c, 5);
  ApplyCrackBorderGain(c);
  ApplyCrackContrastGain(c, CrackContrastGain(c));
}

namespace {

constexpr int kFrontierSize = 200;
constexpr int kFrontierFull = 199;

struct FillResult {
  int reached = 0;  // pixels queued beyond the seed
  int taken = 0;    // pixels taken from the frontiers, the seed among them
};

// Spreads to the 8 neighbours ring by ring between two fixed arrays, without recursion. Visited
// pixels are left at value - 1, so a second call at the same pixel with the same value finds
// nothing. The box starts as the seed's position and is therefore set even when nothing is filled.
FillResult Fill(CrackImageContext& c, int32_t x, int32_t y, int channel, uint8_t value, int32_t box[4]) {
  box[0] = box[2] = x;
  box[1] = box[3] = y;
  FillResult r;
  if (!c.HasPixels() || channel < 0 || channel > 2 || x < 0 || y < 0 || x >= c.width || y >= c.height) return r;
  uint8_t* seed = c.Pixel(x, y) + channel;
  if (*seed != value) return r;
  const uint8_t filled = uint8_t(value - 1);
  *seed = filled;
  struct Point {
    int32_t x, y;
  };
  Point a[kFrontierSize], b[kFrontierSize];
  Point* frontier = a;
  Point* next = b;
  int count = 1;
  frontier[0] = {x, y};
  static constexpr int kDx[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
  static constexpr int kDy[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
  for (;;) {
    int queued = 0;
    for (int i = 0; i < count; ++i) {
      const Point p = frontier[i];
      box[0] = std::min(box[0], p.x);
      box[1] = std::min(box[1], p.y);
      box[2] = std::max(box[2], p.x);
      box[3] = std::max(box[3], p.y);
      ++r.taken;
      for (int k = 0; k < 8 && queued < kFrontierSize; ++k) {
        const int32_t nx = p.x + kDx[k], ny = p.y + kDy[k];
        if (nx < 0 || ny < 0 || nx >= c.width || ny >= c.height) continue;
        uint8_t* q = c.Pixel(nx, ny) + channel;
        if (*q != value) continue;
        *q = filled;
        next[queued++] = {nx, ny};
      }
      // From 199 queued points the rest of the ring is passed over, so it is missing from taken
      // and from the box. In a fill that does not stop here, taken is reached + 1: a region of 3
      // pixels gives 3 and 2.
      if (queued >= kFrontierFull) break;
    }
    r.reached += queued;
    if (queued == 0) break;
    std::swap(frontier, next);
    count = queued;
  }
  return r;
}

}  // namespace

int GrowRegion(CrackImageContext& c, int32_t x, int32_t y, int channel, uint8_t value, int32_t& left, int32_t& top,
               int32_t& right, int32_t& bottom) {
  int32_t box[4];
  const FillResult r = Fill(c, x, y, channel, value, box);
  left = box[0];
  top = box[1];
  right = box[2];
  bottom = box[3];
  return r.reached;
}

int MeasureRegion(CrackImageContext& c, int32_t x, int32_t y, int channel, uint8_t value) {
  int32_t box[4];
  return Fill(c, x, y, channel, value, box).taken;
}

namespace {

void Paint(CrackImageContext& c, int64_t x, int64_t y, int red, int green, int blue) {
  if (x < 0 || y < 0 || x >= c.width || y >= c.height) return;
  uint8_t* p = c.Pixel(int32_t(x), int32_t(y));
  // A negative colour leaves its channel as it is.
  if (blue >= 0) p[0] = uint8_t(blue);
  if (green >= 0) p[1] = uint8_t(green);
  if (red >= 0) p[2] = uint8_t(red);
}

// Keeps 1 as the lower bound because DrawCrackLine also paints the column to the left.
int32_t HoldInside(int32_t v, int32_t size) {
  if (v < 1) v = 1;
  if (v >= size) v = size - 1;
  return v;
}

}  // namespace

void DrawCrackLine(CrackImageContext& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int red, int green,
                   int blue) {
  if (!c.HasPixels()) return;
  x1 = HoldInside(x1, c.width);
  x2 = HoldInside(x2, c.width);
  y1 = HoldInside(y1, c.height);
  y2 = HoldInside(y2, c.height);
  red = std::min(red, 255);
  green = std::min(green, 255);
  blue = std::min(blue, 255);
  const int64_t dx = int64_t(x2) - x1, dy = int64_t(y2) - y1;
  auto point = [&](int64_t x, int64_t y) {
    Paint(c, x, y, red, green, blue);
    Paint(c, x - 1, y, red, green, blue);
  };
  // Steep lines step by row and need y1 <= y2, otherwise no step runs. The strict comparison also
  // means dy is not 0 in the division.
  if (std::llabs(dy) > std::llabs(dx)) {
    for (int64_t y = y1; y <= y2; ++y) point(x1 + dx * (y - y1) / dy, y);
  } else if (x1 < x2) {
    // From (10, 20) to (14, 22) the columns 10 to 14 get the rows 20, 20, 21, 21 and 22.
    for (int64_t x = x1; x <= x2; ++x) point(x, y1 + dy * (x - x1) / dx);
  } else {
    // Right to left the last column is left out.
    for (int64_t x = x1; x > x2; --x) point(x, y1 + dy * (x - x1) / dx);
  }
}

void DrawThickRectangle(CrackImageContext& c, int32_t left, int32_t top, int32_t right, int32_t bottom, int red,
                        int green, int blue) {
  for (int32_t i = 0; i < 3; ++i) {
    DrawCrackLine(c, left + i, top + i, left + i, bottom - i, red, green, blue);
    DrawCrackLine(c, right - i, top + i, right - i, bottom - i, red, green, blue);
    DrawCrackLine(c, left + i, top + i, right - i, top + i, red, green, blue);
    DrawCrackLine(c, left + i, bottom - i, right - i, bottom - i, red, green, blue);
  }
}

void DrawWhiteLineBoxes(CrackImageContext& c) {
  // Held to the array size, so the count cannot lead the loop past the box arrays.
  const int32_t n = std::clamp<int32_t>(c.boxCount, 0, kCrackBoxCapacity);
  for (int32_t i = 0; i < n; ++i) {
    const size_t k = size_t(i);
    DrawThickRectangle(c, c.boxLeft[k], c.boxTop[k], c.boxRight[k], c.boxBottom[k], 255, 0, 255);
  }
}

void DrawSealedCrackPoints(CrackImageContext& c) {
  if (!c.HasPixels()) return;
  // The shortest of the count and the two vectors decides, so x and y are read only in pairs.
  const size_t n = std::min({size_t(std::max<int32_t>(c.sealedCount, 0)), c.sealedX.size(), c.sealedY.size()});
  for (size_t i = 0; i < n; ++i) {
    const int32_t x = c.sealedX[i], y = c.sealedY[i];
    if (x < 0 || y < 0 || x >= c.width || y >= c.height) continue;
    Paint(c, x, y, 0, 255, 0);
    if (x >= 1) Paint(c, x - 1, y, 0, 255, 0);
    if (y >= 1) Paint(c, x, y - 1, 0, 255, 0);
    if (x >= 1 && y >= 1) Paint(c, x - 1, y - 1, 0, 255, 0);
  }
}

void SaveCrackMap(CrackImageContext& c, const std::string& path) {
  DrawWhiteLineBoxes(c);
  DrawSealedCrackPoints(c);
  // Called before the pixel test, so it runs even when there is no picture to save.
  WriteSealedCrackFiles(c);
  if (!c.HasPixels()) return;
  const FREE_IMAGE_FORMAT format = FreeImage_GetFIFFromFilename(path.c_str());
  if (format == FIF_UNKNOWN) return;
  FIBITMAP* map = FreeImage_ConvertFromRawBits(c.pixels.get(), c.width, c.height, c.stride, 24, kRedMask,
                                               kGreenMask, kBlueMask, TRUE);
  if (!map) return;
  // Saved beside the target first, so that a failed save leaves the old map.
  const std::string target = FindPathNoCase(path);
  std::string temp;
  const int fd = CreateTempBeside(target, temp);
  // Only the name is needed: the descriptor is closed at once and FreeImage_Save opens the file
  // again by its path.
  if (fd >= 0) {
    ::close(fd);
    // The rename runs only after a successful save, and when either fails the temporary is
    // removed.
    if (!FreeImage_Save(format, map, temp.c_str(), 0) || !RenameFile(temp, target)) RemoveFile(temp);
  }
  FreeImage_Unload(map);
}

}  // namespace kv
