// Timers, started and killed by (owner, id).
//
// Every tick goes to the procedure the timer was started with. Starting an
// id that runs already replaces its interval. Ticks keep arriving while a
// modal dialog or message box runs its own loop. For tests the service can
// be told to refuse the next starts, and ticks can be fired by hand.
#pragma once

#include <utility>
#include <vector>

namespace kv {

using TimerOwner = const void*;
using TimerProc = void (*)(TimerOwner owner, int id);

// False when the platform refused the timer.
bool StartTimer(TimerOwner owner, int id, int intervalMs, TimerProc proc);
void KillTimer(TimerOwner owner, int id);
bool TimerRunning(TimerOwner owner, int id);
int TimerInterval(TimerOwner owner, int id);  // -1 when not running
std::vector<std::pair<TimerOwner, int>> RunningTimers();
void KillAllTimers();

// Test double: the next `count` calls of StartTimer are refused.
void RefuseTimerStarts(int count);
// Calls the procedure of a running timer once, at once; false when the
// timer is not running.
bool FireTimer(TimerOwner owner, int id);

}  // namespace kv
