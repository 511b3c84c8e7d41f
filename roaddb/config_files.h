// The writers and readers behind the save and load dialogs of the
// configuration files (roaddb/config_dialogs.h). The modules that own the
// files are above the database: the program puts each kind's writer and
// reader in at start-up (by its extension, "cf4", "c11", ...), and the
// remembered name of a kind whose name another module's settings keep. A
// kind with nothing put in writes and reads nothing.
#pragma once

#include <string>

namespace kv {

// A writer returns 0 when the file was written (the dialog then remembers
// its name), anything else when it was not.
using ConfigFileFn = int (*)(const std::string& path);
struct ConfigFileHandlers {
  ConfigFileFn writer = nullptr;
  ConfigFileFn reader = nullptr;
};
void RegisterConfigFile(const std::string& extension, ConfigFileFn writer, ConfigFileFn reader);
const ConfigFileHandlers& ConfigFileHandlersOf(const std::string& extension);
// The setting that keeps a kind's remembered name.
void RegisterConfigFileName(const std::string& extension, std::string* name);

// The two sign-file dialogs: the marked signs saved to a changes file, and
// a changes file merged into the sign files (the signs of the set on show
// loaded again).
inline constexpr const char* kSignChangesKind = "sign changes";
inline constexpr const char* kSignUpdateKind = "sign update";

}  // namespace kv
