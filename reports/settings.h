// Settings of sensor reports and severity that the options file keeps between runs. Each value
// starts at its initial value (InitOptionSettings) and is restored from and
// saved to the options file; "value N" is its place in that file.
#pragma once

#include "platform/settings_types.h"

#include <array>
#include <cstdint>
#include <string>

namespace kv {

struct ReportSettings {
  SavedRect sensorSeverityWindowRect{};
  int32_t sensorSeverityWindowFirstVisibleColumn{};  // value 520: sensor severity window: first visible column
  int32_t sensorReportIRILWPMetric{};  // value 536: sensor report: "IRI LWP" in metric (0/1)
  int32_t sensorReportIRIRWPMetric{};  // value 537: sensor report: "IRI RWP" in metric (0/1)
  int32_t sensorReportRutLWPMetric{};  // value 538: sensor report: "Rut LWP" in metric (0/1)
  int32_t sensorReportRutRWPMetric{};  // value 539: sensor report: "Rut RWP" in metric (0/1)
  int32_t sensorReportRutCENMetric{};  // value 540: sensor report: "Rut CEN" in metric (0/1)
  int32_t sensorReportHRIMetric{};  // value 541: sensor report: "HRI" in metric (0/1)
  double sensorReportIntervalFeet{};  // value 566: sensor report interval in feet
  int32_t severityAnalysisIRIMetric{};  // value 567: severity analysis: IRI in metric (0/1)
  int32_t severityAnalysisRutMetric{};  // value 568: severity analysis: rut in metric (0/1)
  int32_t sensorReportTextureLWPMetric{};  // value 3633: sensor report: "Texture LWP" in metric (0/1)
  int32_t sensorReportTextureRWPMetric{};  // value 3634: sensor report: "Texture RWP" in metric (0/1)
  int32_t sensorReportTextureCENMetric{};  // value 3635: sensor report: "Texture CEN" in metric (0/1)
  int32_t sensorReportFaultingMetric{};  // value 3636: sensor report: "Faulting" in metric (0/1)
  int32_t severityAnalysisTextureMetric{};  // value 3637: severity analysis: texture in metric (0/1)
  int32_t severityAnalysisFaultingMetric{};  // value 3638: severity analysis: faulting in metric (0/1)
  int32_t severityAnalysisUpdateDB{};  // value 3651: severity analysis: "Update DB" (0/1)
  int32_t sensorReportNormalize{};  // value 3721: sensor report: "Normalize" (0/1)
  int32_t sensorReportUnchkUseMileDistanceChkUseMPRef{};  // value 3722: sensor report: "Unchk=Use Mile Distance/Chk=Use MP Ref." (0/1)
  int32_t severityAnalysisIntervalAverage{};  // value 3727: severity analysis: "Interval Average"
  int32_t sensorReportIncludeGPSLatLon{};  // value 3750: sensor report: "Include GPS Lat/Lon" (0/1)
  int32_t sensorReportIRIMinValue{};  // value 3757: sensor report: "IRI Min Value" (0/1)
  int32_t sensorReportIRIMaxValue{};  // value 3758: sensor report: "IRI Max Value" (0/1)
  int32_t sensorReportIRISTD{};  // value 3759: sensor report: "IRI STD" (0/1)
  int32_t sensorReportIRILowMedHigh{};  // value 3760: sensor report: "IRI %Low/Med/High" (0/1)
  int32_t sensorReportRutMinValue{};  // value 3761: sensor report: "Rut Min Value" (0/1)
  int32_t sensorReportRutMaxValue{};  // value 3762: sensor report: "Rut Max Value" (0/1)
  int32_t sensorReportRutSTD{};  // value 3763: sensor report: "Rut STD" (0/1)
  int32_t sensorReportRutLowMedHigh{};  // value 3764: sensor report: "Rut %Low/Med/High" (0/1)
  int32_t sensorReportTexMinValue{};  // value 3765: sensor report: "Tex Min Value" (0/1)
  int32_t sensorReportTexMaxValue{};  // value 3766: sensor report: "Tex Max Value" (0/1)
  int32_t sensorReportTexSTD{};  // value 3767: sensor report: "Tex STD" (0/1)
  int32_t sensorReportTexLowMedHigh{};  // value 3768: sensor report: "Tex %Low/Med/High" (0/1)
  int32_t sensorReportFauMinValue{};  // value 3769: sensor report: "Fau Min Value" (0/1)
  int32_t sensorReportFauMaxValue{};  // value 3770: sensor report: "Fau Max Value" (0/1)
  int32_t sensorReportFauSTD{};  // value 3771: sensor report: "Fau STD" (0/1)
  int32_t sensorReportFauLowMedHigh{};  // value 3772: sensor report: "Fau %Low/Med/High" (0/1)
  int32_t sensorReportIRILWP{};  // value 3773: sensor report: "IRI LWP" (0/1)
  int32_t sensorReportIRIRWP{};  // value 3774: sensor report: "IRI RWP" (0/1)
  int32_t sensorReportRutLWP{};  // value 3775: sensor report: "Rut LWP" (0/1)
  int32_t sensorReportRutRWP{};  // value 3776: sensor report: "Rut RWP" (0/1)
  int32_t sensorReportRutCEN{};  // value 3777: sensor report: "Rut CEN" (0/1)
  int32_t sensorReportHRI{};  // value 3778: sensor report: "HRI" (0/1)
  int32_t sensorReportTextureLWP{};  // value 3779: sensor report: "Texture LWP" (0/1)
  int32_t sensorReportTextureRWP{};  // value 3780: sensor report: "Texture RWP" (0/1)
  int32_t sensorReportTextureCEN{};  // value 3781: sensor report: "Texture CEN" (0/1)
  int32_t sensorReportFaulting{};  // value 3782: sensor report: "Faulting" (0/1)
  int32_t sensorReportGyroscopeHeadingGradeCS{};  // value 3783: sensor report: "Gyroscope Heading/Grade/CS" (0/1)
  int32_t sensorReportIRIAverage{};  // value 3784: sensor report: "IRI Average" (0/1)
  int32_t sensorReportRutAverage{};  // value 3785: sensor report: "Rut Average" (0/1)
  int32_t sensorReportTexAverage{};  // value 3786: sensor report: "Tex Average" (0/1)
  int32_t severityAnalysisIRILWP{};  // value 3787: severity analysis: "IRI LWP" (0/1)
  int32_t severityAnalysisIRIRWP{};  // value 3788: severity analysis: "IRI RWP" (0/1)
  int32_t severityAnalysisRutLWP{};  // value 3789: severity analysis: "Rut LWP" (0/1)
  int32_t severityAnalysisRutRWP{};  // value 3790: severity analysis: "Rut RWP" (0/1)
  int32_t severityAnalysisRutCEN{};  // value 3791: severity analysis: "Rut CEN" (0/1)
  int32_t severityAnalysisHRI{};  // value 3792: severity analysis: "HRI" (0/1)
  int32_t severityAnalysisTextureLWP{};  // value 3793: severity analysis: "Texture LWP" (0/1)
  int32_t severityAnalysisTextureRWP{};  // value 3794: severity analysis: "Texture RWP" (0/1)
  int32_t severityAnalysisTextureCEN{};  // value 3795: severity analysis: "Texture CEN" (0/1)
  int32_t severityAnalysisFaulting{};  // value 3796: severity analysis: "Faulting" (0/1)
  int32_t sensorReportRQILWP{};  // value 3844: sensor report: "RQI LWP" (0/1)
  int32_t sensorReportRQIRWP{};  // value 3845: sensor report: "RQI RWP" (0/1)
  int32_t sensorReportRQIMinValue{};  // value 3846: sensor report: "RQI Min Value" (0/1)
  int32_t sensorReportRQIMaxValue{};  // value 3847: sensor report: "RQI Max Value" (0/1)
  int32_t sensorReportRQISTD{};  // value 3848: sensor report: "RQI STD" (0/1)
  int32_t sensorReportRQILowMedHigh{};  // value 3849: sensor report: "RQI %Low/Med/High" (0/1)
  int32_t sensorReportRQIAverage{};  // value 3850: sensor report: "RQI Average" (0/1)
  // Values 3853-3882: rows IRI, rut, texture, faulting, RQI, each low, medium, high; each row from, to.
  std::array<std::array<double, 2>, 15> severityLevels{};
  int32_t sensorReportAveragespeedColumnAvgSpCheckBox1968{};  // value 4002: sensor report: average-speed column " AvgSp" (check box 1968) (0/1)
  int32_t sensorReportStopsColumnStopsCheckBox1969{};  // value 4003: sensor report: stops column " Stops" (check box 1969) (0/1)
  int32_t sensorReportStartEndDistanceColumnsCheckBox{};  // value 4004: sensor report: start and end distance columns (check box 1895) (0/1)
  int32_t sensorReportSetColumnSetCheckBox1990{};  // value 4021: sensor report: set column "Set" (check box 1990) (0/1)
  int32_t sensorReportDistanceColumnsMilesOrKilometresCheck{};  // value 4355: sensor report: distance columns in miles or kilometres (0, "Start-Mi") or in feet or metres (1, "Start-Ft") (check box 1991)
  int32_t sensorReportMacrotextureColumnMacroTextureCheckBox1992{};  // value 4489: sensor report: macrotexture column "MacroTexture(mm)" (check box 1992) (0/1)
  int32_t sensorReportMacrotextureMinimumColumnMinCheckBox{};  // value 4490: sensor report: macrotexture minimum column "Min(mm)" (check box 2034) (0/1)
  int32_t sensorReportMacrotextureMaximumColumnMaxCheckBox{};  // value 4491: sensor report: macrotexture maximum column "Max(mm)" (check box 2035) (0/1)
  int32_t sensorReportStateplaneCoordinateColumnsCheckBox1993{};  // value 4492: sensor report: state-plane coordinate columns ("StaNorthing") (check box 1993) (0/1)
};
extern ReportSettings ReportOptions;

// Severity ranges per measure: low from, low to, medium from, medium to, high from, high to.
struct SeverityRangeSet {
  std::array<double, 6> iri{}, rut{}, texture{}, faulting{};
};
extern SeverityRangeSet SeverityRanges;

}  // namespace kv
