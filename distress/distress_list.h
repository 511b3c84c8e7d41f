// The distress database window "Distress Features Database": the first
// instance of the table window (RecordListWindow) over DistressTable, its
// following of the images and its table commands.
#pragma once

#include "tablewindow/record_list.h"
#include "distress/services.h"
#include "platform/dialog.h"
#include "platform/window.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kv {

// --- The list's state (what the recorder and the overlay also read).
extern int32_t& DistressFirstShown;
extern int32_t& DistressMarkedFrom;
extern int32_t& DistressMarkedTo;
extern int32_t& DistressMarkAnchor;
extern int32_t& LastFollowedDistressRecord;
extern int32_t& DistressFirstChar;   // horizontal scroll, characters 0..500
extern int32_t SelectedDistressRecord;
extern int32_t SkipNextDistressFollow;

// The width a column is drawn with: a width of exactly 8 stands for the
// column's natural width (Pvmt 1, Set 3, the image columns 12, Op 2, the
// box fractions 5; the others 8).
int DistressDrawnWidth(int column, int width);
// The text of a cell, cut to its width.
std::string DistressCellText(const DistressRecord& r, int column, int width);
// A record drawn grey: a set is loaded and the record lies outside the
// road-section record that ends the main list's marked range.
bool DistressRecordGreyed(const DistressRecord& r);

// The window's list: model and state over the distress globals.
RecordListWindow& DistressList();

// Follow: the record of the set at the shown images found by the last
// search, and the list's reaction (marks and scrolls to it). A pending
// SkipNextDistressFollow is consumed by the position refresh instead.
int FindDistressRecordAtImage(int32_t image, int32_t set);
int FollowDistressImages(int32_t first, int32_t last, int32_t set);
// The position refresh after an image step: consumes SkipNextDistressFollow,
// else follows while the window is open and follow is on.
int DistressFollowAfterStep(int32_t first, int32_t last);
int ToggleFollowDbImage();

// The window's mouse over the list's client area. A left press marks (Shift
// extends, Ctrl toggles the column in the marked fields) and, with follow
// on, shows the images of the last marked record: with the line-scan camera
// shown through the display's line-scan way (mode 0), else in an open image
// window (mode 1, the image-source fields of the panel back to their stored
// texts, the overlay after). A right press edits the cell under the mouse.
// Both only say the sample note while a sample has passed its stop: 1.
int DistressListLeftDown(int x, int y, bool shift, bool ctrl);
int DistressListRightDown(WindowHandle window, int x, int y);
// What the clicks call outside the list; tests put recorders in.
struct DistressListClickCallTable {
  std::function<int(int32_t image, int neighbour, int32_t set, int mode)> displayImages;
  std::function<int(int32_t firstImage, int32_t lastImage, int32_t set)> drawOverlay;
};
DistressListClickCallTable DefaultDistressListClickCalls();
extern DistressListClickCallTable DistressListClickCalls;

// --- Table commands (the window's menu ids).
inline constexpr int kDistrLoadAll = 40049, kDistrSave = 40050, kDistrLoadSet = 40051, kDistrCut = 40052,
                     kDistrCopy = 40053, kDistrPaste = 40054, kDistrMarkRecords = 40055, kDistrFind = 40056,
                     kDistrGoto = 40057, kDistrUnmark = 40058, kDistrSortUp = 40124, kDistrSortDown = 40125,
                     kDistrFollow = 40170, kDistrFlip = 40320, kDistrReplace = 40329;
// Runs one command of the window; false for an id it does not know.
bool DistressWindowCommand(int id);

// The question before unsaved distress changes are dropped: true to go on
// (saved, or NO), false to stop (Cancel, or a YES whose save was declined or
// failed, which is said as "<command> not run: ..."). YES with no set
// loaded asks as Save does.
bool ConfirmDistressChanges(const char* command);
// Command 40050: 0 saved, 1 not (declined or failed; the table keeps its
// changes).
int SaveDistressTable();
int SaveAndLoadAllDistress();
int LoadDistressSetCommand();
int CutDistressRecords();
int CopyDistressRecords();
int PasteDistressRecords();
int DeleteMarkedDistress();
int FindDistressValue(int column);
int SortDistressAscending();
int SortDistressDescending();
int CompareDistressRecords(const DistressRecord& a, const DistressRecord& b, int column);
int FlipDistressRecords();
int ReplaceDistressName(int fromType, int toType);
// The texts of the last find and replace.
extern std::string DistressFindFrom, DistressFindTo;
extern std::string DistressReplaceOld, DistressReplaceNew;

// The window's dialogs.
const DialogTemplate& SetsDistressTemplate();   // ID_SETS_DISTRESS
bool SetsDistressDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
extern int32_t ChosenDistressSet;               // the set chosen, -1 after Cancel
const DialogTemplate& EditdiFindTemplate();     // ID_EDITDI_FIND
const DialogTemplate& DistressReplaceTemplate();  // ID_DISTRESS_REPLACE
bool DistressReplaceDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);

// The window: created when closed (0, or 1 when it could not be), and
// closed after the unsaved-changes question (0 closed, 1 kept open).
int OpenDistressDatabaseWindow();
// Where the list's pixels come from; the window sets it to its font.
extern TextMeasure DistressListMeasure;

}  // namespace kv
