// The batch request: a whole processing job run unattended at start-up.
#pragma once

#include "platform/timers.h"

#include <cstdint>

namespace kv {

extern int32_t BatchState;          // 0 no batch, 1 loading and raw processing, 2 reports and severity
extern int32_t BatchReportIndex;    // the report of the batch that runs
extern int32_t SeverityChainActive; // 1 while the batch severity analyses run

// The batch's next step after raw processing ended (timer 8).
int ContinueBatchAfterRawProcessing();
// The batch report chain after a report ended (timer 9).
int ContinueBatchReports();
// One tick of the batch severity chain (timer 10).
int BatchSeverityChainTick(TimerOwner owner);
// The number of sets of the loaded database.
int32_t DatabaseSetCount();

}  // namespace kv
