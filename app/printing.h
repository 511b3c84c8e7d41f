// Printing of text reports from their print files.
#pragma once

#include "platform/window.h"

#include <cstdint>
#include <string>

namespace kv {

extern int32_t PrintRecordCount;
// The records of a print file.
int32_t CountReportFileRecords(const std::string& path);
// Chooses the printer (or the default one); 0 when there is one.
int SelectPrinter(WindowHandle owner, int useDefault);
// Prints a print file page by page on the chosen printer.
int PrintReportFile(WindowHandle owner, const std::string& path);

}  // namespace kv
