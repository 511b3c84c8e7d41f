// Event, sample, No-IRI and PCI tables: what the rest of the program calls.
#pragma once

namespace kv {

// The step of timer 12: creating the event-key table from raw data.
int FunctionKeyCreationStep();

}  // namespace kv
