#include "platform/window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace kv {

Rect WindowRectOf(WindowHandle w) {
  if (!w) return {};
  // The frame is known once the window exists: a window not shown yet is
  // made for it, so the rectangle is the outer one before and after.
  if (w->isWindow() && !w->windowHandle()) w->winId();
  QRect g = w->frameGeometry();
  return {g.x(), g.y(), g.width(), g.height()};
}

Rect InnerRectForOuter(WindowHandle w, Rect outer) {
  QMargins m;
  if (w && w->isWindow()) {
    if (!w->windowHandle()) w->winId();
    if (QWindow* h = w->windowHandle()) m = h->frameMargins();
  }
  return {outer.left + m.left(), outer.top + m.top(), std::max(1, outer.width - m.left() - m.right()),
          std::max(1, outer.height - m.top() - m.bottom())};
}

void SetWindowRect(WindowHandle w, Rect outer) {
  if (!w) return;
  const Rect inner = InnerRectForOuter(w, outer);
  w->setGeometry(inner.left, inner.top, inner.width, inner.height);
}

Rect ScreenRect() {
  QScreen* s = QGuiApplication::primaryScreen();
  if (!s) return {0, 0, 1024, 768};
  QRect g = s->geometry();
  return {g.x(), g.y(), g.width(), g.height()};
}

namespace {

int Overlap(const Rect& a, const Rect& b) {
  const int w = std::min(a.left + a.width, b.left + b.width) - std::max(a.left, b.left);
  const int h = std::min(a.top + a.height, b.top + b.height) - std::max(a.top, b.top);
  return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

Rect PlaceBeside(const std::vector<Rect>& open, Rect screen, int width, int height) {
  width = std::clamp(width, 1, std::max(1, screen.width));
  height = std::clamp(height, 1, std::max(1, screen.height));
  constexpr int kGap = 4;
  std::vector<Rect> candidates{{screen.left, screen.top, width, height}};
  for (const Rect& o : open) {
    candidates.push_back({o.left + o.width + kGap, o.top, width, height});
    candidates.push_back({o.left, o.top + o.height + kGap, width, height});
    candidates.push_back({o.left + o.width + kGap, screen.top, width, height});
    candidates.push_back({screen.left, o.top + o.height + kGap, width, height});
  }
  Rect best{};
  long bestCover = -1;
  for (Rect c : candidates) {
    // Kept on the screen.
    c.left = std::clamp(c.left, screen.left, screen.left + screen.width - width);
    c.top = std::clamp(c.top, screen.top, screen.top + screen.height - height);
    long cover = 0;
    for (const Rect& o : open) cover += Overlap(c, o);
    if (bestCover < 0 || cover < bestCover) {
      best = c;
      bestCover = cover;
    }
    if (cover == 0) break;
  }
  return best;
}

Rect PlaceBesideOpenWindows(int width, int height) {
  std::vector<Rect> open;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && !w->isMinimized()) open.push_back(WindowRectOf(w));
  return PlaceBeside(open, ScreenRect(), width, height);
}

}  // namespace kv

namespace kv {

void FocusWindow(WindowHandle w) {
  if (w) w->setFocus();
}

void BringWindowToFront(WindowHandle w) {
  if (!w) return;
  if (w->isMinimized()) w->showNormal();
  else w->show();
  w->raise();
  w->activateWindow();
}

}  // namespace kv

namespace kv {

void SetWindowTopmost(WindowHandle w, bool on) {
  if (!w) return;
  // A shown window changes the hint of its native window only: changing
  // the widget's flags hides and re-creates it, and the modeless windows it
  // owns and its painting did not come back with it.
  if (w->isVisible() && w->windowHandle()) {
    w->windowHandle()->setFlag(Qt::WindowStaysOnTopHint, on);
    return;
  }
  w->setWindowFlag(Qt::WindowStaysOnTopHint, on);
}

}  // namespace kv

namespace kv {

BusyCursor::BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
BusyCursor::~BusyCursor() { QApplication::restoreOverrideCursor(); }

}  // namespace kv
