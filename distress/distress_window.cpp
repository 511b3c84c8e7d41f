// The "Distress Features Database" window (class DistrWClass): the table
// window (tablewindow/table_window.h) over the distress list, with the
// distress menu, clicks and commands.
#include "distress/distress_list.h"
#include "distress/field_export.h"
#include "distress/overlay.h"
#include "distress/settings.h"

#include "imaging/services.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "setdata/services.h"
#include "tablewindow/table_window.h"
#include "viewer/services.h"

namespace kv {

// Keeps the one distress database window and its life from open to close. Opening creates it
// through the shared table window code, which gets its menu, list, measuring, clicks and close as
// callbacks and routes them back to the distress functions. The redraw, invalidate and scroll
// functions pass the shared handle on. Closing can be refused; once accepted it drops the handle,
// empties the list state, clears the overlays and renders the line-scan image again.
WindowHandle DistressWindow = nullptr;
int32_t DistressWindowOpen = 0;

namespace {

const std::vector<PopupDef>& DistrMenu() {
  static const std::vector<PopupDef> menu = {
      {"&File",
       {{kDistrLoadSet, "&Load Set 0"}, {kDistrLoadAll, "&Load All"}, {0, ""}, {kDistrSave, "&Save"}}},
      {"&Edit",
       {{kDistrMarkRecords, "&Mark Records"}, {0, ""}, {kDistrFind, "&Find"}, {kDistrGoto, "&Goto"}, {0, ""},
        {kDistrUnmark, "&Unmark Fields"}, {0, ""}, {kDistrExportFields, "&Export Fields"},
        {kDistrImportFields, "&Import Fields"}, {0, ""}, {kDistrPrintFields, "P&rint Fields"},
        {kDistrLoadPrintConfig, "&Load Config"}, {kDistrSavePrintConfig, "&Save Config"}, {0, ""},
        {kDistrSortUp, "Sort Ascending"},
        {kDistrSortDown, "Sort Descending"}, {0, ""}, {kDistrCut, "Cut Records"}, {kDistrCopy, "Copy Records"},
        {kDistrPaste, "Paste Records"}, {0, ""}, {kDistrFlip, "Flip Boxes"}, {kDistrReplace, "Replace Name"}}},
      {"Options", {{kDistrFollow, "Follow DB/Image=ON"}}},
  };
  return menu;
}

TableWindowInstance DistressWindowInstance() {
  TableWindowInstance in;
  in.className = "DistrWClass";
  in.caption = "Distress Features Database";
  in.verticalBarName = "DistressVScroll";
  in.horizontalBarName = "DistressHScroll";
  in.menu = DistrMenu();
  in.command = [](int id) { DistressWindowCommand(id); };
  in.deleteCommand = kDistrCut;
  in.list = []() -> RecordListWindow& { return DistressList(); };
  in.measure = &DistressListMeasure;
  in.leftDown = DistressListLeftDown;
  // The handle passed in is ignored; the right click goes to the shared one.
  in.rightDown = [](WindowHandle, int x, int y) { return DistressListRightDown(DistressWindow, x, y); };
  in.close = [] { CloseDistressDatabaseWindow(); };
  return in;
}

}  // namespace

int OpenDistressDatabaseWindow() {
  // One window at most: a second open returns 0 and leaves the existing one as it is.
  if (DistressWindow) return 0;
  DistressWindow = CreateTableWindow(DistressWindowInstance(), DistressOptions.distressDatabaseWindowRect);
  // The features rated land in it: the input opening next keeps off it where it can.
  SetCoverWorth(DistressWindow, CoverWorth::Panel);
  // The menu table is static and reads ON, so a new window needs its text matched to the current
  // flag.
  SetMenuItemText(DistressWindow, kDistrFollow, DistressFollowOff ? "Follow DB/Image=OFF" : "Follow DB/Image=ON");
  return 0;
}

int RedrawDistressList() {
  RedrawTableWindow(DistressWindow);
  return 0;
}

int InvalidateDistressWindow() {
  InvalidateTableWindow(DistressWindow);
  return 0;
}

int SetDistressWindowScroll(int32_t) {
  SyncTableWindowScroll(DistressWindow);
  return 0;
}

int CloseDistressDatabaseWindow() {
  if (!DistressWindow) return 0;
  // Lane marks are saved before the question about the records, so they are stored even when the
  // close is then refused. The save needs DistressCurrentSet, which is zeroed further down.
  if (LaneMarksChanged == 1) SaveLaneMarks(DistressCurrentSet);
  // Returning 1 leaves the window and all of the list state in place.
  if (!ConfirmDistressChanges("Close")) return 1;
  DistressChanged = 0;
  DistressLoadedFiltered = 0;
  WindowHandle w = DistressWindow;
  // The shared handle is cleared before the window is destroyed, so a close arriving during the
  // destruction returns at the first check.
  DistressWindow = nullptr;
  DestroyTableWindow(w, DistressOptions.distressDatabaseWindowRect);
  DistressWindowOpen = 0;
  DistressFirstShown = DistressMarkedFrom = DistressMarkedTo = 0;
  DistressCount = 0;
  DistressCurrentSet = 0;
  ClearDistressOverlays();  // the overlay goes with the window
  RenderLinescanImage(CurrentLogIndexes[kLogCamera7], 0);
  return 0;
}

}  // namespace kv
