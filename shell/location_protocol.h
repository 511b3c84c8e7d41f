// How the program and other programs reach each other: local stream sockets
// in one private folder of the user, carrying size-prefixed messages.
//
// Every message is a 4-byte little-endian payload size followed by the
// payload. A connection to the server socket "KorvaneII Server" carries one
// request and gets one answer:
//   64 bytes              a LocationRecord: show that location; answer int32 1,
//                         or 0 when refused
//   1 byte 'F'            "lrs.txt" in the temp folder is ready; answer int32 0
//   1 byte 'R'            TestRead; answer the 44-byte LrsRecord
//   45 bytes 'C' + record TestCall with the 44-byte LrsRecord; answer int32,
//                         the record found or -1
// Any other payload is refused (answer int32 0) and changes nothing. A
// connection sends its whole request within kRequestTimeoutMs of its own or
// is closed unanswered; the server reads every connection as its bytes
// arrive, so a client that stalls part-way delays no other. A
// following program listens on "KorvaneII Caller" and gets one 64-byte
// LocationRecord per connection after every image display; a program that
// named an answer socket in "lrs.txt" gets the 12-byte answer message (int32
// 1098, 1, 1) there after "lrs_ret.txt" was written.
//
// Header-only and free of Qt, so the location library and the command-line
// client share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

namespace kv::location_protocol {

inline constexpr const char* kServerSocketName = "KorvaneII Server";
inline constexpr const char* kCallerSocketName = "KorvaneII Caller";

inline constexpr size_t kSizeBytes = 4;
// No request is longer; a message announcing more is refused unread.
inline constexpr size_t kMaxRequestPayload = 64;
// No answer is longer.
inline constexpr size_t kMaxAnswerPayload = 64;

// The time a connection has to send its whole request, in milliseconds.
inline constexpr int kRequestTimeoutMs = 2000;

inline constexpr uint8_t kRequestFileReady = 'F';
inline constexpr uint8_t kReadRequest = 'R';
inline constexpr uint8_t kCallRequest = 'C';
inline constexpr size_t kCallPayloadSize = 45;

inline constexpr int32_t kLrsAnswerMessage = 1098;
inline constexpr size_t kLrsAnswerSize = 12;

// Longest socket name a request may give, and the room of a socket path.
inline constexpr size_t kMaxSocketName = 64;
inline constexpr size_t kMaxSocketPath = sizeof(sockaddr_un{}.sun_path) - 1;

// A folder that only this user can enter: a real directory (not a link),
// owned by the user, with no rights for group or others.
inline bool IsPrivateFolder(const std::string& path, bool allowLink) {
  struct stat st {};
  int r = allowLink ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
  if (r != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

// The folder of the sockets, ending in "/": XDG_RUNTIME_DIR when it is set
// and private, else "korvane-<uid>" in /tmp, created private. Empty when
// neither can be had (another user's folder, wrong rights).
inline std::string SocketFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') {
    std::string folder(runtime);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (IsPrivateFolder(folder, true)) return folder + "/";
  }
  std::string folder = "/tmp/korvane-" + std::to_string(unsigned(::geteuid()));
  ::mkdir(folder.c_str(), 0700);  // an existing folder is checked below
  if (IsPrivateFolder(folder, false)) return folder + "/";
  return "";
}

// A socket name that stays inside the folder: 1 to 64 printable bytes,
// no "/", not "." or "..".
inline bool IsSafeSocketName(std::string_view name) {
  if (name.empty() || name.size() > kMaxSocketName) return false;
  if (name == "." || name == "..") return false;
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127 || c == '/') return false;
  }
  return true;
}

// The path of a named socket, or empty when the name is unsafe, there is no
// private folder or the path does not fit a socket address.
inline std::string SocketPath(std::string_view name) {
  if (!IsSafeSocketName(name)) return "";
  std::string folder = SocketFolder();
  if (folder.empty()) return "";
  std::string path = folder + std::string(name);
  if (path.size() > kMaxSocketPath) return "";
  return path;
}

}  // namespace kv::location_protocol
