// The image tools' operations that this edition keeps empty: the image
// check of timer 18, which nothing starts (its stop flag is still set by
// Escape), and the hook run after a database is opened, imported or
// created.
#include "imagetools/services.h"

namespace kv {

int ImageCheckStop = 0;

int ImageCheckStep() { return 0; }

int RunDatabaseLoadHook() { return 0; }

}  // namespace kv
