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
