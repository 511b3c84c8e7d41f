// The distress list's instance of the cell editor.
#include "distress/cell_edit.h"

#include "distress/distress_list.h"
#include "distress/field_text.h"
#include "distress/services.h"
#include "imaging/services.h"
#include "platform/help.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "viewer/services.h"

namespace kv {

namespace {

// The static is filled on the first call and lives until the program ends, so
// DistressCellEditModel can keep its address in d.dialogs; a local copy there would leave that
// pointer dangling.
const CellEditDialogs& DistressCellEditDialogs() {
  static const CellEditDialogs d = [] {
    CellEditDialogs e;
    e.editName = "ID_EDITDI";
    e.editCaption = "Edit Distress Feature data";
    e.unhideName = "ID_EDITDI_WID0";
    e.unhideCaption = "Fields hidden (Width=0)";
    e.ids = {1396, 1397, 1398, 1399, 1400, 1401, 1402, 1403, 1404, 1406};
    e.maxWidth = 25;
    // DistressWindow is looked up when help is asked for, not when this table is built, so a list
    // window opened or closed in between is respected.
    e.help = [](WindowHandle dialog) { ShowHelp(DistressWindow ? DistressWindow : dialog, ProgramFolder + "kvr.hlp"); };
    return e;
  }();
  return d;
}

}  // namespace

const DialogTemplate& EditdiTemplate() {
  static const DialogTemplate t = CellEditTemplate(DistressCellEditDialogs());
  return t;
}

const DialogTemplate& EditdiWid0Template() {
  static const DialogTemplate t = HiddenColumnsTemplate(DistressCellEditDialogs());
  return t;
}

bool EditdiDlgProc(Dialog& dlg, DlgMsg msg, int id, int code) { return CellEditDlgProc(dlg, msg, id, code); }
bool EditdiWid0DlgProc(Dialog& dlg, DlgMsg msg, int id, int code) {
  return HiddenColumnsDlgProc(dlg, msg, id, code);
}

const CellEditModel& DistressCellEditModel() {
  static const CellEditModel m = [] {
    CellEditModel d;
    d.columns = kDistressColumns;
    // Read through a lambda on each call, because the model is built once while the number of
    // records can change.
    d.count = [] { return DistressCount; };
    d.width = [](int c) { return DistressColumnWidths[size_t(c)]; };
    d.setWidth = [](int c, int w) { DistressColumnWidths[size_t(c)] = w; };
    d.title = [](int c) { return DistressFieldNames[size_t(c)]; };
    d.setTitle = [](int c, const std::string& t) { DistressFieldNames[size_t(c)] = t; };
    // Text travels through the shared DistressFieldText: formatting leaves it there and parsing
    // expects it there. The value FormatDistressField returns goes out as the hint, which
    // ParseDistressField takes back with the edited text.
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
    d.dialogs = &DistressCellEditDialogs();
    return d;
  }();
  return m;
}

int EditDistressCell(WindowHandle window, int x, int y) {
  // Cleared before the dialog so that only a request raised during this edit redraws the line-scan
  // image below.
  DistressLinescanRefreshRequested = 0;
  RecordListWindow& list = DistressList();
  const int column = list.ColumnAtX(x);
  const int32_t record = list.RowAtY(y);
  if (column < 0 || column >= kDistressColumns || record < 0 || record >= DistressCount || x < 30) return 0;
  const int accepted = RunCellEditDialog(window, DistressCellEditModel(), column, record);
  // The dialog can change column widths through the model, so the marked fields are checked after
  // it and before the list is redrawn. These steps also run when the edit was not accepted.
  list.DropHiddenMarkedFields();
  if (DistressLinescanRefreshRequested == 1 && ImageWindowOpenFlags.lineScan == 1)
    RenderLinescanImage(CurrentLogIndexes[kLogCamera7], 0);
  RedrawDistressList();
  InvalidateDistressWindow();
  return accepted;
}

}  // namespace kv
