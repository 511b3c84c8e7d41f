// Copying a file without ever replacing another.
#pragma once

#include <string>

namespace kv {

// Copies a file to a new file, never over an existing one: 0 copied, else
// the system's error number (EEXIST when the target exists; the target is
// then untouched). The source name is resolved with FindPathNoCase; a copy
// that fails part way is removed.
int CopyFileNoReplace(const std::string& from, const std::string& to);

}  // namespace kv
