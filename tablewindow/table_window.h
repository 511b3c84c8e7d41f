// The table window that every table of the program uses, and its Qt
// window: a list drawn into a screen-sized picture that every paint copies,
// the scroll bars, the menu bar, and the mouse and keys passed to the list
// logic and to the window's own commands.
//
// A window of the program is an instance of this layer. What it gives:
// - its list: a RecordListModel (columns, titles, widths, cell texts, the
//   grey rows) and a RecordListState over its own globals
//   (record_list.h);
// - its window: a TableWindowInstance, below (class name, caption, menu,
//   the command callback, the clicks that do more than mark, its close);
// - its cell editor: a CellEditModel with its CellEditDialogs (dialog
//   names, caption, control ids, the widest width; cell_edit.h);
// - its table commands: a TableCommands (the transfer file and the saving,
//   pasting and removing of records, the sort of a range, the find test and
//   the find dialog's ids; table_commands.h);
// - its field export: the rows it writes and a TableFieldParameters for its
//   parameters dialog (field_export.h);
// - its load filters and print configuration: a TableLoadFilters with what
//   each column accepts (load_filters.h) and a TablePrintConfig over its
//   marked columns, widths and titles (print_config.h).
// Nothing here knows a table of the program; the distress database window
// is the first instance (distress/distress_window.cpp and the files beside
// it).
#pragma once

#include "platform/menu.h"
#include "platform/settings_types.h"
#include "platform/window.h"
#include "tablewindow/record_list.h"

#include <functional>
#include <string>
#include <vector>

namespace kv {

struct TableWindowInstance {
  std::string className;                      // the window's object name, "DistrWClass"
  std::string caption;                        // "Distress Features Database"
  std::string verticalBarName, horizontalBarName;
  std::vector<PopupDef> menu;
  std::function<void(int id)> command;        // a menu item, or the Delete key's command
  int deleteCommand = 0;                      // what Delete runs; 0 none
  std::function<RecordListWindow&()> list;
  // The list's text measure, which the window sets to its font.
  TextMeasure* measure = nullptr;
  // A press on the list: 1 when refused (nothing redrawn). An empty left
  // press only marks; an empty right press does nothing.
  std::function<int(int x, int y, bool shift, bool ctrl)> leftDown;
  std::function<int(WindowHandle window, int x, int y)> rightDown;
  // The close box: the instance asks and closes the window, or keeps it.
  std::function<void()> close;
};

// Creates and shows the window at the saved rectangle (made usable first
// and kept so); the list's line height follows the window's font.
WindowHandle CreateTableWindow(const TableWindowInstance& instance, SavedRect& saved);
// Lays the list out into the window's picture; repaints the window with
// its scroll bars set to the list; sets the scroll bars only.
void RedrawTableWindow(WindowHandle window);
void InvalidateTableWindow(WindowHandle window);
void SyncTableWindowScroll(WindowHandle window);
// Keeps the window's rectangle in saved, then hides and deletes it.
void DestroyTableWindow(WindowHandle window, SavedRect& saved);

}  // namespace kv
