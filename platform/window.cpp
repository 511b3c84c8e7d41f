#include "platform/window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace kv {

Rect WindowRectOf(WindowHandle w) {
  if (!w) return {};
  QRect g = w->frameGeometry();
  return {g.x(), g.y(), g.width(), g.height()};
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
