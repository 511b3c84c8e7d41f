#include "sensors/rqi_lanes.h"

#include "platform/workers.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace kv {

void RqiWindowLanes::Reset(size_t n) {
  for (auto& fields : band)
    for (std::vector<double>& f : fields) f.assign(n, 0.0);
  elevation.assign(n, 0.0);
  inches.assign(n, 0.0);
  count.assign(n, 0.0);
  zeroSign.assign(n, 1.0);
}

void RqiWindowLanes::Take(size_t i, const RqiBandFilterBank& coefficients, RqiBandFilterBank& bank,
                          RqiWindowStatValues& stats) const {
  bank = coefficients;
  for (size_t k = 0; k < 3; ++k) {
    const std::vector<double>* f = band[k];
    RqiBand& b = bank.bands[k];
    b.highPass.w1 = f[kHighW1][i];
    b.highPass.w2 = f[kHighW2][i];
    b.highPass.u1 = f[kHighU1][i];
    b.lowPass.w1 = f[kLowW1][i];
    b.lowPass.w2 = f[kLowW2][i];
    b.lowPass.u1 = f[kLowU1][i];
    b.output = f[kOutput][i];
    stats.sum[k] = f[kSum][i];
    stats.sumSquares[k] = f[kSquares][i];
  }
  stats.count = count[i];
  stats.elevation = elevation[i];
}

namespace {

#if defined(__GNUC__)
#define KV_INLINE inline __attribute__((always_inline))
#else
#define KV_INLINE inline
#endif

// One band over windows lo .. hi - 1: the same expressions as
// RqiFilterStep, term for term, so that the rounding is the same.
KV_INLINE void StepBand(const RqiFilterCoefficients& hc, const RqiFilterCoefficients& lc, const double* __restrict x,
                        double* __restrict hw1, double* __restrict hw2, double* __restrict hu1, double* __restrict lw1,
                        double* __restrict lw2, double* __restrict lu1, double* __restrict output,
                        double* __restrict sum, double* __restrict squares, size_t lo, size_t hi) {
  const double hg = hc.g, hk2 = hc.k2, ha1 = hc.a1, ha2 = hc.a2, hk1 = hc.k1, hb1 = hc.b1;
  const double lg = lc.g, lk2 = lc.k2, la1 = lc.a1, la2 = lc.a2, lk1 = lc.k1, lb1 = lc.b1;
  for (size_t i = lo; i < hi; ++i) {
    const double xi = x[i];
    const double w1 = hw1[i], w2 = hw2[i], u1 = hu1[i];
    const double w = hg * xi - ha1 * w1 - ha2 * w2;
    const double y = w + hk2 * w1 + w2;
    const double u = y - hb1 * u1;
    const double h = u + hk1 * u1;
    hw2[i] = w1;
    hw1[i] = w;
    hu1[i] = u;
    const double v1 = lw1[i], v2 = lw2[i], q1 = lu1[i];
    const double lw = lg * h - la1 * v1 - la2 * v2;
    const double ly = lw + lk2 * v1 + v2;
    const double lu = ly - lb1 * q1;
    const double o = lu + lk1 * q1;
    lw2[i] = v1;
    lw1[i] = lw;
    lu1[i] = lu;
    output[i] = o;
    sum[i] += o;
    squares[i] += o * o;
  }
}

KV_INLINE void StepLanes(RqiWindowLanes& lanes, size_t lo, size_t hi, bool zero, double zeroValue, double value,
                         const RqiBandFilterBank& coefficients) {
  double* __restrict elevation = lanes.elevation.data();
  double* __restrict count = lanes.count.data();
  const double* __restrict sign = lanes.zeroSign.data();
  // Each window's elevation first, then band by band over all windows.
  if (zero) {
    for (size_t i = lo; i < hi; ++i) elevation[i] += zeroValue * sign[i] / 1000.0;
  } else {
    for (size_t i = lo; i < hi; ++i) elevation[i] += value / 1000.0;
  }
  for (size_t i = lo; i < hi; ++i) count[i] += 1.0;
  // The elevation in inches, as x = elevation * 12 of a lone window.
  double* __restrict x = lanes.inches.data();
  for (size_t i = lo; i < hi; ++i) x[i] = elevation[i] * 12.0;
  for (size_t k = 0; k < 3; ++k) {
    std::vector<double>* f = lanes.band[k];
    StepBand(coefficients.bands[k].highPass.c, coefficients.bands[k].lowPass.c, x,
             f[RqiWindowLanes::kHighW1].data(), f[RqiWindowLanes::kHighW2].data(),
             f[RqiWindowLanes::kHighU1].data(), f[RqiWindowLanes::kLowW1].data(), f[RqiWindowLanes::kLowW2].data(),
             f[RqiWindowLanes::kLowU1].data(), f[RqiWindowLanes::kOutput].data(), f[RqiWindowLanes::kSum].data(),
             f[RqiWindowLanes::kSquares].data(), lo, hi);
  }
}

}  // namespace

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
// Wider vectors where the processor has them; none of the variants fuses a
// multiply with an add, so every one rounds as the plain code does.
__attribute__((target_clones("avx512f", "avx2", "default")))
#endif
void StepRqiWindowLanes(RqiWindowLanes& lanes, size_t lo, size_t hi, bool zero, double zeroValue, double value,
                        const RqiBandFilterBank& coefficients) {
  StepLanes(lanes, lo, hi, zero, zeroValue, value, coefficients);
}

namespace {

// The vectors of a group of N lanes. (Every use is inlined into the one
// function of its width, so that no vector crosses a call.)
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif
template <size_t N>
struct LaneVector;
template <>
struct LaneVector<8> {
  typedef double type __attribute__((vector_size(64)));
};
template <>
struct LaneVector<4> {
  typedef double type __attribute__((vector_size(32)));
};
template <>
struct LaneVector<2> {
  typedef double type __attribute__((vector_size(16)));
};

// The coefficients of one band, high-pass then low-pass.
struct BandCoefficients {
  double hg, hk2, ha1, ha2, hk1, hb1;
  double lg, lk2, la1, la2, lk1, lb1;
};

BandCoefficients CoefficientsOf(const RqiBand& b) {
  const RqiFilterCoefficients& h = b.highPass.c;
  const RqiFilterCoefficients& l = b.lowPass.c;
  return {h.g, h.k2, h.a1, h.a2, h.k1, h.b1, l.g, l.k2, l.a1, l.a2, l.k1, l.b1};
}

// One band's states of a group of windows, a lane each.
template <typename V>
struct GroupBand {
  V hw1, hw2, hu1, lw1, lw2, lu1, output, sum, squares;
};

// The band's coefficients as the designs always give them: the numerator
// terms k2 of -2 and +2 and k1 of -1 and +1 of the high-pass and low-pass.
bool StandardNumerators(const BandCoefficients& c) {
  return c.hk2 == -2.0 && c.hk1 == -1.0 && c.lk2 == 2.0 && c.lk1 == 1.0;
}

// One record through one band with the standard numerators, in three
// stages: the expressions of StepBand with k2 * w1 as -+(w1 * 2) and
// k1 * u1 as -+u1 (all exact), so every value is the same to the last bit.
// Each stage keeps states of its own, so the stages of a band can work on
// different records: the high-pass's second-order section,
template <typename V>
KV_INLINE V StandardStageA(const BandCoefficients& c, V x, GroupBand<V>& b) {
  const V w = c.hg * x - c.ha1 * b.hw1 - c.ha2 * b.hw2;
  const V y = (w - b.hw1 * 2.0) + b.hw2;
  b.hw2 = b.hw1;
  b.hw1 = w;
  return y;
}
// its first-order section and the low-pass's second-order one,
template <typename V>
KV_INLINE V StandardStageB(const BandCoefficients& c, V y, GroupBand<V>& b) {
  const V u = y - c.hb1 * b.hu1;
  const V h = u - b.hu1;
  b.hu1 = u;
  const V lw = c.lg * h - c.la1 * b.lw1 - c.la2 * b.lw2;
  const V ly = (lw + b.lw1 * 2.0) + b.lw2;
  b.lw2 = b.lw1;
  b.lw1 = lw;
  return ly;
}
// and the low-pass's first-order section with the band's sums.
template <typename V>
KV_INLINE void StandardStageC(const BandCoefficients& c, V ly, GroupBand<V>& b) {
  const V lu = ly - c.lb1 * b.lu1;
  const V o = lu + b.lu1;
  b.lu1 = lu;
  b.output = o;
  b.sum += o;
  b.squares += o * o;
}

template <typename V>
KV_INLINE void StepStandardGroupBand(const BandCoefficients& c, V x, GroupBand<V>& b) {
  StandardStageC(c, StandardStageB(c, StandardStageA(c, x, b), b), b);
}

// One record through one band of every lane: the expressions of StepBand.
template <typename V>
KV_INLINE void StepGroupBand(const BandCoefficients& c, V x, GroupBand<V>& b) {
  const V w = c.hg * x - c.ha1 * b.hw1 - c.ha2 * b.hw2;
  const V y = w + c.hk2 * b.hw1 + b.hw2;
  const V u = y - c.hb1 * b.hu1;
  const V h = u + c.hk1 * b.hu1;
  b.hw2 = b.hw1;
  b.hw1 = w;
  b.hu1 = u;
  const V lw = c.lg * h - c.la1 * b.lw1 - c.la2 * b.lw2;
  const V ly = lw + c.lk2 * b.lw1 + b.lw2;
  const V lu = ly - c.lb1 * b.lu1;
  const V o = lu + c.lk1 * b.lu1;
  b.lw2 = b.lw1;
  b.lw1 = lw;
  b.lu1 = lu;
  b.output = o;
  b.sum += o;
  b.squares += o * o;
}

template <typename V, size_t... I>
KV_INLINE V GatherLanes(const double* const* p, int64_t t, std::index_sequence<I...>) {
  return V{p[I][t]...};
}

// Records from .. to - 1 of every lane of a group (lane j reads p[j]).
template <typename V, size_t N>
KV_INLINE void RunGroup(GroupBand<V> (&bands)[3], V& elevation, const double* const* p, int64_t from, int64_t to,
                        const BandCoefficients (&c)[3]) {
  GroupBand<V> b0 = bands[0], b1 = bands[1], b2 = bands[2];
  V e = elevation;
  const double* q[N];
  for (size_t j = 0; j < N; ++j) q[j] = p[j];
  if (StandardNumerators(c[0]) && StandardNumerators(c[1]) && StandardNumerators(c[2])) {
    for (int64_t t = from; t < to; ++t) {
      e += GatherLanes<V>(q, t, std::make_index_sequence<N>{});
      const V x = e * 12.0;
      StepStandardGroupBand(c[0], x, b0);
      StepStandardGroupBand(c[1], x, b1);
      StepStandardGroupBand(c[2], x, b2);
    }
  } else {
    for (int64_t t = from; t < to; ++t) {
      e += GatherLanes<V>(q, t, std::make_index_sequence<N>{});
      const V x = e * 12.0;
      StepGroupBand(c[0], x, b0);
      StepGroupBand(c[1], x, b1);
      StepGroupBand(c[2], x, b2);
    }
  }
  bands[0] = b0;
  bands[1] = b1;
  bands[2] = b2;
  elevation = e;
}

// What a window's lane j holds at its end.
template <typename V>
KV_INLINE void StoreEnd(const GroupBand<V> (&bands)[3], const V& elevation, size_t j, double count,
                        RqiWindowEnd& end) {
  for (size_t k = 0; k < 3; ++k) {
    double* f = end.band[k];
    const GroupBand<V>& b = bands[k];
    f[RqiWindowLanes::kHighW1] = b.hw1[j];
    f[RqiWindowLanes::kHighW2] = b.hw2[j];
    f[RqiWindowLanes::kHighU1] = b.hu1[j];
    f[RqiWindowLanes::kLowW1] = b.lw1[j];
    f[RqiWindowLanes::kLowW2] = b.lw2[j];
    f[RqiWindowLanes::kLowU1] = b.lu1[j];
    f[RqiWindowLanes::kOutput] = b.output[j];
    f[RqiWindowLanes::kSum] = b.sum[j];
    f[RqiWindowLanes::kSquares] = b.squares[j];
  }
  end.elevation = elevation[j];
  end.count = count;
}

template <size_t N>
KV_INLINE void FilterWindowsN(const double* const* inputs, const int64_t* lengths, size_t windows,
                              const RqiBandFilterBank& coefficients, RqiWindowEnd* ends) {
  using V = typename LaneVector<N>::type;
  const BandCoefficients c[3] = {CoefficientsOf(coefficients.bands[0]), CoefficientsOf(coefficients.bands[1]),
                                 CoefficientsOf(coefficients.bands[2])};
  for (size_t first = 0; first < windows; first += N) {
    const size_t lanes = std::min(N, windows - first);
    // Lanes past the last window repeat it; what they give is not kept.
    const double* p[N];
    int64_t length[N];
    for (size_t j = 0; j < N; ++j) {
      const size_t w = first + std::min(j, lanes - 1);
      p[j] = inputs[w];
      length[j] = lengths[w];
    }
    GroupBand<V> bands[3] = {};
    V elevation = {};
    // From one window's end to the next one's, the lanes that end there
    // taken out after it.
    int64_t done = 0;
    while (true) {
      int64_t next = -1;
      for (size_t j = 0; j < lanes; ++j)
        if (length[j] > done && (next < 0 || length[j] < next)) next = length[j];
      if (next < 0) break;
      RunGroup<V, N>(bands, elevation, p, done, next, c);
      done = next;
      for (size_t j = 0; j < lanes; ++j) {
        if (length[j] == done) StoreEnd(bands, elevation, j, double(done), ends[first + j]);
      }
    }
    // A window of no records ends where it started.
    for (size_t j = 0; j < lanes; ++j)
      if (length[j] <= 0) ends[first + j] = RqiWindowEnd{};
  }
}

// The integer vector of a lane vector's width, for lane masks.
template <typename V>
struct LaneMask {
  typedef int64_t type __attribute__((vector_size(sizeof(V))));
};

template <typename V, size_t... I>
KV_INLINE V Broadcast(const double& v, std::index_sequence<I...>) {
#if defined(__GNUC__) && defined(__x86_64__)
  if constexpr (sizeof(V) >= 32) {
    // One load into every lane. Built from the value, a vector of this
    // width is filled lane by lane, a load and a merge each.
    V r;
    asm("vbroadcastsd %1, %0" : "=v"(r) : "m"(v));
    return r;
  }
#endif
  return V{(void(I), v)...};
}

// The input of every lane at record t (see RunRowGroup).
template <typename V, size_t N, bool Mixed>
KV_INLINE V RowInput(const double* row0, const double* row1, typename LaneMask<V>::type second, int64_t t) {
  const V in = Broadcast<V>(row0[t], std::make_index_sequence<N>{});
  if constexpr (Mixed) return second ? Broadcast<V>(row1[t], std::make_index_sequence<N>{}) : in;
  return in;
}

// Record t's step into every lane's elevation e; the elevation in inches.
template <typename V, size_t N, bool Mixed>
KV_INLINE V RowElevation(V& e, const double* row0, const double* row1, typename LaneMask<V>::type second, int64_t t) {
  e += RowInput<V, N, Mixed>(row0, row1, second, t);
  return e * 12.0;
}

// Records from .. to - 1 of a group whose lanes are lined up by record:
// at record t every lane steps with rows[0][t], or rows[1][t] where
// second is set. (A lane whose window has not started yet steps too; its
// states are set to zero when the window starts.) Each band's three stages
// run a record apart: while the first stage takes record t, the second
// takes t - 1 and the third t - 2, so that the chains of three records
// are in flight at once and the steps of one record do not hold up the
// next. Every stage still takes the records in their order.
template <typename V, size_t N, bool Mixed>
KV_INLINE void RunRowGroup(GroupBand<V> (&bands)[3], V& elevation, const double* row0, const double* row1,
                           typename LaneMask<V>::type second, int64_t from, int64_t to,
                           const BandCoefficients (&c)[3]) {
  if (from >= to) return;
  GroupBand<V> b0 = bands[0], b1 = bands[1], b2 = bands[2];
  V e = elevation;
  V x = RowElevation<V, N, Mixed>(e, row0, row1, second, from);
  V y0 = StandardStageA(c[0], x, b0), y1 = StandardStageA(c[1], x, b1), y2 = StandardStageA(c[2], x, b2);
  if (from + 1 < to) {
    // y: the first stage's outputs of the record before; l: the second's of the one before that.
    x = RowElevation<V, N, Mixed>(e, row0, row1, second, from + 1);
    V l0 = StandardStageB(c[0], y0, b0), l1 = StandardStageB(c[1], y1, b1), l2 = StandardStageB(c[2], y2, b2);
    y0 = StandardStageA(c[0], x, b0);
    y1 = StandardStageA(c[1], x, b1);
    y2 = StandardStageA(c[2], x, b2);
    for (int64_t t = from + 2; t < to; ++t) {
      x = RowElevation<V, N, Mixed>(e, row0, row1, second, t);
      const V next0 = StandardStageA(c[0], x, b0);
      const V after0 = StandardStageB(c[0], y0, b0);
      StandardStageC(c[0], l0, b0);
      const V next1 = StandardStageA(c[1], x, b1);
      const V after1 = StandardStageB(c[1], y1, b1);
      StandardStageC(c[1], l1, b1);
      const V next2 = StandardStageA(c[2], x, b2);
      const V after2 = StandardStageB(c[2], y2, b2);
      StandardStageC(c[2], l2, b2);
      y0 = next0;
      y1 = next1;
      y2 = next2;
      l0 = after0;
      l1 = after1;
      l2 = after2;
    }
    StandardStageC(c[0], l0, b0);
    StandardStageC(c[1], l1, b1);
    StandardStageC(c[2], l2, b2);
  }
  // The last record's second and third stages.
  StandardStageC(c[0], StandardStageB(c[0], y0, b0), b0);
  StandardStageC(c[1], StandardStageB(c[1], y1, b1), b1);
  StandardStageC(c[2], StandardStageB(c[2], y2, b2), b2);
  bands[0] = b0;
  bands[1] = b1;
  bands[2] = b2;
  elevation = e;
}

template <typename V>
KV_INLINE V KeepLanes(V v, typename LaneMask<V>::type keep) {
  typedef typename LaneMask<V>::type M;
  return (V)((M)v & keep);
}


// The windows of rows (see FilterRqiRowWindows) with the standard
// numerators, in groups of N lanes lined up by record.
template <size_t N>
KV_INLINE void FilterRowWindowsN(const double* const* rows, const uint8_t* rowOf, const int64_t* starts,
                                 const int64_t* lengths, size_t windows, const RqiBandFilterBank& coefficients,
                                 RqiWindowEnd* ends) {
  using V = typename LaneVector<N>::type;
  using M = typename LaneMask<V>::type;
  const BandCoefficients c[3] = {CoefficientsOf(coefficients.bands[0]), CoefficientsOf(coefficients.bands[1]),
                                 CoefficientsOf(coefficients.bands[2])};
  for (size_t first = 0; first < windows; first += N) {
    const size_t lanes = std::min(N, windows - first);
    int64_t start[N], end[N];
    M second = {};
    bool anyFirst = false, anySecond = false;
    for (size_t j = 0; j < N; ++j) {
      const size_t w = first + std::min(j, lanes - 1);
      start[j] = starts[w];
      end[j] = starts[w] + std::max<int64_t>(lengths[w], 0);
      second[j] = rowOf[w] != 0 ? -1 : 0;
      (rowOf[w] != 0 ? anySecond : anyFirst) = true;
    }
    // Lanes past the last window repeat it; what they give is not kept.
    // One row for every lane when all of them read the same one, or when
    // the two rows are one.
    const double* row0 = rows[anyFirst ? 0 : 1];
    const double* row1 = rows[1];
    GroupBand<V> bands[3] = {};
    V elevation = {};
    int64_t at = start[0];
    for (size_t j = 1; j < N; ++j) at = std::min(at, start[j]);
    while (true) {
      // The lanes whose windows end here are taken out, those whose
      // windows start here begin from rest.
      M keep;
      bool starting = false;
      for (size_t j = 0; j < N; ++j) {
        keep[j] = -1;
        if (j < lanes && end[j] == at && end[j] > start[j])
          StoreEnd(bands, elevation, j, double(end[j] - start[j]), ends[first + j]);
        if (start[j] == at) {
          keep[j] = 0;
          starting = true;
        }
      }
      if (starting) {
        for (GroupBand<V>& b : bands)
          for (V* v : {&b.hw1, &b.hw2, &b.hu1, &b.lw1, &b.lw2, &b.lu1, &b.output, &b.sum, &b.squares})
            *v = KeepLanes(*v, keep);
        elevation = KeepLanes(elevation, keep);
      }
      int64_t next = -1;
      for (size_t j = 0; j < lanes; ++j) {
        if (start[j] > at && (next < 0 || start[j] < next)) next = start[j];
        if (end[j] > at && (next < 0 || end[j] < next)) next = end[j];
      }
      if (next < 0) break;
      if (anyFirst && anySecond && row0 != row1)
        RunRowGroup<V, N, true>(bands, elevation, row0, row1, second, at, next, c);
      else
        RunRowGroup<V, N, false>(bands, elevation, row0, row1, second, at, next, c);
      at = next;
    }
    // A window of no records ends where it started.
    for (size_t j = 0; j < lanes; ++j)
      if (lengths[first + j] <= 0) ends[first + j] = RqiWindowEnd{};
  }
}

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define KV_RQI_DISPATCH 1
// Eight lanes fill the 32 vector registers of AVX-512 with a group's
// states; four lanes with AVX2. Neither lets the compiler fuse a multiply
// with an add, so every product and sum rounds as the plain code's.
__attribute__((target("avx512f"))) void FilterWindows8(const double* const* inputs, const int64_t* lengths,
                                                       size_t windows, const RqiBandFilterBank& coefficients,
                                                       RqiWindowEnd* ends) {
  FilterWindowsN<8>(inputs, lengths, windows, coefficients, ends);
}
__attribute__((target("avx2,fma"))) void FilterWindows4(const double* const* inputs, const int64_t* lengths,
                                                    size_t windows, const RqiBandFilterBank& coefficients,
                                                    RqiWindowEnd* ends) {
  FilterWindowsN<4>(inputs, lengths, windows, coefficients, ends);
}
__attribute__((target("avx512f"))) void FilterRowWindows8(const double* const* rows, const uint8_t* rowOf,
                                                          const int64_t* starts, const int64_t* lengths,
                                                          size_t windows, const RqiBandFilterBank& coefficients,
                                                          RqiWindowEnd* ends) {
  FilterRowWindowsN<8>(rows, rowOf, starts, lengths, windows, coefficients, ends);
}
__attribute__((target("avx2,fma"))) void FilterRowWindows4(const double* const* rows, const uint8_t* rowOf,
                                                       const int64_t* starts, const int64_t* lengths,
                                                       size_t windows, const RqiBandFilterBank& coefficients,
                                                       RqiWindowEnd* ends) {
  FilterRowWindowsN<4>(rows, rowOf, starts, lengths, windows, coefficients, ends);
}
#endif

}  // namespace

void TakeRqiWindowEnd(const RqiWindowEnd& end, const RqiBandFilterBank& coefficients, RqiBandFilterBank& bank,
                      RqiWindowStatValues& stats) {
  bank = coefficients;
  for (size_t k = 0; k < 3; ++k) {
    const double* f = end.band[k];
    RqiBand& b = bank.bands[k];
    b.highPass.w1 = f[RqiWindowLanes::kHighW1];
    b.highPass.w2 = f[RqiWindowLanes::kHighW2];
    b.highPass.u1 = f[RqiWindowLanes::kHighU1];
    b.lowPass.w1 = f[RqiWindowLanes::kLowW1];
    b.lowPass.w2 = f[RqiWindowLanes::kLowW2];
    b.lowPass.u1 = f[RqiWindowLanes::kLowU1];
    b.output = f[RqiWindowLanes::kOutput];
    stats.sum[k] = f[RqiWindowLanes::kSum];
    stats.sumSquares[k] = f[RqiWindowLanes::kSquares];
  }
  stats.count = end.count;
  stats.elevation = end.elevation;
}

namespace {

using FilterWindowsFunction = void (*)(const double* const*, const int64_t*, size_t, const RqiBandFilterBank&,
                                       RqiWindowEnd*);

// The widest group of lanes the processor has kernels for: 8 with
// AVX-512, 4 with AVX2 and fused multiply-add, else 0.
size_t WidestLanes() {
#ifdef KV_RQI_DISPATCH
  if (__builtin_cpu_supports("avx512f")) return 8;
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return 4;
#endif
  return 0;
}

FilterWindowsFunction WidestFilterWindows(size_t& lanes) {
  lanes = WidestLanes();
#ifdef KV_RQI_DISPATCH
  if (lanes == 8) return FilterWindows8;
  if (lanes == 4) return FilterWindows4;
#endif
  lanes = 2;
  return [](const double* const* inputs, const int64_t* lengths, size_t windows,
            const RqiBandFilterBank& coefficients, RqiWindowEnd* ends) {
    FilterWindowsN<2>(inputs, lengths, windows, coefficients, ends);
  };
}

}  // namespace

namespace {

// Groups 0 .. groups - 1 shared over the processor's cores: each core takes
// the next group until none is left, so a core that is busy elsewhere
// holds up no more than the group it has.
// At most maxThreads threads take part, the calling one among them.
void ShareOutGroups(size_t groups, const std::function<void(size_t)>& group, size_t maxThreads = 8) {
  constexpr size_t kGroupsPerThread = 4;  // below that a thread costs more than it saves
  const size_t cores = std::max(1u, std::thread::hardware_concurrency());
  const size_t threads = std::min({cores, maxThreads, std::max<size_t>(1, groups / kGroupsPerThread)});
  if (threads <= 1) {
    for (size_t g = 0; g < groups; ++g) group(g);
    return;
  }
  std::atomic<size_t> next{0};
  const std::function<void()> work = [&] {
    for (size_t g; (g = next.fetch_add(1, std::memory_order_relaxed)) < groups;) group(g);
  };
  // The workers stay from one file's windows to the next.
  RunSideBySide(std::vector<std::function<void()>>(threads, work));
}

}  // namespace

void FilterRqiWindows(const double* const* inputs, const int64_t* lengths, size_t windows,
                      const RqiBandFilterBank& coefficients, RqiWindowEnd* ends) {
  static size_t lanes = 0;
  static const FilterWindowsFunction filter = WidestFilterWindows(lanes);
  // The windows are independent of each other, each group writing only the
  // ends of its own windows.
  ShareOutGroups((windows + lanes - 1) / lanes, [&](size_t g) {
    const size_t from = g * lanes, count = std::min(lanes, windows - from);
    filter(inputs + from, lengths + from, count, coefficients, ends + from);
  });
}

namespace {

using FilterRowWindowsFunction = void (*)(const double* const*, const uint8_t*, const int64_t*, const int64_t*,
                                          size_t, const RqiBandFilterBank&, RqiWindowEnd*);

FilterRowWindowsFunction WidestFilterRowWindows(size_t& lanes) {
  lanes = WidestLanes();
#ifdef KV_RQI_DISPATCH
  if (lanes == 8) return FilterRowWindows8;
  if (lanes == 4) return FilterRowWindows4;
#endif
  lanes = 0;
  return nullptr;
}

}  // namespace

void FilterRqiRowWindows(const std::vector<RqiRowWindows>& sets, const RqiBandFilterBank& coefficients,
                         size_t maxThreads) {
  static size_t lanes = 0;
  static const FilterRowWindowsFunction filter = WidestFilterRowWindows(lanes);
  const BandCoefficients c[3] = {CoefficientsOf(coefficients.bands[0]), CoefficientsOf(coefficients.bands[1]),
                                 CoefficientsOf(coefficients.bands[2])};
  if (!filter || !StandardNumerators(c[0]) || !StandardNumerators(c[1]) || !StandardNumerators(c[2])) {
    // Each window from its own first record, lanes read one by one.
    for (const RqiRowWindows& set : sets) {
      std::vector<const double*> inputs(set.windows);
      for (size_t i = 0; i < set.windows; ++i) inputs[i] = set.rows[set.rowOf[i] != 0 ? 1 : 0] + set.starts[i];
      FilterRqiWindows(inputs.data(), set.lengths, set.windows, coefficients, set.ends);
      if (set.ended)
        for (size_t i = 0; i < set.windows; ++i) set.ended(set, i);
    }
    return;
  }
  // The groups of all the sets, the longest first, so that the short ones
  // at the ends of the files fill in at the end.
  struct Group {
    size_t set, first;
    int64_t records;
  };
  std::vector<Group> groups;
  for (size_t s = 0; s < sets.size(); ++s) {
    const RqiRowWindows& set = sets[s];
    for (size_t first = 0; first < set.windows; first += lanes) {
      const size_t last = std::min(first + lanes, set.windows) - 1;
      int64_t from = set.starts[first], to = from;
      for (size_t i = first; i <= last; ++i) {
        from = std::min(from, set.starts[i]);
        to = std::max(to, set.starts[i] + set.lengths[i]);
      }
      groups.push_back({s, first, to - from});
    }
  }
  std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.records > b.records; });
  ShareOutGroups(
      groups.size(),
      [&](size_t g) {
        const RqiRowWindows& set = sets[groups[g].set];
        const size_t from = groups[g].first, count = std::min(lanes, set.windows - from);
        filter(set.rows, set.rowOf + from, set.starts + from, set.lengths + from, count, coefficients,
               set.ends + from);
        if (set.ended)
          for (size_t i = from; i < from + count; ++i) set.ended(set, i);
      },
      maxThreads);
}

}  // namespace kv
