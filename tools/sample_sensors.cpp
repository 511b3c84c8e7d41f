#include "tools/sample_sensors.h"

#include <cmath>

namespace sample {

double IriPerFootOfAmplitude(double wavelengthFeet, double dx) {
  // Golden car (per unit sprung mass), driven at 80 km/h by the profile slope.
  const double k1 = 653.0, k2 = 63.3, mu = 0.15, c = 6.0, v = 72.9074;
  const double pi = 3.141592653589793;
  const double w = 2 * pi * v / wavelengthFeet;
  const std::complex<double> s(0.0, w);
  const std::complex<double> g = (c * s + k2) / (s * s + c * s + k2);  // sprung over unsprung
  const std::complex<double> unsprung = k1 / (mu * s * s + c * s + k2 + k1 - (c * s + k2) * g);
  const double gain = std::abs(unsprung * (g - 1.0));  // |sprung - unsprung| per unit slope
  // The slope is the mean of the last n slopes of one sample interval.
  int n = int(0.8202 / dx);
  n = n < 1 ? 1 : (n > 9 ? 9 : n);
  const double smooth = std::abs(std::sin(pi * n * dx / wavelengthFeet) / (n * std::sin(pi * dx / wavelengthFeet)));
  // Slope amplitude of the sinusoid, its rectified mean (2 / pi), in/mi.
  return 2 * pi / wavelengthFeet * (2 / pi) * gain * smooth * 1000.0 * 63.36;
}

double TextureOfPattern(int a) {
  // Steps alternate +2a, -2a counts; twice the sample deviation over the
  // 120 steps of a window, with the window's mean of 119 of them.
  const double n = 120.0;
  const double step = 2.0 * a * kLaserInchPerCount;
  const double mean = step / n;
  const double sum = n * step * step + n * mean * mean;
  return 2.0 * std::sqrt(sum / (n - 1));
}

}  // namespace sample
