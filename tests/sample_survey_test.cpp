// The sample survey read as a reviewer reads it: each section as long as
// its milepoints say, the sections of a set one after the other with at
// most a few pictures in common, the milepoint of the picture on show
// running one way while the pictures are stepped through a set, and the
// sensor report's rows of a section agreeing with the IRI its sensor
// update saves; its shape layers carry their coordinate system; the
// samples list opens on whole time codes under whole column names.
#include "app/options.h"
#include "maps/shape_export.h"
#include "platform/text.h"
#include "reports/sensor_report_run.h"
#include "reports/sensor_report_settings.h"
#include "reports/services.h"
#include "roaddb/database_sets.h"
#include "roaddb/field_export.h"
#include "roaddb/fields.h"
#include "roaddb/list_rows.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"
#include "roaddb/settings.h"
#include "roaddb/timecode.h"
#include "sensors/services.h"
#include "sensors/settings.h"
#include "tables/samples_window.h"
#include "tablewindow/field_export.h"
#include "tables/services.h"
#include "setdata/services.h"
#include "shell/error_log.h"
#include "shell/folders.h"
#include "shell/settings.h"
#include "shell/status_window.h"
#include "sample_suite.h"
#include "test_util.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

using namespace kv;

namespace {

class SampleSurvey : public kvtest::SampleSuite {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    QuietSetLoad = 1;
    ASSERT_TRUE(LoadSampleDatabase());
    ASSERT_GT(RoadSectionCount, 30);
  }
  void TearDown() override {
    if (StatusWindowOpen == 1) CloseProgress();
    SelectSet(0, 1);
    for (int32_t i = 0; i < RoadSectionCount; ++i) RoadSectionTable[size_t(i)] = RoadSectionRecord{};
    RoadSectionCount = 0;
    CurrentSet = 0;
    CurrentRecord = SelectionEndRecord = 0;
    QuietSetLoad = 0;
    ScriptedTest::TearDown();
  }
  static double SpanFeet(const RoadSectionRecord& r) { return std::fabs(double(r.TRfPost) - double(r.FRfPost)) * 5280.0; }
  static bool Decreasing(const RoadSectionRecord& r) { return r.DD == 'D' || r.DD == 'd'; }
};

TEST_F(SampleSurvey, SectionsAreAsLongAsTheirMilepointsAndAdjoin) {
  for (int32_t i = 0; i < RoadSectionCount; ++i) {
    const RoadSectionRecord& r = RoadSectionTable[size_t(i)];
    SCOPED_TRACE(Format("record %d", i + 1));
    const double span = SpanFeet(r);
    ASSERT_GT(span, 0.0);
    // What the van measured differs from the milepoints by a per cent or two at most.
    EXPECT_NEAR(r.Len / 12.0, span, 0.02 * span);
    EXPECT_NEAR(r.Svy / 12.0, span, 0.02 * span);
    ASSERT_EQ(SelectSet(r.Set, 1), 0);
    ASSERT_EQ(DistanceBetweenImages(r.StartImage, r.EndImage), 0);
    const double pictures = SetLookupResults.DistanceResult / 12.0;
    EXPECT_NEAR(pictures, span, 0.02 * span);
    EXPECT_EQ(r.FRfPost, r.FDiPost);
    EXPECT_EQ(r.TRfPost, r.TDiPost);
    if (i == 0 || RoadSectionTable[size_t(i - 1)].Set != r.Set) continue;
    // The next section of the set starts where this one ends, at most a
    // few pictures before.
    const RoadSectionRecord& before = RoadSectionTable[size_t(i - 1)];
    EXPECT_LE(r.StartImage, before.EndImage);
    EXPECT_GE(r.StartImage, before.EndImage - 3);
    EXPECT_EQ(r.FRfPost, before.TRfPost);
    EXPECT_EQ(Decreasing(r), Decreasing(before));
  }
}

TEST_F(SampleSurvey, SteppingThroughASetTheMilepointNeverTurnsBack) {
  for (int32_t set : {1, 2, 5}) {
    SCOPED_TRACE(Format("set %d", set));
    int32_t first = -1, last = -1;
    bool decreasing = false;
    for (int32_t i = 0; i < RoadSectionCount; ++i) {
      const RoadSectionRecord& r = RoadSectionTable[size_t(i)];
      if (r.Set != set) continue;
      if (first < 0) first = r.StartImage;
      last = r.EndImage;
      decreasing = Decreasing(r);
    }
    ASSERT_GT(last, first);
    ASSERT_EQ(SelectSet(set, 1), 0);
    // The position panel's milepoint of every picture, as it shows it.
    double shown = decreasing ? 1e9 : -1e9;
    int32_t steps = 0, records = 0, lastRecord = -1;
    for (int32_t image = first; image <= last; ++image) {
      if (FindRecordBySetImage(image, set) != 0) continue;
      const int32_t record = FoundRecord;
      const RoadSectionRecord& r = RoadSectionTable[size_t(record)];
      if (DistanceBetweenImages(r.StartImage, image) != 0) continue;
      ComputeMilepointAtDistance(SetLookupResults.DistanceResult / 12.0 / 5280.0, record, 0);
      const double milepoint = std::atof(Format("%.3lf", SetLookupResults.Milepoint1).c_str());
      if (decreasing) EXPECT_LE(milepoint, shown) << "image " << image << ", record " << record + 1;
      else EXPECT_GE(milepoint, shown) << "image " << image << ", record " << record + 1;
      // Within its section's milepoints.
      const double lo = std::min(r.FRfPost, r.TRfPost), hi = std::max(r.FRfPost, r.TRfPost);
      EXPECT_GE(milepoint, std::floor(lo * 1000 + 1e-6) / 1000) << "image " << image;
      EXPECT_LE(milepoint, std::ceil(hi * 1000 - 1e-6) / 1000) << "image " << image;
      shown = milepoint;
      ++steps;
      if (record != lastRecord) ++records;
      lastRecord = record;
    }
    EXPECT_GT(steps, (last - first) * 9 / 10);
    EXPECT_GE(records, 2);
  }
}

TEST_F(SampleSurvey, ReportRowsAgreeWithTheSectionsSavedIri) {
  // The IRI of both wheel paths saved into every section by the sensor
  // update, from the sample's IRI index files.
  InitOptionSettings();
  ASSERT_TRUE(LoadSampleDatabase());  // the paths again, after the options' defaults
  const SensorSettings savedSensors = SensorOptions;
  SensorOptions.databaseSensorUpdateIRILWP = SensorOptions.databaseSensorUpdateIRIRWP = 1;
  StartErrorLog();
  CurrentRecord = 0;
  SelectionEndRecord = RoadSectionCount - 1;
  UpdateDbSensorResults(1);
  SensorOptions = savedSensors;

  // The report of the README: both IRIs every 20 ft, with the milepoints.
  const ReportSettings savedReport = ReportOptions;
  ReportOptions = ReportSettings{};
  auto& s = SensorReportSelection;
  s.intervalFeet = 20.0;
  s.iriLwp = s.iriRwp = 1;
  s.referencePosts = 1;
  auto& o = FieldExportOptions;
  const int32_t savedExport[7] = {o.delimiter, o.leading, o.trailing, o.returnChr, o.newlineChr, o.includeLineNum,
                                  o.exportFieldTitles};
  o.delimiter = ',';
  o.leading = o.trailing = 0;
  o.returnChr = 0;
  o.newlineChr = 1;
  o.includeLineNum = 0;
  o.exportFieldTitles = 0;
  const int32_t savedMarked = MarkedFieldCount;
  MarkedFieldCount = 0;
  InitFieldCaptions();
  ColumnWidths[68] = ColumnWidths[69] = 7;

  int checked = 0;
  for (int32_t i = 0; i < RoadSectionCount; ++i) {
    const RoadSectionRecord r = RoadSectionTable[size_t(i)];
    if (r.Set != 1 && r.Set != 2) continue;
    SCOPED_TRACE(Format("record %d", i + 1));
    FileDialogPath = folder_->path() + Format("report%d.txt", i + 1);
    CurrentRecord = SelectionEndRecord = i;
    BeginSensorReportRun(SensorReportMode::kSave);
    int steps = 0;
    while (AdvanceSensorReport() == 0 && steps < 100000) ++steps;
    ASSERT_GT(steps, 50) << "the report ran no interval";
    std::istringstream rows(kvtest::ReadFile(FileDialogPath));
    std::string row;
    double sumL = 0, sumR = 0, length = 0;
    int rowCount = 0;
    std::string end;  // the last row's end, as printed
    double last = 0.0;
    while (std::getline(rows, row)) {
      std::vector<std::string> f;
      std::istringstream fields(row);
      for (std::string field; std::getline(fields, field, ',');) f.push_back(field);
      ASSERT_GE(f.size(), 4u) << row;
      const double from = std::atof(f[0].c_str()), to = std::atof(f[1].c_str());
      // Each row starts where the one before it ended, the first at the From.
      if (rowCount == 0) EXPECT_NEAR(from, r.FRfPost, 0.00051) << row;
      else EXPECT_EQ(f[0], end) << row;
      end = f[1];
      last = to;
      ++rowCount;
      if (f[2].find("NA") != std::string::npos || f[3].find("NA") != std::string::npos) continue;
      const double feet = std::fabs(to - from) * 5280.0;
      sumL += std::atof(f[2].c_str()) * feet;
      sumR += std::atof(f[3].c_str()) * feet;
      length += feet;
    }
    EXPECT_GT(rowCount, 50);
    EXPECT_NEAR(last, r.TRfPost, 0.00051);
    // The sections without IRI (the work zone, those without valid
    // roughness) are left to the tests of their own.
    if (length < 0.9 * SpanFeet(r)) continue;
    EXPECT_NEAR(sumL / length, r.IriLeft, 0.02 * r.IriLeft + 1.0);
    EXPECT_NEAR(sumR / length, r.IriRight, 0.02 * r.IriRight + 1.0);
    ++checked;
  }
  EXPECT_GE(checked, 25);
  ReportOptions = savedReport;
  int32_t* exported[7] = {&o.delimiter, &o.leading, &o.trailing, &o.returnChr, &o.newlineChr, &o.includeLineNum,
                          &o.exportFieldTitles};
  for (int k = 0; k < 7; ++k) *exported[k] = savedExport[k];
  MarkedFieldCount = savedMarked;
}

TEST_F(SampleSurvey, ShapeLayersCarryTheirCoordinateSystem) {
  // WGS 84 degrees, in the words the program's own shape export writes.
  for (const char* layer : {"roads", "boundary"}) {
    SCOPED_TRACE(layer);
    EXPECT_EQ(kvtest::ReadFile(DataPath + layer + ".prj"), std::string(kWgs84Reference));
  }
}

// The samples list as the sample's options open it after a start (which
// gives every column the width 8): the print configuration they name widens
// the image columns to a whole time code and their names.
TEST_F(SampleSurvey, TheSamplesListOpensOnWholeTimeCodes) {
  std::istringstream options(kvtest::ReadFile(DataPath + "../option32.dat"));
  std::vector<std::string> values;
  for (std::string v; options >> v;) values.push_back(v);
  ASSERT_GT(values.size(), 3686u);
  const auto widths = SamplesColumnWidths;
  const std::string kept = RoadDbOptions.lastSamplesPrintConfigurationFile;
  RoadDbOptions.lastSamplesPrintConfigurationFile = values[3686];
  SamplesColumnWidths.fill(8);
  SamplesPrintConfigLoaded = 0;
  CurrentSet = 1;
  ASSERT_EQ(OpenSamplesWindow(), 0);
  const RecordListModel& m = SamplesList().Model();
  ASSERT_GE(SampleTable.size(), 1u);
  for (int column : {kSampleStart, kSampleEnd}) {
    SCOPED_TRACE(column);
    const int w = m.width(column);
    EXPECT_NE(FitToWidth(m.title(column), w).find(column == kSampleStart ? "Start Image" : "End Image"),
              std::string::npos)
        << "[" << FitToWidth(m.title(column), w) << "]";
    FormatTimeCode(column == kSampleStart ? SampleTable[0].startImage : SampleTable[0].endImage);
    const std::string whole = TimeCodeText;
    EXPECT_NE(m.cell(0, column, w).find(whole), std::string::npos) << "[" << m.cell(0, column, w) << "]";
  }
  CloseSamplesWindow();
  SamplesPrintConfigLoaded = 0;
  SamplesColumnWidths = widths;
  RoadDbOptions.lastSamplesPrintConfigurationFile = kept;
}

}  // namespace
