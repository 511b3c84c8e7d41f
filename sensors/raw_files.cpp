/*
 * Finds which raw file numbers of a set exist by trying to open each path in turn, and keeps them
 * in the shared list that the driver steps through.
 */
#include "sensors/raw_files.h"

#include "platform/files.h"
#include "sensors/messages.h"
#include "sensors/raw_format.h"
#include "setdata/services.h"

#include <cstdio>

namespace kv {

RawFileNumberValues RawFileNumberList;

namespace {

// The file opens for reading.
bool RawFileThere(int32_t set, const std::string& prefix, int32_t n) {
  FILE* f = OpenFile(RawFilePath(set, prefix, n), "ra");
  if (!f) return false;
  std::fclose(f);
  return true;
}

constexpr int32_t kMissingInARow = 50;  // more end the list

}  // namespace

int32_t FirstRawSensorFile(int32_t set) {
  const std::string prefix = RawHeaderPrefix();
  // Tries 0 to 50, the same 51 numbers ListRawSensorFiles tries before it gives up on an empty
  // set.
  for (int32_t n = 0; n <= kMissingInARow; ++n)
    if (RawFileThere(set, prefix, n)) return n;
  return -1;
}

int ListRawSensorFiles(int32_t set) {
  RawFileNumberValues& list = RawFileNumberList;
  list.count = 0;
  const std::string prefix = RawHeaderPrefix();
  int32_t missing = 0;
  // After file 7, numbers 8 to 57 may be missing and 58 is still tried; if that is missing too,
  // the list ends.
  for (int32_t n = 0; missing <= kMissingInARow; ++n) {
    if (!RawFileThere(set, prefix, n)) {
      ++missing;
      continue;
    }
    missing = 0;
    if (list.count < kRawFileListCapacity)
      list.numbers[size_t(list.count++)] = n;
    else
      ReportSensorProblem("ERROR. More than 800 Sensor Raw Files.");
  }
  return 0;
}

}  // namespace kv
