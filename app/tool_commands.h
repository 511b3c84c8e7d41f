// The main window's commands that reach a window or job of their own
// beyond the database, image, distress, event-key, graph and map groups:
// 40281 the location server window, 40263 display-set stepping, and the
// greyed 40352 (faulting raw file), 40336 (image GPS files) and 40116
// (tape-deck sync offset), which this edition keeps as named empty
// operations.
#pragma once

#include <cstdint>

namespace kv {

// true when the command was one of them.
bool ToolCommand(int id);
// The calls of 40263 since the program started; from the 350000th on the
// command only stops the stepping.
extern int32_t DisplaySetCommandCalls;
inline constexpr int32_t kDisplaySetCallLimit = 350000;

}  // namespace kv
