// The signs database window over the shared table window.
#include "signs/signs_window.h"

#include "signs/commands.h"
#include "signs/config.h"
#include "signs/field_transfer.h"
#include "signs/fields.h"
#include "signs/point_list.h"
#include "signs/record_editor.h"
#include "signs/records.h"
#include "signs/services.h"
#include "signs/set_loading.h"
#include "signs/settings.h"

#include "platform/dialog.h"
#include "platform/help.h"
#include "platform/menu.h"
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
#include "shell/folders.h"
#include "shell/hooks.h"
#include "tablewindow/table_window.h"
#include "viewer/services.h"

#include <algorithm>

namespace kv {

namespace {

// Shows the records of SignTable in a table window and carries out its menu, mouse and key
// commands. The shared window code works through models built once on first use: one for drawing
// the list, one for editing a cell and one for cutting, pasting, sorting and finding. They all
// work on the same globals, such as SignCount, the marked range and SignsDirty, so what a click
// marks is what the next command acts on. Loading another set or closing the window first has
// unsaved changes settled by ResolveSignChanges.
constexpr double kSignsWindowDegreesPerRadian = 57.29577951308232;
constexpr int kVkG = 'G', kVkX = 'X';

TextMeasure Measure;

// Falls back to the main window, so that a message or dialog has a parent while the signs window
// is not open.
WindowHandle Owner() { return SignsWindowHandle ? SignsWindowHandle : MainWindowHandle; }
int32_t SignsWindowCount() { return SignCount; }

void Redraw() {
  RedrawTableWindow(SignsWindowHandle);
  InvalidateTableWindow(SignsWindowHandle);
}

// The road section of the record last asked for: a line asks once per cell.
int32_t RoadOfRecord(int32_t record) {
  // The last answer is kept between calls. The set and image belong to the key because a sort, an
  // edit or a load can put other data at the same index. The starting -1 matches no record, so the
  // first call does a lookup.
  static int32_t lastRecord = -1, lastSet = 0, lastImage = 0, lastRoad = -1;
  const SignRecord& r = SignTable[size_t(record)];
  if (record != lastRecord || r.Set != lastSet || r.StartImage != lastImage) {
    lastRecord = record;
    lastSet = r.Set;
    lastImage = r.StartImage;
    lastRoad = FindRoadSectionOfImage(r.StartImage, r.Set);
  }
  return lastRoad;
}

// A field without a column gets width 0 whatever SignColumnWidths holds, in step with the empty
// title the list model gives it. The range test comes first and keeps a stray index away from the
// array.
int ColumnWidth(int field) {
  if (field < 0 || field >= kSignFields || !SignFieldHasColumn(field)) return 0;
  return SignColumnWidths[size_t(field)];
}

// The window is built on the first call and shared from then on. Its state holds pointers to the
// globals, not copies, so LoadSetCommand and CloseSignsWindow can reset rows and marks by plain
// assignment.
RecordListWindow& List() {
  static RecordListWindow list = [] {
    RecordListModel m;
    m.columns = kSignFields;
    m.count = SignsWindowCount;
    m.title = [](int f) {
      if (f == 0) EnforceSignColumnWidths();
      return SignFieldHasColumn(f) ? SignListTitle(f) : std::string();
    };
    m.width = ColumnWidth;
    // The road section is asked for with each cell, whichever field it shows. RoadOfRecord keeps
    // this cheap as long as the cells of one record are drawn in turn.
    m.cell = [](int32_t r, int f, int) { return SignListCell(f, SignTable[size_t(r)], RoadOfRecord(r)); };
    m.headerLaidOut = " Num ";
    m.headerDrawn = " Num              ";
    m.rowNumberFormat = "%6d ";
    m.rowNumberDrawnFormat = "%6d         ";
    m.fillerWidth = 10;
    m.headerSeparatorDrawn = 22;
    m.cellSeparatorDrawn = 6;
    m.maxLineChars = 5000;  // the screen width ends a line
    m.horizontalRange = 620;
    m.pageRows = 10;
    m.pageChars = 25;
    m.follows = false;
    RecordListState s;
    s.firstShown = &SignTopRow;
    s.firstChar = &SignFirstColumn;
    s.markedFrom = &SignMarkedFirst;
    s.markedTo = &SignMarkedLast;
    s.anchor = &SignAnchorRow;
    s.markedFields = SignMarkedFields.data();
    s.markedFieldCount = &SignMarkedFieldCount;
    s.markedFieldCapacity = int(SignMarkedFields.size());
    return RecordListWindow(m, s);
  }();
  return list;
}

// The images of record SignMarkedLast, when the image window is open.
void ShowMarkedSignImages() {
  if (ImageWindowOpenFlags.digitalImage != 1) return;
  // SignMarkedLast is 0 and not -1 after a reset, so in an empty table it points at no record.
  // Only the test against SignCount catches that.
  if (SignMarkedLast < 0 || SignMarkedLast >= SignCount) return;
  if (DigitizePanelHandle) {
    DigitizePanelHandle->SetText(1035, SignPanelFolderTexts[0]);
    DigitizePanelHandle->SetText(1034, SignPanelFolderTexts[1]);
  }
  // StartImage counts from 1 while the image calls count from 0, so a StartImage of 1 shows image
  // 0. A record with 0 is passed over, since it would ask for image -1.
  const SignRecord& r = SignTable[size_t(SignMarkedLast)];
  if (r.StartImage > 0 && DisplayImagesAtImage(r.StartImage - 1, 0, r.Set, 1) != 0)
    WriteTextOnImageWindow(0, Format("Image %s for set %d not found.", TimeCodeOf(r.StartImage - 1).c_str(), r.Set));
}

// The list moves the marks first, so the images and the picked point belong to the record just
// clicked. Records hold radians and the picked point is in degrees: a LatitudeStart of 0.5 becomes
// about 28.648. If no valid record is marked, the earlier point stays.
int LeftDown(int x, int y, bool shift, bool ctrl) {
  List().LeftDown(x, y, shift, ctrl);
  Redraw();
  ShowMarkedSignImages();
  if (SignMarkedLast >= 0 && SignMarkedLast < SignCount) {
    SignPickLatitude = SignTable[size_t(SignMarkedLast)].LatitudeStart * kSignsWindowDegreesPerRadian;
    SignPickLongitude = SignTable[size_t(SignMarkedLast)].LongitudeStart * kSignsWindowDegreesPerRadian;
  }
  return 0;
}

// --- The cell editor.

const CellEditDialogs& CellDialogs() {
  static const CellEditDialogs d = [] {
    CellEditDialogs e;
    e.editName = "ID_EDITSI";
    e.editCaption = "Edit Sign data";
    e.unhideName = "ID_EDITSI_WID0";
    e.unhideCaption = "Fields hidden (Width=0)";
    // from, to, width, next, unhide, title, value, step, help; the list.
    e.ids = {312, 313, 305, 316, 308, 306, 309, 315, 114, 307};
    e.maxWidth = 25;
    e.help = [](WindowHandle dialog) { ShowHelp(SignsWindowHandle ? SignsWindowHandle : dialog, ProgramFolder + "kvr.hlp"); };
    return e;
  }();
  return d;
}

const CellEditModel& CellModel() {
  static const CellEditModel m = [] {
    CellEditModel c;
    c.columns = kSignFieldSlots;
    c.count = SignsWindowCount;
    c.width = [](int f) { return SignColumnWidths[size_t(f)]; };
    c.setWidth = [](int f, int w) { SignColumnWidths[size_t(f)] = w; };
    c.title = [](int f) { return SignFieldCaptions[size_t(f)]; };
    c.setTitle = [](int f, const std::string& t) { SignFieldCaptions[size_t(f)] = FitText(t, kSignCaptionChars); };
    // FormatSignField leaves its result in the shared SignFieldText, which is therefore returned
    // before another field can be formatted over it.
    c.format = [](int f, int32_t r, int*) {
      FormatSignField(f, SignTable[size_t(r)]);
      return SignFieldText;
    };
    c.parse = [](int f, int32_t r, const std::string& text, double increment, int) {
      // ParseSignField takes its text and increment from globals. The text is cut to 149
      // characters, and the increment goes back to 0 afterwards so that a later parse does not
      // pick it up.
      SignFieldText = text.substr(0, 149);
      SignEditIncrement = increment;
      ParseSignField(f, SignTable[size_t(r)]);
      SignEditIncrement = 0;
    };
    c.naturalWidth = [](int) { return 8; };
    c.changed = [] { SignsDirty = 1; };
    c.maxWidth = [](int f) { return f == 3 ? 150 : 25; };
    // Only Mode 0 turns into 3 on an edit. A record from NewRecordCommand has Mode 1 and keeps it
    // however often its cells are edited.
    c.edited = [](int32_t r) {
      if (SignTable[size_t(r)].Mode == 0) SignTable[size_t(r)].Mode = 3;
    };
    c.dialogs = &CellDialogs();
    return c;
  }();
  return m;
}

// Marks the record under the pointer alone and opens the cell editor on its field. With no column
// at x the field is -1, and the mark moves without an editor. Below the last record neither
// happens.
int RightDown(WindowHandle window, int x, int y) {
  RecordListWindow& list = List();
  const int32_t r = list.RowAtY(y);
  const int field = list.ColumnAtX(x);
  if (r < SignCount) list.MarkOnly(r);
  if (field >= 0 && r < SignCount) RunCellEditDialog(window, CellModel(), field, r);
  // Every hidden slot leaves the marked fields.
  int32_t kept = 0;
  // The editor can set a width to 0, so the marked fields are closed up in place: marked 4, 7, 9
  // with 7 hidden becomes 4, 9 and a count of 2. Writing never overtakes reading, because kept is
  // at most i.
  for (int32_t i = 0; i < SignMarkedFieldCount; ++i) {
    const int32_t f = SignMarkedFields[size_t(i)];
    if (f >= 0 && f < kSignFieldSlots && SignColumnWidths[size_t(f)] == 0) continue;
    SignMarkedFields[size_t(kept++)] = f;
  }
  SignMarkedFieldCount = kept;
  Redraw();
  return 0;
}

// --- The table commands.

bool SaveTransfer(const std::string& path, int32_t from, int32_t end) {
  // The range excludes end and is held to the records that exist. Failure shows only in
  // DbErrorLevel, so test it before making another file call.
  SaveSignsFile(path, std::max(from, int32_t(0)), std::min(end, SignCount), 0);
  return DbErrorLevel != 1;
}

// An empty result means success; otherwise the caller shows the returned text.
std::string PasteTransfer(int32_t after, const std::string& path) {
  LoadSignsFile(after, path, 1);
  return DbErrorLevel == 1 ? DbErrorText : std::string();
}

// NewRecordCommand goes through this same file, so making a new record replaces what an earlier
// copy left there.
std::string TransferPath() { return ProgramFolder + "signs.tmp"; }

// An answer of 0 from AskYesNo is the one that saves; after any other the table stays changed and
// unsaved.
void SaveLoadedSetAfterAsking() {
  if (AskYesNo(Owner(), "Signs DB Changes Not Saved.", "SAVE CHANGES?") != 0) return;
  SaveSignsTable(Owner());
}

const TableCommands& Commands() {
  static const TableCommands t = [] {
    TableCommands c;
    c.list = []() -> RecordListWindow& { return List(); };
    c.owner = Owner;
    c.redraw = Redraw;
    c.syncScroll = [] { SyncTableWindowScroll(SignsWindowHandle); };
    c.changed = [] { SignsDirty = 1; };
    c.transferPath = TransferPath;
    c.saveRecords = SaveTransfer;
    c.pasteRecords = PasteTransfer;
    // Closes the gap by moving the later records down, lowest first, so none is overwritten before
    // it has moved. With 10 records, from 2 and n 3, records 5 to 9 move to 2 to 6 and the count
    // becomes 7.
    c.eraseRecords = [](int32_t from, int32_t n) {
      for (int32_t i = from + n; i < SignCount; ++i) CopySignRecord(i, i - n);
      SignCount -= n;
    };
    c.afterCut = SaveLoadedSetAfterAsking;
    // The last index is inclusive, hence the + 1 for the end iterator. The stable sort keeps
    // records that compare equal in their present order.
    c.sortRange = [](int32_t from, int32_t to, int) {
      std::stable_sort(SignTable.begin() + from, SignTable.begin() + to + 1,
                       [](const SignRecord& a, const SignRecord& b) { return CompareSignsByMarkedField(a, b) < 0; });
    };
    c.matches = [](int32_t r, int field, const std::string& from, const std::string& to) {
      return SignFindMatches(SignTable[size_t(r)], field, from, to);
    };
    c.find = {"ID_EDITSI_FIND", "Find Sign Record", 1240, 1241, 1242};
    c.findFrom = &SignFindFrom;
    c.findTo = &SignFindTo;
    return c;
  }();
  return t;
}

// The questions come before the table is touched: cancelling the set choice or the filters leaves
// the shown records as they are.
void LoadSetCommand() {
  if (!ResolveSignChanges("Signs DB Changes Not Saved.", "SAVE CHANGES?")) return;
  SignsDirty = 0;
  RunModalDialog(Owner(), SetsRsTemplate(), SetsRsDlgProc);
  if (SetsRsCancelled) return;
  const int32_t set = ChosenSet;
  if (AskSignFilters() == -1) return;
  SignsLoadedSet = set;
  // LoadSignsFileIntoList inserts behind SignMarkedLast, so the count and the marks must be 0
  // before the call for the file to fill an empty table.
  SignTopRow = SignMarkedFirst = SignMarkedLast = SignCount = 0;
  LoadSignsFileIntoList(SignSetFilePath(set));
  if (DbErrorLevel < 1) {
    SetMenuItemText(SignsWindowHandle, kSignsLoadSet, Format("Load Set %d ", set));
  } else {
    ShowMessage(Owner(), DbErrorText);
  }
  SyncTableWindowScroll(SignsWindowHandle);
  Redraw();
}

void SaveSetCommand() {
  // Load All sets SignsLoadedSet to 0. This test then keeps a table of several sets from being
  // written into one set's file.
  if (SignsLoadedSet < 1) {
    ShowMessage(Owner(), Format("ERROR. Invalid set number %d ", SignsLoadedSet));
    return;
  }
  SaveSignsDatabase(Owner(), SignSetFilePath(SignsLoadedSet));
}

// A copy of the marked record behind it, as a new record of the same place.
void NewRecordCommand() {
  if (SignCount <= 0) return;
  const TableCommands& t = Commands();
  // Narrows the marks to one record, so that exactly one goes through the transfer file and comes
  // back at index at + 1.
  SignMarkedLast = SignMarkedFirst;
  if (!WriteTransferRecords(t)) return;
  const int32_t at = SignMarkedFirst;
  const std::string error = PasteTransfer(at, TransferPath());
  if (!error.empty()) {
    ShowMessage(Owner(), error);
    return;
  }
  const int32_t n = at + 1;
  if (n >= SignCount) return;
  // The pasted copy is set aside because the slot is cleared next. Only the fields assigned below
  // carry over; both ends of the new sign start at the old sign's start position.
  const SignRecord old = SignTable[size_t(n)];
  SignRecord& r = SignTable[size_t(n)];
  r = SignRecord{};
  r.Set = old.Set;
  r.Road = old.Road;
  r.Di = old.Di;
  r.Co = old.Co;
  r.ID = old.ID;
  r.PrevID = old.PrevID;
  r.PostSTart = r.PostEnd = old.PostSTart;
  r.LatitudeStart = r.LatitudeEnd = old.LatitudeStart;
  r.LongitudeStart = r.LongitudeEnd = old.LongitudeStart;
  r.Number = 998;
  r.Dir = 'N';
  r.Mode = 1;
  TodaySignDate(r.InstDate.data());
  TodaySignDate(r.SurveyDate.data());
  // The marks and SignEditRecord must point at the new record before the editor opens. SignsDirty
  // is set here already, since the record stays in the table however the editor ends.
  SignMarkedFirst = SignMarkedLast = SignAnchorRow = n;
  SignEditRecord = n;
  SignsDirty = 1;
  SyncTableWindowScroll(SignsWindowHandle);
  Redraw();
  RunSignRecordEditor(Owner());
  Redraw();
}

// Entries with id 0 and no text divide the groups. The label "Load Set 0" is only the starting
// text; LoadSetCommand puts the loaded set's number into it.
const std::vector<PopupDef>& SignsMenu() {
  static const std::vector<PopupDef> menu = {
      {"&File",
       {{kSignsLoadSet, "Load Set 0"}, {kSignsLoadAll, "Load All"}, {0, ""}, {kSignsSaveChanges, "Save Changes Only"},
        {kSignsUpdate, "Update"}, {0, ""}, {kSignsSaveSet, "&Save Set"}}},
      {"&Edit",
       {{kSignsMarkRecords, "Mark Records"}, {0, ""}, {kSignsFind, "Find"}, {kSignsGoto, "Goto"}, {0, ""},
        {kSignsUnmark, "Unmark Fields"}, {0, ""}, {kSignsExport, "Export Fields"}, {kSignsImport, "Import Fields"},
        {0, ""}, {kSignsPrint, "Print Fields"}, {kSignsLoadConfig, "Load Config"}, {kSignsSaveConfig, "Save Config"},
        {0, ""}, {kSignsCut, "Cu&t Records"}, {kSignsCopy, "&Copy Records"},
        {kSignsPaste, "&Paste Records"}, {kSignsNewRecord, "&New Record"}, {0, ""},
        {kSignsClearAllMode, "Clear &Mode"}, {kSignsClearMode, "Clear Mode of &Changed"}, {0, ""},
        {kSignsSortUp, "Sort &Ascending"}, {kSignsSortDown, "Sort &Descending"}}},
      {"&Image", {{kSignsMapSigns, "Save/Get Directory"}}},
  };
  return menu;
}

TableWindowInstance Instance() {
  TableWindowInstance in;
  in.className = "SignsWClass";
  in.caption = "Signs/Inventory Database";
  in.verticalBarName = "SignsVScroll";
  in.horizontalBarName = "SignsHScroll";
  in.menu = SignsMenu();
  in.command = [](int id) { SignsWindowCommand(id); };
  in.key = SignsWindowKey;
  in.list = []() -> RecordListWindow& { return List(); };
  in.measure = &Measure;
  in.leftDown = LeftDown;
  in.rightDown = RightDown;
  // CloseSignsWindow destroys the window itself, or leaves it standing when the user cancels, so
  // its result is not needed here.
  in.close = [] { CloseSignsWindow(); };
  return in;
}

}  // namespace

RecordListWindow& SignsListWindow() { return List(); }
const TableCommands& SignsTableCommands() { return Commands(); }
const CellEditModel& SignsCellEditModel() { return CellModel(); }
const DialogTemplate& SignsCellEditTemplate() {
  static const DialogTemplate t = CellEditTemplate(CellDialogs());
  return t;
}
const DialogTemplate& SignsFindTemplate() {
  static const DialogTemplate t = TableFindTemplate(Commands().find);
  return t;
}

int32_t SignsRowAtY(int y) { return List().RowAtY(y); }
int SignsFieldAtX(int x) { return List().ColumnAtX(x); }

void ShowSignRecordImages() { ShowMarkedSignImages(); }

// G uses the degrees that LeftDown stored, not the currently marked record. Any other key returns
// false and stays unhandled.
bool SignsWindowKey(int vk) {
  if (vk == kVkG) {
    ShowMessage(MainWindowHandle, AddSignPoint(SignPickLatitude, SignPickLongitude));
    return true;
  }
  if (vk == kVkX) {
    DeleteSignPointList();
    return true;
  }
  return false;
}

// An existing window counts as success, so a second call cannot replace the handle.
// SignsWindowOpen is left to OpenSignsWindowCommand.
int CreateSignsWindow() {
  if (SignsWindowHandle) return 0;
  SignsWindowHandle = CreateTableWindow(Instance(), SignOptions.signsDatabaseWindowRect);
  if (!SignsWindowHandle) {
    ShowMessage(MainWindowHandle, "Can't create sign database window");
    return 1;
  }
  return 0;
}

int LayoutSignsList() {
  if (SignsWindowOpen != 1 || !SignsWindowHandle) return 0;
  SyncTableWindowScroll(SignsWindowHandle);
  Redraw();
  return 0;
}

// With the window already open, only the question about loading the current set is asked. The
// result is 0 even when the window could not be created; CreateSignsWindow has then shown the
// message.
int OpenSignsWindowCommand() {
  if (SignsWindowOpen != 1 || !SignsWindowHandle) {
    if (CreateSignsWindow() != 0) return 0;
    SignsWindowOpen = 1;
  }
  PromptLoadSignsSet(CurrentSet);
  return 0;
}

// Returns 1 when the user cancels or the save fails, with window and table untouched. After
// closing, the records are gone from the table too, because SignCount is 0.
int CloseSignsWindow() {
  if (!SignsWindowHandle) return 0;
  if (!ResolveSignChanges("Signs DB Changes Not Saved.", "SAVE CHANGES?")) return 1;
  SignsDirty = 0;
  WindowHandle w = SignsWindowHandle;
  // Cleared before the window is destroyed, so a nested close request returns at the first test
  // and Owner no longer hands out a dying window.
  SignsWindowHandle = nullptr;
  DestroyTableWindow(w, SignOptions.signsDatabaseWindowRect);
  SignsWindowOpen = 0;
  SignTopRow = SignMarkedFirst = SignMarkedLast = SignCount = SignsLoadedSet = 0;
  return 0;
}

// Returns 0 for an id it knows, even if the command failed or was cancelled, and 1 for an unknown
// one.
int SignsWindowCommand(int id) {
  const TableCommands& t = Commands();
  switch (id) {
    case kSignsLoadSet: LoadSetCommand(); break;
    case kSignsLoadAll:
      LoadAllSigns();
      // Set 0 marks a table of several sets, which makes ResolveSignChanges save into every set's
      // file.
      SignsLoadedSet = 0;
      LayoutSignsList();
      break;
    case kSignsSaveSet: SaveSetCommand(); break;
    case kSignsMarkRecords: MarkRecordsCommand(t); break;
    case kSignsFind: {
      const int32_t before = SignMarkedFirst;
      FindRecordCommand(t);
      SignAnchorRow = SignMarkedFirst;
      if (SignMarkedFirst != before) ShowMarkedSignImages();
      break;
    }
    case kSignsGoto: {
      // The top row is compared as well, so going to the record already marked still shows its
      // images if the list had to scroll.
      const int32_t before = SignMarkedFirst, top = SignTopRow;
      GotoRecordCommand(t);
      if (SignMarkedFirst != before || SignTopRow != top) ShowMarkedSignImages();
      break;
    }
    case kSignsUnmark:
      SignMarkedFieldCount = 0;
      Redraw();
      break;
    case kSignsExport:
      SignsExportCommand();
      Redraw();
      break;
    case kSignsImport:
      SignsImportCommand();
      Redraw();
      break;
    case kSignsPrint: PrintSignFields(); break;
    case kSignsLoadConfig:
      LoadSignPrintConfigDialog(Owner());
      Redraw();
      break;
    case kSignsSaveConfig: SaveSignPrintConfigDialog(Owner()); break;
    case kSignsSaveChanges: SaveSignChangesDialog(Owner()); break;
    case kSignsUpdate: UpdateSignDatabaseDialog(Owner()); break;
    case kSignsCut: CutRecords(t); break;
    case kSignsCopy: CopyRecords(t); break;
    case kSignsPaste: PasteRecords(t); break;
    case kSignsClearAllMode:
      // Clears the mode of the marked records only. The bounds are needed because the marks may
      // lie outside the table, for instance when it is empty.
      for (int32_t i = std::max(SignMarkedFirst, int32_t(0)); i <= SignMarkedLast && i < SignCount; ++i)
        SignTable[size_t(i)].Mode = 0;
      SignsDirty = 1;
      SyncTableWindowScroll(SignsWindowHandle);
      Redraw();
      break;
    case kSignsClearMode:
      ClearMarkedSignsMode();
      SignsDirty = 1;
      Redraw();
      break;
    case kSignsNewRecord: NewRecordCommand(); break;
    case kSignsSortUp: SortMarkedRecords(t, 0); break;
    case kSignsSortDown: SortMarkedRecords(t, 1); break;
    case kSignsMapSigns:
      // The mapping is a hook that may be unset; the command then does nothing.
      if (StartMarkedSignMapping) StartMarkedSignMapping();
      break;
    case 100: break;
    default: return 1;
  }
  return 0;
}

}  // namespace kv
