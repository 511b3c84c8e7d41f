// Display-set stepping (command 40263): the camera pictures of a set shown
// one after another on timer 15, from a start image by an image step, until
// Escape or the end of a log. The set, its folder, the start image and the
// step are the display-set settings (ViewerOptions.displaySet...), the pace
// DisplaySetStepInterval (the main list's "+" and "-" keys change it).
#pragma once

#include "platform/dialog.h"

#include <cstdint>

namespace kv {

inline constexpr int kDisplaySetTimer = 15;
// ID_ENTER_DISPLAY_SET: the set (2731), the folder that holds the set's
// folder (2736; empty: the data folder), the start image (2737) and the step
// (2738, at least 1).
const DialogTemplate& EnterDisplaySetTemplate();
bool EnterDisplaySetDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
extern int32_t DisplaySetEntryCancelled;  // 1 after Cancel

// Asks for the display set, loads its camera logs from the folder named and
// starts timer 15: 0 started, 1 cancelled or no timer.
int EnterDisplaySet();
// The images shown since the stepping started.
extern int32_t DisplaySetImagesShown;

}  // namespace kv
