// Inventorying at the image: the input panel ID_SIGNS_INPUT1 with the 50
// item buttons of a page (20 pages of 50) and their picture buttons, the
// item entry dialog ID_SIGNS_EDIT where an item is programmed, measures and
// a clicked location are copied in and ADD creates the record, and the
// record creation itself (AddInventoryRecord).
//
// A point item is recorded in one step. A long item (ItemLong 'Y') is first
// started at one place ("S %d-%s" on its button, its start kept in the item
// configuration so that it survives the program's end) and ended at another
// by ADD, in the same set.
#pragma once

#include "platform/dialog.h"
#include "signs/config.h"

#include <array>
#include <cstdint>
#include <string>

namespace kv {

inline constexpr int kSignPages = 20;
inline constexpr int kSignPageButtons = 50;
// The item buttons of the template and the picture buttons made at run time.
inline constexpr int kSignItemButton = 1078;     // 1078..1127
inline constexpr int kSignPictureButton = 10500;  // 10500..10549
inline constexpr int kSignPreviousPage = 1129, kSignNextPage = 1130, kSignPageLabel = 1131;

// The panel (null while closed) and its open flag; the item entry dialog.
extern Dialog* SignsInputPanel;
extern int32_t SignsInputPanelOpen;
extern Dialog* SignsEditDialog;
// The page shown (0..19), kept in the options.
extern int32_t& SignItemPage;

// The caption of item k's button: "%d" without name, "%d-%s", and for a
// started long item "S %d-%s" ("S-%s" without name).
std::string SignItemButtonCaption(int item);
// "Page %d (%3d-%3d)".
std::string SignPageLabel(int page);
// The page before and after (19 before 0, 0 after 19).
int PreviousSignPage(int page);
int NextSignPage(int page);
// Picture button i's place in client pixels for a panel whose window
// rectangle is w by h.
Rect SignPictureButtonPlace(int i, int w, int h);

const DialogTemplate& SignsInput1Template();  // ID_SIGNS_INPUT1
bool SignsInput1DlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
// Main-window command 40009: the signs database window as 40012, then the
// panel when it is closed. 0.
int OpenSignsInputPanel();
// Closes the panel after the setup question; 1 when the user kept it open.
int CloseSignsInputPanel();
// Captions the page's 50 buttons and the page label again.
void CaptionSignItemButtons();
// The panel's position kept for the next opening and the next start (the
// panel and the item entry dialog, when open). 0.
int StoreSignInputPositions();

// The image at which a started long item's start point was taken; for an
// item started in an earlier run (that image is kept in memory only) the
// image it was started at. Not started: the image kept, 0 as a rule.
int32_t StartPointImageOfItem(const SignItem& it);
// The milepoint at which a long item was started: the one kept with it,
// or, for an item started in an earlier run (the milepoint is kept in
// memory only), the milepoint of its start image in the current set
// (its start point's image when it has one); 0 when neither is known.
double StartMilepointOfItem(const SignItem& it);

const DialogTemplate& SignsEditTemplate();  // ID_SIGNS_EDIT
bool SignsEditDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
// Opens the item entry dialog for CurrentSignItem (closing one already
// open first). 0.
int OpenSignsEditDialog();

// What ADD reads from the item entry dialog: the measure fields in feet,
// the width and height fields in inches, and the end (or point) fields.
struct SignEntryValues {
  double edge = 0, sign = 0, post = 0, widthMeasure = 0;  // feet
  double width = 0, height = 0;                           // inches
  double endMilepoint = 0, endLatitude = 0, endLongitude = 0;  // miles, degrees
  int32_t endPointImage = 0;  // the image of the end point (field 2681)
};
// Appends a record for CurrentSignItem at SkipPositionImage of CurrentSet:
// 0 added, 1 refused (said in a message box owned by the panel). A refused
// record changes neither the table nor the item's start.
int AddInventoryRecord(const SignEntryValues& v);
// The record's survey date bytes (month, day, years since 1970) from a
// road section's month, day, year within its century and century (0 taken
// as 19 for years from 70, else 20).
std::array<uint8_t, 3> SignSurveyDate(int month, int day, int year, int century);

}  // namespace kv
