// The start of the sign mapping: timer 31 on the map window.
#include "maps/map_window.h"
#include "maps/services.h"

#include "platform/timers.h"
#include "shell/hooks.h"

namespace kv {

int StartSignMapping() {
  if (!MapWindow.window || !TimerProcPointer) return 1;
  return StartTimer(MapWindow.window, 31, 10, TimerProcPointer) ? 0 : 1;
}

}  // namespace kv
