// Sign inventory: what the rest of the program calls.
#pragma once

namespace kv {

// The step of timer 32: closes the sign item set-up dialog.
int CloseSignsEditDialog();

}  // namespace kv
