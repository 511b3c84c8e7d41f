// The quarter-car step over a long profile (about 40 miles at the sample's
// interval) beside a bare 4 x 4 state-transition loop over the same samples
// in the same run. "ratio" is the step's throughput over the bare loop's;
// the step (slope, 250 mm smoothing, transition, rectified output) should
// keep at least half of it.
#include "sensors/quarter_car.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace {

using namespace kv;

constexpr double kDx = 1.00125 / 12;

const std::vector<double>& SensorsIriBenchProfile() {
  static const std::vector<double> samples = [] {
    std::vector<double> p(2'500'000);
    uint32_t seed = 12345;
    for (size_t i = 0; i < p.size(); ++i) {
      seed = seed * 1664525u + 1013904223u;
      p[i] = 10.0 * std::sin(double(i) * 0.01) + double(seed >> 28) - 7.5;
    }
    return p;
  }();
  return samples;
}

double RunStep(const std::vector<double>& p) {
  double sum = 0;
  for (double h : p) sum += StepIriLwp(h, kDx);
  return sum;
}

// The state transition alone: Z = ST Z + PR h, nothing else.
double RunBare(const std::vector<double>& p) {
  const auto& st = IriCoefficients.ST;
  const auto& pr = IriCoefficients.PR;
  double z[4] = {0, 0, 0, 0};
  double sum = 0;
  for (double h : p) {
    double n[4];
    for (int i = 0; i < 4; ++i) n[i] = h * pr[i] + st[i][0] * z[0] + st[i][1] * z[1] + st[i][2] * z[2] + st[i][3] * z[3];
    for (int i = 0; i < 4; ++i) z[i] = n[i];
    sum += z[0];
  }
  return sum;
}

void SensorsIriBenchPrepare() {
  ComputeIriCoefficients(kDx);
  ResetIriState(IriLwpState);
  InitIriFilterLwp(kDx);
}

void BM_StepIriLwpBesideBareTransition(benchmark::State& state) {
  const auto& p = SensorsIriBenchProfile();
  SensorsIriBenchPrepare();
  double stepSeconds = 0, bareSeconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(RunStep(p));
    const auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(RunBare(p));
    const auto t2 = std::chrono::steady_clock::now();
    stepSeconds += std::chrono::duration<double>(t1 - t0).count();
    bareSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const double samples = double(p.size()) * double(state.iterations());
  state.counters["step_samples_per_s"] = samples / stepSeconds;
  state.counters["bare_samples_per_s"] = samples / bareSeconds;
  state.counters["ratio"] = bareSeconds / stepSeconds;
}
BENCHMARK(BM_StepIriLwpBesideBareTransition)->Unit(benchmark::kMillisecond);

}  // namespace
