// The names in one folder, found ignoring ASCII case: a folder is read once
// and then asked about many names, instead of one open attempt per name.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace kv {

class FolderNames {
 public:
  // Reads the folder's entries; false (and no names) when it cannot be read.
  bool Load(const std::string& folder);
  void Clear() { names_.clear(); }
  // The entry's name as it stands on disk, or nullptr when the folder has no
  // entry of that name in any case.
  const std::string* Find(std::string_view name) const;
  bool empty() const { return names_.empty(); }

 private:
  std::unordered_map<std::string, std::string> names_;  // lower case -> as on disk
};

}  // namespace kv
