// The numerical building blocks of the roughness indexes: the quarter-car
// simulator of the golden car (IRI), the recursive profile high-pass and the
// moving-average high-pass over a long window.
//
// One coefficient block of each kind serves the whole program; every
// profile channel (left wheel path, right wheel path, mean of both wheel
// paths for the HRI) keeps its own state. Distances and sample intervals
// are in feet, a profile sample is the height change over one sample
// interval in thousandths of a foot, IRI values are in inches per mile.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kv {

// Golden-car constants (rates over the sprung mass), the reference speed
// in ft/s and the 250 mm smoothing base in feet.
inline constexpr double kGoldenK1 = 653.0;
inline constexpr double kGoldenK2 = 63.3;
inline constexpr double kGoldenMu = 0.15;
inline constexpr double kGoldenC = 6.0;
inline constexpr double kIriSpeedFeetPerSecond = 72.9074;
inline constexpr double kIriBaseLengthFeet = 0.8202;

// State transition over one sample interval and the response of the state to
// a unit slope held over that interval.
struct IriCoefficientValues {
  std::array<std::array<double, 4>, 4> ST{};
  std::array<double, 4> PR{};
};
extern IriCoefficientValues IriCoefficients;

// One channel of the quarter car: the smoothing length N (1 to 9), the last N
// slopes and the state Z1..Z4 (sprung-mass height and velocity,
// unsprung-mass height and velocity). The slopes are kept twice over in a
// ring, so that the last N always lie side by side from the oldest at head,
// without shifting them at every sample.
struct IriChannelState {
  int N = 1;
  int head = 0;
  std::array<double, 18> ring{};
  std::array<double, 4> Z{};
  // The last N slopes, slot 0 the oldest.
  double Slope(int slot) const { return ring[size_t(head + slot)]; }
};
extern IriChannelState IriLwpState;
extern IriChannelState IriRwpState;
extern IriChannelState IriHriState;

// Fills IriCoefficients for sample interval dx: 0, or 1 when inverting the
// model matrix meets a zero pivot (ST then holds the new values, PR the old).
int ComputeIriCoefficients(double dx);

// Sets the channel's smoothing length for dx and clears its slope ring; the
// state vector is left alone. Returns 0.
int InitIriFilter(IriChannelState& channel, double dx);
int InitIriFilterLwp(double dx);
int InitIriFilterRwp(double dx);
int InitIriFilterHri(double dx);

// Sets the channel's state vector back to zero, as at program start.
void ResetIriState(IriChannelState& channel);

// A channel starts a profile at rest on the profile's mean slope over its
// first 11 m (the standard start of the quarter car): the samples that
// slope is taken over at interval dx (at least one), and the channel at
// rest on a slope (ft/ft), its smoothing ring holding that slope and its
// state (slope, 0, slope, 0). On a level start it is the cleared channel.
inline constexpr double kIriStartLengthFeet = 11.0 / 0.3048;
int64_t IriStartSamples(double dx);
void StartIriAtRest(IriChannelState& channel, double slope);

// One profile sample h through the channel: the rectified slope in in/mi.
double StepIri(IriChannelState& channel, double h, double dx);

// The step of StepIri over a copy of a channel and of the coefficients
// held in locals, for a loop over many samples (the caller stores the
// channel back at its end): the same arithmetic in the same order.
class IriStepper {
 public:
  explicit IriStepper(const IriChannelState& channel)
      : n_(channel.N), head_(channel.head), ring_(channel.ring), z_(channel.Z), c_(IriCoefficients) {}
  double Step(double h, double dx) {
    const double s = h / 1000.0 / dx;
    const int n = n_;
    // The oldest slope leaves, s comes in as the newest; until N slopes have
    // come in since the init, cleared slots take part as zeros.
    int head = head_;
    ring_[size_t(head)] = s;
    ring_[size_t(head + n)] = s;
    head = head + 1 == n ? 0 : head + 1;
    head_ = head;
    const double* window = ring_.data() + head;
    double sum = 0.0;
    for (int i = 0; i < n; ++i) sum += window[i];
    const double m = sum / n;

    const IriCoefficientValues& c = c_;
    const double z0 = z_[0], z1 = z_[1], z2 = z_[2], z3 = z_[3];
    const double n0 = m * c.PR[0] + c.ST[0][0] * z0 + c.ST[0][1] * z1 + c.ST[0][2] * z2 + c.ST[0][3] * z3;
    const double n1 = m * c.PR[1] + c.ST[1][0] * z0 + c.ST[1][1] * z1 + c.ST[1][2] * z2 + c.ST[1][3] * z3;
    const double n2 = m * c.PR[2] + c.ST[2][0] * z0 + c.ST[2][1] * z1 + c.ST[2][2] * z2 + c.ST[2][3] * z3;
    const double n3 = m * c.PR[3] + c.ST[3][0] * z0 + c.ST[3][1] * z1 + c.ST[3][2] * z2 + c.ST[3][3] * z3;
    z_ = {n0, n1, n2, n3};
    return std::fabs(n0 - n2) * 1000.0 * 63.36;
  }
  void Store(IriChannelState& channel) const {
    channel.head = head_;
    channel.ring = ring_;
    channel.Z = z_;
  }

 private:
  int n_;
  int head_;
  std::array<double, 18> ring_;
  std::array<double, 4> z_;
  IriCoefficientValues c_;
};
double StepIriLwp(double h, double dx);
double StepIriRwp(double h, double dx);
double StepIriHri(double h, double dx);

// The profile high-pass: g1..g5 and the intermediate values of the last design.
struct ProfileFilterCoefficientValues {
  double g1 = 0, g2 = 0, g3 = 0, g4 = 0, g5 = 0;
  double ratio = 0;       // 2 dx / L
  double tanSquared = 0;  // tan(ratio * pi / 2) squared
  double e = 0;
};
extern ProfileFilterCoefficientValues ProfileFilterCoefficients;

// Single-precision state of one channel's high-pass: the running sum, the
// three previous running sums (u1 the oldest), the two previous outputs (y1
// the older), the last output and the output before it.
struct ProfileFilterState {
  float S = 0, u1 = 0, u2 = 0, u3 = 0, y1 = 0, y2 = 0, y = 0, yp = 0;
};
extern ProfileFilterState ProfileFilterLwp;
extern ProfileFilterState ProfileFilterRwp;
extern ProfileFilterState ProfileFilterHri;

// Designs the high-pass for sample interval dx and cut-off wavelength L
// (L not above 0 designs L = 1): 0; 1 when tan squared is not a number; 2
// when the design degenerates (dx = L / 4). On failure g1..g5 stay.
int ComputeProfileFilterCoefficients(double dx, double L);

// One sample through a channel's high-pass; the output lags one sample.
inline double ProfileFilterStep(ProfileFilterState& st, double x) {
  const auto& f = ProfileFilterCoefficients;
  st.S = static_cast<float>(st.S + x);
  const long double sum = static_cast<long double>(f.g1) * st.u1 + static_cast<long double>(f.g2) * st.u2 +
                          static_cast<long double>(f.g3) * st.u3 + static_cast<long double>(f.g4) * st.y1 +
                          static_cast<long double>(f.g5) * st.y2;
  st.y = static_cast<float>(sum);
  st.u1 = st.u2;
  st.u2 = st.u3;
  st.u3 = st.S;
  st.y1 = st.y2;
  st.y2 = st.y;
  const float out = st.y - st.yp;
  st.yp = st.y;
  return out;
}

double ProfileFilterStepLwp(double x);
double ProfileFilterStepRwp(double x);
double ProfileFilterStepHri(double x);

// The moving-average high-pass of one channel: N + 1 running sums addressed
// 0..N, the write and read indexes and whether the ring has been primed.
struct MovingAverageRing {
  int N = 0;
  std::vector<double> ring;
  int w = 0;
  int r = 0;
  bool primed = false;
  // The running sums of slots 0..N-1 in the order the mean adds them up
  // (prefix[k] the sum of the slots below k), valid up to prefixValid: a
  // write into slot k leaves the sums below it as they are, so the mean
  // after a push adds again only from the slot written on.
  std::vector<double> prefix;
  int prefixValid = 0;
  // The sum of slots 0..N-1 and of their sizes kept in extended precision
  // as the slots are written (when sumKept), with bounds on how far each
  // is from the exact sum; made again from the slots every N writes.
  bool sumKept = false;
  int writesSinceSum = 0;
  long double sum = 0, sumError = 0;
  long double sizes = 0, sizesError = 0;
};
// How the outputs of the text pushes and of the flush were found: by the
// kept sum to the last bit, by the kept sum within its bound where every
// value within it prints the same, and by adding up the slots as the mean
// does (the bound crossed a printed digit). Counted since program start.
struct MovingAverageOutputCounts {
  int64_t exact = 0, printed = 0, added = 0;
};
extern MovingAverageOutputCounts MovingAverageCounts;
inline constexpr int kMaxMovingAverageLength = 10000;
extern MovingAverageRing MovingAverageLwp;
extern MovingAverageRing MovingAverageRwp;
extern MovingAverageRing MovingAverageHri;

// Sets up the three rings with length N (1 to 10000; cut into that range).
void SetupMovingAverageRings(int N);
// Pushes a profile sample into a ring. Once the ring is primed every push
// hands on a value (feet): true with it in out, false before that.
bool PushMovingAverage(MovingAverageRing& ring, double x, double& out);
// The pushes of one profile sample of an export: the left and right
// rings and, when average is given, the mean-profile ring, as
// PushMovingAverage of each in that order (the means of rings in step
// added up side by side); true once the left ring is primed, the outputs
// of the primed rings in the outs. Only the outputs that wanted names
// (kMovingAverage... bits) are worked out; a ring whose output is not
// wanted takes its sample and moves on all the same, its out untouched.
inline constexpr unsigned kMovingAverageLeft = 1, kMovingAverageRight = 2, kMovingAverageMean = 4;
inline constexpr unsigned kMovingAverageAll = 7;
bool PushMovingAverages(double left, double right, const double* average, double& outLeft, double& outRight,
                        double& outAverage, unsigned wanted = kMovingAverageAll);
// PushMovingAverages for outputs that are printed ("%8.6lf", as the
// profile export's data lines are): each out prints the same text as
// PushMovingAverages's, found from the ring's kept sum; the value itself
// may lie a rounding step or two beside it.
bool PushMovingAveragesForText(double left, double right, const double* average, double& outLeft,
                               double& outRight, double& outAverage, unsigned wanted = kMovingAverageAll);
// Appends the text of Format("%8.6lf ", v): the value and one blank, as
// the profile export's data lines hold each value.
void AppendErdValue(std::string& out, double v);
// Whether two values of one sign print the same "%8.6lf" text.
bool PrintSameAtSixDecimals(double a, double b);
// The mean of slots 0..N-1 of a ring.
double MovingAverageMean(const MovingAverageRing& ring);
double MovingAverageMeanLwp();
double MovingAverageMeanRwp();
double MovingAverageMeanHri();
// Reflects the first samples of a ring oddly about the first one.
void PrimeMovingAverage(MovingAverageRing& ring);
void PrimeMovingAverageLwp();
void PrimeMovingAverageRwp();
void PrimeMovingAverageHri();
// The line end of the profile export's data lines (the survey machines'
// text line end).
inline constexpr const char* kErdLineEnd = "\r\n";
// After the last sample: reflects the end of the profile evenly and writes
// the remaining outputs as data lines of the profile export (which channels
// as the export's flags say); returns count plus the lines written.
int FlushMovingAverageFilters(std::FILE* out, int count, int newlineFlag);

}  // namespace kv
