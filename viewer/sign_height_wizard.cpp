// The windows of the sign-height calibrations: the wizard
// CALIBRATE_IMAGE_SIGN_HEIGHT, the result box ROADWAY_IMAGE_SIGN_HEIGHT, the
// overlay painted into the image window's off-screen image, what the image
// window's clicks call, and the main window's commands.
#include "viewer/sign_height.h"

#include "platform/message_box.h"
#include "platform/text.h"
#include "shell/report_dialogs.h"
#include "setdata/services.h"
#include "shell/hooks.h"
#include "viewer/image_measure.h"
#include "viewer/image_window.h"
#include "viewer/measure_services.h"
#include "viewer/services.h"

#include <QColor>
#include <QMainWindow>
#include <QPainter>
#include <QPen>
#include <QWidget>

#include <algorithm>

namespace kv {

// Runs the sign-height windows over logic kept elsewhere: the dialog procedures and click handlers
// here supply the client size, the typed text and the windows, and leave the arithmetic and the
// table to functions they call. Calibrating goes through the wizard's steps to Done, which adds a
// record and paints the overlay. Measuring goes from a finished drag to a stored length and a
// small popup beside the pointer. Both dialogs are modeless and held by one pointer each, which is
// cleared before the dialog is destroyed. The overlay is painted into the image itself, so
// removing a line takes a fresh drawing of the pictures first.
int32_t SignHeightRedrawPending = 0;
SignHeightWizardRect SignHeightWizardPlace;

namespace {

Dialog* g_sign_height_wizard_wizard = nullptr;
Dialog* g_resultBox = nullptr;

constexpr int kHeightEdit = 2729;
// In step order, so entry k belongs to step k + 1. The ids skip 2737, which is Done: step 3 is
// 2738, not 2737.
constexpr std::array<int, 5> kStepButtons = {2735, 2736, 2738, 2739, 2740};
constexpr int kDoneButton = 2737, kSignHeightWizardSaveButton = 2741, kSignHeightWizardClearButton = 2742;
// The same number as the Step 3 button; the two never meet because they belong to different
// dialogs.
constexpr int kResultText = 2738;

void SignHeightWizardSay(const std::string& text) { ShowMessage(MainWindowHandle, text, ""); }

// Direction -1 makes the stepping code redraw without moving any camera.
void RedrawAllWindows() { StepOrRefreshImages(-1, 0, CurrentImage); }

// The step buttons, the active one framed by asterisks.
void SignHeightWizardLabelSteps(Dialog& dlg, int active) {
  // Step 0 matches no button, so passing it leaves all five labels plain.
  for (size_t k = 0; k < kStepButtons.size(); ++k) {
    const int step = int(k) + 1;
    dlg.SetText(kStepButtons[k], step == active ? Format("*Step %d*", step) : Format("Step %d", step));
  }
}

// The step is kept in MeasureWizards as well as on the buttons, and both must change together; 0
// means no step is active.
void SetStep(Dialog& dlg, int step) {
  MeasureWizards.signHeightStep = step;
  SignHeightWizardLabelSteps(dlg, step);
}

// Null when no image window exists or the handle is not a main window, so callers must check the
// result.
QWidget* ImageClient() {
  auto* w = qobject_cast<QMainWindow*>(ImageWindowHandle);
  return w ? w->centralWidget() : nullptr;
}

}  // namespace

// --- The templates.

const DialogTemplate& CalibrateImageSignHeightTemplate() {
  // Built on the first call and kept for the whole run, so the returned reference stays valid.
  static const DialogTemplate t{
      "CALIBRATE_IMAGE_SIGN_HEIGHT",
      "Calibrate Roadway Images for Sign Height Measurements",
      600,
      196,
      {
          {Ctl::Static, -1, "Find a Sign with known Height which can be used for calibration.", 6, 6, 588, 10},
          {Ctl::Static, -1, "You can calibrate using signs located at different distances from the road", 6, 18, 588,
           10},
          {Ctl::Static, -1, "Click on the Step Number button as you proceed on the calibration steps", 6, 30, 588, 10},
          {Ctl::Button, 2735, "Step 1", 6, 46, 44, 14},
          {Ctl::Static, -1, "Enter known height of the sign to use for calibration: (inches)", 56, 48, 320, 10},
          {Ctl::Edit, kHeightEdit, "", 380, 46, 60, 12},
          {Ctl::Button, 2736, "Step 2", 6, 66, 44, 14},
          {Ctl::Static, -1,
           "Move Images backwards until the sign to be used for calibration is at the farthest point desired.", 56, 66,
           538, 10},
          {Ctl::Static, -1,
           "Using the Left Mouse button click and draw a vertical line measuring the height of the sign.", 56, 78, 538,
           10},
          {Ctl::Button, 2738, "Step 3", 6, 96, 44, 14},
          {Ctl::Static, -1,
           "Move image forward until the sign to be used for calibration is at the closest point desired.", 56, 96, 538,
           10},
          {Ctl::Static, -1,
           "Using the Left Mouse button click and draw a vertical line measuring the height of the sign.", 56, 108, 538,
           10},
          {Ctl::Button, 2739, "Step 4", 6, 126, 44, 14},
          {Ctl::Static, -1,
           "Move Images back and using the Left Mouse button point and click where you see the sign post on the "
           "ground.",
           56, 128, 538, 10},
          {Ctl::Button, 2740, "Step 5", 6, 146, 44, 14},
          {Ctl::Static, -1,
           "Move Images forward and using the Left Mouse button point and click where you see the sign post on the "
           "ground closer to the van",
           56, 148, 538, 10},
          {Ctl::Button, kDoneButton, "Done", 150, 172, 60, 16},
          {Ctl::Button, kSignHeightWizardSaveButton, "Save", 230, 172, 60, 16},
          {Ctl::Button, kSignHeightWizardClearButton, "Clear", 310, 172, 60, 16},
          {Ctl::Button, 2, "Cancel", 390, 172, 60, 16},
      }};
  return t;
}

const DialogTemplate& RoadwayImageSignHeightTemplate() {
  static const DialogTemplate t{
      "ROADWAY_IMAGE_SIGN_HEIGHT", "", 96, 12, {{Ctl::Static, kResultText, "", 2, 1, 92, 10}}};
  return t;
}

// --- The wizard.

Dialog* SignHeightWizardDialog() { return g_sign_height_wizard_wizard; }

bool CalibrateImageSignHeightDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init: return true;
    case DlgMsg::Close: CloseSignHeightWizard(); return true;
    case DlgMsg::Destroy:
      // CloseSignHeightWizard clears the pointer before destroying, so this branch acts only when
      // the dialog is destroyed some other way.
      if (g_sign_height_wizard_wizard == &dlg) {
        g_sign_height_wizard_wizard = nullptr;
        MeasureWizards.signHeightOpen = 0;
      }
      return false;
    case DlgMsg::Command: break;
    default: return false;
  }
  switch (id) {
    case 2735: SetStep(dlg, 1); return true;
    case 2736: {
      int32_t inches = 0;
      // The height is only checked here and the inches are dropped: "3" is refused and the step
      // stays as it was, while "30" goes on to step 2.
      if (ReadKnownSignHeight(dlg.GetText(kHeightEdit, 9), inches) != 0) {
        SignHeightWizardSay("ERROR. Invalid Height in inches. Repeat Step 1");
        return true;
      }
      SetStep(dlg, 2);
      return true;
    }
    case 2738: SetStep(dlg, 3); return true;
    case 2739: SetStep(dlg, 4); return true;
    case 2740: SetStep(dlg, 5); return true;
    // The height text is read again here, so an edit made after step 2 is the one that counts.
    case kDoneButton:
      // A refused Done keeps the step and what the steps drew.
      if (AddSignHeightCalibration(ImageWindowClientWidth(), ImageWindowClientHeight(), dlg.GetText(kHeightEdit, 9)) !=
          0)
        return true;
      DrawSignHeightCalibrations(0);
      // The wizard stays open with no step active, ready for another sign.
      SetStep(dlg, 0);
      return true;
    case kSignHeightWizardSaveButton:
      SaveSignHeightCalibrationsDialog(MainWindowHandle);
      CloseSignHeightWizard();
      return true;
    case kSignHeightWizardClearButton:
      // Only a calibration added since the wizard opened can be taken back. With none added, the
      // button does nothing and the wizard stays open.
      if (SignHeightAddedCount > 0) {
        RemoveLastSignHeightCalibration();
        // The removed calibration's lines go with a fresh drawing.
        RedrawAllWindows();
        // Has to follow the redraw, since the overlay goes on top of the freshly drawn pictures.
        DrawSignHeightCalibrations(0);
        CloseSignHeightWizard();
      }
      return true;
    case 2: CloseSignHeightWizard(); return true;
    default: return false;
  }
}

int OpenSignHeightWizard() {
  // A second request leaves the open wizard and its step alone; 1 is also the answer when the
  // dialog can't be created.
  if (g_sign_height_wizard_wizard) return 1;
  Dialog* d = CreateModelessDialog(MainWindowHandle, CalibrateImageSignHeightTemplate(), CalibrateImageSignHeightDlgProc);
  if (!d) return 1;
  g_sign_height_wizard_wizard = d;
  MeasureWizards.signHeightOpen = 1;
  MeasureWizards.signHeightStep = 0;
  // Starts the count that limits Clear to this session's additions.
  SignHeightAddedCount = 0;
  // The size the template produced, read before the move so that it can serve as the minimum: a
  // remembered 600 by 400 against 700 by 380 gives 700 by 400.
  const Rect now = d->WindowRect();
  const SignHeightWizardRect& r = SignHeightWizardPlace;
  // The remembered place; never smaller than the texts need.
  d->MoveResize({r.left, r.top, std::max(r.width, now.width), std::max(r.height, now.height)});
  return 0;
}

int CloseSignHeightWizard() {
  if (!g_sign_height_wizard_wizard) {
    // Calling this with no wizard is allowed and still resets the open flag.
    MeasureWizards.signHeightOpen = 0;
    return 0;
  }
  Dialog* d = g_sign_height_wizard_wizard;
  // Restored first, so that the place remembered is that of the normal window, not of a minimised
  // or maximised one.
  d->ShowNormal();
  const Rect r = d->WindowRect();
  SignHeightWizardPlace = {r.left, r.top, r.width, r.height};
  // Cleared before DestroyDialog, so a call arriving during the destruction finds no wizard and
  // can't destroy it twice.
  g_sign_height_wizard_wizard = nullptr;
  MeasureWizards.signHeightOpen = 0;
  MeasureWizards.signHeightStep = 0;
  DestroyDialog(d);
  return 0;
}

// --- The result box.

Dialog* SignHeightResultBox() { return g_resultBox; }

bool RoadwayImageSignHeightDlgProc(Dialog& dlg, DlgMsg msg, int, int) {
  if (msg == DlgMsg::Close) {
    DestroySignHeightResultBox();
    return true;
  }
  if (msg == DlgMsg::Destroy && g_resultBox == &dlg) g_resultBox = nullptr;
  return false;
}

void ShowSignHeightResultBox(int x, int y, const std::string& text) {
  // The box is created once and then reused: later measurements only change its text and move it.
  if (!g_resultBox) {
    g_resultBox = CreateModelessDialog(MainWindowHandle, RoadwayImageSignHeightTemplate(), RoadwayImageSignHeightDlgProc);
    if (!g_resultBox) return;
    if (QWidget* w = g_resultBox->Window()) {
      // A borderless popup over the picture.
      w->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
      // Changing the window flags hides a Qt widget, so it has to be shown again.
      w->show();
    }
  }
  g_resultBox->SetText(kResultText, text);
  const Rect box = g_resultBox->WindowRect();
  QWidget* client = ImageClient();
  if (!client) return;
  const QPoint at = client->mapToGlobal(QPoint(x, y));
  const int clientRight = client->mapToGlobal(QPoint(client->width(), 0)).x();
  int left = at.x();
  // A box that would pass the picture's right edge goes left of the point with a 10 pixel gap.
  // With the edge at 1000, the point at 900 and a width of 150, 1050 is too far, so left becomes
  // 740 and the box ends at 890.
  if (left + box.width > clientRight) left = at.x() - 10 - box.width;
  // The box stands above the point, its bottom edge level with it.
  g_resultBox->Move(left, at.y() - box.height);
}

bool DestroySignHeightResultBox() {
  if (!g_resultBox) return false;
  Dialog* d = g_resultBox;
  g_resultBox = nullptr;
  DestroyDialog(d);
  return true;
}

// --- The overlay.

int DrawSignHeightCalibrations(int mode) {
  QImage* img = ImageWindowImage();
  if (!img) return 0;
  // Mode is handed on as selectedOnly: 0 draws every usable calibration, 1 only the selected one.
  const std::vector<SignHeightOverlayLine> lines =
      SignHeightOverlay(mode, ImageWindowClientWidth(), ImageWindowClientHeight());
  if (lines.empty()) return 0;
  {
    // Indexed by the overlay's colour number, so the order blue, green, red must stay.
    static const QColor kColours[3] = {QColor(0, 0, 255), QColor(0, 255, 0), QColor(255, 0, 0)};
    // The inner block ends the painter before the image is presented, so the drawing is complete
    // by then.
    QPainter p(img);
    for (const SignHeightOverlayLine& l : lines) {
      // Pen width 0 is Qt's cosmetic pen, one pixel wide.
      p.setPen(QPen(kColours[std::clamp(l.colour, 0, 2)], 0, l.dashed ? Qt::DashLine : Qt::SolidLine));
      p.drawLine(l.x1, l.y1, l.x2, l.y2);
    }
  }
  PresentImageWindow();
  return 0;
}

// --- What the image window's clicks call.

int ShowSignHeight(int x, int y) {
  // The line runs from the stored press point to (x, y), and the calibration's pixels are scaled
  // to the client size read here.
  const int W = ImageWindowClientWidth(), H = ImageWindowClientHeight();
  const SignHeightPressValues& press = SignHeightPress;
  const SignHeightMeasurement m = MeasureSignHeight(CurrentSignHeightCalibration, press.x, press.y, x, y, W, H);
  // No usable calibration: nothing is measured and no box is shown.
  if (!m.measured) return 1;
  if (MeasureDrawing.drawLine) MeasureDrawing.drawLine(press.x, press.y, x, y);
  // Both stored lengths are in feet; a change to metres happens only in the text shown.
  SignHeightResult = m.feet;
  ImageMeasuredLengths.vertical = m.feet;
  ShowSignHeightResultBox(x, y, SignHeightText(m.feet));
  return 0;
}

// The row is ignored because lines are matched by column alone. Despite its name, column receives
// the part found: 1 far, 2 near.
int FindSignHeightReferenceAt(int x, int, int& index, int& column) {
  return FindSignHeightCalibrationLineAt(x, ImageWindowClientWidth(), index, column);
}

// Press and release coordinates alternate in the arguments, x pair first, so they are easy to swap
// by mistake.
int SelectSignHeightByClick(int pressX, int x, int pressY, int y) {
  return SelectSignHeightCalibrationAt(pressX, x, pressY, y, ImageWindowClientWidth());
}

int DeleteSignHeightNearPointer(int x) { return DeleteSignHeightCalibrationAt(x, ImageWindowClientWidth()); }

// --- The main window's commands.

bool SignHeightCommand(int id) {
  // True means the id belongs to this group, even when the command itself was refused or failed.
  switch (id) {
    case 40029: OpenSignHeightWizard(); return true;
    case 40030:
      if (SignHeightCount > 0) SaveSignHeightCalibrationsDialog(MainWindowHandle);
      else SignHeightWizardSay("ERROR. Nothing to save");
      return true;
    case 40031: OpenSignHeightConfigDialog(MainWindowHandle); return true;
    // The 1 empties the table without marking it as changed.
    case 40346: ResetSignHeightCalibrations(1); return true;
    default: return false;
  }
}

}  // namespace kv
