// The map layer: map documents with their objects and shape-file layers,
// drawn by one renderer (map_renderer.h) into each document's off-screen
// picture, which the map window copies on every paint, and onto a printed
// page. Plain C++ over QtGui's painter: no widget is involved, so the
// window, printing and the tests share every call.
//
// The contract every caller relies on:
// - Points are x = longitude, y = latitude, in degrees. Colours are
//   0x00BBGGRR (red + green x 256 + blue x 65536).
// - Scale: degrees of longitude across the view's width (the client width
//   of the window, the page width when printing). A negative scale takes
//   its magnitude; 0, and a value that is not finite, is refused
//   (kMapErrorBadValue) and the view stays as it was.
// - Projection: north is up, and one pixel spans scale / width degrees of
//   longitude and that times the cosine of the centre's latitude degrees of
//   latitude (the cosine held to at least 0.01), so that the map is true to
//   shape at its centre.
// - The view: pixel (width / 2, height / 2) is the centre; MapGetExtent
//   gives the corners of pixel (0, 0) and of pixel (width, height), so the
//   extent lies symmetric around the centre, its first y the top (north).
// - Objects: kind 1 a point (its symbol at vertex 1, and a text at its text
//   position when shown), kind 4 a text (at its text position), kind 16 a
//   line (from vertex 0 to vertex 1). A new object is visible, black, of
//   width 1, with its vertices unset; an object whose vertices or text
//   position are not set yet is not drawn. Lines are drawn first, then
//   points, then texts, each kind in handle order, over the shape layers.
// - Handles: a document's objects have the handles 0 .. MapObjectCount - 1.
//   A delete frees its handle and the next create takes the lowest free
//   handle again, so a caller that deletes an object forgets its handle (as
//   the map object table marks it -1). MapObjectCount is one past the
//   highest handle in use; a call on a free handle fails (kMapErrorNoObject).
// - Refresh (MapRefreshObject): 0 draws the object over the picture as it
//   stands, erasing nothing (after a create or a show); 1 draws the whole
//   picture again (after a hide, a move or a delete). Both, like
//   MapRedraw, tell the document's window that its picture changed.
// - Every call on a document that is not open fails with kMapErrorNoDocument
//   and changes nothing; failures are negative and MapLibLastError gives the
//   last one.
// - Files: the document file ("MAP1.BMM") and the saved layers are small
//   text files of this layer (map_files.cpp); a document whose file or folder
//   cannot be written is not opened (kMapErrorNotAccessible). Shape layers
//   are read whole with shapelib when they are opened.
#pragma once

#include "platform/window.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QImage;
class QPainter;
class QRect;

namespace kv {

struct MapPoint {
  double x = 0.0;  // longitude, degrees
  double y = 0.0;  // latitude, degrees
};

enum MapObjectKind : int { kMapPoint = 1, kMapText = 4, kMapLine = 16 };

enum : int {
  kMapErrorNoDocument = -1,
  kMapErrorNoObject = -2,
  kMapErrorBadKind = -3,
  kMapErrorBadVertex = -4,
  kMapErrorBadValue = -5,
  kMapErrorNoLayer = -6,
  kMapErrorNotAccessible = -7,  // the document's file or folder cannot be written
  kMapErrorShapeFile = -8,      // a shape file that cannot be opened or read
  kMapErrorWrite = -9,          // a saved layer file that could not be written
};

// A document handle: above 0, 0 for none.
using MapDoc = int32_t;


// The projection block given when layers are saved: four names, the map
// window's "LAT-LONG", "LAT-LONG", "WGS84", "METERS". The layer draws
// latitude and longitude as described above whatever the block says; it is
// written into the saved layers.
using MapProjection = std::array<std::string, 4>;

// A shape layer's drawing: arcs, outlines and points in its colour,
// polygons filled with its fill colour.
struct MapLayerProperties {
  uint32_t colour = 0;
  uint32_t fillColour = 0xFFFFFF;
};

// A shape layer the document lays under its objects whenever it opens: the
// shape file (a path without a folder lies beside the document file; its
// index is the same path ending in "shx"), shown or not, and its colours.
// A file that cannot be read leaves the layer out of the picture but kept
// in the document.
struct MapDocumentLayer {
  bool visible = true;
  MapLayerProperties properties;
  std::string shapePath;
};

// The document's properties record: its background colour, four small
// settings kept for the callers (the map window sets 1, 0, 3 and 0), and
// the shape layers it opens with.
struct MapProperties {
  uint32_t background = 0xFFFFFF;
  std::array<int32_t, 4> settings{1, 0, 3, 0};
  std::vector<MapDocumentLayer> layers;
};

// Starts and stops the layer; it needs no data file, so the start always
// succeeds (0). A stop closes every open document.
int MapLibStart(const std::string& dataFile);
int MapLibStop();
// The last failure of any call (0 before the first).
int MapLibLastError();

// Opens the document file at path, creating it with the default properties
// when it does not exist, with a view of the client size at centre (0, 0) and
// scale 10; pictureChanged is called whenever the picture was drawn (the
// window repaints). The handle, or 0 on failure (kMapErrorNotAccessible when
// the file or its folder cannot be written).
MapDoc MapDocOpen(const std::string& path, std::function<void()> pictureChanged, Rect client);
// Closes the document with its objects and layers; 0.
int MapDocClose(MapDoc doc);
int MapDocReadProperties(MapDoc doc, MapProperties& out);
// Takes the properties and writes the document file again (through a
// temporary file: the old one stays whole when that fails).
int MapDocWriteProperties(MapDoc doc, const MapProperties& properties);
int MapDocUseProjection(MapDoc doc, const MapProjection& projection);
// Writes the document's layers and objects to four files: the layer list
// with the projection and the view, then the point, line and text objects.
int MapDocSaveLayers(MapDoc doc, const std::array<std::string, 4>& paths, const MapProjection& projection);

// Draws the whole picture; 0.
int MapRedraw(MapDoc doc);
// The client rectangle changed: the picture takes its size (drawn at the
// next redraw).
int MapResizeView(MapDoc doc, Rect client);
int MapGetScale(MapDoc doc, double& scale);
int MapSetScale(MapDoc doc, double scale);
int MapGetCentre(MapDoc doc, MapPoint& centre);
int MapSetCentre(MapDoc doc, MapPoint centre);
int MapGetExtent(MapDoc doc, double& x1, double& y1, double& x2, double& y2);
// The position under a pixel of the client area (pixels may be fractional).
int MapWindowToWorld(MapDoc doc, double px, double py, MapPoint& world);
// The position's pixel: the inverse of MapWindowToWorld.
int MapWorldToWindow(MapDoc doc, MapPoint world, double& px, double& py);

// The visible object nearest the point whose distance (in degrees, on the
// plane of longitude and latitude: to a line's segment, a point's vertex, a
// text's position) is at most tolerance, among the kinds of the mask
// (kMapPoint | kMapText | kMapLine); ties go to the lower handle. 0 found,
// else kMapErrorNoObject (the handle -1).
int MapFindNearestObject(MapDoc doc, MapPoint at, double tolerance, int kinds, int32_t& handle);
int32_t MapObjectCount(MapDoc doc);
// The new object's handle, or a negative failure.
int32_t MapCreateObject(MapDoc doc, int kind);
int MapDeleteObject(MapDoc doc, int32_t handle);
// Lines take vertices 0 and 1, points vertex 1; texts have none.
int MapSetVertex(MapDoc doc, int32_t handle, int index, MapPoint point);
// The name is the first length characters of text (its length at most).
int MapSetObjectName(MapDoc doc, int32_t handle, std::string_view text, int length);
// At most bufferSize - 1 characters of the name, as a buffer of that size
// with its terminating zero holds.
int MapGetObjectName(MapDoc doc, int32_t handle, std::string& name, int bufferSize);
int MapSetObjectVisible(MapDoc doc, int32_t handle, int visible);
int MapRefreshObject(MapDoc doc, int32_t handle, int whole);
int MapSetLineColour(MapDoc doc, int32_t handle, uint32_t colour);
// Widths in pixels, at least 1.
int MapSetLineWidth(MapDoc doc, int32_t handle, int width);
int MapSetSymbolColour(MapDoc doc, int32_t handle, uint32_t colour);
// Styles: 1 a filled circle, 14 a filled diamond, 15 a filled square (any
// other a filled circle).
int MapSetSymbolStyle(MapDoc doc, int32_t handle, int style);
// The magnitude is the symbol's size across in pixels (callers give -8.0).
int MapSetSymbolSize(MapDoc doc, int32_t handle, double size);
int MapSetObjectText(MapDoc doc, int32_t handle, std::string_view text);
int MapSetTextPosition(MapDoc doc, int32_t handle, MapPoint position);
int MapSetTextColour(MapDoc doc, int32_t handle, uint32_t colour);
// The magnitude is the text's height in pixels (12 until set).
int MapSetTextSize(MapDoc doc, int32_t handle, double size);
// Where the text stands against its position, which is its top: 0 the text
// starts there, 2 it ends there, 6 it is centred on it.
int MapSetTextAlignment(MapDoc doc, int32_t handle, int alignment);
// 1: the text on a box of the background colour; 0: on the map as it is.
int MapSetTextFlag(MapDoc doc, int32_t handle, int flag);
// Whether the object's text is drawn (1 until set).
int MapShowObjectText(MapDoc doc, int32_t handle, int shown);

// Opens a shape file (its .shp, .shx and .dbf paths; names found whatever
// their case) as the topmost layer, visible, in black: the layer (0 or
// above), or a negative failure. The table file is not needed to draw, but
// a layer whose table is missing or disagrees with its index is as damaged
// as one whose .shp or .shx is (kMapErrorShapeFile), and is not opened. A
// closed layer's number is not given out again, so that every number a
// caller keeps names its own layer.
int32_t MapOpenShapeLayer(MapDoc doc, const std::string& shapePath, const std::string& indexPath,
                          const std::string& tablePath, const std::string& name);
int MapCloseLayer(MapDoc doc, int32_t layer);
int MapSetLayerVisible(MapDoc doc, int32_t layer, int visible);
int MapGetLayerProperties(MapDoc doc, int32_t layer, MapLayerProperties& out);
int MapSetLayerProperties(MapDoc doc, int32_t layer, const MapLayerProperties& properties);

// Draws the map at a scale into a rectangle of a painter (a printer page),
// around the view's centre, with the renderer the picture is drawn with.
int MapPrint(MapDoc doc, QPainter& painter, const QRect& page, double scale);

// The document's off-screen picture (null for no document), for its window.
const QImage* MapPicture(MapDoc doc);

}  // namespace kv
