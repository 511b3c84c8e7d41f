// Continuous play from the control panel: the round play buttons, the play
// keys of its key control and its option dialogs, over in-memory camera logs
// with recorders in place of the renderers.
#include "distress/services.h"
#include "imaging/services.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/timers.h"
#include "roaddb/record.h"
#include "roaddb/timecode.h"
#include "setdata/services.h"
#include "shell/build_switches.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/settings.h"
#include "shell/shell_dialogs.h"
#include "test_util.h"
#include "viewer/image_window.h"
#include "viewer/play_buttons.h"
#include "viewer/services.h"
#include "viewer/settings.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

using namespace kv;

namespace {

// Names of the recorded calls, in the order they came. Just two names are pushed: "saving off" by
// the display driver recorder and "overlay" by the panel key recorder.
std::vector<std::string> g_viewer_play_calls;
// Counts the camera renders, so that a test can show that nothing is drawn any more once play has
// stopped.
int g_viewer_play_renders = 0;
int g_mapMoves = 0;
// Key code and Ctrl flag of each key which the panel passed on to the hot keys. Keys the panel
// uses up itself must not appear here.
std::vector<std::pair<int, int>> g_hotKeys;

// Counts whole, exact matches, so the text given here has to equal the one a recorder pushes.
int Count(const std::string& call) { return int(std::count(g_viewer_play_calls.begin(), g_viewer_play_calls.end(), call)); }

// Starts from the default table and replaces the entries below, so an entry not named here keeps
// its default. SetUp installs the result and TearDown puts the defaults back.
DisplayDriverCallTable ViewerPlayRecorders() {
  DisplayDriverCallTable t = DefaultDisplayDriverCalls();
  // Takes the first argument as an index into camera 1's log and moves CurrentImage along with it.
  // Without this the image would stay at its start value while the log index steps on.
  t.renderCameraImages = [](int32_t a, int32_t, int32_t, int32_t, int32_t, int32_t) {
    ++g_viewer_play_renders;
    CurrentImage = LogImageAt(kLogCamera1, a);
    return 0;
  };
  t.renderLinescanImage = [](int32_t, int) { return 0; };
  t.showSurfaceImage3D = [] { return 0; };
  t.findRecordBySetImage = [](int32_t, int32_t) { return 1; };
  t.showRecordInList = [](int32_t) { return 0; };
  t.updatePositionStatus = [] { return 0; };
  t.showPositionOnMap = [](double, double, int) {
    ++g_mapMoves;
    return 0;
  };
  t.writeLrsAnswerFile = [] { return 0; };
  t.notifyLocationCaller = [] { return 0; };
  // Stores the set as well as answering, because the display set test reads CurrentSet after the
  // choice.
  t.selectSet = [](int32_t set, int32_t) {
    CurrentSet = set;
    return 0;
  };
  t.closeLocationWizards = [] { return 0; };
  t.switchOffCorrectionSaving = [] {
    g_viewer_play_calls.push_back("saving off");
    return 0;
  };
  t.findClose360Image = [](int32_t, int) { return 0; };
  return t;
}

// Gives one camera n consecutive picture numbers. Cameras count from 1 and the tables from 0,
// hence the camera - 1. For example (1, 100, 40) fills table 0 with pictures 100 to 139, and entry
// 5 is picture 105.
void ViewerPlaySetLog(int camera, int32_t first, int n) {
  ImageLogTable& t = ImageLogTables[size_t(camera - 1)];
  t.entries.clear();
  for (int k = 0; k < n; ++k) t.entries.push_back({first + k});
  // The count is held apart from the vector and must equal its size.
  t.count = n;
  // The find hint goes back to the start, so that no position found in an earlier log is carried
  // into this one.
  LogFindHints[size_t(camera - 1)] = 0;
}

// Camera 1 of a 40-picture log at entry 5, no panel window: the plain
// functions as the buttons and keys call them.
class Play : public kvtest::ScriptedTest {
 protected:
  // The state under test is global, so each value a test relies on is set here and not taken from
  // the test before. The base class comes first, and the recorders are in place before a test can
  // make a step.
  void SetUp() override {
    ScriptedTest::SetUp();
    g_viewer_play_calls.clear();
    g_viewer_play_renders = 0;
    g_mapMoves = 0;
    g_hotKeys.clear();
    DisplayDriverCalls = ViewerPlayRecorders();
    PanelKeyCalls.hotKey = [](int key, int ctrl) {
      g_hotKeys.push_back({key, ctrl});
      return 0;
    };
    PanelKeyCalls.drawOverlay = [](int32_t, int32_t, int32_t) {
      g_viewer_play_calls.push_back("overlay");
      return 0;
    };
    ImageWindowOpenFlags = ImageWindowFlags{};
    ImageWindowOpenFlags.digitalImage = 1;
    // Only the first camera is shown, which is why the tests can follow play by the log index of
    // camera 1 alone.
    CameraShown = {1, 0, 0, 0, 0, 0, 0, 0};
    CameraLoadStatus.fill(1);
    ViewerPlaySetLog(1, 100, 40);
    CurrentLogIndexes.fill(0);
    CurrentLogIndexes[0] = 5;
    // Has to agree with the log and the index: entry 5 of a log starting at 100.
    CurrentImage = 105;
    CurrentSet = 1;
    RecordBoundaryMarks = RecordBoundaryMarkValues{};
    PlaybackStopFlags = {0, 0};
    PlaybackSteps = PlaybackValues{};
    // The interval the press tests expect on the timers, and the value from which the plus key
    // counts down.
    PlaybackState.intervalMs = 100;
    SectionMessageState = 0;
    DistanceTargetReached = 0;
    ShowCalibrationLines = 0;
    PanelKeyCtrlFlag = 0;
    KillAllTimers();
  }
  // Timers are killed before the default calls return, so that no late tick can run a step against
  // the real display calls. The base class goes last, the reverse of SetUp.
  void TearDown() override {
    KillAllTimers();
    DisplayDriverCalls = DefaultDisplayDriverCalls();
    PanelKeyCalls = DefaultPanelKeyCalls();
    // Empties the logs of all cameras and not just the one filled by SetUp, keeping each count in
    // line with its entries.
    for (auto& t : ImageLogTables) {
      t.entries.clear();
      t.count = 0;
    }
    CurrentLogIndexes.fill(0);
    CameraShown = {};
    ImageWindowOpenFlags = ImageWindowFlags{};
    SectionMessageState = 0;
    PlaybackStopFlags = {0, 0};
    PlaybackSteps = PlaybackValues{};
    ImageShiftSaveFlags = {0, 0, 0};
    ShowCalibrationLines = 0;
    LinescanThumbnailFirst = 0;
    ScriptedTest::TearDown();
  }
  static int32_t Index() { return CurrentLogIndexes[0]; }
  // The play timers belong to the main window and not to the panel: id 4 plays forward and id 5
  // back. The automatic digitizing tests use ids 6 and 7 in the same way.
  static bool Running(int id) { return TimerRunning(MainWindowHandle, id); }
  static int Interval(int id) { return TimerInterval(MainWindowHandle, id); }
};

// Each row is one press from entry 5. A press clears the stop flag of the other direction, and its
// own flag blocks it: ">>" with {1, 1} stays at 5 and leaves {1, 0}. A section message state of 2
// is cleared and play goes on, while 1 stays and blocks. A latched ">>" steps at once to 6, but a
// latched "<<" stays at 5 and only starts its timer.
TEST_F(Play, PressesAndTheirFirstStepsAndTimers) {
  enum Kind { Press, Latched };
  struct Case {
    const char* name;
    int request;
    Kind kind;
    int32_t section;
    // The first flag stops forward play and the second back play.
    std::array<int32_t, 2> stops;
    int32_t index;                   // camera 1 right after the press
    int timer;                       // the play timer running afterwards, 0 none
    int32_t sectionAfter;
    std::array<int32_t, 2> stopsAfter;
  } cases[] = {
      {">>", 1029, Press, 0, {0, 0}, 6, 4, 0, {0, 0}},
      {"<<", 1032, Press, 0, {0, 0}, 4, 5, 0, {0, 0}},
      {">> with the forward stop flag", 1029, Press, 0, {1, 1}, 5, 0, 0, {1, 0}},
      {"<< with the back stop flag", 1032, Press, 0, {1, 1}, 5, 0, 0, {0, 1}},
      {">> with a section message shown", 1029, Press, 2, {0, 0}, 6, 4, 0, {0, 0}},
      {">> with a section message pending", 1029, Press, 1, {0, 0}, 5, 0, 1, {0, 0}},
      {"<< with a section message pending", 1032, Press, 1, {0, 0}, 5, 0, 1, {0, 0}},
      {"right click on >>", 1029, Latched, 0, {0, 1}, 6, 4, 0, {0, 0}},
      {"right click on <<", 1032, Latched, 0, {1, 0}, 5, 5, 0, {0, 0}},
      {"right click on >> while stopped", 1029, Latched, 0, {1, 0}, 5, 0, 0, {1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The timers, index, flags and steps are put back for each row, so the rows don't depend on
    // their order. The interval is left alone and stays at SetUp's 100.
    KillAllTimers();
    CurrentLogIndexes[0] = 5;
    SectionMessageState = c.section;
    PlaybackStopFlags = c.stops;
    PlaybackSteps = PlaybackValues{};
    if (c.kind == Press) PlayButtonPress(c.request, false);
    else PlayButtonLatchedPress(c.request);
    EXPECT_EQ(Index(), c.index);
    EXPECT_EQ(SectionMessageState, c.sectionAfter);
    EXPECT_EQ(PlaybackStopFlags, c.stopsAfter);
    // Expected in the blocked rows too. The held flag and the direction therefore don't show that
    // play has begun; the timer does.
    EXPECT_EQ(PlaybackSteps.buttonHeld, 1);
    EXPECT_EQ(PlaybackSteps.direction, c.request == 1029 ? 0 : 1);
    // Both ids are checked in each row, so the timer of the wrong direction is caught as well. An
    // expected timer of 0 matches neither id and asks for both to be idle.
    for (int id : {4, 5}) {
      EXPECT_EQ(Running(id), id == c.timer) << "timer " << id;
      if (id == c.timer) EXPECT_EQ(Interval(id), 100);
    }
  }
}

// FireTimer runs the ticks by hand, so the index can be checked exactly: 5, then 4 after one back
// tick, 5 after the forward press, and 7 after two forward ticks.
TEST_F(Play, TheTimerTicksStepUntilTheRelease) {
  // "<<" latched: its first step comes with the first tick.
  PlayButtonLatchedPress(1032);
  EXPECT_EQ(Index(), 5);
  ASSERT_TRUE(FireTimer(MainWindowHandle, 5));
  EXPECT_EQ(Index(), 4);
  // The step counts are kept by direction, and 1 is back.
  EXPECT_EQ(PlaybackSteps.steps[1], 1);
  // The other button's press ends it and plays its own way.
  PlayButtonPress(1029, false);
  EXPECT_FALSE(Running(5));
  EXPECT_EQ(Index(), 5);
  ASSERT_TRUE(FireTimer(MainWindowHandle, 4));
  ASSERT_TRUE(FireTimer(MainWindowHandle, 4));
  EXPECT_EQ(Index(), 7);
  // While held the steps leave the map marker; the release moves it.
  EXPECT_EQ(g_mapMoves, 0);
  // The release has to name the button that is playing. It ends the timer, clears the held flag
  // and makes the one map move that the steps left out.
  PlayButtonRelease(1029);
  EXPECT_FALSE(Running(4));
  EXPECT_EQ(PlaybackSteps.buttonHeld, 0);
  EXPECT_EQ(g_mapMoves, 1);
  EXPECT_EQ(LinescanThumbnailFirst, 0);
  // A release of the other button leaves this one's timer.
  PlayButtonLatchedPress(1029);
  PlayButtonRelease(1032);
  EXPECT_TRUE(Running(4));
}

// Sets everything a press has to clean up to a non-zero value first, so that each check shows a
// change made by the press and not a value left from SetUp.
TEST_F(Play, APressEndsSavingTheFocusKeysAndTheButtonPicture) {
  ImageShiftSaveFlags = {1, 1, 1};
  // The popup lives on this test's stack, so the press has to let go of the pointer without
  // deleting the widget.
  QWidget popup;
  ButtonImagePopup = &popup;
  ButtonImagePopupShown = 1;
  ButtonImagePopupPath = "x.jpg";
  ButtonImageReshow = 0;
  VideoDevicePlaying = 1;
  // The second argument ends up in ShowCalibrationLines: true gives 1 here, and the later press
  // with false gives 0 again.
  PlayButtonPress(1029, true);
  // A forward press clears the shifted saves and the "SAVING" options too.
  EXPECT_EQ(ImageShiftSaveFlags, (std::array<int32_t, 3>{0, 0, 0}));
  EXPECT_EQ(Count("saving off"), 1);
  EXPECT_EQ(ButtonImagePopup, nullptr);
  EXPECT_EQ(ButtonImagePopupShown, 0);
  EXPECT_EQ(ButtonImagePopupPath, "");
  EXPECT_EQ(ButtonImageReshow, 1);
  EXPECT_EQ(ShowCalibrationLines, 1);
  EXPECT_EQ(LinescanThumbnailFirst, 1);
  EXPECT_EQ(VideoDevicePlaying, 0);
  PlayButtonPress(1032, false);
  EXPECT_EQ(ShowCalibrationLines, 0);
  // TearDown doesn't reset this flag, so the test does it itself.
  ButtonImageReshow = 0;
}

TEST_F(Play, NoTimerLeavesTheFirstStepOnly) {
  // Retry asks again; Cancel gives up with the step already made.
  RefuseTimerStarts(1);
  script::Push("ANSWER RETRY");
  PlayButtonPress(1029, false);
  EXPECT_TRUE(Running(4));
  ASSERT_EQ(script::Messages().size(), 1u);
  // Messages are recorded as title, bar and text, so a leading bar means a box with an empty
  // title.
  EXPECT_EQ(script::Messages()[0], "|Too many clocks or timers!");
  KillAllTimers();
  RefuseTimerStarts(1);
  script::Push("ANSWER CANCEL");
  PlayButtonPress(1029, false);
  // One step for each of the two presses, 5 to 6 to 7. Asking again for the timer doesn't repeat
  // the step.
  EXPECT_EQ(Index(), 7);
  EXPECT_FALSE(Running(4));
}

// The second argument is the switch. Only with the switch on and 'D' in the current record do the
// two buttons change places; with 'I', or with the switch off, 1029 plays forward.
TEST_F(Play, ButtonsPlayTheOtherWayOnADecreasingRecordUnderTheSwitch) {
  RoadSectionCount = 1;
  RoadSectionTable[0] = RoadSectionRecord{};
  CurrentRecord = 0;
  RoadSectionTable[0].DD = 'D';
  EXPECT_FALSE(PlayButtonPlaysForward(1029, 1));
  EXPECT_TRUE(PlayButtonPlaysForward(1032, 1));
  EXPECT_TRUE(PlayButtonPlaysForward(1029, 0));
  RoadSectionTable[0].DD = 'I';
  EXPECT_TRUE(PlayButtonPlaysForward(1029, 1));
  EXPECT_FALSE(PlayButtonPlaysForward(1032, 1));
  // The section table is global and TearDown leaves it alone, so the count goes back to 0 here.
  RoadSectionCount = 0;
}

// --- The play keys.

TEST_F(Play, PlusAndMinusChangeTheSpeedOnlyWhilePlaying) {
  ASSERT_TRUE(DigitizePanelKeyProc(kVkSpace));
  ASSERT_TRUE(Running(4));
  // Each plus takes 25 ms off and stops at 25: 100, 75, 50, 25, 25. The running timer must take
  // the new interval at once and not only the stored value.
  for (int expected : {75, 50, 25, 25}) {
    EXPECT_TRUE(DigitizePanelKeyProc(187));
    EXPECT_EQ(PlaybackState.intervalMs, expected);
    EXPECT_EQ(Interval(4), expected);
  }
  // Starts close to the upper end, so that three minus keys show the limit of 1000: 975, 1000,
  // 1000.
  PlaybackState.intervalMs = 950;
  for (int expected : {975, 1000, 1000}) {
    DigitizePanelKeyProc(189);
    EXPECT_EQ(PlaybackState.intervalMs, expected);
  }
  // Both went on to the hot keys and drew the overlay.
  EXPECT_EQ(g_hotKeys.size(), 7u);
  EXPECT_EQ(Count("overlay"), 7);
  // Not playing: only the hot keys.
  DigitizePanelKeyProc(kVkSpace);
  g_hotKeys.clear();
  DigitizePanelKeyProc(187);
  DigitizePanelKeyProc(189);
  EXPECT_EQ(PlaybackState.intervalMs, 1000);
  EXPECT_FALSE(Running(4));
  EXPECT_EQ(g_hotKeys, (std::vector<std::pair<int, int>>{{187, 0}, {189, 0}}));
}

TEST_F(Play, BackPlaySpeedsUpOnItsOwnTimer) {
  // Space plays in the direction last set, so with 1 its first step goes from 5 to 4 and timer 5
  // runs in place of timer 4.
  PlaybackSteps.direction = 1;
  DigitizePanelKeyProc(kVkSpace);
  EXPECT_EQ(Index(), 4);
  EXPECT_TRUE(Running(5));
  DigitizePanelKeyProc(187);
  EXPECT_EQ(Interval(5), 75);
  EXPECT_FALSE(Running(4));
}

TEST_F(Play, SpaceStartsAndStops) {
  // The shortest interval, to keep the wait for real ticks brief.
  PlaybackState.intervalMs = 25;
  EXPECT_TRUE(DigitizePanelKeyProc(kVkSpace));
  EXPECT_EQ(Index(), 6);  // the first step at once
  EXPECT_EQ(PlaybackSteps.playing, 1);
  EXPECT_EQ(LinescanThumbnailFirst, 1);
  EXPECT_EQ(Interval(4), 25);
  // Real ticks step while the loop runs.
  QElapsedTimer clock;
  clock.start();
  while (Index() < 8 && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  // At least 8 and not exactly 8, since more than one tick may be handled before the loop looks at
  // the index again. The limit of five seconds keeps a dead timer from hanging the test.
  EXPECT_GE(Index(), 8);
  // Cleared so that the count below covers the stop alone and not the start.
  g_viewer_play_calls.clear();
  EXPECT_TRUE(DigitizePanelKeyProc(kVkSpace));
  EXPECT_EQ(PlaybackSteps.playing, 0);
  EXPECT_EQ(LinescanThumbnailFirst, 0);
  EXPECT_FALSE(Running(4));
  EXPECT_FALSE(Running(5));
  EXPECT_EQ(Count("saving off"), 1);
  // Nothing is drawn after the stop.
  const int renders = g_viewer_play_renders;
  clock.restart();
  while (clock.elapsed() < 120) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  // The wait of 120 ms is longer than four intervals of 25 ms, so a timer still alive would have
  // had time to draw.
  EXPECT_EQ(g_viewer_play_renders, renders);
  // Space goes to no hot key.
  EXPECT_TRUE(g_hotKeys.empty());
}

// Ctrl itself reaches no hot key. It sets a flag which the next key uses up, so the first C
// arrives with 1 and the second with 0.
TEST_F(Play, CtrlGivesTheNextHotKeyWithCtrl) {
  EXPECT_TRUE(DigitizePanelKeyProc(kVkControl));
  EXPECT_TRUE(g_hotKeys.empty());
  DigitizePanelKeyProc('C');
  DigitizePanelKeyProc('C');
  EXPECT_EQ(g_hotKeys, (std::vector<std::pair<int, int>>{{'C', 1}, {'C', 0}}));
}

// False from the key procedure means the key was given up. For Space play never starts; for plus
// the hot key is not reached, and the old timer is gone too because the restart failed.
TEST_F(Play, ACancelInTheTimerBoxEndsTheKey) {
  RefuseTimerStarts(1);
  script::Push("ANSWER CANCEL");
  EXPECT_FALSE(DigitizePanelKeyProc(kVkSpace));
  EXPECT_EQ(PlaybackSteps.playing, 0);
  DigitizePanelKeyProc(kVkSpace);
  ASSERT_EQ(PlaybackSteps.playing, 1);
  g_hotKeys.clear();
  RefuseTimerStarts(1);
  script::Push("ANSWER CANCEL");
  EXPECT_FALSE(DigitizePanelKeyProc(187));
  EXPECT_TRUE(g_hotKeys.empty());
  EXPECT_FALSE(Running(4));
}

TEST_F(Play, DeleteCutsTheDistressWindowsLastRecord) {
  kvtest::TempDir dir;
  const std::string data = DataPath;
  // The cut writes distress.tmp into the data folder, so that folder is a temporary one for this
  // test.
  DataPath = dir.path();
  DistressWindowOpen = 1;
  DistressCount = 3;
  for (int i = 0; i < 3; ++i) {
    DistressTable[size_t(i)] = DistressRecord{};
    DistressTable[size_t(i)].Set = 9;
  }
  EXPECT_TRUE(DigitizePanelKeyProc(kVkDelete));
  // One record goes with each key, from 3 to 2, and the file written beside the data shows that
  // the cut took place.
  EXPECT_EQ(DistressCount, 2);
  EXPECT_TRUE(FileExists(dir.path() + "distress.tmp"));
  // The line-scan window open: nothing.
  ImageWindowOpenFlags.lineScan = 1;
  DigitizePanelKeyProc(kVkDelete);
  EXPECT_EQ(DistressCount, 2);
  ImageWindowOpenFlags.lineScan = 0;
  // No records: the marks go to 0 and nothing is cut.
  DistressCount = 0;
  DistressMarkedFrom = DistressMarkedTo = DistressFirstShown = 5;
  DigitizePanelKeyProc(kVkDelete);
  EXPECT_EQ(DistressMarkedFrom, 0);
  EXPECT_EQ(DistressMarkedTo, 0);
  EXPECT_EQ(DistressFirstShown, 0);
  EXPECT_TRUE(g_hotKeys.empty());
  // The checks in this test are all EXPECT, so these lines are reached and the globals restored
  // even after a failed check.
  DistressWindowOpen = 0;
  DistressChanged = 0;
  DataPath = data;
}

// --- The display set of the agency profile.

TEST_F(Play, TheDisplaySetIsAskedForOnce) {
  const std::string data = DataPath;
  // The profile is a replaceable hook. It is set to true here and back to false at the end, since
  // TearDown doesn't touch it.
  DisplayImagesSetProfile = [] { return true; };
  DisplaySetChosen = 0;
  // Cancelled: no step.
  script::Push("ANSWER OK");
  script::Push("CLOSE");
  PlayButtonPress(1029, false);
  EXPECT_EQ(Index(), 5);
  EXPECT_FALSE(Running(4));
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "|NOTE: Make sure only one image display button is ON (1 2 or 5 )");
  // Chosen: the drive's root is the data folder of the chosen set.
  script::Push("ANSWER OK");
  script::Push("SET 2730 E");
  script::Push("SET 2731 2");
  script::Push("PRESS 1");
  PlayButtonPress(1029, false);
  EXPECT_EQ(DisplaySetChosen, 1);
  EXPECT_EQ(CurrentSet, 2);
  EXPECT_EQ(ViewerOptions.displaySetFolderSet, "E:");
  // The drive letter typed as E becomes the folder root "E:" and the data path is its root
  // directory, compared in the platform's own spelling.
  EXPECT_EQ(DataPath, NativePath("E:\\"));
  EXPECT_EQ(PathMode, 0);
  script::ClearMessages();
  PlayButtonRelease(1029);
  // No script lines are queued for this press. With the set already chosen it must ask nothing,
  // which the empty message list confirms.
  PlayButtonPress(1029, false);
  EXPECT_TRUE(script::Messages().empty());
  DisplayImagesSetProfile = [] { return false; };
  DisplaySetChosen = 0;
  DataPath = data;
  ViewerOptions.displaySetFolderSet.clear();
  ViewerOptions.displaySetSet = 0;
  for (auto& f : CameraImageFolder) f.clear();
  ShowLogMessage("");
}

// --- The round buttons and the key control in the panel.

class PlayPanel : public Play {
 protected:
  // The options are copied before the panel opens, so changes made by the opening are undone as
  // well. The camera and index are set again afterwards, so each test starts at entry 5 whatever
  // the opening did to them.
  void SetUp() override {
    Play::SetUp();
    saved = ViewerOptions;
    ASSERT_EQ(OpenDigitizePanel(), 0);
    panel = DigitizePanelHandle;
    CameraShown = {1, 0, 0, 0, 0, 0, 0, 0};
    CurrentLogIndexes[0] = 5;
  }
  // The panel and the image windows go first and Pump handles their remaining events while the
  // recorders are still installed. Only then do the options and the base state return.
  void TearDown() override {
    // Opening may have failed in SetUp, so there may be no panel to destroy.
    if (DigitizePanelHandle) {
      DestroyDialog(DigitizePanelHandle);
      DigitizePanelHandle = nullptr;
    }
    DigitizePanelOpen = 0;
    CloseImageWindow();
    CloseLinescanWindow();
    Pump();
    ViewerOptions = saved;
    Play::TearDown();
  }
  // Looks the button up by its Qt object name and gives nullptr when there is none, so callers
  // check before use.
  QWidget* Round(const char* name) { return panel->Window()->findChild<QWidget*>(name); }
  // Sends the event straight to the widget's centre, and it has been handled when this returns. As
  // Qt does it, the held buttons include the button on a press and no longer on a release.
  static void Mouse(QWidget* w, QEvent::Type type, Qt::MouseButton b) {
    const QPointF at(w->width() / 2, w->height() / 2);
    QMouseEvent e(type, at, w->mapToGlobal(at), b, type == QEvent::MouseButtonPress ? b : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
  }
  static void Key(QWidget* w, int qtKey) {
    QKeyEvent e(QEvent::KeyPress, qtKey, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
  }
  Dialog* panel = nullptr;
  ViewerSettings saved;
};

// No event loop runs between the clicks, so no real tick disturbs the index: the left press on
// plus gives 6, the latched minus leaves it, the middle press on minus gives 5, and command 1029
// brings it back to 6.
TEST_F(PlayPanel, RoundButtonsTakeThePlaceOfThePlainOnes) {
  QWidget* plus = Round("DIGITALplus");
  QWidget* minus = Round("DIGITALminus");
  ASSERT_NE(plus, nullptr);
  ASSERT_NE(minus, nullptr);
  EXPECT_TRUE(plus->isVisible());
  EXPECT_FALSE(panel->ControlWindow(1029)->isVisible());
  EXPECT_EQ(plus->size(), QSize(DialogUnitsToPixelsX(22), DialogUnitsToPixelsY(20)));
  // The button must not take the focus itself, or the play keys would stop reaching the key
  // control.
  EXPECT_EQ(plus->focusPolicy(), Qt::NoFocus);
  // A press steps and plays, the release stops; the focus goes to the keys.
  Mouse(plus, QEvent::MouseButtonPress, Qt::LeftButton);
  EXPECT_EQ(Index(), 6);
  EXPECT_TRUE(Running(4));
  // focusWidget also names the child when the window isn't active, so the check holds without a
  // real desktop focus.
  EXPECT_EQ(panel->Window()->focusWidget(), panel->ControlWindow(kPanelKeyControl));
  Mouse(plus, QEvent::MouseButtonRelease, Qt::LeftButton);
  EXPECT_FALSE(Running(4));
  // The right button latches: its release does nothing.
  Mouse(minus, QEvent::MouseButtonPress, Qt::RightButton);
  Mouse(minus, QEvent::MouseButtonRelease, Qt::RightButton);
  EXPECT_TRUE(Running(5));
  Mouse(minus, QEvent::MouseButtonPress, Qt::MiddleButton);
  Mouse(minus, QEvent::MouseButtonRelease, Qt::MiddleButton);
  EXPECT_FALSE(Running(5));
  // The panel's command 1029 is still the step request it always was.
  panel->Press(1029);
  EXPECT_EQ(Index(), 6);
}

// Checks the path from Qt keys to panel key codes: plus arrives as 187 and minus as 189, and both
// go on to the hot keys with A. The two Space keys are missing from the list because the panel
// uses them itself.
TEST_F(PlayPanel, TheKeyControlTakesThePlayKeys) {
  QWidget* keys = panel->ControlWindow(kPanelKeyControl);
  ASSERT_NE(keys, nullptr);
  Key(keys, Qt::Key_Space);
  EXPECT_EQ(PlaybackSteps.playing, 1);
  Key(keys, Qt::Key_Plus);
  EXPECT_EQ(PlaybackState.intervalMs, 75);
  Key(keys, Qt::Key_Minus);
  EXPECT_EQ(PlaybackState.intervalMs, 100);
  Key(keys, Qt::Key_A);
  Key(keys, Qt::Key_Space);
  EXPECT_EQ(PlaybackSteps.playing, 0);
  EXPECT_EQ(g_hotKeys, (std::vector<std::pair<int, int>>{{187, 0}, {189, 0}, {'A', 0}}));
}

// --- The option dialogs.

TEST_F(PlayPanel, TheLayoutOptionsAndTheirThreeImageArrangement) {
  // The start value from which four presses of the arrangement button are counted.
  ViewerOptions.digitizedImageWindowLayoutThreeImages = 0;
  for (const char* line : {"CHECK 1014 1", "CHECK 1015 1", "CHECK 1017 1", "SET 1277 60", "SET 1279 50",
                           "SET 1281 -5", "SET 1283 150", "PRESS 1",
                           // three images: the arrangement follows
                           "PRESS 1588", "PRESS 1588", "PRESS 1588", "PRESS 1588", "PRESS 1"})
    script::Push(line);
  // Both dialogs run inside this one call, so their lines had to be queued before it. An empty
  // script afterwards shows that the second dialog really opened and took its share.
  panel->Press(1270);
  EXPECT_TRUE(script::Empty());
  // Percentages are stored as fractions and held in range. The 2-3 overlap also can't exceed what
  // the 1-2 overlap leaves: with 60 on top, 50 becomes 40. At the bottom -5 becomes 0, which
  // leaves room for the 150 to be cut to 100.
  EXPECT_DOUBLE_EQ(ViewerOptions.digitizedImageWindowOverlap12Top, 0.6);
  EXPECT_DOUBLE_EQ(ViewerOptions.digitizedImageWindowOverlap23Top, 0.4);
  EXPECT_DOUBLE_EQ(ViewerOptions.digitizedImageWindowOverlap12Botm, 0.0);
  EXPECT_DOUBLE_EQ(ViewerOptions.digitizedImageWindowOverlap23Botm, 1.0);
  EXPECT_EQ(ViewerOptions.digitizedImageWindowImagesShown, 3);
  EXPECT_EQ(ViewerOptions.digitizedImageWindowShowImage4, 1);
  EXPECT_EQ(ViewerOptions.digitizedImageWindowShowImage3, 0);
  EXPECT_EQ(ViewerOptions.digitizedImageWindowLayoutThreeImages, 1);  // 0, 1, 2, 0, 1
  // "Overlap 2-3 Top" holds at 50; the Overlap buttons copy the measured 0.
  ViewerOptions.digitizedImageWindowOverlap12Top = 0.0;
  for (const char* line : {"SET 1279 70", "PRESS 1276", "SET 1281 30", "SET 1283 80", "CHECK 1017 0", "PRESS 1"})
    script::Push(line);
  panel->Press(1270);
  EXPECT_DOUBLE_EQ(ViewerOptions.digitizedImageWindowOverlap23Top, 0.5);
  EXPECT_DOUBLE_EQ(ViewerOptions.digitizedImageWindowOverlap12Botm, 0.3);
  // The 80 entered is cut to 70, since the 1-2 overlap at the bottom already takes 30.
  EXPECT_DOUBLE_EQ(ViewerOptions.digitizedImageWindowOverlap23Botm, 0.7);
  EXPECT_EQ(ViewerOptions.digitizedImageWindowImagesShown, 2);
  // Cancel keeps the values; the count opened as 0, so no arrangement.
  script::Push("SET 1277 10");
  script::Push("PRESS 2");
  panel->Press(1270);
  EXPECT_DOUBLE_EQ(ViewerOptions.digitizedImageWindowOverlap23Top, 0.5);
  EXPECT_EQ(ViewerOptions.digitizedImageWindowImagesShown, 0);
}

TEST_F(PlayPanel, TheArrangementShowsAnUnknownValueAsThreeOnARow) {
  ViewerOptions.digitizedImageWindowLayoutThreeImages = 7;
  script::Push("CLOSE");  // Escape closes it
  // Wraps the dialog's own procedure and reads the text after it has handled Init, because the
  // text is only filled in there.
  RunModalDialog(nullptr, DigitizeControl2Template(), [](Dialog& d, DlgMsg m, int id, int code) {
    const bool r = DigitizeControl2DlgProc(d, m, id, code);
    if (m == DlgMsg::Init) EXPECT_EQ(d.GetText(1588), "3 on a row");
    return r;
  });
  // Opening replaced the unknown 7 by 0, and closing with Escape doesn't bring it back.
  EXPECT_EQ(ViewerOptions.digitizedImageWindowLayoutThreeImages, 0);
}

class AutoDigitize : public PlayPanel {
 protected:
  void SetUp() override {
    PlayPanel::SetUp();
    VideoOverlayShown = 0;
    ViewerOptions.automaticDigitizingStepMode = 0;
    ViewerOptions.automaticDigitizingDistanceUnit = 0;
    ViewerOptions.automaticDigitizingRange = 0;
    ViewerOptions.automaticDigitizingStepFrames = 1;
  }
  void TearDown() override {
    VideoOverlayShown = 0;
    VtrControlMode = 0;
    PlayPanel::TearDown();
  }
  // The dialog opened from the panel's hidden Digitize button.
  void Run(std::vector<std::string> lines) {
    VtrControlMode = 1;
    ImageWindowOpenFlags.digitalImage = 1;
    script::Push("ANSWER OK");
    for (const std::string& l : lines) script::Push(l);
    script::ClearMessages();
    panel->Press(1012);
  }
  // Checks and removes the warning that opens each run. What is left are the messages of the
  // dialog itself, and an empty list means the entries were accepted.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> m = script::Messages();
    EXPECT_FALSE(m.empty());
    if (!m.empty()) {
      EXPECT_EQ(m[0], "WARNING|Make sure VTRS are in PAUSE mode.");
      m.erase(m.begin());
    }
    return m;
  }
};

TEST_F(AutoDigitize, RefusedEntries) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::string message;
  } cases[] = {
      {"no colons", {"SET 1037 00010000", "SET 1038 00:02:00:00", "PRESS 1"}, "Input Error|Invalid data. Try again."},
      {"To without colons", {"SET 1037 00:01:00:00", "SET 1038 00.02.00.00", "PRESS 1"},
       "Input Error|Invalid data. Try again."},
      {"frame step 0", {"SET 1037 00:01:00:00", "SET 1038 00:02:00:00", "SET 1039 0", "PRESS 1"},
       "Input Error|Invalid data. Try again."},
      {"distance step under an inch",
       {"PRESS 1075", "SET 1037 00:01:00:00", "SET 1038 00:02:00:00", "SET 1039 0.05", "PRESS 1"},
       "Input Error|Invalid distance data 0.05. Try again."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The last row presses 1075, which switches the step mode, so the mode has to start from 0 for
    // each row.
    ViewerOptions.automaticDigitizingStepMode = 0;
    VideoOverlayShown = 0;
    Run(c.lines);
    EXPECT_EQ(Boxes(), std::vector<std::string>{c.message});
    EXPECT_FALSE(Running(6));
    EXPECT_FALSE(Running(7));
  }
  // The time-code refusals show the video overlay.
  EXPECT_EQ(VideoOverlayShown, 0);
  Run({"SET 1037 x", "PRESS 1"});
  EXPECT_EQ(VideoOverlayShown, 1);
}

TEST_F(AutoDigitize, StartsItsTimersWhichStopAtTheirFirstTick) {
  Run({"SET 1037 00:02:00:00", "SET 1038 00:01:00:00", "SET 1039 5", "SET 1235 -3", "PRESS 1"});
  EXPECT_TRUE(Boxes().empty());
  // Time codes become frames at 30 a second: one minute is 1800 and two minutes 3600. They were
  // entered the wrong way round and the dialog puts them in order.
  EXPECT_EQ(AutoDigitizeState.from, 1800);  // swapped
  EXPECT_EQ(AutoDigitizeState.to, 3600);
  EXPECT_EQ(AutoDigitizeState.stepFrames, 5);
  EXPECT_EQ(ViewerOptions.automaticDigitizingStepFrames, 5);
  // The -3 entered is raised to 0.
  EXPECT_EQ(ViewerOptions.automaticDigitizingStopAfterImages, 0);
  EXPECT_EQ(Interval(6), 250);
  EXPECT_EQ(Interval(7), 60000);
  // A tick of timer 6 ends both timers. A tick of timer 7, tried after the second start, ends only
  // itself.
  ASSERT_TRUE(FireTimer(MainWindowHandle, 6));
  EXPECT_FALSE(Running(6));
  EXPECT_FALSE(Running(7));
  Run({"PRESS 1"});
  ASSERT_TRUE(FireTimer(MainWindowHandle, 7));
  EXPECT_FALSE(Running(7));
  EXPECT_TRUE(Running(6));
}

TEST_F(AutoDigitize, DistancesInInchesAndTheRangeOfTheSet) {
  // One image every 10 feet from image 1000.
  ImageDistanceCount = 0;
  // Distances are in inches, so 120 for each image makes the 10 feet. Images 1000 to 1199 are
  // filled.
  for (int k = 0; k < 200; ++k) ImageDistanceTable[size_t(ImageDistanceCount++)] = {1000 + k, 120 * k};
  RoadSectionCount = 2;
  RoadSectionTable[0] = RoadSectionRecord{};
  RoadSectionTable[1] = RoadSectionRecord{};
  // Two records of the same set that meet at image 1100. The range has to run from the start of
  // the first to the end of the second.
  RoadSectionTable[0].Set = 1;
  RoadSectionTable[0].StartImage = 1000;
  RoadSectionTable[0].EndImage = 1100;
  RoadSectionTable[1].Set = 1;
  RoadSectionTable[1].StartImage = 1100;
  RoadSectionTable[1].EndImage = 1150;
  CurrentSet = 1;
  ViewerOptions.automaticDigitizingRange = 1;
  ViewerOptions.automaticDigitizingStepMode = 1;
  ViewerOptions.automaticDigitizingDistanceUnit = 1;
  std::vector<std::string> texts;
  Run({"SET 1039 1", "SET 1589 10", "PRESS 1"});
  EXPECT_TRUE(Boxes().empty());
  // From and To came from the set's records.
  EXPECT_EQ(ViewerOptions.automaticDigitizingFromImage, 1000);
  EXPECT_EQ(ViewerOptions.automaticDigitizingToImage, 1150);
  EXPECT_EQ(AutoDigitizeState.stepInches, 39);  // one metre, truncated
  // Image 1003 lies at 360 inches and image 1004 at 480, so 393 falls between them and the lower
  // one is taken.
  EXPECT_EQ(AutoDigitizeState.intervalImage, 1003);  // 10 m = 393 inches: past image 1003
  EXPECT_DOUBLE_EQ(ViewerOptions.automaticDigitizingInterval, 10.0);
  // The range button cycles and the unit button switches only by distance.
  Run({"PRESS 1077", "PRESS 1076", "PRESS 1075", "PRESS 1076", "PRESS 2"});
  EXPECT_EQ(ViewerOptions.automaticDigitizingRange, 2);
  EXPECT_EQ(ViewerOptions.automaticDigitizingStepMode, 0);
  EXPECT_EQ(ViewerOptions.automaticDigitizingDistanceUnit, 0);
  // These tables and the set are not reset by the fixtures, so the test empties them for the next
  // one.
  RoadSectionCount = 0;
  ImageDistanceCount = 0;
  CurrentSet = 0;
}

}  // namespace
