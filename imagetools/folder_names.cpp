#include "imagetools/folder_names.h"

#include "platform/text.h"

#include <dirent.h>

namespace kv {

namespace {
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = ToLowerAscii(c);
  return out;
}
}  // namespace

bool FolderNames::Load(const std::string& folder) {
  names_.clear();
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return false;
  while (dirent* e = ::readdir(dir)) {
    const std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    // The lower-case spelling, the one the program writes, wins over another
    // entry that differs from it only in case.
    std::string key = Lower(name);
    auto [it, added] = names_.try_emplace(std::move(key), name);
    if (!added && it->first == name) it->second = std::string(name);
  }
  ::closedir(dir);
  return true;
}

const std::string* FolderNames::Find(std::string_view name) const {
  auto it = names_.find(Lower(name));
  return it == names_.end() ? nullptr : &it->second;
}

}  // namespace kv
