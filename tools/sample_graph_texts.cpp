// The graph texts of the sample: an "A.txt" (IRI graph values) and a
// "B.txt" (transverse profile values) beside the camera-1 pictures that the
// thumbnail export takes every 264 feet along the first two sections of
// set 1, found by the program's own lookups, so that the export has texts
// to copy.
#include "tools/sample.h"

#include "imagetools/export_walk.h"
#include "platform/text.h"
#include "roaddb/timecode.h"
#include "setdata/services.h"
#include "shell/folders.h"

#include <set>

namespace sample {

bool WriteGraphTexts(const std::string& dataFolder) {
  kv::DataPath = kv::SetPath = dataFolder;
  kv::QuietSetLoad = 1;
  kv::ImageLogPathSet = 0;
  bool ok = kv::LoadImageDistanceData(1) == 0 && kv::LoadImageLogs(1, 0) == 0;
  std::set<int32_t> frames;
  for (int i = 0; ok && i < 2; ++i) {
    const kv::RoadSectionRecord r = SampleSection(i);
    for (int64_t distance = 0; distance <= r.Svy; distance += 3168) {
      if (kv::FindImageAtOffset(r.StartImage, int32_t(distance)) != 0) break;
      const int32_t frame = kv::FindFrameAtOrAfter(kv::kLogCamera1, kv::SetLookupResults.OffsetImageResult);
      if (frame < 1 || frame > r.EndImage) break;
      frames.insert(frame);
    }
  }
  for (int32_t frame : frames) {
    std::string stem = kv::ImageFilePath(kv::kLogCamera1, 1, frame);
    stem.resize(stem.size() - 5);  // "1.jpg"
    kv::FormatTimeCode(frame);
    ok = ok && WriteFile(stem + "A.txt", "IRI graph of set 1 image " + kv::TimeCodeText + "\r\n62.5 71.0\r\n");
    ok = ok && WriteFile(stem + "B.txt", "Transverse profile of set 1 image " + kv::TimeCodeText + "\r\n0.21 0.34\r\n");
  }
  ok = ok && frames.size() >= 8;
  // Leave the tables as a fresh start has them.
  for (auto& t : kv::ImageLogTables) {
    t.entries.clear();
    t.count = 0;
  }
  kv::ImageDistanceCount = 0;
  kv::ImageLogPathSet = -1;
  kv::QuietSetLoad = 0;
  return ok;
}

}  // namespace sample
