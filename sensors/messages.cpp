#include "sensors/messages.h"

#include "platform/message_box.h"
#include "shell/batch_log.h"
#include "shell/error_log.h"
#include "shell/hooks.h"
#include "shell/status_window.h"

namespace kv {

namespace {

int ProgressScopeDepth = 0;
// A computation has ended inside a scope and the window waits, blank, for
// the next one.
bool ProgressEnded = false;

void CloseEndedProgress() {
  if (!ProgressEnded) return;
  ProgressEnded = false;
  CloseProgress();
}

}  // namespace

int ReportSensorProblem(std::string_view text) {
  if (BatchState != 0) {
    AppendErrorLog(text);
    AppendBatchLog(text);
    return 0;
  }
  CloseEndedProgress();
  ShowMessage(MainWindowHandle, text);
  return 0;
}

void ShowComputationProgress(std::string_view line) {
  ProgressEnded = false;
  ShowProgress(line);
}

void ShowComputationProgress(std::string_view line, std::string_view line2) {
  ProgressEnded = false;
  ShowProgress(line, line2);
}

void EndComputationProgress() {
  if (ProgressScopeDepth == 0 || StatusWindowOpen != 1 || StatusWindow == nullptr) {
    ProgressEnded = false;
    CloseProgress();
    return;
  }
  // The lines of a window just opened (its first line as its procedure
  // sets it).
  StatusWindow->SetText(1490, "  ");
  StatusWindow->SetText(1644, "");
  ProgressEnded = true;
}

ComputationProgressScope::ComputationProgressScope() { ++ProgressScopeDepth; }

ComputationProgressScope::~ComputationProgressScope() {
  if (--ProgressScopeDepth == 0) CloseEndedProgress();
}

}  // namespace kv
