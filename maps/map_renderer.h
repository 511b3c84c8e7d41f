// The one renderer of the map: a document's shape layers and objects drawn
// through a QPainter in a view (map_document.h), for the off-screen picture
// of the map window and for a printed page alike. Only what lies in the view
// is drawn; lines that share a pen are drawn together.
#pragma once

#include "maps/map_document.h"

class QPainter;

namespace kv {

// Fills the painter's rectangle (0, 0, view width, view height), under the
// painter's own transform, with the background and draws everything.
void RenderMap(QPainter& painter, const MapDocument& doc, const MapView& view);
// Draws one object over what the painter holds, nothing erased.
void RenderMapObject(QPainter& painter, const MapObject& object, const MapView& view, uint32_t background);

}  // namespace kv
