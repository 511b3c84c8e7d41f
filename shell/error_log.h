// The error log "Errors.txt" in the data folder. Commands that may meet many
// problems start it, the jobs in between add one line per problem, and the
// command warns at its end; the previous log is kept as "Errors.BAK".
#pragma once

#include <cstdint>
#include <string_view>

namespace kv {

extern int32_t ErrorLogCount;  // lines added since the log was last started

int StartErrorLog();
int AppendErrorLog(std::string_view line);
int ShowErrorLogWarning();

}  // namespace kv
