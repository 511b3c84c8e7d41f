// The third-order Butterworth high-pass over a whole series, for removing
// the long wavelengths of a longitudinal profile (the profiler
// certification comparison runs it forwards and backwards).
//
// Every call designs the filter afresh from its cut-off (analog prototype
// poles, pre-warping, bilinear transform, the transfer function expanded
// into polynomials, unit gain at the Nyquist frequency) and runs the
// recursion from rest, so nothing carries from one call to the next.
#pragma once

#include <array>

namespace kv {

// Filters count values of input into output (both owned by the caller, the
// input left as it is). cutoff is the cut-off as a fraction of the sample
// rate, 0 (the output is the input) up to but not including 0.5. Returns
// 0 when filtered, -1 for a cut-off out of range or not a number, or a
// design that did not come out real; on -1 the output is untouched.
int ApplyButterworthHighPass(const double* input, int count, double* output, double cutoff);

// The recursion that ApplyButterworthHighPass runs, in ascending powers of
// z: output(i) = b3 x(i) + b2 x(i-1) + b1 x(i-2) + b0 x(i-3)
//              + a2 y(i-1) + a1 y(i-2) + a0 y(i-3), with x = input / gain.
struct ButterworthHighPassDesign {
  std::array<double, 4> b{};
  std::array<double, 4> a{};
  double gain = 1.0;
};
// 0 designed, -1 as ApplyButterworthHighPass.
int DesignButterworthHighPass(double cutoff, ButterworthHighPassDesign& out);

}  // namespace kv
