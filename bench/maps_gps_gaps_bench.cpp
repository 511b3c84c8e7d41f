// GPS gap fixing of one gap holding 100, 1,000 and 10,000 gyro samples
// (one an image, the van turning steadily): the gap prepared from the
// current set's tables (the heading at its first fix, the samples found by
// bisection, their image distances), its 401 trials and its fill lines.
// Beside it, in the same run, the baseline: 401 bare DestinationPoint walks
// over the same samples. The counter "ratio" is gap fixing over baseline
// (goal: within 1.5, linear in the samples); "ns_per_sample" the fixing's
// time per sample and trial.
#include "maps/gps_gaps.h"
#include "setdata/geodesy.h"
#include "setdata/services.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace kv;
using MapsGpsGapsBenchClock = std::chrono::steady_clock;

constexpr int32_t kFirstImage = 1000;

// The tables of a set with a gap of samples + 1 images after its first fix.
void MapsGpsGapsBenchMakeSet(int32_t samples) {
  const int32_t last = kFirstImage + samples + 1;
  ImageDistanceCount = 0;
  for (int32_t f = kFirstImage - 1; f <= last + 1; ++f)
    ImageDistanceTable[size_t(ImageDistanceCount++)] = {f, (f - kFirstImage + 1) * 132};
  GyroCount = 0;
  for (int32_t f = kFirstImage - 1; f <= last + 1; ++f) {
    GyroEntry& g = GyroTable[size_t(GyroCount++)];
    g = GyroEntry{};
    g.image = f;
    g.heading1 = float(360.0 - std::fmod(0.01 * (f - kFirstImage), 360.0));
  }
  HeadingCount = 3;
  HeadingTable[0] = {kFirstImage - 10, 10.0f};
  HeadingTable[1] = {kFirstImage, 10.0f};
  HeadingTable[2] = {last, 10.0f};
  GpsCount = 2;
  GpsTable[0] = GpsEntry{kFirstImage, 38.5, -121.5, 100.0f, ""};
  GpsTable[1] = GpsEntry{last, 38.5 + 0.0000301 * samples, -121.5 + 0.0000053 * samples, 100.0f, ""};
}

double FixOnce(std::string& lines) {
  const auto start = MapsGpsGapsBenchClock::now();
  GpsGap gap;
  PrepareGpsGap(0, gap);
  const GapTrials trials = RunGapTrials(gap);
  lines.clear();
  FillGpsGap(gap, trials.bestFactor, lines);
  benchmark::DoNotOptimize(lines.data());
  return std::chrono::duration<double>(MapsGpsGapsBenchClock::now() - start).count();
}

// 401 walks of DestinationPoint over the same steps, nothing else.
double MapsGpsGapsBenchBaselineOnce(const std::vector<double>& feet) {
  const auto start = MapsGpsGapsBenchClock::now();
  double sum = 0.0;
  for (int trial = 0; trial <= 400; ++trial) {
    double lat = 38.5, lon = -121.5;
    const double bearing = 10.0 + 0.001 * trial;
    for (double f : feet) DestinationPoint(lat, lon, bearing, f, lat, lon);
    sum += lat + lon;
  }
  benchmark::DoNotOptimize(sum);
  return std::chrono::duration<double>(MapsGpsGapsBenchClock::now() - start).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_FixGpsGap(benchmark::State& state) {
  const int32_t samples = int32_t(state.range(0));
  MapsGpsGapsBenchMakeSet(samples);
  std::string lines;
  GpsGap gap;
  if (!PrepareGpsGap(0, gap) || int32_t(gap.steps.size()) != samples) std::abort();
  std::vector<double> feet;
  for (const GpsGap::Step& s : gap.steps) feet.push_back(s.feet);
  for (auto _ : state) state.SetIterationTime(FixOnce(lines));
  const int rounds = samples >= 10000 ? 7 : samples >= 1000 ? 31 : 201;
  std::vector<double> mine, base;
  for (int k = 0; k < rounds; ++k) {
    mine.push_back(FixOnce(lines));
    base.push_back(MapsGpsGapsBenchBaselineOnce(feet));
  }
  state.counters["samples"] = double(gap.steps.size());
  state.counters["ratio"] = Median(mine) / Median(base);
  state.counters["ns_per_sample"] = Median(mine) * 1e9 / (401.0 * double(samples));
  GpsCount = HeadingCount = GyroCount = ImageDistanceCount = 0;
}

BENCHMARK(BM_FixGpsGap)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
