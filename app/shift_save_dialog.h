// The cameras whose shifted images are saved (ID_ENTER_IMAGE_SAVE_SHIFTED):
// sets ImageShiftSaveFlags, and clears the shift of a camera left unticked.
#pragma once

#include "platform/dialog.h"

namespace kv {

const DialogTemplate& EnterImageSaveShiftedTemplate();
bool EnterImageSaveShiftedDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);

}  // namespace kv
