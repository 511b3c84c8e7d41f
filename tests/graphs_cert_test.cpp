// The profiler certification: the test sections cut from a profile (their
// points, the extension at the ends, the 200-ft high-pass), the base files
// of a database's runs with the substitutes of their headers, saving ten
// runs, the statistics of the comparison and its window and dialogs.
#include "graphs/cert_compare.h"
#include "graphs/cert_sections.h"
#include "graphs/cert_window.h"
#include "graphs/chart.h"
#include "graphs/services.h"
#include "graphs/settings.h"
#include "graphs/texas_profile.h"
#include "platform/binary.h"
#include "platform/files.h"
#include "platform/script.h"
#include "platform/text.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "sensors/raw_format.h"
#include "sensors/settings.h"
#include "sensors/van_options.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "test_util.h"

#include <QWidget>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

using namespace kv;

namespace {

// A profile in TexasProfileData: n points at interval d, left and right by function.
void SetProfile(int n, double d, const std::function<double(int)>& left, const std::function<double(int)>& right) {
  TexasProfile& p = TexasProfileData;
  p = TexasProfile{};
  p.line1 = {"HEAD3", "06142026", "02", "045", "IH35", "0123A+05.300", "K1"};
  p.line2 = {"CMET3", "Dunmark", "", "", "", "", "CertificationCode", "00000000"};
  p.line3 = {"BrellisServicesInc.", "mil", "LR", Format("%6.4lf", d), "i"};
  p.comment1 = p.comment2 = "Comment";
  p.interval = d;
  p.count = n;
  for (int i = 0; i < n; ++i) {
    p.left.push_back(left(i));
    p.right.push_back(right(i));
    p.third.push_back(i % 3);
  }
}

class Certification : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    saved_ = GraphOptions;
    savedMaker_ = MakeChart;
    MakeChart = MakeRecordingChart;
    savedVan_ = SetVanOptions;
    savedLayout_ = RawFileLayout;
    savedFormat_ = RawFileFormat;
    DataPath = SetPath = dir_.path();
    CertComparison = CertComparisonState{};
    CertStats = CertStatistics{};
    RoadSectionCount = 0;
    RoadSectionsChanged = 0;
    ChartCalls.clear();
  }
  void TearDown() override {
    CloseCertGraphWindow();
    Pump();
    for (int i = 0; i < 21; ++i) RoadSectionTable[size_t(i)] = RoadSectionRecord{};
    RoadSectionCount = 0;
    RoadSectionsChanged = 0;
    GraphOptions = saved_;
    MakeChart = savedMaker_;
    SetVanOptions = savedVan_;
    RawFileLayout = savedLayout_;
    RawFileFormat = savedFormat_;
    CertComparison = CertComparisonState{};
    ScriptedTest::TearDown();
  }
  // A section file of run index (99 the reference), values by function.
  void Section(int index, int kind, int n, double d, const std::function<double(int)>& left,
               const std::function<double(int)>& right) {
    SetProfile(n, d, left, right);
    std::vector<double> l(TexasProfileData.left), r(TexasProfileData.right);
    ASSERT_EQ(WriteCertSectionFile(0, 0, n, kind, index, l, r), 0);
  }
  void Records(int n) {
    for (int i = 0; i < n; ++i) {
      RoadSectionRecord& r = RoadSectionTable[size_t(i)];
      r = RoadSectionRecord{};
      r.Set = 7;
      r.Svy = 20000 * 12;
    }
    RoadSectionCount = n;
  }
  static std::function<double(int)> Constant(double v) {
    return [v](int) { return v; };
  }
  kvtest::TempDir dir_;
  GraphSettings saved_;
  ChartMaker savedMaker_ = nullptr;
  SetVanOptionValues savedVan_;
  RawFileLayoutSet savedLayout_;
  RawFileFormatValues savedFormat_;
};

}  // namespace

TEST_F(Certification, TheExtensionMirrorsThroughTheEnds) {
  // A ramp P[j] = 3 j + 7: the mirrored ends carry the ramp on.
  std::vector<double> p;
  for (int j = 0; j < 50; ++j) p.push_back(3.0 * j + 7.0);
  const int c = 20, n = 50;
  const std::vector<double> e = ExtendCertProfile(p, c);
  ASSERT_EQ(e.size(), size_t(n + 2 * c));
  EXPECT_EQ(e[size_t(c - 1)], 2 * p[0] - p[1]);
  EXPECT_EQ(e[size_t(c + n)], p[size_t(n - 1)]);
  // Before the start the ramp goes on; past the end it goes on from a
  // repeated last point.
  for (int i = 0; i < c + n; ++i) EXPECT_EQ(e[size_t(i)], 3.0 * (i - c) + 7.0) << i;
  for (int k = 0; k < c; ++k) EXPECT_EQ(e[size_t(c + n + k)], p[size_t(n - 1)] + 3.0 * k) << k;
  // A profile shorter than the extension mirrors no further than its far
  // end: never a point past the profile.
  const std::vector<double> shortP = {1, 2, 4, 8, 16};
  const std::vector<double> s = ExtendCertProfile(shortP, 8);
  ASSERT_EQ(s.size(), 5u + 16u);
  EXPECT_EQ(s[0], 2 * 1 - 16.0);  // P[min(8, 4)]
  EXPECT_EQ(s[7], 2 * 1 - 2.0);   // P[1]
  EXPECT_EQ(s[8 + 5], 16.0);
  EXPECT_EQ(s[8 + 5 + 7], 2 * 16 - 1.0);  // P[max(4 - 7, 0)]
}

TEST_F(Certification, TheSectionsPointsAndFilter) {
  // 1-inch points over 2000 ft; smooth from 0, medium from 800 ft, 528 ft long.
  const int n = 24000;
  auto slope = [](int i) { return 0.5 * i; };  // a grade of 0.5 mil per inch
  auto wave = [](int i) { return 100.0 * std::sin(2 * std::numbers::pi * i / 240.0); };  // 20 ft
  SetProfile(n, 1.0, slope, wave);
  ASSERT_EQ(LocateCertificationSection(0, 0.0, 528.0, 3), 0);
  std::vector<std::string> lines = kvtest::CrLfLines(kvtest::ReadFile(CertSectionPath(3, 0)));
  ASSERT_EQ(lines.size(), 5u + 6336u);
  EXPECT_EQ(lines[0], "HEAD3,06142026,02,045,IH35,0123A+05.300,K1");
  EXPECT_EQ(lines[1], "CMET3,Dunmark,,,,W.L.Cutoff=200ft,CertificationCode,00000000");
  EXPECT_EQ(lines[2], "BrellisServicesInc.,mil,LR,1.0000,i");
  // Smooth start 0: both sides start at point 0 of the filtered series.
  std::vector<double> l = ExtendCertProfile(TexasProfileData.left, 7200);
  std::vector<double> r = ExtendCertProfile(TexasProfileData.right, 7200);
  ASSERT_EQ(FilterCertSeries(l, 1.0), 0);
  ASSERT_EQ(FilterCertSeries(r, 1.0), 0);
  EXPECT_EQ(lines[5], Format("%.0lf, %.0lf,%d", l[7200], r[7200], 0));
  EXPECT_EQ(lines[6], Format("%.0lf, %.0lf,%d", l[7201], r[7201], 1));

  // Medium from 800 ft: the left first point 799.5 ft in, the right 799.1 ft.
  ASSERT_EQ(LocateCertificationSection(1, 800.0, 528.0, 3), 0);
  lines = kvtest::CrLfLines(kvtest::ReadFile(CertSectionPath(3, 1)));
  ASSERT_EQ(lines.size(), 5u + 6336u);
  EXPECT_EQ(lines[5], Format("%.0lf, %.0lf,%d", l[7200 + 9594], r[7200 + 9589], 0));
  // Mid-section the filtered slope is near 0, the 20-ft wave keeps its amplitude.
  double most = 0, peak = 0;
  for (size_t i = 5 + 1000; i < 5 + 5000; ++i) {
    const std::string& line = lines[i];
    const double a = ParseDouble(line.substr(0, line.find(',')));
    const double b = ParseDouble(line.substr(line.find(',') + 1));
    most = std::max(most, std::fabs(a));
    peak = std::max(peak, std::fabs(b));
  }
  EXPECT_LE(most, 1.0);
  EXPECT_NEAR(peak, 100.0, 2.0);

  // The reference's sections start at the start itself.
  ASSERT_EQ(LocateCertificationSection(1, 800.0, 528.0, 99), 0);
  lines = kvtest::CrLfLines(kvtest::ReadFile(CertSectionPath(99, 1)));
  EXPECT_EQ(lines[5], Format("%.0lf, %.0lf,%d", l[7200 + 9600], r[7200 + 9600], 0));

  // Fewer than 100 points: nothing written, the selection cleared.
  CertComparison.selected[0] = 1;
  SetProfile(99, 1.0, slope, wave);
  EXPECT_EQ(LocateCertificationSection(0, 0.0, 528.0, 5), 1);
  EXPECT_FALSE(FileExists(CertSectionPath(5, 0)));
  EXPECT_EQ(CertComparison.selected[0], 0);
}

// A profile too short for a section cut from it (a reference is never
// held to a surveyed length) is said, naming the section and what it is cut
// from; that section is not cut, so no mirrored extension or empty section
// is compared as if measured. The section that fits is cut as before.
TEST_F(Certification, AProfileTooShortForASectionIsSaidAndTheSectionNotCut) {
  CertReferencePath() = dir_.path() + "reference.PRO";
  struct Case {
    int index;
    std::string source;
  };
  const Case cases[] = {{kCertReferenceIndex, dir_.path() + "reference.PRO"}, {3, "the profile of record 4"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    DeleteCertTempFiles();
    script::ClearMessages();
    SetProfile(12000, 1.0, Constant(5.0), Constant(7.0));  // 1000 ft
    EXPECT_EQ(LocateCertificationSection(0, 0.0, 528.0, c.index), 0);
    EXPECT_EQ(kvtest::CrLfLines(kvtest::ReadFile(CertSectionPath(c.index, 0))).size(), 5u + 6336u);
    EXPECT_TRUE(script::Messages().empty());
    // 800 ft on, 528 ft long: past the end at 1000 ft; 1900 ft on: wholly past it.
    for (const double start : {800.0, 1900.0}) {
      script::ClearMessages();
      EXPECT_NE(LocateCertificationSection(1, start, 528.0, c.index), 0);
      EXPECT_TRUE(CertSectionPath(c.index, 1).empty());
      ASSERT_EQ(script::Messages().size(), 1u);
      EXPECT_EQ(script::Messages()[0],
                Format("|ERROR. The medium section from %.1lf ft to %.1lf ft lies beyond the end of %s (1000.0 ft). "
                       "The medium section is not cut",
                       start, start + 528.0, c.source.c_str()));
    }
  }
}

// A section not cut because its profile ends before it is said once, with
// that reason; the comparison that then finds no section to read (the graph
// and its statistics, each time they are drawn) adds no box of its own, for
// the reference as for a run. A section cut and removed later is still said.
TEST_F(Certification, ASectionNotCutIsSaidOnceWithItsReason) {
  Records(2);
  CertReferencePath() = dir_.path() + "REF.PRO";
  struct Case {
    int index;       // the section left uncut
    int reference;   // the reference compared
  };
  for (const Case& c : {Case{kCertReferenceIndex, 1}, Case{1, 0}}) {
    SCOPED_TRACE(c.index);
    DeleteCertTempFiles();
    CertComparison = CertComparisonState{};
    for (int index : {0, 1, kCertReferenceIndex}) Section(index, 0, 200, 1.0, Constant(1), Constant(2));
    script::ClearMessages();
    SetProfile(12000, 1.0, Constant(5.0), Constant(7.0));  // 1000 ft
    ASSERT_EQ(LocateCertificationSection(0, 800.0, 528.0, c.index), 2);
    ASSERT_EQ(script::Messages().size(), 1u);
    CertComparison.selected[0] = CertComparison.selected[1] = 1;
    CertComparison.reference = c.reference;
    CertComparison.section = 0;
    CertChartData data;
    for (int draw = 0; draw < 2; ++draw) {
      EXPECT_EQ(LoadCertGraphData(data), 1);
      EXPECT_EQ(ComputeCertStatistics(), 1);
    }
    EXPECT_EQ(script::Messages().size(), 1u) << script::Messages().back();
    EXPECT_NE(script::Messages()[0].find("lies beyond the end of"), std::string::npos);
  }
  // A section that was cut but whose file is gone says it cannot be opened.
  DeleteCertTempFiles();
  CertComparison = CertComparisonState{};
  Section(0, 0, 200, 1.0, Constant(1), Constant(2));
  Section(kCertReferenceIndex, 0, 200, 1.0, Constant(1), Constant(2));
  ::unlink(CertSectionPath(kCertReferenceIndex, 0).c_str());
  script::ClearMessages();
  CertComparison.selected[0] = 1;
  CertComparison.reference = 1;
  CertChartData data;
  EXPECT_EQ(LoadCertGraphData(data), 1);
  ASSERT_FALSE(script::Messages().empty());
  EXPECT_NE(script::Messages().back().find("ERROR: Cant open Reference smooth file " + dir_.path() + "REF.PRO"),
            std::string::npos);
}

TEST_F(Certification, AShortProfileIsExtendedWithoutReadingPastIt) {
  // 300 points at 1 inch: the 7200-point extension reaches far past them.
  SetProfile(300, 1.0, [](int i) { return double(i); }, [](int i) { return double(-i); });
  ASSERT_EQ(LocateCertificationSection(0, 0.0, 20.0, 0), 0);
  const std::vector<std::string> lines = kvtest::CrLfLines(kvtest::ReadFile(CertSectionPath(0, 0)));
  // 240 points asked, within the profile: every one filtered from the series
  // extended past it (300 + 2 x 7200).
  ASSERT_EQ(lines.size(), 5u + 240u);
  for (const std::string& line : lines)
    ASSERT_EQ(line.find("nan"), std::string::npos) << line;
}

TEST_F(Certification, TheBaseFilesOfTheRunsKeepTheRecordsTexts) {
  // Two runs of set 7 in the plain 12-byte layout, one raw file each.
  ::mkdir((dir_.path() + "7").c_str(), 0777);
  RestoreStandardRawFileFormat();
  RawFileFormat = RawFileFormatValues{};
  for (int run = 0; run < 2; ++run) {
    std::string bytes;
    for (int i = 0; i < 30000; ++i) {
      uint8_t b[12] = {};
      b[0] = uint8_t(int8_t((i % 9) - 4 + run));
      b[1] = uint8_t(int8_t((i % 5) - 2));
      le::PutI32(b, 8, 10000 * (run + 1) + i / 100);
      bytes.append(reinterpret_cast<const char*>(b), 12);
    }
    kvtest::WriteFile(dir_.path() + Format("7/PRFT%04d.007", run), bytes);
  }
  Records(2);
  for (int run = 0; run < 2; ++run) {
    RoadSectionRecord& r = RoadSectionTable[size_t(run)];
    r.StartImage = 10000 * (run + 1);
    r.EndImage = r.StartImage + 299;
    r.DmiCalibration = 1.0f;
    r.LN = 1;
    SetTextMember(r.TxtID3, run == 0 ? "CERT" : "r2");
    SetTextMember(r.From, run == 0 ? "Site A" : "0100B+01.250");
  }
  CertSmoothStart() = 10.0;
  CertMediumStart() = 1000.0;
  CertSectionLength() = 528.0;
  CertReferencePath() = "ab";  // three characters or fewer: no reference
  // Files of another certification on the same data folder under the names
  // the sections are made beside: this job neither writes nor reads them.
  const char* const others[] = {"txdot0.tmp", "txdot1.tmp", "txdot0s.tmp", "txdot1m.tmp"};
  for (const char* name : others) kvtest::WriteFile(DataPath + name, std::string("another run's ") + name);
  ASSERT_EQ(CreateTexasBaseFiles(), 0);
  for (const char* name : others) EXPECT_EQ(kvtest::ReadFile(DataPath + name), std::string("another run's ") + name);
  for (int run = 0; run < 2; ++run) {
    // The base files went once the sections were cut.
    EXPECT_TRUE(kvtest::TempFilesBeside(DataPath + Format("txdot%d.tmp", run)).empty());
    for (int kind = 0; kind < 2; ++kind) {
      EXPECT_EQ(CertSectionPath(run, kind).rfind(DataPath + Format("txdot%d%c.tmp.", run, kind == 0 ? 's' : 'm'), 0), 0u)
          << CertSectionPath(run, kind);
      const std::vector<std::string> lines = kvtest::CrLfLines(kvtest::ReadFile(CertSectionPath(run, kind)));
      ASSERT_EQ(lines.size(), 5u + 6336u);
      EXPECT_EQ(lines[0], run == 0 ? "HEAD3,00000000,00,000,,0000 +00.000,K1" : "HEAD3,00000000,00,000,,0100B+01.250,r1");
    }
  }
  // The records keep their own texts, and nothing is left to save.
  EXPECT_EQ(TextOf(RoadSectionTable[0].TxtID3), "CERT");
  EXPECT_EQ(TextOf(RoadSectionTable[0].From), "Site A");
  EXPECT_EQ(RoadSectionsChanged, 0);
  EXPECT_EQ(CertComparison.referencePresent, 0);
  const std::string section = CertSectionPath(1, 1);
  DeleteCertTempFiles();
  EXPECT_FALSE(FileExists(section));
  for (const char* name : {"txdot0s.tmp", "txdot0m.tmp", "txdot1s.tmp", "txdot1m.tmp"})
    EXPECT_TRUE(kvtest::TempFilesBeside(DataPath + name).empty()) << name;
  for (const char* name : others) EXPECT_EQ(kvtest::ReadFile(DataPath + name), std::string("another run's ") + name);
}

TEST_F(Certification, TenRunsAreSavedIntoTexasFiles) {
  Records(12);
  for (int i = 0; i < 12; ++i) Section(i, 1, 200, 1.0, Constant(i), Constant(-i));
  CertFileStart() = "ABCD";
  CertComparison.section = 1;
  for (int k = 1; k <= 9; ++k) CertComparison.selected[size_t(k)] = 1;  // runs 2..10
  EXPECT_EQ(SaveCertRunFiles(), 1);
  EXPECT_NE(script::Messages().back().find("ERROR. Must have only 10 files open. Try again."), std::string::npos);
  CertComparison.selected[11] = 1;  // run 12
  ASSERT_EQ(SaveCertRunFiles(), 0);
  EXPECT_EQ(kvtest::ReadFile(dir_.path() + "texas_files/ABCDM01B.PRO"), kvtest::ReadFile(CertSectionPath(1, 1)));
  EXPECT_EQ(kvtest::ReadFile(dir_.path() + "texas_files/ABCDM10B.PRO"), kvtest::ReadFile(CertSectionPath(11, 1)));
  EXPECT_FALSE(FileExists(dir_.path() + "texas_files/ABCDM11B.PRO"));
  // The smooth sections save as S.
  for (int i = 0; i < 12; ++i) Section(i, 0, 200, 1.0, Constant(i), Constant(-i));
  CertComparison.section = 0;
  ASSERT_EQ(SaveCertRunFiles(), 0);
  EXPECT_EQ(kvtest::ReadFile(dir_.path() + "texas_files/ABCDS01B.PRO"), kvtest::ReadFile(CertSectionPath(1, 0)));
}

// A section that cannot be read back is named by what it was cut from (the
// user's reference file, the run's record), never by the file the program
// made for it.
TEST_F(Certification, ASectionReadBackNamesWhatItWasCutFrom) {
  Records(1);
  CertReferencePath() = dir_.path() + "REF.PRO";
  Section(0, 0, 200, 1.0, Constant(1), Constant(2));
  Section(99, 0, 200, 1.0, Constant(1), Constant(2));
  for (int index : {0, 99}) {
    std::string text = kvtest::ReadFile(CertSectionPath(index, 0));
    text.insert(text.find("1, 2,"), "1e999, 2,0\r\n");  // line 6: no number a file can hold
    kvtest::WriteFile(CertSectionPath(index, 0), text);
  }
  CertComparison.section = 0;
  CertComparison.reference = 1;
  CertChartData data;
  EXPECT_EQ(LoadCertGraphData(data), 1);  // the reference alone
  CertComparison.selected[0] = 1;
  EXPECT_EQ(ComputeCertStatistics(), 1);  // the run
  const std::vector<std::string> said = script::Messages();
  const auto saidIt = [&](const std::string& text) {
    return std::find_if(said.begin(), said.end(), [&](const std::string& m) { return m.find(text) != std::string::npos; }) !=
           said.end();
  };
  EXPECT_TRUE(saidIt("Error with data line number 6 in the smooth section of " + dir_.path() + "REF.PRO"));
  EXPECT_TRUE(saidIt("ERROR: Cant open Reference smooth file " + dir_.path() + "REF.PRO"));
  EXPECT_TRUE(saidIt("Error with data line number 6 in the smooth section of the profile of record 1"));
  EXPECT_TRUE(saidIt("ERROR. Cant read data from the profile of record 1"));
  for (const std::string& m : said) {
    EXPECT_EQ(m.find(".kvtmp"), std::string::npos) << m;
    EXPECT_EQ(m.find("txdot"), std::string::npos) << m;
  }
}

TEST_F(Certification, PrecisionBiasAndIri) {
  Records(3);
  // One run: precision 0.
  Section(0, 0, 1000, 1.0, Constant(0), Constant(0));
  Section(1, 0, 1000, 1.0, Constant(10), Constant(20));
  Section(2, 0, 999, 1.0, Constant(10), Constant(20));
  CertComparison.selected[0] = 1;
  ASSERT_EQ(ComputeCertStatistics(), 0);
  EXPECT_EQ(CertStats.runs, 1);
  EXPECT_EQ(CertStats.precision[0], 0.0);
  // Two runs 10 mils apart (left) and 20 (right).
  CertComparison.selected[1] = 1;
  ASSERT_EQ(ComputeCertStatistics(), 0);
  EXPECT_NEAR(CertStats.precision[0], 7.0711, 1e-4);
  EXPECT_NEAR(CertStats.precision[1], 14.1421, 1e-4);
  EXPECT_EQ(CertStatisticsLine(), "Files:2  Precision:7(mils) IRI=0.0");
  // A reference equal to the runs' mean: bias 0.
  Section(99, 0, 1000, 1.0, Constant(5), Constant(10));
  CertComparison.reference = 1;
  ASSERT_EQ(ComputeCertStatistics(), 0);
  EXPECT_EQ(CertStats.bias, 0.0);
  EXPECT_EQ(CertStats.absBias, 0.0);
  EXPECT_EQ(CertStatisticsLine(), "Files:2  Precision:7mils  ABSBias:0.0mils Bias:0.0mils  IRI=0.0 RefIRI=0.0");
  // Runs of different lengths refuse the chart.
  CertComparison.selected[2] = 1;
  CertChartData data;
  EXPECT_EQ(LoadCertGraphData(data), 1);
  // The message names the run's record, not the section file the program made.
  EXPECT_NE(script::Messages().back().find("ERROR. File the profile of record 3 has 999 different num of records from 1000"),
            std::string::npos)
      << script::Messages().back();
}

TEST_F(Certification, OnlyThePointsBothHaveAreCompared) {
  // Runs of 100 points at 0; a reference of 300 points at 10 beyond them.
  std::vector<double> mean(100, 0.0), reference(300, 10.0);
  double bias = -1, absBias = -1;
  CertBias(reference, 1.0, mean, 1.0, bias, absBias);
  EXPECT_EQ(bias, 10.0);
  EXPECT_EQ(absBias, 10.0);
  // Reference points at half the runs' interval: 2 per run point.
  for (size_t i = 0; i < reference.size(); ++i) reference[i] = i < 150 ? -4.0 : 1000.0;
  CertBias(reference, 0.5, mean, 1.0, bias, absBias);
  // The runs end at point 99: reference points 0..197 have both neighbours.
  EXPECT_NEAR(bias, (-4.0 * 150 + 1000.0 * 48) / 198, 1e-9);
  // Sampled at the runs' points, a reference shorter than the runs gives no
  // value past its end.
  const std::vector<double> at = CertReferenceAtRunPoints({0, 2, 4, 6}, 2.0, 10, 1.0);
  EXPECT_EQ(at, (std::vector<double>{0, 1, 2, 3, 4, 5, 6, 7, 0, 0}));
}

TEST_F(Certification, TheIriOfAProfile) {
  // A 30-ft sinusoid of 0.1 in amplitude at 1 inch: a known roughness,
  // the same whichever profile was stepped before.
  std::vector<double> p;
  for (int i = 0; i < 6000; ++i) p.push_back(100.0 * std::sin(2 * std::numbers::pi * i / 360.0));
  const double first = CertProfileIri(p, 1.0, 0);
  EXPECT_GT(first, 50.0);
  std::vector<double> rough(6000);
  for (size_t i = 0; i < rough.size(); ++i) rough[i] = (i % 2) ? 300.0 : -300.0;
  CertProfileIri(rough, 1.0, 0);
  EXPECT_EQ(CertProfileIri(p, 1.0, 0), first);
  EXPECT_EQ(CertProfileIri({5.0}, 1.0, 1), 0.0);
}

TEST_F(Certification, TheWindowOpensFlatAndFollowsItsButtons) {
  Records(2);
  RoadSectionTable[0].SurveyMonth = 6;
  RoadSectionTable[0].SurveyDay = 14;
  RoadSectionTable[0].SurveyYear = 26;
  CertProfilerName() = "KVS1";
  CertSmoothStart() = 50.0;
  CertSectionLength() = 528.0;
  GraphOptions.profilerCertificationGraphWindowRect = {500, 300, 40, 40};
  Section(0, 0, 1000, 1.0, Constant(0), Constant(0));
  Section(1, 0, 1000, 1.0, Constant(10), Constant(0));
  Section(99, 0, 1000, 1.0, Constant(5), Constant(0));
  CertComparison.referencePresent = 1;
  ASSERT_EQ(CreateCertGraphWindow(), 0);
  Pump();
  EXPECT_EQ(CertGraphWindowOpen, 1);
  ASSERT_TRUE(CertGraphWindowHandle());
  EXPECT_EQ(CertGraphWindowHandle()->windowTitle().toStdString(), "Brellis Services Inc. Profile Data Comparison Graph");
  EXPECT_EQ(LastRecordedChart.points, 4240);
  EXPECT_EQ(LastRecordedChart.series, 1);
  EXPECT_TRUE(std::all_of(LastRecordedChart.values.begin(), LastRecordedChart.values.end(),
                          [](double v) { return v == 0.0; }));
  EXPECT_EQ(LastRecordedChart.xTitle, "Files:0  Precision:0(mils) IRI=0.0");
  EXPECT_EQ(LastRecordedChart.mainTitle,
            "LONG. PROFILE Dunmark:KVS1  06/14/26 Set:7 Section:S. LWP. St:50.0ft. Len:528ft");
  const auto select = std::find(ChartCalls.rbegin(), ChartCalls.rend(), "select").base() - 1;
  std::vector<std::string> calls(select, ChartCalls.end());
  ASSERT_EQ(calls.size(), 11u);
  EXPECT_EQ(calls[2], "values 4240 1");
  EXPECT_EQ(calls[5], "yscale 29 10 0 800 -800");
  EXPECT_EQ(calls[8], "ytitle Profile (mils)");
  EXPECT_EQ(calls[9], "style 6 16384");
  EXPECT_EQ(calls[10], "draw");

  Dialog* control = CertControlDialog();
  ASSERT_TRUE(control);
  EXPECT_EQ(control->GetText(2345), "1");
  EXPECT_EQ(control->GetText(2365), "RF");
  control->Press(2345);
  control->Press(2346);
  control->Press(2347);  // run 3: the database has two records
  EXPECT_EQ(control->GetText(2345), "1*");
  EXPECT_EQ(control->GetText(2347), "3");
  EXPECT_EQ(LastRecordedChart.series, 2);
  EXPECT_EQ(LastRecordedChart.points, 1000);
  EXPECT_EQ(LastRecordedChart.xTitle, "Files:2  Precision:7(mils) IRI=0.0");
  control->Press(2365);
  EXPECT_EQ(control->GetText(2365), "RF*");
  EXPECT_EQ(LastRecordedChart.series, 3);
  EXPECT_EQ(LastRecordedChart.xTitle, "Files:2  Precision:7mils  ABSBias:0.0mils Bias:0.0mils  IRI=0.0 RefIRI=0.0");
  control->Press(2366);
  EXPECT_EQ(control->GetText(2366), "RWP");
  EXPECT_NE(LastRecordedChart.mainTitle.find("Section:S. RWP."), std::string::npos);
  // The Y range, given the wrong way round, is kept in order.
  script::Push("SET 2347 -900");
  script::Push("SET 2348 -1000");
  script::Push("PRESS 1");
  control->Press(2368);
  EXPECT_EQ(GraphOptions.profilerCertificationGraphMinimumYMils, -1000.0);
  EXPECT_EQ(GraphOptions.profilerCertificationGraphMaximumYMils, -900.0);
  EXPECT_EQ(ChartCalls[ChartCalls.size() - 6], "yscale 29 10 0 -900 -1000");
  // The medium sections are not there: the chart keeps its drawing.
  const size_t draws = std::count(ChartCalls.begin(), ChartCalls.end(), "draw");
  control->Press(2367);
  EXPECT_EQ(control->GetText(2367), "Medium");
  EXPECT_EQ(size_t(std::count(ChartCalls.begin(), ChartCalls.end(), "draw")), draws);
  EXPECT_NE(script::Messages().back().find("ERROR: Cant open TX medium file 1 the profile of record 1"),
            std::string::npos);
  // Printing goes through the chart.
  control->Press(2370);
  EXPECT_NE(std::find(ChartCalls.begin(), ChartCalls.end(), "print"), ChartCalls.end());

  // Closing removes the section files and keeps the rectangle.
  const std::string smooth = CertSectionPath(0, 0), reference = CertSectionPath(99, 0);
  EXPECT_TRUE(FileExists(smooth));
  EXPECT_TRUE(FileExists(reference));
  CloseCertGraphWindow();
  EXPECT_EQ(CertGraphWindowOpen, 0);
  EXPECT_FALSE(CertControlDialog());
  EXPECT_FALSE(FileExists(smooth));
  EXPECT_FALSE(FileExists(reference));
  EXPECT_TRUE(CertSectionPath(0, 0).empty());
  EXPECT_GT(GraphOptions.profilerCertificationGraphWindowRect.width, 0);
}

TEST_F(Certification, TheJobsDialogs) {
  Records(21);
  // 21 records: the certification is refused after the first dialog.
  script::Push("CHECK 2340 1");
  script::Push("PRESS 1");
  StartTexasBaseFiles();
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_NE(script::Messages()[0].find("ERROR. Cant have more than 20 records in database. Try Again"),
            std::string::npos);
  // The single-record save works with any number: its own checks speak.
  script::ClearMessages();
  SelectionEndRecord = 0;
  CurrentRecord = 0;
  script::Push("CHECK 2339 1");
  script::Push("PRESS 1");
  StartTexasBaseFiles();
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_NE(script::Messages()[0].find("ERROR. TextId3 Field must have a K or R or L or A or X"), std::string::npos);

  // The section settings: the valid ones kept, each wrong one said.
  Records(2);
  script::ClearMessages();
  CertSmoothStart() = 1.0;
  script::Push("PRESS 1");
  script::Push("SET 2341 2500");
  script::Push("SET 2342 700");
  script::Push("SET 2343 99");
  script::Push("SET 2344 ABCDE");
  script::Push("SET 2345 ref.PRO");
  script::Push("SET 2589 Van 9");
  script::Push("PRESS 1");
  StartTexasBaseFiles();
  ASSERT_EQ(script::Messages().size(), 3u);
  EXPECT_NE(script::Messages()[0].find("ERROR. Invalid Start distance 2500.0 for Smooth"), std::string::npos);
  EXPECT_NE(script::Messages()[1].find("ERROR. Invalid Length distance 99.0"), std::string::npos);
  EXPECT_NE(script::Messages()[2].find("ERROR. Invalid File Start Length. It must be 4 characters long"),
            std::string::npos);
  EXPECT_EQ(CertSmoothStart(), 1.0);
  EXPECT_EQ(CertMediumStart(), 700.0);
  EXPECT_EQ(CertReferencePath(), "ref.PRO");
  EXPECT_EQ(CertProfilerName(), "Van 9");
  EXPECT_EQ(CertGraphWindowOpen, 0);
  // Sections beyond the surveyed length.
  script::ClearMessages();
  RoadSectionTable[1].Svy = (700 + 528) * 12;
  script::Push("PRESS 1");
  script::Push("SET 2341 50");
  script::Push("SET 2343 528");
  script::Push("SET 2344 ABCD");
  script::Push("PRESS 1");
  StartTexasBaseFiles();
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_NE(script::Messages()[0].find("ERROR. Distance Beyond Surveyed Length. Try Again"), std::string::npos);
}
