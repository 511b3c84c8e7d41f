// Until the batch request is built there is never a batch running.
#include "app/batch.h"

namespace kv {

int32_t BatchState = 0;
int32_t BatchReportIndex = 0;
int32_t SeverityChainActive = 0;

int ContinueBatchAfterRawProcessing() { return 0; }
int ContinueBatchReports() { return 0; }
int BatchSeverityChainTick(TimerOwner) { return 0; }
int32_t DatabaseSetCount() { return 0; }

}  // namespace kv
