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
// Starts the batch log empty. A log that cannot be created is said on
// standard error and makes the run's exit code kExitBatchErrors.
void StartBatchLog();
// Adds a line (CR LF) to the batch log; a line that cannot be written is
// said on standard error (once) and counts as an error of the run.
void AppendBatchLog(std::string_view line);
// An error line the run wrote into another of its problem files (the error
// log "Errors.txt", "Files.err"): while a batch runs it counts for the
// exit code as an error line of the batch log does.
void NoteBatchErrorLine();

// The program's exit code after a run with a request file in place: 0 when
// the batch ran and wrote no error line, kExitBatchErrors when an error line
// was written during the run (into the batch log, the error log or
// "Files.err") or the batch log could not be written, kExitRequestRefused when the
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
