/*
 * Builds dialogs from templates as Qt widgets and passes what happens in them to a dialog
 * procedure as messages. A Dialog is the handle that callers and procedures use, while a
 * DialogWidget holds the controls by id, turns Qt signals into Send calls and owns its Dialog.
 * Setters change controls with their signals blocked, so the procedure hears of user actions and
 * scripted ones but not of its own changes. Modal dialogs run in Qt's loop or from script lines
 * until End is called; modeless ones stay in a shared list until they are destroyed.
 */
#include "platform/dialog.h"

#include "platform/files.h"
#include "platform/script.h"
#include "platform/script_watch.h"
#include "platform/text.h"

#include <QApplication>
#include <QMouseEvent>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QWindow>
#include <QTimer>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <thread>

namespace kv {

// Rounds to the nearest pixel, halves away from zero: 7 units are 10.5 pixels and give (42 + 2) /
// 4 = 11, and -7 gives -11. The sign test is needed because integer division cuts toward zero.
int DialogUnitsToPixelsX(int units) { return (units * 6 + (units >= 0 ? 2 : -2)) / 4; }
int DialogUnitsToPixelsY(int units) { return (units * 13 + (units >= 0 ? 4 : -4)) / 8; }

QFont DialogFont() {
  // The dialog units are those of the 8-point dialog font at 96 dpi (11
  // pixels). The desktop's font is usually larger and would clip the texts
  // of a template laid out in dialog units, so dialogs take the desktop's
  // family at that pixel size, on any screen and in any desktop setting.
  QFont f = QApplication::font();
  f.setPixelSize(11);
  return f;
}

namespace {
// Q and B convert between the program's Windows-1252 texts and Qt's Unicode strings; every text
// that enters or leaves a control here has to pass through them.
QString Q(std::string_view s) { return QString::fromStdString(Cp1252ToUtf8(s)); }
std::string B(const QString& s) { return Utf8ToCp1252(s.toStdString()); }

// The open modeless dialogs in the order they were made. The pointers do not own anything: the
// widget deletes its Dialog, and both DestroyDialog and the widget's destructor take the entry
// out.
std::vector<Dialog*>& Modeless() {
  static std::vector<Dialog*> list;
  return list;
}
}  // namespace

// A line edit that tells when it takes the focus.
class FocusLineEdit : public QLineEdit {
 public:
  FocusLineEdit(const QString& text, QWidget* parent, std::function<void()> onFocus)
      : QLineEdit(text, parent), onFocus_(std::move(onFocus)) {}

 protected:
  void focusInEvent(QFocusEvent* e) override {
    QLineEdit::focusInEvent(e);
    if (onFocus_) onFocus_();
  }

 private:
  std::function<void()> onFocus_;
};

// What the dialog knows of one control with an id. The kind decides how a press is treated, and
// the group is 0 for everything but radio buttons.
struct ControlEntry {
  Ctl kind;
  QWidget* widget;
  int group;  // radio group number
};

// The window behind a Dialog. It deletes the Dialog in its destructor, so a Dialog pointer must
// not be used once its widget is gone.
class DialogWidget : public QDialog {
 public:
  DialogWidget(QWidget* owner, const DialogTemplate& t, Dialog* d) : QDialog(owner), d_(d) {
    setFont(DialogFont());
    setWindowTitle(Q(CaptionShown(t.caption)));
    setObjectName(QString::fromStdString(t.name));
    setFixedSize(DialogUnitsToPixelsX(t.width), DialogUnitsToPixelsY(t.height));
    int group = 0;
    bool inRadios = false;
    for (const ControlDef& c : t.controls) {
      QWidget* w = nullptr;
      QString text = Q(c.text);
      switch (c.kind) {
        case Ctl::Static: {
          auto* l = new QLabel(text, this);
          if (c.centred) l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
          w = l;
          break;
        }
        case Ctl::Edit:
          if (c.multiline) {
            auto* e = new QPlainTextEdit(text, this);
            e->setReadOnly(c.readOnly);
            connect(e, &QPlainTextEdit::textChanged, this, [this, id = c.id, e] {
              if (!e->signalsBlocked()) d_->Send(DlgMsg::Command, id, kNotifyEditChange);
            });
            w = e;
          } else {
            QLineEdit* e = c.notifyFocus ? new FocusLineEdit(text, this,
                                                             [this, id = c.id] {
                                                               d_->Send(DlgMsg::Command, id, kNotifySetFocus);
                                                             })
                                         : new QLineEdit(text, this);
            e->setReadOnly(c.readOnly);
            // textEdited comes from the user's typing and not from setText, so a text set by the
            // program does not come back as an edit message.
            connect(e, &QLineEdit::textEdited, this,
                    [this, id = c.id] { d_->Send(DlgMsg::Command, id, kNotifyEditChange); });
            w = e;
          }
          break;
        case Ctl::Button:
        case Ctl::DefaultButton: {
          auto* b = new QPushButton(text, this);
          b->setAutoDefault(false);
          b->setDefault(c.kind == Ctl::DefaultButton);
          // The first default button whose id is not kIdOk becomes the default id; without one it
          // stays kIdOk. Accepting the dialog and the script's first fallback both use it.
          if (c.kind == Ctl::DefaultButton && defaultId_ == kIdOk) defaultId_ = c.id;
          connect(b, &QPushButton::clicked, this, [this, id = c.id] { d_->Press(id); });
          w = b;
          break;
        }
        case Ctl::CheckBox: {
          auto* b = new QCheckBox(text, this);
          // The click toggles the box itself; route it like a scripted press.
          connect(b, &QCheckBox::clicked, this, [this, id = c.id] {
            d_->Send(DlgMsg::Command, id, kNotifyClicked);
          });
          w = b;
          break;
        }
        case Ctl::Radio: {
          // A radio button opens a new group when the template marks it or when the control before
          // it was not a radio button. Radio, radio, static, radio without marks gives the groups
          // 1, 1 and 2.
          if (c.group || !inRadios) ++group;
          auto* b = new QRadioButton(text, this);
          // Qt would make all radio buttons of one parent exclude each other, which would join the
          // groups. With that off a click can also uncheck the button, so CheckInGroup sets the
          // state again before the message goes out.
          b->setAutoExclusive(false);
          connect(b, &QRadioButton::clicked, this, [this, id = c.id] {
            CheckInGroup(id);
            d_->Send(DlgMsg::Command, id, kNotifyClicked);
          });
          w = b;
          break;
        }
        case Ctl::ListBox: {
          auto* l = new QListWidget(this);
          // This signal also follows a change of row made by the program, so ListClear, ListAdd
          // and ListSelect block it.
          connect(l, &QListWidget::currentRowChanged, this, [this, id = c.id, l] {
            if (!l->signalsBlocked()) d_->Send(DlgMsg::Command, id, kNotifySelChange);
          });
          connect(l, &QListWidget::itemDoubleClicked, this,
                  [this, id = c.id] { d_->Send(DlgMsg::Command, id, kNotifyDoubleClick); });
          w = l;
          break;
        }
        case Ctl::ComboBox:
        case Ctl::ComboList: {
          auto* cb = new QComboBox(this);
          cb->setEditable(c.kind == Ctl::ComboBox);
          // activated is emitted for a choice by the user, even of the entry already shown, and
          // not for an index set by the program.
          connect(cb, &QComboBox::activated, this,
                  [this, id = c.id] { d_->Send(DlgMsg::Command, id, kNotifySelChange); });
          w = cb;
          break;
        }
        case Ctl::ScrollBarH:
        case Ctl::ScrollBarV: {
          auto* sb = new QScrollBar(c.kind == Ctl::ScrollBarH ? Qt::Horizontal : Qt::Vertical, this);
          // For a Scroll message the code argument carries the new position, not a notification
          // code.
          connect(sb, &QScrollBar::valueChanged, this, [this, id = c.id, sb](int v) {
            if (!sb->signalsBlocked()) d_->Send(DlgMsg::Scroll, id, v);
          });
          w = sb;
          break;
        }
        case Ctl::GroupBox:
          w = new QGroupBox(text, this);
          // A group box is put beneath its siblings, or it would cover controls that the template
          // lists before it and take their clicks.
          w->lower();
          break;
      }
      inRadios = c.kind == Ctl::Radio;
      w->setGeometry(DialogUnitsToPixelsX(c.x), DialogUnitsToPixelsY(c.y), DialogUnitsToPixelsX(c.w),
                     DialogUnitsToPixelsY(c.h));
      // Controls with the id -1 cannot be looked up by id; they are kept in template order, which
      // is the number SetUnnamedText counts by from 0.
      if (c.id != -1) controls_[c.id] = {c.kind, w, c.kind == Ctl::Radio ? group : 0};
      else unnamed_.push_back(w);
    }
  }

  // Runs also when Qt deletes the widget together with its owner, so the list is cleared of the
  // Dialog here as well, before the Dialog is deleted.
  ~DialogWidget() override {
    auto& m = Modeless();
    m.erase(std::remove(m.begin(), m.end(), d_), m.end());
    delete d_;
  }

  const ControlEntry* Find(int id) const {
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : &it->second;
  }

  // Checks the one button and unchecks the others of its group. setChecked does not emit clicked,
  // so no message results from it; an id that is no radio button is ignored.
  void CheckInGroup(int id) {
    const ControlEntry* e = Find(id);
    if (!e || e->kind != Ctl::Radio) return;
    for (auto& [otherId, o] : controls_)
      if (o.kind == Ctl::Radio && o.group == e->group)
        static_cast<QRadioButton*>(o.widget)->setChecked(otherId == id);
  }

  void Add(int id, Ctl kind, QWidget* w) { controls_[id] = {kind, w, 0}; }
  template <typename F>
  void ForEachControl(F f) const {
    for (const auto& [id, e] : controls_) f(id, e.widget);
  }
  // The widget is hidden at once but deleted later, because the call may come from the control's
  // own click handler, which still has to return through it.
  void Remove(int id) {
    auto it = controls_.find(id);
    if (it == controls_.end()) return;
    it->second.widget->hide();
    it->second.widget->deleteLater();
    controls_.erase(it);
  }

  QWidget* Unnamed(int n) const { return n >= 0 && size_t(n) < unnamed_.size() ? unnamed_[size_t(n)] : nullptr; }
  int defaultId() const { return defaultId_; }

 protected:
  // Every entry box opens with what its dialog proposes selected, so that
  // what the user types first replaces it (a click still puts the cursor
  // where it lands); later openings of the same window leave them as they are.
  void showEvent(QShowEvent* e) override {
    QDialog::showEvent(e);
    if (shown_) return;
    shown_ = true;
    for (QLineEdit* le : findChildren<QLineEdit*>())
      if (!le->isReadOnly()) le->selectAll();
  }
  // Qt calls this for the Escape key. The base version would hide the dialog; here the procedure
  // gets a Cancel command and decides itself whether to end.
  void reject() override { d_->Send(DlgMsg::Command, kIdCancel, kNotifyClicked); }
  void accept() override { d_->Send(DlgMsg::Command, defaultId_, kNotifyClicked); }
  void closeEvent(QCloseEvent* e) override {
    // The event is refused so that Qt does not close the window; whether it goes is left to the
    // procedure through CloseBox.
    e->ignore();
    d_->CloseBox();
  }

 private:
  Dialog* d_;
  std::map<int, ControlEntry> controls_;
  std::vector<QWidget*> unnamed_;
  int defaultId_ = kIdOk;
  bool shown_ = false;
};

// A one-line static whose text is wider than the control is widened, about
// its middle when its text is centred, so that no letter is cut; within
// the dialog, which grows when it is narrower than the text.
namespace {
void FitLabelToText(QLabel* l) {
  if (l->wordWrap() || l->text().contains('\n')) return;
  // The text's width with the label's margin on both sides and 2 pixels to spare. A label that is
  // wide enough keeps its place and size.
  const int needed = l->fontMetrics().horizontalAdvance(l->text()) + 2 * l->margin() + 2;
  if (needed <= l->width()) return;
  QWidget* dialog = l->parentWidget();
  if (!dialog) return;
  constexpr int kEdge = 4;
  // A text needing 200 pixels asks for a dialog of at least 208, with the edge kept free on both
  // sides. The size is fixed, so growing means fixing a new one.
  if (needed + 2 * kEdge > dialog->width()) {
    const QSize grown(needed + 2 * kEdge, dialog->height());
    dialog->setFixedSize(grown);
  }
  const QRect g = l->geometry();
  const bool centred = l->alignment() & Qt::AlignHCenter;
  // With its middle at 100 and 60 pixels needed, a centred label starts at 70; others keep their
  // left side. The clamp then moves it inward from the dialog's edges, and the inner max keeps the
  // upper bound from falling below the lower one.
  int left = centred ? g.center().x() - needed / 2 : g.left();
  left = std::clamp(left, kEdge, std::max(kEdge, dialog->width() - kEdge - needed));
  l->setGeometry(left, g.top(), needed, g.height());
}
}  // namespace

WindowHandle Dialog::Window() const { return widget_; }

// After destruction the widget lives on until Qt deletes it and may still emit signals; the flag
// keeps them from the procedure. Ending a dialog does not stop messages, only destroying it does.
void Dialog::Send(DlgMsg msg, int id, int code) {
  if (destroyed_ && msg != DlgMsg::Destroy) return;
  if (proc_) proc_(*this, msg, id, code);
}

bool Dialog::HasControl(int id) const { return widget_->Find(id) != nullptr; }

WindowHandle Dialog::ControlWindow(int id) const {
  const ControlEntry* e = widget_->Find(id);
  return e ? e->widget : nullptr;
}

// Draws the dialog at once, for callers that go on working without returning to the event loop. A
// dialog that is not visible is left alone.
void Dialog::PaintNow() {
  if (destroyed_ || !widget_ || !widget_->isVisible()) return;
  QWindow* handle = widget_->windowHandle();
  if (!handle) return;
  constexpr int kLongestWaitMs = 1000;
  QElapsedTimer waited;
  waited.start();
  const QString platform = QGuiApplication::platformName();
  // These Qt platforms have no real screen, so there is no wait for the window to be exposed.
  const bool onlyDrawn = platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
  while (!onlyDrawn && !handle->isExposed() && waited.elapsed() < kLongestWaitMs) {
    // User input is held back while waiting, so a click cannot start a command in the middle of
    // the caller's work. The wait ends after about a second even if the window never appears.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers);
    if (!handle->isExposed()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (handle->isExposed()) widget_->repaint();
  if (script::Unattended()) {
    const QRect r(widget_->mapToGlobal(QPoint(0, 0)), widget_->size());
    const QColor bg = widget_->palette().color(widget_->backgroundRole());
    // The text gives position, size and background as red, green and blue, such as "100,50 300x200
    // f0f0f0"; the mask drops the alpha byte.
    script::HoldIfAsked(name_, Format("%d,%d %dx%d %06x", r.x(), r.y(), r.width(), r.height(), unsigned(bg.rgb() & 0xffffff)));
  }
}

void Dialog::SetText(int id, std::string_view text) {
  const ControlEntry* e = widget_->Find(id);
  if (!e) return;
  // Keeps the change from reaching the procedure as if the user had typed it; a procedure that
  // sets a text while handling an edit message would otherwise call itself again.
  QSignalBlocker block(e->widget);
  QString t = Q(text);
  if (auto* l = qobject_cast<QLabel*>(e->widget)) {
    l->setText(t);
    FitLabelToText(l);
  }
  else if (auto* le = qobject_cast<QLineEdit*>(e->widget)) le->setText(t);
  else if (auto* pe = qobject_cast<QPlainTextEdit*>(e->widget)) pe->setPlainText(t);
  else if (auto* b = qobject_cast<QAbstractButton*>(e->widget)) b->setText(t);
  else if (auto* cb = qobject_cast<QComboBox*>(e->widget)) {
    // An editable box takes any text. A plain list can only show one of its entries, and a text
    // that is not among them leaves it with no selection.
    if (cb->isEditable()) cb->setEditText(t);
    else cb->setCurrentIndex(cb->findText(t));
  } else if (auto* g = qobject_cast<QGroupBox*>(e->widget)) g->setTitle(t);
}

std::string Dialog::GetText(int id, int maxChars) const {
  const ControlEntry* e = widget_->Find(id);
  if (!e) return {};
  QString t;
  if (auto* l = qobject_cast<QLabel*>(e->widget)) t = l->text();
  else if (auto* le = qobject_cast<QLineEdit*>(e->widget)) t = le->text();
  else if (auto* pe = qobject_cast<QPlainTextEdit*>(e->widget)) t = pe->toPlainText();
  else if (auto* b = qobject_cast<QAbstractButton*>(e->widget)) t = b->text();
  else if (auto* cb = qobject_cast<QComboBox*>(e->widget)) t = cb->currentText();
  else if (auto* g = qobject_cast<QGroupBox*>(e->widget)) t = g->title();
  else if (auto* lw = qobject_cast<QListWidget*>(e->widget)) t = lw->currentItem() ? lw->currentItem()->text() : QString();
  std::string s = B(t);
  // The cut is made after the conversion, where one byte is one character: "Route 66" with a limit
  // of 5 gives "Route". A negative limit means none.
  if (maxChars >= 0 && s.size() > size_t(maxChars)) s.resize(size_t(maxChars));
  return s;
}

// Finds the label or button that a person would see with this text: visible, enabled and not
// covered. Controls are visited by rising id and the first match stays, so the lowest id wins; -1
// means none.
int Dialog::ControlLabelled(std::string_view label) const {
  const QString wanted = Q(label);
  int found = -1;
  widget_->ForEachControl([&](int id, QWidget* w) {
    if (found != -1 || !w->isVisibleTo(widget_) || !w->isEnabled()) return;
    QString shown;
    if (auto* l = qobject_cast<QLabel*>(w)) shown = l->text();
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
      shown = !b->text().isEmpty() || b->icon().isNull() ? b->text() : b->accessibleName();
    if (shown != wanted) return;
    // The topmost child at the control's centre must be the control itself or a part of it,
    // otherwise something else lies over it.
    QWidget* top = widget_->childAt(w->geometry().center());
    if (top == w || w->isAncestorOf(top)) found = id;
  });
  return found;
}

void Dialog::SetInt(int id, int value) { SetText(id, std::to_string(value)); }

void Dialog::SetUnnamedText(int n, std::string_view text) {
  if (auto* l = qobject_cast<QLabel*>(widget_->Unnamed(n))) l->setText(Q(text));
}

void Dialog::SetCheck(int id, bool on) {
  const ControlEntry* e = widget_->Find(id);
  if (!e) return;
  if (auto* b = qobject_cast<QAbstractButton*>(e->widget)) {
    QSignalBlocker block(b);
    b->setChecked(on);
  }
}

bool Dialog::IsChecked(int id) const {
  const ControlEntry* e = widget_->Find(id);
  if (!e) return false;
  auto* b = qobject_cast<QAbstractButton*>(e->widget);
  return b && b->isChecked();
}

// Sets each id of the range by itself, whatever the template's groups are. Ids without a control
// are skipped, and a checkedId outside the range leaves the whole range unchecked.
void Dialog::CheckRadio(int firstId, int lastId, int checkedId) {
  for (int id = firstId; id <= lastId; ++id) SetCheck(id, id == checkedId);
}

void Dialog::EnableControl(int id, bool on) {
  if (const ControlEntry* e = widget_->Find(id)) e->widget->setEnabled(on);
}

bool Dialog::IsControlEnabled(int id) const {
  const ControlEntry* e = widget_->Find(id);
  return e && e->widget->isEnabled();
}

void Dialog::ShowControl(int id, bool on) {
  if (const ControlEntry* e = widget_->Find(id)) e->widget->setVisible(on);
}

// Applies to one-line entry boxes; a multiline box is left without a limit. Qt cuts a text already
// longer than the new limit.
void Dialog::SetEditLimit(int id, int maxChars) {
  if (const ControlEntry* e = widget_->Find(id))
    if (auto* le = qobject_cast<QLineEdit*>(e->widget)) le->setMaxLength(maxChars);
}

void Dialog::FocusControl(int id) {
  if (const ControlEntry* e = widget_->Find(id)) e->widget->setFocus(Qt::OtherFocusReason);
}

bool Dialog::HasFocus(int id) const {
  const ControlEntry* e = widget_->Find(id);
  return e && e->widget->hasFocus();
}

// Clearing a list changes its current row, which would reach the procedure as a selection; the
// blocker prevents that.
void Dialog::ListClear(int id) {
  const ControlEntry* e = widget_->Find(id);
  if (!e) return;
  QSignalBlocker block(e->widget);
  if (auto* l = qobject_cast<QListWidget*>(e->widget)) l->clear();
  else if (auto* cb = qobject_cast<QComboBox*>(e->widget)) cb->clear();
}

// Returns the index of the new entry, or -1 when the id is unknown or names no list.
int Dialog::ListAdd(int id, std::string_view text) {
  const ControlEntry* e = widget_->Find(id);
  if (!e) return -1;
  QSignalBlocker block(e->widget);
  if (auto* l = qobject_cast<QListWidget*>(e->widget)) {
    l->addItem(Q(text));
    return l->count() - 1;
  }
  if (auto* cb = qobject_cast<QComboBox*>(e->widget)) {
    cb->addItem(Q(text));
    return cb->count() - 1;
  }
  return -1;
}

int Dialog::ListCount(int id) const {
  const ControlEntry* e = widget_->Find(id);
  if (!e) return 0;
  if (auto* l = qobject_cast<QListWidget*>(e->widget)) return l->count();
  if (auto* cb = qobject_cast<QComboBox*>(e->widget)) return cb->count();
  return 0;
}

std::string Dialog::ListText(int id, int index) const {
  const ControlEntry* e = widget_->Find(id);
  if (!e) return {};
  if (auto* l = qobject_cast<QListWidget*>(e->widget)) {
    if (index < 0 || index >= l->count()) return {};
    return B(l->item(index)->text());
  }
  if (auto* cb = qobject_cast<QComboBox*>(e->widget)) {
    if (index < 0 || index >= cb->count()) return {};
    return B(cb->itemText(index));
  }
  return {};
}

// An index of -1 leaves nothing selected. The procedure is not told; Choose sends the message for
// callers that need it.
void Dialog::ListSelect(int id, int index) {
  const ControlEntry* e = widget_->Find(id);
  if (!e) return;
  QSignalBlocker block(e->widget);
  if (auto* l = qobject_cast<QListWidget*>(e->widget)) l->setCurrentRow(index);
  else if (auto* cb = qobject_cast<QComboBox*>(e->widget)) cb->setCurrentIndex(index);
}

int Dialog::ListSelection(int id) const {
  const ControlEntry* e = widget_->Find(id);
  if (!e) return -1;
  if (auto* l = qobject_cast<QListWidget*>(e->widget)) return l->currentRow();
  if (auto* cb = qobject_cast<QComboBox*>(e->widget)) return cb->currentIndex();
  return -1;
}

void Dialog::ScrollSetRange(int id, int min, int max) {
  if (const ControlEntry* e = widget_->Find(id))
    if (auto* sb = qobject_cast<QScrollBar*>(e->widget)) {
      QSignalBlocker block(sb);
      sb->setRange(min, max);
    }
}

void Dialog::ScrollSetPos(int id, int pos) {
  if (const ControlEntry* e = widget_->Find(id))
    if (auto* sb = qobject_cast<QScrollBar*>(e->widget)) {
      QSignalBlocker block(sb);
      sb->setValue(pos);
    }
}

int Dialog::ScrollPos(int id) const {
  if (const ControlEntry* e = widget_->Find(id))
    if (auto* sb = qobject_cast<QScrollBar*>(e->widget)) return sb->value();
  return 0;
}

void Dialog::SetCaption(std::string_view text) { widget_->setWindowTitle(Q(CaptionShown(text))); }
std::string Dialog::Caption() const { return B(widget_->windowTitle()); }

void Dialog::Move(int x, int y) { MoveWindowTo(widget_, x, y); }

// Moves the dialog to a saved corner with its present size. One that was never placed passes its
// current corner on and leaves the choice to PlaceOpeningWindow; the rectangle settled on is
// returned.
Rect Dialog::PlaceOpening(int x, int y, bool neverPlaced) {
  const Rect now = WindowRect();
  const Rect r = PlaceOpeningWindow({neverPlaced ? now.left : x, neverPlaced ? now.top : y, now.width, now.height},
                                    neverPlaced, widget_);
  // The outer rectangle, applied again once the frame is known.
  SetWindowRect(widget_, r);
  return r;
}

void Dialog::MoveResize(const Rect& r) {
  // r is the outer rectangle, as WindowRect reads it: the frame's share
  // comes off the size the dialog itself is given.
  const Rect inner = InnerRectForOuter(widget_, r);
  // The constructor fixed the size from the template, so a plain resize would have no effect; a
  // new fixed size replaces it.
  widget_->setFixedSize(inner.width, inner.height);
  MoveWindowTo(widget_, r.left, r.top);
}

void Dialog::AddButton(int id, std::string_view text, const Rect& pixels) {
  // A button already under this id goes first. Its entry would otherwise be overwritten and the
  // old widget would stay on the dialog out of reach.
  RemoveControl(id);
  auto* b = new QPushButton(Q(text), widget_);
  b->setAutoDefault(false);
  b->setGeometry(pixels.left, pixels.top, pixels.width, pixels.height);
  QObject::connect(b, &QPushButton::clicked, widget_, [this, id] { Press(id); });
  widget_->Add(id, Ctl::Button, b);
  // A child made after its parent is shown stays hidden until it is shown itself.
  b->show();
}

void Dialog::RemoveControl(int id) { widget_->Remove(id); }

void Dialog::PlaceControl(int id, const Rect& pixels) {
  if (const ControlEntry* e = widget_->Find(id))
    e->widget->setGeometry(pixels.left, pixels.top, pixels.width, pixels.height);
}

Rect Dialog::ControlRect(int id) const {
  const ControlEntry* e = widget_->Find(id);
  if (!e) return {};
  const QRect g = e->widget->geometry();
  return {g.x(), g.y(), g.width(), g.height()};
}

// Puts a picture on a push button, stretched to its size less 4 pixels each way: 64 by 40 gives 60
// by 36. The caption is emptied for it, and a null image takes the picture away without bringing
// the caption back.
void Dialog::SetButtonPicture(int id, const QImage& image) {
  const ControlEntry* e = widget_->Find(id);
  if (!e || (e->kind != Ctl::Button && e->kind != Ctl::DefaultButton)) return;
  auto* b = static_cast<QPushButton*>(e->widget);
  if (image.isNull()) {
    b->setIcon(QIcon());
    return;
  }
  const QSize size = b->size() - QSize(4, 4);
  b->setText(QString());
  b->setIconSize(size);
  b->setIcon(QIcon(QPixmap::fromImage(image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation))));
}

bool Dialog::HasButtonPicture(int id) const {
  const ControlEntry* e = widget_->Find(id);
  return e && (e->kind == Ctl::Button || e->kind == Ctl::DefaultButton) &&
         !static_cast<QPushButton*>(e->widget)->icon().isNull();
}

Rect Dialog::WindowRect() const { return WindowRectOf(widget_); }

void Dialog::Show(bool on) { widget_->setVisible(on); }

// Colours are 0x00BBGGRR, so 0x0000FF is red; the id -1 means the dialog itself. Several palette
// roles are set because labels, entry boxes and buttons paint with different ones.
void Dialog::SetControlColors(int id, uint32_t text, uint32_t background) {
  QWidget* w = widget_;
  if (id != -1) {
    const ControlEntry* e = widget_->Find(id);
    if (!e) return;
    w = e->widget;
  }
  auto color = [](uint32_t c) { return QColor(int(c & 255), int((c >> 8) & 255), int((c >> 16) & 255)); };
  QPalette pal = w->palette();
  pal.setColor(QPalette::WindowText, color(text));
  pal.setColor(QPalette::Text, color(text));
  pal.setColor(QPalette::ButtonText, color(text));
  pal.setColor(QPalette::Window, color(background));
  pal.setColor(QPalette::Base, color(background));
  pal.setColor(QPalette::Button, color(background));
  // A label does not paint its background by default, so the new background colour would not show
  // without this.
  w->setAutoFillBackground(true);
  w->setPalette(pal);
}

void Dialog::ShowNormal() {
  if (widget_->isMinimized() || widget_->isMaximized()) widget_->showNormal();
}

void Dialog::BringToTop() {
  widget_->raise();
  widget_->activateWindow();
}

void Dialog::EnableCloseBox(bool on) {
  bool visible = widget_->isVisible();
  widget_->setWindowFlag(Qt::WindowCloseButtonHint, on);
  // Qt hides a window when its flags change, so one that was visible has to be shown again.
  if (visible) widget_->show();
}

// Records the result; the window is closed here only for a modal dialog on screen. An End during
// Init finds the window not yet shown, and RunModalDialog then skips the loop because of the flag.
// For a modeless dialog nothing closes: DestroyDialog does that.
void Dialog::End(int result) {
  ended_ = true;
  result_ = result;
  if (modal_ && widget_->isVisible()) widget_->done(result);
}

// The way both push button clicks and script lines take. A disabled control is noted and sends
// nothing, but an id without a control still sends its command, so Cancel works in a dialog that
// has no such button.
void Dialog::Press(int id) {
  const ControlEntry* e = widget_->Find(id);
  if (e && !e->widget->isEnabled()) {
    script::Note("SCRIPT control " + std::to_string(id) + " of " + name_ + " is disabled");
    return;
  }
  if (e && e->kind == Ctl::CheckBox) {
    // A real click has toggled the box before its message goes out; a scripted press has to do it
    // here, so that the procedure reads the new state in both cases.
    auto* b = static_cast<QCheckBox*>(e->widget);
    QSignalBlocker block(b);
    b->setChecked(!b->isChecked());
  } else if (e && e->kind == Ctl::Radio) {
    widget_->CheckInGroup(id);
  }
  Send(DlgMsg::Command, id, kNotifyClicked);
}

void Dialog::Choose(int id, int index) {
  // ListSelect is silent, so the message that a user's choice would cause is sent by hand.
  ListSelect(id, index);
  Send(DlgMsg::Command, id, kNotifySelChange);
}

void Dialog::ClickItem(int id, int index) {
  const ControlEntry* e = widget_->Find(id);
  auto* l = e ? qobject_cast<QListWidget*>(e->widget) : nullptr;
  if (!l || index < 0 || index >= l->count()) {
    script::Note("SCRIPT no entry " + std::to_string(index) + " in list " + std::to_string(id) + " of " + name_);
    return;
  }
  // As the mouse does it: a press and a release over the entry. A click on
  // the entry already selected changes nothing and so tells nobody.
  l->scrollToItem(l->item(index));
  // The entry has been scrolled into view first, so its centre lies inside the viewport. The mouse
  // events go to the viewport, since that is the widget that receives them in a Qt list.
  const QPoint at = l->visualItemRect(l->item(index)).center();
  QWidget* viewport = l->viewport();
  const QPointF global = viewport->mapToGlobal(QPointF(at));
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(viewport, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(viewport, &release);
}

void Dialog::DoubleClick(int id) { Send(DlgMsg::Command, id, kNotifyDoubleClick); }

// Tells the procedure of the focus without moving it, so HasFocus does not change.
void Dialog::FocusIn(int id) {
  if (HasControl(id)) Send(DlgMsg::Command, id, kNotifySetFocus);
}

// SetText blocks the signal, so the edit message is sent here once for the whole text, not once
// for each letter.
void Dialog::Type(int id, std::string_view text) {
  SetText(id, text);
  Send(DlgMsg::Command, id, kNotifyEditChange);
}

// The procedure is asked first, and a Close it does not handle becomes a Cancel command. It may
// have destroyed the dialog while handling it; the flag can still be read then, because
// DestroyDialog puts the deletion off.
void Dialog::CloseBox() {
  bool handled = proc_ ? proc_(*this, DlgMsg::Close, 0, 0) : false;
  if (!handled && !destroyed_) Send(DlgMsg::Command, kIdCancel, kNotifyClicked);
}

namespace {

void ShowUntilFile(Dialog& d, const std::string& path) {
  QWidget* w = d.Window();
  if (!w) return;
  // Must come before the window is shown, so that its first painting is noticed.
  script::WatchPaints();
  w->show();
  w->raise();
  w->activateWindow();
  QEventLoop loop;
  bool told = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (!told && script::PaintedSinceShown(w)) {
      told = true;
      script::Note("SHOWN " + d.Name());
    }
    // The file counts only after the dialog was painted and noted. A file that exists from the
    // start therefore does not end the wait before the dialog was seen.
    if (told && FileExists(path)) loop.quit();
  });
  poll.start(10);
  loop.exec();
}

// Applies the script's lines to a modal dialog until it ends.
void RunScripted(Dialog& d, int defaultId) {
  int fallbacks = 0;
  while (!d.Ended()) {
    // "SNAPSHOT file.png NAME" naming this dialog saves its picture.
    if (auto head = script::Peek(); head && head->verb == "SNAPSHOT" && head->args.size() >= 2 &&
                                    head->args[1] == d.Name()) {
      script::TakeAny();
      if (QWidget* w = d.Window()) w->grab().save(QString::fromStdString(head->args[0]), "PNG");
      continue;
    }
    // ... or naming a modeless dialog this one opened (a list beside it).
    if (auto head = script::Peek(); head && head->verb == "SNAPSHOT" && head->args.size() >= 2) {
      Dialog* shown = nullptr;
      for (Dialog* m : OpenModelessDialogs())
        if (m->Name() == head->args[1]) shown = m;
      // Without an open dialog of that name the line is not taken here and stays in the script.
      if (shown) {
        script::TakeAny();
        if (QWidget* w = shown->Window()) w->grab().save(QString::fromStdString(head->args[0]), "PNG");
        continue;
      }
    }
    // "TEXT NAME id" and "CHECKED NAME id" naming this dialog write what
    // its control shows.
    if (auto head = script::Peek(); head && (head->verb == "TEXT" || head->verb == "CHECKED") &&
                                    head->args.size() >= 2 && head->args[0] == d.Name()) {
      script::TakeAny();
      const int id = ParseInt32(head->args[1]);
      if (d.HasControl(id)) script::NoteControl(d, head->verb, id);
      else script::Note("SCRIPT line " + std::to_string(head->number) + ": no control " + head->args[1] + " in " + d.Name());
      continue;
    }
    // "HOLD path": the dialog shows on the screen, as it waits for a
    // person, until the file exists (a check beside the run looks at it
    // there); "SHOWN NAME" is written once it is drawn.
    if (auto head = script::Peek(); head && head->verb == "HOLD" && !head->args.empty()) {
      script::TakeAny();
      ShowUntilFile(d, head->args[0]);
      continue;
    }
    auto line = script::TakeIf({"SET", "TYPE", "CHECK", "SELECT", "CLICKITEM", "DBLCLK", "PRESS", "CLOSE"});
    if (!line) {
      // No answer in the script: OK, then Cancel, then give up.
      if (fallbacks == 0) d.Press(defaultId);
      else if (fallbacks == 1) d.Press(kIdCancel);
      else {
        script::Note("SCRIPT dialog " + d.Name() + " did not close");
        d.End(-1);
      }
      ++fallbacks;
      continue;
    }
    int id = line->args.empty() ? 0 : ParseInt32(line->args[0]);
    std::string tail;
    // Everything after the first space is the value, with its own spaces kept: "12 Main Street"
    // gives the id 12 and the text "Main Street". Without a space the value is empty, so SET then
    // clears the control.
    if (size_t sp = line->rest.find(' '); sp != std::string::npos) tail = line->rest.substr(sp + 1);
    if (line->verb == "SET" || line->verb == "TYPE") {
      d.Type(id, Utf8ToCp1252(tail));
    } else if (line->verb == "CHECK") {
      bool want = ParseInt32(tail) != 0;
      // A press toggles a check box, so it is sent only when the state differs from the one
      // wanted.
      if (d.IsChecked(id) != want) d.Press(id);
    } else if (line->verb == "SELECT") {
      d.Choose(id, ParseInt32(tail));
    } else if (line->verb == "CLICKITEM") {
      d.ClickItem(id, ParseInt32(tail));
    } else if (line->verb == "DBLCLK") {
      d.DoubleClick(id);
    } else if (line->verb == "PRESS") {
      d.Press(id);
    } else if (line->verb == "CLOSE") {
      d.CloseBox();
    }
  }
}

}  // namespace

// Returns what the procedure gave to End. The widget lives on the stack and deletes the Dialog as
// it goes, so the Dialog must not be kept beyond this call.
int RunModalDialog(WindowHandle owner, const DialogTemplate& tmpl, DialogProc proc, void* userData) {
  Dialog* d = new Dialog();
  d->name_ = tmpl.name;
  d->proc_ = proc;
  d->modal_ = true;
  d->userData = userData;
  DialogWidget w(owner, tmpl, d);  // owns d
  // Set before Init is sent, because the procedure fills its controls from there and each access
  // goes through this pointer.
  d->widget_ = &w;
  w.setModal(true);
  if (script::Unattended()) script::Note("DIALOG " + tmpl.name);
  d->Send(DlgMsg::Init, 0, 0);
  if (!d->Ended()) {
    if (script::Unattended()) RunScripted(*d, w.defaultId());
    else w.exec();
  }
  // The result is read and Destroy sent while widget and Dialog still exist, so the procedure can
  // still read its controls. The flag set after that stops signals caused by taking the window
  // down.
  int result = d->Result();
  d->Send(DlgMsg::Destroy, 0, 0);
  d->destroyed_ = true;
  return result;
}

namespace {
int g_refusedModeless = 0;
}  // namespace

// The next count calls of CreateModelessDialog return null, each using up one, so that a caller's
// handling of a failed window can be tried.
void RefuseModelessDialogs(int count) { g_refusedModeless = count; }

Dialog* CreateModelessDialog(WindowHandle owner, const DialogTemplate& tmpl, DialogProc proc, void* userData) {
  if (g_refusedModeless > 0) {
    --g_refusedModeless;
    return nullptr;
  }
  Dialog* d = new Dialog();
  d->name_ = tmpl.name;
  d->proc_ = proc;
  d->userData = userData;
  auto* w = new DialogWidget(owner, tmpl, d);  // owns d
  d->widget_ = w;
  MarkPanelWindow(w);
  // Listed before Init runs, so that OpenModelessDialogs already includes the dialog while its
  // procedure sets it up.
  Modeless().push_back(d);
  d->Send(DlgMsg::Init, 0, 0);
  // A procedure may destroy its dialog during Init, and such a window must not come up.
  if (!d->destroyed_) w->show();
  return d;
}

// Null and a second call are ignored. The procedure gets Destroy while its controls still exist,
// and after that no other message. The widget is deleted later, since the call often comes from
// one of the dialog's own handlers.
void DestroyDialog(Dialog* dlg) {
  if (!dlg || dlg->destroyed_) return;
  dlg->Send(DlgMsg::Destroy, 0, 0);
  dlg->destroyed_ = true;
  auto& m = Modeless();
  m.erase(std::remove(m.begin(), m.end(), dlg), m.end());
  dlg->widget_->hide();
  dlg->widget_->deleteLater();
}

// Returns a copy, so a caller can close dialogs while going through it; the pointers in it are
// then those of dialogs that may be gone.
std::vector<Dialog*> OpenModelessDialogs() { return Modeless(); }

}  // namespace kv
