// The listings of folders that FindPathNoCase keeps (platform/files.h): a
// name not there under its exact spelling is looked up in a listing of its
// folder from an earlier look, read again when the folder's change stamps
// have moved, so every lookup sees what other programs put there.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

// The folders read for their listings so far (for tests and benchmarks).
extern int64_t FolderListingReads;

// Forgets the kept listing of the folder that holds path.
void NoteFolderChanged(const std::string& path);

// The program's own change of one name of a folder (a file made, written,
// renamed or removed there): made just before the change, it notes
// whether the folder's kept listing is up to date; at its end the listing
// takes the name as it now is (there or not) and the folder's new stamps,
// so that writing into a large folder does not make the next lookup read
// it again. A listing that was not up to date, or whose entries of that
// name cannot be told from the name alone (others of another case), is
// forgotten, as NoteFolderChanged does.
class OwnFolderChange {
 public:
  explicit OwnFolderChange(std::string path);
  ~OwnFolderChange();
  OwnFolderChange(const OwnFolderChange&) = delete;
  OwnFolderChange& operator=(const OwnFolderChange&) = delete;
  // The name changed, when it was known only once the change was made (a
  // made temporary's); in the same folder.
  void Named(std::string path) { path_ = std::move(path); }

 private:
  std::string path_;
  bool current_ = false;
};

}  // namespace kv
