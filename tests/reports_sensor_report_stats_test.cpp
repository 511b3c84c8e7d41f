// The statistics of one report interval over channels and lookups made in
// the test, without set data.
#include "reports/sensor_report_stats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

using namespace kv;

namespace {

// Images and values run in parallel, and View hands out pointers into these vectors, so a Channel
// has to outlive its views and must not grow while one is in use.
struct Channel {
  std::vector<int32_t> images;
  std::vector<float> values;
  // With allowBisect false the view is marked as not sorted even when its images ascend, which
  // lets one channel be measured both by bisection and by the plain walk.
  ReportChannelView View(bool allowBisect = true) const {
    return {images.data(), values.data(), int32_t(images.size()),
            allowBisect && IsChannelSorted(images.data(), int32_t(images.size()))};
  }
};

// Rows fill this by position. One that stops after kept expects 0 percent in all three bands.
struct Expected {
  double mean, minimum, maximum, stdDev, total;
  float kept;
  double low = 0.0, medium = 0.0, high = 0.0;
};

struct Case {
  std::string name;
  Channel channel;
  int32_t from, to;
  int kind;
  Expected want;
  // Set-up of the context beyond bands 0..1/1..2/2..3 for every variable.
  void (*prepare)(ReportIntervalContext&) = nullptr;
};

// Each variable has six consecutive bounds, from and to for Low, Medium and High. For v = 4 and k
// = 1 the indexes are 26 and 27, holding 100 and 200.
ReportIntervalContext BaseContext() {
  ReportIntervalContext c;
  for (int v = 0; v < 5; ++v) {
    // Low 0 <= v < 100, Medium 100 <= v < 200, High 200 <= v < 300 (IRI,
    // RQI); the other variables the same in hundredths.
    const double scale = (v == 0 || v == 4) ? 100.0 : 0.01;
    for (int k = 0; k < 3; ++k) {
      c.bands[size_t(v * 6 + k * 2)] = k * scale;
      c.bands[size_t(v * 6 + k * 2 + 1)] = (k + 1) * scale;
    }
  }
  c.faultingMin = 0.0;
  c.faultingMax = 1.0;
  return c;
}

// Event key F3 (2) excludes IRI and is active from image 20 to 25.
void KeyF3ExcludesIri(ReportIntervalContext& c) {
  // The row is the event key and the column the variable, so key 2 leaves RQI samples alone.
  // keysAt fills the array and returns how many keys are active at the image.
  c.keyExclusions[2][0] = 1;
  c.keysAt = [](int32_t image, std::array<int32_t, 12>& keys) {
    if (image < 20 || image > 25) return 0;
    keys[0] = 2;
    return 1;
  };
}
// The van drove 5 mph below image 15 and 40 mph above; minimum IRI speed 10.
void SlowBelow15(ReportIntervalContext& c) {
  // Over images 10 to 30 this drops the sample at 10, since 5 is below 10, and keeps 250 and 120
  // with a mean of 185, provided dunmark is set as well.
  c.minSpeed[0] = 10;
  c.speedAt = [](int32_t image, float& speed) {
    speed = image < 15 ? 5.0f : 40.0f;
    return 0;
  };
}
void DunmarkSlowBelow15(ReportIntervalContext& c) {
  SlowBelow15(c);
  c.dunmark = true;
}

// Marks a deviation the table does not check. It has to be found with std::isnan, because a NaN is
// unequal to everything, itself included, and EXPECT_NEAR against it would fail.
const double kNan = std::nan("");

}  // namespace

TEST(ReportIntervalStatistics, TableOfIntervals) {
  // The gap between images 30 and 40 serves the empty intervals: 32 to 35 takes 120 from image 30,
  // 37 to 39 takes 80 from image 40, and 35 is 5 away from both, so the earlier one wins.
  const Channel iri{{0, 10, 20, 30, 40}, {50, 150, 250, 120, 80}};
  const std::vector<Case> cases = {
      {"three samples in range, STD over m - 1", iri, 10, 30, kStatIri,
       {520.0 / 3, 120, 250, std::sqrt((std::pow(150 - 520.0 / 3, 2) + std::pow(250 - 520.0 / 3, 2) +
                                        std::pow(120 - 520.0 / 3, 2)) / 2),
        3, 3, 0, 200.0 / 3, 100.0 / 3}},
      {"samples on both ends count", iri, 20, 20, kStatIri, {250, 250, 250, 0, 1, 1, 0, 0, 100}},
      {"empty interval takes the nearest sample before it", iri, 32, 35, kStatIri, {120, 120, 120, 0, 1, 0, 0, 100, 0}},
      {"empty interval takes the nearest sample after it", iri, 37, 39, kStatIri, {80, 80, 80, 0, 1, 0, 100, 0, 0}},
      {"equal distances keep the first sample", iri, 35, 35, kStatIri, {120, 120, 120, 0, 1, 0, 0, 100, 0}},
      {"the first sample never stands in", iri, -20, -5, kStatIri, {0, 0, 0, 0, 0, 0}},
      {"no nearest sample for faulting", Channel{{0, 10, 30}, {0.5f, 0.5f, 0.25f}}, 12, 20, kStatFaulting,
       {0, 0, 0, 0, 0, 0}},
      {"faulting outside its limits is left out", Channel{{0, 10, 20}, {0.5f, 1.5f, 0.025f}}, 10, 20, kStatFaulting,
       {0.025f, 0.025f, 0.025f, 0, 1, 1, 0, 0, 100}},
      {"all samples excluded give zeros and no nearest sample", Channel{{0, 10, 20}, {0.1f, -99.99f, -100.0f}}, 10, 20,
       kStatRut, {0, 0, 0, 0, 0, 0}},
      {"a rut nearest sample of -99.99 is the mean unchanged", Channel{{0, 10, 20}, {0.1f, -99.99f, 0.2f}}, 12, 14,
       kStatRut, {-99.99f, -99.99f, -99.99f, 0, 1, 0}},
      {"a value on a band's to bound lies in the next band", Channel{{0, 10, 11}, {0, 100, 200}}, 10, 11, kStatIri,
       {150, 100, 200, std::sqrt(5000.0), 2, 2, 0, 50, 50}},
      {"an active excluding event key", iri, 10, 30, kStatIri,
       {135, 120, 150, std::sqrt(450.0), 2, 2, 0, 100, 0}, KeyF3ExcludesIri},
      {"an event key of another variable", iri, 10, 30, kStatRqi,
       {520.0 / 3, 120, 250, kNan, 3, 3, 0, 200.0 / 3, 100.0 / 3}, KeyF3ExcludesIri},
      {"the minimum speed only with the Dunmark layout", iri, 10, 30, kStatIri,
       {185, 120, 250, kNan, 2, 2, 0, 50, 50}, DunmarkSlowBelow15},
      {"no speed test without the Dunmark layout", iri, 10, 30, kStatIri,
       {520.0 / 3, 120, 250, kNan, 3, 3, 0, 200.0 / 3, 100.0 / 3}, SlowBelow15},
      {"gyro kinds take no bands", iri, 10, 30, kStatGrade, {520.0 / 3, 120, 250, kNan, 3, 3, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    for (bool bisect : {true, false}) {
      // The context is built anew for each run, because prepare alters it and the next case must
      // not inherit its keys or speeds.
      ReportIntervalContext ctx = BaseContext();
      if (c.prepare) c.prepare(ctx);
      IntervalStatisticsValues st;
      const double mean =
          ComputeReportIntervalValues(c.channel.View(bisect), c.from, c.to, c.kind, 0, 0, nullptr, ctx, st);
      SCOPED_TRACE(c.name + (bisect ? " (bisection)" : " (walk)"));
      EXPECT_NEAR(mean, c.want.mean, 1e-4);
      EXPECT_NEAR(st.minimum, c.want.minimum, 1e-4);
      EXPECT_NEAR(st.maximum, c.want.maximum, 1e-4);
      if (!std::isnan(c.want.stdDev)) EXPECT_NEAR(st.stdDev, c.want.stdDev, 1e-4);
      EXPECT_DOUBLE_EQ(st.total, c.want.total);
      EXPECT_FLOAT_EQ(st.keptCount, c.want.kept);
      EXPECT_NEAR(st.lowPercent, c.want.low, 1e-9);
      EXPECT_NEAR(st.mediumPercent, c.want.medium, 1e-9);
      EXPECT_NEAR(st.highPercent, c.want.high, 1e-9);
    }
  }
}

// Whether the mean is a value measured in or near the interval: not when
// every sample of the interval was left out (too slow, or a section
// without valid roughness where the IRI index repeats its last value), nor
// when no sample could stand in for an empty interval.
TEST(ReportIntervalStatistics, WhetherTheMeanIsAMeasuredValue) {
  const Channel iri{{0, 10, 20, 30, 40, 50}, {50, 150, 250, 250, 250, 80}};
  // The IRI index holds no IRI of its own from image 20 to 40.
  auto noIri20To40 = [](ReportIntervalContext& c) {
    // Both ends belong to the section, so the samples at 20, 30 and 40 drop out for IRI. From 10
    // to 40 that leaves 150 alone, and for 22 to 24 the nearest sample, at 20, is refused too.
    c.noIriAt = [](int32_t image) { return image >= 20 && image <= 40; };
  };
  const struct {
    const char* name;
    int32_t from, to;
    int kind;
    bool noIri;
    void (*prepare)(ReportIntervalContext&);
    double mean;
    bool found;
  } cases[] = {
      {"samples in the interval", 10, 20, kStatIri, false, nullptr, 200, true},
      {"the nearest sample of an empty interval", 12, 14, kStatIri, false, nullptr, 150, true},
      {"the first sample never stands in", -20, -5, kStatIri, false, nullptr, 0, false},
      {"every sample too slow", 0, 10, kStatIri, false, DunmarkSlowBelow15, 0, false},
      {"a section without valid roughness", 20, 40, kStatIri, true, nullptr, 0, false},
      {"its samples left out of an interval that reaches past it", 10, 40, kStatIri, true, nullptr, 150, true},
      {"no nearest sample inside such a section", 22, 24, kStatIri, true, nullptr, 0, false},
      {"rut samples there count", 20, 40, kStatRut, true, nullptr, 250, true},
  };
  for (const auto& c : cases) {
    for (bool bisect : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (bisect ? " (bisection)" : " (walk)"));
      ReportIntervalContext ctx = BaseContext();
      if (c.noIri) noIri20To40(ctx);
      if (c.prepare) c.prepare(ctx);
      IntervalStatisticsValues st;
      const double mean = ComputeReportIntervalValues(iri.View(bisect), c.from, c.to, c.kind, 0, 0, nullptr, ctx, st);
      EXPECT_NEAR(mean, c.mean, 1e-4);
      // A mean of 0 could also be a real reading, so it takes the flag to tell a missing value
      // from a measured 0.
      EXPECT_EQ(st.valueFound, c.found);
    }
  }
}

TEST(ReportIntervalStatistics, KeepFlagPoolsTheChannelsOfAVariable) {
  const Channel left{{0, 10, 20}, {0, 50, 150}};
  const Channel right{{0, 10, 20}, {0, 250, 260}};
  ReportIntervalContext ctx = BaseContext();
  IntervalStatisticsValues st;
  ComputeReportIntervalValues(left.View(), 10, 20, kStatIri, 0, 0, nullptr, ctx, st);
  EXPECT_DOUBLE_EQ(st.lowPercent, 50.0);
  // Keep 1 adds to the counts already in st, so st must come straight from the call before. The
  // left channel gave one Low and one Medium, the right one adds two High: 1, 1 and 2 of 4.
  ComputeReportIntervalValues(right.View(), 10, 20, kStatIri, 1, 0, nullptr, ctx, st);
  EXPECT_DOUBLE_EQ(st.total, 4.0);
  EXPECT_DOUBLE_EQ(st.lowPercent, 25.0);
  EXPECT_DOUBLE_EQ(st.mediumPercent, 25.0);
  EXPECT_DOUBLE_EQ(st.highPercent, 50.0);
  // Keep 0 starts afresh.
  ComputeReportIntervalValues(right.View(), 10, 20, kStatIri, 0, 0, nullptr, ctx, st);
  EXPECT_DOUBLE_EQ(st.total, 2.0);
  EXPECT_DOUBLE_EQ(st.highPercent, 100.0);
}

TEST(ReportIntervalStatistics, PairedRutSamplesAreTheMeanOfBothChannels) {
  const Channel left{{0, 10, 20}, {0.0f, 0.10f, 0.20f}};
  const Channel right{{0, 10, 20}, {0.0f, 0.30f, -99.99f}};
  ReportIntervalContext ctx = BaseContext();
  IntervalStatisticsValues st;
  const ReportChannelView second = right.View();
  // The 1 before the pointer asks for pairing. Image 10 gives (0.10 + 0.30) / 2 = 0.20, and the
  // pair counts as one kept sample, not two.
  const double mean = ComputeReportIntervalValues(left.View(), 10, 20, kStatRut, 0, 1, &second, ctx, st);
  EXPECT_NEAR(mean, 0.20, 1e-6);  // the pair at image 20 holds an invalid reading
  EXPECT_FLOAT_EQ(st.keptCount, 1.0f);
}

TEST(ReportIntervalStatistics, HeadingFromTheHeadingTable) {
  // A plain average fails across north: 350, 355 and 5 would give 236.67, but the two that lie
  // together give 352.5. Likewise 200 is left out beside 10 and 20, while 170 and 190 are averaged
  // to 180.
  const struct {
    std::vector<ReportHeadingPoint> table;
    int32_t from, to;
    double heading;
  } cases[] = {
      {{{1, 350}, {2, 355}, {3, 5}}, 0, 3, 352.5},
      {{{1, 10}, {2, 20}, {3, 200}}, 0, 3, 15.0},
      {{{1, 170}, {2, 190}}, 0, 2, 180.0},
      {{{1, 200}, {2, 10}}, 0, 2, 200.0},  // equal counts, means 190 apart: group H
      {{{0, 90}, {5, 100}}, 0, 4, 45.0},   // the start image is left out: the middle image's heading
      {{{0, 90}}, 0, 4, 0.0},              // none in the interval and none at the middle image
  };
  // The mean of these values is 2.5, which no row expects, so a heading taken from the channel
  // instead of the table would show.
  const Channel gyro{{0, 1, 2, 3}, {1, 2, 3, 4}};
  for (const auto& c : cases) {
    for (bool sorted : {true, false}) {
      ReportIntervalContext ctx = BaseContext();
      ctx.headings = c.table.data();
      ctx.headingCount = int32_t(c.table.size());
      ctx.headingsSorted = sorted;
      // True just for the row with images 0 and 5, whose interval 0 to 4 has its middle at image
      // 2. For the other rows headingAt returns 1, meaning no heading, so the last one ends at 0.
      const bool middleKnown = c.table.size() == 2 && c.table[0].image == 0;
      ctx.headingAt = [middleKnown](int32_t image, float& heading) {
        if (!middleKnown || image != 2) return 1;
        heading = 45.0f;
        return 0;
      };
      IntervalStatisticsValues st;
      EXPECT_NEAR(ComputeReportIntervalValues(gyro.View(), c.from, c.to, kStatHeading, 0, 0, nullptr, ctx, st),
                  c.heading, 1e-4)
          << c.table.size() << " entries, first " << c.table[0].heading;
    }
  }
}

TEST(ReportIntervalStatistics, BisectionAgreesWithTheWalkOverManyIntervals) {
  // Repeated images, gaps and an excluding key: every interval gives the
  // same results either way.
  Channel ch;
  // The entries i = 0 to 5 give images 1, 0, 0, 7, 7, 8: repeats within a group of three, gaps
  // between groups and some out of order.
  for (int32_t i = 0; i < 400; ++i) {
    const int32_t image = (i / 3) * 7 + (i % 5 == 0 ? 1 : 0);
    ch.images.push_back(image);
    ch.values.push_back(float((i * 37) % 300));
  }
  // Just the images are sorted; the values keep their places, so the pairing shifts. Both runs
  // read the same channel, so that does not matter, but View(true) needs ascending images to
  // permit bisection.
  std::sort(ch.images.begin(), ch.images.end());
  ReportIntervalContext ctx = BaseContext();
  KeyF3ExcludesIri(ctx);
  // Starts run from -10 to 952 while the images end at 931, so intervals before the first and
  // after the last sample are covered. The one from 3 to 6 falls in a gap.
  for (int32_t from = -10; from < 960; from += 13) {
    for (int32_t len : {0, 3, 20}) {
      IntervalStatisticsValues a, b;
      const double ma = ComputeReportIntervalValues(ch.View(true), from, from + len, kStatIri, 0, 0, nullptr, ctx, a);
      const double mb = ComputeReportIntervalValues(ch.View(false), from, from + len, kStatIri, 0, 0, nullptr, ctx, b);
      ASSERT_DOUBLE_EQ(ma, mb) << from << " " << len;
      ASSERT_DOUBLE_EQ(a.stdDev, b.stdDev);
      ASSERT_DOUBLE_EQ(a.total, b.total);
      ASSERT_DOUBLE_EQ(a.lowPercent, b.lowPercent);
      ASSERT_DOUBLE_EQ(a.minimum, b.minimum);
    }
  }
}
