// Distress rating: what the rest of the program calls.
//
// The 50 programmable distress types (their names and rules, kept in the
// distress configuration file ".c11"), the 10 slots of features started
// and not yet ended, the rated features of the loaded sets (DistressTable,
// one "distress.NNN" file per set) with their column catalogue, name tables
// and load filters, and the two lookups that the road-section fields use.
//
// What the folder holds, in detail:
// distress rating: the 50 distress types with their names and rules
// (`DistressTypeRules`), the 10 active feature slots and the distress
// configuration file ".c11" as a table of file items for both layouts
// (`config_file.h`), the rated features (`DistressRecord`, `DistressTable`)
// with the column catalogue, name tables, the per-set file "distress.NNN" with
// insertion and the load filters (`records.cpp`, `load_filters.cpp`), and the
// type lookups of the road-section fields (`DistressMeasureKind`,
// `DistressTypeFromRoadField`, kept with the names and rules in
// `roaddb/distress_types.h`); the recorder and the hot keys (`recorder.h`:
// `RecordDistressFeature` and `DistressHotKey` over an explicit inputs record
// of the view, the input window's texts and the set lookups,
// `CurrentRecorderInputs` filling it from the program), the operator and box
// options dialogs (`operator_dialogs.h`); the distress database window, the
// first instance of the table window (tablewindow/table_window.h), with its
// column model and follow (`distress_list.h`), its table commands and their
// record callbacks (`table_commands.cpp`), the mouse over the list as plain
// functions with the images they show through `DistressListClickCalls`
// (`list_mouse.cpp`) and its instance of the window, menu and close
// (DistrWClass, `distress_window.cpp`); the input window "Distress
// Features Input" ID_DISTR_INPUT (`input_window.h`: its type-button, sample
// and stop rules as plain functions, the dialog procedure over the recorder's
// `DistressInputFields`, the refresh after every position change; the width
// strip's lane zones and drag in `lane_zone.h`, its band and mouse in
// `width_strip.cpp`), the type editor ID_DISTR_EDIT_PROGRAM with
// `ChooseDistressColour` (`type_editor.h`) and the rules of the picture
// buttons' example pictures (`picture_buttons.h`: next, previous, the picture
// of a click, the places, the comments of a picture's ".txt" companion, what
// the popup shows; the input window makes the 50 buttons under its type
// buttons, draws the pictures on them through `DrawPictureFileInWindow` and
// shows each clicked picture in the imaging layer's popup); the one text form
// and parse of each distress column (`field_text.h`: `FormatDistressField`,
// `ParseDistressField`), and the distress instances of the table window's
// cell editor ID_EDITDI with Unhide (`cell_edit.h`), of the export, import
// and printing of the marked columns with the parameters dialog
// ID_IMP_EXP_FIELDS_DI (`field_export.h`), of the load filters
// (`load_filters.cpp`) and of the print configuration ".cf6"
// (`print_config.h`); the distress analysis (`analysis.h`:
// `RunDistressAnalysis` over the marked records, the extents of
// `ComputeDistressSample` and `FeatureOverlapLength`, the densities,
// `InterpolateDeductPoints` over the PCI deduct-point table, `SetRecordPci`,
// and command 40095 with its dialog UPDATE_DB_DISTRESS); the distress overlay
// (`overlay.h`: `DrawDistressOverlay` computes a display list per target
// window with the box table and `CurrentDistressRecord`, the wheel-path view
// over cameras 3 and 4, the legend of the open features and the marker; the
// normal and span views of the line-scan window with the strip and the traces
// in `overlay_linescan.cpp`, read through the view's injectable top-image and
// trace loaders; `overlay_paint.cpp` paints a list over its window's picture);
// the features drawn over the line scan: boxes, free-hand and measuring
// traces, start markers, the selection of a drawn feature and Delete, hung on
// the window's `LinescanGestures` (`linescan_distress.h`), and the trace files
// "Distress_Traces_<set>/<minute>/<box>.dis" of traced features with their
// length (`distress_traces.h`);
// the lane-edge marks of a set in "distress_marks.NNN", written for the set
// they were read for, the lane edges of an image, the lane-edge lines and the
// wheel-path band ticks (`lane_marks.h`); the distress reports
// (`distress_reports.h`: the densities above 100 percent of the database
// analysis, written to a print file of its own beside "density.tmp", printed and deleted, and the detailed
// distress file of command 40184, one delimited line per feature of each
// road-section record with its distance and milepoint, each set's table sorted
// by start image in memory only); what the line-scan window writes into the
// input window and reads of the box table (`linescan_access.cpp`); everything
// others call is in `services.h`
#pragma once

#include "platform/window.h"
#include "roaddb/distress_types.h"
#include "shell/view_state.h"
#include "viewer/windows.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

inline constexpr int kDistressSlots = 10;
inline constexpr int kDistressColumns = 22;    // columns 0..21 of the distress list

// ---------------------------------------------------------------------------
// Features started and not yet ended

struct ActiveDistressSlot {
  int32_t SlotType = -1;  // type index; -1 free
  int32_t OpenImage = 0;
  int32_t OpenSkipImage = 0;
  float OpenLatitude = 0.0f, OpenLongitude = 0.0f;
  int32_t OpenSeverity = 0, OpenSeal = 0;
  int32_t OpenKey = 0, CloseKey = 0;
  int32_t StartedByButton = 0, EndRequested = 0, Placed = 0;
  float MarkerLeft = 0.0f, MarkerRight = 0.0f, MarkerTop = 0.0f, MarkerBottom = 0.0f;
  float MarkerStartLeft = 0.0f, MarkerStartBottom = 0.0f;
};
extern std::array<ActiveDistressSlot, kDistressSlots> ActiveDistressSlots;
// Makes every slot free (the open values stay).
void FreeDistressSlots();

// The open sample of the input window (SampleStartImage, SampleSet,
// SampleOn, StopReached) and the summary switch SummaryOn are in
// shell/view_state.h, where the tables read them. The open sample's stop
// distance in inches; the configuration file keeps it.
extern int32_t StopAtDistance;

// The distress analysis over the marked records (distress/analysis.h): 0;
// 1 when it changed no record (a log file that cannot be opened), 2 when
// it stopped after changing some.
int RunDistressAnalysis();
// The command "Update DB Distress": the dialog, then the analysis with every
// set read again from its files. 0.
int UpdateDbDistressCommand(WindowHandle owner);

// ---------------------------------------------------------------------------
// The distress configuration file (.c11)

// DistressConfigName (the file name in the data folder) is the setting
// RoadDbOptions.lastDistressConfigurationFile.
extern std::string DistressConfigPath;  // the file last opened by LoadDistressConfig
extern int32_t DistressConfigRead;      // 1 once LoadDistressConfig opened a file
extern int32_t DistressConfigLoaded;    // 1 after a file with a valid keyword was read whole
extern int32_t DistressConfigChanged;   // 1 while rules changed since the last save

// Reads the file: a file that cannot be opened changes nothing; a file of
// either layout is read into a copy that is taken only when the whole file
// read. 0 when the file was taken or could not be opened or is no
// configuration file, 1 when it was damaged (nothing taken; a message says
// so).
int LoadDistressConfig(const std::string& path);
// Writes the file through a temporary beside it: 0 written (and
// DistressConfigChanged cleared), 1 not (a message says so; the old file
// and DistressConfigChanged stay).
int SaveDistressConfig(const std::string& path);
// Resets every rule to its default after asking (when a file was loaded)
// "Are You Sure ...": 0 reset, 1 cancelled.
int ClearDistressConfig();
// The input window refreshes its captions after a load or a reset; a hook
// that the input window sets (nothing while it does not exist).
extern void (*DistressConfigRefresh)();
// The automatic crack classification settings, the distress button of each
// crack class and severity (the classification uses the first 15); the
// distress configuration file keeps them.
extern std::array<int32_t, 50> CrackClassSettings;

// ---------------------------------------------------------------------------
// Rated features

struct DistressRecord {
  int8_t Type = 0;      // 0..49
  int8_t Severity = 0;  // 0..3
  int8_t Location = 0;  // 0..4
  int8_t Seal = 0;      // 0, 1
  int8_t Pavement = 0;  // 0 not given, else pavement class + 1
  uint8_t Operator = 0; // 1..255
  int32_t Width = 0;    // inches
  int32_t Set = 0;
  int32_t StartImage = 0;
  int32_t EndImage = 0;
  int32_t Length = 0;   // inches
  float StartLat = 0.0f, StartLon = 0.0f, EndLat = 0.0f, EndLon = 0.0f;  // degrees
  float StartX = 0.0f, StartY = 0.0f, EndX = 0.0f, EndY = 0.0f;          // fractions of the down view
  int32_t StartImDis = 0;  // images on the down view; 0 unset
  int32_t EndImDis = 0;
  friend bool operator==(const DistressRecord&, const DistressRecord&) = default;
};

inline constexpr int32_t kDistressTableSlots = 52000;
inline constexpr int32_t DistressRecordCapacity = 51997;  // what a file load leaves at most
extern std::array<DistressRecord, kDistressTableSlots> DistressTable;
extern int32_t DistressCount;

// Name tables; each lookup gives "" for a byte outside its table.
extern const std::array<const char*, 4> DistressSeverityNames;  // "Low" "Med" "High" "Severe"
extern const std::array<const char*, 5> DistressLocationNames;  // "LE" "LWP" "CEN" "RWP" "RE"
extern const std::array<const char*, 2> DistressSealNames;      // "No" "Yes"
extern const std::array<const char*, 6> PavementTypeNames;      // "-" "A" "O" "J" "C" "H"
const char* DistressSeverityName(int severity);
const char* DistressLocationName(int location);
const char* DistressSealName(int seal);
const char* PavementTypeName(int pavement);

// The column catalogue: column numbers 0..21 name the fields of a record.
enum DistressColumn : int {
  kColName = 0, kColSeverity, kColLocation, kColSeal, kColWidth, kColLength, kColPavement, kColSet,
  kColStartImage, kColEndImage, kColDiff, kColStartLat, kColStartLon, kColEndLat, kColEndLon, kColOperator,
  kColStartX, kColStartY, kColEndX, kColEndY, kColStartImDis, kColEndImDis,
};
extern const std::array<const char*, kDistressColumns> DistressColumnCaptions;
// The column titles of the distress list (the user can rename them).
extern std::array<std::string, kDistressColumns> DistressFieldNames;
// The list's column widths and marked columns with their count: the
// settings of the distress database window in the options file.
extern std::array<int32_t, kDistressColumns>& DistressColumnWidths;
extern std::array<int32_t, kDistressColumns>& DistressMarkedFields;
extern int32_t& DistressMarkedFieldCount;

// The file of a set: the set's own folder root (its entry of the main
// configuration with per-set paths, else the data folder), the set,
// "/distress." and the set in three digits. The transfer file of cut, copy and paste: DataPath + "distress.tmp".
std::string DistressFilePath(int32_t set);
std::string DistressTransferPath();

// One file line of a record ("!53!49!...!\r\n").
std::string DistressFileLine(const DistressRecord& r);

// Writes records from..to-1 (to limited to the count, from raised to 0);
// an empty table truncates the file. Result in DbErrorLevel / DbErrorText.
int SaveDistressFile(const std::string& path, int32_t from, int32_t to);

// How a load treats the load filters.
inline constexpr int kDistressLoadAll = 0;          // every record (paste)
inline constexpr int kDistressLoadFiltered = 1;     // through the filters set up last
// Reads a file into the table: appended from slot 0 when the table is
// empty, else inserted after record insertRow (beyond the end: after the
// last). Result in DbErrorLevel / DbErrorText; shows nothing.
int LoadDistressFile(int32_t insertRow, const std::string& path, int filters);
// LoadDistressFile after the marked record of the distress list, through
// the filters, for a non-empty path.
int LoadDistressFileAt(const std::string& path, int32_t set);

// The staging record of the reader and its field store (file field j,
// 0..20, from FieldToken); then the copy into a table slot, with the
// down-view images completed.
extern DistressRecord DistressStagingRecord;
void StoreDistressField(int j);
void StoreStagingDistressRecord(int32_t index);
void CopyDistressRecord(int32_t a, int32_t b);

// The load filters: up to 5 (column, From, To) in the shared filter
// arrays (RecordFilterTable) with a count of their own.
extern int32_t DistressFilterCount;
// The filter questions before a load: 0 to go on (0 to 5 filters set), -1
// when the user cancelled the load.
int AskDistressFilters();
// 0 when the record passes every filter set, 1 when it is to be dropped.
int DistressRecordFailsFilters(const DistressRecord& r);
int DistressRecordPassesFilters();  // the staging record: 0 passes

}  // namespace kv

#include "platform/dialog.h"
#include "platform/window.h"

namespace kv {

// ---------------------------------------------------------------------------
// The distress database window and the lane marks of the set it holds.

// The distress table of the set loaded last (DistressCurrentSet,
// shell/view_state.h) and its unsaved state.
extern int32_t DistressChanged;
// 1 while the table holds a set's file as the load filters let it through:
// a save then asks before it replaces the set's file. Only a load of a
// set or of all sets, or closing the window, sets it again.
extern int32_t DistressLoadedFiltered;
extern int32_t LaneMarksChanged;
// Writes the lane marks of the set when they changed; reads them.
int SaveLaneMarks(int32_t set);
int LoadLaneMarks(int32_t set);
// Sets the lane edges (fractions of the picture width) of a line-scan image,
// removing its white-lines file, and marks the table changed.
int SetLaneMarksForImage(int32_t image, double left, double right);
// Sets CurrentLaneEdges for the image: from the white lines crack detection
// found on it, else from the marks.
int LaneEdgesForImage(int32_t image);
// The lane edges of an image from its white lines, into CurrentLaneEdges: 0
// set, 1 when there are none to take (the marks decide then). The program
// fills it in with crack detection's reader; unset, the marks decide.
extern int (*WhiteLineLaneEdges)(int32_t image);
// (CurrentLaneEdges, the lane edges of the shown line-scan picture, is in
// viewer/windows.h: the line scan's lane marks read it.)
// Writes the distress table to the path and the lane marks when changed;
// clears DistressChanged. Every save of the table goes through it: a table
// loaded through the load filters asks before it replaces the file. 0
// saved; 1 when the user declined or the file could not be written (said;
// the file, the table and DistressChanged stay as they were).
int SaveDistressFileAndMarks(WindowHandle owner, const std::string& path);
// The one line of a command that stops because the distress table it saves
// first was not saved: "<what>: the distress table was not saved." (what,
// e.g. "Update DB Distress not run").
void SayDistressNotSaved(WindowHandle owner, const std::string& what);
// Replaces the distress table with the set's file and lane marks.
int LoadDistressSet(int32_t set);
// The distress database window: its handle, open flag (DistressWindowOpen,
// shell/view_state.h) and list.
extern WindowHandle DistressWindow;
int RedrawDistressList();
// Repaints the distress database window (after RedrawDistressList).
int InvalidateDistressWindow();
// The window's vertical scroll position.
int SetDistressWindowScroll(int32_t row);
// Where the distress window's list stands: first shown row, marked from,
// marked to, the followed record and its spare copy.
struct DistressListPosition {
  int32_t topRow = 0, markFrom = 0, markTo = 0, followed = 0, followedSpare = 0;
};
extern DistressListPosition DistressWindowPosition;
// 1 switches the distress window's following of the images off.
extern int32_t& DistressFollowOff;
// The distress record overlapping images first..last of the set: 0 found
// (it becomes CurrentDistressRecord), 1 none.
int FindDistressRecordForImages(int32_t first, int32_t last, int32_t set);
extern int32_t CurrentDistressRecord;
// Closes the distress input dialog and the distress database window when open.
int CloseDistressInputDialog();
int CloseDistressDatabaseWindow();

// Configuration files that the save and load dialogs name.
int SaveDistressPrintConfig(const std::string& path);
int LoadDistressPrintConfig(const std::string& path);

// Marks the open feature of a slot in the line-scan window.
int DrawActiveFeatureMarker(int slot);

// The database analysis step "Report Distress Densities > 100%" over the
// marked records; the analysis command calls it only when that choice is set.
int ReportDistressDensitiesOver100();

}  // namespace kv

namespace kv {

// While the distress input dialog is open DistressInputOpen
// (shell/view_state.h) is 1.
// Shows the input window's texts (DistressInputFields) in the open window,
// after the recorder or a hot key changed them.
void ShowDistressInputFields();
// After every position change while the input window is open: its lane
// width, the pavement recheck, the sample length and the stop distance.
int RefreshDistressInputPosition();
// The state of the picture buttons' showing (ButtonImageReshow,
// CurrentDistressButton, DistressButtonLabel, DistressButtonPicturePath) is
// kept with the button pictures in imaging/services.h.
// Shows the next picture of a type's button (the same again after
// ButtonImageReshow), or its number when it has none left. 0.
int ShowDistressButtonImage(int type);
// The screen rectangles of a type's picture button and of the input
// window; false while either does not exist.
bool DistressButtonScreenRects(int type, Rect& button, Rect& window);

// The colour that ChooseDistressColour edits, 0..255 each.
struct EditColourValue {
  int32_t red = 0, green = 0, blue = 0;
};
extern EditColourValue EditColour;
// The system colour chooser over EditColour (the colour kept when it is
// cancelled). Always 0.
int ChooseDistressColour();

// ---------------------------------------------------------------------------
// What the image windows and the stepping call (recorder.h, distress_list.h
// and operator_dialogs.h hold the rest).

// A box drawn for an open slot: the window sets the box (x1, y1, x2, y2 as
// fractions, y from the top), the drawn flag and the slot, then records.
extern std::array<double, 4> FeatureBox;
extern int32_t FeatureBoxDrawn;
extern int32_t CurrentDistressSlot;
// Mode 0 ends slot CurrentDistressSlot, mode 1 repeats the marked record.
int RecordDistressFeature(int mode);
// The keyboard entry of the control panel (forceStart 1 after Ctrl).
int DistressHotKey(int key, int forceStart);
// The operator dialog (OperatorDialogCancelled 1 when it refused or was
// cancelled).
int ShowDistressOperatorDialog(WindowHandle owner);
extern int32_t OperatorDialogCancelled;
// The list's marks and first shown record; the record last clicked.
extern int32_t& DistressFirstShown;
extern int32_t& DistressMarkedFrom;
extern int32_t& DistressMarkedTo;
extern int32_t& DistressMarkAnchor;
extern int32_t SelectedDistressRecord;
// Set when the list itself asked for a record's images; the position
// refresh after an image step then consumes it instead of following.
extern int32_t SkipNextDistressFollow;
// The position refresh after an image step, with the image range on show.
int DistressFollowAfterStep(int32_t first, int32_t last);
// The record of the set holding the image: 0 (CurrentDistressRecord), 1 none.
int FindDistressRecordAtImage(int32_t image, int32_t set);
// The window follows a record marked in the event-key, samples or No-IRI
// window (images first..last of the set) while it is open: the distress
// record over them becomes the only marked one, the list repainted (the
// event keys repaint only when one was found; a sample and a section
// scroll to it and mark it only when it is not marked already).
void FollowEventKeyInDistressWindow(int32_t first, int32_t last, int32_t set);
void FollowSampleInDistressWindow(int32_t first, int32_t last, int32_t set);
void FollowNoIriSectionInDistressWindow(int32_t first, int32_t last, int32_t set);
// Runs a command of the distress database window (40052 cuts the marked records).
bool DistressWindowCommand(int id);

}  // namespace kv

namespace kv {

// The stepping filters (DistressStepFilter) are in shell/view_state.h.
// Draws the distress features of the set within the image range over the
// open image windows, the line-scan windows included.
int DrawDistressOverlay(int32_t firstImage, int32_t lastImage, int32_t set);
// (DistanceTargetReached, viewer/windows.h: the control panel refuses steps
// once it is set.)
// Writes the legend of the active distress features over the image window.
int DrawActiveDistressLegend();
// The lane-edge lines of the line-scan image (drawn before the overlay).
int DrawLaneEdgeLines(int32_t image);

}  // namespace kv

// The windows paint the overlay's display lists (distress/overlay.h) over
// their picture, given the picture's QImage cache key.
class QPainter;
namespace kv {
void PaintImageWindowOverlay(QPainter& p, int64_t pictureKey);
void PaintLinescanWindowOverlay(QPainter& p, int64_t pictureKey);
}  // namespace kv

// What the line-scan window writes into the distress input window and reads
// of the overlay.
namespace kv {

// The width field and the line of a slot of the input window.
void SetDistressInputWidth(const std::string& text);
void SetDistressSlotLine(int slot, const std::string& text);
// The boxes the last overlay call drew: their count and each one's corners
// (fractions of the window, smaller values first) and record.
int DrawnDistressBoxCount();
bool DrawnDistressBoxAt(int index, double& x1, double& y1, double& x2, double& y2, int32_t& record);
// The operator number of new records (0 not yet given).
int32_t DistressOperatorNumber();

}  // namespace kv

// The freehand traces of traced distress features (distress_traces.h) and
// what the line scan's features leave for the recorder (linescan_distress.h).
namespace kv {

// A trace: fractions of the line-scan window's client area and the image
// number stored with each point.
inline constexpr int kMaxTracePoints = 10000;
struct DistressTraceBuffer {
  std::array<double, kMaxTracePoints> x{};
  std::array<double, kMaxTracePoints> y{};
  std::array<int32_t, kMaxTracePoints> image{};
  int32_t count = 0;
};
// The trace the operator draws in the line-scan window for the feature
// being rated: what the recorder takes and saves for it. It is spent when a
// feature is ended, and the traces of stored features never come into it.
extern DistressTraceBuffer DistressTracePoints;
// Length of the trace in the buffer, in feet.
extern double DistressTraceLength;
// The trace of a stored feature, read for the overlay to draw, and its
// length in feet.
extern DistressTraceBuffer DistressShownTrace;
extern double DistressShownTraceLength;

// The trace file of a record of DistressTable in the current set.
// Save: 0, or 1 when a folder or the file cannot be made or written.
int SaveDistressTrace(int32_t record);
// Fills the buffer from the record's trace file (count 0 when there is none);
// the length is set from the file and kept when there is none. The first
// form reads into DistressTracePoints and DistressTraceLength.
int LoadDistressTrace(int32_t record);
int LoadDistressTrace(int32_t record, DistressTraceBuffer& trace, double& lengthFeet);
// Removes the record's trace file when its type is traced.
int DeleteDistressTrace(int32_t record);
// Length in feet of the trace in the buffer.
double TraceLengthFeet();

// What the line-scan window leaves for the distress recorder besides
// FeatureBox: with a skip distance the end pick, and whether the live width
// went to the input window.
struct LinescanBoxGeometry {
  int32_t boxDrawn = 0;   // from a left press that starts a box until its release
  int32_t endPicture = 0;  // with skip: which of the two pictures holds the end
  int32_t endImage = 0;    // with skip: the image at the end point
  double startYCopy = 0.0, endYCopy = 0.0;
  double endLatitude = 0.0, endLongitude = 0.0;
  int32_t downward = 0;       // the left button was released lower than it was pressed
  int32_t sizesMeasured = 0;  // the live width was written into the input window
};
extern LinescanBoxGeometry LinescanGeometry;

}  // namespace kv
