// korvane_locate: asks the running Korvane to show a road location, and
// follows the locations it shows.
//
//   korvane_locate call DISTRICT COUNTY ROUTE DIRECTION MILEPOINT
//   korvane_locate read
//   korvane_locate send DISTRICT COUNTY ROAD DIRECTION MILEPOINT
//   korvane_locate file DISTRICT COUNTY ROUTE DIRECTION MILEPOINT TAG [SECONDS]
//   korvane_locate follow [COUNT]
#include "shell/location_records.h"
#include "locationlib/korvane_location.h"
#include "locationlib/locate_answer.h"
#include "locationlib/socket_io.h"

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

namespace lp = kv::location_protocol;
namespace io = kv::location_io;

volatile std::sig_atomic_t Stopped = 0;
void OnSignal(int) { Stopped = 1; }

int Usage() {
  std::fprintf(stderr,
               "usage: korvane_locate call DISTRICT COUNTY ROUTE DIRECTION MILEPOINT\n"
               "       korvane_locate read\n"
               "       korvane_locate send DISTRICT COUNTY ROAD DIRECTION MILEPOINT\n"
               "       korvane_locate file DISTRICT COUNTY ROUTE DIRECTION MILEPOINT TAG [SECONDS]\n"
               "       korvane_locate follow [COUNT]\n");
  return 2;
}

// Takes the whole text or nothing: "12x", "" and "2147483648" are refused and out keeps its value.
// errno is cleared first because strtol sets it on overflow but does not reset it.
bool ParseInt(const char* text, int32_t& out) {
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != 0 || v < INT32_MIN || v > INT32_MAX) return false;
  out = int32_t(v);
  return true;
}

// Unlike ParseInt it writes out even when it refuses the text. isfinite turns away "inf", "nan"
// and numbers too large for a double.
bool ParseReal(const char* text, double& out) {
  char* end = nullptr;
  out = std::strtod(text, &end);
  return end != text && *end == 0 && std::isfinite(out);
}

// The temp folder of the program: the first entry of TEMP, else TMPDIR, else /tmp.
std::string TempFolder() {
  std::string folder;
  if (const char* t = std::getenv("TEMP"); t && *t) {
    folder = t;
    folder = folder.substr(0, folder.find(';'));
  } else if (const char* d = std::getenv("TMPDIR"); d && *d) {
    folder = d;
  } else {
    folder = "/tmp";
  }
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// Must come straight after the failed call, before anything else can change errno.
void Unreachable() { std::fprintf(stderr, "korvane_locate: Korvane not reachable: %s\n", std::strerror(errno)); }

void PrintLocation(const kv::LocationRecord& r) {
  std::printf("%d,%d,%s,%c,%.3f\n", r.district, r.county, r.road.c_str(), r.direction ? r.direction : ' ',
              r.milepoint);
  // Into a pipe stdout is buffered in blocks; without the flush a reader of follow would see
  // locations late.
  std::fflush(stdout);
}

// Listens on a named socket of the socket folder; -1 when it cannot, or
// when another program already listens there.
int ListenOn(const std::string& name, std::string& path) {
  path = lp::SocketPath(name);
  if (path.empty()) {
    std::fprintf(stderr, "korvane_locate: no private socket folder\n");
    return -1;
  }
  // A socket file alone proves nothing; a connection that succeeds shows a live listener, whose
  // file must not be removed below.
  int probe = io::ConnectTo(path);
  if (probe >= 0) {
    ::close(probe);
    std::fprintf(stderr, "korvane_locate: another program listens on %s\n", path.c_str());
    return -1;
  }
  ::unlink(path.c_str());  // left behind by a listener that ended
  sockaddr_un addr;
  io::FillAddress(path, addr);
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // bind creates the socket file with the mode the umask leaves: 0777 without 0177 is 0600, the
  // owner alone. The umask belongs to the whole process, so the old one is put back at once.
  mode_t old = ::umask(0177);
  int bound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::umask(old);
  if (bound != 0 || ::listen(fd, 8) != 0) {
    std::fprintf(stderr, "korvane_locate: cannot listen on %s: %s\n", path.c_str(), std::strerror(errno));
    ::close(fd);
    return -1;
  }
  return fd;
}

// Takes the next message of at most maxSize bytes from a listening socket;
// false when the time ran out (timeoutMs, -1 for ever) or a signal came.
bool NextMessage(int listener, std::vector<uint8_t>& payload, size_t maxSize, int timeoutMs) {
  // Counts idle slices of 200 ms, not the time spent receiving: a timeoutMs of 500 ends after
  // three of them, at about 600 ms.
  int waited = 0;
  for (;;) {
    if (Stopped) return false;
    if (timeoutMs >= 0 && waited >= timeoutMs) return false;
    // WaitReadable goes on waiting after a signal, so the short slice is what brings control back
    // to the test of Stopped.
    if (!io::WaitReadable(listener, 200)) {
      if (errno != ETIMEDOUT) return false;
      waited += 200;
      continue;
    }
    io::Fd peer(::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC));
    if (!peer.ok()) continue;
    // A sender that breaks off, stalls or announces more than maxSize is dropped and the listening
    // goes on; peer closes at the end of each turn.
    if (io::ReceiveMessage(peer.get(), payload, maxSize, 2000)) return true;
  }
}

int Call(char** a) {
  LrsRecord r{};
  double milepoint = 0;
  if (!ParseInt(a[0], r.district) || !ParseInt(a[1], r.county) || !ParseReal(a[4], milepoint)) return Usage();
  // r starts zeroed and its last route byte is left alone, so a route cut to 23 characters still
  // ends in NUL.
  std::strncpy(r.route, a[2], sizeof r.route - 1);
  r.direction = a[3][0];
  r.milepoint = milepoint;
  int32_t found = TestCall(&r);
  // TestCall gives -1 for both cases; errno 0 marks the plain no-match, which is printed as -1
  // with status 1.
  if (found < 0 && errno != 0) {
    Unreachable();
    return 2;
  }
  std::printf("%d\n", found);
  return found >= 0 ? 0 : 1;
}

int Read() {
  LrsRecord r{};
  if (TestRead(&r) != 1) {
    Unreachable();
    return 2;
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(&r);
  kv::LrsRecord v = kv::ReadLrsRecord(bytes);
  std::printf("%d,%d,%s,%c,%.3f\n", v.district, v.county, v.route.c_str(), v.direction ? v.direction : ' ',
              v.milepoint);
  return 0;
}

int Send(char** a) {
  kv::LocationRecord r;
  if (!ParseInt(a[0], r.district) || !ParseInt(a[1], r.county) || !ParseReal(a[4], r.milepoint)) return Usage();
  r.road = a[2];
  r.direction = a[3][0];
  std::vector<uint8_t> record(kv::kLocationRecordSize), answer;
  kv::WriteLocationRecord(r, record.data());
  if (!io::AskServer(record, answer, 120000)) {
    Unreachable();
    return 2;
  }
  int32_t taken = answer.size() == 4 ? kv::le::GetI32(answer.data(), 0) : 0;
  std::printf("%d\n", taken);
  return taken == 1 ? 0 : 1;
}

// Asks through files: listens first, writes lrs.txt, tells the server, then waits for the message
// after which lrs_ret.txt is read. The request names the answer socket, so the listener has to
// stand before the request goes out.
int File(int argc, char** a) {
  int32_t district, county, tag;
  double milepoint;
  if (!ParseInt(a[0], district) || !ParseInt(a[1], county) || !ParseReal(a[4], milepoint) || !ParseInt(a[5], tag))
    return Usage();
  int32_t seconds = 30;
  if (argc > 6 && !ParseInt(a[6], seconds)) return Usage();
  // The request is one line of comma-separated fields; a comma or line end inside a field would
  // shift or split it.
  for (const char* t : {a[2], a[3]})
    if (std::strpbrk(t, ",\r\n")) {
      std::fprintf(stderr, "korvane_locate: a route or direction may not hold a comma or a line end\n");
      return 2;
    }
  std::string answerName = "korvane_locate." + std::to_string(::getpid()), answerPath;
  io::Fd listener(ListenOn(answerName, answerPath));
  if (!listener.ok()) return 2;
  // District 4, county 17, SR9, N, 12.5 and tag 7 give "4,17,SR9,N,12.500000,7,korvane_locate."
  // and the process id.
  std::string request = std::to_string(district) + "," + std::to_string(county) + "," + a[2] + "," + a[3] + ",";
  char number[64];
  std::snprintf(number, sizeof number, "%.6f", milepoint);
  request += std::string(number) + "," + std::to_string(tag) + "," + answerName + "\r\n";
  std::string folder = TempFolder();
  int result = 1;
  FILE* f = std::fopen((folder + "lrs.txt").c_str(), "wb");
  // fclose belongs to the test: it writes out what is still buffered, so a full disk may show only
  // there. The server is told afterwards.
  if (!f || std::fwrite(request.data(), 1, request.size(), f) != request.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "korvane_locate: cannot write %slrs.txt\n", folder.c_str());
    ::unlink(answerPath.c_str());
    return 2;
  }
  std::vector<uint8_t> answer;
  if (!io::AskServer({lp::kRequestFileReady}, answer, 120000)) {
    Unreachable();
    ::unlink(answerPath.c_str());
    return 2;
  }
  std::vector<uint8_t> message;
  while (NextMessage(listener.get(), message, lp::kLrsAnswerSize, seconds * 1000)) {
    if (message.size() == lp::kLrsAnswerSize && kv::le::GetI32(message.data(), 0) == lp::kLrsAnswerMessage) {
      const std::string text = kvlocate::ReadLocateAnswer(folder + "lrs_ret.txt");
      std::printf("%s\n", text.c_str());
      result = 0;
      break;
    }
  }
  if (result != 0) std::fprintf(stderr, "korvane_locate: no answer\n");
  ::unlink(answerPath.c_str());
  return result;
}

// A count of 0 follows without end. The socket name is fixed, so ListenOn turns a second follower
// away while the first runs.
int Follow(int argc, char** a) {
  int32_t count = 0;
  if (argc > 0 && (!ParseInt(a[0], count) || count < 0)) return Usage();
  std::string path;
  io::Fd listener(ListenOn(lp::kCallerSocketName, path));
  if (!listener.ok()) return 2;
  std::vector<uint8_t> message;
  int32_t seen = 0;
  while ((count == 0 || seen < count) && NextMessage(listener.get(), message, kv::kLocationRecordSize, -1)) {
    // Longer messages already failed in NextMessage; shorter ones are skipped here and do not
    // count towards COUNT.
    if (message.size() != kv::kLocationRecordSize) continue;
    PrintLocation(kv::ReadLocationRecord(message.data()));
    ++seen;
  }
  ::unlink(path.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // With the handler a signal no longer ends the process outright: NextMessage returns false, and
  // File and Follow still reach the unlink of their socket files.
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  if (argc < 2) return Usage();
  std::string verb = argv[1];
  char** a = argv + 2;
  int n = argc - 2;
  // The counts tested here let the commands index a directly: five arguments make a[4] the last.
  if (verb == "call" && n == 5) return Call(a);
  if (verb == "read" && n == 0) return Read();
  if (verb == "send" && n == 5) return Send(a);
  if (verb == "file" && (n == 6 || n == 7)) return File(n, a);
  if (verb == "follow" && n <= 1) return Follow(n, a);
  return Usage();
}
