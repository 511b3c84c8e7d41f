#include "platform/file_copy.h"

#include "platform/files.h"
#include "platform/folder_listing.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {

namespace {

// Opens the source for reading: the descriptor, or -errno. Only a regular
// file is copied.
int OpenSource(const std::string& from) {
  const std::string source = FindPathNoCase(from);
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return -errno;
  struct stat st{};
  const int statError = ::fstat(in, &st) != 0 ? errno : (S_ISREG(st.st_mode) ? 0 : EISDIR);
  if (statError != 0) {
    ::close(in);
    return -statError;
  }
  return in;
}

// Copies what is left of in to out: 0, else the error number. The kernel
// copies it where it can; a file system that cannot goes through a buffer.
int CopyContents(int in, int out) {
  for (bool copied = false;;) {
    const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(1) << 30, 0);
    if (n == 0) return 0;
    if (n > 0) {
      copied = true;
      continue;
    }
    if (errno == EINTR) continue;
    const bool unsupported = errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP;
    if (copied || !unsupported) return errno;
    break;
  }
  thread_local std::array<char, 1 << 16> buffer;
  for (;;) {
    const ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n == 0) return 0;
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(out, buffer.data() + done, size_t(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      done += w;
    }
  }
}

// Copies in to out and closes both: 0, else the error number.
int CopyAndClose(int in, int out) {
  int error = CopyContents(in, out);
  if (::close(out) != 0 && error == 0) error = errno;
  ::close(in);
  return error;
}

// Copies the source into a file opened with the extra flags; a copy that
// fails part way is removed.
int CopyInto(const std::string& from, const std::string& to, int flags) {
  const int in = OpenSource(from);
  if (in < 0) return -in;
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0666);
  if (out < 0) {
    const int e = errno;
    ::close(in);
    return e;
  }
  const int error = CopyAndClose(in, out);
  if (error != 0) ::unlink(to.c_str());
  NoteFolderChanged(to);
  return error;
}

}  // namespace

// O_EXCL: the target is made here or not at all, so an existing file is
// never replaced, even by a copy racing this one.
int CopyFileNoReplace(const std::string& from, const std::string& to) { return CopyInto(from, to, O_EXCL); }

int CopyFileReplace(const std::string& from, const std::string& to) {
  if (IsReadOnlyFile(to)) return EACCES;
  const int in = OpenSource(from);
  if (in < 0) return -in;
  std::string temp;
  const int out = CreateTempBeside(to, temp);
  if (out < 0) {
    const int e = errno;
    ::close(in);
    return e;
  }
  int error = CopyAndClose(in, out);
  if (error == 0 && ::rename(temp.c_str(), to.c_str()) != 0) error = errno;
  if (error != 0) ::unlink(temp.c_str());
  NoteFolderChanged(to);
  return error;
}

}  // namespace kv
