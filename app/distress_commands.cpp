#include "app/distress_commands.h"

#include "app/main_window.h"
#include "app/record_list.h"
#include "distress/services.h"
#include "platform/message_box.h"
#include "roaddb/config_dialogs.h"

namespace kv {

bool DistressCommand(int id) {
  WindowHandle w = MainWindowHandle;
  switch (id) {
    case 40131:  // load the distress configuration
      LoadDistressConfigDialog(w);
      RedrawDistressList();
      InvalidateDistressWindow();
      RepaintRecordList();  // the distress blocks show their types' units
      return true;
    case 40132: SaveDistressConfigDialog(w); return true;
    case 40337:  // clear the distress configuration
      if (DistressWindowOpen == 1) {
        ClearDistressConfig();
        RepaintRecordList();
      } else {
        ShowMessage(w, "ERROR. Open Distress Input Window First");
      }
      return true;
    default: return false;
  }
}

}  // namespace kv
