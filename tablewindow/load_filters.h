// The load filters of a table window: the questions before a load that
// set up to five (column, From, To) filters in the shared filter arrays
// (RecordFilterTable), and the test of a record against them. A window
// gives its columns' titles, which of them hold time codes, and the count
// of its filters; what a column's From and To accept is the window's.
#pragma once

#include "platform/dialog.h"
#include "platform/window.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kv {

struct TableLoadFilters {
  std::function<WindowHandle()> owner;
  int columns = 0;
  std::function<std::string(int column)> title;
  std::function<bool(int column)> timeCode;  // From and To start as "hr:mn:sc:fr" and are checked
  int32_t* count = nullptr;                  // the filters set
};

// "Use Filters ?", then a column from the field list and its From and To,
// "Use more Filters ?" ...: 0 to go on (0 to 5 filters set), -1 when the
// user cancelled the load.
int AskLoadFilters(const TableLoadFilters& f);
// The field list dialog (ID_LIST_FIELDS_RS) over the window's titles, the
// dialog's data pointing at the TableLoadFilters; the chosen column is
// left in ChosenField (roaddb/filters.h).
bool TableFieldListDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
// 1 when a record fails one of the count filters set, else 0.
int FailsLoadFilters(int32_t count,
                     const std::function<bool(int column, const std::string& from, const std::string& to)>& accepts);

}  // namespace kv
