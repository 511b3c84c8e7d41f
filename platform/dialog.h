// Dialogs built from templates whose controls carry numeric ids.
//
// A dialog procedure is a plain function that receives the dialog and a
// message (opening, a command from a control, the close box, destruction)
// and works on the controls by id, so that a test drives it by id with no
// screen. Template sizes and positions are in dialog units, mapped to pixels
// by DialogUnitsToPixelsX/Y.
#pragma once

#include "platform/window.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QFont;
class QImage;

namespace kv {

enum class Ctl {
  Static,        // a text line
  Edit,          // an edit field
  Button,        // a push button
  DefaultButton, // the push button that Enter presses
  CheckBox,
  Radio,         // radio buttons form a group from a control with group = true to the next
  ListBox,
  ComboBox,      // a drop-down list with an edit field
  ComboList,     // a drop-down list without an edit field
  ScrollBarH,
  ScrollBarV,
  GroupBox,
};

struct ControlDef {
  Ctl kind = Ctl::Static;
  int id = -1;  // -1 for controls that nothing addresses
  std::string text;
  int x = 0, y = 0, w = 0, h = 0;  // dialog units
  bool group = false;              // starts a new radio group
  bool multiline = false;          // edit fields
  bool readOnly = false;           // edit fields
  bool centred = false;            // static texts
  bool notifyFocus = false;        // edit fields: taking the focus sends kNotifySetFocus
};

struct DialogTemplate {
  std::string name;     // "ID_YES_NO"
  std::string caption;  // empty for a dialog without caption text
  int width = 100, height = 50;  // dialog units
  std::vector<ControlDef> controls;
};

// Dialog units to pixels: the base units of the 8-point dialog font at 96
// dots per inch, 6 by 13 pixels, so one unit is 6/4 pixels across and 13/8
// pixels down (rounded to the nearest pixel).
int DialogUnitsToPixelsX(int units);
int DialogUnitsToPixelsY(int units);
// The font of every dialog: the desktop's family at 11 pixels, the size of
// the 8-point font at 96 dpi whose metrics the dialog units stand for.
QFont DialogFont();

// Scroll comes from a scroll bar with the new position as code.
enum class DlgMsg { Init, Command, Close, Destroy, Scroll };

// Notification codes that come with DlgMsg::Command.
enum : int {
  kNotifyClicked = 0,
  kNotifySelChange = 1,
  kNotifyDoubleClick = 2,
  kNotifyEditChange = 3,
  kNotifySetFocus = 4,
};

class Dialog;
// Returns true when it handled the message. For DlgMsg::Init the result
// is ignored. An unhandled DlgMsg::Close presses Cancel (id 2).
using DialogProc = bool (*)(Dialog& dlg, DlgMsg msg, int id, int code);

class DialogWidget;

class Dialog {
 public:
  const std::string& Name() const { return name_; }
  WindowHandle Window() const;
  bool IsModal() const { return modal_; }

  bool HasControl(int id) const;
  // The window of control id (nullptr when there is none), for a window that
  // puts a control of its own in its place or watches its keys.
  WindowHandle ControlWindow(int id) const;
  void SetText(int id, std::string_view text);
  // At most maxChars characters of the control's text (the length limit of
  // reading a control into a fixed buffer); of a list box, its chosen line.
  std::string GetText(int id, int maxChars = 4096) const;
  // The control a person sees labelled label and can press: shown, enabled,
  // not covered by another control at its middle, its caption label (or, for
  // a button showing a picture in place of a caption, the name the picture
  // carries). Its id, or -1 when no control is.
  int ControlLabelled(std::string_view label) const;
  void SetInt(int id, int value);
  // The n-th control without an id (0 the first), for templates that leave
  // a line unnamed.
  void SetUnnamedText(int n, std::string_view text);
  void SetCheck(int id, bool on);
  bool IsChecked(int id) const;
  void CheckRadio(int firstId, int lastId, int checkedId);
  void EnableControl(int id, bool on);
  bool IsControlEnabled(int id) const;
  void ShowControl(int id, bool on);
  void SetEditLimit(int id, int maxChars);
  // Gives the control the keyboard focus; whether it has it.
  void FocusControl(int id);
  bool HasFocus(int id) const;

  // List boxes and combo boxes.
  void ListClear(int id);
  int ListAdd(int id, std::string_view text);
  int ListCount(int id) const;
  std::string ListText(int id, int index) const;
  void ListSelect(int id, int index);  // -1 selects nothing
  int ListSelection(int id) const;     // -1 when nothing is selected

  // Scroll bars.
  void ScrollSetRange(int id, int min, int max);
  void ScrollSetPos(int id, int pos);
  int ScrollPos(int id) const;

  void SetCaption(std::string_view text);
  std::string Caption() const;
  // Screen position of the top-left corner, size unchanged.
  void Move(int x, int y);
  // Moves a dialog opening as a window of its own (a panel opened from a
  // menu) to where the windows' one rule puts it (PlaceOpeningWindow) from
  // the place (x, y) kept for it; `neverPlaced` when none was. Answers the
  // outer rectangle it got.
  Rect PlaceOpening(int x, int y, bool neverPlaced);
  // Place and size by the outer rectangle, frame included: the rectangle
  // WindowRect gives back.
  void MoveResize(const Rect& r);
  Rect WindowRect() const;
  void Show(bool on);
  // Draws the dialog on the screen before the caller goes on with work that
  // runs no events (a job's step): first waits, for a second at most, until
  // the window system shows a window just opened (a window manager maps it
  // only after a round trip of its own, and a window it has not shown yet
  // cannot be painted), running meanwhile only the window system's events,
  // neither timers nor the user's input; then paints what the dialog holds.
  void PaintNow();
  // Text and background colour (0x00BBGGRR) of a control, or of the dialog
  // itself for id -1.
  void SetControlColors(int id, uint32_t text, uint32_t background);
  // Back to normal size from minimised or maximised.
  void ShowNormal();
  void BringToTop();
  // The system-menu Close item (the close box) on or off.
  void EnableCloseBox(bool on);

  // Controls made at run time beside those of the template: a plain push
  // button at a place in client pixels whose click comes as a command with
  // its id, and its removal. Any control can be moved, in client pixels.
  void AddButton(int id, std::string_view text, const Rect& pixels);
  void RemoveControl(int id);
  void PlaceControl(int id, const Rect& pixels);
  Rect ControlRect(int id) const;
  // A push button showing a picture scaled to fill it, without caption; a
  // null image takes the picture away again.
  void SetButtonPicture(int id, const QImage& image);
  bool HasButtonPicture(int id) const;

  // Ends a modal dialog with a result.
  void End(int result);
  bool Ended() const { return ended_; }
  int Result() const { return result_; }

  // Acting as the user: a click on a button, check box or radio button
  // (toggling or checking it first), a choice in a list, a double click,
  // typing into an edit, the close box, Escape.
  void Press(int id);
  void Choose(int id, int index);
  // A left click with the mouse on entry index of list id: only a change of
  // the selection notifies, as with a person's click.
  void ClickItem(int id, int index);
  void DoubleClick(int id);
  void Type(int id, std::string_view text);
  void CloseBox();
  // The user puts the keyboard focus into control id (a click or Tab).
  void FocusIn(int id);

  // Free storage for the dialog procedure.
  void* userData = nullptr;

 private:
  friend class DialogWidget;
  friend int RunModalDialog(WindowHandle, const DialogTemplate&, DialogProc, void*);
  friend Dialog* CreateModelessDialog(WindowHandle, const DialogTemplate&, DialogProc, void*);
  friend void DestroyDialog(Dialog*);
  Dialog() = default;
  void Send(DlgMsg msg, int id, int code);

  std::string name_;
  DialogWidget* widget_ = nullptr;
  DialogProc proc_ = nullptr;
  bool modal_ = false;
  bool ended_ = false;
  bool destroyed_ = false;
  int result_ = -1;
};

// Runs the dialog modally over owner and returns the value given to End.
// Unattended, the dialog is built but not shown: it takes SET, CHECK,
// SELECT, DBLCLK and PRESS lines of the script until it ends, and presses
// its default button (OK) when the script has no such line.
int RunModalDialog(WindowHandle owner, const DialogTemplate& tmpl, DialogProc proc,
                   void* userData = nullptr);

// Creates and shows a modeless dialog. It lives until DestroyDialog.
// nullptr when the window could not be made.
Dialog* CreateModelessDialog(WindowHandle owner, const DialogTemplate& tmpl, DialogProc proc,
                             void* userData = nullptr);
// Test double: the next `count` modeless dialogs are not made (nullptr).
void RefuseModelessDialogs(int count);
// Hides and destroys a modeless dialog (its memory is freed once control
// returns to the main loop, so a procedure may destroy its own dialog).
void DestroyDialog(Dialog* dlg);

// The modeless dialogs that exist now (for tests and the script runner).
std::vector<Dialog*> OpenModelessDialogs();

}  // namespace kv
