// The event-key database window: its list, menu, commands and dialogs over
// the table window layer.
#include "tables/function_key_window.h"

#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/help.h"
#include "platform/menu.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/config_dialogs.h"
#include "roaddb/field_export.h"
#include "roaddb/fields.h"
#include "roaddb/print_config.h"
#include "roaddb/record.h"
#include "roaddb/sort.h"
#include "roaddb/timecode.h"
#include "setdata/services.h"
#include "shell/db_messages.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/nocase.h"
#include "shell/view_state.h"
#include "tables/function_keys.h"
#include "tables/services.h"
#include "tables/settings.h"
#include "tablewindow/cell_edit.h"
#include "tablewindow/field_export.h"
#include "tablewindow/print_config.h"
#include "tablewindow/table_commands.h"
#include "tablewindow/table_window.h"
#include "viewer/services.h"
#include "shell/printing.h"

#include <algorithm>
#include <numeric>

namespace kv {

// Runs the window that lists the records of FunctionKeyDbTable and lets the user edit, sort, find,
// move, import, export and print them. The shared table layer does the general work; this code
// hands it models made of callbacks that read and change the table. Clicks and menu ids arrive
// through the window instance, act on the marked rows and fields kept in the variables below, and
// set changed flags. Closing looks at those flags, offers to save, and then empties the table and
// resets the marks.
WindowHandle FunctionKeyWindow = nullptr;
int32_t FunctionKeyWindowOpen = 0;
int32_t FunctionKeyWindowSet = 0;
int32_t FunctionKeyTopRow = 0, FunctionKeyFirstChar = 0;
int32_t FunctionKeyMarkedFrom = 0, FunctionKeyMarkedTo = 0, FunctionKeyAnchor = 0;
std::array<int32_t, kFunctionKeyFieldSlots> FunctionKeyMarkedFields{};
int32_t FunctionKeyMarkedFieldCount = 0;
int32_t FunctionKeySetupChanged = 0;

namespace {

constexpr const char* kPrintConfigKeyword = "printcfgfkey";
constexpr size_t kFunctionKeyWindowTitleLineLimit = 170;
constexpr int kDescriptionFirstId = 2162;
constexpr int kDescriptionTextLimit = 23;

// The limits of the last find. The find command gets pointers to them, so they must outlive each
// call.
std::string FunctionKeyWindowFindFrom, FunctionKeyWindowFindTo;
int32_t RangeFirst = 0, RangeLast = 0;  // of the export, import and print

// The main window stands in as the owner of messages and dialogs while the event window is closed.
WindowHandle FunctionKeyWindowOwner() { return FunctionKeyWindow ? FunctionKeyWindow : MainWindowHandle; }
int32_t FunctionKeyWindowCount() { return int32_t(FunctionKeyDbTable.size()); }

void FunctionKeyWindowRedraw() {
  RedrawFunctionKeyList();
  InvalidateFunctionKeyWindow();
}

}  // namespace

// --- The list.

bool FunctionKeyRecordOutside(int32_t record) {
  // Without a positive FunctionKeyWindowSet or a valid selected road section no row is drawn grey.
  if (FunctionKeyWindowSet <= 0 || record < 0 || record >= FunctionKeyWindowCount()) return false;
  if (SelectionEndRecord < 0 || SelectionEndRecord >= RoadSectionCount) return false;
  const RoadSectionRecord& s = RoadSectionTable[size_t(SelectionEndRecord)];
  const FunctionKeyDbRecord& r = FunctionKeyDbTable[size_t(record)];
  // The record is outside when its images do not meet those of the section at all. For a section
  // of 100 to 200, an event of 190 to 250 is inside and one of 201 to 250 is outside; sharing a
  // single end image is enough to be inside.
  return r.set != s.Set || r.startImage > s.EndImage || r.endImage < s.StartImage;
}

// Built on the first call and kept for the whole run. Its state holds pointers to the variables
// above, so the list, the commands and the print configuration all work on the same marks, and a
// change made through one is seen by the others.
RecordListWindow& FunctionKeyList() {
  static RecordListWindow list = [] {
    RecordListModel m;
    m.columns = kFunctionKeyColumns;
    m.count = FunctionKeyWindowCount;
    m.title = [](int c) { return FunctionKeyFieldNames[size_t(c)]; };
    m.width = [](int c) { return int(FunctionKeyColumnWidths[size_t(c)]); };
    // Indexes the table without a check, so the list must ask only for rows below the count it
    // gets from FunctionKeyWindowCount.
    m.cell = [](int32_t r, int c, int w) { return FunctionKeyCellText(FunctionKeyDbTable[size_t(r)], c, w); };
    m.grey = FunctionKeyRecordOutside;
    m.headerLaidOut = " Num ";
    m.headerDrawn = " Num ";
    m.rowNumberFormat = "%6d ";
    m.rowNumberDrawnFormat = "%6d ";
    m.maxLineChars = 250;
    m.horizontalRange = 100;
    m.follows = false;
    RecordListState s;
    s.firstShown = &FunctionKeyTopRow;
    s.firstChar = &FunctionKeyFirstChar;
    s.markedFrom = &FunctionKeyMarkedFrom;
    s.markedTo = &FunctionKeyMarkedTo;
    s.anchor = &FunctionKeyAnchor;
    s.markedFields = FunctionKeyMarkedFields.data();
    s.markedFieldCount = &FunctionKeyMarkedFieldCount;
    s.markedFieldCapacity = kFunctionKeyFieldSlots;
    return RecordListWindow(m, s);
  }();
  return list;
}

int RedrawFunctionKeyList() {
  RedrawTableWindow(FunctionKeyWindow);
  return 0;
}

int InvalidateFunctionKeyWindow() {
  InvalidateTableWindow(FunctionKeyWindow);
  return 0;
}

namespace {

// The first marked record's images, and the distress window following.
void ShowMarkedRecordImage() {
  // The table may be empty or the mark may lie outside it, so the row is checked before it is used
  // as an index.
  if (FunctionKeyMarkedFrom < 0 || FunctionKeyMarkedFrom >= FunctionKeyWindowCount()) return;
  const FunctionKeyDbRecord& r = FunctionKeyDbTable[size_t(FunctionKeyMarkedFrom)];
  // The picture is looked up only while the digital image window is open. A result other than 0
  // puts the not found message on that window instead.
  if (ImageWindowOpenFlags.digitalImage == 1 && DisplayImagesAtImage(r.startImage, 0, r.set, 1) != 0)
    WriteTextOnImageWindow(0, Format("Image %s for set %d not found.", TimeCodeOf(r.startImage).c_str(), r.set));
  // eventKey is a callback that may be unset, so it is tested before the call. It gets both ends
  // of the event, not just the start image.
  if (DistressWindowOpen == 1 && DistressWindowFollow.eventKey)
    DistressWindowFollow.eventKey(r.startImage, r.endImage, r.set);
}

// --- The cell editor.

const CellEditDialogs& FunctionKeyWindowCellDialogs() {
  static const CellEditDialogs d = [] {
    CellEditDialogs e;
    e.editName = "ID_EDITSA";
    e.editCaption = "Edit Function Key data";
    e.unhideName = "ID_EDITFK_WID0";
    e.unhideCaption = "Fields hidden (Width=0)";
    e.ids = {1436, 1437, 1438, 1439, 2152, 1441, 1442, 1443, 114, 1448};
    e.maxWidth = 25;
    // Help belongs to the event window when it is open, otherwise to the dialog that asked for it.
    e.help = [](WindowHandle dialog) { ShowHelp(FunctionKeyWindow ? FunctionKeyWindow : dialog, ProgramFolder + "kvr.hlp"); };
    return e;
  }();
  return d;
}

// Ties the shared cell editor to this table. Text goes out through FunctionKeyFieldText and comes
// back through ParseFunctionKeyField, so the two must agree on units and format.
const CellEditModel& FunctionKeyWindowCellModel() {
  static const CellEditModel m = [] {
    CellEditModel d;
    d.columns = kFunctionKeyColumns;
    d.count = FunctionKeyWindowCount;
    d.width = [](int c) { return int(FunctionKeyColumnWidths[size_t(c)]); };
    d.setWidth = [](int c, int w) { FunctionKeyColumnWidths[size_t(c)] = w; };
    d.title = [](int c) { return FunctionKeyFieldNames[size_t(c)]; };
    d.setTitle = [](int c, const std::string& t) { FunctionKeyFieldNames[size_t(c)] = t; };
    d.format = [](int c, int32_t r, int* hint) {
      // The caller may pass null for hint; otherwise it gets -1 for every field.
      if (hint) *hint = -1;
      return FunctionKeyFieldText(FunctionKeyDbTable[size_t(r)], c);
    };
    d.parse = [](int c, int32_t r, const std::string& text, double increment, int) {
      ParseFunctionKeyField(FunctionKeyDbTable[size_t(r)], c, text, increment);
    };
    d.naturalWidth = [](int) { return 8; };
    // The editor can change record values as well as column widths and titles, so both flags are
    // set and closing the window asks about records and setup alike.
    d.changed = [] {
      FunctionKeyDbChanged = 1;
      FunctionKeySetupChanged = 1;
    };
    d.dialogs = &FunctionKeyWindowCellDialogs();
    return d;
  }();
  return m;
}

// --- The table commands.

bool Matches(int32_t record, int column, const std::string& from, const std::string& to) {
  const FunctionKeyDbRecord& r = FunctionKeyDbTable[size_t(record)];
  // Both limits are included, so equal limits find exactly one value. The int64 parameter takes
  // the int32 and the narrower fields alike.
  auto whole = [&](int64_t v) { return ParseInt32(from) <= v && v <= ParseInt32(to); };
  // Limits are typed in feet or metres but r.length is in inches, so they are converted first: 10
  // to 20 feet finds lengths of 120 to 240.
  auto inches = [](const std::string& t) {
    const int32_t w = ParseInt32(t);
    return MetricUnits ? double(w) * 3.28083 * 12.0 : double(w) * 12.0;
  };
  switch (column) {
    case kFkSet: return whole(r.set);
    case kFkKey: return whole(r.key);
    case kFkDistrict: return whole(r.district);
    case kFkCounty: return whole(r.county);
    case kFkStartImage: return ParseTimeCode(from) <= r.startImage && r.startImage <= ParseTimeCode(to);
    case kFkEndImage: return ParseTimeCode(from) <= r.endImage && r.endImage <= ParseTimeCode(to);
    case kFkLength: return inches(from) <= r.length && r.length <= inches(to);
    case kFkMile: return ParseDouble(from) <= r.mile && r.mile <= ParseDouble(to);
    // Direction and road use only the first limit. For the direction its first character must
    // match exactly, and an empty limit finds nothing.
    case kFkDirection: return !from.empty() && r.direction == from[0];
    // ContainsNoCase returns 0 for a hit, hence the comparison with 0.
    case kFkRoad: return ContainsNoCase(from, r.road, int(from.size())) == 0;
    default: return false;  // the description is never found
  }
}

// The callbacks through which the shared cut, copy, paste, mark, find and goto commands reach this
// table. Records being copied pass through the file funkeys.tmp in the data folder.
const TableCommands& FunctionKeyWindowCommands() {
  static const TableCommands t = [] {
    TableCommands c;
    c.list = []() -> RecordListWindow& { return FunctionKeyList(); };
    c.owner = FunctionKeyWindowOwner;
    c.redraw = FunctionKeyWindowRedraw;
    c.syncScroll = [] { SyncTableWindowScroll(FunctionKeyWindow); };
    c.changed = [] { FunctionKeyDbChanged = 1; };
    c.transferPath = [] { return DataPath + "funkeys.tmp"; };
    // WriteFunctionKeyRange returns 0 on success while the command layer wants true. The end is
    // one past the last record, as in FunctionKeysToNoIri, which passes the last marked row plus
    // 1.
    c.saveRecords = [](const std::string& path, int32_t from, int32_t end) {
      return WriteFunctionKeyRange(path, from, end) == 0;
    };
    c.pasteRecords = [](int32_t after, const std::string& path) {
      LoadFunctionKeyFile(after, path);
      // Hands back the error text, or an empty string when the load is taken as good; levels 0 and
      // 2 count as good.
      return DbErrorLevel != 0 && DbErrorLevel != 2 ? DbErrorText : std::string();
    };
    // Takes a start and a number of records, not an end as saveRecords does. The range must lie
    // inside the table, because nothing is checked here.
    c.eraseRecords = [](int32_t from, int32_t n) {
      FunctionKeyDbTable.erase(FunctionKeyDbTable.begin() + from, FunctionKeyDbTable.begin() + from + n);
    };
    c.matches = Matches;
    c.find = {"ID_EDITFK_FIND", "Find Function Key record", 1445, 1446, 1447};
    c.findFrom = &FunctionKeyWindowFindFrom;
    c.findTo = &FunctionKeyWindowFindTo;
    return c;
  }();
  return t;
}

// The sort: the marked rows by up to six of the marked fields (the last
// ones) in the shared sort dialog.
int CompareRecords(const FunctionKeyDbRecord& a, const FunctionKeyDbRecord& b, int column) {
  switch (column) {
    case kFkSet: return CompareSortValues(a.set, b.set);
    case kFkKey: return CompareSortValues(a.key, b.key);
    case kFkStartImage: return CompareSortValues(a.startImage, b.startImage);
    case kFkEndImage: return CompareSortValues(a.endImage, b.endImage);
    case kFkLength: return CompareSortValues(a.length, b.length);
    // Orders by the description text and not by the key number, so two keys with the same
    // description rank as equal.
    case kFkDescription: return CompareSortTexts(FunctionKeyDescription(a.key), FunctionKeyDescription(b.key));
    case kFkDistrict: return CompareSortValues(a.district, b.district);
    case kFkCounty: return CompareSortValues(a.county, b.county);
    case kFkRoad: return CompareSortTexts(a.road, b.road);
    case kFkDirection: return CompareSortValues(a.direction, b.direction);
    case kFkMile: return CompareSortValues(a.mile, b.mile);
    default: return 0;
  }
}

int FunctionKeyWindowSortCommand() {
  const std::vector<int> marked = MarkedColumnsOf(FunctionKeyMarkedFields.data(), FunctionKeyMarkedFieldCount,
                                                  kFunctionKeyFieldSlots, kFunctionKeyColumns);
  if (marked.empty()) {
    ShowMessage(FunctionKeyWindowOwner(), "Nothing to sort by. Mark field first.");
    return 0;
  }
  // The marks are cut to the rows that exist before anything is indexed with them.
  const int32_t first = std::max(FunctionKeyMarkedFrom, int32_t(0));
  const int32_t last = std::min(FunctionKeyMarkedTo, FunctionKeyWindowCount() - 1);
  // Sorting needs at least two rows: one marked row gives last - first = 0 and is refused, as is
  // an empty table.
  if (last - first < 1) {
    ShowMessage(FunctionKeyWindowOwner(), "WARNING. Mark records to sort first");
    return 0;
  }
  std::vector<int> keys(marked.end() - std::min<ptrdiff_t>(ptrdiff_t(marked.size()), kSortKeyCount), marked.end());
  // The slots are shared with the other users of the sort dialog, so all are reset before the
  // marked fields are filled in. Slots without a field keep -1 and the label NA.
  for (int k = 0; k < kSortKeyCount; ++k) {
    SortKeySlots[size_t(k)] = -1;
    SortKeyDescending[size_t(k)] = 0;
    SortKeyLabels[size_t(k)] = "NA";
  }
  for (size_t k = 0; k < keys.size(); ++k) {
    SortKeySlots[k] = int32_t(k);
    SortKeyLabels[k] = FitText(FunctionKeyFieldNames[size_t(keys[k])], kSortKeyLabelCapacity);
  }
  // Set to -1 so that a dialog closed without a choice can be told apart: the index is then still
  // negative and the table is left as it was.
  SortKeyIndex = -1;
  RunModalDialog(FunctionKeyWindowOwner(), EditrsSortvarTemplate(), EditrsSortvarDlgProc);
  if (SortKeyIndex < 0) return 0;
  // The sort moves row numbers, not records: marked rows 5 to 7 start as 5, 6, 7. The records stay
  // in place during the passes, so the numbers remain valid until ApplySortOrder moves the rows.
  std::vector<int32_t> order(size_t(last - first + 1));
  std::iota(order.begin(), order.end(), first);
  SortInKeyPasses(
      order, int(keys.size()),
      [&](int key, int32_t a, int32_t b) {
        return CompareRecords(FunctionKeyDbTable[size_t(a)], FunctionKeyDbTable[size_t(b)], keys[size_t(key)]);
      },
      [](int key, int32_t) { return SortKeyDescending[size_t(key)]; }, [](int) {});
  SortDescending = 0;
  ApplySortOrder(FunctionKeyDbTable, size_t(first), order);
  FunctionKeyDbChanged = 1;
  FunctionKeyWindowRedraw();
  return 0;
}

// --- Export, import and print.

std::vector<int> MarkedColumns() {
  return MarkedColumnsOf(FunctionKeyMarkedFields.data(), FunctionKeyMarkedFieldCount, kFunctionKeyFieldSlots,
                         kFunctionKeyColumns);
}

const TableFieldParameters& FunctionKeyWindowFieldParameters() {
  static const TableFieldParameters p = [] {
    TableFieldParameters d;
    d.name = "ID_IMP_EXP_FIELDS_FK";
    d.ids = {2140, 2141, 2142, 2143, 2144, 2145, 2146, 2147, 2148};
    d.listed = [] {
      std::vector<std::string> names;
      for (int c : MarkedColumns()) names.push_back(FunctionKeyFieldNames[size_t(c)]);
      return names;
    };
    // Offers the marked rows to the dialog. The range it settles on goes to RangeFirst and
    // RangeLast, which the commands read afterwards.
    d.marked = [](int32_t& from, int32_t& to) {
      from = FunctionKeyMarkedFrom;
      to = FunctionKeyMarkedTo;
    };
    d.count = FunctionKeyWindowCount;
    d.first = &RangeFirst;
    d.last = &RangeLast;
    return d;
  }();
  return p;
}

// The parameters; false without marked fields.
bool AskFieldParameters() {
  // Export, import and print all work on the marked fields, so they stop here when there are none.
  // The check comes before the dialog, which lists those same fields.
  if (MarkedColumns().empty()) {
    ShowMessage(FunctionKeyWindowOwner(), "No Fields Marked");
    return false;
  }
  RunTableFieldParameters(FunctionKeyWindowOwner(), FunctionKeyWindowFieldParameters());
  return true;
}

// Gives the fields in full, without padding them to the column widths as the print row does.
std::string FunctionKeyWindowExportRow(int32_t record) {
  const TableLineFormat f = CurrentTableLineFormat();
  DelimitedRow row(f.delimiter);
  for (int c : MarkedColumns()) row.Add(FunctionKeyFieldText(FunctionKeyDbTable[size_t(record)], c));
  return EndExportLine(row.text, f);
}

std::string FunctionKeyWindowPrintTitleLine() {
  const TableLineFormat f = CurrentTableLineFormat();
  DelimitedRow row(f.delimiter);
  // " Line" is five characters wide, like the %5d row numbers below it, so the columns that follow
  // line up.
  if (f.lineNumbers) row.Add(" Line");
  for (int c : MarkedColumns()) {
    const std::string title = FitToWidth(FunctionKeyFieldNames[size_t(c)], FunctionKeyColumnWidths[size_t(c)]);
    // The 1 stands for the delimiter. With 150 characters in the line a title of 20 would make
    // 171, so it and all later titles are left out.
    if (row.text.size() + title.size() + 1 > kFunctionKeyWindowTitleLineLimit) break;
    row.Add(title);
  }
  return row.text;
}

std::string FunctionKeyWindowPrintRow(int32_t record, int number) {
  const TableLineFormat f = CurrentTableLineFormat();
  DelimitedRow row(f.delimiter);
  if (f.lineNumbers) row.Add(Format("%5d", number));
  for (int c : MarkedColumns())
    row.Add(FitToWidth(FunctionKeyFieldText(FunctionKeyDbTable[size_t(record)], c), FunctionKeyColumnWidths[size_t(c)]));
  return EndPrintLine(row.text, f);
}

int FunctionKeyWindowExportCommand() {
  if (!AskFieldParameters()) return 0;
  ExportTableRows(FunctionKeyWindowOwner(), RangeFirst, RangeLast, FunctionKeyWindowCount(), FunctionKeyWindowExportRow);
  return 0;
}

int FunctionKeyWindowPrintCommand() {
  if (!AskFieldParameters()) return 0;
  // The first callback writes the rows to the scratch file and the second prints that file, so the
  // range and marks must be settled before this call.
  PrintThroughScratchFile(
      FunctionKeyWindowOwner(), DataPath + "export.tmp",
      [](const std::string& path) {
        return WriteTablePrintFile(FunctionKeyWindowOwner(), path, RangeFirst, RangeLast, FunctionKeyWindowCount(),
                                   FunctionKeyWindowPrintTitleLine(), FunctionKeyWindowPrintRow);
      },
      [](const std::string& path) { PrintTableFile(FunctionKeyWindowOwner(), path); });
  return 0;
}

int FunctionKeyWindowImportCommand();

}  // namespace

int ImportFunctionKeyText(std::string_view data, int32_t first, int32_t last, const std::vector<int>& columns,
                          const TableLineFormat& f, const std::function<void(const std::string&)>& showError) {
  return ImportDelimitedText(
      data, first, last, FunctionKeyWindowCount(), int(columns.size()), f,
      [&](int32_t r, int k, const std::string& text) {
        // Field k of a line goes to columns[k], so the text must keep the order of that list. A
        // full time code in an image field also sets the length anew when the distance is found,
        // so a length in the same line holds only if its column comes after the images.
        ParseFunctionKeyField(FunctionKeyDbTable[size_t(r)], columns[size_t(k)], text, 0.0);
      },
      showError, KeepRecordOf(FunctionKeyDbTable));
}

namespace {

int FunctionKeyWindowImportCommand() {
  if (!AskFieldParameters()) return 0;
  const TableLineFormat f = CurrentTableLineFormat();
  // Lines are told apart by their return character. The import is refused before a file is chosen
  // if the line format has none.
  if (!f.returnChr) {
    ShowMessage(FunctionKeyWindowOwner(), "Error. Records must end with a return character", "Error");
    return 0;
  }
  const std::vector<int> columns = MarkedColumns();
  ImportTableFile(FunctionKeyWindowOwner(), [&](std::string_view data) {
    return ImportFunctionKeyText(data, RangeFirst, RangeLast, columns, f,
                                 [](const std::string& e) { ShowMessage(FunctionKeyWindowOwner(), e, "Error"); });
  });
  FunctionKeyDbChanged = 1;
  FunctionKeyWindowRedraw();
  return 0;
}

// --- The print configuration.

TablePrintConfig PrintConfig() {
  // Holds pointers to the live marks, widths and titles, not copies. Loading a configuration
  // through it therefore changes the window's columns directly, and it can be built anew for each
  // use.
  TablePrintConfig c;
  c.keyword = kPrintConfigKeyword;
  c.columns = kFunctionKeyFieldSlots;
  c.marked = FunctionKeyMarkedFields.data();
  c.markedCount = &FunctionKeyMarkedFieldCount;
  c.widths = FunctionKeyColumnWidths.data();
  c.titles = FunctionKeyFieldNames.data();
  c.defaultWidth = 8;
  c.titleLength = 24;
  return c;
}

bool PrintConfigLoaded = false;

// --- The hand-over to No-IRI.

}  // namespace

std::string FunctionKeyPrintConfigText() { return TablePrintConfigText(PrintConfig()); }

int SaveFunctionKeyPrintConfig(const std::string& path) {
  return SaveTablePrintConfig(FunctionKeyWindowOwner(), path, PrintConfig(), FunctionKeySetupChanged);
}

int LoadFunctionKeyPrintConfig(const std::string& path) {
  if (LoadTablePrintConfig(path, PrintConfig())) PrintConfigLoaded = true;
  // The configuration may give a marked field width 0, which hides it. Its mark is dropped so that
  // later commands do not work on a field the user cannot see.
  FunctionKeyList().DropHiddenMarkedFields();
  FunctionKeyWindowRedraw();
  return 0;
}

void LoadFunctionKeyPrintConfigOnce() {
  static bool read = false;
  if (read) return;
  // Set before the load, so the configuration is tried once per run even if it has no name or
  // cannot be read. A later reopening of the window does not read it again.
  read = true;
  const std::string& name = ConfigFileName("c15");
  // An empty name or one with an asterisk is not taken as a file, and the columns stay as they
  // are.
  if (!name.empty() && name.find('*') == std::string::npos) LoadFunctionKeyPrintConfig(DataPath + name);
}

int FunctionKeysToNoIri() {
  if (FunctionKeyWindowCount() <= 0) return 0;
  const std::string path = DataPath + "noiri.tmp";
  // The range is written with an exclusive end: marked rows 3 to 5 are passed as 3 and 6.
  // InsertNoIriTempRecords runs only after the write succeeds.
  if (WriteFunctionKeyRange(path, FunctionKeyMarkedFrom, FunctionKeyMarkedTo + 1) != 0) {
    // Removes what a failed write may have left, so that a partial file is not picked up later as
    // records.
    RemoveFile(path);
    ShowMessage(FunctionKeyWindowOwner(), "ERROR. Can't save records");
    return 0;
  }
  InsertNoIriTempRecords();
  return 0;
}

// --- The key descriptions.

const DialogTemplate& FunctionKeyDescriptionsTemplate() {
  static const DialogTemplate t = [] {
    DialogTemplate d{"ID_FUNCTIONKEY_DESC", "Function Key Descriptions", 200, 176, {}};
    // Key k + 1 gets edit control 2162 + k, so key 9 has 2170. The dialog procedure works out the
    // ids the same way, and both must cover the same nine keys.
    for (int k = 0; k < 9; ++k) {
      const int y = 8 + k * 16;
      d.controls.push_back({Ctl::Static, -1, Format("Key %d", k + 1), 8, y + 2, 30, 9});
      d.controls.push_back({Ctl::Edit, kDescriptionFirstId + k, "", 40, y, 100, 12});
    }
    d.controls.push_back({Ctl::DefaultButton, kIdOk, "OK", 148, 8, 44, 14});
    d.controls.push_back({Ctl::Button, kIdCancel, "Cancel", 148, 28, 44, 14});
    return d;
  }();
  return t;
}

bool FunctionKeyDescriptionsDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  if (msg == DlgMsg::Init) {
    for (int k = 0; k < 9; ++k) {
      dlg.SetEditLimit(kDescriptionFirstId + k, kDescriptionTextLimit);
      dlg.SetText(kDescriptionFirstId + k, FunctionKeyTexts[size_t(k)]);
    }
    return true;
  }
  if (msg != DlgMsg::Command) return false;
  if (id == kIdOk) {
    // The texts are taken over only on OK; Cancel ends the dialog without touching them. The limit
    // used for typing applies to the reading too.
    for (int k = 0; k < 9; ++k) FunctionKeyTexts[size_t(k)] = dlg.GetText(kDescriptionFirstId + k, kDescriptionTextLimit);
    dlg.End(kIdOk);
    return true;
  }
  if (id == kIdCancel) {
    dlg.End(kIdCancel);
    return true;
  }
  return false;
}

const DialogTemplate& FunctionKeyCellEditTemplate() {
  // Uses the same definition that the cell model hands to the editor, so ids and captions are kept
  // in one place.
  static const DialogTemplate t = CellEditTemplate(FunctionKeyWindowCellDialogs());
  return t;
}
const DialogTemplate& FunctionKeyHiddenColumnsTemplate() {
  static const DialogTemplate t = HiddenColumnsTemplate(FunctionKeyWindowCellDialogs());
  return t;
}
const DialogTemplate& FunctionKeyFindTemplate() {
  static const DialogTemplate t = TableFindTemplate(FunctionKeyWindowCommands().find);
  return t;
}
const DialogTemplate& FunctionKeyFieldParametersTemplate() {
  static const DialogTemplate t = TableFieldParametersTemplate(FunctionKeyWindowFieldParameters());
  return t;
}

// --- Clicks and commands.

int FunctionKeyListLeftDown(int x, int y, bool shift, bool ctrl) {
  // The images follow only when the list reports true for the click; otherwise the windows showing
  // them are left alone.
  if (FunctionKeyList().LeftDown(x, y, shift, ctrl)) ShowMarkedRecordImage();
  return 0;
}

int FunctionKeyListRightDown(WindowHandle window, int x, int y) {
  RecordListWindow& list = FunctionKeyList();
  const int32_t r = list.RowAtY(y);
  if (r >= FunctionKeyWindowCount()) return 0;
  // The row is marked before the column is checked, so a right click beside the columns still
  // marks the row but opens no editor.
  list.MarkOnly(r);
  const int column = list.ColumnAtX(x);
  if (column < 0 || column >= kFunctionKeyColumns) return 0;
  RunCellEditDialog(window, FunctionKeyWindowCellModel(), column, r);
  // The editor can set a width to 0, so marks on fields that are now hidden are dropped before the
  // redraw.
  list.DropHiddenMarkedFields();
  FunctionKeyWindowRedraw();
  return 0;
}

// Every command known here ends with a redraw, whether or not it changed anything; an unknown id
// returns without one.
int FunctionKeyWindowCommand(int id) {
  const TableCommands& t = FunctionKeyWindowCommands();
  switch (id) {
    case kFkSave: SaveFunctionKeyFiles(FunctionKeyWindowOwner()); break;
    case kFkLoadAll:
      LoadAllFunctionKeySets(FunctionKeyWindowOwner());
      // Loading changes the number of rows, so the scroll bars must be matched to the new count.
      // The reload of a single set does the same.
      SyncTableWindowScroll(FunctionKeyWindow);
      break;
    case kFkCut: CutRecords(t); break;
    case kFkCopy: CopyRecords(t); break;
    case kFkPaste: PasteRecords(t); break;
    case kFkMarkRecords: MarkRecordsCommand(t); break;
    case kFkFind: {
      // The images move only if the find changed the first marked row. Goto shows them every time,
      // even for the row already marked.
      const int32_t before = FunctionKeyMarkedFrom;
      FindRecordCommand(t);
      if (FunctionKeyMarkedFrom != before) ShowMarkedRecordImage();
      break;
    }
    case kFkGoto:
      GotoRecordCommand(t);
      ShowMarkedRecordImage();
      break;
    case kFkUnmark: FunctionKeyList().UnmarkFields(); break;
    case kFkExportFields: FunctionKeyWindowExportCommand(); break;
    case kFkImportFields: FunctionKeyWindowImportCommand(); break;
    case kFkPrintFields: FunctionKeyWindowPrintCommand(); break;
    case kFkLoadPrintConfig: LoadFunctionKeyPrintConfigDialog(FunctionKeyWindowOwner()); break;
    case kFkSavePrintConfig: SaveFunctionKeyPrintConfigDialog(FunctionKeyWindowOwner()); break;
    case kFkDescriptions:
      RunModalDialog(FunctionKeyWindowOwner(), FunctionKeyDescriptionsTemplate(), FunctionKeyDescriptionsDlgProc);
      break;
    case kFkToNoIri: FunctionKeysToNoIri(); break;
    case kFkSort: FunctionKeyWindowSortCommand(); break;
    case kFkReloadSet:
      ReloadFunctionKeySet(CurrentSet);
      SyncTableWindowScroll(FunctionKeyWindow);
      break;
    default: return 0;
  }
  FunctionKeyWindowRedraw();
  return 0;
}

namespace {

// Entries with id 0 and no text divide the groups of a menu. The other ids are those
// FunctionKeyWindowCommand switches on, so a new entry needs a case there.
const std::vector<PopupDef>& FukeyMenu() {
  static const std::vector<PopupDef> menu = {
      {"&File", {{kFkReloadSet, "&Load Current Set"}, {kFkLoadAll, "Load &All"}, {0, ""}, {kFkSave, "&Save"}}},
      {"&Edit",
       {{kFkMarkRecords, "&Mark Records"}, {0, ""}, {kFkFind, "&Find"}, {kFkGoto, "&Goto"}, {0, ""},
        {kFkUnmark, "&Unmark Fields"}, {0, ""}, {kFkExportFields, "&Export Fields"},
        {kFkImportFields, "&Import Fields"}, {0, ""}, {kFkPrintFields, "P&rint Fields"},
        {kFkLoadPrintConfig, "&Load Config"}, {kFkSavePrintConfig, "&Save Config"}, {0, ""}, {kFkSort, "S&ort"},
        {0, ""}, {kFkCut, "Cut Records"}, {kFkCopy, "Copy Records"}, {kFkPaste, "Paste Records"}}},
      {"&Keys", {{kFkDescriptions, "Key &Descriptions"}, {0, ""}, {kFkToNoIri, "To &No-IRI"}}},
  };
  return menu;
}

TableWindowInstance FunctionKeyWindowInstance() {
  TableWindowInstance in;
  in.className = "FukeyWClass";
  in.caption = "Function Keys Database";
  in.verticalBarName = "FukeyVScroll";
  in.horizontalBarName = "FukeyHScroll";
  in.menu = FukeyMenu();
  in.command = [](int id) { FunctionKeyWindowCommand(id); };
  in.deleteCommand = kFkCut;
  in.list = []() -> RecordListWindow& { return FunctionKeyList(); };
  in.leftDown = FunctionKeyListLeftDown;
  in.rightDown = FunctionKeyListRightDown;
  // The close routine asks about unsaved changes and destroys the window itself, or leaves it open
  // if the user cancels.
  in.close = [] { CloseFunctionKeyDatabaseWindow(); };
  return in;
}

}  // namespace

int OpenFunctionKeyDatabaseWindow() {
  // A second call leaves the open window, its columns and its marks alone and returns 0.
  if (FunctionKeyWindow) return 0;
  // The columns are reset and the field marks dropped before the window is created, so that its
  // first drawing already uses them.
  ResetFunctionKeyColumns();
  FunctionKeyMarkedFieldCount = 0;
  FunctionKeyWindow = CreateTableWindow(FunctionKeyWindowInstance(), TableOptions.eventkeyDatabaseWindowRect);
  return FunctionKeyWindow ? 0 : 1;
}

// Returns 0 when the window is closed or was not open, and 1 when it stays because the user
// cancelled or a save did not go through.
int CloseFunctionKeyDatabaseWindow() {
  if (!FunctionKeyWindow) return 0;
  if (FunctionKeyDbChanged == 1) {
    const int a = AskUnsavedChanges("Function Key DB Changes Not Saved.");
    if (a == kIdCancel) return 1;
    // A failed save keeps the window and its records. The answer No falls through, and the changes
    // are dropped with the table below.
    if (a == kIdYes && SaveFunctionKeyFiles(FunctionKeyWindowOwner()) != 0) return 1;
  }
  if (FunctionKeySetupChanged == 1) {
    const int a = AskUnsavedChanges("Function Key Setup Not Saved.");
    if (a == kIdCancel) return 1;
    if (a == kIdYes) SaveFunctionKeyPrintConfigDialog(FunctionKeyWindowOwner());
    if (a == kIdYes && FunctionKeySetupChanged == 1) return 1;  // not saved: the window stays
  }
  WindowHandle w = FunctionKeyWindow;
  // Cleared before the window is destroyed, so that a call back into this code during that time
  // finds no window and a second close returns at once.
  FunctionKeyWindow = nullptr;
  DestroyTableWindow(w, TableOptions.eventkeyDatabaseWindowRect);
  FunctionKeyWindowOpen = 0;
  FunctionKeyDbTable.clear();
  // The table is now empty, so nothing is left to save; a flag still at 1 would bring up the
  // question at the next close.
  FunctionKeyDbChanged = 0;
  // The marks are row numbers of the emptied table and would point at the wrong records after the
  // next load.
  FunctionKeyTopRow = FunctionKeyMarkedFrom = FunctionKeyMarkedTo = FunctionKeyAnchor = 0;
  FunctionKeyWindowSet = 0;
  return 0;
}

}  // namespace kv
