// The one way sensor processing tells the operator about a problem.
#pragma once

#include <string_view>

namespace kv {

// Outside a batch request (BatchState 0) a message box with an empty
// caption over the main window; during a batch request never a box: the
// line goes to the error log "Errors.txt" and to the batch log
// "c:\batch.rep". Returns 0.
int ReportSensorProblem(std::string_view text);

}  // namespace kv
