// The round play buttons of the control panel (DIGITALplus ">>" and
// DIGITALminus "<<") and the play keys of its key control, as Qt widgets
// over the plain functions of play_buttons.cpp.
#include "platform/keys.h"
#include "viewer/play_buttons.h"
#include "viewer/services.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

namespace kv {

namespace {

// An ellipse filling the button in the button face, the text centred on
// one line over it. A held button keeps the mouse (Qt's grab of a pressed
// widget) until its release.
class DigitalPlayButton : public QWidget {
 public:
  DigitalPlayButton(QWidget* parent, int request, const QString& text) : QWidget(parent), request_(request) {
    setObjectName(request == kStepForwardRequest ? "DIGITALplus" : "DIGITALminus");
    setFocusPolicy(Qt::NoFocus);
    setText(text);
  }
  void setText(const QString& text) {
    text_ = text.left(39);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(palette().color(QPalette::WindowText));
    p.setBrush(palette().color(QPalette::Button));
    p.drawEllipse(rect().adjusted(0, 0, -1, -1));
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(palette().color(QPalette::Button));
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text_);
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton || e->button() == Qt::MiddleButton)
      PlayButtonPress(request_, (e->modifiers() & Qt::ControlModifier) != 0);
    else if (e->button() == Qt::RightButton)
      PlayButtonLatchedPress(request_);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton || e->button() == Qt::MiddleButton) PlayButtonRelease(request_);
  }
  void keyReleaseEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Space && !e->isAutoRepeat()) PlayButtonPress(request_, false);
    else QWidget::keyReleaseEvent(e);
  }

 private:
  int request_;
  QString text_;
};

// The key control's own keys: the play keys first, then the control as
// before, unless a Cancel in the timer box ended the key.
class PanelKeyFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return QObject::eventFilter(watched, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const int key = VirtualKeyFromQt(k->key(), (k->modifiers() & Qt::KeypadModifier) != 0);
    return !DigitizePanelKeyProc(key);
  }
};

void PutRoundButton(Dialog& panel, int request) {
  QWidget* plain = panel.ControlWindow(request);
  if (!plain) return;
  auto* round = new DigitalPlayButton(plain->parentWidget(), request, request == kStepForwardRequest ? ">>" : "<<");
  round->setGeometry(plain->geometry());
  plain->hide();
  round->show();
}

}  // namespace

void InstallPlayControls(Dialog& panel) {
  PutRoundButton(panel, kStepForwardRequest);
  PutRoundButton(panel, kStepBackRequest);
  if (QWidget* keys = panel.ControlWindow(kPanelKeyControl)) keys->installEventFilter(new PanelKeyFilter(keys));
}

}  // namespace kv
