// Hand-over files: a short text another program reads at once (an answer
// written after every picture shown) and that nothing needs after a power
// cut. It is written beside its target and put in place in one step, so
// its reader finds the old text or the new one, whole; unlike a save
// (SafeFileWriter) it does not wait for the disk.
#pragma once

#include <string>
#include <string_view>

namespace kv {

// Writes text as the file path (found whatever its case): true when the
// file now holds it. A file at path that holds exactly text already is
// left as it is. On failure the old file stays and no temporary is left.
bool WriteTransientFile(const std::string& path, std::string_view text);

}  // namespace kv
