#include "sensors/raw_files.h"

#include "platform/files.h"
#include "sensors/messages.h"
#include "sensors/raw_format.h"
#include "setdata/services.h"

#include <cstdio>

namespace kv {

RawFileNumberValues RawFileNumberList;

int ListRawSensorFiles(int32_t set) {
  RawFileNumberValues& list = RawFileNumberList;
  list.count = 0;
  const std::string prefix = RawHeaderPrefix();
  int32_t missing = 0;
  for (int32_t n = 0; missing <= 50; ++n) {
    FILE* f = OpenFile(RawFilePath(set, prefix, n), "ra");
    if (!f) {
      ++missing;
      continue;
    }
    std::fclose(f);
    missing = 0;
    if (list.count < kRawFileListCapacity)
      list.numbers[size_t(list.count++)] = n;
    else
      ReportSensorProblem("ERROR. More than 800 Sensor Raw Files.");
  }
  return 0;
}

}  // namespace kv
