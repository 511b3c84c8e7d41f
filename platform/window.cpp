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

}  // namespace kv

namespace kv {

void FocusWindow(WindowHandle w) {
  if (w) w->setFocus();
}

}  // namespace kv

namespace kv {

void SetWindowTopmost(WindowHandle w, bool on) {
  if (!w) return;
  bool visible = w->isVisible();
  w->setWindowFlag(Qt::WindowStaysOnTopHint, on);
  if (visible) w->show();
}

}  // namespace kv

namespace kv {

BusyCursor::BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
BusyCursor::~BusyCursor() { QApplication::restoreOverrideCursor(); }

}  // namespace kv
