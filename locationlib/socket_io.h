// Blocking local-socket helpers of the location library and its client:
// size-prefixed messages (shell/location_protocol.h) with time-outs.
#pragma once

#include "shell/location_protocol.h"
#include "platform/binary.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace kv::location_io {

namespace lp = location_protocol;

// An open socket closed at the end of its scope.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { if (fd_ >= 0) ::close(fd_); }
  // A copy would close the same descriptor twice, and by then its number may belong to another
  // file.
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_;
};

// The path is copied without its NUL; the zeroed rest of sun_path ends it. On false addr is left
// untouched.
inline bool FillAddress(const std::string& path, sockaddr_un& addr) {
  if (path.empty() || path.size() > lp::kMaxSocketPath) return false;
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.data(), path.size());
  return true;
}

// Connects to a socket path; -1 with errno on failure.
inline int ConnectTo(const std::string& path) {
  sockaddr_un addr;
  if (!FillAddress(path, addr)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    // close may change errno, and the caller needs the reason connect gave.
    int e = errno;
    ::close(fd);
    errno = e;
    return -1;
  }
  return fd;
}

// Waits until fd can be read, at most timeoutMs (-1 for ever).
inline bool WaitReadable(int fd, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  for (;;) {
    int r = ::poll(&p, 1, timeoutMs);
    // Also true when the peer hung up or the socket failed; the call that then uses the socket
    // reports it.
    if (r > 0) return true;
    if (r == 0) {
      errno = ETIMEDOUT;
      return false;
    }
    // A signal starts the full timeoutMs again.
    if (errno != EINTR) return false;
  }
}

inline bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    // send may take only part, hence the loop. MSG_NOSIGNAL turns a closed peer into EPIPE;
    // otherwise SIGPIPE would by default end the program using the library.
    ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= size_t(n);
  }
  return true;
}

// timeoutMs bounds each wait, not the whole read: with 2000, a sender giving one byte a second
// does not time out.
inline bool ReadAll(int fd, uint8_t* data, size_t size, int timeoutMs) {
  while (size > 0) {
    if (!WaitReadable(fd, timeoutMs)) return false;
    ssize_t n = ::recv(fd, data, size, 0);
    if (n < 0 && errno == EINTR) continue;
    // recv returns 0 at the end of the stream and leaves errno alone, so a reason is set for
    // callers that print it.
    if (n == 0) errno = ECONNRESET;
    if (n <= 0) return false;
    data += n;
    size -= size_t(n);
  }
  return true;
}

inline bool SendMessage(int fd, const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> bytes(lp::kSizeBytes + payload.size());
  le::PutU32(bytes.data(), 0, uint32_t(payload.size()));
  if (!payload.empty()) std::memcpy(bytes.data() + lp::kSizeBytes, payload.data(), payload.size());
  return WriteAll(fd, bytes.data(), bytes.size());
}

// Reads one message of at most maxSize bytes.
inline bool ReceiveMessage(int fd, std::vector<uint8_t>& payload, size_t maxSize, int timeoutMs) {
  uint8_t size[lp::kSizeBytes];
  if (!ReadAll(fd, size, sizeof size, timeoutMs)) return false;
  uint32_t n = le::GetU32(size, 0);
  // Tested before the buffer is made, so a wrong size cannot ask for up to 4 GiB; payload keeps
  // its old content.
  if (n > maxSize) {
    errno = EMSGSIZE;
    return false;
  }
  payload.assign(n, 0);
  return n == 0 || ReadAll(fd, payload.data(), n, timeoutMs);
}

// One request to the program's server socket and its answer.
inline bool AskServer(const std::vector<uint8_t>& request, std::vector<uint8_t>& answer, int timeoutMs) {
  std::string path = lp::SocketPath(lp::kServerSocketName);
  if (path.empty()) {
    errno = EACCES;
    return false;
  }
  // Each request has its own connection, closed on return.
  Fd fd(ConnectTo(path));
  if (!fd.ok()) return false;
  if (!SendMessage(fd.get(), request)) return false;
  return ReceiveMessage(fd.get(), answer, lp::kMaxAnswerPayload, timeoutMs);
}

}  // namespace kv::location_io
