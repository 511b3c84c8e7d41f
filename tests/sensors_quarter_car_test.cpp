// The quarter-car simulator, the profile high-pass and the moving-average
// high-pass, checked against references the tests compute their own way:
// the matrix exponential by scaling and squaring of the augmented model
// matrix, the IRI of sinusoidal profiles from the model's frequency
// response, the high-pass response from its recursion.
#include "platform/text.h"
#include "sensors/quarter_car.h"
#include "sensors/services.h"
#include "sensors/settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

using namespace kv;

namespace {

using LMatrix5 = std::array<std::array<long double, 5>, 5>;

// The golden car as the ASTM standard writes it: slope input, state (sprung
// height, velocity, unsprung height, velocity).
std::array<std::array<double, 4>, 4> ModelA() {
  const double k1 = 653, k2 = 63.3, mu = 0.15, c = 6.0;
  return {{{0, 1, 0, 0}, {-k2, -c, k2, c}, {0, 0, 0, 1}, {k2 / mu, c / mu, -(k1 + k2) / mu, -c / mu}}};
}
constexpr double kModelB4 = 653 / 0.15;

LMatrix5 Multiply(const LMatrix5& x, const LMatrix5& y) {
  LMatrix5 r{};
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j)
      for (int k = 0; k < 5; ++k) r[i][j] += x[i][k] * y[k][j];
  return r;
}

// exp([[A, B], [0, 0]] dt) by scaling and squaring in extended precision: the
// top left block is the state transition, the last column the response to a
// slope held over dt.
LMatrix5 AugmentedExponential(double dx) {
  const long double dt = static_cast<long double>(dx) / 72.9074L;
  const auto a = ModelA();
  LMatrix5 m{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m[i][j] = a[i][j] * dt;
  m[3][4] = kModelB4 * dt;
  long double norm = 0;
  for (int i = 0; i < 5; ++i) {
    long double row = 0;
    for (int j = 0; j < 5; ++j) row += std::fabs(m[i][j]);
    norm = std::max(norm, row);
  }
  int squarings = 0;
  while (norm > 1e-3L) {
    norm /= 2;
    ++squarings;
  }
  const long double scale = std::ldexp(1.0L, -squarings);
  for (auto& row : m)
    for (auto& v : row) v *= scale;
  LMatrix5 e{}, term{};
  for (int i = 0; i < 5; ++i) e[i][i] = term[i][i] = 1;
  for (int k = 1; k <= 12; ++k) {
    term = Multiply(term, m);
    for (auto& row : term)
      for (auto& v : row) v /= k;
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 5; ++j) e[i][j] += term[i][j];
  }
  for (int s = 0; s < squarings; ++s) e = Multiply(e, e);
  return e;
}

TEST(QuarterCarCoefficients, AgreeWithScalingAndSquaringOfTheAugmentedModel) {
  // The sample's interval (DMIi/rc 1.00125 in), 3.0 in and 1 ft.
  for (double dx : {1.00125 / 12, 3.0 / 12, 1.0}) {
    SCOPED_TRACE(dx);
    ASSERT_EQ(ComputeIriCoefficients(dx), 0);
    const LMatrix5 e = AugmentedExponential(dx);
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        const double ref = static_cast<double>(e[i][j]);
        EXPECT_NEAR(IriCoefficients.ST[i][j], ref, 1e-12) << i << "," << j;
      }
      const double ref = static_cast<double>(e[i][4]);
      EXPECT_NEAR(IriCoefficients.PR[i], ref, 1e-12) << i;
    }
  }
}

TEST(QuarterCarCoefficients, OverwriteTheOneSharedInstance) {
  ASSERT_EQ(ComputeIriCoefficients(1.0), 0);
  const auto atOneFoot = IriCoefficients;
  ASSERT_EQ(ComputeIriCoefficients(0.25), 0);
  EXPECT_NE(IriCoefficients.ST, atOneFoot.ST);
  ASSERT_EQ(ComputeIriCoefficients(1.0), 0);
  EXPECT_EQ(IriCoefficients.ST, atOneFoot.ST);
  EXPECT_EQ(IriCoefficients.PR, atOneFoot.PR);
}

TEST(QuarterCarSmoothing, LengthFollowsTheBaseLength) {
  struct Case {
    double dx;
    int n;
  };
  for (const Case& c : {Case{1.0, 1}, Case{0.1, 8}, Case{0.08, 9}, Case{2.0, 1}, Case{0.8202 / 3, 3},
                        Case{1.00125 / 12, 9}, Case{0.25, 3}}) {
    IriChannelState channel;
    channel.ring.fill(7.0);
    channel.Z = {1, 2, 3, 4};
    EXPECT_EQ(InitIriFilter(channel, c.dx), 0);
    EXPECT_EQ(channel.N, c.n) << c.dx;
    for (int i = 0; i < c.n; ++i) EXPECT_EQ(channel.Slope(i), 0.0);
    // The init leaves the state vector as it was.
    EXPECT_EQ(channel.Z, (std::array<double, 4>{1, 2, 3, 4}));
  }
}

TEST(QuarterCarSmoothing, AveragesTheLastNSlopesWithClearedSlotsAsZeros) {
  const double dx = 0.25;  // N = 3; a sample of 250 k is a slope of k
  ASSERT_EQ(ComputeIriCoefficients(dx), 0);
  IriChannelState channel;
  InitIriFilter(channel, dx);
  StepIri(channel, 250.0, dx);
  EXPECT_EQ(channel.Slope(0), 0.0);
  EXPECT_EQ(channel.Slope(2), 1.0);
  // From rest the new state is the mean slope (1 / 3) times PR.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(channel.Z[i], (1.0 / 3) * IriCoefficients.PR[i]);
  for (int k = 2; k <= 7; ++k) StepIri(channel, 250.0 * k, dx);
  EXPECT_EQ(channel.Slope(0), 5.0);
  EXPECT_EQ(channel.Slope(1), 6.0);
  EXPECT_EQ(channel.Slope(2), 7.0);
  // One more sample with the state set back to rest: the mean of 6, 7, 8.
  channel.Z = {};
  StepIri(channel, 2000.0, dx);
  for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(channel.Z[i], 7.0 * IriCoefficients.PR[i]);
}

// Feeds a profile given as heights (feet) at x = i dx through a channel and
// returns the outputs.
template <typename Height>
std::vector<double> RunProfile(IriChannelState& channel, double dx, int samples, Height height) {
  std::vector<double> out;
  out.reserve(samples);
  double previous = height(0.0);
  for (int i = 1; i <= samples; ++i) {
    const double y = height(i * dx);
    out.push_back(StepIri(channel, (y - previous) * 1000.0, dx));
    previous = y;
  }
  return out;
}

TEST(QuarterCarStep, StraightInclinedProfileDiesAway) {
  for (double dx : {1.00125 / 12, 0.25, 1.0}) {
    ASSERT_EQ(ComputeIriCoefficients(dx), 0);
    IriChannelState channel;
    InitIriFilter(channel, dx);
    // Every sample 12 thousandths of a foot: a 1.2 % grade at 1 ft.
    const int settle = static_cast<int>(1000.0 / dx);
    double first = 0, last = 0, largest = 0;
    for (int i = 0; i < settle + 500; ++i) {
      const double v = StepIri(channel, 12.0, dx);
      if (i == 5) first = v;
      if (i >= settle) largest = std::max(largest, v);
      last = v;
    }
    EXPECT_GT(first, 1.0) << dx;  // the grade starts the masses moving
    EXPECT_LT(largest, 1e-6) << dx;
    EXPECT_LT(last, 1e-6) << dx;
  }
}

// Z1 - Z3 per unit slope at angular frequency w: C (jwI - A)^-1 B, solved by
// complex Gaussian elimination.
double FrequencyResponse(double w) {
  using cd = std::complex<double>;
  const auto a = ModelA();
  cd m[4][5];
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) m[i][j] = (i == j ? cd(0, w) : cd(0)) - a[i][j];
    m[i][4] = i == 3 ? kModelB4 : 0.0;
  }
  for (int col = 0; col < 4; ++col) {
    int pivot = col;
    for (int r = col + 1; r < 4; ++r)
      if (std::abs(m[r][col]) > std::abs(m[pivot][col])) pivot = r;
    for (int k = 0; k < 5; ++k) std::swap(m[col][k], m[pivot][k]);
    for (int r = 0; r < 4; ++r) {
      if (r == col) continue;
      const cd f = m[r][col] / m[col][col];
      for (int k = col; k < 5; ++k) m[r][k] -= f * m[col][k];
    }
  }
  const cd z1 = m[0][4] / m[0][0], z3 = m[2][4] / m[2][2];
  return std::abs(z1 - z3);
}

TEST(QuarterCarStep, SinusoidalProfilesGiveTheIriOfTheFrequencyResponse) {
  const double pi = std::numbers::pi;
  const double dx = 1.00125 / 12;
  ASSERT_EQ(ComputeIriCoefficients(dx), 0);
  struct Case {
    double wavelength;  // ft
    double amplitude;   // ft
  };
  for (const Case& c : {Case{2.0, 0.001}, Case{5.0, 0.004}, Case{7.3, 0.002}, Case{16.0, 0.01}, Case{40.0, 0.02},
                        Case{73.0, 0.05}, Case{150.0, 0.1}}) {
    SCOPED_TRACE(c.wavelength);
    IriChannelState channel;
    InitIriFilter(channel, dx);
    const double k = 2 * pi / c.wavelength;
    const int settle = static_cast<int>(1000.0 / dx);
    const int groups = 400;  // 2000 ft of 60-sample groups
    const auto out = RunProfile(channel, dx, settle + groups * 60, [&](double x) { return c.amplitude * std::sin(k * x); });
    double groupMeans = 0;
    for (int g = 0; g < groups; ++g) {
      double sum = 0;
      for (int i = 0; i < 60; ++i) sum += out[size_t(settle + g * 60 + i)];
      groupMeans += static_cast<float>(sum / 60);
    }
    const double measured = groupMeans / groups;

    // The slope that drives the car is the mean of the last N sampled slopes,
    // that is the height difference over the base N dx: a sinusoid of
    // amplitude a k sin(k b / 2) / (k b / 2). Held over each interval dt, its
    // fundamental keeps sin(w dt / 2) / (w dt / 2) of that.
    const int n = static_cast<int>(0.8202 / dx);
    const double b = n * dx;
    const double slope = c.amplitude * k * std::sin(k * b / 2) / (k * b / 2);
    const double w = k * 72.9074, dt = dx / 72.9074;
    const double held = std::sin(w * dt / 2) / (w * dt / 2);
    const double expected = 2 / pi * FrequencyResponse(w) * slope * held * 1000 * 63.36;
    EXPECT_NEAR(measured, expected, 0.01 * expected);
  }
}

TEST(QuarterCarStep, ChannelsKeepTheirOwnStateOverOneSharedCoefficientBlock) {
  ASSERT_EQ(ComputeIriCoefficients(0.25), 0);
  ResetIriState(IriLwpState);
  ResetIriState(IriRwpState);
  ResetIriState(IriHriState);
  InitIriFilterLwp(0.25);
  InitIriFilterRwp(0.25);
  InitIriFilterHri(0.25);
  // A bump on the left channel only: the right and HRI channels stay at rest.
  for (int i = 0; i < 50; ++i) {
    const double h = i < 4 ? 30.0 : 0.0;
    StepIriLwp(h, 0.25);
    EXPECT_EQ(StepIriRwp(0.0, 0.25), 0.0);
    EXPECT_EQ(StepIriHri(0.0, 0.25), 0.0);
  }
  EXPECT_NE(IriLwpState.Z[0], 0.0);
  // The state carries over an init and is cleared by the reset.
  const auto z = IriLwpState.Z;
  InitIriFilterLwp(0.25);
  EXPECT_EQ(IriLwpState.Z, z);
  ResetIriState(IriLwpState);
  EXPECT_EQ(IriLwpState.Z, (std::array<double, 4>{}));
}

// |out / x| of the high-pass at spatial frequency f (cycles per foot), from
// its recursion: y(n) = g1 S(n-3) + g2 S(n-2) + g3 S(n-1) + g4 y(n-2) + g5 y(n-1)
// on the running sum S of the input, out(n) = y(n) - y(n-1).
double FilterResponse(double f, double dx) {
  const auto& g = ProfileFilterCoefficients;
  const std::complex<double> zi = std::polar(1.0, -2 * std::numbers::pi * f * dx);
  const auto num = g.g3 * zi + g.g2 * zi * zi + g.g1 * zi * zi * zi;
  const auto den = 1.0 - g.g5 * zi - g.g4 * zi * zi;
  return std::abs(num / den);
}

TEST(ProfileFilter, ResponseIsHalfAtTheCutOffAndZeroAtZeroFrequency) {
  struct Case {
    double dx, L;
  };
  for (const Case& c : {Case{1.00125 / 12, 300}, Case{0.25, 100}, Case{1.0, 30}, Case{0.5, 3.0}}) {
    SCOPED_TRACE(c.L);
    ASSERT_EQ(ComputeProfileFilterCoefficients(c.dx, c.L), 0);
    EXPECT_NEAR(FilterResponse(1.0 / c.L, c.dx), 0.5, 1e-9);
    EXPECT_NEAR(FilterResponse(0.0, c.dx), 0.0, 1e-12);
    EXPECT_LT(FilterResponse(0.1 / c.L, c.dx), 0.02);
    // Short waves pass whole (at most up to the sampling's half frequency).
    EXPECT_GT(FilterResponse(std::min(10.0 / c.L, 0.5 / c.dx), c.dx), 0.98);
    EXPECT_DOUBLE_EQ(ProfileFilterCoefficients.ratio, 2 * c.dx / c.L);
  }
}

TEST(ProfileFilter, StepPassesTheCutOffWavelengthAtHalfAmplitude) {
  const double dx = 0.25, L = 50.0;
  ASSERT_EQ(ComputeProfileFilterCoefficients(dx, L), 0);
  ProfileFilterState st;
  // The first output after zeroing is 0 whatever the input.
  EXPECT_EQ(ProfileFilterStep(st, 55.0), 0.0);
  st = {};
  double peak = 0;
  const int settle = 4000;
  for (int i = 0; i < settle + 2000; ++i) {
    const double out = ProfileFilterStep(st, 10.0 * std::sin(2 * std::numbers::pi * i * dx / L));
    if (i >= settle) peak = std::max(peak, std::fabs(out));
  }
  EXPECT_NEAR(peak, 5.0, 0.02);
  // A constant running sum (input 0 from now on) settles to 0.
  double last = 1;
  for (int i = 0; i < 4000; ++i) last = ProfileFilterStep(st, 0.0);
  EXPECT_NEAR(last, 0.0, 1e-4);
}

TEST(ProfileFilter, ChannelsKeepTheirOwnState) {
  ASSERT_EQ(ComputeProfileFilterCoefficients(0.25, 50), 0);
  ProfileFilterLwp = ProfileFilterRwp = ProfileFilterHri = {};
  for (int i = 0; i < 10; ++i) ProfileFilterStepLwp(20.0);
  EXPECT_EQ(ProfileFilterLwp.S, 200.0f);
  EXPECT_EQ(ProfileFilterStepRwp(1.0), 0.0);
  EXPECT_EQ(ProfileFilterRwp.S, 1.0f);
  EXPECT_EQ(ProfileFilterHri.S, 0.0f);
}

TEST(ProfileFilter, DesignFailuresAndTheDefaultWavelength) {
  // L not above 0 designs L = 1.
  ASSERT_EQ(ComputeProfileFilterCoefficients(0.1, 1.0), 0);
  const auto atOne = ProfileFilterCoefficients;
  for (double L : {0.0, -5.0}) {
    ProfileFilterCoefficients = {};
    EXPECT_EQ(ComputeProfileFilterCoefficients(0.1, L), 0);
    EXPECT_EQ(ProfileFilterCoefficients.g1, atOne.g1);
    EXPECT_EQ(ProfileFilterCoefficients.g5, atOne.g5);
    EXPECT_EQ(ProfileFilterCoefficients.ratio, 0.2);
  }
  // dx = L / 4 degenerates (2), a tangent that is not a number gives 1; the
  // old g1..g5 stay.
  struct Case {
    double dx, L;
    int result;
  };
  for (const Case& c : {Case{0.25, 1.0, 2}, Case{75.0, 300.0, 2}, Case{0.25, 0.0, 2}, Case{INFINITY, 300.0, 1},
                        Case{NAN, 300.0, 1}}) {
    ASSERT_EQ(ComputeProfileFilterCoefficients(0.1, 1.0), 0);
    EXPECT_EQ(ComputeProfileFilterCoefficients(c.dx, c.L), c.result) << c.dx << " " << c.L;
    EXPECT_EQ(ProfileFilterCoefficients.g1, atOne.g1);
    EXPECT_EQ(ProfileFilterCoefficients.g4, atOne.g4);
  }
}

class MovingAverage : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = SensorOptions;
    savedMode_ = ErdRideNumberMode;
  }
  void TearDown() override {
    SensorOptions = saved_;
    ErdRideNumberMode = savedMode_;
  }
  static std::string Flush(int& count, int newline) {
    std::FILE* f = std::tmpfile();
    count = FlushMovingAverageFilters(f, count, newline);
    std::string text(size_t(std::ftell(f)), '\0');
    std::rewind(f);
    text.resize(std::fread(text.data(), 1, text.size(), f));
    std::fclose(f);
    return text;
  }
  SensorSettings saved_;
  int32_t savedMode_ = 0;
};

TEST_F(MovingAverage, PrimesByOddReflectionOnTheFirstWrap) {
  SetupMovingAverageRings(8);
  EXPECT_EQ(MovingAverageLwp.w, 4);
  EXPECT_EQ(MovingAverageLwp.r, 4);
  double out = 0;
  // N - N / 2 + 1 = 5 pushes fill slots 4..8 and wrap.
  const double profile[5] = {3, 5, 4, 8, 10};
  double previous = 0;
  for (int i = 0; i < 5; ++i) {
    const bool handed = PushMovingAverage(MovingAverageLwp, profile[i] - previous, out);
    previous = profile[i];
    EXPECT_EQ(handed, i == 4) << i;
  }
  EXPECT_TRUE(MovingAverageLwp.primed);
  EXPECT_EQ(MovingAverageLwp.w, 0);
  // Slots 4..8 hold the profile, slots 3..0 its odd reflection about slot 4.
  const std::vector<double> expected = {-4, -2, 2, 1, 3, 5, 4, 8, 10};
  EXPECT_EQ(MovingAverageLwp.ring, expected);
  // The first value handed on is the first profile value less the mean of
  // slots 0..7.
  EXPECT_DOUBLE_EQ(out, (3 - (-4 - 2 + 2 + 1 + 3 + 5 + 4 + 8) / 8.0) / 1000);
  EXPECT_DOUBLE_EQ(MovingAverageMeanLwp(), 17 / 8.0);
  EXPECT_EQ(MovingAverageLwp.r, 5);
}

TEST_F(MovingAverage, FlushOfLengthOneWritesNothing) {
  SensorOptions.erdProfileExportProfileLWP = 1;
  SetupMovingAverageRings(1);
  double out;
  for (int i = 0; i < 5; ++i) PushMovingAverage(MovingAverageLwp, 1.0, out);
  int count = 17;
  EXPECT_EQ(Flush(count, 1), "");
  EXPECT_EQ(count, 17);
}

TEST_F(MovingAverage, FlushFromTheLastSlotReflectsIntoSlotNThenZeroOneTwo) {
  SensorOptions.erdProfileExportProfileLWP = 1;
  SensorOptions.erdProfileExportProfileRWP = 1;
  SetupMovingAverageRings(8);
  double out;
  // 5 pushes prime (w = 0), 8 more bring w to N.
  for (int i = 0; i < 13; ++i) {
    PushMovingAverage(MovingAverageLwp, i + 1.0, out);
    PushMovingAverage(MovingAverageRwp, -(i + 1.0), out);
    PushMovingAverage(MovingAverageHri, 0.0, out);
  }
  ASSERT_EQ(MovingAverageLwp.w, 8);
  const std::vector<double> before = MovingAverageLwp.ring;
  const int r = MovingAverageLwp.r;
  int count = 3;
  const std::string text = Flush(count, 0);
  EXPECT_EQ(count, 7);
  EXPECT_EQ(MovingAverageLwp.w, 8);
  EXPECT_EQ(MovingAverageLwp.ring[8], before[7]);
  EXPECT_EQ(MovingAverageLwp.ring[0], before[6]);
  EXPECT_EQ(MovingAverageLwp.ring[1], before[5]);
  EXPECT_EQ(MovingAverageLwp.ring[2], before[4]);
  EXPECT_EQ(MovingAverageLwp.ring[3], before[3]);
  EXPECT_EQ(MovingAverageLwp.r, (r + 4) % 9);
  // Four data lines of left and right, a line end before all but the first
  // (the newline flag was 0); left and right mirror each other.
  int lines = 1;
  for (size_t p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n", p + 2)) ++lines;
  EXPECT_EQ(lines, 4);
  EXPECT_EQ(text.substr(0, 2) == "\r\n", false);
  double l = 0, rv = 0;
  ASSERT_EQ(std::sscanf(text.c_str(), "%lf %lf", &l, &rv), 2);
  EXPECT_NE(l, 0.0);
  EXPECT_DOUBLE_EQ(l, -rv);
}

TEST_F(MovingAverage, FlushWritesTheChannelsTheExportChose) {
  struct Case {
    int lwp, rwp, average, rideMode;
    const char* line;  // the first line for left 1000, right 2000, mean 3000 (x 1000)
  };
  for (const Case& c : {Case{1, 0, 0, 0, "\r\n1.000000 "}, Case{0, 1, 0, 0, "\r\n2.000000 "},
                        Case{1, 1, 1, 1, "\r\n1.000000 2.000000 "}, Case{0, 0, 1, 1, "\r\n0.000000 3.000000 "},
                        Case{0, 0, 1, 0, ""}, Case{0, 0, 0, 1, ""}}) {
    SensorOptions.erdProfileExportProfileLWP = c.lwp;
    SensorOptions.erdProfileExportProfileRWP = c.rwp;
    SensorOptions.erdProfileExportModeFlag1WhileRide = c.average;
    ErdRideNumberMode = c.rideMode;
    SetupMovingAverageRings(2);
    // Each ring: 0 in slot 0 and its value in slot 2; the flush copies slot 0
    // into slot 1 and hands on slot 2 less the mean of slots 0 and 1.
    for (auto* ring : {&MovingAverageLwp, &MovingAverageRwp, &MovingAverageHri}) ring->primed = true;
    MovingAverageLwp.ring = {0, 55, 1000};
    MovingAverageRwp.ring = {0, 55, 2000};
    MovingAverageHri.ring = {0, 55, 3000};
    for (auto* ring : {&MovingAverageLwp, &MovingAverageRwp, &MovingAverageHri}) ring->w = 1, ring->r = 2;
    int count = 0;
    EXPECT_EQ(Flush(count, 1), c.line) << c.lwp << c.rwp << c.average << c.rideMode;
    EXPECT_EQ(count, 1);
  }
}

}  // namespace

// Every value handed on, pushed or flushed, is the slot read less the mean
// of slots 0..N-1 added up from slot 0 on, to the last bit, for profile
// values that are not whole numbers (whose sums round), over several wraps.
TEST_F(MovingAverage, HandsOnTheSlotLessTheMeanAddedUpFromSlotZero) {
  SensorOptions.erdProfileExportProfileLWP = 1;
  SensorOptions.erdProfileExportProfileRWP = 1;
  for (int n : {1, 2, 7, 64}) {
    SetupMovingAverageRings(n);
    uint32_t seed = 12345;
    auto next = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return double(int32_t(seed >> 8) % 200000) / 1000000.0 - double(int32_t(seed >> 12) % 70000) / 1000000.0;
    };
    for (int i = 0; i < 5 * n + 3; ++i) {
      for (MovingAverageRing* ring : {&MovingAverageLwp, &MovingAverageRwp, &MovingAverageHri}) {
        const double x = next();
        const int r = ring->r;
        double out = 0.0;
        if (!PushMovingAverage(*ring, x, out)) continue;
        // The ring after the push, its read slot the one before it moved on.
        const double expected = (ring->ring[size_t(r)] - MovingAverageMean(*ring)) / 1000.0;
        EXPECT_EQ(std::memcmp(&out, &expected, sizeof out), 0) << n << " " << i << " " << out << " " << expected;
      }
    }
    // The flush: the same means, taken over the reflected slots.
    std::vector<double> expected;
    {
      MovingAverageRing copies[3] = {MovingAverageLwp, MovingAverageRwp, MovingAverageHri};
      const int h = n / 2;
      for (int i = 0; i < h; ++i)
        for (MovingAverageRing& ring : copies) {
          const int slots = ring.N + 1;
          int d = ring.w + i, s = ring.w - 1 - i;
          if (d > ring.N) d -= slots;
          if (s < 0) s += slots;
          ring.ring[size_t(d)] = ring.ring[size_t(s)];
          double sum = 0.0;
          for (int k = 0; k < ring.N; ++k) sum += ring.ring[size_t(k)];
          expected.push_back((ring.ring[size_t(ring.r)] - sum / ring.N) / 1000.0);
          ring.r = ring.r + 1 > ring.N ? 0 : ring.r + 1;
        }
    }
    int count = 0;
    const std::string text = Flush(count, 0);
    std::string want;
    for (size_t i = 0; i < expected.size(); i += 3) {
      if (i > 0) want += "\r\n";
      want += Format("%8.6lf %8.6lf ", expected[i], expected[i + 1]);
    }
    EXPECT_EQ(text, want) << n;
  }
}

// The pushes of an export together hand on what each ring's own push hands
// on, with and without the mean-profile ring.
TEST_F(MovingAverage, PushesTogetherHandOnWhatEachPushHandsOn) {
  for (bool average : {false, true}) {
    SetupMovingAverageRings(37);
    MovingAverageRing alone[3] = {MovingAverageLwp, MovingAverageRwp, MovingAverageHri};
    uint32_t seed = 777;
    auto next = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return double(int32_t(seed >> 9) % 90000) / 1000000.0 - 0.04;
    };
    for (int i = 0; i < 200; ++i) {
      const double x[3] = {next(), next(), next()};
      double together[3] = {-1, -1, -1}, each[3] = {-1, -1, -1};
      const bool primed = PushMovingAverages(x[0], x[1], average ? &x[2] : nullptr, together[0], together[1], together[2]);
      bool primedAlone = false;
      for (int k = 0; k < (average ? 3 : 2); ++k) {
        const bool p = PushMovingAverage(alone[k], x[k], each[k]);
        if (k == 0) primedAlone = p;
      }
      ASSERT_EQ(primed, primedAlone) << i;
      EXPECT_EQ(std::memcmp(together, each, sizeof each), 0) << average << " " << i;
    }
  }
}

// An export works out only the means of the channels its lines hold: the
// outputs of those channels and the lines of its flush are the same, bit
// for bit, as when every ring's mean is worked out.
TEST_F(MovingAverage, OnlyTheWantedOutputsHandOnTheSameValues) {
  struct Case {
    bool average;
    unsigned wanted;
    int32_t lwp, rwp, averageFlag;
  };
  const Case cases[] = {{true, kMovingAverageMean, 0, 0, 1},
                        {false, kMovingAverageLeft | kMovingAverageRight, 1, 1, 0},
                        {false, kMovingAverageRight, 0, 1, 0}};
  for (const Case& c : cases) {
    SensorOptions.erdProfileExportProfileLWP = c.lwp;
    SensorOptions.erdProfileExportProfileRWP = c.rwp;
    SensorOptions.erdProfileExportModeFlag1WhileRide = c.averageFlag;
    ErdRideNumberMode = 1;
    std::string text[2];
    std::vector<double> outs[2];
    for (int run = 0; run < 2; ++run) {
      SetupMovingAverageRings(41);
      uint32_t seed = 4242;
      auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return double(int32_t(seed >> 9) % 90000) / 1000000.0 - 0.04;
      };
      for (int i = 0; i < 300; ++i) {
        const double x[3] = {next(), next(), next()};
        double o[3] = {-1, -1, -1};
        const unsigned wanted = run == 0 ? kMovingAverageAll : c.wanted;
        if (!PushMovingAverages(x[0], x[1], c.average ? &x[2] : nullptr, o[0], o[1], o[2], wanted)) continue;
        for (int k = 0; k < 3; ++k)
          if ((c.wanted >> k) & 1u) outs[run].push_back(o[k]);
      }
      int count = 0;
      text[run] = Flush(count, 1);
    }
    ASSERT_EQ(outs[0].size(), outs[1].size());
    EXPECT_EQ(std::memcmp(outs[0].data(), outs[1].data(), outs[0].size() * sizeof(double)), 0) << c.wanted;
    EXPECT_FALSE(text[0].empty());
    EXPECT_EQ(text[0], text[1]) << c.wanted;
  }
}

// The pushes of an export whose outputs are printed give the text the
// mean added up from slot 0 gives, for every output pushed or flushed:
// from the kept sum where its bound allows only one text, by adding up the
// slots where the bound crosses a printed digit (profiles of large values,
// whose sums round much, cross it often).
TEST_F(MovingAverage, TextPushesPrintWhatTheAddedUpMeanPrints) {
  struct Case {
    int n;
    double scale;  // the size of the profile values
  };
  const Case cases[] = {{1, 1.0}, {7, 0.05}, {64, 1e5}, {500, 0.05}, {500, 1e8}, {2000, 1e9}};
  const MovingAverageOutputCounts start = MovingAverageCounts;
  SensorOptions.erdProfileExportProfileLWP = 1;
  SensorOptions.erdProfileExportProfileRWP = 1;
  SensorOptions.erdProfileExportModeFlag1WhileRide = 0;
  ErdRideNumberMode = 0;
  for (const Case& c : cases) {
    std::string text[2];
    for (int run = 0; run < 2; ++run) {
      SetupMovingAverageRings(c.n);
      uint32_t seed = 99;
      auto next = [&seed, &c] {
        seed = seed * 1664525u + 1013904223u;
        return (double(int32_t(seed >> 8) % 2000001) / 1000000.0 - 1.0) * c.scale;
      };
      for (int i = 0; i < 3 * c.n + 500; ++i) {
        const double x[3] = {next(), next(), next()};
        double o[3] = {0, 0, 0};
        const bool primed = run == 0 ? PushMovingAverages(x[0], x[1], &x[2], o[0], o[1], o[2])
                                     : PushMovingAveragesForText(x[0], x[1], &x[2], o[0], o[1], o[2]);
        if (primed) text[run] += Format("%8.6lf %8.6lf %8.6lf\n", o[0], o[1], o[2]);
      }
      int count = 0;
      text[run] += Flush(count, 1);
    }
    EXPECT_FALSE(text[0].empty());
    EXPECT_EQ(text[0], text[1]) << c.n << " " << c.scale;
  }
  // Each of the three ways gave some of the outputs.
  EXPECT_GT(MovingAverageCounts.exact, start.exact);
  EXPECT_GT(MovingAverageCounts.printed, start.printed);
  EXPECT_GT(MovingAverageCounts.added, start.added);
}

TEST(PrintSameAtSixDecimals, OnlyWhenNoDigitChangesBetweenThem) {
  struct Case {
    double a, b;
    bool same;
  };
  const double half = 0.0000125;  // halfway between 0.000012 and 0.000013
  const Case cases[] = {{0.25, 0.25, true},
                        {1.0000004, 1.00000049, true},
                        {1.0000004, 1.00000051, false},
                        {std::nextafter(half, 0.0), std::nextafter(half, 1.0), false},
                        {-0.0000121, -0.0000124, true},
                        {-1e-9, 1e-9, false},
                        {0.0, 4e-7, true},
                        {-0.0, 4e-7, false},
                        {123456789.0000001, 123456789.0000002, true},
                        {1e9 + 0.1, std::nextafter(1e9 + 0.1, 2e9), true},
                        {2e9, std::nextafter(2e9, 3e9), true},
                        {5e14, 5e14 + 0.0625, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(PrintSameAtSixDecimals(c.a, c.b), c.same) << c.a << " " << c.b;
    EXPECT_EQ(PrintSameAtSixDecimals(c.a, c.b), Format("%8.6lf", c.a) == Format("%8.6lf", c.b)) << c.a;
  }
}

// The export's values as the data lines hold them: what "%8.6lf " prints,
// for values of every size and sign, halfway cases among them.
TEST(AppendErdValue, PrintsWhatTheFormatPrints) {
  std::vector<double> values = {0.0, -0.0, 0.0000005, -0.0000005, 0.0078125, 0.0234375, 1.5e-7, -1.5e-7,
                                123456.0000125, 1e15, -1e300, 5e-324, INFINITY, -INFINITY, NAN};
  uint64_t seed = 12345;
  for (int i = 0; i < 200000; ++i) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    const double unit = double(seed >> 11) / double(1ull << 53);
    switch (i % 3) {
      case 0: values.push_back((unit - 0.5) * 20.0); break;
      case 1: values.push_back(std::ldexp(double(seed >> 40), -int((seed >> 8) % 40)) * (seed & 1 ? -1 : 1)); break;
      default: values.push_back((unit - 0.5) * 1e9); break;
    }
  }
  for (double v : values) {
    std::string text;
    AppendErdValue(text, v);
    ASSERT_EQ(text, Format("%8.6lf ", v)) << v;
  }
}
