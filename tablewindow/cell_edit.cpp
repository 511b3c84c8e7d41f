// The cell editor with its Unhide list.
#include "tablewindow/cell_edit.h"

#include "platform/text.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

constexpr int kMaxHidden = 50;
// Both limits serve twice: as the typing limit of the edit controls and as the length read back on
// OK.
constexpr int kTextLimit = 23;
constexpr int kNumberLimit = 8;

// What the open edit dialog works on.
struct CellEditSession {
  // Borrowed from the caller of RunCellEditDialog, so the model must outlive the modal dialog.
  const CellEditModel* model = nullptr;
  int column = 0;
  int32_t record = 0;
  // Stays unchanged while the dialog is open, so that OK can tell an untouched value from an
  // edited one.
  CellEditTexts start;
  int hint = -1;
  bool accepted = false;
};

// What the open Unhide list works on.
struct UnhideSession {
  const CellEditModel* model = nullptr;
  // Column numbers in the order of the list's rows: row i of the list stands for hidden[i].
  std::vector<int> hidden;
};

CellEditSession* SessionOf(Dialog& dlg) { return static_cast<CellEditSession*>(dlg.userData); }

// A model without dialogs gets one shared default with empty names, ids of 0, no help and a width
// limit of 25. It is static because the result is a reference.
const CellEditDialogs& DialogsOf(const CellEditModel& m) {
  static const CellEditDialogs none;
  return m.dialogs ? *m.dialogs : none;
}

}  // namespace

// Records are shown counting from 1, so record 4 puts 5 into both From and To. With one column and
// a zero step, the opening texts cover just the clicked cell.
CellEditTexts StartCellEdit(const CellEditModel& m, int column, int32_t record) {
  CellEditTexts t;
  t.width = Format("%d", m.width(column));
  t.columns = "1";
  t.title = m.title(column);
  // This hint is dropped; RunCellEditDialog asks the model for it again and keeps it in the
  // session.
  int hint = -1;
  t.value = m.format(column, record, &hint);
  t.from = t.to = Format("%d", record + 1);
  t.step = Format("%lf", 0.0);
  return t;
}

void ApplyCellEdit(const CellEditModel& m, int column, const CellEditTexts& start, const CellEditTexts& typed,
                   int hint) {
  // With a limit of 25, a typed 40 is stored as 25 and a negative number as 0, which hides the
  // column.
  const int width = std::clamp(ParseInt32(typed.width), 0, DialogsOf(m).maxWidth);
  const int count = std::clamp(ParseInt32(typed.columns), 1, 1000);
  // The range ends at the table's last column: column 3 with a count of 4 in a table of 5 changes
  // columns 3 and 4.
  for (int c = column; c < std::min(column + count, m.columns); ++c) m.setWidth(c, width);
  if (!typed.title.empty()) m.setTitle(column, typed.title);

  // An empty table gives -1 here, which puts last below first, so the loop over the records stores
  // nothing.
  const int32_t last_record = m.count() - 1;
  const int32_t first = std::max(ParseInt32(typed.from) - 1, 0);
  // A To before From shrinks to the From record alone: in a long enough table, 10 to 5 gives first
  // 9 and last 9.
  int32_t last = std::max(ParseInt32(typed.to) - 1, 0);
  last = std::min(std::max(last, first), last_record);
  // Each record gets the same typed text and a growing increment: records 3 to 5 with step 0.5
  // pass 0, 0.5 and 1. An empty value writes nothing, whatever the step.
  const double step = ParseDouble(typed.step);
  // The value shown is written back only when it was changed or a step was
  // given: the text of a field may be rounded (a width of 11 inches shows
  // as 0.9 ft), so storing an untouched text would change the field.
  if (!typed.value.empty() && (typed.value != start.value || step != 0.0))
    for (int32_t r = first; r <= last; ++r) m.parse(column, r, typed.value, double(r - first) * step, hint);
  // Runs on every OK, even when the texts are still those the dialog opened with.
  if (m.changed) m.changed();
}

std::vector<int> HiddenColumns(const CellEditModel& m) {
  std::vector<int> out;
  for (int c = 0; c < m.columns && int(out.size()) < kMaxHidden; ++c)
    if (m.width(c) == 0) out.push_back(c);
  return out;
}

// Labels and group boxes have the id -1 because the procedure never addresses them.
DialogTemplate CellEditTemplate(const CellEditDialogs& d) {
  const CellEditIds& i = d.ids;
  return DialogTemplate{d.editName,
                        d.editCaption,
                        230,
                        150,
                        {
                            {Ctl::GroupBox, -1, "Records", 6, 6, 154, 46},
                            {Ctl::Static, -1, "From", 12, 18, 36, 9},
                            {Ctl::Edit, i.from, "", 50, 16, 104, 12},
                            {Ctl::Static, -1, "To", 12, 34, 36, 9},
                            {Ctl::Edit, i.to, "", 50, 32, 104, 12},
                            {Ctl::GroupBox, -1, "Width", 6, 56, 154, 46},
                            {Ctl::Edit, i.width, "", 12, 68, 40, 12},
                            {Ctl::Static, -1, "Chars", 56, 70, 40, 9},
                            {Ctl::Static, -1, "Next", 12, 86, 24, 9},
                            {Ctl::Edit, i.count, "", 38, 84, 40, 12},
                            {Ctl::Static, -1, "fields", 82, 86, 30, 9},
                            {Ctl::Button, i.unhide, "Unhide", 112, 66, 44, 14},
                            {Ctl::GroupBox, -1, "Fields", 6, 106, 218, 40},
                            {Ctl::Static, -1, "Title", 12, 118, 30, 9},
                            {Ctl::Edit, i.title, "", 12, 128, 66, 12},
                            {Ctl::Static, -1, "Value", 82, 118, 30, 9},
                            {Ctl::Edit, i.value, "", 82, 128, 80, 12},
                            {Ctl::Static, -1, "Step", 166, 118, 30, 9},
                            {Ctl::Edit, i.step, "", 166, 128, 52, 12},
                            {Ctl::DefaultButton, kIdOk, "OK", 170, 10, 50, 14},
                            {Ctl::Button, kIdCancel, "Cancel", 170, 30, 50, 14},
                            {Ctl::Button, i.help, "Help", 170, 50, 50, 14},
                        }};
}

DialogTemplate HiddenColumnsTemplate(const CellEditDialogs& d) {
  return DialogTemplate{d.unhideName,
                        d.unhideCaption,
                        160,
                        150,
                        {
                            {Ctl::ListBox, d.ids.hiddenList, "", 6, 6, 148, 116},
                            {Ctl::DefaultButton, kIdOk, "OK", 26, 128, 44, 14},
                            {Ctl::Button, kIdCancel, "Cancel", 90, 128, 44, 14},
                        }};
}

bool HiddenColumnsDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  UnhideSession* s = static_cast<UnhideSession*>(dlg.userData);
  if (!s || !s->model) return false;
  const int list = DialogsOf(*s->model).ids.hiddenList;
  if (msg == DlgMsg::Init) {
    s->hidden = HiddenColumns(*s->model);
    for (int c : s->hidden) dlg.ListAdd(list, s->model->title(c));
    return true;
  }
  if (msg != DlgMsg::Command) return false;
  if (id == kIdOk) {
    const int i = dlg.ListSelection(list);
    // A selection outside the list changes no width, and OK still closes the list.
    if (i >= 0 && i < int(s->hidden.size())) {
      const int c = s->hidden[size_t(i)];
      // Hiding stored 0 over the old width, so the natural width is what can be restored. It goes
      // into the model at once, and Cancel in the edit dialog behind does not undo it.
      s->model->setWidth(c, s->model->naturalWidth(c));
    }
    dlg.End(1);
    return true;
  }
  if (id == kIdCancel) {
    dlg.End(2);
    return true;
  }
  return false;
}

// Init copies the session's start texts into the controls; OK reads them all back and hands them
// to ApplyCellEdit before the dialog ends. Unhide and Help leave the dialog open.
bool CellEditDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  CellEditSession* s = SessionOf(dlg);
  if (!s || !s->model) return false;
  const CellEditDialogs& d = DialogsOf(*s->model);
  const CellEditIds& ids = d.ids;
  if (msg == DlgMsg::Init) {
    const CellEditTexts& t = s->start;
    dlg.SetText(ids.from, t.from);
    dlg.SetText(ids.to, t.to);
    dlg.SetText(ids.width, t.width);
    dlg.SetText(ids.count, t.columns);
    dlg.SetText(ids.title, t.title);
    dlg.SetText(ids.value, t.value);
    dlg.SetText(ids.step, t.step);
    for (int e : {ids.from, ids.to, ids.title, ids.value, ids.step}) dlg.SetEditLimit(e, kTextLimit);
    for (int e : {ids.width, ids.count}) dlg.SetEditLimit(e, kNumberLimit);
    return true;
  }
  if (msg != DlgMsg::Command) return false;
  if (id == kIdOk) {
    CellEditTexts typed;
    typed.title = dlg.GetText(ids.title, kTextLimit);
    typed.value = dlg.GetText(ids.value, kTextLimit);
    typed.from = dlg.GetText(ids.from, kTextLimit);
    typed.to = dlg.GetText(ids.to, kTextLimit);
    typed.step = dlg.GetText(ids.step, kTextLimit);
    typed.width = dlg.GetText(ids.width, kNumberLimit);
    typed.columns = dlg.GetText(ids.count, kNumberLimit);
    ApplyCellEdit(*s->model, s->column, s->start, typed, s->hint);
    // RunCellEditDialog takes its result from this flag, not from the code given to End.
    s->accepted = true;
    dlg.End(1);
    return true;
  }
  if (id == kIdCancel) {
    dlg.End(2);
    return true;
  }
  if (id == ids.unhide) {
    // The session can live on the stack because the modal call returns only after the list has
    // closed.
    UnhideSession u;
    u.model = s->model;
    RunModalDialog(dlg.Window(), HiddenColumnsTemplate(d), HiddenColumnsDlgProc, &u);
    return true;
  }
  if (id == ids.help) {
    if (d.help) d.help(dlg.Window());
    return true;
  }
  return false;
}

int RunCellEditDialog(WindowHandle owner, const CellEditModel& m, int column, int32_t record) {
  CellEditSession s;
  s.model = &m;
  s.column = column;
  s.record = record;
  s.start = StartCellEdit(m, column, record);
  // Fetches the hint of the clicked cell, which OK later passes to the parse of every record in
  // the range.
  m.format(column, record, &s.hint);
  RunModalDialog(owner, CellEditTemplate(DialogsOf(m)), CellEditDlgProc, &s);
  return s.accepted ? 1 : 0;
}

}  // namespace kv
