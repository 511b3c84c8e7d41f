// The main window (class CursorWClass) and its command hub.
#pragma once

#include "shell/hooks.h"

#include "platform/window.h"

#include <string>

namespace kv {

inline constexpr const char* kMainWindowTitle = "Korvane II. Road Condition Information System.";

// Creates and shows the main window; false when it cannot be created.
bool CreateMainWindow();
// Carries out a menu command of the main window.
void MainWindowCommand(int id);
// The main window's status line: what a command did when it shows nothing
// else (the records copied, the speeds filled in).
void ShowMainStatus(const std::string& text);
std::string MainStatusText();
// Closes the main window as the user would.
void CloseMainWindow();
// What closing the main window does: the settings are saved and the
// message loop ends.
int MainWindowShutDown();

}  // namespace kv
