/*
 * Checks the program from start to close: fitting the saved window rectangle, the window classes,
 * the dialog colours, the About box, the main timer's jobs, and the main window with its settings
 * and menu. Timers are started for an owner address and fired by hand through FireTimer, so
 * MainTimerProc runs without waiting. The main window tests point ProgramFolder at a temporary
 * folder first, because closing the window writes option32.dat there; afterwards they put the
 * folder back and set the options up again.
 */
#include "app/about_box.h"
#include "roaddb/database_sets.h"
#include "sensors/raw_driver.h"
#include "shell/control_colors.h"
#include "shell/error_log.h"
#include "shell/folders.h"
#include "app/main_menu.h"
#include "app/main_timer.h"
#include "app/main_window.h"
#include "app/options.h"
#include "app/position_panel.h"
#include "shell/settings.h"
#include "app/startup.h"
#include "shell/status_window.h"
#include "graphs/services.h"
#include "platform/files.h"
#include "test_util.h"
#include "unsaved_work.h"
#include "viewer/services.h"

using namespace kv;

// Rectangles are listed as width, height, x, y, and each axis is fitted by itself. On 1920
// columns, 600 + 1320 = 1920 may stay, while 600 + 1500 = 2100 passes the edge and x becomes 100;
// 400 + 900 = 1300 does the same to y on 1080 rows. A width of 5000 is cut to 100 but 2000 is
// kept, so the size limit lies above the screen width.
TEST(Startup, TheSavedMainWindowRectangleIsMadeToFitTheScreen) {
  struct Case { SavedRect in; SavedRect out; };
  const Case cases[] = {
      {{5000, 300, -20, 50}, {100, 300, 100, 50}},    // too wide, left of the screen
      {{600, 400, 1500, 100}, {600, 400, 100, 100}},  // starts past the right edge only by its left
      {{600, 400, 1320, 100}, {600, 400, 1320, 100}}, // just fits
      {{2000, 1200, 10, 10}, {2000, 1200, 100, 100}}, // larger than the screen: size kept, moved to 100
      {{600, 400, 100, 900}, {600, 400, 100, 100}},
  };
  for (const Case& c : cases) {
    SavedRect r = FitMainWindowRect(c.in, 1920, 1080);
    EXPECT_EQ(r.width, c.out.width);
    EXPECT_EQ(r.height, c.out.height);
    EXPECT_EQ(r.x, c.out.x);
    EXPECT_EQ(r.y, c.out.y);
  }
  EXPECT_EQ(WindowClasses().size(), 33u);
  EXPECT_EQ(RegisterWindowClasses(), 1);
  EXPECT_STREQ(WindowClasses()[23].name, "KorvaneIIServerWClass");
}

class ColourTable : public kvtest::ScriptedTest {};

TEST_F(ColourTable, EntriesAreReplacedByIdAndGrowInStepsOf32) {
  ColorTable t;
  ClearColorTable(t);
  // Id -1 stands for the dialog's own background, not for a control.
  SetControlColor(t, -1, 0, 0x00FFFFFF);
  SetControlColor(t, 1262, 0x000000FF, 0);
  SetControlColor(t, 1262, 0x0000FF00, 0x00123456);  // replaces, one entry
  EXPECT_EQ(t.entries.size(), 2u);
  EXPECT_EQ(t.entries[1].text, 0x0000FF00u);
  EXPECT_EQ(t.capacity, 32u);
  // Two entries are held already, so 31 more make 33, one past the 32 places.
  for (int id = 0; id < 31; ++id) SetControlColor(t, 5000 + id, 0, 0);
  EXPECT_EQ(t.entries.size(), 33u);
  EXPECT_EQ(t.capacity, 64u);  // the 33rd entry grew the array

  // The dialog's background and the controls the table names are painted.
  struct Seen { int painted = -1; } static seen;
  // Static, since the lambda below captures nothing and still has to reach the local table.
  static ColorTable* table = &t;
  RunModalDialog(nullptr, AboutBoxTemplate(), [](Dialog& d, DlgMsg m, int id, int code) {
    if (m == DlgMsg::Init) seen.painted = AnswerControlColor(*table, d);
    return AboutBoxDlgProc(d, m, id, code);
  });
  EXPECT_EQ(seen.painted, 1);  // the About box has no control 1262, only the background
  FreeColorTable(t);
  EXPECT_TRUE(t.entries.empty());
}

TEST_F(ColourTable, AboutBoxShowsProfileAndVersion) {
  std::string version, unnamed;
  static std::string* v = &version;
  RunModalDialog(nullptr, AboutBoxTemplate(), [](Dialog& d, DlgMsg m, int id, int code) {
    bool r = AboutBoxDlgProc(d, m, id, code);
    if (m == DlgMsg::Init) *v = d.GetText(1701) + "|" + d.GetText(1731);
    return r;
  });
  EXPECT_EQ(version, "Quenmark DOT Version 9.87|Pavement/Road Condition");
}

class TimerDispatch : public kvtest::ScriptedTest {
 protected:
  int owner = 0;
};

TEST_F(TimerDispatch, OneShotTimersStopThemselvesAndSetTheirFlags) {
  OperatorCheckDue = 0;
  ASSERT_TRUE(StartTimer(&owner, 19, 300000, MainTimerProc));
  FireTimer(&owner, 19);
  EXPECT_FALSE(TimerRunning(&owner, 19));
  EXPECT_EQ(OperatorCheckDue, 1);

  AutoRotating360 = 0;
  ASSERT_TRUE(StartTimer(&owner, 21, 60000, MainTimerProc));
  // The tick stops timer 21 and starts timer 22 at 25 ms, which the test then has to kill itself.
  FireTimer(&owner, 21);
  EXPECT_FALSE(TimerRunning(&owner, 21));
  EXPECT_EQ(AutoRotating360, 1);
  EXPECT_EQ(TimerInterval(&owner, 22), 25);  // the view turns by itself now
  KillTimer(&owner, 22);

  ASSERT_TRUE(StartTimer(&owner, 6, 250, MainTimerProc));
  ASSERT_TRUE(StartTimer(&owner, 7, 60000, MainTimerProc));
  // The tick of timer 6 also stops timer 7, which has not fired yet.
  FireTimer(&owner, 6);
  EXPECT_FALSE(TimerRunning(&owner, 6));
  EXPECT_FALSE(TimerRunning(&owner, 7));
}

TEST_F(TimerDispatch, RawProcessingEndClosesTheProgressWindowAndWarnsOutsideABatch) {
  kvtest::TempDir dir;
  std::string oldData = DataPath;
  DataPath = dir.path();
  // The order matters: the start sets the error count to 0 and the appended line makes it 1,
  // without which the end of processing would show no warning.
  StartErrorLog();
  AppendErrorLog("ERROR. something");
  ShowProgress("Processing");
  // No set is left to process, and the set shown before it is shown now.
  DatabaseSetTableCount = 0;
  RawSetIndex = 0;
  RawFileIndex = 0;
  CancelRequested = 0;
  SetBeforeProcessing = CurrentSet;
  GyroErrorsFound = 0;
  ASSERT_TRUE(StartTimer(&owner, 8, 100, MainTimerProc));
  FireTimer(&owner, 8);  // no set is left: the processing ends at once
  KillTimer(&owner, 8);
  EXPECT_EQ(StatusWindowOpen, 0);
  ASSERT_EQ(script::Messages().size(), 1u);
  // rfind with position 0 tests only the beginning, as the path of the temporary folder follows in
  // the text.
  EXPECT_EQ(script::Messages()[0].rfind("|WARNING. Errors found.", 0), 0u);
  DataPath = oldData;
  Pump();
}

class MainWindowRun : public kvtest::ScriptedTest {
 protected:
  // Nothing is left unsaved: closing asks no question.
  void SetUp() override {
    ScriptedTest::SetUp();
    kvtest::NothingUnsaved();
  }
};

TEST_F(MainWindowRun, ClosingSavesTheSettingsWithTheWindowRectangle) {
  kvtest::TempDir dir;
  std::string oldProgram = ProgramFolder;
  ProgramFolder = dir.path();
  InitOptionSettings();
  MainWindowRect = {640, 480, 120, 90};
  ASSERT_TRUE(CreateMainWindow());
  MainWindowCommand(100);  // the About box, answered with its default button
  CloseMainWindow();
  EXPECT_EQ(MainWindowHandle, nullptr);
  std::string text = kvtest::ReadFile(dir.path() + "option32.dat");
  ASSERT_FALSE(text.empty());
  InitOptionSettings();
  ASSERT_EQ(LoadOptions("", 0), 0);
  EXPECT_EQ(MainWindowRect.width, 640);
  EXPECT_EQ(MainWindowRect.height, 480);
  // The folder goes back first, so the options are set up again with the old program folder in
  // place.
  ProgramFolder = oldProgram;
  InitOptionSettings();
  Pump();
}

TEST_F(MainWindowRun, TheMenuCarriesTheCommandsAndTheRefreshGreysThisEditionsGaps) {
  kvtest::TempDir dir;
  std::string oldProgram = ProgramFolder;
  ProgramFolder = dir.path();
  InitOptionSettings();
  ASSERT_TRUE(CreateMainWindow());
  EXPECT_EQ(MenuItemText(MainWindowHandle, 101), "Open Road Section File");
  MenuRefresh();
  EXPECT_EQ(MenuItemText(MainWindowHandle, 110), "Using English Units");
  EXPECT_EQ(MenuItemText(MainWindowHandle, 104), "Using Font 2");
  EXPECT_TRUE(MenuItemEnabled(MainWindowHandle, 40255));   // transverse profile is on
  EXPECT_FALSE(MenuItemEnabled(MainWindowHandle, 40308));  // map commands wait for the map
  EXPECT_EQ(MenuItemText(MainWindowHandle, 40249), "Switch Colors: No ");
  // The font command cycles 1 .. 6 in the menu.
  ListFontIndex = 5;
  // The index counts from 0 and the menu from 1: index 5 is Font 6, and the next step wraps to
  // index 0, Font 1.
  MainWindowCommand(104);
  EXPECT_EQ(ListFontIndex, 0);
  EXPECT_EQ(MenuItemText(MainWindowHandle, 104), "Using Font 1");
  MainWindowCommand(110);
  EXPECT_EQ(MenuItemText(MainWindowHandle, 110), "Using Metric Units");
  // A second press goes back to English units before the settings are saved at the close.
  MainWindowCommand(110);
  OnTopState = 1;
  MainWindowCommand(40137);
  EXPECT_EQ(OnTopState, 0);
  EXPECT_EQ(MenuItemText(MainWindowHandle, 40137), "Not On Top");
  CloseMainWindow();
  ProgramFolder = oldProgram;
  InitOptionSettings();
  Pump();
}
