// The sets of the marked sign records, for the map's sign walk.
#include "signs/records.h"
#include "signs/services.h"
#include "signs/set_loading.h"

#include <algorithm>

namespace kv {

int (*StartMarkedSignMapping)() = nullptr;

std::vector<int32_t> MarkedSignRecordSets(int32_t& first) {
  std::vector<int32_t> sets;
  first = std::max(0, std::min(SignMarkedFirst, SignMarkedLast));
  const int32_t last = std::min(std::max(SignMarkedFirst, SignMarkedLast), SignCount - 1);
  for (int32_t i = first; i <= last; ++i) sets.push_back(SignTable[size_t(i)].Set);
  return sets;
}

}  // namespace kv
