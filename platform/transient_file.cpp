#include "platform/transient_file.h"

#include "platform/files.h"
#include "platform/folder_listing.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {

namespace {

// A new temporary file beside target holding text, every write checked:
// its name in temp; on failure none is left. The descriptor is used
// straight: the file is written once, in one piece, and a stream would add
// a buffer and a query of the file to size it for every answer.
bool WriteNewFile(const std::string& target, std::string_view text, std::string& temp) {
  const int fd = CreateTempBeside(target, temp);
  if (fd < 0) return false;
  bool good = true;
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n > 0) {
      done += size_t(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      good = false;
      break;
    }
  }
  good = ::close(fd) == 0 && good;
  if (!good) ::unlink(temp.c_str());
  return good;
}

// An exchange with the old file puts the new one in place in one step;
// a rename over an existing file would also do, but makes ext4 start
// writing the new file out before it returns (about a millisecond a
// picture). Where the file system cannot exchange, the rename it is.
bool ExchangeInPlace(const std::string& temp, const std::string& target) {
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
    if (::unlink(temp.c_str()) == 0) return true;  // now the old text
    // What stood there was no plain file (a folder): it goes back to its
    // name, and the new text is not put in its place.
    ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE);
    ::unlink(temp.c_str());
  }
  return false;
}

// Whether path names a plain file that holds exactly text. Opened without
// waiting, so a pipe put there is passed over, not waited on.
bool HoldsAlready(const std::string& path, std::string_view text) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == off_t(text.size());
  if (same) {
    // One byte more than the text is asked for: a file that grew meanwhile differs.
    std::string bytes(text.size() + 1, '\0');
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (n > 0) {
        done += size_t(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        break;
      }
    }
    same = done == text.size() && std::string_view(bytes.data(), done) == text;
  }
  ::close(fd);
  return same;
}

}  // namespace

bool WriteTransientFile(const std::string& path, std::string_view text) {
  // The answer is written after every picture shown and is mostly the one
  // already there: a file that holds it already is left as it is, which
  // reads the same and spares a new file and an exchange for every step.
  if (HoldsAlready(path, text)) return true;
  // The file is nearly always there under the name asked for: it is then
  // written and exchanged at once, and only an exchange that finds nothing
  // under that name looks for the file whatever its case.
  std::string temp;
  if (!WriteNewFile(path, text, temp)) {
    // The folder may be there under another case.
    const std::string target = FindPathNoCase(path);
    if (target == path || !WriteNewFile(target, text, temp)) return false;
  }
  bool exchanged;
  {
    const OwnFolderChange tempGoes(temp), targetStays(path);
    exchanged = ExchangeInPlace(temp, path);
  }
  if (exchanged) return true;
  const std::string target = FindPathNoCase(path);
  const OwnFolderChange tempGoes(temp), targetStays(target);
  const bool placed = (target != path && ExchangeInPlace(temp, target)) ||
                      // No old file (or no exchange on this file system): renamed into place.
                      std::rename(temp.c_str(), target.c_str()) == 0;
  if (!placed) ::unlink(temp.c_str());
  return placed;
}

}  // namespace kv
