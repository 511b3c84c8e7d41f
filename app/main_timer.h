// The one timer procedure of the program. Every timer of every subsystem is
// started with it; the timer id alone decides what a tick does.
#pragma once

#include "platform/timers.h"

namespace kv {

void MainTimerProc(TimerOwner owner, int id);

// Starts (or re-arms) a timer with MainTimerProc. While the platform refuses
// it, asks "Too many clocks or timers!" with Retry and Cancel; false when
// the user cancelled.
bool StartTimerOrAsk(TimerOwner owner, int id, int intervalMs);

}  // namespace kv
