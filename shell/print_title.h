// The title of the print to come.
#pragma once

#include "platform/window.h"

namespace kv {

// Whether the title in PrinterData was given for the print to come (by a
// print configuration file); a print job that used it clears it, so that
// the next print does not take the title of the one before.
extern bool PrintTitleChosen;
// The title of a print that has none of its own: the one chosen for it, or
// else the caption of the window it prints from.
void TakeWindowPrintTitle(WindowHandle owner);

}  // namespace kv
