// The small question and entry dialogs that the whole program shares. A
// caller writes the texts into the globals, runs the dialog and reads the
// answer from another global afterwards.
#pragma once

#include "platform/dialog.h"
#include "shell/db_messages.h"

#include <cstdint>
#include <string>

namespace kv {

extern int32_t YesNoAnswer;       // ID_YES_NO: 0 Yes, 1 No, -1 Cancel
extern int32_t AreYouSureAnswer;  // ID_AREYOUSURE: 0 Yes, 1 No
extern std::string FromText, ToText, FromToTitle;
extern int32_t FromToAnswer;  // 0 after OK, -1 after Cancel and while open
extern std::string DecimalFromText, DecimalToText, DecimalTitle;

// The texts of the from/to entry keep at most this many characters.
inline constexpr int kFromToTextLimit = 23;

const DialogTemplate& YesNoTemplate();       // ID_YES_NO
const DialogTemplate& AreYouSureTemplate();  // ID_AREYOUSURE
const DialogTemplate& EnterFromToTemplate(); // ID_ENTER_FROM_TO
const DialogTemplate& EnterFromTo1Template();// ID_ENTER_FROM_TO1

bool YesNoDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
bool AreYouSureDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
bool EnterFromToDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
bool EnterDecimalFromToDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
bool EnterFromTo1DlgProc(Dialog& dlg, DlgMsg msg, int id, int code);

// The usual sequences: the question in DbErrorText, DialogLine2 as given,
// the dialog run over owner; the answer is returned and left in its global.
int32_t AskYesNo(WindowHandle owner, const std::string& question, const std::string& line2 = "");
int32_t AskAreYouSure(WindowHandle owner, const std::string& what, const std::string& line2 = "");

}  // namespace kv
