// The modeless position panel "Image / Location Data" (template
// "DisplayVideoTC" in this edition). Set data fills its fields.
#pragma once

#include "platform/dialog.h"
#include "platform/window.h"

#include <cstdint>

namespace kv {

extern Dialog* PositionStatusPanel;
extern int32_t PositionStatusPanelOpen;
// 1 shows milepoints as reference posts ("R.P."); command 2048 switches it.
// Saved with the settings: the number the panel shows (plus one) and its
// rectangle.
extern int32_t PositionPanelCounter;
extern Rect PositionPanelRect;

const DialogTemplate& DisplayVideoTcTemplate();
bool DisplayVideoTcDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);

}  // namespace kv
