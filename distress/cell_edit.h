// The distress list's cell editor: the table window's editor
// (tablewindow/cell_edit.h) over the distress columns, with the dialogs
// ID_EDITDI and ID_EDITDI_WID0.
#pragma once

#include "tablewindow/cell_edit.h"

namespace kv {

const CellEditModel& DistressCellEditModel();
const DialogTemplate& EditdiTemplate();
const DialogTemplate& EditdiWid0Template();
bool EditdiDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
bool EditdiWid0DlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
// The right-click edit of the distress list's cell under (x, y): nothing
// on the row numbers (x below 30), off the columns or below the last
// record. 1 when the edit was accepted, else 0.
int EditDistressCell(WindowHandle window, int x, int y);

}  // namespace kv
