// Settings of graphs and profile views that the options file keeps between runs. Each value
// starts at its initial value (InitOptionSettings) and is restored from and
// saved to the options file; "value N" is its place in that file.
#pragma once

#include "platform/settings_types.h"

#include <array>
#include <cstdint>
#include <string>

namespace kv {

struct GraphSettings {
  SavedRect sensorDataGraphWindowRect{};
  double graphOptionsYAxisMin{};  // value 525: graph options: "Y Axis Min" (real)
  double graphOptionsYAxisMax{};  // value 526: graph options: "Y Axis Max" (real)
  int32_t graphOptionsYAxisTicks{};  // value 527: graph options: "Y Axis Ticks"
  int32_t graphOptionsRuttingLWPMetric{};  // value 528: graph options: "Rutting LWP" in metric (0/1)
  int32_t graphOptionsRuttingRWPMetric{};  // value 529: graph options: "Rutting RWP" in metric (0/1)
  int32_t graphOptionsRuttingCENMetric{};  // value 530: graph options: "Rutting CEN" in metric (0/1)
  int32_t graphOptionsIRILWPMetric{};  // value 533: graph options: "IRI LWP" in metric (0/1)
  int32_t graphOptionsIRIRWPMetric{};  // value 534: graph options: "IRI RWP" in metric (0/1)
  int32_t graphOptionsHRIMetric{};  // value 535: graph options: "HRI" in metric (0/1)
  int32_t graphOptionsTextureLWPMetric{};  // value 3597: graph options: "Texture LWP" in metric (0/1)
  int32_t graphOptionsTextureRWPMetric{};  // value 3611: graph options: "Texture RWP" in metric (0/1)
  int32_t graphOptionsTextureCENMetric{};  // value 3612: graph options: "Texture CEN" in metric (0/1)
  int32_t graphOptionsFaultsLWPMetric{};  // value 3613: graph options: "Faults LWP" in metric (0/1)
  int32_t graphOptionsFaultsRWPMetric{};  // value 3614: graph options: "Faults RWP" in metric (0/1)
  int32_t graphOptionsFaultsCENMetric{};  // value 3615: graph options: "Faults CEN" in metric (0/1)
  int32_t graphOptionsFaultingMetric{};  // value 3616: graph options: "Faulting" in metric (0/1)
  SavedRect gyroDataGraphWindowRect{};
  int32_t graphOptionsIRILWP{};  // value 3884: graph options: "IRI LWP" (0/1)
  int32_t graphOptionsIRIRWP{};  // value 3885: graph options: "IRI RWP" (0/1)
  int32_t graphOptionsRuttingLWP{};  // value 3886: graph options: "Rutting LWP" (0/1)
  int32_t graphOptionsRuttingRWP{};  // value 3887: graph options: "Rutting RWP" (0/1)
  int32_t graphOptionsRuttingCEN{};  // value 3888: graph options: "Rutting CEN" (0/1)
  int32_t graphOptionsHRI{};  // value 3889: graph options: "HRI" (0/1)
  int32_t graphOptionsTextureLWP{};  // value 3890: graph options: "Texture LWP" (0/1)
  int32_t graphOptionsTextureRWP{};  // value 3891: graph options: "Texture RWP" (0/1)
  int32_t graphOptionsTextureCEN{};  // value 3892: graph options: "Texture CEN" (0/1)
  int32_t graphOptionsFaultsLWP{};  // value 3893: graph options: "Faults LWP" (0/1)
  int32_t graphOptionsFaultsRWP{};  // value 3894: graph options: "Faults RWP" (0/1)
  int32_t graphOptionsFaultsCEN{};  // value 3895: graph options: "Faults CEN" (0/1)
  int32_t graphOptionsFaulting{};  // value 3896: graph options: "Faulting" (0/1)
  int32_t graphOptionsHeading{};  // value 3897: graph options: "Heading" (0/1)
  int32_t graphOptionsGrade{};  // value 3898: graph options: "Grade" (0/1)
  int32_t graphOptionsCrossSlope{};  // value 3899: graph options: "Cross-Slope" (0/1)
  int32_t graphOptionsRQILWP{};  // value 3900: graph options: "RQI LWP" (0/1)
  int32_t graphOptionsRQIRWP{};  // value 3901: graph options: "RQI RWP" (0/1)
  SavedRect transverseProfileGraphWindowRect{};
  int32_t transverseProfileGraphOptionsMetric{};  // value 3994: transverse profile graph in millimetres (1) or inches (0)
  double transverseProfileGraphOptionsYAxisMinimum{};  // value 3995: transverse profile graph options: Y axis minimum
  double transverseProfileGraphOptionsYAxisMaximum{};  // value 3996: transverse profile graph options: Y axis maximum
  double profilerCertificationFilesStartDistanceSmoothSection{};  // value 4010: profiler certification files: start distance of the smooth section (feet)
  double profilerCertificationFilesStartDistanceMediumSection{};  // value 4011: profiler certification files: start distance of the medium section (feet)
  double profilerCertificationFilesSectionLength{};  // value 4012: profiler certification files: section length (feet)
  std::string profilerCertificationFilesFilenameStart;  // value 4013: profiler certification files: file-name start, exactly 4 characters
  SavedRect profilerCertificationGraphWindowRect{};
  double profilerCertificationGraphMinimumYMils{};  // value 4018: profiler certification graph: minimum Y in mils
  double profilerCertificationGraphMaximumYMils{};  // value 4019: profiler certification graph: maximum Y in mils
  std::string profilerCertificationFilesSecondText;  // value 4020: profiler certification files: second text
  SavedRect n3dTransverseGrayscaleGraphWindowRect{};
  SavedRect verticalClearanceWindowRect{};
  double transverseProfileOffsetFromCentreLaneInches{};  // value 4354: transverse profile offset from the centre of the lane in inches
  SavedRect n360degreeViewWindowRect{};
  std::string profilerCertificationFilesThirdText;  // value 4448: profiler certification files: third text
  SavedRect dropoffWindowRect{};
  double verticalClearanceReportFirstDistanceFeet{};  // value 4474: vertical clearance report: first distance in feet (real)
  double verticalClearanceReportSecondDistanceFeet{};  // value 4475: vertical clearance report: second distance in feet (real)
  SavedRect verticalFeaturesListDialogRect{};
  SavedRect macrotextureWindowRect{};
  SavedRect n3dCameraWindowRect{};
};
extern GraphSettings GraphOptions;

// Feet of road the sensor graph shows.
extern double GraphSpanFeet;

}  // namespace kv
