#include "sensors/quarter_car.h"

#include "platform/text.h"
#include "sensors/services.h"
#include "sensors/settings.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

namespace kv {

IriCoefficientValues IriCoefficients;
IriChannelState IriLwpState;
IriChannelState IriRwpState;
IriChannelState IriHriState;
ProfileFilterCoefficientValues ProfileFilterCoefficients;
ProfileFilterState ProfileFilterLwp;
ProfileFilterState ProfileFilterRwp;
ProfileFilterState ProfileFilterHri;
MovingAverageRing MovingAverageLwp;
MovingAverageRing MovingAverageRwp;
MovingAverageRing MovingAverageHri;
MovingAverageOutputCounts MovingAverageCounts;

namespace {

using QuarterCarMatrix4 = std::array<std::array<double, 4>, 4>;

QuarterCarMatrix4 GoldenCarMatrix() {
  QuarterCarMatrix4 a{};
  a[0][1] = 1.0;
  a[1][0] = -kGoldenK2;
  a[1][1] = -kGoldenC;
  a[1][2] = kGoldenK2;
  a[1][3] = kGoldenC;
  a[2][3] = 1.0;
  a[3][0] = kGoldenK2 / kGoldenMu;
  a[3][1] = kGoldenC / kGoldenMu;
  a[3][2] = -(kGoldenK1 + kGoldenK2) / kGoldenMu;
  a[3][3] = -kGoldenC / kGoldenMu;
  return a;
}

// Gauss-Jordan inversion in place with complete pivoting: each step takes the
// largest remaining element (a later one of equal size wins). False on a zero
// pivot.
bool InvertInPlace(QuarterCarMatrix4& m) {
  std::array<bool, 4> rowUsed{}, colUsed{};
  std::array<int, 4> pivotRow{}, pivotCol{};
  for (int step = 0; step < 4; ++step) {
    int p = -1, q = -1;
    double best = -1.0;
    for (int i = 0; i < 4; ++i) {
      if (rowUsed[i]) continue;
      for (int j = 0; j < 4; ++j) {
        if (colUsed[j]) continue;
        if (std::fabs(m[i][j]) >= best) {
          best = std::fabs(m[i][j]);
          p = i;
          q = j;
        }
      }
    }
    if (best == 0.0) return false;
    rowUsed[p] = colUsed[q] = true;
    pivotRow[step] = p;
    pivotCol[step] = q;
    const double v = m[p][q];
    for (int j = 0; j < 4; ++j)
      if (j != q) m[p][j] /= v;
    m[p][q] = 1.0 / v;
    for (int i = 0; i < 4; ++i) {
      if (i == p) continue;
      const double t = m[i][q];
      for (int j = 0; j < 4; ++j)
        if (j != q) m[i][j] -= t * m[p][j];
      m[i][q] = -t / v;
    }
  }
  // Row p of step k now gives unknown q of step k, column q of step l the
  // weight of right-hand side p of step l: undo the interchanges.
  QuarterCarMatrix4 inverse{};
  for (int k = 0; k < 4; ++k)
    for (int l = 0; l < 4; ++l) inverse[pivotCol[k]][pivotRow[l]] = m[pivotRow[k]][pivotCol[l]];
  m = inverse;
  return true;
}

}  // namespace

int ComputeIriCoefficients(double dx) {
  const double dt = dx / kIriSpeedFeetPerSecond;
  QuarterCarMatrix4 a = GoldenCarMatrix();

  // ST = exp(A dt) by its Taylor series, stopped at the twentieth term or at
  // the first term that no longer changes ST.
  QuarterCarMatrix4 st{}, term{};
  for (int i = 0; i < 4; ++i) st[i][i] = term[i][i] = 1.0;
  for (int j = 1; j <= 20; ++j) {
    QuarterCarMatrix4 next{};
    for (int i = 0; i < 4; ++i)
      for (int k = 0; k < 4; ++k) {
        double sum = 0.0;
        for (int l = 0; l < 4; ++l) sum += term[i][l] * a[l][k];
        next[i][k] = sum * dt / j;
      }
    term = next;
    bool changed = false;
    for (int i = 0; i < 4; ++i)
      for (int k = 0; k < 4; ++k) {
        const double updated = st[i][k] + term[i][k];
        if (updated != st[i][k]) changed = true;
        st[i][k] = updated;
      }
    if (!changed) break;
  }
  IriCoefficients.ST = st;

  if (!InvertInPlace(a)) return 1;
  // PR = A^-1 (ST - I) B with B = (0, 0, 0, K1 / MU).
  for (int i = 0; i < 4; ++i) {
    double sum = 0.0;
    for (int j = 0; j < 4; ++j) sum += a[i][j] * st[j][3];
    IriCoefficients.PR[i] = (kGoldenK1 * (sum - a[i][3])) / kGoldenMu;
  }
  return 0;
}

int InitIriFilter(IriChannelState& channel, double dx) {
  int n = static_cast<int>(kIriBaseLengthFeet / dx);
  if (n < 1) n = 1;
  if (n >= 10) n = 9;
  channel.N = n;
  channel.head = 0;
  channel.ring.fill(0.0);
  return 0;
}
int InitIriFilterLwp(double dx) { return InitIriFilter(IriLwpState, dx); }
int InitIriFilterRwp(double dx) { return InitIriFilter(IriRwpState, dx); }
int InitIriFilterHri(double dx) { return InitIriFilter(IriHriState, dx); }

void ResetIriState(IriChannelState& channel) { channel.Z = {}; }

int64_t IriStartSamples(double dx) {
  const double n = std::trunc(kIriStartLengthFeet / dx);
  return n >= 1.0 && n < 1e12 ? int64_t(n) : 1;
}

void StartIriAtRest(IriChannelState& channel, double slope) {
  channel.ring.fill(slope);
  channel.Z = {slope, 0.0, slope, 0.0};
}

double StepIri(IriChannelState& channel, double h, double dx) {
  IriStepper stepper(channel);
  const double r = stepper.Step(h, dx);
  stepper.Store(channel);
  return r;
}
double StepIriLwp(double h, double dx) { return StepIri(IriLwpState, h, dx); }
double StepIriRwp(double h, double dx) { return StepIri(IriRwpState, h, dx); }
double StepIriHri(double h, double dx) { return StepIri(IriHriState, h, dx); }

int ComputeProfileFilterCoefficients(double dx, double L) {
  auto& f = ProfileFilterCoefficients;
  if (!(L > 0.0)) L = 1.0;
  f.ratio = 2.0 * dx / L;
  const double t = std::tan(f.ratio * 3.141592653589793 / 2.0);
  const double c = t * t;
  f.tanSquared = c;
  if (std::isnan(c) || c < 0.0) return 1;
  const double s = std::sqrt(c);
  // At dx = L / 4 the tangent is 1 in exact arithmetic; in double it comes
  // out a rounding step away, which would give a filter of no use.
  if (std::fabs(1.0 - s) <= 4.0 * DBL_EPSILON) return 2;
  const double e = (s + 1.0) / (1.0 - s);
  f.e = e;
  f.g1 = 1.0 / ((1.0 - c) * e);
  f.g2 = -2.0 / ((1.0 - c) * e);
  f.g3 = 1.0 / ((1.0 - c) * e);
  f.g4 = -1.0 / (e * e);
  f.g5 = 2.0 / e;
  return 0;
}

double ProfileFilterStepLwp(double x) { return ProfileFilterStep(ProfileFilterLwp, x); }
double ProfileFilterStepRwp(double x) { return ProfileFilterStep(ProfileFilterRwp, x); }
double ProfileFilterStepHri(double x) { return ProfileFilterStep(ProfileFilterHri, x); }

void SetupMovingAverageRings(int N) {
  if (N < 1) N = 1;
  if (N > kMaxMovingAverageLength) N = kMaxMovingAverageLength;
  for (MovingAverageRing* ring : {&MovingAverageLwp, &MovingAverageRwp, &MovingAverageHri}) {
    ring->N = N;
    // Cleared, so that nothing of an earlier export can reach this one's
    // outputs (a common offset would cancel, a flush of a ring that never
    // primed would not).
    ring->ring.assign(static_cast<size_t>(N) + 1, 0.0);
    ring->prefix.assign(static_cast<size_t>(N) + 1, 0.0);
    ring->prefixValid = 0;
    ring->sumKept = false;
    ring->w = ring->r = N / 2;
    ring->primed = false;
  }
}

double MovingAverageMean(const MovingAverageRing& ring) {
  double sum = 0.0;
  for (int i = 0; i < ring.N; ++i) sum += ring.ring[i];
  return sum / ring.N;
}
double MovingAverageMeanLwp() { return MovingAverageMean(MovingAverageLwp); }
double MovingAverageMeanRwp() { return MovingAverageMean(MovingAverageRwp); }
double MovingAverageMeanHri() { return MovingAverageMean(MovingAverageHri); }

namespace {

// The unit of the extended sums' rounding, taken at twice its size.
constexpr long double kSumUnit = LDBL_EPSILON;

// Slot k of the ring takes v; the kept sums follow a slot of the mean.
void SetSlot(MovingAverageRing& ring, int k, double v) {
  const double old = ring.ring[size_t(k)];
  ring.ring[size_t(k)] = v;
  if (k < ring.prefixValid) ring.prefixValid = k;
  if (!ring.sumKept || k >= ring.N) return;
  const long double change = static_cast<long double>(v) - static_cast<long double>(old);
  ring.sum += change;
  ring.sumError += kSumUnit * (std::fabs(change) + std::fabs(ring.sum));
  const long double sizeChange = std::fabs(static_cast<long double>(v)) - std::fabs(static_cast<long double>(old));
  ring.sizes += sizeChange;
  ring.sizesError += kSumUnit * (std::fabs(sizeChange) + std::fabs(ring.sizes));
  ++ring.writesSinceSum;
}

// The kept sums made again from the slots.
void KeepSum(MovingAverageRing& ring) {
  long double sum = 0, sizes = 0;
  const double* slots = ring.ring.data();
  for (int k = 0; k < ring.N; ++k) {
    sum += slots[k];
    sizes += std::fabs(static_cast<long double>(slots[k]));
  }
  ring.sum = sum;
  ring.sizes = sizes;
  // Each partial sum is no larger than the sum of the sizes.
  ring.sumError = ring.sizesError = kSumUnit * ring.N * sizes;
  ring.writesSinceSum = 0;
  ring.sumKept = true;
}

// MovingAverageMean from the running sums kept beside the ring: the same
// additions in the same order, those below the lowest slot written since
// the last mean taken over from then.
double KeptMean(MovingAverageRing& ring) {
  const int n = ring.N;
  if (ring.prefix.size() != ring.ring.size()) {
    ring.prefix.assign(ring.ring.size(), 0.0);
    ring.prefixValid = 0;
  }
  double* prefix = ring.prefix.data();
  const double* slots = ring.ring.data();
  int k = std::max(ring.prefixValid, 0);
  double sum = k == 0 ? 0.0 : prefix[k];
  for (; k < n; ++k) {
    sum += slots[k];
    prefix[k + 1] = sum;
  }
  ring.prefixValid = n;
  return sum / n;
}

}  // namespace

void PrimeMovingAverage(MovingAverageRing& ring) {
  const int h = ring.N / 2;
  for (int i = 0; i < h; ++i) SetSlot(ring, h - 1 - i, 2.0 * ring.ring[h] - ring.ring[h + 1 + i]);
}
void PrimeMovingAverageLwp() { PrimeMovingAverage(MovingAverageLwp); }
void PrimeMovingAverageRwp() { PrimeMovingAverage(MovingAverageRwp); }
void PrimeMovingAverageHri() { PrimeMovingAverage(MovingAverageHri); }

namespace {

// KeptMean of two or three rings at once: rings of one length whose sums
// start again from the same slot (the rings of one export, pushed and
// reflected together) add up side by side, each its own additions in its
// own order; others one after the other.
void KeptMeans(MovingAverageRing* const* rings, int count, double* means) {
  const int n = rings[0]->N;
  const int from = std::max(rings[0]->prefixValid, 0);
  bool together = count == 2 || count == 3;
  for (int i = 0; i < count && together; ++i) {
    const MovingAverageRing& r = *rings[i];
    together = r.N == n && std::max(r.prefixValid, 0) == from && r.prefix.size() == r.ring.size() &&
               r.ring.size() >= size_t(n) + 1;
  }
  if (!together) {
    for (int i = 0; i < count; ++i) means[i] = KeptMean(*rings[i]);
    return;
  }
  double* p0 = rings[0]->prefix.data();
  double* p1 = rings[1]->prefix.data();
  double* p2 = count == 3 ? rings[2]->prefix.data() : nullptr;
  const double* a0 = rings[0]->ring.data();
  const double* a1 = rings[1]->ring.data();
  const double* a2 = count == 3 ? rings[2]->ring.data() : nullptr;
  double s0 = from == 0 ? 0.0 : p0[from];
  double s1 = from == 0 ? 0.0 : p1[from];
  double s2 = from == 0 || !p2 ? 0.0 : p2[from];
  if (count == 3) {
    for (int k = from; k < n; ++k) {
      s0 += a0[k];
      s1 += a1[k];
      s2 += a2[k];
      p0[k + 1] = s0;
      p1[k + 1] = s1;
      p2[k + 1] = s2;
    }
  } else {
    for (int k = from; k < n; ++k) {
      s0 += a0[k];
      s1 += a1[k];
      p0[k + 1] = s0;
      p1[k + 1] = s1;
    }
  }
  const double sums[3] = {s0, s1, s2};
  for (int i = 0; i < count; ++i) {
    rings[i]->prefixValid = n;
    means[i] = sums[i] / n;
  }
}

// The value a primed ring hands on for its read index with the mean of
// its slots, the read index then moving on.
double MovingAverageOutputWith(MovingAverageRing& ring, double mean) {
  const double o = ring.ring[ring.r] - mean;
  ring.r = ring.r + 1;
  if (ring.r > ring.N) ring.r = 0;
  return o / 1000.0;
}
// The read index of a primed ring moving on without its value (nobody
// reads it); the running sums stay valid up to the lowest slot written.
void MovingAverageSkipOutput(MovingAverageRing& ring) {
  ring.r = ring.r + 1;
  if (ring.r > ring.N) ring.r = 0;
}
double MovingAverageOutput(MovingAverageRing& ring) { return MovingAverageOutputWith(ring, KeptMean(ring)); }

// The value the ring hands on for its read index, as it prints: from the
// kept sum when every sum the mean's additions could come to gives the
// same text, else with the mean added up from the slots.
double MovingAverageTextOutput(MovingAverageRing& ring) {
  if (!ring.sumKept || ring.writesSinceSum >= ring.N) KeepSum(ring);
  const int n = ring.N;
  const double x = ring.ring[size_t(ring.r)];
  // The mean adds the slots one after the other in double: its sum lies
  // within (n - 1) u / (1 - (n - 1) u) of the sizes of the exact sum, the
  // kept sum within sumError of it.
  constexpr long double u = DBL_EPSILON / 2.0;
  const long double gamma = (n - 1) * u / (1.0L - (n - 1) * u);
  const long double bound =
      2.0L * (ring.sumError + gamma * (ring.sizes + ring.sizesError)) + LDBL_MIN;
  const double low = std::nextafter(static_cast<double>(ring.sum - bound), -HUGE_VAL);
  const double high = std::nextafter(static_cast<double>(ring.sum + bound), HUGE_VAL);
  if (std::isfinite(low) && std::isfinite(high) && std::isfinite(x)) {
    // The output falls as the sum rises.
    const double lowest = (x - high / n) / 1000.0;
    const double highest = (x - low / n) / 1000.0;
    if (std::memcmp(&lowest, &highest, sizeof lowest) == 0) {
      ++MovingAverageCounts.exact;
      MovingAverageSkipOutput(ring);
      return lowest;
    }
    if (PrintSameAtSixDecimals(lowest, highest)) {
      ++MovingAverageCounts.printed;
      MovingAverageSkipOutput(ring);
      return lowest;
    }
  }
  ++MovingAverageCounts.added;
  return MovingAverageOutput(ring);
}

// A push without the value handed on: true when the ring is primed.
bool PushOnly(MovingAverageRing& ring, double x) {
  const int before = ring.w - 1 < 0 ? ring.N : ring.w - 1;
  SetSlot(ring, ring.w, x + ring.ring[before]);
  ring.w = ring.w + 1;
  if (ring.w > ring.N) {
    ring.w = 0;
    if (!ring.primed) {
      PrimeMovingAverage(ring);
      ring.primed = true;
    }
  }
  return ring.primed;
}

}  // namespace

bool PushMovingAverage(MovingAverageRing& ring, double x, double& out) {
  if (!PushOnly(ring, x)) return false;
  out = MovingAverageOutput(ring);
  return true;
}

bool PushMovingAverages(double left, double right, const double* average, double& outLeft, double& outRight,
                        double& outAverage, unsigned wanted) {
  MovingAverageRing* rings[3] = {&MovingAverageLwp, &MovingAverageRwp, &MovingAverageHri};
  const double x[3] = {left, right, average ? *average : 0.0};
  double* out[3] = {&outLeft, &outRight, &outAverage};
  const int count = average ? 3 : 2;
  MovingAverageRing* primed[3];
  double* primedOut[3];
  int n = 0;
  for (int i = 0; i < count; ++i) {
    if (!PushOnly(*rings[i], x[i])) continue;
    if ((wanted >> i) & 1u) {
      primed[n] = rings[i];
      primedOut[n++] = out[i];
    } else {
      MovingAverageSkipOutput(*rings[i]);
    }
  }
  if (n > 0) {
    double means[3];
    KeptMeans(primed, n, means);
    for (int i = 0; i < n; ++i) *primedOut[i] = MovingAverageOutputWith(*primed[i], means[i]);
  }
  return MovingAverageLwp.primed;
}

void AppendErdValue(std::string& out, double v) {
  AppendFixed(out, v, 6, 8);
  out += ' ';
}

bool PrintSameAtSixDecimals(double a, double b) {
  if (std::signbit(a) != std::signbit(b) || !std::isfinite(a) || !std::isfinite(b)) return false;
  a = std::fabs(a);
  b = std::fabs(b);
  if (a > b) std::swap(a, b);
  // The text rounds the value to a whole number of millionths: the same
  // text when no point halfway between two of them lies from a to b, the
  // products' rounding allowed for.
  const double qa = a * 1e6, qb = b * 1e6;
  if (qb < 1e15) {
    const double wa = qa - qa * (4 * DBL_EPSILON) - DBL_MIN;
    const double wb = qb + qb * (4 * DBL_EPSILON) + DBL_MIN;
    if (std::floor(wa + 0.5) == std::floor(wb + 0.5)) return true;
  }
  return Format("%8.6lf", a) == Format("%8.6lf", b);
}

bool PushMovingAveragesForText(double left, double right, const double* average, double& outLeft,
                               double& outRight, double& outAverage, unsigned wanted) {
  MovingAverageRing* rings[3] = {&MovingAverageLwp, &MovingAverageRwp, &MovingAverageHri};
  const double x[3] = {left, right, average ? *average : 0.0};
  double* out[3] = {&outLeft, &outRight, &outAverage};
  const int count = average ? 3 : 2;
  for (int i = 0; i < count; ++i) {
    if (!PushOnly(*rings[i], x[i])) continue;
    if ((wanted >> i) & 1u)
      *out[i] = MovingAverageTextOutput(*rings[i]);
    else
      MovingAverageSkipOutput(*rings[i]);
  }
  return MovingAverageLwp.primed;
}

int FlushMovingAverageFilters(std::FILE* out, int count, int newlineFlag) {
  // The export's channel flags: the left and right profile boxes, the
  // average of both (set only by the Ride Number exports) and the Ride
  // Number mode.
  const bool includeLwp = SensorOptions.erdProfileExportProfileLWP != 0;
  const bool includeRwp = SensorOptions.erdProfileExportProfileRWP != 0;
  const bool includeAverage = SensorOptions.erdProfileExportModeFlag1WhileRide == 1;
  const bool rideNumberMode = ErdRideNumberMode == 1;

  const bool wanted[3] = {includeLwp, includeRwp,
                         !includeLwp && !includeRwp && rideNumberMode && includeAverage};
  const int h = MovingAverageLwp.N / 2;
  // The slots may have been set by hand since the sums were kept.
  for (MovingAverageRing* ring : {&MovingAverageLwp, &MovingAverageRwp, &MovingAverageHri})
    if (ring->ring.size() > size_t(ring->N)) KeepSum(*ring);
  for (int i = 0; i < h; ++i) {
    double o[3] = {0, 0, 0};
    MovingAverageRing* rings[3] = {&MovingAverageLwp, &MovingAverageRwp, &MovingAverageHri};
    for (MovingAverageRing* ring : rings) {
      const int slots = ring->N + 1;
      int d = ring->w + i;
      if (d > ring->N) d -= slots;
      int s = ring->w - 1 - i;
      if (s < 0) s += slots;
      SetSlot(*ring, d, ring->ring[s]);
    }
    // The means of the channels the line holds; the others only move on.
    MovingAverageRing* written[3];
    double* writtenOut[3];
    int n = 0;
    for (int c = 0; c < 3; ++c) {
      if (wanted[c]) {
        written[n] = rings[c];
        writtenOut[n++] = &o[c];
      } else {
        MovingAverageSkipOutput(*rings[c]);
      }
    }
    for (int c = 0; c < n; ++c) *writtenOut[c] = MovingAverageTextOutput(*written[c]);
    std::string line;
    if (includeLwp) {
      if (newlineFlag) line += kErdLineEnd;
      AppendErdValue(line, o[0]);
      if (includeRwp) AppendErdValue(line, o[1]);
    } else if (includeRwp) {
      if (newlineFlag) line += kErdLineEnd;
      AppendErdValue(line, o[1]);
    } else if (rideNumberMode && includeAverage) {
      if (newlineFlag) line += kErdLineEnd;
      AppendErdValue(line, 0.0);
      AppendErdValue(line, o[2]);
    }
    if (out && !line.empty()) std::fwrite(line.data(), 1, line.size(), out);
    count = count + 1;
    newlineFlag = 1;
  }
  return count;
}

}  // namespace kv
