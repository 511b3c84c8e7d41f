// Sign inventory: what the rest of the program calls.
//
// What the folder holds, in detail:
// sign inventory. Built: the item configuration of 1000 kinds of item, the 18
// value lists and the long items started and not ended, with its file ".c13"
// (`config.h`: one walk over the file's order serves the writer and the
// reader); the record `SignRecord` (a plain struct, its 512-byte data block
// what clear and copy move), `SignTable` and the per-set file "signinv.NNN"
// with its older field counts, insertion, new records' IDs and the load
// filters (`records.h`); the 84 list fields: titles, widths, list cells, the
// field text `FormatSignField` and the storing of an edited text
// `ParseSignField` in both units (`fields.h`). A date is three bytes, month,
// day and a year byte of years since 1970 (39 is 2009) in `InstDate`,
// `SurveyDate` and `RaDate` alike: the list and the editors show and store it
// so, record creation converts the road section's year and century into it,
// and filters and find compare full years, a typed two-digit year below 90
// meaning 20yy, else 19yy. The per-set sign mode, off in this build, is
// reached in tests through `SignsPerSetModeOverride`. The rest still stand-ins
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
