// The operator number of new distress records (ID_DISTRESS_OPERATOR) and
// the overlay options with the wheel-path lines and the two line-scan
// stepping filters (ID_DISTRESS_BOX_OPTIONS).
#pragma once

#include "platform/dialog.h"

#include <cstdint>

namespace kv {

// 1 when ID_DISTRESS_OPERATOR was cancelled or refused its number.
extern int32_t OperatorDialogCancelled;
// 1 when ID_DISTRESS_BOX_OPTIONS was cancelled or refused an operator number.
extern int32_t BoxOptionsCancelled;

const DialogTemplate& DistressOperatorTemplate();
bool DistressOperatorDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);

const DialogTemplate& DistressBoxOptionsTemplate();
bool DistressBoxOptionsDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
// Sets the dialog's radio buttons from the options.
void RefreshBoxOptions(Dialog& dlg);

// Shows each dialog modally over owner.
int ShowDistressOperatorDialog(WindowHandle owner);
int ShowDistressBoxOptionsDialog(WindowHandle owner);

}  // namespace kv
