// The main window's commands of the Distress menu.
#pragma once

namespace kv {

// Carries out a distress command; false when the id is not one of them.
bool DistressCommand(int id);

}  // namespace kv
