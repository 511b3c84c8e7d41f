// The table commands over a window's records.
#include "tablewindow/table_commands.h"

#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/small_dialogs.h"
#include "roaddb/sort.h"
#include "viewer/entry_dialogs.h"

#include <algorithm>

namespace kv {

namespace {

// Carries out the commands on a table's marked records: cut, copy and paste through a transfer
// file, find, sort, go to a number and mark by number. The commands reach the list and the table
// through the callbacks in TableCommands, so no table's record type appears here. The marks live
// in the instance's own variables, which the list reads too. Marked ranges count from 0 and
// include both ends, while the record numbers in the dialogs count from 1. The commands that
// return an int return 0 on success and failure alike; errors reach the user as messages.
struct Marks {
  int32_t& from;
  int32_t& to;
  int32_t& top;
};

// The references bind to the instance's own variables, so assigning to a field moves the list's
// marks at once. All three pointers must be set.
Marks MarksOf(const TableCommands& t) {
  const RecordListState& s = t.list().State();
  return {*s.markedFrom, *s.markedTo, *s.firstShown};
}

void Redraw(const TableCommands& t) {
  if (t.redraw) t.redraw();
}

void SyncScroll(const TableCommands& t) {
  if (t.syncScroll) t.syncScroll();
}

// What the open find dialog works on.
struct FindSession {
  const TableCommands* commands = nullptr;
  int column = -1;
};

bool TableFindDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  auto* s = static_cast<FindSession*>(dlg.userData);
  if (!s || !s->commands) return false;
  const TableCommands& t = *s->commands;
  const TableFindDialog& d = t.find;
  switch (msg) {
    case DlgMsg::Init: {
      const RecordListModel& m = t.list().Model();
      dlg.SetText(d.fieldId, s->column >= 0 && m.title ? m.title(s->column) : "");
      dlg.SetEditLimit(d.fromId, kFromToTextLimit);
      dlg.SetEditLimit(d.toId, kFromToTextLimit);
      dlg.SetText(d.fromId, *t.findFrom);
      dlg.SetText(d.toId, *t.findTo);
      return true;
    }
    case DlgMsg::Command:
      // Only OK stores the texts. They go into the window's own strings, so FindNextRecord can
      // read them once the dialog has gone and the next opening starts with them.
      if (id == kIdOk) {
        *t.findFrom = dlg.GetText(d.fromId, kFromToTextLimit);
        *t.findTo = dlg.GetText(d.toId, kFromToTextLimit);
        dlg.End(kIdOk);
        return true;
      }
      if (id == kIdCancel) {
        dlg.End(kIdCancel);
        return true;
      }
      return false;
    default: return false;
  }
}

}  // namespace

bool WriteTransferRecords(const TableCommands& t) {
  const std::string path = t.transferPath();
  Marks m = MarksOf(t);
  // The marks include their last record but saveRecords takes an exclusive end: marks 3 to 5
  // become the range 3, 6.
  if (t.saveRecords(path, m.from, m.to + 1)) return true;
  RemoveFile(path);
  ShowMessage(t.owner(), "ERROR. Can't save records");
  return false;
}

void DeleteMarkedRecords(const TableCommands& t) {
  Marks m = MarksOf(t);
  const int32_t count = t.list().Count();
  // In an empty table from becomes 0 and to becomes -1, so n is 0 and nothing is erased. The lower
  // limit from - 1 also keeps the second clamp valid when from equals count.
  int32_t from = std::clamp(m.from, int32_t(0), count);
  int32_t to = std::clamp(m.to, from - 1, count - 1);
  int32_t n = to - from + 1;
  if (n > 0) t.eraseRecords(from, n);
  const int32_t left = t.list().Count();
  m.from = m.to = from;
  if (t.changed) t.changed();
  // Applies when the tail was removed: with 10 records and marks 8 to 12, records 8 and 9 go, 8
  // are left and the mark moves to 7. An emptied table gives -1 here, which the next line turns
  // into 0.
  if (m.from >= left) m.from = m.to = left - 1;
  if (m.from < 0) m.from = m.to = 0;
  // Keeps the marked record from ending up above the first shown row.
  if (m.top >= m.from) m.top = m.from;
}

int CutRecords(const TableCommands& t) {
  if (t.list().Count() <= 0) return 0;
  // Nothing is removed unless the records are safe in the transfer file.
  if (!WriteTransferRecords(t)) return 0;
  DeleteMarkedRecords(t);
  SyncScroll(t);
  if (t.changed) t.changed();
  const RecordListState& s = t.list().State();
  // The old selected index may now name another record or none.
  if (s.selected) *s.selected = *s.markedFrom;
  if (t.afterCut) t.afterCut();
  Redraw(t);
  return 0;
}

int CopyRecords(const TableCommands& t) {
  if (t.list().Count() <= 0) return 0;
  WriteTransferRecords(t);
  Marks m = MarksOf(t);
  // The range shrinks to its first record, so a paste straight afterwards inserts behind that
  // record, not behind the whole copied range.
  m.to = m.from;
  Redraw(t);
  return 0;
}

int PasteRecords(const TableCommands& t) {
  const std::string error = t.pasteRecords(MarksOf(t).to, t.transferPath());
  if (!error.empty()) ShowMessage(t.owner(), error);
  SyncScroll(t);
  if (t.changed) t.changed();
  Redraw(t);
  return 0;
}

int FindNextRecord(const TableCommands& t, int column) {
  const std::string& from = *t.findFrom;
  const std::string& to = *t.findTo;
  if (from.empty()) return 0;
  RecordListWindow& list = t.list();
  Marks m = MarksOf(t);
  const int32_t count = list.Count();
  // Starting behind the marked record lets a repeated search move on: with matches at 4 and 9 and
  // 4 marked, it stops at 9. The search does not wrap, and without a match the marks stay as they
  // were.
  for (int32_t i = m.from + 1; i < count; ++i)
    if (t.matches(i, column, from, to)) {
      m.top = i;
      list.MarkOnly(i);
      return 0;
    }
  return 0;
}

DialogTemplate TableFindTemplate(const TableFindDialog& d) {
  return DialogTemplate{d.name,
                        d.caption,
                        200,
                        96,
                        {
                            {Ctl::Static, -1, "Find the first record with a value", 8, 6, 184, 10},
                            {Ctl::Static, -1, "Between this", 8, 22, 56, 10},
                            {Ctl::Edit, d.fromId, "", 68, 20, 124, 12},
                            {Ctl::Static, -1, "and this", 8, 38, 56, 10},
                            {Ctl::Edit, d.toId, "", 68, 36, 124, 12},
                            {Ctl::Static, -1, "in field", 8, 54, 56, 10},
                            {Ctl::Static, d.fieldId, "", 68, 54, 124, 10},
                            {Ctl::DefaultButton, kIdOk, "OK", 48, 74, 40, 14},
                            {Ctl::Button, kIdCancel, "Cancel", 112, 74, 40, 14},
                        }};
}

int FindRecordCommand(const TableCommands& t) {
  const int column = t.list().LastMarkedField();
  if (column < 0) {
    ShowMessage(t.owner(), "Nothing to find. Mark fields first.");
    return 0;
  }
  FindSession s{&t, column};
  if (RunModalDialog(t.owner(), TableFindTemplate(t.find), TableFindDlgProc, &s) == kIdOk) FindNextRecord(t, column);
  SyncScroll(t);
  Redraw(t);
  return 0;
}

int SortMarkedRecords(const TableCommands& t, int descending) {
  const int column = t.list().LastMarkedField();
  if (column < 0) {
    ShowMessage(t.owner(), "Nothing to sort by. Mark field first.");
    return 0;
  }
  Marks m = MarksOf(t);
  // Marks may reach past the table: 5 to 20 among 10 records sorts 5 to 9.
  const int32_t from = std::max(m.from, int32_t(0)), to = std::min(m.to, t.list().Count() - 1);
  if (to - from < 1) return 0;
  // The direction travels in this global, not as an argument, so it must be set before sortRange
  // and put back to 0 after it.
  SortDescending = descending;
  t.sortRange(from, to, column);
  SortDescending = 0;
  if (t.changed) t.changed();
  Redraw(t);
  return 0;
}

int GotoRecordCommand(const TableCommands& t) {
  NumberEntryPrompt = "Enter record";
  NumberEntryValue = MarksOf(t).to + 1;
  if (RunModalDialog(t.owner(), EnterFeetTemplate(), EnterFeetDlgProc) != 1) return 0;
  const std::string error = t.list().Goto(NumberEntryValue);
  if (!error.empty()) {
    ShowMessage(t.owner(), error);
    return 0;
  }
  SyncScroll(t);
  Redraw(t);
  return 0;
}

int MarkRecordsCommand(const TableCommands& t) {
  FromToTitle = "Mark Records:";
  FromText = "1";
  ToText = Format("%d", t.list().Count());
  RunModalDialog(t.owner(), EnterFromToTemplate(), EnterFromToDlgProc);
  // The outcome is read from FromToAnswer, not from the dialog's return value; anything but 0
  // leaves the marks alone.
  if (FromToAnswer != 0) return 0;
  const std::string error = t.list().MarkRecords(FromText, ToText);
  if (!error.empty()) ShowMessage(t.owner(), error);
  Redraw(t);
  return 0;
}

}  // namespace kv
