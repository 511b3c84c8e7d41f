// ID_ENTER_SET: the set prompt of the image log rebuilds and of the PRFT
// index command. The caller writes the prompt into NumberEntryPrompt
// (viewer/entry_dialogs.h) and the set shown into RebuildSet, runs the
// dialog and tests DialogCancelled afterwards.
#pragma once

#include "platform/dialog.h"

#include <cstdint>

namespace kv {

// The cancel flag the set prompt shares with the command that opened it:
// cleared when the dialog opens, set on Cancel and when a number is refused.
extern int32_t DialogCancelled;
// The set the prompt shows and the rebuilds work on; it keeps its value
// from one command to the next.
extern int32_t RebuildSet;

inline constexpr int kEnterSetLabelId = 1288, kEnterSetFieldId = 1252;
inline constexpr int kEnterSetTextLimit = 28;

const DialogTemplate& EnterSetTemplate();
// OK reads the field as a decimal number: 1 to 999 becomes RebuildSet; any
// other number shows "ERROR: Invalid set number %d " and cancels. Every
// button closes the dialog.
bool EnterSetDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);

// The set of the current record, 0 without records: what the prompt offers.
int32_t CurrentRecordSet();

// Asks for a set over owner with the prompt "Enter Set Number:", the field
// showing shown: 0 with RebuildSet the set entered, 1 when cancelled.
int AskSetNumber(WindowHandle owner, int32_t shown);

}  // namespace kv
