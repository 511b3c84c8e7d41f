// The distress analysis: densities, deduct points, the overlap of a feature
// with a record or sample, the extents the rules add, the run over the
// marked records and the command "Update DB Distress".
#include "app/main_window.h"
#include "distress/analysis.h"
#include "distress/services.h"
#include "distress/settings.h"
#include "platform/files.h"
#include "platform/menu.h"
#include "platform/script.h"
#include "reports/services.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/status_window.h"
#include "tables/services.h"
#include "test_util.h"
#include "viewer/settings.h"

#include <filesystem>

using namespace kv;

namespace {

// Types of the tests: 0 area, 1 linear by length, 2 linear by width,
// 3 counted, 4 linear "length or width", 5 the sensor type.
constexpr int kArea = 0, kLength = 1, kWidth = 2, kCount = 3, kEither = 4, kRough = 5;

int FakeSelections = 0;
// A selection that makes any set above 0 current without reading files.
int DistressAnalysisFakeSelectSet(int32_t set, int32_t) {
  ++FakeSelections;
  if (set <= 0) {
    CurrentSet = 0;
    return 1;
  }
  CurrentSet = set;
  return 0;
}

class DistressAnalysis : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    savedTable_ = RoadSectionTable;
    savedCount_ = RoadSectionCount;
    savedCurrent_ = CurrentRecord;
    savedEnd_ = SelectionEndRecord;
    savedNames_ = DistressTypeNames;
    savedRules_ = DistressTypeRules;
    savedDistressCount_ = DistressCount;
    savedImages_ = ImageDistanceTable;
    savedImageCount_ = ImageDistanceCount;
    savedData_ = DataPath;
    savedSetPath_ = SetPath;
    savedSelect_ = Program.selectSet;
    savedCalibration_ = DistressCalibrationSize;
    savedSet_ = CurrentSet;
    savedQuiet_ = QuietSetLoad;
    DataPath = SetPath = dir_.path();
    Program.selectSet = DistressAnalysisFakeSelectSet;
    FakeSelections = 0;
    CurrentSet = 1;
    UseSamplesOnly = 0;
    SeverityOverflow = 0;
    SampleTable.clear();
    PciDeductTable.clear();
    DistressCount = 0;
    for (auto& n : DistressTypeNames) n.clear();
    DistressTypeRules = DistressRuleTable{};
    SetType(kArea, "Alligator", 'Y', 'Y', 'N', 0);
    SetType(kLength, "Long Crack", 'Y', 'N', 'N', 1);
    SetType(kWidth, "Trans Crack", 'N', 'Y', 'N', 1);
    SetType(kCount, "Pothole", 'N', 'N', 'N', 4);
    SetType(kEither, "Bleeding", 'N', 'N', 'Y', 1);
    SetType(kRough, "Rough Ride", 'N', 'N', 'N', 3);
    // Images 1000..1100, 132 inches (11 ft) apart.
    ImageDistanceCount = 0;
    for (int32_t image = 1000; image <= 1100; ++image)
      ImageDistanceTable[size_t(ImageDistanceCount++)] = {image, (image - 1000) * 132};
    RoadSectionCount = 0;
  }
  void TearDown() override {
    if (StatusWindowOpen == 1) CloseProgress();
    RoadSectionTable = savedTable_;
    RoadSectionCount = savedCount_;
    CurrentRecord = savedCurrent_;
    SelectionEndRecord = savedEnd_;
    DistressTypeNames = savedNames_;
    DistressTypeRules = savedRules_;
    DistressCount = savedDistressCount_;
    ImageDistanceTable = savedImages_;
    ImageDistanceCount = savedImageCount_;
    DataPath = savedData_;
    SetPath = savedSetPath_;
    Program.selectSet = savedSelect_;
    DistressCalibrationSize = savedCalibration_;
    CurrentSet = savedSet_;
    QuietSetLoad = savedQuiet_;
    UseSamplesOnly = 0;
    SeverityOverflow = 0;
    SampleTable.clear();
    PciDeductTable.clear();
    RoadSectionsChanged = 0;
    ScriptedTest::TearDown();
  }

  static void SetType(int t, const char* name, char length, char width, char either, int32_t mode) {
    DistressTypeNames[size_t(t)] = name;
    DistressTypeRules.RequiresLength[size_t(t)] = uint8_t(length);
    DistressTypeRules.RequiresWidth[size_t(t)] = uint8_t(width);
    DistressTypeRules.LengthOrWidth[size_t(t)] = uint8_t(either);
    DistressTypeRules.DensityMode[size_t(t)] = mode;
  }
  static DistressRecord Feature(int type, int severity, int32_t start, int32_t end, int32_t width = 0,
                                int32_t length = 0, int32_t set = 1) {
    DistressRecord d;
    d.Type = int8_t(type);
    d.Severity = int8_t(severity);
    d.Set = set;
    d.StartImage = start;
    d.EndImage = end;
    d.Width = width;
    d.Length = length;
    return d;
  }
  static void AddFeature(const DistressRecord& d) { DistressTable[size_t(DistressCount++)] = d; }
  // A record of set 1 over images first..last, 11 ft per image, lane 12 ft.
  static RoadSectionRecord& AddRecord(int32_t first, int32_t last, int32_t set = 1) {
    RoadSectionRecord r;
    r.Set = set;
    r.StartImage = first;
    r.EndImage = last;
    r.Svy = (last - first) * 132;
    r.LW = 12;
    RoadSectionTable[size_t(RoadSectionCount)] = r;
    return RoadSectionTable[size_t(RoadSectionCount++)];
  }
  static void MarkAll() {
    CurrentRecord = 0;
    SelectionEndRecord = RoadSectionCount - 1;
  }
  static uint8_t Den(const RoadSectionRecord& r, int t, int s) {
    const int bytes[] = {kGroupDenL, kGroupDenM, kGroupDenH, kGroupDenS};
    return r.DistressGroups[size_t(t)][size_t(bytes[s])];
  }
  static uint8_t Pnt(const RoadSectionRecord& r, int t, int s) {
    const int bytes[] = {kGroupPntL, kGroupPntM, kGroupPntH, kGroupPntS};
    return r.DistressGroups[size_t(t)][size_t(bytes[s])];
  }

  kvtest::TempDir dir_;
  std::vector<RoadSectionRecord> savedTable_;
  int32_t savedCount_ = 0, savedCurrent_ = 0, savedEnd_ = 0, savedDistressCount_ = 0, savedImageCount_ = 0;
  int32_t savedSet_ = 0, savedQuiet_ = 0;
  std::array<std::string, kDistressTypes> savedNames_;
  DistressRuleTable savedRules_;
  std::vector<ImageDistanceEntry> savedImages_;
  std::string savedData_, savedSetPath_;
  int (*savedSelect_)(int32_t, int32_t) = nullptr;
  CalibrationArea savedCalibration_;
};

// ---------------------------------------------------------------------------
// Densities and deduct points

TEST_F(DistressAnalysis, RawDensitiesBecomeWholePercents) {
  const struct {
    double raw;
    int percent;
  } cases[] = {{0.0, 0}, {0.3, 1}, {0.5, 1}, {99.6, 100}, {250.0, 100}, {12.49, 12}, {12.5, 13}, {-3.0, 0}};
  for (const auto& c : cases) EXPECT_EQ(DensityPercent(c.raw), c.percent) << c.raw;
}

TEST_F(DistressAnalysis, DeductPointsInterpolateWithinTheRowsOfTheirFeature) {
  // Feature 1's row comes first: it never serves as the lower end of feature 3.
  PciDeductTable = {{1, 1.0f, 50, 0, 0, 0}, {3, 5.0f, 10, 30, 0, 0}, {3, 10.0f, 20, 40, 0, 0}};
  EXPECT_DOUBLE_EQ(InterpolateDeductPoints(7, 3, 0), 14.0);
  EXPECT_DOUBLE_EQ(InterpolateDeductPoints(10, 3, 0), 20.0);
  EXPECT_DOUBLE_EQ(InterpolateDeductPoints(5, 3, 0), 10.0);
  EXPECT_DOUBLE_EQ(InterpolateDeductPoints(12, 3, 0), 20.0);  // above the last row: its points
  EXPECT_DOUBLE_EQ(InterpolateDeductPoints(7, 3, 1), 34.0);
  // Below the feature's first row: from density 0 with 0 points.
  EXPECT_DOUBLE_EQ(InterpolateDeductPoints(2, 3, 0), 4.0);
  EXPECT_DOUBLE_EQ(InterpolateDeductPoints(0, 3, 0), 0.0);
  EXPECT_DOUBLE_EQ(InterpolateDeductPoints(7, 2, 0), 0.0);  // no rows of its own
  // A severity outside 0..3 interpolates the Low column.
  EXPECT_DOUBLE_EQ(InterpolateDeductPoints(7, 3, 5), 14.0);
  EXPECT_DOUBLE_EQ(InterpolateDeductPoints(5, 3, -1), 10.0);
  // Fewer than two rows give nothing.
  PciDeductTable = {{3, 5.0f, 10, 0, 0, 0}};
  EXPECT_DOUBLE_EQ(InterpolateDeductPoints(5, 3, 0), 0.0);
  // Two rows of one density: the later one is the lower end.
  PciDeductTable = {{3, 5.0f, 10, 0, 0, 0}, {3, 5.0f, 30, 0, 0, 0}, {3, 6.0f, 40, 0, 0, 0}};
  EXPECT_DOUBLE_EQ(InterpolateDeductPoints(5.5, 3, 0), 35.0);
}

TEST_F(DistressAnalysis, DeductLookupTable) {
  const std::vector<PciDeductRecord> curve = {
      {3, 0.0f, 0, 0, 0, 0}, {3, 10.0f, 5, 10, 20, 30}, {3, 20.0f, 10, 20, 40, 60}};
  const struct {
    double density;
    int feature, severity;
    double points;
  } cases[] = {
      {15, 3, 1, 15}, {10, 3, 1, 10}, {5, 3, 1, 5}, {0, 3, 1, 0},
      // More distress never lowers the deduct: above the last row its points.
      {25, 3, 1, 20}, {100, 3, 3, 60},
      {15, 3, 0, 7.5}, {15, 3, 2, 30}, {15, 3, 3, 45},
      // Any other severity interpolates the low column.
      {15, 3, 4, 7.5}, {15, 3, -1, 7.5}, {25, 3, 9, 10},
  };
  for (const PciDeductRecord& first : {PciDeductRecord{0, 0.0f, 0, 0, 0, 0}, PciDeductRecord{7, 90.0f, 99, 99, 99, 99}}) {
    PciDeductTable = {first};
    PciDeductTable.insert(PciDeductTable.end(), curve.begin(), curve.end());
    const PciDeductIndex index = IndexPciDeductRows(PciDeductTable);
    for (const auto& c : cases) {
      EXPECT_DOUBLE_EQ(InterpolateDeductPoints(c.density, c.feature, c.severity), c.points)
          << c.density << " " << c.severity;
      EXPECT_DOUBLE_EQ(DeductPointsFromIndex(index, c.density, c.feature, c.severity), c.points)
          << c.density << " " << c.severity;
    }
  }
  // A feature whose only row is the table's first row finds its points.
  PciDeductTable = {{1, 10.0f, 8, 0, 0, 0}, {2, 50.0f, 40, 0, 0, 0}};
  EXPECT_DOUBLE_EQ(InterpolateDeductPoints(5, 1, 0), 4.0);
  EXPECT_DOUBLE_EQ(InterpolateDeductPoints(10, 1, 0), 8.0);
  // Feature 4's first row after a row of feature 2 starts from (0, 0).
  PciDeductTable = {{0, 0.0f, 0, 0, 0, 0}, {2, 50.0f, 40, 0, 0, 0}, {4, 10.0f, 8, 0, 0, 0}};
  EXPECT_DOUBLE_EQ(InterpolateDeductPoints(5, 4, 0), 4.0);
  EXPECT_DOUBLE_EQ(DeductPointsFromIndex(IndexPciDeductRows(PciDeductTable), 5, 4, 0), 4.0);
}

TEST_F(DistressAnalysis, IndexedDeductPointsAreTheLookups) {
  // Rows out of order, repeated and fractional densities, points above a
  // byte and below 0, a feature outside the types: every whole density of
  // every type and severity gives the byte of the plain lookup.
  uint32_t seed = 7;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  PciDeductTable.clear();
  for (int i = 0; i < 300; ++i)
    PciDeductTable.push_back({int32_t(next(8)) - 1, float(next(1200)) / 10.0f, float(next(400)) - 50.0f,
                              float(next(300)), float(next(100)) / 3.0f, float(next(600))});
  const PciDeductIndex index = IndexPciDeductRows(PciDeductTable);
  for (int t = 0; t < 8; ++t)
    for (int s = 0; s < 4; ++s)
      for (int d = 0; d < 256; ++d) {
        const double p = std::trunc(InterpolateDeductPoints(d, t, s));
        const int want = p > 255.0 ? 255 : p < 0.0 ? 0 : int(p);
        ASSERT_EQ(index.points[size_t(t)][size_t(s)][size_t(d)], want) << t << " " << s << " " << d;
      }
}

TEST_F(DistressAnalysis, DeductPointsOfNamedTypesHeldToTheirByte) {
  RoadSectionRecord r;
  r.DistressGroups[kCount][kGroupDenL] = 5;
  r.DistressGroups[kCount][kGroupDenM] = 7;
  r.DistressGroups[7][kGroupDenL] = 5;  // a type without a name
  r.DistressGroups[7][kGroupPntL] = 9;
  PciDeductTable = {{kCount, 5.0f, 300, 10, 0, 0}, {kCount, 10.0f, 400, 20.9f, 0, 0}, {7, 5.0f, 60, 0, 0, 0},
                    {7, 9.0f, 60, 0, 0, 0}};
  ComputeDistressDeductPoints(r);
  EXPECT_EQ(Pnt(r, kCount, 0), 255);
  EXPECT_EQ(Pnt(r, kCount, 1), 14);  // 10 + 2 x 10.9 / 5, truncated
  EXPECT_EQ(Pnt(r, kCount, 2), 0);
  EXPECT_EQ(Pnt(r, 7, 0), 9);
  SetRecordPci(r);
  EXPECT_FLOAT_EQ(r.Pci, 100.0f);
}

TEST_F(DistressAnalysis, EveryDensityMode) {
  RoadSectionRecord r;
  r.LW = 12;
  r.Svy = 1200 * 12;  // 1200 ft long, 14400 sq ft
  r.ExtL[kArea] = 144 * 1440;  // 1440 sq ft: 10 %
  r.ExtM[kLength] = 12 * 600;  // 600 ft: 50 %
  r.ExtH[kLength] = 12 * 3000;  // 250 %: 100
  // Width cracks measured against the long cracks as stored.
  DistressTypeRules.DensityMode[kWidth] = 2;
  DistressTypeRules.DensityFeature[kWidth] = kLength;
  r.ExtL[kWidth] = 12 * 2160;  // 2160 ft / 43200 in: 5 %
  r.ExtL[kCount] = 7;
  r.ExtM[kCount] = 150;
  DistressTypeRules.DensityMode[kEither] = 9;  // any other mode divides by nothing
  r.ExtL[kEither] = 42;
  // A reference type without extents divides by 1.
  SetType(8, "Edge Joint", 'Y', 'N', 'N', 2);
  DistressTypeRules.DensityFeature[8] = 9;
  r.ExtL[8] = 24;
  r.IriLow = 6543;
  r.IriMed = 2500;
  r.IriHigh = 957;
  r.RutLow = 1000;
  r.TexHigh = 4200;
  r.FaultMed = 3000;
  SetType(10, "RUTTING", 'N', 'N', 'N', 3);
  SetType(11, "Faulted", 'N', 'N', 'N', 3);
  SetType(12, "texture loss", 'N', 'N', 'N', 3);
  SetType(13, "Cracking", 'N', 'N', 'N', 3);
  r.DistressGroups[13][kGroupDenS] = 77;
  ComputeDistressDensities(r);
  EXPECT_EQ(Den(r, kArea, 0), 10);
  EXPECT_EQ(Den(r, kLength, 1), 50);
  EXPECT_EQ(Den(r, kLength, 2), 100);
  EXPECT_EQ(Den(r, kWidth, 0), 5);
  EXPECT_EQ(Den(r, kCount, 0), 7);
  EXPECT_EQ(Den(r, kCount, 1), 100);
  EXPECT_EQ(Den(r, kEither, 0), 42);
  EXPECT_EQ(Den(r, 8, 0), 100);
  EXPECT_EQ(Den(r, kRough, 0), 65);
  EXPECT_EQ(Den(r, kRough, 1), 25);
  EXPECT_EQ(Den(r, kRough, 2), 9);
  EXPECT_EQ(Den(r, kRough, 3), 0);
  EXPECT_EQ(Den(r, 10, 0), 10);
  EXPECT_EQ(Den(r, 11, 1), 30);
  EXPECT_EQ(Den(r, 12, 2), 42);
  for (int s = 0; s < 4; ++s) EXPECT_EQ(Den(r, 13, s), 0) << s;

  // The lane width: 0 and above 12 count as 12 ft, 6 ft doubles the density.
  for (const auto& [lw, percent] : {std::pair{0, 10}, {20, 10}, {6, 20}}) {
    r.LW = uint8_t(lw);
    ComputeDistressDensities(r);
    EXPECT_EQ(Den(r, kArea, 0), percent) << lw;
  }
  // With samples the length is "Leng Sam"; no length at all counts as 1 ft.
  r.LW = 12;
  UseSamplesOnly = 1;
  r.LengSam = 12 * 6000;
  ComputeDistressDensities(r);
  EXPECT_EQ(Den(r, kLength, 1), 10);
  r.LengSam = 0;
  r.ExtM[kLength] = 1;  // 1/12 ft of 1 ft: 8.3 %
  ComputeDistressDensities(r);
  EXPECT_EQ(Den(r, kLength, 1), 8);
}

// ---------------------------------------------------------------------------
// The overlap of a feature with a range

TEST_F(DistressAnalysis, OverlapOfAFeatureWithTheRange) {
  DistressRecord d = Feature(kLength, 0, 0, 0, 0, 77);
  const struct {
    const char* what;
    int32_t a, b, s, e;
    double inches;
  } cases[] = {
      {"reversed", 1010, 1020, 1015, 1012, -1},
      {"wholly before", 1010, 1020, 1000, 1009, -1},
      {"wholly after", 1010, 1020, 1021, 1030, -1},
      {"enters", 1010, 1020, 1005, 1015, 5 * 132},
      {"enters at the first image", 1010, 1020, 1005, 1010, 132},
      {"inside", 1010, 1020, 1012, 1015, 3 * 132},
      {"inside, whole range", 1010, 1020, 1010, 1020, 10 * 132},
      {"one image inside", 1010, 1020, 1012, 1012, 77},
      {"one image at the range's end", 1010, 1020, 1020, 1020, 77},
      {"leaves", 1010, 1020, 1015, 1030, 5 * 132},
      {"leaves at the last image", 1010, 1020, 1020, 1025, 132},
      {"spans", 1010, 1020, 1005, 1030, 10 * 132},
      {"spans a one-image range", 1010, 1010, 1005, 1015, 132},
      {"distance not found", 1090, 1200, 1095, 1300, -1},
      {"image not in the set", 2000, 2010, 2001, 2003, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(FeatureOverlapLength(c.a, c.b, c.s, c.e, d), c.inches) << c.what;
}

// ---------------------------------------------------------------------------
// What the rules of a type add

TEST_F(DistressAnalysis, RulesOfTheTypesDecideTheValueAdded) {
  RoadSectionRecord& r = AddRecord(1010, 1020);
  DistressAreaLimit = 1.0e9;
  // "Length or Width": an overlap of 0 adds the width; a minimum length adds to it.
  AddFeature(Feature(kEither, 0, 1015, 1015, 30, 0));
  ComputeDistressSample(0, 1010, 1020);
  EXPECT_EQ(r.ExtL[kEither], 30);
  r.ExtL[kEither] = 0;
  DistressTypeRules.MinimumLength[kEither] = 12;
  ComputeDistressSample(0, 1010, 1020);
  EXPECT_EQ(r.ExtL[kEither], 42);

  DistressCount = 0;
  DistressTypeRules.MinimumLength[kLength] = 600;
  AddFeature(Feature(kLength, 1, 1012, 1015, 0, 0));       // 396 in, raised to 600
  AddFeature(Feature(kLength, 1, 1005, 1030, 0, 0));       // spans: 1320
  AddFeature(Feature(kWidth, 2, 1012, 1015, 144, 0));      // the width only
  AddFeature(Feature(kCount, 3, 1012, 1012, 0, 0));
  AddFeature(Feature(kCount, 3, 1019, 1040, 0, 0));
  AddFeature(Feature(kCount, 4, 1012, 1012, 0, 0));        // no such severity
  AddFeature(Feature(kCount, 0, 1012, 1012, 0, 0, 2));     // another set
  AddFeature(Feature(kCount, 0, 1030, 1032, 0, 0));        // outside
  AddFeature(Feature(kArea, 0, 1012, 1015, 24, 0));        // 24 x 396
  DistressRecord onDownView = Feature(kCount, 0, 990, 995);
  onDownView.StartImDis = 1011;  // measured on the down view: inside
  onDownView.EndImDis = 1012;
  AddFeature(onDownView);
  ComputeDistressSample(0, 1010, 1020);
  EXPECT_EQ(r.ExtM[kLength], 600 + 1320);
  EXPECT_EQ(r.ExtH[kWidth], 144);
  EXPECT_EQ(r.ExtS[kCount], 2);
  EXPECT_EQ(r.ExtL[kCount], 1);
  EXPECT_EQ(r.ExtL[kArea], 24 * 396);

  // An area above the limit counts at the limit.
  r.ExtL[kArea] = 0;
  DistressAreaLimit = 5000;
  DistressCount = 0;
  AddFeature(Feature(kArea, 0, 1012, 1015, 24, 0));
  ComputeDistressSample(0, 1010, 1020);
  EXPECT_EQ(r.ExtL[kArea], 5000);
}

// ---------------------------------------------------------------------------
// The run over the marked records

TEST_F(DistressAnalysis, RunFillsTheBlocksOfTheMarkedRecords) {
  RoadSectionRecord& first = AddRecord(1000, 1010);
  RoadSectionRecord& second = AddRecord(1010, 1020);
  RoadSectionRecord& noSet = AddRecord(1020, 1030, 0);
  RoadSectionRecord& narrow = AddRecord(1030, 1040);
  narrow.LW = 0;
  noSet.ExtL[kCount] = 5;
  noSet.DistressGroups[kCount][kGroupDenL] = 3;
  noSet.NumSam = 4;
  noSet.Pci = 55.0f;
  const RoadSectionRecord keptNoSet = noSet;
  first.ExtL[kArea] = 999;  // an old extent without a feature any more
  first.DistressGroups[kArea][kGroupKind] = 1;
  first.NumSam = 3;
  first.IriLow = 8000;
  // A one-image feature on the shared boundary image counts in the first record only.
  AddFeature(Feature(kCount, 1, 1010, 1010));
  // A one-image feature inside takes its stored length.
  AddFeature(Feature(kLength, 0, 1015, 1015, 0, 77));
  // In the narrow record an area feature adds nothing; the base still is 12 ft.
  AddFeature(Feature(kArea, 0, 1032, 1035, 24));
  AddFeature(Feature(kLength, 2, 1032, 1035));
  PciDeductTable = {{kRough, 50.0f, 20, 0, 0, 0}, {kRough, 100.0f, 60, 0, 0, 0}};
  MarkAll();
  CurrentSet = 0;
  RunDistressAnalysis();
  EXPECT_EQ(FakeSelections, 1);
  EXPECT_EQ(first.ExtM[kCount], 1);
  EXPECT_EQ(Den(first, kCount, 1), 1);
  EXPECT_EQ(second.ExtM[kCount], 0);
  EXPECT_EQ(second.ExtL[kLength], 77);
  EXPECT_EQ(first.ExtL[kArea], 0);
  EXPECT_EQ(first.DistressGroups[kArea][kGroupKind], 0);
  EXPECT_EQ(first.NumSam, 0);
  EXPECT_EQ(first.LengSam, 0);
  EXPECT_EQ(Den(first, kRough, 0), 80);
  EXPECT_EQ(Pnt(first, kRough, 0), 44);
  EXPECT_FLOAT_EQ(first.Pci, 100.0f);
  EXPECT_EQ(narrow.ExtL[kArea], 0);
  EXPECT_EQ(narrow.ExtH[kLength], 3 * 132);
  EXPECT_EQ(Den(narrow, kLength, 2), 30);  // 33 ft of 110 ft
  // The record without a set keeps every field.
  EXPECT_EQ(noSet.ExtL[kCount], keptNoSet.ExtL[kCount]);
  EXPECT_EQ(noSet.DistressGroups, keptNoSet.DistressGroups);
  EXPECT_EQ(noSet.NumSam, 4);
  EXPECT_FLOAT_EQ(noSet.Pci, 55.0f);
  EXPECT_EQ(QuietSetLoad, savedQuiet_);
  EXPECT_EQ(StatusWindowOpen, 0);
  EXPECT_TRUE(script::Messages().empty());
}

TEST_F(DistressAnalysis, RunSkipsRecordsWhoseSetCannotBeSelected) {
  RoadSectionRecord& r = AddRecord(1000, 1010, 7);
  r.ExtL[kCount] = 5;
  Program.selectSet = [](int32_t, int32_t) { return 1; };
  CurrentSet = 1;
  MarkAll();
  RunDistressAnalysis();
  EXPECT_EQ(r.ExtL[kCount], 5);
}

TEST_F(DistressAnalysis, SamplesOnlyAnalysesTheSamplesInsideEachRecord) {
  RoadSectionRecord& r = AddRecord(1000, 1040);
  RoadSectionRecord& empty = AddRecord(1040, 1060);
  empty.ExtL[kLength] = 500;
  empty.IriLow = 4000;
  empty.IriMed = 6000;
  // The second sample starts at the first one's end image, which counts
  // once; a sample without its own length takes the measured one; the third
  // reaches beyond the record and the fourth lies in another set.
  SampleTable = {{1, 1000, 1010, 0}, {1, 1010, 1020, 1500}, {1, 1030, 1045, 0}, {2, 1000, 1010, 0}};
  AddFeature(Feature(kCount, 0, 1010, 1010));
  AddFeature(Feature(kCount, 0, 1025, 1025));  // between the samples
  AddFeature(Feature(kArea, 0, 1002, 1008, 24));
  PciDeductTable = {{kRough, 0.0f, 0, 0, 0, 0}, {kRough, 100.0f, 50, 100, 0, 0}};
  UseSamplesOnly = 1;
  MarkAll();
  RunDistressAnalysis();
  EXPECT_EQ(r.NumSam, 2);
  EXPECT_EQ(r.LengSam, 10 * 132 + 1500);
  EXPECT_EQ(r.ExtL[kCount], 1);
  EXPECT_EQ(r.ExtL[kArea], 24 * 6 * 132);
  EXPECT_EQ(Den(r, kCount, 0), 1);
  // A record without samples: nothing measured, the sensor type keeps its shares.
  EXPECT_EQ(empty.ExtL[kLength], 0);
  EXPECT_EQ(empty.NumSam, 0);
  EXPECT_EQ(empty.LengSam, 0);
  EXPECT_EQ(Den(empty, kLength, 0), 0);
  EXPECT_EQ(Den(empty, kRough, 0), 40);
  EXPECT_EQ(Den(empty, kRough, 1), 60);
  EXPECT_EQ(Pnt(empty, kRough, 0), 20);
  EXPECT_EQ(Pnt(empty, kRough, 1), 60);
  EXPECT_FLOAT_EQ(empty.Pci, 100.0f);
}

TEST_F(DistressAnalysis, ASampleWithoutDistanceAddsNoArea) {
  RoadSectionRecord& r = AddRecord(1090, 1300);
  SampleTable = {{1, 1095, 1200, 0}};  // 1200 is not in the image-distance data
  AddFeature(Feature(kArea, 0, 1096, 1098, 24));
  AddFeature(Feature(kCount, 0, 1096, 1098));
  UseSamplesOnly = 1;
  MarkAll();
  RunDistressAnalysis();
  EXPECT_EQ(r.NumSam, 1);
  EXPECT_EQ(r.LengSam, 0);
  EXPECT_EQ(r.ExtL[kArea], 0);
  EXPECT_EQ(r.ExtL[kCount], 1);
}

// A log file that cannot be opened stops the run with its message, once,
// and leaves the records as they were.
TEST_F(DistressAnalysis, ALogFileThatCannotBeOpenedLeavesTheRecordsAsTheyWere) {
  for (int samplesOnly : {0, 1}) {
    RoadSectionCount = 0;
    RoadSectionRecord& r = AddRecord(1000, 1010);
    RoadSectionRecord& next = AddRecord(1011, 1020);
    for (RoadSectionRecord* rec : {&r, &next}) {
      rec->ExtL[kCount] = 6;
      rec->ExtM[kLength] = 600;
      rec->IriLow = 2500;
      rec->NumSam = 3;
      rec->Pci = 55.0f;
    }
    SampleTable = {{1, 1001, 1009, 0}};
    AddFeature(Feature(kCount, 0, 1002, 1004));
    DataPath = dir_.path() + "missing/";
    UseSamplesOnly = samplesOnly;
    MarkAll();
    script::ClearMessages();
    EXPECT_EQ(RunDistressAnalysis(), 1) << samplesOnly;
    ASSERT_EQ(script::Messages().size(), 1u) << samplesOnly;
    EXPECT_EQ(script::Messages()[0], "|ERROR. Cant open " + DataPath + "distres0.txt ");
    for (const RoadSectionRecord* rec : {&r, &next}) {
      EXPECT_EQ(rec->ExtL[kCount], 6) << samplesOnly;
      EXPECT_EQ(rec->ExtM[kLength], 600) << samplesOnly;
      EXPECT_EQ(rec->NumSam, 3) << samplesOnly;
      EXPECT_FLOAT_EQ(rec->Pci, 55.0f) << samplesOnly;
    }
    DataPath = dir_.path();
  }
}

TEST_F(DistressAnalysis, RunWarnsOfAFullSeverityWindowAndDeletesTheChangeList) {
  AddRecord(1000, 1010);
  kvtest::WriteFile(dir_.path() + "di_chang.txt", "old");
  SeverityOverflow = 1;
  MarkAll();
  RunDistressAnalysis();
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "|WARNING.  Sensor severity window was full. Data may be incomplete");
  EXPECT_FALSE(FileExists(dir_.path() + "di_chang.txt"));
  EXPECT_TRUE(FileExists(dir_.path() + "distres0.txt"));
}

TEST_F(DistressAnalysis, EndingASampleRunsTheSummaryWhenItIsOn) {
  RoadSectionRecord& r = AddRecord(1000, 1040);
  AddFeature(Feature(kCount, 0, 1005, 1005));
  MarkAll();
  SampleSet = SampleTableSet = 1;
  SampleStartImage = 1010;
  const int32_t image = CurrentImage;
  CurrentImage = 1020;
  SummaryOn = 0;
  EndSampleAtCurrentImage();
  ASSERT_EQ(SampleTable.size(), 1u);
  EXPECT_EQ(SampleTable[0].startImage, 1010);
  EXPECT_EQ(SampleTable[0].endImage, 1020);
  EXPECT_EQ(SampleTable[0].length, 1320);
  EXPECT_EQ(SamplesChanged, 1);
  EXPECT_EQ(r.ExtL[kCount], 0);
  SummaryOn = 1;
  CurrentImage = 1030;
  EndSampleAtCurrentImage();
  EXPECT_EQ(r.ExtL[kCount], 1);
  EXPECT_EQ(RoadSectionsChanged, 1);
  SummaryOn = 0;
  SamplesChanged = 0;
  CurrentImage = image;
  SampleSet = SampleStartImage = SampleTableSet = 0;
}

// ---------------------------------------------------------------------------
// The command

TEST_F(DistressAnalysis, CommandNeedsTheDownViewCalibration) {
  AddRecord(1000, 1010);
  DistressCalibrationSize = {0.0, 20.0};
  UpdateDbDistressCommand(nullptr);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "|Error. invalid image width (0.00) or height (20.00) ");
  EXPECT_EQ(FakeSelections, 0);
  // Nothing happens without records.
  RoadSectionCount = 0;
  DistressCalibrationSize = {12.0, 20.0};
  UpdateDbDistressCommand(nullptr);
  EXPECT_EQ(script::Messages().size(), 1u);
}

TEST_F(DistressAnalysis, CommandFromTheDistressMenu) {
  ASSERT_TRUE(CreateMainWindow());
  EXPECT_EQ(MenuItemText(MainWindowHandle, 40095), "Update DB Distress");
  DistressCalibrationSize = {12.0, 20.0};
  RoadSectionRecord& r = AddRecord(1000, 1010);
  AddFeature(Feature(kCount, 2, 1002, 1004));
  MarkAll();
  CurrentSet = 1;
  // Cancel changes nothing.
  script::Push("CHECK 1683 1");
  script::Push("PRESS 2");
  MainWindowCommand(40095);
  EXPECT_EQ(UseSamplesOnly, 0);
  EXPECT_EQ(r.ExtH[kCount], 0);
  // Unsaved distress records go to their file first; the set is read again
  // and the one current before is selected at the end.
  std::filesystem::create_directories(dir_.path() + "1");
  DistressCurrentSet = 1;
  DistressChanged = 1;
  script::Push("CHECK 1683 0");
  script::Push("PRESS 1");
  MainWindowCommand(40095);
  EXPECT_EQ(UseSamplesOnly, 0);
  EXPECT_TRUE(FileExists(DistressFilePath(1)));
  EXPECT_EQ(DistressChanged, 0);
  EXPECT_EQ(r.ExtH[kCount], 1);
  EXPECT_EQ(RoadSectionsChanged, 1);
  EXPECT_EQ(CurrentSet, 1);
  EXPECT_EQ(FakeSelections, 2);
  EXPECT_TRUE(script::Messages().empty());
  // A table loaded through the load filters asks before it replaces the
  // set's file: NO keeps the file and the table's edits, and nothing is
  // analysed.
  const std::string whole = kvtest::ReadFile(DistressFilePath(1));
  DistressCurrentSet = 1;
  DistressChanged = 1;
  DistressLoadedFiltered = 1;
  const int32_t count = DistressCount, selections = FakeSelections;
  AddFeature(Feature(kCount, 2, 1005, 1006));
  r.ExtH[kCount] = 0;
  RoadSectionsChanged = 0;
  script::Push("CHECK 1683 0");
  script::Push("PRESS 1");
  script::Push("ANSWER NO");
  MainWindowCommand(40095);
  EXPECT_TRUE(script::Empty());
  ASSERT_EQ(script::Messages().size(), 2u);
  EXPECT_EQ(script::Messages()[0], "|The table holds only the records that passed the load filters.\nReplace " +
                                       DistressFilePath(1) + " with them ? ");
  EXPECT_EQ(script::Messages()[1], "|Update DB Distress not run: the distress table was not saved.");
  EXPECT_EQ(kvtest::ReadFile(DistressFilePath(1)), whole);
  EXPECT_EQ(DistressChanged, 1);
  EXPECT_EQ(DistressCount, count + 1);
  EXPECT_EQ(r.ExtH[kCount], 0);
  EXPECT_EQ(FakeSelections, selections);
  EXPECT_EQ(RoadSectionsChanged, 0);
  // YES replaces it and the analysis reads it.
  script::ClearMessages();
  script::Push("CHECK 1683 0");
  script::Push("PRESS 1");
  script::Push("ANSWER YES");
  MainWindowCommand(40095);
  EXPECT_TRUE(script::Empty());
  EXPECT_EQ(DistressChanged, 0);
  EXPECT_EQ(DistressLoadedFiltered, 0);
  EXPECT_EQ(r.ExtH[kCount], 2);
  // "Use Samples Only" is kept.
  script::Push("CHECK 1683 1");
  script::Push("PRESS 1");
  MainWindowCommand(40095);
  EXPECT_EQ(UseSamplesOnly, 1);
  EXPECT_EQ(r.ExtH[kCount], 0);
  DistressCurrentSet = 0;
  RoadSectionsChanged = 0;
  CloseMainWindow();
  Pump();
}

}  // namespace
