// The attribute value lists: the modeless attributes dialog with a button
// per attribute, the modal value list editor (ID_SIGNS_COLOR1_EDIT) that adds
// and deletes names, and the modal pickers that choose one name just below
// the button that opened them. The item entry dialog and the record editor
// both open the pickers through RunSignValuePicker.
#pragma once

#include "platform/dialog.h"
#include "signs/config.h"

#include <array>
#include <cstdint>
#include <string>

namespace kv {

using SignValueList = std::array<std::string, kSignValues>;

// The list being edited or picked from (copied in first); read up to its
// first empty name.
extern SignValueList SignValueWorkList;
// Up to 300 names the record editor fills before it opens the pickers
// ID_SIGNS_DEF_LIST1 and ID_SIGNS_DEF_LIST2.
inline constexpr int kSignEditorNames = 300;
extern std::array<std::string, kSignEditorNames> SignEditorNameList;

// Where a picker opens (left and bottom of the caller's button, screen
// pixels), the width the caller wants (0: the picker's own), the index to
// select at opening, and the index picked (-1 before a pick; the caller
// sets it to -1 before opening).
struct SignPickerValues {
  int32_t left = 0, bottom = 0;
  int32_t width = 0;
  int32_t preselect = 0;
  int32_t picked = -1;
};
extern SignPickerValues SignPickerState;

// --- The lists as the editor sees them.
// The names before the first empty one.
int SignValueCount(const SignValueList& list);
// Where Add puts a name: the count, at most 19 (a full list's last place).
int SignValueNextFree(const SignValueList& list);
// Add stores at most 8 characters at the next free place; Delete removes
// the name at index and moves the later ones up (place 19 becomes empty),
// nothing for an index outside the list.
inline constexpr size_t kSignValueTypedChars = 8;
void AddSignValue(SignValueList& list, const std::string& name);
void DeleteSignValue(SignValueList& list, int index);

// --- The dialogs.
// The attribute of each button of the attributes dialog, -1 for another id.
int SignAttributeOfButton(int id);
const DialogTemplate& SignsAttributesTemplate();   // ID_SIGNS_ATTRIBUTES
bool SignsAttributesDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
const DialogTemplate& SignsValueEditTemplate();    // ID_SIGNS_COLOR1_EDIT
bool SignsValueEditDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
// The attributes dialog (null while closed) and its open flag.
extern Dialog* SignsAttributesDialog;
extern int32_t SignsAttributesOpen;
// Main-window command 40011: opens the attributes dialog when it is closed.
int OpenSignsAttributesDialog();
// Runs the value list editor over SignValueWorkList. 0.
int EditSignValueWorkList(WindowHandle owner);

// The pickers: 0 ID_SIGNS_DEF_LIST over SignValueWorkList, 1
// ID_SIGNS_DEF_LIST1 and 2 ID_SIGNS_DEF_LIST2 over SignEditorNameList.
enum SignPickerKind : int { kPickValue = 0, kPickEditorName1 = 1, kPickEditorName2 = 2 };
const DialogTemplate& SignsPickerTemplate(int kind);
bool SignsValuePickerDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
bool SignsNamePicker1DlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
bool SignsNamePicker2DlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
// Opens picker kind below the button (a control of dialog owner; its
// screen rectangle sets SignPickerState.left and bottom), with the width
// the caller wants or the picker's own when callerWidth is 0. The picked
// index, -1 when none was picked.
int RunSignPicker(Dialog& owner, int buttonId, int kind, int callerWidth);

}  // namespace kv
