// The one working context of the crack detectors: the line-scan picture of
// the image being processed, at a third of its size, its painted-line boxes,
// sealed-crack points and width histograms, and the paths of its result
// files. Plain C++ over FreeImage, without Qt.
//
// Pixels are 3 bytes, in FreeImage's 24-bit memory order: channel 0 blue,
// 1 green, 2 red. The detectors use the three channels as working planes of
// one picture; after PreprocessCrackImage all three hold the same grey value
// in 5..250, so 0..4 and 251..255 are free to serve as marks.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct FIBITMAP;

namespace kv {

inline constexpr int32_t kCrackBoxCapacity = 100;  // at most 99 are stored
inline constexpr int32_t kCrackBoxLimit = 99;

struct CrackImageContext {
  int32_t width = 0;   // pixels per row of the working picture
  int32_t stride = 0;  // bytes per row, always 3 x width
  int32_t height = 0;
  std::unique_ptr<uint8_t[]> pixels;  // height x stride bytes, top row first
  FIBITMAP* bitmap = nullptr;         // only while a picture is being converted

  std::string whiteLinesPath;    // "_white_lines.txt"
  std::string crackPixelsPath;   // "_crack_pixels.txt"
  std::string crackLengthPath;   // "_crack_lenght.txt"
  std::string sealedPixelsPath;  // "_sealed_crack_pixels.txt"
  std::string sealedLengthPath;  // "_sealed_crack_length.txt"

  int32_t crackCounter = 0;  // crack segments traced so far in this picture
  int32_t initialised = 0;

  // The painted-line rectangles, inclusive pixel bounds.
  std::array<int32_t, kCrackBoxCapacity> boxLeft{}, boxRight{}, boxTop{}, boxBottom{};
  int32_t boxCount = 0;

  // The sealed-crack points, sealedCount of each.
  std::vector<int32_t> sealedX, sealedY;
  int32_t sealedCount = 0;
  int32_t sealedLengthH = 0, sealedLengthV = 0;

  // Crack pixel counts by gap 1 to 9.
  std::array<int32_t, 16> widthHistV{}, widthHistH{};

  uint8_t* Pixel(int32_t x, int32_t y) { return pixels.get() + size_t(y) * size_t(stride) + size_t(x) * 3; }
  const uint8_t* Pixel(int32_t x, int32_t y) const {
    return pixels.get() + size_t(y) * size_t(stride) + size_t(x) * 3;
  }
  bool HasPixels() const { return pixels != nullptr && width > 0 && height > 0; }
};

// The context every stage of the crack pipeline works on.
extern CrackImageContext CrackContext;

// Ready for a picture: no pixels, bitmap or paths, no boxes or sealed
// points, both histograms zero, initialised 1.
void InitCrackContext(CrackImageContext& context);
// Frees the pixels, the bitmap held and the sealed points.
void FreeCrackContext(CrackImageContext& context);

}  // namespace kv
