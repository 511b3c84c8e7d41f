// What a map document holds, for the layer's own calls (map_layer.h), its
// renderer and its files: the view, the objects and the shape layers.
#pragma once

#include "maps/map_layer.h"
#include "maps/map_line_index.h"

#include <QImage>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kv {

// The view of a document: its centre, scale and size in pixels, and the
// projection between pixels and positions (map_layer.h).
struct MapView {
  MapPoint centre;
  double scale = 10.0;  // degrees of longitude across the width
  int width = 1, height = 1;

  double DegreesPerPixelX() const { return scale / double(width); }
  double DegreesPerPixelY() const { return DegreesPerPixelX() * LatitudeFactor(); }
  double LatitudeFactor() const {
    const double c = std::cos(centre.y * 0.017453292519943295);
    return c < 0.01 ? 0.01 : c;
  }
  MapPoint ToWorld(double px, double py) const {
    return {centre.x + (px - width / 2.0) * DegreesPerPixelX(), centre.y - (py - height / 2.0) * DegreesPerPixelY()};
  }
  void ToPixel(MapPoint p, double& px, double& py) const {
    px = width / 2.0 + (p.x - centre.x) / DegreesPerPixelX();
    py = height / 2.0 - (p.y - centre.y) / DegreesPerPixelY();
  }
};

struct MapObject {
  bool used = false;
  int kind = 0;
  bool visible = true;
  bool vertexSet[2] = {false, false};
  MapPoint vertex[2];
  uint32_t lineColour = 0;
  int lineWidth = 1;
  uint32_t symbolColour = 0;
  int symbolStyle = 1;
  double symbolSize = 8.0;  // pixels across
  std::string name;
  std::string text;  // Windows-1252
  bool textPositionSet = false;
  MapPoint textPosition;
  uint32_t textColour = 0;
  double textSize = 12.0;  // pixels
  int textAlignment = 0;
  int textFlag = 0;
  bool textShown = true;
};

// One shape of a layer: its parts as lines of positions, or its points.
struct MapShape {
  enum Kind { kPoints, kArcs, kPolygon } kind = kArcs;
  std::vector<std::vector<MapPoint>> parts;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
};

struct MapShapeLayer {
  bool open = false;
  std::string name;
  std::string shapePath;
  bool visible = true;
  MapLayerProperties properties;
  std::vector<MapShape> shapes;
};

struct MapDocument {
  std::string path;
  MapProperties properties;
  MapProjection projection{"LAT-LONG", "LAT-LONG", "WGS84", "METERS"};
  MapView view;
  std::vector<MapObject> objects;  // by handle; the unused are free
  size_t firstFree = 0;            // no handle below it is free
  int widestLine = 1;              // the widest line width ever set
  int32_t pointsAndTexts = 0;      // the objects of kinds 1 and 4 in use
  mutable MapLineIndex lineIndex;  // told of every change of a line's ends
  std::vector<MapShapeLayer> layers;  // by layer number; the closed are free
  QImage picture;
  std::function<void()> pictureChanged;
};

// The document of a handle as it stands (nullptr when none is open), for
// what looks at its objects without changing them.
const MapDocument* MapDocumentOf(MapDoc doc);

// Reads a shape file into a layer's shapes: 0, or kMapErrorShapeFile when
// one of its three files is missing or damaged (a header or record past its
// file's end, counts beyond their record, an index and a table of different
// record counts, a record shapelib cannot read); nothing is then kept.
int ReadShapeFile(const std::string& shapePath, const std::string& indexPath, const std::string& tablePath,
                  std::vector<MapShape>& shapes);

// The document file: read into the properties (lines not understood are
// passed over, keeping the defaults), and written.
void ParseMapDocumentFile(std::string_view text, MapProperties& properties);
std::string MapDocumentFileText(const MapProperties& properties);
// The four saved layer files' texts.
std::array<std::string, 4> MapLayerFileTexts(const MapDocument& doc, const MapProjection& projection);

}  // namespace kv
