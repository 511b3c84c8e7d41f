// Sensor reports and severity: what the rest of the program calls.
#pragma once

namespace kv {

// One tick of timer 9 for a running sensor report; 1 when the report is finished.
int SensorReportStep();
// One tick of timer 10 for a running severity analysis; 1 when it is finished.
int SensorSeverityStep();

}  // namespace kv
