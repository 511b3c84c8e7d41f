// The table window's widgets.
#include "tablewindow/table_window.h"

#include "platform/keys.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QImage>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace kv {

namespace {

// Shows a record list in a Qt window and feeds mouse, keys and scroll bars back into the list
// logic. An input event changes the list's state, Redraw lays the list out again into an
// off-screen picture, and Invalidate sets the scroll bars and schedules a paint, which merely
// copies that picture. A change of state therefore stays invisible until both have run, in that
// order. The position and marks belong to the instance's list; the window itself keeps just the
// picture, its widgets and a flag that silences the scroll bars while they are being set.
QFont ListFont() {
  QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  f.setPixelSize(13);
  return f;
}

// Uses the same font and the same one-byte-per-character conversion as Redraw, so measured widths
// agree with the drawn text. The metrics are built once, on the first call.
int MeasureInListFont(const std::string& s) {
  static QFontMetrics m(ListFont());
  return m.horizontalAdvance(QString::fromLatin1(s.data(), qsizetype(s.size())));
}

class TableMainWindow;

class TableListView : public QWidget {
 public:
  explicit TableListView(TableMainWindow* owner) : owner_(owner) {
    setObjectName("client");
    setFocusPolicy(Qt::StrongFocus);
    // Qt does not clear the background for this widget, so paintEvent has to cover its whole area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
  }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  TableMainWindow* owner_;
};

class TableMainWindow : public QMainWindow {
 public:
  // The instance's list callback must already be set, because the constructor asks it for the
  // model.
  explicit TableMainWindow(const TableWindowInstance& instance) : instance_(instance) {
    setObjectName(QString::fromStdString(instance_.className));
    setWindowTitle(QString::fromStdString(instance_.caption));
    auto* central = new QWidget(this);
    auto* grid = new QGridLayout(central);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    view_ = new TableListView(this);
    vbar_ = new QScrollBar(Qt::Vertical);
    hbar_ = new QScrollBar(Qt::Horizontal);
    vbar_->setObjectName(QString::fromStdString(instance_.verticalBarName));
    hbar_->setObjectName(QString::fromStdString(instance_.horizontalBarName));
    grid->addWidget(view_, 0, 0);
    grid->addWidget(vbar_, 0, 1);
    grid->addWidget(hbar_, 1, 0);
    const RecordListModel& model = List().Model();
    if (!model.horizontalBar) hbar_->hide();
    setCentralWidget(central);
    vbar_->setRange(0, 0);
    // Stays hidden until SyncScroll finds at least one record in a model that wants the bar.
    vbar_->hide();
    hbar_->setRange(0, model.horizontalRange);
    hbar_->setPageStep(model.pageChars);
    connect(vbar_, &QScrollBar::valueChanged, [this](int v) {
      if (syncing_) return;
      List().ScrollRows(RecordListWindow::Scroll::Thumb, v);
      Redraw();
      Invalidate();
    });
    connect(hbar_, &QScrollBar::valueChanged, [this](int v) {
      if (syncing_) return;
      List().ScrollChars(RecordListWindow::Scroll::Thumb, v);
      Redraw();
      Invalidate();
    });
  }

  const TableWindowInstance& Instance() const { return instance_; }
  RecordListWindow& List() const { return instance_.list(); }
  QImage& Image() { return image_; }
  // Prefers the instance's own measure, so the window and its list work with the same widths.
  const TextMeasure& Measure() const {
    static const TextMeasure fallback = MeasureInListFont;
    return instance_.measure ? *instance_.measure : fallback;
  }

  void SyncScroll() {
    // Setting a range or value can emit valueChanged. If the bar stands at 80 and the table
    // shrinks to 60 records, setRange moves it to 59; without the flag the handler would scroll
    // the list to 59 and overwrite firstShown before it is read below.
    syncing_ = true;
    const RecordListWindow& list = List();
    const int32_t count = list.Count();
    // The range comes before the value, since a scroll bar clamps its value to the current range.
    vbar_->setRange(0, count > 0 ? count - 1 : 0);
    vbar_->setPageStep(list.Model().pageRows);
    if (count > 0 && list.Model().verticalBar) vbar_->show();
    vbar_->setValue(*list.State().firstShown);
    hbar_->setValue(*list.State().firstChar);
    syncing_ = false;
  }

  // Needs the picture to be allocated already. It only changes the picture; the screen follows
  // with the next paint.
  void Redraw() {
    QImage& img = image_;
    QPainter p(&img);
    p.setFont(ListFont());
    img.fill(Qt::white);
    RecordListWindow& list = List();
    const int h = list.LineHeight();
    // Counts the lines of the whole picture, not of the visible part, so enlarging the window
    // needs no new layout. A height of 1080 with 16-pixel lines gives 67; SetLineHeight keeps the
    // divisor at 1 or more.
    const int lines = img.height() / h;
    QFontMetrics fm(ListFont());
    std::vector<ListLine> layout = list.LayoutScreen(Measure(), img.width(), lines);
    for (size_t i = 0; i < layout.size(); ++i) {
      int y = int(i) * h;
      const ListLine& line = layout[i];
      if (line.inverted) p.fillRect(0, y, img.width(), h, Qt::black);
      for (const ListPiece& piece : line.pieces) {
        QColor c = Qt::black;
        switch (piece.colour) {
          case ListColour::White: c = Qt::white; break;
          case ListColour::Blue: c = Qt::blue; break;
          case ListColour::Grey: c = QColor(140, 140, 140); break;
          case ListColour::Black: break;
        }
        p.setPen(c);
        // drawText takes the baseline, so the ascent is added to the line's top edge.
        p.drawText(piece.x, y + fm.ascent(), QString::fromLatin1(piece.text.data(), qsizetype(piece.text.size())));
      }
    }
  }

  void Invalidate() {
    SyncScroll();
    view_->update();
  }

 protected:
  void closeEvent(QCloseEvent* e) override {
    // Qt must not close the window by itself: the instance's callback decides, and may keep it
    // open. DestroyTableWindow hides and deletes the window without passing through here.
    e->ignore();
    if (instance_.close) instance_.close();
  }

 private:
  TableWindowInstance instance_;
  QImage image_;
  TableListView* view_ = nullptr;
  QScrollBar* vbar_ = nullptr;
  QScrollBar* hbar_ = nullptr;
  bool syncing_ = false;
};

// The cast is unchecked, so the handle must come from CreateTableWindow.
TableMainWindow* Of(WindowHandle w) { return static_cast<TableMainWindow*>(w); }

void TableListView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  p.drawImage(0, 0, owner_->Image());
}

void TableListView::mousePressEvent(QMouseEvent* e) {
  bool shift = e->modifiers() & Qt::ShiftModifier;
  bool ctrl = e->modifiers() & Qt::ControlModifier;
  int x = int(e->position().x()), y = int(e->position().y());
  const TableWindowInstance& in = owner_->Instance();
  // Stays 0 when no callback is set, so the press still leads to a redraw.
  int refused = 0;
  if (e->button() == Qt::LeftButton) {
    if (in.leftDown) refused = in.leftDown(x, y, shift, ctrl);
    else owner_->List().LeftDown(x, y, shift, ctrl);
  } else if (e->button() == Qt::RightButton) {
    if (in.rightDown) refused = in.rightDown(owner_, x, y);
  } else {
    return;
  }
  if (refused) return;
  owner_->Redraw();
  owner_->Invalidate();
}

void TableListView::mouseMoveEvent(QMouseEvent* e) {
  // A move event names no single button, so the held buttons are tested instead.
  if (!(e->buttons() & Qt::LeftButton)) return;
  owner_->List().MouseMove(int(e->position().y()), height());
  owner_->Redraw();
  owner_->Invalidate();
}

void TableListView::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) owner_->List().LeftUp();
}

void TableListView::keyPressEvent(QKeyEvent* e) {
  int vk = VirtualKeyFromQt(e->key(), e->modifiers() & Qt::KeypadModifier);
  const TableWindowInstance& in = owner_->Instance();
  // Delete is used up here whenever a delete command is set; otherwise it goes on like other keys,
  // first to the instance's key callback and then to the list's scrolling.
  if (vk == kVkDelete && in.deleteCommand != 0) {
    if (in.command) in.command(in.deleteCommand);
    return;
  }
  if (in.key && in.key(vk)) return;
  if (owner_->List().Key(vk)) {
    owner_->SyncScroll();
    owner_->Redraw();
    owner_->Invalidate();
  }
}

}  // namespace

WindowHandle CreateTableWindow(const TableWindowInstance& instance, SavedRect& saved) {
  Rect screen = ScreenRect();
  // By the windows' one rule: a window never placed beside the windows open,
  // in a size that fits the screen; a kept place on the screen, clear of
  // the main window's menu bar.
  const bool neverPlaced = saved.width < 1 || saved.height < 1;
  // Half the screen caps the default size: 1280 by 800 gives 640 by 400, while 1920 by 1080 gives
  // the full 720 by 420.
  Rect r{0, 0, std::min(720, screen.width / 2), std::min(420, screen.height / 2)};
  if (!neverPlaced) {
    saved = ClampListWindowRect(saved, screen.width, screen.height);
    r = {saved.x, saved.y, saved.width, saved.height};
  }
  r = PlaceOpeningWindow(r, neverPlaced);
  // SavedRect lists its size first and Rect its position first, so the order of these values
  // matters. The caller's rectangle now holds the place actually used.
  saved = {r.width, r.height, r.left, r.top};
  auto* w = new TableMainWindow(instance);
  auto command = instance.command;
  // The menu outlives this call, so the handler holds its own copy of the command instead of a
  // reference to the parameter.
  BuildMenuBar(w, instance.menu, [command](int id) {
    if (command) command(id);
  });
  SetWindowRect(w, {saved.x, saved.y, saved.width, saved.height});
  QFontMetrics fm(ListFont());
  w->List().SetLineHeight(fm.height());
  if (instance.measure) *instance.measure = MeasureInListFont;
  // Allocated before the window is shown so that the first paint has a picture to copy. It stays
  // white until the first Redraw.
  w->Image() = QImage(std::max(screen.width, 640), std::max(screen.height, 480), QImage::Format_RGB32);
  w->Image().fill(Qt::white);
  w->show();
  return w;
}

void RedrawTableWindow(WindowHandle window) {
  if (window) Of(window)->Redraw();
}

void InvalidateTableWindow(WindowHandle window) {
  if (window) Of(window)->Invalidate();
}

void SyncTableWindowScroll(WindowHandle window) {
  if (window) Of(window)->SyncScroll();
}

void DestroyTableWindow(WindowHandle window, SavedRect& saved) {
  if (!window) return;
  // The rectangle is read while the window still exists. Deferred deletion lets this be called
  // from the window's own close callback, but the handle must not be used afterwards.
  Rect r = WindowRectOf(window);
  saved = {r.width, r.height, r.left, r.top};
  window->hide();
  window->deleteLater();
}

}  // namespace kv
