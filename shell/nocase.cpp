/*
 * Compares ASCII text without regard to case and answers 0 for a match: one test slides a needle
 * along a haystack, the other compares two whole texts.
 */
#include "shell/nocase.h"

#include "platform/text.h"

namespace kv {

int ContainsNoCase(std::string_view needle, std::string_view haystack, int n) {
  if (n <= 0) return 1;
  // The first test keeps the unsigned subtraction from wrapping. With n 2, "ab" in "xAB" fails at
  // 0 and matches at 1.
  for (size_t p = 0; p <= haystack.size() && needle.size() <= haystack.size() - p; ++p) {
    std::string_view rest = haystack.substr(p);
    bool equal = true;
    for (size_t i = 0; i < size_t(n); ++i) {
      bool needleEnd = i >= needle.size();
      bool restEnd = i >= rest.size();
      if (needleEnd && restEnd) break;  // both texts end here
      if (needleEnd != restEnd || ToUpperAscii(needle[i]) != ToUpperAscii(rest[i])) {
        equal = false;
        break;
      }
    }
    if (equal) return 0;
  }
  return 1;
}

int EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.empty() || b.empty() || a.size() != b.size()) return 1;
  return EqualsIgnoreCaseAscii(a, b) ? 0 : 1;
}

}  // namespace kv
