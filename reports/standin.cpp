// Stands in for sensor reports until they are built: every report is done.
#include "reports/services.h"

namespace kv {

int SensorReportStep() { return 1; }
int SensorSeverityStep() { return 1; }

}  // namespace kv
