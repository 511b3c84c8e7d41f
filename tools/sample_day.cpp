// The van's day log of the sample's first survey day on drive C
// ("c:\061424.pro"): the program started and ended, the system activated
// and deactivated, the distance collected for sets 1 and 2 over the
// sample's database, and a short run of a third set whose raw profile file
// (in the plain 12-byte layout) has a jump of its image numbers and a run
// of records without one, for the raw-file warnings of the day report.
#include "tools/sample.h"

#include "platform/text.h"

#include <sys/stat.h>

namespace sample {

namespace {

std::string LittleEndian32(int32_t v) {
  std::string b(4, '\0');
  for (int i = 0; i < 4; ++i) b[size_t(i)] = char((uint32_t(v) >> (8 * i)) & 0xff);
  return b;
}

}  // namespace

bool WriteDayLog(const std::string& programFolder, const std::string& dataFolder) {
  const std::string driveC = programFolder + "drive_c/";
  // The data folder as the van names it; the test copies of the sample
  // rewrite it to their own folder.
  const char* db = "SAMPLE.sec";
  auto line = [&](int hour, int minute, int action, int32_t distance, int set, int redone, const char* name) {
    return kv::Format("06 14 2024 %02d %02d %d %d %d %d KVS1 %s %s\r\n", hour, minute, action, int(distance), set,
                      redone, dataFolder.c_str(), name);
  };
  std::string log;
  log += line(8, 10, 1, 0, 0, 0, db);
  log += line(8, 40, 2, 0, 0, 0, db);
  log += line(10, 5, 4, 253440, 1, 0, "-");  // four miles
  log += line(11, 50, 5, 0, 0, 0, "-");
  log += line(12, 30, 2, 0, 0, 0, "sample.sec");
  log += line(13, 45, 4, 190080, 2, 0, "-");
  log += line(14, 20, 4, 31680, 2, 1, "-");  // half a mile again
  log += line(14, 30, 4, 6336, 3, 0, "-");
  log += line(15, 55, 5, 0, 0, 0, "-");
  log += line(16, 20, 6, 0, 0, 0, "-");
  // Set 3: 60 numbered records, a jump of 200 images, 130 records without
  // an image, and 20 numbered ones.
  std::string raw;
  auto record = [&](int32_t image) { raw += std::string(8, '\0') + LittleEndian32(image); };
  for (int i = 0; i < 60; ++i) record(5000 + i);
  for (int i = 0; i < 20; ++i) record(5260 + i);
  for (int i = 0; i < 130; ++i) record(0);
  for (int i = 0; i < 20; ++i) record(5300 + i);
  const std::string set3 = dataFolder + "3/";
  struct stat st;
  if (::mkdir(set3.c_str(), 0777) != 0 && ::stat(set3.c_str(), &st) != 0) return false;
  return WriteFile(driveC + "061424.pro", log) && WriteFile(set3 + "PRFT0000.003", raw);
}

}  // namespace sample
