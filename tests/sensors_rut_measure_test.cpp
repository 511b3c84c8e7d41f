// The rut measurement against the way it was done before its faster path:
// every slope compared by the quotients' order (the cross-multiplication
// deciding only where its products lie far apart), the bar's far end found
// by bisection on the next block's hull and every gap searched point by
// point. The measurement must give the same bits on every kind of profile,
// whichever path it takes: the van's (whole micrometres on a fixed step),
// coarse and fine grids, plain floats, ties of slopes and heights, flat and
// sloped lines, spikes, points that share an x or nearly do, dropouts,
// shuffled points, very large and very small heights.
#include "sensors/rut_measure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace kv;

namespace rut_measure_before {

// The measurement as it was, word for word.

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


InoSideRut MeasureAsBefore(const InoExtractParameters& params, const InoSideProfile& side, InoRutMethod method) {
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

}  // namespace rut_measure_before

namespace {

using Rng = std::mt19937;

double Uniform(Rng& rng, double from, double to) { return std::uniform_real_distribution<double>(from, to)(rng); }
int Between(Rng& rng, int from, int to) { return std::uniform_int_distribution<int>(from, to)(rng); }

// A road of ruts on a cross slope with noise, its height at x (mm, up).
std::function<double(double)> Road(Rng& rng) {
  const double slope = Between(rng, 0, 3) == 0 ? 0.0 : Uniform(rng, -0.08, 0.08);
  const int ruts = Between(rng, 0, 2);
  std::vector<std::array<double, 3>> rut;  // depth, half width, centre
  for (int r = 0; r < ruts; ++r) rut.push_back({Uniform(rng, 0.0, 30.0), Uniform(rng, 10.0, 900.0), Uniform(rng, -900.0, 900.0)});
  const double noise = std::vector<double>{0.0, 0.001, 0.3, 2.0, 10.0}[size_t(Between(rng, 0, 4))];
  const uint32_t seed = uint32_t(rng());
  return [=](double x) mutable {
    double h = slope * x;
    for (const auto& [d, w, c] : rut) {
      const double u = (x - c) / w;
      if (std::fabs(u) < 1.0) h -= d * (1.0 - u * u);
    }
    uint32_t s = seed ^ uint32_t(std::llround(x * 1024.0));
    s = s * 1664525u + 1013904223u;
    return h + (double(s >> 8) / double(1u << 24) - 0.5) * noise;
  };
}

// Point k of n at x = x(k), its z (down) -height(x), as floats.
InoSideProfile Side(int n, const std::function<double(int)>& x, const std::function<double(int, double)>& z) {
  InoSideProfile s;
  s.count = n;
  for (int k = 0; k < n; ++k) {
    const double xk = x(k);
    s.points[size_t(k)] = {float(xk), float(z(k, xk))};
  }
  return s;
}

// The van's points: whole micrometres, x on the step of 3.125 mm from where
// the lane's truncation leaves the side.
InoSideProfile VanSide(Rng& rng, const std::function<double(int, double)>& height) {
  // Mostly longer than the bar (384 steps), now and then not.
  const int first = Between(rng, 0, 200);
  const int n = Between(rng, 0, 4) == 0 ? Between(rng, 40, 400) : Between(rng, 400, kInoSidePoints - first);
  return Side(
      n, [&](int k) { return std::lround((-1000.0 + 3.125 * (k + first)) * 1000.0) / 1000.0; },
      [&](int k, double x) { return std::lround(-height(k, x) * 1000.0) / 1000.0; });
}

struct Family {
  const char* what;
  std::function<InoSideProfile(Rng&)> make;
};

std::vector<Family> Families() {
  const auto roadAt = [](Rng& rng) {
    auto road = Road(rng);
    return [road](int, double x) mutable { return road(x); };
  };
  const auto grid = [](double step) { return [step](double v) { return std::round(v / step) * step; }; };
  return {
      {"the van's points", [=](Rng& rng) { return VanSide(rng, roadAt(rng)); }},
      {"the van's points with dropouts and points outside the field",
       [=](Rng& rng) {
         InoSideProfile s = VanSide(rng, roadAt(rng));
         for (int k = 0; k < s.count; ++k) {
           if (Between(rng, 0, 20) == 0) s.points[size_t(k)] = {};
           if (Between(rng, 0, 60) == 0) s.points[size_t(k)].x = 1000.5f + float(k);
         }
         return s;
       }},
      {"the van's points on flat, sloped, stepped and saw-tooth lines",
       [=](Rng& rng) {
         const int kind = Between(rng, 0, 9);
         const double slope = Between(rng, 1, 64) / 512.0;
         return VanSide(rng, [=](int k, double x) {
           switch (kind) {
             case 0: return 0.0;
             case 1: return 5.0;
             case 2: return slope * x;
             case 3: return 0.001 * k;
             case 4: return 0.25 * (k % 8);
             case 5: return 0.5 * (k % 2);
             case 6: return double(k / 40);
             case 7: return std::fabs(double(k % 128) - 64.0) / 16.0;
             case 8: return k % 2 ? 2147.483 : -2147.483;
             default: return -slope * std::fabs(double(k) - 320.0);
           }
         });
       }},
      {"the van's points with spikes up and down",
       [=](Rng& rng) {
         auto road = Road(rng);
         const int every = Between(rng, 5, 120);
         const double spike = Uniform(rng, -40.0, 40.0);
         return VanSide(rng, [=](int k, double x) mutable { return road(x) + (k % every == 0 ? spike : 0.0); });
       }},
      {"coarse grids: many equal slopes",
       [=](Rng& rng) {
         auto road = Road(rng);
         const double g = std::vector<double>{0.125, 0.5, 1.0, 4.0}[size_t(Between(rng, 0, 3))];
         const double step = std::vector<double>{0.5, 1.5, 2.0, 3.125, 4.0}[size_t(Between(rng, 0, 4))];
         const int n = Between(rng, 40, kInoSidePoints);
         const double x0 = grid(0.125)(Uniform(rng, -1000.0, 0.0));
         return Side(n, [=](int k) { return x0 + step * k; }, [=](int, double x) mutable { return grid(g)(-road(x)); });
       }},
      {"plain floats",
       [=](Rng& rng) {
         auto road = Road(rng);
         const int n = Between(rng, 40, kInoSidePoints);
         std::vector<double> xs(static_cast<size_t>(n));
         double x = Uniform(rng, -1000.0, -200.0);
         for (double& v : xs) v = x += Uniform(rng, 0.01, 6.0);
         return Side(n, [xs](int k) { return xs[size_t(k)]; }, [=](int, double x) mutable { return -road(x); });
       }},
      {"fine grids near x 0 and very small heights",
       [=](Rng& rng) {
         const double scale = std::vector<double>{1e-3, 1e-6, 1.0}[size_t(Between(rng, 0, 2))];
         auto road = Road(rng);
         const int n = Between(rng, 40, kInoSidePoints);
         return Side(
             n, [=](int k) { return -700.0 + 3.0 * k + (k % 7 == 0 ? 1e-4 * k : 0.0); },
             [=](int, double x) mutable { return -scale * road(x); });
       }},
      {"very large heights",
       [=](Rng& rng) {
         auto road = Road(rng);
         const double scale = std::vector<double>{1e4, 1e8, 1e20}[size_t(Between(rng, 0, 2))];
         return VanSide(rng, [=](int, double x) mutable { return scale * road(x); });
       }},
      {"points that share an x, or nearly",
       [=](Rng& rng) {
         auto road = Road(rng);
         const bool shared = Between(rng, 0, 1) == 0;
         const int n = Between(rng, 200, kInoSidePoints);
         return Side(
             n, [=](int k) { return -1000.0 + 6.25 * (k / 2) + (shared ? 0.0 : (k % 2) * 1e-3); },
             [=](int, double x) mutable { return std::lround(-road(x) * 1000.0) / 1000.0; });
       }},
      {"points out of order",
       [=](Rng& rng) {
         InoSideProfile s = VanSide(rng, roadAt(rng));
         for (int k = s.count - 1; k > 0; --k) std::swap(s.points[size_t(k)], s.points[size_t(Between(rng, 0, k))]);
         return s;
       }},
      {"points a float's step off a line: slopes within rounding of each other",
       [=](Rng& rng) {
         const double slope = Uniform(rng, -0.05, 0.05), z0 = Uniform(rng, -200.0, 200.0);
         const int n = Between(rng, 40, kInoSidePoints);
         return Side(
             n, [](int k) { return -1000.0 + 3.125 * k; },
             [&rng, slope, z0](int, double x) {
               const float z = float(z0 + slope * x);
               const int off = Between(rng, -1, 1);
               return double(off == 0 ? z : std::nextafter(z, off > 0 ? INFINITY : -INFINITY));
             });
       }},
  };
}

}  // namespace

namespace {

std::string BitsOf(const InoSideRut& r) {
  std::string b(1, char(r.valid));
  for (const float v : {r.support1x, r.support1z, r.support2x, r.support2z, r.position, r.depth, r.area})
    b.append(reinterpret_cast<const char*>(&v), sizeof v);
  return b;
}

}  // namespace

TEST(InoRutMeasure, EveryKindOfProfileMeasuresAsBeforeTheFasterPath) {
  Rng rng(20261225);
  const auto bitsOf = BitsOf;
  for (const Family& f : Families()) {
    int differing = 0, measured = 0;
    for (int t = 0; t < 300; ++t) {
      const InoSideProfile side = f.make(rng);
      InoExtractParameters params;
      if (t % 10 == 9) params.sensorFieldMm = Between(rng, 600, 2400);
      for (const InoRutMethod method : {InoRutMethod::kStraightedge, InoRutMethod::kWire}) {
        const InoSideRut now = MeasureInoSide(params, side, method);
        const InoSideRut before = rut_measure_before::MeasureAsBefore(params, side, method);
        measured += now.valid;
        if (bitsOf(now) != bitsOf(before)) {
          if (++differing <= 3)
            ADD_FAILURE() << f.what << ", profile " << t << ": depth " << now.depth << " at " << now.position
                          << ", before " << before.depth << " at " << before.position;
        }
      }
    }
    EXPECT_EQ(differing, 0) << f.what;
    EXPECT_GT(measured, 0) << f.what;
  }
}

// The two sides of a profile are measured together (their bars' rests
// found side by side): each as it measures alone, whatever the other side
// holds, of every kind and length.
TEST(InoRutMeasure, BothSidesTogetherMeasureAsEachAlone) {
  Rng rng(20261226);
  const std::vector<Family> families = Families();
  int differing = 0, measured = 0;
  for (int t = 0; t < 1500; ++t) {
    InoLibraryProfile profile;
    for (InoSideProfile& side : profile.side) side = families[size_t(Between(rng, 0, int(families.size()) - 1))].make(rng);
    InoExtractParameters params;
    if (t % 10 == 9) params.sensorFieldMm = Between(rng, 600, 2400);
    for (const InoRutMethod method : {InoRutMethod::kStraightedge, InoRutMethod::kWire}) {
      InoRutResult together;
      ASSERT_EQ(ExtractInoRuts(params, profile, together, method), kInoReady);
      for (int s = 0; s < 2; ++s) {
        const InoSideRut alone = MeasureInoSide(params, profile.side[s], method);
        measured += alone.valid;
        if (BitsOf(together.side[s]) != BitsOf(alone) && ++differing <= 3)
          ADD_FAILURE() << "profile " << t << ", side " << s << ": depth " << together.side[s].depth << " at "
                        << together.side[s].position << ", alone " << alone.depth << " at " << alone.position;
      }
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(measured, 1000);
}
