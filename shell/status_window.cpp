/*
 * Keeps one modeless progress window, made on demand and reused by later lines. ShowProgress opens
 * it if needed, sets the text and paints it; CloseProgress or the user's closing destroys it.
 * StatusWindow and StatusWindowOpen must change together, because the flag alone decides whether
 * the pointer is used.
 */
#include "shell/status_window.h"

#include "shell/hooks.h"
#include "shell/progress_hold.h"

#include <QApplication>

namespace kv {

Dialog* StatusWindow = nullptr;
int32_t StatusWindowOpen = 0;
int32_t CancelRequested = 0;
int32_t ProgressHeld = 0;

const DialogTemplate& StatusTemplate() {
  static const DialogTemplate t{"ID_STATUS", "", 235, 27,
                                {
                                    {Ctl::Static, 1490, "", 0, 3, 234, 9},
                                    {Ctl::Static, 1644, "", 0, 15, 160, 9},
                                }};
  return t;
}

bool StatusDlgProc(Dialog& dlg, DlgMsg msg, int, int) {
  switch (msg) {
    case DlgMsg::Init:
      dlg.SetText(1490, "  ");
      return true;
    case DlgMsg::Close:
      // Clearing pointer and flag makes the next ShowProgress create a new window instead of
      // writing to the destroyed one.
      DestroyDialog(&dlg);
      StatusWindow = nullptr;
      StatusWindowOpen = 0;
      return true;
    default:
      return false;
  }
}

namespace {
// Tools without a window system (the sample generator) write no progress.
bool HaveWindows() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

void EnsureOpen() {
  if (StatusWindowOpen == 0) {
    StatusWindow = CreateModelessDialog(MainWindowHandle, StatusTemplate(), StatusDlgProc);
    StatusWindowOpen = 1;
  }
}
}  // namespace

void ShowProgress(std::string_view line) {
  if (!HaveWindows()) return;
  EnsureOpen();
  StatusWindow->SetText(1490, line);
  // Painted at once, since a busy job may not return to the event loop to have it drawn.
  StatusWindow->PaintNow();
}

void ShowProgress(std::string_view line, std::string_view line2) {
  if (!HaveWindows()) return;
  EnsureOpen();
  StatusWindow->SetText(1490, line);
  StatusWindow->SetText(1644, line2);
  StatusWindow->PaintNow();
}

void CloseProgress() {
  // While ProgressHeld is 1 the window stays open, and a later call has to close it.
  if (StatusWindowOpen == 1 && ProgressHeld != 1) {
    DestroyDialog(StatusWindow);
    StatusWindow = nullptr;
    StatusWindowOpen = 0;
  }
}

}  // namespace kv
