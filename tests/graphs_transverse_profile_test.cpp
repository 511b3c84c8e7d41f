// The van's transverse profiles: rut_ino records and the imageino index,
// the lookup of an image's profile, the display raster and its
// post-processing, the truncation by lane width and the rut measurement on
// half profiles of known depth.
#include "sensors/rut_measure.h"
#include "graphs/services.h"
#include "graphs/settings.h"
#include "sensors/steady_files.h"
#include "sensors/transverse_profile.h"
#include "platform/binary.h"
#include "platform/files.h"
#include "roaddb/record.h"
#include "roaddb/record_rules.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "test_util.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace kv;

namespace {

constexpr double kGraphsTransverseProfileStep = 3.125;  // 384 steps to the bar

// A half profile over the field: point k at x = -1000 + 3.125 k, the
// road's height f(x) (the van's z is measured downward: -f).
InoSideProfile Half(const std::function<double(double)>& f, int points = kInoSidePoints, int first = 0) {
  InoSideProfile s;
  s.count = points;
  for (int k = 0; k < points; ++k) {
    const double x = -1000.0 + kGraphsTransverseProfileStep * (k + first);
    s.points[size_t(k)] = {float(x), float(-f(x))};
  }
  return s;
}

// A rut: a parabola of depth d and half width w about c, flat beside it.
std::function<double(double)> Rut(double d, double w, double c, double slope = 0.0) {
  return [=](double x) {
    const double u = (x - c) / w;
    return slope * x + (std::fabs(u) < 1.0 ? -d * (1.0 - u * u) : 0.0);
  };
}

InoSideRut Measure(const InoSideProfile& s, InoRutMethod m) { return MeasureInoSide(InoExtractParameters{}, s, m); }

}  // namespace

TEST(InoRutMeasure, KnownDepthsByStraightedgeAndWire) {
  struct Case {
    const char* what;
    InoSideProfile side;
    double straightedge, wire;  // expected depths, mm
  };
  const double slope = 0.03, tilt = std::sqrt(1.0 + slope * slope);
  InoSideProfile dropouts = Half(Rut(12.0, 150.0, -100.0));
  for (int k = 1; k < kInoSidePoints; k += 5) dropouts.points[size_t(k)] = {};  // the centre (k 288) stays
  const std::vector<Case> cases = {
      {"a rut narrower than the bar", Half(Rut(10.0, 150.0, -100.0)), 10.0, 10.0},
      // The bar rests inside a rut wider than itself: d L^2 / (4 w^2).
      {"a rut wider than the bar", Half(Rut(9.0, 900.0, 0.0)), 9.0 * 1200.0 * 1200.0 / (4.0 * 900.0 * 900.0), 9.0},
      {"a rut on a cross slope", Half(Rut(10.0, 150.0, -100.0, slope)), 10.0 / tilt, 10.0 / tilt},
      {"a plain cross slope", Half(Rut(0.0, 1.0, 0.0, slope)), 0.0, 0.0},
      {"dropouts", dropouts, 12.0, 12.0},
      // 250 points span 778 mm: the bar covers it whole.
      {"a profile shorter than the bar", Half(Rut(8.0, 100.0, -600.0), 250), 8.0, 8.0},
  };
  for (const Case& c : cases) {
    const InoSideRut s = Measure(c.side, InoRutMethod::kStraightedge);
    const InoSideRut w = Measure(c.side, InoRutMethod::kWire);
    EXPECT_EQ(s.valid, 1) << c.what;
    EXPECT_EQ(w.valid, 1) << c.what;
    EXPECT_NEAR(s.depth, c.straightedge, 2e-3) << c.what;
    EXPECT_NEAR(w.depth, c.wire, 2e-3) << c.what;
  }
  // The narrow rut: its place, supports around it and the area 4/3 d w.
  const InoSideRut r = Measure(Half(Rut(10.0, 150.0, -100.0)), InoRutMethod::kStraightedge);
  EXPECT_NEAR(r.position, -100.0, 1e-3);
  EXPECT_LE(r.support1x, -250.0);
  EXPECT_GE(r.support2x, 50.0);
  EXPECT_LE(r.support2x - r.support1x, 1200.0);
  EXPECT_NEAR(r.area, 4.0 / 3.0 * 10.0 * 150.0, 2.0);
  EXPECT_NEAR(Measure(Half(Rut(10.0, 150.0, -100.0)), InoRutMethod::kWire).area, 2000.0, 2.0);
}

// The measurement of a fixed set of half profiles, every bit of its
// results folded into one number: a change of how the rut is found (or of
// the order of its arithmetic) that moves any result shows here. Profiles
// with ruts of many widths on slopes, with noise, dropouts, points that
// share an x, points out of order and profiles shorter than the bar.
TEST(InoRutMeasure, ResultsOfManyProfilesStayBitForBit) {
  uint32_t seed = 2024;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return double(seed >> 8) / double(1u << 24);
  };
  uint64_t hash = 1469598103934665603ull;
  auto fold = [&hash](const void* p, size_t n) {
    for (size_t i = 0; i < n; ++i) hash = (hash ^ static_cast<const uint8_t*>(p)[i]) * 1099511628211ull;
  };
  for (int n = 0; n < 400; ++n) {
    InoSideProfile side;
    side.count = 40 + int(next() * 600);
    const double depth = next() * 20.0, width = 20.0 + next() * 900.0, centre = -900.0 + next() * 1800.0;
    const double slope = (next() - 0.5) * 0.08, noise = next() * 1.5;
    const double step = n % 7 == 0 ? 1.5 : 3.125;
    const bool shared = n % 5 == 0, shuffled = n % 11 == 0;
    for (int k = 0; k < side.count; ++k) {
      double x = -1000.0 + step * (shared ? k / 2 : k) + (n % 3 == 0 ? (next() - 0.5) * 2.0 : 0.0);
      const double u = (x - centre) / width;
      const double road = slope * x + (std::fabs(u) < 1.0 ? -depth * (1.0 - u * u) : 0.0) + (next() - 0.5) * noise;
      side.points[size_t(k)] = {float(x), float(-road)};
      if (n % 4 == 1 && next() < 0.1) side.points[size_t(k)] = {};
    }
    if (shuffled)
      for (int k = side.count - 1; k > 0; --k) std::swap(side.points[size_t(k)], side.points[size_t(next() * k)]);
    for (const InoRutMethod method : {InoRutMethod::kStraightedge, InoRutMethod::kWire}) {
      const InoSideRut r = Measure(side, method);
      const float values[] = {r.support1x, r.support1z, r.support2x, r.support2z, r.position, r.depth, r.area};
      fold(&r.valid, 1);
      fold(values, sizeof values);
    }
  }
  EXPECT_EQ(hash, 12806506923132720782ull);
}

namespace {

// A record as the van writes it: side s's point k at x = -1000 + 3.125 k
// (micrometres), its height (z downward) zOf(s, k, x) in millimetres.
RutInoRecord InoRecordOf(const std::function<double(int, int, double)>& zOf, int count = kInoSidePoints) {
  RutInoRecord r;
  r.status[0] = r.status[1] = 1000;
  for (int s = 0; s < 2; ++s) {
    r.count[s] = count;
    for (int k = 0; k < count; ++k) {
      const double x = -1000.0 + 3.125 * k;
      r.x[size_t(s)][size_t(k)] = int32_t(std::lround(x * 1000.0));
      r.z[size_t(s)][size_t(k)] = int32_t(std::lround(zOf(s, k, x) * 1000.0));
    }
  }
  return r;
}

}  // namespace

// The ruts of records as the loading measures them (each lane width's
// truncation, both ways of measuring, the values in inches), every bit
// folded into one number: the survey's own kind of profiles (two parabolic
// ruts of known depth, an empty record), noisy ones on a cross slope like
// the benchmark's, and degenerate ones: flat, a spike up or down, points
// all on one line or on lines of equal slopes (saw teeth, steps), two
// levels, heights at the limits of the record.
TEST(InoRutMeasure, RutsOfRecordsAsLoadedStayBitForBit) {
  std::vector<RutInoRecord> records;
  // The survey's profiles.
  for (int image = 1800; image < 1812; ++image) {
    if (image == 1800) {
      records.push_back(RutInoRecord{});
      continue;
    }
    const double left = 4.0 + image % 6;
    records.push_back(InoRecordOf([&](int s, int, double x) {
      const double depth = s == 0 ? left : 1.5 * left, centre = s == 0 ? -300.0 : 300.0;
      const double u = (x - centre) / 200.0;
      return 3.0 + (std::fabs(u) < 1.0 ? depth * (1.0 - u * u) : 0.0);
    }));
  }
  // Noisy ruts on a cross slope.
  uint32_t seed = 12345;
  for (int k = 0; k < 60; ++k) {
    records.push_back(InoRecordOf([&](int s, int, double x) {
      seed = seed * 1664525u + 1013904223u;
      const double depth = 4.0 + double((k * 7 + s * 3) % 13), centre = s == 0 ? -250.0 : 250.0;
      const double u = (x - centre) / 220.0;
      const double noise = (double(seed >> 8) / double(1u << 24) - 0.5) * (k % 3 == 0 ? 0.6 : 3.0 * (k % 5));
      return 120.0 + 0.02 * (k % 4 - 1.5) * x + (std::fabs(u) < 1 ? depth * (1 - u * u) : 0.0) + noise;
    }));
  }
  // Degenerate ones.
  const std::vector<std::function<double(int, int, double)>> odd = {
      [](int, int, double) { return 0.0; },
      [](int, int, double) { return 5.0; },
      [](int, int k, double) { return k == 300 ? -40.0 : 5.0; },
      [](int, int k, double) { return k == 300 ? 40.0 : 5.0; },
      [](int, int k, double) { return k % 97 == 0 ? -10.0 : 0.0; },
      [](int, int k, double) { return k % 97 == 0 ? 10.0 : 0.0; },
      [](int, int, double x) { return 0.008 * x; },
      [](int, int k, double) { return 0.001 * k; },
      [](int, int k, double) { return 0.25 * (k % 8); },
      [](int, int k, double) { return 0.5 * (k % 2); },
      [](int, int k, double) { return double(k / 40); },
      [](int, int k, double) { return -double(k / 64) * 1.5; },
      [](int, int k, double) { return k < 320 ? 0.0 : 7.0; },
      [](int, int k, double) { return std::fabs(double(k % 128) - 64.0) / 16.0; },
      [](int, int k, double) { return k % 2 ? 2147483.0 : -2147483.0; },
      [](int s, int k, double) { return (s + 1) * std::fabs(double(k) - 320.0) * 0.125; },
  };
  for (const auto& f : odd) records.push_back(InoRecordOf(f));
  records.push_back(InoRecordOf([](int, int k, double) { return 0.25 * (k % 8); }, 2));
  records.push_back(InoRecordOf([](int, int k, double) { return 0.25 * (k % 8); }, 45));
  uint64_t hash = 1469598103934665603ull;
  auto fold = [&hash](const void* p, size_t n) {
    for (size_t i = 0; i < n; ++i) hash = (hash ^ static_cast<const uint8_t*>(p)[i]) * 1099511628211ull;
  };
  int measured = 0;
  for (const RutInoRecord& rec : records) {
    for (const int32_t lane : {0, 9, 12}) {
      InoLibraryProfile profile = InoProfileOfRecord(rec);
      const int32_t x = InoTruncationMm(lane);
      TruncateInoProfile(2, profile, float(x - 1000), 1000.0f);
      TruncateInoProfile(1, profile, -1000.0f, float(1000 - x));
      for (const InoRutMethod method : {InoRutMethod::kStraightedge, InoRutMethod::kWire}) {
        InoRutResult result;
        ASSERT_EQ(ExtractInoRuts(InoExtractParameters{}, profile, result, method), kInoReady);
        for (const InoSideRut& r : result.side) {
          const float values[] = {r.support1x, r.support1z, r.support2x, r.support2z, r.position, r.depth, r.area};
          fold(&r.valid, 1);
          fold(values, sizeof values);
        }
        const InoRutValues v = InoRutValuesOf(result, profile, 32.0);
        fold(v.depth.data(), sizeof v.depth);
        fold(v.area.data(), sizeof v.area);
        fold(&v.spacing, sizeof v.spacing);
        fold(v.atOffset.data(), sizeof v.atOffset);
        ++measured;
      }
    }
  }
  EXPECT_EQ(measured, 540);
  EXPECT_EQ(hash, 9040467221466661175ull);
}

TEST(InoRutMeasure, TooFewPointsHaveNoRutAndMissingOnesAreIgnored) {
  EXPECT_EQ(Measure(Half(Rut(5.0, 20.0, -950.0), 39), InoRutMethod::kStraightedge).valid, 0);
  EXPECT_EQ(Measure(Half(Rut(5.0, 20.0, -950.0), 40), InoRutMethod::kWire).valid, 1);
  // Points of (0, 0) do not count, nor those outside the sensor's field.
  InoSideProfile s = Half(Rut(5.0, 20.0, -950.0), 40);
  s.points[0] = {};
  EXPECT_EQ(Measure(s, InoRutMethod::kWire).valid, 0);
  InoSideProfile far = Half([](double) { return 0.0; }, 60, 700);  // x from 1187.5 mm
  EXPECT_EQ(Measure(far, InoRutMethod::kStraightedge).valid, 0);
}

TEST(InoRutMeasure, TruncationKeepsTheRangeAndClearsTheRest) {
  InoLibraryProfile p;
  p.side[0] = Half(Rut(0.0, 1.0, 0.0, 0.01));
  p.side[1] = p.side[0];
  TruncateInoProfile(1, p, -1000.0f, 543.0f);
  EXPECT_EQ(p.side[0].count, 494);  // x -1000 .. 540.625
  EXPECT_FLOAT_EQ(p.side[0].points[493].x, 540.625f);
  EXPECT_FLOAT_EQ(p.side[0].points[494].x, 0.0f);
  EXPECT_EQ(p.side[1].count, kInoSidePoints);
  TruncateInoProfile(2, p, -543.0f, 1000.0f);
  EXPECT_EQ(p.side[1].count, 493);  // x -540.625 .. 996.875
  EXPECT_FLOAT_EQ(p.side[1].points[0].x, -540.625f);
}

TEST(InoRutValues, SpacingAndTheRutsAtTheCentreLaneOffset) {
  InoRutResult r;
  r.side[0] = {1, 0.0f, 0.0f, 300.0f, 0.0f, 500.0f, 25.4f, 645.16f};
  r.side[1] = {1, -300.0f, 3.0f, 0.0f, 0.0f, 1500.0f, 12.7f, 1290.32f};
  InoLibraryProfile p;
  p.side[0].count = 3;
  p.side[0].points[0] = {100.0f, 1.0f};
  p.side[0].points[1] = {125.0f, 5.0f};  // nearest to 1000 - 876.3
  p.side[0].points[2] = {150.0f, 7.0f};
  p.side[1].count = 2;
  p.side[1].points[0] = {-125.0f, 2.0f};  // nearest to 876.3 - 1000
  p.side[1].points[1] = {-200.0f, 9.0f};
  const InoRutValues v = InoRutValuesOf(r, p, 32.0);
  EXPECT_FLOAT_EQ(v.depth[0], 1.0f);
  EXPECT_FLOAT_EQ(v.depth[1], 0.5f);
  EXPECT_FLOAT_EQ(v.area[0], 1.0f);
  EXPECT_FLOAT_EQ(v.area[1], 2.0f);
  EXPECT_NEAR(v.spacing, 39.37, 0.005);
  EXPECT_NEAR(v.atOffset[0], 5.0 / 25.4, 1e-9);
  const double s = -0.01, t = 876.3 - 1000.0;
  EXPECT_NEAR(v.atOffset[1], std::fabs(s * t + 0.0 - 2.0) / std::sqrt(s * s + 1.0) / 25.4, 1e-6);
  // Offset targets outside the supports stay 0; one side without a rut
  // leaves spacing and offsets 0.
  EXPECT_EQ(InoRutValuesOf(r, p, 0.0).atOffset[0], 0.0);
  r.side[1].valid = 0;
  const InoRutValues one = InoRutValuesOf(r, p, 32.0);
  EXPECT_EQ(one.depth[1], -9.0f);
  EXPECT_EQ(one.area[1], 0.0f);
  EXPECT_EQ(one.spacing, 0.0f);
  EXPECT_EQ(one.atOffset[0], 0.0);
}

TEST(InoRaster, PlacesOfPointsAndTruncationWidths) {
  EXPECT_EQ(InoRasterIndex(0, 100.0), 289);
  EXPECT_EQ(InoRasterIndex(1, -100.0), 991);
  EXPECT_EQ(InoRasterIndex(0, -5000.0), 639);
  EXPECT_EQ(InoRasterIndex(1, 5000.0), 640);
  EXPECT_EQ(InoTruncationMm(12), 457);
  EXPECT_EQ(InoTruncationMm(10), 762);
  EXPECT_EQ(InoTruncationMm(13), 304);
  EXPECT_EQ(InoTruncationMm(0), 152);
  EXPECT_EQ(InoTruncationMm(14), 152);
  // Points as -z, in inches or millimetres; only the counted ones; a height
  // of INT32_MIN is negated without overflow.
  RutInoRecord rec;
  rec.count[0] = 2;
  rec.x[0][0] = 100000;
  rec.z[0][0] = -25400;
  rec.x[0][1] = 0;
  rec.z[0][1] = INT32_MIN;
  rec.x[0][2] = 200000;
  rec.z[0][2] = 5000;
  const InoRaster in = BuildInoRaster(rec, false);
  EXPECT_DOUBLE_EQ(in[289], 1.0);
  EXPECT_DOUBLE_EQ(in[320], 2147483.648 / 25.4);
  EXPECT_EQ(in[320 - 62], 0.0);
  EXPECT_DOUBLE_EQ(BuildInoRaster(rec, true)[289], 25.4);
}

TEST(InoRaster, PostProcessing) {
  // No point at all: a flat line at the lift.
  for (bool metric : {false, true}) {
    const InoRaster out = PostProcessInoRaster(InoRaster{}, metric);
    for (double v : out) ASSERT_DOUBLE_EQ(v, metric ? 25.4 : 1.0);
  }
  // A spike: point 0 of each half detrends to 0, the spike is clipped at
  // 1.5 sigma of the detrended values.
  InoRaster r{};
  for (int i = 0; i < 1280; ++i) r[size_t(i)] = 0.5 + 0.001 * (i % 640);
  r[300] = 20.0;
  const InoRaster out = PostProcessInoRaster(r, false);
  EXPECT_DOUBLE_EQ(out[0], 1.0);
  EXPECT_DOUBLE_EQ(out[640], 1.0);
  const double top = *std::max_element(out.begin(), out.end()) - 1.0;
  EXPECT_DOUBLE_EQ(out[300] - 1.0, top);
  // The detrended values without the clip, for their sigma.
  std::vector<double> d(1280);
  for (int h = 0; h < 2; ++h)
    for (int j = 0; j < 640; ++j) {
      int w = 2 * j + 1;
      if (2 * j > 498) w = 500;
      if (j + w / 2 > 640) w = 2 * (640 - j);
      double m = 0;
      for (int k = j - w / 2; k < j - w / 2 + w; ++k) m += r[size_t(h * 640 + k)];
      d[size_t(h * 640 + j)] = r[size_t(h * 640 + j)] - m / w;
    }
  double mu = 0, sq = 0;
  for (double v : d) mu += v;
  mu /= 1280;
  for (double v : d) sq += (mu - v) * (mu - v);
  const double sigma = std::sqrt(sq / 1279);
  EXPECT_NEAR(top, 1.5 * sigma, 1e-9);
  EXPECT_LT(top, d[300]);
  // Gaps: inner ones on the straight line, leading and trailing ones flat.
  InoRaster g{};
  g[10] = 1.0;
  g[20] = 2.0;
  const InoRaster filled = PostProcessInoRaster(g, false);
  InoRaster straight{};
  for (int i = 0; i < 640; ++i) straight[size_t(i)] = i <= 10 ? 1.0 : i >= 20 ? 2.0 : 1.0 + (i - 10) / 10.0;
  for (int i = 640; i < 1280; ++i) straight[size_t(i)] = 2.0;  // the empty right half takes the left's last
  const InoRaster expect = PostProcessInoRaster(straight, false);
  for (int i = 0; i < 1280; ++i) ASSERT_NEAR(filled[size_t(i)], expect[size_t(i)], 1e-12) << i;
}

TEST(ImageIno, ParsingStopsAtALineWithoutANumber) {
  EXPECT_EQ(ParseImageInoText("12\n15\n\n17\r\nx\n19\n"), (std::vector<int32_t>{12, 15, 17}));
  EXPECT_EQ(ParseImageInoText("-3\n99999999999\n4\n"), (std::vector<int32_t>{-3}));
  EXPECT_TRUE(ParseImageInoText("").empty());
}

namespace {

// A record whose sides are the half profiles given (millimetres).
RutInoRecord RecordOf(int32_t image, const InoSideProfile& left, const InoSideProfile& right) {
  RutInoRecord r;
  r.image = image;
  r.status[0] = r.status[1] = 1000;
  const InoSideProfile* sides[2] = {&left, &right};
  for (int s = 0; s < 2; ++s) {
    r.count[s] = sides[s]->count;
    for (int i = 0; i < sides[s]->count && i < kInoSidePoints; ++i) {
      r.x[size_t(s)][size_t(i)] = int32_t(std::lround(sides[s]->points[size_t(i)].x * 1000.0));
      r.z[size_t(s)][size_t(i)] = int32_t(std::lround(sides[s]->points[size_t(i)].z * 1000.0));
    }
  }
  return r;
}

class InoFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    DataPath = SetPath = dir_.path();
    ::mkdir((dir_.path() + "1").c_str(), 0777);
    QuietSetLoad = 1;
    saved_ = GraphOptions;
    GraphOptions.transverseProfileOffsetFromCentreLaneInches = 32.0;
    GraphOptions.transverseProfileGraphOptionsMetric = 0;
    LoadInoImageIndex(0, 0);
    RoadSectionCount = 0;
  }
  void TearDown() override {
    LoadInoImageIndex(0, 0);
    GraphOptions = saved_;
    RoadSectionCount = 0;
  }
  void Write(const std::vector<RutInoRecord>& records, size_t cut = 0) {
    std::string bytes;
    for (const RutInoRecord& r : records) bytes += EncodeRutInoRecord(r);
    bytes.resize(bytes.size() - cut);
    kvtest::WriteFile(RutInoPath(1), bytes);
  }
  kvtest::TempDir dir_;
  GraphSettings saved_;
};

}  // namespace

TEST_F(InoFiles, RebuildWritesOneLinePerRecordAndSetZeroEmpties) {
  const InoSideProfile flat = Half([](double) { return -1.0; });
  Write({RecordOf(100, flat, flat), RecordOf(104, flat, flat), RecordOf(110, flat, flat)});
  EXPECT_EQ(LoadInoImageIndex(1, 0), 0);
  EXPECT_EQ(InoImageIndexCount, 3);
  std::string text;
  ASSERT_TRUE(ReadWholeFile(ImageInoPath(1), text));
  EXPECT_EQ(text, "100\n104\n110\n");
  // Loaded again from the text, the same; set 0 empties.
  LoadInoImageIndex(0, 0);
  EXPECT_EQ(InoImageIndexCount, 0);
  kvtest::WriteFile(ImageInoPath(1), "100\n104\n");
  EXPECT_EQ(LoadInoImageIndex(1, 0), 0);
  EXPECT_EQ(InoImageIndexCount, 2);
  EXPECT_EQ(LoadInoImageIndex(1, 1), 0);  // rebuilt
  EXPECT_EQ(InoImageIndexCount, 3);
  // No file at all.
  LoadInoImageIndex(0, 0);
  ::mkdir((dir_.path() + "2").c_str(), 0777);
  EXPECT_EQ(LoadInoImageIndex(2, 0), 1);
  EXPECT_EQ(InoImageIndexCount, 0);
}

TEST_F(InoFiles, FindingTheRecordOfAnImage) {
  const InoSideProfile flat = Half([](double) { return -1.0; });
  Write({RecordOf(100, flat, flat), RecordOf(104, flat, flat), RecordOf(110, flat, flat)});
  LoadInoImageIndex(1, 0);
  struct Case {
    int32_t image, record;
  };
  for (const Case& c : std::vector<Case>{{104, 1}, {100, 0}, {110, 2}, {101, 1}, {105, 2}, {99, -1}, {111, -1},
                                         {103, 1}, {100, 0}})
    EXPECT_EQ(FindInoRecordForImage(c.image), c.record) << c.image;
}

TEST_F(InoFiles, LoadingMeasuresTheRutsInInches) {
  const InoSideProfile left = Half(Rut(10.0, 150.0, -300.0));
  const InoSideProfile right = Half(Rut(20.0, 150.0, 300.0));
  Write({RecordOf(100, left, right)});
  LoadInoImageIndex(1, 0);
  ASSERT_EQ(LoadInoTransverseProfile(1, 100, 0, 1), 0);
  EXPECT_EQ(InoProfileIndex, 0);
  EXPECT_EQ(InoProfileImage, 100);
  EXPECT_NEAR(InoRutDepths[0], 10.0 / 25.4, 1e-4);
  EXPECT_NEAR(InoRutDepths[1], 20.0 / 25.4, 1e-4);
  EXPECT_NEAR(InoRutAreas[0], 2000.0 / 645.16, 0.005);
  EXPECT_NEAR(InoRutAreas[1], 4000.0 / 645.16, 0.005);
  EXPECT_NEAR(InoRutSpacing, (2000.0 - 300.0 - 300.0) / 25.4, 1e-3);
  EXPECT_EQ(InoSideStatus, (std::array<int32_t, 2>{1000, 1000}));
  // Not found: 1, and the depths stay.
  EXPECT_EQ(LoadInoTransverseProfile(1, 50, 0, 1), 1);
  EXPECT_EQ(InoProfileIndex, -1);
  EXPECT_NEAR(InoRutDepths[0], 10.0 / 25.4, 1e-4);
}

TEST_F(InoFiles, TheLaneWidthTruncatesTheProfile) {
  // A left rut at 700 mm: kept by the 6 in truncation (to 848 mm), cut off
  // by that of a 12 ft lane (to 543 mm).
  const InoSideProfile left = Half(Rut(10.0, 60.0, 700.0));
  const InoSideProfile right = Half([](double) { return 0.5; });
  Write({RecordOf(100, left, right)});
  RoadSectionRecord rec;
  rec.Set = 1;
  rec.StartImage = 90;
  rec.EndImage = 120;
  rec.LW = 12;
  RoadSectionTable[0] = rec;
  RoadSectionCount = 1;
  LoadInoImageIndex(1, 0);
  ASSERT_EQ(LoadInoTransverseProfile(1, 100, 0, 0), 0);
  EXPECT_NEAR(InoRutDepths[0], 0.0, 1e-4);
  ASSERT_EQ(LoadInoTransverseProfile(1, -1, 0, 0), 0);  // by index: 6 in
  EXPECT_NEAR(InoRutDepths[0], 10.0 / 25.4, 1e-4);
  RoadSectionTable[0].LW = 14;  // 6 in as well
  ASSERT_EQ(LoadInoTransverseProfile(1, 100, 0, 0), 0);
  EXPECT_NEAR(InoRutDepths[0], 10.0 / 25.4, 1e-4);
}

TEST_F(InoFiles, CountsAreHeldToTheRecordAndAShortRecordIsNotRead) {
  RutInoRecord big = RecordOf(100, Half(Rut(10.0, 150.0, -300.0)), Half(Rut(10.0, 150.0, 300.0)));
  big.count[0] = 100000;
  big.count[1] = -7;
  const InoSideProfile flat = Half([](double) { return -1.0; });
  Write({big, RecordOf(104, flat, flat)}, 100);  // the second record cut short
  LoadInoImageIndex(1, 0);
  EXPECT_EQ(InoImageIndexCount, 1);  // only whole records are indexed
  ASSERT_EQ(LoadInoTransverseProfile(1, 100, 0, 1), 0);
  EXPECT_NEAR(InoRutDepths[0], 10.0 / 25.4, 1e-4);  // 640 points
  EXPECT_EQ(InoRutDepths[1], -9.0f);               // none
  // A stale index naming the cut record: not read, nothing changes.
  kvtest::WriteFile(ImageInoPath(1), "100\n104\n");
  LoadInoImageIndex(1, 1);
  LoadInoImageIndex(0, 0);
  kvtest::WriteFile(ImageInoPath(1), "100\n104\n");
  LoadInoImageIndex(1, 0);
  EXPECT_EQ(InoImageIndexCount, 2);
  EXPECT_EQ(LoadInoTransverseProfile(1, 104, 0, 1), 1);
  EXPECT_NEAR(InoRutDepths[0], 10.0 / 25.4, 1e-4);
  EXPECT_EQ(ParseRutInoRecord(reinterpret_cast<const uint8_t*>(EncodeRutInoRecord(big).data())).count[0], 640);
}

TEST_F(InoFiles, EachProfileIsReadFromTheFileAsItStandsWhenItIsRead) {
  const std::string folder = dir_.path() + "1/";
  const auto bytesOf = [](double depth) {
    return EncodeRutInoRecord(RecordOf(100, Half(Rut(depth, 150.0, -300.0)), Half(Rut(depth, 150.0, 300.0))));
  };
  enum class How { kWrittenOver, kPutInPlace, kRemoved };
  struct Step {
    const char* what;
    How how;
    const char* name;
    double depth;  // 0: no file to read
  };
  const std::vector<Step> steps = {
      {"written over in place", How::kWrittenOver, "rut_ino.001", 12.0},
      {"another file put in its place", How::kPutInPlace, "rut_ino.001", 14.0},
      {"removed", How::kRemoved, "rut_ino.001", 0.0},
      {"one whose name differs in case", How::kWrittenOver, "RUT_INO.001", 16.0},
      {"another put in the place of that one", How::kPutInPlace, "RUT_INO.001", 18.0},
      {"the name itself beside it", How::kWrittenOver, "rut_ino.001", 8.0},
  };
  kvtest::WriteFile(folder + "rut_ino.001", bytesOf(10.0));
  LoadInoImageIndex(1, 0);
  ASSERT_EQ(LoadInoTransverseProfile(1, 100, 0, 0), 0);
  EXPECT_NEAR(InoRutDepths[0], 10.0 / 25.4, 1e-4);
  for (const Step& s : steps) {
    const std::string path = folder + s.name;
    if (s.how == How::kWrittenOver) {
      kvtest::WriteFile(path, bytesOf(s.depth));
    } else if (s.how == How::kPutInPlace) {
      kvtest::WriteFile(path + ".new", bytesOf(s.depth));
      ASSERT_EQ(::rename((path + ".new").c_str(), path.c_str()), 0) << s.what;
    } else {
      ASSERT_EQ(::unlink(path.c_str()), 0) << s.what;
    }
    if (s.depth == 0.0) {
      EXPECT_EQ(LoadInoTransverseProfile(1, 100, 0, 0), 1) << s.what;
      continue;
    }
    ASSERT_EQ(LoadInoTransverseProfile(1, 100, 0, 0), 0) << s.what;
    EXPECT_NEAR(InoRutDepths[0], s.depth / 25.4, 1e-4) << s.what;
    EXPECT_NEAR(InoRutDepths[1], s.depth / 25.4, 1e-4) << s.what;
  }
}

TEST_F(InoFiles, InASteadyRunTheFileIsLookedAtOnceAndAfterItAtEveryRead) {
  const std::string path = dir_.path() + "1/rut_ino.001";
  const auto bytesOf = [](double depth) {
    return EncodeRutInoRecord(RecordOf(100, Half(Rut(depth, 150.0, -300.0)), Half(Rut(depth, 150.0, 300.0))));
  };
  const auto depthRead = [] {
    EXPECT_EQ(LoadInoTransverseProfile(1, 100, 0, 0), 0);
    return InoRutDepths[0];
  };
  kvtest::WriteFile(path, bytesOf(10.0));
  LoadInoImageIndex(1, 0);
  EXPECT_NEAR(depthRead(), 10.0 / 25.4, 1e-4);  // opened: kept from here on
  int64_t checks = RutInoFileChecks;
  {
    const SteadySensorFiles steady;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(depthRead(), 10.0 / 25.4, 1e-4);
    EXPECT_EQ(RutInoFileChecks - checks, 1);
    kvtest::WriteFile(path, bytesOf(12.0));  // written over in place: read as it stands
    EXPECT_NEAR(depthRead(), 12.0 / 25.4, 1e-4);
    EXPECT_EQ(RutInoFileChecks - checks, 1);
  }
  {
    const SteadySensorFiles steady;  // a new run looks again
    EXPECT_NEAR(depthRead(), 12.0 / 25.4, 1e-4);
    EXPECT_EQ(RutInoFileChecks - checks, 2);
  }
  // Out of a run every read looks, and sees a file put in the kept one's place.
  kvtest::WriteFile(path + ".new", bytesOf(14.0));
  ASSERT_EQ(::rename((path + ".new").c_str(), path.c_str()), 0);
  checks = RutInoFileChecks;
  EXPECT_NEAR(depthRead(), 14.0 / 25.4, 1e-4);
  EXPECT_NEAR(depthRead(), 14.0 / 25.4, 1e-4);
  EXPECT_EQ(RutInoFileChecks - checks, 2);  // the name looked at by each read
}

namespace {

// The profile of a record's bytes the plain way: parsed, converted, then
// truncated as a profile is loaded.
InoLibraryProfile PlainTruncatedProfile(const std::string& bytes, int32_t truncationMm) {
  InoLibraryProfile p = InoProfileOfRecord(ParseRutInoRecord(reinterpret_cast<const uint8_t*>(bytes.data())));
  TruncateInoProfile(2, p, float(truncationMm - 1000), 1000.0f);
  TruncateInoProfile(1, p, -1000.0f, float(1000 - truncationMm));
  return p;
}

// A profile whose every field and slot holds something no record gives.
InoLibraryProfile ScribbledProfile() {
  InoLibraryProfile p;
  for (InoSideProfile& side : p.side) {
    side.count = -12345;
    side.sideValue = 0.5;
    side.status = -1;
    side.points.fill(InoPoint{std::numeric_limits<float>::quiet_NaN(), -7.25f});
  }
  return p;
}

// The first field or slot where two profiles differ to the bit, "" none.
std::string FirstDifference(const InoLibraryProfile& a, const InoLibraryProfile& b) {
  for (int s = 0; s < 2; ++s) {
    const InoSideProfile &x = a.side[s], &y = b.side[s];
    const std::string side = "side " + std::to_string(s) + ": ";
    if (x.count != y.count) return side + "count " + std::to_string(x.count) + " vs " + std::to_string(y.count);
    if (std::memcmp(&x.sideValue, &y.sideValue, sizeof x.sideValue) != 0) return side + "side value";
    if (x.status != y.status) return side + "status";
    for (size_t i = 0; i < x.points.size(); ++i) {
      if (std::memcmp(&x.points[i], &y.points[i], sizeof(InoPoint)) != 0)
        return side + "slot " + std::to_string(i) + " (" + std::to_string(x.points[i].x) + ", " +
               std::to_string(x.points[i].z) + ") vs (" + std::to_string(y.points[i].x) + ", " +
               std::to_string(y.points[i].z) + ")";
    }
  }
  return "";
}

}  // namespace

// The one pass over a record's bytes gives the profile the plain parse,
// conversion and truncation give, to the last bit and in every slot: for
// values at and beyond the float division's exact range (2^24), 0, negative
// ones, the limits of int32; counts below 0, 0, 1, 639, 640 and beyond; and
// truncations whose bounds fall exactly on a point, keep all or keep none.
TEST(InoRecordBytes, TheOnePassProfileIsThePlainOneToTheLastBit) {
  constexpr int32_t kBig = 1 << 24;
  const std::vector<int32_t> edges = {0,         1,           -1,        999,       -999,      1000,
                                      -1000,     kBig,        -kBig,     kBig - 1,  -kBig + 1, kBig + 1,
                                      -kBig - 1, kBig + 3,    -kBig - 7, INT32_MAX, INT32_MIN, 123456789,
                                      -987654321, 696000,     -696000,   695999,    -696001,   1000000,
                                      -1000000,  1000001,     -1000001,  152000,    -152000,   848000,
                                      -848000,   2147483000,  -2147483000, 16777000, -16777000, 500};
  uint32_t seed = 77;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed;
  };
  // Kinds of points: side s's point i as (x, z).
  using PointOf = std::function<std::pair<int32_t, int32_t>(int, int)>;
  const std::vector<std::pair<const char*, PointOf>> kinds = {
      {"a sweep of the field",
       [&](int, int i) { return std::pair{-1000000 + 3125 * i, int32_t(120000 + next() % 9000)}; }},
      {"edge values", [&](int s, int i) {
         return std::pair{edges[size_t(i * 7 + s) % edges.size()], edges[size_t(i * 3 + s + 1) % edges.size()]};
       }},
      {"any int32", [&](int, int) { return std::pair{int32_t(next()), int32_t(next())}; }},
      {"about 2^24", [&](int, int) {
         return std::pair{int32_t(kBig - 64 + int32_t(next() % 128)), -int32_t(kBig - 64 + int32_t(next() % 128))};
       }},
      {"the field with one far point in eight", [&](int, int i) {
         return std::pair{i % 8 == 3 ? int32_t(next()) : -1000000 + 3125 * i, int32_t(next() % 2000001) - 1000000};
       }},
      {"nothing", [](int, int) { return std::pair{0, 0}; }},
  };
  const std::vector<std::array<int32_t, 2>> counts = {{0, 0},       {640, 640}, {641, 100000}, {-7, 5},   {1, 639},
                                                      {320, 640},  {640, 0},   {639, 1},      {INT32_MIN, INT32_MAX}};
  std::vector<int32_t> truncations = {0, 1, -5, 696, 1000, 1999, 2000, 2001, -3000, INT32_MAX / 2};
  for (int32_t lane = 0; lane <= 14; ++lane) truncations.push_back(InoTruncationMm(lane));
  int compared = 0;
  for (const auto& [what, pointOf] : kinds) {
    for (const auto& count : counts) {
      RutInoRecord r;
      r.image = int32_t(next());
      for (int s = 0; s < 2; ++s) {
        r.count[s] = count[size_t(s)];
        r.sideValue[s] = int32_t(next());
        r.status[s] = s == 0 ? 1000 : -3;
        for (int i = 0; i < kInoSidePoints; ++i) {
          const auto [x, z] = pointOf(s, i);
          r.x[size_t(s)][size_t(i)] = x;
          r.z[size_t(s)][size_t(i)] = z;
        }
      }
      // The bounds of each truncation exactly on a point of either side.
      for (const int32_t t : truncations) {
        if (t <= 2000 && t >= -3000) {
          r.x[0][17] = (1000 - t) * 1000;
          r.x[1][18] = (t - 1000) * 1000;
        }
        const std::string bytes = EncodeRutInoRecord(r);
        InoLibraryProfile fast = ScribbledProfile();
        InoTruncatedProfileOfBytes(reinterpret_cast<const uint8_t*>(bytes.data()), t, fast);
        EXPECT_EQ(FirstDifference(fast, PlainTruncatedProfile(bytes, t)), "")
            << what << ", counts " << count[0] << " " << count[1] << ", truncation " << t;
        ++compared;
      }
    }
  }
  EXPECT_EQ(compared, int(kinds.size() * counts.size() * truncations.size()));
}

// Every value within 2^24 and some beyond it, as x and as z of both sides,
// becomes the millimetres float(v / 1000.0) gives.
TEST(InoRecordBytes, EveryValueAboutTheFloatRangeConvertsAsTheDoubleDivision) {
  constexpr int64_t kBig = 1 << 24;
  constexpr int64_t first = -kBig - 4096, last = kBig + 4096;
  std::string bytes(kRutInoRecordBytes, '\0');  // counts 0: every point at its own slot
  auto* p = reinterpret_cast<uint8_t*>(bytes.data());
  InoLibraryProfile prof;
  int64_t wrong = 0, checked = 0;
  std::string firstWrong;
  for (int64_t base = first; base <= last; base += 4 * kInoSidePoints) {
    for (int64_t j = 0; j < 4 * kInoSidePoints; ++j) {
      const int64_t v = std::min(base + j, last);
      le::PutI32(p, 28 + 4 * size_t(j), int32_t(v));
    }
    InoTruncatedProfileOfBytes(p, InoTruncationMm(0), prof);
    for (int64_t j = 0; j < 4 * kInoSidePoints; ++j) {
      const int32_t v = int32_t(std::min(base + j, last));
      const InoPoint& got = prof.side[(j / 2) % 2].points[size_t(j / 4)];
      const float f = j % 2 == 0 ? got.x : got.z;
      const float want = float(double(v) / 1000.0);
      ++checked;
      if (std::memcmp(&f, &want, sizeof f) != 0 && wrong++ == 0) firstWrong = std::to_string(v);
    }
  }
  EXPECT_EQ(wrong, 0) << "first at " << firstWrong;
  EXPECT_GE(checked, last - first + 1);
}

// A profile loaded gives what the plain way gives for the same record: the
// ruts and every value of them in inches, the sides' status, the image and
// the record itself, by image (each lane width of its section) and by index.
TEST_F(InoFiles, LoadingGivesWhatThePlainWayGivesToTheLastBit) {
  std::vector<RutInoRecord> records;
  uint32_t seed = 4242;
  for (int k = 0; k < 24; ++k) {
    RutInoRecord r = InoRecordOf([&](int s, int, double x) {
      seed = seed * 1664525u + 1013904223u;
      const double depth = 3.0 + (k * 5 + s) % 11, centre = s == 0 ? -280.0 : 260.0;
      const double u = (x - centre) / 210.0;
      return 100.0 + 0.015 * x + (std::fabs(u) < 1 ? depth * (1 - u * u) : 0.0) +
             (double(seed >> 8) / double(1u << 24) - 0.5) * (k % 4);
    });
    r.image = 200 + 2 * k;
    r.status[1] = 990 + k;
    r.sideValue[0] = -k;
    if (k % 6 == 1) r.count[0] = 300 + k;
    if (k % 6 == 2) r.count[1] = 100000;
    if (k % 6 == 3) r.x[0][400] = INT32_MIN, r.z[1][100] = (1 << 24) + 1;
    if (k % 6 == 4) r.count[0] = 12;
    records.push_back(r);
  }
  Write(records);
  for (int32_t i = 0; i < 14; ++i) {
    RoadSectionRecord sec;
    sec.Set = 1;
    sec.StartImage = 200 + 4 * i;
    sec.EndImage = 201 + 4 * i;
    sec.LW = i;
    RoadSectionTable[size_t(i)] = sec;
  }
  RoadSectionCount = 14;
  ASSERT_EQ(LoadInoImageIndex(1, 0), 0);
  const double offset = GraphOptions.transverseProfileOffsetFromCentreLaneInches;
  const auto bits = [](const auto& v) {
    std::vector<uint8_t> b(sizeof v);
    std::memcpy(b.data(), &v, sizeof v);
    return b;
  };
  for (int32_t k = 0; k < int32_t(records.size()); ++k) {
    for (const bool byImage : {true, false}) {
      const std::string bytes = EncodeRutInoRecord(records[size_t(k)]);
      const int32_t image = byImage ? records[size_t(k)].image : -1;
      const int32_t x = InoTruncationMm(byImage ? FindRecordByteInRange(1, image) : 0);
      const InoLibraryProfile profile = PlainTruncatedProfile(bytes, x);
      InoRutResult result;
      ASSERT_EQ(ExtractInoRuts(InoExtractParameters{}, profile, result), kInoReady);
      const InoRutValues want = InoRutValuesOf(result, profile, offset);
      RutInoRecord got;
      got.image = -99;
      ASSERT_EQ(MeasureInoTransverseProfile(1, image, k, offset, &got), 0) << k;
      const std::string what = "record " + std::to_string(k) + (byImage ? " by image" : " by index");
      EXPECT_EQ(bits(InoRutDepths), bits(want.depth)) << what;
      EXPECT_EQ(bits(InoRutAreas), bits(want.area)) << what;
      EXPECT_EQ(bits(InoRutSpacing), bits(want.spacing)) << what;
      EXPECT_EQ(bits(InoRutsAtOffset), bits(want.atOffset)) << what;
      EXPECT_EQ(InoSideStatus, (std::array<int32_t, 2>{records[size_t(k)].status[0], records[size_t(k)].status[1]}))
          << what;
      EXPECT_EQ(InoProfileIndex, k) << what;
      EXPECT_EQ(InoProfileImage, records[size_t(k)].image) << what;
      EXPECT_EQ(EncodeRutInoRecord(got), EncodeRutInoRecord(ParseRutInoRecord(
                                              reinterpret_cast<const uint8_t*>(bytes.data()))))
          << what;
      // Without a record asked for, the same values.
      ASSERT_EQ(MeasureInoTransverseProfile(1, image, k, offset), 0) << k;
      EXPECT_EQ(bits(InoRutDepths), bits(want.depth)) << what;
      EXPECT_EQ(bits(InoRutsAtOffset), bits(want.atOffset)) << what;
    }
  }
}

// The nearest point to a target as a search in turn finds it (the first of
// equals, a point whose distance is not a number only when it comes first):
// counts of none, below 0, odd and even, every slot and beyond it; empty
// slots, points with one coordinate 0, -0, equal distances in many places,
// points and targets not numbers or infinite, shuffled profiles.
TEST(InoRutValues, TheNearestPointIsTheOneASearchInTurnFinds) {
  const auto inTurn = [](const InoSideProfile& side, double t) {
    int nearest = -1;
    double best = 0.0;
    for (int i = 0; i < std::clamp(side.count, 0, kInoSideSlots); ++i) {
      const InoPoint& p = side.points[size_t(i)];
      if (p.x == 0.0f && p.z == 0.0f) continue;
      const double d = std::fabs(double(p.x) - t);
      if (nearest < 0 || d < best) nearest = i, best = d;
    }
    return nearest;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  uint32_t seed = 99;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return double(seed >> 8) / double(1u << 24);
  };
  struct Case {
    std::string what;
    InoSideProfile side;
  };
  std::vector<Case> cases;
  const auto field = [](int count) {
    InoSideProfile s;
    s.count = count;
    for (int i = 0; i < kInoSideSlots; ++i) s.points[size_t(i)] = {float(-1000.0 + 3.125 * i), float(i % 9)};
    return s;
  };
  for (const int count : {0, -3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 543, 639, 640, 641, 719, 720, 721, 100000})
    cases.push_back({"the field, count " + std::to_string(count), field(count)});
  {
    InoSideProfile s = field(640);
    for (int i = 0; i < 640; i += 3) s.points[size_t(i)] = {};
    s.points[1] = {-0.0f, 0.0f};
    s.points[2] = {0.0f, 4.0f};
    s.points[4] = {7.0f, 0.0f};
    cases.push_back({"empty slots and one coordinate 0", s});
  }
  for (const int count : {5, 8, 13, 64}) {
    InoSideProfile s;
    s.count = count;
    for (int i = 0; i < count; ++i) s.points[size_t(i)] = {i % 2 ? 125.0f : -125.0f, 1.0f};  // all equally near 0
    cases.push_back({"equal distances, count " + std::to_string(count), s});
    s.points[size_t(count - 1)] = {0.5f, 1.0f};  // the last nearest
    cases.push_back({"equal distances then a nearer last, count " + std::to_string(count), s});
  }
  for (const int at : {0, 1, 2, 3, 4, 6, 9}) {
    for (const float odd : {nan, inf, -inf}) {
      InoSideProfile s = field(11);
      s.points[size_t(at)] = {odd, 2.0f};
      cases.push_back({"an odd x at " + std::to_string(at) + ": " + std::to_string(odd), s});
      for (int i = 0; i < at; ++i) s.points[size_t(i)] = {};
      cases.push_back({"an odd x first at " + std::to_string(at) + ": " + std::to_string(odd), s});
    }
  }
  {
    // Floats next to each other, at one distance from a far target; x about
    // 0, where a next float is at the distance of 0 itself.
    InoSideProfile s;
    s.count = 23;
    float x = 100.0f;
    for (int i = 0; i < 12; ++i, x = std::nextafter(x, 200.0f)) s.points[size_t((i * 5) % 12)] = {x, 1.0f};
    s.points[12] = {-0.0f, 3.0f};
    s.points[13] = {0.0f, 3.0f};
    s.points[14] = {std::numeric_limits<float>::denorm_min(), 3.0f};
    s.points[15] = {-std::numeric_limits<float>::denorm_min(), 3.0f};
    for (int i = 16; i < 23; ++i) s.points[size_t(i)] = {std::nextafter(-100.0f, float(i)), 2.0f};
    cases.push_back({"next floats and x about 0", s});
    s.count = 12;
    cases.push_back({"next floats", s});
    for (int i = 0; i < 12; ++i) s.points[size_t(i)] = {-s.points[size_t(i)].x, 1.0f};
    cases.push_back({"next floats below 0", s});
    s.points[3] = {-std::numeric_limits<float>::max(), 1.0f};
    s.points[7] = {std::numeric_limits<float>::max(), 1.0f};
    cases.push_back({"the greatest floats", s});
  }
  for (int k = 0; k < 40; ++k) {
    InoSideProfile s;
    s.count = int(next() * 700);
    for (int i = 0; i < s.count; ++i) {
      const double x = k % 2 ? std::round(next() * 40.0) * 25.0 - 500.0 : next() * 2000.0 - 1000.0;
      s.points[size_t(i)] = next() < 0.1 ? InoPoint{} : InoPoint{float(x), float(next() * 10.0)};
    }
    cases.push_back({"shuffled " + std::to_string(k), s});
  }
  const double far = std::numeric_limits<double>::infinity(), none = std::numeric_limits<double>::quiet_NaN();
  const std::vector<double> targets = {0.0,  123.7,  -123.7, 125.0,  -125.0, 100.0, -100.0, 100.00000001,
                                       1e9,  -1e9,   1e-300, 1e300,  -1e300, far,   -far,   none};
  for (const Case& c : cases)
    for (const double t : targets)
      EXPECT_EQ(NearestInoPoint(c.side, t), inTurn(c.side, t)) << c.what << ", target " << t;
}
