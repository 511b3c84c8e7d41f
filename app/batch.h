// The batch request: a whole processing job run unattended at start-up.
//
// The request file "c:\batch.kvr" names a data folder, a database, a
// processing configuration, a set range, up to ten sensor reports and four
// severity analyses. The run goes through timers 8 (raw processing), 9
// (reports) and 10 (severity analyses) and echoes every value and error to
// the batch log "c:\batch.rep". Both paths go through the drive map.
#pragma once

#include "shell/batch_log.h"

#include "platform/timers.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

extern int32_t BatchReportIndex;    // the report of the batch that runs
extern int32_t SeverityChainActive; // 1 while the batch severity analyses run
extern int32_t SeverityChainStep;   // 0 IRI, 1 rutting, 2 texture, 3 faulting, 4 end
extern int32_t SeverityChainRunning;  // 1 while the analysis of the step runs

// The values of the request.
extern std::string BatchProcessingConfig;
extern std::string BatchCreateDistanceFiles;
extern std::string BatchProcessRawFiles;
extern std::string BatchUpdateDatabase;
extern std::array<std::string, 10> BatchReportConfigs;
extern std::array<std::string, 10> BatchReportFiles;
extern std::array<std::string, 4> BatchSeverityConfigs;  // IRI, rutting, texture, faulting
extern std::string BatchExitOption;
extern std::string BatchRemoveOption;

// The request file and the log here (through the drive map).

// The value tests of the request, all ignoring case.
bool BatchValueIsYes(std::string_view value);
bool ReportConfigIsNa(std::string_view name);
bool SeverityConfigIsNa(std::string_view name);
bool BeginsWithNo(std::string_view value);

// Adds a line to the batch log.

// Reads the request file when there is one: creates the log anew, and with
// an accepted request stores its values, sets BatchState 1 and echoes them.
// Returns 1 when a request was accepted, else 0.
int ReadBatchRequest();
// Waits until no other run works on the request's database, then holds it
// to the end of the request.
void LockRequestDatabase();
// True when a request that ended during start-up asked the program to close:
// the close then waits for the event loop.
bool BatchAskedToClose();
// A line of a refused request: to the batch log and to standard error.
void RefuseRequestLine(const std::string& line);
// A request that ended before its run was done: the program closes unless
// the request's exit value begins with NO, else a person takes it over.
void EndFailedBatch();
// The batch start after the database is loaded: the processing
// configuration, the distance files of the set range, then raw processing.
int StartBatchRun();

// The batch's next step after raw processing ended (timer 8).
int ContinueBatchAfterRawProcessing();
// The main window's batch processing (40129): with at least two records asks
// SENSOR_PROCESS_BATCH, then runs the sensor update when chosen and the
// severity chain over all records; the program stays open at its end.
int StartMenuBatchProcessing();
// The batch report chain after a report ended (timer 9).
int ContinueBatchReports();
// One tick of the batch severity chain (timer 10).
int BatchSeverityChainTick(TimerOwner owner);
// The number of sets of the loaded database.
int32_t DatabaseSetCount();

}  // namespace kv
