// The Qt window of a table: a list drawn into a screen-sized picture that
// every paint copies, the scroll bars, the menu bar, and the mouse and keys
// passed to the list logic (tablewindow/record_list.h) and to the window's
// own commands.
//
// A window supplies one TableWindowInstance: its class name and caption,
// its menu and the command callback the menu and the Delete key call, the
// list (model and state), the clicks that do more than mark (the images a
// left click shows, the cell editor of a right click) and its close. The
// distress database window is the first instance (distress/distress_window.cpp).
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
