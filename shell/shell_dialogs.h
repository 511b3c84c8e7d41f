// Small dialogs of the main window's commands: the names of the eight event
// keys and the choice between the two ways of calibrating roadway images
// (the cameras whose shifted images are saved: app/shift_save_dialog). Each only sets
// globals; the command that opened it acts on them.
#pragma once

#include "platform/dialog.h"

#include <array>
#include <cstdint>
#include <string>

namespace kv {

// Names of the eight event (function) keys, at most 59 characters each.
// The options file stores an empty name as a single blank.
extern std::array<std::string, 8> FunctionKeyNames;
// 1 = save the shifted images of camera 1, 2 and 5.
extern std::array<int32_t, 3> ImageShiftSaveFlags;
extern int32_t DialogCancelFlag;
// 0 calibrate with line-scan images, 1 points measured on the road, 2 cancelled.
extern int32_t LinescanCalibrationChoice;

inline constexpr int kFunctionKeyNameLimit = 49;  // characters taken from a field

const DialogTemplate& EnterFkNamesTemplate();
const DialogTemplate& EnterCalibrationLinescanTemplate();

bool EnterFkNamesDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
bool EnterCalibrationLinescanDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);

}  // namespace kv
