// The distress database window's table commands: save, load a set or all
// sets, cut, copy and paste through "distress.tmp", mark, find, goto,
// unmark, sort, flip and replace.
#include "distress/distress_list.h"
#include "distress/field_export.h"
#include "tablewindow/table_commands.h"

#include "distress/settings.h"
#include "imaging/services.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/menu.h"
#include "platform/text.h"
#include "roaddb/database_sets.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "roaddb/small_dialogs.h"
#include "roaddb/sort.h"
#include "roaddb/timecode.h"
#include "setdata/services.h"
#include "shell/db_messages.h"
#include "shell/hooks.h"
#include "shell/nocase.h"
#include "viewer/entry_dialogs.h"
#include "viewer/settings.h"

#include <algorithm>
#include <cmath>

namespace kv {

std::string DistressFindFrom, DistressFindTo;
// The replace dialog opens with these texts and overwrites them on OK only.
std::string DistressReplaceOld, DistressReplaceNew;

namespace {

// Messages and dialogs fall back to the main window while the distress window is not open.
WindowHandle Owner() { return DistressWindow ? DistressWindow : MainWindowHandle; }

void Redraw() {
  RedrawDistressList();
  InvalidateDistressWindow();
}

// Saves the table to a set's file after the set-number check: with no set
// loaded the user is asked whether the file of that number is meant. A
// table loaded through the load filters holds only part of the set's
// file, so the user is asked before it replaces the file; NO keeps the
// file and the table's changes. false when the table was not saved (the
// user declined, or the file could not be written).
bool SaveWithSetCheck() {
  // The number comes from the table's own set, not from CurrentSet, because the two can differ.
  std::string path = DistressFilePath(DistressCurrentSet);
  // Load All leaves set 0, so saving after it comes through here. The error is shown first, and a
  // Yes then writes the file that belongs to that number.
  if (DistressCurrentSet < 1) {
    ShowMessage(Owner(), Format("ERROR. Invalid set number %d ", DistressCurrentSet));
    if (ShowMessage(Owner(), Format("Do you still want to save current distress data to file:\n %s ? ", path.c_str()),
                    "", MsgButtons::YesNo) != kIdYes)
      return false;
  }
  return SaveDistressFileAndMarks(Owner(), path) == 0;
}

// A Yes/No/Cancel-free OK/Cancel question of the window.
bool AskOk(const std::string& text, WindowHandle owner) {
  return ShowMessage(owner, text, "", MsgButtons::OkCancel) == kIdOk;
}

// The images of the record lying offset feet x 12 after an image; 0 found.
bool ImageAtOffset(int32_t image, int32_t offset, int32_t& found) {
  // The return code and the image arrive separately: the code in r, the image in the shared
  // SetLookupResults. Codes 0 and 3 both count as found.
  int r = FindImageAtOffset(image, offset);
  // Written even when the lookup fails, so a caller must test the result before using found.
  found = SetLookupResults.OffsetImageResult;
  return r == 0 || r == 3;
}

}  // namespace

// True means the caller may replace the table: nothing was changed, the user chose not to save, or
// the save worked. Loads that throw the table away call this first.
bool ConfirmDistressChanges(const char* command) {
  if (DistressChanged != 1) return true;
  int a = AskUnsavedChanges("Distress Changes Not Saved.");
  if (a == kIdCancel) return false;
  // A Yes whose save is declined or fails also stops the command, otherwise the load that follows
  // would discard the edits the user wanted kept.
  if (a == kIdYes && !SaveWithSetCheck()) {
    SayDistressNotSaved(Owner(), std::string(command) + " not run");
    return false;
  }
  return true;
}

void SayDistressNotSaved(WindowHandle owner, const std::string& what) {
  ShowMessage(owner, what + ": the distress table was not saved.");
}

// Returns 0 when saved and 1 when not. An empty path skips the records and leaves only the lane
// marks to write; a return of 1 leaves the lane marks unwritten.
int SaveDistressFileAndMarks(WindowHandle owner, const std::string& path) {
  if (!path.empty()) {
    // A table loaded through the load filters holds only part of the set's
    // file: the user is asked before it replaces the file; NO keeps the
    // file and the table's changes.
    if (DistressLoadedFiltered == 1 &&
        ShowMessage(owner,
                    Format("The table holds only the records that passed the load filters.\nReplace %s with them ? ",
                           path.c_str()),
                    "", MsgButtons::YesNo) != kIdYes) {
      // Set even when no record was edited, so the next load command still asks before the table
      // goes.
      DistressChanged = 1;
      return 1;
    }
    SaveDistressFile(path, 0, DistressCount);
    // SaveDistressFile reports through DbErrorLevel and DbErrorText. On an error both flags below
    // keep their values, so the table still counts as unsaved.
    if (DbErrorLevel == 1) {
      ShowMessage(owner, DbErrorText);
      return 1;
    }
    DistressChanged = 0;
    DistressLoadedFiltered = 0;  // the file now holds what the table holds
  }
  if (LaneMarksChanged == 1) SaveLaneMarks(CurrentSet);
  return 0;
}

// Turns the bool into the 0 for success, 1 for failure form of the other commands.
int SaveDistressTable() { return SaveWithSetCheck() ? 0 : 1; }

// Replaces the table without asking about unsaved changes; LoadDistressSetCommand asks before it
// calls this.
int LoadDistressSet(int32_t set) {
  // The scroll position and marks are indexes into the old table, so they return to the first row
  // before other records take its place.
  DistressFirstShown = DistressMarkedFrom = DistressMarkedTo = 0;
  DistressCount = 0;
  LoadDistressFileAt(DistressFilePath(set), set);
  // With a filter active the table may be only part of the file; this flag is what makes
  // SaveDistressFileAndMarks ask before replacing it.
  DistressLoadedFiltered = DistressFilterCount > 0 ? 1 : 0;
  DistressCurrentSet = set;
  if (DistressWindow) SetMenuItemText(DistressWindow, kDistrLoadSet, Format("Load Set %d ", set));
  SetDistressWindowScroll(DistressFirstShown);
  LoadLaneMarks(set);
  return 0;
}

// Empties the table and appends the file of each set in DatabaseSetTable. Leaving either question
// with Cancel returns before anything is cleared, so the old table stays.
int SaveAndLoadAllDistress() {
  if (!ConfirmDistressChanges("Load All")) return 0;
  if (AskDistressFilters() == -1) return 0;
  DistressChanged = DistressFirstShown = DistressMarkedFrom = DistressMarkedTo = 0;
  DistressCount = 0;
  DistressLoadedFiltered = 0;  // a save writes set 0's file, no set's own
  if (RoadSectionCount > 0) CollectDatabaseSets();  // the sets of the records as loaded now
  for (int32_t i = 0; i < DatabaseSetTableCount; ++i) {
    int32_t set = DatabaseSetTable[size_t(i)];
    // The first argument is the record to load after. With 40 records in the table it is 39; with
    // none, max turns -1 into 0.
    LoadDistressFile(std::max(DistressCount - 1, int32_t(0)), DistressFilePath(set), kDistressLoadFiltered);
  }
  // No single set owns the table now, and 0 makes SaveWithSetCheck question a later save.
  DistressCurrentSet = 0;
  SetDistressWindowScroll(0);
  Redraw();
  return 0;
}

// Runs in the order unsaved changes, choice of set, filters, load. The dialog hands its choice
// back through ChosenDistressSet, not through its return value.
int LoadDistressSetCommand() {
  if (!ConfirmDistressChanges("Load Set")) return 0;
  DistressChanged = 0;
  ChosenDistressSet = -1;
  if (RoadSectionCount > 0) CollectDatabaseSets();
  RunModalDialog(Owner(), SetsDistressTemplate(), SetsDistressDlgProc);
  // Still -1 when the dialog was cancelled or closed with no row selected. Set 0 would pass this
  // test.
  if (ChosenDistressSet < 0) return 0;
  if (AskDistressFilters() == -1) return 0;
  LoadDistressSet(ChosenDistressSet);
  Redraw();
  return 0;
}

namespace {

// Tests one record against the find texts. Name columns look at from only; number columns take
// from and to as a range.
bool DistressMatches(const DistressRecord& r, int column, const std::string& from, const std::string& to) {
  // Both ends belong to the range, so equal texts find one exact value, and a from above to finds
  // nothing.
  auto inRange = [](double v, double lo, double hi) { return lo <= v && v <= hi; };
  // Turns whole feet, or whole metres when MetricUnits is on, into inches. An entry of 3 gives 36
  // in feet; in metres 3 * 3.28083 * 12 = 118.1, cut to 118.
  auto inchesOf = [](const std::string& t) {
    int32_t whole = ParseInt32(t);
    return MetricUnits ? double(int32_t(whole * 3.28083 * 12.0)) : double(whole * 12);
  };
  auto named = [&](const char* name) { return ContainsNoCase(from, name, int(from.size())) == 0; };
  switch (column) {
    case kColName: return named(DistressTypeName(r.Type).c_str());
    case kColSeverity: return named(DistressSeverityName(r.Severity));
    case kColLocation: return named(DistressLocationName(r.Location));
    case kColSeal: return named(DistressSealName(r.Seal));
    case kColPavement: return named(PavementTypeName(r.Pavement));
    case kColWidth: return inRange(r.Width, inchesOf(from), inchesOf(to));
    case kColLength: return inRange(r.Length, inchesOf(from), inchesOf(to));
    case kColSet: return inRange(r.Set, ParseInt32(from), ParseInt32(to));
    case kColOperator: return inRange(r.Operator, ParseInt32(from), ParseInt32(to));
    // Image columns take their limits as time codes, unlike the plain numbers of Set, Operator and
    // Diff.
    case kColStartImage: return inRange(r.StartImage, ParseTimeCode(from), ParseTimeCode(to));
    case kColEndImage: return inRange(r.EndImage, ParseTimeCode(from), ParseTimeCode(to));
    case kColStartImDis: return inRange(r.StartImDis, ParseTimeCode(from), ParseTimeCode(to));
    case kColEndImDis: return inRange(r.EndImDis, ParseTimeCode(from), ParseTimeCode(to));
    // The cast comes before the subtraction, so the difference of two distant image numbers is
    // formed in double and cannot overflow an integer.
    case kColDiff: return inRange(double(r.EndImage) - r.StartImage, ParseInt32(from), ParseInt32(to));
    case kColStartLat: return inRange(r.StartLat, ParseDouble(from), ParseDouble(to));
    case kColStartLon: return inRange(r.StartLon, ParseDouble(from), ParseDouble(to));
    case kColEndLat: return inRange(r.EndLat, ParseDouble(from), ParseDouble(to));
    case kColEndLon: return inRange(r.EndLon, ParseDouble(from), ParseDouble(to));
    case kColStartX: return inRange(std::trunc(r.StartX), ParseDouble(from), ParseDouble(to));
    case kColStartY: return inRange(std::trunc(r.StartY), ParseDouble(from), ParseDouble(to));
    case kColEndX: return inRange(std::trunc(r.EndX), ParseDouble(from), ParseDouble(to));
    case kColEndY: return inRange(std::trunc(r.EndY), ParseDouble(from), ParseDouble(to));
    // A column without a case matches no record, so a find on it comes up empty.
    default: return false;
  }
}

// One description serves both the shared find command and EditdiFindTemplate, so the control
// numbers of the two cannot drift apart.
const TableFindDialog& DistressFindDialog() {
  static const TableFindDialog d{"ID_EDITDI_FIND", "Find distress record", 1433, 1434, 1435};
  return d;
}

// The distress table under the shared table commands.
const TableCommands& DistressCommands() {
  // Built on the first call and kept. The hooks capture nothing and read the globals when they
  // run, so the one table stays valid across loads and after the window opens or closes.
  static const TableCommands t = [] {
    TableCommands c;
    c.list = []() -> RecordListWindow& { return DistressList(); };
    c.owner = Owner;
    c.redraw = Redraw;
    c.syncScroll = [] { SetDistressWindowScroll(DistressFirstShown); };
    c.changed = [] { DistressChanged = 1; };
    c.transferPath = DistressTransferPath;
    c.saveRecords = [](const std::string& path, int32_t from, int32_t end) {
      // The write reports through DbErrorLevel, which is turned into the bool result here.
      SaveDistressFile(path, from, end);
      return DbErrorLevel == 0;
    };
    // A paste takes every record cut or copied, whatever filters the
    // last load had: a record left out would be lost at the next save.
    c.pasteRecords = [](int32_t after, const std::string& path) {
      LoadDistressFile(after, path, kDistressLoadAll);
      // An empty text means the paste worked; otherwise the text is the error.
      return DbErrorLevel == 1 ? DbErrorText : std::string();
    };
    c.eraseRecords = [](int32_t from, int32_t n) {
      // Closes the gap by moving the tail down. With 10 records, from 2 and n 3, records 5 to 9
      // move to 2 to 6 and the count becomes 7. The vector keeps its size, so entries past
      // DistressCount are leftovers and must not be read. from + n must not exceed DistressCount.
      std::move(DistressTable.begin() + from + n, DistressTable.begin() + DistressCount, DistressTable.begin() + from);
      DistressCount -= n;
    };
    // The images are shown again without the removed record. Only for the
    // set on show: another set would be selected, and selecting a set loads
    // its distress file in place of the table (all sets loaded, say).
    c.afterCut = [] {
      if (DistressCount > 0 && DistressTable[size_t(DistressMarkedTo)].Set == CurrentSet)
        DisplayImagesAtImage(CurrentImage, 0, CurrentSet, 3);
    };
    c.sortRange = [](int32_t from, int32_t to, int column) {
      // The comparison hands on the three-way int of CompareDistressRecords, not a less-than bool.
      StableSortRange(DistressTable.data(), from, to, [column](const DistressRecord& a, const DistressRecord& b) {
        return CompareDistressRecords(a, b, column);
      });
    };
    c.matches = [](int32_t record, int column, const std::string& from, const std::string& to) {
      return DistressMatches(DistressTable[size_t(record)], column, from, to);
    };
    c.find = DistressFindDialog();
    // Pointers to the globals, so the shared find commands work on the same texts that this file
    // keeps.
    c.findFrom = &DistressFindFrom;
    c.findTo = &DistressFindTo;
    return c;
  }();
  return t;
}

}  // namespace

int DeleteMarkedDistress() {
  // Trace files stay: their names follow from the record, so a paste of
  // the cut records finds them again.
  DeleteMarkedRecords(DistressCommands());
  return 0;
}

int CutDistressRecords() { return CutRecords(DistressCommands()); }
int CopyDistressRecords() { return CopyRecords(DistressCommands()); }
int PasteDistressRecords() { return PasteRecords(DistressCommands()); }
int FindDistressValue(int column) { return FindNextRecord(DistressCommands(), column); }

// Three-way comparison on one column for sorting. Coded fields compare by their displayed names,
// so the order follows what the user reads and not the code numbers.
int CompareDistressRecords(const DistressRecord& a, const DistressRecord& b, int column) {
  auto names = [](const char* x, const char* y) { return CompareSortTexts(x, y); };
  auto num = [](double x, double y) { return CompareSortValues(x, y); };
  switch (column) {
    // The pointers are taken inside the call, so even a name returned by value lives until the
    // comparison is done. Storing them in variables first could leave them dangling.
    case kColName: return names(DistressTypeName(a.Type).c_str(), DistressTypeName(b.Type).c_str());
    case kColSeverity: return names(DistressSeverityName(a.Severity), DistressSeverityName(b.Severity));
    case kColLocation: return names(DistressLocationName(a.Location), DistressLocationName(b.Location));
    case kColSeal: return names(DistressSealName(a.Seal), DistressSealName(b.Seal));
    case kColPavement: return names(PavementTypeName(a.Pavement), PavementTypeName(b.Pavement));
    case kColWidth: return num(a.Width, b.Width);
    case kColLength: return num(a.Length, b.Length);
    case kColSet: return num(a.Set, b.Set);
    case kColStartImage: return num(a.StartImage, b.StartImage);
    case kColEndImage: return num(a.EndImage, b.EndImage);
    case kColDiff: return num(double(a.EndImage) - a.StartImage, double(b.EndImage) - b.StartImage);
    case kColStartLat: return num(a.StartLat, b.StartLat);
    case kColStartLon: return num(a.StartLon, b.StartLon);
    case kColEndLat: return num(a.EndLat, b.EndLat);
    case kColEndLon: return num(a.EndLon, b.EndLon);
    case kColOperator: return num(a.Operator, b.Operator);
    case kColStartX: return num(a.StartX, b.StartX);
    case kColStartY: return num(a.StartY, b.StartY);
    case kColEndX: return num(a.EndX, b.EndX);
    case kColEndY: return num(a.EndY, b.EndY);
    case kColStartImDis: return num(a.StartImDis, b.StartImDis);
    case kColEndImDis: return num(a.EndImDis, b.EndImDis);
    // Records compare as equal on a column without a case, so it gives the sort nothing to order
    // by.
    default: return 0;
  }
}

// The last argument picks the direction: 0 ascending, 1 descending.
int SortDistressAscending() { return SortMarkedRecords(DistressCommands(), 0); }
int SortDistressDescending() { return SortMarkedRecords(DistressCommands(), 1); }

// Mirrors the marked records top to bottom and looks up the images their new positions fall on.
// StartImage itself stays, as the lookups are measured from it.
int FlipDistressRecords() {
  // Marks count from 0 and the user sees records from 1, so marks 4 to 9 read "5 to 10".
  if (!AskOk(Format("Flip Distress Records %d to %d", DistressMarkedFrom + 1, DistressMarkedTo + 1), Owner()))
    return 0;
  const double h = DistressCalibrationSize.height;
  // DistressMarkedTo is included in the range. The limits at 0 and DistressCount keep marks that
  // no longer fit the table from indexing outside it.
  for (int32_t i = std::max(DistressMarkedFrom, int32_t(0)); i <= DistressMarkedTo && i < DistressCount; ++i) {
    DistressRecord& r = DistressTable[size_t(i)];
    // Y is a fraction of the image height, so 0.25 becomes 0.75 and a second flip brings back the
    // first position, apart from rounding.
    r.StartY = 1.0f - r.StartY;
    r.EndY = 1.0f - r.EndY;
    int32_t found = 0;
    // Uses the Y already flipped. With StartY now 0.75 and a height of 20, the offset is 0.25 * 20
    // * 12 = 60. When no image is found, the record keeps its flipped Y and its old image numbers.
    if (!ImageAtOffset(r.StartImage, int32_t((1.0 - r.StartY) * h * 12.0), found)) continue;
    // A record lying on one image stays on one image: both ends take the start's result, with no
    // second lookup that could split them.
    if (r.StartImDis == r.EndImDis) {
      r.StartImDis = r.EndImDis = found;
      continue;
    }
    r.StartImDis = found;
    // The end is also measured from StartImage. If its lookup fails, the end falls back to the
    // start's new image, because found cannot be used then.
    if (ImageAtOffset(r.StartImage, int32_t((1.0 - r.EndY) * h * 12.0), found)) r.EndImDis = found;
    else r.EndImDis = r.StartImDis;
  }
  // Renders the line-scan image again, since the positions of the records have changed.
  RenderLinescanImage(CurrentLogIndexes[kLogCamera7], 0);
  DistressChanged = 1;
  Redraw();
  return 0;
}

// Changes the type of marked records only, and only where it equals fromType. ReplaceCommand finds
// both types from the entered names first.
int ReplaceDistressName(int fromType, int toType) {
  if (!AskOk(Format("Are You Sure you want to replace any distress named %s with %s between records %d and %d",
                    DistressTypeName(fromType).c_str(), DistressTypeName(toType).c_str(), DistressMarkedFrom + 1,
                    DistressMarkedTo + 1),
             MainWindowHandle))
    return 0;
  for (int32_t i = std::max(DistressMarkedFrom, int32_t(0)); i <= DistressMarkedTo && i < DistressCount; ++i)
    if (DistressTable[size_t(i)].Type == fromType) {
      // Type is stored in 8 bits, so toType must fit in int8_t; a larger number would change value
      // in the cast.
      DistressTable[size_t(i)].Type = int8_t(toType);
      DistressChanged = 1;
    }
  // The flag may already be 1 from an earlier edit, so the list can be redrawn with nothing
  // replaced.
  if (DistressChanged == 1) Redraw();
  return 0;
}

namespace {

// The last named type whose name holds the text; -1 for none.
int LastTypeNamed(const std::string& text) {
  int found = -1;
  for (int t = 0; t < kDistressTypes; ++t) {
    const std::string& name = DistressTypeNames[size_t(t)];
    // Type numbers without a name are passed over, so the search cannot return one. There is no
    // early exit: if types 4 and 9 both match, 9 is returned.
    if (!name.empty() && ContainsNoCase(text, name, int(text.size())) == 0) found = t;
  }
  return found;
}

// Checks for marks, asks for the two names, turns them into types and leaves the confirmation and
// the change to ReplaceDistressName.
int ReplaceCommand() {
  if (DistressList().LastMarkedField() < 0) {
    ShowMessage(Owner(), "Nothing to replace. Mark fields first.");
    return 0;
  }
  if (RunModalDialog(Owner(), DistressReplaceTemplate(), DistressReplaceDlgProc) != kIdOk) return 0;
  int from = LastTypeNamed(DistressReplaceOld), to = LastTypeNamed(DistressReplaceNew);
  // Both names must be known before any record is touched. If both are unknown, the message below
  // names the old one.
  if (from >= 0 && to >= 0) return ReplaceDistressName(from, to);
  ShowMessage(Owner(),
              Format("ERROR. Cant find distress named %s ", (from < 0 ? DistressReplaceOld : DistressReplaceNew).c_str()));
  return 0;
}

}  // namespace

int ToggleFollowDbImage() {
  // The flag is inverted: 1 means following is off, which is why the menu text shows OFF for a
  // nonzero value.
  DistressFollowOff = DistressFollowOff == 0 ? 1 : 0;
  if (DistressWindow)
    SetMenuItemText(DistressWindow, kDistrFollow, DistressFollowOff ? "Follow DB/Image=OFF" : "Follow DB/Image=ON");
  return 0;
}

// True means the id was recognised, not that the command succeeded: a cancelled load or a failed
// save also returns true. Ids without a case go on to DistressFieldCommand, whose answer is
// returned.
bool DistressWindowCommand(int id) {
  switch (id) {
    case kDistrLoadAll: SaveAndLoadAllDistress(); return true;
    case kDistrSave: SaveDistressTable(); return true;
    case kDistrLoadSet: LoadDistressSetCommand(); return true;
    case kDistrCut: CutDistressRecords(); return true;
    case kDistrCopy: CopyDistressRecords(); return true;
    case kDistrPaste: PasteDistressRecords(); return true;
    case kDistrMarkRecords: MarkRecordsCommand(DistressCommands()); return true;
    case kDistrFind: FindRecordCommand(DistressCommands()); return true;
    case kDistrGoto: GotoRecordCommand(DistressCommands()); return true;
    case kDistrUnmark:
      // Unmarking goes straight to the list, without the shared commands, so the redraw has to
      // follow here.
      DistressList().UnmarkFields();
      Redraw();
      return true;
    case kDistrSortUp: SortDistressAscending(); return true;
    case kDistrSortDown: SortDistressDescending(); return true;
    case kDistrFollow: ToggleFollowDbImage(); return true;
    case kDistrFlip: FlipDistressRecords(); return true;
    case kDistrReplace: ReplaceCommand(); return true;
    default: return DistressFieldCommand(id);
  }
}

// --- Dialogs

int32_t ChosenDistressSet = -1;

// SetsDistressDlgProc refers to these controls by number: 2584 is the list, 1 is OK and 2 is
// Cancel. A number changed here must change there too.
const DialogTemplate& SetsDistressTemplate() {
  static const DialogTemplate t{"ID_SETS_DISTRESS", "Load Distress Set", 120, 150,
                                {
                                    {Ctl::Static, -1, "Sets of the database:", 8, 6, 104, 10},
                                    {Ctl::ListBox, 2584, "", 8, 18, 104, 100},
                                    {Ctl::DefaultButton, 1, "OK", 12, 126, 40, 14},
                                    {Ctl::Button, 2, "Cancel", 68, 126, 40, 14},
                                }};
  return t;
}

bool SetsDistressDlgProc(Dialog& dlg, DlgMsg msg, int id, int code) {
  // Shared by OK and a double-click. With no row selected it stores -1 and ends as Cancel.
  auto take = [&] {
    int sel = dlg.ListSelection(2584);
    // The set number is read back from the row's text, not taken from the row index: the third row
    // may read "7". The rows must therefore hold nothing but the number.
    ChosenDistressSet = sel >= 0 ? ParseInt32(dlg.ListText(2584, sel)) : -1;
    dlg.End(sel >= 0 ? kIdOk : kIdCancel);
  };
  switch (msg) {
    case DlgMsg::Init:
      // Cleared before any input, so a choice from an earlier run cannot be taken for a new one.
      ChosenDistressSet = -1;
      dlg.ListClear(2584);
      for (int32_t i = 0; i < DatabaseSetTableCount; ++i) {
        int32_t set = DatabaseSetTable[size_t(i)];
        dlg.ListAdd(2584, Format("%d", set));
        // Selects the set on show, so OK without another choice loads that one. This counts on row
        // i holding entry i, with the list emptied beforehand.
        if (set == CurrentSet) dlg.ListSelect(2584, i);
      }
      return true;
    case DlgMsg::Command:
      if (id == 1 || (id == 2584 && code == kNotifyDoubleClick)) {
        take();
        return true;
      }
      if (id == 2) {
        // LoadDistressSetCommand looks at this value and not at the dialog result, so Cancel has
        // to reset it.
        ChosenDistressSet = -1;
        dlg.End(kIdCancel);
        return true;
      }
      return false;
    default: return false;
  }
}

const DialogTemplate& EditdiFindTemplate() {
  static const DialogTemplate t = TableFindTemplate(DistressFindDialog());
  return t;
}

// Control 2614 is empty here because its text, the marked range, is known only when
// DistressReplaceDlgProc handles Init.
const DialogTemplate& DistressReplaceTemplate() {
  static const DialogTemplate t{"ID_DISTRESS_REPLACE", "Replace Distress Name", 200, 88,
                                {
                                    {Ctl::Static, -1, "Replace name:", 8, 8, 56, 10},
                                    {Ctl::Edit, 2612, "", 68, 6, 124, 12},
                                    {Ctl::Static, -1, "With name:", 8, 26, 56, 10},
                                    {Ctl::Edit, 2613, "", 68, 24, 124, 12},
                                    {Ctl::Static, 2614, "", 8, 44, 184, 10},
                                    {Ctl::DefaultButton, 1, "OK", 48, 66, 40, 14},
                                    {Ctl::Button, 2, "Cancel", 112, 66, 40, 14},
                                }};
  return t;
}

bool DistressReplaceDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init:
      // The same limit is used when the texts are read back, so what the user can type is also
      // what is kept.
      dlg.SetEditLimit(2612, kFromToTextLimit);
      dlg.SetEditLimit(2613, kFromToTextLimit);
      dlg.SetText(2612, DistressReplaceOld);
      dlg.SetText(2613, DistressReplaceNew);
      // Shown counting from 1. The casts to long match the %ld in the format.
      dlg.SetText(2614, Format("From record %ld to %ld", long(DistressMarkedFrom) + 1, long(DistressMarkedTo) + 1));
      return true;
    case DlgMsg::Command:
      if (id == 1) {
        // Stored before the dialog ends, because ReplaceCommand reads both globals as soon as it
        // sees kIdOk.
        DistressReplaceOld = dlg.GetText(2612, kFromToTextLimit);
        DistressReplaceNew = dlg.GetText(2613, kFromToTextLimit);
        dlg.End(kIdOk);
        return true;
      }
      if (id == 2) {
        dlg.End(kIdCancel);
        return true;
      }
      return false;
    default: return false;
  }
}

}  // namespace kv
