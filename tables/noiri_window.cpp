// The "No IRIs Database" window (class NoiriWClass): the table window
// (tablewindow/table_window.h) over the No-IRI table, with its menu, its
// clicks, the cell editor, the find, sort, export, import and print of its
// fields, the key texts and the hand-over through "noiri.tmp".
#include "tables/noiri_table.h"
#include "tables/noiri_window.h"

#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/help.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/config_dialogs.h"
#include "roaddb/database_sets.h"
#include "roaddb/record.h"
#include "roaddb/small_dialogs.h"
#include "roaddb/sort.h"
#include "roaddb/timecode.h"
#include "setdata/services.h"
#include "shell/db_messages.h"
#include "shell/error_log.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/view_state.h"
#include "tables/services.h"
#include "tables/settings.h"
#include "tablewindow/cell_edit.h"
#include "tablewindow/field_export.h"
#include "tablewindow/load_filters.h"
#include "tablewindow/table_commands.h"
#include "tablewindow/table_window.h"
#include "viewer/services.h"
#include "shell/printing.h"

#include <algorithm>

namespace kv {

// Fits the No-IRI table into the shared table window by filling sets of callbacks for the list,
// the cell editor, the table commands, the load filters and the field dialogs. Each set is built
// once, on first use, and works on the same global table, marks and range, so a change made by one
// is seen by the others. Instance joins them to the window, and menu choices arrive in
// NoIriWindowCommand, which picks the command. Edits raise NoIriChanged, and Load All and closing
// go through ConfirmChanges before they clear the table. Code that changes the number of records
// adjusts the scroll bars before it redraws.
int32_t NoIriWindowSet = 0;
int32_t NoIriWindowOpen = 0;

namespace {

// The window's menu commands.
enum : int {
  kNiLoadAll = 40219,
  kNiSave = 40220,
  kNiCut = 40221,
  kNiCopy = 40222,
  kNiPaste = 40223,
  kNiMarkRecords = 40224,
  kNiFind = 40225,
  kNiGoto = 40226,
  kNiUnmark = 40227,
  kNiExport = 40228,
  kNiImport = 40229,
  kNiPrint = 40230,
  kNiLoadConfig = 40231,
  kNiSaveConfig = 40232,
  kNiKeyTexts = 40233,
  kNiDeleteFiles = 40234,
  kNiSort = 40237,
  kNiLoadSet = 40335,
};

// The key-text dialog's edits (keys 1 to 8).
constexpr int kKeyTextFirstId = 2185;
// Used both as the limit of the edit fields and as the length read back, so the two cannot differ.
constexpr int kKeyTextLimit = 23;

// Null while the window is closed. Owner then falls back to the main window, so messages have a
// parent either way.
WindowHandle Window = nullptr;
TextMeasure Measure;
std::string FindFrom, FindTo;

WindowHandle Owner() { return Window ? Window : MainWindowHandle; }
int32_t Count() { return int32_t(NoIriTable.size()); }

void Redraw() {
  RedrawTableWindow(Window);
  InvalidateTableWindow(Window);
}

// A section overlaps the road-section record at the end of the main
// list's selection.
bool OverlapsSelectedRecord(const NoIriSection& s) {
  const int32_t r = std::max(SelectionEndRecord, int32_t(0));
  // With no road section at the selection nothing overlaps, and in a window that holds one set
  // every row is then grey.
  if (r >= RoadSectionCount || r >= int32_t(RoadSectionTable.size())) return false;
  const RoadSectionRecord& road = RoadSectionTable[size_t(r)];
  // Touching ends count as overlap: for a road section with images 100 to 200, a section from 200
  // to 250 overlaps and one from 201 to 250 does not.
  return s.set == road.Set && s.startImage <= road.EndImage && s.endImage >= road.StartImage;
}

// The list is built on the first call and shared from then on. Its state consists of pointers to
// the NoIri globals, so code that resets the top row or the marks acts on the list directly,
// without telling it.
RecordListWindow& NoIriList() {
  static RecordListWindow list = [] {
    RecordListModel m;
    m.columns = kNoIriDrawnColumns;
    m.count = Count;
    // The last drawn column is always blank, ten characters wide.
    m.title = [](int c) { return c == kNoIriColStartLat ? std::string() : NoIriColumnNames[size_t(c)]; };
    m.width = [](int c) { return c == kNoIriColStartLat ? 10 : NoIriColumnWidths[size_t(c)]; };
    m.cell = [](int32_t r, int c, int w) { return NoIriCellText(NoIriTable[size_t(r)], c, w); };
    // Rows are greyed only while the window holds a single set. Load All sets NoIriWindowSet to 0,
    // and then no row is grey.
    m.grey = [](int32_t r) { return NoIriWindowSet != 0 && !OverlapsSelectedRecord(NoIriTable[size_t(r)]); };
    m.headerLaidOut = " Num ";
    m.headerDrawn = " Num ";
    m.rowNumberFormat = "%6d ";
    m.rowNumberDrawnFormat = "%6d ";
    m.fillerWidth = 0;
    m.headerSeparatorDrawn = 3;
    m.cellSeparatorDrawn = 3;
    m.maxLineChars = 250;
    m.horizontalRange = 100;
    m.follows = false;
    RecordListState s;
    s.firstShown = &NoIriTopRow;
    s.firstChar = &NoIriFirstChar;
    s.markedFrom = &NoIriMarkedFrom;
    s.markedTo = &NoIriMarkedTo;
    s.anchor = &NoIriAnchor;
    s.markedFields = NoIriMarkedFields.data();
    s.markedFieldCount = &NoIriMarkedFieldCount;
    // This is the size of NoIriMarkedFields, 20, and not the 7 columns drawn.
    s.markedFieldCapacity = kNoIriColumns;
    s.selected = &NoIriSelected;
    return RecordListWindow(m, s);
  }();
  return list;
}

// The images of the first marked section, when the image window is open.
void ShowMarkedSectionImages() {
  if (ImageWindowOpenFlags.digitalImage != 1) return;
  if (NoIriMarkedFrom < 0 || NoIriMarkedFrom >= Count()) return;
  // Taken by value, so the message below names the same section whatever the display call does to
  // the table.
  const NoIriSection s = NoIriTable[size_t(NoIriMarkedFrom)];
  // The image is looked up in the section's own set, which after Load All can differ from row to
  // row.
  if (DisplayImagesAtImage(s.startImage, 0, s.set, 1) != 0)
    WriteTextOnImageWindow(0, Format("Image %s for set %d not found.", TimeCodeOf(s.startImage).c_str(), s.set));
}

// The distress window follows the last marked section.
void FollowInDistressWindow() {
  if (DistressWindowOpen != 1 || NoIriMarkedTo < 0 || NoIriMarkedTo >= Count()) return;
  const NoIriSection& s = NoIriTable[size_t(NoIriMarkedTo)];
  // The follower is a callback that may be unset, and calling an empty one would throw.
  if (DistressWindowFollow.noIriSection) DistressWindowFollow.noIriSection(s.startImage, s.endImage, NoIriWindowSet);
}

int LeftDown(int x, int y, bool shift, bool ctrl) {
  // A click the list does not take changes no mark, so the other windows are left where they are.
  if (!NoIriList().LeftDown(x, y, shift, ctrl)) return 0;
  FollowInDistressWindow();
  ShowMarkedSectionImages();
  return 0;
}

// --- The cell editor.

const CellEditDialogs& CellDialogs() {
  // Static because CellModel stores the address of this object and hands it out with the model.
  static const CellEditDialogs d = [] {
    CellEditDialogs e;
    e.editName = "ID_EDITSA";
    e.editCaption = "Edit No IRI data";
    e.unhideName = "ID_EDITFK_WID0";
    e.unhideCaption = "Fields hidden (Width=0)";
    e.ids = {1436, 1437, 1438, 1439, 1440, 1441, 1442, 1443, 1444, 1448};
    e.maxWidth = 25;
    e.help = [](WindowHandle dialog) { ShowHelp(Window ? Window : dialog, ProgramFolder + "kvr.hlp"); };
    return e;
  }();
  return d;
}

const CellEditModel& CellModel() {
  static const CellEditModel m = [] {
    CellEditModel c;
    // The editor covers all 20 slots of the width and title tables, more than the list draws.
    c.columns = kNoIriColumns;
    c.count = Count;
    c.width = [](int col) { return NoIriColumnWidths[size_t(col)]; };
    c.setWidth = [](int col, int w) { NoIriColumnWidths[size_t(col)] = w; };
    c.title = [](int col) { return NoIriColumnNames[size_t(col)]; };
    // Cut to 24 characters, the title length of the print configuration, so an edited title fits
    // when it is saved.
    c.setTitle = [](int col, const std::string& t) { NoIriColumnNames[size_t(col)] = FitText(t, 24); };
    c.format = [](int col, int32_t r, int*) { return NoIriFieldText(NoIriTable[size_t(r)], col); };
    c.parse = [](int col, int32_t r, const std::string& text, double increment, int) {
      ParseNoIriField(col, r, text, increment);
    };
    c.naturalWidth = [](int) { return 8; };
    // The callback does not tell a changed value from a changed width or title, so both flags are
    // raised, and closing the window asks about the records and about the setup.
    c.changed = [] {
      NoIriChanged = 1;
      NoIriSetupChanged = 1;
    };
    c.dialogs = &CellDialogs();
    return c;
  }();
  return m;
}

int RightDown(WindowHandle window, int x, int y) {
  RecordListWindow& list = NoIriList();
  // Row and column are worked out from the click before anything is marked or edited. A click
  // outside the records ends here, with the marks unchanged.
  const int32_t r = list.RowAtY(y);
  const int column = list.ColumnAtX(x);
  if (r < 0 || r >= Count()) return 0;
  list.MarkOnly(r);
  if (column >= 0 && column < kNoIriColumns) RunCellEditDialog(window, CellModel(), column, r);
  // The editor can set a width to 0, which hides the column. Its mark has to go as well, or a
  // column the user cannot see would still take part in sorts and exports.
  list.DropHiddenMarkedFields();
  Redraw();
  return 0;
}

// --- The table commands.

bool SaveTransfer(const std::string& path, int32_t from, int32_t end) {
  // Writes records from to end - 1, cut to the table at both ends. Lines end with LF here, whereas
  // the set files use CR LF. The result is true only when Commit succeeds as well.
  SafeFileWriter out(path);
  if (!out.ok()) return false;
  for (int32_t i = std::max(from, int32_t(0)); i < end && i < Count(); ++i)
    out.Write(NoIriLine(NoIriTable[size_t(i)]) + "\n");
  return out.Commit();
}

std::string PasteTransfer(int32_t after, const std::string& path) {
  // No filter count is passed, so the filters of the last Load All cannot drop records from a
  // paste. Only level 1 comes back as a message.
  LoadNoIriFile(after, path);
  return DbErrorLevel == 1 ? DbErrorText : std::string();
}

const TableCommands& Commands() {
  static const TableCommands t = [] {
    TableCommands c;
    c.list = []() -> RecordListWindow& { return NoIriList(); };
    c.owner = Owner;
    c.redraw = Redraw;
    c.syncScroll = [] { SyncTableWindowScroll(Window); };
    c.changed = [] { NoIriChanged = 1; };
    c.transferPath = NoIriTransferPath;
    c.saveRecords = SaveTransfer;
    c.pasteRecords = PasteTransfer;
    c.eraseRecords = [](int32_t from, int32_t n) {
      // The range is not checked here: the caller must pass from and n so that from + n does not
      // exceed the number of records.
      NoIriTable.erase(NoIriTable.begin() + from, NoIriTable.begin() + from + n);
    };
    // The direction is copied into the vector before the call, which matters because
    // SortNoIriRange sets SortDescending back to 0.
    c.sortRange = [](int32_t from, int32_t to, int column) { SortNoIriRange(from, to, {column}, {SortDescending}); };
    c.matches = [](int32_t r, int column, const std::string& from, const std::string& to) {
      return NoIriFieldMatches(NoIriTable[size_t(r)], column, from, to);
    };
    c.find = {"ID_EDITNI_FIND", "Find No IRI section", 1445, 1446, 1447};
    c.findFrom = &FindFrom;
    c.findTo = &FindTo;
    return c;
  }();
  return t;
}

// The sort by the marked fields (the last six), with a direction each.
int SortCommand() {
  const std::vector<int> marked =
      MarkedColumnsOf(NoIriMarkedFields.data(), NoIriMarkedFieldCount, kNoIriColumns, kNoIriColumns);
  if (marked.empty()) {
    ShowMessage(Owner(), "Nothing to sort by. Mark field first.");
    return 0;
  }
  // The marks are inclusive and may lie outside the table, for instance at 0 when it is empty.
  // Fewer than two records leave nothing to sort.
  const int32_t from = std::max(NoIriMarkedFrom, int32_t(0)), to = std::min(NoIriMarkedTo, Count() - 1);
  if (to - from < 1) {
    ShowMessage(Owner(), "WARNING. Mark records to sort first");
    return 0;
  }
  // With eight fields marked, the third to the eighth become the keys, and the third is the first
  // key.
  std::vector<int> keys(marked.end() - std::min<ptrdiff_t>(ptrdiff_t(marked.size()), kSortKeyCount), marked.end());
  // The dialog works on these shared slots, so all of them are filled before it runs. Unused ones
  // get -1 and the label "NA", which also removes what an earlier sort left there.
  for (int k = 0; k < kSortKeyCount; ++k) {
    SortKeySlots[size_t(k)] = k < int(keys.size()) ? k : -1;
    SortKeyDescending[size_t(k)] = 0;
    SortKeyLabels[size_t(k)] =
        k < int(keys.size()) ? FitText(NoIriColumnNames[size_t(keys[size_t(k)])], kSortKeyLabelCapacity) : "NA";
  }
  RunModalDialog(Owner(), EditrsSortvarTemplate(), EditrsSortvarDlgProc);
  // A negative index after the dialog means that no sort was chosen; neither the table nor the
  // changed flag has been touched yet.
  if (SortKeyIndex < 0) return 0;
  // Only as many directions as there are keys are taken, so direction k belongs to key k.
  std::vector<int32_t> descending(SortKeyDescending.begin(), SortKeyDescending.begin() + ptrdiff_t(keys.size()));
  SortNoIriRange(from, to, keys, descending);
  NoIriChanged = 1;
  Redraw();
  return 0;
}

// --- Load All and its filters.

const TableLoadFilters& Filters() {
  static const TableLoadFilters f = [] {
    TableLoadFilters d;
    d.owner = Owner;
    // The first five columns are exactly those PassesNoIriFilters can test; a filter on a further
    // column would match no section.
    d.columns = 5;
    d.title = [](int c) { return NoIriColumnNames[size_t(c)]; };
    d.timeCode = [](int c) { return c == kNoIriColStart || c == kNoIriColEnd; };
    d.count = &NoIriFilterCount;
    return d;
  }();
  return f;
}

// false when the user kept the changes unsaved (Cancel, or a failed save).
bool ConfirmChanges(const std::string& text) {
  if (NoIriChanged != 1) return true;
  const int a = AskUnsavedChanges(text);
  if (a == kIdCancel) return false;
  if (a == kIdYes) {
    SaveNoIriDatabase(Owner());
    // The flag is tested because SaveNoIriDatabase returns 0 after a failure too. An answer other
    // than Yes or Cancel goes on and gives up the changes.
    return NoIriChanged != 1;
  }
  return true;
}

int LoadAllCommand() {
  if (!ConfirmChanges("No IRI DB Changes Not Saved.")) return 0;
  // Both questions come before the table is cleared, so cancelling either one leaves the records,
  // marks and changed flag in place.
  if (AskLoadFilters(Filters()) == -1) return 0;
  NoIriChanged = 0;
  NoIriTable.clear();
  NoIriTopRow = NoIriMarkedFrom = NoIriMarkedTo = NoIriAnchor = 0;
  // Without road sections there is nothing to collect the sets from, so the list of sets already
  // held is used.
  if (RoadSectionCount > 0) CollectDatabaseSets();
  // The filters asked here apply to this load only.
  for (int32_t i = 0; i < DatabaseSetTableCount; ++i)
    LoadNoIriFile(Count() - 1, NoIriFilePath(DatabaseSetTable[size_t(i)]), NoIriFilterCount);
  // With 0 here, a later save writes just the sets that occur in the table instead of adding one
  // on its own.
  NoIriLoadedSet = 0;
  NoIriWindowSet = 0;
  SyncTableWindowScroll(Window);
  Redraw();
  return 0;
}

// --- Export, import and print of the marked fields.

std::vector<int> MarkedFields() {
  return MarkedColumnsOf(NoIriMarkedFields.data(), NoIriMarkedFieldCount, kNoIriColumns, kNoIriColumns);
}

const TableFieldParameters& FieldParameters() {
  static const TableFieldParameters p = [] {
    TableFieldParameters d;
    d.name = "ID_IMP_EXP_FIELDS_NI";
    d.ids = {2176, 2177, 2178, 2179, 2180, 2181, 2182, 2183, 2184};
    d.listed = [] {
      std::vector<std::string> out;
      for (int c : MarkedFields()) out.push_back(NoIriColumnNames[size_t(c)]);
      return out;
    };
    d.marked = [](int32_t& from, int32_t& to) {
      from = NoIriRangeFirst;
      // A last record not above the first means up to the end: with 40 records, first 10 and last
      // 0, the range offered is 10 to 39.
      to = NoIriRangeLast > NoIriRangeFirst ? NoIriRangeLast : Count() - 1;
    };
    d.count = Count;
    // The dialog works on the range globals through these pointers; the export, import and print
    // commands read them once it has closed.
    d.first = &NoIriRangeFirst;
    d.last = &NoIriRangeLast;
    return d;
  }();
  return p;
}

bool AnyFieldMarked() {
  if (!MarkedFields().empty()) return true;
  ShowMessage(Owner(), "No Fields Marked");
  return false;
}

std::string ExportRow(int32_t r, const TableLineFormat& f) {
  DelimitedRow row(f.delimiter);
  if (f.lineNumbers) row.Add(Format("%d", r - NoIriRangeFirst + 1));
  for (int c : MarkedFields()) row.Add(NoIriFieldText(NoIriTable[size_t(r)], c));
  return EndExportLine(row.text, f);
}

// A print joins its fields with the delimiter, or with a blank when the
// delimiter is none (code 0), which the printed text would end at.
char PrintDelimiter(const TableLineFormat& f) { return f.delimiter == '\0' ? ' ' : f.delimiter; }

std::string PrintTitleLine(const TableLineFormat& f) {
  DelimitedRow row(PrintDelimiter(f));
  // Five characters wide, as is the "%5d" of PrintRow, so the titles stand over their columns.
  if (f.lineNumbers) row.Add(" Line");
  for (int c : MarkedFields()) {
    // The length is tested before a title is added, so the line may pass 170 characters by its
    // last title, but no further one follows.
    if (row.text.size() > 170) break;
    row.Add(FitToWidth(NoIriColumnNames[size_t(c)], NoIriColumnWidths[size_t(c)]));
  }
  return row.text;
}

std::string PrintRow(int32_t r, int number, const TableLineFormat& f) {
  DelimitedRow row(PrintDelimiter(f));
  if (f.lineNumbers) row.Add(Format("%5d", number));
  for (int c : MarkedFields()) row.Add(FitToWidth(NoIriFieldText(NoIriTable[size_t(r)], c), NoIriColumnWidths[size_t(c)]));
  // EndExportLine gets a copy of the format with the replaced delimiter, so that it sees the one
  // the row was really joined with.
  TableLineFormat print = f;
  print.delimiter = PrintDelimiter(f);
  return EndExportLine(row.text, print);
}

int ExportCommand() {
  if (!AnyFieldMarked()) return 0;
  if (RunTableFieldParameters(Owner(), FieldParameters()) != kIdOk) return 0;
  // The format is taken after the dialog was confirmed, and the row callback uses this one copy
  // for the whole export.
  const TableLineFormat f = CurrentTableLineFormat();
  ExportTableRows(Owner(), NoIriRangeFirst, NoIriRangeLast, Count(), [&](int32_t r) { return ExportRow(r, f); });
  return 0;
}

int ImportCommand() {
  if (!AnyFieldMarked()) return 0;
  if (RunTableFieldParameters(Owner(), FieldParameters()) != kIdOk) return 0;
  const TableLineFormat f = CurrentTableLineFormat();
  const std::vector<int> marked = MarkedFields();
  auto showError = [](const std::string& text) { ShowMessage(Owner(), text, "Error"); };
  // Imports are read record by record, so a format without a return character is refused before a
  // file is opened.
  if (!f.returnChr) {
    showError("Error. Records must end with a return character");
    return 0;
  }
  ImportTableFile(Owner(), [&](std::string_view data) {
    return ImportNoIriText(data, NoIriRangeFirst, NoIriRangeLast, marked, f, showError);
  });
  NoIriChanged = 1;
  Redraw();
  return 0;
}

int PrintCommand() {
  if (!AnyFieldMarked()) return 0;
  if (RunTableFieldParameters(Owner(), FieldParameters()) != kIdOk) return 0;
  const TableLineFormat f = CurrentTableLineFormat();
  // The rows go to export.tmp in the data folder first, and the second callback prints from that
  // file.
  PrintThroughScratchFile(
      Owner(), DataPath + "export.tmp",
      [&](const std::string& path) {
        return WriteTablePrintFile(Owner(), path, NoIriRangeFirst, NoIriRangeLast, Count(), PrintTitleLine(f),
                                   [&](int32_t r, int number) { return PrintRow(r, number, f); });
      },
      [](const std::string& path) { PrintTableFile(Owner(), path); });
  return 0;
}

// --- The key texts.

DialogTemplate KeyTextsTemplate() {
  DialogTemplate t{"ID_NOIRI_DESC", "No IRI Key Texts", 200, 170, {}};
  for (int k = 0; k < 8; ++k) {
    // Rows are 16 units apart. The eighth edit field starts at 120 and ends at 132, which leaves
    // it clear of the buttons at 148.
    t.controls.push_back({Ctl::Static, -1, Format("Key %d", k + 1), 8, 10 + k * 16, 40, 10});
    t.controls.push_back({Ctl::Edit, kKeyTextFirstId + k, "", 52, 8 + k * 16, 140, 12});
  }
  t.controls.push_back({Ctl::DefaultButton, kIdOk, "OK", 44, 148, 50, 14});
  t.controls.push_back({Ctl::Button, kIdCancel, "Cancel", 106, 148, 50, 14});
  return t;
}

bool KeyTextsDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init:
      for (int k = 0; k < 8; ++k) {
        dlg.SetEditLimit(kKeyTextFirstId + k, kKeyTextLimit);
        dlg.SetText(kKeyTextFirstId + k, NoIriKeyTexts[size_t(k)]);
      }
      return true;
    case DlgMsg::Command:
      if (id == kIdOk) {
        // The texts are stored only on OK, so Cancel keeps the old ones. Only keys 1 to 8 are
        // reached here; the severity texts sit at higher entries.
        for (int k = 0; k < 8; ++k) NoIriKeyTexts[size_t(k)] = dlg.GetText(kKeyTextFirstId + k, kKeyTextLimit);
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

// --- The window.

const std::vector<PopupDef>& NoiriMenu() {
  // An entry with id 0 and no text separates groups. Any other id needs a case in
  // NoIriWindowCommand, which otherwise returns 1 and does nothing.
  static const std::vector<PopupDef> menu = {
      {"&File",
       {{kNiLoadSet, "Load &Set"}, {kNiLoadAll, "Load &All"}, {0, ""}, {kNiSave, "&Save"}, {0, ""},
        {kNiDeleteFiles, "&Delete Files"}}},
      {"&Edit",
       {{kNiMarkRecords, "&Mark Records"}, {0, ""}, {kNiFind, "&Find"}, {kNiGoto, "&Goto"}, {0, ""},
        {kNiUnmark, "&Unmark Fields"}, {0, ""}, {kNiSort, "S&ort"}, {0, ""}, {kNiCut, "Cu&t Records"},
        {kNiCopy, "&Copy Records"}, {kNiPaste, "&Paste Records"}}},
      {"F&ields",
       {{kNiExport, "&Export Fields"}, {kNiImport, "&Import Fields"}, {0, ""}, {kNiPrint, "&Print Fields"},
        {kNiLoadConfig, "&Load Config"}, {kNiSaveConfig, "&Save Config"}}},
      {"&Keys", {{kNiKeyTexts, "Key &Texts"}}},
  };
  return menu;
}

TableWindowInstance Instance() {
  TableWindowInstance in;
  in.className = "NoiriWClass";
  in.caption = "No IRIs Database";
  in.verticalBarName = "NoiriVScroll";
  in.horizontalBarName = "NoiriHScroll";
  in.menu = NoiriMenu();
  in.command = [](int id) { NoIriWindowCommand(id); };
  in.deleteCommand = kNiCut;
  in.list = []() -> RecordListWindow& { return NoIriList(); };
  in.measure = &Measure;
  in.leftDown = LeftDown;
  in.rightDown = RightDown;
  // The result is not passed on: CloseNoIriWindow itself leaves the window standing when the user
  // cancels.
  in.close = [] { CloseNoIriWindow(); };
  return in;
}

// Creates the window: 0 done, 1 failed.
int CreateNoIriWindow() {
  // The defaults go in before EnsureOpen reads the print configuration. In the other order they
  // would overwrite the widths just loaded.
  SetNoIriDefaultWidths();
  FillNoIriSeverityTexts();
  if (DatabaseSetTableCount == 0) CollectDatabaseSets();
  Window = CreateTableWindow(Instance(), TableOptions.noIRIDatabaseWindowRect);
  if (!Window) {
    ShowMessage(MainWindowHandle, "Can't create No IRIs database window");
    return 1;
  }
  return 0;
}

// Opens the window when closed, reading the remembered print
// configuration once per run. false when it could not be made.
bool EnsureOpen() {
  // Both are tested, since the flag alone would not prove that there is a window to draw in.
  if (NoIriWindowOpen == 1 && Window) return true;
  if (CreateNoIriWindow() != 0) return false;
  NoIriWindowOpen = 1;
  const std::string& name = ConfigFileName("c16");
  // An empty name or one that starts with "*" is not read as a file. The test for empty comes
  // first because it protects the look at the first character.
  if (NoIriPrintConfigLoaded == 0 && !name.empty() && name[0] != '*') ReadNoIriPrintConfig(DataPath + name);
  return true;
}

}  // namespace

RecordListWindow& NoIriListWindow() { return NoIriList(); }
const TableCommands& NoIriTableCommands() { return Commands(); }
const CellEditModel& NoIriCellEditModel() { return CellModel(); }

const DialogTemplate& NoIriKeyTextsTemplate() {
  // Built once and kept, so the reference returned stays valid; the other template functions below
  // work the same way.
  static const DialogTemplate t = KeyTextsTemplate();
  return t;
}
const DialogTemplate& NoIriFindTemplate() {
  static const DialogTemplate t = TableFindTemplate(Commands().find);
  return t;
}
const DialogTemplate& NoIriCellEditTemplate() {
  static const DialogTemplate t = CellEditTemplate(CellDialogs());
  return t;
}
const DialogTemplate& NoIriHiddenColumnsTemplate() {
  static const DialogTemplate t = HiddenColumnsTemplate(CellDialogs());
  return t;
}
const DialogTemplate& NoIriFieldParametersTemplate() {
  static const DialogTemplate t = TableFieldParametersTemplate(FieldParameters());
  return t;
}

// Null while the window is closed; the table code then uses the main window for its messages.
WindowHandle NoIriWindowHandle() { return Window; }

int PaintNoIriList() {
  RedrawTableWindow(Window);
  return 0;
}

int InvalidateNoIriWindow() {
  InvalidateTableWindow(Window);
  return 0;
}

int OpenNoIriWindowCommand() {
  if (NoIriWindowOpen == 1 && Window) return 0;
  // Opening loads no records. The list shows whatever NoIriTable holds at this moment.
  if (!EnsureOpen()) return 0;
  SyncTableWindowScroll(Window);
  Redraw();
  return 0;
}

int InsertNoIriTempRecords() {
  if (!EnsureOpen()) return 0;
  // The marks are set before the load, while Count still gives the old size. With 10 records they
  // stand on 9, and the new ones follow from 10.
  NoIriMarkedFrom = NoIriMarkedTo = NoIriAnchor = std::max(Count() - 1, int32_t(0));
  LoadNoIriFile(Count() - 1, NoIriTransferPath());
  if (DbErrorLevel == 1) ShowMessage(Window, DbErrorText);
  SyncTableWindowScroll(Window);
  NoIriChanged = 1;
  Redraw();
  return 0;
}

int CloseNoIriWindow() {
  if (!Window) return 0;
  // A result of 1 means the window stays open. The records are asked about first and the setup
  // second, so cancelling the second question can follow a save that is already done.
  if (!ConfirmChanges("NOIRI DB Changes Not Saved.")) return 1;
  if (NoIriSetupChanged == 1) {
    const int a = AskUnsavedChanges("NOIRI Setup Not Saved.");
    if (a == kIdCancel) return 1;
    if (a == kIdYes) SaveNoiriPrintConfigDialog(Window);
    if (a == kIdYes && NoIriSetupChanged == 1) return 1;  // not saved: the window stays
  }
  WindowHandle w = Window;
  // The handle is cleared before the window is destroyed, so a call back into this function during
  // the destruction returns at once instead of asking and destroying again.
  Window = nullptr;
  DestroyTableWindow(w, TableOptions.noIRIDatabaseWindowRect);
  NoIriWindowOpen = 0;
  NoIriTopRow = NoIriMarkedFrom = NoIriMarkedTo = NoIriAnchor = 0;
  // The records live only as long as the window, which is why the questions above must come first.
  // The sets go back to 0 because nothing is loaded any more.
  NoIriTable.clear();
  NoIriChanged = 0;
  NoIriWindowSet = 0;
  NoIriLoadedSet = 0;
  return 0;
}

int NoIriWindowCommand(int id) {
  const TableCommands& t = Commands();
  switch (id) {
    case kNiLoadAll: LoadAllCommand(); break;
    case kNiSave: SaveNoIriDatabase(Owner()); break;
    case kNiCut: CutRecords(t); break;
    case kNiCopy: CopyRecords(t); break;
    case kNiPaste: PasteRecords(t); break;
    case kNiMarkRecords: MarkRecordsCommand(t); break;
    case kNiFind: {
      const int32_t before = NoIriMarkedFrom;
      FindRecordCommand(t);
      // The images follow only when the search moved the mark; a cancelled or fruitless one leaves
      // the image window alone.
      if (NoIriMarkedFrom != before) ShowMarkedSectionImages();
      break;
    }
    case kNiGoto: {
      const int32_t before = NoIriMarkedFrom, top = NoIriTopRow;
      GotoRecordCommand(t);
      // The top row is compared too, because a jump can scroll the list while the first mark keeps
      // its number.
      if (NoIriMarkedFrom != before || NoIriTopRow != top) ShowMarkedSectionImages();
      break;
    }
    case kNiUnmark:
      NoIriList().UnmarkFields();
      Redraw();
      break;
    case kNiExport: ExportCommand(); break;
    case kNiImport: ImportCommand(); break;
    case kNiPrint: PrintCommand(); break;
    case kNiLoadConfig:
      LoadNoiriPrintConfigDialog(Owner());
      // A loaded configuration can change widths, titles and marks, and the list shows these only
      // after a redraw.
      Redraw();
      break;
    case kNiSaveConfig: SaveNoiriPrintConfigDialog(Owner()); break;
    case kNiKeyTexts:
      RunModalDialog(Owner(), KeyTextsTemplate(), KeyTextsDlgProc);
      Redraw();
      break;
    case kNiDeleteFiles:
      // Every set's file goes: only after the user said so.
      if (AskAreYouSure(Owner(), "Delete the No IRI files of every set ?") == 0) DeleteAllNoIriFiles();
      break;
    case kNiSort: SortCommand(); break;
    case kNiLoadSet:
      ReloadNoIriSet(CurrentSet);
      NoIriWindowSet = CurrentSet;
      // ReloadNoIriSet does not paint, unlike ReloadAllNoIriFiles, so the scroll bars and the list
      // are brought up to date here.
      SyncTableWindowScroll(Window);
      Redraw();
      break;
    default: return 1;
  }
  return 0;
}

int ImportNoIriText(std::string_view data, int32_t first, int32_t last, const std::vector<int>& columns,
                    const TableLineFormat& f, const std::function<void(const std::string&)>& showError) {
  // Field k of a line goes into column columns[k]: with {1, 4} the first field sets the key and
  // the second the length. The increment is 0, so values are stored as they were read, and
  // ParseNoIriField ignores records outside the table.
  return ImportDelimitedText(
      data, first, last, Count(), int(columns.size()), f,
      [&](int32_t r, int k, const std::string& text) { ParseNoIriField(columns[size_t(k)], r, text, 0.0); },
      showError, KeepRecordOf(NoIriTable));
}

}  // namespace kv
