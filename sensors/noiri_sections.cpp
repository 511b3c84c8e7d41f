/*
 * Scans the shared No-IRI table in load order for a section holding the image; an empty table
 * gives 0.
 */
#include "sensors/noiri_sections.h"

namespace kv {

std::vector<NoIriSection> NoIriTable;

int IsImageInNoIriSection(int32_t set, int32_t image) {
  for (const NoIriSection& s : NoIriTable)
    if (s.set == set && s.startImage <= image && image <= s.endImage) return 1;
  return 0;
}

}  // namespace kv
