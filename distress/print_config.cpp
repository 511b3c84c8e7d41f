// The distress list's print configuration: the table window's print
// configuration file over the distress columns.
#include "distress/print_config.h"

#include "distress/services.h"
#include "roaddb/print_config.h"
#include "tablewindow/print_config.h"

namespace kv {

std::string DistressPrintConfigName;
int32_t DistressPrintConfigLoaded = 0;

namespace {

// Built anew for each call. It points at the list's own arrays and count instead of holding
// copies, so whatever uses it works on the settings as they are at that moment.
TablePrintConfig DistressPrintConfig() {
  TablePrintConfig c;
  c.keyword = kDistressPrintConfigKeyword;
  c.oldKeyword = kOldDistressPrintConfigKeyword;
  c.columns = kDistressColumns;
  c.oldColumns = 20;
  c.marked = DistressMarkedFields.data();
  c.markedCount = &DistressMarkedFieldCount;
  c.widths = DistressColumnWidths.data();
  c.titles = DistressFieldNames.data();
  c.defaultWidth = 8;
  c.titleLength = 24;
  c.pathInRefusal = true;
  return c;
}

}  // namespace

std::string DistressPrintConfigText() { return TablePrintConfigText(DistressPrintConfig()); }

// Returns 0 when the file was written and 1 when it was not.
int SaveDistressPrintConfig(const std::string& path) {
  return WritePrintConfigText(path, DistressPrintConfigText()) ? 0 : 1;
}

// The return value is 0 even when the load fails. The flag is only raised here, so after an
// earlier success it stays 1 through a later failure.
int LoadDistressPrintConfig(const std::string& path) {
  if (LoadTablePrintConfig(path, DistressPrintConfig())) DistressPrintConfigLoaded = 1;
  return 0;
}

}  // namespace kv
