// What a sensor report holds and how it is laid out: the report settings
// (kept in the options file with the other report settings), their dialog
// ID_SENSOR_REPORTS, and the sensor report print configuration (".cf9"),
// which keeps the line and page layout: the export line options, the
// printer page layout, the marked fields and every column width.
#pragma once

#include "platform/dialog.h"
#include "platform/window.h"
#include "reports/settings.h"

#include <array>
#include <cstdint>
#include <string>

namespace kv {

// The report's choices, named over the values the options file keeps.
struct SensorReportSelectionSet {
  int32_t& iriLwp;
  int32_t& iriRwp;
  int32_t& hri;
  int32_t& rutLwp;
  int32_t& rutRwp;
  int32_t& rutCen;
  int32_t& texLwp;
  int32_t& texRwp;
  int32_t& texCen;
  int32_t& faulting;
  int32_t& rqiLwp;
  int32_t& rqiRwp;
  int32_t& iriLwpMetric;
  int32_t& iriRwpMetric;
  int32_t& hriMetric;
  int32_t& rutLwpMetric;
  int32_t& rutRwpMetric;
  int32_t& rutCenMetric;
  int32_t& texLwpMetric;
  int32_t& texRwpMetric;
  int32_t& texCenMetric;
  int32_t& faultingMetric;
  // Minimum, maximum, standard deviation, average, %Low/Med/High per
  // variable (faulting has no average).
  int32_t& iriMin;
  int32_t& iriMax;
  int32_t& iriStd;
  int32_t& iriAverage;
  int32_t& iriPercent;
  int32_t& rutMin;
  int32_t& rutMax;
  int32_t& rutStd;
  int32_t& rutAverage;
  int32_t& rutPercent;
  int32_t& texMin;
  int32_t& texMax;
  int32_t& texStd;
  int32_t& texAverage;
  int32_t& texPercent;
  int32_t& fauMin;
  int32_t& fauMax;
  int32_t& fauStd;
  int32_t& fauPercent;
  int32_t& rqiMin;
  int32_t& rqiMax;
  int32_t& rqiStd;
  int32_t& rqiAverage;
  int32_t& rqiPercent;
  int32_t& gyroscope;
  double& intervalFeet;  // never below 15 after the dialog
  int32_t& normalize;
  int32_t& referencePosts;  // the milepoints of "FRfPost"/"TRfPost"
  int32_t& distancePosts;   // the milepoints of "FDiPost"/"TDiPost"
  int32_t& distanceInFeet;  // distance posts as feet (metres) from the record's start
  int32_t& images;          // set and time codes
  int32_t& gps;
  int32_t& statePlane;
  int32_t& averageSpeed;
  int32_t& stops;
  int32_t& macrotexture;
  int32_t& macrotextureMin;
  int32_t& macrotextureMax;
};
extern const SensorReportSelectionSet SensorReportSelection;

// Band bound i (0..29) of ReportSeverityBands: six per variable (IRI, rut,
// texture, faulting, RQI), Low from, Low to, Medium from, Medium to, High
// from, High to, in the stored units.
double& ReportSeverityBand(int i);

// The report's variables: the twelve channels, the gyroscope and the
// macrotexture.
int CountSensorReportVariables();

// The dialog "Print Sensor Report". Both OK and Cancel store what the
// controls hold; Cancel also sets SensorReportsCancelled, which stops the
// command that opened it.
const DialogTemplate& SensorReportsTemplate();  // ID_SENSOR_REPORTS
bool SensorReportsDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
extern int32_t SensorReportsCancelled;
// Runs ID_SENSOR_REPORTS over owner; returns SensorReportsCancelled.
int32_t RunSensorReportsDialog(WindowHandle owner);

// The print configuration: the keyword "printcfgsens" and 2016 values,
// each followed by one blank.
inline constexpr const char* kSensorPrintConfigKeyword = "printcfgsens";
// Writes the file through a safe save; nothing when it cannot be created.
int SaveSensorPrintConfig(const std::string& path);
// Reads the file; another first token shows "Invalid Print Configuration
// File" and changes nothing; a file that ends early keeps the later values.
int LoadSensorPrintConfig(const std::string& path);

}  // namespace kv
