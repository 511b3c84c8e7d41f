// Message boxes, scripted answers, timers and dialogs of the platform layer.
#include "platform/common_dialogs.h"
#include "platform/dialog.h"
#include "platform/file_dialog_folder.h"
#include "platform/message_box.h"
#include "platform/script.h"
#include "platform/timers.h"
#include "platform/window.h"
#include "test_util.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QGuiApplication>
#include <QCoreApplication>

using namespace kv;

class MessageBoxTest : public kvtest::ScriptedTest {};

TEST_F(MessageBoxTest, TakesScriptedAnswersInOrderAndFallsBackToTheFirstButton) {
  script::Push("ANSWER NO");
  script::Push("ANSWER RETRY");
  EXPECT_EQ(ShowMessage(nullptr, "Save?", "", MsgButtons::YesNo), kIdNo);
  EXPECT_EQ(ShowMessage(nullptr, "Again?", "Error", MsgButtons::RetryCancel), kIdRetry);
  EXPECT_EQ(ShowMessage(nullptr, "No answer left", "", MsgButtons::YesNoCancel), kIdYes);
  ASSERT_EQ(script::Messages().size(), 3u);
  EXPECT_EQ(script::Messages()[1], "Error|Again?");
}

TEST_F(MessageBoxTest, AnAnswerThatDoesNotFitTheBoxGivesTheDefault) {
  script::Push("ANSWER CANCEL");
  EXPECT_EQ(ShowMessage(nullptr, "Only OK"), kIdOk);
}

TEST_F(MessageBoxTest, NonAnswerLinesAreLeftForTheRunner) {
  script::Push("COMMAND 40168");
  EXPECT_EQ(ShowMessage(nullptr, "x", "", MsgButtons::OkCancel), kIdOk);
  ASSERT_TRUE(script::Peek());
  EXPECT_EQ(script::Peek()->verb, "COMMAND");
  script::Clear();
}

TEST_F(MessageBoxTest, FileAndColourDialogsTakeTheirLines) {
  script::Push("FILE /tmp/report");
  script::Push("FILE /tmp/data.sec");
  script::Push("FILE");
  script::Push("COLOR 10 20 30");
  FileDialogRequest r;
  auto a = RunFileDialog(nullptr, r);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->path, "/tmp/report.txt");  // the default extension is appended to a bare name
  EXPECT_EQ(a->title, "report.txt");
  a = RunFileDialog(nullptr, r);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->path, "/tmp/data.sec");
  EXPECT_FALSE(RunFileDialog(nullptr, r));
  EXPECT_FALSE(RunFileDialog(nullptr, r));  // no line: cancelled
  auto c = RunColorDialog(nullptr, 0);
  ASSERT_TRUE(c);
  EXPECT_EQ(*c, MakeRgb(10, 20, 30));
  EXPECT_EQ(RedOf(*c), 10);
  EXPECT_EQ(BlueOf(*c), 30);
}

// "FILE =" takes the name the dialog proposes; a proposed pattern is no name.
TEST_F(MessageBoxTest, AFileLineCanTakeTheProposedName) {
  struct Case { const char* proposed; const char* chosen; };
  const Case cases[] = {
      {"/data/ROADS.sec", "/data/ROADS.sec"},
      {"/data/*", nullptr},
      {"/data/*.sec", nullptr},
      {"/data/", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.proposed);
    script::Push("FILE =");
    FileDialogRequest r;
    r.initialPath = c.proposed;
    auto a = RunFileDialog(nullptr, r);
    if (!c.chosen) {
      EXPECT_FALSE(a);
      continue;
    }
    ASSERT_TRUE(a);
    EXPECT_EQ(a->path, c.chosen);
    EXPECT_EQ(a->title, "ROADS.sec");
  }
}

// A proposed name without a folder is proposed in the folder the program
// gives (its data folder); a name with a folder keeps its own.
TEST_F(MessageBoxTest, AFileDialogProposesABareNameInTheProgramsFolder) {
  struct Case { const char* folder; const char* proposed; const char* shown; };
  const Case cases[] = {
      {"/data/", "*.sec", "/data/*.sec"},
      {"/data/", "", "/data/"},
      {"/data/", "/other/ROADS.sec", "/other/ROADS.sec"},
      {"", "*.sec", "*.sec"},
  };
  const auto programs = SetFileDialogFolder(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + " " + c.proposed);
    SetFileDialogFolder([f = std::string(c.folder)] { return f; });
    script::ClearNotes();
    script::Push("FILE");
    FileDialogRequest r;
    r.title = "OPEN";
    r.initialPath = c.proposed;
    EXPECT_FALSE(RunFileDialog(nullptr, r));
    ASSERT_FALSE(script::Notes().empty());
    EXPECT_EQ(script::Notes().back(), std::string("FILEDIALOG OPEN|") + c.shown);
  }
  SetFileDialogFolder(programs);
}

namespace {
std::vector<int> g_ticks;
void CountTick(TimerOwner, int id) { g_ticks.push_back(id); }
void KillOnTick(TimerOwner owner, int id) {
  g_ticks.push_back(id);
  KillTimer(owner, id);
}
int g_owner;
}  // namespace

TEST(Timers, StartKillRearmAndRefuse) {
  g_ticks.clear();
  ASSERT_TRUE(StartTimer(&g_owner, 7, 1000, CountTick));
  EXPECT_EQ(TimerInterval(&g_owner, 7), 1000);
  ASSERT_TRUE(StartTimer(&g_owner, 7, 50, CountTick));  // re-arming replaces the interval
  EXPECT_EQ(TimerInterval(&g_owner, 7), 50);
  EXPECT_TRUE(FireTimer(&g_owner, 7));
  EXPECT_EQ(g_ticks, std::vector<int>{7});
  KillTimer(&g_owner, 7);
  EXPECT_FALSE(TimerRunning(&g_owner, 7));
  EXPECT_FALSE(FireTimer(&g_owner, 7));
  RefuseTimerStarts(1);
  EXPECT_FALSE(StartTimer(&g_owner, 8, 10, CountTick));
  EXPECT_TRUE(StartTimer(&g_owner, 8, 10, CountTick));
  KillTimer(&g_owner, 8);
}

TEST(Timers, TicksArriveFromTheEventLoopAndAStepMayKillItsOwnTimer) {
  g_ticks.clear();
  ASSERT_TRUE(StartTimer(&g_owner, 9, 1, KillOnTick));
  while (g_ticks.empty()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  // A nested loop (as a modal dialog runs) keeps delivering ticks too: it
  // runs until the tick of timer 10 has come.
  kvtest::ForgetApplicationExit();  // a program closed before in this process
  ASSERT_TRUE(StartTimer(&g_owner, 10, 1, KillOnTick));
  QEventLoop nested;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, &nested, [&] {
    if (g_ticks.size() >= 2) nested.quit();
  });
  watch.start(1);
  nested.exec();
  EXPECT_EQ(g_ticks, (std::vector<int>{9, 10}));
  EXPECT_FALSE(TimerRunning(&g_owner, 9));
}

// A dialog procedure in the style of the program: radio group, edit with a
// limit, list, OK and Cancel.
namespace {
struct PlatformUiSeen {
  std::string text;
  int choice = -1;
  int listSel = -2;
  std::vector<int> commands;
} g_seen;

bool TestProc(Dialog& d, DlgMsg msg, int id, int code) {
  switch (msg) {
    case DlgMsg::Init:
      d.SetText(100, "initial");
      d.ListAdd(300, "first");
      d.ListAdd(300, "second");
      d.CheckRadio(201, 202, 202);
      return true;
    case DlgMsg::Command:
      g_seen.commands.push_back(id);
      if (id == 1) {
        g_seen.text = d.GetText(100, 5);
        g_seen.choice = d.IsChecked(201) ? 201 : d.IsChecked(202) ? 202 : 0;
        g_seen.listSel = d.ListSelection(300);
        d.End(1);
      } else if (id == 2) {
        d.End(2);
      }
      return true;
    default:
      return false;
  }
}

const DialogTemplate& TestTemplate() {
  static const DialogTemplate t{"ID_TEST", "Test", 100, 60,
                                {{Ctl::Edit, 100, "", 4, 4, 80, 12},
                                 {Ctl::Radio, 201, "A", 4, 20, 30, 10, true},
                                 {Ctl::Radio, 202, "B", 40, 20, 30, 10},
                                 {Ctl::Radio, 203, "other group", 4, 32, 30, 10, true},
                                 {Ctl::ListBox, 300, "", 4, 44, 40, 20},
                                 {Ctl::DefaultButton, 1, "OK", 50, 44, 20, 12},
                                 {Ctl::Button, 2, "Cancel", 74, 44, 20, 12}}};
  return t;
}
}  // namespace

class DialogTest : public kvtest::ScriptedTest {};

TEST_F(DialogTest, ScriptDrivesControlsByIdAndReadsThemWithLimits) {
  g_seen = {};
  script::Push("SET 100 abcdefgh");
  script::Push("PRESS 201");
  script::Push("PRESS 203");
  script::Push("SELECT 300 1");
  script::Push("PRESS 1");
  EXPECT_EQ(RunModalDialog(nullptr, TestTemplate(), TestProc), 1);
  EXPECT_EQ(g_seen.text, "abcde");
  EXPECT_EQ(g_seen.choice, 201);  // 203 is in another group and leaves 201 checked
  EXPECT_EQ(g_seen.listSel, 1);
}

TEST_F(DialogTest, EscapeAndTheCloseBoxPressCancel) {
  g_seen = {};
  script::Push("CLOSE");
  EXPECT_EQ(RunModalDialog(nullptr, TestTemplate(), TestProc), 2);
  EXPECT_EQ(g_seen.commands, std::vector<int>{2});
}

TEST_F(DialogTest, NoScriptLinePressesTheDefaultButton) {
  g_seen = {};
  EXPECT_EQ(RunModalDialog(nullptr, TestTemplate(), TestProc), 1);
  EXPECT_EQ(g_seen.text, "initi");
  EXPECT_EQ(g_seen.choice, 202);
}

TEST_F(DialogTest, DialogUnitsMapToPixels) {
  EXPECT_EQ(DialogUnitsToPixelsX(4), 6);
  EXPECT_EQ(DialogUnitsToPixelsY(8), 13);
  EXPECT_EQ(DialogUnitsToPixelsX(163), 245);
  EXPECT_EQ(DialogUnitsToPixelsY(76), 124);
}

TEST_F(DialogTest, ModelessDialogsLiveUntilDestroyed) {
  Dialog* d = CreateModelessDialog(nullptr, TestTemplate(), TestProc);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->GetText(100), "initial");
  EXPECT_EQ(d->ListText(300, 1), "second");
  EXPECT_EQ(OpenModelessDialogs().size(), 1u);
  d->EnableControl(1, false);
  d->Press(1);  // a disabled button cannot be pressed
  EXPECT_FALSE(d->Ended());
  DestroyDialog(d);
  EXPECT_TRUE(OpenModelessDialogs().empty());
  Pump();
}

namespace {
// Keys typed into a control, one character after another.
void TypeInto(QWidget* w, const QString& text) {
  ASSERT_NE(w, nullptr);
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(w, &release);
  }
}
}  // namespace

// An entry box opens with the text its dialog proposes selected: the first
// key typed replaces it and the next ones add to what was typed.
TEST_F(DialogTest, AnEntryBoxOpensWithItsProposalSelected) {
  Dialog* d = CreateModelessDialog(nullptr, TestTemplate(), TestProc);
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->GetText(100), "initial");
  TypeInto(d->ControlWindow(100), "ab");
  EXPECT_EQ(d->GetText(100), "ab");
  DestroyDialog(d);
  Pump();
}

// A control is found by the label a person sees: its caption, or the name
// a picture carries on a button that shows it in place of a caption; not
// when another control covers it, nor when it is hidden or disabled.
TEST_F(DialogTest, AControlIsFoundByTheLabelOnShow) {
  Dialog* d = CreateModelessDialog(nullptr, TestTemplate(), TestProc);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->ControlLabelled("OK"), 1);
  EXPECT_EQ(d->ControlLabelled("Cancel"), 2);
  EXPECT_EQ(d->ControlLabelled("B"), 202);
  EXPECT_EQ(d->ControlLabelled("Nothing"), -1);
  // A picture button laid over Cancel, named as its picture says.
  d->AddButton(400, "", d->ControlRect(2));
  auto* pictured = qobject_cast<QAbstractButton*>(d->ControlWindow(400));
  ASSERT_NE(pictured, nullptr);
  pictured->setAccessibleName("S 3-Guard Rail");
  EXPECT_EQ(d->ControlLabelled("Cancel"), -1) << "covered";
  EXPECT_EQ(d->ControlLabelled("S 3-Guard Rail"), -1) << "no picture on show: its caption is empty";
  QImage picture(20, 10, QImage::Format_RGB32);
  picture.fill(Qt::red);
  d->SetButtonPicture(400, picture);
  pictured->setText(QString());
  EXPECT_EQ(d->ControlLabelled("S 3-Guard Rail"), 400);
  d->EnableControl(400, false);
  EXPECT_EQ(d->ControlLabelled("S 3-Guard Rail"), -1) << "disabled";
  d->EnableControl(400, true);
  d->ShowControl(400, false);
  EXPECT_EQ(d->ControlLabelled("S 3-Guard Rail"), -1) << "hidden";
  EXPECT_EQ(d->ControlLabelled("Cancel"), 2) << "no longer covered";
  DestroyDialog(d);
  Pump();
}

// "On Top" and back on a shown main window with a modeless window of its
// own: both stay shown, the native window stays the one it was (so that its
// painting goes on), and the hint follows.
TEST_F(DialogTest, OnTopAndBackKeepTheWindowAndItsModelessWindows) {
  QWidget main;
  main.resize(300, 200);
  main.show();
  Pump();
  Dialog* d = CreateModelessDialog(&main, TestTemplate(), TestProc);
  ASSERT_NE(d, nullptr);
  Pump();
  ASSERT_TRUE(d->Window()->isVisible());
  QWindow* native = main.windowHandle();
  ASSERT_NE(native, nullptr);
  for (bool on : {true, false}) {
    SetWindowTopmost(&main, on);
    Pump();
    EXPECT_TRUE(main.isVisible()) << on;
    EXPECT_EQ(main.windowHandle(), native) << on;
    EXPECT_EQ(bool(main.windowHandle()->flags() & Qt::WindowStaysOnTopHint), on);
    EXPECT_TRUE(d->Window()->isVisible()) << on;
  }
  DestroyDialog(d);
  Pump();
}

namespace {
class PaintCounter : public QWidget {
 public:
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override { ++paints; }
};
}  // namespace

// The same on a window system that maps windows (ctest runs it under Xvfb
// as OnTopUnderX11): a window that went "On Top" and back with a modeless
// window of its own still paints what changes in it.
TEST_F(DialogTest, OnTopAndBackKeepPaintingOnTheWindowSystem) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs a window system (xcb)";
  QWidget main;
  main.resize(300, 200);
  auto* list = new PaintCounter();
  list->setParent(&main);
  list->resize(300, 200);
  main.show();
  Dialog* d = CreateModelessDialog(&main, TestTemplate(), TestProc);
  ASSERT_NE(d, nullptr);
  auto painted = [&] {
    const int before = list->paints;
    list->update();
    QElapsedTimer t;
    t.start();
    // Waits for the window system's answer (an expose, a paint), at most 5 s.
    while (list->paints == before && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return list->paints > before;
  };
  ASSERT_TRUE(painted());
  for (bool on : {true, false}) {
    SetWindowTopmost(&main, on);
    EXPECT_TRUE(painted()) << on;
    EXPECT_TRUE(d->Window()->isVisible()) << on;
  }
  DestroyDialog(d);
  Pump();
}
