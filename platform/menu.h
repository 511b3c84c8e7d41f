// Menus of a window: items carry numeric command ids, as the program's
// commands are numbered; texts are set, and items greyed, by id.
#pragma once

#include "platform/window.h"

#include <functional>
#include <string>
#include <vector>

namespace kv {

struct MenuItemDef {
  int id = 0;        // 0 for a separator
  std::string text;  // Windows-1252
};

struct PopupDef {
  std::string title;
  std::vector<MenuItemDef> items;
};

// Builds the menu bar of a main window; every chosen item calls command(id).
void BuildMenuBar(WindowHandle window, const std::vector<PopupDef>& popups, std::function<void(int)> command);
// Ids that the menu does not hold are ignored.
void SetMenuItemText(WindowHandle window, int id, const std::string& text);
void EnableMenuItem(WindowHandle window, int id, bool enabled);
bool MenuItemEnabled(WindowHandle window, int id);
std::string MenuItemText(WindowHandle window, int id);
bool HasMenuItem(WindowHandle window, int id);

}  // namespace kv
