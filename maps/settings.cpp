#include "maps/settings.h"

namespace kv {

MapSettings MapOptions;

}  // namespace kv

#include "maps/map_jobs.h"

namespace kv {

uint32_t MapColour(const SavedColor& c) {
  return uint32_t(c.red & 255) + uint32_t(c.green & 255) * 256u + uint32_t(c.blue & 255) * 65536u;
}

uint32_t MapRecordColour(int which) {
  return MapColour(which == 2 ? MapOptions.mapRecordColour2 : MapOptions.mapRecordColour1);
}

}  // namespace kv
