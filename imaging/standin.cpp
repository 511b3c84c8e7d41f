// Stands in for the renderers not built yet (zoom, colour correction):
// nothing is drawn.
#include "imaging/services.h"

namespace kv {

int32_t LinescanQuickDrawn = 0;

}  // namespace kv

namespace kv {

int RenderCameraImagesZoomed(int32_t, int32_t, int32_t, int32_t, int32_t, int) { return 0; }

}  // namespace kv
