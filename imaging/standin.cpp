// Stands in for image rendering until it is built: nothing is drawn.
#include "imaging/services.h"

namespace kv {

int RenderCameraImages(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }

}  // namespace kv
