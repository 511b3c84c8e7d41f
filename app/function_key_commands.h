// The main window's commands of the event keys: 40198 opens the "Function
// Keys Database" window, 40214 creates the funkeys files from the raw files.
#pragma once

namespace kv {

// true when the command was one of them.
bool FunctionKeyCommand(int id);

}  // namespace kv
