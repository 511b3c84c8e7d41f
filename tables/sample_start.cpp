// Where a sample of the distress input window starts: at the record's
// start image when the image lies close to it.
#include "tables/services.h"

#include "roaddb/record.h"

#include <cstdlib>

namespace kv {

namespace {
constexpr int32_t kSnapImages = 30;
}

int32_t SnapToRecordStartImage(int32_t image) {
  if (CurrentRecord < 0 || CurrentRecord >= RoadSectionCount) return image;
  const int32_t start = RoadSectionTable[size_t(CurrentRecord)].StartImage;
  return std::abs(image - start) <= kSnapImages ? start : image;
}

}  // namespace kv
