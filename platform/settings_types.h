// Value types of saved settings: window rectangles and positions as the
// options file stores them, and colours as red, green and blue.
#pragma once

#include <cstdint>

namespace kv {

struct SavedRect {
  int32_t width = 0, height = 0, x = 0, y = 0;
};

struct SavedPos {
  int32_t x = 0, y = 0;
};

struct SavedColor {
  int32_t red = 0, green = 0, blue = 0;
};

}  // namespace kv
