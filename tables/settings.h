// Settings of the event, sample, No-IRI and PCI tables that the options file keeps between runs. Each value
// starts at its initial value (InitOptionSettings) and is restored from and
// saved to the options file; "value N" is its place in that file.
#pragma once

#include "platform/settings_types.h"

#include <array>
#include <cstdint>
#include <string>

namespace kv {

struct TableSettings {
  SavedRect samplesWindowRect{};
  int32_t samplesWindowFirstVisibleColumn{};  // value 508: samples window: first visible column
  SavedRect pCIPCRDeductWindowRect{};
  int32_t pCIPCRDeductWindowFirstVisibleColumn{};  // value 513: PCI/PCR deduct window: first visible column
  std::string lastPCITablesFile;  // value 514: last PCI tables file
  int32_t samplesWindowFollowsShownImage{};  // value 3699: samples window follows the shown image (0/1)
  SavedRect eventkeyDatabaseWindowRect{};
  SavedRect noIRIDatabaseWindowRect{};
  int32_t samplesWindowRectangleWasSavedExit{};  // value 4346: samples window rectangle was saved at exit (0/1)
  int32_t pCIPCRDeductWindowRectangleWasSavedExit{};  // value 4347: PCI/PCR deduct window rectangle was saved at exit (0/1)
};
extern TableSettings TableOptions;

// Texts of the event keys and of the No-IRI keys.
extern std::array<std::string, 9> FunctionKeyTexts;
// The options file keeps the first eight; keys 50 to 54 name the severity
// sections that the No-IRI table takes over.
extern std::array<std::string, 100> NoIriKeyTexts;

}  // namespace kv
