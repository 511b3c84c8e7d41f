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

// A saved window rectangle made usable on a screen: a width or height below
// 1, and a left or top below 1 or beyond the screen's size less 100, become 100.
inline SavedRect FitSavedWindowRect(SavedRect r, int screenWidth, int screenHeight) {
  if (r.width < 1) r.width = 100;
  if (r.height < 1) r.height = 100;
  if (r.x < 1 || r.x > screenWidth - 100) r.x = 100;
  if (r.y < 1 || r.y > screenHeight - 100) r.y = 100;
  return r;
}

}  // namespace kv
