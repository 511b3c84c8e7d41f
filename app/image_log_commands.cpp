/*
 * Writes the index of RebuildSet for 40351 only when AskSetNumber returns 0; other ids go to
 * ImageLogRebuildCommand.
 */
#include "app/image_log_commands.h"

#include "imagetools/enter_set_dialog.h"
#include "imagetools/log_rebuild.h"
#include "setdata/services.h"
#include "shell/hooks.h"

namespace kv {

bool ImageLogCommand(int id) {
  if (id == 40351) {
    if (AskSetNumber(MainWindowHandle, CurrentRecordSet()) == 0) WritePrftIndexFile(RebuildSet);
    return true;
  }
  return ImageLogRebuildCommand(id);
}

}  // namespace kv
