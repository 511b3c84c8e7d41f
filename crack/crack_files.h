// The text files a crack run leaves beside each line-scan picture.
#pragma once

#include <string>

namespace kv {

// Their lines end in CR LF, as the survey machines write text files.
inline constexpr const char* kCrackLineEnd = "\r\n";

// Writes text as the file at path (found whatever its case) through a
// temporary beside it, put in place in one step; false, and the old file
// left, when it cannot. It does not wait for the disk: a run writes five of
// these for every picture and a second run makes them again.
bool WriteCrackTextFile(const std::string& path, const std::string& text);

}  // namespace kv
