// Stands in for the graphs and profile views until they are built: the
// libraries open, and no graph has work to do.
#include "graphs/services.h"

namespace kv {

int AutoRotating360 = 0;

}  // namespace kv

namespace kv {


}  // namespace kv

namespace kv {


}  // namespace kv
