// The load filters' questions and test.
#include "tablewindow/load_filters.h"

#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/filters.h"
#include "roaddb/small_dialogs.h"

namespace kv {

namespace {

constexpr int kFieldList = 1263;

}  // namespace

// The dialog's user data is the TableLoadFilters that AskLoadFilters hands over. Without it the
// list stays empty. ChosenField starts at -1, so a dialog closed with nothing chosen reads as no
// column.
bool TableFieldListDlgProc(Dialog& dlg, DlgMsg msg, int id, int code) {
  auto* f = static_cast<const TableLoadFilters*>(dlg.userData);
  switch (msg) {
    case DlgMsg::Init:
      dlg.ListClear(kFieldList);
      if (f)
        for (int c = 0; c < f->columns; ++c) dlg.ListAdd(kFieldList, f->title(c));
      dlg.ListSelect(kFieldList, 0);
      ChosenField = -1;
      return true;
    case DlgMsg::Command:
      return FieldListCommand(dlg, id, code);
    default:
      return false;
  }
}

// An answer of 1 is No and -1 is Cancel; the rest go on as Yes. The count is cleared before the
// first question, so No and Cancel there both leave the load without filters.
int AskLoadFilters(const TableLoadFilters& f) {
  int32_t& count = *f.count;
  const WindowHandle owner = f.owner();
  count = 0;
  int32_t answer = AskYesNo(owner, "Use Filters ?", "");
  if (answer == 1) return 0;
  if (answer == -1) return -1;
  while (count < kMaxRecordFilters) {
    ChosenField = -1;
    RunModalDialog(owner, ListFieldsRsTemplate(), TableFieldListDlgProc, const_cast<TableLoadFilters*>(&f));
    const int32_t column = ChosenField;
    // Leaving the field list without a column ends the questions but keeps the filters entered so
    // far.
    if (column < 0 || column >= f.columns) return 0;
    const bool timeCode = f.timeCode && f.timeCode(column);
    FromText.clear();
    ToText.clear();
    if (timeCode) FromText = ToText = "hr:mn:sc:fr";
    FromToTitle = Format("Field: %s", f.title(column).c_str());
    RunModalDialog(owner, EnterFromToTemplate(), EnterFromToDlgProc);
    if (FromToAnswer == -1) return 0;
    // A plain field needs a From but may leave To empty; a time code field needs both texts to
    // pass the check.
    bool invalid = FromText.empty();
    if (timeCode) invalid = invalid || ValidateFilterTimeCode(FromText) != 0 || ValidateFilterTimeCode(ToText) != 0;
    if (invalid) {
      ShowMessage(owner, Format("ERROR. Invalid data %s, %s", FromText.c_str(), ToText.c_str()));
    } else {
      // The entry is filled before the count moves on. A refused entry leaves the count as it was,
      // so the next attempt goes into the same slot.
      const size_t entry = size_t(count);
      RecordFilterTable.fields[entry] = column;
      RecordFilterTable.from[entry] = FitText(FromText, kFilterTextCapacity);
      RecordFilterTable.to[entry] = FitText(ToText, kFilterTextCapacity);
      ++count;
    }
    if (count >= kMaxRecordFilters) return 0;
    answer = AskYesNo(owner, "Use more Filters ?", "");
    if (answer == 1) return 0;
    if (answer == -1) return -1;
  }
  return 0;
}

// The filters are joined by "and": the first one refused decides, and a count of 0 lets the record
// pass.
int FailsLoadFilters(int32_t count,
                     const std::function<bool(int column, const std::string& from, const std::string& to)>& accepts) {
  for (int32_t i = 0; i < count && i < kMaxRecordFilters; ++i)
    if (!accepts(RecordFilterTable.fields[size_t(i)], RecordFilterTable.from[size_t(i)],
                 RecordFilterTable.to[size_t(i)]))
      return 1;
  return 0;
}

}  // namespace kv
