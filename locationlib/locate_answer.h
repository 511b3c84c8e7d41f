// The answer file "lrs_ret.txt" that the program writes for a location
// request, as the command-line client reads it back.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <string>

namespace kvlocate {

// The answer's text: at most `most` bytes of the file, read only when it is
// a regular file (a FIFO or a device in its place is no answer and never
// holds the client up); "" when there is none.
inline std::string ReadLocateAnswer(const std::string& path, size_t most = 512) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {};
  std::string text;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    text.resize(most);
    size_t have = 0;
    while (have < most) {
      const ssize_t n = ::read(fd, text.data() + have, most - have);
      if (n <= 0) break;
      have += size_t(n);
    }
    text.resize(have);
  }
  ::close(fd);
  return text;
}

}  // namespace kvlocate
