/*
 * Refuses an empty path, then leaves the write to WriteTransientFile.
 */
#include "crack/crack_files.h"

#include "platform/transient_file.h"

namespace kv {

bool WriteCrackTextFile(const std::string& path, const std::string& text) {
  return !path.empty() && WriteTransientFile(path, text);
}

}  // namespace kv
