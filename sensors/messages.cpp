#include "sensors/messages.h"

#include "app/batch.h"
#include "app/error_log.h"
#include "setdata/services.h"

namespace kv {

int ReportSensorProblem(std::string_view text) {
  if (BatchState != 0) AppendErrorLog(text);
  // The batch log in a batch, the box otherwise.
  ReportSetDataProblem(text);
  return 0;
}

}  // namespace kv
