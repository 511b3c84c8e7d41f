#include "app/function_key_commands.h"

#include "app/main_window.h"
#include "platform/dialog.h"
#include "app/report_dialogs.h"
#include "shell/hooks.h"
#include "shell/shell_dialogs.h"
#include "tables/services.h"

namespace kv {

bool FunctionKeyCommand(int id) {
  switch (id) {
    case 40198:
      if (FunctionKeyWindowOpen == 0 && OpenFunctionKeyDatabaseWindow() == 0) {
        FunctionKeyWindowOpen = 1;
        LoadFunctionKeyPrintConfigOnce();
        RedrawFunctionKeyList();
        InvalidateFunctionKeyWindow();
      }
      return true;
    case 40214: CreateFunctionKeyFilesCommand(); return true;
    case 40271:  // the names of the event keys (greyed for the Quenmark profile)
      RunModalDialog(MainWindowHandle, EnterFkNamesTemplate(), EnterFkNamesDlgProc);
      return true;
    case 40350:  // the event-key data of the marked records into a file
      SavePosition();
      SaveFunctionKeyDataDialog(MainWindowHandle);
      RestorePosition();
      return true;
    default: return false;
  }
}

}  // namespace kv
