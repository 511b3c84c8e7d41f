// Stands in for GPS and maps until they are built.
#include "maps/services.h"

namespace kv {

int OpenMapLibrary() { return 0; }
void CloseMapLibrary() {}
int MapRecordsStep() { return 0; }
int DeleteRecordsFromMapStep() { return 0; }
int BlinkSelectedGpsPoint() { return 0; }
int BlinkSelected360Point() { return 0; }
int MapSignRecordsStep() { return 0; }

}  // namespace kv

namespace kv {

int MapJobStop = 0;

}  // namespace kv

namespace kv {

int ReadMapObjectsFile(int32_t) { return 0; }
int ShowPositionOnMap(double, double, int) { return 0; }
int RedrawMapIfOpen() { return 0; }
int MapSeverityLines() { return 0; }
int CloseMapWindow() { return 0; }

}  // namespace kv

namespace kv {

int WritePrintConfigMap(const std::string&) { return 0; }
int ReadPrintConfigMap(const std::string&) { return 0; }
int AddShapeFileLayer(const std::string&, const std::string&, const std::string&) { return 0; }
int CreateShapeFileForRecords() { return 0; }
int MapHorizontalCurvatureReport() { return 0; }
int MapVerticalCurvatureReport() { return 0; }
int WriteGpsPointReport() { return 0; }

}  // namespace kv

namespace kv {

int32_t Map360PointsShown = 0;
int32_t Map360Record = -1;
int Map360PointsOfRecord() { return 0; }

}  // namespace kv
