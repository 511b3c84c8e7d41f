// Hand-made crack pictures for the crack detection's tests.
#pragma once

#include "crack/context.h"

#include <cstdint>
#include <cstring>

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

}  // namespace kvtest
