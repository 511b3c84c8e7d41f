// The number entry dialog ID_ENTER_FEET: a prompt and a value.
#pragma once

#include "platform/dialog.h"

#include <string>

namespace kv {

extern double NumberEntryValue;     // shown, and the value typed after OK; -1 after Cancel
extern std::string NumberEntryPrompt;

const DialogTemplate& EnterFeetTemplate();
bool EnterFeetDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);

}  // namespace kv
