/*
 * Builds one line of "key=value" fields describing the current image across the position panel,
 * the records, the graph and the map. Each field is written even when its window is closed, with
 * "-" or 0 as filler, so the order of keys never changes.
 */
#include "app/script_position.h"

#include "app/position_panel.h"
#include "graphs/services.h"
#include "maps/map_window.h"
#include "maps/record_lines.h"
#include "platform/dialog.h"
#include "platform/text.h"
#include "roaddb/database_sets.h"
#include "roaddb/record.h"
#include "setdata/services.h"

#include <algorithm>

namespace kv {

namespace {

// Strips outer spaces only; a blank text becomes "-", so no field is left without a value.
std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  while (!s.empty() && s.front() == ' ') s.erase(s.begin());
  return s.empty() ? "-" : s;
}

}  // namespace

std::string ScriptPosition() {
  const bool panel = PositionStatusPanelOpen == 1 && PositionStatusPanel;
  std::string holds;
  for (int32_t r = 0; r < RoadSectionCount; ++r) {
    // Record numbers are shown from 1: rows 0 and 2 give "1,3".
    if (RecordHoldsImage(r, CurrentImage, CurrentSet)) holds += (holds.empty() ? "" : ",") + Format("%d", r + 1);
  }
  std::string text = Format("image=%d", CurrentImage);
  text += " panel=" + (panel ? Trimmed(PositionStatusPanel->GetText(1040, 10)) : std::string("-"));
  text += " holds=" + (holds.empty() ? std::string("-") : holds);
  text += " mp=" + (panel ? Trimmed(PositionStatusPanel->GetText(1074, 20)) : std::string("-"));
  text += " graph=" + (GraphWindowOpen == 1 ? Format("%d-%d", GraphStartImage, GraphEndImage) : std::string("-"));
  if (MapWindow.open == 1 && MapWindow.marker >= 0) {
    const MapPoint p = MapWindow.markerPoint;  // the marker as drawn
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    const bool view = MapGetExtent(MapHandle, x1, y1, x2, y2) == 0;
    // The extent's corners may come in either order, hence min and max; a failed extent query
    // gives inview=0.
    const bool in = view && p.x >= std::min(x1, x2) && p.x <= std::max(x1, x2) && p.y >= std::min(y1, y2) &&
                    p.y <= std::max(y1, y2);
    text += Format(" marker=%.6f,%.6f inview=%d", p.x, p.y, in ? 1 : 0);
  } else {
    text += " marker=- inview=0";
  }
  int32_t lines = 0;
  // Bounded by the table's real size as well as its count; entries with a negative handle are not
  // counted.
  for (int32_t i = 0; i < MapObjectTableCount && i < int32_t(MapObjectTable.size()); ++i)
    if (MapObjectTable[size_t(i)].handle >= 0) ++lines;
  text += Format(" lines=%d", lines);
  return text;
}

}  // namespace kv
