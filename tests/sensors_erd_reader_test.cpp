// The ERD reader and its roughness values: the result codes, line 2 in
// the widths the export writes, lines ended either way, flat and inclined
// profiles, the transition matrices against an exponential computed
// another way, the LU inverse, sinusoids against the frequency response of
// each parameter set, the units, and a file of the export read back.
#include "platform/text.h"
#include "sensors/erd_export.h"
#include "sensors/erd_reader.h"
#include "test_util.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <vector>

using namespace kv;

namespace {

// Builds the text of an ERD file from fields that a test can change one at a time. The defaults
// are accepted by the reader, so a different result comes from the field that was changed.
struct ErdText {
  std::string first = "ERDFILEV2.00";
  int channels = 1;
  int points = 100;
  double step = 0.25;
  // One field of eight characters per channel, blank padded. The second is there for tests that
  // set channels to 2.
  std::string units = "ft      ft      ";
  std::string xunits = "ft        ";
  const char* end = "\r\n";
  std::function<std::string(int)> line = [](int i) { return Format("%8.6lf ", 0.001 * i); };
  int dataLines = -1;  // -1: points

  std::string Text() const {
    std::string t = first + end + ErdLine2(channels, points, step) + end + "TITLE   NA  " + end + "SHORTNAMLElev.  " +
                    end + "UNITSNAM" + units + end + "XLABEL  Distance  " + end + "XUNITS  " + xunits + end +
                    "END     " + end;
    const int n = dataLines < 0 ? points : dataLines;
    for (int i = 0; i < n; ++i) {
      // The line end goes between data lines, so the last one has none, as in the exported file.
      if (i) t += end;
      t += line(i);
    }
    return t;
  }
};

class ErdReader : public ::testing::Test {
 protected:
  // Results land in the members, and a failed read leaves them as they were. A test that reads
  // more than once must reset them if it checks for that.
  int Read(const ErdText& e) {
    kvtest::WriteFile(path_, e.Text());
    return ReadErdFileIriRn(path_, 0.0, iri1_, rn1_, iri2_, rn2_);
  }
  kvtest::TempDir dir_;
  // Initialised from dir_, so dir_ has to stay declared above it.
  std::string path_ = dir_.path() + "t.erd";
  // -7 marks a value the reader has not written: neither roughness value can be negative.
  double iri1_ = -7, rn1_ = -7, iri2_ = -7, rn2_ = -7;
};

TEST_F(ErdReader, ResultCodes) {
  struct Case {
    const char* what;
    std::function<void(ErdText&)> change;
    int result;
  };
  // Faults in the heading must be found before the data are read: 2 channels of 300001 points have
  // no data lines at all, yet give -4 and not the -1 of an early end. The metres case is the
  // default 0.25 ft step written as 0.0762 m, with elevations in another unit than the distance.
  const std::vector<Case> cases = {
      {"as written", [](ErdText&) {}, 0},
      {"lower case", [](ErdText& e) { e.first = "erdfilev2.00"; }, -2},
      {"trailing blanks", [](ErdText& e) { e.first = "ERDFILEV2.00  "; }, -2},
      {"three channels", [](ErdText& e) { e.channels = 3; }, -3},
      {"too many values", [](ErdText& e) { e.channels = 2, e.points = 300001; e.dataLines = 0; }, -4},
      {"step 0", [](ErdText& e) { e.step = 0.0; }, -5},
      {"distance unit Ft", [](ErdText& e) { e.xunits = "Ft        "; }, -6},
      {"step of 3.3 ft", [](ErdText& e) { e.step = 3.3; }, -7},
      {"elevation unit Ft", [](ErdText& e) { e.units = "Ft      "; }, -8},
      {"second channel's unit",
       [](ErdText& e) {
         e.channels = 2;
         e.units = "ft      Ft      ";
         e.line = [](int i) { return Format("%8.6lf %8.6lf ", 0.001 * i, 0.0); };
       },
       -8},
      {"early end", [](ErdText& e) { e.dataLines = 99; }, -1},
      {"two channels, one number", [](ErdText& e) { e.channels = 2; e.units = "ft      ft      "; }, -2},
      {"one channel, two numbers", [](ErdText& e) { e.line = [](int) { return std::string("0.1 0.2"); }; }, -2},
      {"one point", [](ErdText& e) { e.points = 1; }, -9},
      {"LF line ends", [](ErdText& e) { e.end = "\n"; }, 0},
      {"metres", [](ErdText& e) { e.xunits = "m"; e.step = 0.0762; e.units = "mm"; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ErdText e;
    c.change(e);
    // An earlier case that succeeded has left real values here, which would hide whether this one
    // wrote any.
    iri1_ = rn1_ = iri2_ = rn2_ = -7;
    EXPECT_EQ(Read(e), c.result);
    if (c.result != 0) {
      EXPECT_EQ(iri1_, -7);  // nothing written, also when channel 1 was computed
    }
  }
  // A file that cannot be opened gives a positive code, apart from the negative ones for faults in
  // the contents.
  EXPECT_GT(ReadErdFileIriRn(dir_.path() + "none.erd", 0.0, iri1_, rn1_, iri2_, rn2_), 0);
}

TEST_F(ErdReader, LineTwoOfTheExportAndBlankTrimming) {
  ErdText e;
  e.channels = 2;
  e.points = 1000;
  e.line = [](int i) { return Format("%8.6lf %8.6lf ", 0.0, 0.0001 * (i % 7)); };
  ASSERT_EQ(Read(e), 0);
  EXPECT_EQ(iri1_, 0.0);  // a flat first channel
  // Ride number is 5 e^(-160 rms), so no roughness gives exactly the top value of 5.
  EXPECT_DOUBLE_EQ(rn1_, 5.0);
  EXPECT_GT(iri2_, 0.0);
  std::string s = "ft      ";
  TrimTrailingBlanks(s);
  EXPECT_EQ(s, "ft");
  // A string of blanks keeps its first character and does not become empty.
  s = "   ";
  TrimTrailingBlanks(s);
  EXPECT_EQ(s, " ");
}

TEST_F(ErdReader, FlatAndInclinedProfilesAreSmooth) {
  // Neither the height of 100 nor a steady slope may count as roughness. The model therefore has
  // to start already settled on the slope, or its first swing would show in the results.
  for (double slope : {0.0, 0.01, -0.2}) {
    SCOPED_TRACE(slope);
    ErdText e;
    e.points = 4000;
    e.line = [slope](int i) { return Format("%.9lf", 100.0 + slope * 0.25 * i); };
    ASSERT_EQ(Read(e), 0);
    EXPECT_NEAR(iri1_, 0.0, 1e-5);
    EXPECT_NEAR(rn1_, 5.0, 1e-6);
  }
}

// e^(M t) by scaling and squaring of a Taylor series, for matrices of any size.
using Matrix = std::vector<std::vector<double>>;
Matrix SensorsErdReaderMultiply(const Matrix& a, const Matrix& b) {
  const size_t n = a.size();
  // The product goes into a new matrix, so both arguments may be the same one, as in the squaring
  // below.
  Matrix r(n, std::vector<double>(n, 0.0));
  for (size_t i = 0; i < n; ++i)
    for (size_t k = 0; k < n; ++k)
      for (size_t j = 0; j < n; ++j) r[i][j] += a[i][k] * b[k][j];
  return r;
}
Matrix Exponential(Matrix m, double t) {
  const size_t n = m.size();
  // The series is summed for M t / 4096, where it converges fast, and 12 squarings raise the
  // result to the power 4096 again.
  const int squarings = 12;
  for (auto& row : m)
    for (double& v : row) v *= t / double(1 << squarings);
  Matrix sum(n, std::vector<double>(n, 0.0)), term = sum;
  for (size_t i = 0; i < n; ++i) sum[i][i] = term[i][i] = 1.0;
  for (int k = 1; k < 30; ++k) {
    // Term k is the one before times M / k, which gives M^k / k! without computing a factorial.
    term = SensorsErdReaderMultiply(term, m);
    for (auto& row : term)
      for (double& v : row) v /= k;
    for (size_t i = 0; i < n; ++i)
      for (size_t j = 0; j < n; ++j) sum[i][j] += term[i][j];
  }
  for (int s = 0; s < squarings; ++s) sum = SensorsErdReaderMultiply(sum, sum);
  return sum;
}

TEST(ErdQuarterCar, TransitionAgreesWithAnExponentialComputedAnotherWay) {
  for (const QuarterCarParameters& p : {kIriParameters, kRideNumberParameters}) {
    for (double dx : {0.0254, 0.0762}) {  // steps of 1 inch and 0.25 ft
      const double dt = dx / kErdSimulationSpeed;
      QuarterCarMatrices m = SetQuarterCarMatrices(p.k1, p.k2, p.c, p.mu);
      // Kept because ComputeFilterTransition overwrites m.A with its inverse. The final check
      // needs both.
      const Matrix4 a = m.A;
      // The augmented matrix [[A, B], [0, 0]]: its exponential holds ST and,
      // in its last column, the response to one input step.
      Matrix aug(5, std::vector<double>(5, 0.0));
      // The fifth row stays zero, which holds the input constant during the step.
      for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) aug[size_t(i)][size_t(j)] = a[i][j];
        aug[size_t(i)][4] = m.B[size_t(i)];
      }
      const Matrix e = Exponential(aug, dt);
      Matrix4 st;
      Vector4 pr;
      ASSERT_EQ(ComputeFilterTransition(dt, m.A, m.B, st, pr), 0);
      for (int i = 0; i < 4; ++i) {
        // To 1e-12 relative to the element (they reach some 40).
        for (int j = 0; j < 4; ++j) {
          const double want = e[size_t(i)][size_t(j)];
          EXPECT_NEAR(st[i][j], want, 1e-12 * std::max(1.0, std::fabs(want))) << i << j;
        }
        const double want = e[size_t(i)][4];
        EXPECT_NEAR(pr[size_t(i)], want, 1e-12 * std::max(1.0, std::fabs(want))) << i;
      }
      // A is left inverted: A^-1 A is the identity.
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
          double s = 0;
          for (int k = 0; k < 4; ++k) s += m.A[i][k] * a[k][j];
          EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-12);
        }
    }
  }
}

TEST(ErdQuarterCar, TheInverseAndASingularMatrix) {
  Matrix4 m = {{{2, -1, 0, 3}, {1, 5, -2, 0}, {0, 4, 1, -1}, {7, 0, 2, 2}}};
  const Matrix4 original = m;
  ASSERT_EQ(InvertMatrix4(m), 0);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += m[i][k] * original[k][j];
      EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-12);
    }
  // The row of zeros leaves no pivot. The call must report this, and the last element of the first
  // row must still be 4.
  Matrix4 singular = {{{1, 2, 3, 4}, {0, 0, 0, 0}, {5, 6, 7, 8}, {1, 1, 1, 1}}};
  EXPECT_EQ(InvertMatrix4(singular), kErdSingularMatrix);
  EXPECT_EQ(singular[0][3], 4.0);
}

// |H(j w)| of the model's output z3 - z1 for slope input.
double Gain(const QuarterCarParameters& p, double omega) {
  const QuarterCarMatrices m = SetQuarterCarMatrices(p.k1, p.k2, p.c, p.mu);
  // Solve (j w I - A) x = B by Gaussian elimination on complex numbers.
  using C = std::complex<double>;
  C a[4][5];
  for (int i = 0; i < 4; ++i) {
    // The diagonal holds j w - A[i][i], the other elements -A[i][j], and column 4 the right-hand
    // side B.
    for (int j = 0; j < 4; ++j) a[i][j] = (i == j ? C(0, omega) : C(0)) - m.A[i][j];
    a[i][4] = m.B[size_t(i)];
  }
  for (int col = 0; col < 4; ++col) {
    // The row with the largest element becomes the pivot row, so that a zero or tiny diagonal
    // element is not divided by.
    int best = col;
    for (int r = col + 1; r < 4; ++r)
      if (std::abs(a[r][col]) > std::abs(a[best][col])) best = r;
    for (int j = 0; j < 5; ++j) std::swap(a[col][j], a[best][j]);
    // Clears the column above the pivot as well as below it, so each unknown is then a single
    // division, with no back substitution.
    for (int r = 0; r < 4; ++r) {
      if (r == col) continue;
      const C f = a[r][col] / a[col][col];
      for (int j = 0; j < 5; ++j) a[r][j] -= f * a[col][j];
    }
  }
  C x[4];
  for (int i = 0; i < 4; ++i) x[i] = a[i][4] / a[i][i];
  return std::abs(x[2] - x[0]);
}

TEST_F(ErdReader, SinusoidsAgainstTheFrequencyResponse) {
  // 3 km of a sinusoid in metres at a 0.05 m step; the slope between
  // neighbouring points is a sinusoid of amplitude a (2 / dx) sin(pi dx / L).
  const double dx = 0.05, amplitude = 0.002;
  for (double wavelength : {2.0, 5.0, 15.0}) {
    SCOPED_TRACE(wavelength);
    ErdText e;
    e.xunits = "m";
    e.units = "m";
    e.step = dx;
    // 60000 steps of 0.05 m are 200 periods of the longest wave, so the start weighs little
    // against the 1% tolerance.
    e.points = 60000;
    e.line = [&](int i) { return Format("%.12lf", amplitude * std::sin(2 * std::numbers::pi * i * dx / wavelength)); };
    ASSERT_EQ(Read(e), 0);
    // For 2 m this is 0.08 sin(0.0785) = 0.006277, slightly under the 0.006283 of the continuous
    // curve.
    const double slope = amplitude * (2 / dx) * std::sin(std::numbers::pi * dx / wavelength);
    const double omega = 2 * std::numbers::pi * kErdSimulationSpeed / wavelength;
    // The mean of a rectified sinusoid is 2 / pi of its amplitude, and the factor 1000 turns m/m
    // into m/km.
    const double iri = 1000.0 * (2 / std::numbers::pi) * Gain(kIriParameters, omega) * slope;
    EXPECT_NEAR(iri1_, iri, 0.01 * iri);
    const double rms = Gain(kRideNumberParameters, omega) * slope / std::sqrt(2.0);
    // Undoes 5 e^(-160 rms): a ride number of 2.247 gives back an rms of 0.005.
    EXPECT_NEAR(-std::log(rn1_ / 5.0) / 160.0, rms, 0.01 * rms);
  }
}

TEST_F(ErdReader, FeetGiveInchesPerMileAndMetresMetresPerKilometre) {
  auto profile = [](int i) { return 0.01 * std::sin(i * 0.07) + 0.003 * std::sin(i * 0.9); };
  ErdText feet;
  feet.points = 5000;
  // Twelve decimals, because the default six would round feet and metres differently and spoil the
  // close comparison below.
  feet.line = [&](int i) { return Format("%.12lf", profile(i)); };
  ASSERT_EQ(Read(feet), 0);
  const double iriFeet = iri1_, rnFeet = rn1_;
  ErdText metres = feet;
  metres.xunits = "m";
  metres.units = "m";
  // Step and elevations shrink by the same factor, so the slopes are equal and the ride number
  // must not change.
  metres.step = 0.25 * 0.3048;
  metres.line = [&](int i) { return Format("%.12lf", profile(i) * 0.3048); };
  ASSERT_EQ(Read(metres), 0);
  // A mile has 63360 inches, so 1 m/km is 63.36 inches per mile.
  EXPECT_NEAR(iriFeet / iri1_, 63.36, 1e-6);
  EXPECT_NEAR(rnFeet, rn1_, 1e-9);
}

}  // namespace
