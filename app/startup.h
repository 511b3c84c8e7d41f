// The program's entry and its outermost frame: start-up in a fixed order,
// the message loop, and the end.
#pragma once

#include "platform/settings_types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kv {

extern int32_t StartupComplete;  // 1 once start-up reached its timer step
extern int32_t InoInitFailed;    // 1 when the laser-rut library could not start
extern std::string CallerWindowName;

// A window class of the program: what every window of the class shares.
struct WindowClassInfo {
  const char* name;
  const char* procedure;
  bool redrawOnResize;
  const char* icon;        // a resource name, or "system"
  const char* cursor;
  const char* background;  // "white", "window" or "none"
  const char* menu;        // "" for none
  int extra;               // bytes of per-window storage
};
const std::vector<WindowClassInfo>& WindowClasses();
// Registers the window classes in table order; 0 when one fails.
int RegisterWindowClasses();

// The saved main window rectangle made fit for a screen of w by h pixels:
// a value above 3000 or below 0 becomes 100, and a window that would start
// past the right or bottom edge moves to 100.
SavedRect FitMainWindowRect(SavedRect r, int screenWidth, int screenHeight);

// The exit codes of a run that never started its window system (the batch
// codes are in shell/batch_log.h).
inline constexpr int kExitBadCommandLine = 2;  // an option it does not know
inline constexpr int kExitNoDisplay = 4;       // no display, and a person is needed

// The whole run: returns 0 when start-up fails, else the loop's quit code.
int RunKorvane(int argc, char** argv);

}  // namespace kv
