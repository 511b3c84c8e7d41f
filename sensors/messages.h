// The one way sensor processing tells the operator about a problem.
#pragma once

#include <string_view>

namespace kv {

// Outside a batch request (BatchState 0) a message box with an empty
// caption over the main window; during a batch request never a box: the
// line goes to the error log "Errors.txt" and to the batch log
// "c:\batch.rep". Returns 0.
int ReportSensorProblem(std::string_view text);

// The progress window of the computations of one raw file. Each computation
// writes its lines through ShowComputationProgress and ends with
// EndComputationProgress, which outside a ComputationProgressScope is
// CloseProgress. While a scope lives (the driver opens one around the
// computations of each raw file) the end of a computation only blanks the
// window's lines, as a new window has them, and the next computation
// writes into the same window instead of a new one; the window is closed
// when the scope ends, or before a message box that a computation shows
// between its end and the next one's first line.
void ShowComputationProgress(std::string_view line);
void ShowComputationProgress(std::string_view line, std::string_view line2);
void EndComputationProgress();
class ComputationProgressScope {
 public:
  ComputationProgressScope();
  ~ComputationProgressScope();
  ComputationProgressScope(const ComputationProgressScope&) = delete;
  ComputationProgressScope& operator=(const ComputationProgressScope&) = delete;
};

}  // namespace kv
