// Stands in for sensor reports until they are built: every report is done.
#include "reports/services.h"

namespace kv {

int SensorSeverityStep() { return 1; }

}  // namespace kv

namespace kv {

int StartSensorSeverityAnalysis(int) { return 1; }
int ReadSensorWindowConfig(const std::string&) { return 0; }
int SensorWindowConfigLoaded = 0;

}  // namespace kv

namespace kv {

int WriteSensorWindowConfig(const std::string&) { return 0; }
int ReportCustomSensor() { return 0; }
int ReportCustomFaulting() { return 0; }
int ReportCustomRawSensor() { return 0; }

}  // namespace kv

namespace kv {
int ReportSensorOutsideLimits() { return 0; }
}  // namespace kv
