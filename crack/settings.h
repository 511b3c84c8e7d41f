// Settings of automatic crack detection that the options file keeps between runs. Each value
// starts at its initial value (InitOptionSettings) and is restored from and
// saved to the options file; "value N" is its place in that file.
#pragma once

#include "imaging/settings.h"
#include "platform/settings_types.h"

#include <array>
#include <cstdint>
#include <string>

namespace kv {

struct CrackSettings {
  int32_t autocrackDisplayOption{};  // value 4488: auto-crack display option (0/1)
  int32_t autocrackDisplayValue{};  // a further display value, not in the options file
};
extern CrackSettings CrackOptions;

// The settings of automatic crack detection (AutoCrackSettings) are in
// imaging/settings.h: the line scan outlines their crack zone.

}  // namespace kv
