/*
 * Defines the shared raw-layout and van-option values, forwards option reads to an installable
 * reader, and scans the road-section table for a set's image range.
 */
#include "setdata/raw_layout.h"

#include "roaddb/record.h"

namespace kv {

RawFileLayoutSet RawFileLayout;
RawFileFormatValues RawFileFormat;
SetVanOptionValues SetVanOptions;
int32_t DmiWarningCount = 0;
int32_t SetFirstImage = 0;
int32_t SetLastImage = 0;
int (*SetVanOptionsReader)(int32_t set) = nullptr;

int ReadSetVanOptions(int32_t set) { return SetVanOptionsReader ? SetVanOptionsReader(set) : 1; }

int FindSetImageRange(int32_t set) {
  // Records may come in any order: spans 500 to 900 and 100 to 400 give 100 and 900.
  int32_t first = 99999999, last = 0;
  for (int32_t r = 0; r < RoadSectionCount && r < RoadSectionCapacity; ++r) {
    const RoadSectionRecord& rec = RoadSectionTable[size_t(r)];
    if (rec.Set != set) continue;
    if (rec.StartImage < first) first = rec.StartImage;
    if (rec.EndImage > last) last = rec.EndImage;
  }
  // An untouched start value means no record lowered it.
  if (first == 99999999) first = last = 0;
  SetFirstImage = first;
  SetLastImage = last;
  return 0;
}

}  // namespace kv
