// The No-IRI window's list, table commands and cell editor, for the
// window's own code and its tests (the window itself: tables/services.h).
#pragma once

#include "tablewindow/cell_edit.h"
#include "tablewindow/record_list.h"
#include "tablewindow/table_commands.h"

namespace kv {

RecordListWindow& NoIriListWindow();
const TableCommands& NoIriTableCommands();
const CellEditModel& NoIriCellEditModel();

}  // namespace kv
