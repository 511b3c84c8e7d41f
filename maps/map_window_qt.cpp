// The map window as a Qt window: the document's picture in the client area
// with the overlay painted over it, both scroll bars (always at 50 of
// 0..100: they pan, they show no position) and the menu GPSMAPMENU.
#include "maps/map_window.h"

#include "maps/services.h"
#include "platform/dialog.h"
#include "platform/keys.h"
#include "platform/menu.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QImage>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>

namespace kv {

namespace {

// Paints the document's picture with the overlay on top and turns mouse and key events into calls
// of the window's plain functions, with positions in client pixels. The frame class below it holds
// this view with the two scroll bars and the menu, and the free functions at the end reach both
// through g_window, which is null while no window exists. Painting reads MapHandle and
// MapWindow.overlay afresh, so a change to either shows after RepaintMapWindow.
class MapWindowQtMapView : public QWidget {
 public:
  MapWindowQtMapView() {
    setObjectName("client");
    // Qt does not clear the background for a widget with this attribute, so paintEvent has to
    // cover the whole area itself; its white fill does that where the picture is absent or
    // smaller.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends move events only while a button is held; with it MapMouseMove
    // follows the pointer at all times.
    setMouseTracking(true);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (const QImage* picture = MapPicture(MapHandle)) p.drawImage(0, 0, *picture);
    const MapOverlay& o = MapWindow.overlay;
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    if (o.line) p.drawLine(o.x0, o.y0, o.x1, o.y1);
    // A drag to the left or upwards puts the second corner before the first; normalized() swaps
    // them so that the rectangle has a positive size.
    if (o.rectangle) p.drawRect(QRect(QPoint(o.x0, o.y0), QPoint(o.x1, o.y1)).normalized());
    if (!o.text.empty()) {
      const QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
      const QFontMetrics fm(font);
      const QString text = QString::fromStdString(o.text);
      // In a view 300 pixels high the text's top is 284. drawText takes the baseline, not the top,
      // hence the added ascent.
      const int top = height() - 16;
      p.setFont(font);
      p.fillRect(5, top, fm.horizontalAdvance(text), fm.height(), Qt::white);
      p.drawText(5, top + fm.ascent(), text);
    }
    // The painter is ended first, because the next call moves and shows another window.
    p.end();
    PlaceMapPalette();
  }
  void resizeEvent(QResizeEvent*) override { MapWindowResized(width(), height()); }
  void mousePressEvent(QMouseEvent* e) override {
    const int x = int(e->position().x()), y = int(e->position().y());
    if (e->button() == Qt::LeftButton)
      MapLeftDown(x, y, e->modifiers() & Qt::ShiftModifier, e->modifiers() & Qt::ControlModifier);
    else if (e->button() == Qt::RightButton)
      MapRightDown(e->modifiers() & Qt::ControlModifier);
  }
  void mouseMoveEvent(QMouseEvent* e) override { MapMouseMove(int(e->position().x()), int(e->position().y())); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) MapLeftUp();
    else if (e->button() == Qt::RightButton) MapRightUp();
  }
  void keyPressEvent(QKeyEvent* e) override {
    // The event stays accepted, as the base handler is not called. The frame's keyPressEvent
    // relies on this: an ignored key would travel up to the frame, which would send it here again.
    if (e->key() == Qt::Key_Escape || e->text() == QString(QChar(27))) MapEscapeKey();
  }
};

class MapWindowClass : public QMainWindow {
 public:
  MapWindowClass() {
    setObjectName("MapWClass");
    // CustomizeWindowHint drops the default title bar buttons, so the window has a close button
    // but none to minimize or maximize.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    auto* central = new QWidget(this);
    auto* grid = new QGridLayout(central);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    view = new MapWindowQtMapView();
    bars[0] = new QScrollBar(Qt::Horizontal);
    bars[1] = new QScrollBar(Qt::Vertical);
    grid->addWidget(view, 0, 0);
    grid->addWidget(bars[1], 0, 1);
    grid->addWidget(bars[0], 1, 0);
    setCentralWidget(central);
    for (int bar = 0; bar < 2; ++bar) {
      bars[bar]->setRange(0, 100);
      bars[bar]->setValue(50);
      connect(bars[bar], &QScrollBar::actionTriggered, this, [bar](int action) { MapScroll(bar, ScrollCode(action)); });
      // Code 4 comes from here alone, as the end of a thumb drag; ScrollCode yields the other
      // codes from 0 to 7.
      connect(bars[bar], &QScrollBar::sliderReleased, this, [bar] { MapScroll(bar, 4); });
    }
  }
  MapWindowQtMapView* view;
  QScrollBar* bars[2];

 protected:
  void closeEvent(QCloseEvent* e) override {
    e->accept();
    CloseMapWindow();
  }
  void moveEvent(QMoveEvent*) override { PlaceMapPalette(); }
  void resizeEvent(QResizeEvent* e) override {
    QMainWindow::resizeEvent(e);
    PlaceMapPalette();
  }
  void changeEvent(QEvent* e) override {
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && MapWindow.palette) MapWindow.palette->Show(true);
  }
  void keyPressEvent(QKeyEvent* e) override { QCoreApplication::sendEvent(view, e); }

 private:
  // The codes of the scroll messages the window takes.
  static int ScrollCode(int action) {
    switch (action) {
      case QAbstractSlider::SliderSingleStepSub: return 0;
      case QAbstractSlider::SliderSingleStepAdd: return 1;
      case QAbstractSlider::SliderPageStepSub: return 2;
      case QAbstractSlider::SliderPageStepAdd: return 3;
      case QAbstractSlider::SliderToMinimum: return 6;
      case QAbstractSlider::SliderToMaximum: return 7;
      default: return 5;  // the thumb dragged
    }
  }
};

// A QPointer turns null by itself when Qt destroys the window, so the tests in the functions below
// hold in that case too.
QPointer<MapWindowClass> g_window;

}  // namespace

WindowHandle CreateMapWindowFrame(const SavedRect& outer) {
  auto* w = new MapWindowClass();
  w->setWindowTitle(kMapWindowTitle);
  BuildMenuBar(w,
               {{"Map",
                 {{40142, "Zoom In"},
                  {40143, "Zoom Out"},
                  {0, ""},
                  {40139, "Save Layers"},
                  // The map's print and its configuration files.
                  {0, ""},
                  {40157, "Print"},
                  {40159, "Load Config"},
                  {40160, "Save Config"}}}},
               MapWindowCommand);
  // Set before the window is sized and shown, since both can raise resize events whose handlers
  // may ask for the client area.
  g_window = w;
  SetWindowRect(w, {outer.x, outer.y, outer.width, outer.height});
  w->show();
  // Lays the view out at once, so that MapClientRect gives its real size before the event loop has
  // run.
  if (QLayout* l = w->centralWidget()->layout()) l->activate();
  return w;
}

void DestroyMapWindowFrame() {
  if (!g_window) return;
  MapWindowClass* w = g_window;
  // Cleared before hiding, so that calls made while the window goes away find none. deleteLater
  // lets a handler of this window that is still running return first.
  g_window = nullptr;
  w->hide();
  w->deleteLater();
}

Rect MapClientRect() {
  if (!g_window) return {0, 0, 1, 1};
  return {0, 0, std::max(g_window->view->width(), 1), std::max(g_window->view->height(), 1)};
}

void RepaintMapWindow() {
  if (g_window) g_window->view->update();
}

void ResetMapScrollBar(int bar) {
  if (!g_window || bar < 0 || bar > 1) return;
  QScrollBar* b = g_window->bars[bar];
  // Moving the slider from code also emits actionTriggered, which would call MapScroll again from
  // within its own message.
  const QSignalBlocker block(b);
  b->setRange(0, 100);
  // Qt takes the bar's new value from the slider position once the actionTriggered handlers
  // return, so the position has to be back at 50 as well as the value.
  b->setSliderPosition(50);
  b->setValue(50);
}

}  // namespace kv
