// The folders the program works in. Each ends in "/".
#pragma once

#include <string>

namespace kv {

extern std::string ProgramFolder;  // the current directory at start
extern std::string TempFolder;     // the first folder of TEMP (or TMPDIR, or /tmp)
extern std::string DataPath;       // the road-section database and the set folders
extern std::string SetPath;        // the folder that holds the current set's folder
extern std::string OptionsFolder;  // where the options file was looked for

}  // namespace kv
