// Stands in for the sensor reports not built yet: every report is done.
#include "reports/services.h"

namespace kv {

int ReportCustomSensor() { return 0; }
int ReportCustomFaulting() { return 0; }
int ReportCustomRawSensor() { return 0; }

}  // namespace kv
