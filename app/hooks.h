// Fills in the shell's hooks (shell/hooks.h) with the program's functions:
// set selection, the record list, the menu, the database commands, the
// first image of a record, the options file, the location interface and the
// control panel's status line. Start-up, the tests and the benchmarks call
// it before anything else.
#pragma once

namespace kv {

void InstallProgramHooks();

}  // namespace kv
