// Sign inventory: what the rest of the program calls.
#pragma once

namespace kv {

// The step of timer 32: closes the sign item set-up dialog.
int CloseSignsEditDialog();

}  // namespace kv

#include <array>
#include <cstdint>
#include <string>

namespace kv {

// When the signs table changed, asks to save it (Cancel keeps the old set),
// then loads the set's sign inventory file.
int PromptLoadSignsSet(int32_t set);
// The sign item configuration (signs/config.h): its file's reader, 1 once
// a file was read, and 1 while an item was programmed and not saved.
int LoadSignsConfig(const std::string& path);
extern int32_t SignConfigLoaded;
extern int32_t SignSetupChanged;
// Column widths of the 100 sign list fields (0 hides a column).
extern std::array<int32_t, 100> SignColumnWidths;
// The set whose sign inventory is loaded.
extern int32_t SignsCurrentSet;
// The lowest and highest image of the loaded inventory records: 0 found, 1 none.
int GetSignsImageRange(int32_t& first, int32_t& last);

}  // namespace kv

#include "platform/window.h"

// Configuration files and sign files that the save and load dialogs name.
namespace kv {
int SaveSignsPrintConfig(const std::string& path);
int LoadSignsPrintConfig(const std::string& path);
int SaveSignsConfig(const std::string& path);
int SaveMarkedSigns(const std::string& path);
int UpdateSignsFile(const std::string& path);
int LoadSignsSet();
// Writes all inventory records to the signinv file at the path.
int SaveSignsDatabase(WindowHandle owner, const std::string& path);
// 1 while the sign table has unsaved changes.
extern int32_t SignsChanged;
}  // namespace kv

namespace kv {

// Writes the started long inventory items over the digital image window.
int DrawStartedItems();
// Has the sign input panel, when it is open, make its item buttons and
// captions again from the item configuration.
int RebuildSignInputPanel();

}  // namespace kv

namespace kv {

// After a point was measured on the roadway pictures: asks whether the
// current sign record moves to the point's latitude and longitude.
int ConfirmSignLocationChange(double latitude, double longitude);

}  // namespace kv
