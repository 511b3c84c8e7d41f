// Until report printing is built, print files hold nothing to print.
#include "app/printing.h"

namespace kv {

int32_t PrintRecordCount = 0;
int32_t CountReportFileRecords(const std::string&) { return 0; }
int SelectPrinter(WindowHandle, int) { return 1; }
int PrintReportFile(WindowHandle, const std::string&) { return 1; }

}  // namespace kv
