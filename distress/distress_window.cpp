// The "Distress Features Database" window (class DistrWClass): it draws the
// distress list into a screen-sized picture, copies that picture on every
// paint and passes the mouse, the keys, the scroll bars and its menu to the
// list logic and the table commands.
#include "distress/cell_edit.h"
#include "distress/distress_list.h"
#include "distress/field_export.h"
#include "distress/overlay.h"
#include "distress/settings.h"

#include "imaging/services.h"
#include "platform/keys.h"
#include "platform/menu.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "platform/window.h"
#include "setdata/services.h"
#include "shell/hooks.h"
#include "viewer/services.h"
#include "viewer/settings.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>

namespace kv {

WindowHandle DistressWindow = nullptr;
int32_t DistressWindowOpen = 0;

namespace {

QImage& ListImage() {
  static QImage image;
  return image;
}

QFont ListFont() {
  QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  f.setPixelSize(13);
  return f;
}

const std::vector<PopupDef>& DistrMenu() {
  static const std::vector<PopupDef> menu = {
      {"&File",
       {{kDistrLoadSet, "&Load Set 0"}, {kDistrLoadAll, "&Load All"}, {0, ""}, {kDistrSave, "&Save"}}},
      {"&Edit",
       {{kDistrMarkRecords, "&Mark Records"}, {0, ""}, {kDistrFind, "&Find"}, {kDistrGoto, "&Goto"}, {0, ""},
        {kDistrUnmark, "&Unmark Fields"}, {0, ""}, {kDistrExportFields, "&Export Fields"},
        {kDistrImportFields, "&Import Fields"}, {0, ""}, {kDistrPrintFields, "P&rint Fields"},
        {kDistrLoadPrintConfig, "&Load Config"}, {kDistrSavePrintConfig, "&Save Config"}, {0, ""},
        {kDistrSortUp, "Sort Ascending"},
        {kDistrSortDown, "Sort Descending"}, {0, ""}, {kDistrCut, "Cut Records"}, {kDistrCopy, "Copy Records"},
        {kDistrPaste, "Paste Records"}, {0, ""}, {kDistrFlip, "Flip Boxes"}, {kDistrReplace, "Replace Name"}}},
      {"Options", {{kDistrFollow, "Follow DB/Image=ON"}}},
  };
  return menu;
}

class DistressListView : public QWidget {
 public:
  DistressListView() {
    setObjectName("client");
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.drawImage(0, 0, ListImage());
  }
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override {
    if (!(e->buttons() & Qt::LeftButton)) return;
    DistressList().MouseMove(int(e->position().y()), height());
    RedrawDistressList();
    InvalidateDistressWindow();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) DistressList().LeftUp();
  }
  void keyPressEvent(QKeyEvent* e) override {
    int vk = VirtualKeyFromQt(e->key(), e->modifiers() & Qt::KeypadModifier);
    if (vk == kVkDelete) {
      DistressWindowCommand(kDistrCut);
      return;
    }
    if (DistressList().Key(vk)) {
      SetDistressWindowScroll(DistressFirstShown);
      RedrawDistressList();
      InvalidateDistressWindow();
    }
  }
};

class DistressMainWindow : public QMainWindow {
 public:
  DistressMainWindow() {
    setObjectName("DistrWClass");
    setWindowTitle("Distress Features Database");
    auto* central = new QWidget(this);
    auto* grid = new QGridLayout(central);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    view_ = new DistressListView();
    vbar_ = new QScrollBar(Qt::Vertical);
    hbar_ = new QScrollBar(Qt::Horizontal);
    vbar_->setObjectName("DistressVScroll");
    hbar_->setObjectName("DistressHScroll");
    grid->addWidget(view_, 0, 0);
    grid->addWidget(vbar_, 0, 1);
    grid->addWidget(hbar_, 1, 0);
    if (!DistressList().Model().horizontalBar) hbar_->hide();
    setCentralWidget(central);
    vbar_->setRange(0, 0);
    vbar_->hide();
    hbar_->setRange(0, DistressList().Model().horizontalRange);
    hbar_->setPageStep(DistressList().Model().pageChars);
    connect(vbar_, &QScrollBar::valueChanged, [this](int v) {
      if (syncing_) return;
      DistressList().ScrollRows(RecordListWindow::Scroll::Thumb, v);
      RedrawDistressList();
      InvalidateDistressWindow();
    });
    connect(hbar_, &QScrollBar::valueChanged, [this](int v) {
      if (syncing_) return;
      DistressList().ScrollChars(RecordListWindow::Scroll::Thumb, v);
      RedrawDistressList();
      InvalidateDistressWindow();
    });
  }
  QWidget* View() const { return view_; }
  void SyncScroll() {
    syncing_ = true;
    int32_t count = DistressCount;
    vbar_->setRange(0, count > 0 ? count - 1 : 0);
    vbar_->setPageStep(DistressList().Model().pageRows);
    if (count > 0 && DistressList().Model().verticalBar) vbar_->show();
    vbar_->setValue(DistressFirstShown);
    hbar_->setValue(DistressFirstChar);
    syncing_ = false;
  }

 protected:
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    CloseDistressDatabaseWindow();
  }

 private:
  DistressListView* view_ = nullptr;
  QScrollBar* vbar_ = nullptr;
  QScrollBar* hbar_ = nullptr;
  bool syncing_ = false;
};

DistressMainWindow* Window() { return static_cast<DistressMainWindow*>(DistressWindow); }

void DistressListView::mousePressEvent(QMouseEvent* e) {
  bool shift = e->modifiers() & Qt::ShiftModifier;
  bool ctrl = e->modifiers() & Qt::ControlModifier;
  int x = int(e->position().x()), y = int(e->position().y());
  int refused = 0;
  if (e->button() == Qt::LeftButton) refused = DistressListLeftDown(x, y, shift, ctrl);
  else if (e->button() == Qt::RightButton) refused = DistressListRightDown(DistressWindow, x, y);
  else return;
  if (refused) return;
  RedrawDistressList();
  InvalidateDistressWindow();
}

}  // namespace

int OpenDistressDatabaseWindow() {
  if (DistressWindow) return 0;
  Rect screen = ScreenRect();
  SavedRect& saved = DistressOptions.distressDatabaseWindowRect;
  if (saved.width < 1 || saved.height < 1) {
    // Never placed: beside the windows open, in a size that fits the screen.
    const Rect r = PlaceBesideOpenWindows(std::min(720, screen.width / 2), std::min(420, screen.height / 2));
    saved = {r.width, r.height, r.left, r.top};
  } else {
    saved = ClampListWindowRect(saved, screen.width, screen.height);
  }
  auto* w = new DistressMainWindow();
  DistressWindow = w;
  BuildMenuBar(w, DistrMenu(), [](int id) { DistressWindowCommand(id); });
  SetMenuItemText(w, kDistrFollow, DistressFollowOff ? "Follow DB/Image=OFF" : "Follow DB/Image=ON");
  SetWindowRect(w, {saved.x, saved.y, saved.width, saved.height});
  QFontMetrics fm(ListFont());
  DistressList().SetLineHeight(fm.height());
  DistressListMeasure = [](const std::string& s) {
    static QFontMetrics m(ListFont());
    return m.horizontalAdvance(QString::fromLatin1(s.data(), qsizetype(s.size())));
  };
  ListImage() = QImage(std::max(screen.width, 640), std::max(screen.height, 480), QImage::Format_RGB32);
  ListImage().fill(Qt::white);
  w->show();
  return 0;
}

int RedrawDistressList() {
  if (!DistressWindow) return 0;
  QImage& img = ListImage();
  QPainter p(&img);
  p.setFont(ListFont());
  img.fill(Qt::white);
  const int h = DistressList().LineHeight();
  const int lines = img.height() / h;
  QFontMetrics fm(ListFont());
  std::vector<ListLine> layout = DistressList().LayoutScreen(DistressListMeasure, img.width(), lines);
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
      p.drawText(piece.x, y + fm.ascent(), QString::fromLatin1(piece.text.data(), qsizetype(piece.text.size())));
    }
  }
  return 0;
}

int InvalidateDistressWindow() {
  if (DistressWindow) {
    Window()->SyncScroll();
    Window()->View()->update();
  }
  return 0;
}

int SetDistressWindowScroll(int32_t) {
  if (DistressWindow) Window()->SyncScroll();
  return 0;
}

int CloseDistressDatabaseWindow() {
  if (!DistressWindow) return 0;
  if (LaneMarksChanged == 1) SaveLaneMarks(DistressCurrentSet);
  if (!ConfirmDistressChanges()) return 1;
  DistressChanged = 0;
  Rect r = WindowRectOf(DistressWindow);
  DistressOptions.distressDatabaseWindowRect = {r.width, r.height, r.left, r.top};
  QWidget* w = DistressWindow;
  DistressWindow = nullptr;
  w->hide();
  w->deleteLater();
  DistressWindowOpen = 0;
  DistressFirstShown = DistressMarkedFrom = DistressMarkedTo = 0;
  DistressCount = 0;
  DistressCurrentSet = 0;
  ClearDistressOverlays();  // the overlay goes with the window
  RenderLinescanImage(CurrentLogIndexes[kLogCamera7], 0);
  return 0;
}

}  // namespace kv
