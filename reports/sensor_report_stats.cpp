/*
 * Reduces the samples of one channel between two images to a mean, a spread and band shares. The
 * main computation takes a channel view, a context of limits and lookups, and a result struct; the
 * slot form near the end wraps it around the loaded channel arrays, ReportContext and
 * IntervalStatistics. ReportSlotSorted and ReportContext have to match the loaded set before the
 * slot form is called. The total and band counts can run on over several calls, while minimum,
 * maximum and deviation start anew in each.
 */
#include "reports/sensor_report_stats.h"

#include "reports/settings.h"
#include "sensors/noiri_sections.h"
#include "sensors/services.h"
#include "sensors/settings.h"
#include "setdata/services.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace kv {

IntervalStatisticsValues IntervalStatistics;
ReportIntervalContext ReportContext;
std::array<bool, 22> ReportSlotSorted{};

bool IsChannelSorted(const int32_t* images, int32_t count) {
  for (int32_t i = 1; i < count; ++i)
    if (images[i] < images[i - 1]) return false;
  return true;
}

namespace {

// A start value still in place at the end means that no value was counted, and it is then turned
// into 0.
constexpr double kMinStart = 9999999999.0;
constexpr double kMaxStart = -9999999999.0;

// The variable whose bands a kind takes (-1 none) and its word of the
// event-key and minimum-speed tables (-1 none).
int BandRow(int kind) {
  switch (kind) {
    case kStatIri: return 0;
    case kStatRut: return 1;
    case kStatTexture: return 2;
    case kStatFaulting:
    case kStatFaultingPair: return 3;
    case kStatRqi: return 4;
    default: return -1;
  }
}
int ExclusionWord(int kind) {
  // The order differs from BandRow's: texture is band row 2 but word 3, faulting band row 3 but
  // word 2, so the two numbers cannot be interchanged.
  switch (kind) {
    case kStatIri: return 0;
    case kStatRut: return 1;
    case kStatTexture: return 3;
    case kStatFaulting:
    case kStatFaultingPair: return 2;
    case kStatRqi: return 4;
    default: return -1;
  }
}

bool IsFaulting(int kind) { return kind == kStatFaulting || kind == kStatFaultingPair; }
bool IsPaired(int kind) { return kind == kStatRut || IsFaulting(kind); }

// For a kind without exclusions word is -1; keyTest then stays false and minSpeed 0, which keeps
// Excluded from indexing a table with it.
struct Walker {
  const ReportChannelView& ch;
  const ReportChannelView* second;
  const ReportIntervalContext& ctx;
  int kind;
  bool pair;
  int word;
  bool keyTest;
  int32_t minSpeed;

  // The value of sample i as the statistics take it, and whether one of
  // its values is an invalid rut reading.
  float Value(int32_t i, bool& invalidRut) const {
    float v = ch.values[i];
    invalidRut = kind == kStatRut && v <= -99.0f;
    // One invalid side spoils the pair: -99 averaged with 0.3 gives -49.35, which a test on the
    // average would miss. Where the second channel ends sooner, the first one's value stands
    // alone.
    if (pair && second && IsPaired(kind) && i < second->count) {
      const float w = second->values[i];
      if (kind == kStatRut && w <= -99.0f) invalidRut = true;
      v = (v + w) / 2.0f;
    }
    return v;
  }

  bool Excluded(int32_t i, float v, bool invalidRut) const {
    const int32_t p = ch.images[i];
    if (keyTest && ctx.keysAt) {
      std::array<int32_t, 12> keys{};
      const int n = ctx.keysAt(p, keys);
      for (int k = 0; k < n && k < 12; ++k) {
        const int32_t key = keys[size_t(k)];
        if (key >= 0 && key < 12 && ctx.keyExclusions[size_t(key)][size_t(word)] != 0) return true;
      }
    }
    if (minSpeed > 0 && ctx.dunmark && ctx.speedAt) {
      float speed = 0.0f;
      if (ctx.speedAt(p, speed) == 0 && speed < float(minSpeed)) return true;
    }
    // The limits apply to the average of a pair, not to each side, and a value equal to a limit is
    // kept.
    if (IsFaulting(kind) && (v < ctx.faultingMin || v > ctx.faultingMax)) return true;
    if (kind == kStatRut && invalidRut) return true;
    return NoIri(p);
  }

  // An IRI or HRI sample the index repeats over a section without valid
  // roughness.
  bool NoIri(int32_t image) const { return kind == kStatIri && ctx.noIriAt && ctx.noIriAt(image); }
};

// The heading of an interval from the heading table: entries after from
// up to to, split at 180 degrees.
bool IntervalHeading(const ReportIntervalContext& ctx, int32_t from, int32_t to, double& result) {
  double sumH = 0.0, sumL = 0.0;
  int32_t nH = 0, nL = 0;
  int32_t first = 0, last = ctx.headingCount;
  if (ctx.headingsSorted && ctx.headings) {
    const ReportHeadingPoint* b = ctx.headings;
    const ReportHeadingPoint* e = ctx.headings + ctx.headingCount;
    // Both searches step past equal images, which selects the entries after from up to and
    // including to; the test in the loop does the same for an unsorted table.
    first = int32_t(std::upper_bound(b, e, from, [](int32_t v, const ReportHeadingPoint& h) { return v < h.image; }) - b);
    last = int32_t(std::upper_bound(b, e, to, [](int32_t v, const ReportHeadingPoint& h) { return v < h.image; }) - b);
  }
  for (int32_t i = first; i < last; ++i) {
    const ReportHeadingPoint& h = ctx.headings[i];
    if (!(h.image > from && h.image <= to)) continue;
    if (h.heading > 180.0f) {
      sumH += h.heading;
      ++nH;
    } else {
      sumL += h.heading;
      ++nL;
    }
  }
  if (nH > 0 && nL > 0) {
    // Headings on both sides of north cannot be averaged plainly: 350, 10 and 20 would give about
    // 127. Their group means, 350 and 15, lie more than 180 apart, so the larger group wins with
    // 15; on a tie the high group does. For 170 and 190 the plain average, 180, is taken.
    const double mH = sumH / nH, mL = sumL / nL;
    if (std::fabs(mH - mL) > 180.0) result = nH >= nL ? mH : mL;
    else result = (sumH + sumL) / double(nH + nL);
    return true;
  }
  if (nH > 0) {
    result = sumH / nH;
    return true;
  }
  if (nL > 0) {
    result = sumL / nL;
    return true;
  }
  float heading = 0.0f;
  const int32_t middle = int32_t((int64_t(from) + int64_t(to)) / 2);
  if (ctx.headingAt && ctx.headingAt(middle, heading) != 1) {
    result = heading;
    return true;
  }
  return false;
}

}  // namespace

double ComputeReportIntervalValues(const ReportChannelView& ch, int32_t from, int32_t to, int kind, int keep,
                                   int pair, const ReportChannelView* second, const ReportIntervalContext& ctx,
                                   IntervalStatisticsValues& st) {
  if (keep == 0) {
    st.total = 0.0;
    st.lowCount = st.mediumCount = st.highCount = 0.0;
  }
  st.minimum = kMinStart;
  st.maximum = kMaxStart;
  st.stdDev = 0.0;

  // A kind without a band row keeps bounds of 0, and no value is both at least 0 and below 0, so
  // its samples fall in no band.
  std::array<double, 6> b{};
  const int row = BandRow(kind);
  if (row >= 0)
    for (size_t k = 0; k < 6; ++k) b[k] = ctx.bands[size_t(row) * 6 + k];

  Walker w{ch, second, ctx, kind, pair == 1, ExclusionWord(kind), false, 0};
  if (w.word >= 0) {
    for (const auto& key : ctx.keyExclusions)
      if (key[size_t(w.word)] != 0) w.keyTest = true;
    w.minSpeed = ctx.minSpeed[size_t(w.word)];
  }

  double sum = 0.0, mean = 0.0;
  int32_t n = 0;
  // The fraction starts at 1 so that an interval without samples can still take the nearest one;
  // it drops to 0 when samples lay there and all were excluded.
  float kept = 0.0f, inRange = 0.0f, keptFraction = 1.0f;

  auto count = [&](double v) {
    st.total += 1.0;
    if (v < st.minimum) st.minimum = v;
    if (v > st.maximum) st.maximum = v;
    // The lower bound belongs to a band and the upper does not: with 0 to 95 and 95 to 170, a
    // value of 95 is Medium. A value in no band still raises the total, so the shares need not add
    // up to 100.
    if (b[0] <= v && v < b[1]) st.lowCount += 1.0;
    if (b[2] <= v && v < b[3]) st.mediumCount += 1.0;
    if (b[4] <= v && v < b[5]) st.highCount += 1.0;
  };

  // The samples in the interval: a bisection over rising images, or the
  // whole slot. The nearest sample outside it counts by its distance to the
  // start image; of equal distances the first in the slot stays.
  int32_t first = 0, last = ch.count;
  int32_t nearest = 0;
  // With from above to the two search results could cross; such a call walks the slot instead and
  // finds no sample in range.
  const bool bisect = ch.sorted && from <= to;
  if (bisect) {
    const int32_t* images = ch.images;
    first = int32_t(std::lower_bound(images, images + ch.count, from) - images);
    last = int32_t(std::upper_bound(images, images + ch.count, to) - images);
    if (first == last) {
      int64_t best = 999999999;
      if (first > 0) {
        const int32_t p = images[first - 1];
        // Going back to the first of a run of equal images gives the same choice as the full walk,
        // which replaces its candidate on a smaller distance only.
        const int32_t firstOfEqual = int32_t(std::lower_bound(images, images + first, p) - images);
        const int64_t d = int64_t(from) - p;
        if (d < best) {
          best = d;
          nearest = firstOfEqual;
        }
      }
      if (last < ch.count) {
        const int64_t d = std::llabs(int64_t(from) - images[last]);
        if (d < best) nearest = last;
      }
    }
  }
  int64_t nearestDistance = 999999999;
  for (int32_t i = first; i < last; ++i) {
    const int32_t p = ch.images[i];
    if (p < from || p > to) {
      const int64_t d = std::llabs(int64_t(from) - p);
      if (d < nearestDistance) {
        nearestDistance = d;
        nearest = i;
      }
      continue;
    }
    bool invalidRut = false;
    const float v = w.Value(i, invalidRut);
    if (!w.Excluded(i, v, invalidRut)) {
      sum += v;
      ++n;
      kept += 1.0f;
      count(v);
    }
    inRange += 1.0f;
  }
  if (inRange > 0.0f) keptFraction = kept / inRange;

  st.valueFound = false;
  // When every sample present was excluded, no neighbour replaces them, and faulting never takes
  // one; the mean then stays 0 with valueFound false.
  if (n > 0) {
    mean = sum / n;
    st.valueFound = true;
  } else if (!IsFaulting(kind) && nearest > 0 && keptFraction > 0.0f && !w.NoIri(ch.images[nearest])) {
    bool invalidRut = false;
    mean = w.Value(nearest, invalidRut);
    count(mean);
    st.valueFound = true;
  }

  if (st.total > 0.0) {
    st.lowPercent = st.lowCount / st.total * 100.0;
    st.mediumPercent = st.mediumCount / st.total * 100.0;
    st.highPercent = st.highCount / st.total * 100.0;
  } else {
    st.lowPercent = st.mediumPercent = st.highPercent = 0.0;
    st.total = 0.0;
  }

  if (keptFraction > 0.0f) {
    double squares = 0.0;
    int32_t m = 0;
    // A second walk, since the mean must be known first; it has to apply the same exclusions. For
    // 1, 2 and 3 the squares sum to 2, and 2 / (3 - 1) gives a deviation of 1.
    for (int32_t i = first; i < last; ++i) {
      const int32_t p = ch.images[i];
      if (p < from || p > to) continue;
      bool invalidRut = false;
      const float v = w.Value(i, invalidRut);
      if (w.Excluded(i, v, invalidRut)) continue;
      squares += (v - mean) * (v - mean);
      ++m;
    }
    if (m > 1) st.stdDev = std::sqrt(squares / (m - 1));
  }

  if (st.minimum == kMinStart) st.minimum = 0.0;
  if (st.maximum == kMaxStart) st.maximum = 0.0;
  st.keptCount = kept;

  // Just the mean is replaced; the other results still describe the slot's samples. A mean of 0
  // also stands for no heading found.
  if (kind == kStatHeading) {
    double heading = 0.0;
    if (!IntervalHeading(ctx, from, to, heading)) heading = 0.0;
    mean = float(heading);
  }
  return mean;
}

ReportIntervalContext CurrentReportIntervalContext() {
  ReportIntervalContext c;
  // Row 7, column 1, the end of Texture Medium, lands at 15, which the computation reads as 2 * 6
  // + 3.
  for (size_t row = 0; row < 15; ++row)
    for (size_t k = 0; k < 2; ++k) c.bands[row * 2 + k] = ReportOptions.severityLevels[row][k];
  for (size_t key = 0; key < 12; ++key)
    for (size_t wd = 0; wd < 5; ++wd) c.keyExclusions[key][wd] = FunctionKeyExclusions[key][wd];
  for (size_t wd = 0; wd < 5; ++wd) c.minSpeed[wd] = FunctionKeyExclusions[12][wd];
  c.dunmark = SetVanOptions.DunmarkLayout == 1;
  c.faultingMin = SensorOptions.databaseSensorUpdateMinimumValueSummaries;
  c.faultingMax = SensorOptions.databaseSensorUpdateMaximumValueSummaries;
  c.keysAt = [](int32_t image, std::array<int32_t, 12>& keys) {
    const int n = ListFunctionKeysAtImage(image);
    for (int k = 0; k < n && k < 12; ++k) keys[size_t(k)] = ActiveKeyList[size_t(k)];
    return n;
  };
  // The hint passes the index last found to the next search; a failed lookup leaves it as it was.
  c.speedAt = [hint = int32_t(0)](int32_t image, float& speed) mutable {
    const int r = FindSpeedAtImage(image, hint);
    if (r == 0) {
      speed = SetLookupResults.Speed;
      hint = SetLookupResults.SpeedIndex;
    }
    return r;
  };
  // CurrentSet is read at each call, whereas the bands, limits and headings are copies from the
  // time the context was made.
  c.noIriAt = [](int32_t image) { return IsImageInNoIriSection(CurrentSet, image) == 1; };
  c.headingAt = [](int32_t image, float& heading) {
    const int r = FindHeadingAtImage(image, 0);
    if (r != 1) heading = SetLookupResults.Heading;
    return r;
  };
  // The heading table as the computation reads it, copied once per call
  // of this function (the report makes the context once per set).
  static std::vector<ReportHeadingPoint> headings;
  const int32_t n = std::min<int32_t>(HeadingCount, int32_t(HeadingTable.size()));
  // The vector is shared by the contexts made here: a new call refills it, so the headings pointer
  // of an earlier context no longer shows its own table.
  headings.resize(size_t(std::max(n, 0)));
  for (int32_t i = 0; i < n; ++i) headings[size_t(i)] = {HeadingTable[size_t(i)].image, HeadingTable[size_t(i)].heading};
  c.headings = headings.data();
  c.headingCount = std::max(n, 0);
  c.headingsSorted = std::is_sorted(headings.begin(), headings.end(),
                                    [](const ReportHeadingPoint& a, const ReportHeadingPoint& b) { return a.image < b.image; });
  return c;
}

double ComputeReportIntervalValues(int slot, int32_t from, int32_t to, int kind, int keep, int pair, int second) {
  // Leaves IntervalStatistics untouched, so it still holds the results of the call before.
  if (slot < 0 || slot >= kChannelSlots) return 0.0;
  ReportChannelView ch{ChannelImageNumbers[size_t(slot)].data(), ChannelValues[size_t(slot)].data(),
                       std::clamp(ChannelSampleCounts[size_t(slot)], 0, kChannelEntries), ReportSlotSorted[size_t(slot)]};
  // Stays empty when second names no slot; with a count of 0 no sample finds a partner, and
  // pairing has no effect.
  ReportChannelView other;
  if (second >= 0 && second < kChannelSlots)
    other = {ChannelImageNumbers[size_t(second)].data(), ChannelValues[size_t(second)].data(),
             std::clamp(ChannelSampleCounts[size_t(second)], 0, kChannelEntries), ReportSlotSorted[size_t(second)]};
  return ComputeReportIntervalValues(ch, from, to, kind, keep, pair, &other, ReportContext, IntervalStatistics);
}

}  // namespace kv

namespace kv {
// Bands, exclusions or limits changed after this call do not reach the slot form until it is
// called again.
void RefreshReportIntervalContext() { ReportContext = CurrentReportIntervalContext(); }
}  // namespace kv
