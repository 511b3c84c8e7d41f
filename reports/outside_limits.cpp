/*
 * Tests the stored sensor values of a run of road-section records against fixed limits and prints
 * the findings. ReportSensorOutsideLimits is the entry: it takes the range from the current record
 * and the end of the selection, has the lines and the title built for it, and hands both to
 * PrintAnalysisReport with the path of the report file. The line builder only reads
 * RoadSectionTable, which must be loaded before.
 */
#include "reports/outside_limits.h"

#include "platform/files.h"
#include "platform/text.h"
#include "reports/services.h"
#include "roaddb/db_analysis.h"
#include "roaddb/record.h"
#include "shell/hooks.h"
#include "shell/printing.h"
#include "shell/settings.h"

#include <algorithm>
#include <cstring>

namespace kv {

std::string OutsideLimitsLines(int32_t first, int32_t last) {
  std::string out;
  long n = 0;
  // Cuts the range to the loaded records: with 10 records, last = 12 gives end = 9; with none, end
  // is -1 and the loop never runs.
  const int32_t end = std::min(last, std::min(RoadSectionCount, int32_t(RoadSectionTable.size())) - 1);
  for (int32_t r = std::max(first, 0); r <= end; ++r) {
    const RoadSectionRecord& rec = RoadSectionTable[size_t(r)];
    const int recNo = r + 1;
    const int32_t left = rec.IriLeft, right = rec.IriRight, rut = rec.RutCenter;
    // The comparisons stay on the stored integers; twice a wheel path is
    // taken in 64 bits so that no stored value can overflow it.
    if (rec.Set == 0) {
      const std::string comments(rec.Comments.data(), strnlen(rec.Comments.data(), rec.Comments.size()));
      out += Format("%4ld Rec=%4d Set=Zero.  Comments=%s \r", ++n, recNo, comments.c_str());
    }
    // A record with set 0 has its own line above, so the two too-low tests pass over it; the other
    // tests still apply.
    if (left < 10 && rec.Set != 0) out += Format("%4ld Rec=%4d IRI LWP too low %d (in/mi)\r", ++n, recNo, left);
    if (left > 1000) out += Format("%4ld Rec=%4d IRI LWP too high %d (in/mi)\r", ++n, recNo, left);
    // Strictly more than double: 100 against 50 passes, 101 gives a line, and two zeros give none.
    if (int64_t(left) > 2 * int64_t(right))
      out += Format("%4ld Rec=%4d IRI LWP %d (in/mi) more than double IRI RWP %d (in/mi)\r", ++n, recNo, left, right);
    if (int64_t(right) > 2 * int64_t(left))
      out += Format("%4ld Rec=%4d IRI RWP %d (in/mi) more than double IRI LWP %d (in/mi)\r", ++n, recNo, right, left);
    if (rut < 10 && rec.Set != 0)
      out += Format("%4ld Rec=%4d RUT CEN %.2lf (in) too low\r", ++n, recNo, double(rut) / 1000.0);
    if (rut > 3000) out += Format("%4ld Rec=%4d RUT CEN %.2lf (in) too high\r", ++n, recNo, double(rut) / 1000.0);
  }
  return out;
}

std::string OutsideLimitsReportPath() { return NativePath("c:\\sensor.tmp"); }

std::string OutsideLimitsTitle(int32_t first, int32_t last) {
  return Format("Outside Limits Sensor Results Report. From Database Record %d to Record %d", first + 1, last + 1);
}

int ReportSensorOutsideLimits() {
  if (DbAnalysisChoices.sensorLimitsReport == 0) return 0;
  PrintAnalysisReport(MainWindowHandle, OutsideLimitsReportPath(), OutsideLimitsLines(CurrentRecord, SelectionEndRecord),
                      OutsideLimitsTitle(CurrentRecord, SelectionEndRecord));
  return 0;
}

}  // namespace kv
