#include "app/function_key_commands.h"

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
    default: return false;
  }
}

}  // namespace kv
