// The About box (command 100 of the main window).
#pragma once

#include "platform/dialog.h"

namespace kv {

const DialogTemplate& AboutBoxTemplate();
bool AboutBoxDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);

}  // namespace kv
