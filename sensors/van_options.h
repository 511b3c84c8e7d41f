// The reader of the van configuration of a set (LoadSetVanOptions): what the
// van carried, the record layout, the distance per raw record and the laser
// constants, from the set folder's "options.set" and, for a van of the
// Dunmark layout, its "Dunmark.cfg" and "Feldspur.cfg". The values it fills
// (SetVanOptions) and the image range of a set (SetFirstImage, SetLastImage)
// are plain values of the set data (setdata/raw_layout.h).
#pragma once

#include "setdata/raw_layout.h"

#include <cstdint>

namespace kv {

// Reads "options.set" of the set (under SetPath) into SetVanOptions and the
// layout fields of RawFileFormat: 0 read, 1 missing or not beginning with
// "OPTIONSSET" (then the plain 12-byte layout). Does nothing and returns 0
// while the user's own layout (RawFileLayout.userLayout) is in force. Also
// takes FeetPerSample from the set's first road-section record. A set of
// the Dunmark layout also reads its "Dunmark.cfg" and "Feldspur.cfg".
int LoadSetVanOptions(int32_t set);
// "Dunmark.cfg" of the set: 1 when it cannot be opened, else 0 (a file
// that names itself otherwise changes nothing).
int LoadDunmarkConfig(int32_t set);
// "Feldspur.cfg" of the set, only with MacroTexture: 1 when it cannot be
// opened, else 0.
int LoadFeldspurConfig(int32_t set);

}  // namespace kv
