// The start of rating from the Distress menu: its refusals, the distress
// database window it opens on the current set, the input window, and a
// second start while the window is open.
#include "app/distress_commands.h"
#include "app/startup.h"
#include "distress/input_window.h"
#include "distress/services.h"
#include "distress/settings.h"
#include "platform/files.h"
#include "platform/script.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "tables/services.h"
#include "tables/settings.h"
#include "test_util.h"
#include "viewer/settings.h"

#include <filesystem>

#include "tables/services.h"
#include "tables/settings.h"

using namespace kv;

namespace {

// Each test runs on a temporary data folder with a single road section, set 1 from image 100 to
// 200, and image 150 on show, so the current position lies inside a valid record. The settings and
// data the command reads are globals, so SetUp gives them known values and TearDown puts them back
// or clears them for the tests that follow.
class StartOfRating : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    data_ = DataPath;
    DataPath = dir_.path();
    // Folder of set 1, where the distress and samples files of these tests are written.
    std::filesystem::create_directories(dir_.path() + "1");
    calibration_ = DistressCalibrationSize;
    DistressCalibrationSize = {12.0, 20.0};
    startup_ = StartupComplete;
    // With 1 the command asks for the operator; with 0 it goes straight on, as the start-up test
    // shows.
    StartupComplete = 1;
    RoadSectionCount = 1;
    RoadSectionTable[0] = RoadSectionRecord{};
    RoadSectionTable[0].Set = 1;
    RoadSectionTable[0].StartImage = 100;
    RoadSectionTable[0].EndImage = 200;
    CurrentSet = 1;
    CurrentImage = 150;
    // Differs from CurrentSet, so a start that leaves 1 here must have brought the table to the
    // set itself.
    DistressCurrentSet = 0;
    DistressCount = 0;
    DistressChanged = 0;
    DistressConfigRead = 1;  // no configuration file to read
    // Not the 7 that the scripts type in, so the window's caption tells which of the two numbers
    // was used.
    OperatorNumber = 3;
  }
  void TearDown() override {
    // The window's close box refuses while a slot is open and asks about a changed setup, so both
    // are cleared before the closing.
    FreeDistressSlots();
    DistressConfigChanged = 0;
    CloseDistressInputDialog();
    DistressChanged = 0;
    if (DistressWindowOpen == 1) CloseDistressDatabaseWindow();
    // Events still waiting run here, while DataPath names the temporary folder; the saved globals
    // come back only afterwards.
    Pump();
    DataPath = data_;
    DistressCalibrationSize = calibration_;
    StartupComplete = startup_;
    RoadSectionCount = 0;
    RoadSectionTable[0] = RoadSectionRecord{};
    CurrentSet = CurrentImage = 0;
    DistressCurrentSet = DistressCount = 0;
    DistressConfigRead = 0;
    SampleTableSet = 0;
    OperatorNumber = 0;
    ScriptedTest::TearDown();
  }
  kvtest::TempDir dir_;
  std::string data_;
  CalibrationArea calibration_;
  int32_t startup_ = 0;
};

TEST_F(StartOfRating, NeedsTheDownViewCalibrationAndAnOperator) {
  // One zero side is enough for the refusal. No answer is scripted, because the command stops
  // before it reaches the operator question.
  DistressCalibrationSize = {0.0, 20.0};
  EXPECT_EQ(DistressInputCommand(), 1);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "|Error. invalid image width (0.00) or height (20.00) ");
  EXPECT_EQ(DistressInputWindow, nullptr);
  DistressCalibrationSize = {12.0, 20.0};
  script::Push("PRESS 2");  // the operator question cancelled
  EXPECT_EQ(DistressInputCommand(), 1);
  EXPECT_EQ(DistressInputWindow, nullptr);
  EXPECT_EQ(DistressWindowOpen, 0);
}

TEST_F(StartOfRating, OpensTheDatabaseOnTheSetAndTheInputWindow) {
  ActiveDistressSlots[4].SlotType = 2;  // left from before: freed
  // Answers are taken in order: the number goes into the field first, then the press accepts the
  // question.
  script::Push("SET 2354 7");
  script::Push("PRESS 1");
  EXPECT_EQ(DistressInputCommand(), 0);
  ASSERT_NE(DistressInputWindow, nullptr);
  EXPECT_EQ(DistressInputOpen, 1);
  EXPECT_EQ(DistressInputWindow->Caption(), "Distress Features Input. Operator Number:7 ");
  EXPECT_EQ(DistressWindowOpen, 1);
  EXPECT_EQ(DistressCurrentSet, 1);
  EXPECT_EQ(SampleTableSet, 1);
  // -1 marks a free slot.
  EXPECT_EQ(ActiveDistressSlots[4].SlotType, -1);
  // Again while it is open: pending distress edits are saved, nothing else.
  Dialog* window = DistressInputWindow;
  // The first start left DistressCurrentSet at 1, so this edit belongs to set 1 and the save
  // writes it to that set's folder.
  DistressTable[0] = DistressRecord{};
  DistressTable[0].Set = 1;
  DistressTable[0].StartImage = DistressTable[0].EndImage = 150;
  DistressCount = 1;
  DistressChanged = 1;
  script::Push("PRESS 1");
  EXPECT_EQ(DistressInputCommand(), 0);
  // The same pointer as before: the second start keeps the open window and makes no new one.
  EXPECT_EQ(DistressInputWindow, window);
  EXPECT_EQ(DistressChanged, 0);
  EXPECT_EQ(DistressCurrentSet, 0);
  EXPECT_TRUE(FileExists(dir_.path() + "1/distress.001"));
}

// The distress table of set 1 loaded through the load filters: starting
// the rating asks before the table replaces the set's file, and NO keeps the
// file and the table's edits and starts nothing.
TEST_F(StartOfRating, AFilteredDistressTableAsksBeforeReplacingTheSetsFile) {
  const std::string file = dir_.path() + "1/distress.001";
  // Plain text that no save of the table would write, so a comparison shows whether the file was
  // replaced.
  kvtest::WriteFile(file, "the whole set's file\n");
  DistressTable[0] = DistressRecord{};
  DistressTable[0].Set = 1;
  DistressTable[0].StartImage = DistressTable[0].EndImage = 150;
  DistressCount = 1;
  DistressCurrentSet = 1;
  DistressChanged = 1;
  // This flag brings up the question before the save.
  DistressLoadedFiltered = 1;
  script::Push("SET 2354 7");
  script::Push("PRESS 1");
  script::Push("ANSWER NO");
  EXPECT_EQ(DistressInputCommand(), 1);
  // All three answers were used, so the command got past the operator question and did ask about
  // the file.
  EXPECT_TRUE(script::Empty());
  ASSERT_EQ(script::Messages().size(), 2u);
  EXPECT_EQ(script::Messages()[0],
            "|The table holds only the records that passed the load filters.\nReplace " + file + " with them ? ");
  EXPECT_EQ(script::Messages()[1], "|Distress Features Input not run: the distress table was not saved.");
  EXPECT_EQ(kvtest::ReadFile(file), "the whole set's file\n");
  // The edits are still pending after NO, which lets the second start below run from the same
  // state.
  EXPECT_EQ(DistressChanged, 1);
  EXPECT_EQ(DistressCurrentSet, 1);
  EXPECT_EQ(DistressCount, 1);
  EXPECT_EQ(DistressInputWindow, nullptr);
  // YES replaces it, and the rating starts.
  script::Push("SET 2354 7");
  script::Push("PRESS 1");
  script::Push("ANSWER YES");
  EXPECT_EQ(DistressInputCommand(), 0);
  EXPECT_TRUE(script::Empty());
  EXPECT_NE(kvtest::ReadFile(file), "the whole set's file\n");
  EXPECT_EQ(DistressLoadedFiltered, 0);
  EXPECT_NE(DistressInputWindow, nullptr);
}

TEST_F(StartOfRating, ReopensTheDeductWindowOpenAtTheLastClose) {
  // The fixture does not keep TableOptions, so the test saves and restores it as a whole.
  const TableSettings saved = TableOptions;
  kvtest::WriteFile(dir_.path() + "d.pci", "!2!0!0!0!0!0!\r\n!2!10!5!6!7!8!\r\n");
  TableOptions.lastPCITablesFile = dir_.path() + "d.pci";
  // Not open at the last close: it stays closed.
  TableOptions.pCIPCRDeductWindowRectangleWasSavedExit = 0;
  // No SET comes first, so the operator question is accepted without typing a number.
  script::Push("PRESS 1");
  EXPECT_EQ(DistressInputCommand(), 0);
  EXPECT_EQ(PciTablesWindowOpen, 0);
  // A start with the input window still open only saves pending edits, so it is closed to make the
  // next one a full start.
  CloseDistressInputDialog();
  TableOptions.pCIPCRDeductWindowRectangleWasSavedExit = 1;
  script::Push("PRESS 1");
  EXPECT_EQ(DistressInputCommand(), 0);
  EXPECT_EQ(PciTablesWindowOpen, 1);
  // One entry for each of the two lines in the file written above.
  EXPECT_EQ(PciDeductTable.size(), 2u);
  // TearDown does not close this window, so the test does; closing also empties the table.
  EXPECT_EQ(ClosePciTablesWindow(), 0);
  EXPECT_TRUE(PciDeductTable.empty());
  TableOptions = saved;
}

TEST_F(StartOfRating, TheStartUpReopensWithoutTheOperatorQuestion) {
  // Nothing is scripted, and the caption keeps the fixture's operator number 3.
  StartupComplete = 0;
  EXPECT_EQ(DistressInputCommand(), 0);
  EXPECT_NE(DistressInputWindow, nullptr);
  EXPECT_EQ(DistressInputWindow->Caption(), "Distress Features Input. Operator Number:3 ");
}

}  // namespace

namespace {

// The samples window open at the last shut-down opens again with the start
// of rating, on the current set's samples.
TEST_F(StartOfRating, OpensTheSamplesWindowThatWasOpenAtTheLastShutDown) {
  // One line, so one sample is expected in the table.
  kvtest::WriteFile(dir_.path() + "1/samples.001", "!1!110!120!120!\r\n");
  const std::string savedSetPath = SetPath;
  // SetPath is not set by the fixture; here it points to the same folder that holds the samples
  // file.
  SetPath = DataPath;
  TableOptions.samplesWindowRectangleWasSavedExit = 1;
  script::Push("SET 2354 7");
  script::Push("PRESS 1");
  EXPECT_EQ(DistressInputCommand(), 0);
  EXPECT_EQ(SamplesWindowOpen, 1);
  ASSERT_NE(SamplesWindow, nullptr);
  EXPECT_EQ(SampleTableSet, 1);
  EXPECT_EQ(SampleTable.size(), 1u);
  EXPECT_EQ(CloseSamplesWindow(), 0);
  // Closing the window by hand clears the flag that made this start open it.
  EXPECT_EQ(TableOptions.samplesWindowRectangleWasSavedExit, 0);
  SetPath = savedSetPath;
}

}  // namespace
