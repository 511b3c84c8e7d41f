// The location server window "KorvaneII Server": the last location request
// in five fields, shown or hidden by its setting.
#pragma once

#include "platform/window.h"

#include <string>

namespace kv {

extern WindowHandle ServerWindowHandle;

// Creates the window and opens the server socket: 0 when both exist; 1 with
// "Can't create KorvaneII Server window".
int CreateServerWindow();
// Shows the window when it is hidden and hides it when shown, and keeps
// that in ServerWindowShown: 0, or 1 when there is no window (the setting
// still changes).
int ToggleServerWindow();
// Shows the request in the five fields (district and county "%d", milepoint
// "%.3lf", the direction letter).
void ShowServerWindowFields();
// Puts a text into the direction field.
void SetServerDirectionText(const std::string& text);
// The text of a field: 0 district, 1 county, 2 road, 3 milepoint, 4 direction.
std::string ServerWindowFieldText(int field);

}  // namespace kv
