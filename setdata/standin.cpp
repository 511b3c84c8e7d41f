// Stands in for the parts of set data that are not built yet: the camera
// image logs, the image display driver and the position status panel.
#include "setdata/services.h"

namespace kv {

int32_t CurrentImage = 0;

int UpdatePositionStatus(Dialog*) { return 0; }
int ResetTripCounter(int) { return 0; }

int LoadImageLogs(int32_t, int) { return 0; }
int DisplayImagesAtImage(int32_t, int, int32_t, int) { return 1; }

}  // namespace kv
