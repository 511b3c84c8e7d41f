// Settings of condition rating that the options file keeps between runs. Each value
// starts at its initial value (InitOptionSettings) and is restored from and
// saved to the options file; "value N" is its place in that file.
#pragma once

#include "platform/settings_types.h"

#include <array>
#include <cstdint>
#include <string>

namespace kv {

struct RatingSettings {
  SavedPos raterDistressInputDialogPos{};
  SavedRect printPreviewWindowRect{};
};
extern RatingSettings RatingOptions;

}  // namespace kv
