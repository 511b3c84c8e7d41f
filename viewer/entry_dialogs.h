// The small entry dialogs of the viewer: ID_ENTER_FEET, through which the
// whole program asks for a number or a short text; the time-code find
// ID_ENTER_VTR_FIND; and the video source's ID_IMAGE_SETTINGS.
#pragma once

#include "platform/dialog.h"

#include <cstdint>
#include <string>

namespace kv {

// ID_ENTER_FEET: the caller writes the prompt into EnterFeetLabel and the
// value shown into EnterFeetValue, runs the dialog and reads EnterFeetValue
// (-1 after Cancel). After OK EnterFeetLabel holds the typed text (at most
// 28 characters) and EnterFeetValue its number (0 when it is none).
extern double EnterFeetValue;
extern std::string EnterFeetLabel;
// The names the main window's commands know them by: the same values.
inline double& NumberEntryValue = EnterFeetValue;
inline std::string& NumberEntryPrompt = EnterFeetLabel;
inline constexpr int kEnterFeetTextLimit = 28;

const DialogTemplate& EnterFeetTemplate();
bool EnterFeetDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);

// ID_ENTER_VTR_FIND: opens on the current record's start image (CurrentImage
// without a record); OK with hours 0-2, minutes and seconds 0-59 and frames
// 0-29 leaves the image in VtrFindImage, anything else beeps and the dialog
// stays open; Cancel leaves image 0 and VtrFindCancelled 1.
extern int32_t VtrFindImage;
extern int32_t VtrFindCancelled;
const DialogTemplate& EnterVtrFindTemplate();
bool EnterVtrFindDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
// Command 40119 "Find Image": refused without a current set; shows the
// found image. 0 shown, 1 not.
int FindImageByTimeCode(WindowHandle owner);

// ID_IMAGE_SETTINGS: each button sends its code to SendVideoControlCommand.
const DialogTemplate& ImageSettingsTemplate();
bool ImageSettingsDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
// The code a button of ID_IMAGE_SETTINGS sends, -1 for other ids.
int ImageSettingsCode(int id);

}  // namespace kv
