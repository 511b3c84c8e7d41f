// Sensor processing: what the rest of the program calls.
#pragma once

namespace kv {

// One tick of timer 8: processes the next raw file; 1 when every set is done.
int ProcessNextRawFile();

}  // namespace kv
