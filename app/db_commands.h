// The main window's commands of the road-section database and the shell.
#pragma once

#include <cstdint>

namespace kv {

// The set a command remembers before it selects other sets.
extern int32_t RestoreSet;

// Carries out a database command; false when the id is not one of them.
bool DatabaseCommand(int id);

// Shared steps of the commands.
int AskSaveChanges(const char* text, int (*save)());  // 0 go on, -1 cancelled
void CloseDataWindows();
void TableChanged(bool collectSets);
void DatabaseReset();

}  // namespace kv
