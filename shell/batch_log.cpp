/*
 * Writes the batch log and turns what happened during the run into an exit code. Each append opens
 * and closes the file itself, so no handle is held between lines. Errors are gathered in flags
 * that nothing here clears, so an early failure still counts when the exit code is asked for at
 * the end.
 */
#include "shell/batch_log.h"

#include "platform/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kv {

int32_t BatchState = 0;
int32_t BatchStartSet = 0;
int32_t BatchEndSet = 0;

std::string BatchRequestPath() { return NativePath(kBatchRequestName); }
std::string BatchLogPath() { return NativePath(kBatchLogName); }

namespace {
bool g_requestFound = false;
bool g_requestRefused = false;
bool g_errorLogged = false;
bool g_logFailed = false;

// The first failure to write the log is said on standard error, with why.
void LogFailed(const char* what, int error) {
  if (!g_logFailed)
    std::fprintf(stderr, "korvane: cannot %s the batch log %s: %s\n", what, BatchLogPath().c_str(),
                 std::strerror(error));
  g_logFailed = true;
}
}  // namespace

void StartBatchLog() {
  errno = 0;
  FILE* log = OpenFile(BatchLogPath(), "wa");
  if (!log || std::fclose(log) != 0) LogFailed("create", errno ? errno : EIO);
}

void AppendBatchLog(std::string_view line) {
  if (line.substr(0, 5) == "ERROR") g_errorLogged = true;
  // Cleared so that an older error is not reported; EIO stands in when the failing call sets none.
  errno = 0;
  FILE* f = OpenFile(BatchLogPath(), "aa");
  if (!f) {
    LogFailed("write", errno ? errno : EIO);
    return;
  }
  bool written = std::fwrite(line.data(), 1, line.size(), f) == line.size();
  // The call stands before && so that the line end is still tried after a short write.
  written = std::fputs("\r\n", f) >= 0 && written;
  written = std::fclose(f) == 0 && written;
  if (!written) LogFailed("write", errno ? errno : EIO);
}

void NoteBatchErrorLine() {
  if (BatchState != 0) g_errorLogged = true;
}

void NoteBatchRequestFound() { g_requestFound = true; }
bool BatchRequestFound() { return g_requestFound; }
void NoteBatchRequestRefused() { g_requestRefused = true; }

int BatchExitCode() {
  if (!g_requestFound) return 0;
  // A refusal outranks logged errors: with both, the code is 2, not 1.
  if (g_requestRefused) return kExitRequestRefused;
  return g_errorLogged || g_logFailed ? kExitBatchErrors : 0;
}

}  // namespace kv
