// The image GPS files (command 40336): this edition does not write them;
// its switch keeps the command greyed and the call does nothing.
#include "maps/services.h"

namespace kv {

int WriteImageGpsFiles() { return 0; }

}  // namespace kv
