/*
 * Finds the road-section record covering an image by scanning forward from the last hit, then over
 * the whole table if that fails. The context carries the position between calls, so a walk through
 * rising images seldom rescans. Along the way the scan tracks a joint offset, which is returned
 * even when no record covers the image.
 */
#include "sensors/record_lookup.h"

#include "roaddb/record.h"

#include <algorithm>

namespace kv {

RawRecordContextValues RawRecordContext;
int64_t RecordLookupFullScans = 0;

// For example, spacing 180 at 12.5 per record gives 14.4, cut to 14, so the offset is 18; spacing
// -180 gives -18 and 0 gives 4. The negated test also rejects NaN, and offset is then left
// untouched.
bool RecordJointOffset(int32_t jointSpacing, float dmiPerRecord, int& offset) {
  if (!(dmiPerRecord > 0.0f)) return false;
  const int k = int(float(jointSpacing) / dmiPerRecord);  // truncated toward zero
  offset = k >= 0 ? k + 4 : k - 4;
  return true;
}

namespace {

constexpr int kBpl7 = 60 - 48, kBpl8 = 61 - 48, kBpl9 = 62 - 48;

// The end is exclusive, so an image on the boundary of two adjoining records belongs to the later
// one.
bool Covers(const RoadSectionRecord& r, int32_t set, int32_t image) {
  return r.Set == set && r.StartImage <= image && image < r.EndImage;
}

void TakeRecord(RawRecordContextValues& context, int32_t index, const RoadSectionRecord& r) {
  context.record = index;
  context.pavementType = int32_t(uint8_t(r.P));
  context.jointSpacing = r.FaultingJointSlope;
}

// Kept apart from TakeRecord because the second pass also takes records that do not cover the
// image.
void TakeCorrections(RawRecordContextValues& context, const RoadSectionRecord& r) {
  context.correctionLwp = r.Flags[kBpl7];
  context.correctionRwp = r.Flags[kBpl8];
  context.correctionCen = r.Flags[kBpl9];
}

}  // namespace

int FindRecordForImage(int32_t set, int32_t image) {
  return FindRecordForImageIn(RawRecordContext, RecordLookupFullScans, set, image);
}

int FindRecordForImageIn(RawRecordContextValues& context, int64_t& fullScans, int32_t set, int32_t image) {
  int result = 4;
  const int32_t count = std::min<int32_t>(RoadSectionCount, int32_t(RoadSectionTable.size()));
  auto offsetOf = [&](const RoadSectionRecord& r) {
    int k;
    if (RecordJointOffset(r.FaultingJointSlope, r.DmiCalibration, k)) result = k;
  };
  // From the previous hit on, over the records of the set.
  for (int32_t i = std::max<int32_t>(context.record, 0); i < count; ++i) {
    const RoadSectionRecord& r = RoadSectionTable[size_t(i)];
    if (r.Set != set) continue;
    offsetOf(r);
    if (Covers(r, set, image)) {
      TakeRecord(context, i, r);
      TakeCorrections(context, r);
      return result;
    }
  }
  // The whole table again.
  ++fullScans;
  for (int32_t i = 0; i < count; ++i) {
    const RoadSectionRecord& r = RoadSectionTable[size_t(i)];
    // Ahead of the set test, unlike in the first pass, so records of other sets also move the
    // offset.
    offsetOf(r);
    if (r.Set != set) continue;
    TakeRecord(context, i, r);
    if (Covers(r, set, image)) {
      TakeCorrections(context, r);
      return result;
    }
  }
  // The record index, pavement type and joint spacing stay those of the set's last record, if it
  // has any.
  context.correctionLwp = context.correctionRwp = context.correctionCen = 0;
  return result;
}

}  // namespace kv
