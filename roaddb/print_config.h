// The road-section list print configuration file (".cf3"): the field
// export options, the printer page layout, the marked fields and every
// column width, under a name of the user's choosing.
//
// One line: the keyword "printcfgroad", then 2020 values, each followed by
// one blank. Texts are one token: a lone "*" when empty, otherwise every
// character of code 32 or less taken as a signed byte (blanks, control
// characters, bytes 128-255) written as "*".
#pragma once

#include <string>
#include <string_view>

namespace kv {

inline constexpr const char* kRoadPrintConfigKeyword = "printcfgroad";

// Writes the file; nothing when it cannot be created. Returns 0.
int WriteRoadPrintConfig(const std::string& path);
// Reads the file into the settings; a file with another first token shows
// "Invalid Print Configuration File" and changes nothing. Returns 0.
int ReadRoadPrintConfig(const std::string& path);

// A text as one token of a configuration file, and back.
std::string ConfigTextToken(std::string_view text);
std::string ConfigTextFromToken(std::string_view token);

}  // namespace kv
