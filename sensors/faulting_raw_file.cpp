// The faulting text file per record from the raw files (command 40352): a
// job of the survey machines that this edition does not build; its switch
// keeps the command greyed and the call does nothing.
#include "sensors/services.h"

namespace kv {

int CreateFaultingRawFile() { return 0; }

}  // namespace kv
