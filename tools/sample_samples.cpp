// The samples of set 1: one that straddles the start of the set's second
// record and one that ends at the third record's end, each measured along
// the road by the set's image distances and written by the program's own
// writer.
#include "tools/sample.h"

#include "platform/text.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "shell/db_messages.h"
#include "shell/folders.h"
#include "tables/samples.h"

namespace sample {

bool WriteSamples(const std::string& dataFolder) {
  const std::string savedSetPath = kv::SetPath, savedDataPath = kv::DataPath;
  kv::SetPath = kv::DataPath = dataFolder;
  kv::QuietSetLoad = 1;
  bool ok = kv::LoadImageDistanceData(1) == 0;
  // Records 1 and 2 of the set: images 1950 to 2100 and 2100 to 2280.
  const kv::RoadSectionRecord second = SampleSection(1), third = SampleSection(2);
  const kv::SampleRecord samples[] = {
      {1, second.StartImage - 50, second.StartImage + 40, 0},
      {1, third.StartImage + 50, third.EndImage, 0},
  };
  kv::SampleTable.clear();
  for (kv::SampleRecord s : samples) {
    ok = ok && kv::DistanceBetweenImages(s.startImage, s.endImage) == 0;
    s.length = kv::SetLookupResults.DistanceResult;
    kv::SampleTable.push_back(s);
  }
  if (ok) {
    kv::WriteSamplesFile(kv::Format("%s1/samples.001", dataFolder.c_str()), 0, int32_t(kv::SampleTable.size()));
    ok = kv::DbErrorLevel == 0;
  }
  kv::SampleTable.clear();
  kv::ImageDistanceCount = 0;
  kv::QuietSetLoad = 0;
  kv::SetPath = savedSetPath;
  kv::DataPath = savedDataPath;
  return ok;
}

}  // namespace sample
