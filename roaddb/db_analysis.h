// The database analysis command (DB_ANALYSIS_SEC): checks that flag the
// marked records by appending a digit to their "Comments", fixes of
// lengths, images, posts, descriptions and the distance calibration, and
// the reports of other subsystems, run in a fixed order on the marked
// records. Also the edit of the marked fields of the current record
// (ID_EDITRS_DB) and the clearing of all record data.
#pragma once

#include "platform/dialog.h"
#include "roaddb/settings.h"

#include <cstdint>

namespace kv {

// The choices of the analysis dialog, kept while the program runs; the
// first six are also saved in the options file.
inline int32_t& FlagOverlapChoice = RoadDbOptions.databaseAnalysis1RecordsImagesOverlap;          // 1687
inline int32_t& BalanceTwoRecordsChoice = RoadDbOptions.databaseAnalysisMinimizeLengthDifferenceTwoMarkedRecords;  // 1688
inline int32_t& FlagDuplicatesChoice = RoadDbOptions.databaseAnalysis2RecordsSameSetImage;        // 1689
inline int32_t& SurveyFromLengthChoice = RoadDbOptions.databaseAnalysisMakeSurveyLengthDBLength;  // 1938
inline int32_t& OrderPostsChoice = RoadDbOptions.databaseAnalysisIfDIMakeLowToHigh;               // 1939
inline int32_t& SwapDescriptionsChoice = RoadDbOptions.databaseAnalysisIfDDSwitchFromToDescriptions;  // 1940
struct DbAnalysisChoiceValues {
  int32_t adjustCalibration = 0;     // 1941
  double newCalibration = 0;         // edit 1942
  int32_t densityReport = 0;         // 1943
  int32_t sensorLimitsReport = 0;    // 1944
  int32_t customAnalysis = 0;        // 1964, read by no step
  int32_t lengthsFromPosts = 0;      // 1968
  int32_t descriptionsFromText = 0;  // 1969
  int32_t perSetFiles = 0;           // 1965, no box in this layout
  int32_t clearAllData = 0;          // 2773, no box in this layout
};
extern DbAnalysisChoiceValues DbAnalysisChoices;
// The step "Report Distress Densities > 100%" of the distress subsystem,
// put in by the program at start-up; none skips the step.
extern int (*DistressDensityReport)();
// The step "Report Sensor Results Outside Expected Limits" of the sensor
// reports, put in the same way; none skips the step.
extern int (*SensorLimitsReport)();
extern int32_t DbAnalysisCancelled;

const DialogTemplate& DbAnalysisSecTemplate();  // DB_ANALYSIS_SEC
bool DbAnalysisSecDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);

// The steps; each does nothing when its choice is 0. Problems are shown in
// a message box with an empty caption and leave the records unchanged.
int FlagOverlappingImageRecords();
int FixLengthsOfTwoRecords();
int FlagSameSetImageRecords();
int MatchSurveyLengthToDbLength();
int OrderMilePostsByDirection();
int SwapFromToDescriptions();
int AdjustDistanceCalibration();
int ClearAllRecordData();
// One road-section file per set of the database ("<set>.sec" in the data
// folder), when the analysis option asks for it. Returns 0.
int WritePerSetSecFiles(int enabled);

// The analysis command of the main window (40128): the dialog, then every
// chosen step in order. Returns 0.
int DbAnalysisCommand();

// The edit of the marked fields of the current record: "WARNING. No fields
// marked for editing. " and 1 without marked fields, else ID_EDITRS_DB and 0.
int EditMarkedFields();
const DialogTemplate& EditrsDbTemplate();  // ID_EDITRS_DB
bool EditrsDbDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);

}  // namespace kv
