// The width strip of the distress input window: a white band across the
// client rows 441 to 459 on which a drag draws its line (and which says when
// the feature recorded last did not keep the width dragged for it), and the
// mouse and focus events of the window that drive it.
#include "distress/input_window.h"
#include "distress/lane_zone.h"
#include "platform/text.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

namespace kv {

namespace {

class WidthStripWidget : public QWidget {
 public:
  explicit WidthStripWidget(QWidget* parent) : QWidget(parent) {
    setObjectName("widthStrip");
    // The window itself takes the mouse, so that a drag may leave the band.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, kWidthStripTop, parent->width(), kWidthStripBottom - kWidthStripTop + 1);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!WidthStrip.dragging) {
      if (!WidthStripNote.empty()) {
        p.setPen(Qt::black);
        p.drawText(rect().adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromStdString(Cp1252ToUtf8(WidthStripNote)));
      }
      return;
    }
    p.setPen(QPen(Qt::black, 1));
    const int y = WidthStrip.row - kWidthStripTop;
    p.drawLine(WidthStrip.x0, y, WidthStrip.x, y);
  }
};

// The window's mouse presses, moves and releases on its own client area,
// and the focus its edit fields take.
class InputWindowEvents : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    auto* w = qobject_cast<QWidget*>(watched);
    switch (e->type()) {
      case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::LeftButton && w && w->isWindow())
          DistressInputMouseDown(int(m->position().x()), int(m->position().y()));
        break;
      }
      case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(e);
        if (w && w->isWindow()) DistressInputMouseMove(int(m->position().x()), w->width());
        break;
      }
      case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::LeftButton && w && w->isWindow()) DistressInputMouseUp();
        break;
      }
      case QEvent::FocusIn: {
        // Only the user's moves count, not the focus a window takes on showing.
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        if (qobject_cast<QLineEdit*>(watched) &&
            (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason))
          DistressInputEditFocused();
        break;
      }
      default: break;
    }
    return false;
  }
};

}  // namespace

void AttachWidthStrip(Dialog& dlg) {
  QWidget* w = dlg.Window();
  if (!w) return;
  auto* events = new InputWindowEvents(w);
  w->installEventFilter(events);
  w->setMouseTracking(true);
  for (QLineEdit* e : w->findChildren<QLineEdit*>()) e->installEventFilter(events);
  new WidthStripWidget(w);
}

void RepaintWidthStrip(Dialog& dlg) {
  if (QWidget* w = dlg.Window())
    if (auto* strip = w->findChild<QWidget*>("widthStrip")) strip->update();
}

}  // namespace kv
