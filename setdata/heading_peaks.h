// The peak of every left and right excursion of a smoothed heading
// deviation curve (degrees), for the gyro curve files of the set data.
#pragma once

#include <cstdint>

namespace kv {

// Fills out[0..n-1] with the peak of each excursion of in[] beyond the dead
// band of +-0.25 degree, each at its own sample, and 0 everywhere else. A
// second hump of one excursion (a fall of more than 10 samples after the
// top, then a climb by more than a third of that fall) is an excursion of
// its own. A value that is not finite is a missing sample: its output is 0
// and the excursion around it goes on as if it were not there.
void ExtractPeaks(const float* in, float* out, int32_t n);

// GyroCurve (the first result array of the gyro curves) = the peak of each
// excursion of GyroSmoothCurve beyond +-0.25 degree, 0 elsewhere; the 500 ft
// and the 1500 ft heading curve writers call them. Return 0.
int ExtractHeadingPeaks();
int ExtractHeadingPeaks1500();

}  // namespace kv
