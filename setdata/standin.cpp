// Stands in for the set-data subsystem until it is built: no set data, so
// nothing to show or count, and every lookup finds nothing.
#include "setdata/services.h"

namespace kv {

int32_t CurrentSet = 0;
int32_t CurrentImage = 0;

int UpdatePositionStatus(Dialog*) { return 0; }
int ResetTripCounter(int) { return 0; }

std::vector<ImageDistanceEntry> ImageDistanceTable(ImageDistanceCapacity);
int32_t ImageDistanceCount = 0;
SetLookupResultValues SetLookupResults;

int DistanceBetweenImages(int32_t, int32_t) { return 1; }
int FindImageAtOffset(int32_t, int32_t) { return 1; }

}  // namespace kv

namespace kv {

int LoadImageDistanceData(int32_t) { return 1; }
int LoadGpsData(int32_t) { return 0; }
int LoadVehicleSpeed(int32_t) { return 0; }
int LoadGpsDop(int32_t) { return 0; }
int LoadGyroData(int32_t) { return 0; }
int LoadImageLogs(int32_t, int) { return 0; }
int LoadStatusIriLwp(int32_t) { return 0; }
int LoadStatusIriRwp(int32_t) { return 0; }
int LoadStatusFaultLwp(int32_t) { return 0; }
int LoadStatusFaultRwp(int32_t) { return 0; }
int LoadStatusTexture(int32_t) { return 0; }
int DisplayImagesAtImage(int32_t, int, int32_t, int) { return 1; }
int FillRecordGpsPositions(int32_t, int32_t) { return 0; }

}  // namespace kv
