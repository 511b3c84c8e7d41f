/*
 * Holds the map options and the helpers around them: packing saved colours for drawing, letting
 * the user choose one, blinking a map object, and carrying dialog rectangles to and from their
 * saved form.
 */
#include "maps/settings.h"

namespace kv {

MapSettings MapOptions;

}  // namespace kv

#include "maps/map_jobs.h"
#include "maps/map_layer.h"
#include "maps/map_window.h"
#include "platform/dialog.h"
#include "platform/common_dialogs.h"
#include "shell/hooks.h"

#include <algorithm>

namespace kv {

// Red goes in the low byte, so 255, 128, 0 gives 255 + 128 * 256 = 33023; the masks keep an
// out-of-range part from spilling into its neighbour.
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

void BlinkMapObject(int32_t handle, int32_t lastHandle, bool moved, int32_t& hidden) {
  if (moved) {
    if (lastHandle >= 0) {
      MapSetObjectVisible(MapHandle, lastHandle, 1);
      MapRefreshObject(MapHandle, lastHandle, 1);
    }
    // The flip below turns this into 1, so a newly picked object starts its blink hidden.
    hidden = 0;
  }
  hidden = hidden == 1 ? 0 : 1;
  if (handle < 0) return;
  MapSetObjectVisible(MapHandle, handle, hidden == 1 ? 0 : 1);
  MapRefreshObject(MapHandle, handle, 1);
}

void PlaceAtSavedRect(Dialog& dlg, const SavedRect& r) {
  const Rect now = dlg.WindowRect();
  // A saved size smaller than the dialog's present one, such as zero, never shrinks it.
  dlg.MoveResize({r.x, r.y, std::max(r.width, now.width), std::max(r.height, now.height)});
}

SavedRect SavedRectOf(const Dialog& dlg) {
  const Rect r = dlg.WindowRect();
  return {r.width, r.height, r.left, r.top};
}

}  // namespace kv
