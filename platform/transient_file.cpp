#include "platform/transient_file.h"

#include "platform/files.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace kv {

bool WriteTransientFile(const std::string& path, std::string_view text) {
  const std::string target = FindPathNoCase(path);
  const std::string temp = target + ".kvtmp";
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return false;
  bool good = text.empty() || std::fwrite(text.data(), 1, text.size(), f) == text.size();
  good = std::fflush(f) == 0 && !std::ferror(f) && good;
  good = std::fclose(f) == 0 && good;
  if (!good) {
    ::unlink(temp.c_str());
    return false;
  }
  // An exchange with the old file puts the new one in place in one step;
  // a rename over an existing file would also do, but makes ext4 start
  // writing the new file out before it returns (about a millisecond a
  // picture). Where there is no old file, or the file system cannot
  // exchange, the rename it is.
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
    ::unlink(temp.c_str());  // now the old text
    return true;
  }
  if (std::rename(temp.c_str(), target.c_str()) == 0) return true;
  ::unlink(temp.c_str());
  return false;
}

}  // namespace kv
