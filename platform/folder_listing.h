// The listings of folders that FindPathNoCase keeps (platform/files.h): a
// name not there under its exact spelling is looked up in a listing of its
// folder from an earlier look, read again when the folder's change stamps
// have moved, so every lookup sees what other programs put there.
#pragma once

#include <string>

namespace kv {

// Forgets the kept listing of the folder that holds path: the program's own
// writes, renames, copies and removals call it once they are done.
void NoteFolderChanged(const std::string& path);

}  // namespace kv
