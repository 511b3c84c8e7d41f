// The Ride Quality Index (RQI) of each wheel path from the raw profile.
//
// ProcessRqiLwp / ProcessRqiRwp turn one raw file of a set into records of
// the set's rqilwp / rqirwp index files: a window starts at every 60th raw
// record of the file and runs over 500 ft of records (or to the end of the
// file); the window's elevation goes through a bank of three band filters
// (25 to 50 ft, 5 to 25 ft and 2 to 5 ft wavelengths, each a third-order
// Butterworth high-pass and low-pass), and the variances of the three band
// outputs give the window's RQI, stamped with the image of the window's
// first raw record. Windows overlap, so every raw record is filtered about
// N / 60 times (N records in 500 ft); each window starts its filters from
// rest, so only the zero-sample toggle carries from window to window. A
// window that writes nothing (its first image in a detour, or too short)
// is not filtered, unless it is the file's last, whose states the bank is
// left with.
//
// SummarizeRqiLwp / SummarizeRqiRwp (declared in sensors/services.h) give
// the road-section records their means in "PSI LWP", "PSI RWP" and
// "PSI AVG".
#pragma once

#include "sensors/raw_format.h"

#include <array>
#include <cstdint>

namespace kv {

// One third-order filter: a second-order section, then a first-order one.
struct RqiFilterCoefficients {
  double g = 0;   // input gain
  double k2 = 0;  // second-order numerator middle term
  double a1 = 0, a2 = 0;  // second-order feedback terms
  double k1 = 0;  // first-order numerator term
  double b1 = 0;  // first-order feedback term
};
struct RqiThirdOrderFilter {
  RqiFilterCoefficients c;
  double w1 = 0, w2 = 0;  // last two intermediate values of the second-order section
  double u1 = 0;          // last intermediate value of the first-order section
};
struct RqiBand {
  RqiThirdOrderFilter highPass;
  RqiThirdOrderFilter lowPass;
  double output = 0;
};
struct RqiBandFilterBank {
  std::array<RqiBand, 3> bands;
};
// The one bank of the run, shared by both wheel paths.
extern RqiBandFilterBank RqiBandFilters;

// Cut-offs of the bands in cycles per foot: high-pass, then low-pass.
inline constexpr double kRqiBandCutoffs[3][2] = {{0.02, 0.04}, {0.04, 0.2}, {0.2, 0.5}};

// The window's accumulators: per band the sum and sum of squares of the
// band output (inches, square inches), the samples filtered and the
// running elevation (feet).
struct RqiWindowStatValues {
  std::array<double, 3> sum{};
  std::array<double, 3> sumSquares{};
  double count = 0;
  double elevation = 0;
};
extern RqiWindowStatValues RqiWindowStats;

// Alternates the value given to zero profile samples: 0 at start-up, never
// reset during a run.
extern int32_t RqiZeroSampleToggle;

// Raw records after which each window starts.
inline constexpr int kRqiWindowStep = 60;

// Coefficients of the third-order Butterworth high-pass and low-pass at a
// cut-off (cycles per foot) and sample rate (samples per foot), by the
// bilinear transform with pre-warping.
RqiFilterCoefficients ButterworthHighPassCoefficients(double cutoff, double rate);
RqiFilterCoefficients ButterworthLowPassCoefficients(double cutoff, double rate);
// One step of one filter.
double RqiFilterStep(RqiThirdOrderFilter& f, double x);

// Designs the bank for the set's sample interval (the "DMIi/rc" of its
// first road-section record) and clears its states. A set without records,
// or whose first record has no interval, is reported once ("ERROR. ALL DB
// RECORDS HAVE DISTANCE FACTOR ZERO") and leaves the bank as it was.
// Returns 0.
int SetupRqiFilters(int32_t set);
// Samples per foot of the set: 12 / "DMIi/rc" of its first record, 0 when
// the set has no record or that value is 0.
double RqiSampleRate(int32_t set);
// Designs the six filters for a sample rate (samples per foot).
void DesignRqiBandFilters(double rate);
// All filter states and band outputs back to 0.
void ClearRqiBandStates();

// Steps the bank with an elevation in feet (filtered in inches); 0.
int RqiFilterSample(double elevationFeet);
// Feeds x to the three bands, leaving their outputs in the bank.
void RqiFilterCascadeStep(double x);
// The RQI of the window in RqiWindowStats.
double ComputeRqiFromBandVariances();
// The RQI of a window's accumulators.
double RqiOfWindowStats(const RqiWindowStatValues& stats);
// The adjustment of a raw RQI value R (3.077 L1 + 6.154 L2 + 9.231 L3 - 141.854).
double AdjustRqi(double raw);
// The profile sample (thousandths of a foot) that the RQI filters for a
// raw 8-bit profile value: outside -99..99 is 0, -1 and 1 are doubled, and
// 0 becomes +2 or -2 by the zero-sample toggle, which it moves.
int RqiProfileValue(int32_t raw);

// The set's RQI files into a channel slot: 0 loaded, 1 the file cannot be opened.
int RetrieveRqiLwp(int32_t set, int slot);
int RetrieveRqiRwp(int32_t set, int slot);

// Starts filtering the RQI windows of a raw file on the kept threads while
// the driver runs the file's other computations: those of the first RQI
// path chosen (and of the right one after it). That path's run takes them
// when it starts from the same bytes, toggle, bands and detours, and
// filters anew otherwise; every later RQI run waits for the work first.
// Nothing that a run shows or writes moves: the work only fills the windows.
void StartRqiFilteringAhead(int32_t set, int32_t rawFile);
// Waits for what was started ahead and drops it.
void EndRqiFilteringAhead();
// For a raw file of the set that is read ahead (ReadRawSensorFileAhead):
// the work that builds the elevation steps of the RQI paths chosen, on the
// core that decoded the file, from what is in force now; the file's RQI
// takes them when its records, windows and paths are those they were
// built for, and builds them itself otherwise. Empty when no RQI path is
// chosen or the steps could not be known ahead.
RawFileDecodedAhead RqiStepsBuiltAhead(int32_t set);

// "PSI AVG" from the left mean and the new right mean.
float RqiAverage(float left, float right);

}  // namespace kv
