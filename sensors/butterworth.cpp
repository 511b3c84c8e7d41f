#include "sensors/butterworth.h"

#include <cmath>
#include <complex>

namespace kv {

namespace {

// This filter's own value of pi, kept as the survey machines have it.
constexpr double kPi = 3.14159265358;
constexpr double kTwoPi = 6.28318530716;
constexpr double kRealTolerance = 1e-10;

using Complex = std::complex<double>;

// (a + ib) / (c + id) written out, as the design has always divided.
Complex Divide(Complex x, Complex y) {
  const double d = y.real() * y.real() + y.imag() * y.imag();
  return {(x.real() * y.real() + x.imag() * y.imag()) / d, (x.imag() * y.real() - x.real() * y.imag()) / d};
}

Complex Multiply(Complex x, Complex y) {
  return {x.real() * y.real() - x.imag() * y.imag(), x.real() * y.imag() + x.imag() * y.real()};
}

// The polynomial p (ascending powers, degree n - 1 so far) times (z - r).
void MultiplyByFactor(std::array<Complex, 4>& p, int degree, Complex r) {
  p[size_t(degree + 1)] = p[size_t(degree)];
  for (int k = degree; k >= 1; --k) p[size_t(k)] = p[size_t(k - 1)] - Multiply(r, p[size_t(k)]);
  p[0] = -Multiply(r, p[0]);
}

Complex EvaluateAt(const std::array<Complex, 4>& p, Complex z) {
  Complex v = p[3];
  for (int k = 2; k >= 0; --k) v = Multiply(v, z) + p[size_t(k)];
  return v;
}

}  // namespace

int DesignButterworthHighPass(double cutoff, ButterworthHighPassDesign& out) {
  if (!(cutoff >= 0.0 && cutoff < 0.5)) return -1;

  // The left-half-plane poles of the normalised prototype: 120, 180, 240 degrees.
  Complex poles[3];
  int n = 0;
  for (int i = 0; i < 6 && n < 3; ++i) {
    const double theta = double(i) * kPi / 3.0;
    if (std::cos(theta) < 0.0) poles[n++] = {std::cos(theta), std::sin(theta)};
  }
  if (n != 3) return -1;

  // Pre-warped analog cut-off, the high-pass poles w / p and three zeros at s = 0.
  const double warped = std::tan(cutoff * kPi) / kPi;
  const double w = kTwoPi * warped;
  Complex zeros[3];
  for (int i = 0; i < 3; ++i) {
    poles[i] = Divide(Complex(w, 0.0), poles[i]);
    zeros[i] = {0.0, 0.0};
  }
  // Bilinear transform z = (2 + s) / (2 - s).
  for (int i = 0; i < 3; ++i) {
    poles[i] = Divide(Complex(2.0, 0.0) + poles[i], Complex(2.0, 0.0) - poles[i]);
    zeros[i] = Divide(Complex(2.0, 0.0) + zeros[i], Complex(2.0, 0.0) - zeros[i]);
  }
  std::array<Complex, 4> num{Complex(1.0, 0.0)}, den{Complex(1.0, 0.0)};
  for (int i = 0; i < 3; ++i) {
    MultiplyByFactor(num, i, zeros[i]);
    MultiplyByFactor(den, i, poles[i]);
  }
  for (int k = 0; k < 4; ++k)
    if (std::fabs(num[size_t(k)].imag()) > kRealTolerance || std::fabs(den[size_t(k)].imag()) > kRealTolerance)
      return -1;

  // Unit gain at the Nyquist frequency, z = -1.
  const Complex ratio = Divide(EvaluateAt(num, {-1.0, 0.0}), EvaluateAt(den, {-1.0, 0.0}));
  out.gain = std::sqrt(ratio.real() * ratio.real() + ratio.imag() * ratio.imag());
  for (int k = 0; k < 4; ++k) {
    out.b[size_t(k)] = Divide(num[size_t(k)], den[3]).real();
    out.a[size_t(k)] = -Divide(den[size_t(k)], den[3]).real();
  }
  return 0;
}

int ApplyButterworthHighPass(const double* input, int count, double* output, double cutoff) {
  ButterworthHighPassDesign d;
  if (DesignButterworthHighPass(cutoff, d) != 0) return -1;
  const auto& b = d.b;
  const auto& a = d.a;
  double x1 = 0, x2 = 0, x3 = 0, y1 = 0, y2 = 0, y3 = 0;
  for (int i = 0; i < count; ++i) {
    const double x = input[i] / d.gain;
    const double y = b[3] * x + b[2] * x1 + b[1] * x2 + b[0] * x3 + a[2] * y1 + a[1] * y2 + a[0] * y3;
    output[i] = y;
    x3 = x2, x2 = x1, x1 = x;
    y3 = y2, y2 = y1, y1 = y;
  }
  return 0;
}

}  // namespace kv
