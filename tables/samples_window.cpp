// The "Samples Database" window (class SamplWClass): the table window
// (tablewindow/table_window.h) over SampleTable, with its columns, cell
// editor, field export and print configuration, its menu and commands.
#include "tables/samples.h"
#include "tables/samples_window.h"

#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/help.h"
#include "platform/menu.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/config_dialogs.h"
#include "roaddb/database_sets.h"
#include "roaddb/field_export.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "roaddb/settings.h"
#include "roaddb/small_dialogs.h"
#include "roaddb/sort.h"
#include "roaddb/timecode.h"
#include "setdata/services.h"
#include "shell/db_messages.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/partial_read.h"
#include "shell/printing.h"
#include "shell/view_state.h"
#include "tables/services.h"
#include "tables/settings.h"
#include "tablewindow/cell_edit.h"
#include "tablewindow/field_export.h"
#include "tablewindow/load_filters.h"
#include "tablewindow/print_config.h"
#include "tablewindow/record_list.h"
#include "tablewindow/table_commands.h"
#include "tablewindow/table_window.h"
#include "viewer/services.h"

#include <algorithm>
#include <cmath>

namespace kv {

// Null means that no window exists. The code below tests this handle before it uses the window,
// and CloseSamplesWindow sets it back to null before the window is destroyed.
WindowHandle SamplesWindow = nullptr;
int32_t SamplesWindowOpen = 0;
// The list does not keep its own position: SamplesList holds pointers to these four, so writing
// SampleTopRow here moves the list. SampleMarkedTo also gives LoadSamplesFileAt its place in the
// table.
int32_t SampleTopRow = 0, SampleMarkedFrom = 0, SampleMarkedTo = 0, SampleAnchor = 0;
// A reference into TableOptions, so horizontal scrolling writes straight into the program's
// options and there is no copy to keep in step.
int32_t& SampleFirstChar = TableOptions.samplesWindowFirstVisibleColumn;
// The record FollowSampleOfRecord moved to last. It starts at -1, which is no index into the
// table.
int32_t SampleFollowed = -1;
std::array<int32_t, kSampleColumns> SampleMarkedFields{};
int32_t SampleMarkedFieldCount = 0;
std::array<int32_t, 20> SamplesColumnWidths = [] {
  std::array<int32_t, 20> w{};
  w.fill(8);
  // The image columns as wide as a whole time code ("hh:mm:ss:ff") and
  // their names: cut to 8 they lost the frames, so that a sample of a few
  // pictures read as starting and ending alike.
  w[kSampleStart] = w[kSampleEnd] = 11;
  return w;
}();
std::array<std::string, kSampleColumns> SampleColumnNames = DefaultSampleColumnNames();
// Set to 1 when a cell edit may have changed a width or title. CloseSamplesWindow asks about it
// separately from SamplesChanged, which covers the records.
int32_t SamplesSetupChanged = 0;
int32_t SamplesPrintConfigLoaded = 0;
int32_t SampleFilterCount = 0;
// The record range shared by export, import and print. The field parameters hold pointers to both,
// so the values carry over from one command to the next.
int32_t SampleExportFirst = 0, SampleExportLast = 0;
std::string SampleFindFrom, SampleFindTo;

namespace {

// Lengths are stored in whole inches and shown in feet or metres. This factor is used for showing,
// and the one below for reading typed values back.
constexpr double kMetresPerFoot = 0.304801;
constexpr double kSamplesWindowFeetPerMetre = 3.28083;
constexpr size_t kTitleLineLimit = 170;
TextMeasure SamplesListMeasure;

// Falls back to the main window, so that a message or dialog still has an owner while the samples
// window is closed.
WindowHandle SamplesWindowOwner() { return SamplesWindow ? SamplesWindow : MainWindowHandle; }

void SamplesWindowRedraw() {
  PaintSamplesList();
  InvalidateSamplesWindow();
}

bool IsTimeCodeColumn(int column) { return column == kSampleStart || column == kSampleEnd; }

}  // namespace

// Indexes 0 to 6 are written unconditionally, so kSampleColumns must be at least 7. Columns from 7
// on get their own number as a name.
std::array<std::string, kSampleColumns> DefaultSampleColumnNames() {
  std::array<std::string, kSampleColumns> n;
  n[0] = "Set";
  n[1] = "Start Image";
  n[2] = "End Image";
  n[3] = "Len";
  n[4] = "Start Lon";
  n[5] = "End Lat";
  n[6] = "End Lon";
  for (int c = 7; c < kSampleColumns; ++c) n[size_t(c)] = Format("%d", c);
  return n;
}

// An out-of-range record or an unknown column gives an empty string, so callers need no check of
// their own.
std::string FormatSampleField(int32_t record, int field) {
  if (record < 0 || record >= int32_t(SampleTable.size())) return "";
  const SampleRecord& s = SampleTable[size_t(record)];
  switch (field) {
    case kSampleSet: return Format("%d", s.set);
    case kSampleStart: return TimeCodeOf(s.startImage);
    case kSampleEnd: return TimeCodeOf(s.endImage);
    case kSampleLength: {
      // The stored length is in inches: 120 gives 10.0 feet, or with MetricUnits 10 * 0.304801 =
      // 3.04801, shown as 3.0.
      const double feet = s.length / 12.0;
      return Format("%.1lf", MetricUnits ? feet * kMetresPerFoot : feet);
    }
    default: return "";
  }
}

// Stores text plus increment in one field, the reverse of FormatSampleField. The cell editor
// passes its step here, while an import passes 0. Text that is not a time code leaves an image
// column as it was.
void ParseSampleField(int field, int32_t record, const std::string& text, double increment) {
  if (record < 0 || record >= int32_t(SampleTable.size())) return;
  SampleRecord& s = SampleTable[size_t(record)];
  // Set numbers and images are whole, so a step of 1.7 counts as 1 and -1.7 as -1. The length
  // column uses the unrounded increment instead.
  const int32_t step = int32_t(std::trunc(increment));
  // Checks the shape only: at least nine characters with colons at positions 2, 5 and 8.
  // "00:01:02:03" passes, while "00:01:02" is too short.
  auto isTimeCode = [&] { return text.size() > 8 && text[2] == ':' && text[5] == ':' && text[8] == ':'; };
  switch (field) {
    // The sum is made in 64 bits, so a step added to a value near the 32-bit limit does not
    // overflow before the cast.
    case kSampleSet: s.set = int32_t(int64_t(NumberFieldInt32(text)) + step); break;
    case kSampleStart:
    case kSampleEnd:
      if (!isTimeCode()) return;
      (field == kSampleStart ? s.startImage : s.endImage) = int32_t(int64_t(ParseTimeCode(text)) + step);
      // Moving either end changes the length, so it is taken afresh from the distance lookup. The
      // result arrives through SetLookupResults and is used when the call returns 0; otherwise the
      // old length stays.
      if (DistanceBetweenImages(s.startImage, s.endImage) == 0) s.length = SetLookupResults.DistanceResult;
      break;
    case kSampleLength: {
      double feet = NumberFieldDouble(text) + increment;
      if (MetricUnits) feet *= kSamplesWindowFeetPerMetre;
      const double inches = feet * 12.0;
      // Converting a double outside the int32_t range is undefined in C++, hence the clamp first;
      // infinity and NaN leave the length alone. The cast drops the fraction: 3 metres is 9.84249
      // feet or about 118.1 inches, stored as 118.
      if (std::isfinite(inches)) s.length = int32_t(std::clamp(inches, -2147483648.0, 2147483647.0));
      break;
    }
    default: break;
  }
}

// --- The list.

RecordListWindow& SamplesList() {
  // Built on the first call and then shared by painting, clicks and commands. The callbacks read
  // SampleTable, the names and the widths when they run, so later changes show without rebuilding
  // the list.
  static RecordListWindow list = [] {
    RecordListModel m;
    m.columns = kSampleColumnsShown;
    m.count = [] { return int32_t(SampleTable.size()); };
    // The blank column is ten spaces and is dealt with before the name and width arrays are
    // indexed; the cell callback does the same.
    m.title = [](int c) { return c == kSampleBlank ? std::string(10, ' ') : SampleColumnNames[size_t(c)]; };
    m.width = [](int c) { return c == kSampleBlank ? 10 : int(SamplesColumnWidths[size_t(c)]); };
    m.cell = [](int32_t r, int c, int w) {
      if (c == kSampleBlank) return std::string(10, ' ');
      // The width here is a minimum: numbers are right-aligned, and one that is too long is
      // printed whole rather than cut. The image columns go through FitToWidth instead.
      if (c == kSampleSet) return Format("%*d", w, SampleTable[size_t(r)].set);
      if (c == kSampleLength) {
        const double feet = SampleTable[size_t(r)].length / 12.0;
        return Format("%*.1lf", w, MetricUnits ? feet * kMetresPerFoot : feet);
      }
      return FitToWidth(FormatSampleField(r, c), w);
    };
    m.grey = [](int32_t r) { return SampleRowGrey(r); };
    m.headerLaidOut = " Num ";
    m.headerDrawn = " Num ";
    m.rowNumberFormat = "%6d ";
    m.rowNumberDrawnFormat = "%6d ";
    m.fillerWidth = 0;
    m.headerSeparatorDrawn = 3;
    m.cellSeparatorDrawn = 3;
    m.maxLineChars = 250;
    m.horizontalRange = 100;
    RecordListState s;
    s.firstShown = &SampleTopRow;
    s.firstChar = &SampleFirstChar;
    s.markedFrom = &SampleMarkedFrom;
    s.markedTo = &SampleMarkedTo;
    s.anchor = &SampleAnchor;
    s.markedFields = SampleMarkedFields.data();
    s.markedFieldCount = &SampleMarkedFieldCount;
    s.markedFieldCapacity = kSampleColumns;
    return RecordListWindow(m, s);
  }();
  return list;
}

// Greys the samples that do not touch the road section at the end of the selection. With set 0,
// which LoadAllSamplesCommand leaves behind, or with no road sections loaded, no row is grey.
bool SampleRowGrey(int32_t record) {
  if (SampleTableSet == 0 || RoadSectionCount <= 0) return false;
  if (record < 0 || record >= int32_t(SampleTable.size())) return false;
  // The selection may lie outside the road table, so it is brought into range before it is used as
  // an index.
  const int32_t at = std::clamp(SelectionEndRecord, int32_t(0), RoadSectionCount - 1);
  const RoadSectionRecord& r = RoadSectionTable[size_t(at)];
  const SampleRecord& s = SampleTable[size_t(record)];
  // Both ends count as overlap. For a road section with images 100 to 200, a sample 200 to 250 of
  // the same set is drawn normally, and one of 201 to 250 is grey.
  const bool overlaps = s.set == r.Set && s.startImage <= r.EndImage && s.endImage >= r.StartImage;
  return !overlaps;
}

// Goes with emptying SampleTable: old indexes would point past its end, and the next load would be
// given a stale SampleMarkedTo. The horizontal position and the marked fields are kept.
void ResetSamplesListPosition() {
  SampleTopRow = SampleMarkedFrom = SampleMarkedTo = SampleAnchor = 0;
}

// Puts the set number into the text of the load item and brings the scroll bars into line with the
// table just loaded.
void SamplesLoadSetShown(int32_t set) {
  if (!SamplesWindow) return;
  SetMenuItemText(SamplesWindow, kSamplLoadSet, Format("Set Number %d ", set));
  SyncTableWindowScroll(SamplesWindow);
}

// Scrolls to the newest record and makes it the sole marked one. An empty table has no last
// record, so nothing is moved then.
void ShowLastSample() {
  if (!SamplesWindow || SampleTable.empty()) return;
  const int32_t last = int32_t(SampleTable.size()) - 1;
  SampleTopRow = last;
  SamplesList().MarkOnly(last);
  SamplesWindowRedraw();
}

int PaintSamplesList() {
  RedrawTableWindow(SamplesWindow);
  return 0;
}

int InvalidateSamplesWindow() {
  InvalidateTableWindow(SamplesWindow);
  return 0;
}

// The argument is not used: the bars are set from the list's own state, so SampleTopRow must be
// written before this call.
int SetSamplesWindowScroll(int32_t) {
  SyncTableWindowScroll(SamplesWindow);
  return 0;
}

// Moves the list to the sample that covers the given images. A result of 0 from the search means
// that CurrentSample is the match.
int FollowSampleOfRecord(int32_t firstImage, int32_t lastImage) {
  if (FindSampleForImages(firstImage, lastImage, SampleTableSet) == 0) {
    // Skips the move when this sample was followed last and is still the marked one. If the user
    // has marked another row since, SampleMarkedTo differs and the list moves back to the match.
    if (!(SampleFollowed == CurrentSample && SampleMarkedTo == CurrentSample)) {
      SampleTopRow = SampleFollowed = CurrentSample;
      SamplesList().MarkOnly(CurrentSample);
      SetSamplesWindowScroll(SampleTopRow);
      SamplesWindowRedraw();
    }
  } else {
    // No sample matches, so the marks stay, but the rows still need painting because their grey
    // state depends on the selected road section.
    SamplesWindowRedraw();
  }
  return 0;
}

// --- Clicks.

namespace {

// While the distress input window has a sample open, the grid stays as it is.
bool SampleInProgress() { return SampleOn == 1 || StopReached == 1; }

// The distress record and the images of the last marked sample.
void FollowMarkedSample() {
  // With an empty table SampleMarkedTo is 0, which is not below the size of 0, so this also covers
  // a table without records.
  if (SampleMarkedTo < 0 || SampleMarkedTo >= int32_t(SampleTable.size())) return;
  const SampleRecord& s = SampleTable[size_t(SampleMarkedTo)];
  if (DistressWindowOpen == 1 && DistressWindowFollow.sample)
    DistressWindowFollow.sample(s.startImage, s.endImage, SampleTableSet);
  // SampleFollow works the other way round from its name: 0 means following is on, as
  // SampleFollowText shows.
  if (ImageWindowOpenFlags.digitalImage == 1 && SampleFollow == 0) DisplayImagesAtImage(s.startImage, 0, s.set, 1);
}

}  // namespace

// Returns 1 without touching the marks while a sample is in progress, otherwise 0. The other
// windows follow just when the list reports through LeftDown that the click was taken.
int SamplesListLeftDown(int x, int y, bool shift, bool ctrl) {
  if (SampleInProgress()) return 1;
  if (SamplesList().LeftDown(x, y, shift, ctrl)) FollowMarkedSample();
  return 0;
}

// Marks the row under the pointer and opens the editor on the clicked cell. Rows below the last
// record are ignored, as is the click while a sample is in progress.
int SamplesListRightDown(WindowHandle window, int x, int y) {
  if (SampleInProgress()) return 1;
  RecordListWindow& list = SamplesList();
  const int32_t r = list.RowAtY(y);
  if (r >= int32_t(SampleTable.size())) return 0;
  list.MarkOnly(r);
  EditSampleCell(window, r, list.ColumnAtX(x));
  // The editor can set a column's width to 0, which hides it, so this has to come after the
  // dialog: a hidden column should not stay among the marked fields.
  list.DropHiddenMarkedFields();
  return 0;
}

// --- The cell editor.

const CellEditDialogs& SampleCellDialogs() {
  static const CellEditDialogs d = [] {
    CellEditDialogs e;
    e.editName = "ID_EDITSA";
    e.editCaption = "Edit Sample data";
    e.unhideName = "ID_EDITSA_WID0";
    e.unhideCaption = "Fields hidden (Width=0)";
    e.ids = {1436, 1437, 1438, 1439, 1440, 1441, 1442, 1443, 1444, 1448};
    e.maxWidth = 25;
    e.help = [](WindowHandle dialog) { ShowHelp(SamplesWindow ? SamplesWindow : dialog, ProgramFolder + "kvr.hlp"); };
    return e;
  }();
  return d;
}

// Connects the shared cell editor to this table. Text goes out through FormatSampleField and comes
// back through ParseSampleField, so a typed value meets the same checks as an imported one.
const CellEditModel& SampleCellModel() {
  static const CellEditModel m = [] {
    CellEditModel d;
    d.columns = kSampleColumns;
    d.count = [] { return int32_t(SampleTable.size()); };
    d.width = [](int c) { return int(SamplesColumnWidths[size_t(c)]); };
    d.setWidth = [](int c, int w) { SamplesColumnWidths[size_t(c)] = w; };
    d.title = [](int c) { return SampleColumnNames[size_t(c)]; };
    // Titles are fitted to 24 characters before they are stored, and it is the stored title that
    // the list header, print title and load filters use.
    d.setTitle = [](int c, const std::string& t) { SampleColumnNames[size_t(c)] = FitText(t, 24); };
    d.format = [](int c, int32_t r, int*) { return FormatSampleField(r, c); };
    d.parse = [](int c, int32_t r, const std::string& text, double step, int) { ParseSampleField(c, r, text, step); };
    d.naturalWidth = [](int) { return 8; };
    // One dialog edits the record as well as the column's width and title, so both the data and
    // the setup count as changed.
    d.changed = [] {
      SamplesChanged = 1;
      SamplesSetupChanged = 1;
    };
    d.dialogs = &SampleCellDialogs();
    return d;
  }();
  return m;
}

const DialogTemplate& EditsaTemplate() {
  static const DialogTemplate t = CellEditTemplate(SampleCellDialogs());
  return t;
}

const DialogTemplate& EditsaWid0Template() {
  static const DialogTemplate t = HiddenColumnsTemplate(SampleCellDialogs());
  return t;
}

// Columns outside the record's own fields have no entry in the width and name arrays, so they open
// no editor. The dialog's result is passed on, and 1 marks data and setup as changed.
int EditSampleCell(WindowHandle owner, int32_t record, int column) {
  if (column < 0 || column >= kSampleColumns) return 0;
  const int ok = RunCellEditDialog(owner, SampleCellModel(), column, record);
  if (ok == 1) {
    SamplesChanged = 1;
    SamplesSetupChanged = 1;
  }
  return ok;
}

// --- Table commands.

namespace {

// What the shared cut, copy, paste, sort, find and goto commands need to know about samples. It is
// built once, and its callbacks work on the live table.
const TableCommands& SampleCommands() {
  static const TableCommands t = [] {
    TableCommands c;
    c.list = []() -> RecordListWindow& { return SamplesList(); };
    c.owner = SamplesWindowOwner;
    c.redraw = SamplesWindowRedraw;
    c.syncScroll = [] { SetSamplesWindowScroll(SampleTopRow); };
    c.changed = [] { SamplesChanged = 1; };
    c.transferPath = SamplesTransferPath;
    c.saveRecords = [](const std::string& path, int32_t from, int32_t end) {
      // The outcome of the write is read from the global DbErrorLevel, so nothing that could
      // change it may come between these two lines.
      WriteSamplesFile(path, from, end);
      return DbErrorLevel == 0;
    };
    // A paste takes every record cut or copied, whatever filters a load had.
    c.pasteRecords = [](int32_t after, const std::string& path) {
      LoadSamplesFile(after, path, 0);
      // An empty string stands for success. The error text is passed back at level 1.
      return DbErrorLevel == 1 ? DbErrorText : std::string();
    };
    // Erases n records starting at from. The range is not checked here, so the caller must keep
    // from + n within the table.
    c.eraseRecords = [](int32_t from, int32_t n) {
      SampleTable.erase(SampleTable.begin() + from, SampleTable.begin() + from + n);
    };
    c.sortRange = [](int32_t from, int32_t to, int column) {
      // The sort is stable: records with equal values keep their order, so sorting by start image
      // and then by set leaves each set ordered by start image.
      StableSortRange(SampleTable.data(), from, to, [column](const SampleRecord& a, const SampleRecord& b) {
        switch (column) {
          case kSampleSet: return CompareSortValues(a.set, b.set);
          case kSampleStart: return CompareSortValues(a.startImage, b.startImage);
          case kSampleEnd: return CompareSortValues(a.endImage, b.endImage);
          case kSampleLength: return CompareSortValues(a.length, b.length);
          // With no comparison for the column, all records count as equal and the stable sort
          // leaves them where they are.
          default: return 0;
        }
      });
    };
    // Both bounds are inclusive, so equal bounds look for one value and a lower bound above the
    // upper one matches nothing.
    c.matches = [](int32_t r, int column, const std::string& from, const std::string& to) {
      const SampleRecord& s = SampleTable[size_t(r)];
      switch (column) {
        case kSampleSet: return ParseInt32(from) <= s.set && s.set <= ParseInt32(to);
        case kSampleStart: return ParseTimeCode(from) <= s.startImage && s.startImage <= ParseTimeCode(to);
        case kSampleEnd: return ParseTimeCode(from) <= s.endImage && s.endImage <= ParseTimeCode(to);
        case kSampleLength: {
          auto inches = [](const std::string& t) {
            // Bounds are cut to whole feet or metres before conversion. In feet, "10" to "12.9"
            // becomes 10 to 12 and matches lengths from 120 to 144 inches.
            const double whole = std::trunc(ParseDouble(t));
            return (MetricUnits ? whole * kSamplesWindowFeetPerMetre : whole) * 12.0;
          };
          return inches(from) <= s.length && s.length <= inches(to);
        }
        default: return false;
      }
    };
    c.find = {"ID_EDITSA_FIND", "Find sample", 1445, 1446, 1447};
    c.findFrom = &SampleFindFrom;
    c.findTo = &SampleFindTo;
    return c;
  }();
  return t;
}

// Describes the filter questions asked before a load. Their number ends up in SampleFilterCount,
// which the load commands pass on with each file.
const TableLoadFilters& SampleLoadFilters() {
  static const TableLoadFilters f = [] {
    TableLoadFilters d;
    d.owner = SamplesWindowOwner;
    d.columns = 3;
    d.title = [](int c) { return SampleColumnNames[size_t(c)]; };
    d.timeCode = IsTimeCodeColumn;
    d.count = &SampleFilterCount;
    return d;
  }();
  return f;
}

}  // namespace

const DialogTemplate& EditsaFindTemplate() {
  static const DialogTemplate t = TableFindTemplate(SampleCommands().find);
  return t;
}

namespace {

// The question before a load drops the table's changes: false on Cancel.
bool ConfirmLoad() {
  if (OfferSampleSave(SamplesWindowOwner(), "Sample DB Changes Not Saved.") == -1) return false;
  // Any answer but Cancel settles the old changes, whether they were saved or given up, so the
  // flag is cleared before the new load.
  SamplesChanged = 0;
  return true;
}

}  // namespace

int LoadSampleSetCommand() {
  if (!ConfirmLoad()) return 0;
  if (RoadSectionCount > 0) CollectDatabaseSets();
  // No set has this number, so a dialog that closes without a choice is recognised by the test
  // after it.
  ChosenSet = -1;
  RunModalDialog(SamplesWindowOwner(), SetsRsTemplate(), SetsRsDlgProc);
  if (SetsRsCancelled == 1 || ChosenSet < 0) return 0;
  // Cancelling here must leave the present table alone, which is why nothing is emptied until the
  // filters have been answered.
  if (AskLoadFilters(SampleLoadFilters()) == -1) return 0;
  // The filters choose this load's records only.
  SampleTable.clear();
  SampleLoadAllSets.clear();
  // Must come before the load, because LoadSamplesFileAt passes SampleMarkedTo on as the place for
  // the records.
  ResetSamplesListPosition();
  LoadSamplesFileAt(SamplesFilePath(ChosenSet), SampleFilterCount);
  SampleTableSet = ChosenSet;
  SamplesLoadSetShown(ChosenSet);
  SamplesWindowRedraw();
  return 0;
}

// Loads the sample file of each set in DatabaseSetTable into one table, using the same filters for
// every file.
int LoadAllSamplesCommand() {
  if (!ConfirmLoad()) return 0;
  if (AskLoadFilters(SampleLoadFilters()) == -1) return 0;
  SampleTable.clear();
  ResetSamplesListPosition();
  if (RoadSectionCount > 0) CollectDatabaseSets();
  SampleLoadAllSets.clear();
  for (int32_t i = 0; i < DatabaseSetTableCount; ++i) {
    const int32_t set = DatabaseSetTable[size_t(i)];
    // Remembers which sets the table was loaded from. SampleTableSet becomes 0 below, and
    // SaveSamplesCommand then goes ahead because this list is not empty.
    SampleLoadAllSets.push_back(set);
    LoadSamplesFileAt(SamplesFilePath(set), SampleFilterCount);
  }
  SampleTableSet = 0;
  SamplesWindowRedraw();
  return 0;
}

// Refuses to save when the table belongs to neither a single set (number 1 or higher) nor a load
// of all sets.
int SaveSamplesCommand() {
  if (SampleTableSet < 1 && SampleLoadAllSets.empty()) {
    ShowMessage(SamplesWindowOwner(), Format("ERROR. Invalid set number %d ", SampleTableSet));
    return 0;
  }
  SaveSampleTable(SamplesWindowOwner());
  return 0;
}

// Loads at the marked record. An empty path means there is no file to read and counts as no error.
int LoadSamplesFileAt(const std::string& path, int32_t filters) {
  if (path.empty()) return 0;
  return LoadSamplesFile(SampleMarkedTo, path, filters);
}

int ToggleSampleFollow() {
  SampleFollow = SampleFollow == 0 ? 1 : 0;
  // The item's text is the visible sign of the state. Without a window the setting still changes,
  // and CreateSamplesWindow writes the text later.
  if (SamplesWindow) SetMenuItemText(SamplesWindow, kSamplFollow, SampleFollowText());
  return 0;
}

std::string SampleFollowText() { return SampleFollow == 0 ? "Follow DB/Image=ON" : "Follow DB/Image=OFF"; }

// --- Field export, import and print.

namespace {

// The print title, print rows, export rows and import all take their columns from here, which
// keeps their fields in the same order.
std::vector<int> MarkedSampleColumns() {
  return MarkedColumnsOf(SampleMarkedFields.data(), SampleMarkedFieldCount, kSampleColumns, kSampleColumns);
}

const TableFieldParameters& SampleFieldParameters() {
  static const TableFieldParameters p = [] {
    TableFieldParameters d;
    d.name = "ID_IMP_EXP_FIELDS_SA";
    d.ids = {1449, 1450, 1451, 1452, 1453, 1454, 1455, 1456, 1457};
    d.listed = [] {
      std::vector<std::string> lines;
      for (int c : MarkedSampleColumns()) lines.push_back(SampleColumnNames[size_t(c)]);
      return lines;
    };
    d.marked = [](int32_t& from, int32_t& to) {
      from = SampleExportFirst;
      to = SampleExportLast;
    };
    d.count = [] { return int32_t(SampleTable.size()); };
    d.first = &SampleExportFirst;
    d.last = &SampleExportLast;
    return d;
  }();
  return p;
}

// Also tells the user when nothing is marked, so the three field commands can simply return.
bool AnyMarked() {
  if (!MarkedSampleColumns().empty()) return true;
  ShowMessage(SamplesWindowOwner(), "No Fields Marked");
  return false;
}

void ShowError(const std::string& text) { ShowMessage(SamplesWindowOwner(), text, "Error"); }

}  // namespace

const DialogTemplate& ImpExpFieldsSaTemplate() {
  static const DialogTemplate t = TableFieldParametersTemplate(SampleFieldParameters());
  return t;
}

std::string SamplePrintTitleLine(const TableLineFormat& f) {
  DelimitedRow row(f.delimiter);
  if (f.lineNumbers) row.Add(" Line");
  std::string line = f.leading ? std::string(1, f.delimiter) : std::string();
  for (int c : MarkedSampleColumns()) {
    // The length is tested before a column is added, so the line may pass the limit by one column:
    // at 168 characters a column of width 11 still goes in, and the next is refused. This limit
    // applies to the title and not to the rows.
    if ((line + row.text).size() > kTitleLineLimit) break;
    row.Add(FitToWidth(SampleColumnNames[size_t(c)], SamplesColumnWidths[size_t(c)]));
  }
  line += row.text;
  if (f.trailing) line += f.delimiter;
  return line;
}

// The number takes five places, like " Line" in the title, and the fields use the same widths as
// the title, so the columns stand under their names.
std::string SamplePrintRow(int32_t record, int number, const TableLineFormat& f) {
  DelimitedRow row(f.delimiter);
  if (f.lineNumbers) row.Add(Format("%5d", number));
  for (int c : MarkedSampleColumns()) row.Add(FitToWidth(FormatSampleField(record, c), SamplesColumnWidths[size_t(c)]));
  return EndPrintLine(row.text, f);
}

// Unlike a print row, an exported row has its fields at their natural length and carries no line
// number.
std::string SampleExportRow(int32_t record, const TableLineFormat& f) {
  DelimitedRow row(f.delimiter);
  for (int c : MarkedSampleColumns()) row.Add(FormatSampleField(record, c));
  return EndExportLine(row.text, f);
}

int ExportSampleFields() {
  if (!AnyMarked()) return 0;
  RunTableFieldParameters(SamplesWindowOwner(), SampleFieldParameters());
  // Read after the parameters dialog has closed, so that the choices made there apply to this
  // export.
  const TableLineFormat f = CurrentTableLineFormat();
  return ExportTableRows(SamplesWindowOwner(), SampleExportFirst, SampleExportLast, int32_t(SampleTable.size()),
                         [&](int32_t r) { return SampleExportRow(r, f); });
}

// Field n of a line goes to columns[n], so the text must have its fields in the order of the
// marked columns. For example, with the set and start columns marked, the second field becomes the
// start image.
int ImportSampleText(std::string_view data, int32_t first, int32_t last, const std::vector<int>& columns,
                     const TableLineFormat& f, const std::function<void(const std::string&)>& showError) {
  return ImportDelimitedText(
      data, first, last, int32_t(SampleTable.size()), int(columns.size()), f,
      [&](int32_t record, int field, const std::string& text) {
        ParseSampleField(columns[size_t(field)], record, text, 0.0);
      },
      showError, KeepRecordOf(SampleTable));
}

int ImportSampleFields() {
  if (!AnyMarked()) return 0;
  RunTableFieldParameters(SamplesWindowOwner(), SampleFieldParameters());
  const TableLineFormat f = CurrentTableLineFormat();
  // Without a return character at the end of each record the import is refused, before a file is
  // asked for and before any record changes.
  if (!f.returnChr) {
    ShowError("Error. Records must end with a return character");
    return 1;
  }
  // Taken once before the import, so each line is split over the same columns.
  const std::vector<int> columns = MarkedSampleColumns();
  ImportTableFile(SamplesWindowOwner(), [&](std::string_view data) {
    return ImportSampleText(data, SampleExportFirst, SampleExportLast, columns, f, ShowError);
  });
  // Set without looking at the import's result, so a partly finished import also leads to the
  // question about saving.
  SamplesChanged = 1;
  SamplesWindowRedraw();
  return 0;
}

int PrintSampleFields() {
  if (!AnyMarked()) return 0;
  RunTableFieldParameters(SamplesWindowOwner(), SampleFieldParameters());
  const TableLineFormat f = CurrentTableLineFormat();
  // A reversed range is refused; the same first and last number is accepted.
  if (SampleExportLast < SampleExportFirst) {
    ShowMessage(SamplesWindowOwner(), "Invalid number of records");
    return 1;
  }
  // Prints in two steps through a scratch file in the program folder: the first callback writes it
  // and the second prints it. Any nonzero result is returned as 1.
  return PrintThroughScratchFile(
             SamplesWindowOwner(), ProgramFolder + "export.tmp",
             [&](const std::string& path) {
               return WriteTablePrintFile(SamplesWindowOwner(), path, SampleExportFirst, SampleExportLast,
                                          int32_t(SampleTable.size()), SamplePrintTitleLine(f),
                                          [&](int32_t r, int number) { return SamplePrintRow(r, number, f); });
             },
             [](const std::string& path) { PrintTableFile(SamplesWindowOwner(), path); }) == 0
             ? 0
             : 1;
}

// --- The print configuration.

namespace {

// The pointers lead to the live arrays, so loading a configuration changes the marked columns,
// widths and titles directly. These arrays outlive the returned copy.
TablePrintConfig SamplesPrintConfig() {
  TablePrintConfig c;
  c.keyword = "printcfgsamp";
  c.columns = kSampleColumns;
  c.marked = SampleMarkedFields.data();
  c.markedCount = &SampleMarkedFieldCount;
  c.widths = SamplesColumnWidths.data();
  c.titles = SampleColumnNames.data();
  return c;
}

}  // namespace

// SamplesSetupChanged goes along with the call because CloseSamplesWindow looks at it after a
// save: a flag that is still 1 is taken to mean that nothing was saved.
int WriteSamplesPrintConfig(const std::string& path) {
  return SaveTablePrintConfig(SamplesWindow ? SamplesWindow : MainWindowHandle, path, SamplesPrintConfig(),
                              SamplesSetupChanged);
}

int ReadSamplesPrintConfig(const std::string& path) {
  // The flag is set on success alone, so after a failed read the next OpenSamplesWindow tries
  // again. The return value is 0 either way.
  if (LoadTablePrintConfig(path, SamplesPrintConfig())) SamplesPrintConfigLoaded = 1;
  return 0;
}

// --- The window.

namespace {

// An item with id 0 and no text is a separator. The texts for loading a set and for following are
// starting values, rewritten through SetMenuItemText once the window exists.
const std::vector<PopupDef>& SamplMenu() {
  static const std::vector<PopupDef> menu = {
      {"&File", {{kSamplLoadSet, "&Load Set 0"}, {kSamplLoadAll, "&Load All"}, {0, ""}, {kSamplSave, "&Save"}}},
      {"&Edit",
       {{kSamplMarkRecords, "&Mark Records"}, {0, ""}, {kSamplFind, "&Find"}, {kSamplGoto, "&Goto"}, {0, ""},
        {kSamplUnmark, "&Unmark Fields"}, {0, ""}, {kSamplExport, "&Export Fields"},
        {kSamplImport, "&Import Fields"}, {kSamplPrint, "P&rint Fields"}, {kSamplLoadConfig, "&Load Config"},
        {kSamplSaveConfig, "&Save Config"},
        // Commands the window answers without an item of their own, placed here for the user.
        {0, ""}, {kSamplCut, "Cut Records"}, {kSamplCopy, "Copy Records"},
        {kSamplPaste, "Paste Records"}}},
      {"Options", {{kSamplFollow, "Follow DB/Image=ON"}}},
  };
  return menu;
}

TableWindowInstance SamplesWindowInstance() {
  TableWindowInstance in;
  in.className = "SamplWClass";
  in.caption = "Samples Database";
  in.verticalBarName = "SamplesVScroll";
  in.horizontalBarName = "SamplesHScroll";
  in.menu = SamplMenu();
  in.command = [](int id) { SamplesWindowCommand(id); };
  in.list = []() -> RecordListWindow& { return SamplesList(); };
  in.measure = &SamplesListMeasure;
  in.leftDown = SamplesListLeftDown;
  in.rightDown = SamplesListRightDown;
  // CloseSamplesWindow destroys the window itself, and may leave it open if the user cancels, so a
  // close request is just handed to it.
  in.close = [] { CloseSamplesWindow(); };
  return in;
}

// The images of the marked sample after Goto, as after a click.
void ShowMarkedSampleImages() {
  // Shows images under the same conditions as a click, but does not inform the distress window as
  // FollowMarkedSample does.
  if (ImageWindowOpenFlags.digitalImage != 1 || SampleFollow != 0) return;
  if (SampleMarkedTo < 0 || SampleMarkedTo >= int32_t(SampleTable.size())) return;
  const SampleRecord& s = SampleTable[size_t(SampleMarkedTo)];
  DisplayImagesAtImage(s.startImage, 0, s.set, 1);
}

}  // namespace

// Returns false for an unknown id, without painting. Known commands end in one shared redraw, so
// the individual handlers need not provide it, even when the user cancelled.
bool SamplesWindowCommand(int id) {
  const TableCommands& t = SampleCommands();
  switch (id) {
    case kSamplLoadSet: LoadSampleSetCommand(); break;
    case kSamplSave: SaveSamplesCommand(); break;
    case kSamplLoadAll: LoadAllSamplesCommand(); break;
    case kSamplCut: CutRecords(t); break;
    case kSamplCopy: CopyRecords(t); break;
    case kSamplPaste: PasteRecords(t); break;
    case kSamplMarkRecords: MarkRecordsCommand(t); break;
    case kSamplFind: {
      // A search that finds nothing leaves the mark where it was; comparing it with the old value
      // avoids showing the same images again.
      const int32_t before = SampleMarkedTo;
      FindRecordCommand(t);
      if (SampleMarkedTo != before) ShowMarkedSampleImages();
      break;
    }
    case kSamplGoto:
      GotoRecordCommand(t);
      ShowMarkedSampleImages();
      break;
    case kSamplUnmark: SamplesList().UnmarkFields(); break;
    case kSamplExport: ExportSampleFields(); break;
    case kSamplImport: ImportSampleFields(); break;
    case kSamplPrint: PrintSampleFields(); break;
    case kSamplLoadConfig: LoadSamplesPrintConfigDialog(SamplesWindowOwner()); break;
    case kSamplSaveConfig: SaveSamplesPrintConfigDialog(SamplesWindowOwner()); break;
    case kSamplFollow: ToggleSampleFollow(); break;
    default: return false;
  }
  SamplesWindowRedraw();
  return true;
}

// Does nothing if the window exists, so it can be called freely. It returns 1 after telling the
// user that creation failed.
int CreateSamplesWindow() {
  if (SamplesWindow) return 0;
  SamplesWindow = CreateTableWindow(SamplesWindowInstance(), TableOptions.samplesWindowRect);
  if (!SamplesWindow) {
    ShowMessage(MainWindowHandle, "ERROR. Can't create SAMPLES database window. Error=0");
    return 1;
  }
  // The menu is built with the text for "ON", which would be wrong if following was switched off
  // earlier, so the text is set from SampleFollow.
  SetMenuItemText(SamplesWindow, kSamplFollow, SampleFollowText());
  return 0;
}

// Creates the window, reads the print configuration if that has not succeeded yet, then loads the
// current set. A second call while the window is open returns at once.
int OpenSamplesWindow() {
  if (SamplesWindowOpen == 1) return 0;
  if (CreateSamplesWindow() != 0) return 1;
  SamplesWindowOpen = 1;
  if (SamplesPrintConfigLoaded == 0)
    ReadSamplesPrintConfig(DataPath + RoadDbOptions.lastSamplesPrintConfigurationFile);
  // Samples marked while the window was closed are the current set's
  // table already: a reload would drop them.
  if (!(SamplesChanged == 1 && SampleTableSet == CurrentSet && CurrentSet > 0)) {
    // The old table is replaced when the answer is 0; with any other answer its records stay and
    // are the ones shown.
    if (OfferSampleSave(SamplesWindow, "Sample Data Not Saved.") == 0) {
      SamplesChanged = 0;
      LoadSetSamples(CurrentSet);
    }
  }
  SamplesLoadSetShown(SampleTableSet);
  SamplesWindowRedraw();
  return 0;
}

// Both questions come before anything is taken down, so a Cancel returns 1 with the window still
// there. After that the position, table and set number are reset for the next opening.
int CloseSamplesWindow() {
  if (!SamplesWindow) return 0;
  if (OfferSampleSave(SamplesWindow, "Sample DB Changes Not Saved.") == -1) return 1;
  SamplesChanged = 0;
  if (SamplesSetupChanged == 1) {
    const int32_t answer = AskYesNo(SamplesWindow, "Sample Setup Not Saved.", "SAVE CHANGES?");
    // -1 cancels the close, 0 asks for the configuration to be saved, and any other answer closes
    // without saving it.
    if (answer == -1) return 1;
    if (answer == 0) SaveSamplesPrintConfigDialog(SamplesWindow);
    if (answer == 0 && SamplesSetupChanged == 1) return 1;  // not saved: the window stays
  }
  // The global is emptied before the window goes, so code that runs during destruction and tests
  // SamplesWindow finds no window to use.
  WindowHandle w = SamplesWindow;
  SamplesWindow = nullptr;
  DestroyTableWindow(w, TableOptions.samplesWindowRect);
  SamplesWindowOpen = 0;
  ResetSamplesListPosition();
  SampleTable.clear();
  SampleLoadAllSets.clear();
  SampleTableSet = 0;
  // Marks the window as closed by the user; StoreSamplesWindowAtExit sets the flag to 1 when the
  // window is still open at that point.
  TableOptions.samplesWindowRectangleWasSavedExit = 0;
  return 0;
}

int StoreSamplesWindowAtExit() {
  if (!SamplesWindow) return 0;
  const Rect r = WindowRectOf(SamplesWindow);
  // The stored order is width, height, left, top, which differs from the usual left and top first.
  TableOptions.samplesWindowRect = {r.width, r.height, r.left, r.top};
  TableOptions.samplesWindowRectangleWasSavedExit = 1;
  return 0;
}

}  // namespace kv
