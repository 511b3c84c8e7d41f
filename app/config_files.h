// Puts the writers and readers of the configuration files that the
// subsystems own behind the database's save and load dialogs
// (roaddb/config_files.h). InstallProgramHooks calls it.
#pragma once

namespace kv {

void InstallConfigFiles();

}  // namespace kv
