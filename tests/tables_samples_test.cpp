// The samples table: its file, the ends of a sample snapped to the records,
// marking, saving, counting into the records, the samples window and the
// samples report.
#include "app/main_window.h"
#include "distress/services.h"
#include "platform/files.h"
#include "platform/menu.h"
#include "platform/script.h"
#include "platform/text.h"
#include "roaddb/field_export.h"
#include "roaddb/field_text.h"
#include "roaddb/fields.h"
#include "roaddb/filters.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "shell/db_messages.h"
#include "shell/folders.h"
#include "shell/error_log.h"
#include "shell/printing.h"
#include "shell/settings.h"
#include "tables/samples.h"
#include "tables/samples_window.h"
#include "tables/settings.h"
#include "tablewindow/field_export.h"
#include "tablewindow/table_commands.h"
#include "test_util.h"

#include <QMainWindow>
#include <QWidget>

#include <filesystem>
#include <string>
#include <vector>

using namespace kv;

namespace {

class SamplesTest : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    savedData_ = DataPath;
    savedSet_ = SetPath;
    savedProgram_ = ProgramFolder;
    savedTemp_ = TempFolder;
    DataPath = SetPath = ProgramFolder = dir_.path();
    TempFolder = dir_.path() + "temp/";
    std::filesystem::create_directories(TempFolder);
    for (int set : {1, 2, 3}) std::filesystem::create_directories(dir_.path() + std::to_string(set));
    SampleTable.clear();
    SampleTableSet = 0;
    SamplesChanged = 0;
    SampleLoadAllSets.clear();
    CurrentSample = -1;
    RoadSectionCount = 0;
    CurrentRecord = SelectionEndRecord = 0;
    CurrentSet = 1;
    CurrentImage = 0;
    SampleSet = SampleStartImage = 0;
    SampleOn = 0;
    StopReached = 0;
    SummaryOn = 0;
    SampleFilterCount = 0;
    ImageDistanceCount = 0;
  }
  void TearDown() override {
    if (SamplesWindow) {
      SamplesChanged = SamplesSetupChanged = 0;
      CloseSamplesWindow();
      Pump();
    }
    SampleTable.clear();
    SampleTableSet = 0;
    SamplesChanged = 0;
    SampleLoadAllSets.clear();
    for (int32_t i = 0; i < RoadSectionCount; ++i) RoadSectionTable[size_t(i)] = RoadSectionRecord{};
    RoadSectionCount = 0;
    CurrentRecord = SelectionEndRecord = 0;
    CurrentSet = 0;
    CurrentImage = 0;
    SampleSet = SampleStartImage = 0;
    ImageDistanceCount = 0;
    DataPath = savedData_;
    SetPath = savedSet_;
    ProgramFolder = savedProgram_;
    TempFolder = savedTemp_;
    ScriptedTest::TearDown();
  }
  RoadSectionRecord& AddRecord(int32_t set, int32_t start, int32_t end) {
    RoadSectionRecord& r = RoadSectionTable[size_t(RoadSectionCount++)];
    r = RoadSectionRecord{};
    r.Set = set;
    r.StartImage = start;
    r.EndImage = end;
    return r;
  }
  // Image distances of the current set: 12 inches an image from image 0.
  void InchPerImageTwelve(int32_t last) {
    ImageDistanceCount = 0;
    ImageDistanceTable[size_t(ImageDistanceCount++)] = {0, 0};
    ImageDistanceTable[size_t(ImageDistanceCount++)] = {last, last * 12};
  }
  std::string File(int32_t set) { return Format("%s%d/samples.%03d", dir_.path().c_str(), set, set); }
  static std::string Lines(int n, int32_t set) {
    std::string text;
    for (int i = 0; i < n; ++i) text += Format("!%d!%d!%d!%d!\r\n", set, i * 10, i * 10 + 5, 60);
    return text;
  }
  kvtest::TempDir dir_;
  std::string savedData_, savedSet_, savedProgram_, savedTemp_;
};

// --- The file.

TEST_F(SamplesTest, ALineOfFourFieldsLoadsAndAShorterOneStopsTheLoad) {
  std::filesystem::create_directories(dir_.path() + "12");
  kvtest::WriteFile(File(12), "!12!3600!3720!1440!\r\n!12!3600!3720!\r\n!12!1!2!3!\r\n");
  LoadSamplesFile(0, File(12));
  ASSERT_EQ(SampleTable.size(), 1u);
  EXPECT_EQ(SampleTable[0].set, 12);
  EXPECT_EQ(SampleTable[0].startImage, 3600);
  EXPECT_EQ(SampleTable[0].endImage, 3720);
  EXPECT_EQ(SampleTable[0].length, 1440);
  EXPECT_EQ(DbErrorLevel, 1);
  EXPECT_EQ(DbErrorText, "ERROR. Invalid number of data fields (4) in this file");
  // Written back, each line ends with one CR LF.
  WriteSamplesFile(File(12), 0, 1);
  EXPECT_EQ(kvtest::ReadFile(File(12)), "!12!3600!3720!1440!\r\n");
  LoadSamplesFile(0, dir_.path() + "none.001");
  EXPECT_EQ(DbErrorLevel, 2);
}

TEST_F(SamplesTest, ALoadKeepsToTheTablesCapacity) {
  kvtest::WriteFile(File(1), Lines(2100, 1));
  LoadSamplesFile(0, File(1));
  EXPECT_EQ(SampleTable.size(), 1998u);
  EXPECT_EQ(DbErrorText, "ERROR. Samples Memory Full. Loaded=1998 recs");
  // Behind a record of a table of 1990: 7 are inserted after it.
  SampleTable.assign(1990, SampleRecord{2, 1, 2, 3});
  LoadSamplesFile(0, File(1));
  ASSERT_EQ(SampleTable.size(), 1997u);
  EXPECT_EQ(DbErrorText, "ERROR. Samples memory full.");
  EXPECT_EQ(SampleTable[0].set, 2);
  EXPECT_EQ(SampleTable[1].set, 1);
  EXPECT_EQ(SampleTable[7].set, 1);
  EXPECT_EQ(SampleTable[7].startImage, 60);
  EXPECT_EQ(SampleTable[8].set, 2);
}

TEST_F(SamplesTest, AFailedSaveKeepsTheChanges) {
  SampleTable = {{1, 10, 20, 120}};
  SamplesChanged = 1;
  EXPECT_EQ(SaveSamplesFile(nullptr, dir_.path() + "missing/samples.001"), 1);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "|ERROR. Cant open samples data file " + dir_.path() + "missing/samples.001. Its folder is not there.");
  EXPECT_EQ(SamplesChanged, 1);
  EXPECT_EQ(SaveSamplesFile(nullptr, File(1)), 0);
  EXPECT_EQ(SamplesChanged, 0);
}

TEST_F(SamplesTest, AnEmptyTableEmptiesItsFile) {
  kvtest::WriteFile(File(1), "!1!10!20!120!\r\n");
  SampleTableSet = 1;
  SamplesChanged = 1;  // its last sample was cut
  EXPECT_EQ(SaveSampleTable(nullptr), 0);
  EXPECT_TRUE(FileExists(File(1)));
  EXPECT_EQ(kvtest::ReadFile(File(1)), "");
}

TEST_F(SamplesTest, ASetReloadTakesEverySampleWhateverTheLastFilters) {
  kvtest::WriteFile(File(1), "!1!10!20!120!\r\n!1!100!200!1200!\r\n");
  RecordFilterTable.fields[0] = 0;
  RecordFilterTable.from[0] = "5";
  RecordFilterTable.to[0] = "9";
  SampleFilterCount = 1;  // what the window's last load asked for
  LoadSetSamples(1);
  EXPECT_EQ(SampleTable.size(), 2u);
  // The filters take effect in the load that asked for them.
  SampleTable.clear();
  LoadSamplesFile(0, File(1), SampleFilterCount);
  EXPECT_TRUE(SampleTable.empty());
  SampleFilterCount = 0;
}

// --- Snapping and marking.

TEST_F(SamplesTest, TheEndsOfASampleSnapToNearbyRecordEnds) {
  struct Case {
    int32_t recordStart, recordEnd, image, start, end;
  };
  const Case cases[] = {
      {1020, 5000, 1000, 1020, 1000},  // ON 20 images before a start
      {1031, 5000, 1000, 1000, 1000},  // 31 before: no snap
      {1000, 5000, 1010, 1010, 1010},  // after the start: the sample starts where it is
      {1000, 5000, 5010, 5010, 5000},  // OFF 10 images after an end
      {1000, 5000, 5031, 5031, 5031},  // 31 after: no snap
  };
  for (const Case& c : cases) {
    RoadSectionCount = 0;
    AddRecord(2, c.recordStart - 5, c.recordEnd - 5);  // another set's record first
    AddRecord(1, c.recordStart, c.recordEnd);
    EXPECT_EQ(SnapToRecordStartImage(c.image), c.start) << c.recordStart << " " << c.image;
    EXPECT_EQ(SnapToRecordEndImage(c.image), c.end) << c.recordEnd << " " << c.image;
  }
}

TEST_F(SamplesTest, ASampleFromARecordsStartKeepsItsEndWhereTheRecordBeforeEnds) {
  // Records that follow one another: the second starts on the picture where
  // the first ends. A sample started at the second's start and ended a few
  // pictures on is never snapped back onto its own start.
  AddRecord(1, 1000, 5000);
  AddRecord(1, 5000, 9000);
  InchPerImageTwelve(10000);
  SampleTableSet = SampleSet = 1;
  SampleStartImage = 5000;
  CurrentImage = 5004;
  EXPECT_EQ(EndSampleAtCurrentImage(), 0);
  ASSERT_EQ(SampleTable.size(), 1u);
  EXPECT_EQ(SampleTable[0].startImage, 5000);
  EXPECT_EQ(SampleTable[0].endImage, 5004);
  EXPECT_EQ(SampleTable[0].length, 4 * 12);
}

TEST_F(SamplesTest, SampleOffAddsAMeasuredSampleOrSaysWhyNot) {
  AddRecord(1, 1000, 5000);
  InchPerImageTwelve(10000);
  SampleTableSet = SampleSet = 1;
  SampleStartImage = 1000;
  CurrentImage = 5010;
  EXPECT_EQ(EndSampleAtCurrentImage(), 0);
  ASSERT_EQ(SampleTable.size(), 1u);
  EXPECT_EQ(SampleTable[0].set, 1);
  EXPECT_EQ(SampleTable[0].endImage, 5000);
  EXPECT_EQ(SampleTable[0].length, 4000 * 12);
  EXPECT_EQ(SamplesChanged, 1);
  // On the start image the sample has no length; under 5 inches it is too short.
  CurrentImage = 1000;
  EXPECT_EQ(EndSampleAtCurrentImage(), 1);
  ImageDistanceTable[1] = {10000, 10000 * 4 / 10};  // 0.4 inches an image
  CurrentImage = 1010;
  EXPECT_EQ(EndSampleAtCurrentImage(), 1);  // 4 inches
  EXPECT_EQ(SampleTable.size(), 1u);
  EXPECT_TRUE(script::Messages().empty());
  // The refusals.
  CurrentImage = 999;
  EXPECT_EQ(EndSampleAtCurrentImage(), 1);
  SampleSet = 2;
  EXPECT_EQ(EndSampleAtCurrentImage(), 1);
  EXPECT_EQ(script::Messages(), (std::vector<std::string>{
                                    "|ERROR. Sample must end after starting frame 00:00:33:10",
                                    "|ERROR. Set 2 at sample start different than current set 1"}));
  // A full table keeps 1999 samples.
  script::ClearMessages();
  SampleSet = 1;
  InchPerImageTwelve(10000);
  SampleTable.assign(1999, SampleRecord{1, 1, 2, 12});
  CurrentImage = 2000;
  EXPECT_EQ(EndSampleAtCurrentImage(), 1);
  EXPECT_EQ(SampleTable.size(), 1999u);
  EXPECT_EQ(script::Messages(), (std::vector<std::string>{"|Samples Memory Full"}));
}

TEST_F(SamplesTest, ASampleEndedWithNoSetsSamplesLoadedJoinsTheCurrentSet) {
  kvtest::WriteFile(File(1), "!1!10!20!120!\r\n");
  InchPerImageTwelve(10000);
  SampleTableSet = 0;  // the samples window was closed
  // Sample ON, then OFF.
  SampleSet = SampleTableOfCurrentSet();
  SampleStartImage = 100;
  CurrentImage = 200;
  EXPECT_EQ(EndSampleAtCurrentImage(), 0);
  EXPECT_EQ(SampleTableSet, 1);
  ASSERT_EQ(SampleTable.size(), 2u);
  EXPECT_EQ(SampleTable[1].set, 1);
  EXPECT_EQ(SaveSampleTable(nullptr), 0);
  EXPECT_EQ(kvtest::ReadFile(File(1)), "!1!10!20!120!\r\n!1!100!200!1200!\r\n");
}

// --- Saving a table of all sets.

TEST_F(SamplesTest, AfterLoadAllYesSavesEverySetsSamplesIntoItsFile) {
  AddRecord(1, 0, 100);
  AddRecord(2, 0, 100);
  kvtest::WriteFile(File(1), "!1!10!20!120!\r\n!1!30!40!120!\r\n");
  kvtest::WriteFile(File(2), "!2!50!60!120!\r\n");
  script::Push("PRESS 7");  // "Use Filters ?": No
  LoadAllSamplesCommand();
  ASSERT_EQ(SampleTable.size(), 3u);
  EXPECT_EQ(SampleTableSet, 0);
  // The second set's only sample is cut; the first set's first is edited.
  SampleTable.erase(SampleTable.begin() + 1);
  SampleTable[0].length = 240;
  SamplesChanged = 1;
  script::Push("PRESS 1");  // Yes
  EXPECT_EQ(OfferSampleSave(nullptr, "Sample Data Not Saved."), 0);
  EXPECT_EQ(DbErrorText, "Sample Data Not Saved.");
  EXPECT_EQ(SamplesChanged, 0);
  EXPECT_EQ(kvtest::ReadFile(File(1)), "!1!10!20!240!\r\n!1!30!40!120!\r\n");
  EXPECT_EQ(kvtest::ReadFile(File(2)), "");
}

// --- Counting into the records.

TEST_F(SamplesTest, CountingStoresTheSamplesInsideEachRecord) {
  std::string ignored;
  RoadSectionRecord& a = AddRecord(1, 1000, 2000);
  a.Svy = 800;
  RoadSectionRecord& b = AddRecord(1, 2000, 3000);
  SelectionEndRecord = 1;
  SampleTableSet = 1;
  SampleTable = {
      {1, 1100, 1200, 60},   // inside a
      {1, 1300, 1400, 40},   // inside a
      {1, 1900, 2100, 500},  // across a's end and b's start: in neither
      {2, 2100, 2200, 70},   // another set: inside b's images all the same
      {1, 2900, 2800, 30},   // inside b, ending before it starts
  };
  StartErrorLog();
  CountSamplesInRecords();
  EXPECT_EQ(a.NumSam, 2);
  EXPECT_EQ(a.LengSam, 100);
  EXPECT_EQ(b.NumSam, 2);
  EXPECT_EQ(b.LengSam, 100);
  EXPECT_EQ(CurrentSet, 0);
  EXPECT_EQ(SampleTableSet, 0);
  FormatRecordField(782, 0);
  EXPECT_EQ(FieldText, "12.5");
  const std::string log = kvtest::ReadFile(DataPath + "Errors.txt");
  EXPECT_NE(log.find("Set number 2 in sample number 4 different than road section record set number 1"),
            std::string::npos);
  EXPECT_NE(log.find("Sample Error. Sample Number 5 Set 1 Starting Image Number 00:01:36:20 is greater than "
                     "Ending Image 00:01:33:10 "),
            std::string::npos);
}

TEST_F(SamplesTest, FindingTheSampleOfARecordWrapsAround) {
  SampleTable = {{1, 100, 200, 0}, {2, 100, 200, 0}, {1, 300, 400, 0}};
  CurrentSample = 7;  // past the count: the search starts at 0
  EXPECT_EQ(FindSampleForImages(150, 160, 1), 0);
  EXPECT_EQ(CurrentSample, 0);
  EXPECT_EQ(FindSampleForImages(400, 500, 1), 0);
  EXPECT_EQ(CurrentSample, 2);
  EXPECT_EQ(FindSampleForImages(150, 160, 1), 0);  // from 2 to the end, then from 0
  EXPECT_EQ(CurrentSample, 0);
  EXPECT_EQ(FindSampleForImages(201, 299, 1), 1);
  EXPECT_EQ(CurrentSample, -1);
}

// --- The window.

TEST_F(SamplesTest, LoadAllPutsEachFurtherSetBehindTheFirstRecord) {
  AddRecord(1, 0, 100);
  AddRecord(2, 0, 100);
  kvtest::WriteFile(File(1), "!1!1!2!12!\r\n!1!3!4!12!\r\n");  // a1, a2
  kvtest::WriteFile(File(2), "!2!5!6!12!\r\n");                // b1
  script::Push("PRESS 7");
  LoadAllSamplesCommand();
  ASSERT_EQ(SampleTable.size(), 3u);
  EXPECT_EQ(SampleTable[0].startImage, 1);
  EXPECT_EQ(SampleTable[1].startImage, 5);
  EXPECT_EQ(SampleTable[2].startImage, 3);
  EXPECT_FALSE(SampleRowGrey(1));  // nothing is grey after Load All
}

TEST_F(SamplesTest, TheWindowFollowsTogglesAndIgnoresClicksWhileASampleIsOpen) {
  AddRecord(1, 0, 100);
  kvtest::WriteFile(File(1), "!1!10!20!120!\r\n!1!200!300!1200!\r\n!1!400!500!1200!\r\n");
  SampleFollow = 0;
  ASSERT_EQ(OpenSamplesWindow(), 0);
  ASSERT_NE(SamplesWindow, nullptr);
  EXPECT_EQ(SamplesWindow->objectName(), "SamplWClass");
  EXPECT_EQ(SamplesWindow->windowTitle(), "Samples Database");
  EXPECT_EQ(SamplesWindowOpen, 1);
  EXPECT_EQ(SampleTable.size(), 3u);
  EXPECT_EQ(MenuItemText(SamplesWindow, kSamplLoadSet), "Set Number 1 ");
  EXPECT_EQ(MenuItemText(SamplesWindow, kSamplFollow), "Follow DB/Image=ON");
  SamplesWindowCommand(kSamplFollow);
  EXPECT_EQ(SampleFollow, 1);
  EXPECT_EQ(MenuItemText(SamplesWindow, kSamplFollow), "Follow DB/Image=OFF");
  SamplesWindowCommand(kSamplFollow);
  EXPECT_EQ(MenuItemText(SamplesWindow, kSamplFollow), "Follow DB/Image=ON");
  // Rows that miss the record at the end of the marked range are grey.
  EXPECT_FALSE(SampleRowGrey(0));
  EXPECT_TRUE(SampleRowGrey(1));
  // A record's images bring its sample to the top.
  FollowSampleOfRecord(390, 410);
  EXPECT_EQ(SampleTopRow, 2);
  EXPECT_EQ(SampleMarkedFrom, 2);
  EXPECT_EQ(SampleMarkedTo, 2);
  // While the distress input window has a sample open, clicks change nothing.
  const int y = SamplesList().LineHeight() * 1 + 2;
  SampleTopRow = 0;
  SampleOn = 1;
  EXPECT_EQ(SamplesListLeftDown(20, y, false, false), 1);
  EXPECT_EQ(SamplesListRightDown(SamplesWindow, 20, y), 1);
  EXPECT_EQ(SampleMarkedFrom, 2);
  SampleOn = 0;
  StopReached = 1;
  EXPECT_EQ(SamplesListLeftDown(20, y, false, false), 1);
  StopReached = 0;
  EXPECT_EQ(SamplesListLeftDown(20, y, false, false), 0);
  EXPECT_EQ(SampleMarkedFrom, 0);
  // Closing empties the table.
  EXPECT_EQ(CloseSamplesWindow(), 0);
  EXPECT_EQ(SamplesWindow, nullptr);
  EXPECT_TRUE(SampleTable.empty());
  EXPECT_EQ(SampleTableSet, 0);
  Pump();
}

TEST_F(SamplesTest, OpeningTheWindowKeepsSamplesMarkedWhileItWasClosed) {
  kvtest::WriteFile(File(1), "!1!10!20!120!\r\n");
  SampleTableSet = 1;  // loaded by the set selection, then a sample marked
  SampleTable = {{1, 10, 20, 120}, {1, 100, 200, 1200}};
  SamplesChanged = 1;
  ASSERT_EQ(OpenSamplesWindow(), 0);
  EXPECT_EQ(SampleTable.size(), 2u);
  EXPECT_EQ(SamplesChanged, 1);
  EXPECT_TRUE(script::Messages().empty());
  SamplesChanged = 0;
}

TEST_F(SamplesTest, ExportOfOneRecordIsRefusedPrintOfOneIsNot) {
  SampleTable = {{1, 10, 20, 120}, {1, 30, 40, 1800}};
  SampleMarkedFields[0] = kSampleSet;
  SampleMarkedFields[1] = kSampleLength;
  SampleMarkedFieldCount = 2;
  SampleExportFirst = SampleExportLast = 1;
  script::Push("PRESS 2");  // the parameters as they are
  EXPECT_EQ(ExportSampleFields(), 1);
  EXPECT_EQ(script::Messages(), (std::vector<std::string>{"|Invalid number of records"}));
  script::ClearMessages();
  const TableLineFormat f{',', false, false, true, false, true};
  EXPECT_EQ(SamplePrintTitleLine(f), " Line,     Set,     Len");
  EXPECT_EQ(SamplePrintRow(1, 1, f), "    1,       1,   150.0\r");
  script::Push("PRESS 2");  // parameters
  script::Push("PRESS 2");  // the page layout: Cancel
  EXPECT_EQ(PrintSampleFields(), 0);
  EXPECT_TRUE(script::Messages().empty());
  SampleMarkedFieldCount = 0;
}

TEST_F(SamplesTest, CutKeepsTheRowsWhenTheTransferFileCannotBeWritten) {
  SampleTable = {{1, 10, 20, 120}, {1, 30, 40, 120}};
  SampleMarkedFrom = SampleMarkedTo = 0;
  ProgramFolder = dir_.path() + "missing/";
  SamplesWindowCommand(kSamplCut);
  EXPECT_EQ(SampleTable.size(), 2u);
  EXPECT_EQ(script::Messages(), (std::vector<std::string>{"|ERROR. Can't save records"}));
  ProgramFolder = dir_.path();
  SamplesWindowCommand(kSamplCut);
  EXPECT_EQ(SampleTable.size(), 1u);
  EXPECT_EQ(kvtest::ReadFile(dir_.path() + "samples.tmp"), "!1!10!20!120!\r\n");
  EXPECT_EQ(SamplesChanged, 1);
}

TEST_F(SamplesTest, ClosingTheProgramAsksAboutUnsavedSamples) {
  QMainWindow window;
  const WindowHandle saved = MainWindowHandle;
  MainWindowHandle = &window;
  AddRecord(1, 0, 100);
  kvtest::WriteFile(File(1), "");
  ASSERT_EQ(OpenSamplesWindow(), 0);
  SampleTable = {{1, 10, 20, 120}};
  SamplesChanged = 1;
  script::Push("PRESS 2");  // Cancel: the program keeps running
  EXPECT_EQ(MainWindowShutDown(), 0);
  EXPECT_EQ(DbErrorText, "Sample Data Not Saved.");
  EXPECT_EQ(ReopenFlags.samplesWindow, 1);
  EXPECT_EQ(MainWindowHandle, &window);
  EXPECT_EQ(SamplesChanged, 1);
  EXPECT_EQ(kvtest::ReadFile(File(1)), "");
  StoreSamplesWindowAtExit();
  EXPECT_EQ(TableOptions.samplesWindowRectangleWasSavedExit, 1);
  ReopenFlags.samplesWindow = 0;
  MainWindowHandle = saved;
}

// The list shows a sample's images whole, frames and all, under whole
// column names: a sample of a few pictures starts and ends on pictures of
// its own.
TEST_F(SamplesTest, TheListShowsWholeTimeCodesUnderWholeNames) {
  const auto widths = SamplesColumnWidths;
  SampleTable = {{1, 6010, 6014, 60}};
  const RecordListModel& m = SamplesList().Model();
  const struct {
    int column;
    const char* name;
    const char* cell;
  } cases[] = {{kSampleStart, "Start Image", "00:03:20:10"}, {kSampleEnd, "End Image", "00:03:20:14"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int w = m.width(c.column);
    EXPECT_EQ(FitToWidth(m.title(c.column), w).find(c.name) != std::string::npos, true)
        << "[" << FitToWidth(m.title(c.column), w) << "]";
    EXPECT_NE(m.cell(0, c.column, w).find(c.cell), std::string::npos) << "[" << m.cell(0, c.column, w) << "]";
  }
  SamplesColumnWidths = widths;
}

TEST_F(SamplesTest, ThePrintConfigurationKeepsTheColumns) {
  const auto widths = SamplesColumnWidths;
  const auto names = SampleColumnNames;
  SampleMarkedFields.fill(0);
  SampleMarkedFields[0] = kSampleEnd;
  SampleMarkedFieldCount = 1;
  SamplesColumnWidths[kSampleEnd] = 12;
  SampleColumnNames[kSampleEnd] = "Last Image";
  SamplesSetupChanged = 1;
  const std::string path = dir_.path() + "list.cf7";
  WriteSamplesPrintConfig(path);
  EXPECT_EQ(SamplesSetupChanged, 0);
  EXPECT_EQ(kvtest::ReadFile(path).rfind("printcfgsamp ", 0), 0u);
  EXPECT_NE(kvtest::ReadFile(path).find(" Last*Image "), std::string::npos);
  SampleMarkedFieldCount = 0;
  SamplesColumnWidths = widths;
  SampleColumnNames = names;
  ReadSamplesPrintConfig(path);
  EXPECT_EQ(SampleMarkedFieldCount, 1);
  EXPECT_EQ(SampleMarkedFields[0], kSampleEnd);
  EXPECT_EQ(SamplesColumnWidths[kSampleEnd], 12);
  EXPECT_EQ(SampleColumnNames[kSampleEnd], "Last Image");
  kvtest::WriteFile(path, "printcfgdist22 44 0 0 1 1 57\n");
  ReadSamplesPrintConfig(path);
  EXPECT_EQ(script::Messages(), (std::vector<std::string>{"|Invalid Print Configuration File"}));
  EXPECT_EQ(SampleColumnNames[kSampleEnd], "Last Image");
  SampleMarkedFieldCount = 0;
  SamplesColumnWidths = widths;
  SampleColumnNames = names;
}

// --- The report.

TEST_F(SamplesTest, TheReportListsEachRecordsSamples) {
  RoadSectionRecord& a = AddRecord(1, 1000, 2000);
  a.NumID1 = 17;
  a.Co = 5;
  a.Road.fill(0);
  std::snprintf(a.Road.data(), a.Road.size(), "FM 123");
  a.FDiPost = 2.5f;
  a.TDiPost = 1.5f;  // swapped: printed smaller first
  a.Len = 63360;
  a.DD = 'D';
  a.D = 'N';
  a.P = 'A';
  RoadSectionRecord& b = AddRecord(1, 2000, 3000);
  b.FDiPost = 3.0f;
  b.TDiPost = 4.0f;
  b.Len = 31680;
  SelectionEndRecord = 1;
  InchPerImageTwelve(10000);
  SampleTableSet = 1;
  SampleTable = {
      {1, 1100, 1540, 0},   // in a
      {1, 2000, 2440, 0},   // in b
      {1, 1600, 2001, 0},   // one image past a's end: in neither
      {1, 2500, 2940, 0},   // in b
  };
  const std::string lines = SamplesReportLines();
  EXPECT_EQ(lines,
            "    1      1     17   5      FM 123     1.500   2.500  D    1.000  N  A    2.481    2.398    440    1  "
            "00:00:36:20  00:00:51:10  \r"
            "    2      1      0   0                 3.000   4.000       0.500          3.000    3.083    440    1  "
            "00:01:06:20  00:01:21:10  \r"
            "    3      2      0   0                 3.000   4.000       0.500          3.095    3.178    440    1  "
            "00:01:23:10  00:01:38:00  \r");
  EXPECT_EQ(SamplesReportColumnTitles().substr(0, 41), "  Num    Sam   Proj  Co   Road Name Begin");
  EXPECT_NE(SamplesReportColumnTitles().find("Len(mi)"), std::string::npos);

  // Printed through the page layout, whose Cancel prints nothing; the
  // report's file is gone afterwards.
  script::Push("PRESS 2");
  EXPECT_EQ(PrintSamplesReport(), 0);
  EXPECT_EQ(PrinterData.title, "Pavement Condition Survey. Distress Sample Database Report");
  EXPECT_TRUE(std::filesystem::is_empty(TempFolder));
}

TEST_F(SamplesTest, TheReportAsksBeforeItReloadsTheTable) {
  AddRecord(2, 1000, 2000);
  kvtest::WriteFile(File(2), "!2!1100!1200!0!\r\n");
  SampleTableSet = 1;
  SampleTable = {{1, 10, 20, 120}};
  SamplesChanged = 1;
  script::Push("PRESS 2");  // Cancel: no report
  EXPECT_EQ(PrintSamplesReport(), 0);
  EXPECT_EQ(DbErrorText, "Sample Data Not Saved.");
  EXPECT_EQ(SampleTableSet, 1);
  EXPECT_EQ(SampleTable.size(), 1u);
  EXPECT_EQ(SamplesChanged, 1);
  script::Push("PRESS 1");  // Yes: saved, then the report
  script::Push("PRESS 2");  // the page layout
  EXPECT_EQ(PrintSamplesReport(), 0);
  EXPECT_EQ(kvtest::ReadFile(File(1)), "!1!10!20!120!\r\n");
  EXPECT_EQ(SampleTableSet, 2);
  // No marked record holds a sample: nothing is printed, and the caller
  // is told so.
  SelectionEndRecord = -1;
  EXPECT_EQ(PrintSamplesReport(), 2);
  EXPECT_TRUE(std::filesystem::is_empty(TempFolder));
}

}  // namespace
