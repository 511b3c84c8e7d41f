/*
 * Compares the certification runs selected in CertComparison with each other and, if asked, with a
 * reference profile, over one section of the road. Section files pass through ReadSection into
 * CertRun copies, which feed two separate paths. LoadCertGraphData lines the profiles up point by
 * point for the chart, and ComputeCertStatistics fills CertStats with IRI, precision and bias.
 * CertStatisticsLine only formats what CertStats holds, so the statistics have to be computed
 * before it is called. Both paths return 1 on failure, after the user has been told the reason.
 */
#include "graphs/cert_compare.h"

#include "graphs/cert_sections.h"
#include "graphs/settings.h"
#include "graphs/texas_profile.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "sensors/quarter_car.h"
#include "shell/hooks.h"

#include <algorithm>
#include <cmath>

namespace kv {

CertStatistics CertStats;

namespace {

void CertCompareSay(const std::string& text) { ShowMessage(MainWindowHandle, text); }

// Index 0 of sides is the left profile and index 1 the right, matching CertComparison.side.
struct CertRun {
  int run = 0;  // 1..20
  std::string path;
  double interval = 0.0;
  std::array<std::vector<double>, 2> sides;
};

// The runs selected that the database holds, in run order.
std::vector<int> SelectedRuns() {
  std::vector<int> runs;
  // Runs are numbered from 1, while the selection table and the section paths are indexed from 0,
  // hence k - 1 here and in the callers.
  for (int k = 1; k <= kCertMaxRuns; ++k)
    if (CertComparison.selected[size_t(k - 1)] == 1 && k <= RoadSectionCount) runs.push_back(k);
  return runs;
}

const char* SectionWord(int kind) { return kind == 0 ? "smooth" : "medium"; }

// Reads a section file into a run: false when the reader refused it. The
// reader's messages name the section by what it was cut from (its lines are
// the section's, not those of the user's file).
bool ReadSection(const std::string& path, int index, CertRun& out) {
  const std::string shown =
      Format("the %s section of %s", SectionWord(CertComparison.section), CertSectionSource(index).c_str());
  if (path.empty() || ReadTexasProfileFile(path, shown) != 0) return false;
  out.path = path;
  // The reader leaves its result in the shared TexasProfileData, so interval and both sides are
  // copied out before another section is read.
  out.interval = TexasProfileData.interval;
  out.sides = {TexasProfileData.left, TexasProfileData.right};
  return true;
}

// A section the job left uncut since its profile ends before it: why was
// said then, and a reader that finds no file for it adds no box of its own.
bool SaidWhenNotCut(const std::string& path, int index) {
  // An empty path alone is not enough: the section must also lie past the profile's end, otherwise
  // the caller still shows its own error.
  return path.empty() && CertSectionPastProfileEnd(index, CertComparison.section);
}

// The reference's section of the current kind: false after saying it cannot be opened.
bool ReadReference(CertRun& ref) {
  const int kind = CertComparison.section;
  const std::string path = CertSectionPath(kCertReferenceIndex, kind);
  if (ReadSection(path, kCertReferenceIndex, ref)) return true;
  if (SaidWhenNotCut(path, kCertReferenceIndex)) return false;
  CertCompareSay(Format("ERROR: Cant open Reference %s file %s", SectionWord(kind), CertReferencePath().c_str()));
  return false;
}

}  // namespace

int CertRunColour(int run) {
  static const int kColours[8] = {0, 9, 10, 11, 12, 13, 14, 38};
  // Colours repeat after eight runs: run 1 gets 0, run 8 gets 38 and run 9 gets 0 again. Numbers
  // below 1 are treated as run 1.
  return kColours[size_t((std::max(run, 1) - 1) % 8)];
}

// Steps the profile through the shared quarter car state of one side and returns the mean of the
// step results. Coefficients, filter set-up and reset must come before the first step. A profile
// of n points has n - 1 steps, so fewer than two points give 0.
double CertProfileIri(const std::vector<double>& profile, double d, int side) {
  const double dx = d / 12.0;
  ComputeIriCoefficients(dx);
  IriChannelState& channel = side == 0 ? IriLwpState : IriRwpState;
  if (side == 0) InitIriFilterLwp(dx);
  else InitIriFilterRwp(dx);
  // Every profile starts the quarter car at rest, so that a run's IRI does
  // not depend on the profile stepped before it.
  ResetIriState(channel);
  if (profile.size() < 2) return 0.0;
  double sum = 0.0;
  for (size_t l = 1; l < profile.size(); ++l) {
    const double h = (profile[l] - profile[l - 1]) / 12.0;
    sum += side == 0 ? StepIriLwp(h, dx) : StepIriRwp(h, dx);
  }
  return sum / double(profile.size() - 1);
}

// Averages, over the first m points, the sample standard deviation between the runs at each point.
// Two runs reading 10 and 14 have mean 12 and squares 4 + 4, so that point adds sqrt(8 / 1), about
// 2.83. Each run must hold at least m values.
double CertPrecision(const std::vector<const std::vector<double>*>& runs, size_t m) {
  const size_t n = runs.size();
  if (n < 2 || m == 0) return 0.0;
  double total = 0.0;
  for (size_t r = 0; r < m; ++r) {
    double mean = 0.0;
    for (const auto* run : runs) mean += (*run)[r];
    mean /= double(n);
    double squares = 0.0;
    for (const auto* run : runs) squares += ((*run)[r] - mean) * ((*run)[r] - mean);
    total += std::sqrt(squares / double(n - 1));
  }
  return total / double(m);
}

void CertBias(const std::vector<double>& reference, double refInterval, const std::vector<double>& runMean,
              double runInterval, double& bias, double& absBias) {
  bias = absBias = 0.0;
  double sum = 0.0, sumAbs = 0.0;
  int64_t counted = 0;
  for (size_t t = 0; t + 1 < reference.size(); ++t) {
    // Turns a reference index into a position among the run points. With reference interval 1 and
    // run interval 2, point 3 falls at 1.5, halfway between runMean[1] and runMean[2].
    const double x = double(t) * refInterval / runInterval;
    // The negated test also stops on a NaN position, and the second one guarantees that i + 1
    // exists before the cast and the interpolation.
    if (!(x >= 0.0) || x + 1.0 >= double(runMean.size())) break;  // the runs end here
    const size_t i = size_t(x);
    const double mean = runMean[i] + (runMean[i + 1] - runMean[i]) * (x - double(i));
    // A positive bias means the reference lies above the mean of the runs. Signed errors can
    // cancel out, which is why the absolute ones are summed separately.
    const double e = reference[t] - mean;
    sum += e;
    sumAbs += std::fabs(e);
    ++counted;
  }
  if (counted > 0) {
    bias = sum / double(counted);
    absBias = sumAbs / double(counted);
  }
}

std::vector<double> CertReferenceAtRunPoints(const std::vector<double>& reference, double refInterval, size_t points,
                                             double runInterval) {
  std::vector<double> out(points, 0.0);
  const size_t n = reference.size();
  if (n == 0) return out;
  std::vector<double> p = reference;
  // One point is added on the line through the last two, so positions between n - 1 and n can be
  // interpolated: after 4 and 7 comes 10. A single point is simply repeated.
  p.push_back(n >= 2 ? 2.0 * p[n - 1] - p[n - 2] : p[n - 1]);
  for (size_t f = 0; f < points; ++f) {
    const double x = double(f) * runInterval / refInterval;
    // Run points past the reference's end keep the 0 they were created with.
    if (!(x >= 0.0) || x >= double(n)) break;  // beyond the reference's end
    const size_t i = size_t(x);
    out[f] = p[i] + (p[i + 1] - p[i]) * (x - double(i));
  }
  return out;
}

int LoadCertGraphData(CertChartData& out) {
  out = CertChartData{};
  const int side = CertComparison.side, kind = CertComparison.section;
  std::vector<std::vector<double>> series;
  int64_t points = -1;
  double interval = 0.0;
  for (int k : SelectedRuns()) {
    CertRun run;
    const std::string path = CertSectionPath(k - 1, kind);
    if (!ReadSection(path, k - 1, run)) {
      // The user already knows why this section is absent, so the load fails without a second box.
      if (SaidWhenNotCut(path, k - 1)) return 1;
      CertCompareSay(Format("ERROR: Cant open TX %s file %d %s", SectionWord(kind), k, CertSectionSource(k - 1).c_str()));
      return 1;
    }
    const int64_t n = int64_t(run.sides[0].size());
    // The first run read sets the point count and interval; later runs must match that count
    // because they share one point axis.
    if (points < 0) {
      points = n;
      interval = run.interval;
    } else if (n != points) {
      CertCompareSay(Format("ERROR. File %s has %ld different num of records from %ld", CertSectionSource(k - 1).c_str(),
                            long(n), long(points)));
      return 1;
    }
    series.push_back(std::move(run.sides[size_t(side)]));
    out.colours.push_back(CertRunColour(k));
  }
  if (CertComparison.reference == 1) {
    CertRun ref;
    if (!ReadReference(ref)) return 1;
    // Beside runs, the reference is resampled at their spacing to get the same number of points.
    // On its own it keeps its own points.
    if (points >= 0) {
      series.push_back(CertReferenceAtRunPoints(ref.sides[size_t(side)], ref.interval, size_t(points), interval));
    } else {
      points = int64_t(ref.sides[size_t(side)].size());
      series.push_back(std::move(ref.sides[size_t(side)]));
    }
    out.colours.push_back(kCertReferenceColour);
  }
  // With no run and no reference the chart still gets one flat line of zeros, so it has something
  // to draw.
  if (series.empty()) {
    points = kCertEmptyPoints;
    series.emplace_back(size_t(kCertEmptyPoints), 0.0);
  }
  // Checked before the narrowing to int and the allocation of values.
  if (points > kCertGraphPoints) {
    CertCompareSay("ERROR. Graph Memory Full ");
    return 1;
  }
  out.points = int(points);
  out.series = int(series.size());
  out.values.resize(size_t(out.points) * size_t(out.series));
  // Values are stored point by point with the series side by side: with 3 series, point 2 of
  // series 1 is at 1 + 2 x 3 = 7.
  for (size_t s = 0; s < series.size(); ++s)
    for (size_t i = 0; i < size_t(out.points); ++i) out.values[s + i * series.size()] = series[s][i];
  return 0;
}

int ComputeCertStatistics() {
  CertStatistics& st = CertStats;
  st.runs = 0;
  st.precision = {0.0, 0.0};
  st.bias = st.absBias = 0.0;
  const std::vector<int> selected = SelectedRuns();
  if (selected.empty()) return 0;
  const int side = CertComparison.side, kind = CertComparison.section;
  std::vector<CertRun> runs;
  for (int k : selected) {
    CertRun run;
    const std::string path = CertSectionPath(k - 1, kind);
    if (!ReadSection(path, k - 1, run)) {
      if (SaidWhenNotCut(path, k - 1)) return 1;
      CertCompareSay(Format("ERROR. Cant read data from %s", CertSectionSource(k - 1).c_str()));
      return 1;
    }
    run.run = k;
    runs.push_back(std::move(run));
  }
  st.runs = int32_t(runs.size());
  // IRI is averaged over the runs for both sides, each run at its full length; only the precision
  // and bias below are cut to the shortest run.
  for (int s = 0; s < 2; ++s) {
    double sum = 0.0;
    for (const CertRun& r : runs) sum += CertProfileIri(r.sides[size_t(s)], r.interval, s);
    st.runIri[size_t(s)] = sum / double(runs.size());
  }
  // m becomes the length of the shortest run, the number of points that every run can supply.
  // Fewer than 100 is refused.
  size_t m = runs[0].sides[0].size();
  size_t shortest = 0;
  for (size_t i = 0; i < runs.size(); ++i)
    if (runs[i].sides[0].size() < m) m = runs[i].sides[0].size(), shortest = i;
  if (m < 100) {
    CertCompareSay(Format("Invalid Number of Records %ld in File %d", long(m), int(shortest + 1)));
    return 1;
  }
  // Precision and the mean profile combine runs by index, so equal indexes must mean equal
  // distances; the intervals have to match exactly.
  for (size_t i = 1; i < runs.size(); ++i)
    if (runs[i].interval != runs[0].interval) {
      CertCompareSay(Format("ERROR. File %d has Different Distance Interval", int(i + 1)));
      return 1;
    }
  for (int s = 0; s < 2; ++s) {
    std::vector<const std::vector<double>*> sideRuns;
    for (const CertRun& r : runs) sideRuns.push_back(&r.sides[size_t(s)]);
    st.precision[size_t(s)] = CertPrecision(sideRuns, m);
  }
  if (CertComparison.reference == 1) {
    CertRun ref;
    if (!ReadReference(ref)) return 1;
    // The runs are averaged point by point first, so the bias is that of their mean profile and
    // not of any single run.
    std::vector<double> mean(m, 0.0);
    for (const CertRun& r : runs)
      for (size_t i = 0; i < m; ++i) mean[i] += r.sides[size_t(side)][i];
    for (double& v : mean) v /= double(runs.size());
    CertBias(ref.sides[size_t(side)], ref.interval, mean, runs[0].interval, st.bias, st.absBias);
    st.referenceIri = CertProfileIri(ref.sides[size_t(side)], ref.interval, side);
  }
  return 0;
}

std::string CertGraphTitle() {
  // An empty database gives a default record, so the title can be built without reading past the
  // table.
  const RoadSectionRecord r = RoadSectionCount > 0 ? RoadSectionTable[0] : RoadSectionRecord{};
  const bool medium = CertComparison.section == 1;
  const double start = medium ? CertMediumStart() : CertSmoothStart();
  return Format("LONG. PROFILE Dunmark:%s  %02d/%02d/%02d Set:%d Section:%s. %s. St:%.1lfft. Len:%.0lfft",
                CertProfilerName().c_str(), int(r.SurveyMonth), int(r.SurveyDay), int(r.SurveyYear), int(r.Set),
                medium ? "MS" : "S", CertComparison.side == 0 ? "LWP" : "RWP", start, CertSectionLength());
}

std::string CertStatisticsLine() {
  const CertStatistics& st = CertStats;
  const size_t side = size_t(CertComparison.side);
  // The longer line needs at least one run as well as the reference, since bias is measured
  // against the runs.
  if (CertComparison.reference == 1 && st.runs >= 1)
    return Format("Files:%d  Precision:%.0lfmils  ABSBias:%.1lfmils Bias:%.1lfmils  IRI=%.1lf RefIRI=%.1lf",
                  int(st.runs), st.precision[side], st.absBias, st.bias, st.runIri[side], st.referenceIri);
  return Format("Files:%d  Precision:%.0lf(mils) IRI=%.1lf", int(st.runs), st.precision[side], st.runIri[side]);
}

void CertYRange(double& minimum, double& maximum) {
  // These are references into GraphOptions, so the defaults set below stay in the options. Only a
  // pair of zeros counts as not set: 0 to 500 is kept as it is.
  double& lo = GraphOptions.profilerCertificationGraphMinimumYMils;
  double& hi = GraphOptions.profilerCertificationGraphMaximumYMils;
  if (lo == 0.0 && hi == 0.0) {
    lo = -800.0;
    hi = 800.0;
  }
  minimum = lo;
  maximum = hi;
}

}  // namespace kv
