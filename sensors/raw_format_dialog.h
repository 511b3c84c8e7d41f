// The raw file format dialog: where the operator describes a raw record
// layout of their own (size, start offset and file prefix of every item).
#pragma once

#include "platform/dialog.h"

namespace kv {

const DialogTemplate& SensorFileFormatTemplate();  // ID_SENSOR_FILE_FORMAT
bool SensorFileFormatDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
// Opens the dialog modally over the main window; returns 0.
int ShowRawFileFormatDialog();

}  // namespace kv
