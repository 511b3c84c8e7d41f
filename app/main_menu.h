// The menu of the main window ("CursorMenu") and its refresh after start-up.
#pragma once

#include "shell/hooks.h"

#include "platform/menu.h"

#include <vector>

namespace kv {

inline constexpr int kMenuRefreshMessage = 111;
// The menu item of the profiler certification job that Ctrl+T and Ctrl+F5
// start in the record list; its id is the menu's own.
inline constexpr int kProfilerCertificationCommand = 40361;

const std::vector<PopupDef>& CursorMenu();
// The menu texts that change at run time and the items greyed for this
// edition; sent once after the start-up load.
namespace app { int MenuRefresh(); }  // through the program hooks: shell/hooks.h
// The texts of items 104 and 110.
void SetFontMenuText();
void SetUnitsMenuText();

}  // namespace kv
