// The main window's commands of the Distress menu.
#pragma once

namespace kv {

// Carries out a distress command; false when the id is not one of them.
bool DistressCommand(int id);
// The start of rating (40047): the operator, the pending saves, the
// distress database window on the current set and the input window.
int DistressInputCommand();
// The distress print configuration from the data folder, once in a run.
void LoadDistressPrintConfigOnce();

}  // namespace kv
