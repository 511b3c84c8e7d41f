// The custom image export by road and milepoint (command 40256): along
// every marked record, the front picture every 264 feet copied unchanged
// into the export folder under a name of the record's road, the step's
// milepoint and the record's DD letter. Problems go to "exportim.rep".
#pragma once

#include "platform/dialog.h"

#include <string>

namespace kv {

// The file name of a step: the road right-aligned in 17 characters (a
// longer one cut to its first 17, made safe for a file name), the milepoint
// with three decimals in 7, a blank, the DD letter, ".jpg".
std::string CustomExportFileName(const std::string& road, double milepoint, char dd);

// The dialog ID_IMAGE_EXPORT_CUSTOM: the export folder.
const DialogTemplate& ImageExportCustomTemplate();
bool ImageExportCustomDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);

// The command: the dialog, then the export over CurrentRecord ..
// SelectionEndRecord. Always 0.
int ExportImagesCustom();
// The export itself, after the dialog; for tests.
int RunCustomImageExport();

}  // namespace kv
