// The district entries of the main configuration file "TARVEN32.INI" and the
// choice of where the set folders come from.
#pragma once

#include "platform/dialog.h"

#include <cstdint>

namespace kv {

extern int32_t WhichPathCancelled;  // 1 when the "Data/Image Path" dialog was cancelled

// Takes the first entry of [DATA_ROAD] as the database name and its folder
// (used only under an agency profile that this edition does not carry):
// 0 read, 1 no file, 4 no [DATA_ROAD].
int ReadFirstDataRoadEntry();

// The "Data/Image Path" dialog (command 40269): whether the per-set folders
// of the main configuration file are used (PathMode 1) or not (0).
const DialogTemplate& WhichPathTemplate();  // ID_WHICH_PATH
bool WhichPathDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);

}  // namespace kv
