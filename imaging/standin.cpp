// Stands in for the renderers not built yet (line scan, rear view, zoom,
// colour correction): nothing is drawn.
#include "imaging/services.h"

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

namespace kv {

int32_t RoadwayCorrectionOpen = 0;
std::array<std::string, 3> RoadwayCorrectedPath;
int ApplyRoadwayColorCorrection(int, const std::string&, int, const std::string&, int, const std::string&, int,
                                const std::string&) {
  return 0;
}
int RenderRearViewImage(int32_t) { return 0; }

}  // namespace kv

namespace kv {

int RenderCameraImagesZoomed(int32_t, int32_t, int32_t, int32_t, int32_t, int) { return 0; }

}  // namespace kv
