// The cell editor of the table windows: a right click on a cell opens the
// window's edit dialog, which sets the display width of the column and the
// ones after it, renames the column, and writes a value or a rising series
// into a range of records; Unhide shows a hidden column again. The editor
// works over a column model; each window gives its own dialog names,
// caption, control ids and width limit (CellEditDialogs).
#pragma once

#include "platform/dialog.h"
#include "platform/window.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kv {

// The control ids of a window's edit dialog and of its Unhide list.
struct CellEditIds {
  int from = 0, to = 0, width = 0, count = 0, unhide = 0, title = 0, value = 0, step = 0, help = 0;
  int hiddenList = 0;
};

// A window's two dialogs: names, captions and ids, the widest width typed
// (wider is cut to it) and what Help opens (nothing when empty).
struct CellEditDialogs {
  std::string editName, editCaption;      // "ID_EDITDI", "Edit Distress Feature data"
  std::string unhideName, unhideCaption;  // "ID_EDITDI_WID0", "Fields hidden (Width=0)"
  CellEditIds ids;
  int maxWidth = 25;
  std::function<void(WindowHandle dialog)> help;
};

// What the editor needs of a table.
struct CellEditModel {
  int columns = 0;
  std::function<int32_t()> count;
  std::function<int(int column)> width;  // the stored width, 0 hidden
  std::function<void(int column, int width)> setWidth;
  std::function<std::string(int column)> title;
  std::function<void(int column, const std::string& title)> setTitle;
  // The text of a field; the hint of a following parse (-1 none), which
  // the distress list uses for the pavement.
  std::function<std::string(int column, int32_t record, int* hint)> format;
  std::function<void(int column, int32_t record, const std::string& text, double increment, int hint)> parse;
  // The width Unhide restores (the column's natural width).
  std::function<int(int column)> naturalWidth;
  std::function<void()> changed;  // the table now has unsaved changes
  const CellEditDialogs* dialogs = nullptr;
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
// opened with; hint the hint of the clicked cell.
void ApplyCellEdit(const CellEditModel& m, int column, const CellEditTexts& start, const CellEditTexts& typed,
                   int hint);

// The hidden columns (width 0) in column order, at most 50.
std::vector<int> HiddenColumns(const CellEditModel& m);

// The two dialogs' layouts with a window's names, captions and ids.
DialogTemplate CellEditTemplate(const CellEditDialogs& d);
DialogTemplate HiddenColumnsTemplate(const CellEditDialogs& d);
// Their procedures; the session the runner passes holds the model.
bool CellEditDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
bool HiddenColumnsDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
// Runs the edit dialog of the model's window over a cell, applying OK to
// the model; the result is 1 on OK, 0 on Cancel.
int RunCellEditDialog(WindowHandle owner, const CellEditModel& m, int column, int32_t record);

}  // namespace kv
