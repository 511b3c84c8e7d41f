#include "sensors/rut_measure.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kv {

namespace {

struct P {
  double x, z;
};

// The usable points of a side as heights (-z: the van measures z downward),
// ordered by x, into pts.
void UsablePoints(const InoExtractParameters& params, const InoSideProfile& side, std::vector<P>& pts) {
  pts.clear();
  const int n = std::clamp(side.count, 0, kInoSideSlots);
  pts.reserve(size_t(n));
  const double half = params.sensorFieldMm / 2.0;
  for (int i = 0; i < n; ++i) {
    const InoPoint& p = side.points[size_t(i)];
    if (p.x == 0.0f && p.z == 0.0f) continue;
    if (!std::isfinite(p.x) || !std::isfinite(p.z)) continue;
    if (std::fabs(double(p.x)) > half) continue;
    pts.push_back({p.x, -double(p.z)});
  }
  const auto byX = [](const P& a, const P& b) { return a.x < b.x; };
  if (!std::is_sorted(pts.begin(), pts.end(), byX)) std::stable_sort(pts.begin(), pts.end(), byX);
}

// What one thread's measurements keep from side to side, so that a side
// allocates nothing: only grown, never cleared (every slot read is
// written first).
struct Workspace {
  std::vector<P> pts;
  std::vector<double> minima;
  std::vector<int> ends, blockStart, hull;
};
Workspace& ThreadWorkspace() {
  thread_local Workspace w;
  return w;
}

// The rut under the line through pts[a] and pts[b] (a < b, no point between
// them above it).
struct Under {
  double depth = -1.0;
  int a = 0, b = 0, deepest = 0;
};

Under GapUnder(const std::vector<P>& pts, int a, int b) {
  Under u;
  u.a = a;
  u.b = b;
  u.deepest = a;
  const double dx = pts[size_t(b)].x - pts[size_t(a)].x;
  const double s = dx > 0 ? (pts[size_t(b)].z - pts[size_t(a)].z) / dx : 0.0;
  const double c = pts[size_t(a)].z - s * pts[size_t(a)].x;
  double best = 0.0;
  for (int k = a + 1; k < b; ++k) {
    const double gap = s * pts[size_t(k)].x + c - pts[size_t(k)].z;
    if (gap > best) {
      best = gap;
      u.deepest = k;
    }
  }
  u.depth = best / std::sqrt(s * s + 1.0);
  return u;
}

double AreaUnder(const std::vector<P>& pts, int a, int b) {
  const double dx = pts[size_t(b)].x - pts[size_t(a)].x;
  if (dx <= 0) return 0.0;
  const double s = (pts[size_t(b)].z - pts[size_t(a)].z) / dx;
  const double c = pts[size_t(a)].z - s * pts[size_t(a)].x;
  double area = 0.0;
  for (int k = a; k < b; ++k) {
    const double g0 = s * pts[size_t(k)].x + c - pts[size_t(k)].z;
    const double g1 = s * pts[size_t(k + 1)].x + c - pts[size_t(k + 1)].z;
    area += (g0 + g1) / 2.0 * (pts[size_t(k + 1)].x - pts[size_t(k)].x);
  }
  return std::max(area, 0.0);
}

double Cross(const P& o, const P& a, const P& b) { return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x); }

// The wire over points first..last: the deepest gap under the edges of
// their upper hull.
Under WireOver(const std::vector<P>& pts, int first, int last) {
  std::vector<int> hull;
  for (int k = first; k <= last; ++k) {
    while (hull.size() >= 2 && Cross(pts[size_t(hull[hull.size() - 2])], pts[size_t(hull.back())], pts[size_t(k)]) >= 0)
      hull.pop_back();
    hull.push_back(k);
  }
  Under best;
  for (size_t h = 0; h + 1 < hull.size(); ++h) {
    if (hull[h + 1] - hull[h] < 2) continue;
    const Under u = GapUnder(pts, hull[h], hull[h + 1]);
    if (u.depth > best.depth) best = u;
  }
  if (best.depth < 0) {
    best = Under{0.0, first, last, first};
  }
  return best;
}

// Range minima of the heights: the points in blocks of 16, each point with
// the minimum from its block's start and the one to its block's end, and a
// sparse table over the blocks' minima (its rows in the workspace).
class HeightMinima {
 public:
  HeightMinima(const std::vector<P>& pts, std::vector<double>& rows) : n_(int(pts.size())) {
    blocks_ = (n_ + kBlock - 1) / kBlock;
    int levels = 1;
    while ((1 << levels) <= blocks_) ++levels;
    const size_t need = 2 * size_t(n_) + size_t(levels) * size_t(blocks_);
    if (rows.size() < need) rows.resize(need);
    fromStart_ = rows.data();
    toEnd_ = fromStart_ + n_;
    table_ = toEnd_ + n_;
    for (int b = 0; b < blocks_; ++b) {
      const int first = b * kBlock, last = std::min(n_, first + kBlock) - 1;
      double m = pts[size_t(first)].z;
      for (int i = first; i <= last; ++i) fromStart_[i] = m = std::min(m, pts[size_t(i)].z);
      table_[b] = m;
      m = pts[size_t(last)].z;
      for (int i = last; i >= first; --i) toEnd_[i] = m = std::min(m, pts[size_t(i)].z);
    }
    for (int l = 1; l < levels; ++l) {
      const double* prev = table_ + size_t(l - 1) * size_t(blocks_);
      double* cur = table_ + size_t(l) * size_t(blocks_);
      const int h = 1 << (l - 1);
      for (int i = 0; i + (1 << l) <= blocks_; ++i) cur[i] = std::min(prev[i], prev[i + h]);
    }
    pts_ = pts.data();
  }
  // Over the points first..last (first <= last).
  double Min(int first, int last) const {
    const int bf = first / kBlock, bl = last / kBlock;
    if (bf == bl) {
      double m = pts_[first].z;
      for (int i = first + 1; i <= last; ++i) m = std::min(m, pts_[i].z);
      return m;
    }
    double m = std::min(toEnd_[first], fromStart_[last]);
    if (bf + 1 < bl) {
      const int l = 31 - __builtin_clz(unsigned(bl - bf - 1));
      const double* row = table_ + size_t(l) * size_t(blocks_);
      m = std::min(m, std::min(row[bf + 1], row[bl - (1 << l)]));
    }
    return m;
  }

 private:
  static constexpr int kBlock = 16;
  int n_, blocks_ = 0;
  const P* pts_ = nullptr;
  double *fromStart_ = nullptr, *toEnd_ = nullptr, *table_ = nullptr;
};

// Whether the slope from a to b is at most the one from c to d (b right of
// a, d right of c), decided as comparing the two quotients decides. The
// products of the cross-multiplication (each off by half an ulp at most)
// decide alone when they differ by far more than that rounding: the exact
// quotients then differ as much, and rounded they keep their order. When
// they are that close, or equal, the quotients decide.
inline bool SlopeAtMost(const P* p, int a, int b, int c, int d) {
  const double dz1 = p[b].z - p[a].z, dx1 = p[b].x - p[a].x;
  const double dz2 = p[d].z - p[c].z, dx2 = p[d].x - p[c].x;
  const double l = dz1 * dx2, r = dz2 * dx1;
  const double apart = l - r;
  if (std::fabs(apart) > 0x1p-40 * (std::fabs(l) + std::fabs(r))) return apart < 0;
  return dz1 / dx1 <= dz2 / dx2;
}

// Where the bar resting with its left end on point a rests with its other
// end: among the points within its length to the right of a, the one the
// line from a rises most steeply to, the farthest on ties; -1 when there is
// none. Found on upper hulls: the points are cut into blocks of the bar's
// length; the points within reach of a are the rest of its own block
// (whose hull is built from the right, a's neighbour on it being the
// steepest) and the start of the next block (whose hull is built from the
// left as the reach grows, the steepest found by bisection). Points that
// share an x are searched one by one.
void BarEnds(const std::vector<P>& pts, double length, Workspace& w) {
  const int n = int(pts.size());
  w.ends.assign(size_t(n), -1);
  int* ends = w.ends.data();
  const P* p = pts.data();
  bool distinct = true;
  for (int i = 1; i < n; ++i) distinct = distinct && p[i].x > p[i - 1].x;
  if (!distinct) {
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
  const double x0 = p[0].x;
  std::vector<int>& blockStart = w.blockStart;
  blockStart.clear();
  for (int i = 0; i < n; ++i) {
    const int64_t block = int64_t(std::floor((p[i].x - x0) / length));
    while (int64_t(blockStart.size()) <= block) blockStart.push_back(i);
  }
  blockStart.push_back(n);
  const int blocks = int(blockStart.size()) - 1;
  if (w.hull.size() < size_t(n)) w.hull.resize(size_t(n));
  int* hull = w.hull.data();
  for (int j = 0; j < blocks; ++j) {
    const int bs = blockStart[size_t(j)], be = blockStart[size_t(j) + 1] - 1;
    // The rest of the own block, from the right.
    int top = 0;
    for (int a = be; a >= bs; --a) {
      while (top >= 2 && SlopeAtMost(p, a, hull[top - 1], a, hull[top - 2])) --top;
      if (top > 0) ends[a] = hull[top - 1];
      hull[top++] = a;
    }
    if (j + 1 >= blocks) continue;
    // The start of the next block, from the left.
    const int cs = blockStart[size_t(j) + 1], ce = blockStart[size_t(j) + 2] - 1;
    top = 0;
    int next = cs;
    for (int a = bs; a <= be; ++a) {
      while (next <= ce && p[next].x - p[a].x <= length) {
        while (top >= 2 && SlopeAtMost(p, hull[top - 2], hull[top - 1], hull[top - 2], next)) --top;
        hull[top++] = next++;
      }
      if (top == 0) continue;
      // Slopes from a along the hull rise to the steepest, then fall.
      int lo = 0, hi = top - 1;
      while (lo < hi) {
        const int mid = int((unsigned(lo) + unsigned(hi)) / 2);
        if (SlopeAtMost(p, a, hull[mid], a, hull[mid + 1])) lo = mid + 1;
        else hi = mid;
      }
      const int far = hull[lo];
      const int own = ends[a];
      if (own < 0 || SlopeAtMost(p, a, own, a, far)) ends[a] = far;
    }
  }
}

// The bar: for each point it may rest on at its left end, the farthest
// point within the bar's length that nothing between rises above (the
// steepest line from it, the farthest on ties) is where its other end
// rests; the deepest gap under any such resting place is the rut. A rest
// whose ends stand no higher above its lowest point than the deepest gap
// found so far is not searched for its gap.
Under StraightedgeOver(const std::vector<P>& pts, double length, Workspace& w) {
  const int n = int(pts.size());
  if (pts.back().x - pts.front().x <= length) return WireOver(pts, 0, n - 1);
  const HeightMinima ranges(pts, w.minima);
  BarEnds(pts, length, w);
  const int* ends = w.ends.data();
  const P* p = pts.data();
  Under best;
  for (int a = 0; a + 1 < n; ++a) {
    const int end = ends[a];
    // A rest that ends where the deepest one so far ends and starts under
    // it lies below it: it holds no deeper gap.
    if (end < a + 2 || (best.depth >= 0 && end == best.b && a > best.a)) continue;
    if (best.depth >= 0 && std::max(p[a].z, p[end].z) - ranges.Min(a + 1, end - 1) <= best.depth) continue;
    const Under u = GapUnder(pts, a, end);
    if (u.depth > best.depth) best = u;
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

InoSideRut MeasureInoSide(const InoExtractParameters& params, const InoSideProfile& side, InoRutMethod method) {
  InoSideRut r;
  Workspace& w = ThreadWorkspace();
  std::vector<P>& pts = w.pts;
  UsablePoints(params, side, pts);
  if (pts.empty() || int(pts.size()) < std::max(params.fewestPoints, 2)) return r;
  const Under u = method == InoRutMethod::kWire ? WireOver(pts, 0, int(pts.size()) - 1)
                                                : StraightedgeOver(pts, kStraightedgeMm, w);
  r.valid = 1;
  r.support1x = float(pts[size_t(u.a)].x);
  r.support1z = float(-pts[size_t(u.a)].z);
  r.support2x = float(pts[size_t(u.b)].x);
  r.support2z = float(-pts[size_t(u.b)].z);
  r.position = float(pts[size_t(u.deepest)].x);
  r.depth = float(std::max(u.depth, 0.0));
  r.area = float(AreaUnder(pts, u.a, u.b));
  return r;
}

int ExtractInoRuts(const InoExtractParameters& params, const InoLibraryProfile& profile, InoRutResult& result,
                   InoRutMethod method) {
  for (int s = 0; s < 2; ++s) result.side[s] = MeasureInoSide(params, profile.side[s], method);
  return kInoReady;
}

}  // namespace kv
