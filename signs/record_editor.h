// The full-record sign editor ID_SIGNS_EDITMISS ("Edit Sign Inventory
// Record") and the inventory code list "inv_code.csv" in the data folder
// with its modeless list ID_SIGNS_DEF_LIST3.
//
// The editor shows record SignEditRecord; OK stores every control whose
// text differs from the record's value (an emptied text included) and a
// changed unchanged record (Mode 0) becomes edited (Mode 3). ">>" and "<<"
// store and move to the next or previous record. Typing a name, code or
// MUTCD code, or picking a background colour, legend colour, width or
// height, lists the matching rows of the code list; a click on a row fills
// name, code, size, colours and MUTCD code.
//
// inv_code.csv: one row a line, fields separated by ","; field 1 the name,
// 2 the code (digits), 3 and 4 the size (the first character of each: the
// value index of the width and height lists, "0".."9" then "A".."J"), 5
// and 6 the background and legend colour names (or a part of them), the
// last field the MUTCD code.
#pragma once

#include "platform/dialog.h"
#include "signs/records.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

extern int32_t SignEditRecord;

// --- The editor's texts and store rules.
// The text control id shows for record r ("" for an id that is no field).
std::string SignEditorText(const SignRecord& r, int id);
// Stores the text of control id into r as its rule says; true when a field
// other than Width and Height changed.
bool StoreSignEditorText(SignRecord& r, int id, const std::string& text);
// Every text of the editor's controls (text(id) gives each), then Mode 3
// for a changed record of Mode 0. true when anything changed.
bool StoreSignEditorTexts(SignRecord& r, const std::function<std::string(int id)>& text);
// The edit controls in the order they are filled and stored.
const std::vector<int>& SignEditorEdits();

// --- The inventory code list.
struct InventoryCodeRow {
  std::string name;   // name case, at most 20 characters
  int32_t code = 0;
  char column3 = 0, column4 = 0;  // the first character of fields 3 and 4
  int32_t background = -1, legend = -1;  // value indexes
  std::string mutcd;  // at most 6 characters
};
// What a row must match: a text when not empty, the code when above 0, a
// value when 0 or more.
struct InventoryCodeCriteria {
  std::string name;
  int32_t code = 0;
  int32_t column3 = -1, column4 = -1, background = -1, legend = -1;
  std::string mutcd;
};
inline constexpr size_t kInventoryCodeRows = 1000;
// The value index a size character stands for (-1 none).
int InventoryCodeSizeIndex(char c);
// Upper case at the start of every word (words end at blanks and points),
// lower case elsewhere.
std::string InventoryNameCase(std::string_view text);
// The rows of a file's text that match every given criterion, at most
// 1000; none without a criterion.
std::vector<InventoryCodeRow> ReadInventoryCodes(std::string_view data, const InventoryCodeCriteria& c);
extern std::vector<InventoryCodeRow> InventoryCodeTable;
// The list box line of a row.
std::string InventoryCodeLine(const InventoryCodeRow& row);
// Reads "inv_code.csv" and opens the list on the matching rows when there
// is one (closing the list open before). 0.
int ShowInventoryCodeList(const InventoryCodeCriteria& c, Dialog* editor);
// The open list (null none) and its closing.
extern Dialog* InventoryCodeListDialog;
void CloseInventoryCodeList();

// --- The dialogs.
const DialogTemplate& SignsEditmissTemplate();   // ID_SIGNS_EDITMISS
const DialogTemplate& SignsDefList3Template();   // ID_SIGNS_DEF_LIST3
bool SignsEditmissDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
bool SignsDefList3DlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
int FillSignsEditmiss(Dialog& dlg);
// Runs the editor over SignEditRecord, owned by owner. The button.
int RunSignRecordEditor(WindowHandle owner);

}  // namespace kv
