// The No-IRI window's list, table commands and cell editor, for the
// window's own code and its tests (the window itself: tables/services.h).
#pragma once

#include "platform/dialog.h"
#include "tablewindow/cell_edit.h"
#include "tablewindow/record_list.h"
#include "tablewindow/table_commands.h"

namespace kv {

RecordListWindow& NoIriListWindow();
const TableCommands& NoIriTableCommands();
const CellEditModel& NoIriCellEditModel();

// The window's dialogs: ID_NOIRI_DESC, ID_EDITNI_FIND, ID_EDITSA,
// ID_EDITFK_WID0 and ID_IMP_EXP_FIELDS_NI.
const DialogTemplate& NoIriKeyTextsTemplate();
const DialogTemplate& NoIriFindTemplate();
const DialogTemplate& NoIriCellEditTemplate();
const DialogTemplate& NoIriHiddenColumnsTemplate();
const DialogTemplate& NoIriFieldParametersTemplate();

}  // namespace kv
