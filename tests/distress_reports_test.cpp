// The distress reports: the densities above 100 percent of the marked
// road-section records, printed and deleted, and the detailed distress file
// with one delimited line per feature of each road-section record.
#include "distress/distress_reports.h"
#include "distress/distress_list.h"
#include "distress/field_export.h"
#include "distress/services.h"
#include "platform/files.h"
#include "platform/script.h"
#include "roaddb/db_analysis.h"
#include "roaddb/field_export.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "shell/build_switches.h"
#include "shell/db_messages.h"
#include "shell/error_log.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/printing.h"
#include "shell/settings.h"
#include "shell/status_window.h"
#include "test_util.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

using namespace kv;

namespace {

// --- Densities above 100 percent.

class DensityReport : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    savedTable_ = RoadSectionTable;
    savedCount_ = RoadSectionCount;
    savedCurrent_ = CurrentRecord;
    savedEnd_ = SelectionEndRecord;
    savedNames_ = DistressTypeNames;
    savedData_ = DataPath;
    savedPrinter_ = PrinterData;
    DataPath = dir_.path();
    for (auto& n : DistressTypeNames) n.clear();
    DistressTypeNames[1] = "Long Crack";
    DistressTypeNames[7] = "Alligator Crk";  // 13 characters
    RoadSectionCount = 3;
    for (int32_t i = 0; i < RoadSectionCount; ++i) {
      RoadSectionTable[size_t(i)] = RoadSectionRecord{};
      RoadSectionTable[size_t(i)].Set = 3 + i;
    }
    CurrentRecord = 0;
    SelectionEndRecord = RoadSectionCount - 1;
    DbAnalysisChoices.densityReport = 1;
  }
  void TearDown() override {
    DbAnalysisChoices = DbAnalysisChoiceValues{};
    RoadSectionTable = savedTable_;
    RoadSectionCount = savedCount_;
    CurrentRecord = savedCurrent_;
    SelectionEndRecord = savedEnd_;
    DistressTypeNames = savedNames_;
    DataPath = savedData_;
    PrinterData = savedPrinter_;
    ScriptedTest::TearDown();
  }
  static void Density(int32_t record, int type, int severityField, uint8_t value) {
    RoadSectionTable[size_t(record)].DistressGroups[size_t(type)][size_t(severityField)] = value;
  }

  kvtest::TempDir dir_;
  std::vector<RoadSectionRecord> savedTable_;
  int32_t savedCount_ = 0, savedCurrent_ = 0, savedEnd_ = 0;
  std::array<std::string, kDistressTypes> savedNames_;
  std::string savedData_;
  PrinterLayout savedPrinter_;
};

TEST_F(DensityReport, OnlyDensitiesAbove100GiveALineInTheFormatOfTheirSeverity) {
  Density(0, 1, kGroupDenL, 100);
  EXPECT_EQ(DistressDensityLines(0, 2), "");
  Density(0, 1, kGroupDenL, 101);
  EXPECT_EQ(DistressDensityLines(0, 2),
            "   1 Rec=   1 Set=3 Feature   Long Crack, Severity Low    has density = 101\r");

  // By record, then type, then severity; a long name cut to 12 characters.
  Density(1, 7, kGroupDenS, 255);
  Density(1, 7, kGroupDenM, 120);
  Density(1, 1, kGroupDenH, 150);
  Density(2, 0, kGroupDenM, 99);
  EXPECT_EQ(DistressDensityLines(0, 2),
            "   1 Rec=   1 Set=3 Feature   Long Crack, Severity Low    has density = 101\r"
            "   2 Rec=   2 Set=4 Feature   Long Crack, Severity High   has density = 150\r"
            "   3 Rec=   2 Set=4 Feature Alligator Cr, Severity Medium has density = 120\r"
            "   4 Rec=   2 Set=4 Feature Alligator Cr, Severity Severe has density = 255\r");
  // Only the marked records; the line numbers count the report's lines.
  EXPECT_EQ(DistressDensityLines(1, 1).substr(0, 16), "   1 Rec=   2 Se");
  // A range beyond the table stops at its end.
  EXPECT_EQ(DistressDensityLines(2, 900), "");
}

TEST_F(DensityReport, APrintedReportTakesItsLayoutAndIsDeletedAfterwards) {
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext is not installed";
  Density(1, 1, kGroupDenL, 140);
  CurrentRecord = 1;
  SelectionEndRecord = 2;
  const std::string pdf = dir_.path() + "density.pdf";
  script::Push("PRESS 1");  // Printer Data
  script::Push("PRINTER " + pdf);
  EXPECT_EQ(ReportDistressDensitiesOver100(), 0);
  EXPECT_EQ(PrinterData.title, "Distress Densities over 100% Report.  From Database Record 2 to Record 3");
  EXPECT_EQ(PrinterData.fontHeight, -57);
  EXPECT_EQ(PrinterData.leftMargin, 200);
  EXPECT_EQ(PrinterData.columntitleFlag, 1);
  EXPECT_EQ(PrinterData.foot.rfind("Brellis Services Inc.", 0), 0u);
  EXPECT_FALSE(std::filesystem::exists(DistressDensityReportPath()));
  const std::string txt = dir_.path() + "density.txt";
  ASSERT_EQ(std::system(("pdftotext -layout '" + pdf + "' '" + txt + "'").c_str()), 0);
  const std::string text = kvtest::ReadFile(txt);
  EXPECT_NE(text.find("Long Crack, Severity Low"), std::string::npos);
  EXPECT_NE(text.find("has density = 140"), std::string::npos);
}

TEST_F(DensityReport, CancelledOrEmptyReportsPrintNothingAndLeaveNoFile) {
  Density(0, 1, kGroupDenM, 200);
  // Cancel in Printer Data: no printer is asked for.
  script::Push("PRESS 2");
  EXPECT_EQ(ReportDistressDensitiesOver100(), 0);
  EXPECT_FALSE(std::filesystem::exists(DistressDensityReportPath()));
  // Cancel in the printer choice.
  script::Push("PRESS 1");
  script::Push("PRINTER CANCEL");
  EXPECT_EQ(ReportDistressDensitiesOver100(), 0);
  EXPECT_FALSE(std::filesystem::exists(DistressDensityReportPath()));

  // No density above 100: no dialog (no script line would be taken).
  PrinterData.title = "kept";
  Density(0, 1, kGroupDenM, 100);
  EXPECT_EQ(ReportDistressDensitiesOver100(), 0);
  EXPECT_EQ(PrinterData.title, "kept");
  EXPECT_FALSE(std::filesystem::exists(DistressDensityReportPath()));

  // The box not ticked: nothing is written.
  Density(0, 1, kGroupDenM, 200);
  DbAnalysisChoices.densityReport = 0;
  EXPECT_EQ(ReportDistressDensitiesOver100(), 0);
  EXPECT_EQ(PrinterData.title, "kept");

  // A data folder that cannot take the file: no report, no message.
  DbAnalysisChoices.densityReport = 1;
  DataPath = dir_.path() + "missing/";
  EXPECT_EQ(ReportDistressDensitiesOver100(), 0);
  EXPECT_EQ(PrinterData.title, "kept");
  EXPECT_TRUE(script::Messages().empty());
}

// --- The detailed distress file.

std::map<int32_t, std::vector<DistressRecord>> SetFeatures;
std::vector<int32_t> Selections;
std::vector<std::string> PanelTexts;

// A selection that loads the features given for a set; set 9 cannot be loaded.
int DistressReportsFakeSelectSet(int32_t set, int32_t) {
  Selections.push_back(set);
  if (set <= 0) {
    CurrentSet = 0;
    return 1;
  }
  if (set == 9) return 1;
  CurrentSet = set;
  if (SetFeatures.count(set) == 0) return LoadDistressSet(set), 0;  // the set's own file
  DistressCount = 0;
  for (const DistressRecord& d : SetFeatures[set]) DistressTable[size_t(DistressCount++)] = d;
  DistressCurrentSet = set;
  return 0;
}
void CapturePanelStatus(const std::string& text) { PanelTexts.push_back(text); }

DistressRecord DistressReportsFeature(int type, int severity, int32_t start, int32_t end, int32_t set = 1) {
  DistressRecord d;
  d.Type = int8_t(type);
  d.Severity = int8_t(severity);
  d.Set = set;
  d.StartImage = start;
  d.EndImage = end;
  return d;
}

class DetailedFile : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    savedTable_ = RoadSectionTable;
    savedCount_ = RoadSectionCount;
    savedCurrent_ = CurrentRecord;
    savedEnd_ = SelectionEndRecord;
    savedNames_ = DistressTypeNames;
    savedDistressCount_ = DistressCount;
    savedImages_ = ImageDistanceTable;
    savedImageCount_ = ImageDistanceCount;
    savedData_ = DataPath;
    savedSetPath_ = SetPath;
    savedSelect_ = Program.selectSet;
    savedPanel_ = Program.showPanelStatus;
    savedSet_ = CurrentSet;
    savedQuiet_ = QuietSetLoad;
    savedMarked_ = MarkedFieldList;
    savedMarkedCount_ = MarkedFieldCount;
    savedWidths_ = ColumnWidths;
    savedDistressMarked_ = DistressMarkedFields;
    savedDistressMarkedCount_ = DistressMarkedFieldCount;
    savedDistressWidths_ = DistressColumnWidths;
    savedMetric_ = MetricUnits;
    const auto& o = FieldExportOptions;
    savedExport_ = {o.delimiter, o.leading, o.trailing, o.returnChr, o.newlineChr, o.includeLineNum};
    DataPath = SetPath = dir_.path();
    Program.selectSet = DistressReportsFakeSelectSet;
    Program.showPanelStatus = CapturePanelStatus;
    SetFeatures.clear();
    Selections.clear();
    PanelTexts.clear();
    CurrentSet = 0;
    MetricUnits = 0;
    DistressCount = 0;
    DistressChanged = 0;
    for (auto& n : DistressTypeNames) n.clear();
    DistressTypeNames[1] = "Long Crack";
    DistressTypeNames[3] = "Pothole";
    MarkedFieldCount = 0;
    ColumnWidths.fill(8);
    DistressMarkedFieldCount = 2;
    DistressMarkedFields[0] = kColName;
    DistressMarkedFields[1] = kColSeverity;
    DistressColumnWidths.fill(8);
    // The column titles as the program starts with them (a distress
    // configuration read before may have renamed them).
    for (size_t i = 0; i < DistressFieldNames.size(); ++i) DistressFieldNames[i] = DistressColumnCaptions[i];
    SetLineFormat(',', 0, 0, 0, 1, 0);
    // Images 1000..1100 of set 1, 132 inches (11 ft) apart.
    ImageDistanceCount = 0;
    for (int32_t image = 1000; image <= 1100; ++image)
      ImageDistanceTable[size_t(ImageDistanceCount++)] = {image, (image - 1000) * 132};
    RoadSectionCount = 0;
    CurrentRecord = SelectionEndRecord = 0;
  }
  void TearDown() override {
    if (StatusWindowOpen == 1) CloseProgress();
    RoadSectionTable = savedTable_;
    RoadSectionCount = savedCount_;
    CurrentRecord = savedCurrent_;
    SelectionEndRecord = savedEnd_;
    DistressTypeNames = savedNames_;
    DistressCount = savedDistressCount_;
    ImageDistanceTable = savedImages_;
    ImageDistanceCount = savedImageCount_;
    DataPath = savedData_;
    SetPath = savedSetPath_;
    Program.selectSet = savedSelect_;
    Program.showPanelStatus = savedPanel_;
    CurrentSet = savedSet_;
    QuietSetLoad = savedQuiet_;
    MarkedFieldList = savedMarked_;
    MarkedFieldCount = savedMarkedCount_;
    ColumnWidths = savedWidths_;
    DistressMarkedFields = savedDistressMarked_;
    DistressMarkedFieldCount = savedDistressMarkedCount_;
    DistressColumnWidths = savedDistressWidths_;
    MetricUnits = savedMetric_;
    const auto& e = savedExport_;
    SetLineFormat(char(e[0]), e[1], e[2], e[3], e[4], e[5]);
    DetailRangeFirst = DetailRangeLast = DetailedFileMode = 0;
    DistressMarkedFrom = DistressMarkedTo = 0;
    DistressCurrentSet = 0;
    DistressChanged = 0;
    ScriptedTest::TearDown();
  }
  // The export parameters of the shared dialog.
  static void SetLineFormat(char delimiter, int leading, int trailing, int returnChr, int newlineChr, int lineNumbers) {
    const auto& o = FieldExportOptions;
    o.delimiter = uint8_t(delimiter);
    o.leading = leading;
    o.trailing = trailing;
    o.returnChr = returnChr;
    o.newlineChr = newlineChr;
    o.includeLineNum = lineNumbers;
  }
  static int32_t AddRecord(int32_t set, int32_t start, int32_t end, float fromPost = 1.0f, float toPost = 2.0f) {
    RoadSectionRecord& r = RoadSectionTable[size_t(RoadSectionCount)];
    r = RoadSectionRecord{};
    r.Set = set;
    r.StartImage = start;
    r.EndImage = end;
    r.FRfPost = fromPost;
    r.TRfPost = toPost;
    r.DD = 'I';
    SetTextMember(r.Road, "SH 71");
    return RoadSectionCount++;
  }

  kvtest::TempDir dir_;
  std::vector<RoadSectionRecord> savedTable_;
  int32_t savedCount_ = 0, savedCurrent_ = 0, savedEnd_ = 0, savedDistressCount_ = 0, savedImageCount_ = 0;
  std::array<std::string, kDistressTypes> savedNames_;
  decltype(ImageDistanceTable) savedImages_;
  std::string savedData_, savedSetPath_;
  decltype(Program.selectSet) savedSelect_ = nullptr;
  decltype(Program.showPanelStatus) savedPanel_ = nullptr;
  int32_t savedSet_ = 0, savedQuiet_ = 0, savedMarkedCount_ = 0, savedDistressMarkedCount_ = 0, savedMetric_ = 0;
  std::array<int32_t, 1000> savedMarked_;
  std::array<uint8_t, kFieldCount> savedWidths_;
  std::array<int32_t, kDistressColumns> savedDistressMarked_, savedDistressWidths_;
  std::array<int32_t, 6> savedExport_{};
};

TEST_F(DetailedFile, AFeatureBelongsToTheRecordsItOverlapsAndIsMeasuredToItsLaterClippedImage) {
  struct Case {
    int32_t start, end, startImDis, endImDis;
    bool in;
    int32_t position;
  };
  // The record runs from image 120 to image 140.
  const Case cases[] = {
      {100, 150, 0, 0, true, 139},   // spans the record: its last image before the next
      {125, 130, 0, 0, true, 130},   // inside: its end
      {90, 120, 0, 0, true, 120},    // ends at the record's start: distance 0
      {140, 160, 0, 0, false, 0},    // starts at its end: the next record's
      {90, 119, 0, 0, false, 0},     // ends before it
      {130, 130, 0, 0, true, 130},   // one image
      {10, 11, 125, 127, true, 127}, // the down-view images count when set
      {125, 127, 0, 150, true, 127}, // an end on the down view alone does not
  };
  for (const Case& c : cases) {
    DistressRecord d = DistressReportsFeature(1, 0, c.start, c.end);
    d.StartImDis = c.startImDis;
    d.EndImDis = c.endImDis;
    int32_t position = 0;
    EXPECT_EQ(DistressFeatureInRecord(d, 120, 140, position), c.in) << c.start << ".." << c.end;
    if (c.in) EXPECT_EQ(position, c.position) << c.start << ".." << c.end;
  }
}

TEST_F(DetailedFile, LinesJoinTheColumnsWithTheDelimiterAndTheChosenEnds) {
  const int32_t r = AddRecord(1, 1010, 1050);
  const DistressRecord d = DistressReportsFeature(1, 2, 1020, 1030);
  // 20 images of 11 ft from the record's start; milepoint 1 + 220 / 5280.
  struct Case {
    char delimiter;
    int leading, trailing, returnChr, newlineChr, lineNumbers;
    const char* line;
  };
  const Case cases[] = {
      {',', 0, 0, 0, 1, 0, "220,1.042,Long Crack,High\r\n"},
      {',', 0, 0, 1, 1, 0, "220,1.042,Long Crack,High\r\r\n"},
      {',', 0, 0, 1, 0, 0, "220,1.042,Long Crack,High\r"},
      {',', 0, 0, 0, 0, 0, "220,1.042,Long Crack,High"},
      {';', 1, 1, 0, 1, 1, ";   7;220;1.042;Long Crack;High;\r\n"},
      {',', 1, 0, 0, 0, 0, ",220,1.042,Long Crack,High"},
  };
  for (const Case& c : cases) {
    SetLineFormat(c.delimiter, c.leading, c.trailing, c.returnChr, c.newlineChr, c.lineNumbers);
    EXPECT_EQ(DetailedDistressLine(r, d, 1030, 7, CurrentDistressLineFormat()), c.line);
  }

  // Marked road fields come first, unpadded.
  SetLineFormat(',', 0, 0, 0, 0, 0);
  MarkedFieldCount = 2;
  MarkedFieldList[0] = 8;   // Road
  MarkedFieldList[1] = 41;  // Set
  EXPECT_EQ(DetailedDistressLine(r, d, 1030, 1, CurrentDistressLineFormat()), "SH 71,1,220,1.042,Long Crack,High");
  MarkedFieldCount = 0;

  // A feature ending at the record's start is written with distance 0.
  EXPECT_EQ(DetailedDistressLine(r, DistressReportsFeature(3, 0, 1000, 1010), 1010, 1, CurrentDistressLineFormat()),
            "0,1.000,Pothole,Low");
  // Decreasing milepoints count down from the larger post.
  RoadSectionTable[size_t(r)].DD = 'd';
  EXPECT_EQ(DetailedDistressLine(r, d, 1030, 1, CurrentDistressLineFormat()), "220,1.958,Long Crack,High");
  RoadSectionTable[size_t(r)].DD = 'I';

  // Metric: metres with one decimal and the kilometre point.
  MetricUnits = 1;
  EXPECT_EQ(DetailedDistressLine(r, d, 1030, 1, CurrentDistressLineFormat()), "67.1,1.676,Long Crack,High");
  MetricUnits = 0;

  // An image missing from the table: no distance and no milepoint; a break
  // between them: no distance, the milepoint at the break.
  EXPECT_EQ(DetailedDistressLine(r, d, 2000, 1, CurrentDistressLineFormat()), "NA,NA,Long Crack,High");
  ImageDistanceCount = 0;
  for (int32_t image = 1000; image <= 1100; ++image) {
    if (image == 1021) ImageDistanceTable[size_t(ImageDistanceCount++)] = {-1, -1};  // a break before 1021
    ImageDistanceTable[size_t(ImageDistanceCount++)] = {image, (image - 1000) * 132};
  }
  ASSERT_EQ(DistanceBetweenImages(1010, 1030), 2);
  EXPECT_EQ(DetailedDistressLine(r, d, 1030, 1, CurrentDistressLineFormat()), "NA,1.021,Long Crack,High");
}

TEST_F(DetailedFile, TheHeadingNamesEveryColumn) {
  SetLineFormat(',', 0, 0, 0, 1, 0);
  EXPECT_EQ(DetailedDistressHeading(CurrentDistressLineFormat()), "  Dis(ft),  MilePnt,    Name,Severity\r\n");
  MetricUnits = 1;
  EXPECT_EQ(DetailedDistressHeading(CurrentDistressLineFormat()), "  Dis(mt),  K.M.Pnt,    Name,Severity\r\n");
  MetricUnits = 0;

  // Road captions right-aligned in their widths (a longer caption whole);
  // distress names right-aligned or cut to their list widths, a width of 0
  // giving an empty heading.
  SetLineFormat('|', 1, 1, 1, 0, 1);
  InitFieldCaptions();
  MarkedFieldCount = 2;
  MarkedFieldList[0] = 8;
  MarkedFieldList[1] = 41;
  ColumnWidths[8] = 6;
  ColumnWidths[41] = 1;
  DistressMarkedFieldCount = 3;
  DistressMarkedFields[2] = kColStartImage;
  DistressColumnWidths[kColName] = 6;
  DistressColumnWidths[kColSeverity] = 5;
  DistressColumnWidths[kColStartImage] = 0;
  EXPECT_EQ(DetailedDistressHeading(CurrentDistressLineFormat()),
            "| Line|  Road|Set|  Dis(ft)|  MilePnt|  Name|Sever||\r");
  // The heading holds any number of marked fields.
  MarkedFieldCount = 300;
  for (int i = 0; i < 300; ++i) MarkedFieldList[size_t(i)] = 130 + i;
  EXPECT_GT(DetailedDistressHeading(CurrentDistressLineFormat()).size(), 1024u);
}

TEST_F(DetailedFile, EachRecordTakesTheFeaturesOfItsSetInStartImageOrder) {
  AddRecord(1, 1000, 1042);
  AddRecord(0, 1040, 1060);  // no set: nothing
  AddRecord(1, 1042, 1080);
  AddRecord(9, 1000, 1050);  // cannot be loaded
  AddRecord(9, 1050, 1060);
  SetFeatures[1] = {DistressReportsFeature(3, 0, 1060, 1065), DistressReportsFeature(1, 1, 1010, 1020), DistressReportsFeature(1, 2, 1042, 1046),
                    DistressReportsFeature(1, 0, 1030, 1050)};
  StartErrorLog();
  DetailRangeFirst = 0;
  DetailRangeLast = 4;
  CurrentRecord = 0;
  SetLineFormat(',', 0, 0, 0, 1, 1);
  EXPECT_EQ(DetailedDistressText(CurrentDistressLineFormat()),
            " Line,  Dis(ft),  MilePnt,    Name,Severity\r\n"
            "   1,220,1.042,Long Crack,Med\r\n"   // record 1: image 1020
            "   2,451,1.085,Long Crack,Low\r\n"   // its last image 1041
            "   3,88,1.017,Long Crack,Low\r\n"    // record 3: the same feature at image 1050
            "   4,44,1.008,Long Crack,High\r\n"   // starting at record 1's end: record 3 only
            "   5,253,1.048,Pothole,Low\r\n");    // image 1065
  // Set 1 was selected for its first record only; set 9 for each of its two.
  EXPECT_EQ(Selections, (std::vector<int32_t>{1, 9, 9}));
  EXPECT_EQ(PanelTexts, (std::vector<std::string>{"ERROR. Cant Load Data for Set 9", "ERROR. Cant Load Data for Set 9"}));
  EXPECT_EQ(ErrorLogCount, 2);
  const std::string log = kvtest::ReadFile(DataPath + "Errors.txt");
  EXPECT_NE(log.find("Cant load distance data for set 9"), std::string::npos);
  EXPECT_EQ(CurrentSet, 0);
  // The table stays sorted and marked whole, and is not changed for saving.
  EXPECT_EQ(DistressTable[0].StartImage, 1010);
  EXPECT_EQ(DistressTable[3].StartImage, 1060);
  EXPECT_EQ(DistressMarkedFrom, 0);
  EXPECT_EQ(DistressMarkedTo, 3);
  EXPECT_EQ(DistressChanged, 0);
}

TEST_F(DetailedFile, TheCurrentRecordSelectsItsSetAgain) {
  AddRecord(1, 1000, 1040);
  AddRecord(1, 1040, 1080);
  SetFeatures[1] = {DistressReportsFeature(1, 0, 1010, 1020)};
  DetailRangeFirst = 0;
  DetailRangeLast = 1;
  CurrentRecord = 1;
  DetailedDistressText(CurrentDistressLineFormat());
  EXPECT_EQ(Selections, (std::vector<int32_t>{1, 1}));
}

TEST_F(DetailedFile, TheFileIsWrittenWhereChosenAndTheSetFileKeepsItsOrder) {
  AddRecord(1, 1000, 1040);
  const std::vector<DistressRecord> features = {DistressReportsFeature(1, 0, 1030, 1035), DistressReportsFeature(3, 1, 1005, 1005)};
  // The set's own file, in its unsorted order.
  DistressCount = 0;
  for (const DistressRecord& d : features) DistressTable[size_t(DistressCount++)] = d;
  const std::string setFile = DistressFilePath(1);
  std::filesystem::create_directories(std::filesystem::path(setFile).parent_path());
  SaveDistressFile(setFile, 0, DistressCount);
  ASSERT_EQ(DbErrorLevel, 0);
  const std::string before = kvtest::ReadFile(setFile);
  DistressCount = 0;
  DetailRangeFirst = DetailRangeLast = 0;
  const std::string path = dir_.path() + "detail.txt";
  script::Push("FILE " + path);
  EXPECT_EQ(CreateDetailedDistressFile(), 0);
  EXPECT_EQ(kvtest::ReadFile(path),
            "  Dis(ft),  MilePnt,    Name,Severity\r\n55,1.010,Pothole,Med\r\n385,1.073,Long Crack,Low\r\n");
  EXPECT_EQ(kvtest::ReadFile(setFile), before);
  EXPECT_EQ(DistressChanged, 0);
  EXPECT_EQ(QuietSetLoad, savedQuiet_);
  EXPECT_EQ(StatusWindowOpen, 0);

  // A record of set 0 alone: the heading only.
  RoadSectionTable[0].Set = 0;
  script::Push("FILE " + path);
  EXPECT_EQ(CreateDetailedDistressFile(), 0);
  EXPECT_EQ(kvtest::ReadFile(path), "  Dis(ft),  MilePnt,    Name,Severity\r\n");

  // No file chosen: nothing written.
  std::filesystem::remove(path);
  script::Push("FILE");
  EXPECT_EQ(CreateDetailedDistressFile(), 1);
  EXPECT_FALSE(std::filesystem::exists(path));

  // A reversed range: the message, and no file dialog.
  DetailRangeFirst = 3;
  DetailRangeLast = 1;
  EXPECT_EQ(CreateDetailedDistressFile(), 0);
  ASSERT_FALSE(script::Messages().empty());
  EXPECT_EQ(script::Messages().back(), "|Invalid number of records");
}

TEST_F(DetailedFile, TheCommandAsksForMarkedFieldsAndEndsOnCancel) {
  AddRecord(1, 1000, 1040);
  AddRecord(1, 1040, 1080);
  AddRecord(1, 1080, 1100);
  SetFeatures[1] = {DistressReportsFeature(1, 0, 1010, 1020), DistressReportsFeature(3, 2, 1050, 1050)};
  SetFeatures[2] = {};
  CurrentSet = 2;
  const std::string path = dir_.path() + "command.txt";

  DistressMarkedFieldCount = 0;
  EXPECT_EQ(DetailedDistressFileCommand(nullptr), 0);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "|No Distress Fields Marked");
  EXPECT_TRUE(Selections.empty());

  // Cancel in the parameters dialog: no file dialog follows.
  DistressMarkedFieldCount = 2;
  script::Push("PRESS 2");
  EXPECT_EQ(DetailedDistressFileCommand(nullptr), 0);
  EXPECT_EQ(DetailedFileMode, 0);
  EXPECT_TRUE(Selections.empty());

  // OK: the range typed (limited to the table), then the file, and the
  // set that was current before selected again.
  script::Push("SET 1424 2");
  script::Push("SET 1425 99");
  script::Push("SET 1426 ;");
  script::Push("CHECK 1431 0");
  script::Push("PRESS 1");
  script::Push("FILE " + path);
  ExportCancelFlag = 1;  // a stop left from an earlier export
  EXPECT_EQ(DetailedDistressFileCommand(nullptr), 0);
  EXPECT_EQ(ExportCancelFlag, 0);
  EXPECT_EQ(DetailRangeFirst, 1);
  EXPECT_EQ(DetailRangeLast, 2);
  EXPECT_EQ(DetailedFileMode, 0);
  EXPECT_EQ(kvtest::ReadFile(path), "  Dis(ft);  MilePnt;    Name;Severity\r\n110;1.021;Pothole;High\r\n");
  EXPECT_EQ(Selections, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(CurrentSet, 2);
}

}  // namespace
