#include "maps/settings.h"

namespace kv {

MapSettings MapOptions;

}  // namespace kv

#include "maps/map_jobs.h"
#include "platform/common_dialogs.h"
#include "shell/hooks.h"

namespace kv {

uint32_t MapColour(const SavedColor& c) {
  return uint32_t(c.red & 255) + uint32_t(c.green & 255) * 256u + uint32_t(c.blue & 255) * 65536u;
}

uint32_t MapRecordColour(int which) {
  return MapColour(which == 2 ? MapOptions.mapRecordColour2 : MapOptions.mapRecordColour1);
}

int ChooseSavedColour(SavedColor& colour) {
  const uint32_t start = MapColour(colour);
  // Cancel gives the start colour back.
  const uint32_t chosen = RunColorDialog(MainWindowHandle, start).value_or(start);
  colour = {RedOf(chosen), GreenOf(chosen), BlueOf(chosen)};
  return 0;
}

}  // namespace kv
