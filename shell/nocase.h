// The two case-insensitive text tests of the program. Both return 0 on a
// match and 1 otherwise. Case is folded for ASCII letters only.
#pragma once

#include <string_view>

namespace kv {

// 0 when the needle occurs in the haystack at a position from which the
// whole needle fits into the rest of the haystack, comparing only the
// needle's first n characters (and stopping where both texts end). With n
// the needle's length this is a case-insensitive "contains"; a configuration
// reader calls it with the file's token as needle, the keyword as haystack
// and n the keyword's length.
int ContainsNoCase(std::string_view needle, std::string_view haystack, int n);

// 0 when both texts are non-empty, of one length and equal ignoring case.
int EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace kv
