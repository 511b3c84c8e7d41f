/*
 * Checks the helpers around the main window: text matching without case, the agency profile, the
 * error log, the progress window, the build switches, timers and small dialogs. Much of the tested
 * state is global, so many tests set what they need and clear or restore it for the next one.
 * Answers to dialogs and messages are queued with script::Push before the call that opens the box,
 * and the message texts are read afterwards from script::Messages().
 */
#include "app/shift_save_dialog.h"
#include "roaddb/record_rules.h"
#include "shell/agency.h"
#include "shell/build_switches.h"
#include "shell/error_log.h"
#include "shell/settings.h"
#include "shell/folders.h"
#include "app/main_timer.h"
#include "app/main_window.h"
#include "shell/nocase.h"
#include "app/position_panel.h"
#include "shell/shell_dialogs.h"
#include "shell/status_window.h"
#include "platform/files.h"
#include "roaddb/record.h"
#include "test_util.h"
#include "viewer/services.h"

using namespace kv;
using kvtest::ReadFile;
using kvtest::TempDir;

// The result works like strcmp: 0 means found, 1 means not found. The cases fit a comparison of n
// characters at each place, the closing zero included where n reaches it. So "quenmark" with n 8
// matches in front of " DOT", "es" with n 3 matches the tail of "YES" with its end, and "YE" with
// n 3 fails because its end meets the S.
TEST(TextTests, ContainsNoCase) {
  struct Case { const char* needle; const char* haystack; int n; int result; };
  const Case cases[] = {
      {"DOT", "Quenmark DOT", 3, 0},      {"quenmark", "Quenmark DOT", 8, 0},
      {"Tollark", "Quenmark DOT", 7, 1},  {"x", "abc", 0, 1},
      {"ABCD", "abc", 3, 1},  // longer than the haystack: no match even though "ABC" equals
      // A token as needle, a keyword as haystack: the keyword or a tail of it.
      {"YES", "YES", 3, 0},  {"es", "YES", 3, 0}, {"S", "YES", 3, 0}, {"", "YES", 3, 0},
      {"YE", "YES", 3, 1},   {"optionstatusXP", "optionstatusXP", 14, 0},
      {"OPTIONSTATUSxp", "optionstatusXP", 14, 0}, {"optionstatus", "optionstatusXP", 14, 1},
      {"statusXP", "optionstatusXP", 14, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ContainsNoCase(c.needle, c.haystack, c.n), c.result) << c.needle << " in " << c.haystack;
}

TEST(TextTests, EqualsNoCase) {
  EXPECT_EQ(EqualsNoCase("Yes", "YES"), 0);
  // Here too 0 means equal, yet two empty strings give 1, so a blank value does not match another
  // blank.
  EXPECT_EQ(EqualsNoCase("", ""), 1);
  EXPECT_EQ(EqualsNoCase("YES", "YE"), 1);
  EXPECT_EQ(EqualsNoCase("abc", "abd"), 1);
}

TEST(AgencyProfile, SelectsOnlyTheWordsOfThisBuild) {
  EXPECT_TRUE(AgencyProfileHas("Quenmark"));
  EXPECT_TRUE(AgencyProfileHas("DOT"));
  EXPECT_FALSE(AgencyProfileHas("Tollark"));
  EXPECT_FALSE(AgencyProfileHas("Harlune DOT"));
  EXPECT_EQ(ProgramVersion, "9.87");
}

class ErrorLog : public kvtest::ScriptedTest {
 protected:
  TempDir dir;
  // Taken when the fixture is built, before SetUp points DataPath at the temporary folder.
  std::string oldDataPath = DataPath;
  void SetUp() override {
    ScriptedTest::SetUp();
    DataPath = dir.path();
  }
  void TearDown() override {
    DataPath = oldDataPath;
    ScriptedTest::TearDown();
  }
};

TEST_F(ErrorLog, CollectsLinesKeepsTheLastLogAndWarns) {
  kvtest::WriteFile(dir.path() + "Errors.txt", "older\r\n");
  // Starting a log moves the old Errors.txt to Errors.BAK, leaves an empty Errors.txt and sets the
  // count to 0, which is why the two lines appended below give exactly 2.
  StartErrorLog();
  EXPECT_EQ(ReadFile(dir.path() + "Errors.BAK"), "older\r\n");
  EXPECT_EQ(ReadFile(dir.path() + "Errors.txt"), "");
  AppendErrorLog("ERROR. Set 3 has no image-distance data");
  AppendErrorLog("second");
  EXPECT_EQ(ErrorLogCount, 2);
  EXPECT_EQ(ReadFile(dir.path() + "Errors.txt"), "ERROR. Set 3 has no image-distance data\r\nsecond\r\n");
  ShowErrorLogWarning();
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "|WARNING. Errors found. Read " + dir.path() + "Errors.txt for details.");
  EXPECT_EQ(ErrorLogCount, 2);  // the warning does not reset the count

  // The first start moves the two-line log to Errors.BAK, and the second moves the new, empty log
  // over it.
  StartErrorLog();
  StartErrorLog();  // twice in a row: the kept log is empty
  EXPECT_EQ(ReadFile(dir.path() + "Errors.BAK"), "");
  EXPECT_EQ(ErrorLogCount, 0);
  ShowErrorLogWarning();
  EXPECT_EQ(script::Messages().size(), 1u);
}

TEST_F(ErrorLog, AMissingDataFolderCountsNothing) {
  // The folder does not exist, so the line cannot be written. A line that is not in the file is
  // not counted, and the warning then does not send the user to a missing Errors.txt.
  DataPath = dir.path() + "gone/";
  ErrorLogCount = 0;
  AppendErrorLog("lost");
  EXPECT_EQ(ErrorLogCount, 0);
  ShowErrorLogWarning();
  EXPECT_TRUE(script::Messages().empty());
}

class ProgressWindow : public kvtest::ScriptedTest {};

TEST_F(ProgressWindow, OpensOnDemandAndComesBackAfterTheUserClosedIt) {
  EXPECT_EQ(StatusWindowOpen, 0);
  ShowProgress("Processing Set 1");
  ASSERT_EQ(StatusWindowOpen, 1);
  Dialog* first = StatusWindow;
  EXPECT_EQ(first->GetText(1490), "Processing Set 1");
  first->CloseBox();  // the user closes it: only the window goes
  EXPECT_EQ(StatusWindowOpen, 0);
  EXPECT_EQ(StatusWindow, nullptr);
  Pump();
  ShowProgress("Processing Set 2", "File 4");
  ASSERT_EQ(StatusWindowOpen, 1);
  EXPECT_EQ(StatusWindow->GetText(1490), "Processing Set 2");
  EXPECT_EQ(StatusWindow->GetText(1644), "File 4");
  CloseProgress();
  EXPECT_EQ(StatusWindowOpen, 0);
  CloseProgress();  // closing twice is harmless
  Pump();
}

// Small letters count as their capitals. A blank, a zero and an unlisted letter such as Z give
// class 0, the same as A, B and F, so 0 does not tell a missing letter from a real one.
TEST(BuildSwitches, PavementClassFromTheLetterInCapitals) {
  struct Case { char p; int32_t cls; };
  const Case cases[] = {{'A', 0}, {'b', 0}, {'F', 0}, {'O', 1}, {'c', 2}, {'P', 2}, {'J', 2}, {'r', 2},
                        {'N', 3}, {'T', 4}, {'h', 4}, {' ', 0}, {0, 0},   {'Z', 0}};
  for (const Case& c : cases) {
    RoadSectionTable[5].P = c.p;
    EXPECT_EQ(PavementClassOf(5), c.cls) << int(c.p);
  }
  RoadSectionTable[5] = {};
}

// A record covers an image when the set is the same and the image lies from StartImage to
// EndImage. Image 120 of set 2 lies in both 50..150 and 100..200, and row 1 wins with width 11;
// image 151 is past that range and gets 14 from row 2.
TEST(BuildSwitches, LaneWidthOfTheFirstRecordHoldingTheImage) {
  RoadSectionCount = 3;
  RoadSectionTable[0] = {.LW = 10, .Set = 1, .StartImage = 0, .EndImage = 100};
  RoadSectionTable[1] = {.LW = 11, .Set = 2, .StartImage = 50, .EndImage = 150};
  RoadSectionTable[2] = {.LW = 14, .Set = 2, .StartImage = 100, .EndImage = 200};
  EXPECT_EQ(FindRecordByteInRange(2, 120), 11);  // overlapping: the first in table order
  EXPECT_EQ(FindRecordByteInRange(2, 150), 11);  // both ends included
  EXPECT_EQ(FindRecordByteInRange(2, 151), 14);
  // The fallback width 12 stands in no row, so it can only be the default.
  EXPECT_EQ(FindRecordByteInRange(3, 120), 12);  // no record covers it
  RoadSectionTable[3] = {.Co = 0};
  CopyCountyIfEmpty(RoadSectionTable[3], RoadSectionRecord{.Co = 44});
  EXPECT_EQ(RoadSectionTable[3].Co, 44);
  // County 0 means empty; the row now holds 44, so 9 is not copied over it.
  CopyCountyIfEmpty(RoadSectionTable[3], RoadSectionRecord{.Co = 9});
  EXPECT_EQ(RoadSectionTable[3].Co, 44);
  RoadSectionCount = 0;
  for (int i = 0; i < 4; ++i) RoadSectionTable[size_t(i)] = {};
}

TEST(BuildSwitches, MakePathFoldersCreatesEveryFolderButTheLastPart) {
  TempDir dir;
  MakePathFolders(dir.path() + "a/b/c.txt");
  EXPECT_TRUE(FolderExists(dir.path() + "a"));
  EXPECT_TRUE(FolderExists(dir.path() + "a/b"));
  EXPECT_FALSE(FileExists(dir.path() + "a/b/c.txt"));
  EXPECT_FALSE(FolderExists(dir.path() + "a/b/c.txt"));
  // With a slash at the end the last part is empty, so y is a folder to create, unlike c.txt
  // above.
  MakePathFolders(dir.path() + "x/y/");
  EXPECT_TRUE(FolderExists(dir.path() + "x/y"));
  MakePathFolders(dir.path() + "x/y/");  // existing folders are no failure
  EXPECT_EQ(MakePathFolders(""), 0);
}

TEST(BuildSwitches, FunctionsWithRealWork) {
  SetRawProcessingFactor();
  EXPECT_DOUBLE_EQ(TextureProcessingFactor, 1.3);
  InitCalibrationConstants();
  EXPECT_EQ(LaneEdgeWidths, (std::array<double, 3>{3.0, 3.0, 3.0}));
  ExportCancelFlag = 1;
  EXPECT_EQ(ClearExportCancelFlag(), 0);
  EXPECT_EQ(ExportCancelFlag, 0);
  SetVideoOverlayShown();
  EXPECT_EQ(VideoOverlayShown, 1);
  ClearVideoOverlayShown();
  EXPECT_EQ(VideoOverlayShown, 0);
  EXPECT_EQ(AdjustDensityDivisor(3, 7.5), 7.5);
  EXPECT_EQ(AdjustTextureSummaryValue(1, 4), 4);
  EXPECT_EQ(AdjustIriSummaryValue(88), 88);
  EXPECT_EQ(NoOpStartupHook(1, "x", 2.0), 0);
  EXPECT_EQ(IsLinescanPointFlagged(1, 2, 3, 4, 5, 6, 7, 8, 9), 0);
  // Only the commands of switches that are 0 are greyed.
  int greyed = 0;
  // A command of 0 is passed over as an unused place. The total moves when a switch is turned on
  // or off or gets another command, so 20 has to follow the switch table.
  for (const MenuSwitch& s : MainMenuSwitches())
    if (s.value() == 0)
      for (int c : s.commands) greyed += c != 0;
  EXPECT_EQ(greyed, 20);
}

class NotSupported : public kvtest::ScriptedTest {};

TEST_F(NotSupported, CommandsShowTheirNoteOnceEachTime) {
  MainWindowCommand(40168);
  MainWindowCommand(40169);
  MainWindowCommand(40241);
  MainWindowCommand(40168);
  EXPECT_EQ(script::Messages(), (std::vector<std::string>{
                                    "|NOTE: Option not supported in this version",
                                    "|NOTE: Option not supported in this version",
                                    "|Not supported in this version. ",
                                    "|NOTE: Option not supported in this version",
                                }));
}

class TimerPrompt : public kvtest::ScriptedTest {};

TEST_F(TimerPrompt, RetriesWhileRefusedAndStopsOnCancel) {
  static int owner;
  // The next two starts fail. Each failure shows the message and takes one queued answer, so two
  // RETRY lines lead to a third start that succeeds.
  RefuseTimerStarts(2);
  script::Push("ANSWER RETRY");
  script::Push("ANSWER RETRY");
  EXPECT_TRUE(StartTimerOrAsk(&owner, 12, 100));
  EXPECT_EQ(script::Messages(), std::vector<std::string>(2, "|Too many clocks or timers!"));
  EXPECT_TRUE(TimerRunning(&owner, 12));
  KillTimer(&owner, 12);
  RefuseTimerStarts(1);
  script::Push("ANSWER CANCEL");
  EXPECT_FALSE(StartTimerOrAsk(&owner, 12, 100));
  EXPECT_FALSE(TimerRunning(&owner, 12));
  RefuseTimerStarts(0);
}

TEST(MainTimer, StrayTicksOnlyStopTheirTimer) {
  static int owner;
  // A timer goes on after a tick unless its handler kills it, as id 35 shows below, so these three
  // have to stop themselves.
  for (int id : {2, 3, 11}) {
    ASSERT_TRUE(StartTimer(&owner, id, 1000, MainTimerProc));
    FireTimer(&owner, id);
    EXPECT_FALSE(TimerRunning(&owner, id)) << id;
  }
  ASSERT_TRUE(StartTimer(&owner, 35, 1000, MainTimerProc));
  FireTimer(&owner, 35);  // an id without a job does nothing
  EXPECT_TRUE(TimerRunning(&owner, 35));
  KillTimer(&owner, 35);
}

class ShellDialogs : public kvtest::ScriptedTest {};

TEST_F(ShellDialogs, EventKeyNames) {
  kvtest::Restore keptNames(FunctionKeyNames);
  FunctionKeyNames = {" ", "Bridge", "", "", "", "", "", "Old"};
  std::string shown;
  // The lambda below captures nothing, so it reaches the local string through this static pointer.
  static std::string* s = &shown;
  // Control 2425 belongs to name 0, so 2427 is name 2 and 2432 is name 7. The 60 letters are cut
  // to 49 when stored.
  script::Push("SET 2427 " + std::string(60, 'k'));
  script::Push("SET 2432 ");
  script::Push("PRESS 1");
  RunModalDialog(nullptr, EnterFkNamesTemplate(), [](Dialog& d, DlgMsg m, int id, int c) {
    bool r = EnterFkNamesDlgProc(d, m, id, c);
    if (m == DlgMsg::Init) *s = d.GetText(2425) + "|" + d.GetText(2426);
    return r;
  });
  EXPECT_EQ(shown, "|Bridge");  // a single blank shows as an empty field
  EXPECT_EQ(FunctionKeyNames[0], "");
  EXPECT_EQ(FunctionKeyNames[1], "Bridge");
  EXPECT_EQ(FunctionKeyNames[2], std::string(49, 'k'));
  EXPECT_EQ(FunctionKeyNames[7], "");

  script::Push("SET 2425 changed");
  script::Push("PRESS 2");
  RunModalDialog(nullptr, EnterFkNamesTemplate(), EnterFkNamesDlgProc);
  EXPECT_EQ(FunctionKeyNames[0], "");
}

TEST_F(ShellDialogs, SaveShiftedImages) {
  // The shifts and the choices go back as they were: a shift left behind
  // makes a later Save Shifted Images ask instead of refusing.
  kvtest::Restore keptShift1(ImageShiftFraction), keptShift2(ImageShiftFraction2), keptShift5(ImageShiftFraction5);
  kvtest::Restore keptFlags(ImageShiftSaveFlags);
  ImageShiftFraction = 0.1;   // camera 1 shifted
  ImageShiftFraction2 = 0.0;  // camera 2 not shifted
  ImageShiftFraction5 = 0.3;  // camera 5 shifted but not chosen
  script::Push("CHECK 2586 1");
  script::Push("CHECK 2587 1");
  script::Push("PRESS 1");
  RunModalDialog(nullptr, EnterImageSaveShiftedTemplate(), EnterImageSaveShiftedDlgProc);
  // A camera is marked for saving only when it is both ticked and shifted: camera 1 is both,
  // camera 2 is ticked with shift 0.0, and camera 5 is shifted but not ticked.
  EXPECT_EQ(ImageShiftSaveFlags, (std::array<int32_t, 3>{1, 0, 0}));
  EXPECT_DOUBLE_EQ(ImageShiftFraction, 0.1);
  EXPECT_DOUBLE_EQ(ImageShiftFraction5, 0.0);  // unchecked: its shift is dropped
  EXPECT_EQ(DialogCancelFlag, 0);

  script::Push("PRESS 2");
  RunModalDialog(nullptr, EnterImageSaveShiftedTemplate(), EnterImageSaveShiftedDlgProc);
  EXPECT_EQ(DialogCancelFlag, 1);
  EXPECT_EQ(ImageShiftSaveFlags, (std::array<int32_t, 3>{0, 0, 0}));
}

// The dialog opens on choice 1. Button 2742 selects 0 and 2743 selects 1, while button 2 and the
// close box give 2 in place of the selection.
TEST_F(ShellDialogs, LinescanCalibrationChoice) {
  struct Case { std::vector<const char*> lines; int32_t choice; };
  const Case cases[] = {
      {{"PRESS 1"}, 1},
      {{"PRESS 2742", "PRESS 1"}, 0},
      {{"PRESS 2742", "PRESS 2743", "PRESS 1"}, 1},
      {{"PRESS 2742", "PRESS 2"}, 2},
      {{"PRESS 2742", "CLOSE"}, 2},
  };
  for (const Case& c : cases) {
    for (const char* l : c.lines) script::Push(l);
    RunModalDialog(nullptr, EnterCalibrationLinescanTemplate(), EnterCalibrationLinescanDlgProc);
    EXPECT_EQ(LinescanCalibrationChoice, c.choice) << c.lines.size();
  }
}

TEST_F(ShellDialogs, PositionPanelShowsItsCounterAndSavesItsPlaceWhenClosed) {
  PositionPanelCounter = 4;
  PositionPanelRect = {120, 130, 400, 300};
  // The test stores the pointer and the open flag itself, and closing the panel has to clear both.
  // The panel shows the counter plus one, so 4 appears as 5.
  PositionStatusPanel = CreateModelessDialog(nullptr, DisplayVideoTcTemplate(), DisplayVideoTcDlgProc);
  PositionStatusPanelOpen = 1;
  EXPECT_EQ(PositionStatusPanel->GetText(1009), "5");
  ReferencePostMode = 0;
  PositionStatusPanel->Press(2048);
  EXPECT_EQ(ReferencePostMode, 1);
  PositionStatusPanel->Press(2048);
  EXPECT_EQ(ReferencePostMode, 0);
  PositionStatusPanel->Move(150, 160);
  // Read before closing, since the pointer is null afterwards. Closing copies this place into
  // PositionPanelRect.
  Rect placed = PositionStatusPanel->WindowRect();
  PositionStatusPanel->CloseBox();
  EXPECT_EQ(PositionStatusPanel, nullptr);
  EXPECT_EQ(PositionStatusPanelOpen, 0);
  EXPECT_EQ(PositionPanelRect.left, placed.left);
  EXPECT_EQ(PositionPanelRect.width, placed.width);
  Pump();
}
