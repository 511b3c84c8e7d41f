// Copying a file without ever replacing another, and replacing one whole.
#pragma once

#include <string>

namespace kv {

// Copies a file to a new file, never over an existing one: 0 copied, else
// the system's error number (EEXIST when the target exists; the target is
// then untouched). The source name is resolved with FindPathNoCase; a copy
// that fails part way is removed.
int CopyFileNoReplace(const std::string& from, const std::string& to);

// Copies a file over the target: the copy is written beside it and put in
// its place only when it is whole, so a failed copy leaves the old target
// as it was. A read-only target is refused (EACCES). 0 copied, else the
// system's error number. The source name is resolved with FindPathNoCase.
int CopyFileReplace(const std::string& from, const std::string& to);

}  // namespace kv
