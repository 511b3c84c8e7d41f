// The one progress window that long jobs write into.
//
// A job writes each progress line through ShowProgress, which opens the
// window when it is not open (so a window the user closed by hand comes
// back with the next line), and closes it with CloseProgress at its end.
// Closing the window does not stop the job: Escape in the main window does.
#pragma once

#include "platform/dialog.h"

#include <cstdint>
#include <string_view>

namespace kv {

extern Dialog* StatusWindow;
extern int32_t StatusWindowOpen;

const DialogTemplate& StatusTemplate();  // ID_STATUS
bool StatusDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);

// Writes the progress line (control 1490) and, when given, the second line (1644).
void ShowProgress(std::string_view line);
void ShowProgress(std::string_view line, std::string_view line2);
// The end of a job: closes the window when it is open.
void CloseProgress();

}  // namespace kv
