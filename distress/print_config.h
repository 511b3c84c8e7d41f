// The distress list's print configuration file (".cf6"): the delimiter
// settings, the printer page layout, and the list's marked columns, widths
// and titles.
//
// One line of tokens, each followed by one blank: "printcfgdist22", the
// delimiter code, Leading, Trailing, Return Chr, Newline Chr, the font
// height, the column-titles flag, the line-number flag, the four margins
// and the start page, title and foot, the 22 marked columns, their count,
// the 22 widths each plus 48 and the 22 titles. Texts are one token: "*"
// when empty, every character of code 32 or less written as "*". An older
// file ("printcfgdist") holds lists of 20.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

inline constexpr const char* kDistressPrintConfigKeyword = "printcfgdist22";
inline constexpr const char* kOldDistressPrintConfigKeyword = "printcfgdist";

// The file last chosen and whether one was read (also after a file with
// another keyword was refused).
extern std::string DistressPrintConfigName;
extern int32_t DistressPrintConfigLoaded;

// The file's text for the settings as they stand.
std::string DistressPrintConfigText();

}  // namespace kv
