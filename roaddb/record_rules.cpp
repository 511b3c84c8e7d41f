/*
 * Answers small questions from RoadSectionTable, with a fixed result when no record fits, and
 * fills a record's empty county from another record.
 */
#include "roaddb/record_rules.h"

#include "platform/text.h"

namespace kv {

int32_t PavementClassOf(int32_t record) {
  if (record < 0 || record >= RoadSectionCapacity) return 0;
  switch (ToUpperAscii(RoadSectionTable[size_t(record)].P)) {
    case 'O': return 1;
    case 'C': case 'P': case 'J': case 'R': return 2;
    case 'N': return 3;
    case 'T': case 'H': return 4;
    default: return 0;  // A, B, F and anything else: asphalt
  }
}

int32_t FindRecordByteInRange(int32_t set, int32_t image) {
  for (int32_t i = 0; i < RoadSectionCount; ++i) {
    const RoadSectionRecord& r = RoadSectionTable[size_t(i)];
    // Both end images count, and where records overlap the lowest index wins.
    if (r.Set == set && image >= r.StartImage && image <= r.EndImage) return r.LW;
  }
  return 12;
}

void CopyCountyIfEmpty(RoadSectionRecord& record, const RoadSectionRecord& other) {
  if (record.Co == 0) record.Co = other.Co;
}

}  // namespace kv
