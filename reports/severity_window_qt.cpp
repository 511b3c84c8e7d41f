// The Sensor Severity window as a Qt window: a screen-sized off-screen
// picture that every change repaints and the client area shows, its two
// scroll bars and the menu SensoMenu.
#include "reports/severity_window.h"

#include "platform/menu.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "reports/settings.h"
#include "reports/severity.h"
#include "roaddb/config_dialogs.h"
#include "roaddb/list_rows.h"
#include "roaddb/small_dialogs.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QImage>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>

namespace kv {

namespace {

// The low byte is red, the next green and the third blue, so 0x0000FF gives pure red and 0xFF0000
// pure blue. Passing the number straight to QColor would swap red and blue.
QColor Rgb(uint32_t c) { return QColor(int(c & 255), int((c >> 8) & 255), int((c >> 16) & 255)); }

// The stock variable-pitch font of the system.
QFont SeverityFont() { return QFontDatabase::systemFont(QFontDatabase::GeneralFont); }

// Lets the drawing code that knows only ListSurface paint through a QPainter. The font metrics are
// taken once, in the constructor, so the painter must already have its font; one set later would
// be drawn but not measured. The painter is held by reference and must outlive the surface.
class PictureSurface : public ListSurface {
 public:
  explicit PictureSurface(QPainter& p) : p_(p), fm_(p.font()) {}
  // The text goes through the same code page conversion as in DrawText, so the measured width is
  // that of the glyphs really drawn.
  int TextWidth(std::string_view text) override {
    return fm_.horizontalAdvance(QString::fromStdString(Cp1252ToUtf8(text)));
  }
  // Here y is the top of the row, while QPainter places text by its baseline, hence the added
  // ascent: y 32 with an ascent of 12 puts the baseline at 44. The background is filled first over
  // the full line height, so whatever stood under the text is covered.
  void DrawText(int x, int y, std::string_view text) override {
    const QString s = QString::fromStdString(Cp1252ToUtf8(text));
    p_.fillRect(x, y, fm_.horizontalAdvance(s), fm_.height() + fm_.leading(), Rgb(back_));
    p_.setPen(Rgb(text_));
    p_.drawText(x, y + fm_.ascent(), s);
  }
  void SetTextColor(uint32_t rgb) override { text_ = rgb; }
  void SetBackColor(uint32_t rgb) override { back_ = rgb; }
  uint32_t TextColor() const override { return text_; }

 private:
  QPainter& p_;
  QFontMetrics fm_;
  uint32_t text_ = kListBlack;
  uint32_t back_ = kListWhite;
};

class SeverityView : public QWidget {
 public:
  SeverityView() {
    setObjectName("client");
    // Tells Qt not to erase the background, so paintEvent has to cover the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
  }
  QImage picture;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // White shows wherever the view reaches beyond the picture, or while the picture is still
    // null.
    p.fillRect(rect(), Qt::white);
    p.drawImage(0, 0, picture);
  }
  void resizeEvent(QResizeEvent*) override { SeverityWindow.clientHeight = height(); }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    SeverityLeftDown(int(e->position().x()), int(e->position().y()), e->modifiers() & Qt::ShiftModifier,
                     e->modifiers() & Qt::ControlModifier);
    // The grab sends the mouse to this view even when a drag leaves it; mouseReleaseEvent must
    // give it back.
    grabMouse();
  }
  void mouseMoveEvent(QMouseEvent* e) override { SeverityMouseMove(int(e->position().y())); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    releaseMouse();
    SeverityLeftUp();
  }
};

class SeverityWindowClass : public QMainWindow {
 public:
  SeverityWindowClass() {
    setObjectName("SensoWClass");
    // Qt must not delete the window on close, because CloseSensorSeverityWindow does that itself
    // with deleteLater.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* central = new QWidget(this);
    auto* grid = new QGridLayout(central);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    view = new SeverityView();
    vbar = new QScrollBar(Qt::Vertical);
    hbar = new QScrollBar(Qt::Horizontal);
    grid->addWidget(view, 0, 0);
    grid->addWidget(vbar, 0, 1);
    grid->addWidget(hbar, 1, 0);
    setCentralWidget(central);
    connect(vbar, &QScrollBar::actionTriggered, this, [this](int a) { Scroll(true, a); });
    connect(hbar, &QScrollBar::actionTriggered, this, [this](int a) { Scroll(false, a); });
  }
  SeverityView* view;
  QScrollBar* vbar;
  QScrollBar* hbar;

  // Copies the shared scroll state into the bars. Signals are blocked meanwhile, so setting ranges
  // and values is not reported as if the user had scrolled.
  void Sync() {
    QSignalBlocker bv(vbar), bh(hbar);
    const int32_t count = int32_t(SeverityLines.size());
    // The last line may become the top row, so 5 lines give the range 0 to 4; an empty list gives
    // 0 to 0.
    vbar->setRange(0, std::max(count - 1, 0));
    vbar->setValue(SeverityWindow.top);
    hbar->setRange(0, 300);
    hbar->setValue(SeverityHScroll());
  }

 protected:
  void closeEvent(QCloseEvent* e) override {
    // The window goes when the user closes it unless the save prompt was cancelled.
    if (CloseSensorSeverityWindow(true)) e->accept();
    else e->ignore();
  }

 private:
  // Turns Qt's slider actions into the codes of SeverityScroll. An action without a case of its
  // own, such as dragging the slider, keeps code 4, the thumb.
  void Scroll(bool vertical, int action) {
    QScrollBar* bar = vertical ? vbar : hbar;
    int code = 4;
    switch (action) {
      case QAbstractSlider::SliderSingleStepSub: code = 0; break;
      case QAbstractSlider::SliderSingleStepAdd: code = 1; break;
      case QAbstractSlider::SliderPageStepSub: code = 2; break;
      case QAbstractSlider::SliderPageStepAdd: code = 3; break;
      case QAbstractSlider::SliderToMinimum: code = 6; break;
      case QAbstractSlider::SliderToMaximum: code = 7; break;
      default: break;
    }
    // Qt emits actionTriggered after moving the slider position but before changing the value, so
    // value() would still give the old place here.
    SeverityScroll(vertical, code, bar->sliderPosition());
  }
};

// Becomes null by itself if the window is destroyed; the functions below take null as no window.
QPointer<SeverityWindowClass> g_window;

}  // namespace

WindowHandle SeverityWindowHandle() { return g_window.data(); }

int CreateSensorSeverityWindow() {
  const Rect screen = ScreenRect();
  SavedRect& r = ReportOptions.sensorSeverityWindowRect;
  // Keeps values from 1 to limit - 100 and sets others to 100: on a 1920 wide screen 1820 stays,
  // while 1821 and 0 become 100. As r is a reference, the corrected numbers also go into the
  // stored options.
  auto fit = [](int32_t& v, int limit) {
    if (v < 1 || v > limit - 100) v = 100;
  };
  fit(r.x, screen.width);
  fit(r.width, screen.width);
  fit(r.y, screen.height);
  fit(r.height, screen.height);
  auto* w = new SeverityWindowClass();
  if (!w) {
    ShowMessage(nullptr, "Can't create sensor results window");
    return 1;
  }
  w->setWindowTitle(kSeverityWindowTitle);
  BuildMenuBar(w,
               {{"SensoMenu",
                 {{40150, "Mark Records"},
                  {40163, "Print"},
                  {40235, "To No-IRI Table"},
                  {40133, "Load Config"},
                  {40134, "Save Config"},
                  {40172, "Sort Ascending"},
                  {40173, "Sort Descending"},
                  {40149, "Map"}}}},
               [w](int id) { SeverityWindowCommand(w, id); });
  SetWindowRect(w, {r.x, r.y, r.width, r.height});
  // The sides are at least 1 because a QImage of zero size is null, and RepaintSeverityWindow
  // skips a null picture. New image memory is not initialised, hence the white fill.
  w->view->picture = QImage(std::max(screen.width, 1), std::max(screen.height, 1), QImage::Format_RGB32);
  w->view->picture.fill(Qt::white);
  g_window = w;
  SeverityWindow.open = 1;
  w->show();
  // Read after show, when the layout has given the view its real height.
  SeverityWindow.clientHeight = w->view->height();
  return 0;
}

void RepaintSeverityWindow() {
  if (!g_window) return;
  QImage& img = g_window->view->picture;
  if (img.isNull()) return;
  QPainter p(&img);
  const QFont font = SeverityFont();
  p.setFont(font);
  const QFontMetrics fm(font);
  // Set before the rows are painted, since the row height follows the font in use; it never falls
  // below 1.
  SeverityWindow.lineHeight = std::max(fm.height() + fm.leading(), 1);
  PictureSurface dc(p);
  PaintSeverityRows(dc, img.width(), img.height(), fm.averageCharWidth());
  // Painting on the image must be finished before the view copies it to the screen.
  p.end();
  g_window->Sync();
  g_window->view->update();
}

void SeverityWindowRunEnded() {
  SeverityWindowValues& w = SeverityWindow;
  const int32_t count = int32_t(SeverityLines.size());
  w.top = count > 0 ? count - 1 : 0;
  w.first = w.last = w.anchor = w.top;
  if (!g_window) return;
  g_window->setWindowTitle(QString::fromStdString(Cp1252ToUtf8(w.title)));
  RepaintSeverityWindow();
}

void StoreSeverityWindowRect() {
  if (!g_window) return;
  const Rect r = WindowRectOf(g_window.data());
  // The values are given by position, width and height before left and top, so this line depends
  // on the field order of SavedRect.
  ReportOptions.sensorSeverityWindowRect = {r.width, r.height, r.left, r.top};
}

bool CloseSensorSeverityWindow(bool ask) {
  if (ask && SeverityWindow.configChanged == 1) {
    WindowHandle owner = g_window.data();
    // An answer of -1 cancels the close, 0 saves first, and any other closes without saving.
    const int32_t answer = AskYesNo(owner, "Sensor Setup Not Saved.", "SAVE CHANGES?");
    if (answer == -1) return false;
    if (answer == 0) SaveSensorConfigDialog(owner);
    if (answer == 0 && SeverityWindow.configChanged == 1) return false;  // not saved: the window stays
  }
  // Must come before g_window is cleared, because without a window no rectangle is stored.
  StoreSeverityWindowRect();
  SeverityLines.clear();
  SeverityWindow.top = SeverityWindow.first = SeverityWindow.last = SeverityWindow.anchor = 0;
  SeverityWindow.dragging = 0;
  SeverityWindow.open = 0;
  if (g_window) {
    SeverityWindowClass* w = g_window;
    g_window = nullptr;
    w->hide();
    // This can run inside the window's own closeEvent, so deleting it at once would destroy an
    // object still in use; deleteLater waits for the event loop.
    w->deleteLater();
  }
  return true;
}

}  // namespace kv
