// The cell editor of the table windows: a right click on a cell opens
// "Edit Distress Feature data", which sets the display width of the column
// and the ones after it, renames the column, and writes a value or a
// rising series into a range of records; Unhide shows a hidden column
// again. The editor works over a column model so that the later table
// windows reuse it with their own columns; the distress list is its first
// instance.
#pragma once

#include "platform/dialog.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kv {

// What the editor needs of a table.
struct CellEditModel {
  int columns = 0;
  std::function<int32_t()> count;
  std::function<int(int column)> width;  // the stored width, 0 hidden
  std::function<void(int column, int width)> setWidth;
  std::function<std::string(int column)> title;
  std::function<void(int column, const std::string& title)> setTitle;
  // The text of a field; the pavement hint of a following parse (-1 none).
  std::function<std::string(int column, int32_t record, int* hint)> format;
  std::function<void(int column, int32_t record, const std::string& text, double increment, int hint)> parse;
  // The width Unhide restores (the column's natural width).
  std::function<int(int column)> naturalWidth;
  std::function<void()> changed;  // the table now has unsaved changes
};

// The dialog's texts (width and columns at most 8 characters, the others
// at most 23 when read).
struct CellEditTexts {
  std::string from, to, width, columns, title, value, step;
};

// The texts the dialog opens with for a cell.
CellEditTexts StartCellEdit(const CellEditModel& m, int column, int32_t record);
// OK: the widths, the title and, when the value was changed or a step was
// given, the values of the records from..to. `start` is what the dialog
// opened with; hint the pavement hint of the clicked cell.
void ApplyCellEdit(const CellEditModel& m, int column, const CellEditTexts& start, const CellEditTexts& typed,
                   int hint);

// The hidden columns (width 0) in column order, at most 50.
std::vector<int> HiddenColumns(const CellEditModel& m);

// The dialogs ID_EDITDI and ID_EDITDI_WID0 over a model. Running the edit
// dialog applies OK to the model; the result is 1 on OK, 0 on Cancel.
const DialogTemplate& EditdiTemplate();
const DialogTemplate& EditdiWid0Template();
int RunCellEditDialog(WindowHandle owner, const CellEditModel& m, int column, int32_t record);

// The distress instance.
const CellEditModel& DistressCellEditModel();
bool EditdiDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
bool EditdiWid0DlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
// The right-click edit of the distress list's cell under (x, y): nothing
// on the row numbers (x below 30), off the columns or below the last
// record. 1 when the edit was accepted, else 0.
int EditDistressCell(WindowHandle window, int x, int y);

}  // namespace kv
