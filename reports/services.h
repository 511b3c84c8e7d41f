// Sensor reports and severity: what the rest of the program calls.
//
// What the folder holds, in detail:
// the curvature reports from the gyro data (`curvature.h`: stretches, the
// turning-run scan, the horizontal and vertical candidates and work files, the
// joining of pieces, both reports and commands 40245/40246); the sensor raw-file
// configuration (.c10, `raw_file_config`), the van program's configuration
// reader (`van_program_config`: one table of position runs and kinds), the
// crew's top data and oil-change log with their drive-C files and the head of
// the day report (`top_data`, dialog ID_ENTER_TOP_DATA); the severity analysis
// (`severity`: the window mean, the Low/Medium/High runs of a record and its
// shares; `severity_run`: the run on timer 10, as many records per tick as fit
// in about 25 ms, with set selection, channel loading and the timer through
// the replaceable `SeverityRunCalls`, and the dialog ID_SENSOR_REPORTS_SEVE;
// `severity_window`: the Sensor Severity window's layout, selection, sort,
// Mark Records and the .c12 file as plain logic on a `ListSurface`,
// `severity_window_qt.cpp` the Qt window `SensoWClass`; `severity_export`: the
// window's printed report of its lines with the totals and the "noiri.tmp"
// transfer to the No-IRI table); the outside-limits check of the database
// analysis (`outside_limits`: the findings of the marked records in
// "c:\sensor.tmp", printed and deleted); the sensor report: its settings over
// the options values with dialog ID_SENSOR_REPORTS and the print configuration
// ".cf9" (`sensor_report_settings`), the statistics of one interval as a plain
// function over a channel and lookups passed in, finding an interval's samples
// by bisection when the images rise (`sensor_report_stats`), the title line
// and rows (`sensor_report_rows.cpp`) and the run that timer 9 steps, as many
// intervals per tick as fit in about 25 ms (`sensor_report_run`); the
// data-collection day report (`day_report`: the van's day log parsed into
// productivity, sets and databases as plain functions, the section texts, the
// date dialog ID_ENTER_DATE and command 40260 `CreateDayReport`; names from
// the log that could reach outside their folder are refused with a report
// line); the re-survey check of a day's databases for the day report and the
// sets whose image-distance data is missing or short (`resurvey_check`:
// `RunResurveyCheck` computes into scratch index files of its own, so a set's
// processed files survive; command 40261 `ReportMissingImagedis`); the custom
// reports of command 40291 (`custom_reports.h`: the custom
// sensor report over the 1 ft index files in its own four channels
// `CustomSensorChannels`, `custom_sensor_report.cpp`, with the command; the
// custom faulting report over the fault files in channel slots 0 to 2 and the
// custom raw sensor report over the set's raw files read field by field,
// `custom_fault_raw_reports.cpp`; the three share one frame of file, head
// line, record loop and commit, `WriteCustomReport`; no menu item sends 40291,
// and the agency profile with `CustomSensorReportVariant` chooses the variant)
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
// The print file of the printed report that runs (or ran last): a scratch
// file of its own beside "export.tmp" in the data folder; empty when none.
const std::string& SensorReportPrintFile();
// Removes that print file once the report is printed.
void EndSensorReportPrint();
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

// The horizontal and vertical curvature reports (commands 40245, 40246).
namespace kv {
// Keep the position, run the report when the build switch allows it, and
// go back.
int HorizontalCurvatureCommand();
int VerticalCurvatureCommand();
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
