// The opposite-direction line-scan window's calls from set selection, the
// record find and the image display. The window never opens in this edition
// (its shown flag is 0 after every options load) and the van's opposite-
// direction sync points and image-distance data are not read, so the calls
// that need them are kept as named operations that find nothing; the image
// range of the opposite set comes from the road-section records.
#include "roaddb/record.h"
#include "viewer/services.h"

#include <algorithm>
#include <limits>

namespace kv {

OppositeDirectionValues OppositeDirectionState;
int32_t OppositeSetFirstImage = 0;
int32_t OppositeSetLastImage = 0;

// The sync points of a set are not read in this edition: none loaded.
int LoadSyncPoints(int32_t) { return 0; }

// Only the open opposite-direction window follows the found record; it
// never opens in this edition.
int SelectOppositeSet(int32_t) { return 0; }

// The opposite set's image-distance data is not read: no image is found.
int FindOppositeDistance(int32_t, double) {
  OppositeDirectionState.image = 0;
  return 1;
}

// Without sync points the opposite picture is not shifted.
int FindSyncPoint(int32_t, int32_t) {
  OppositeDirectionState.syncOffset = 0;
  OppositeDirectionState.syncFraction = 0.0;
  return 0;
}

// The opposite-direction window is a surface only: nothing to mark.
int MarkOppositeWindowNA() { return 0; }

int FindOppositeSetImageRange(int32_t set) {
  int32_t low = std::numeric_limits<int32_t>::max(), high = std::numeric_limits<int32_t>::min();
  for (int32_t r = 0; r < RoadSectionCount && r < int32_t(RoadSectionTable.size()); ++r) {
    const RoadSectionRecord& rec = RoadSectionTable[size_t(r)];
    if (rec.Set != set) continue;
    low = std::min(low, rec.StartImage);
    high = std::max(high, rec.EndImage);
  }
  if (low > high) low = high = 0;  // no record of the set
  OppositeSetFirstImage = low;
  OppositeSetLastImage = high;
  return 0;
}

}  // namespace kv
