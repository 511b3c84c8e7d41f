#include "platform/script.h"
#include "platform/window.h"
#include "platform/script_watch.h"

#include "platform/files.h"
#include "platform/text.h"

#include "platform/dialog.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <deque>
#include <map>
#include <set>
#include <thread>

namespace kv::script {
namespace {

bool g_unattended = false;
std::deque<Line> g_queue;
std::vector<std::string> g_messages;

Line ParseLine(const std::string& raw, int number) {
  Line line;
  line.number = number;
  size_t i = 0;
  while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\t')) ++i;
  size_t v = i;
  while (i < raw.size() && raw[i] != ' ' && raw[i] != '\t') ++i;
  line.verb = ToUpperAscii(raw.substr(v, i - v));
  while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\t')) ++i;
  line.rest = raw.substr(i);
  while (!line.rest.empty() && (line.rest.back() == ' ' || line.rest.back() == '\t' ||
                                line.rest.back() == '\r' || line.rest.back() == '\n'))
    line.rest.pop_back();
  size_t p = 0;
  while (p < line.rest.size()) {
    while (p < line.rest.size() && line.rest[p] == ' ') ++p;
    size_t s = p;
    while (p < line.rest.size() && line.rest[p] != ' ') ++p;
    if (p > s) line.args.push_back(line.rest.substr(s, p - s));
  }
  return line;
}

void AddRaw(const std::string& raw, int number) {
  std::string t = raw;
  while (!t.empty() && (t.back() == '\r' || t.back() == '\n')) t.pop_back();
  size_t first = t.find_first_not_of(" \t");
  if (first == std::string::npos || t[first] == '#') return;
  g_queue.push_back(ParseLine(t, number));
}

std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

}  // namespace

void SetUnattended(bool on) { g_unattended = on; }
bool Unattended() { return g_unattended; }

void Push(const std::string& text) { AddRaw(text, 0); }
void Clear() { g_queue.clear(); }
bool Empty() { return g_queue.empty(); }

bool LoadFile(const std::string& path, std::string& error) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = "cannot open " + path;
    return false;
  }
  std::string line;
  int number = 0;
  int c;
  while ((c = std::fgetc(f)) != EOF) {
    if (c == '\n') {
      AddRaw(line, ++number);
      line.clear();
    } else {
      line += char(c);
    }
  }
  if (!line.empty()) AddRaw(line, ++number);
  std::fclose(f);
  return true;
}

std::optional<Line> TakeIf(std::initializer_list<const char*> verbs) {
  if (g_queue.empty()) return std::nullopt;
  for (const char* v : verbs) {
    if (g_queue.front().verb == v) {
      Line l = g_queue.front();
      g_queue.pop_front();
      return l;
    }
  }
  return std::nullopt;
}

std::optional<Line> Peek() {
  if (g_queue.empty()) return std::nullopt;
  return g_queue.front();
}

std::optional<Line> TakeAny() {
  if (g_queue.empty()) return std::nullopt;
  Line l = g_queue.front();
  g_queue.pop_front();
  return l;
}

const std::vector<std::string>& Messages() { return g_messages; }
void ClearMessages() { g_messages.clear(); }

void RecordMessage(const std::string& caption, const std::string& text) {
  g_messages.push_back(caption + "|" + text);
  Note("MESSAGE " + Escape(caption) + "|" + Escape(text));
}

namespace {
std::vector<std::string> g_notes;
}  // namespace

const std::vector<std::string>& Notes() { return g_notes; }
void ClearNotes() { g_notes.clear(); }

void Note(const std::string& line) {
  // Kept for the in-process tests; a long run forgets the oldest half.
  if (g_notes.size() >= 100000) g_notes.erase(g_notes.begin(), g_notes.begin() + 50000);
  g_notes.push_back(line);
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

void NoteControl(const Dialog& d, const std::string& verb, int id) {
  const std::string shown = verb == "CHECKED" ? std::string(d.IsChecked(id) ? "1" : "0") : Escape(d.GetText(id));
  Note(verb + " " + d.Name() + " " + std::to_string(id) + "|" + shown);
}

int AnswerId(const std::string& word) {
  std::string w = ToUpperAscii(word);
  if (w == "OK") return 1;
  if (w == "CANCEL") return 2;
  if (w == "ABORT") return 3;
  if (w == "RETRY") return 4;
  if (w == "IGNORE") return 5;
  if (w == "YES") return 6;
  if (w == "NO") return 7;
  return ParseInt32(w);
}

namespace {

RunnerHooks g_hooks;
// HOLDSHOWN: the dialogs a run holds on the screen once drawn, and the file each waits for.
std::map<std::string, std::string> g_holdsShown;

// A window or dialog named by its class or template: a top-level widget of
// that object name. Events go to its client area (a child named "client")
// when it has one.
QWidget* NamedWindow(const std::string& name) {
  const QString n = QString::fromStdString(name);
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == n) return w;
  // Else a shown window by its title: the whole title, or its beginning
  // (a title that a job extends, "Sensor IRI. L(0-95) ...").
  if (n.isEmpty()) return nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowTitle() == n) return w;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowTitle().startsWith(n)) return w;
  return nullptr;
}
// The words of a window line again, a window title with blanks written in
// double quotes ("Sensor Severity") counting as one word.
Line WithQuotedWords(const Line& l) {
  Line q = l;
  q.args.clear();
  const std::string& r = l.rest;
  size_t p = 0;
  while (p < r.size()) {
    while (p < r.size() && r[p] == ' ') ++p;
    if (p >= r.size()) break;
    if (r[p] == '"') {
      const size_t close = r.find('"', p + 1);
      const size_t end = close == std::string::npos ? r.size() : close;
      q.args.push_back(r.substr(p + 1, end - p - 1));
      p = end + 1;
    } else {
      const size_t s = p;
      while (p < r.size() && r[p] != ' ') ++p;
      q.args.push_back(r.substr(s, p - s));
    }
  }
  return q;
}
bool IsNumber(const std::string& word) {
  int32_t v = 0;
  return TryParseInt32(word, v);
}
QWidget* ClientOf(QWidget* w) {
  if (QWidget* c = w->findChild<QWidget*>("client")) return c;
  return w;
}
Dialog* NamedModeless(const std::string& name) {
  for (Dialog* d : OpenModelessDialogs())
    if (d->Name() == name) return d;
  return nullptr;
}

Qt::KeyboardModifiers Modifiers(const Line& l, size_t from) {
  Qt::KeyboardModifiers m;
  for (size_t i = from; i < l.args.size(); ++i) {
    const std::string a = ToUpperAscii(l.args[i]);
    if (a == "SHIFT") m |= Qt::ShiftModifier;
    if (a == "CTRL") m |= Qt::ControlModifier;
  }
  return m;
}

int KeyCode(const std::string& word) {
  const std::string w = ToUpperAscii(word);
  static const std::pair<const char*, int> keys[] = {
      {"LEFT", Qt::Key_Left},   {"RIGHT", Qt::Key_Right},   {"UP", Qt::Key_Up},       {"DOWN", Qt::Key_Down},
      {"ESCAPE", Qt::Key_Escape}, {"RETURN", Qt::Key_Return}, {"PAGEUP", Qt::Key_PageUp},
      {"PAGEDOWN", Qt::Key_PageDown}, {"HOME", Qt::Key_Home}, {"END", Qt::Key_End}, {"F1", Qt::Key_F1},
      {"CONTROL", Qt::Key_Control}, {"SPACE", Qt::Key_Space}, {"DELETE", Qt::Key_Delete}};
  for (const auto& [n, k] : keys)
    if (w == n) return k;
  return w.size() == 1 ? int(w[0]) : 0;
}

void SendMouse(QWidget* target, QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons held,
               Qt::KeyboardModifiers mods) {
  const QPointF local(x, y);
  QMouseEvent e(type, local, target->mapToGlobal(local), button, held, mods);
  QCoreApplication::sendEvent(target, &e);
}

// In a dialog, as with a real keyboard and mouse, keys go to the control
// that has the focus and a press goes to the control under the pointer,
// which then also takes the moves and the release (the implicit grab of a
// pressed button). Other windows take their keys and clicks themselves.
QPointer<QWidget> g_pressedControl;
QWidget* KeyTarget(QWidget* w) {
  if (!qobject_cast<QDialog*>(w)) return w;
  QWidget* f = w->focusWidget();
  return f && w->isAncestorOf(f) ? f : w;
}
QWidget* MouseTarget(QWidget* w, const std::string& what, int& x, int& y) {
  if (!qobject_cast<QDialog*>(w)) return w;
  QWidget* t = nullptr;
  if (what == "DOWN" || what == "CLICK" || !g_pressedControl) t = w->childAt(x, y);
  else t = g_pressedControl;
  if (!t) return w;
  if (what == "DOWN") g_pressedControl = t;
  if (what == "UP") g_pressedControl = nullptr;
  const QPoint local = t->mapFrom(w, QPoint(x, y));
  x = local.x();
  y = local.y();
  return t;
}

// The lines that act on a named window or a modeless dialog; false when
// the line is not one of them.
bool RunWindowLine(const Line& line) {
  const Line l = WithQuotedWords(line);
  auto arg = [&](size_t i) { return i < l.args.size() ? l.args[i] : std::string(); };
  auto num = [&](size_t i) { return ParseInt32(arg(i)); };
  if (l.verb == "SNAPSHOT" && l.args.size() >= 2) {
    QWidget* w = NamedWindow(arg(1));
    if (!w) Note("SCRIPT line " + std::to_string(l.number) + ": no window " + arg(1));
    else ClientOf(w)->grab().save(QString::fromStdString(arg(0)), "PNG");
    return true;
  }
  if (l.verb == "COMMAND" || l.verb == "CLICK") {
    // Aimed at a window: its menu command, or a left click in its client area.
    const size_t at = l.verb == "COMMAND" ? 1 : 0;
    QWidget* w = NamedWindow(arg(at));
    if (!w) {
      Note("SCRIPT line " + std::to_string(l.number) + ": no window " + arg(at));
      return true;
    }
    if (l.verb == "COMMAND") {
      if (QAction* a = w->findChild<QAction*>(QString("menu%1").arg(num(0)))) a->trigger();
      else Note("SCRIPT line " + std::to_string(l.number) + ": no command " + arg(0) + " in " + arg(at));
      return true;
    }
    QWidget* t = ClientOf(w);
    const Qt::KeyboardModifiers m = Modifiers(l, 3);
    SendMouse(t, QEvent::MouseButtonPress, num(1), num(2), Qt::LeftButton, Qt::LeftButton, m);
    SendMouse(t, QEvent::MouseButtonRelease, num(1), num(2), Qt::LeftButton, Qt::NoButton, m);
    return true;
  }
  if (l.verb == "KEY" || l.verb == "MOUSE" || l.verb == "DRAG" || l.verb == "WHEEL") {
    QWidget* w = NamedWindow(arg(0));
    if (!w) {
      Note("SCRIPT line " + std::to_string(l.number) + ": no window " + arg(0));
      return true;
    }
    QWidget* t = ClientOf(w);
    if (l.verb == "KEY") {
      t = KeyTarget(t);
      const Qt::KeyboardModifiers m = Modifiers(l, 2);
      QKeyEvent down(QEvent::KeyPress, KeyCode(arg(1)), m);
      QKeyEvent up(QEvent::KeyRelease, KeyCode(arg(1)), m);
      QCoreApplication::sendEvent(t, &down);
      QCoreApplication::sendEvent(t, &up);
    } else if (l.verb == "MOUSE") {
      const std::string what = ToUpperAscii(arg(1));
      const Qt::KeyboardModifiers m = Modifiers(l, 4);
      const bool right = ToUpperAscii(l.rest).find(" RIGHT") != std::string::npos;
      const Qt::MouseButton b = right ? Qt::RightButton : Qt::LeftButton;
      int x = num(2), y = num(3);
      t = MouseTarget(t, what, x, y);
      if (what == "DOWN" || what == "CLICK") SendMouse(t, QEvent::MouseButtonPress, x, y, b, b, m);
      if (what == "MOVE") SendMouse(t, QEvent::MouseMove, x, y, Qt::NoButton, Qt::NoButton, m);
      if (what == "UP" || what == "CLICK") SendMouse(t, QEvent::MouseButtonRelease, x, y, b, Qt::NoButton, m);
    } else if (l.verb == "DRAG") {
      const Qt::KeyboardModifiers m = Modifiers(l, 5);
      const int x1 = num(1), y1 = num(2), x2 = num(3), y2 = num(4);
      SendMouse(t, QEvent::MouseButtonPress, x1, y1, Qt::LeftButton, Qt::LeftButton, m);
      for (int s = 1; s <= 4; ++s)
        SendMouse(t, QEvent::MouseMove, x1 + (x2 - x1) * s / 4, y1 + (y2 - y1) * s / 4, Qt::NoButton, Qt::LeftButton, m);
      SendMouse(t, QEvent::MouseButtonRelease, x2, y2, Qt::LeftButton, Qt::NoButton, m);
    } else {
      const QPointF local(num(1), num(2));
      QWheelEvent e(local, t->mapToGlobal(local), QPoint(), QPoint(0, num(3)), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
      QCoreApplication::sendEvent(t, &e);
    }
    return true;
  }
  if (l.verb == "MODELESS" || l.verb == "TEXT" || l.verb == "CHECKED") {
    Dialog* d = NamedModeless(arg(0));
    if (!d) {
      Note("SCRIPT line " + std::to_string(l.number) + ": no dialog " + arg(0));
      return true;
    }
    if (l.verb == "MODELESS" && ToUpperAscii(arg(1)) == "PRESSLABEL") {
      // The control is found as a person finds it: by the label on show.
      const size_t at = l.rest.find(arg(1));
      std::string label = l.rest.substr(at + arg(1).size());
      while (!label.empty() && label.front() == ' ') label.erase(label.begin());
      const int id = d->ControlLabelled(label);
      if (id == -1) Note("SCRIPT line " + std::to_string(l.number) + ": no control labelled \"" + label + "\" in " + arg(0));
      else d->Press(id);
      return true;
    }
    const int id = num(l.verb == "MODELESS" ? 2 : 1);
    if (!d->HasControl(id)) {
      Note("SCRIPT line " + std::to_string(l.number) + ": no control " + std::to_string(id) + " in " + arg(0));
      return true;
    }
    if (l.verb != "MODELESS") {
      NoteControl(*d, l.verb, id);
      return true;
    }
    const std::string what = ToUpperAscii(arg(1));
    if (what == "SET") {
      // The text is everything after the id.
      size_t at = l.rest.find(arg(2), l.rest.find(arg(1)) + arg(1).size());
      std::string text = at == std::string::npos ? "" : l.rest.substr(at + arg(2).size());
      while (!text.empty() && text.front() == ' ') text.erase(text.begin());
      d->Type(id, text);
    } else if (what == "PRESS") {
      d->Press(id);
    } else if (what == "CHECK") {
      if (d->IsChecked(id) != (num(3) != 0)) d->Press(id);
    } else if (what == "FOCUS") {
      d->FocusIn(id);
    } else if (what == "CLICKITEM") {
      d->ClickItem(id, num(3));
    } else if (what == "SELECT") {
      d->Choose(id, num(3));
    }
    return true;
  }
  return false;
}
// How long an answer line may wait at the head of the queue for the box it
// answers (a job running on a timer may show it later).
constexpr int kAnswerWaitMs = 20000;
int g_waitedMs = 0;

void Step();

void Later(int ms) { QTimer::singleShot(ms, qApp, [] { Step(); }); }

void Step() {
  std::optional<Line> head = Peek();
  if (!head) return;  // script done; the program keeps running
  const Line& l = *head;
  if ((l.verb == "COMMAND" && WithQuotedWords(l).args.size() >= 2) ||
      (l.verb == "CLICK" && !l.args.empty() && !IsNumber(l.args[0]))) {
    TakeAny();
    g_waitedMs = 0;
    RunWindowLine(l);
    Later(0);
  } else if (l.verb == "COMMAND") {
    TakeAny();
    g_waitedMs = 0;
    int id = l.args.empty() ? 0 : ParseInt32(l.args[0]);
    if (g_hooks.command) g_hooks.command(id);
    Later(0);
  } else if (l.verb == "POST") {
    // The command runs from the queue of events, after this step: the lines
    // after it run while its work runs the events (between printed pages).
    TakeAny();
    g_waitedMs = 0;
    const int id = l.args.empty() ? 0 : ParseInt32(l.args[0]);
    QTimer::singleShot(0, qApp, [id] {
      if (g_hooks.command) g_hooks.command(id);
    });
    Later(0);
  } else if (l.verb == "IDLE") {
    if (!g_hooks.idle || g_hooks.idle()) {
      TakeAny();
      Later(0);
    } else {
      Later(10);
    }
  } else if (l.verb == "WAIT") {
    TakeAny();
    Later(l.args.empty() ? 0 : ParseInt32(l.args[0]));
  } else if (l.verb == "WAITFILE") {
    // Waits for another program beside the run to leave a file.
    const std::string path = l.args.empty() ? std::string() : l.args[0];
    if (path.empty() || FileExists(path)) {
      TakeAny();
      Later(0);
    } else {
      Later(20);
    }
  } else if (l.verb == "HOLDSHOWN") {
    TakeAny();
    if (l.args.size() >= 2) g_holdsShown[l.args[0]] = l.args[1];
    Later(0);
  } else if (l.verb == "WAITPAINT") {
    // Waits until every window on show has been painted since it was
    // shown, so that a picture of the screen taken next shows them drawn.
    if (AllWindowsPainted()) {
      TakeAny();
      Later(0);
    } else {
      Later(10);
    }
  } else if (l.verb == "WAITTEXT" || l.verb == "WAITCHANGE") {
    // Waits for what a modeless dialog shows: control id showing a text
    // that begins with the one given (WAITTEXT NAME id text), or a text
    // other than the one it showed when the line was reached (WAITCHANGE
    // NAME id). A dialog not open yet is waited for as well.
    const Line q = WithQuotedWords(l);
    const std::string name = q.args.empty() ? std::string() : q.args[0];
    const int id = q.args.size() > 1 ? ParseInt32(q.args[1]) : 0;
    std::string want;
    if (l.verb == "WAITTEXT" && q.args.size() > 2) {
      size_t at = l.rest.find(q.args[1], l.rest.find(name) + name.size());
      want = at == std::string::npos ? "" : l.rest.substr(at + q.args[1].size());
      while (!want.empty() && want.front() == ' ') want.erase(want.begin());
    }
    static int waitingLine = -1;
    static std::string before;
    Dialog* d = NamedModeless(name);
    const bool shows = d && d->HasControl(id);
    const std::string now = shows ? d->GetText(id) : std::string();
    bool done = false;
    if (l.verb == "WAITTEXT") {
      done = shows && now.compare(0, want.size(), want) == 0;
    } else if (waitingLine != l.number) {
      // The text when the line is reached, the dialog's or none.
      waitingLine = l.number;
      before = shows ? now : std::string("\x01");
    } else {
      done = shows && now != before;
    }
    if (done) {
      TakeAny();
      waitingLine = -1;
      Later(0);
    } else {
      Later(10);
    }
  } else if (l.verb == "CLICK" || l.verb == "RCLICK") {
    TakeAny();
    g_waitedMs = 0;
    int x = l.args.size() > 0 ? ParseInt32(l.args[0]) : 0;
    int y = l.args.size() > 1 ? ParseInt32(l.args[1]) : 0;
    bool shift = false, ctrl = false;
    for (size_t i = 2; i < l.args.size(); ++i) {
      std::string m = ToUpperAscii(l.args[i]);
      shift = shift || m == "SHIFT";
      ctrl = ctrl || m == "CTRL";
    }
    if (g_hooks.click) g_hooks.click(x, y, l.verb == "CLICK" ? 1 : 2, shift, ctrl);
    Later(0);
  } else if (l.verb == "SNAPSHOT" && l.args.size() >= 2) {
    TakeAny();
    RunWindowLine(l);
    Later(0);
  } else if (l.verb == "KEY" || l.verb == "MOUSE" || l.verb == "DRAG" || l.verb == "WHEEL" || l.verb == "MODELESS" ||
             l.verb == "TEXT" || l.verb == "CHECKED") {
    TakeAny();
    g_waitedMs = 0;
    RunWindowLine(l);
    Later(0);
  } else if (l.verb == "SNAPSHOT") {
    TakeAny();
    if (g_hooks.snapshot) g_hooks.snapshot(l.rest);
    Later(0);
  } else if (l.verb == "CAMERA") {
    TakeAny();
    g_waitedMs = 0;
    const std::string state = l.args.size() > 1 ? ToUpperAscii(l.args[1]) : std::string();
    const int camera = l.args.empty() ? 0 : ParseInt32(l.args[0]);
    if ((state != "ON" && state != "OFF") || !g_hooks.camera || !g_hooks.camera(camera, state == "ON"))
      Note("SCRIPT line " + std::to_string(l.number) + ": no camera switch " + l.rest);
    Later(0);
  } else if (l.verb == "FRAMES") {
    TakeAny();
    g_waitedMs = 0;
    Note("FRAMES " + (g_hooks.frames ? g_hooks.frames() : std::string()));
    Later(0);
  } else if (l.verb == "POSITION") {
    TakeAny();
    g_waitedMs = 0;
    Note("POSITION " + l.rest + "|" + (g_hooks.position ? g_hooks.position() : std::string()));
    Later(0);
  } else if (l.verb == "STATE") {
    TakeAny();
    g_waitedMs = 0;
    Note("STATE " + l.rest + "|" + (g_hooks.state ? g_hooks.state() : std::string()));
    Later(0);
  } else if (l.verb == "PLACES") {
    // Once the window system has framed and placed every window on show.
    if (WindowPlacesSettled()) {
      TakeAny();
      g_waitedMs = 0;
      for (const std::string& place : WindowPlacesOnShow()) Note("PLACES " + l.rest + "|" + place);
      Later(0);
    } else {
      Later(10);
    }
  } else if (l.verb == "SCREENHASH") {
    TakeAny();
    g_waitedMs = 0;
    const std::string name = l.args.empty() ? std::string() : l.args[0];
    Note("SCREENHASH " + l.rest + "|" + (g_hooks.screenHash ? g_hooks.screenHash(name) : std::string()));
    Later(0);
  } else if (l.verb == "MENU") {
    TakeAny();
    g_waitedMs = 0;
    if (g_hooks.menu)
      for (const std::string& item : g_hooks.menu()) Note("MENU " + item);
    Later(0);
  } else if (l.verb == "CLICKCOLUMN") {
    TakeAny();
    g_waitedMs = 0;
    const Line q = WithQuotedWords(l);
    const std::string caption = q.args.empty() ? std::string() : q.args[0];
    bool shift = false, ctrl = false;
    for (size_t i = 1; i < q.args.size(); ++i) {
      const std::string m = ToUpperAscii(q.args[i]);
      shift = shift || m == "SHIFT";
      ctrl = ctrl || m == "CTRL";
    }
    if (!g_hooks.clickColumn || !g_hooks.clickColumn(caption, shift, ctrl))
      Note("SCRIPT line " + std::to_string(l.number) + ": no list column " + caption);
    Later(0);
  } else if (l.verb == "CLICKROW") {
    TakeAny();
    g_waitedMs = 0;
    bool shift = l.args.size() > 1 && ToUpperAscii(l.args[1]) == "SHIFT";
    if (g_hooks.clickRow) g_hooks.clickRow(l.args.empty() ? 0 : ParseInt32(l.args[0]), shift);
    Later(0);
  } else if (l.verb == "QUIT") {
    TakeAny();
    if (g_hooks.quit) g_hooks.quit();
    Later(0);  // the program may stay (a Cancel in its questions)
  } else {
    // An answer for a box or dialog that has not opened yet; while a job
    // runs it may open any time later.
    if (g_hooks.idle && !g_hooks.idle()) {
      g_waitedMs = 0;
      Later(10);
    } else if (g_waitedMs >= kAnswerWaitMs) {
      Note("SCRIPT line " + std::to_string(l.number) + " not used: " + l.verb + " " + l.rest);
      TakeAny();
      g_waitedMs = 0;
      Later(0);
    } else {
      g_waitedMs += 10;
      Later(10);
    }
  }
}

}  // namespace

namespace {

// Notes the windows that painted: a paint of any widget paints its window.
// Showing a window again forgets its paint.
class PaintWatch : public QObject {
 public:
  std::set<const QWidget*> painted;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint || e->type() == QEvent::Show || e->type() == QEvent::Hide ||
        e->type() == QEvent::Destroy) {
      if (auto* w = qobject_cast<QWidget*>(o)) {
        if (e->type() == QEvent::Paint) painted.insert(w->window());
        else if (w->isWindow()) painted.erase(w);
      }
    }
    return false;
  }
};
PaintWatch* g_paints = nullptr;

}  // namespace

void HoldIfAsked(const std::string& name, const std::string& report) {
  auto hold = g_holdsShown.find(name);
  if (hold == g_holdsShown.end()) return;
  const std::string path = hold->second;
  g_holdsShown.erase(hold);
  Note("SHOWN " + name + " " + report);
  while (!FileExists(path)) std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

void WatchPaints() {
  if (g_paints || !qApp) return;
  g_paints = new PaintWatch;
  g_paints->setParent(qApp);
  qApp->installEventFilter(g_paints);
}

bool PaintedSinceShown(const QWidget* window) {
  WatchPaints();
  return g_paints && window && g_paints->painted.count(window) > 0;
}

bool AllWindowsPainted() {
  WatchPaints();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && !w->isMinimized() && !PaintedSinceShown(w)) return false;
  return true;
}

void StartRunner(RunnerHooks hooks) {
  WatchPaints();
  g_hooks = std::move(hooks);
  g_waitedMs = 0;
  Later(0);
}

}  // namespace kv::script
