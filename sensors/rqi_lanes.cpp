#include "sensors/rqi_lanes.h"

namespace kv {

void RqiWindowLanes::Reset(size_t n) {
  for (auto& fields : band)
    for (std::vector<double>& f : fields) f.assign(n, 0.0);
  elevation.assign(n, 0.0);
  inches.assign(n, 0.0);
  count.assign(n, 0.0);
  zeroSign.assign(n, 1.0);
}

void RqiWindowLanes::Take(size_t i, const RqiBandFilterBank& coefficients, RqiBandFilterBank& bank,
                          RqiWindowStatValues& stats) const {
  bank = coefficients;
  for (size_t k = 0; k < 3; ++k) {
    const std::vector<double>* f = band[k];
    RqiBand& b = bank.bands[k];
    b.highPass.w1 = f[kHighW1][i];
    b.highPass.w2 = f[kHighW2][i];
    b.highPass.u1 = f[kHighU1][i];
    b.lowPass.w1 = f[kLowW1][i];
    b.lowPass.w2 = f[kLowW2][i];
    b.lowPass.u1 = f[kLowU1][i];
    b.output = f[kOutput][i];
    stats.sum[k] = f[kSum][i];
    stats.sumSquares[k] = f[kSquares][i];
  }
  stats.count = count[i];
  stats.elevation = elevation[i];
}

namespace {

#if defined(__GNUC__)
#define KV_INLINE inline __attribute__((always_inline))
#else
#define KV_INLINE inline
#endif

// One band over windows lo .. hi - 1: the same expressions as
// RqiFilterStep, term for term, so that the rounding is the same.
KV_INLINE void StepBand(const RqiFilterCoefficients& hc, const RqiFilterCoefficients& lc, const double* __restrict x,
                        double* __restrict hw1, double* __restrict hw2, double* __restrict hu1, double* __restrict lw1,
                        double* __restrict lw2, double* __restrict lu1, double* __restrict output,
                        double* __restrict sum, double* __restrict squares, size_t lo, size_t hi) {
  const double hg = hc.g, hk2 = hc.k2, ha1 = hc.a1, ha2 = hc.a2, hk1 = hc.k1, hb1 = hc.b1;
  const double lg = lc.g, lk2 = lc.k2, la1 = lc.a1, la2 = lc.a2, lk1 = lc.k1, lb1 = lc.b1;
  for (size_t i = lo; i < hi; ++i) {
    const double xi = x[i];
    const double w1 = hw1[i], w2 = hw2[i], u1 = hu1[i];
    const double w = hg * xi - ha1 * w1 - ha2 * w2;
    const double y = w + hk2 * w1 + w2;
    const double u = y - hb1 * u1;
    const double h = u + hk1 * u1;
    hw2[i] = w1;
    hw1[i] = w;
    hu1[i] = u;
    const double v1 = lw1[i], v2 = lw2[i], q1 = lu1[i];
    const double lw = lg * h - la1 * v1 - la2 * v2;
    const double ly = lw + lk2 * v1 + v2;
    const double lu = ly - lb1 * q1;
    const double o = lu + lk1 * q1;
    lw2[i] = v1;
    lw1[i] = lw;
    lu1[i] = lu;
    output[i] = o;
    sum[i] += o;
    squares[i] += o * o;
  }
}

KV_INLINE void StepLanes(RqiWindowLanes& lanes, size_t lo, size_t hi, bool zero, double zeroValue, double value,
                         const RqiBandFilterBank& coefficients) {
  double* __restrict elevation = lanes.elevation.data();
  double* __restrict count = lanes.count.data();
  const double* __restrict sign = lanes.zeroSign.data();
  // Each window's elevation first, then band by band over all windows.
  if (zero) {
    for (size_t i = lo; i < hi; ++i) elevation[i] += zeroValue * sign[i] / 1000.0;
  } else {
    for (size_t i = lo; i < hi; ++i) elevation[i] += value / 1000.0;
  }
  for (size_t i = lo; i < hi; ++i) count[i] += 1.0;
  // The elevation in inches, as x = elevation * 12 of a lone window.
  double* __restrict x = lanes.inches.data();
  for (size_t i = lo; i < hi; ++i) x[i] = elevation[i] * 12.0;
  for (size_t k = 0; k < 3; ++k) {
    std::vector<double>* f = lanes.band[k];
    StepBand(coefficients.bands[k].highPass.c, coefficients.bands[k].lowPass.c, x,
             f[RqiWindowLanes::kHighW1].data(), f[RqiWindowLanes::kHighW2].data(),
             f[RqiWindowLanes::kHighU1].data(), f[RqiWindowLanes::kLowW1].data(), f[RqiWindowLanes::kLowW2].data(),
             f[RqiWindowLanes::kLowU1].data(), f[RqiWindowLanes::kOutput].data(), f[RqiWindowLanes::kSum].data(),
             f[RqiWindowLanes::kSquares].data(), lo, hi);
  }
}

}  // namespace

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
// Wider vectors where the processor has them; none of the variants fuses a
// multiply with an add, so every one rounds as the plain code does.
__attribute__((target_clones("avx512f", "avx2", "default")))
#endif
void StepRqiWindowLanes(RqiWindowLanes& lanes, size_t lo, size_t hi, bool zero, double zeroValue, double value,
                        const RqiBandFilterBank& coefficients) {
  StepLanes(lanes, lo, hi, zero, zeroValue, value, coefficients);
}

}  // namespace kv
