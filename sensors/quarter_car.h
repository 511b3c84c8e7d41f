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
#include <cstdint>
#include <cstdio>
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

// One profile sample h through the channel: the rectified slope in in/mi.
double StepIri(IriChannelState& channel, double h, double dx);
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
double ProfileFilterStep(ProfileFilterState& state, double x);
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
};
inline constexpr int kMaxMovingAverageLength = 10000;
extern MovingAverageRing MovingAverageLwp;
extern MovingAverageRing MovingAverageRwp;
extern MovingAverageRing MovingAverageHri;

// Sets up the three rings with length N (1 to 10000; cut into that range).
void SetupMovingAverageRings(int N);
// Pushes a profile sample into a ring. Once the ring is primed every push
// hands on a value (feet): true with it in out, false before that.
bool PushMovingAverage(MovingAverageRing& ring, double x, double& out);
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
