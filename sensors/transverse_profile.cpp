// The transverse profile files, the image index, the display profile and
// the loading of a profile with its ruts.
#include "sensors/transverse_profile.h"

#include "platform/binary.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/record_rules.h"
#include "roaddb/timecode.h"
#include "sensors/steady_files.h"
#include "setdata/services.h"
#include "shell/hooks.h"
#include "shell/status_window.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kv {

std::vector<int32_t> InoImageIndex;
int32_t InoImageIndexCount = 0;
int32_t InoImageIndexSet = -1;
int32_t InoSearchCursor = 1;

std::array<float, 2> InoRutDepths{-9.0f, -9.0f};
std::array<float, 2> InoRutAreas{0.0f, 0.0f};
float InoRutSpacing = 0.0f;
std::array<double, 2> InoRutsAtOffset{0.0, 0.0};
std::array<int32_t, 2> InoSideStatus{0, 0};
int32_t InoProfileIndex = -1;
int32_t InoProfileImage = 0;

namespace {

constexpr size_t kPointsAt = 28;

struct TransverseProfileFileCloser {
  void operator()(FILE* f) const {
    if (f) std::fclose(f);
  }
};
using TransverseProfileFile = std::unique_ptr<FILE, TransverseProfileFileCloser>;

// The rut_ino file the last profile was read from, kept open for the next
// one: the profiles of a set read one after another cost a read each, not
// an open, a close and the lookups of the name. It serves while its name
// still leads to the same file (device and inode, which cannot be given to
// another file while it is open): a file put in its place is opened anew,
// and one written over in place reads as it now stands, as a file opened
// anew would.
struct KeptProfileFile {
  std::string path;  // as asked for, before its case is resolved
  int fd = -1;
  dev_t device = 0;
  ino_t inode = 0;
  uint64_t checkedIn = 0;  // the steady run it was last looked at in, 0 none
};
KeptProfileFile KeptRutIno;

void CloseKeptProfileFile() {
  if (KeptRutIno.fd >= 0) ::close(KeptRutIno.fd);
  KeptRutIno = KeptProfileFile{};
}

bool IsKeptFile(const struct stat& st) { return st.st_dev == KeptRutIno.device && st.st_ino == KeptRutIno.inode; }

// The open rut_ino file of a set; -1 when it cannot be opened.
int RutInoFile(int32_t set) {
  std::string path = RutInoPath(set);
  if (KeptRutIno.fd >= 0 && KeptRutIno.path == path) {
    const uint64_t run = SteadySensorFilesRun();
    if (run != 0 && KeptRutIno.checkedIn == run) return KeptRutIno.fd;
    ++RutInoFileChecks;
    struct stat st{};
    bool same = false;
    if (::stat(path.c_str(), &st) == 0) {
      same = IsKeptFile(st);
    } else {
      // Found ignoring case when it was opened, perhaps.
      const std::string found = FindPathNoCase(path);
      same = found != path && ::stat(found.c_str(), &st) == 0 && IsKeptFile(st);
    }
    if (same) {
      KeptRutIno.checkedIn = run;
      return KeptRutIno.fd;
    }
  }
  CloseKeptProfileFile();
  const int fd = ::open(FindPathNoCase(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st{};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return -1;
  }
  KeptRutIno = {std::move(path), fd, st.st_dev, st.st_ino, SteadySensorFilesRun()};
  return fd;
}

}  // namespace

int64_t RutInoFileChecks = 0;

std::string ImageInoPath(int32_t set) { return SetFilePath(set, "imageino"); }
std::string RutInoPath(int32_t set) { return SetFilePath(set, "rut_ino"); }

namespace {

// Writes every field of r.
void ParseRutInoRecordInto(const uint8_t* p, RutInoRecord& r) {
  r.image = le::GetI32(p, 0);
  for (int s = 0; s < 2; ++s) {
    r.count[s] = std::clamp(le::GetI32(p, 4 + 4 * size_t(s)), 0, kInoSidePoints);
    r.sideValue[s] = le::GetI32(p, 12 + 4 * size_t(s));
    r.status[s] = le::GetI32(p, 20 + 4 * size_t(s));
  }
  for (size_t i = 0; i < size_t(kInoSidePoints); ++i) {
    const size_t at = kPointsAt + 16 * i;
    r.x[0][i] = le::GetI32(p, at);
    r.z[0][i] = le::GetI32(p, at + 4);
    r.x[1][i] = le::GetI32(p, at + 8);
    r.z[1][i] = le::GetI32(p, at + 12);
  }
}

}  // namespace

RutInoRecord ParseRutInoRecord(const uint8_t* p) {
  RutInoRecord r;
  ParseRutInoRecordInto(p, r);
  return r;
}

std::string EncodeRutInoRecord(const RutInoRecord& r) {
  std::string out(kRutInoRecordBytes, '\0');
  auto* p = reinterpret_cast<uint8_t*>(out.data());
  le::PutI32(p, 0, r.image);
  for (size_t s = 0; s < 2; ++s) {
    le::PutI32(p, 4 + 4 * s, r.count[s]);
    le::PutI32(p, 12 + 4 * s, r.sideValue[s]);
    le::PutI32(p, 20 + 4 * s, r.status[s]);
  }
  for (size_t i = 0; i < size_t(kInoSidePoints); ++i) {
    const size_t at = kPointsAt + 16 * i;
    le::PutI32(p, at, r.x[0][i]);
    le::PutI32(p, at + 4, r.z[0][i]);
    le::PutI32(p, at + 8, r.x[1][i]);
    le::PutI32(p, at + 12, r.z[1][i]);
  }
  return out;
}

bool ReadRutInoRecord(FILE* f, int32_t k, RutInoRecord& out) {
  if (!f || k < 0) return false;
  if (fseeko(f, off_t(k) * off_t(kRutInoRecordBytes), SEEK_SET) != 0) return false;
  uint8_t buf[kRutInoRecordBytes];
  if (std::fread(buf, 1, sizeof buf, f) != sizeof buf) return false;
  ParseRutInoRecordInto(buf, out);
  return true;
}

std::vector<int32_t> ParseImageInoText(const std::string& text) {
  std::vector<int32_t> out;
  const char* p = text.data();
  const char* end = p + text.size();
  while (int32_t(out.size()) < kInoIndexCapacity) {
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '\v' || *p == '\f')) ++p;
    if (p >= end) break;
    if (*p == '+') ++p;
    int64_t v = 0;
    const auto r = std::from_chars(p, end, v);
    if (r.ec != std::errc() || v < INT32_MIN || v > INT32_MAX) break;
    out.push_back(int32_t(v));
    p = r.ptr;
  }
  return out;
}

int InoRasterIndex(int side, double xMm) {
  const double step = std::trunc(xMm / kInoRasterStepMm);
  if (side == 0) return int(std::clamp(320.0 - step, 0.0, 639.0));
  return int(std::clamp(960.0 - step, 640.0, 1279.0));
}

InoRaster BuildInoRaster(const RutInoRecord& rec, bool metric) {
  InoRaster r{};
  for (int s = 0; s < 2; ++s) {
    const int n = std::clamp(rec.count[s], 0, kInoSidePoints);
    for (int i = 0; i < n; ++i) {
      const double x = rec.x[size_t(s)][size_t(i)] / 1000.0;
      // The height as a double before it is negated: INT32_MIN has no
      // negative in 32 bits.
      const double z = double(rec.z[size_t(s)][size_t(i)]) / 1000.0;
      r[size_t(InoRasterIndex(s, x))] = metric ? -z : -z / 25.4;
    }
  }
  return r;
}

double InoDisplayOffset(bool metric) { return metric ? 25.4 : 1.0; }

InoRaster PostProcessInoRaster(const InoRaster& raster, bool metric) {
  InoRaster p = raster;
  InoRaster out{};
  constexpr int kHalf = kInoSidePoints;
  for (int h = 0; h < 2; ++h) {
    double* v = p.data() + h * kHalf;
    // Gaps: leading, inner on the straight line, trailing.
    int first = 0;
    while (first < kHalf && v[first] == 0.0) ++first;
    if (first < kHalf) {
      for (int k = 0; k < first; ++k) v[k] = v[first];
    } else {
      // No point at all: the value before the half (the left half's last).
      const double before = h > 0 ? p[size_t(h * kHalf - 1)] : 0.0;
      for (int k = 0; k < kHalf; ++k) v[k] = before;
    }
    int k = first;
    while (k < kHalf) {
      if (v[k] != 0.0) {
        ++k;
        continue;
      }
      int b = k;
      while (b < kHalf && v[b] == 0.0) ++b;
      if (b >= kHalf) {
        // Trailing: the value just before the run (for an empty right half,
        // the left half's last value).
        const double before = h * kHalf + k > 0 ? p[size_t(h * kHalf + k - 1)] : 0.0;
        for (int t = k; t < kHalf; ++t) v[t] = before;
        break;
      }
      const double a0 = v[k - 1], b0 = v[b];
      for (int t = 0; t < b - k; ++t) v[k + t] = a0 + (t + 1) * (b0 - a0) / double(b - k + 1);
      k = b;
    }
    // Detrending over a moving window.
    double prefix[kHalf + 1];
    prefix[0] = 0.0;
    for (int j = 0; j < kHalf; ++j) prefix[j + 1] = prefix[j] + v[j];
    for (int j = 0; j < kHalf; ++j) {
      int w = 2 * j + 1;
      if (2 * j > 498) w = 500;
      if (j + w / 2 > kHalf) w = 2 * (kHalf - j);
      const int start = j - w / 2;
      const double m = (prefix[start + w] - prefix[start]) / w;
      out[size_t(h * kHalf + j)] = v[j] - m;
    }
  }
  double mean = 0.0;
  for (double o : out) mean += o;
  mean /= kInoDisplayPoints;
  double sq = 0.0;
  for (double o : out) sq += (mean - o) * (mean - o);
  const double limit = 1.5 * std::sqrt(sq / (kInoDisplayPoints - 1));
  const double lift = InoDisplayOffset(metric);
  for (double& o : out) {
    if (o > limit) o = limit;
    if (o < -limit) o = -limit;
    o += lift;
  }
  return out;
}

int32_t InoTruncationMm(int32_t laneFeet) {
  int32_t inches = 6;
  if (laneFeet >= 1 && laneFeet <= 13) inches = (14 - laneFeet) * 12 / 2 + 6;
  return int32_t(std::trunc(inches * 25.4));
}

InoLibraryProfile InoProfileOfRecord(const RutInoRecord& rec) {
  InoLibraryProfile prof;
  for (int s = 0; s < 2; ++s) {
    InoSideProfile& side = prof.side[s];
    side.count = rec.count[s];
    side.sideValue = rec.sideValue[s];
    side.status = rec.status[s];
    for (size_t i = 0; i < size_t(kInoSidePoints); ++i)
      side.points[i] = {float(rec.x[size_t(s)][i] / 1000.0), float(rec.z[size_t(s)][i] / 1000.0)};
  }
  return prof;
}

namespace {

// A record's micrometres as the profile's millimetres.
float InoMillimetres(int32_t v) { return float(v / 1000.0); }

// Up to this magnitude an int32 is exact as a float, and its float quotient
// by 1000 is the double quotient rounded to float: such a quotient never
// lies so near the midpoint of two floats without being on it that rounding
// it to double first could move it across.
constexpr int32_t kExactFloatQuotient = 1 << 24;

#if defined(__SSE2__)
// Point i of both sides in millimetres, in the record's order: left x, left
// z, right x, right z. Four at one float division when all four allow it.
inline __m128 InoPointPairAt(const uint8_t* at) {
  static_assert(std::endian::native == std::endian::little);
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const __m128i out = _mm_or_si128(_mm_cmpgt_epi32(v, _mm_set1_epi32(kExactFloatQuotient)),
                                   _mm_cmplt_epi32(v, _mm_set1_epi32(-kExactFloatQuotient)));
  if (_mm_movemask_epi8(out) == 0) return _mm_div_ps(_mm_cvtepi32_ps(v), _mm_set1_ps(1000.0f));
  return _mm_setr_ps(InoMillimetres(le::GetI32(at, 0)), InoMillimetres(le::GetI32(at, 4)),
                     InoMillimetres(le::GetI32(at, 8)), InoMillimetres(le::GetI32(at, 12)));
}
#endif

// Points begin..end of a record into both sides: a side that keeps (while i
// is below its count) puts the point at its next kept slot and moves on
// only when x lies within its bounds; one that does not puts it at i.
template <bool Keep0, bool Keep1>
void PlaceInoPoints(const uint8_t* p, int begin, int end, const float (&from)[2], const float (&to)[2],
                    InoPoint* left, InoPoint* right, int (&kept)[2]) {
  int k0 = kept[0], k1 = kept[1];
#if defined(__SSE2__)
  // The z lanes always pass.
  const float inf = std::numeric_limits<float>::infinity();
  const __m128 low = _mm_setr_ps(from[0], -inf, from[1], -inf);
  const __m128 high = _mm_setr_ps(to[0], inf, to[1], inf);
  for (int i = begin; i < end; ++i) {
    const __m128 v = InoPointPairAt(p + kPointsAt + 16 * size_t(i));
    _mm_storel_pi(reinterpret_cast<__m64*>(left + (Keep0 ? k0 : i)), v);
    _mm_storeh_pi(reinterpret_cast<__m64*>(right + (Keep1 ? k1 : i)), v);
    if constexpr (Keep0 || Keep1) {
      const int in = _mm_movemask_ps(_mm_and_ps(_mm_cmpge_ps(v, low), _mm_cmple_ps(v, high)));
      if constexpr (Keep0) k0 += in & 1;
      if constexpr (Keep1) k1 += (in >> 2) & 1;
    }
  }
#else
  for (int i = begin; i < end; ++i) {
    const size_t at = kPointsAt + 16 * size_t(i);
    const InoPoint a{InoMillimetres(le::GetI32(p, at)), InoMillimetres(le::GetI32(p, at + 4))};
    const InoPoint b{InoMillimetres(le::GetI32(p, at + 8)), InoMillimetres(le::GetI32(p, at + 12))};
    left[Keep0 ? k0 : i] = a;
    right[Keep1 ? k1 : i] = b;
    if constexpr (Keep0) k0 += a.x >= from[0] && a.x <= to[0];
    if constexpr (Keep1) k1 += b.x >= from[1] && b.x <= to[1];
  }
#endif
  kept[0] = k0;
  kept[1] = k1;
}

}  // namespace

void InoTruncatedProfileOfBytes(const uint8_t* p, int32_t truncationMm, InoLibraryProfile& out) {
  int n[2];
  for (int s = 0; s < 2; ++s) {
    InoSideProfile& side = out.side[s];
    n[s] = std::clamp(le::GetI32(p, 4 + 4 * size_t(s)), 0, kInoSidePoints);
    side.sideValue = le::GetI32(p, 12 + 4 * size_t(s));
    side.status = le::GetI32(p, 20 + 4 * size_t(s));
  }
  // The left side keeps -1000 .. 1000 - x, the right x - 1000 .. 1000.
  const float from[2] = {-1000.0f, float(truncationMm - 1000)};
  const float to[2] = {float(1000 - truncationMm), 1000.0f};
  InoPoint* left = out.side[0].points.data();
  InoPoint* right = out.side[1].points.data();
  int kept[2] = {0, 0};
  const int both = std::min(n[0], n[1]), one = std::max(n[0], n[1]);
  PlaceInoPoints<true, true>(p, 0, both, from, to, left, right, kept);
  if (n[0] > n[1])
    PlaceInoPoints<true, false>(p, both, one, from, to, left, right, kept);
  else
    PlaceInoPoints<false, true>(p, both, one, from, to, left, right, kept);
  PlaceInoPoints<false, false>(p, one, kInoSidePoints, from, to, left, right, kept);
  for (int s = 0; s < 2; ++s) {
    InoSideProfile& side = out.side[s];
    std::fill(side.points.begin() + kept[s], side.points.begin() + n[s], InoPoint{});
    std::fill(side.points.begin() + kInoSidePoints, side.points.end(), InoPoint{});
    side.count = kept[s];
  }
}

namespace {

#if !defined(__SSE2__)
// NearestInoPoint one point after another.
int NearestInoPointInTurn(const InoPoint* points, int n, double t) {
  int nearest = -1;
  double best = 0.0;
  for (int i = 0; i < n; ++i) {
    const InoPoint& p = points[i];
    if (p.x == 0.0f && p.z == 0.0f) continue;
    const double d = std::fabs(double(p.x) - t);
    if (nearest < 0 || d < best) {
      nearest = i;
      best = d;
    }
  }
  return nearest;
}
#endif

// The depth (inches) at target x of a side between its supports, 0 when the
// target lies outside them.
double RutAtTarget(const InoSideRut& r, const InoSideProfile& side, double t) {
  if (!(r.support1x <= t && t <= r.support2x)) return 0.0;
  const int nearest = NearestInoPoint(side, t);
  if (nearest < 0) return 0.0;
  const double dx = double(r.support2x) - r.support1x;
  const double s = dx != 0.0 ? (double(r.support2z) - r.support1z) / dx : 0.0;
  const double c = r.support1z - s * r.support1x;
  const double z = side.points[size_t(nearest)].z;
  return std::fabs(s * t + c - z) / std::sqrt(s * s + 1.0) / 25.4;
}

}  // namespace

#if defined(__SSE2__)
namespace {

// The x of points i .. i + 3 and which of them are used (not (0, 0)).
inline __m128 InoXsAt(const InoPoint* points, int i, __m128& used) {
  const __m128 u = _mm_loadu_ps(reinterpret_cast<const float*>(points + i));
  const __m128 w = _mm_loadu_ps(reinterpret_cast<const float*>(points + i + 2));
  const __m128 xs = _mm_shuffle_ps(u, w, _MM_SHUFFLE(2, 0, 2, 0));
  const __m128 zs = _mm_shuffle_ps(u, w, _MM_SHUFFLE(3, 1, 3, 1));
  used = _mm_or_ps(_mm_cmpneq_ps(xs, _mm_setzero_ps()), _mm_cmpneq_ps(zs, _mm_setzero_ps()));
  return xs;
}

bool IsUnusedInoPoint(const InoPoint& p) { return p.x == 0.0f && p.z == 0.0f; }
double InoDistance(float x, double t) { return std::fabs(double(x) - t); }

// NearestInoPoint four points at a time. The distance falls as x comes
// nearer t from either side: the nearest are the greatest x at or below t
// and the least at or above it, found among floats, or other x at the same
// distance, which only the search by distance sees.
int NearestInoPointFourAtATime(const InoPoint* points, int n, double t) {
  int first = 0;
  while (first < n && IsUnusedInoPoint(points[first])) ++first;
  if (first == n) return -1;
  // A first distance that is not a number stays; any later one is never
  // nearer.
  if (std::isnan(InoDistance(points[first].x, t))) return first;
  const float inf = std::numeric_limits<float>::infinity();
  // x <= t just when x <= below, x >= t just when x >= above.
  float below = float(t), above = below;
  if (double(below) > t) below = std::nextafter(below, -inf);
  if (double(above) < t) above = std::nextafter(above, inf);
  __m128 lows = _mm_set1_ps(-inf), highs = _mm_set1_ps(inf);
  int i = first;
  for (; i + 4 <= n; i += 4) {
    __m128 used;
    const __m128 xs = InoXsAt(points, i, used);
    const __m128 low = _mm_and_ps(used, _mm_cmple_ps(xs, _mm_set1_ps(below)));
    const __m128 high = _mm_and_ps(used, _mm_cmpge_ps(xs, _mm_set1_ps(above)));
    lows = _mm_max_ps(_mm_or_ps(_mm_and_ps(low, xs), _mm_andnot_ps(low, _mm_set1_ps(-inf))), lows);
    highs = _mm_min_ps(_mm_or_ps(_mm_and_ps(high, xs), _mm_andnot_ps(high, _mm_set1_ps(inf))), highs);
  }
  float lo[4], hi[4];
  _mm_storeu_ps(lo, lows);
  _mm_storeu_ps(hi, highs);
  float lowest = std::max(std::max(lo[0], lo[1]), std::max(lo[2], lo[3]));
  float highest = std::min(std::min(hi[0], hi[1]), std::min(hi[2], hi[3]));
  for (; i < n; ++i) {
    if (IsUnusedInoPoint(points[i])) continue;
    const float x = points[i].x;
    if (x <= below) lowest = std::max(lowest, x);
    if (x >= above) highest = std::min(highest, x);
  }
  const double best = std::min(InoDistance(lowest, t), InoDistance(highest, t));
  // Every used distance is infinite (or not a number): the first point.
  if (!(best < std::numeric_limits<double>::infinity())) return first;
  // The x at the nearest distance: lowest, highest, or one of these; any
  // other x at it lies next to them.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float low = InoDistance(lowest, t) == best ? lowest : nan;
  const float high = InoDistance(highest, t) == best ? highest : nan;
  const bool others = (low == low && InoDistance(std::nextafter(low, -inf), t) == best) ||
                      (high == high && InoDistance(std::nextafter(high, inf), t) == best);
  int k = first;
  if (!others) {
    for (; k + 4 <= n; k += 4) {
      __m128 used;
      const __m128 xs = InoXsAt(points, k, used);
      const __m128 at = _mm_or_ps(_mm_cmpeq_ps(xs, _mm_set1_ps(low)), _mm_cmpeq_ps(xs, _mm_set1_ps(high)));
      const int hit = _mm_movemask_ps(_mm_and_ps(used, at));
      if (hit != 0) return k + std::countr_zero(unsigned(hit));
    }
    for (; k < n; ++k)
      if (!IsUnusedInoPoint(points[k]) && (points[k].x == low || points[k].x == high)) return k;
    return -1;
  }
  for (; k < n; ++k)
    if (!IsUnusedInoPoint(points[k]) && InoDistance(points[k].x, t) == best) return k;
  return -1;
}

}  // namespace
#endif

int NearestInoPoint(const InoSideProfile& side, double t) {
  const int n = std::clamp(side.count, 0, kInoSideSlots);
#if defined(__SSE2__)
  return NearestInoPointFourAtATime(side.points.data(), n, t);
#else
  return NearestInoPointInTurn(side.points.data(), n, t);
#endif
}

InoRutValues InoRutValuesOf(const InoRutResult& result, const InoLibraryProfile& profile,
                            double centerlaneOffsetInches) {
  InoRutValues v;
  for (int s = 0; s < 2; ++s) {
    if (result.side[s].valid != 1) continue;
    v.depth[size_t(s)] = float(result.side[s].depth / 25.4);
    v.area[size_t(s)] = float(result.side[s].area / 645.16);
  }
  if (result.side[0].valid == 1 && result.side[1].valid == 1) {
    v.spacing = float((2000.0 + result.side[0].position - result.side[1].position) / 25.4);
    const double target = (centerlaneOffsetInches + 2.5) * 25.4;
    v.atOffset[0] = RutAtTarget(result.side[0], profile.side[0], 1000.0 - target);
    v.atOffset[1] = RutAtTarget(result.side[1], profile.side[1], target - 1000.0);
  }
  return v;
}

void ClearInoImageIndex() {
  CloseKeptProfileFile();
  InoImageIndex.clear();
  InoImageIndexCount = 0;
  InoImageIndexSet = -1;
}

int InitInoSystem() { return 0; }
void ReleaseInoSystem() {}

int LoadInoImageIndex(int32_t set, int32_t rebuild) {
  if (set == 0) {
    ClearInoImageIndex();
    return 0;
  }
  if (rebuild == 0 && set == InoImageIndexSet) return 0;
  ClearInoImageIndex();
  InoSearchCursor = 1;
  if (rebuild == 0) {
    std::string text;
    const std::string path = ImageInoPath(set);
    if (FileExists(FindPathNoCase(path)) && ReadWholeFile(FindPathNoCase(path), text)) {
      InoImageIndex = ParseImageInoText(text);
      InoImageIndexCount = int32_t(InoImageIndex.size());
      InoImageIndexSet = set;
      return 0;
    }
  }
  TransverseProfileFile in(OpenFile(RutInoPath(set), "rb"));
  if (!in) {
    CloseProgress();
    return 1;
  }
  InoImageIndexSet = set;
  SafeFileWriter out(ImageInoPath(set));
  if (!out.ok()) return 0;
  // Whole records only, many at a time.
  constexpr size_t kChunk = 64;
  std::vector<uint8_t> buf(kChunk * kRutInoRecordBytes);
  std::vector<int32_t> images;
  std::string lines;
  int32_t threshold = 0;
  bool full = false;
  while (!full) {
    const size_t got = std::fread(buf.data(), 1, buf.size(), in.get());
    const size_t records = got / kRutInoRecordBytes;
    for (size_t r = 0; r < records; ++r) {
      const int32_t image = le::GetI32(buf.data(), r * kRutInoRecordBytes);
      images.push_back(image);
      char line[16];
      const auto res = std::to_chars(line, line + sizeof line, image);
      lines.append(line, size_t(res.ptr - line));
      lines += '\n';
      if (QuietSetLoad == 0 && image > threshold) {
        while (image > threshold && threshold <= INT32_MAX - 200) threshold += 200;
        FormatTimeCode(image);
        ShowProgress(Format("Creating Imageino.%03d File. %s", set, TimeCodeText.c_str()));
      }
      if (int32_t(images.size()) >= kInoIndexCapacity) {
        full = true;
        break;
      }
    }
    if (got < buf.size()) break;
  }
  out.Write(lines);
  if (out.Commit()) {
    InoImageIndex = std::move(images);
    InoImageIndexCount = int32_t(InoImageIndex.size());
  }
  if (QuietSetLoad == 0) CloseProgress();
  return 0;
}

int32_t FindInoRecordForImage(int32_t image) {
  const int32_t n = std::min(InoImageIndexCount, int32_t(InoImageIndex.size()));
  if (InoSearchCursor < 1) InoSearchCursor = 1;
  auto scan = [&](int32_t from, bool second) -> int32_t {
    bool passed = false;
    for (int32_t k = from; k < n; ++k) {
      const int32_t v = InoImageIndex[size_t(k)];
      if (v == image) {
        InoSearchCursor = k - 1;
        if (second && InoSearchCursor < 1) InoSearchCursor = 1;
        return k;
      }
      if (v > image) return passed ? k : -1;
      passed = true;
    }
    return -1;
  };
  const int32_t first = scan(InoSearchCursor, false);
  if (first >= 0) return first;
  return scan(0, true);
}

int MeasureInoTransverseProfile(int32_t set, int32_t image, int32_t index, double centreLaneOffsetInches,
                                RutInoRecord* record) {
  InoRutsAtOffset = {0.0, 0.0};
  const int32_t k = image >= 0 ? FindInoRecordForImage(image) : index;
  InoProfileIndex = k;
  if (k < 0 || k >= InoImageIndexCount || k >= int32_t(InoImageIndex.size())) return 1;
  InoProfileImage = InoImageIndex[size_t(k)];
  const int fd = RutInoFile(set);
  if (fd < 0) return 1;
  // One record is read: at its place, in one read (no seek, no buffer).
  uint8_t bytes[kRutInoRecordBytes];
  size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t r = ::pread(fd, bytes + got, sizeof bytes - got,
                              off_t(k) * off_t(kRutInoRecordBytes) + off_t(got));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return 1;
    got += size_t(r);
  }
  InoSideStatus = {le::GetI32(bytes, 20), le::GetI32(bytes, 24)};
  InoRutSpacing = 0.0f;
  int32_t x = InoTruncationMm(0);
  if (image >= 0) x = InoTruncationMm(FindRecordByteInRange(set, image));
  // Every field and slot is written: the profile need not be cleared first.
  thread_local InoLibraryProfile profile;
  InoTruncatedProfileOfBytes(bytes, x, profile);
  InoRutResult result;
  const int r = ExtractInoRuts(InoExtractParameters{}, profile, result);
  InoRutValues values;
  if (r == kInoReady) {
    values = InoRutValuesOf(result, profile, centreLaneOffsetInches);
  } else if (r == kInoPostProcessingDisabled) {
    ShowMessage(MainWindowHandle, "ERROR. INO Post-processing software flag disabled");
  }
  InoRutSpacing = values.spacing;
  InoRutsAtOffset = values.atOffset;
  if (record) ParseRutInoRecordInto(bytes, *record);
  InoRutDepths = values.depth;
  InoRutAreas = values.area;
  return 0;
}

}  // namespace kv
