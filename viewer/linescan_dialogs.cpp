// The small dialogs of the line-scan window: the brightness and contrast
// panel of the line-scan picture, the stack size of the zoom-out view, the
// thumbnail mode and the time-code box over the picture. Each places itself
// by the line-scan window.
#include "viewer/picture_windows.h"

#include "imaging/services.h"
#include "imaging/settings.h"
#include "platform/text.h"
#include "setdata/services.h"
#include "viewer/settings.h"

#include <algorithm>

namespace kv {

// Stays -1 from opening until OK sets it to 0, so a caller can tell OK from Cancel once the
// zoom-out dialog has ended.
int32_t LinescanEntryResult = -1;
// Cleared when the thumbnail dialog opens and set to 1 by its Cancel button.
int32_t LinescanThumbnailsCancelled = 0;
// The press in client pixels. It must be set before the time-code dialog is created, because Init
// places the box from it.
QPoint TimecodeClickPixel;

namespace {

constexpr int kZoomOutEdit = 2439;
// The three radio ids must stay consecutive and in this order: the stored mode is the id less the
// first one, so 2745 gives mode 1 and 2746 gives mode 2.
constexpr int kThumbnailsIfPresent = 2744;
constexpr int kFullPictures = 2745;
constexpr int kThumbnailsOnly = 2746;
// LinescanTimecodeBoxOpen fills this control by its number, 2457, so both places must change
// together.
constexpr int kTimecodeText = 2457;

void RedrawCurrentEntry() { RenderLinescanImage(CurrentLogIndexes[kLogCamera7], 0); }

Rect LinescanScreenRect() { return WindowRectOf(LinescanWindowHandle); }

// Holds a setting within -1000 to 1000. A step that meets the limit is cut short: 995 stepped by
// 10 gives 1000, and stepping back by 10 gives 990, not 995.
int32_t Stepped(int32_t value, int32_t by) { return std::clamp(value + by, -1000, 1000); }

}  // namespace

const DialogTemplate& LinescanImageControlTemplate() {
  static const DialogTemplate t{"IMAGE_CONTROL_1",
                                "",
                                40,
                                82,
                                {
                                    {Ctl::Static, 1952, "", 2, 2, 36, 9, false, false, false, true},
                                    {Ctl::Button, 1950, "Bright +", 2, 13, 36, 12},
                                    {Ctl::Button, 1951, "Bright -", 2, 26, 36, 12},
                                    {Ctl::Button, 1953, "Cont.+", 2, 39, 36, 12},
                                    {Ctl::Button, 1954, "Cont.-", 2, 52, 36, 12},
                                    {Ctl::Button, 2040, "Default", 2, 65, 36, 12},
                                }};
  return t;
}

bool ImageControl1LineScanDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init: {
      const Rect r = LinescanScreenRect();
      dlg.Move(r.left, r.top + 40);
      return true;
    }
    case DlgMsg::Command:
      switch (id) {
        // Index 6 is the seventh slot, for camera 7, whose log entry this window draws.
        case 1950: CameraBrightness[6] = Stepped(CameraBrightness[6], 10); break;
        case 1951: CameraBrightness[6] = Stepped(CameraBrightness[6], -10); break;
        case 1953: CameraContrast[6] = Stepped(CameraContrast[6], 10); break;
        case 1954: CameraContrast[6] = Stepped(CameraContrast[6], -10); break;
        case 2040:
          // Default sets fixed values and resets LinescanColor[0] too, which the four step buttons
          // leave alone.
          CameraBrightness[6] = 10;
          CameraContrast[6] = 100;
          LinescanColor[0] = 100;
          break;
        default: break;
      }
      // Runs after each command, even for an id the switch does not know, so the picture shows new
      // values at once.
      RedrawCurrentEntry();
      return true;
    case DlgMsg::Close:
      // The shared pointer is cleared before the dialog is destroyed, so that it never names a
      // dead panel. The comparison leaves it alone if it already names another panel.
      if (LinescanImageControlPanel == &dlg) LinescanImageControlPanel = nullptr;
      DestroyDialog(&dlg);
      RedrawCurrentEntry();
      return true;
    default: return false;
  }
}

const DialogTemplate& EnterLinescanZoomOutTemplate() {
  static const DialogTemplate t{"ID_ENTER_LINESCAN_ZOOM_OUT",
                                "Zoom Out",
                                150,
                                56,
                                {
                                    {Ctl::Static, -1, "Line-scan images to show (1-999)", 8, 6, 134, 10},
                                    {Ctl::Edit, kZoomOutEdit, "", 8, 18, 134, 12},
                                    {Ctl::DefaultButton, 1, "OK", 28, 36, 40, 14},
                                    {Ctl::Button, 2, "Cancel", 82, 36, 40, 14},
                                }};
  return t;
}

bool EnterLinescanZoomOutDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init:
      LinescanEntryResult = -1;
      dlg.SetText(kZoomOutEdit, Format("%d", ViewerOptions.linescanZoomoutFactor));
      return true;
    case DlgMsg::Command:
      if (id == 1) {
        const int32_t n = ParseInt32(dlg.GetText(kZoomOutEdit, 8));
        // Takes 1 to 999. With 0, 1000 or a negative number the old factor stays, yet OK still
        // ends the dialog and reports 0.
        if (n > 0 && n < 1000) ViewerOptions.linescanZoomoutFactor = n;
        LinescanEntryResult = 0;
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

const DialogTemplate& EnterLinescanThumbnailsTemplate() {
  static const DialogTemplate t{"ID_ENTER_LINESCAN_THUMBNAILS",
                                "Line-Scan Thumbnails",
                                150,
                                70,
                                {
                                    {Ctl::Radio, kThumbnailsIfPresent, "Use thumbnails if present", 8, 6, 134, 10, true},
                                    {Ctl::Radio, kFullPictures, "Full pictures only", 8, 18, 134, 10},
                                    {Ctl::Radio, kThumbnailsOnly, "Thumbnails only", 8, 30, 134, 10},
                                    {Ctl::DefaultButton, 1, "OK", 28, 50, 40, 14},
                                    {Ctl::Button, 2, "Cancel", 82, 50, 40, 14},
                                }};
  return t;
}

bool EnterLinescanThumbnailsDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  // A reference to the stored setting itself: writing mode changes the option directly, with no
  // copy to commit on OK.
  int32_t& mode = ViewerOptions.linescanWindowsUseThumbnailsIfPresentChoice;
  switch (msg) {
    case DlgMsg::Init: {
      LinescanThumbnailsCancelled = 0;
      // Brings a stored value outside 0 to 2 into range before it picks a radio id: 7 becomes 2
      // and checks 2746. The setting itself is rewritten, even if the user then cancels.
      if (mode != 0 && mode != 1) mode = 2;
      dlg.CheckRadio(kThumbnailsIfPresent, kThumbnailsOnly, kThumbnailsIfPresent + mode);
      const Rect r = LinescanScreenRect();
      dlg.Move(r.left + 50, r.top + 50);
      return true;
    }
    case DlgMsg::Command:
      if (id >= kThumbnailsIfPresent && id <= kThumbnailsOnly) {
        // The mode changes at once, whatever ends the dialog.
        mode = id - kThumbnailsIfPresent;
        dlg.CheckRadio(kThumbnailsIfPresent, kThumbnailsOnly, id);
        return true;
      }
      if (id == 1) {
        dlg.End(1);
        return true;
      }
      if (id == 2) {
        LinescanThumbnailsCancelled = 1;
        dlg.End(2);
        return true;
      }
      return false;
    default: return false;
  }
}

const DialogTemplate& ImageTimecodeTemplate() {
  static const DialogTemplate t{"IMAGE_TIMECODE",
                                "",
                                150,
                                14,
                                {
                                    {Ctl::Static, kTimecodeText, "", 2, 2, 146, 10},
                                }};
  return t;
}

bool ImageTimecodeDlgProc(Dialog& dlg, DlgMsg msg, int, int) {
  switch (msg) {
    case DlgMsg::Init: {
      const Rect r = LinescanScreenRect();
      // The client pixel is added to the window's screen corner, and 35 more moves the box down: a
      // window at (10, 20) pressed at (100, 200) gives (110, 255).
      dlg.Move(r.left + TimecodeClickPixel.x(), r.top + TimecodeClickPixel.y() + 35);
      return true;
    }
    case DlgMsg::Close: DestroyDialog(&dlg); return true;
    case DlgMsg::Command: return true;
    default: return false;
  }
}

}  // namespace kv
