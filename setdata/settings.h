// Settings of set data and image logs that the options file keeps between runs. Each value
// starts at its initial value (InitOptionSettings) and is restored from and
// saved to the options file; "value N" is its place in that file.
#pragma once

#include "platform/settings_types.h"

#include <array>
#include <cstdint>
#include <string>

namespace kv {

struct SetDataSettings {
  double roadwayImagesOffsetFeet{};  // value 106: roadway images offset in feet (menu text "Roadway Images Offset (feet) %.0lf ")
};
extern SetDataSettings SetDataOptions;

}  // namespace kv
