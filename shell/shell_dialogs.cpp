/*
 * Builds the layouts of two small dialogs and handles their messages. Each template is a
 * function-local static, built at the first call and shared by later ones. The dialog procedures
 * set up the controls at Init, put the user's answer into globals, and end with 1 for OK or 2 for
 * Cancel. Their bool result tells whether the message was handled.
 */
#include "shell/shell_dialogs.h"

#include "shell/hooks.h"

#include "platform/text.h"

namespace kv {

std::array<std::string, 8> FunctionKeyNames;
std::array<int32_t, 3> ImageShiftSaveFlags{0, 0, 0};
int32_t DialogCancelFlag = 0;
int32_t LinescanCalibrationChoice = 1;

const DialogTemplate& EnterFkNamesTemplate() {
  static const DialogTemplate t = [] {
    DialogTemplate d{"ID_ENTER_FK_NAMES", "Event Key Names", 200, 140, {}};
    // Row k sits 14 units below the one before, and its edit field has id 2425 + k: key 3 (k = 2)
    // is control 2427 at y 34. The dialog procedure relies on the same ids.
    for (int k = 0; k < 8; ++k) {
      d.controls.push_back({Ctl::Static, -1, Format("Key %d", k + 1), 8, 8 + k * 14, 30, 10});
      d.controls.push_back({Ctl::Edit, 2425 + k, "", 40, 6 + k * 14, 152, 12});
    }
    d.controls.push_back({Ctl::DefaultButton, 1, "OK", 50, 120, 40, 14});
    d.controls.push_back({Ctl::Button, 2, "Cancel", 110, 120, 40, 14});
    return d;
  }();
  return t;
}

bool EnterFkNamesDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init:
      // A stored single blank stands for an empty name, so it is shown as an empty field.
      for (int k = 0; k < 8; ++k)
        dlg.SetText(2425 + k, FunctionKeyNames[size_t(k)] == " " ? std::string() : FunctionKeyNames[size_t(k)]);
      return true;
    case DlgMsg::Command:
      if (id == 1) {
        // The names change only on OK; Cancel leaves the array as it was.
        for (int k = 0; k < 8; ++k) FunctionKeyNames[size_t(k)] = dlg.GetText(2425 + k, kFunctionKeyNameLimit);
        dlg.End(1);
        return true;
      }
      if (id == 2) {
        dlg.End(2);
        return true;
      }
      return false;
    default:
      return false;
  }
}

const DialogTemplate& EnterCalibrationLinescanTemplate() {
  static const DialogTemplate t{
      "ID_ENTER_CALIBRATION_LINESCAN", "Use Linescan Images or Not", 290, 62,
      {
          {Ctl::Radio, 2742, "Using Linescan Images ", 4, 8, 285, 12, true},
          {Ctl::Radio, 2743, "No Linescan Images. Calibration points have been measured on the road", 4, 22, 285,
           12},
          {Ctl::DefaultButton, 1, "OK", 90, 42, 44, 14},
          {Ctl::Button, 2, "Cancel", 156, 42, 44, 14},
      }};
  return t;
}

bool EnterCalibrationLinescanDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init: {
      // Each opening starts again at 1, whatever was chosen last time.
      LinescanCalibrationChoice = 1;
      dlg.SetCheck(2743, true);
      dlg.SetCheck(2742, false);
      Rect main = WindowRectOf(MainWindowHandle);
      dlg.Move(main.left + 50, main.top + 50);
      return true;
    }
    case DlgMsg::Command:
      switch (id) {
        case 2742:
          // The choice and both radio marks are set together here, so that the global matches what
          // is shown.
          LinescanCalibrationChoice = 0;
          dlg.SetCheck(2742, true);
          dlg.SetCheck(2743, false);
          return true;
        case 2743:
          LinescanCalibrationChoice = 1;
          dlg.SetCheck(2743, true);
          dlg.SetCheck(2742, false);
          return true;
        case 1:
          dlg.End(1);
          return true;
        case 2:
          // The cancel is recorded in the choice itself, replacing a radio button clicked before.
          LinescanCalibrationChoice = 2;
          dlg.End(2);
          return true;
        default:
          return false;
      }
    default:
      return false;
  }
}

}  // namespace kv
