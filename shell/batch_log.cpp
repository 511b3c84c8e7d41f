#include "shell/batch_log.h"

#include "platform/files.h"

#include <cstdio>

namespace kv {

int32_t BatchState = 0;

std::string BatchRequestPath() { return NativePath(kBatchRequestName); }
std::string BatchLogPath() { return NativePath(kBatchLogName); }

void AppendBatchLog(std::string_view line) {
  FILE* f = OpenFile(BatchLogPath(), "aa");
  if (!f) return;
  std::fwrite(line.data(), 1, line.size(), f);
  std::fputs("\r\n", f);
  std::fclose(f);
}

}  // namespace kv
