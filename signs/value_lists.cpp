// The attribute value lists, their editor and the pickers.
#include "signs/value_lists.h"

#include "platform/text.h"
#include "shell/hooks.h"

#include <QPoint>
#include <QWidget>

#include <algorithm>

namespace kv {

// Holds the value lists of the sign attributes, the dialogs that edit them and the pickers that
// choose from them. A list is a fixed array whose values stand without gaps from the front, and
// the first empty string ends it. The attributes dialog copies one list into SignValueWorkList,
// runs the editor on that copy and stores it back. The pickers read the same work list or
// SignEditorNameList, and exchange position, preselection and answer with their caller through
// SignPickerState.
SignValueList SignValueWorkList;
std::array<std::string, kSignEditorNames> SignEditorNameList;
SignPickerValues SignPickerState;
Dialog* SignsAttributesDialog = nullptr;
int32_t SignsAttributesOpen = 0;

// --- The lists.

int SignValueCount(const SignValueList& list) {
  // Counts up to the first empty string, so a value behind a gap would not be seen. The bound ends
  // the loop for a full list, which has no empty string.
  int n = 0;
  while (n < kSignValues && !list[size_t(n)].empty()) ++n;
  return n;
}

// The limit keeps the index inside the array: a full list gives its last slot instead of one past
// the end.
int SignValueNextFree(const SignValueList& list) { return std::min(SignValueCount(list), kSignValues - 1); }

// In a full list the new value replaces the last one. An empty name put into the first free slot
// leaves the list as it was.
void AddSignValue(SignValueList& list, const std::string& name) {
  list[size_t(SignValueNextFree(list))] = name.substr(0, kSignValueTypedChars);
}

// Moves the later values forward one place, because a gap would end the list early: deleting index
// 1 of A, B, C gives A, C. The last slot is cleared, or a full list would end with its last value
// twice.
void DeleteSignValue(SignValueList& list, int index) {
  if (index < 0 || index >= kSignValues) return;
  for (int i = index; i < kSignValues - 1; ++i) list[size_t(i)] = list[size_t(i + 1)];
  list[size_t(kSignValues - 1)].clear();
}

// --- The attributes dialog.

namespace {

// The buttons in attribute order (SignAttribute) with their template labels.
struct AttributeButton {
  int id;
  // Seen only until Init, which puts the names from SignAttributeNames on the buttons.
  const char* templateLabel;
};
// A row's index is the attribute number used for SignAttributeNames and SignAttributeLists, so
// reordering rows would connect buttons to other lists.
constexpr AttributeButton kAttributeButtons[kSignAttributes] = {
    {1145, "Foregnd Color"}, {1146, "Backgnd Color"}, {1147, "Text Color"}, {1148, "Size"},
    {1150, "Shape"},         {1151, "Material"},      {1152, "Type"},       {1153, "Type of Post"},
    {1154, "Num of Posts"},  {1155, "Condition"},     {1156, "Base"},       {1157, "Reflectivity"},
    {1158, "1"},             {1159, "2"},             {1160, "3"},          {1161, "4"},
    {1162, "5"},             {1163, "6"},
};

// The globals are cleared before the dialog is destroyed, so the Destroy message finds nothing
// left to do. They are touched only if they still refer to this dialog.
void CloseAttributesDialog(Dialog& dlg) {
  if (SignsAttributesDialog == &dlg) {
    SignsAttributesDialog = nullptr;
    SignsAttributesOpen = 0;
  }
  DestroyDialog(&dlg);
}

}  // namespace

int SignAttributeOfButton(int id) {
  // The ids skip 1149, so the index cannot be had by subtraction: 1148 is attribute 3 and 1150 is
  // attribute 4. Other ids give -1.
  for (int a = 0; a < kSignAttributes; ++a)
    if (kAttributeButtons[a].id == id) return a;
  return -1;
}

const DialogTemplate& SignsAttributesTemplate() {
  static const DialogTemplate t = [] {
    DialogTemplate d{"ID_SIGNS_ATTRIBUTES", "Edit Attributes", 186, 152, {}};
    d.controls.push_back({Ctl::Static, -1, "Edit the list of values of an attribute:", 6, 6, 174, 10});
    // Two columns of nine buttons.
    for (int a = 0; a < kSignAttributes; ++a) {
      // Attribute 9 starts the second column at x 96, y 20. Attribute 17 is the lowest at y 116
      // and ends at 127, above the Close button at 134.
      const int column = a / 9, row = a % 9;
      d.controls.push_back(
          {Ctl::Button, kAttributeButtons[a].id, kAttributeButtons[a].templateLabel, 6 + column * 90, 20 + row * 12, 84, 11});
    }
    d.controls.push_back({Ctl::Button, 2, "Close", 71, 134, 44, 12});
    return d;
  }();
  return t;
}

bool SignsAttributesDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init:
      for (int a = 0; a < kSignAttributes; ++a) dlg.SetText(kAttributeButtons[a].id, SignAttributeNames[size_t(a)]);
      return true;
    case DlgMsg::Close: CloseAttributesDialog(dlg); return true;
    // Covers a dialog destroyed without passing through CloseAttributesDialog, so that the globals
    // do not keep a dead pointer.
    case DlgMsg::Destroy:
      if (SignsAttributesDialog == &dlg) {
        SignsAttributesDialog = nullptr;
        SignsAttributesOpen = 0;
      }
      return false;
    case DlgMsg::Command: {
      if (id == 2) {
        CloseAttributesDialog(dlg);
        return true;
      }
      const int a = SignAttributeOfButton(id);
      if (a < 0) return false;
      // The change takes effect at once; the next save of the item
      // configuration writes it.
      SignValueWorkList = SignAttributeLists[size_t(a)];
      // The editor is modal, so the copy back runs only after it has closed. It has no way to
      // discard changes: whatever the work list holds then becomes the attribute's list.
      EditSignValueWorkList(dlg.Window());
      SignAttributeLists[size_t(a)] = SignValueWorkList;
      return true;
    }
    default: return false;
  }
}

// A second call leaves the open dialog alone. The flag follows the pointer, so after a failed
// creation the next call tries again.
int OpenSignsAttributesDialog() {
  if (SignsAttributesOpen == 1 && SignsAttributesDialog) return 0;
  SignsAttributesDialog = CreateModelessDialog(MainWindowHandle, SignsAttributesTemplate(), SignsAttributesDlgProc);
  SignsAttributesOpen = SignsAttributesDialog ? 1 : 0;
  return 0;
}

// --- The value list editor.

namespace {

constexpr int kEditorList = 1141, kEditorText = 1142, kEditorAdd = 1143, kEditorDelete = 1144, kEditorClose = 1145;

// The list box is refilled from the first slot on, so its row numbers equal the indexes in the
// work list. The Del button relies on this.
void ShowWorkList(Dialog& dlg) {
  dlg.ListClear(kEditorList);
  const int n = SignValueCount(SignValueWorkList);
  for (int i = 0; i < n; ++i) dlg.ListAdd(kEditorList, Cp1252ToUtf8(SignValueWorkList[size_t(i)]));
}

}  // namespace

const DialogTemplate& SignsValueEditTemplate() {
  static const DialogTemplate t{"ID_SIGNS_COLOR1_EDIT",
                                "Edit/Enter New Attributes",
                                162,
                                132,
                                {
                                    {Ctl::ListBox, kEditorList, "", 6, 6, 80, 120},
                                    {Ctl::Static, -1, "Enter New Data", 92, 6, 64, 10},
                                    {Ctl::Edit, kEditorText, "", 92, 18, 60, 13},
                                    {Ctl::Button, kEditorAdd, "Add", 92, 36, 60, 13},
                                    {Ctl::Button, kEditorDelete, "Del", 92, 54, 60, 13},
                                    {Ctl::DefaultButton, kEditorClose, "Close", 92, 112, 60, 13},
                                }};
  return t;
}

bool SignsValueEditDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init:
      dlg.SetEditLimit(kEditorText, int(kSignValueTypedChars));
      ShowWorkList(dlg);
      return true;
    case DlgMsg::Close: dlg.End(kEditorClose); return true;
    case DlgMsg::Command:
      switch (id) {
        case kEditorAdd:
          // The text becomes Cp1252 before it is stored. With one byte per character, the cut in
          // AddSignValue cannot split a character.
          AddSignValue(SignValueWorkList, Utf8ToCp1252(dlg.GetText(kEditorText, int(kSignValueTypedChars))));
          ShowWorkList(dlg);
          return true;
        case kEditorDelete: {
          const int selected = dlg.ListSelection(kEditorList);
          if (selected < 0) return true;
          DeleteSignValue(SignValueWorkList, selected);
          ShowWorkList(dlg);
          return true;
        }
        // Id 2 ends the dialog just as Close does; added and deleted values are already in the
        // work list and stay.
        case kEditorClose:
        case 2: dlg.End(kEditorClose); return true;
        default: return false;
      }
    default: return false;
  }
}

int EditSignValueWorkList(WindowHandle owner) {
  RunModalDialog(owner, SignsValueEditTemplate(), SignsValueEditDlgProc);
  return 0;
}

// --- The pickers.

namespace {

struct PickerKind {
  const char* name;
  int list;
  int capacity;
};
// Indexed by picker kind, in the same order as kProcs in RunSignPicker. The capacity differs
// because the kinds read arrays of different sizes.
constexpr PickerKind kPickers[] = {
    {"ID_SIGNS_DEF_LIST", 1172, kSignValues},
    {"ID_SIGNS_DEF_LIST1", 1841, kSignEditorNames},
    {"ID_SIGNS_DEF_LIST2", 1845, kSignEditorNames},
};

const std::string& SourceName(int kind, int i) {
  return kind == kPickValue ? SignValueWorkList[size_t(i)] : SignEditorNameList[size_t(i)];
}

bool PickerProc(int kind, Dialog& dlg, DlgMsg msg, int id, int code) {
  const int list = kPickers[kind].list;
  switch (msg) {
    case DlgMsg::Init: {
      // At the caller's button: its left edge and bottom edge, the
      // picker's own height and its own width or the caller's.
      const Rect own = dlg.WindowRect();
      dlg.MoveResize({SignPickerState.left, SignPickerState.bottom,
                      SignPickerState.width > 0 ? SignPickerState.width : own.width, own.height});
      // Stops at the capacity or the first empty name, so a row's number is also the index of its
      // name in the source array.
      for (int i = 0; i < kPickers[kind].capacity && !SourceName(kind, i).empty(); ++i)
        dlg.ListAdd(list, Cp1252ToUtf8(SourceName(kind, i)));
      // A preselection of -1 or past the last row selects nothing.
      if (SignPickerState.preselect >= 0 && SignPickerState.preselect < dlg.ListCount(list))
        dlg.ListSelect(list, SignPickerState.preselect);
      return true;
    }
    case DlgMsg::Command:
      // Selecting a row ends the picker at once, as does OK. OK without a selection leaves picked
      // at -1, which the caller cannot tell from Cancel.
      if ((id == list && code == kNotifySelChange) || id == 1) {
        const int selected = dlg.ListSelection(list);
        if (selected >= 0) SignPickerState.picked = selected;
        dlg.End(1);
        return true;
      }
      if (id == 2) {
        dlg.End(2);
        return true;
      }
      return false;
    default: return false;
  }
}

}  // namespace

const DialogTemplate& SignsPickerTemplate(int kind) {
  static const std::array<DialogTemplate, 3> t = [] {
    std::array<DialogTemplate, 3> d;
    for (int k = 0; k < 3; ++k)
      d[size_t(k)] = DialogTemplate{kPickers[k].name,
                                    "",
                                    72,
                                    118,
                                    {
                                        {Ctl::ListBox, kPickers[k].list, "", 2, 2, 68, 96},
                                        {Ctl::DefaultButton, 1, "OK", 2, 102, 32, 13},
                                        {Ctl::Button, 2, "Cancel", 38, 102, 32, 13},
                                    }};
    return d;
  }();
  return t[size_t(std::clamp(kind, 0, 2))];
}

bool SignsValuePickerDlgProc(Dialog& dlg, DlgMsg msg, int id, int code) {
  return PickerProc(kPickValue, dlg, msg, id, code);
}
bool SignsNamePicker1DlgProc(Dialog& dlg, DlgMsg msg, int id, int code) {
  return PickerProc(kPickEditorName1, dlg, msg, id, code);
}
bool SignsNamePicker2DlgProc(Dialog& dlg, DlgMsg msg, int id, int code) {
  return PickerProc(kPickEditorName2, dlg, msg, id, code);
}

// Runs a picker below the given button and returns the chosen row, or -1. The caller must have
// filled the source list and SignPickerState.preselect beforehand. If the button has no window,
// the previous position is used again.
int RunSignPicker(Dialog& owner, int buttonId, int kind, int callerWidth) {
  kind = std::clamp(kind, 0, 2);
  if (QWidget* button = owner.ControlWindow(buttonId)) {
    const QPoint bottomLeft = button->mapToGlobal(QPoint(0, button->height()));
    SignPickerState.left = bottomLeft.x();
    SignPickerState.bottom = bottomLeft.y();
  }
  SignPickerState.width = callerWidth;
  // Reset on every run, because Cancel does not write picked and an earlier choice would otherwise
  // be returned.
  SignPickerState.picked = -1;
  static constexpr DialogProc kProcs[] = {SignsValuePickerDlgProc, SignsNamePicker1DlgProc, SignsNamePicker2DlgProc};
  RunModalDialog(owner.Window(), SignsPickerTemplate(kind), kProcs[kind]);
  return SignPickerState.picked;
}

}  // namespace kv
