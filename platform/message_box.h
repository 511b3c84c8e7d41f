// Message boxes. Texts are the program's 8-bit (Windows-1252) bytes.
#pragma once

#include "platform/window.h"

#include <functional>
#include <string_view>

namespace kv {

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgIcon { None, Information, Exclamation, Question, Error };

// Shows a modal message box over owner (or over no window) and returns the
// id of the button pressed (kIdOk, kIdCancel, kIdYes, kIdNo, kIdRetry).
// Unattended, the box writes "MESSAGE caption|text" to standard error and
// takes the next ANSWER line of the script, or its first button when the
// script has no answer at its head.
int ShowMessage(WindowHandle owner, std::string_view text, std::string_view caption = "",
                MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None);
// Where the text of a box shown unattended goes besides standard error (the
// batch log of a batch run); nowhere else when not set.
void SetUnattendedMessageLog(std::function<void(std::string_view text)> log);

// The platform's default sound (also where a tone of a given pitch and
// length was asked for: Qt has no tone call).
void Beep();
// How many beeps were asked for since the program started (for tests).
int BeepRequests();

}  // namespace kv
