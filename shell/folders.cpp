/*
 * Holds the shared folder paths, each empty until something assigns it.
 */
#include "shell/folders.h"

namespace kv {

std::string ProgramFolder;
std::string TempFolder;
std::string DataPath;
std::string SetPath;
std::string OptionsFolder;

}  // namespace kv
