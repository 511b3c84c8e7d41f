// The agency profile: a build-time text that selects agency-specific
// behaviour, and the program version shown with it.
#pragma once

#include "shell/nocase.h"

#include <string_view>

namespace kv {

inline constexpr std::string_view AgencyProfile = "Quenmark DOT";
inline constexpr std::string_view ProgramVersion = "9.87";

// True when the profile contains the word (ignoring case): the test of every
// agency variant.
inline bool AgencyProfileHas(std::string_view word) {
  return ContainsNoCase(word, AgencyProfile, int(word.size())) == 0;
}

}  // namespace kv
