// Holding the progress window open (shell/status_window.h) across the
// steps of a job that runs other jobs' pieces one timer tick at a time.
#pragma once

#include <cstdint>

namespace kv {

// 1 while such a job keeps the window open from one step to the next:
// CloseProgress then leaves it open, so that it is painted between the
// steps. The job clears it and closes the window at its end.
extern int32_t ProgressHeld;

}  // namespace kv
