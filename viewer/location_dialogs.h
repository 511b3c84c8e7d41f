// The location dialog of the control panel's Find button: cascading pick
// lists of the districts, counties, roads, directions and milepoint ranges
// of the loaded records, and the milepoint to show.
#pragma once

#include "platform/dialog.h"

#include <string>
#include <string_view>

namespace kv {

// The dialog DIGITIZE_ENTER_LOCATION1.
const DialogTemplate& EnterLocation1Template();
bool DigitizeEnterLocation1DlgProc(Dialog& dlg, DlgMsg msg, int id, int code);

// The pair of a range entry ("%8.3f-%8.3f  %8.3f-%8.3f    %c") that
// referencePosts names (1 the first pair, else the second), low end first;
// false when the entry is too short to hold it.
bool RangeEntryPair(std::string_view entry, int referencePosts, double& low, double& high);

// The county code of a county entry: the number before its first "-".
int CountyEntryCode(std::string_view entry);

}  // namespace kv
