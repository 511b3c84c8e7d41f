// Stands in for the jobs of GPS and maps that are not built yet.
#include "maps/map_jobs.h"
#include "maps/services.h"

namespace kv {

int BlinkSelectedGpsPoint() { return 0; }
int BlinkSelected360Point() { return 0; }
int MapSignRecordsStep() { return 0; }

}  // namespace kv

namespace kv {

int MapJobStop = 0;

}  // namespace kv

namespace kv {

int MapSeverityLines() { return 0; }

}  // namespace kv

namespace kv {

int MapHorizontalCurvatureReport() { return 0; }
int MapVerticalCurvatureReport() { return 0; }

}  // namespace kv

namespace kv {

int32_t Map360PointsShown = 0;
int32_t Map360Record = -1;
int Map360PointsOfRecord() { return 0; }

}  // namespace kv

namespace kv {

int RemoveGpsPointsFromMap() { return 0; }
int32_t GpsPointsOnMap = 0;
int Toggle360PointsOnMap() { return 0; }
int RemoveHorizontalCurvatureOverlay() { return 0; }
int RemoveVerticalCurvatureOverlay() { return 0; }

}  // namespace kv
