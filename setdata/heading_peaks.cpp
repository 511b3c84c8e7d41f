// The heading peaks of the gyro curve files: one pass over the smoothed
// curve with a small state machine per excursion.
#include "setdata/heading_peaks.h"

#include "setdata/services.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

constexpr float kBand = 0.25f;               // a value of exactly +-0.25 is inside
constexpr int32_t kSeparation = 10;          // samples between a top and its valley
constexpr float kNoValley = 999999.875f;     // no valley seen yet
constexpr float kNoBackPeak = -999999.875f;  // no back peak seen yet

enum class Mode { None, Positive, Negative };

}  // namespace

void ExtractPeaks(const float* in, float* out, int32_t n) {
  if (n <= 0) return;
  float maxValue = 0.0f, minValue = 0.0f;
  int32_t maxIndex = 0, minIndex = 0;
  float valley = kNoValley, backPeak = kNoBackPeak, drop = 0.0f;
  Mode mode = Mode::None;
  // The mode of the first (finite) sample; it is visited again below.
  for (int32_t i = 0; i < n; ++i) {
    if (!std::isfinite(in[i])) continue;
    if (in[i] > kBand) {
      mode = Mode::Positive;
      maxValue = in[i];
    } else if (in[i] < -kBand) {
      mode = Mode::Negative;
      minValue = in[i];
    }
    maxIndex = minIndex = i;
    break;
  }
  for (int32_t i = 0; i < n; ++i) {
    out[i] = 0.0f;
    const float v = in[i];
    if (!std::isfinite(v)) continue;  // a missing sample
    switch (mode) {
      case Mode::Positive:
        if (v <= kBand) {
          out[maxIndex] = maxValue;
          mode = Mode::None;
        } else if (v > maxValue) {
          maxValue = v;
          maxIndex = i;
        } else if (v >= valley) {
          if (v - valley > drop / 3.0f) {
            // The curve climbed back: the second hump is an excursion of its own.
            out[maxIndex] = maxValue;
            maxValue = v;
            maxIndex = i;
            valley = kNoValley;
            minValue = 0.0f;
            minIndex = i;
          }
        } else if (i - maxIndex > kSeparation) {
          valley = v;
          drop = maxValue - valley;
        }
        break;
      case Mode::Negative:
        if (v >= -kBand) {
          out[minIndex] = minValue;
          mode = Mode::None;
        } else if (v < minValue) {
          minValue = v;
          minIndex = i;
        } else if (v <= backPeak) {
          if (v - backPeak < drop / 3.0f) {  // drop is negative here
            out[minIndex] = minValue;
            minValue = v;
            minIndex = i;
            backPeak = kNoBackPeak;
            maxValue = 0.0f;
            maxIndex = i;
          }
        } else if (i - minIndex > kSeparation) {
          backPeak = v;
          drop = minValue - backPeak;
        }
        break;
      case Mode::None:
        if (v > kBand) {
          mode = Mode::Positive;
          maxValue = v;
          valley = kNoValley;
          maxIndex = minIndex = i;
          minValue = 0.0f;
        } else if (v < -kBand) {
          mode = Mode::Negative;
          minValue = v;
          backPeak = kNoBackPeak;
          maxIndex = minIndex = i;
          maxValue = 0.0f;
        }
        break;
    }
  }
  if (mode == Mode::Positive) out[maxIndex] = maxValue;
  else if (mode == Mode::Negative) out[minIndex] = minValue;
}

namespace {

int ExtractGyroPeaks() {
  const int32_t n = std::clamp(GyroCount, 0, GyroCapacity);
  ExtractPeaks(GyroSmoothCurve.data(), GyroCurve.data(), n);
  return 0;
}

}  // namespace

int ExtractHeadingPeaks() { return ExtractGyroPeaks(); }
int ExtractHeadingPeaks1500() { return ExtractGyroPeaks(); }

}  // namespace kv
