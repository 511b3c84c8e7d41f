// Stands in for the image export and quality tools until they are built.
#include "imagetools/services.h"

namespace kv {

int ImageCheckStep() { return 0; }

}  // namespace kv

namespace kv {

int ImageCheckStop = 0;

}  // namespace kv

namespace kv {

int RunDatabaseLoadHook() { return 0; }

}  // namespace kv

namespace kv {


}  // namespace kv

