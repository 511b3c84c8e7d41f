// Stands in for the graphs and profile views until they are built: the
// libraries open, and no graph has work to do.
#include "graphs/services.h"

namespace kv {

int AutoRotating360 = 0;
int Spin3DTransverseGraph() { return 0; }
int Auto360Rotate() { return 0; }

}  // namespace kv

namespace kv {

int Read3DCameraOptions(int32_t) { return 0; }
int32_t Camera3DLineCount = 0;

}  // namespace kv

namespace kv {

int ShowSurfaceImage3D(int, int, int) { return 0; }

}  // namespace kv
