// The batch run's state and its log, which every subsystem writes to while a
// batch runs (the request and the run itself are the program's, app/batch).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

extern int32_t BatchState;  // 0 no batch, 1 loading and raw processing, 2 reports and severity
// The first and last set of the batch request; the processing skips the
// sets outside, and every set when the last is 0.
extern int32_t BatchStartSet;
extern int32_t BatchEndSet;

inline constexpr const char* kBatchRequestName = "c:\\batch.kvr";
inline constexpr const char* kBatchLogName = "c:\\batch.rep";
// The request and the log through the drive map.
std::string BatchRequestPath();
std::string BatchLogPath();
// Adds a line (CR LF) to the batch log.
void AppendBatchLog(std::string_view line);

// The program's exit code after a run with a request file in place: 0 when
// the batch ran and its log holds no error line, kExitBatchErrors when an
// error line was written during the run, kExitRequestRefused when the
// request was not run (a wrong first word, a name outside the data folder,
// no records, no processing configuration). A run without a request file
// ends with 0, one that could not start with kExitCannotStart.
inline constexpr int kExitBatchErrors = 1;
inline constexpr int kExitRequestRefused = 2;
inline constexpr int kExitCannotStart = 3;
// A request file was found in this run.
void NoteBatchRequestFound();
bool BatchRequestFound();
// The request found was not run.
void NoteBatchRequestRefused();
int BatchExitCode();

}  // namespace kv
