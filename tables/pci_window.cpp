// The PCI/PCR deduct-point window: its list, cell editor, commands, field
// export and print, print configuration and the window itself.
#include "tables/pci_window.h"

#include "platform/help.h"
#include "platform/menu.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/config_dialogs.h"
#include "roaddb/distress_types.h"
#include "roaddb/print_config.h"
#include "shell/db_messages.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/partial_read.h"
#include "tables/pci_table.h"
#include "tables/settings.h"
#include "tablewindow/cell_edit.h"
#include "tablewindow/field_export.h"
#include "tablewindow/print_config.h"
#include "tablewindow/table_commands.h"
#include "tablewindow/table_window.h"
#include "shell/printing.h"

#include <algorithm>
#include <cmath>

namespace kv {

// Null while the window is closed. Functions that can run without the window test it first, and
// closing sets it to null before the window is destroyed.
WindowHandle PciTablesWindow = nullptr;
int32_t PciTablesWindowOpen = 0;
// Nonzero while column widths or titles may differ from the saved print configuration. It is kept
// apart from PciTableChanged, so closing can ask about the two separately.
int32_t PciSetupChanged = 0;
int32_t PciFirstShown = 0, PciFirstChar = 0, PciMarkedFrom = 0, PciMarkedTo = 0, PciAnchor = 0;
std::array<int32_t, kPciColumns> PciMarkedFields{};
int32_t PciMarkedFieldCount = 0;
std::array<int32_t, 20> PciColumnWidths{};
// The index is the column number used throughout: 0 to 5 follow the record's fields in file order,
// and the rest have no field behind them. The cell editor can change these titles.
std::array<std::string, kPciColumns> PciFieldNames = {"Feature", "Density", "LowPnts", "MedPnts", "HighPnts",
                                                       "SevPnts", "6",       "7",       "8",       "9",
                                                       "10",      "11",      "12",      "13",      "14",
                                                       "15",      "16",      "17",      "18",      "19"};
// The record range shared by export, print and import. The field parameters dialog gets pointers
// to both values, so it has to run before any of the three uses them.
int32_t PciExportFirst = 0, PciExportLast = 0;

namespace {

int32_t PciCount() { return int32_t(PciDeductTable.size()); }

// Returns a reference so that ParsePciField can assign through it. Callers must handle column 0
// and columns past the shown ones themselves, since any other number falls through to SevPnts.
float& ValueOf(PciDeductRecord& r, int column) {
  switch (column) {
    case 1: return r.density;
    case 2: return r.LowPnts;
    case 3: return r.MedPnts;
    case 4: return r.HighPnts;
    default: return r.SevPnts;
  }
}

double ValueOf(const PciDeductRecord& r, int column) {
  switch (column) {
    case 1: return r.density;
    case 2: return r.LowPnts;
    case 3: return r.MedPnts;
    case 4: return r.HighPnts;
    default: return r.SevPnts;
  }
}

// Export, print rows, print titles and import all take their columns from here, which keeps their
// order the same.
std::vector<int> MarkedPciColumns() {
  return MarkedColumnsOf(PciMarkedFields.data(), PciMarkedFieldCount, kPciColumns, kPciShownColumns);
}

}  // namespace

// Text for the list, padded to the column width. A feature with a name shows that name; one
// without shows its number plus one, so a stored 41 appears as 42. The range test comes first
// because it guards the index into DistressTypeNames.
std::string PciCellText(const PciDeductRecord& r, int column, int width) {
  std::string text;
  if (column == 0) {
    const bool named = r.feature >= 0 && r.feature < kDistressTypes && !DistressTypeNames[size_t(r.feature)].empty();
    text = named ? Format("%*.*s", width, width, DistressTypeNames[size_t(r.feature)].c_str())
                 : Format("%*d", width, r.feature + 1);
  } else if (column < kPciShownColumns) {
    text = Format("%*.1f", width, ValueOf(r, column));
  }
  // A printf width pads but does not cut, so long numbers are shortened here to keep the columns
  // aligned: 12345.6 in width 5 becomes "12345".
  return text.size() > size_t(width) ? text.substr(0, size_t(width)) : text;
}

// Unpadded text for the editor, export and print. The feature is the stored number, without the
// plus one of the list, so ParsePciField reads back the same value. Points carry one decimal here,
// while the table file is written with "%f".
std::string PciFieldText(const PciDeductRecord& r, int column) {
  if (column == 0) return Format("%d", r.feature);
  if (column < kPciShownColumns) return Format("%.1f", ValueOf(r, column));
  return "";
}

void ParsePciField(PciDeductRecord& r, int column, const std::string& text, double increment) {
  if (column == 0) r.feature = NumberFieldInt32(text) + int32_t(std::trunc(increment));
  else if (column < kPciShownColumns) ValueOf(r, column) = float(NumberFieldDouble(text) + increment);
}

// Built on first use and shared from then on. Its callbacks read the table, widths and titles when
// called, so changes to those appear at the next redraw without rebuilding the list.
RecordListWindow& PciList() {
  static RecordListWindow list = [] {
    RecordListModel m;
    m.columns = kPciShownColumns;
    m.count = PciCount;
    m.title = [](int c) { return PciFieldNames[size_t(c)]; };
    m.width = [](int c) { return int(PciColumnWidths[size_t(c)]); };
    m.cell = [](int32_t rec, int c, int w) { return PciCellText(PciDeductTable[size_t(rec)], c, w); };
    m.headerLaidOut = " Num ";
    m.headerDrawn = " Num ";
    m.rowNumberFormat = "%6d ";
    m.rowNumberDrawnFormat = "%6d ";
    m.fillerWidth = 10;
    m.headerSeparatorDrawn = 3;
    m.cellSeparatorDrawn = 3;
    m.maxLineChars = 250;
    m.horizontalRange = 100;
    m.follows = false;
    RecordListState s;
    // The list works on the globals themselves through these pointers, which is how ClearPciTable
    // resets its scroll position and marks without calling it.
    s.firstShown = &PciFirstShown;
    s.firstChar = &PciFirstChar;
    s.markedFrom = &PciMarkedFrom;
    s.markedTo = &PciMarkedTo;
    s.anchor = &PciAnchor;
    s.markedFields = PciMarkedFields.data();
    s.markedFieldCount = &PciMarkedFieldCount;
    s.markedFieldCapacity = kPciColumns;
    return RecordListWindow(m, s);
  }();
  return list;
}

void RedrawPciTablesWindow() {
  if (!PciTablesWindow) return;
  RedrawTableWindow(PciTablesWindow);
}

WindowHandle PciTablesWindowHandle() { return PciTablesWindow; }

// --- The cell editor.

namespace {

const CellEditDialogs& PciCellEditDialogs() {
  static const CellEditDialogs d = [] {
    CellEditDialogs e;
    e.editName = "ID_EDITPC";
    e.editCaption = "Edit PCI/PCR Deduct Points";
    e.unhideName = "ID_EDITPC_WID0";
    e.unhideCaption = "Fields hidden (Width=0)";
    e.ids = {1464, 1465, 1466, 1467, 1468, 1469, 1470, 1471, 1472, 1473};
    e.maxWidth = 25;
    // The table window owns the help while it is open; otherwise the dialog does.
    e.help = [](WindowHandle dialog) { ShowHelp(PciTablesWindow ? PciTablesWindow : dialog, ProgramFolder + "kvr.hlp"); };
    return e;
  }();
  return d;
}

const CellEditModel& PciCellEditModel() {
  static const CellEditModel m = [] {
    CellEditModel d;
    // Covers all columns, not just the shown ones. For a column without a field the text is empty
    // and a parsed value is dropped.
    d.columns = kPciColumns;
    d.count = PciCount;
    d.width = [](int c) { return int(PciColumnWidths[size_t(c)]); };
    d.setWidth = [](int c, int w) { PciColumnWidths[size_t(c)] = w; };
    d.title = [](int c) { return PciFieldNames[size_t(c)]; };
    d.setTitle = [](int c, const std::string& t) { PciFieldNames[size_t(c)] = t; };
    d.format = [](int c, int32_t r, int* hint) {
      if (hint) *hint = -1;
      return PciFieldText(PciDeductTable[size_t(r)], c);
    };
    d.parse = [](int c, int32_t r, const std::string& text, double increment, int) {
      ParsePciField(PciDeductTable[size_t(r)], c, text, increment);
    };
    d.naturalWidth = [](int) { return 8; };
    // The callback does not say whether a value, a width or a title was changed, so it sets both
    // flags.
    d.changed = [] {
      PciTableChanged = 1;
      PciSetupChanged = 1;
    };
    d.dialogs = &PciCellEditDialogs();
    return d;
  }();
  return m;
}

}  // namespace

// Edits the cell under a point of the window. Returns 0 without a dialog when the point is on no
// shown column or existing record, otherwise the dialog's result, where 1 means accepted.
int EditPciCell(WindowHandle window, int x, int y) {
  RecordListWindow& list = PciList();
  const int column = list.ColumnAtX(x);
  const int32_t record = list.RowAtY(y);
  if (column < 0 || column >= kPciShownColumns || record < 0 || record >= PciCount()) return 0;
  // Marked and redrawn before the dialog opens, so the record being edited stands out behind it.
  list.MarkOnly(record);
  RedrawPciTablesWindow();
  const int accepted = RunCellEditDialog(window, PciCellEditModel(), column, record);
  if (accepted == 1) {
    PciTableChanged = 1;
    PciSetupChanged = 1;
  }
  // The editor can set a width to 0, which hides the column. Hidden columns are taken out of the
  // marked fields here, whatever the dialog returned.
  list.DropHiddenMarkedFields();
  RedrawPciTablesWindow();
  return accepted;
}

// --- Table commands.

namespace {

const TableCommands& PciTableCommands() {
  static const TableCommands t = [] {
    TableCommands c;
    // The return type is spelled out because a lambda would otherwise deduce a plain value and
    // copy the list instead of referring to it.
    c.list = []() -> RecordListWindow& { return PciList(); };
    c.owner = [] { return PciTablesWindow; };
    c.redraw = RedrawPciTablesWindow;
    c.syncScroll = [] {
      if (PciTablesWindow) SyncTableWindowScroll(PciTablesWindow);
    };
    c.changed = [] { PciTableChanged = 1; };
    c.transferPath = [] { return ProgramFolder + "pcipnts.tmp"; };
    // Writes the table's own file format, so pasteRecords can read it with the normal loader. The
    // row at end is not included.
    c.saveRecords = [](const std::string& path, int32_t from, int32_t end) {
      return WritePciTablesFile(path, from, end) == 0;
    };
    c.pasteRecords = [](int32_t after, const std::string& path) {
      LoadPciTablesFile(after, path);
      // LoadPciTablesFile returns 0 even when something went wrong, so the error level decides. An
      // empty string means the paste had no error.
      return DbErrorLevel == 1 ? DbErrorText : std::string();
    };
    // Takes a count, not an end: from 4 with n 3 removes rows 4, 5 and 6. The caller must keep
    // from + n within the table, as erase does not check it.
    c.eraseRecords = [](int32_t from, int32_t n) {
      PciDeductTable.erase(PciDeductTable.begin() + from, PciDeductTable.begin() + from + n);
    };
    return c;
  }();
  return t;
}

// --- Field export and print.

const TableFieldParameters& PciFieldParameters() {
  static const TableFieldParameters p = [] {
    TableFieldParameters d;
    d.name = "ID_IMP_EXP_FIELDS_PC";
    d.ids = {1474, 1475, 1476, 1478, 1479, 1480, 1481, 1482, 1483};
    d.listed = [] {
      std::vector<std::string> lines;
      for (int c : MarkedPciColumns()) lines.push_back(PciFieldNames[size_t(c)]);
      return lines;
    };
    d.marked = [](int32_t& from, int32_t& to) {
      from = PciExportFirst;
      to = PciExportLast;
    };
    d.count = PciCount;
    d.first = &PciExportFirst;
    d.last = &PciExportLast;
    return d;
  }();
  return p;
}

// Run before an export, print or import, so that the parameters dialog does not open with no
// columns to work on.
bool PciWindowAnyMarked() {
  if (!MarkedPciColumns().empty()) return true;
  ShowMessage(PciTablesWindow, "No Fields Marked", "");
  return false;
}

constexpr size_t kPciWindowTitleLineLimit = 170;

std::string PciPrintTitleLine(const TableLineFormat& f) {
  std::string line = " Line";
  for (int c : MarkedPciColumns()) {
    // Tested before a column is added, so a line of 165 characters still takes the whole next
    // column and can end beyond 170.
    if (line.size() > kPciWindowTitleLineLimit) break;
    line += f.delimiter;
    line += FitToWidth(PciFieldNames[size_t(c)], PciColumnWidths[size_t(c)]);
  }
  return line;
}

// The "%5d" is as wide as the title's " Line", and both fit their cells to the same column widths,
// so titles stand above their values. The printed number is passed separately from the record
// index.
std::string PciPrintRow(int32_t record, int number, const TableLineFormat& f) {
  DelimitedRow row(f.delimiter);
  row.Add(Format("%5d", number));
  for (int c : MarkedPciColumns())
    row.Add(FitToWidth(PciFieldText(PciDeductTable[size_t(record)], c), PciColumnWidths[size_t(c)]));
  return EndPrintLine(row.text, f);
}

// Holds pointers to the live marks, widths and titles, not copies. The same description therefore
// serves saving and loading, and a loaded configuration lands directly in the window's globals.
TablePrintConfig PciPrintConfig() {
  TablePrintConfig c;
  c.keyword = "printcfgpcic";
  c.columns = kPciColumns;
  c.marked = PciMarkedFields.data();
  c.markedCount = &PciMarkedFieldCount;
  c.widths = PciColumnWidths.data();
  c.titles = PciFieldNames.data();
  c.defaultWidth = 8;
  c.titleLength = 24;
  return c;
}

}  // namespace

// Fields go out without a line number and without padding to the column width, unlike a print row.
std::string PciExportRow(int32_t record) {
  const TableLineFormat f = CurrentTableLineFormat();
  DelimitedRow row(f.delimiter);
  for (int c : MarkedPciColumns()) row.Add(PciFieldText(PciDeductTable[size_t(record)], c));
  return EndExportLine(row.text, f);
}

int WritePciPrintFile(const std::string& path) {
  // Fetched once for the whole file, so the title line and the rows share one delimiter.
  const TableLineFormat f = CurrentTableLineFormat();
  return WriteTablePrintFile(PciTablesWindow, path, PciExportFirst, PciExportLast, PciCount(),
                             PciPrintTitleLine(f), [&](int32_t r, int number) { return PciPrintRow(r, number, f); });
}

std::string PciPrintConfigText() { return TablePrintConfigText(PciPrintConfig()); }

int WritePciPrintConfig(const std::string& path) {
  // PciSetupChanged is handed along because ClosePciTablesWindow looks at it afterwards to learn
  // whether the configuration was really saved.
  return SaveTablePrintConfig(PciTablesWindow ? PciTablesWindow : MainWindowHandle, path, PciPrintConfig(),
                              PciSetupChanged);
}

int ReadPciPrintConfig(const std::string& path) {
  LoadTablePrintConfig(path, PciPrintConfig());
  return 0;
}

// --- Commands.

namespace {

// Puts the current table path into the Open menu item. It has to be called again after the path
// may have changed, as the menu text does not follow by itself.
void SetOpenItemText() {
  if (PciTablesWindow) SetMenuItemText(PciTablesWindow, kPciOpen, Format("Open %s ", PciTablesPath().c_str()));
}

int ImportPciFields() {
  const TableLineFormat f = CurrentTableLineFormat();
  auto showError = [](const std::string& text) { ShowMessage(PciTablesWindow, text, ""); };
  // Checked before a file is asked for or read, since the import needs a return character to tell
  // where a record ends.
  if (!f.returnChr) {
    showError("Error. Records must end with a return character");
    return 1;
  }
  const std::vector<int> columns = MarkedPciColumns();
  return ImportTableFile(PciTablesWindow, [&](std::string_view data) {
    return ImportPciText(data, PciExportFirst, PciExportLast, columns, f, showError);
  });
}

}  // namespace

// The dialog comes first because it settles the path that the save then uses. Returns 1 when the
// dialog is cancelled or the save fails, which keeps the window open when closing.
int SavePciTablesWithDialog(WindowHandle owner) {
  if (SavePciTablesDialog(owner) != 0) return 1;
  return SavePciTablesFile(owner, PciTablesPath());
}

// Runs one menu command and redraws the window afterwards. An unknown id gives false without a
// redraw; a field command with no marked field gives true, since its message has already been
// shown.
bool PciWindowCommand(int id) {
  const TableCommands& t = PciTableCommands();
  switch (id) {
    case kPciOpen:
      if (LoadPciTablesDialog(PciTablesWindow) == 0) {
        ReloadPciTablesFile(PciTablesWindow);
        SetOpenItemText();
      }
      break;
    case kPciSave: SavePciTablesWithDialog(PciTablesWindow); break;
    case kPciCut: CutRecords(t); break;
    case kPciCopy: CopyRecords(t); break;
    case kPciPaste: PasteRecords(t); break;
    case kPciMarkRecords: MarkRecordsCommand(t); break;
    case kPciGoto: GotoRecordCommand(t); break;
    case kPciUnmark: PciList().UnmarkFields(); break;
    case kPciExportFields:
      if (!PciWindowAnyMarked()) return true;
      RunTableFieldParameters(PciTablesWindow, PciFieldParameters());
      ExportTableRows(PciTablesWindow, PciExportFirst, PciExportLast, PciCount(), PciExportRow);
      break;
    case kPciPrintFields: {
      if (!PciWindowAnyMarked()) return true;
      RunTableFieldParameters(PciTablesWindow, PciFieldParameters());
      // The rows are first written to the scratch file by WritePciPrintFile, and the last argument
      // then prints that file.
      PrintThroughScratchFile(PciTablesWindow, ProgramFolder + "export.tmp", WritePciPrintFile,
                              [](const std::string& path) { PrintTableFile(PciTablesWindow, path); });
      break;
    }
    case kPciImportFields:
      if (!PciWindowAnyMarked()) return true;
      RunTableFieldParameters(PciTablesWindow, PciFieldParameters());
      ImportPciFields();
      break;
    case kPciLoadPrintConfig: LoadPciPrintConfigDialog(PciTablesWindow); break;
    case kPciSavePrintConfig: SavePciPrintConfigDialog(PciTablesWindow); break;
    default: return false;
  }
  RedrawPciTablesWindow();
  return true;
}

// --- The window.

namespace {

// Each command id listed here has its case in PciWindowCommand. A new entry needs one too, because
// the window drops the false returned for an unknown id.
const std::vector<PopupDef>& PciMenu() {
  static const std::vector<PopupDef> menu = {
      {"&File", {{kPciOpen, "&Open"}, {kPciSave, "&Save"}}},
      {"&Edit",
       {{kPciMarkRecords, "&Mark Records"}, {kPciGoto, "&Goto"}, {kPciUnmark, "&Unmark Fields"}, {0, ""},
        {kPciExportFields, "&Export Fields"}, {kPciImportFields, "&Import Fields"}, {kPciPrintFields, "P&rint Fields"},
        {kPciLoadPrintConfig, "&Load Config"}, {kPciSavePrintConfig, "&Save Config"}, {0, ""},
        {kPciCut, "Cut Records"}, {kPciCopy, "Copy Records"}, {kPciPaste, "Paste Records"}}},
  };
  return menu;
}

TextMeasure PciListMeasure;

TableWindowInstance PciWindowInstance() {
  TableWindowInstance in;
  in.className = "PcicaWClass";
  in.caption = "PCI/PCR Deduct Pnts";
  in.verticalBarName = "PciVScroll";
  in.horizontalBarName = "PciHScroll";
  in.menu = PciMenu();
  in.command = [](int id) { PciWindowCommand(id); };
  in.deleteCommand = 0;
  in.list = []() -> RecordListWindow& { return PciList(); };
  in.measure = &PciListMeasure;
  in.rightDown = [](WindowHandle w, int x, int y) { return EditPciCell(w, x, y); };
  // Closing may be refused by the user, so ClosePciTablesWindow itself destroys the window once
  // nothing holds it back.
  in.close = [] { ClosePciTablesWindow(); };
  return in;
}

}  // namespace

// Returns 0 when the window is already open, leaving its table and edits alone, and 1 when it
// cannot be created.
int OpenPciTablesWindow() {
  if (PciTablesWindow) return 0;
  PciTablesWindow = CreateTableWindow(PciWindowInstance(), TableOptions.pCIPCRDeductWindowRect);
  if (!PciTablesWindow) {
    ShowMessage(MainWindowHandle, "Can't create PCI/PCR database window", "");
    return 1;
  }
  PciTablesWindowOpen = 1;
  // Reset before the reload, which would otherwise ask about unsaved edits while opening.
  PciTableChanged = 0;
  ReloadPciTablesFile(PciTablesWindow);
  SetOpenItemText();
  RedrawPciTablesWindow();
  return 0;
}

void StorePciTablesWindowRect() {
  if (!PciTablesWindow) return;
  const Rect r = WindowRectOf(PciTablesWindow);
  // Stored as width, height, left, top: a window of 600 by 400 at left 50, top 20 gives {600, 400,
  // 50, 20}.
  TableOptions.pCIPCRDeductWindowRect = {r.width, r.height, r.left, r.top};
}

// Asks about the table first and the setup second, and returns 1 with the window still open if
// either is cancelled or a wanted save did not happen. A table saved at the first question stays
// saved even if the second is cancelled. Answering No goes on without saving.
int ClosePciTablesWindow() {
  if (!PciTablesWindow) return 0;
  if (PciTableChanged != 0) {
    const int answer = AskUnsavedChanges("Table DB Changes Not Saved.");
    if (answer == kIdCancel) return 1;
    if (answer == kIdYes && SavePciTablesWithDialog(PciTablesWindow) != 0) return 1;
  }
  if (PciSetupChanged != 0) {
    const int answer = AskUnsavedChanges("PCI Window Setup Changes Not Saved.");
    if (answer == kIdCancel) return 1;
    if (answer == kIdYes) SavePciPrintConfigDialog(PciTablesWindow);
    if (answer == kIdYes && PciSetupChanged != 0) return 1;  // not saved: the window stays
  }
  WindowHandle w = PciTablesWindow;
  // Set to null before the window is destroyed, so a redraw or a second close arriving meanwhile
  // finds no window and returns at once.
  PciTablesWindow = nullptr;
  DestroyTableWindow(w, TableOptions.pCIPCRDeductWindowRect);
  PciTablesWindowOpen = 0;
  PciTableChanged = 0;
  ClearPciTable();
  return 0;
}

// Overwrites fields of existing records with delimited text. The position in a line selects from
// columns, not from the record: with columns {0, 3}, field 1 goes to MedPnts. No increment is
// applied, and the first stored field already marks the table as changed.
int ImportPciText(std::string_view data, int32_t first, int32_t last, const std::vector<int>& columns,
                  const TableLineFormat& f, const std::function<void(const std::string&)>& showError) {
  return ImportDelimitedText(
      data, first, last, PciCount(), int(columns.size()), f,
      [&](int32_t record, int field, const std::string& text) {
        ParsePciField(PciDeductTable[size_t(record)], columns[size_t(field)], text, 0.0);
        PciTableChanged = 1;
      },
      showError, KeepRecordOf(PciDeductTable));
}

}  // namespace kv
