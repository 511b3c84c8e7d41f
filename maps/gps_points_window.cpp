// The GPS points' list window GPS_LIST_POINTS and its two point dialogs,
// ID_ENTER_360POINT_COMMENT (a new point's description) and ID_EDIT_360POINT
// (a point's position, description and capture flag).
#include "maps/gps_points.h"

#include "maps/map_jobs.h"
#include "maps/map_layer.h"
#include "maps/map_window.h"
#include "maps/settings.h"
#include "platform/dialog.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "platform/timers.h"
#include "roaddb/record.h"
#include "roaddb/small_dialogs.h"
#include "setdata/services.h"
#include "shell/hooks.h"

#include <algorithm>

namespace kv {

namespace {

// Runs the list window, whose rows mirror the table of GPS points, and the two modal dialogs that
// add and edit a point. The row number is the point's index, so the list is rebuilt after an add,
// edit or delete, and the selected row also tells the blink timer which point to blink. The
// dialogs leave their answers in shared variables, and the calling action then cleans the text,
// changes the table and updates the map object. The points, the handles and the count must change
// together.
constexpr int kBlinkTimer = 23;
// Four ticks a second.
constexpr int kGpsPointsWindowBlinkMs = 250;
// More can be typed than is kept: CleanGpsPointDescription cuts the text to 19 characters
// afterwards.
constexpr int kSharedTextLimit = 100;

// What the edit dialog read on OK; stored only when every value passed.
struct EditAnswer {
  // True from the start, so only an OK whose values all passed lets the caller store anything.
  bool cancelled = true;
  double latitude = 0.0, longitude = 0.0;
  std::string description;
  char capture = 'N';
};
EditAnswer g_edit;
// Set when the comment dialog was left with Cancel.
bool g_commentCancelled = false;

void StartBlink() {
  if (MainWindowHandle && TimerProcPointer) StartTimer(MainWindowHandle, kBlinkTimer, kGpsPointsWindowBlinkMs, TimerProcPointer);
}
// This only ends the ticks. A point caught in its hidden phase stays hidden until ShowBlinkedPoint
// is called.
void StopBlink() {
  if (MainWindowHandle) KillTimer(MainWindowHandle, kBlinkTimer);
}

// The point that blinked last shown again, so that none stays hidden.
void ShowBlinkedPoint() {
  GpsPointState& g = GpsPoints;
  // The index and the handle are checked because the table may have shrunk or the objects may have
  // been removed since the last tick.
  if (g.lastBlinked >= 0 && size_t(g.lastBlinked) < g.objects.size() && g.objects[size_t(g.lastBlinked)] >= 0 &&
      g.blinkHidden == 1) {
    MapSetObjectVisible(MapHandle, g.objects[size_t(g.lastBlinked)], 1);
    MapRefreshObject(MapHandle, g.objects[size_t(g.lastBlinked)], 1);
  }
  // Reset even when there was no object to show, so the next blink starts from the visible state.
  g.blinkHidden = 0;
}

// The timer rests while the rows are replaced. It is started again for an empty list too, where
// BlinkSelectedGpsPoint returns at once.
void FillList(Dialog& dlg, int32_t select) {
  StopBlink();
  dlg.ListClear(kGpsPointList);
  // Rows are added in table order because the procedure uses the selected row directly as the
  // point's index.
  for (int32_t i = 0; i < GpsPoints.count; ++i) dlg.ListAdd(kGpsPointList, GpsPointListLine(GpsPoints.points[size_t(i)]));
  // A row past the end becomes -1, no selection; with an empty table that happens to row 0.
  dlg.ListSelect(kGpsPointList, select < GpsPoints.count ? select : -1);
  StartBlink();
}

}  // namespace

std::string GpsPointListLine(const GpsPointRecord& p) {
  return Format("%.6lf %.6lf %s %c ", p.latitude, p.longitude, p.description.c_str(), p.capture);
}

const DialogTemplate& GpsListPointsTemplate() {
  static const DialogTemplate t{"GPS_LIST_POINTS",
                                "GPS Points",
                                220,
                                150,
                                {{Ctl::ListBox, kGpsPointList, "", 6, 6, 208, 116},
                                 {Ctl::Button, kGpsPointAdd, "Add", 6, 128, 60, 14},
                                 {Ctl::Button, kGpsPointEdit, "Edit", 80, 128, 60, 14},
                                 {Ctl::Button, kGpsPointDelete, "Delete", 154, 128, 60, 14}}};
  return t;
}

const DialogTemplate& EnterGpsPointCommentTemplate() {
  static const DialogTemplate t{"ID_ENTER_360POINT_COMMENT",
                                "GPS Point",
                                190,
                                74,
                                {{Ctl::Static, -1, "Description:", 8, 6, 174, 10},
                                 {Ctl::Edit, kGpsPointText, "", 8, 18, 174, 12},
                                 {Ctl::CheckBox, kGpsPointCapture, "Capture 360 Image", 8, 36, 120, 12},
                                 {Ctl::DefaultButton, 1, "OK", 42, 54, 44, 14},
                                 {Ctl::Button, 2, "Cancel", 104, 54, 44, 14}}};
  return t;
}

const DialogTemplate& EditGpsPointTemplate() {
  static const DialogTemplate t{"ID_EDIT_360POINT",
                                "Edit GPS Point",
                                190,
                                110,
                                {{Ctl::Static, -1, "Latitude:", 8, 8, 50, 10},
                                 {Ctl::Edit, kGpsPointLatitude, "", 62, 6, 120, 12},
                                 {Ctl::Static, -1, "Longitude:", 8, 26, 50, 10},
                                 {Ctl::Edit, kGpsPointLongitude, "", 62, 24, 120, 12},
                                 {Ctl::Static, -1, "Description:", 8, 44, 50, 10},
                                 {Ctl::Edit, kGpsPointText, "", 62, 42, 120, 12},
                                 {Ctl::CheckBox, kGpsPointCapture, "Capture 360 Image", 62, 60, 120, 12},
                                 {Ctl::DefaultButton, 1, "OK", 42, 88, 44, 14},
                                 {Ctl::Button, 2, "Cancel", 104, 88, 44, 14}}};
  return t;
}

// The description comes in and goes out through GpsPoints.sharedText, which the caller fills
// beforehand. Cancel leaves it and the capture default unchanged.
bool EnterGpsPointCommentDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init:
      g_commentCancelled = false;
      dlg.SetEditLimit(kGpsPointText, kSharedTextLimit);
      dlg.SetText(kGpsPointText, GpsPoints.sharedText);
      dlg.SetCheck(kGpsPointCapture, GpsPoints.captureDefault == 1);
      return true;
    case DlgMsg::Command:
      if (id == 1) {
        GpsPoints.sharedText = dlg.GetText(kGpsPointText, kSharedTextLimit);
        // Remembered for the next point: its dialog opens with the box as it was at the last OK.
        GpsPoints.captureDefault = dlg.IsChecked(kGpsPointCapture) ? 1 : 0;
        dlg.End(1);
        return true;
      }
      if (id == 2) {
        g_commentCancelled = true;
        dlg.End(2);
        return true;
      }
      return false;
    default: return false;
  }
}

bool EditGpsPointDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init: {
      // Clears the answer of an earlier edit, so that it cannot be applied to this point.
      g_edit = EditAnswer{};
      // The selection must be valid here; EditSelectedGpsPoint checks it before running the
      // dialog.
      const GpsPointRecord& p = GpsPoints.points[size_t(GpsPoints.selected)];
      dlg.SetText(kGpsPointLatitude, Format("%.6lf", p.latitude));
      dlg.SetText(kGpsPointLongitude, Format("%.6lf", p.longitude));
      dlg.SetEditLimit(kGpsPointText, kSharedTextLimit);
      dlg.SetText(kGpsPointText, p.description);
      dlg.SetCheck(kGpsPointCapture, p.capture == 'Y');
      return true;
    }
    case DlgMsg::Command:
      if (id == 1) {
        // Both coordinates are checked before either is kept: a refused
        // one leaves the point as it was.
        const double latitude = ParseDouble(dlg.GetText(kGpsPointLatitude, 30));
        // A refused value closes the dialog instead of leaving it open for correction. The answer
        // is still marked cancelled, so the caller stores nothing.
        if (latitude < -360.0 || latitude > 360.0) {
          ShowMessage(dlg.Window(), "ERROR. Invalid Latitude");
          dlg.End(2);
          return true;
        }
        const double longitude = ParseDouble(dlg.GetText(kGpsPointLongitude, 30));
        if (longitude < -360.0 || longitude > 360.0) {
          ShowMessage(dlg.Window(), "ERROR. Invalid Longitude");
          dlg.End(2);
          return true;
        }
        g_edit.cancelled = false;
        g_edit.latitude = latitude;
        g_edit.longitude = longitude;
        // Kept as typed; the caller cleans it.
        g_edit.description = dlg.GetText(kGpsPointText, kSharedTextLimit);
        g_edit.capture = dlg.IsChecked(kGpsPointCapture) ? 'Y' : 'N';
        dlg.End(1);
        return true;
      }
      if (id == 2) {
        dlg.End(2);
        return true;
      }
      return false;
    default: return false;
  }
}

bool GpsListPointsDlgProc(Dialog& dlg, DlgMsg msg, int id, int code) {
  switch (msg) {
    case DlgMsg::Init: {
      PlaceAtSavedRect(dlg, MapOptions.gpsPointsListDialogRect);
      GpsPoints.selected = 0;
      FillList(dlg, 0);
      return true;
    }
    case DlgMsg::Command:
      if (id == kGpsPointList && code == kNotifySelChange) {
        // The next tick of the timer sees the new index and moves the blinking there.
        GpsPoints.selected = dlg.ListSelection(kGpsPointList);
        return true;
      }
      // The Delete button's id is 2, the number that means Cancel in the two point dialogs.
      if (id == kGpsPointDelete) {
        // An answer of 0 is the consent.
        if (AskAreYouSure(dlg.Window(), "Delete Current", "GPS Point ?") == 0) {
          DeleteSelectedGpsPoint();
          FillList(dlg, GpsPoints.selected);
          // The deletion takes the object off the map without drawing, so the redraw is done here.
          MapRedraw(MapHandle);
        }
        return true;
      }
      if (id == kGpsPointAdd) {
        AddGpsPointAtPosition();
        // A new point is appended, so its row is the last one.
        GpsPoints.selected = GpsPoints.count - 1;
        FillList(dlg, GpsPoints.selected);
        return true;
      }
      if (id == kGpsPointEdit) {
        EditSelectedGpsPoint();
        FillList(dlg, GpsPoints.selected);
        return true;
      }
      return false;
    case DlgMsg::Close:
      CloseGpsPointsList();
      return true;
    default: return false;
  }
}

// An open window is closed first, which stores its rectangle; the new window reads that rectangle
// when it is set up and so appears in the same place.
int OpenGpsPointsList() {
  if (GpsPoints.listOpen == 1) CloseGpsPointsList();
  Dialog* d = CreateModelessDialog(MainWindowHandle, GpsListPointsTemplate(), GpsListPointsDlgProc);
  if (!d) return 1;
  GpsPoints.list = d;
  GpsPoints.listOpen = 1;
  return 0;
}

void CloseGpsPointsList() {
  // The ticks end before the point is shown, or a later one could hide it again.
  StopBlink();
  ShowBlinkedPoint();
  if (Dialog* d = GpsPoints.list) {
    // The rectangle has to be read while the window still exists. The pointer is cleared before
    // the window is destroyed, so a second close finds nothing to destroy.
    MapOptions.gpsPointsListDialogRect = SavedRectOf(*d);
    GpsPoints.list = nullptr;
    DestroyDialog(d);
  }
  GpsPoints.listOpen = 0;
}

void StoreGpsPointsListAtExit() {
  if (GpsPoints.list) MapOptions.gpsPointsListDialogRect = SavedRectOf(*GpsPoints.list);
}

// Takes the position interpolated at the current image, asks for the description and appends the
// point, with its map object created at once. Returns 1, with the table unchanged, when there is
// no position, on Cancel or when the table is full.
int AddGpsPointAtPosition() {
  double latitude = 0.0, longitude = 0.0;
  if (CurrentSet > 0 && InterpolateGpsAtImage(CurrentImage, 0) == 0) {
    latitude = SetLookupResults.Latitude;
    longitude = SetLookupResults.Longitude;
  }
  // Zero stands for no position: both values stay 0 without a current set or when the
  // interpolation fails. A coordinate of exactly 0 is refused as well.
  if (latitude == 0.0 || longitude == 0.0) {
    ShowMessage(MainWindowHandle, Format("ERROR. Invalid GPS data Lat=%lf Lon=%lf", latitude, longitude));
    return 1;
  }
  GpsPoints.sharedText.clear();
  if (CurrentRecord >= 0 && CurrentRecord < RoadSectionCount)
    GpsPoints.sharedText = std::string(TextOf(RoadSectionTable[size_t(CurrentRecord)].Road));
  WindowHandle owner = GpsPoints.list ? GpsPoints.list->Window() : MainWindowHandle;
  RunModalDialog(owner, EnterGpsPointCommentTemplate(), EnterGpsPointCommentDlgProc);
  if (g_commentCancelled) return 1;
  const std::string description = CleanGpsPointDescription(GpsPoints.sharedText);
  if (GpsPoints.count >= kGpsPointCapacity) {
    ShowMessage(MainWindowHandle, "WARNING. GPS Points Memory Full. Incomplete Add ");
    return 1;
  }
  // Trims the vector to the count, so that the new point lands at index count, matching its
  // handle.
  GpsPoints.points.resize(size_t(GpsPoints.count));
  GpsPoints.points.push_back({latitude, longitude, description, GpsPoints.captureDefault == 1 ? 'Y' : 'N'});
  ++GpsPoints.count;
  GpsPoints.objects.resize(size_t(GpsPoints.count), -1);
  CreateGpsPointObject(GpsPoints.count - 1);
  MapRefreshObject(MapHandle, GpsPoints.objects[size_t(GpsPoints.count - 1)], 1);
  return 0;
}

int EditSelectedGpsPoint() {
  const int32_t i = GpsPoints.selected;
  if (i < 0 || i >= GpsPoints.count) return 1;
  WindowHandle owner = GpsPoints.list ? GpsPoints.list->Window() : MainWindowHandle;
  RunModalDialog(owner, EditGpsPointTemplate(), EditGpsPointDlgProc);
  if (g_edit.cancelled) return 1;
  // The text goes through the same cleaning as a new point's, so an emptied description is stored
  // as "NA".
  GpsPoints.sharedText = g_edit.description;
  GpsPointRecord& p = GpsPoints.points[size_t(i)];
  p.latitude = g_edit.latitude;
  p.longitude = g_edit.longitude;
  p.description = CleanGpsPointDescription(GpsPoints.sharedText);
  p.capture = g_edit.capture;
  UpdateGpsPointObject(i);
  if (size_t(i) < GpsPoints.objects.size()) MapRefreshObject(MapHandle, GpsPoints.objects[size_t(i)], 1);
  return 0;
}

// Removes the point and its handle together and leaves the list and the redraw to the caller.
int DeleteSelectedGpsPoint() {
  GpsPointState& g = GpsPoints;
  const int32_t i = g.selected;
  if (i < 0 || i >= g.count) return 1;
  // Makes sure that index i exists in the handles too, or the erase below would go past their end.
  g.objects.resize(size_t(g.count), -1);
  // The point that blinked may move: it is shown, and the next tick starts afresh.
  ShowBlinkedPoint();
  // The object is deleted before its handle is erased; afterwards nothing could name it.
  if (g.objects[size_t(i)] >= 0) MapDeleteObject(MapHandle, g.objects[size_t(i)]);
  g.points.erase(g.points.begin() + i);
  g.objects.erase(g.objects.begin() + i);
  // The selection keeps its index, which now names the following point, except at the end. With 5
  // points, deleting index 4 selects 3, while deleting 2 leaves 2 selected, formerly point 3.
  // Deleting the only point gives -1.
  if (i == g.count - 1) g.selected = g.count - 2;
  --g.count;
  g.lastBlinked = -1;
  return 0;
}

}  // namespace kv
