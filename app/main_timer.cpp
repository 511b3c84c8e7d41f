#include "app/main_timer.h"

#include "app/main_window.h"
#include "platform/message_box.h"

namespace kv {

void MainTimerProc(TimerOwner owner, int id) {
  switch (id) {
    case 2:
    case 3:
    case 11:
      // Nothing starts these in this edition; a stray tick only stops them.
      KillTimer(owner, id);
      break;
    default:
      break;
  }
}

bool StartTimerOrAsk(TimerOwner owner, int id, int intervalMs) {
  while (!StartTimer(owner, id, intervalMs, MainTimerProc)) {
    if (ShowMessage(MainWindowHandle, "Too many clocks or timers!", "", MsgButtons::RetryCancel,
                    MsgIcon::Exclamation) != kIdRetry)
      return false;
  }
  return true;
}

}  // namespace kv
