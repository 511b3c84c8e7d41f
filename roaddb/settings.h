// Settings of the road-section database that the options file keeps between runs. Each value
// starts at its initial value (InitOptionSettings) and is restored from and
// saved to the options file; "value N" is its place in that file.
#pragma once

#include "platform/settings_types.h"

#include <array>
#include <cstdint>
#include <string>

namespace kv {

struct RoadDbSettings {
  int32_t fieldExportImportFromRecord{};  // value 58: field export and import: from record
  int32_t fieldExportImportToRecord{};  // value 59: field export and import: to record
  int32_t fieldExportOptionsDelimiterCharacterCode{};  // value 60: field export options: delimiter character code
  int32_t fieldExportOptionsLeadingDelimiter{};  // value 61: field export options: "Leading" delimiter (0/1)
  int32_t fieldExportOptionsTrailingDelimiter{};  // value 62: field export options: "Trailing" delimiter (0/1)
  int32_t fieldExportOptionsReturnChr{};  // value 63: field export options: "Return Chr" (0/1)
  int32_t fieldExportOptionsNewlineChr{};  // value 64: field export options: "Newline Chr" (0/1)
  int32_t fieldExportOptionsIncludeLineNum{};  // value 192: field export options: "Include Line Num." (0/1)
  int32_t fieldExportOptionsIgnoreRutIfConcrete{};  // value 3582: field export options: "Ignore rut if concrete " (0/1)
  int32_t fieldExportOptionsIgnoreFaultsIfAsphalt{};  // value 3583: field export options: "Ignore faults if asphalt" (0/1)
  int32_t combinedRutRutLWPUseAvg{};  // value 3627: combined rut: rut LWP "Use in Avg" (0/1)
  int32_t combinedRutRutRWPUseAvg{};  // value 3628: combined rut: rut RWP "Use in Avg" (0/1)
  int32_t combinedRutRutCentreUseAvg{};  // value 3629: combined rut: rut centre "Use in Avg" (0/1)
  int32_t combinedTextureTextureLWPUseAvg{};  // value 3630: combined texture: texture LWP "Use in Avg" (0/1)
  int32_t combinedTextureTextureRWPUseAvg{};  // value 3631: combined texture: texture RWP "Use in Avg" (0/1)
  int32_t combinedTextureTextureCentreUseAvg{};  // value 3632: combined texture: texture centre "Use in Avg" (0/1)
  double splitRecordsIntervalDistanceFeet{};  // value 3653: split records: interval distance in feet (real)
  int32_t splitRecordsIntervalDistance{};  // value 3654: split records: "By interval.  Distance (ft):" (0/1)
  int32_t splitRecordsReplaceNewRecords{};  // value 3655: split records: "Replace with new records" (0/1)
  int32_t databaseAnalysis1RecordsImagesOverlap{};  // value 3656: database analysis: "1. Records which images overlap. (Sort by Start Image First)" (0/1)
  int32_t databaseAnalysisMinimizeLengthDifferenceTwoMarkedRecords{};  // value 3657: database analysis: "Minimize length difference on two marked records" (0/1)
  int32_t databaseAnalysis2RecordsSameSetImage{};  // value 3658: database analysis: "2. Records with same set and image # (Sort as above)" (0/1)
  int32_t splitRecordsPutLineField{};  // value 3659: split records: "Put line number in field:" (0/1)
  std::string lastDistressConfigurationFile;  // value 3673: last distress configuration file
  std::string lastSignItemConfigurationFile;  // value 3674: last sign item configuration file
  std::string lastSignPrintConfigurationFile;  // value 3675: last sign print configuration file
  std::string lastDistressPrintConfigurationFile;  // value 3685: last distress print configuration file
  std::string lastSamplesPrintConfigurationFile;  // value 3686: last samples print configuration file
  int32_t databaseAnalysisMakeSurveyLengthDBLength{};  // value 3695: database analysis: "Make Survey Length = DB Length on marked records" (0/1)
  int32_t databaseAnalysisIfDIMakeLowToHigh{};  // value 3696: database analysis: "If D=I make Low to High MP. If D=D make High to Low MP." (0/1)
  int32_t databaseAnalysisIfDDSwitchFromToDescriptions{};  // value 3697: database analysis: "If D=D Switch From/To Descriptions" (0/1)
  std::string lastMapPrintConfigurationFile;  // value 3708: last map print configuration file
  int32_t fieldExportOptionsExportFieldTitles{};  // value 3709: field export options: "Export Field Titles" (0/1)
  std::string lastSensorConfigurationFile;  // value 3720: last sensor configuration file
};
extern RoadDbSettings RoadDbOptions;

}  // namespace kv
