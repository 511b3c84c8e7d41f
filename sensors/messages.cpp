#include "sensors/messages.h"

#include "platform/message_box.h"
#include "shell/batch_log.h"
#include "shell/error_log.h"
#include "shell/hooks.h"

namespace kv {

int ReportSensorProblem(std::string_view text) {
  if (BatchState != 0) {
    AppendErrorLog(text);
    AppendBatchLog(text);
    return 0;
  }
  ShowMessage(MainWindowHandle, text);
  return 0;
}

}  // namespace kv
