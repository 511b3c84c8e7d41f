// Stands in for sensor processing until it is built: there is never a raw
// file left to process.
#include "sensors/services.h"

namespace kv {

int ProcessNextRawFile() { return 1; }

}  // namespace kv

namespace kv {

// Processing always starts from the van's own layouts: a raw-file layout
// loaded from a configuration file lasts only until here.
int StartRawSensorProcessing() {
  LeaveUserRawLayout();
  return 0;
}
int UpdateDbSensorResults(int) { return 0; }
RawErrorCountValues RawErrorCounts;

}  // namespace kv

namespace kv {

int ExportErdProfile(int32_t, int32_t, int32_t, const std::string&, int32_t) { return 0; }
int32_t ErdRideNumberMode = 0;

}  // namespace kv
