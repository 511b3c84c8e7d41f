// Export, import and printed listing of the marked fields of a range of
// road-section records as delimited text, and the total and average of one
// field. The range and format come from ID_IMP_EXP_FIELDS, which the sensor
// and transverse-profile reports open as well.
#pragma once

#include "platform/dialog.h"
#include "platform/window.h"

#include <cstdint>
#include <string>

namespace kv {

// 0-based first and last record of the range; kept with the settings.
extern int32_t& ExportFromRecord;
extern int32_t& ExportToRecord;

// The format choices of ID_IMP_EXP_FIELDS; kept with the settings.
struct FieldExportOptionSet {
  int32_t& delimiter;  // character code; 32 (a blank) when none was given
  int32_t& leading;
  int32_t& trailing;
  int32_t& returnChr;
  int32_t& newlineChr;
  int32_t& includeLineNum;
  int32_t& ignoreRutIfConcrete;
  int32_t& ignoreFaultsIfAsphalt;
  int32_t& exportFieldTitles;
};
extern const FieldExportOptionSet FieldExportOptions;

// The range dialog "Enter Parameters".
const DialogTemplate& ImpExpFieldsTemplate();  // ID_IMP_EXP_FIELDS
bool ImpExpFieldsDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
// What every dialog of the ID_IMP_EXP_FIELDS layout shows and takes: the
// marked fields in list 1260 and the export line's check boxes.
void ShowImpExpFieldChoices(Dialog& dlg);
void TakeImpExpFlags(Dialog& dlg);
// Runs ID_IMP_EXP_FIELDS over owner; DialogCancelFlag is -1 after Cancel.
int RunImpExpFieldsDialog(WindowHandle owner);

// Adjusts FieldText of a formatted field: rut values of concrete and
// faulting values of asphalt become "0.0" when the options ask for it.
void FieldExportFilter(int field, int32_t record);
// Called for every column title of the report writers; nothing to do.
void FieldExportHook(int field);
// The text of a cell: the field's value, filtered and fitted to its width.
std::string FieldExportCell(int field, int32_t record);
// The title of a column fitted to its width.
std::string FieldExportTitle(int field);

// Export to a text file the user chooses; 0 written, 1 not.
int ExportFieldDataTxt();
// Import from a text file the user chooses; 0 after an import (whole or
// stopped at a bad line), 1 when nothing was read.
int ImportFieldDataTxt();
// The listing of the range as a print file (column titles in
// PrintColumnTitles) with the length totals; 0, or 1 when not written.
int WriteFieldTotalsReport(const std::string& path);
// Total and average of the last marked field over the marked records in a
// message box. Returns 0.
int ShowFieldTotals();

// The main-window commands: each refuses with "No Fields Marked" when no
// field is marked, asks the range and stops on Cancel.
int ExportMarkedFieldsCommand(WindowHandle owner);
int ImportMarkedFieldsCommand(WindowHandle owner);
// Writes the listing to a print file of its own beside "export.tmp" in the
// program folder (PrintThroughScratchFile), lets the user set the page
// layout and prints it; the file goes afterwards.
int PrintMarkedFieldsCommand(WindowHandle owner);

}  // namespace kv
