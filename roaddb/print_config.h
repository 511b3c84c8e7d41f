// The road-section list print configuration file (".cf3"): the field
// export options, the printer page layout, the marked fields and every
// column width, under a name of the user's choosing.
//
// One line: the keyword "printcfgroad", then 2020 values, each followed by
// one blank. Texts are one token: a lone "*" when empty, otherwise every
// character of code 32 or less taken as a signed byte (blanks, control
// characters, bytes 128-255) written as "*".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

inline constexpr const char* kRoadPrintConfigKeyword = "printcfgroad";

// Writes the file; nothing when it cannot be created. 0 written, 1 not.
int WriteRoadPrintConfig(const std::string& path);
// Reads the file into the settings; a file with another first token shows
// "Invalid Print Configuration File" and changes nothing. Returns 0.
int ReadRoadPrintConfig(const std::string& path);

// The list layout that the print configuration files share after their
// keyword: the export line options, the page layout, title and foot, the
// marked fields and their count, and every column width written as the
// width plus widthBase. Each value is followed by one blank.
std::string PrintLayoutText(int32_t widthBase);
// Its first part, shared by every print configuration: the export options,
// the page layout, title and foot, each followed by a blank.
std::string PrintPageLayoutText();
// One reader per value of that layout, in file order, for the files'
// readers: each stores its token and returns false when the token is not a
// number. Fields outside the catalogue and counts beyond the list are
// refused (the value before stays); title and foot are held to the page
// layout's length; a width is the token less widthBase, held to a byte.
using PrintConfigValueReader = std::function<bool(const std::string&)>;
void AddPrintLayoutReaders(std::vector<PrintConfigValueReader>& values, int32_t widthBase);
// Reads path: its white-space separated tokens and the line of each (lines,
// 1 the first), or false when it cannot be read. A first token that does
// not begin with keyword shows "Invalid Print Configuration File" and also
// gives false; a file that is there but is refused, empty or holds what no
// configuration holds (a control byte ...) is said, once, with why.
bool ReadPrintConfigTokens(const std::string& path, std::string_view keyword, std::vector<std::string>& tokens,
                           std::vector<int32_t>& lines);
// Gives every token after the keyword to its reader until one refuses (that
// token's line of path is said, once), then holds the font height to the
// page layout's range.
void ApplyPrintConfigValues(const std::vector<PrintConfigValueReader>& values, const std::vector<std::string>& tokens,
                            const std::string& path, const std::vector<int32_t>& lines);
// Writes text through a temporary file; nothing when it cannot be created.
// false when it was not written.
bool WritePrintConfigText(const std::string& path, const std::string& text);

// A text as one token of a configuration file, and back.
std::string ConfigTextToken(std::string_view text);
std::string ConfigTextFromToken(std::string_view token);

}  // namespace kv
