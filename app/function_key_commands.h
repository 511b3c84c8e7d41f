// The main window's commands of the event keys: 40198 opens the "Function
// Keys Database" window, 40214 creates the funkeys files from the raw files,
// 40271 names the keys (ID_ENTER_FK_NAMES), 40350 saves the event-key data
// of the marked records.
#pragma once

namespace kv {

// true when the command was one of them.
bool FunctionKeyCommand(int id);

}  // namespace kv
