/*
 * Carries out a few main window commands by number and tells the caller whether the number was one
 * of them; true means recognised, even when a disabled job does nothing.
 */
#include "app/tool_commands.h"

#include "app/main_window.h"
#include "app/server_window.h"
#include "maps/services.h"
#include "platform/timers.h"
#include "sensors/services.h"
#include "setdata/services.h"
#include "shell/build_switches.h"
#include "shell/hooks.h"
#include "shell/settings.h"
#include "viewer/display_set.h"
#include "viewer/services.h"

namespace kv {

int32_t DisplaySetCommandCalls = 0;

bool ToolCommand(int id) {
  switch (id) {
    case 40281:
      ToggleServerWindow();
      ShowMainStatus(ServerWindowShown == 1 ? "Location server window shown" : "Location server window hidden");
      return true;
    case 40263:
      // The count rises before the test: call 349999 still enters the display set, call 350000 is
      // the first to kill the timer.
      if (++DisplaySetCommandCalls >= kDisplaySetCallLimit) KillTimer(MainWindowHandle, kDisplaySetTimer);
      else EnterDisplaySet();
      return true;
    case 40352:
      SavePosition();
      CreateFaultingRawFile();
      RestorePosition();
      return true;
    case 40336:
      if (IsImageGpsFilesEnabled() == 1) WriteImageGpsFiles();
      return true;
    case 40116: ShowVtrSyncOffsetDialog(); return true;
    default: return false;
  }
}

}  // namespace kv
