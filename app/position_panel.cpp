/*
 * Builds and runs the modeless panel that shows location data beside the images. The template
 * supplies empty fields by control id, and UpdatePositionStatus is asked to refresh them after a
 * button has changed something. The pointer and the open flag change together when the panel
 * closes, and its rectangle is kept for the next opening.
 */
#include "app/position_panel.h"

#include "shell/settings.h"

#include "shell/build_switches.h"
#include "app/main_window.h"
#include "platform/text.h"
#include "setdata/services.h"
#include "viewer/services.h"

namespace kv {

Dialog* PositionStatusPanel = nullptr;
int32_t PositionStatusPanelOpen = 0;
int32_t PositionPanelCounter = 0;
Rect PositionPanelRect{100, 100, 100, 50};

const DialogTemplate& DisplayVideoTcTemplate() {
  static const DialogTemplate t = [] {
    DialogTemplate d{"DisplayVideoTC", "Image / Location Data", 250, 250, {}};
    auto add = [&](Ctl kind, int id, const char* text, int x, int y, int w, int h) {
      d.controls.push_back({kind, id, text, x, y, w, h});
    };
    add(Ctl::Static, 1009, "", 4, 4, 20, 9);
    add(Ctl::Static, 191, "", 28, 4, 60, 9);
    add(Ctl::Static, -1, "Rec", 92, 4, 16, 9);
    add(Ctl::Static, 1040, "", 110, 4, 36, 9);
    add(Ctl::Static, -1, "Set", 150, 4, 16, 9);
    add(Ctl::Static, 1062, "", 168, 4, 30, 9);
    add(Ctl::Static, 2205, "", 200, 4, 26, 9);
    add(Ctl::Static, 2206, "", 226, 4, 20, 9);
    add(Ctl::Static, 1073, "", 4, 16, 70, 9);
    add(Ctl::Static, 1006, "", 76, 16, 10, 9);
    add(Ctl::Static, 1074, "", 88, 16, 70, 9);
    add(Ctl::Static, 1075, "", 160, 16, 86, 9);
    add(Ctl::Static, 1301, "", 4, 28, 242, 9);
    add(Ctl::Static, 1904, "", 4, 40, 242, 9);
    add(Ctl::Static, 1905, "", 4, 52, 242, 9);
    for (int trip = 0; trip < 3; ++trip) {
      // The rows start at 64, 76 and 88 and take four ids each: 2608 to 2611, 2612 to 2615 and
      // 2616 to 2619.
      int y = 64 + trip * 12;
      int base = 2608 + trip * 4;
      add(Ctl::Static, base, "", 4, y, 50, 9);
      add(Ctl::Static, base + 1, "", 56, y, 14, 9);
      add(Ctl::Static, base + 2, "", 74, y, 50, 9);
      add(Ctl::Static, base + 3, "", 126, y, 14, 9);
    }
    for (int row = 0; row < 10; ++row) {
      int y = 102 + row * 12;
      // The left fields get the odd ids 1041 to 1059, the right ones the even ids 1042 to 1060.
      add(Ctl::Static, 1041 + row * 2, "", 4, y, 100, 9);
      add(Ctl::Static, 1042 + row * 2, "", 106, y, 140, 9);
    }
    add(Ctl::Button, 2048, "R.P.", 196, 64, 50, 12);
    for (int trip = 0; trip < 3; ++trip) add(Ctl::Button, 2049 + trip, "Reset", 144, 63 + trip * 12, 30, 11);
    return d;
  }();
  return t;
}

bool DisplayVideoTcDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init:
      dlg.SetText(1009, Format("%d", PositionPanelCounter + 1));
      // Every line of the panel is a value the operator reads.
      SetCoverWorth(dlg.Window(), CoverWorth::Panel);
      // With placement not free and the digital image window open, the panel stays where it was
      // put.
      if (IsPanelPlacementFree() == 1 || ImageWindowOpenFlags.digitalImage == 0)
        // The layout keeps its own size; its place by the windows' one rule.
        dlg.PlaceOpening(PositionPanelRect.left, PositionPanelRect.top, false);
      return true;
    case DlgMsg::Close: {
      // Restored first, so that the rectangle saved next is that of the normal window and not of a
      // minimised one; it must be read before the dialog is destroyed.
      dlg.ShowNormal();
      PositionPanelRect = dlg.WindowRect();
      DestroyDialog(&dlg);
      PositionStatusPanel = nullptr;
      PositionStatusPanelOpen = 0;
      // Without the other windows' work, closing this panel ends the viewer; the panel's state is
      // already cleared by then.
      if (IsViewerOnlyMode() == 1) CloseMainWindow();
      return true;
    }
    case DlgMsg::Command:
      if (id == 2048) ReferencePostMode = ReferencePostMode ? 0 : 1;
      else if (id >= 2049 && id <= 2051) ResetTripCounter(id - 2048);
      else return false;
      if (PositionStatusPanelOpen == 1) UpdatePositionStatus(PositionStatusPanel);
      return true;
    default:
      return false;
  }
}

}  // namespace kv
