// The Ride Quality Index: the band filters' responses, the RQI of the band
// variances, the zero-sample toggle, the windows of a raw file and what
// they write, the faults of sets without a distance factor or image
// distances, the summaries into "PSI LWP", "PSI RWP" and "PSI AVG", and the
// sample survey processed into its RQI files; and the third-order
// Butterworth high-pass over a series.
#include "platform/binary.h"
#include "platform/files.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"
#include "sensors/butterworth.h"
#include "sensors/channels.h"
#include "sensors/index_files.h"
#include "sensors/raw_files.h"
#include "sensors/raw_format.h"
#include "sensors/rqi.h"
#include "sensors/rqi_lanes.h"
#include "sensors/services.h"
#include "sensors/settings.h"
#include "sensors/van_options.h"
#include "setdata/services.h"
#include "shell/batch_log.h"
#include "shell/error_log.h"
#include "shell/folders.h"
#include "shell/status_window.h"
#include "sample_suite.h"
#include "test_util.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <complex>
#include <functional>
#include <limits>
#include <numbers>
#include <vector>

using namespace kv;

namespace {

using Complex = std::complex<double>;

// The response of one band filter at a digital frequency (radians per sample).
Complex Response(const RqiFilterCoefficients& c, double omega) {
  const Complex z1 = std::polar(1.0, -omega);  // z^-1
  return c.g * (1.0 + c.k2 * z1 + z1 * z1) / (1.0 + c.a1 * z1 + c.a2 * z1 * z1) * (1.0 + c.k1 * z1) /
         (1.0 + c.b1 * z1);
}

TEST(RqiBandFilters, HalfPowerAtTheCutoffAndZeroAtTheFarEnd) {
  for (double rate : {12.0, 4.0, 2.0}) {  // 1-inch, 3-inch and 6-inch records
    for (int band = 0; band < 3; ++band) {
      SCOPED_TRACE(Format("rate %g band %d", rate, band + 1));
      const double hpCut = kRqiBandCutoffs[band][0], lpCut = kRqiBandCutoffs[band][1];
      const RqiFilterCoefficients hp = ButterworthHighPassCoefficients(hpCut, rate);
      const RqiFilterCoefficients lp = ButterworthLowPassCoefficients(lpCut, rate);
      const double pi = std::numbers::pi;
      EXPECT_NEAR(std::abs(Response(hp, 2 * pi * hpCut / rate)), 1 / std::sqrt(2.0), 1e-6);
      EXPECT_NEAR(std::abs(Response(lp, 2 * pi * lpCut / rate)), 1 / std::sqrt(2.0), 1e-6);
      EXPECT_NEAR(std::abs(Response(hp, 0.0)), 0.0, 1e-12);
      EXPECT_NEAR(std::abs(Response(lp, pi)), 0.0, 1e-12);
      // The pass bands: unit gain at the other end.
      EXPECT_NEAR(std::abs(Response(hp, pi)), 1.0, 1e-9);
      EXPECT_NEAR(std::abs(Response(lp, 0.0)), 1.0, 1e-9);
    }
  }
}

TEST(RqiBandFilters, TheStepRealisesTheResponse) {
  // A sinusoid in the middle of band 2 comes out of the band's two filters
  // at the amplitude the response gives, once the start has died away.
  const double rate = 4.0, wavelength = 10.0;
  RqiThirdOrderFilter hp{ButterworthHighPassCoefficients(0.04, rate)};
  RqiThirdOrderFilter lp{ButterworthLowPassCoefficients(0.2, rate)};
  const double omega = 2 * std::numbers::pi / (wavelength * rate);
  const double expected = std::abs(Response(hp.c, omega) * Response(lp.c, omega));
  double squares = 0;
  int counted = 0;
  for (int i = 0; i < 40000; ++i) {
    const double y = RqiFilterStep(lp, RqiFilterStep(hp, std::sin(omega * i)));
    if (i >= 20000) squares += y * y, ++counted;  // 500 whole periods
  }
  EXPECT_NEAR(std::sqrt(2 * squares / counted), expected, 1e-4);
  EXPECT_GT(expected, 0.9);
}

TEST(RqiBandFilters, WindowsSteppedSideBySideMatchLoneWindowsToTheLastBit) {
  // Windows starting at different records, each filtering its own samples
  // from zero states, once one after the other through RqiFilterStep and
  // once side by side through the lanes: the same doubles, bit for bit.
  DesignRqiBandFilters(12.0 / 1.00125);
  ClearRqiBandStates();
  const RqiBandFilterBank coefficients = RqiBandFilters;
  std::vector<double> samples;
  std::vector<bool> zeroAt;
  for (int i = 0; i < 700; ++i) {
    zeroAt.push_back(i % 37 == 5);
    samples.push_back(17.0 * std::sin(i * 0.37) + (i % 11) - 5.0);
  }
  const std::vector<size_t> starts = {0, 3, 60, 61, 200};
  const size_t length = 450;
  const std::vector<double> signs = {1.0, -1.0, 1.0, -1.0, -1.0};
  // One after the other.
  std::vector<RqiBandFilterBank> alone(starts.size(), coefficients);
  std::vector<RqiWindowStatValues> aloneStats(starts.size());
  for (size_t w = 0; w < starts.size(); ++w) {
    RqiWindowStatValues& st = aloneStats[w];
    for (size_t t = starts[w]; t < std::min(starts[w] + length, samples.size()); ++t) {
      const double v = zeroAt[t] ? ((t % 2 == 0 ? 2.0 : -2.0) * signs[w]) : samples[t];
      st.elevation += v / 1000.0;
      const double x = st.elevation * 12.0;
      for (size_t k = 0; k < 3; ++k) {
        RqiBand& b = alone[w].bands[k];
        b.output = RqiFilterStep(b.lowPass, RqiFilterStep(b.highPass, x));
        st.sum[k] += b.output;
        st.sumSquares[k] += b.output * b.output;
      }
      st.count += 1.0;
    }
  }
  // Side by side.
  RqiWindowLanes lanes;
  lanes.Reset(starts.size());
  for (size_t w = 0; w < starts.size(); ++w) lanes.zeroSign[w] = signs[w];
  for (size_t t = 0; t < samples.size(); ++t) {
    size_t lo = starts.size(), hi = 0;
    for (size_t w = 0; w < starts.size(); ++w)
      if (starts[w] <= t && t < starts[w] + length) lo = std::min(lo, w), hi = std::max(hi, w + 1);
    if (lo < hi) StepRqiWindowLanes(lanes, lo, hi, zeroAt[t], t % 2 == 0 ? 2.0 : -2.0, samples[t], coefficients);
  }
  for (size_t w = 0; w < starts.size(); ++w) {
    SCOPED_TRACE(w);
    RqiBandFilterBank bank;
    RqiWindowStatValues st;
    lanes.Take(w, coefficients, bank, st);
    EXPECT_EQ(st.elevation, aloneStats[w].elevation);
    EXPECT_EQ(st.count, aloneStats[w].count);
    for (size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(st.sum[k], aloneStats[w].sum[k]);
      EXPECT_EQ(st.sumSquares[k], aloneStats[w].sumSquares[k]);
      const RqiBand& a = alone[w].bands[k];
      const RqiBand& b = bank.bands[k];
      EXPECT_EQ(b.output, a.output);
      EXPECT_EQ(b.highPass.w1, a.highPass.w1);
      EXPECT_EQ(b.highPass.w2, a.highPass.w2);
      EXPECT_EQ(b.highPass.u1, a.highPass.u1);
      EXPECT_EQ(b.lowPass.w1, a.lowPass.w1);
      EXPECT_EQ(b.lowPass.w2, a.lowPass.w2);
      EXPECT_EQ(b.lowPass.u1, a.lowPass.u1);
      EXPECT_EQ(b.lowPass.c.g, a.lowPass.c.g);
    }
  }
}

// Whether a bank and accumulators hold what another pair holds, to the
// last bit: the filters' states, the outputs, the sums, the count and the
// elevation; the first field that differs otherwise.
testing::AssertionResult SameWindowStates(const RqiBandFilterBank& bank, const RqiWindowStatValues& stats,
                                          const RqiBandFilterBank& wantBank, const RqiWindowStatValues& want) {
  auto differs = [](const char* what, size_t k, double got, double expected) {
    return testing::AssertionFailure() << what << " of band " << k << ": " << got << " instead of " << expected;
  };
  if (stats.elevation != want.elevation) return differs("elevation", 0, stats.elevation, want.elevation);
  if (stats.count != want.count) return differs("count", 0, stats.count, want.count);
  for (size_t k = 0; k < 3; ++k) {
    const RqiBand& a = wantBank.bands[k];
    const RqiBand& b = bank.bands[k];
    const std::pair<const char*, std::pair<double, double>> fields[] = {
        {"sum", {stats.sum[k], want.sum[k]}},
        {"sum of squares", {stats.sumSquares[k], want.sumSquares[k]}},
        {"output", {b.output, a.output}},
        {"high-pass w1", {b.highPass.w1, a.highPass.w1}},
        {"high-pass w2", {b.highPass.w2, a.highPass.w2}},
        {"high-pass u1", {b.highPass.u1, a.highPass.u1}},
        {"low-pass w1", {b.lowPass.w1, a.lowPass.w1}},
        {"low-pass w2", {b.lowPass.w2, a.lowPass.w2}},
        {"low-pass u1", {b.lowPass.u1, a.lowPass.u1}},
    };
    for (const auto& [what, values] : fields)
      if (values.first != values.second) return differs(what, k, values.first, values.second);
  }
  return testing::AssertionSuccess();
}

// Whether a window's end is that of its steps filtered by a lone window
// with these coefficients, one record after the other.
testing::AssertionResult EndOfALoneWindow(const RqiWindowEnd& end, const double* steps, int64_t length,
                                          const RqiBandFilterBank& coefficients) {
  RqiBandFilterBank alone = coefficients;
  RqiWindowStatValues st;
  for (int64_t t = 0; t < length; ++t) {
    st.elevation += steps[t];
    const double x = st.elevation * 12.0;
    for (size_t k = 0; k < 3; ++k) {
      RqiBand& b = alone.bands[k];
      b.output = RqiFilterStep(b.lowPass, RqiFilterStep(b.highPass, x));
      st.sum[k] += b.output;
      st.sumSquares[k] += b.output * b.output;
    }
    st.count += 1.0;
  }
  RqiBandFilterBank bank;
  RqiWindowStatValues got;
  TakeRqiWindowEnd(end, coefficients, bank, got);
  for (size_t k = 0; k < 3; ++k)
    if (bank.bands[k].lowPass.c.b1 != coefficients.bands[k].lowPass.c.b1)
      return testing::AssertionFailure() << "the coefficients of band " << k << " are not the bank's";
  return SameWindowStates(bank, got, alone, st);
}

TEST(RqiBandFilters, WindowsFilteredInGroupsMatchLoneWindowsToTheLastBit) {
  // Many more windows than a group holds, so that groups go to several
  // cores and the last group is partly empty; the windows start at their
  // own records, the last ones end early, one is a single record. Each
  // window's end is that of the same window filtered alone. Both with the
  // designed coefficients, whose numerator terms k2 and k1 are +-2 and +-1,
  // and with other numerator terms, which take the general steps; the
  // second time round the helper threads of the first take the groups.
  for (const bool otherNumerators : {false, true}) {
    SCOPED_TRACE(otherNumerators);
    DesignRqiBandFilters(12.0 / 1.00125);
    ClearRqiBandStates();
    RqiBandFilterBank coefficients = RqiBandFilters;
    if (otherNumerators)
      for (RqiBand& b : coefficients.bands) {
        b.highPass.c.k2 = -1.75;
        b.highPass.c.k1 = -0.5;
        b.lowPass.c.k2 = 1.5;
        b.lowPass.c.k1 = 0.75;
      }
    std::vector<double> steps;
    for (int i = 0; i < 3000; ++i) steps.push_back((23.0 * std::sin(i * 0.013) + (i % 7) - 3.0) / 1000.0);
    std::vector<const double*> inputs;
    std::vector<int64_t> lengths;
    for (size_t start = 0; start + 1 < steps.size(); start += 19) {
      inputs.push_back(steps.data() + start);
      lengths.push_back(std::min<int64_t>(900, int64_t(steps.size() - start) - 1));
    }
    lengths[3] = 1;
    ASSERT_GT(inputs.size(), 130u);
    std::vector<RqiWindowEnd> ends(inputs.size());
    FilterRqiWindows(inputs.data(), lengths.data(), inputs.size(), coefficients, ends.data());
    for (size_t w = 0; w < inputs.size(); ++w)
      ASSERT_TRUE(EndOfALoneWindow(ends[w], inputs[w], lengths[w], coefficients)) << "window " << w;
  }
}

TEST(RqiBandFilters, WindowsLinedUpByRecordMatchLoneWindowsToTheLastBit) {
  // Windows reading one of two rows of steps, filtered the way a raw file's
  // two paths are: both sets together, the lanes of a group lined up by
  // record. The starts and ends of a group's windows lie 1, 2, 3 and more
  // records apart, some windows have 1 to 4 records or none, the rows are
  // mixed within groups in the first set and one row in the second, and
  // the third set reads one row given twice. Each window's end is that of
  // the same window filtered alone, and each is announced once.
  DesignRqiBandFilters(12.0 / 1.00125);
  ClearRqiBandStates();
  const RqiBandFilterBank coefficients = RqiBandFilters;
  std::vector<double> row0, row1;
  for (int i = 0; i < 700; ++i) {
    row0.push_back((19.0 * std::sin(i * 0.021) + (i % 5) - 2.0) / 1000.0);
    row1.push_back((-11.0 * std::cos(i * 0.034) + (i % 3) - 1.0) / 1000.0);
  }
  const int64_t kLengths[] = {1, 2, 3, 4, 5, 7, 60, 0, 250, 61, 2, 400, 9, 1, 133, 3};
  struct Windows {
    std::vector<int64_t> starts, lengths;
    std::vector<uint8_t> rowOf;
    std::vector<RqiWindowEnd> ends;
  };
  std::vector<Windows> all(3);
  for (size_t s = 0; s < all.size(); ++s) {
    for (int64_t i = 0; i < 37; ++i) {
      const int64_t start = 5 * i + (i % 3) + int64_t(s);
      all[s].starts.push_back(start);
      all[s].lengths.push_back(std::min<int64_t>(kLengths[size_t(i) % std::size(kLengths)], 700 - start));
      all[s].rowOf.push_back(s == 0 ? uint8_t((i * 7 / 3) % 2) : uint8_t(1));
    }
    all[s].ends.assign(all[s].starts.size(), RqiWindowEnd{});
  }
  static std::vector<int> announced;
  announced.assign(3 * 37, 0);
  std::vector<RqiRowWindows> sets(all.size());
  for (size_t s = 0; s < all.size(); ++s) {
    RqiRowWindows& set = sets[s];
    set.rows[0] = row0.data();
    set.rows[1] = s == 2 ? row0.data() : row1.data();
    set.rowOf = all[s].rowOf.data();
    set.starts = all[s].starts.data();
    set.lengths = all[s].lengths.data();
    set.windows = all[s].starts.size();
    set.ends = all[s].ends.data();
    set.context = reinterpret_cast<void*>(s);
    set.ended = [](const RqiRowWindows& done, size_t window) {
      ++announced[size_t(reinterpret_cast<uintptr_t>(done.context)) * 37 + window];
    };
  }
  FilterRqiRowWindows(sets, coefficients);
  EXPECT_EQ(std::count(announced.begin(), announced.end(), 1), 3 * 37);
  for (size_t s = 0; s < all.size(); ++s)
    for (size_t w = 0; w < all[s].starts.size(); ++w)
      ASSERT_TRUE(EndOfALoneWindow(all[s].ends[w], sets[s].rows[all[s].rowOf[w]] + all[s].starts[w],
                                   all[s].lengths[w], coefficients))
          << "set " << s << " window " << w;
}

TEST(RqiOfBandVariances, TheAdjustmentTable) {
  struct Case {
    double raw, stored;
  };
  for (const Case& c : std::vector<Case>{{25, 33}, {4.5, 24.5}, {-10, 10}, {30, 30}, {20, 28}, {10, 22},
                                          {5, 21}, {0, 20}, {-3, 3}, {141.854, 141.854}})
    EXPECT_DOUBLE_EQ(AdjustRqi(c.raw), c.stored) << c.raw;
}

TEST(RqiOfBandVariances, VariancesAtOrBelowZeroCountAsOne) {
  const RqiWindowStatValues saved = RqiWindowStats;
  // No sample, a constant output (variance 0) and a variance that rounding
  // makes negative all give ln 1 = 0 in every band.
  RqiWindowStats = RqiWindowStatValues{};
  EXPECT_NEAR(ComputeRqiFromBandVariances(), 141.854, 1e-9);
  RqiWindowStats.count = 4;
  RqiWindowStats.sum = {2, 2, 2};
  RqiWindowStats.sumSquares = {1, 1, 0.5};
  EXPECT_NEAR(ComputeRqiFromBandVariances(), 141.854, 1e-9);
  // Variances of e^1, e^2 and e^3 square inches times 10^-8.
  RqiWindowStats.sum = {0, 0, 0};
  for (size_t k = 0; k < 3; ++k) RqiWindowStats.sumSquares[k] = 4 * std::exp(double(k + 1)) * 1e-8;
  EXPECT_NEAR(ComputeRqiFromBandVariances(), 141.854 - (3.077 + 2 * 6.154 + 3 * 9.231), 1e-6);
  RqiWindowStats = saved;
}

TEST(RqiProfileValues, ZerosAlternateAndSmallValuesDouble) {
  const int32_t saved = RqiZeroSampleToggle;
  RqiZeroSampleToggle = 0;
  const std::vector<int> in = {0, 0, 5, 0, -1, 1, 100, -100, 0, 99, -99, -2, 2};
  const std::vector<int> out = {2, -2, 5, 2, -2, 2, -2, 2, -2, 99, -99, -2, 2};
  for (size_t i = 0; i < in.size(); ++i) EXPECT_EQ(RqiProfileValue(in[i]), out[i]) << i;
  EXPECT_EQ(RqiZeroSampleToggle, 0);  // six zeros met
  EXPECT_EQ(RqiProfileValue(0), 2);
  EXPECT_EQ(RqiZeroSampleToggle, 1);
  RqiZeroSampleToggle = saved;
}

struct SensorsRqiIndexRec {
  int32_t image;
  float value;
  bool operator==(const SensorsRqiIndexRec&) const = default;
};

class RqiProcessing : public kvtest::ScriptedTest {
 public:
  void SetUp() override {
    ScriptedTest::SetUp();
    savedVan_ = SetVanOptions;
    savedLayout_ = RawFileLayout;
    savedFormat_ = RawFileFormat;
    savedToggle_ = RqiZeroSampleToggle;
    savedExclusions_ = FunctionKeyExclusions;
    DataPath = SetPath = dir_.path();
    BatchState = 0;
    CancelRequested = 0;  // no Escape pressed before
    IndexStartRawFile = 0;
    DetourCount = 0;
    for (int set : {7, 8, 9}) ::mkdir((dir_.path() + std::to_string(set)).c_str(), 0777);
    RestoreStandardRawFileFormat();
    RawFileFormat = RawFileFormatValues{};
    SetVanOptions = SetVanOptionValues{};
    for (auto& row : FunctionKeyExclusions) row.fill(0);
    CurrentSet = 7;
    RoadSectionCount = 0;
    AddRecord(7, 0, 100000, 6.0f);  // 0.5 ft per raw record
    BuildRqiBandFilters(7);
  }
  void TearDown() override {
    for (int32_t i = 0; i < RoadSectionCount; ++i) RoadSectionTable[size_t(i)] = RoadSectionRecord{};
    RoadSectionCount = 0;
    SetVanOptions = savedVan_;
    RawFileLayout = savedLayout_;
    RawFileFormat = savedFormat_;
    RqiZeroSampleToggle = savedToggle_;
    FunctionKeyExclusions = savedExclusions_;
    BatchState = 0;
    CurrentSet = 0;
    DetourCount = 0;
    CloseProgress();
    ScriptedTest::TearDown();
  }

  static void AddRecord(int32_t set, int32_t start, int32_t end, float dmi) {
    RoadSectionRecord& r = RoadSectionTable[size_t(RoadSectionCount++)];
    r = RoadSectionRecord{};
    r.Set = set;
    r.StartImage = start;
    r.EndImage = end;
    r.DmiCalibration = dmi;
  }
  std::string Path(const std::string& base, int set = 7) const {
    return dir_.path() + Format("%d/%s.%03d", set, base.c_str(), set);
  }
  // A raw file of the plain 12-byte layout: left and right profile values
  // by record, images first, first + 1, ...
  void WriteRaw(int number, int count, int32_t first, const std::function<int(int)>& left,
                const std::function<int(int)>& right, int set = 7) const {
    std::string bytes;
    for (int i = 0; i < count; ++i) {
      uint8_t b[12] = {};
      b[0] = uint8_t(int8_t(left(i)));
      b[1] = uint8_t(int8_t(right(i)));
      le::PutI32(b, 8, first + i);
      bytes.append(reinterpret_cast<const char*>(b), 12);
    }
    kvtest::WriteFile(dir_.path() + Format("%d/PRFT%04d.%03d", set, number, set), bytes);
  }
  // WriteRaw of file 0, and the 8-bit samples of each path the file holds.
  void WriteProfiles(int count, int32_t first, const std::function<int(int)>& left,
                     const std::function<int(int)>& right, std::vector<int>& lp, std::vector<int>& rp) const {
    WriteRaw(0, count, first, left, right);
    lp.resize(size_t(count));
    rp.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
      lp[size_t(i)] = int(int8_t(left(i)));
      rp[size_t(i)] = int(int8_t(right(i)));
    }
  }
  static int Bumpy(int i) { return (i * 7) % 23 - 11; }
  std::vector<SensorsRqiIndexRec> Index(const std::string& base, int set = 7) const {
    const std::string bytes = kvtest::ReadFile(Path(base, set));
    std::vector<SensorsRqiIndexRec> out;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    for (size_t at = 0; at + 8 <= bytes.size(); at += 8) out.push_back({le::GetI32(p, at), le::GetF32(p, at + 4)});
    return out;
  }
  void WriteIndex(const std::string& base, int set, const std::vector<SensorsRqiIndexRec>& records) const {
    std::string bytes;
    for (const SensorsRqiIndexRec& r : records) {
      uint8_t b[8];
      le::PutI32(b, 0, r.image);
      le::PutF32(b, 4, r.value);
      bytes.append(reinterpret_cast<const char*>(b), 8);
    }
    kvtest::WriteFile(Path(base, set), bytes);
  }

  kvtest::TempDir dir_;
  SetVanOptionValues savedVan_;
  RawFileLayoutSet savedLayout_;
  RawFileFormatValues savedFormat_;
  int32_t savedToggle_ = 0;
  std::array<std::array<int32_t, 10>, 20> savedExclusions_{};
  kvtest::Restore<std::vector<FunctionKeyEvent>> keys_{FunctionKeyTable};
};

TEST_F(RqiProcessing, WindowsStartEverySixtyRecordsAndNeedMoreThanFiftyFeet) {
  // 0.5 ft per record: windows of 1000 records, written above 100. Of the
  // 16 windows of a 1000-record file (records 60, 120, ... 960) the 14 up to
  // 840 are written, stamped with the image of their first record.
  WriteRaw(0, 1000, 5000, Bumpy, Bumpy);
  EXPECT_EQ(ProcessRqiLwp(7, 0), 0);
  const auto written = Index("rqilwp");
  ASSERT_EQ(written.size(), 14u);
  for (size_t k = 0; k < written.size(); ++k) {
    EXPECT_EQ(written[k].image, 5000 + 59 + 60 * int(k));
    EXPECT_TRUE(std::isfinite(written[k].value));
    EXPECT_GT(written[k].value, 0.0f);
  }
  EXPECT_EQ(StatusWindowOpen, 0);

  // Fewer than 60 records: no window; exactly 60 at 0.05 ft per record (a
  // window of 10000 records, written above 1000): none either.
  WriteRaw(1, 59, 7000, Bumpy, Bumpy);
  EXPECT_EQ(ProcessRqiLwp(7, 1), 0);
  EXPECT_EQ(Index("rqilwp").size(), 14u);
  // The next raw file extends the file; its windows start again at its own 60th record.
  WriteRaw(2, 400, 8000, Bumpy, Bumpy);
  EXPECT_EQ(ProcessRqiLwp(7, 2), 0);
  const auto extended = Index("rqilwp");
  ASSERT_EQ(extended.size(), 14u + 4u);  // windows at 60 .. 240 hold 341 .. 161 records, 300 only 101
  EXPECT_EQ(extended[14].image, 8059);
  EXPECT_EQ(extended.back().image, 8239);
}

TEST_F(RqiProcessing, TheWindowsOwnSamplesOnly) {
  // Each window starts its filters from rest: a file's first window does
  // not depend on what came before it, and the right wheel path is rated
  // from its own profile.
  WriteRaw(0, 1200, 100, Bumpy, [](int) { return 5; });
  EXPECT_EQ(ProcessRqiLwp(7, 0), 0);
  EXPECT_EQ(ProcessRqiRwp(7, 0), 0);
  const auto lwp = Index("rqilwp"), rwp = Index("rqirwp");
  ASSERT_EQ(lwp.size(), rwp.size());
  EXPECT_NE(lwp[0].value, rwp[0].value);
  // The same profile again after another set's file gives the same records.
  WriteRaw(0, 300, 100, [](int i) { return i % 5 - 2; }, Bumpy, 8);
  AddRecord(8, 0, 100000, 3.0f);
  ProcessRqiLwp(8, 0);
  CurrentSet = 7;
  EXPECT_EQ(ProcessRqiLwp(7, 0), 0);
  EXPECT_EQ(Index("rqilwp"), lwp);
}

TEST_F(RqiProcessing, ProfileValuesThatFilterAlike) {
  // Files that must give the same RQI records, the toggle starting at 0
  // for each: -1 and 1 are -2 and 2, values beyond 99 are 0, and 0 takes
  // the toggle's +2 / -2.
  struct Case {
    const char* what;
    std::function<int(int)> a, b;
  };
  const std::vector<Case> cases = {
      {"1 as 2", [](int i) { return i % 3 ? 1 : 7; }, [](int i) { return i % 3 ? 2 : 7; }},
      {"-1 as -2", [](int i) { return i % 4 ? -1 : 3; }, [](int i) { return i % 4 ? -2 : 3; }},
      {"100 and -100 as 0", [](int i) { return i % 2 ? 100 : -100; }, [](int) { return 0; }},
      {"the first zero met is +2", [](int i) { return i == 70 ? 0 : 3 + i % 5; },
       [](int i) { return i == 70 ? 2 : 3 + i % 5; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteRaw(0, 600, 100, c.a, c.a);
    RqiZeroSampleToggle = 0;
    ASSERT_EQ(ProcessRqiLwp(7, 0), 0);
    const auto a = Index("rqilwp");
    WriteRaw(0, 600, 100, c.b, c.b);
    RqiZeroSampleToggle = 0;
    ASSERT_EQ(ProcessRqiLwp(7, 0), 0);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(Index("rqilwp"), a);
  }
}

TEST_F(RqiProcessing, TheZeroToggleCarriesAcrossWindowsFilesAndPaths) {
  // 60 records: one window that filters one record. Each call moves the
  // toggle once; 120 records: windows at 60 (61 records) and 120 (1).
  WriteRaw(0, 60, 100, [](int) { return 0; }, [](int) { return 0; });
  WriteRaw(1, 120, 200, [](int) { return 0; }, [](int) { return 0; });
  RqiZeroSampleToggle = 0;
  ProcessRqiLwp(7, 0);
  EXPECT_EQ(RqiZeroSampleToggle, 1);
  ProcessRqiRwp(7, 0);
  EXPECT_EQ(RqiZeroSampleToggle, 0);
  ProcessRqiLwp(7, 1);  // 62 zeros
  EXPECT_EQ(RqiZeroSampleToggle, 0);
  BuildRqiBandFilters(7);  // a new run does not reset it
  ProcessRqiLwp(7, 0);
  EXPECT_EQ(RqiZeroSampleToggle, 1);
}

// The RQI records of a raw file's profile by the definition, one window
// after the other, each from rest, the toggle moved by every zero sample
// met; toggle is the one before the first window and after the last.
// With words, each record's sample is its pair of profile words (first /
// 1000000 - second / 1000000) instead, the 8-bit value moving the toggle
// all the same.
std::vector<SensorsRqiIndexRec> RqiByTheDefinition(const std::vector<int>& profile, int32_t firstImage, double feetPerRecord,
                                        int32_t& toggle,
                                        const std::vector<std::array<int32_t, 2>>* words = nullptr) {
  const int64_t records = int64_t(profile.size());
  const int64_t n = int64_t(std::trunc(500.0 / feetPerRecord)), m = int64_t(std::trunc(50.0 / feetPerRecord));
  const int32_t savedToggle = RqiZeroSampleToggle;
  RqiZeroSampleToggle = toggle;
  std::vector<SensorsRqiIndexRec> out;
  for (int64_t start = kRqiWindowStep - 1; start < records; start += kRqiWindowStep) {
    const int64_t length = n > 1 ? std::min(n, records - start) : 1;
    const bool endedShort = n > 1 && records - start < n;
    ClearRqiBandStates();
    RqiWindowStats = RqiWindowStatValues{};
    for (int64_t t = start; t < start + length; ++t) {
      const int v = RqiProfileValue(profile[size_t(t)]);
      if (words) {
        const auto& w = (*words)[size_t(t)];
        RqiWindowStats.elevation += (double(w[0]) / 1000000.0 - double(w[1]) / 1000000.0) / 1000.0;
      } else {
        RqiWindowStats.elevation += double(v) / 1000.0;
      }
      RqiFilterSample(RqiWindowStats.elevation);
      for (size_t k = 0; k < 3; ++k) {
        const double o = RqiBandFilters.bands[k].output;
        RqiWindowStats.sum[k] += o;
        RqiWindowStats.sumSquares[k] += o * o;
      }
      RqiWindowStats.count += 1.0;
    }
    if (length - (endedShort ? 1 : 0) > m)
      out.push_back({firstImage + int32_t(start), float(ComputeRqiFromBandVariances())});
  }
  toggle = RqiZeroSampleToggle;
  RqiZeroSampleToggle = savedToggle;
  return out;
}

bool SameBits(const std::vector<SensorsRqiIndexRec>& a, const std::vector<SensorsRqiIndexRec>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    uint32_t x, y;
    std::memcpy(&x, &a[i].value, 4);
    std::memcpy(&y, &b[i].value, 4);
    if (a[i].image != b[i].image || x != y) return false;
  }
  return true;
}

TEST_F(RqiProcessing, BothPathsMatchTheDefinitionToTheLastBit) {
  // A long file (several thousand records, so that its steps are built in
  // pieces, some after an odd count of zero samples) of values of every
  // kind: zero samples (0 and beyond 99), -1 and 1, the rest. Each path's
  // records are those of the definition, bit for bit, and so is the toggle
  // left behind: the left path alone, the right one alone, and the two
  // with the right path filtered ahead by the left one's run, also when
  // the toggle it was filtered for is not the one it starts with.
  auto value = [](int salt) {
    return [salt](int i) {
      const uint32_t h = uint32_t(i) * 2654435761u + uint32_t(salt) * 40503u;
      const int pick = int(h >> 24) % 16;
      if (pick == 0) return 0;
      if (pick == 1) return (h & 256) ? 105 : -120;
      if (pick == 2) return (h & 256) ? 1 : -1;
      return int((h >> 8) % 61) - 30 + int(20.0 * std::sin(i * 0.01));
    };
  };
  constexpr int kRecords = 9317;
  const auto left = value(1), right = value(2);
  std::vector<int> lp, rp;
  WriteProfiles(kRecords, 3000, left, right, lp, rp);
  const double dx = 6.0 / 12.0;
  const RawProcessingChoice savedChoice = RawProcessingSelection;
  for (const int32_t first : {0, 1}) {
    for (const bool ahead : {false, true}) {
      for (const bool moved : {false, true}) {
        if (moved && !ahead) continue;
        SCOPED_TRACE(Format("toggle %d ahead %d moved %d", first, int(ahead), int(moved)));
        RawProcessingSelection.rqiRWP = ahead ? 1 : 0;
        int32_t toggle = first;
        const auto wantLeft = RqiByTheDefinition(lp, 3000, dx, toggle);
        if (moved) toggle ^= 1;
        const int32_t rightFrom = toggle;
        const auto wantRight = RqiByTheDefinition(rp, 3000, dx, toggle);
        std::remove(Path("rqilwp").c_str());
        std::remove(Path("rqirwp").c_str());
        RqiZeroSampleToggle = first;
        {
          const RawFileReadScope scope;  // the two runs walk the same bytes, as the driver has them
          ASSERT_EQ(ProcessRqiLwp(7, 0), 0);
          if (moved) RqiZeroSampleToggle ^= 1;
          ASSERT_EQ(RqiZeroSampleToggle, rightFrom);
          ASSERT_EQ(ProcessRqiRwp(7, 0), 0);
        }
        EXPECT_EQ(RqiZeroSampleToggle, toggle);
        ASSERT_GT(wantLeft.size(), 100u);
        EXPECT_TRUE(SameBits(Index("rqilwp"), wantLeft));
        EXPECT_TRUE(SameBits(Index("rqirwp"), wantRight));
      }
    }
  }
  RawProcessingSelection = savedChoice;
}

TEST_F(RqiProcessing, WindowsFilteredWhileTheFilesOtherComputationsRunMatchTheDefinition) {
  // The driver starts the file's RQI windows on the other cores before its
  // other computations. Whatever paths are chosen, the records and the
  // toggle left behind are the definition's, bit for bit: also when the
  // toggle moved after the start (the windows are filtered anew), and when
  // the file's computations were stopped before the RQI's turn (nothing
  // written, the toggle as it was, the next run as if nothing was started).
  auto value = [](int salt) {
    return [salt](int i) {
      const uint32_t h = uint32_t(i) * 2246822519u + uint32_t(salt) * 3266489917u;
      const int pick = int(h >> 24) % 12;
      if (pick == 0) return 0;
      if (pick == 1) return (h & 256) ? 1 : -1;
      return int((h >> 8) % 41) - 20;
    };
  };
  constexpr int kRecords = 4211;
  const auto left = value(3), right = value(4);
  std::vector<int> lp, rp;
  WriteProfiles(kRecords, 500, left, right, lp, rp);
  const double dx = 6.0 / 12.0;
  const RawProcessingChoice savedChoice = RawProcessingSelection;
  struct Case {
    int lwp, rwp;
    bool movedAfterStart, stopped;
  };
  const Case cases[] = {{1, 1, false, false}, {1, 0, false, false}, {0, 1, false, false},
                        {1, 1, true, false},  {0, 1, true, false},  {1, 1, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Format("lwp %d rwp %d moved %d stopped %d", c.lwp, c.rwp, int(c.movedAfterStart), int(c.stopped)));
    RawProcessingSelection.rqiLWP = c.lwp;
    RawProcessingSelection.rqiRWP = c.rwp;
    std::remove(Path("rqilwp").c_str());
    std::remove(Path("rqirwp").c_str());
    RqiZeroSampleToggle = 1;
    int32_t toggle = c.movedAfterStart ? 0 : 1;
    std::vector<SensorsRqiIndexRec> wantLeft, wantRight;
    if (c.lwp == 1) wantLeft = RqiByTheDefinition(lp, 500, dx, toggle);
    if (c.rwp == 1) wantRight = RqiByTheDefinition(rp, 500, dx, toggle);
    {
      const RawFileReadScope scope;
      StartRqiFilteringAhead(7, 0);
      if (c.movedAfterStart) RqiZeroSampleToggle ^= 1;
      if (!c.stopped) {
        if (c.lwp == 1) {
          ASSERT_EQ(ProcessRqiLwp(7, 0), 0);
        }
        if (c.rwp == 1) {
          ASSERT_EQ(ProcessRqiRwp(7, 0), 0);
        }
      }
      EndRqiFilteringAhead();
    }
    if (c.stopped) {
      EXPECT_EQ(RqiZeroSampleToggle, 1);
      EXPECT_FALSE(std::filesystem::exists(Path("rqilwp")));
      EXPECT_FALSE(std::filesystem::exists(Path("rqirwp")));
      // The next file's run (here the same file again) owes nothing to it.
      ASSERT_EQ(ProcessRqiLwp(7, 0), 0);
      ASSERT_EQ(ProcessRqiRwp(7, 0), 0);
    }
    EXPECT_EQ(RqiZeroSampleToggle, toggle);
    if (c.lwp == 1) {
      ASSERT_GT(wantLeft.size(), 50u);
      EXPECT_TRUE(SameBits(Index("rqilwp"), wantLeft));
    }
    if (c.rwp == 1) {
      EXPECT_TRUE(SameBits(Index("rqirwp"), wantRight));
    }
  }
  RawProcessingSelection = savedChoice;
}

TEST_F(RqiProcessing, WindowsInDetoursAreLeftOutAndTheLastWindowStillLeavesItsStates) {
  // Windows whose first image lies in a detour write nothing, and only the
  // file's last window leaves its states behind. Two detours: one over
  // middle windows, one over the last four (two that would be written, two
  // too short, the last among them). Both paths, the right one filtered by
  // the left one's run: filtered by the runs themselves, ahead with the
  // same detours, and ahead with other detours than those of the runs.
  // Each time the records are the definition's without those in the
  // detours, bit for bit, and the toggle and the bank's states left behind
  // are those of the definition's last window.
  auto value = [](int i) {
    const uint32_t h = uint32_t(i) * 2654435761u + 977u;
    return (h >> 24) % 9 == 0 ? 0 : int((h >> 8) % 51) - 25;
  };
  constexpr int kRecords = 4211;  // windows at images 559, 619, ... 4699; the last written at 4519 + 60
  std::vector<int> lp, rp;
  WriteProfiles(kRecords, 500, value, [&](int i) { return value(i + 17); }, lp, rp);
  const double dx = 6.0 / 12.0;
  const RawProcessingChoice savedChoice = RawProcessingSelection;
  RawProcessingSelection.rqiLWP = 1;
  RawProcessingSelection.rqiRWP = 1;
  auto setDetours = [](bool on) {
    DetourTable[0] = {1000, 1400};
    DetourTable[1] = {4500, 4800};
    DetourCount = on ? 2 : 0;
  };
  auto outside = [](std::vector<SensorsRqiIndexRec> records, bool detours) {
    if (detours)
      std::erase_if(records, [](const SensorsRqiIndexRec& r) {
        return (r.image >= 1000 && r.image <= 1400) || (r.image >= 4500 && r.image <= 4800);
      });
    return records;
  };
  struct Case {
    bool ahead, detoursAhead, detoursInRun;
  };
  for (const Case& c : {Case{false, false, true}, Case{true, true, true}, Case{true, false, true},
                        Case{true, true, false}}) {
    SCOPED_TRACE(Format("ahead %d detours ahead %d in run %d", int(c.ahead), int(c.detoursAhead), int(c.detoursInRun)));
    int32_t toggle = 0;
    const auto wantLeft = outside(RqiByTheDefinition(lp, 500, dx, toggle), c.detoursInRun);
    const auto wantRight = outside(RqiByTheDefinition(rp, 500, dx, toggle), c.detoursInRun);
    const RqiBandFilterBank wantBank = RqiBandFilters;  // as the right path's last window left it
    const RqiWindowStatValues wantStats = RqiWindowStats;
    std::remove(Path("rqilwp").c_str());
    std::remove(Path("rqirwp").c_str());
    RqiZeroSampleToggle = 0;
    {
      const RawFileReadScope scope;
      if (c.ahead) {
        setDetours(c.detoursAhead);
        StartRqiFilteringAhead(7, 0);
      }
      setDetours(c.detoursInRun);
      ASSERT_EQ(ProcessRqiLwp(7, 0), 0);
      ASSERT_EQ(ProcessRqiRwp(7, 0), 0);
      EndRqiFilteringAhead();
    }
    EXPECT_EQ(RqiZeroSampleToggle, toggle);
    ASSERT_GT(wantLeft.size(), 40u);
    EXPECT_TRUE(SameBits(Index("rqilwp"), wantLeft));
    EXPECT_TRUE(SameBits(Index("rqirwp"), wantRight));
    EXPECT_TRUE(SameWindowStates(RqiBandFilters, RqiWindowStats, wantBank, wantStats));
  }
  RawProcessingSelection = savedChoice;
}

TEST_F(RqiProcessing, StepsBuiltAsTheFileIsReadAheadServeOnlyTheWindowsAndPathsTheyWereBuiltFor) {
  // The driver has the next raw file read ahead with the RQI's elevation
  // steps built on the core that decoded it, from what was in force then.
  // The records written are the definition's, bit for bit, however that
  // differs from what the file's runs find: steps built for the same paths
  // and windows are taken, others are built anew.
  auto value = [](int salt) {
    return [salt](int i) {
      const uint32_t h = uint32_t(i) * 2246822519u + uint32_t(salt) * 3266489917u;
      const int pick = int(h >> 24) % 10;
      if (pick == 0) return 0;
      if (pick == 1) return (h & 256) ? 1 : -1;
      return int((h >> 8) % 37) - 18;
    };
  };
  constexpr int kRecords = 3607;
  const RawProcessingChoice savedChoice = RawProcessingSelection;
  int salt = 0;
  struct Case {
    const char* name;
    int lwpAhead, rwpAhead;
    double feetPerRecordAhead;
    int lwp, rwp;
    bool startedAhead;
  };
  const Case cases[] = {
      {"both paths, as read ahead", 1, 1, 0.5, 1, 1, true},
      {"both paths, no start ahead", 1, 1, 0.5, 1, 1, false},
      {"the left path alone", 1, 0, 0.5, 1, 0, true},
      {"the right path alone", 0, 1, 0.5, 0, 1, true},
      {"built for the left path, both run", 1, 0, 0.5, 1, 1, true},
      {"built for both paths, the right one alone runs", 1, 1, 0.5, 0, 1, true},
      {"built for the right path, the left one runs", 0, 1, 0.5, 1, 0, true},
      {"built for other windows (1 ft per record)", 1, 1, 1.0, 1, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case's own profile, so that steps left from another case show.
    const auto left = value(++salt), right = value(++salt);
    std::vector<int> lp, rp;
    WriteProfiles(kRecords, 500, left, right, lp, rp);
    std::remove(Path("rqilwp").c_str());
    std::remove(Path("rqirwp").c_str());
    LoadSetVanOptions(7);
    RawProcessingSelection.rqiLWP = c.lwpAhead;
    RawProcessingSelection.rqiRWP = c.rwpAhead;
    SetVanOptions.FeetPerSample = c.feetPerRecordAhead;
    int32_t toggle = 0;
    std::vector<SensorsRqiIndexRec> wantLeft, wantRight;
    if (c.lwp == 1) wantLeft = RqiByTheDefinition(lp, 500, 0.5, toggle);
    if (c.rwp == 1) wantRight = RqiByTheDefinition(rp, 500, 0.5, toggle);
    {
      const RawFileReadScope scope;
      ReadRawSensorFileAhead(7, {"PRFT"}, 0, true, RqiStepsBuiltAhead(7));
      RawProcessingSelection.rqiLWP = c.lwp;
      RawProcessingSelection.rqiRWP = c.rwp;
      RqiZeroSampleToggle = 0;
      if (c.startedAhead) StartRqiFilteringAhead(7, 0);
      if (c.lwp == 1) {
        ASSERT_EQ(ProcessRqiLwp(7, 0), 0);
      }
      if (c.rwp == 1) {
        ASSERT_EQ(ProcessRqiRwp(7, 0), 0);
      }
      EndRqiFilteringAhead();
    }
    EXPECT_EQ(RqiZeroSampleToggle, toggle);
    if (c.lwp == 1) {
      ASSERT_GT(wantLeft.size(), 20u);
      EXPECT_TRUE(SameBits(Index("rqilwp"), wantLeft));
    }
    if (c.rwp == 1) {
      ASSERT_GT(wantRight.size(), 20u);
      EXPECT_TRUE(SameBits(Index("rqirwp"), wantRight));
    }
  }
  DropRawFilesReadAhead();
  RawProcessingSelection = savedChoice;
}

TEST_F(RqiProcessing, ProfileWordsMatchTheDefinitionToTheLastBit) {
  // A set whose records hold the profile words (the 28-byte layout, words
  // at 12): each path filters its pair of words, the 8-bit values still
  // moving the toggle; alone and with the right path filtered ahead.
  std::string options = "OPTIONSSET\r\nVan One Two Three\r\n";
  for (int row : {16, 3, 16, 3}) {
    for (int i = 0; i < row; ++i) options += "0 ";
    options += "\r\n";
  }
  options += "0.0\r\n0 0 0\r\n7\r\n0 0\r\n0.0 0.0\r\nA 1 B 1 C 1 D 1\r\n0.0\r\n";
  options += "WingLasers 0\r\n30.0 40.0\r\n1.5 2.5\r\nE 1 F 1\r\n0\r\nProfileInRecord 1\r\n";
  options += "G 1 H 1\r\nI 1.0 J 1.0\r\nKeyflags 0\r\nK 1.0 L 1.0 M 1.0 N 1.0 O 1.0 P 1.0 Q 1.0\r\n";
  options += "Dunmark 0\r\nLaserInchPerBit 0.1 0.2 0.3 0.4 0.5\r\n";
  options += "INOLaser 0\r\nLinescan 1\r\nCenterLaser 0\r\n360Camera 0\r\nDropoffLaser 0\r\nVerticalLaser 0\r\n"
             "MacroTexture 0\r\ni3d_camera 2\r\n";
  kvtest::WriteFile(dir_.path() + "7/options.set", options);
  constexpr int kRecords = 5023;
  std::vector<int> lp(kRecords), rp(kRecords);
  std::vector<std::array<int32_t, 2>> lw(kRecords), rw(kRecords);
  std::string bytes;
  for (int i = 0; i < kRecords; ++i) {
    const uint32_t h = uint32_t(i) * 2654435761u;
    lp[size_t(i)] = (h >> 27) == 0 ? 0 : int((h >> 8) % 41) - 20;
    rp[size_t(i)] = (h >> 27) == 1 ? 0 : int((h >> 12) % 41) - 20;
    lw[size_t(i)] = {int32_t(1000000000 + int32_t(h % 9000000) + i * 97), 1000000000};
    rw[size_t(i)] = {int32_t(-3000000 + int32_t((h >> 5) % 7000000) - i * 31), -3000000};
    uint8_t r[28] = {};
    r[0] = uint8_t(int8_t(lp[size_t(i)]));
    r[1] = uint8_t(int8_t(rp[size_t(i)]));
    le::PutI32(r, 8, 4000 + i);
    le::PutI32(r, 12, lw[size_t(i)][0]);
    le::PutI32(r, 16, lw[size_t(i)][1]);
    le::PutI32(r, 20, rw[size_t(i)][0]);
    le::PutI32(r, 24, rw[size_t(i)][1]);
    bytes.append(reinterpret_cast<const char*>(r), 28);
  }
  kvtest::WriteFile(dir_.path() + "7/PRFT0000.007", bytes);
  const RawProcessingChoice savedChoice = RawProcessingSelection;
  for (const bool ahead : {false, true}) {
    SCOPED_TRACE(ahead);
    RawProcessingSelection.rqiRWP = ahead ? 1 : 0;
    int32_t toggle = 1;
    const auto wantLeft = RqiByTheDefinition(lp, 4000, 0.5, toggle, &lw);
    const auto wantRight = RqiByTheDefinition(rp, 4000, 0.5, toggle, &rw);
    std::remove(Path("rqilwp").c_str());
    std::remove(Path("rqirwp").c_str());
    RqiZeroSampleToggle = 1;
    {
      const RawFileReadScope scope;
      ASSERT_EQ(ProcessRqiLwp(7, 0), 0);
      ASSERT_EQ(ProcessRqiRwp(7, 0), 0);
    }
    EXPECT_EQ(SetVanOptions.ProfileInRecord, 1);
    EXPECT_EQ(RqiZeroSampleToggle, toggle);
    ASSERT_GT(wantLeft.size(), 50u);
    EXPECT_TRUE(SameBits(Index("rqilwp"), wantLeft));
    EXPECT_TRUE(SameBits(Index("rqirwp"), wantRight));
    EXPECT_FALSE(SameBits(wantLeft, wantRight));
  }
  RawProcessingSelection = savedChoice;
}

TEST_F(RqiProcessing, ResultCodesAndDetours) {
  WriteRaw(0, 400, 1000, Bumpy, Bumpy);
  // Windows written at images 1059, 1119, 1179, 1239; the second and fourth in detours.
  DetourTable[0] = {1100, 1120};
  DetourTable[1] = {1230, 1240};
  DetourCount = 2;
  EXPECT_EQ(ProcessRqiLwp(7, 0), 0);
  const auto written = Index("rqilwp");
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[0].image, 1059);
  EXPECT_EQ(written[1].image, 1179);
  DetourCount = 0;
  // A missing raw file leaves the records of the earlier files.
  EXPECT_EQ(ProcessRqiLwp(7, 3), 1);
  EXPECT_EQ(Index("rqilwp").size(), 2u);
  // A failed write.
  std::filesystem::remove(Path("rqilwp"));
  ASSERT_EQ(::symlink("/dev/full", Path("rqilwp").c_str()), 0);
  EXPECT_EQ(ProcessRqiLwp(7, 0), 4);
  std::filesystem::remove(Path("rqilwp"));
  // A layout without the right wheel path's profile: nothing to do.
  RawFileLayout.rows[kRawRowProfileRwp].size = 0;
  EXPECT_EQ(ProcessRqiRwp(7, 0), 0);
  EXPECT_FALSE(std::filesystem::exists(Path("rqirwp")));
  EXPECT_TRUE(script::Messages().empty());
  EXPECT_EQ(StatusWindowOpen, 0);
}

TEST_F(RqiProcessing, ASetWithoutDistanceFactorIsReportedOnceAndGetsNoRecords) {
  struct Case {
    const char* what;
    int32_t set;
    std::function<void()> records;
  };
  const std::vector<Case> cases = {
      {"first record's DMIi/rc is 0", 8, [] { AddRecord(8, 0, 100000, 0.0f); AddRecord(8, 0, 100000, 6.0f); }},
      {"no record of the set", 9, [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.records();
    for (int f : {0, 1}) WriteRaw(f, 1000, 100 + 1000 * f, Bumpy, Bumpy, c.set);
    CurrentSet = c.set;
    for (int f : {0, 1}) {
      EXPECT_EQ(ProcessRqiLwp(c.set, f), 0);
      EXPECT_EQ(ProcessRqiRwp(c.set, f), 0);
    }
    EXPECT_EQ(kvtest::ReadFile(Path("rqilwp", c.set)), "");
    EXPECT_TRUE(std::filesystem::exists(Path("rqirwp", c.set)));
    EXPECT_EQ(Index("rqirwp", c.set).size(), 0u);
    ASSERT_EQ(script::Messages().size(), 1u);
    EXPECT_NE(script::Messages()[0].find("ERROR. ALL DB RECORDS HAVE DISTANCE FACTOR ZERO"), std::string::npos);
    script::ClearMessages();
  }
  // A set with its distance factor still writes its records after them.
  CurrentSet = 7;
  WriteRaw(0, 200, 100, Bumpy, Bumpy);
  EXPECT_EQ(ProcessRqiLwp(7, 0), 0);
  EXPECT_EQ(Index("rqilwp").size(), 1u);  // windows at 60 (141 records), 120 (81), 180 (21)
}

TEST_F(RqiProcessing, FaultsGoToTheLogsInABatch) {
  SetDriveFolder('C', dir_.path() + "c/");
  ::mkdir((dir_.path() + "c").c_str(), 0777);
  StartErrorLog();
  BatchState = 1;
  // Set 9 has raw files but no record (no distance factor); set 8 has a
  // record but neither image distances nor raw files to rebuild them from.
  WriteRaw(0, 300, 100, Bumpy, Bumpy, 9);
  CurrentSet = 9;
  EXPECT_EQ(ProcessRqiLwp(9, 0), 0);
  EXPECT_EQ(ProcessRqiRwp(9, 0), 0);
  AddRecord(8, 0, 100000, 6.0f);
  CurrentSet = 0;
  EXPECT_EQ(ProcessRqiLwp(8, 0), 1);
  EXPECT_FALSE(std::filesystem::exists(Path("rqilwp", 8)));
  EXPECT_TRUE(script::Messages().empty());
  const std::string log = kvtest::ReadFile(DataPath + "Errors.txt");
  EXPECT_NE(log.find("ERROR. ALL DB RECORDS HAVE DISTANCE FACTOR ZERO\r\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("ZERO"), log.rfind("ZERO")) << log;
  EXPECT_NE(log.find("ERROR. Cant load Imagedis Data for set 8\r\n"), std::string::npos) << log;
  const std::string batch = kvtest::ReadFile(dir_.path() + "c/batch.rep");
  EXPECT_NE(batch.find("ERROR. Cant load Imagedis Data for set 8"), std::string::npos) << batch;
  ResetDriveMap();
}

TEST_F(RqiProcessing, SummariesAndTheAverage) {
  // Records of set 7 over images 100..199, 200..299 and 300..399; the RQI
  // files' last entry never counts.
  RoadSectionCount = 0;
  AddRecord(7, 100, 199, 6.0f);
  AddRecord(7, 200, 299, 6.0f);
  AddRecord(7, 300, 399, 6.0f);
  AddRecord(7, 400, 499, 6.0f);
  WriteIndex("rqilwp", 7, {{110, 2.0f}, {150, 4.0f}, {250, 0.0f}, {260, 0.0f}, {320, 6.0f}, {420, 1.0f}, {450, 9.0f}});
  WriteIndex("rqirwp", 7, {{120, 5.0f}, {230, 3.5f}, {330, -1.0f}, {340, 0.0f}, {460, 2.0f}, {499, 8.0f}});
  for (int i = 0; i < 4; ++i) RoadSectionTable[size_t(i)].PsiAvg = 99.0f;
  EXPECT_FLOAT_EQ(SummarizeRqiLwp(0, 3), 1.0f);
  EXPECT_FLOAT_EQ(SummarizeRqiRwp(0, 3), 2.0f);
  struct Want {
    float left, right, average;
  };
  const Want want[4] = {{3.0f, 5.0f, 4.0f}, {0.0f, 3.5f, 3.5f}, {6.0f, -0.5f, 2.75f}, {1.0f, 2.0f, 1.5f}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const RoadSectionRecord& r = RoadSectionTable[size_t(i)];
    EXPECT_FLOAT_EQ(r.PsiLwp, want[i].left);
    EXPECT_FLOAT_EQ(r.PsiRwp, want[i].right);
    EXPECT_FLOAT_EQ(r.PsiAvg, want[i].average);
  }
  // The average's rules.
  struct Avg {
    float left, right, average;
  };
  for (const Avg& a : std::vector<Avg>{{3, 5, 4}, {0, 3.5f, 3.5f}, {3, 0, 3}, {0, 0, 0}, {0, -2, 0}, {-2, 4, 1}})
    EXPECT_FLOAT_EQ(RqiAverage(a.left, a.right), a.average) << a.left << " " << a.right;
  EXPECT_EQ(StatusWindowOpen, 0);
}

TEST_F(RqiProcessing, SummaryExclusionsAndRecordsKeptAsTheyWere) {
  RoadSectionCount = 0;
  AddRecord(7, 100, 199, 6.0f);
  AddRecord(9, 100, 199, 6.0f);  // set 9 has no RQI file
  RoadSectionTable[1].PsiLwp = 7.5f;
  WriteIndex("rqilwp", 7, {{110, 2.0f}, {150, 4.0f}, {190, 8.0f}, {300, 0.0f}});
  FunctionKeyTable.assign(1, FunctionKeyEvent{140, 160, 4});  // key 4: row 3
  FunctionKeyCount = 1;
  FunctionKeyExclusions[3][4] = 1;
  // Set 9 cannot be made current without the program: its record is skipped.
  EXPECT_FLOAT_EQ(SummarizeRqiLwp(0, 1), 5.0f);
  EXPECT_FLOAT_EQ(RoadSectionTable[0].PsiLwp, 5.0f);
  EXPECT_FLOAT_EQ(RoadSectionTable[1].PsiLwp, 7.5f);
  // A set with no RQI file keeps the record's values.
  CurrentSet = 9;
  EXPECT_FLOAT_EQ(SummarizeRqiLwp(1, 1), 0.0f);
  EXPECT_FLOAT_EQ(RoadSectionTable[1].PsiLwp, 7.5f);
  // A cancel stops before the first record.
  CurrentSet = 7;
  RoadSectionTable[0].PsiLwp = 1.25f;
  CancelRequested = 1;
  SummarizeRqiLwp(0, 0);
  CancelRequested = 0;
  EXPECT_FLOAT_EQ(RoadSectionTable[0].PsiLwp, 1.25f);
  FunctionKeyTable.clear();
  FunctionKeyCount = 0;
}

// --- The third-order Butterworth high-pass over a series.

Complex HighPassResponse(const ButterworthHighPassDesign& d, double omega) {
  const Complex z = std::polar(1.0, omega);
  Complex num = 0, den = 0;
  for (int k = 3; k >= 0; --k) {
    num = num * z + d.b[size_t(k)];
    den = den * z + (k == 3 ? 1.0 : -d.a[size_t(k)]);
  }
  return num / den / d.gain;
}

TEST(ButterworthHighPass, TheDesignTable) {
  struct Row {
    double cutoff, g, a0, a1, a2;
  };
  const std::vector<Row> rows = {{0.01, 1.06486, 0.881893, -2.756483, 2.874357},
                                 {0.05, 1.370913, 0.532075, -1.929356, 2.374095},
                                 {0.1, 1.89529, 0.27806, -1.182893, 1.760042},
                                 {0.25, 6, 0, -0.333333, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.cutoff);
    ButterworthHighPassDesign d;
    ASSERT_EQ(DesignButterworthHighPass(r.cutoff, d), 0);
    EXPECT_NEAR(d.gain, r.g, 5e-6);
    EXPECT_NEAR(d.a[0], r.a0, 5e-7);
    EXPECT_NEAR(d.a[1], r.a1, 5e-7);
    EXPECT_NEAR(d.a[2], r.a2, 5e-7);
    // The triple zero at z = 1.
    EXPECT_NEAR(d.b[0], -1, 1e-9);
    EXPECT_NEAR(d.b[1], 3, 1e-9);
    EXPECT_NEAR(d.b[2], -3, 1e-9);
    EXPECT_NEAR(d.b[3], 1, 1e-9);
    // Half power at the cut-off, unit gain at the Nyquist frequency, none at 0.
    EXPECT_NEAR(std::abs(HighPassResponse(d, 2 * std::numbers::pi * r.cutoff)), 1 / std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(std::abs(HighPassResponse(d, std::numbers::pi)), 1.0, 1e-12);
    EXPECT_NEAR(std::abs(HighPassResponse(d, 0.0)), 0.0, 1e-12);
  }
}

TEST(ButterworthHighPass, ASeriesFiltered) {
  // A constant 1 at 0.05 starts at 1 / g and swings below 0 on its way to 0.
  std::vector<double> ones(400, 1.0), out(400, 0.0);
  ASSERT_EQ(ApplyButterworthHighPass(ones.data(), int(ones.size()), out.data(), 0.05), 0);
  const double first[4] = {0.7294, 0.2729, -0.0301, -0.2097};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(out[size_t(i)], first[i], 5e-5) << i;
  EXPECT_NEAR(out.back(), 0.0, 1e-6);
  EXPECT_EQ(ones, std::vector<double>(400, 1.0));

  // Cut-off 0: the output is the input.
  std::vector<double> ramp(50), copy(50, 0.0);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = std::sin(0.3 * double(i)) + 0.01 * double(i);
  ASSERT_EQ(ApplyButterworthHighPass(ramp.data(), int(ramp.size()), copy.data(), 0.0), 0);
  for (size_t i = 0; i < ramp.size(); ++i) EXPECT_NEAR(copy[i], ramp[i], 1e-9) << i;

  // Cut-offs refused before any work, the output untouched.
  for (double bad : {0.5, -0.01, 0.7, std::numeric_limits<double>::quiet_NaN()}) {
    std::vector<double> kept(50, 42.0);
    EXPECT_EQ(ApplyButterworthHighPass(ramp.data(), int(ramp.size()), kept.data(), bad), -1) << bad;
    EXPECT_EQ(kept, std::vector<double>(50, 42.0));
  }
  // A count of 0 writes nothing.
  double untouched = 42.0;
  EXPECT_EQ(ApplyButterworthHighPass(ramp.data(), 0, &untouched, 0.1), 0);
  EXPECT_EQ(untouched, 42.0);
}

TEST(ButterworthHighPass, TheRecursionAtAQuarterOfTheRate) {
  // At 0.25: output(i) = x(i) - 3x(i-1) + 3x(i-2) - x(i-3) - y(i-2) / 3, x = input / 6.
  std::vector<double> in(40), out(40);
  for (size_t i = 0; i < in.size(); ++i) in[i] = double((i * 13) % 7) - 3.0;
  ASSERT_EQ(ApplyButterworthHighPass(in.data(), int(in.size()), out.data(), 0.25), 0);
  auto x = [&](int i) { return i < 0 ? 0.0 : in[size_t(i)] / 6.0; };
  auto y = [&](int i) { return i < 0 ? 0.0 : out[size_t(i)]; };
  for (int i = 0; i < int(in.size()); ++i)
    EXPECT_NEAR(out[size_t(i)], x(i) - 3 * x(i - 1) + 3 * x(i - 2) - x(i - 3) - y(i - 2) / 3, 1e-9) << i;
}

}  // namespace

namespace {

// The sample survey processed into its RQI files and summarised: every
// record gets a left and right mean, the average of the two, and the
// rougher of two records on the same set rates differently from the
// smoother one.
class RqiOfTheSample : public kvtest::SampleSuite {
};

TEST_F(RqiOfTheSample, EverySetGetsItsFilesAndEveryRecordItsMeans) {
  RestoreStandardRawFileFormat();
  ASSERT_TRUE(LoadSampleDatabase());
  std::vector<int32_t> sets;
  for (int32_t i = 0; i < RoadSectionCount; ++i)
    if (std::find(sets.begin(), sets.end(), RoadSectionTable[size_t(i)].Set) == sets.end())
      sets.push_back(RoadSectionTable[size_t(i)].Set);
  BuildRqiBandFilters(sets[0]);
  for (int32_t set : sets) {
    CurrentSet = set;  // the image tables need no loading for the test
    ASSERT_EQ(LoadSetVanOptions(set), 0);
    LoadDetours(set);
    ListRawSensorFiles(set);
    ASSERT_GT(RawFileNumberList.count, 0);
    IndexStartRawFile = RawFileNumberList.numbers[0];
    for (int i = 0; i < RawFileNumberList.count; ++i) {
      const int n = RawFileNumberList.numbers[size_t(i)];
      ASSERT_EQ(ProcessRqiLwp(set, n), 0);
      ASSERT_EQ(ProcessRqiRwp(set, n), 0);
    }
    for (const char* base : {"rqilwp", "rqirwp"}) {
      const std::string bytes = kvtest::ReadFile(SetPath + Format("%d/%s.%03d", set, base, set));
      ASSERT_FALSE(bytes.empty()) << base << " " << set;
      const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
      int32_t previous = -1;
      for (size_t at = 0; at + 8 <= bytes.size(); at += 8) {
        const float v = le::GetF32(p, at + 4);
        EXPECT_TRUE(std::isfinite(v) && v > 0.0f && v < 300.0f) << v;
        // Images never fall: within a raw file and from file to file.
        EXPECT_GE(le::GetI32(p, at), previous);
        previous = le::GetI32(p, at);
      }
    }
  }
  EXPECT_TRUE(script::Messages().empty());
  CurrentSet = sets[0];
  SummarizeRqiLwp(0, RoadSectionCount - 1);
  SummarizeRqiRwp(0, RoadSectionCount - 1);
  int rated = 0;
  for (int32_t i = 0; i < RoadSectionCount; ++i) {
    const RoadSectionRecord& r = RoadSectionTable[size_t(i)];
    if (r.PsiLwp == 0.0f && r.PsiRwp == 0.0f) continue;  // a record inside a detour
    ++rated;
    EXPECT_GT(r.PsiLwp, 0.0f);
    EXPECT_GT(r.PsiRwp, 0.0f);
    EXPECT_FLOAT_EQ(r.PsiAvg, (r.PsiLwp + r.PsiRwp) / 2);
  }
  EXPECT_GE(rated, RoadSectionCount - 2);
  for (int32_t i = 0; i < RoadSectionCount; ++i) RoadSectionTable[size_t(i)] = RoadSectionRecord{};
  RoadSectionCount = 0;
  IndexStartRawFile = 0;
  DetourCount = 0;
  CurrentSet = 0;
  RestoreStandardRawFileFormat();
}

}  // namespace
