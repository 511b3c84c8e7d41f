/*
 * Asks which of three cameras get their shifted images saved. Opening the dialog clears the flags
 * and ticks, OK turns each tick and its shift into a flag, and Cancel sets DialogCancelFlag for
 * the caller to read.
 */
#include "app/shift_save_dialog.h"

#include "shell/shell_dialogs.h"
#include "viewer/services.h"

namespace kv {

const DialogTemplate& EnterImageSaveShiftedTemplate() {
  static const DialogTemplate t{"ID_ENTER_IMAGE_SAVE_SHIFTED", "Save Shifted Images", 170, 80,
                                {
                                    {Ctl::CheckBox, 2586, "Camera 1, front perspective", 10, 8, 150, 12},
                                    {Ctl::CheckBox, 2587, "Camera 2, right shoulder", 10, 22, 150, 12},
                                    {Ctl::CheckBox, 2585, "Camera 5, left shoulder", 10, 36, 150, 12},
                                    {Ctl::DefaultButton, 1, "OK", 34, 58, 40, 14},
                                    {Ctl::Button, 2, "Cancel", 96, 58, 40, 14},
                                }};
  return t;
}

bool EnterImageSaveShiftedDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init:
      DialogCancelFlag = 0;
      // Cleared on opening, so after Cancel all three flags are 0 while the shifts keep their
      // values.
      ImageShiftSaveFlags = {0, 0, 0};
      dlg.SetCheck(2585, false);
      dlg.SetCheck(2586, false);
      dlg.SetCheck(2587, false);
      return true;
    case DlgMsg::Command:
      if (id == 1) {
        // Camera 1 (box 2586), camera 2 (2587), camera 5 (2585).
        struct Camera { int box; double* shift; int32_t* flag; };
        // The flag slot is not the camera number: camera 5 uses slot 2.
        Camera cameras[3] = {{2586, &ImageShiftFraction, &ImageShiftSaveFlags[0]},
                             {2587, &ImageShiftFraction2, &ImageShiftSaveFlags[1]},
                             {2585, &ImageShiftFraction5, &ImageShiftSaveFlags[2]}};
        // A ticked camera with shift 0.25 gets flag 1, but with shift 0.0 it gets 0, as there is
        // nothing to shift. An unticked one loses its shift as well.
        for (Camera& c : cameras) {
          if (dlg.IsChecked(c.box)) {
            *c.flag = *c.shift == 0.0 ? 0 : 1;
          } else {
            *c.flag = 0;
            *c.shift = 0.0;
          }
        }
        dlg.End(1);
        return true;
      }
      if (id == 2) {
        DialogCancelFlag = 1;
        dlg.End(2);
        return true;
      }
      return false;
    default:
      return false;
  }
}

}  // namespace kv
