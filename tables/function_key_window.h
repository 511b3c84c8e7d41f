// The "Function Keys Database" window (class FukeyWClass): the table window
// over the event-key table, with its menu, commands, cell editor, find,
// sort, filters, field export, import and print, its print configuration
// (.c15, "printcfgfkey"), the key descriptions and the hand-over to the
// No-IRI table.
#pragma once

#include "platform/dialog.h"
#include "platform/window.h"
#include "tablewindow/field_export.h"
#include "tablewindow/record_list.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// The window's commands.
enum FunctionKeyCommand : int {
  kFkSave = 40200,
  kFkLoadAll = 40201,
  kFkCut = 40202,
  kFkCopy = 40203,
  kFkPaste = 40204,
  kFkMarkRecords = 40205,
  kFkFind = 40206,
  kFkGoto = 40207,
  kFkUnmark = 40208,
  kFkExportFields = 40209,
  kFkImportFields = 40210,
  kFkPrintFields = 40211,
  kFkLoadPrintConfig = 40212,
  kFkSavePrintConfig = 40213,
  kFkDescriptions = 40215,
  kFkToNoIri = 40216,
  kFkSort = 40236,
  kFkReloadSet = 40334,
};

RecordListWindow& FunctionKeyList();
// Opens the window when it is not open (the columns at their defaults).
int OpenFunctionKeyDatabaseWindow();
// Runs a command of the window.
int FunctionKeyWindowCommand(int id);
// The close box: the unsaved questions, then the window goes and the
// table is emptied. 1 when the user kept it open.
int CloseFunctionKeyDatabaseWindow();
// The print configuration of the data folder, read once per run.
void LoadFunctionKeyPrintConfigOnce();
// A left or right press on the list (as the window passes them).
int FunctionKeyListLeftDown(int x, int y, bool shift, bool ctrl);
int FunctionKeyListRightDown(WindowHandle window, int x, int y);
// The hand-over of the marked events to the No-IRI table.
int FunctionKeysToNoIri();
// 1 when the record is drawn grey: the table holds one set and the record
// lies outside the road-section record at the selection end.
bool FunctionKeyRecordOutside(int32_t record);

// The dialogs of the window.
const DialogTemplate& FunctionKeyDescriptionsTemplate();  // ID_FUNCTIONKEY_DESC
bool FunctionKeyDescriptionsDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
const DialogTemplate& FunctionKeyCellEditTemplate();      // ID_EDITSA
const DialogTemplate& FunctionKeyHiddenColumnsTemplate(); // ID_EDITFK_WID0
const DialogTemplate& FunctionKeyFindTemplate();          // ID_EDITFK_FIND
const DialogTemplate& FunctionKeyFieldParametersTemplate();  // ID_IMP_EXP_FIELDS_FK

// The text of the print configuration as it stands.
std::string FunctionKeyPrintConfigText();

// The import's reading of delimited text into the given columns of records
// first..last (ImportDelimitedText), the checks' messages to showError.
int ImportFunctionKeyText(std::string_view data, int32_t first, int32_t last, const std::vector<int>& columns,
                          const TableLineFormat& f, const std::function<void(const std::string&)>& showError);

}  // namespace kv
