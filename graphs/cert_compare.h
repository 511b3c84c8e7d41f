// The statistics and chart data of the profiler certification comparison:
// the selected runs' filtered sections of one wheel path and one section,
// and the reference, as the comparison window draws them; precision (the
// runs' spread), bias and absolute bias against the reference, and the IRI
// of the runs and of the reference.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kv {

inline constexpr int kCertGraphPoints = 24000;  // at most per series
inline constexpr int kCertEmptyPoints = 4240;   // the flat series of an empty comparison

struct CertStatistics {
  int32_t runs = 0;
  std::array<double, 2> precision{};  // mils, per side
  double bias = 0.0, absBias = 0.0;   // mils, the side shown
  std::array<double, 2> runIri{};     // in/mi, mean of the runs per side
  double referenceIri = 0.0;          // in/mi, the side shown
};
extern CertStatistics CertStats;

struct CertChartData {
  int points = 0, series = 0;
  std::vector<double> values;  // the series interleaved, point after point
  std::vector<int> colours;
};

// The colour code of run k (1..20) and of the reference.
int CertRunColour(int run);
inline constexpr int kCertReferenceColour = 12;

// The chart data of the runs selected and the reference: 0, or 1 after a message.
int LoadCertGraphData(CertChartData& out);
// The statistics of the runs selected: 0, or 1 after a message.
int ComputeCertStatistics();

// The IRI (in/mi) of a profile in mils at interval d inches through the
// quarter car of the wheel path (side 0 left, 1 right), started at rest:
// the mean of its rectified slopes, 0 for a single point.
double CertProfileIri(const std::vector<double>& profile, double d, int side);
// The precision of runs over their first m points: the mean over the points
// of the runs' standard deviation (divisor runs - 1; 0 for one run).
double CertPrecision(const std::vector<const std::vector<double>*>& runs, size_t m);
// The bias of a reference against the runs' mean profile: for each
// reference point but the last, at x = t * refInterval / runInterval run
// points, the reference less the runs' mean interpolated there; only points
// where the runs have both neighbours count. bias and absolute bias (mils).
void CertBias(const std::vector<double>& reference, double refInterval, const std::vector<double>& runMean,
              double runInterval, double& bias, double& absBias);
// The reference sampled at the runs' points (extended by one point at its
// end, interpolated linearly); 0 where the reference has no value.
std::vector<double> CertReferenceAtRunPoints(const std::vector<double>& reference, double refInterval, size_t points,
                                             double runInterval);

// The chart's title, statistics line and Y range for the state shown.
std::string CertGraphTitle();
std::string CertStatisticsLine();
// The Y range (mils): both 0 reads -800 to 800.
void CertYRange(double& minimum, double& maximum);

}  // namespace kv
