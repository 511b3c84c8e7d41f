#include "app/image_log_commands.h"

#include "imagetools/enter_set_dialog.h"
#include "imagetools/log_rebuild.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "shell/hooks.h"

namespace kv {

bool ImageLogCommand(int id) {
  if (id == 40351) {
    const int32_t set =
        RoadSectionCount > 0 && CurrentRecord >= 0 && CurrentRecord < RoadSectionCount
            ? RoadSectionTable[size_t(CurrentRecord)].Set
            : 0;
    if (AskSetNumber(MainWindowHandle, set) == 0) WritePrftIndexFile(RebuildSet);
    return true;
  }
  return ImageLogRebuildCommand(id);
}

}  // namespace kv
