// The batch run's state and its log, which every subsystem writes to while a
// batch runs (the request and the run itself are the program's, app/batch).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

extern int32_t BatchState;  // 0 no batch, 1 loading and raw processing, 2 reports and severity

inline constexpr const char* kBatchRequestName = "c:\\batch.kvr";
inline constexpr const char* kBatchLogName = "c:\\batch.rep";
// The request and the log through the drive map.
std::string BatchRequestPath();
std::string BatchLogPath();
// Adds a line (CR LF) to the batch log.
void AppendBatchLog(std::string_view line);

}  // namespace kv
