// What the map window asks of the map's other jobs: the record lines and
// their object files, the GPS points, the 360 points, the report overlays
// and the shape layers: record_lines.cpp, gps_points.cpp, map_overlays.cpp
// and shape_layers.cpp.
#pragma once

#include "platform/settings_types.h"

#include <cstdint>

namespace kv {

class Dialog;

// A colour of the options as the map takes it: red + green x 256 + blue x 65536.
uint32_t MapColour(const SavedColor& c);
// Record colour 1 or 2.
uint32_t MapRecordColour(int which);
// The colour chooser started on a colour of the options, whose answer (the
// start colour after Cancel) becomes that colour. Returns 0.
int ChooseSavedColour(SavedColor& colour);

// The record lines: the object files of the sets mapped in this document
// deleted (with the object table and the list of sets), the lines of a record made wide and narrow again, the sums the
// record walk centres the map with cleared.
int DeleteMappedSetObjectFiles();
int HighlightRecordObjects(int32_t record);
int UnhighlightRecordObjects(int32_t record);
void ClearMapCentreSums();
// The GPS points on the map: their objects removed; the flag that they are placed.
int RemoveGpsPointsFromMap();
extern int32_t GpsPointsOnMap;
// The 360 points shown on the map and off.
int Toggle360PointsOnMap();
// The curvature reports' segments removed.
int RemoveHorizontalCurvatureOverlay();
int RemoveVerticalCurvatureOverlay();
// One tick of the blinking of a selected object: when the selection moved,
// the object that blinked last (lastHandle, -1 none) is shown again and the
// blink starts afresh; then the selected object is hidden and shown in turn
// (hidden tells which it is now), starting with hidden.
void BlinkMapObject(int32_t handle, int32_t lastHandle, bool moved, int32_t& hidden);
// A modeless list window of the map at its saved rectangle (never smaller
// than its controls need), and its rectangle as the options keep it.
void PlaceAtSavedRect(Dialog& dlg, const SavedRect& r);
SavedRect SavedRectOf(const Dialog& dlg);
// Every shape layer closed: 1 when none was open.
int CloseAllShapeLayers();

}  // namespace kv
