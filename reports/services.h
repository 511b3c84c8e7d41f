// Sensor reports and severity: what the rest of the program calls.
#pragma once

namespace kv {

// One tick of timer 9 for a running sensor report; 1 when the report is finished.
int SensorReportStep();
// One tick of timer 10 for a running severity analysis; 1 when it is finished.
int SensorSeverityStep();

}  // namespace kv

#include <string>

namespace kv {

// The sensor report written to a file; in a batch it asks nothing and
// writes FileDialogPath. 1 when it did not start.
int SaveSensorReport();
// The sensor report printed (command 40107): 0 started, 1 not.
int PrintSensorReport();
// True while the sensor report that runs (or ran last) prints.
bool SensorReportPrinting();
// Makes the next report step find no record left (a batch passing over a
// report slot).
void PassSensorReportRecords();
// Mode 1 starts the severity analysis with the settings in memory: 0 when
// started, 1 when the settings select no channel.
int StartSensorSeverityAnalysis(int mode);
// Reads the sensor window configuration (first token "optionssenso").
int ReadSensorWindowConfig(const std::string& path);
// 1 once the sensor window configuration is loaded.
extern int SensorWindowConfigLoaded;

}  // namespace kv

// Configuration files and reports that the save and load dialogs name.
namespace kv {
int SaveSensorPrintConfig(const std::string& path);
int LoadSensorPrintConfig(const std::string& path);
int SaveSensorRawFileConfig(const std::string& path);
int LoadSensorRawFileConfig(const std::string& path);
int WriteSensorWindowConfig(const std::string& path);
// The custom sensor reports to CustomSensorReportPath.
int ReportCustomSensor();
int ReportCustomFaulting();
int ReportCustomRawSensor();
}  // namespace kv
// Their channels, LoadCustomSensorChannels and command 40291.
#include "reports/custom_reports.h"

// The database analysis step "Report Sensor Results Outside Expected Limits"
// over the marked records; the analysis command calls it only when that
// choice is set.
namespace kv {
int ReportSensorOutsideLimits();
}  // namespace kv

// The horizontal and vertical curvature reports (commands 40245, 40246) and
// the heading peaks of the gyro curve files.
namespace kv {
// Keep the position, run the report when the build switch allows it, and
// go back.
int HorizontalCurvatureCommand();
int VerticalCurvatureCommand();
// GyroCurve (the first result array of the gyro curves) = the peak of each
// excursion of GyroSmoothCurve beyond +-0.25 degree, 0 elsewhere; the 500 ft
// and the 1500 ft heading curve writers call them. Return 0.
int ExtractHeadingPeaks();
int ExtractHeadingPeaks1500();
}  // namespace kv

// The van program's configuration "Dunmark.cfg" (reports/van_program_config.h):
// 1 when the file cannot be opened, else 0; fills VanProgramConfig.
#include "reports/van_program_config.h"

// The severity analysis: classification, run and the Sensor Severity window.
#include "reports/severity.h"
#include "reports/severity_run.h"
#include "reports/severity_window.h"

// The data-collection day report of a van's day (command 40260).
#include "reports/day_report.h"
