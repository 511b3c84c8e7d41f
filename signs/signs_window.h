// The "Signs/Inventory Database" window (class SignsWClass): the table
// window over SignTable, with its menu SignsMenu, its clicks, the cell
// editor, the commands and the G and X keys of the point list.
#pragma once

#include "platform/dialog.h"
#include "tablewindow/cell_edit.h"
#include "tablewindow/record_list.h"
#include "tablewindow/table_commands.h"

#include <cstdint>

namespace kv {

// The window's commands.
enum : int {
  kSignsLoadAll = 40013,
  kSignsSaveSet = 40014,
  kSignsMapSigns = 40019,
  kSignsCut = 40020,
  kSignsCopy = 40021,
  kSignsPaste = 40022,
  kSignsFind = 40023,
  kSignsUnmark = 40024,
  kSignsLoadSet = 40032,
  kSignsExport = 40025,
  kSignsImport = 40026,
  kSignsMarkRecords = 40038,
  kSignsPrint = 40041,
  kSignsLoadConfig = 40042,
  kSignsSaveConfig = 40043,
  kSignsGoto = 40039,
  kSignsClearAllMode = 40151,
  kSignsSaveChanges = 40152,
  kSignsUpdate = 40153,
  kSignsClearMode = 40154,
  kSignsNewRecord = 40155,
  kSignsSortUp = 40340,
  kSignsSortDown = 40341,
};

RecordListWindow& SignsListWindow();
const TableCommands& SignsTableCommands();
const CellEditModel& SignsCellEditModel();
const DialogTemplate& SignsCellEditTemplate();
const DialogTemplate& SignsFindTemplate();

// The record under a window y (the title line counts as the first record
// line) and the field whose column holds an x (-1 right of the last
// column or on the row numbers; a hidden column never).
int32_t SignsRowAtY(int y);
int SignsFieldAtX(int x);
// A key of the window: G adds the last clicked sign to the point list and
// shows it, X deletes the list. true when the key was one of them.
bool SignsWindowKey(int vk);
// Shows the images of record SignMarkedLast when the image window is open.
void ShowSignRecordImages();

}  // namespace kv
