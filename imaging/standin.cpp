// Stands in for image rendering until it is built: nothing is drawn.
#include "imaging/services.h"

namespace kv {

int RenderCameraImages(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }

}  // namespace kv

namespace kv {

int32_t LinescanQuickDrawn = 0;
int RenderLinescanImage(int32_t, int) { return 0; }
int RenderLinescanOppositeImage(int32_t, double, int) { return 0; }

}  // namespace kv

namespace kv {

int RedrawLinescanImage() { return 0; }

}  // namespace kv

namespace kv {

int32_t LinescanThumbnailFirst = 0;
int32_t ExactImageShown = 0;
int SwitchOffCorrectionSaving() { return 0; }

}  // namespace kv
