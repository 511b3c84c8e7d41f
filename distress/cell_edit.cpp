// The cell editor ID_EDITDI with its Unhide list ID_EDITDI_WID0, and the
// distress list's instance of it.
#include "distress/cell_edit.h"

#include "distress/distress_list.h"
#include "distress/field_text.h"
#include "distress/services.h"
#include "imaging/services.h"
#include "platform/help.h"
#include "platform/text.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "viewer/services.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

enum : int {
  kFromId = 1396,
  kToId = 1397,
  kWidthId = 1398,
  kCountId = 1399,
  kUnhideId = 1400,
  kTitleId = 1401,
  kValueId = 1402,
  kStepId = 1403,
  kHelpId = 1404,
  kHiddenListId = 1406,
};
constexpr int kMaxHidden = 50;
constexpr int kTextLimit = 23;
constexpr int kNumberLimit = 8;

// What the open edit dialog works on.
struct CellEditSession {
  const CellEditModel* model = nullptr;
  int column = 0;
  int32_t record = 0;
  CellEditTexts start;
  int hint = -1;
  bool accepted = false;
};

// What the open Unhide list works on.
struct UnhideSession {
  const CellEditModel* model = nullptr;
  std::vector<int> hidden;
};

CellEditSession* SessionOf(Dialog& dlg) { return static_cast<CellEditSession*>(dlg.userData); }

}  // namespace

CellEditTexts StartCellEdit(const CellEditModel& m, int column, int32_t record) {
  CellEditTexts t;
  t.width = Format("%d", m.width(column));
  t.columns = "1";
  t.title = m.title(column);
  int hint = -1;
  t.value = m.format(column, record, &hint);
  t.from = t.to = Format("%d", record + 1);
  t.step = Format("%lf", 0.0);
  return t;
}

void ApplyCellEdit(const CellEditModel& m, int column, const CellEditTexts& start, const CellEditTexts& typed,
                   int hint) {
  const int width = std::clamp(ParseInt32(typed.width), 0, 25);
  const int count = std::clamp(ParseInt32(typed.columns), 1, 1000);
  for (int c = column; c < std::min(column + count, m.columns); ++c) m.setWidth(c, width);
  if (!typed.title.empty()) m.setTitle(column, typed.title);

  const int32_t last_record = m.count() - 1;
  const int32_t first = std::max(ParseInt32(typed.from) - 1, 0);
  int32_t last = std::max(ParseInt32(typed.to) - 1, 0);
  last = std::min(std::max(last, first), last_record);
  const double step = ParseDouble(typed.step);
  // The value shown is written back only when it was changed or a step was
  // given: the text of a field is rounded (a width of 11 inches shows as
  // 0.9 ft), so storing an untouched text would change the field.
  if (!typed.value.empty() && (typed.value != start.value || step != 0.0))
    for (int32_t r = first; r <= last; ++r) m.parse(column, r, typed.value, double(r - first) * step, hint);
  if (m.changed) m.changed();
}

std::vector<int> HiddenColumns(const CellEditModel& m) {
  std::vector<int> out;
  for (int c = 0; c < m.columns && int(out.size()) < kMaxHidden; ++c)
    if (m.width(c) == 0) out.push_back(c);
  return out;
}

const DialogTemplate& EditdiTemplate() {
  static const DialogTemplate t{
      "ID_EDITDI", "Edit Distress Feature data", 230, 150,
      {
          {Ctl::GroupBox, -1, "Records", 6, 6, 154, 46},
          {Ctl::Static, -1, "From", 12, 18, 36, 9},
          {Ctl::Edit, kFromId, "", 50, 16, 104, 12},
          {Ctl::Static, -1, "To", 12, 34, 36, 9},
          {Ctl::Edit, kToId, "", 50, 32, 104, 12},
          {Ctl::GroupBox, -1, "Width", 6, 56, 154, 46},
          {Ctl::Edit, kWidthId, "", 12, 68, 40, 12},
          {Ctl::Static, -1, "Chars", 56, 70, 40, 9},
          {Ctl::Static, -1, "Next", 12, 86, 24, 9},
          {Ctl::Edit, kCountId, "", 38, 84, 40, 12},
          {Ctl::Static, -1, "fields", 82, 86, 30, 9},
          {Ctl::Button, kUnhideId, "Unhide", 112, 66, 44, 14},
          {Ctl::GroupBox, -1, "Fields", 6, 106, 218, 40},
          {Ctl::Static, -1, "Title", 12, 118, 30, 9},
          {Ctl::Edit, kTitleId, "", 12, 128, 66, 12},
          {Ctl::Static, -1, "Value", 82, 118, 30, 9},
          {Ctl::Edit, kValueId, "", 82, 128, 80, 12},
          {Ctl::Static, -1, "Step", 166, 118, 30, 9},
          {Ctl::Edit, kStepId, "", 166, 128, 52, 12},
          {Ctl::DefaultButton, kIdOk, "OK", 170, 10, 50, 14},
          {Ctl::Button, kIdCancel, "Cancel", 170, 30, 50, 14},
          {Ctl::Button, kHelpId, "Help", 170, 50, 50, 14},
      }};
  return t;
}

const DialogTemplate& EditdiWid0Template() {
  static const DialogTemplate t{
      "ID_EDITDI_WID0", "Fields hidden (Width=0)", 160, 150,
      {
          {Ctl::ListBox, kHiddenListId, "", 6, 6, 148, 116},
          {Ctl::DefaultButton, kIdOk, "OK", 26, 128, 44, 14},
          {Ctl::Button, kIdCancel, "Cancel", 90, 128, 44, 14},
      }};
  return t;
}

bool EditdiWid0DlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  UnhideSession* s = static_cast<UnhideSession*>(dlg.userData);
  if (!s || !s->model) return false;
  if (msg == DlgMsg::Init) {
    s->hidden = HiddenColumns(*s->model);
    for (int c : s->hidden) dlg.ListAdd(kHiddenListId, s->model->title(c));
    return true;
  }
  if (msg != DlgMsg::Command) return false;
  if (id == kIdOk) {
    const int i = dlg.ListSelection(kHiddenListId);
    if (i >= 0 && i < int(s->hidden.size())) {
      const int c = s->hidden[size_t(i)];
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

bool EditdiDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  CellEditSession* s = SessionOf(dlg);
  if (!s || !s->model) return false;
  if (msg == DlgMsg::Init) {
    const CellEditTexts& t = s->start;
    dlg.SetText(kFromId, t.from);
    dlg.SetText(kToId, t.to);
    dlg.SetText(kWidthId, t.width);
    dlg.SetText(kCountId, t.columns);
    dlg.SetText(kTitleId, t.title);
    dlg.SetText(kValueId, t.value);
    dlg.SetText(kStepId, t.step);
    for (int e : {kFromId, kToId, kTitleId, kValueId, kStepId}) dlg.SetEditLimit(e, kTextLimit);
    for (int e : {kWidthId, kCountId}) dlg.SetEditLimit(e, kNumberLimit);
    return true;
  }
  if (msg != DlgMsg::Command) return false;
  switch (id) {
    case kIdOk: {
      CellEditTexts typed;
      typed.title = dlg.GetText(kTitleId, kTextLimit);
      typed.value = dlg.GetText(kValueId, kTextLimit);
      typed.from = dlg.GetText(kFromId, kTextLimit);
      typed.to = dlg.GetText(kToId, kTextLimit);
      typed.step = dlg.GetText(kStepId, kTextLimit);
      typed.width = dlg.GetText(kWidthId, kNumberLimit);
      typed.columns = dlg.GetText(kCountId, kNumberLimit);
      ApplyCellEdit(*s->model, s->column, s->start, typed, s->hint);
      s->accepted = true;
      dlg.End(1);
      return true;
    }
    case kIdCancel:
      dlg.End(2);
      return true;
    case kUnhideId: {
      UnhideSession u;
      u.model = s->model;
      RunModalDialog(dlg.Window(), EditdiWid0Template(), EditdiWid0DlgProc, &u);
      return true;
    }
    case kHelpId:
      ShowHelp(DistressWindow ? DistressWindow : dlg.Window(), ProgramFolder + "kvr.hlp");
      return true;
    default:
      return false;
  }
}

int RunCellEditDialog(WindowHandle owner, const CellEditModel& m, int column, int32_t record) {
  CellEditSession s;
  s.model = &m;
  s.column = column;
  s.record = record;
  s.start = StartCellEdit(m, column, record);
  m.format(column, record, &s.hint);
  RunModalDialog(owner, EditdiTemplate(), EditdiDlgProc, &s);
  return s.accepted ? 1 : 0;
}

const CellEditModel& DistressCellEditModel() {
  static const CellEditModel m = [] {
    CellEditModel d;
    d.columns = kDistressColumns;
    d.count = [] { return DistressCount; };
    d.width = [](int c) { return DistressColumnWidths[size_t(c)]; };
    d.setWidth = [](int c, int w) { DistressColumnWidths[size_t(c)] = w; };
    d.title = [](int c) { return DistressFieldNames[size_t(c)]; };
    d.setTitle = [](int c, const std::string& t) { DistressFieldNames[size_t(c)] = t; };
    d.format = [](int c, int32_t r, int* hint) {
      const int h = FormatDistressField(c, r);
      if (hint) *hint = h;
      return DistressFieldText;
    };
    d.parse = [](int c, int32_t r, const std::string& text, double increment, int hint) {
      DistressFieldText = text;
      ParseDistressField(c, r, increment, hint);
    };
    // 8 is the natural width of every column (the list draws it so); the
    // image columns come back at 12.
    d.naturalWidth = [](int c) {
      return c == kColStartImage || c == kColEndImage || c == kColStartImDis || c == kColEndImDis ? 12 : 8;
    };
    d.changed = [] { DistressChanged = 1; };
    return d;
  }();
  return m;
}

int EditDistressCell(WindowHandle window, int x, int y) {
  DistressLinescanRefreshRequested = 0;
  RecordListWindow& list = DistressList();
  const int column = list.ColumnAtX(x);
  const int32_t record = list.RowAtY(y);
  if (column < 0 || column >= kDistressColumns || record < 0 || record >= DistressCount || x < 30) return 0;
  const int accepted = RunCellEditDialog(window, DistressCellEditModel(), column, record);
  list.DropHiddenMarkedFields();
  if (DistressLinescanRefreshRequested == 1 && ImageWindowOpenFlags.lineScan == 1)
    RenderLinescanImage(CurrentLogIndexes[kLogCamera7], 0);
  RedrawDistressList();
  InvalidateDistressWindow();
  return accepted;
}

}  // namespace kv
