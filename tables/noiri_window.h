// The No-IRI window's list, table commands and cell editor, for the
// window's own code and its tests (the window itself: tables/services.h).
#pragma once

#include "platform/dialog.h"
#include "tablewindow/cell_edit.h"
#include "tablewindow/field_export.h"
#include "tablewindow/record_list.h"
#include "tablewindow/table_commands.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

// The import's reading of delimited text into the given columns of records
// first..last (ImportDelimitedText), the checks' messages to showError.
int ImportNoIriText(std::string_view data, int32_t first, int32_t last, const std::vector<int>& columns,
                    const TableLineFormat& f, const std::function<void(const std::string&)>& showError);

}  // namespace kv
