#include "platform/window.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPointer>
#include <QVariant>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace kv {

bool IsWindowFrame(bool shown, int left, int top, int right, int bottom) {
  return shown && left >= 0 && top >= 0 && right >= 0 && bottom >= 0 && left + top + right + bottom > 0;
}

namespace {
// Whether the window system shows a window; the offscreen platform shows
// every window at once, in its own frame.
bool Shown(QWindow* h) {
  return h && (h->isExposed() || QGuiApplication::platformName() == QLatin1String("offscreen"));
}

// The frame the window manager put around a window; none until it has
// framed the window and shows it (IsWindowFrame).
QMargins FrameOf(QWindow* h) {
  if (!Shown(h)) return {};
  const QMargins m = h->frameMargins();
  return IsWindowFrame(true, m.left(), m.top(), m.right(), m.bottom()) ? m : QMargins();
}
}  // namespace

namespace {
// The outer rectangle a framed window was given before the window system
// had framed it: applied again once its frame is known (the first Move or
// Resize the frame comes with), so that it opens at the frame's rectangle
// it was saved with, not grown by its frame.
const char* const kPendingOuter = "kvPendingOuterRect";
}  // namespace

Rect WindowRectOf(WindowHandle w) {
  if (!w) return {};
  // Given a rectangle and not framed yet: the rectangle it was given (what
  // opens beside it, a pager below a graph, goes by it).
  if (const QVariant v = w->property(kPendingOuter); v.isValid() && v.toRect().width() > 0 && v.toRect().height() > 0) {
    const QRect r = v.toRect();
    return {r.x(), r.y(), r.width(), r.height()};
  }
  // The frame is known once the window exists: a window not shown yet is
  // made for it, so the rectangle is the outer one before and after.
  if (w->isWindow() && !w->windowHandle()) w->winId();
  QRect g = w->frameGeometry();
  if (w->isWindow() && w->windowHandle()) {
    // A shown window's frame as the window system has it now: the widget
    // keeps the one it had at its last move or resize, which may be from
    // before the window manager had framed it (no frame, or a 1 x 1 one)
    // when no move or resize came after.
    const QMargins m = FrameOf(w->windowHandle());
    if (!m.isNull()) g = w->geometry().marginsAdded(m);
    else if (!g.contains(w->geometry())) g = w->geometry();
  }
  return {g.x(), g.y(), g.width(), g.height()};
}

int FrameHeightOf(WindowHandle w) {
  if (!w || !w->isWindow() || (w->windowFlags() & Qt::FramelessWindowHint)) return 0;
  if (!w->windowHandle()) w->winId();
  const QMargins m = FrameOf(w->windowHandle());
  if (!m.isNull()) return m.top() + m.bottom();
  // The offscreen platform frames every window itself, at once.
  if (QGuiApplication::platformName() == QLatin1String("offscreen"))
    return std::max(0, WindowRectOf(w).height - w->height());
  return QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight) + 4;
}

Rect InnerRectForOuter(WindowHandle w, Rect outer) {
  QMargins m;
  if (w && w->isWindow()) {
    if (!w->windowHandle()) w->winId();
    m = FrameOf(w->windowHandle());
  }
  return {outer.left + m.left(), outer.top + m.top(), std::max(1, outer.width - m.left() - m.right()),
          std::max(1, outer.height - m.top() - m.bottom())};
}

namespace {
// A tool window waiting for its frame before it takes the layer the main
// window's on-top state gives it.
const char* const kOwnerPending = "kvOwnerPending";

// A rectangle waiting of no size: only the frame's place was given
// (MoveWindowTo), the window keeps its size.
bool PlaceOnly(const QRect& r) { return r.width() <= 0 || r.height() <= 0; }

// A framed window's frame moved to (left, top) by its inside, at the frame
// the window system has now: QWidget::move goes by the frame the widget
// kept from its last move, which is none when the window manager framed
// it after that, and then puts the inside where the frame was to go.
void MoveFrameTo(QWidget* w, int left, int top) {
  const Rect inner = InnerRectForOuter(w, {left, top, 1, 1});
  w->setGeometry(QRect(QPoint(inner.left, inner.top), w->size()));
}

bool FrameKnown(QWidget* w) {
  if (!w->isWindow() || (w->windowFlags() & Qt::FramelessWindowHint)) return true;
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) return true;
  return !FrameOf(w->windowHandle()).isNull();
}

// Where a window's frame was last asked to go. A window system that
// framed the window while a move to it was on its way can still report
// the window later with its inside, not its frame, at that place (the move
// was taken by the inside): such a report is answered by moving the frame
// there once more. The watch ends once the window was at its place and
// then went anywhere else (the user moved it), and after a few answers.
const char* const kPlacedAt = "kvPlacedAt";
const char* const kPlacedSeen = "kvPlacedSeen";
const char* const kPlacedAnswers = "kvPlacedAnswers";
constexpr int kMostPlacedAnswers = 3;

void WatchPlace(QWidget* w, int left, int top) {
  if (!w->isWindow()) return;
  w->setProperty(kPlacedAt, QPoint(left, top));
  w->setProperty(kPlacedSeen, QVariant());
  w->setProperty(kPlacedAnswers, 0);
}
void EndPlaceWatch(QWidget* w) {
  w->setProperty(kPlacedAt, QVariant());
  w->setProperty(kPlacedSeen, QVariant());
  w->setProperty(kPlacedAnswers, QVariant());
}

// The frame known: the rectangle given before is applied to the frame.
// Answers whether it moved or resized the window.
bool ApplyPendingOuterRect(QWidget* w) {
  const QVariant v = w->property(kPendingOuter);
  if (!v.isValid() || !FrameKnown(w)) return false;
  w->setProperty(kPendingOuter, QVariant());
  const QRect r = v.toRect();
  if (PlaceOnly(r)) {
    const Rect now = WindowRectOf(w);
    if (now.left == r.x() && now.top == r.y()) return false;
    MoveFrameTo(w, r.x(), r.y());
    return true;
  }
  const Rect inner = InnerRectForOuter(w, {r.x(), r.y(), r.width(), r.height()});
  if (w->geometry() == QRect(inner.left, inner.top, inner.width, inner.height)) return false;
  w->setGeometry(inner.left, inner.top, inner.width, inner.height);
  return true;
}

// A window whose place is watched (WatchPlace), its frame known and its
// place given applied: back to its place when its inside was reported
// there.
void KeepPlaceWatched(QWidget* w) {
  const QVariant at = w->property(kPlacedAt);
  if (!at.isValid() || w->property(kPendingOuter).isValid() || !FrameKnown(w)) return;
  const QPoint place = at.toPoint();
  const Rect outer = WindowRectOf(w);
  if (outer.left == place.x() && outer.top == place.y()) {
    w->setProperty(kPlacedSeen, true);
    return;
  }
  const QMargins m = w->windowHandle() ? FrameOf(w->windowHandle()) : QMargins();
  const int answers = w->property(kPlacedAnswers).toInt();
  if (w->geometry().topLeft() == place && (m.left() > 0 || m.top() > 0) && answers < kMostPlacedAnswers) {
    w->setProperty(kPlacedAnswers, answers + 1);
    MoveFrameTo(w, place.x(), place.y());
    return;
  }
  // At its place once, elsewhere now: moved there by the user.
  if (w->property(kPlacedSeen).isValid()) EndPlaceWatch(w);
}
}  // namespace

void SetWindowRect(WindowHandle w, Rect outer) {
  if (!w) return;
  WatchPlace(w, outer.left, outer.top);
  const Rect inner = InnerRectForOuter(w, outer);
  w->setGeometry(inner.left, inner.top, inner.width, inner.height);
  if (!FrameKnown(w)) w->setProperty(kPendingOuter, QRect(outer.left, outer.top, outer.width, outer.height));
  else w->setProperty(kPendingOuter, QVariant());
}

void MoveWindowTo(WindowHandle w, int left, int top) {
  if (!w) return;
  WatchPlace(w, left, top);
  if (w->isWindow() && !FrameKnown(w)) {
    // A whole rectangle waiting keeps its size, at the new place.
    const QVariant waiting = w->property(kPendingOuter);
    QRect r = waiting.toRect();
    // Already on its way there: asked again (a pager follows each move of
    // its graph while both are being framed), a second request could be
    // answered after the frame is known and the first one applied, and
    // leave the window where the frame's inside was to go.
    if (waiting.isValid() && r.topLeft() == QPoint(left, top)) return;
    r.moveTo(left, top);
    w->setProperty(kPendingOuter, r);
    // Framed but not shown yet: the inside goes where that frame puts it.
    // QWidget::move would go by the frame the widget kept from its last
    // move, none when the window manager framed it after that.
    const QMargins m = w->windowHandle() ? w->windowHandle()->frameMargins() : QMargins();
    if (IsWindowFrame(true, m.left(), m.top(), m.right(), m.bottom()))
      w->setGeometry(QRect(QPoint(left + m.left(), top + m.top()), w->size()));
    else
      w->move(left, top);
  } else if (w->isWindow()) {
    w->setProperty(kPendingOuter, QVariant());
    MoveFrameTo(w, left, top);
  } else {
    w->move(left, top);
  }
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
  const Rect screen = ScreenRect();
  return PlaceOpeningWindow({screen.left, screen.top, width, height}, true);
}

Rect FitRectOnScreen(Rect r, Rect area, int minWidth, int minHeight) {
  r.width = std::min(std::max(r.width, minWidth), std::max(1, area.width));
  r.height = std::min(std::max(r.height, minHeight), std::max(1, area.height));
  r.left = std::clamp(r.left, area.left, area.left + area.width - r.width);
  r.top = std::clamp(r.top, area.top, area.top + area.height - r.height);
  return r;
}

namespace {

const char* const kPanelWindow = "kvPanelWindow";

// The smallest usable size of a framed window that does not say its own:
// a picture or chart window smaller than this shows nothing one can use.
constexpr int kUsableWidth = 320, kUsableHeight = 240;

bool OwnedBy(const QWindow* w, const QWindow* owner) {
  for (const QWindow* t = w; t; t = t->transientParent())
    if (t == owner) return true;
  return false;
}

// Stacks every window shown above its owner and keeps it on the screen.
class OwnedAndOnScreen : public QObject {
 public:
  explicit OwnedAndOnScreen(QWidget* main) : QObject(main), main_(main) {}

  bool eventFilter(QObject* o, QEvent* e) override {
    if (!o->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(o);
    if (!w->isWindow()) return false;
    if (e->type() == QEvent::Show && w != main_) {
      Arrange(w);
    }
    if (e->type() == QEvent::Move || e->type() == QEvent::Resize || e->type() == QEvent::Show ||
        e->type() == QEvent::Paint || e->type() == QEvent::WindowActivate) {
      // A size the window system gives it later (a window manager taking
      // the window in can report the size it was made at, before it was
      // placed) is kept on the screen too.
      if (!Settle(w, e->type() == QEvent::Move) && e->type() == QEvent::Resize && e->spontaneous() && w != main_)
        KeepOnScreen(w);
    }
    return false;
  }

  // The main window went on top or back: its tool windows go with it, into
  // the layer kept above the other programs' windows or out of it. One the
  // window manager has still to take in (shown a moment ago: a start opens
  // the windows left open, then puts the main window on top) changes layer
  // once it has framed it.
  void MainOnTopChanged() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w == main_ || !w->isVisible() || !IsToolWindow(w)) continue;
      if (!FrameKnown(w)) {
        w->setProperty(kOwnerPending, true);
        continue;
      }
      FollowMainLayer(w);
    }
  }
  void FollowMainLayer(QWidget* w) {
    w->setProperty(kOwnerPending, QVariant());
    QWindow* h = w->windowHandle();
    if (h && h->flags().testFlag(Qt::WindowStaysOnTopHint) != MainOnTop())
      h->setFlag(Qt::WindowStaysOnTopHint, MainOnTop());
  }

  static OwnedAndOnScreen* instance;
  QWidget* Main() const { return main_; }

 private:
  // What waits for a window's frame, done once the frame is known: the
  // rectangle it was given, fitted on the screen again (the frame may come
  // after the showing was fitted), and the main window's layer. `moved`:
  // the window system reported it moved. Answers whether the move into the
  // main window's layer was queued.
  bool Settle(QWidget* w, bool moved) {
    if (ApplyPendingOuterRect(w) && w != main_ && w->windowHandle()) Fit(w, w->windowHandle());
    else if (moved) KeepPlaceWatched(w);
    bool queued = false;
    // Framed now: into the main window's layer it waited for, once this
    // event is through.
    if (w->property(kOwnerPending).isValid() && FrameKnown(w)) {
      QMetaObject::invokeMethod(
          this,
          [this, p = QPointer<QWidget>(w)] {
            if (p && p->isVisible() && p->property(kOwnerPending).isValid()) FollowMainLayer(p);
          },
          Qt::QueuedConnection);
      queued = true;
    }
    if (FrameKnown(w)) w->setProperty(kSettleTries, QVariant());
    else if (w->isVisible() && (w->property(kPendingOuter).isValid() || w->property(kOwnerPending).isValid()))
      SettleLater(w);
    return queued;
  }

  // The window system can frame a window without an event the window sees
  // after it: the frame reported after its last move, a window mapped again
  // with nothing to paint. A window still waiting for its frame is looked
  // at again every 20 ms, for ten seconds at most (with no window manager
  // no frame comes).
  void SettleLater(QWidget* w) {
    if (w->property(kSettleQueued).isValid()) return;
    const int tries = w->property(kSettleTries).toInt();
    if (tries >= kMostSettleTries) return;
    w->setProperty(kSettleQueued, true);
    w->setProperty(kSettleTries, tries + 1);
    QTimer::singleShot(kSettleEveryMs, this, [this, p = QPointer<QWidget>(w)] {
      if (!p) return;
      p->setProperty(kSettleQueued, QVariant());
      if (p->isVisible()) Settle(p, false);
    });
  }
  static constexpr const char* kSettleQueued = "kvSettleQueued";
  static constexpr const char* kSettleTries = "kvSettleTries";
  static constexpr int kSettleEveryMs = 20, kMostSettleTries = 500;

  // A tool window: a window of its own (the image, graph, map and table
  // windows, and the panels the main window opens without waiting for
  // them), not a box or a question, nor a palette of another window.
  bool IsToolWindow(QWidget* w) const {
    if (auto* d = qobject_cast<QDialog*>(w))
      return !d->isModal() && d->property(kPanelWindow).toBool() &&
             (!d->parentWidget() || d->parentWidget()->window() == main_);
    return w->windowType() == Qt::Window || w->property(kToolWindow).toBool();
  }
  bool MainOnTop() const {
    if (!main_) return false;
    const Qt::WindowFlags f = main_->windowHandle() ? main_->windowHandle()->flags() : main_->windowFlags();
    return f.testFlag(Qt::WindowStaysOnTopHint);
  }
  // A tool window is never owned by the main window: a window manager keeps
  // what a window owns above it and minimises it with it (openbox minimises
  // the whole tree from its top), so a click on the main window would leave
  // it under its tool windows, and minimising one would minimise them all.
  // While the main window is on top they share its layer instead: above the
  // other programs' windows, each in front of the others when clicked, each
  // minimised alone.
  void Arrange(QWidget* w) {
    const Qt::WindowType type = w->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen || type == Qt::Desktop ||
        type == Qt::Drawer)
      return;
    QWindow* h = w->windowHandle();
    if (!h) return;
    QWindow* mainHandle = main_ ? main_->windowHandle() : nullptr;
    if (IsToolWindow(w)) {
      // On X11 only a dialog-type window is kept above its owner
      // (WM_TRANSIENT_FOR).
      // A dialog-type window without an owner is made transient for the
      // whole program by Qt's X11 platform: a panel is shown as a window.
      w->setProperty(kToolWindow, true);
      h->setTransientParent(nullptr);
      Qt::WindowFlags f = (h->flags() & ~Qt::WindowType_Mask) | Qt::Window;
      f.setFlag(Qt::WindowStaysOnTopHint, MainOnTop());
      if (f != h->flags()) h->setFlags(f);
    } else if (!h->transientParent() && mainHandle && !OwnedBy(mainHandle, h)) {
      // A dialog's owner: the window that opened it, else the main window
      // (not the window active at the time: when that one closes, what it
      // owned would fall behind).
      h->setTransientParent(mainHandle);
    }
    Fit(w, h);
  }

  static constexpr const char* kToolWindow = "kvToolWindow";

  // A window on show that the window system resized, moved back on the
  // screen (made smaller only when larger than it) when it no longer lies
  // wholly on it. One still waiting for its frame is placed when that
  // comes, and a size reported before the window shows may be one the
  // window system has not caught up with yet.
  void KeepOnScreen(QWidget* w) {
    QWindow* h = w->windowHandle();
    if (!h || !w->isVisible() || !Shown(h) || w->property(kPendingOuter).isValid()) return;
    if (w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    const Qt::WindowType type = w->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen || type == Qt::Desktop ||
        type == Qt::Drawer)
      return;
    Fit(w, h, false);
  }

  // atUsableSize: grown to the smallest usable size as well.
  void Fit(QWidget* w, QWindow* h, bool atUsableSize = true) {
    QScreen* screen = QGuiApplication::screenAt(w->geometry().center());
    if (!screen) screen = w->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect a = screen->availableGeometry();
    const bool framed = !(w->windowFlags() & Qt::FramelessWindowHint);
    // The frame is known once the window manager framed a window; before
    // its first showing the main window's frame stands for it.
    QMargins m = framed ? FrameOf(h) : QMargins();
    if (framed && m.isNull() && main_) m = FrameOf(main_->windowHandle());
    QSize least = w->minimumSize().expandedTo(w->minimumSizeHint());
    if (framed && !qobject_cast<QDialog*>(w)) least = least.expandedTo(QSize(kUsableWidth, kUsableHeight));
    if (!atUsableSize) least = w->minimumSize();
    least = least.boundedTo(w->maximumSize());
    // A window waiting for its frame has its outer rectangle as its own,
    // no frame counted yet: that rectangle is the one fitted, not one grown
    // by the frame guessed around it (which grew it at every opening).
    const QVariant pending = w->property(kPendingOuter);
    const bool placeOnly = pending.isValid() && PlaceOnly(pending.toRect());
    const QRect g = w->geometry();
    QRect o = pending.isValid() ? pending.toRect() : g.marginsAdded(m);
    if (placeOnly) o.setSize(g.marginsAdded(m).size());
    const Rect outer{o.x(), o.y(), o.width(), o.height()};
    // The offscreen platform's screen is a fixed 800 x 600 that no person
    // sees: there a window is moved and grown, never made smaller than it
    // asked to be.
    Rect area{a.x(), a.y(), a.width(), a.height()};
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
      area.width = std::max(area.width, outer.width);
      area.height = std::max(area.height, outer.height);
    }
    Rect fit = FitRectOnScreen(outer, area, least.width() + m.left() + m.right(),
                               least.height() + m.top() + m.bottom());
    // A window never placed is placed by the window system: only its size.
    if (!w->testAttribute(Qt::WA_Moved)) fit.left = outer.left, fit.top = outer.top;
    if (fit.width == outer.width && fit.height == outer.height && fit.left == outer.left && fit.top == outer.top)
      return;
    // A rectangle waiting for the frame takes the fitted one.
    if (pending.isValid())
      w->setProperty(kPendingOuter, placeOnly && fit.width == outer.width && fit.height == outer.height
                                        ? QRect(QPoint(fit.left, fit.top), QSize())
                                        : QRect(fit.left, fit.top, fit.width, fit.height));
    const QSize size(fit.width - m.left() - m.right(), fit.height - m.top() - m.bottom());
    // Its place is now the fitted one.
    if (w->property(kPlacedAt).isValid()) WatchPlace(w, fit.left, fit.top);
    if (!w->testAttribute(Qt::WA_Moved)) w->resize(size);
    else w->setGeometry(QRect(QPoint(fit.left + m.left(), fit.top + m.top()), size));
  }

  QPointer<QWidget> main_;
};

OwnedAndOnScreen* OwnedAndOnScreen::instance = nullptr;

}  // namespace

void MarkPanelWindow(WindowHandle w) {
  if (w) w->setProperty(kPanelWindow, true);
}

void KeepWindowsOwnedAndOnScreen(WindowHandle main) {
  if (!main || !qApp) return;
  // Made a child of the main window: it ends with it, and tests that make
  // no main window see windows as they are.
  auto* keeper = new OwnedAndOnScreen(main);
  OwnedAndOnScreen::instance = keeper;
  QObject::connect(keeper, &QObject::destroyed, [keeper] {
    if (OwnedAndOnScreen::instance == keeper) OwnedAndOnScreen::instance = nullptr;
  });
  qApp->installEventFilter(keeper);
}


}  // namespace kv

namespace kv {

void KeepAboveWindow(WindowHandle w, WindowHandle owner) {
  if (!w || !owner || !owner->windowHandle()) return;
  if (!w->windowHandle()) w->winId();
  QWindow* h = w->windowHandle();
  if (!h || h->transientParent() == owner->windowHandle()) return;
  // The window system hears of a new owner when the window is shown.
  const bool shown = w->isVisible();
  const QRect g = w->geometry();
  if (shown) w->hide();
  h->setTransientParent(owner->windowHandle());
  if (shown) {
    w->setGeometry(g);
    w->show();
  }
}

namespace {
bool NoPersonSees() { return QGuiApplication::platformName() == QLatin1String("offscreen"); }
Rect UsableArea() {
  QScreen* s = QGuiApplication::primaryScreen();
  if (!s) return ScreenRect();
  const QRect a = s->availableGeometry();
  return {a.x(), a.y(), a.width(), a.height()};
}
}  // namespace

namespace {
const char* const kCoverWorth = "kvCoverWorth";
// The outer rectangle the rule gave a window as it opened.
const char* const kOpeningPlace = "kvOpeningPlace";
}  // namespace

void SetCoverWorth(WindowHandle w, CoverWorth worth) {
  if (w) w->setProperty(kCoverWorth, int(worth));
}

Rect KeptOnScreen(Rect outer) {
  if (NoPersonSees()) return outer;
  return FitRectOnScreen(outer, UsableArea(), 1, 1);
}

namespace {

// The height of a window's title bar, as the window managers frame them.
constexpr int kTitleHeight = 24;

long long Distance(const Rect& a, const Rect& b) {
  return std::llabs((long long)a.left - b.left) + std::llabs((long long)a.top - b.top);
}

// The part of the main window below its bar: its list.
Rect BelowBar(const Rect& main, const Rect& bar) {
  const int top = std::max(main.top, bar.top + bar.height);
  return {main.left, top, main.width, std::max(0, main.top + main.height - top)};
}

// The title and menu bar of the main window on the screen: from its
// frame's top to the bottom of its menu bar.
Rect MenuBarOf(QWidget* main) {
  const Rect m = WindowRectOf(main);
  // The inside's top: framed, with its rectangle still to be applied (the
  // frame came a moment ago), the inside goes below the frame's top then;
  // it is still at the rectangle's top now, and the title bar would be
  // left out of the bar.
  int barBottom = main->geometry().top();
  const QMargins frame = FrameOf(main->windowHandle());
  if (main->property(kPendingOuter).isValid() && !frame.isNull()) barBottom = m.top + frame.top();
  if (auto* mw = qobject_cast<QMainWindow*>(main); mw && mw->menuWidget() && mw->menuWidget()->isVisible())
    barBottom += mw->menuWidget()->mapTo(main, QPoint(0, mw->menuWidget()->height())).y();
  // Before the window manager has framed the main window, its title bar is
  // not counted in its rectangle yet: the style's title bar stands for it.
  if (!NoPersonSees() && frame.isNull() && !(main->windowFlags() & Qt::FramelessWindowHint))
    barBottom += QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight) + 4;
  return {m.left, m.top, m.width, std::max(1, barBottom - m.top)};
}

}  // namespace

Rect ChooseOpeningPlace(const OpeningSurroundings& s, Rect wanted, bool neverPlaced) {
  const Rect& a = s.area;
  const int width = std::clamp(wanted.width, 1, std::max(1, a.width));
  const int height = std::clamp(wanted.height, 1, std::max(1, a.height));
  auto onArea = [&](int left, int top) {
    return Rect{std::clamp(left, a.left, a.left + a.width - width), std::clamp(top, a.top, a.top + a.height - height),
                width, height};
  };
  const Rect asked = onArea(wanted.left, wanted.top);
  const bool hasMain = s.main.width > 0 && s.main.height > 0;
  const Rect list = hasMain ? BelowBar(s.main, s.mainBar) : Rect{};
  constexpr int kGap = 4;
  // The places tried: beside every window open, below the main window's
  // bar, the area's corners; the place asked first.
  std::vector<Rect> candidates{asked};
  std::vector<Rect> around = s.others;
  around.insert(around.end(), s.panels.begin(), s.panels.end());
  around.insert(around.end(), s.watched.begin(), s.watched.end());
  if (hasMain) around.insert(around.begin(), s.main);
  for (const Rect& o : around) {
    candidates.push_back(onArea(o.left + o.width + kGap, o.top));
    candidates.push_back(onArea(o.left, o.top + o.height + kGap));
    candidates.push_back(onArea(o.left + o.width + kGap, a.top));
    candidates.push_back(onArea(a.left, o.top + o.height + kGap));
    candidates.push_back(onArea(o.left - width - kGap, o.top));
    candidates.push_back(onArea(o.left, o.top - height - kGap));
    for (const Rect& p : around) {
      candidates.push_back(onArea(o.left + o.width + kGap, p.top + p.height + kGap));
      candidates.push_back(onArea(o.left - width - kGap, p.top + p.height + kGap));
    }
  }
  if (hasMain) {
    const int under = s.mainBar.top + s.mainBar.height + kGap;
    candidates.push_back(onArea(asked.left, under));
    candidates.push_back(onArea(s.main.left, under));
    candidates.push_back(onArea(a.left + a.width - width, under));
    candidates.push_back(onArea(s.main.left + s.main.width - width, under));
  }
  candidates.push_back(onArea(a.left + a.width - width, a.top));
  candidates.push_back(onArea(a.left, a.top + a.height - height));
  candidates.push_back(onArea(a.left + a.width - width, a.top + a.height - height));

  // What a place covers, in the order it matters, the bar above all: a
  // stored place minds only the bar; a new one the windows open, the
  // watched ones first, then the title bars of the others (a window whose
  // title is covered cannot be taken hold of), then the panels, and last
  // the ordinary windows and the main window's list alike. Each window
  // counts by the share of it covered, so that a small window wholly
  // covered weighs more than a large one covered at an edge.
  using Cost = std::array<long long, 5>;
  constexpr long long kWhole = 1000000;
  auto share = [&](const Rect& c, const Rect& o) {
    const long long area = (long long)o.width * o.height;
    return area > 0 ? Overlap(c, o) * kWhole / area : 0;
  };
  auto covered = [&](const Rect& c, const std::vector<Rect>& rs) {
    long long v = 0;
    for (const Rect& o : rs) v += share(c, o);
    return v;
  };
  auto titles = [&](const Rect& c) {
    long long v = 0;
    for (const std::vector<Rect>* rs : {&s.others, &s.panels})
      for (const Rect& o : *rs) v += share(c, {o.left, o.top, o.width, std::min(o.height, kTitleHeight)});
    return v;
  };
  // A stored place that lies over nearly the whole of a window open (nine
  // tenths of it or more), or nearly wholly under one, as windows left on
  // top of each other reopen, is placed as a new window: reopened there,
  // one would hide the other. A window a person put over part of another
  // stays. The main window's list is there to be covered.
  auto piled = [&](const Rect& c) {
    for (const Rect& o : around) {
      if (hasMain && &o == &around.front()) continue;
      const long long least = std::min((long long)c.width * c.height, (long long)o.width * o.height);
      if (10LL * Overlap(c, o) >= 9 * least) return true;
    }
    return false;
  };
  // So is one kept for a larger screen, mostly off this one: moved onto
  // it, it would pile up on the others in the corner.
  const bool mostlyOff = 2LL * Overlap(wanted, a) < (long long)wanted.width * wanted.height;
  if (!neverPlaced && (mostlyOff || piled(asked))) neverPlaced = true;
  auto cost = [&](const Rect& c) {
    Cost v{};
    if (hasMain) v[0] = Overlap(c, s.mainBar);
    if (neverPlaced) {
      v[1] = covered(c, s.watched);
      v[2] = titles(c);
      v[3] = covered(c, s.panels);
      v[4] = covered(c, s.others) + (hasMain ? share(c, list) : 0);
    }
    return v;
  };
  Rect best = asked;
  Cost bestCost = cost(asked);
  for (const Rect& c : candidates) {
    const Cost v = cost(c);
    // Among places alike, a stored one's nearest; a new one's first tried.
    const bool better = v < bestCost || (v == bestCost && !neverPlaced && Distance(c, asked) < Distance(best, asked));
    if (better) {
      best = c;
      bestCost = v;
    }
  }
  return best;
}

Rect PlaceOpeningWindow(Rect wanted, bool neverPlaced, WindowHandle self) {
  OpeningSurroundings s;
  s.area = UsableArea();
  if (NoPersonSees()) {
    if (!neverPlaced) return wanted;
    s.area.width = std::max(s.area.width, wanted.width);
    s.area.height = std::max(s.area.height, wanted.height);
  }
  QWidget* main = OwnedAndOnScreen::instance ? OwnedAndOnScreen::instance->Main() : nullptr;
  if (main && main->isVisible() && !main->isMinimized() && main != self) {
    s.main = WindowRectOf(main);
    s.mainBar = MenuBarOf(main);
  }
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w == self || w == main || w->isMinimized()) continue;
    // A window placed a moment ago that shows once it is set up (a panel
    // whose setting up opens the image window) counts at its place.
    const QVariant placed = w->property(kOpeningPlace);
    const bool opening = !w->isVisible() && !w->testAttribute(Qt::WA_WState_ExplicitShowHide) && placed.isValid();
    if (!w->isVisible() && !opening) continue;
    const Qt::WindowType type = w->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen || type == Qt::Desktop) continue;
    const int worth = w->property(kCoverWorth).toInt();
    const QRect p = placed.toRect();
    (worth == int(CoverWorth::Watched) ? s.watched : worth == int(CoverWorth::Panel) ? s.panels : s.others)
        .push_back(opening ? Rect{p.x(), p.y(), p.width(), p.height()} : WindowRectOf(w));
  }
  const Rect r = ChooseOpeningPlace(s, wanted, neverPlaced);
  if (self) self->setProperty(kOpeningPlace, QRect(r.left, r.top, r.width, r.height));
  return r;
}

std::string CaptionShown(std::string_view caption) {
  return caption.empty() ? std::string(kProgramCaption) : std::string(caption);
}

namespace {
std::string PlaceText(const Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.width) + "x" +
         std::to_string(r.height);
}
bool ShownWindow(QWidget* w) {
  const Qt::WindowType type = w->windowType();
  return w->isVisible() && !w->isMinimized() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop;
}
}  // namespace

bool WindowPlacesSettled() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!ShownWindow(w)) continue;
    if (!Shown(w->windowHandle()) || w->property(kPendingOuter).isValid() || !FrameKnown(w) ||
        w->property(kOwnerPending).isValid())
      return false;
  }
  return true;
}

std::vector<std::string> WindowPlacesOnShow() {
  std::vector<std::string> lines{"area " + PlaceText(UsableArea())};
  QWidget* main = OwnedAndOnScreen::instance ? OwnedAndOnScreen::instance->Main() : nullptr;
  if (main && main->isVisible()) lines.push_back("bar " + PlaceText(MenuBarOf(main)));
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!ShownWindow(w)) continue;
    std::string owner = "-";
    if (QWindow* h = w->windowHandle(); h && h->transientParent())
      for (QWidget* o : QApplication::topLevelWidgets())
        if (o->windowHandle() == h->transientParent()) owner = o->objectName().toStdString();
    lines.push_back(w->objectName().toStdString() + " " + PlaceText(WindowRectOf(w)) + " " + owner);
  }
  return lines;
}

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
  } else {
    w->setWindowFlag(Qt::WindowStaysOnTopHint, on);
  }
  if (OwnedAndOnScreen::instance && OwnedAndOnScreen::instance->parent() == w)
    OwnedAndOnScreen::instance->MainOnTopChanged();
}

}  // namespace kv

namespace kv {

BusyCursor::BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
BusyCursor::~BusyCursor() { QApplication::restoreOverrideCursor(); }

}  // namespace kv
