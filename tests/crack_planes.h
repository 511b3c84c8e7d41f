// Hand-made crack pictures for the crack detection's tests.
#pragma once

#include "crack/context.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace kvtest {

// The context made ready for a w x h picture of v in every byte: with the
// marks the detectors use, nothing is marked.
inline void Plane(kv::CrackImageContext& c, int32_t w, int32_t h, uint8_t v = 100) {
  kv::InitCrackContext(c);
  c.width = w;
  c.height = h;
  c.stride = 3 * w;
  c.pixels.reset(new uint8_t[size_t(c.stride) * size_t(h)]);
  std::memset(c.pixels.get(), v, size_t(c.stride) * size_t(h));
}

// One line of "_crack_pixels.txt": segment number, column, row, flag (1 a
// darker line) and width.
struct CrackPixelLine {
  int number = 0, x = 0, y = 0, flag = 0, width = 0;
};
// Every line of the text; a line not of five numbers is a test failure.
inline std::vector<CrackPixelLine> ParseCrackPixels(const std::string& text) {
  std::vector<CrackPixelLine> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    CrackPixelLine w;
    if (std::sscanf(line.c_str(), "%d\t%d\t%d\t%d\t%d", &w.number, &w.x, &w.y, &w.flag, &w.width) == 5)
      out.push_back(w);
    else
      ADD_FAILURE() << "a line not of five numbers: " << line;
  }
  return out;
}

}  // namespace kvtest
