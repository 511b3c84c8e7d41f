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

// Whether the line scan leads the stepping: it is on show in its open
// window with pictures in its log, and no pavement camera is shown. Its
// pictures lie frames apart; a step moves it one picture and the other
// cameras show their pictures at its place (the record boundaries are
// those of its pictures).
bool LinescanLeadsStepping();

}  // namespace kv
