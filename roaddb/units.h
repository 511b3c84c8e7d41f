// Number conversions shared by the road-section readers and the field text.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace kv {

// A double cut toward zero into 32 bits; values beyond the range give the
// nearest end and NaN gives 0, where a plain cast would be undefined.
inline int32_t TruncToInt32(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return int32_t(v);
}

// Feet read from a file as whole inches, cut toward zero. Lengths are
// written in feet with six decimals, so a whole number of inches comes back
// a few millionths short (100 inches: 8.333333 feet, 99.999996 inches); the
// tolerance of a ten-thousandth of an inch gives such a length back whole
// instead of losing an inch at every load.
inline int32_t FeetToInches(double feet) {
  double inches = feet * 12.0;
  return TruncToInt32(inches + (inches >= 0 ? 1e-4 : -1e-4));
}

}  // namespace kv
