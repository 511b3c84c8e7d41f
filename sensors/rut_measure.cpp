#include "sensors/rut_measure.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kv {

namespace {

struct P {
  double x, z;
};

// A point of a hull with its place among the points.
struct Vertex {
  double x, z;
  int i;
};

// What one thread's measurements keep from side to side, so that a side
// allocates nothing: only grown, never cleared (every slot read is
// written first).
struct Workspace {
  std::vector<P> pts;
  std::vector<double> minima;
  std::vector<int> ends, blockStart, hull;
  std::vector<Vertex> vertices;
  std::vector<uint8_t> walk;
  std::vector<double> highest;
};
// One for each side: the two sides' measurements may run side by side.
Workspace& ThreadWorkspace(int side = 0) {
  thread_local Workspace w[2];
  return w[side];
}

// When every x is a multiple of a power of two gx with |x| < 2^bx gx, and
// every z one of gz with |z| < 2^bz gz, and bx + bz <= 50, the differences
// of two points are exact in doubles, so are the products of two of them
// (integers below 2^52 in units of gx gz), and two slopes that differ do so
// by more than their quotients' rounding: comparing dz1 dx2 with dz2 dx1
// then decides every comparison as dividing does, ties alike. The van's
// points (whole micrometres on a fixed step, as floats) lie on such grids.
constexpr int kExactBits = 50;

// The places of the set bits of floats (as their magnitudes' bits, which
// order as the magnitudes do): a float of exponent field e and significand
// m (its leading 1 shown when e > 0) is m 2^(max(e, 1) - 150); place k
// stands for 2^(k - 150).
inline int HighestPlace(uint32_t magnitude) {
  const int e = int(magnitude >> 23);
  const uint32_t m = (magnitude & 0x7fffffu) | (e != 0 ? 0x800000u : 0u);
  return std::max(e, 1) + 31 - __builtin_clz(m);
}
inline int LowestPlace(uint32_t magnitude) {
  const int e = int(magnitude >> 23);
  const uint32_t m = (magnitude & 0x7fffffu) | (e != 0 ? 0x800000u : 0u);
  return std::max(e, 1) + __builtin_ctz(m);
}
constexpr int kNoPlace = 1 << 20;  // the lowest place of 0: none

// The usable points of a side: n of them from p, as heights (-z: the van
// measures z downward), ordered by x; whether no two share an x; the
// largest magnitudes of x and of z; whether slopes between them compare
// exactly by cross-multiplying (kExactBits).
struct Usable {
  const P* p = nullptr;
  int n = 0;
  bool distinct = false, exact = false;
  double topX = 0.0, topZ = 0.0;
};

// The largest magnitudes (as bits) and the lowest places of x and of z.
struct Bits {
  uint32_t topX = 0, topZ = 0;
  int lowX = kNoPlace, lowZ = kNoPlace;
};

void Finish(Usable& u, const Bits& b) {
  float fx, fz;
  std::memcpy(&fx, &b.topX, sizeof fx);
  std::memcpy(&fz, &b.topZ, sizeof fz);
  u.topX = fx;
  u.topZ = fz;
  const int bx = b.topX != 0 ? HighestPlace(b.topX) - b.lowX + 1 : 0;
  const int bz = b.topZ != 0 ? HighestPlace(b.topZ) - b.lowZ + 1 : 0;
  u.exact = bx + bz <= kExactBits;
}

#ifdef __SSE2__
// The common case in vector instructions, two points at a time: every
// point usable (not (0, 0), finite, |x| within the field, whose half is
// the float of bits halfBits) and x rising strictly. False, with nothing
// promised, otherwise.
bool AllUsable(const InoSideProfile& side, int count, uint32_t halfBits, P* out, Bits& bits) {
  const __m128i magnitude = _mm_set1_epi32(0x7fffffff), infinity = _mm_set1_epi32(0x7f800000);
  const __m128i significand = _mm_set1_epi32(0x7fffff), leading = _mm_set1_epi32(0x800000);
  const __m128i xLanes = _mm_set_epi32(0, -1, 0, -1), half = _mm_set1_epi32(int(halfBits));
  const __m128i one = _mm_set1_epi32(1), bias = _mm_set1_epi32(127), none = _mm_set1_epi32(kNoPlace);
  const __m128d negateZ = _mm_set_pd(-0.0, 0.0);
  __m128i bad = _mm_setzero_si128(), top = _mm_setzero_si128(), low = none;
  __m128d before = _mm_set1_pd(-INFINITY), falling = _mm_setzero_pd();
  const auto maxOf = [](__m128i a, __m128i b) {
    const __m128i gt = _mm_cmpgt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(gt, a), _mm_andnot_si128(gt, b));
  };
  const int pairs = count / 2;
  for (int k = 0; k < pairs; ++k) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&side.points[size_t(2 * k)]));
    const __m128i a = _mm_and_si128(v, magnitude);  // x0 z0 x1 z1
    // (0, 0), not finite, outside the field.
    const __m128i both = _mm_or_si128(a, _mm_shuffle_epi32(a, _MM_SHUFFLE(2, 3, 0, 1)));
    bad = _mm_or_si128(bad, _mm_cmpeq_epi32(both, _mm_setzero_si128()));
    bad = _mm_or_si128(bad, _mm_cmpgt_epi32(a, _mm_sub_epi32(infinity, one)));
    bad = _mm_or_si128(bad, _mm_and_si128(xLanes, _mm_cmpgt_epi32(a, half)));
    top = maxOf(a, top);
    // The lowest place: the exponent field with the place of the
    // significand's lowest set bit (as the exponent of that bit's float).
    const __m128i e = _mm_srli_epi32(a, 23);
    const __m128i subnormal = _mm_cmpeq_epi32(e, _mm_setzero_si128());
    const __m128i m = _mm_or_si128(_mm_and_si128(a, significand), _mm_andnot_si128(subnormal, leading));
    const __m128i lowest = _mm_and_si128(m, _mm_sub_epi32(_mm_setzero_si128(), m));
    const __m128i place = _mm_srli_epi32(_mm_castps_si128(_mm_cvtepi32_ps(lowest)), 23);
    __m128i l = _mm_sub_epi32(_mm_add_epi32(_mm_add_epi32(e, _mm_and_si128(subnormal, one)), place), bias);
    const __m128i zero = _mm_cmpeq_epi32(a, _mm_setzero_si128());
    l = _mm_or_si128(_mm_and_si128(zero, none), _mm_andnot_si128(zero, l));
    low = _mm_sub_epi32(_mm_setzero_si128(), maxOf(_mm_sub_epi32(_mm_setzero_si128(), l),
                                                    _mm_sub_epi32(_mm_setzero_si128(), low)));
    // As doubles, z negated; x against the one before.
    const __m128 f = _mm_castsi128_ps(v);
    const __m128d p0 = _mm_xor_pd(_mm_cvtps_pd(f), negateZ);
    const __m128d p1 = _mm_xor_pd(_mm_cvtps_pd(_mm_movehl_ps(f, f)), negateZ);
    const __m128d xs = _mm_unpacklo_pd(p0, p1);
    falling = _mm_or_pd(falling, _mm_cmple_pd(xs, _mm_shuffle_pd(before, xs, 1)));
    before = xs;
    _mm_storeu_pd(&out[2 * k].x, p0);
    _mm_storeu_pd(&out[2 * k + 1].x, p1);
  }
  alignas(16) uint32_t t[4], lo[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(t), top);
  _mm_store_si128(reinterpret_cast<__m128i*>(lo), low);
  bits.topX = std::max(t[0], t[2]);
  bits.topZ = std::max(t[1], t[3]);
  bits.lowX = std::min(int(lo[0]), int(lo[2]));
  bits.lowZ = std::min(int(lo[1]), int(lo[3]));
  double last = _mm_cvtsd_f64(_mm_unpackhi_pd(before, before));
  bool ok = _mm_movemask_epi8(bad) == 0 && _mm_movemask_pd(falling) == 0;
  if (count % 2 != 0) {
    const InoPoint& q = side.points[size_t(count - 1)];
    uint32_t bx, bz;
    std::memcpy(&bx, &q.x, sizeof bx);
    std::memcpy(&bz, &q.z, sizeof bz);
    bx &= 0x7fffffffu;
    bz &= 0x7fffffffu;
    ok = ok && (bx | bz) != 0 && bx < 0x7f800000u && bz < 0x7f800000u && bx <= halfBits && double(q.x) > last;
    out[count - 1] = {q.x, -double(q.z)};
    bits.topX = std::max(bits.topX, bx);
    bits.topZ = std::max(bits.topZ, bz);
    if (bx != 0) bits.lowX = std::min(bits.lowX, LowestPlace(bx));
    if (bz != 0) bits.lowZ = std::min(bits.lowZ, LowestPlace(bz));
  }
  return ok;
}
#endif

Usable UsablePoints(const InoExtractParameters& params, const InoSideProfile& side, Workspace& w) {
  const int count = std::clamp(side.count, 0, kInoSideSlots);
  if (w.pts.size() < size_t(kInoSideSlots)) w.pts.resize(size_t(kInoSideSlots));
  P* out = w.pts.data();
  const double half = params.sensorFieldMm / 2.0;
  Usable u;
  u.p = out;
  Bits bits;
#ifdef __SSE2__
  const float halfF = float(half);
  uint32_t halfBits;
  std::memcpy(&halfBits, &halfF, sizeof halfBits);
  if (count >= 2 && half >= 0.0 && double(halfF) == half && AllUsable(side, count, halfBits, out, bits)) {
    u.n = count;
    u.distinct = true;
    Finish(u, bits);
    return u;
  }
  bits = Bits{};
#endif
  // Every point is written, the next one over it unless it is kept: no
  // branch on the data.
  bool rising = true, strictly = true;
  double last = -INFINITY;
  int n = 0;
  for (int i = 0; i < count; ++i) {
    const InoPoint& q = side.points[size_t(i)];
    uint32_t bx, bz;
    std::memcpy(&bx, &q.x, sizeof bx);
    std::memcpy(&bz, &q.z, sizeof bz);
    bx &= 0x7fffffffu;
    bz &= 0x7fffffffu;
    const double x = q.x;
    // Not (0, 0), finite, inside the field.
    const bool keep = ((bx | bz) != 0) & (bx < 0x7f800000u) & (bz < 0x7f800000u) & !(std::fabs(x) > half);
    out[n] = {x, -double(q.z)};
    rising &= !keep | (x >= last);
    strictly &= !keep | (x > last);
    last = keep ? x : last;
    if (keep) {
      bits.topX = std::max(bits.topX, bx);
      bits.topZ = std::max(bits.topZ, bz);
      if (bx != 0) bits.lowX = std::min(bits.lowX, LowestPlace(bx));
      if (bz != 0) bits.lowZ = std::min(bits.lowZ, LowestPlace(bz));
    }
    n += int(keep);
  }
  u.n = n;
  if (rising) {
    u.distinct = strictly;
  } else {
    std::stable_sort(out, out + n, [](const P& a, const P& b) { return a.x < b.x; });
    u.distinct = true;
    for (int i = 1; i < n; ++i) u.distinct = u.distinct && out[i].x > out[i - 1].x;
  }
  Finish(u, bits);
  return u;
}

// The rut under the line through p[a] and p[b] (a < b, no point between
// them above it).
struct Under {
  double depth = -1.0;
  int a = 0, b = 0, deepest = 0;
};

// The line through p[a] and p[b] as the gaps under it are measured: height
// s x + c.
struct Line {
  double s, c;
};
inline Line LineThrough(const P* p, int a, int b) {
  const double dx = p[b].x - p[a].x;
  const double s = dx > 0 ? (p[b].z - p[a].z) / dx : 0.0;
  return {s, p[a].z - s * p[a].x};
}
inline double GapAt(const Line& l, const P& q) { return l.s * q.x + l.c - q.z; }

// The largest of 0 and the gaps of points from..to (two running maxima:
// each gap is computed alone, so the order does not change the largest).
inline double LargestGap(const P* p, const Line& l, int from, int to, double best) {
  double other = best;
  int k = from;
  for (; k < to; k += 2) {
    const double g0 = GapAt(l, p[k]), g1 = GapAt(l, p[k + 1]);
    best = best < g0 ? g0 : best;
    other = other < g1 ? g1 : other;
  }
  if (k == to) {
    const double g = GapAt(l, p[k]);
    best = best < g ? g : best;
  }
  return best < other ? other : best;
}

// The deepest gap is the largest gap, its point the first whose gap it is.
Under GapUnder(const P* p, int a, int b) {
  Under u;
  u.a = a;
  u.b = b;
  u.deepest = a;
  const Line l = LineThrough(p, a, b);
  const double best = a + 1 < b ? LargestGap(p, l, a + 1, b - 1, 0.0) : 0.0;
  if (best > 0.0) {
    int k = a + 1;
    while (GapAt(l, p[k]) != best) ++k;
    u.deepest = k;
  }
  u.depth = best / std::sqrt(l.s * l.s + 1.0);
  return u;
}

double AreaUnder(const P* p, int a, int b) {
  const double dx = p[b].x - p[a].x;
  if (dx <= 0) return 0.0;
  const Line l = LineThrough(p, a, b);
  double area = 0.0;
  double g0 = GapAt(l, p[a]);
  for (int k = a; k < b; ++k) {
    const double g1 = GapAt(l, p[k + 1]);
    area += (g0 + g1) / 2.0 * (p[k + 1].x - p[k].x);
    g0 = g1;
  }
  return std::max(area, 0.0);
}

double Cross(const P& o, const P& a, const P& b) { return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x); }

// The wire over points first..last: the deepest gap under the edges of
// their upper hull.
Under WireOver(const P* p, int first, int last, Workspace& w) {
  std::vector<int>& hull = w.hull;
  hull.clear();
  for (int k = first; k <= last; ++k) {
    while (hull.size() >= 2 && Cross(p[hull[hull.size() - 2]], p[hull.back()], p[k]) >= 0) hull.pop_back();
    hull.push_back(k);
  }
  Under best;
  for (size_t h = 0; h + 1 < hull.size(); ++h) {
    if (hull[h + 1] - hull[h] < 2) continue;
    const Under u = GapUnder(p, hull[h], hull[h + 1]);
    if (u.depth > best.depth) best = u;
  }
  if (best.depth < 0) {
    best = Under{0.0, first, last, first};
  }
  return best;
}

// Range minima of the heights: the points in blocks of 16, the blocks'
// minima with a sparse table over them (its rows in the workspace).
class HeightMinima {
 public:
  static constexpr int kBlock = 16;

  HeightMinima(const P* pts, int n, std::vector<double>& rows) : pts_(pts) {
    blocks_ = (n + kBlock - 1) / kBlock;
    int levels = 1;
    while ((1 << levels) <= blocks_) ++levels;
    const size_t need = size_t(levels) * size_t(blocks_);
    if (rows.size() < need) rows.resize(need);
    table_ = rows.data();
    for (int b = 0; b < blocks_; ++b) {
      const int first = b * kBlock, last = std::min(n, first + kBlock) - 1;
      // Two running minima: the lowest does not depend on the order.
      double m0 = pts[first].z, m1 = pts[last].z;
      int i = first;
      for (; i + 1 <= last; i += 2) {
        m0 = std::min(m0, pts[i].z);
        m1 = std::min(m1, pts[i + 1].z);
      }
      if (i == last) m0 = std::min(m0, pts[i].z);
      table_[b] = std::min(m0, m1);
    }
    for (int l = 1; l < levels; ++l) {
      const double* prev = table_ + size_t(l - 1) * size_t(blocks_);
      double* cur = table_ + size_t(l) * size_t(blocks_);
      const int h = 1 << (l - 1);
      for (int i = 0; i + (1 << l) <= blocks_; ++i) cur[i] = std::min(prev[i], prev[i + h]);
    }
  }
  // Over the blocks bf..bl (bf <= bl).
  double OfBlocks(int bf, int bl) const {
    const int l = 31 - __builtin_clz(unsigned(bl - bf + 1));
    const double* row = table_ + size_t(l) * size_t(blocks_);
    return std::min(row[bf], row[bl - (1 << l) + 1]);
  }
  // Over the points first..last (first <= last): no higher than Min.
  double AtMostMin(int first, int last) const { return OfBlocks(first / kBlock, last / kBlock); }
  // Over the points first..last (first <= last).
  double Min(int first, int last) const {
    const int bf = first / kBlock, bl = last / kBlock;
    double m = pts_[first].z;
    if (bf == bl) {
      for (int i = first + 1; i <= last; ++i) m = std::min(m, pts_[i].z);
      return m;
    }
    for (int i = first + 1; i < (bf + 1) * kBlock; ++i) m = std::min(m, pts_[i].z);
    for (int i = bl * kBlock; i <= last; ++i) m = std::min(m, pts_[i].z);
    if (bf + 1 < bl) m = std::min(m, OfBlocks(bf + 1, bl - 1));
    return m;
  }

 private:
  int blocks_ = 0;
  const P* pts_ = nullptr;
  double* table_ = nullptr;
};

// GapUnder for the bar's rests, with the points between the rest's ends
// taken in pieces (the blocks of HeightMinima, the first and last cut at
// the ends): over a piece the line stands at most as high as at one of its
// ends, the points no lower than their block's minimum, so that no gap in it
// exceeds that height above that minimum (each gap as computed lies within
// a few ulps of the sizes involved of the exact one; margin is far wider).
// A piece whose bound stays below a gap found already holds neither the
// largest gap nor its first point, and is not searched; a rest whose
// bounds all stay at or below floor (0 or more) holds no gap deeper than
// floor (its depth is at most its largest gap) and is not searched at all
// (depth -1).
class RestGaps {
 public:
  RestGaps(const P* p, const HeightMinima& minima, double topX, double topZ)
      : p_(p), minima_(minima), topX_(topX), topZ_(topZ) {}

  // Far wider than the rounding of any gap under line l, or of its height.
  double Margin(const Line& l) const { return 0x1p-40 * (std::fabs(l.s) * topX_ + std::fabs(l.c) + topZ_); }

  // GapUnder(p, a, b) with l the line through a and b, margin its Margin.
  Under Deepest(int a, int b, const Line& l, double margin, double floor) {
    // The pieces and their bounds.
    pieces_ = 0;
    const auto add = [&](int from, int to, double low) {
      const double at = std::max(GapAt(l, {p_[from].x, 0.0}), GapAt(l, {p_[to].x, 0.0}));
      piece_[pieces_++] = {from, to, at - low + margin, 0.0};
    };
    const int first = a + 1, last = b - 1;
    constexpr int kBlock = HeightMinima::kBlock;
    const int blockEnd = (first / kBlock) * kBlock + kBlock - 1;
    if (blockEnd >= last) {
      add(first, last, minima_.OfBlocks(first / kBlock, first / kBlock));
    } else {
      add(first, blockEnd, minima_.OfBlocks(first / kBlock, first / kBlock));
      int from = blockEnd + 1;
      for (; from + kBlock - 1 < last; from += kBlock) add(from, from + kBlock - 1, minima_.OfBlocks(from / kBlock, from / kBlock));
      add(from, last, minima_.OfBlocks(last / kBlock, last / kBlock));
    }
    int widest = 0;
    for (int i = 1; i < pieces_; ++i)
      if (piece_[i].bound > piece_[widest].bound) widest = i;
    Under u;
    if (floor >= 0.0 && piece_[widest].bound <= floor) return u;
    // The largest gap: the piece of the highest bound first.
    double best = LargestGap(p_, l, piece_[widest].from, piece_[widest].to, 0.0);
    piece_[widest].largest = best;
    for (int i = 0; i < pieces_; ++i) {
      Piece& c = piece_[i];
      if (i == widest) continue;
      c.largest = -1.0;
      // Nor a piece whose bound stays at or below floor: its gaps hold the
      // rest's largest only when that is no deeper than floor.
      if (c.bound < best || (floor >= 0.0 && c.bound <= floor)) continue;
      c.largest = LargestGap(p_, l, c.from, c.to, 0.0);
      best = std::max(best, c.largest);
    }
    u.a = a;
    u.b = b;
    u.deepest = a;
    if (best > 0.0) {
      int i = 0;
      while (piece_[i].largest != best) ++i;
      int k = piece_[i].from;
      while (GapAt(l, p_[k]) != best) ++k;
      u.deepest = k;
    }
    u.depth = best / std::sqrt(l.s * l.s + 1.0);
    return u;
  }

 private:
  struct Piece {
    int from, to;
    double bound, largest;
  };
  const P* p_;
  const HeightMinima& minima_;
  double topX_, topZ_;
  // A side has at most 720 points: 45 blocks and the two cut ones.
  Piece piece_[kInoSideSlots / HeightMinima::kBlock + 2];
  int pieces_ = 0;
};

// How the slopes of a side are compared: by their quotients (the
// cross-multiplication deciding where its products lie far apart), or, on
// points where it is exact (see kExactBits), by the cross-multiplication
// alone.
enum class Slopes { kQuotients, kExact };

// Whether the slope from a to b is at most the one from c to d (b right of
// a, d right of c), decided as comparing the two quotients decides. The
// products of the cross-multiplication (each off by half an ulp at most)
// decide alone when they differ by far more than that rounding: the exact
// quotients then differ as much, and rounded they keep their order. When
// they are that close, or equal, the quotients decide.
template <Slopes kHow>
inline bool SlopeAtMost(const P* p, int a, int b, int c, int d) {
  const double dz1 = p[b].z - p[a].z, dx1 = p[b].x - p[a].x;
  const double dz2 = p[d].z - p[c].z, dx2 = p[d].x - p[c].x;
  const double l = dz1 * dx2, r = dz2 * dx1;
  if constexpr (kHow == Slopes::kExact) {
    return l <= r;
  } else {
    const double apart = l - r;
    if (std::fabs(apart) > 0x1p-40 * (std::fabs(l) + std::fabs(r))) return apart < 0;
    return dz1 / dx1 <= dz2 / dx2;
  }
}

// Whether vertex h of an upper hull goes for the one under it, g, when
// point (xa, za) comes to its left: the slope from it to h is at most the
// one to g (SlopeAtMost exactly).
inline bool Goes(double xa, double za, const Vertex& h, const Vertex& g) {
  return (h.z - za) * (g.x - xa) <= (g.z - za) * (h.x - xa);
}

// Where slopes compare exactly: the upper hull of points first..last,
// built from the right a point at a time, each point's neighbour on the
// hull of the points from it on (the steepest of the points right of it,
// the farthest on ties) noted in ends. The hull is kept in v as points over
// three bottom vertices that no slope from a point reaches (-infinity
// high), so that its end is never passed; top is its last vertex. Whether
// the last vertex goes, the one under it after it and the one under that,
// are decided together (how many of the three go is as unforeseeable as
// whether one does: no branch on it). Two hulls built side by side do not
// wait on each other.
Vertex* StartSuffixHull(const P* p, int first, int last, Workspace& w, int& top) {
  if (w.vertices.size() < size_t(last - first + 4)) w.vertices.resize(size_t(last - first + 4));
  Vertex* v = w.vertices.data();
  v[0] = v[1] = v[2] = {p[last].x, -INFINITY, -1};
  v[3] = {p[last].x, p[last].z, last};
  top = 3;
  return v;
}
// Takes point a, the one left of the last taken; counts in beyond whether
// its neighbour lies farther right than length.
__attribute__((always_inline)) inline void TakeIntoSuffixHull(const P* p, int a, Vertex* v, int& top, int* ends,
                                                              double length, int& beyond) {
  const double xa = p[a].x, za = p[a].z;
  // The last vertex is the point after a, read as a point.
  const bool one = Goes(xa, za, {p[a + 1].x, p[a + 1].z, a + 1}, v[top - 1]),
             two = Goes(xa, za, v[top - 1], v[top - 2]), three = Goes(xa, za, v[top - 2], v[top - 3]);
  const bool all = one & two & three;
  top -= int(one) + int(one & two) + int(all);
  if (all)
    while (Goes(xa, za, v[top], v[top - 1])) --top;
  ends[a] = v[top].i;
  beyond += int(v[top].x - xa > length);
  v[++top] = {xa, za, a};
}

// The points' neighbours on their suffix hulls (ends, from the right), n
// points at p; the points whose neighbour lies beyond length.
int SuffixEnds(const P* p, int n, double length, Workspace& w) {
  int top, beyond = 0;
  Vertex* v = StartSuffixHull(p, 0, n - 1, w, top);
  int* ends = w.ends.data();
  for (int a = n - 2; a >= 0; --a) TakeIntoSuffixHull(p, a, v, top, ends, length, beyond);
  return beyond;
}

// SuffixEnds of two sides at once, their steps interleaved.
void SuffixEndsOfTwo(const P* p0, int n0, Workspace& w0, const P* p1, int n1, Workspace& w1, double length,
                     int beyond[2]) {
  int top0, top1;
  beyond[0] = beyond[1] = 0;
  Vertex* v0 = StartSuffixHull(p0, 0, n0 - 1, w0, top0);
  Vertex* v1 = StartSuffixHull(p1, 0, n1 - 1, w1, top1);
  int* ends0 = w0.ends.data();
  int* ends1 = w1.ends.data();
  int a0 = n0 - 2, a1 = n1 - 2;
  for (; a0 >= 0 && a1 >= 0; --a0, --a1) {
    TakeIntoSuffixHull(p0, a0, v0, top0, ends0, length, beyond[0]);
    TakeIntoSuffixHull(p1, a1, v1, top1, ends1, length, beyond[1]);
  }
  for (; a0 >= 0; --a0) TakeIntoSuffixHull(p0, a0, v0, top0, ends0, length, beyond[0]);
  for (; a1 >= 0; --a1) TakeIntoSuffixHull(p1, a1, v1, top1, ends1, length, beyond[1]);
}

// The own block's part of BarEndsOnHulls where slopes compare exactly.
// When the next block cs..ce follows, walk[a] tells whether its points
// within reach of a may rise from a as steeply as the own block's steepest
// does: none rises more steeply than to (x, their highest z), x the
// nearest of their x when that z stands higher than a, else the farthest.
void OwnBlockEnds(const P* p, int bs, int be, int cs, int ce, double length, Workspace& w) {
  int top;
  Vertex* v = StartSuffixHull(p, bs, be, w, top);
  int* ends = w.ends.data();
  const bool following = cs <= ce;
  int beyond = 0;  // not asked for
  if (!following) {
    for (int a = be - 1; a >= bs; --a) TakeIntoSuffixHull(p, a, v, top, ends, length, beyond);
    return;
  }
  // The highest of the next block's points up to each.
  uint8_t* walk = w.walk.data();
  if (w.highest.size() < size_t(ce - cs + 1)) w.highest.resize(size_t(ce - cs + 1));
  double* highest = w.highest.data();
  double high = -INFINITY;
  for (int i = cs; i <= ce; ++i) highest[i - cs] = high = std::max(high, p[i].z);
  int reach = ce;  // the last of them within reach of a
  while (reach >= cs && p[reach].x - p[be].x > length) --reach;
  walk[be] = reach >= cs;
  for (int a = be - 1; a >= bs; --a) {
    TakeIntoSuffixHull(p, a, v, top, ends, length, beyond);
    const double xa = p[a].x, za = p[a].z;
    while (reach >= cs && p[reach].x - xa > length) --reach;
    bool may = false;
    if (reach >= cs) {
      const double zTop = highest[reach - cs];
      // a's neighbour lies under a on the hull.
      may = Goes(xa, za, v[top - 1], {zTop >= za ? p[cs].x : p[reach].x, zTop, -1});
    }
    walk[a] = may;
  }
}

// Where the bar resting with its left end on point a rests with its other
// end: among the points within its length to the right of a, the one the
// line from a rises most steeply to, the farthest on ties; -1 when there is
// none. Found on upper hulls: the points are cut into blocks of the bar's
// length; the points within reach of a are the rest of its own block
// (whose hull is built from the right, a's neighbour on it being the
// steepest) and the start of the next block (whose hull is built from the
// left as the reach grows). Along that hull the slopes from a rise to the
// steepest, then fall: whether the next vertex is at least as steep is yes
// up to the steepest and no from there on (a lies on or above the lines of
// the hull's edges up to it and below the rest, the lines standing higher
// at a's x edge by edge). The steepest is found by bisection, or, where
// slopes compare exactly, by walking from where it was for the point
// before: the same vertex, as that answer changes just once along the
// hull.
template <Slopes kHow>
void BarEndsOnHulls(const P* p, int n, double length, Workspace& w) {
  int* ends = w.ends.data();
  // The blocks: the point's distance from the first over the bar's length,
  // rounded down (it is not negative), rises with the points; each block's
  // first point found by bisection.
  const double x0 = p[0].x;
  const auto blockOf = [&](int i) { return int64_t((p[i].x - x0) / length); };
  std::vector<int>& blockStart = w.blockStart;
  blockStart.assign(1, 0);
  for (int from = 0; from < n;) {
    const int64_t block = blockOf(from);
    int lo = from + 1, hi = n;  // the first point of a later block: in lo..hi
    while (lo < hi) {
      const int mid = int((unsigned(lo) + unsigned(hi)) / 2);
      if (blockOf(mid) > block) hi = mid;
      else lo = mid + 1;
    }
    if (lo < n) {
      const int64_t later = blockOf(lo);
      while (int64_t(blockStart.size()) <= later) blockStart.push_back(lo);
    }
    from = lo;
  }
  blockStart.push_back(n);
  const int blocks = int(blockStart.size()) - 1;
  if (w.hull.size() < size_t(n)) w.hull.resize(size_t(n));
  if (w.walk.size() < size_t(n)) w.walk.resize(size_t(n));
  int* hull = w.hull.data();
  for (int j = 0; j < blocks; ++j) {
    const int bs = blockStart[size_t(j)], be = blockStart[size_t(j) + 1] - 1;
    const bool last = j + 1 >= blocks;
    const int cs = last ? n : blockStart[size_t(j) + 1], ce = last ? n - 1 : blockStart[size_t(j) + 2] - 1;
    // The rest of the own block, from the right.
    if constexpr (kHow == Slopes::kExact) {
      OwnBlockEnds(p, bs, be, cs, ce, length, w);
    } else {
      int top = 0;
      for (int a = be; a >= bs; --a) {
        while (top >= 2 && SlopeAtMost<kHow>(p, a, hull[top - 1], a, hull[top - 2])) --top;
        if (top > 0) ends[a] = hull[top - 1];
        hull[top++] = a;
      }
    }
    if (last) continue;
    // The start of the next block, from the left (where slopes compare
    // exactly, for the points OwnBlockEnds leaves to it).
    const uint8_t* walk = w.walk.data();
    int top = 0, next = cs, at = 0;
    for (int a = bs; a <= be; ++a) {
      if constexpr (kHow == Slopes::kExact) {
        if (!walk[a]) continue;
      }
      while (next <= ce && p[next].x - p[a].x <= length) {
        while (top >= 2 && SlopeAtMost<kHow>(p, hull[top - 2], hull[top - 1], hull[top - 2], next)) --top;
        hull[top++] = next++;
      }
      if (top == 0) continue;
      const int own = ends[a];
      if constexpr (kHow == Slopes::kExact) {
        at = std::min(at, top - 1);
        while (at < top - 1 && SlopeAtMost<kHow>(p, a, hull[at], a, hull[at + 1])) ++at;
        while (at > 0 && !SlopeAtMost<kHow>(p, a, hull[at - 1], a, hull[at])) --at;
      } else {
        int lo = 0, hi = top - 1;
        while (lo < hi) {
          const int mid = int((unsigned(lo) + unsigned(hi)) / 2);
          if (SlopeAtMost<kHow>(p, a, hull[mid], a, hull[mid + 1])) lo = mid + 1;
          else hi = mid;
        }
        at = lo;
      }
      const int far = hull[at];
      if (own < 0 || SlopeAtMost<kHow>(p, a, own, a, far)) ends[a] = far;
    }
  }
}

// Whether BarEnds begins with SuffixEnds.
bool EndsOnSuffixHulls(const Usable& u) { return u.distinct && u.exact; }

// Points that share an x are searched one by one. Where SuffixEnds has
// been made already, beyond is what it gave (else null).
void BarEnds(const Usable& u, double length, Workspace& w, const int* beyondFound = nullptr) {
  const int n = u.n;
  const P* p = u.p;
  if (!beyondFound) w.ends.assign(size_t(n), -1);
  if (!u.distinct) {
    int* ends = w.ends.data();
    for (int a = 0; a + 1 < n; ++a) {
      double steepest = -INFINITY;
      for (int b = a + 1; b < n && p[b].x - p[a].x <= length; ++b) {
        const double dx = p[b].x - p[a].x;
        const double s = dx > 0 ? (p[b].z - p[a].z) / dx : INFINITY;
        if (s >= steepest) {
          steepest = s;
          ends[a] = b;
        }
      }
    }
    return;
  }
  if (!u.exact) {
    BarEndsOnHulls<Slopes::kQuotients>(p, n, length, w);
    return;
  }
  // The steepest of all the points right of a is the steepest within reach
  // whenever it lies within reach (the farthest on ties alike: the reach
  // holds every point between). It is a's neighbour on the upper hull of
  // the points from a on, built from the right in one pass. On a measured
  // road it lies within reach for nearly every point, the noise making the
  // nearest points the steepest; the few others are searched one by one,
  // and where there are many (a smooth hollow wider than the bar) the
  // blocks' hulls find them all.
  const int beyond = beyondFound ? *beyondFound : SuffixEnds(p, n, length, w);
  if (beyond == 0) return;
  int* ends = w.ends.data();
  constexpr int kFewBeyond = 8;
  if (beyond > kFewBeyond) {
    std::fill(w.ends.begin(), w.ends.end(), -1);
    BarEndsOnHulls<Slopes::kExact>(p, n, length, w);
    return;
  }
  for (int a = 0; a + 1 < n; ++a) {
    if (!(p[ends[a]].x - p[a].x > length)) continue;
    int steepest = -1;
    for (int b = a + 1; b < n && p[b].x - p[a].x <= length; ++b)
      if (steepest < 0 || SlopeAtMost<Slopes::kExact>(p, a, steepest, a, b)) steepest = b;
    ends[a] = steepest;
  }
}

// The bar: for each point it may rest on at its left end, the farthest
// point within the bar's length that nothing between rises above (the
// steepest line from it, the farthest on ties) is where its other end
// rests; the deepest gap under any such resting place is the rut. A rest
// whose ends stand no higher above its lowest point than the deepest gap
// found so far is not searched for its gap.
Under StraightedgeOver(const Usable& u, double length, Workspace& w, const int* beyondFound = nullptr) {
  const int n = u.n;
  const P* p = u.p;
  if (p[n - 1].x - p[0].x <= length) return WireOver(p, 0, n - 1, w);
  const HeightMinima ranges(p, n, w.minima);
  BarEnds(u, length, w, beyondFound);
  const int* ends = w.ends.data();
  RestGaps gaps(p, ranges, std::max(std::fabs(p[0].x), std::fabs(p[n - 1].x)), u.topZ);
  // The line of a rest stands no higher than its higher end (but for
  // rounding, within its Margin): a rest whose ends stand no higher above
  // the lowest point of the blocks it spans than the deepest gap so far
  // holds no deeper gap, whatever the tests after that decide. Where no
  // two points are nearer than step, a slope is at most 2 topZ / step and
  // every Margin at most that of such a slope.
  double step = INFINITY, step1 = INFINITY;
  int k = 1;
  for (; k + 1 < n; k += 2) {
    step = std::min(step, p[k].x - p[k - 1].x);
    step1 = std::min(step1, p[k + 1].x - p[k].x);
  }
  if (k < n) step = std::min(step, p[k].x - p[k - 1].x);
  step = std::min(step, step1);
  const double anyMargin = step > 0.0 ? gaps.Margin({8.0 * u.topZ / step, 8.0 * u.topZ}) : INFINITY;
  // The rests in their order, a few at a time. Once a gap is found, a few
  // whose ends all stand no higher above the lowest point of the blocks
  // they span together than the deepest gap so far are left out whole;
  // of the others, the rests whose own bound stays at or below it are left
  // out first, with no branch on the data (every bound exceeds -1, the
  // depth before any).
  Under best;
  constexpr int kFew = 32;
  int few[kFew];
  double fewBounds[kFew];
  for (int from = 0; from + 1 < n; from += kFew) {
    const int to = std::min(n - 1, from + kFew);  // the rests from..to - 1
    if (best.depth >= 0) {
      double high = -INFINITY;
      int last = from + 1;  // the farthest end
      for (int a = from; a < to; ++a) {
        const int end = std::max(ends[a], a + 1);
        high = std::max(high, std::max(p[a].z, p[end].z));
        last = std::max(last, end);
      }
      if (last - 1 < from + 1) continue;  // no point between any rest's ends
      if (high - ranges.AtMostMin(from + 1, last - 1) + anyMargin <= best.depth) continue;
    }
    int kept = 0;
    for (int a = from; a < to; ++a) {
      const int end = std::max(ends[a], a + 2 < n ? a + 2 : a + 1);
      few[kept] = a;
      fewBounds[kept] = std::max(p[a].z, p[end].z) - ranges.AtMostMin(a + 1, std::max(end - 1, a + 1)) + anyMargin;
      kept += int(ends[a] >= a + 2) & int(fewBounds[kept] > best.depth);
    }
    for (int f = 0; f < kept; ++f) {
      const int a = few[f], end = ends[a];
      if (best.depth >= 0) {
        if (fewBounds[f] <= best.depth) continue;
        // A rest that ends where the deepest one so far ends and starts
        // under it lies below it: it holds no deeper gap.
        if (end == best.b && a > best.a) continue;
        if (std::max(p[a].z, p[end].z) - ranges.Min(a + 1, end - 1) <= best.depth) continue;
      }
      const Line l = LineThrough(p, a, end);
      const Under r = gaps.Deepest(a, end, l, gaps.Margin(l), best.depth);
      if (r.depth > best.depth) best = r;
    }
  }
  if (best.depth < 0) best = Under{0.0, 0, std::min(1, n - 1), 0};
  return best;
}

}  // namespace

void TruncateInoProfile(int side, InoLibraryProfile& profile, float from, float to) {
  if (side != 1 && side != 2) return;
  InoSideProfile& s = profile.side[side - 1];
  const int n = std::clamp(s.count, 0, kInoSideSlots);
  int kept = 0;
  for (int i = 0; i < n; ++i) {
    const InoPoint p = s.points[size_t(i)];
    if (p.x >= from && p.x <= to) s.points[size_t(kept++)] = p;
  }
  for (int i = kept; i < n; ++i) s.points[size_t(i)] = InoPoint{};
  s.count = kept;
}

namespace {

// Whether the side has points enough to be measured.
bool Measurable(const InoExtractParameters& params, const Usable& u) {
  return u.n > 0 && u.n >= std::max(params.fewestPoints, 2);
}

// Whether the straightedge measures the side with its bar's rests first
// found by SuffixEnds.
bool BarRestsOnSuffixHulls(const InoExtractParameters& params, const Usable& u) {
  return Measurable(params, u) && u.p[u.n - 1].x - u.p[0].x > kStraightedgeMm && EndsOnSuffixHulls(u);
}

InoSideRut MeasureUsable(const InoExtractParameters& params, const Usable& u, InoRutMethod method, Workspace& w,
                         const int* beyondFound) {
  InoSideRut r;
  if (!Measurable(params, u)) return r;
  const P* p = u.p;
  const Under rut = method == InoRutMethod::kWire ? WireOver(p, 0, u.n - 1, w)
                                                  : StraightedgeOver(u, kStraightedgeMm, w, beyondFound);
  r.valid = 1;
  r.support1x = float(p[rut.a].x);
  r.support1z = float(-p[rut.a].z);
  r.support2x = float(p[rut.b].x);
  r.support2z = float(-p[rut.b].z);
  r.position = float(p[rut.deepest].x);
  r.depth = float(std::max(rut.depth, 0.0));
  r.area = float(AreaUnder(p, rut.a, rut.b));
  return r;
}

}  // namespace

InoSideRut MeasureInoSide(const InoExtractParameters& params, const InoSideProfile& side, InoRutMethod method) {
  Workspace& w = ThreadWorkspace();
  return MeasureUsable(params, UsablePoints(params, side, w), method, w, nullptr);
}

int ExtractInoRuts(const InoExtractParameters& params, const InoLibraryProfile& profile, InoRutResult& result,
                   InoRutMethod method) {
  Workspace& w0 = ThreadWorkspace(0);
  Workspace& w1 = ThreadWorkspace(1);
  const Usable u0 = UsablePoints(params, profile.side[0], w0), u1 = UsablePoints(params, profile.side[1], w1);
  // The two sides' suffix hulls built side by side where both need them.
  int beyond[2];
  const bool both = method == InoRutMethod::kStraightedge && BarRestsOnSuffixHulls(params, u0) &&
                    BarRestsOnSuffixHulls(params, u1);
  if (both) {
    w0.ends.assign(size_t(u0.n), -1);
    w1.ends.assign(size_t(u1.n), -1);
    SuffixEndsOfTwo(u0.p, u0.n, w0, u1.p, u1.n, w1, kStraightedgeMm, beyond);
  }
  result.side[0] = MeasureUsable(params, u0, method, w0, both ? &beyond[0] : nullptr);
  result.side[1] = MeasureUsable(params, u1, method, w1, both ? &beyond[1] : nullptr);
  return kInoReady;
}

}  // namespace kv
