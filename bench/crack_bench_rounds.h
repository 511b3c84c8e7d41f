// The threshold rounds of the two crack-line passes on a picture, from a run
// of the passes alone after the same loading and brightness correction as
// the pipeline's, for the crack benchmarks' counters.
#pragma once

#include "crack/context.h"
#include "crack/crack_lines.h"
#include "crack/image.h"

#include <cstdlib>
#include <string>
#include <utility>

namespace kvbench {

// (darker rounds, brighter rounds)
inline std::pair<int, int> CrackThresholdRounds(const std::string& jpeg) {
  kv::CrackImageContext& c = kv::CrackContext;
  kv::InitCrackContext(c);
  if (kv::LoadCrackImage(c, jpeg) != 1) std::abort();
  kv::PreprocessCrackImage(c);
  kv::ResetCrackPlanes(c);
  kv::RemoveCrackPeaks(c);
  const int darker = kv::RunDarkerLinePass(c);
  for (int32_t y = 0; y < c.height; ++y)
    for (int32_t x = 0; x < c.width; ++x) c.Pixel(x, y)[0] = c.Pixel(x, y)[1];
  const int brighter = kv::RunBrighterLinePass(c);
  kv::FreeCrackContext(c);
  return {darker, brighter};
}

}  // namespace kvbench
