// The main window's commands of the road-section database and the shell.
#pragma once

#include "shell/hooks.h"

#include <cstdint>

namespace kv {

// The set a command remembers before it selects other sets.
extern int32_t RestoreSet;

// Carries out a database command; false when the id is not one of them.
namespace app { bool DatabaseCommand(int id); }  // through the program hooks: shell/hooks.h

// Shared steps of the commands.
// Offers to save unsaved changes: 0 go on, -1 cancelled (also after Yes when
// the save left the changes unsaved).
int AskSaveChanges(const char* text, int (*save)(), const int32_t& changed);
void CloseDataWindows();
namespace app { void TableChanged(bool collectSets); }  // through the program hooks: shell/hooks.h
void DatabaseReset();

}  // namespace kv
