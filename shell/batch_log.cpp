#include "shell/batch_log.h"

#include "platform/files.h"

#include <cstdio>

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
}  // namespace

void AppendBatchLog(std::string_view line) {
  if (line.substr(0, 5) == "ERROR") g_errorLogged = true;
  FILE* f = OpenFile(BatchLogPath(), "aa");
  if (!f) return;
  std::fwrite(line.data(), 1, line.size(), f);
  std::fputs("\r\n", f);
  std::fclose(f);
}

void NoteBatchRequestFound() { g_requestFound = true; }
bool BatchRequestFound() { return g_requestFound; }
void NoteBatchRequestRefused() { g_requestRefused = true; }

int BatchExitCode() {
  if (!g_requestFound) return 0;
  if (g_requestRefused) return kExitRequestRefused;
  return g_errorLogged ? kExitBatchErrors : 0;
}

}  // namespace kv
