/*
 * Runs the condition rater, a modeless window over the current road section, and the small modal
 * dialogs opened from it. Control passes from a button to a rating call or a sub-dialog; the
 * answer comes back through shared variables such as RaterPickIndex, RaterPickRecord and
 * RaterLevelChoice, not through the dialog's return value. The window is then rewritten from a
 * RaterView built anew for CurrentRecord, so the record table stays the source of what is shown.
 * OpenRater must have loaded the models before the window is created, and the direction and
 * milepoint lists must be built before their dialogs open.
 */
#include "rating/rater_window.h"

#include "platform/message_box.h"
#include "platform/text.h"
#include "platform/window.h"
#include "rating/rater_reports.h"
#include "rating/settings.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "roaddb/timecode.h"
#include "setdata/services.h"
#include "shell/hooks.h"
#include "shell/nocase.h"
#include "shell/settings.h"

#include <cmath>

namespace kv {

// Null while no rater is open. The helpers below test it before use, because the sub-dialogs take
// their place, their owner and the road and direction texts from this window.
Dialog* RaterWindow = nullptr;
// 1 while the rater is open, else 0. It is set and cleared together with RaterWindow, and the
// functions called from outside test both.
int32_t RaterOpen = 0;

namespace {

void RaterWindowSay(const std::string& text) { ShowMessage(MainWindowHandle, text); }

// Guards the indexing of RoadSectionTable. CurrentRecord may be out of range, for instance when no
// sections are loaded: with a count of 0 even record 0 fails.
bool RaterWindowValidRecord(int32_t record) { return record >= 0 && record < RoadSectionCount; }

// Opens a sub-dialog over the rater at its place from the rater's corner.
struct SubDialogPlace {
  // Offsets from the rater's top left corner, added to its window rectangle.
  int right = 0, down = 0;
};

// Called from the Init of the sub-dialogs. Without a rater the dialog stays where it was created.
void PlaceOverRater(Dialog& dlg, SubDialogPlace place) {
  if (!RaterWindow) return;
  const Rect rater = RaterWindow->WindowRect();
  dlg.Move(rater.left + place.right, rater.top + place.down);
}

// The owner for the modal dialogs, falling back to the main window when the rater is closed.
WindowHandle RaterHandle() { return RaterWindow ? RaterWindow->Window() : MainWindowHandle; }

int RunOverRater(const DialogTemplate& t, DialogProc proc) { return RunModalDialog(RaterHandle(), t, proc); }

void ShowView(Dialog& rater, const RaterView& view) { WriteRaterView(rater, view); }

// Algorithm of a move: the record becomes current, the rater shows it, then
// its first image and the list.
void MoveTo(Dialog& rater, int32_t record, bool recordOnShow) {
  // A move target or pick outside the table ends here, before the selection, the view or the image
  // is touched.
  if (!RaterWindowValidRecord(record)) return;
  // The three are set together so that the selection shrinks to this one record and the list
  // starts at it. They must be set before RaterGoToRecord runs.
  CurrentRecord = SelectionEndRecord = TopRecord = record;
  ShowView(rater, RaterViewOf(record));
  RaterGoToRecord(record, recordOnShow);
}

// Handed to RaterRateDistress as its way to ask for a level. It returns nothing: the answer is
// left in RaterLevelChoice or RaterLevelCancelled by the severity dialog.
void AskLevel(int levels) { RunOverRater(RaterSeverityTemplate(levels), RaterSeverityDlgProc); }

// The common layout of the four pick lists. They share the list id kRaterPickList, which lets
// their procedures use the same code; they run modally, one at a time.
DialogTemplate PickTemplate(const char* name, const char* caption) {
  DialogTemplate d{name, caption, 136, 150, {}};
  d.controls.push_back({Ctl::ListBox, kRaterPickList, "", 6, 6, 124, 116});
  d.controls.push_back({Ctl::DefaultButton, kIdOk, "OK", 6, 128, 58, 14});
  d.controls.push_back({Ctl::Button, kIdCancel, "Cancel", 72, 128, 58, 14});
  return d;
}

// Reads the road as the rater shows it, not from the record, so the lists built from it follow the
// window. The text is empty when no rater is open.
std::string RaterRoad() { return RaterWindow ? RaterWindow->GetText(kRaterRoad, 24) : std::string(); }
std::string RaterDirectionText() { return RaterWindow ? RaterWindow->GetText(kRaterDirection, 1) : std::string(); }

// Writes a pavement number as a list entry. The double click in RaterSurfaceListDbDlgProc turns
// the text back into the number, so a new special name has to be added in both places.
std::string SurfaceEntry(int32_t pavement) {
  if (pavement == kPavementNone) return "None";
  if (pavement == kPavementOther) return "Other";
  return std::to_string(pavement);
}

// The common answers of the pick lists: OK chooses nothing, Cancel closes.
bool PickCommand(Dialog& dlg, int id) {
  // Both results are reset so that a caller testing either one sees that nothing was picked.
  if (id == kIdCancel) {
    RaterPickIndex = -1;
    RaterPickRecord = -1;
    dlg.End(kIdCancel);
  }
  // OK is reported as handled although nothing was done, so the list stays open; a row is taken by
  // a double click only.
  return true;
}

}  // namespace

// ---- The rater --------------------------------------------------------------

const DialogTemplate& RaterTemplate() {
  // Built on the first call and kept, so the returned reference stays valid. Labels get the id -1
  // because nothing addresses them later, while the fields start empty and are filled by
  // WriteRaterView and the dialog's Init.
  static const DialogTemplate t = [] {
    DialogTemplate d{"ID_DISTR_INPUT_RATER", "Condition Rater", 330, 204, {}};
    auto label = [&](const char* text, int x, int y, int w) { d.controls.push_back({Ctl::Static, -1, text, x, y, w, 10}); };
    auto field = [&](int id, int x, int y, int w) { d.controls.push_back({Ctl::Static, id, "", x, y, w, 10}); };
    label("Road", 6, 6, 28);
    field(kRaterRoad, 36, 6, 112);
    label("Dir", 152, 6, 16);
    field(kRaterDirection, 170, 6, 12);
    label("County", 184, 6, 36);
    field(kRaterCounty, 222, 6, 102);
    label("From", 6, 20, 28);
    field(kRaterFromPost, 36, 20, 50);
    label("To", 92, 20, 14);
    field(kRaterToPost, 108, 20, 56);
    label("Database", 184, 20, 36);
    field(kRaterDatabase, 222, 20, 102);
    label("IRI", 6, 34, 30);
    field(kRaterIri, 38, 34, 44);
    label("Rut", 88, 34, 18);
    field(kRaterRut, 108, 34, 40);
    label("Fault", 152, 34, 22);
    field(kRaterFault, 176, 34, 40);
    label("Inventory", 6, 48, 40);
    field(kRaterInventorySurface, 48, 48, 40);
    label("Last CRS", 94, 48, 36);
    field(kRaterLastCrs, 132, 48, 30);
    label("Surface", 6, 62, 40);
    field(kRaterSurface, 48, 62, 40);
    label("Model", 94, 62, 36);
    field(kRaterModel, 132, 62, 90);
    label("CRS", 6, 76, 30);
    field(kRaterCrs, 38, 76, 40);
    field(kRaterLockText, 94, 76, 70);
    field(kRaterSplitText, 170, 76, 70);
    field(kRaterRemainingLifeField, 6, 90, 318);
    // The ids come from a table and need not be consecutive, so the Command case looks them up in
    // the same table. The captions stay empty here because they depend on the record's view.
    for (int b = 0; b < kDistressButtonCount; ++b)
      d.controls.push_back({Ctl::Button, kRaterDistressButtonIds[size_t(b)], "", 6 + 22 * b, 106, 20, 14});
    for (int k = 0; k < 5; ++k) {
      // The five distress slots serve as buttons: they cannot be typed into, but gaining the focus
      // sends kNotifySetFocus, which the dialog procedure takes as the wish to clear that
      // distress. Their ids must stay consecutive from kRaterFirstSlot.
      ControlDef slot{Ctl::Edit, kRaterFirstSlot + k, " ", 6 + 34 * k, 126, 30, 12};
      slot.readOnly = true;
      slot.notifyFocus = true;
      d.controls.push_back(slot);
    }
    auto button = [&](int id, const char* text, int x, int y, int w) {
      d.controls.push_back({Ctl::Button, id, text, x, y, w, 14});
    };
    button(kRaterPrevious, "Previous", 6, 146, 50);
    button(kRaterNext, "Next", 60, 146, 50);
    button(kRaterFirst, "First", 114, 146, 50);
    button(kRaterLast, "Last", 168, 146, 50);
    button(kRaterRefresh, "Refresh", 222, 146, 72);
    button(kRaterRoutePick, "Route", 6, 164, 50);
    button(kRaterDirectionPick, "Direction", 60, 164, 50);
    button(kRaterMilepointPick, "Milepoint", 114, 164, 50);
    button(kRaterDateInfoButton, "Date Info", 168, 164, 50);
    button(kRaterSurfaceButton, "Surface", 222, 164, 72);
    button(kRaterLockButton, "Lock", 6, 182, 50);
    button(kRaterUnlockButton, "Unlock", 60, 182, 50);
    button(kRaterManualCrsButton, "Manual CRS", 114, 182, 50);
    button(kRaterReportsButton, "Reports", 168, 182, 50);
    button(kRaterRemainingLifeButton, "Remaining Life", 222, 182, 72);
    return d;
  }();
  return t;
}

// Copies a finished view into the controls without reading the record itself. The database name is
// not part of the view; Init writes it once.
void WriteRaterView(Dialog& rater, const RaterView& v) {
  rater.SetText(kRaterRoad, v.road);
  rater.SetText(kRaterDirection, v.direction);
  rater.SetText(kRaterFromPost, v.fromPost);
  rater.SetText(kRaterToPost, v.toPost);
  rater.SetText(kRaterCounty, v.county);
  rater.SetText(kRaterIri, v.iri);
  rater.SetText(kRaterRut, v.rut);
  rater.SetText(kRaterFault, v.fault);
  rater.SetText(kRaterInventorySurface, v.inventorySurface);
  rater.SetText(kRaterLastCrs, v.lastCrs);
  rater.SetText(kRaterSurface, v.ratingSurface);
  rater.SetText(kRaterModel, v.model);
  rater.SetText(kRaterCrs, v.crs);
  rater.SetText(kRaterLockText, v.lock);
  rater.SetText(kRaterSplitText, v.split);
  // The view may come without this text, and the field then keeps what it showed before.
  if (v.remainingLife) rater.SetText(kRaterRemainingLifeField, *v.remainingLife);
  for (size_t b = 0; b < v.buttons.size(); ++b) rater.SetText(kRaterDistressButtonIds[b], v.buttons[b]);
  for (size_t k = 0; k < v.distressSlots.size(); ++k) rater.SetText(kRaterFirstSlot + int(k), v.distressSlots[k]);
}

// Buttons that change a record call the rating function first and then show
// RaterViewOf(CurrentRecord), so the window reflects what was stored. Moves go through MoveTo,
// which also changes the selection and the image.
bool DistrInputRaterDlgProc(Dialog& dlg, DlgMsg msg, int id, int code) {
  switch (msg) {
    case DlgMsg::Init: {
      // The county names are loaded before the first view is built and its county text shown.
      LoadRaterCountyNames();
      const SavedPos& pos = RatingOptions.raterDistressInputDialogPos;
      dlg.Move(pos.x, pos.y);
      dlg.SetText(kRaterDatabase, RoadSectionDbName);
      if (RaterWindowValidRecord(CurrentRecord)) ShowView(dlg, RaterViewOf(CurrentRecord));
      return true;
    }
    case DlgMsg::Command: {
      // Focus notices are taken before the button handling and end here for any control. Otherwise
      // a control that merely gained the focus would be treated as if it had been pressed.
      if (code == kNotifySetFocus) {
        if (id >= kRaterFirstSlot && id < kRaterFirstSlot + 5 && RaterClearDistress(dlg.GetText(id, 9)))
          ShowView(dlg, RaterViewOf(CurrentRecord));
        return true;
      }
      // With no record there is nothing to rate or move from.
      if (!RaterWindowValidRecord(CurrentRecord)) return true;
      // Finds the button's position in the id table, which is the distress number
      // RaterRateDistress expects. The view is rewritten only when it reports a change.
      for (int b = 0; b < kDistressButtonCount; ++b)
        if (id == kRaterDistressButtonIds[size_t(b)]) {
          if (RaterRateDistress(b, AskLevel)) ShowView(dlg, RaterViewOf(CurrentRecord));
          return true;
        }
      switch (id) {
        // Next is the one move that passes true for recordOnShow; the other moves and the picks
        // pass false.
        case kRaterPrevious: MoveTo(dlg, RaterMoveTarget(RaterMove::Previous), false); return true;
        case kRaterNext: MoveTo(dlg, RaterMoveTarget(RaterMove::Next), true); return true;
        case kRaterFirst: MoveTo(dlg, RaterMoveTarget(RaterMove::First), false); return true;
        case kRaterLast: MoveTo(dlg, RaterMoveTarget(RaterMove::Last), false); return true;
        case kRaterRoutePick:
          // Cleared before the dialog runs, because the test after it is the only sign of a
          // choice; a record left from an earlier pick would otherwise move the rater. The
          // direction and milepoint picks do the same.
          RaterPickRecord = -1;
          RunOverRater(RaterRouteListTemplate(), RaterRouteListDbDlgProc);
          if (RaterPickRecord >= 0) MoveTo(dlg, RaterPickRecord, false);
          return true;
        case kRaterDirectionPick:
          // This list depends on the road shown in the rater, so it is built here and an empty one
          // opens no dialog. The route list needs no such input and is built in its dialog's Init.
          BuildRaterDirectionList(RaterRoad());
          if (RaterDirectionList.empty()) return true;
          RaterPickRecord = -1;
          RunOverRater(RaterDirectionListTemplate(), RaterDirectionListDbDlgProc);
          if (RaterPickRecord >= 0) MoveTo(dlg, RaterPickRecord, false);
          return true;
        case kRaterMilepointPick:
          // Narrowed by both the road and the direction shown, so it has to be rebuilt for each
          // press of the button.
          BuildRaterMilepointList(RaterRoad(), RaterDirectionText());
          if (RaterMilepointList.empty()) return true;
          RaterPickRecord = -1;
          RunOverRater(RaterMilepointListTemplate(), RaterMilepointListDbDlgProc);
          if (RaterPickRecord >= 0) MoveTo(dlg, RaterPickRecord, false);
          return true;
        case kRaterRefresh: ShowView(dlg, RaterRefreshView()); return true;
        case kRaterLockButton:
          RaterLock();
          // Only the lock text changes, so it is written directly instead of rewriting the whole
          // view.
          dlg.SetText(kRaterLockText, "Locked Section");
          return true;
        case kRaterUnlockButton:
          RaterUnlock();
          dlg.SetText(kRaterLockText, "  ");
          return true;
        case kRaterManualCrsButton:
          // A locked record ends the command before the dialog opens. The surface and remaining
          // life buttons ask the same question first.
          if (RaterRecordLocked(true)) return true;
          RunOverRater(RaterManualCrsTemplate(), RaterManualCrsDlgProc);
          // RaterPickIndex is 0 only after the dialog accepted a value. It has to be tested first,
          // since RaterTakeManualCrs must not run on the values of an earlier entry.
          if (RaterPickIndex == 0 && RaterTakeManualCrs()) ShowView(dlg, RaterViewOf(CurrentRecord));
          return true;
        case kRaterSurfaceButton:
          // Without models there are no surfaces to offer, and the button does nothing.
          if (ModelList.models.empty() || RaterRecordLocked(true)) return true;
          RunOverRater(RaterSurfaceListTemplate(), RaterSurfaceListDbDlgProc);
          // Here RaterPickIndex holds the pavement number itself, not the row of the list; a
          // negative value means that nothing was chosen.
          if (RaterPickIndex >= 0) {
            RaterSetSurface(RaterPickIndex);
            ShowView(dlg, RaterViewOf(CurrentRecord));
            RepaintRecordList();
          }
          return true;
        case kRaterRemainingLifeButton:
          if (ModelList.models.empty() || RaterRecordLocked(true)) return true;
          // A negative answer means no choice. Otherwise the choice is read from
          // RemainingLifeCode, stored in the record, and only then are the field and the record
          // list redrawn.
          if (ChooseRemainingLife(dlg.Window()) >= 0) {
            RaterSetRemainingLife(RemainingLifeCode);
            RemainingLifeText(dlg);
            RepaintRecordList();
          }
          return true;
        case kRaterDateInfoButton: RunOverRater(RaterDateInfoTemplate(), RaterDateInfoDlgProc); return true;
        case kRaterReportsButton: RunOverRater(RaterReportsTemplate(), RaterReportsDlgProc); return true;
        default: return false;
      }
    }
    case DlgMsg::Close: {
      // The position is read while the window still exists and is used again by the next Init. The
      // globals are cleared before the dialog is destroyed, so nothing can reach it through
      // RaterWindow afterwards.
      const Rect r = dlg.WindowRect();
      RatingOptions.raterDistressInputDialogPos = {r.left, r.top};
      RaterWindow = nullptr;
      RaterOpen = 0;
      DestroyDialog(&dlg);
      return true;
    }
    default: return false;
  }
}

// ---- Picks --------------------------------------------------------------------

const DialogTemplate& RaterRouteListTemplate() {
  static const DialogTemplate t = PickTemplate("ID_RATER_ROUTE_LIST_DB", "Routes");
  return t;
}
const DialogTemplate& RaterDirectionListTemplate() {
  static const DialogTemplate t = PickTemplate("ID_RATER_DIRECTION_LIST_DB", "Directions");
  return t;
}
const DialogTemplate& RaterMilepointListTemplate() {
  static const DialogTemplate t = PickTemplate("ID_RATER_MILEPOINT_LIST_DB", "Milepoints");
  return t;
}
const DialogTemplate& RaterSurfaceListTemplate() {
  static const DialogTemplate t = PickTemplate("ID_RATER_SURFACE_LIST_DB", "Surfaces");
  return t;
}

// A double click stores the row and the first record of its route and closes the dialog; the rater
// then moves to that record.
bool RaterRouteListDbDlgProc(Dialog& dlg, DlgMsg msg, int id, int code) {
  switch (msg) {
    case DlgMsg::Init: {
      PlaceOverRater(dlg, {12, 97});
      BuildRaterRouteList();
      RaterPickIndex = RaterPickRecord = -1;
      const std::string_view road =
          RaterWindowValidRecord(CurrentRecord) ? TextOf(RoadSectionTable[size_t(CurrentRecord)].Road) : std::string_view();
      // Minus 1 means no match yet, so the first entry equal to the current road wins, letter case
      // ignored (EqualsNoCase gives 0 for equal). With no match the first row is selected.
      int selected = -1;
      for (size_t k = 0; k < RaterRouteList.size(); ++k) {
        dlg.ListAdd(kRaterPickList, RaterRouteList[k].text);
        if (selected < 0 && EqualsNoCase(RaterRouteOfEntry(RaterRouteList[k]), road) == 0) selected = int(k);
      }
      if (!RaterRouteList.empty()) dlg.ListSelect(kRaterPickList, selected < 0 ? 0 : selected);
      return true;
    }
    case DlgMsg::Command:
      if (id == kRaterPickList && code == kNotifyDoubleClick) {
        const int k = dlg.ListSelection(kRaterPickList);
        if (k >= 0 && size_t(k) < RaterRouteList.size()) {
          RaterPickIndex = k;
          RaterPickRecord = FirstRecordOfRoute(RaterRouteOfEntry(RaterRouteList[size_t(k)]));
          dlg.End(kIdOk);
        }
        return true;
      }
      return PickCommand(dlg, id);
    default: return false;
  }
}

bool RaterDirectionListDbDlgProc(Dialog& dlg, DlgMsg msg, int id, int code) {
  switch (msg) {
    case DlgMsg::Init: {
      PlaceOverRater(dlg, {12, 146});
      RaterPickIndex = RaterPickRecord = -1;
      // Upper case for the comparison with the list's entries. Without a valid record it is 0, and
      // the first row stays selected.
      const char current = RaterWindowValidRecord(CurrentRecord) ? ToUpperAscii(RoadSectionTable[size_t(CurrentRecord)].DD) : 0;
      int selected = 0;
      for (size_t k = 0; k < RaterDirectionList.size(); ++k) {
        dlg.ListAdd(kRaterPickList, std::string(1, RaterDirectionList[k]));
        if (selected == 0 && RaterDirectionList[k] == current) selected = int(k);
      }
      if (!RaterDirectionList.empty()) dlg.ListSelect(kRaterPickList, selected);
      return true;
    }
    case DlgMsg::Command:
      if (id == kRaterPickList && code == kNotifyDoubleClick) {
        const int k = dlg.ListSelection(kRaterPickList);
        if (k >= 0 && size_t(k) < RaterDirectionList.size()) {
          RaterPickIndex = k;
          // The road is read from the rater again and must be the one the list was built for; the
          // rater cannot change in between because this dialog is modal over it.
          RaterPickRecord = FirstRecordOfDirection(RaterRoad(), RaterDirectionList[size_t(k)]);
          dlg.End(kIdOk);
        }
        return true;
      }
      return PickCommand(dlg, id);
    default: return false;
  }
}

bool RaterMilepointListDbDlgProc(Dialog& dlg, DlgMsg msg, int id, int code) {
  switch (msg) {
    case DlgMsg::Init: {
      PlaceOverRater(dlg, {12, 195});
      RaterPickIndex = RaterPickRecord = -1;
      const double current = RaterWindowValidRecord(CurrentRecord) ? double(RoadSectionTable[size_t(CurrentRecord)].FDiPost) : 0;
      int selected = -1;
      for (size_t k = 0; k < RaterMilepointList.size(); ++k) {
        const std::string text = Format("%7.3lf", RaterMilepointList[k]);
        dlg.ListAdd(kRaterPickList, text);
        // The record's milepoint is compared with the rounded text of the row, hence the
        // tolerance. A post of 12.3456 is listed as " 12.346"; the difference of 0.0004 is below
        // 0.001, so the row is selected.
        if (selected < 0 && std::fabs(ParseDouble(text) - current) < 0.001) selected = int(k);
      }
      if (!RaterMilepointList.empty()) dlg.ListSelect(kRaterPickList, selected < 0 ? 0 : selected);
      return true;
    }
    case DlgMsg::Command:
      if (id == kRaterPickList && code == kNotifyDoubleClick) {
        const int k = dlg.ListSelection(kRaterPickList);
        if (k >= 0) {
          RaterPickIndex = k;
          // The milepoint searched for is the one read back from the row's text, with three
          // decimals, and not the stored list value. FirstRecordAtMilepoint therefore has to cope
          // with that rounding.
          RaterPickRecord = FirstRecordAtMilepoint(RaterRoad(), RaterDirectionText(),
                                                   ParseDouble(dlg.ListText(kRaterPickList, k)));
          dlg.End(kIdOk);
        }
        return true;
      }
      return PickCommand(dlg, id);
    default: return false;
  }
}

bool RaterSurfaceListDbDlgProc(Dialog& dlg, DlgMsg msg, int id, int code) {
  switch (msg) {
    case DlgMsg::Init: {
      PlaceOverRater(dlg, {428, 0});
      RaterPickIndex = -1;
      // The surface the current record is rated by, used only to preselect its row; 0 stands in
      // when there is no valid record.
      const int32_t current =
          RaterWindowValidRecord(CurrentRecord) ? RatingSurface(RoadSectionTable[size_t(CurrentRecord)]) : 0;
      int selected = 0;
      for (size_t k = 0; k < ModelList.pavements.size(); ++k) {
        dlg.ListAdd(kRaterPickList, SurfaceEntry(ModelList.pavements[k]));
        if (selected == 0 && ModelList.pavements[k] == current) selected = int(k);
      }
      if (!ModelList.pavements.empty()) dlg.ListSelect(kRaterPickList, selected);
      return true;
    }
    case DlgMsg::Command:
      if (id == kRaterPickList && code == kNotifyDoubleClick) {
        const int k = dlg.ListSelection(kRaterPickList);
        if (k >= 0) {
          const std::string text = dlg.ListText(kRaterPickList, k);
          // The reverse of SurfaceEntry: "None" and "Other" give their special numbers and other
          // text is read as a number. A row showing "12" gives 12 whatever its place in the list.
          RaterPickIndex = EqualsNoCase(text, "none") == 0    ? kPavementNone
                           : EqualsNoCase(text, "other") == 0 ? kPavementOther
                                                              : ParseInt32(text);
          dlg.End(kIdOk);
        }
        return true;
      }
      return PickCommand(dlg, id);
    default: return false;
  }
}

// ---- Manual CRS -----------------------------------------------------------------

const DialogTemplate& RaterManualCrsTemplate() {
  static const DialogTemplate t = [] {
    DialogTemplate d{"ID_RATER_MANUAL_CRS", "Manual CRS", 180, 64, {}};
    d.controls.push_back({Ctl::Static, -1, "CRS", 6, 8, 40, 10});
    d.controls.push_back({Ctl::Edit, kRaterManualCrsField, "", 50, 6, 40, 12});
    d.controls.push_back({Ctl::Static, -1, "Comment", 6, 24, 40, 10});
    d.controls.push_back({Ctl::Edit, kRaterManualCommentField, "", 50, 22, 124, 12});
    d.controls.push_back({Ctl::DefaultButton, kIdOk, "OK", 6, 44, 58, 14});
    d.controls.push_back({Ctl::Button, kIdCancel, "Cancel", 116, 44, 58, 14});
    return d;
  }();
  return t;
}

// Leaves an accepted entry in RaterManualCrs and RaterManualComment and marks it with
// RaterPickIndex 0. The record itself is not changed here; the rater stores the entry through
// RaterTakeManualCrs.
bool RaterManualCrsDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init:
      PlaceOverRater(dlg, {432, 146});
      RaterPickIndex = -1;
      // The same limit is used when the comment is read back on OK, so what could be typed is also
      // what is taken.
      dlg.SetEditLimit(kRaterManualCommentField, int(kRaterManualCommentLimit));
      if (RaterWindowValidRecord(CurrentRecord)) {
        const RoadSectionRecord& r = RoadSectionTable[size_t(CurrentRecord)];
        dlg.SetText(kRaterManualCrsField, FormatFixed(double(r.ConditionRating), 1));
        dlg.SetText(kRaterManualCommentField, TextOf(r.RatingComment));
      }
      return true;
    case DlgMsg::Command:
      if (id == kIdOk) {
        const double v = ParseDouble(dlg.GetText(kRaterManualCrsField, 9));
        bool valid = true;
        // Written as a negated range so that a value that is not a number fails as well. The
        // bounds 1 and 9 are themselves accepted.
        if (!(v >= 1 && v <= 9)) {
          RaterWindowSay(Format("ERROR. Invalid CRS value %lf ", v));
          valid = false;
        }
        // Allows one decimal at most by cutting off the rest and comparing: 7.25 becomes 72.5,
        // then 72, then 7.2, and as 7.25 is greater it is refused, while 7.2 passes. A value such
        // as 9.55 fails both tests and is reported twice.
        if (v > std::trunc(v * 10) / 10) {
          RaterWindowSay(Format("ERROR. Invalid CRS value %lf ", v));
          valid = false;
        }
        if (valid) {
          RaterPickIndex = 0;
          RaterManualCrs = float(v);
          RaterManualComment = dlg.GetText(kRaterManualCommentField, int(kRaterManualCommentLimit));
        }
        // The dialog closes after a refused value too. RaterPickIndex is then still -1 from Init,
        // which is how the rater knows to leave the record alone.
        dlg.End(kIdOk);
        return true;
      }
      if (id == kIdCancel) {
        RaterPickIndex = -1;
        dlg.End(kIdCancel);
        return true;
      }
      return false;
    default: return false;
  }
}

// ---- Date information --------------------------------------------------------------

RaterDateTexts RaterDateTextsOf(int32_t record) {
  RaterDateTexts out;
  // An invalid record gives four empty texts, so the date dialog can open without a check of its
  // own.
  if (!RaterWindowValidRecord(record)) return out;
  const RoadSectionRecord& r = RoadSectionTable[size_t(record)];
  // The century and the two-digit year are printed side by side to form the full year: month 6,
  // day 4, century 20, year 5 at 14:07 gives "06/04/2005 14:07".
  out.collection = Format("%02d/%02d/%02d%02d %02d:%02d", r.SurveyMonth, r.SurveyDay, r.Flags[kCenturyFlag],
                          r.SurveyYear, r.SurveyHour, r.SurveyMinute);
  const auto& lock = r.RatingLockDate;  // century, year, month, day, hour, minute
  out.rating = Format("%02d/%02d/%02d %02d:%02d", lock[3], lock[2], lock[1], lock[4], lock[5]);
  // Leaves its result in the shared TimeCodeText, so it has to run directly before the line that
  // reads it.
  FormatTimeCode(r.StartImage);
  out.image = Format("%03d-%02d-%s", r.Set, r.SurveyYear, TimeCodeText.c_str());
  out.identifier = std::string(TextOf(r.TxtID1));
  return out;
}

const DialogTemplate& RaterDateInfoTemplate() {
  static const DialogTemplate t = [] {
    DialogTemplate d{"ID_RATER_DATE_INFO", "Date Information", 200, 86, {}};
    const char* labels[] = {"Collected", "Rated", "Image", "Identifier"};
    // The value fields are numbered upwards from kRaterDateCollection in the order of these
    // labels, so the ids of rating, image and identifier must follow in that order.
    for (int k = 0; k < 4; ++k) {
      d.controls.push_back({Ctl::Static, -1, labels[k], 6, 6 + 14 * k, 46, 10});
      d.controls.push_back({Ctl::Static, kRaterDateCollection + k, "", 56, 6 + 14 * k, 138, 10});
    }
    d.controls.push_back({Ctl::DefaultButton, kIdOk, "OK", 71, 66, 58, 14});
    return d;
  }();
  return t;
}

bool RaterDateInfoDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init: {
      PlaceOverRater(dlg, {432, 195});
      const RaterDateTexts t = RaterDateTextsOf(CurrentRecord);
      dlg.SetText(kRaterDateCollection, t.collection);
      dlg.SetText(kRaterDateRating, t.rating);
      dlg.SetText(kRaterDateImage, t.image);
      dlg.SetText(kRaterDateIdentifier, t.identifier);
      return true;
    }
    case DlgMsg::Command:
      // Only OK closes it: Escape and the close box leave it open.
      if (id == kIdOk) dlg.End(kIdOk);
      return true;
    case DlgMsg::Close: return true;
    default: return false;
  }
}

// ---- Severity ---------------------------------------------------------------------

const DialogTemplate& RaterSeverityTemplate(int levels) {
  // One template for each count from 3 to 6, stored at index count minus 3 and kept so that the
  // returned reference stays valid. The width grows by 28 units per level: three levels give 136,
  // with Cancel at 90.
  static const std::array<DialogTemplate, 4> templates = [] {
    std::array<DialogTemplate, 4> all;
    for (int n = 3; n <= 6; ++n) {
      DialogTemplate d{"ID_RATER_SEVERITY_" + std::to_string(n), "Severity", 8 + 28 * n + 44, 28, {}};
      for (int k = 0; k < n; ++k)
        d.controls.push_back({Ctl::Button, kRaterFirstLevelButton + k, "", 6 + 28 * k, 7, 24, 14});
      d.controls.push_back({Ctl::Button, kIdCancel, "Cancel", 6 + 28 * n, 7, 40, 14});
      all[size_t(n - 3)] = d;
    }
    return all;
  }();
  // Counts outside the built templates are brought to the nearest one, so 2 gives the dialog with
  // three buttons and 7 the one with six. Without this the index would leave the array.
  if (levels < 3) levels = 3;
  if (levels > 6) levels = 6;
  return templates[size_t(levels - 3)];
}

bool RaterSeverityDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init:
      // The template may hold fewer buttons than there are labels, so each id is checked before
      // its text is set.
      for (int k = 0; k < kRaterLevelCount; ++k)
        if (dlg.HasControl(kRaterFirstLevelButton + k)) dlg.SetText(kRaterFirstLevelButton + k, RaterLevelLabels[size_t(k)]);
      // Shifted right by 26 for each column, so the dialog opens near the distress button that was
      // pressed.
      PlaceOverRater(dlg, {26 * RaterLevelColumn + 3, 44});
      RaterLevelCancelled = 0;
      return true;
    case DlgMsg::Command:
      if (id >= kRaterFirstLevelButton && id < kRaterFirstLevelButton + kRaterLevelCount) {
        // The button's distance from the first id is the level's index. Only this entry is set;
        // the others are not cleared here.
        RaterLevelChoice[size_t(id - kRaterFirstLevelButton)] = 1;
        dlg.End(kIdOk);
        return true;
      }
      // Cancel, Escape and the close box all leave the distress as it was.
      if (id == kIdCancel) {
        RaterLevelCancelled = 1;
        dlg.End(kIdCancel);
        return true;
      }
      return false;
    default: return false;
  }
}

// ---- What the others call ----------------------------------------------------------

int OpenRater() {
  // Returns 0 when the rater is open at the end and 1 when it is not opened. A set number is
  // required first, then the models, since the rater's surfaces and distresses rest on them.
  if (CurrentSet == 0) {
    RaterWindowSay("ERROR. Enter set number first.");
    return 1;
  }
  if (LoadModels() != 0) return 1;
  // Done before the test for an open window, so calling this again also renews the models of a
  // rater that is already showing.
  LoadRaterModels();
  if (RaterOpen == 1 && RaterWindow) return 0;
  RaterWindow = CreateModelessDialog(MainWindowHandle, RaterTemplate(), DistrInputRaterDlgProc);
  RaterOpen = RaterWindow ? 1 : 0;
  return RaterWindow ? 0 : 1;
}

// Brings an open rater up to date after the current record was changed elsewhere. It only rewrites
// the window and does not go through MoveTo, so selection and image are left as the caller set
// them.
void RaterFollowCurrentRecord() {
  if (RaterOpen != 1 || !RaterWindow) return;
  if (!RaterWindowValidRecord(CurrentRecord)) return;
  WriteRaterView(*RaterWindow, RaterRefreshView());
}

// Stores the position without closing the window, in the same option that Close writes and Init
// reads. When no rater is open the position saved earlier is kept.
void RememberRaterPosition() {
  if (RaterOpen != 1 || !RaterWindow) return;
  const Rect r = RaterWindow->WindowRect();
  RatingOptions.raterDistressInputDialogPos = {r.left, r.top};
}

}  // namespace kv
