// The main configuration file "TARVEN32.INI": where survey data lives when it
// is not all in the data folder. A folder per set for the sensor data
// ([SENSOR_DATA]), a folder per set and camera group for the image logs
// ([IMAGELOG_...]) and a database folder per district ([DATA_ROAD]).
//
// The file is only read, and it is read by a token search rather than a
// section parser: each reader opens it, searches for successive tokens from
// its start and closes it again. Values are Windows paths of the survey
// machines; they go through NativePath.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace kv {

inline constexpr const char* kMainConfigFileName = "TARVEN32.INI";

extern int32_t ProjectVariant;      // always 0: this edition does not read [Application] Project
// The variants it would name: 1 "KVS_TKDOT", 2 the signs project "KVS_TKDOT_SIGN".
inline constexpr int32_t kSignsProjectVariant = 2;

// Reads on from the file's position until the last characters read equal the
// token ignoring case; the file is left just after it. 0 found, 3 at the end
// of the file, a Ctrl-Z or for an empty token, -1 on a read error. Lines,
// sections and comments mean nothing to the search.
int SeekToken(FILE* file, std::string_view token);

// The value after a key and its "=": the rest of the line, blanks before the
// first other character dropped, at most 451 characters.
std::string ReadConfigValue(FILE* file);
// The folder a value names: the text up to its first ";" with a backslash
// appended unless it ends in one, in Windows form.
std::string ConfigValueFolder(const std::string& value);

// Opens "TARVEN32.INI" from the data folder, else from the program folder;
// nullptr when neither opens, with the path tried last in triedPath.
FILE* OpenMainConfig(std::string& triedPath);

// Writes a message into the status line of the image control panel
// (control 1892), where the readers and set selection report.
void ShowPanelStatus(const std::string& text);

// The folder of the set's folders in a section (the set's key is its number
// with three digits): 0 with out set, 1 on failure with the message in the
// panel's status line and out unchanged.
int FindSetPathInIni(int32_t set, std::string_view section, std::string& out);
// The reader itself, which FindSetPathInIni calls.
int FindSetFolderInMainConfig(int32_t set, std::string_view section, std::string& out);
// The folder of the set's image logs for a camera group section: with
// PathMode 1 as FindSetPathInIni, with PathMode 0 the data folder when one of
// the set's log files is there. Set 0 returns 0 and changes nothing.
int FindImageLogPath(int32_t set, std::string_view section, std::string& out);
// The three searches of a set or district entry: the section, the key and
// "=". The value is read after them; false with a message on failure.
bool SeekEntry(FILE* f, std::string_view section, const std::string& key, const std::string& sectionMissing,
               const std::string& keyMissing, std::string& message);

}  // namespace kv
