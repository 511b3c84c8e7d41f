// Record edit and field find on the main list. A right click on a cell
// opens ID_EDITRS for the field under the pointer: it shows the field's
// value in the clicked record and sets the column width of that field (and
// of the fields after it), the field's caption, and brings hidden fields
// back through ID_EDITRS_WID0. Its value, record and step boxes show the
// clicked record's value, its number and no step, read-only: the dialog
// changes no record. The find (ID_EDITRS_FIND) looks for the next
// record whose value of the last marked field lies in a range.
#pragma once

#include "platform/dialog.h"
#include "platform/window.h"

#include <array>
#include <cstdint>
#include <string>

namespace kv {

// The texts that ID_EDITRS shows and returns.
struct EditFieldTextSet {
  std::string width;        // at most 8 characters
  std::string count;        // number of fields the width applies to, at most 8
  std::string caption;      // "%" doubled, at most 23
  std::string value;        // at most 23
  std::string firstRecord;  // 1-based, at most 23
  std::string lastRecord;   // at most 23
  std::string step;         // at most 23
};
extern EditFieldTextSet EditFieldDialogTexts;

inline constexpr int kEditNumberLimit = 8;
inline constexpr int kEditTextLimit = 23;

// The fields listed in the open hidden-field list and the line chosen there
// last (selected again when the list opens next).
extern std::array<int32_t, 1000> HiddenFieldList;
extern int32_t HiddenFieldCount;
extern int32_t HiddenFieldSelection;

// The range of the find; kept from one find to the next.
extern std::string FindFromText, FindToText;

// Control ids.
enum : int {
  kEditValueId = 109,
  kEditStepId = 115,
  kEditFirstRecordId = 112,
  kEditLastRecordId = 113,
  kEditWidthId = 105,
  kEditCountId = 116,
  kEditCaptionId = 106,
  kEditUnhideId = 108,
  kEditHelpId = 114,
  kHiddenListId = 107,
  kFindFromId = 160,
  kFindToId = 161,
  kFindFieldId = 163,
};

const DialogTemplate& EditrsTemplate();       // ID_EDITRS
const DialogTemplate& EditrsWid0Template();   // ID_EDITRS_WID0
const DialogTemplate& EditrsFindTemplate();   // ID_EDITRS_FIND

bool EditrsDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
bool EditrsWid0DlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
// The field searched is the last marked field; the caller opens the dialog
// only with a field marked, and repaints and scrolls the list afterwards.
bool EditrsFindDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);

// Edits the field of the record under the point (x, y) of the list: 1 when
// no dialog ran (no column or record there, or the record's set could not
// be loaded), 0 after the dialog ran.
int EditCurrentRecord(WindowHandle window, int x, int y);

// The line of the hidden-field list for a field.
std::string HiddenFieldLine(int field);

// 1 when the record's value of the field lies in the range FindFromText ..
// FindToText (by the rule of the field's kind), else 0.
int RecordPassesFind(int field, int32_t record);
// Makes the next record after CurrentRecord that passes current, and
// scrolls the list to it; nothing happens when none does. Returns 0.
int FindRecordFieldValue(int field);

}  // namespace kv
