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
// and filters compare full years, a typed two-digit year below 90 meaning
// 20yy, else 19yy (the window's find reads above 95 as 19yy, else 20yy). The per-set sign mode, off in this build, is
// reached in tests through `SignsPerSetModeOverride`. The table follows the
// current set and answers the position lookups (`set_loading.h`); the
// window's commands (`commands.h`), the point list "sign_lat_lon.txt"
// (`point_list.h`) and the signs database window over the table window
// (`signs_window.h`); the input panel ID_SIGNS_INPUT1 with its 20 pages of
// 50 item buttons, the item entry dialog ID_SIGNS_EDIT and the record
// creation `AddInventoryRecord` (`input_panel.h`), the attribute value lists,
// their editor and the pickers the editors share (`value_lists.h`), the
// items' button pictures under "Signs_Buttons_Images" and the started items
// line over the roadway pictures (`button_pictures.h`); the export (with
// UTM), import and print of the marked fields and the print configuration
// ".cf4" (`field_transfer.h`); "Save Changes Only" and the merge of changes
// files into the set files (`changes.h`); the full-record editor
// ID_SIGNS_EDITMISS with the inventory code list "inv_code.csv"
// (`record_editor.h`).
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
// Set selection asks this before the current set changes: false keeps the
// old set (Cancel, or a save that failed).
bool ConfirmSignsSetChange();
// The sign item configuration (signs/config.h): its file's reader, 1 once
// a file was read, and 1 while an item was programmed and not saved.
int LoadSignsConfig(const std::string& path);
extern int32_t SignConfigLoaded;
extern int32_t SignSetupChanged;
// Column widths of the 100 sign list fields (0 hides a column).
extern std::array<int32_t, 100> SignColumnWidths;
// The set whose inventory file the table holds; 0 for none or, after
// Load All, for every set.
extern int32_t SignsLoadedSet;
// The lowest StartImage and highest EndImage of the records of a set: 0
// found, 1 none (also for an empty table).
int GetSignsImageRange(int32_t set, int32_t& first, int32_t& last);
// The sign of SignsLoadedSet starting first after the digitizing step's
// current image becomes its current and end image: 0, or 1 when none.
int FindNextSignAfterImage();
// The first sign of the set in the road section SelectionEndRecord (its
// road, district, county, direction and milepoints): 0 found, 1 none.
int FindSignInSection(int32_t set);
// The signs database window: opened (0) or not (1); its grid redrawn
// when open; its commands; its close (1 when the user kept it open).
int CreateSignsWindow();
int LayoutSignsList();
int SignsWindowCommand(int id);
int CloseSignsWindow();
// The main window's command 40012: opens the window (when closed) on the
// current set.
int OpenSignsWindowCommand();

}  // namespace kv

#include "platform/window.h"

// Configuration files and sign files that the save and load dialogs name.
namespace kv {
int SaveSignsPrintConfig(const std::string& path);
int LoadSignsPrintConfig(const std::string& path);
int SaveSignsConfig(const std::string& path);
// "Save Changes Only": the records with a Mode above 0 into path.
int SaveMarkedSigns(const std::string& path);
// Merges a changes file into the inventory files of the sets it names,
// after asking about the table's unsaved changes; the table is left empty.
int UpdateSignsFile(const std::string& path);
int LoadSignsSet();
// Writes all inventory records to the signinv file at the path; a failed
// write is shown and keeps SignsDirty.
int SaveSignsDatabase(WindowHandle owner, const std::string& path);
// 1 while the sign table has unsaved changes.
extern int32_t SignsDirty;
// Saves the table where it came from: the file of SignsLoadedSet, or
// after Load All each set's records into that set's file. 0.
int SaveSignsTable(WindowHandle owner);
// The signs window, null while closed; 1 while it is open.
WindowHandle SignsWindowHandleNow();
extern int32_t SignsWindowOpen;
}  // namespace kv

namespace kv {

// Writes the started long inventory items over the digital image window.
int DrawStartedItems();
// Has the sign input panel, when it is open, make its item buttons and
// captions again from the item configuration.
int RebuildSignInputPanel();
// The sign input panel: main-window command 40009 opens it (after the signs
// database window), 1 while it is open. The attributes dialog of command
// 40011 and its open flag. At the program's end the panel's and the item
// entry dialog's positions are kept.
int OpenSignsInputPanel();
extern int32_t SignsInputPanelOpen;
int OpenSignsAttributesDialog();
extern int32_t SignsAttributesOpen;
int StoreSignInputPositions();
// Command 40010: empties the item configuration after asking; 1 cancelled.
int ClearSignsConfig();

}  // namespace kv

namespace kv {

// After a point was measured on the roadway pictures: asks whether the
// current sign record moves to the point's latitude and longitude.
int ConfirmSignLocationChange(double latitude, double longitude);

}  // namespace kv

#include <vector>

namespace kv {

// The sets of the signs window's marked records in order (the first marked
// record's index into first), for the map's walk over them; empty when the
// table holds no records.
std::vector<int32_t> MarkedSignRecordSets(int32_t& first);
// The signs window's command 40019 starts the map's walk over the
// marked records through this call, which the program fills in (the map's
// StartSignMapping); unset, the command does nothing.
extern int (*StartMarkedSignMapping)();

}  // namespace kv
