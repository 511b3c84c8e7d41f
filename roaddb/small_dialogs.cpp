/*
 * Runs the small shared question and entry dialogs through global variables. AskYesNo and
 * AskAreYouSure put their texts into DbErrorText and DialogLine2 and run a modal dialog. Its
 * procedure copies the texts into the controls on Init and stores the answer before it ends the
 * dialog. The from/to dialogs have no such wrapper here: the caller fills the texts, runs the
 * dialog and reads FromToAnswer, which all three entry procedures share.
 */
#include "roaddb/small_dialogs.h"

namespace kv {


int32_t YesNoAnswer = 0;
int32_t AreYouSureAnswer = 0;
std::string FromText, ToText, FromToTitle;
int32_t FromToAnswer = -1;
std::string DecimalFromText, DecimalToText, DecimalTitle;

const DialogTemplate& YesNoTemplate() {
  // Built on the first call and kept for the rest of the run, so the returned reference stays
  // valid. The control ids must match those used in YesNoDlgProc.
  static const DialogTemplate t{
      "ID_YES_NO", "Dialog", 125, 62,
      {
          {Ctl::Static, 1262, "", 10, 6, 105, 10, false, false, false, true},
          {Ctl::Static, 1267, "", 10, 19, 105, 10, false, false, false, true},
          {Ctl::DefaultButton, 1, "YES", 8, 40, 32, 14},
          {Ctl::Button, 7, "NO", 46, 40, 32, 14},
          {Ctl::Button, 2, "Cancel", 84, 40, 32, 14},
      }};
  return t;
}

const DialogTemplate& AreYouSureTemplate() {
  static const DialogTemplate t{
      "ID_AREYOUSURE", "", 110, 72,
      {
          {Ctl::Static, 1136, "", 10, 6, 90, 10, false, false, false, true},
          {Ctl::Static, 1302, "", 10, 18, 90, 10, false, false, false, true},
          {Ctl::Static, -1, "ARE YOU SURE ?", 10, 32, 90, 10, false, false, false, true},
          {Ctl::DefaultButton, 1, "YES", 16, 50, 34, 14},
          {Ctl::Button, 2, "NO", 60, 50, 34, 14},
      }};
  return t;
}

const DialogTemplate& EnterFromToTemplate() {
  static const DialogTemplate t{
      "ID_ENTER_FROM_TO", "Enter values:", 160, 78,
      {
          {Ctl::Static, 1266, "", 8, 6, 144, 10},
          {Ctl::Static, -1, "From", 8, 22, 24, 10},
          {Ctl::Edit, 1264, "", 36, 20, 116, 12},
          {Ctl::Static, -1, "To", 8, 38, 24, 10},
          {Ctl::Edit, 1265, "", 36, 36, 116, 12},
          {Ctl::DefaultButton, 1, "OK", 34, 56, 40, 14},
          {Ctl::Button, 2, "Cancel", 86, 56, 40, 14},
      }};
  return t;
}

const DialogTemplate& EnterFromTo1Template() {
  static const DialogTemplate t{
      "ID_ENTER_FROM_TO1", "Enter values to filter DB:", 160, 62,
      {
          {Ctl::Static, 1266, "", 8, 6, 144, 10},
          {Ctl::Edit, 1264, "", 8, 20, 144, 12},
          {Ctl::DefaultButton, 1, "OK", 34, 40, 40, 14},
          {Ctl::Button, 2, "Cancel", 86, 40, 40, 14},
      }};
  return t;
}

bool YesNoDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init:
      dlg.SetText(1262, DbErrorText);
      dlg.SetText(1267, DialogLine2);
      return true;
    case DlgMsg::Command:
      if (id == 1) YesNoAnswer = 0;
      else if (id == 7) YesNoAnswer = 1;
      else if (id == 2) YesNoAnswer = -1;
      else return false;
      dlg.End(id);
      return true;
    default:
      return false;
  }
}

bool AreYouSureDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init:
      dlg.SetText(1136, DbErrorText);
      dlg.SetText(1302, DialogLine2);
      return true;
    case DlgMsg::Command:
      // Id 2 is the NO button here and gives 1, while in YesNoDlgProc the same id is Cancel and
      // gives -1.
      if (id == 1) AreYouSureAnswer = 0;
      else if (id == 2) AreYouSureAnswer = 1;
      else return false;
      dlg.End(id);
      return true;
    default:
      return false;
  }
}

namespace {

// The from/to entries; the one-field entry has no "to" (to is null).
bool FromToProc(Dialog& dlg, DlgMsg msg, int id, std::string& from, std::string* to, std::string& title) {
  switch (msg) {
    case DlgMsg::Init:
      // The present contents of the globals are offered for editing, so a caller presets or clears
      // them before running the dialog.
      dlg.SetText(1264, from);
      if (to) dlg.SetText(1265, *to);
      dlg.SetText(1266, title);
      // Resets a 0 left by an earlier OK, so that the answer reads as cancelled until this dialog
      // is confirmed.
      FromToAnswer = -1;
      return true;
    case DlgMsg::Command:
      if (id == 1) {
        // The entries are copied back only on OK; after Cancel the globals still hold what they
        // held before.
        from = dlg.GetText(1264, kFromToTextLimit);
        if (to) *to = dlg.GetText(1265, kFromToTextLimit);
        FromToAnswer = 0;
      } else if (id == 2) {
        FromToAnswer = -1;
      } else {
        return false;
      }
      dlg.End(id);
      return true;
    default:
      return false;
  }
}

}  // namespace

bool EnterFromToDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  return FromToProc(dlg, msg, id, FromText, &ToText, FromToTitle);
}

bool EnterDecimalFromToDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  // Differs from EnterFromToDlgProc only in the texts it edits. They are stored as typed; nothing
  // here parses them as numbers.
  return FromToProc(dlg, msg, id, DecimalFromText, &DecimalToText, DecimalTitle);
}

bool EnterFromTo1DlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  // Passing null for "to" keeps the shared code away from control 1265, which ID_ENTER_FROM_TO1
  // does not have, and leaves ToText alone.
  return FromToProc(dlg, msg, id, FromText, nullptr, FromToTitle);
}

int32_t AskYesNo(WindowHandle owner, const std::string& question, const std::string& line2) {
  // Both texts must be set before the dialog runs, because Init reads them. Whatever message
  // DbErrorText held is lost.
  DbErrorText = question;
  DialogLine2 = line2;
  RunModalDialog(owner, YesNoTemplate(), YesNoDlgProc);
  // Yes is 0, so a plain truth test of the result succeeds for No (1) and Cancel (-1); compare
  // with the value wanted.
  return YesNoAnswer;
}

int32_t AskAreYouSure(WindowHandle owner, const std::string& what, const std::string& line2) {
  DbErrorText = what;
  DialogLine2 = line2;
  RunModalDialog(owner, AreYouSureTemplate(), AreYouSureDlgProc);
  return AreYouSureAnswer;
}

}  // namespace kv
