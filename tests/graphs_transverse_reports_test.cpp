// The transverse profile reports: their lines built from known values, and
// whole runs over a small rut_ino of set 1 compared with golden files.
#include "app/main_window.h"
#include "distress/services.h"
#include "sensors/rut_measure.h"
#include "graphs/services.h"
#include "graphs/settings.h"
#include "sensors/transverse_profile.h"
#include "graphs/transverse_reports.h"
#include "graphs/transverse_text_batch.h"
#include "platform/files.h"
#include "platform/script.h"
#include "platform/text.h"
#include "platform/timers.h"
#include "roaddb/field_export.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "roaddb/timecode.h"
#include "setdata/services.h"
#include "shell/error_log.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/settings.h"
#include "shell/status_window.h"
#include "test_util.h"
#include "viewer/entry_dialogs.h"
#include "viewer/settings.h"

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <vector>

using namespace kv;

namespace {

// The export line's options of ID_IMP_EXP_FIELDS.
void SetLineFormat(char delimiter, int leading, int trailing, int returnChr, int newlineChr, int lineNumbers,
                   int titles) {
  // The members are assigned through a const reference, so FieldExportOptions has to hold
  // references or other members that stay writable through const. The tests show that newlineChr
  // alone ends a line with \r\n and returnChr alone with \r.
  const auto& o = FieldExportOptions;
  o.delimiter = uint8_t(delimiter);
  o.leading = leading;
  o.trailing = trailing;
  o.returnChr = returnChr;
  o.newlineChr = newlineChr;
  o.includeLineNum = lineNumbers;
  o.exportFieldTitles = titles;
}

// Keeps copies of the globals the reports read and puts them back in TearDown, so a test may
// change units, marked fields, records or export options freely. Derived fixtures call this SetUp
// first and this TearDown last. A test that changes a further global has to add it to both lists.
class InoReportState : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    savedTable_ = RoadSectionTable;
    savedCount_ = RoadSectionCount;
    savedCurrent_ = CurrentRecord;
    savedEnd_ = SelectionEndRecord;
    savedMarked_ = MarkedFieldList;
    savedMarkedCount_ = MarkedFieldCount;
    savedWidths_ = ColumnWidths;
    savedCaptions_ = FieldCaptions;
    savedNames_ = DistressTypeNames;
    savedMetric_ = MetricUnits;
    savedGraph_ = GraphOptions;
    savedImages_ = ImageDistanceTable;
    savedImageCount_ = ImageDistanceCount;
    savedData_ = DataPath;
    savedSetPath_ = SetPath;
    savedSet_ = CurrentSet;
    savedQuiet_ = QuietSetLoad;
    const auto& o = FieldExportOptions;
    // The order matches the arguments of SetLineFormat, because TearDown passes e[0] to e[6]
    // straight back to it.
    savedExport_ = {o.delimiter, o.leading, o.trailing, o.returnChr, o.newlineChr, o.includeLineNum,
                    o.exportFieldTitles};
    // The starting point for each test is feet and miles, eight-character columns and one marked
    // field, so a line begins with "   SH 71" unless a test changes the fields or asks for line
    // numbers.
    MetricUnits = 0;
    ColumnWidths.fill(8);
    FieldCaptions[8] = "Road";
    // Names are cleared first so that only distress type 1 can supply a name to a title line.
    for (auto& n : DistressTypeNames) n.clear();
    DistressTypeNames[1] = "Long Crack";
    MarkedFieldCount = 1;
    MarkedFieldList[0] = 8;  // Road
    SetLineFormat(',', 0, 0, 0, 1, 0, 0);
    // Setting the count to 0 makes AddRecord fill the table from its first entry. The entries
    // themselves stay until they are overwritten, and TearDown restores the whole table.
    RoadSectionCount = 0;
  }
  void TearDown() override {
    // A report that stopped early may leave the progress window open, so it is closed here, before
    // the globals go back.
    if (StatusWindowOpen == 1) CloseProgress();
    RoadSectionTable = savedTable_;
    RoadSectionCount = savedCount_;
    CurrentRecord = savedCurrent_;
    SelectionEndRecord = savedEnd_;
    MarkedFieldList = savedMarked_;
    MarkedFieldCount = savedMarkedCount_;
    ColumnWidths = savedWidths_;
    FieldCaptions = savedCaptions_;
    DistressTypeNames = savedNames_;
    MetricUnits = savedMetric_;
    GraphOptions = savedGraph_;
    ImageDistanceTable = savedImages_;
    ImageDistanceCount = savedImageCount_;
    DataPath = savedData_;
    SetPath = savedSetPath_;
    CurrentSet = savedSet_;
    QuietSetLoad = savedQuiet_;
    const auto& e = savedExport_;
    SetLineFormat(char(e[0]), e[1], e[2], e[3], e[4], e[5], e[6]);
    LoadInoImageIndex(0, 0);
    ScriptedTest::TearDown();
  }
  // Fills the entry at RoadSectionCount and returns its index, which is zero-based while messages
  // number records from 1. The table is indexed, not grown, so it needs room already. Each record
  // runs from 1.0 to 2.0 and from 10.0 to 11.0, which is why the expected lines start at 1.000 and
  // 10.000.
  static int32_t AddRecord(int32_t set, int32_t start, int32_t end, const char* road = "SH 71") {
    RoadSectionRecord& r = RoadSectionTable[size_t(RoadSectionCount)];
    r = RoadSectionRecord{};
    r.Set = set;
    r.StartImage = start;
    r.EndImage = end;
    r.FRfPost = 1.0f;
    r.TRfPost = 2.0f;
    r.FDiPost = 10.0f;
    r.TDiPost = 11.0f;
    r.DD = 'I';
    SetTextMember(r.Road, road);
    return RoadSectionCount++;
  }

  std::vector<RoadSectionRecord> savedTable_;
  int32_t savedCount_ = 0, savedCurrent_ = 0, savedEnd_ = 0, savedMarkedCount_ = 0, savedMetric_ = 0;
  int32_t savedImageCount_ = 0, savedSet_ = 0, savedQuiet_ = 0;
  decltype(MarkedFieldList) savedMarked_;
  decltype(ColumnWidths) savedWidths_;
  decltype(FieldCaptions) savedCaptions_;
  decltype(DistressTypeNames) savedNames_;
  decltype(ImageDistanceTable) savedImages_;
  GraphSettings savedGraph_;
  std::string savedData_, savedSetPath_;
  std::array<int32_t, 7> savedExport_{};
};

// --- Lines from known values.

using InoReportLines = InoReportState;

// Builds a point as a run would hand it over, with both milepoints already worked out at 63360
// inches to the mile: 1320 inches give 1.0208, printed 1.021. The spacing 71.25 and the offset
// depth 0.125 are exact ties in binary. The expected 71.3 and 0.13 therefore require rounding
// halves away from zero; rounding to even would give 71.2 and 0.12.
InoReportPoint Point(double inches, float left, float right, float areaLeft = 0.0f, float areaRight = 0.0f) {
  InoReportPoint p;
  p.inches = inches;
  p.milepoint1 = 1.0 + inches / 63360.0;
  p.milepoint2 = 10.0 + inches / 63360.0;
  p.depth = {left, right};
  p.area = {areaLeft, areaRight};
  p.spacing = 71.25f;
  p.atOffset = {0.125, 0.5};
  return p;
}

// Checks the line text and the write flag separately, because BuildInoReportLine returns the text
// even for a line that the report is to leave out. For kRutDistance both depths must exceed the
// default minimum: 0.2 on the right is refused and 0.21 accepted. The other two kinds are written
// even with -9 on one side.
TEST_F(InoReportLines, EachReportsColumnsAndFilter) {
  AddRecord(1, 100, 200);
  InoReportChoices choices;
  choices.offset = 32.0;
  struct Case {
    InoReportKind kind;
    InoReportPoint point;
    std::string line;
    bool write;
  };
  // The raw rutting offset is in feet, 1320 / 12 = 110.0. The choices' offset of 32.0 appears only
  // in the kRutAtOffset line, followed by the atOffset depths instead of the rut depths.
  const std::vector<Case> cases = {
      {InoReportKind::kRawRutting, Point(1320.0, 0.25f, -9.0f),
       "   SH 71,   110.0,   1.021,  10.021,  0.25, -9.00\r\n", true},
      {InoReportKind::kRutDistance, Point(0.0, 0.25f, 0.2f), "   SH 71,   1.000,  10.000,  0.25,  0.20,  71.3\r\n",
       false},
      {InoReportKind::kRutDistance, Point(0.0, 0.25f, 0.21f), "   SH 71,   1.000,  10.000,  0.25,  0.21,  71.3\r\n",
       true},
      {InoReportKind::kRutAtOffset, Point(0.0, 0.25f, -9.0f), "   SH 71,   1.000,  10.000,  32.0,  0.13,  0.50\r\n",
       true},
  };
  for (const Case& c : cases) {
    InoReportCounters counters;
    // Starts as the opposite of the expected flag, so the call must set it in both directions to
    // pass.
    bool write = !c.write;
    EXPECT_EQ(BuildInoReportLine(c.kind, 0, c.point, choices, counters, write), c.line);
    EXPECT_EQ(write, c.write) << c.line;
    // The line number advances for a refused line too, which is why numbers in a report can have
    // gaps.
    EXPECT_EQ(counters.lines, 1);
  }
  // Metres for the raw rutting offset.
  MetricUnits = 1;
  // Only the offset converts here, 1320 x 0.0254 = 33.5 m. The milepoints print as passed in, so
  // their change to kilometres has to happen before this call, as the whole runs show with 1.609
  // for mile 1.
  InoReportCounters counters;
  bool write = false;
  EXPECT_EQ(BuildInoReportLine(InoReportKind::kRawRutting, 0, Point(1320.0, 0.25f, 0.5f), choices, counters, write),
            "   SH 71,    33.5,   1.021,  10.021,  0.25,  0.50\r\n");
}

// Each volume is the rut area times the distance since the previous profile, divided by 1728 for
// cubic feet. The last three columns are the running left sum, right sum and their total.
TEST_F(InoReportLines, VolumesStepFromTheRecordsPreviousProfile) {
  AddRecord(1, 100, 200);
  MarkedFieldCount = 0;
  SetLineFormat(',', 0, 0, 0, 1, 1, 0);
  InoReportChoices choices;
  InoReportCounters counters;
  // After StartRecord the first step is measured from 0 inches, so the point at 120 inches has a
  // step of 120.
  counters.StartRecord();
  bool write = false;
  // 120 in at 2 in2 left: 240 / 1728 cubic feet.
  EXPECT_EQ(BuildInoReportLine(InoReportKind::kVolumes, 0, Point(120.0, 0.3f, -9.0f, 2.0f), choices, counters, write),
            "    1,   1.002,  10.002,   0.30,  -9.00,    0.1,    0.0,    0.1,    0.0,    0.1\r\n");
  EXPECT_TRUE(write);
  // Both volumes 0: not written, yet the line number and the previous
  // distance move on.
  EXPECT_EQ(BuildInoReportLine(InoReportKind::kVolumes, 0, Point(240.0, -9.0f, -9.0f), choices, counters, write),
            "    2,   1.004,  10.004,  -9.00,  -9.00,    0.0,    0.0,    0.1,    0.0,    0.1\r\n");
  EXPECT_FALSE(write);
  // The step is 1104 - 240 = 864 inches, giving 864 x 2 / 1728 = 1.0 and 864 x 4 / 1728 = 2.0. Had
  // the unwritten line left the previous distance at 120, the left volume would be 1.1. The left
  // sum is 0.139 + 1.0, printed 1.1, and the total 3.139, printed 3.1.
  EXPECT_EQ(
      BuildInoReportLine(InoReportKind::kVolumes, 0, Point(1104.0, 0.3f, 0.3f, 2.0f, 4.0f), choices, counters, write),
      "    3,   1.017,  10.017,   0.30,   0.30,    1.0,    2.0,    1.1,    2.0,    3.1\r\n");
  EXPECT_TRUE(write);
  EXPECT_EQ(counters.lines, 3);
  EXPECT_DOUBLE_EQ(counters.previousInches, 1104.0);
  EXPECT_EQ(Format("%7.1lf", InoRutVolume(120.0, 2.0)), "    0.1");
}

// Each Build...Header call replaces InoReportTitleLine as a whole, so the results can be compared
// one after another. The metric switch changes the offset and distance headings, not the rut
// headings.
TEST_F(InoReportLines, TitleLines) {
  // Leading and trailing delimiters, line numbers, a distress type's name
  // for the first field of its block; carriage return alone.
  MarkedFieldCount = 2;
  MarkedFieldList[1] = 143;  // the first field of distress type 1
  // The title takes the column width of its field: "Long Crack" has ten characters and is padded
  // on the left to twelve.
  ColumnWidths[143] = 12;
  SetLineFormat(';', 1, 1, 1, 0, 1, 1);
  BuildRutDistanceHeader();
  EXPECT_EQ(InoReportTitleLine, "; Line;    Road;  Long Crack;Mile-Pnt;Dist(mi);RutLwp;RutRwp;DBR.in;\r");
  MetricUnits = 1;
  SetLineFormat(',', 0, 0, 0, 1, 0, 1);
  MarkedFieldCount = 0;
  BuildInoRuttingHeader();
  EXPECT_EQ(InoReportTitleLine, "Offset(mt),Km-Point,Dist(Km),RutLwp,RutRwp\r\n");
  MetricUnits = 0;
  BuildInoVolumesHeader();
  EXPECT_EQ(InoReportTitleLine,
            "Mile-Pnt,Dist(mi),RutL in,RutR in,VolL cf,VolR cf,AccL cf,AccR cf,Acc  cf\r\n");
  BuildRutAtOffsetHeader();
  EXPECT_EQ(InoReportTitleLine, "Mile-Pnt,Dist(mi),Offset,RutLWP,RutRWP\r\n");
  // The fields stop once the title passes 900 characters: 101 fields of 9.
  MarkedFieldCount = 200;
  // Every marked field is "Road", so the length of the title depends only on how many fields were
  // added.
  for (int i = 0; i < 200; ++i) MarkedFieldList[size_t(i)] = 8;
  BuildRutAtOffsetHeader();
  // The first field adds 8 characters and each further one 9. After 100 fields the text has 899
  // characters, which does not pass 900, so the 101st still goes in and brings it to 908. The
  // report's own headings follow in full after the cut.
  EXPECT_EQ(InoReportTitleLine, [] {
    std::string t = "    Road";
    for (int i = 1; i < 101; ++i) t += ",    Road";
    return t + ",Mile-Pnt,Dist(mi),Offset,RutLWP,RutRWP\r\n";
  }());
}

// --- Whole runs over a rut_ino.

constexpr double kStep = 3.125;

// Samples f at x = -1000, -996.875 and so on, in millimetres. The sign is turned because f gives
// heights, with a rut below 0, while the stored z grows downward: a height of -10 becomes z = 10.
InoSideProfile GraphsTransverseReportsHalf(const std::function<double(double)>& f) {
  InoSideProfile s;
  s.count = kInoSidePoints;
  for (int k = 0; k < kInoSidePoints; ++k) {
    const double x = -1000.0 + kStep * k;
    s.points[size_t(k)] = {float(x), float(-f(x))};
  }
  return s;
}
// Returns the height of a parabolic rut of depth d, centred at c and reaching w to either side. At
// x = c the result is -d, at half the reach it is -0.75 d, and from the edge outward it is 0, so
// the surface around the rut is level.
std::function<double(double)> GraphsTransverseReportsRut(double d, double w, double c) {
  return [=](double x) {
    const double u = (x - c) / w;
    return std::fabs(u) < 1.0 ? -d * (1.0 - u * u) : 0.0;
  };
}
// Packs two sides into one record, with coordinates as whole thousandths of a millimetre: x =
// -996.875 is stored as -996875. Rounding with lround rather than truncating keeps negative and
// positive values equally exact. A side without points leaves its count at 0, which the reports
// print as -9.00.
RutInoRecord GraphsTransverseReportsRecordOf(int32_t image, const InoSideProfile& left, const InoSideProfile& right) {
  RutInoRecord r;
  r.image = image;
  r.status[0] = r.status[1] = 1000;
  const InoSideProfile* sides[2] = {&left, &right};
  for (size_t s = 0; s < 2; ++s) {
    r.count[s] = sides[s]->count;
    for (int i = 0; i < sides[s]->count; ++i) {
      r.x[s][size_t(i)] = int32_t(std::lround(sides[s]->points[size_t(i)].x * 1000.0));
      r.z[s][size_t(i)] = int32_t(std::lround(sides[s]->points[size_t(i)].z * 1000.0));
    }
  }
  return r;
}

// The sets the fake was asked to select, in order. InoReportRun clears it in SetUp, so a test can
// show that no selection took place.
std::vector<int32_t> GraphsTransverseReportsSelections;
// Stands in for Program.selectSet. Only set 1 succeeds; another set returns 1 and leaves
// CurrentSet as it was.
int GraphsTransverseReportsFakeSelectSet(int32_t set, int32_t) {
  GraphsTransverseReportsSelections.push_back(set);
  if (set != 1) return 1;
  CurrentSet = set;
  return 0;
}

// Sets up a temporary folder with a four-profile rut_ino, an image distance table and three
// records. Run drives one report through its dialogs and hands back the file it wrote.
class InoReportRun : public InoReportState {
 protected:
  void SetUp() override {
    InoReportState::SetUp();
    // The paths must point to the temporary folder before RutInoPath is used and before the error
    // log starts, since both files belong to the test.
    DataPath = SetPath = dir_.path();
    ::mkdir((dir_.path() + "1").c_str(), 0777);
    savedSelect_ = Program.selectSet;
    Program.selectSet = GraphsTransverseReportsFakeSelectSet;
    GraphsTransverseReportsSelections.clear();
    // Set 1 is already current, so reports over its records have no need to call the select hook.
    CurrentSet = 1;
    QuietSetLoad = 1;
    GraphOptions.transverseProfileOffsetFromCentreLaneInches = 32.0;
    GraphOptions.transverseProfileGraphOptionsMetric = 0;
    LoadInoImageIndex(0, 0);
    // Profiles at 100, 110, 120 (no rut on the right) and 130; images 12 in apart.
    const InoSideProfile left = GraphsTransverseReportsHalf(GraphsTransverseReportsRut(10.0, 150.0, -300.0));
    const InoSideProfile right = GraphsTransverseReportsHalf(GraphsTransverseReportsRut(20.0, 150.0, 300.0));
    const InoSideProfile none;  // no point: no rut
    std::string bytes;
    for (const RutInoRecord& r :
         {GraphsTransverseReportsRecordOf(100, left, right), GraphsTransverseReportsRecordOf(110, left, right), GraphsTransverseReportsRecordOf(120, left, none), GraphsTransverseReportsRecordOf(130, right, left)})
      bytes += EncodeRutInoRecord(r);
    kvtest::WriteFile(RutInoPath(1), bytes);
    ImageDistanceCount = 0;
    // With 12 inches per image, profile 110 lies 120 inches, or 10 feet, after the start of record
    // 1. Profile 130 lies 60 inches, or 5 feet, after image 125.
    for (int32_t image = 90; image <= 160; ++image)
      ImageDistanceTable[size_t(ImageDistanceCount++)] = {image, (image - 90) * 12};
    AddRecord(1, 100, 124, "SH 71");  // profiles 100, 110, 120
    AddRecord(1, 50, 60, "FM 20");    // before every profile: no line, no log entry
    AddRecord(1, 125, 150, "US 90");  // profile 130, then past the last one
    CurrentRecord = 0;
    SelectionEndRecord = 2;
    // Started last, once DataPath is in place, because ErrorLog() reads Errors.txt from there.
    StartErrorLog();
  }
  void TearDown() override {
    // The hook goes back first, then the base class restores the globals.
    Program.selectSet = savedSelect_;
    InoReportState::TearDown();
  }
  std::string ErrorLog() { return kvtest::ReadFile(DataPath + "Errors.txt"); }
  // Queues the answers in the order the dialogs open: the report's own question comes before the
  // field dialog, whose answer is added here. The report must return 0, so runs that are cancelled
  // or refused call the report function directly.
  std::string Run(int (*report)(const std::string&), std::vector<std::string> answers = {}) {
    for (const std::string& a : answers) script::Push(a);
    script::Push("PRESS 1");  // ID_IMP_EXP_FIELDS
    const std::string path = dir_.path() + "report.txt";
    EXPECT_EQ(report(path), 0);
    return kvtest::ReadFile(path);
  }
  kvtest::TempDir dir_;
  decltype(Program.selectSet) savedSelect_ = nullptr;
};

// Record 1 yields the profiles at 100, 110 and 120 and stops there, as the next one, 130, lies
// past its end at 124. The missing right rut at 120 is still written, as -9.00.
TEST_F(InoReportRun, RawRuttingGoldenFiles) {
  EXPECT_EQ(Run(ReportInoRawRutting),
            "   SH 71,     0.0,   1.000,  10.000,  0.39,  0.79\r\n"
            "   SH 71,    10.0,   1.002,  10.002,  0.39,  0.79\r\n"
            "   SH 71,    20.0,   1.004,  10.004,  0.39, -9.00\r\n"
            "   US 90,     5.0,   1.001,  10.001,  0.79,  0.39\r\n");
  // Time codes count 30 images to a second, so 00:00:05:00 is image 150, the end of the third
  // record. The second record adds nothing to the log.
  EXPECT_EQ(ErrorLog(), "ERROR. Can't find rutting data for 00:00:05:00 set 1\r\n");
  // Titles, line numbers, metric units.
  SetLineFormat(',', 0, 0, 0, 1, 1, 1);
  // Offsets become metres and milepoints kilometres: 10 feet print as 3.0 and mile 1.0 as 1.609.
  // The rut depths stay in inches. Line numbers run on from one record to the next.
  MetricUnits = 1;
  EXPECT_EQ(Run(ReportInoRawRutting),
            " Line,    Road,Offset(mt),Km-Point,Dist(Km),RutLwp,RutRwp\r\n"
            "    1,   SH 71,     0.0,   1.609,  16.093,  0.39,  0.79\r\n"
            "    2,   SH 71,     3.0,   1.612,  16.097,  0.39,  0.79\r\n"
            "    3,   SH 71,     6.1,   1.615,  16.100,  0.39, -9.00\r\n"
            "    4,   US 90,     1.5,   1.611,  16.095,  0.79,  0.39\r\n");
  EXPECT_TRUE(GraphsTransverseReportsSelections.empty());
}

// Numbers start at 2 because the profile at image 100 has a step of 0 inches and so no volume; it
// is counted but not written. A parabola 10 mm deep and 300 mm wide has 2000 mm2, about 3.1 square
// inches, and over 120 inches that gives 0.2 cubic feet. The sums start again with US 90. The
// total 0.9 comes from unrounded sums, 0.43 + 0.43, not from the printed 0.4 and 0.4.
TEST_F(InoReportRun, VolumesGoldenFile) {
  SetLineFormat(',', 0, 0, 0, 1, 1, 1);
  EXPECT_EQ(Run(ReportInoVolumes),
            " Line,    Road,Mile-Pnt,Dist(mi),RutL in,RutR in,VolL cf,VolR cf,AccL cf,AccR cf,Acc  cf\r\n"
            "    2,   SH 71,   1.002,  10.002,   0.39,   0.79,    0.2,    0.4,    0.2,    0.4,    0.6\r\n"
            "    3,   SH 71,   1.004,  10.004,   0.39,  -9.00,    0.2,    0.0,    0.4,    0.4,    0.9\r\n"
            "    4,   US 90,   1.001,  10.001,   0.79,   0.39,    0.2,    0.1,    0.2,    0.1,    0.3\r\n");
}

TEST_F(InoReportRun, DistanceBetweenRutsAsksItsMinimum) {
  // 0.39 is not above 0.4; a side without a rut never is.
  EXPECT_EQ(Run(ReportRutDistance, {"SET 1252 0.4", "PRESS 1"}), "");
  // The profile at image 120 drops out for want of a right rut. The distances are about 1400 and
  // 2600 mm, which fits 2000 mm less the right centre's x minus the left one's: 2000 - 600 for
  // ruts at -300 and 300, and 2000 + 600 for the swapped profile.
  EXPECT_EQ(Run(ReportRutDistance, {"SET 1252 0.3", "PRESS 1"}),
            "   SH 71,   1.000,  10.000,  0.39,  0.79,  55.1\r\n"
            "   SH 71,   1.002,  10.002,  0.39,  0.79,  55.1\r\n"
            "   US 90,   1.001,  10.001,  0.79,  0.39, 102.4\r\n");
  EXPECT_EQ(EnterFeetValue, 0.3);
  script::Push("PRESS 1");  // 0.2 offered
  // Three lines of 49 characters each, the \r\n included. The first PRESS 1 accepts the question
  // and the one Run adds accepts the field dialog.
  EXPECT_EQ(Run(ReportRutDistance).size(), 3 * 49u);
  // Cancel: an empty file, no field dialog.
  script::Push("PRESS 2");
  const std::string path = dir_.path() + "cancelled.txt";
  EXPECT_EQ(ReportRutDistance(path), 0);
  EXPECT_EQ(kvtest::ReadFile(path), "");
}

// An accepted offset is stored and printed in each line; a refused one leaves the stored value
// alone. 10.0 is accepted and 9.9 refused, which places the lower limit between them.
TEST_F(InoReportRun, TheOffsetQuestionKeepsTheOffsetItRefuses) {
  SetLineFormat(',', 0, 0, 0, 1, 0, 1);
  MarkedFieldCount = 0;
  for (double offset : {10.0, 60.0}) {
    const std::string text = Run(ReportRutAtOffset, {Format("SET 1252 %.1f", offset), "PRESS 1"});
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), "Mile-Pnt,Dist(mi),Offset,RutLWP,RutRWP\r\n");
    EXPECT_NE(text.find(Format(",%6.1f,", offset)), std::string::npos) << text;
    EXPECT_EQ(CenterlaneOffsetRef(), offset);
  }
  // Set to a value other than the two just accepted, so the check after the refusal can tell
  // whether 9.9 or an earlier answer got through.
  CenterlaneOffsetRef() = 32.0;
  script::Push("SET 1252 9.9");
  script::Push("PRESS 1");
  // No answer is queued for the field dialog, as the refusal has to end the report before it
  // opens. The file exists by then but stays empty.
  EXPECT_EQ(ReportRutAtOffset(dir_.path() + "refused.txt"), 1);
  ASSERT_FALSE(script::Messages().empty());
  EXPECT_EQ(script::Messages().back(), "|ERROR. Invalid value 9.9. Try Again");
  EXPECT_EQ(CenterlaneOffsetRef(), 32.0);
  EXPECT_EQ(kvtest::ReadFile(dir_.path() + "refused.txt"), "");
}

// The title is held back until there is a first line to write, so a run without lines leaves an
// empty file even with titles switched on.
TEST_F(InoReportRun, TitlesWithoutLinesLeaveTheFileEmptyAndTheFieldDialogCanCancel) {
  SetLineFormat(',', 0, 0, 0, 1, 0, 1);
  CurrentRecord = SelectionEndRecord = 1;  // the record before every profile
  EXPECT_EQ(Run(ReportInoRawRutting), "");
  EXPECT_EQ(ErrorLog(), "");
  script::Push("PRESS 2");
  EXPECT_EQ(ReportInoVolumes(dir_.path() + "x.txt"), 1);
  // A file that cannot be created: a line in the error log.
  EXPECT_EQ(ReportInoVolumes(dir_.path() + "no/such/folder/x.txt"), 1);
  EXPECT_NE(ErrorLog().find("ERROR. Cant open " + dir_.path() + "no/such/folder/x.txt"), std::string::npos);
}

// The Sensor menu's commands: the save dialog, the field dialog, the
// questions, and the error log warning once at the end.
TEST_F(InoReportRun, TheSensorMenuCommandsWriteTheirReports) {
  struct Case {
    int command;
    std::vector<std::string> questions;
    std::string firstLine;
  };
  const std::vector<Case> cases = {
      {40273, {}, "   SH 71,     0.0,   1.000,  10.000,  0.39,  0.79\r\n"},
      {40285, {}, "   SH 71,   1.002,  10.002,   0.39,   0.79,    0.2,    0.4,    0.2,    0.4,    0.6\r\n"},
      {40288, {"PRESS 1"}, "   SH 71,   1.000,  10.000,  0.39,  0.79,  55.1\r\n"},
      {40289, {"SET 1252 40", "PRESS 1"}, "   SH 71,   1.000,  10.000,  40.0,"},
  };
  for (const Case& c : cases) {
    const std::string path = dir_.path() + Format("command%d.txt", c.command);
    script::ClearMessages();
    // The save dialog takes the first answer, then come the report's questions and last the field
    // dialog. A different order would hand an answer to the wrong dialog.
    script::Push("FILE " + path);
    for (const std::string& q : c.questions) script::Push(q);
    script::Push("PRESS 1");
    MainWindowCommand(c.command);
    const std::string text = kvtest::ReadFile(path);
    EXPECT_EQ(text.substr(0, c.firstLine.size()), c.firstLine) << c.command;
    // The record past the last profile: one line in a fresh log, one warning.
    EXPECT_EQ(ErrorLog(), "ERROR. Can't find rutting data for 00:00:05:00 set 1\r\n") << c.command;
    EXPECT_EQ(script::Messages(),
              std::vector<std::string>{"|WARNING. Errors found. Read " + DataPath + "Errors.txt for details."})
        << c.command;
  }
}

// --- The text batch.

class InoTextBatchRun : public InoReportState {
 protected:
  void SetUp() override {
    InoReportState::SetUp();
    DataPath = SetPath = dir_.path();
    savedSelect_ = Program.selectSet;
    Program.selectSet = GraphsTransverseReportsFakeSelectSet;
    CurrentSet = 1;
    savedLog_ = ImageLogTables[0];
    savedFolder_ = CameraImageFolder[0];
    savedShown_ = CameraShown;
    savedTexts_ = InoRutTexts;
    savedWindow_ = InoGraphWindowOpen;
    // Images 1000 to 1290 fall in minute 0, since a minute holds 1800 images. Image 1800 is the
    // first of minute 1, whose folder is not made, so saving there fails.
    CameraImageFolder[0] = dir_.path() + "cam1/";
    for (const char* folder : {"cam1", "cam1/1", "cam1/1/0"}) ::mkdir((dir_.path() + folder).c_str(), 0777);
    ImageLogTables[0] = ImageLogTable{};
    // Two records of ten log images, and a third in minute folder 1, which is missing.
    for (int32_t image = 1000; image < 1100; image += 10) ImageLogTables[0].entries.push_back({image});
    for (int32_t image = 1200; image < 1300; image += 10) ImageLogTables[0].entries.push_back({image});
    for (int32_t image = 1800; image < 1803; ++image) ImageLogTables[0].entries.push_back({image});
    ImageLogTables[0].count = int32_t(ImageLogTables[0].entries.size());
    AddRecord(1, 1000, 1095);
    AddRecord(1, 1200, 1290);
    AddRecord(1, 1800, 1802);
    CurrentRecord = 0;
    SelectionEndRecord = 1;
    InoRutTexts = {"0.42", "NA"};
    // i / 10 is an integer division, so each group of ten points shares a step of 0.5 while the
    // last digit adds 0.00 to 0.09. The mean of group k is 1.045 + 0.5 k, which gives 1.045 for
    // the first group and 64.545 for group 127.
    for (int i = 0; i < 1280; ++i) TransverseDisplayProfile[size_t(i)] = 1.0 + i / 10 * 0.5 + (i % 10) * 0.01;
  }
  void TearDown() override {
    Program.selectSet = savedSelect_;
    ImageLogTables[0] = savedLog_;
    CameraImageFolder[0] = savedFolder_;
    CameraShown = savedShown_;
    InoRutTexts = savedTexts_;
    InoGraphWindowOpen = savedWindow_;
    // Resets the batch so that a test which failed midway does not leave it marked as running for
    // the next one.
    InoTextBatch = InoTextBatchValues{};
    InoReportState::TearDown();
  }
  // Runs the started batch tick by tick to its end.
  void RunToTheEnd() {
    // The limit of 100 steps turns a batch that does not finish into a failed check below instead
    // of an endless loop.
    for (int tick = 0; tick < 100 && InoTextBatch.running == 1; ++tick) {
      ConvertInoGraphsToTxtStep();
      // The next step at once.
      if (InoTextBatch.running == 1) EXPECT_EQ(TimerInterval(MainWindowHandle, 34), 0);
    }
    // Timer 34 drives the steps in the program. Here they are called by hand, so the timer is
    // removed to keep it from firing after the test.
    KillTimer(MainWindowHandle, 34);
    EXPECT_EQ(InoTextBatch.running, 0);
  }
  std::string ErrorFile() { return kvtest::ReadFile(DataPath + "Convert_INO_Graph_to_TXT.err"); }
  kvtest::TempDir dir_;
  decltype(Program.selectSet) savedSelect_ = nullptr;
  ImageLogTable savedLog_;
  std::string savedFolder_;
  decltype(CameraShown) savedShown_{};
  decltype(InoRutTexts) savedTexts_;
  int32_t savedWindow_ = 0;
};

// The total in the message is one lower than the number of images for each record: 9 + 9 = 18 for
// twenty files.
TEST_F(InoTextBatchRun, TwoRecordsOfTenImagesWriteTwentyFilesAndCountEighteen) {
  ASSERT_EQ(ConvertInoGraphsToTxt(), 0);
  RunToTheEnd();
  EXPECT_EQ(script::Messages(),
            std::vector<std::string>{"|NOTE: Creation of INO Graphs to TXT Complete. Total=18 Erros=0 "});
  // Beside each camera 1 JPEG, its name with "B.txt".
  const std::string jpeg = ImageFilePath(0, 1, 1000);
  ASSERT_EQ(jpeg.substr(jpeg.size() - 5), "1.jpg");
  EXPECT_EQ(InoProfileTextPath(1, 1000), jpeg.substr(0, jpeg.size() - 5) + "B.txt");
  int files = 0;
  // Tries thirty images, including 1100 to 1190, which are in neither the log nor a record.
  // Finding exactly twenty files shows that nothing was written for those.
  for (int32_t image = 1000; image < 1300; image += 10) files += std::filesystem::exists(InoProfileTextPath(1, image));
  EXPECT_EQ(files, 20);
  const std::string text = kvtest::ReadFile(InoProfileTextPath(1, 1210));
  // One line for the two rut texts and 128 for the means of the 1280 display points, ten at a
  // time.
  ASSERT_EQ(std::count(text.begin(), text.end(), '\n'), 129);
  EXPECT_EQ(text.substr(0, text.find("\r\n") + 2), "0.42,NA\r\n");
  // Line 2 + k: k and the mean of display points 10k .. 10k + 9.
  EXPECT_NE(text.find("\r\n0.000000,1.045000\r\n1.000000,1.545000\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\n127.000000,64.545000\r\n"), std::string::npos);
  EXPECT_EQ(ErrorFile(), "");
}

// Starts at the second record, with ten images, and goes on to the third, with three that cannot
// be saved. Images that fail still count towards the total, again less one per record: 9 + 2 = 11.
TEST_F(InoTextBatchRun, AMissingMinuteFolderIsAnErrorLineAndTheRunGoesOn) {
  SelectionEndRecord = 2;
  CurrentRecord = 1;
  ASSERT_EQ(ConvertInoGraphsToTxt(), 0);
  RunToTheEnd();
  EXPECT_EQ(script::Messages(), (std::vector<std::string>{
                                    "|NOTE: Creation of INO Graphs to TXT Complete. Total=11 Erros=3 ",
                                    "|Check file " + DataPath + "Convert_INO_Graph_to_TXT.err"}));
  const std::string errors = ErrorFile();
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 3);
  // The record number in the error line is one-based, so index 2 appears as Record 3. There is one
  // such line for each of the three images.
  EXPECT_EQ(errors.substr(0, errors.find("\r\n")),
            "ERROR. Cant Save Graph Data for " + TimeCodeOf(1800) + " Record 3 File " + InoProfileTextPath(1, 1800) +
                " ");
  EXPECT_TRUE(std::filesystem::exists(InoProfileTextPath(1, 1290)));
}

// The checks come in a fixed order: the graph window, then camera 1, then the question. Only the
// third call gets as far as asking, so only one answer is queued. Answering no leaves the batch
// unstarted and writes no file.
TEST_F(InoTextBatchRun, TheCommandRefusesWithoutTheWindowOrCameraOne) {
  InoGraphWindowOpen = 0;
  CameraShown[0] = 1;
  MainWindowCommand(40348);
  InoGraphWindowOpen = 1;
  CameraShown[0] = 0;
  MainWindowCommand(40348);
  CameraShown[0] = 1;
  script::Push("ANSWER NO");
  MainWindowCommand(40348);
  EXPECT_EQ(script::Messages(), (std::vector<std::string>{"|ERROR. INO Sensor Graph Must be Open",
                                                          "|ERROR. Perspective Roadway Image 1 Must be Open",
                                                          "|Create INO Graph TXT Files for Rec 1 to Rec 2 ? "}));
  EXPECT_EQ(InoTextBatch.running, 0);
  EXPECT_FALSE(std::filesystem::exists(InoProfileTextPath(1, 1000)));
}

}  // namespace
