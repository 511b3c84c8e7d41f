// Settings of the sign inventory that the options file keeps between runs. Each value
// starts at its initial value (InitOptionSettings) and is restored from and
// saved to the options file; "value N" is its place in that file.
#pragma once

#include "platform/settings_types.h"

#include <array>
#include <cstdint>
#include <string>

namespace kv {

struct SignSettings {
  SavedPos signInputPanelPos{};
  SavedRect signsDatabaseWindowRect{};
  int32_t signsDatabaseWindowTopRecord{};  // value 77: signs database window: top record (vertical scroll position)
  int32_t signsDatabaseWindowFirstVisibleColumn{};  // value 78: signs database window: first visible column
  SavedPos signEditDialogPos{};
  SavedPos signMissingitemsDialogPos{};
  int32_t signFieldExportOptionCheckBox1301{};  // value 4493: sign field export option (check box 1301) (0/1)
  int32_t signInputPanelItemPageShown020{};  // value 4494: sign input panel: item page shown (0-20, 50 items a page)
};
extern SignSettings SignOptions;

}  // namespace kv
