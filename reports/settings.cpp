/*
 * Defines the program-wide report options and severity ranges, both starting zeroed.
 */
#include "reports/settings.h"

namespace kv {

ReportSettings ReportOptions;
SeverityRangeSet SeverityRanges;

}  // namespace kv
