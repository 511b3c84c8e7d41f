// The main window's commands of the GPS map: Create Map (40146) opens the
// map window with its zoom palette. The other map commands arrive with the
// jobs that carry them out.
#pragma once

namespace kv {

// Carries out one of these commands; false when the id is not one.
bool MapCommand(int id);

}  // namespace kv
