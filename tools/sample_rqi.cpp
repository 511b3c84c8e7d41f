// The Ride Quality Index files of the sample's sets (rqilwp, rqirwp),
// computed from the sample's raw files by the program's own RQI processing,
// so that the sensor graph can show them.
#include "tools/sample.h"

#include "roaddb/record.h"
#include "roaddb/sec_file.h"
#include "sensors/rqi.h"
#include "sensors/services.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "shell/hooks.h"

namespace sample {

bool WriteRqiData(const std::string& dataFolder) {
  if (!StartSampleProcessing(dataFolder)) return false;
  bool ok = true;
  for (int set = 1; set <= 2 && ok; ++set) {
    kv::LoadSetVanOptions(set);
    kv::LoadDetours(set);
    kv::ListRawSensorFiles(set);
    kv::SetupRqiFilters(set);
    if (kv::RawFileNumberList.count > 0) kv::IndexStartRawFile = kv::RawFileNumberList.numbers[0];
    for (int i = 0; i < kv::RawFileNumberList.count && ok; ++i) {
      const int32_t n = kv::RawFileNumberList.numbers[size_t(i)];
      ok = kv::ProcessRqiLwp(set, n) == 0 && kv::ProcessRqiRwp(set, n) == 0;
    }
  }
  EndSampleProcessing();
  return ok;
}

}  // namespace sample
