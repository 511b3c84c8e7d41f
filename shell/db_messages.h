// How the loaders and writers of text tables report, and the second line of
// the question dialogs.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

extern int32_t DbErrorLevel;    // 0 ok, 1 error, 2 cannot open
extern std::string DbErrorText;  // the last loader message; first line of the question dialogs
extern std::string DialogLine2;  // second line of the question dialogs

}  // namespace kv
