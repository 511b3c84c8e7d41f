// The calls of the map layer on its documents (map_layer.h).
#include "maps/map_document.h"
#include "maps/map_renderer.h"

#include "platform/files.h"

#include <QPainter>
#include <QRect>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>

namespace kv {

namespace {

// Keeps the open map documents by handle and carries out the map calls on them. A call looks its
// document up, then mostly checks an object or a layer number within it, changes the stored state
// and returns 0 or a negative code that is also kept as the last error. Setters only store values;
// the picture follows when MapRedraw or MapRefreshObject runs the renderer and then tells the
// window through pictureChanged. So a caller opens a document, sets the view and the objects, and
// redraws last. The state is global and has no lock.
std::map<MapDoc, std::unique_ptr<MapDocument>> g_documents;
// Counts up and is not set back by MapLibStop, so a handle kept from a closed document does not
// come to name a later one.
MapDoc g_nextDocument = 1;
// A successful call leaves this as it was; only MapLibStart clears it. It tells which failure came
// last, not whether the latest call failed.
int g_lastError = 0;

// Hands the code back so that a caller can record and return it in one statement.
int Fail(int code) {
  g_lastError = code;
  return code;
}

// The map owns the documents through unique_ptr, so the pointer stays good while other documents
// open or close, and ends with its own document.
MapDocument* Doc(MapDoc doc) {
  auto it = g_documents.find(doc);
  return it == g_documents.end() ? nullptr : it->second.get();
}

}  // namespace

const MapDocument* MapDocumentOf(MapDoc doc) { return Doc(doc); }

namespace {

// The object of a handle in use, of one of the kinds of the mask; the
// failure code is in `error`.
MapObject* Object(MapDoc doc, int32_t handle, int kinds, int& error) {
  MapDocument* d = Doc(doc);
  if (!d) {
    error = Fail(kMapErrorNoDocument);
    return nullptr;
  }
  // The signed test comes first, since a negative handle cast to size_t would become a huge index.
  // A handle inside the vector can still be free, hence the test of used.
  if (handle < 0 || size_t(handle) >= d->objects.size() || !d->objects[size_t(handle)].used) {
    error = Fail(kMapErrorNoObject);
    return nullptr;
  }
  MapObject& o = d->objects[size_t(handle)];
  if ((o.kind & kinds) == 0) {
    error = Fail(kMapErrorBadKind);
    return nullptr;
  }
  error = 0;
  // The pointer leads into the objects vector. MapCreateObject may move that vector's storage and
  // MapDeleteObject may shrink it, so it must not be kept across either.
  return &o;
}

// Applies a change to an object of the kinds given: 0, or the failure.
template <typename Change>
int Change_(MapDoc doc, int32_t handle, int kinds, Change change) {
  // The change runs only after the document, the handle and the kind have been accepted, so a
  // refused call alters nothing in the object.
  int error = 0;
  MapObject* o = Object(doc, handle, kinds, error);
  if (!o) return error;
  change(*o);
  return 0;
}
constexpr int kAnyKind = kMapPoint | kMapText | kMapLine;

MapShapeLayer* Layer(MapDoc doc, int32_t layer, int& error) {
  MapDocument* d = Doc(doc);
  if (!d) {
    error = Fail(kMapErrorNoDocument);
    return nullptr;
  }
  // A closed layer keeps its slot with open false, so being in range is not enough for a number to
  // be valid.
  if (layer < 0 || size_t(layer) >= d->layers.size() || !d->layers[size_t(layer)].open) {
    error = Fail(kMapErrorNoLayer);
    return nullptr;
  }
  error = 0;
  return &d->layers[size_t(layer)];
}

bool Finite(MapPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

void SizePicture(MapDocument& d, Rect client) {
  // At least one pixel each way: DegreesPerPixelX divides by the width, and a minimised window may
  // report an empty client area.
  d.view.width = std::max(client.width, 1);
  d.view.height = std::max(client.height, 1);
  // The image is replaced only when its size differs. A new QImage has undefined pixels, so after
  // a real change of size the picture needs MapRedraw before it is shown.
  if (d.picture.width() != d.view.width || d.picture.height() != d.view.height)
    d.picture = QImage(d.view.width, d.view.height, QImage::Format_RGB32);
}

// Whether a file and its folder can be written: an existing file is
// replaced through a temporary file beside it, and a read-only one (no
// write permission for anyone) is refused, not replaced.
bool Writable(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  // The folder must be writable because the temporary file is made there. A bare file name has no
  // parent path, so the current folder is tested instead.
  if (::access(folder.empty() ? "." : folder.c_str(), W_OK) != 0) return false;
  struct stat st{};
  // A file that cannot be found counts as writable: it will be created.
  if (::stat(path.c_str(), &st) != 0) return true;
  // Both tests are needed: for the superuser access() grants writing even to a file of mode 0444,
  // which the mode bits still refuse.
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && ::access(path.c_str(), W_OK) == 0;
}

bool WriteText(const std::string& path, const std::string& text) {
  SafeFileWriter out(path);
  out.Write(text);
  return out.Commit();
}

double PointSegmentDistance(MapPoint p, MapPoint a, MapPoint b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  // t is the place of the foot of the perpendicular along the segment, 0 at a and 1 at b. When
  // both ends coincide, len2 is 0 and t stays 0, which avoids the division and measures to a.
  double t = len2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
  // Beyond the ends the nearest point is the end itself. With a (0, 0), b (4, 0) and p (7, 4), t
  // is 28 / 16 = 1.75, held to 1, and the distance is hypot(3, 4) = 5.
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

}  // namespace

int MapLibStart(const std::string&) {
  g_lastError = 0;
  return 0;
}

int MapLibStop() {
  // Destroys every document, so pointers from MapDocumentOf and MapPicture end here too.
  g_documents.clear();
  return 0;
}

int MapLibLastError() { return g_lastError; }

MapDoc MapDocOpen(const std::string& path, std::function<void()> pictureChanged, Rect client) {
  // The exact path wins; the search that ignores case runs only when that file does not exist.
  const std::string file = FileExists(path) ? path : FindPathNoCase(path);
  if (!Writable(file)) return Fail(kMapErrorNotAccessible), 0;
  auto d = std::make_unique<MapDocument>();
  d->path = file;
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) {
    std::string text;
    // A folder or other special file at this path is refused before any read.
    if (!std::filesystem::is_regular_file(file, ec) || !ReadWholeFileAt(file, text))
      return Fail(kMapErrorNotAccessible), 0;
    ParseMapDocumentFile(text, d->properties);
  } else if (!WriteText(file, MapDocumentFileText(d->properties))) {
    return Fail(kMapErrorNotAccessible), 0;
  }
  // The document's own layers, read now and drawn under everything else.
  for (const MapDocumentLayer& l : d->properties.layers) {
    std::string shape = l.shapePath;
    const std::string folder = std::filesystem::path(file).parent_path().string();
    // Only a bare name is taken as lying beside the document: "roads.shp" with a document in /maps
    // becomes /maps/roads.shp, while a path with any slash is used as written.
    if (shape.find('/') == std::string::npos && !folder.empty()) shape = folder + "/" + shape;
    shape = FileExists(shape) ? shape : FindPathNoCase(shape);
    // Only the last letter changes for the index, the last three for the table: "roads.shp" gives
    // "roads.shx" and "roads.dbf". The length test keeps the subtraction from running below zero.
    const std::string index = shape.size() > 3 ? shape.substr(0, shape.size() - 1) + "x" : shape;
    const std::string table = shape.size() > 3 ? shape.substr(0, shape.size() - 3) + "dbf" : shape;
    MapShapeLayer layer;
    // An unreadable layer is skipped here but stays in d->properties, so a later
    // MapDocWriteProperties still writes it. Layer numbers therefore count only the layers that
    // were read, not the lines of the document file.
    if (ReadShapeFile(shape, FileExists(index) ? index : FindPathNoCase(index),
                      FileExists(table) ? table : FindPathNoCase(table), layer.shapes) != 0)
      continue;
    layer.open = true;
    layer.name = "Layer 1";
    layer.shapePath = shape;
    layer.visible = l.visible;
    layer.properties = l.properties;
    d->layers.push_back(std::move(layer));
  }
  d->pictureChanged = std::move(pictureChanged);
  SizePicture(*d, client);
  // Gives the new image defined pixels until the first MapRedraw; opening neither renders the map
  // nor calls pictureChanged.
  d->picture.fill(QColor(255, 255, 255));
  const MapDoc handle = g_nextDocument++;
  g_documents[handle] = std::move(d);
  return handle;
}

int MapDocClose(MapDoc doc) {
  if (g_documents.erase(doc) == 0) return Fail(kMapErrorNoDocument);
  return 0;
}

int MapDocReadProperties(MapDoc doc, MapProperties& out) {
  MapDocument* d = Doc(doc);
  if (!d) return Fail(kMapErrorNoDocument);
  out = d->properties;
  return 0;
}

int MapDocWriteProperties(MapDoc doc, const MapProperties& properties) {
  MapDocument* d = Doc(doc);
  if (!d) return Fail(kMapErrorNoDocument);
  // The new properties are in force before the write is tried, and remain so if it fails. Shape
  // layers already open are not touched: the list of layers is read only by MapDocOpen.
  d->properties = properties;
  d->properties.background &= 0xFFFFFF;
  if (!Writable(d->path) || !WriteText(d->path, MapDocumentFileText(d->properties)))
    return Fail(kMapErrorNotAccessible);
  return 0;
}

int MapDocUseProjection(MapDoc doc, const MapProjection& projection) {
  MapDocument* d = Doc(doc);
  if (!d) return Fail(kMapErrorNoDocument);
  // Stored only; MapDocSaveLayers writes the projection passed to it, not this one.
  d->projection = projection;
  return 0;
}

int MapDocSaveLayers(MapDoc doc, const std::array<std::string, 4>& paths, const MapProjection& projection) {
  MapDocument* d = Doc(doc);
  if (!d) return Fail(kMapErrorNoDocument);
  // All four texts are built before the first file is written, so they describe the same state.
  // The writing stops at the first failure, and files written before it stay.
  const std::array<std::string, 4> texts = MapLayerFileTexts(*d, projection);
  for (size_t i = 0; i < paths.size(); ++i)
    if (!WriteText(paths[i], texts[i])) return Fail(kMapErrorWrite);
  return 0;
}

int MapRedraw(MapDoc doc) {
  MapDocument* d = Doc(doc);
  if (!d) return Fail(kMapErrorNoDocument);
  {
    // The inner block ends the painter before pictureChanged runs, so that the window never copies
    // an image that is still being painted on.
    QPainter p(&d->picture);
    RenderMap(p, *d, d->view);
  }
  if (d->pictureChanged) d->pictureChanged();
  return 0;
}

int MapResizeView(MapDoc doc, Rect client) {
  MapDocument* d = Doc(doc);
  if (!d) return Fail(kMapErrorNoDocument);
  SizePicture(*d, client);
  return 0;
}

int MapGetScale(MapDoc doc, double& scale) {
  MapDocument* d = Doc(doc);
  if (!d) return Fail(kMapErrorNoDocument);
  scale = d->view.scale;
  return 0;
}

int MapSetScale(MapDoc doc, double scale) {
  MapDocument* d = Doc(doc);
  if (!d) return Fail(kMapErrorNoDocument);
  // Zero would make the degrees per pixel zero, by which ToPixel divides.
  if (!std::isfinite(scale) || scale == 0.0) return Fail(kMapErrorBadValue);
  d->view.scale = std::fabs(scale);
  return 0;
}

int MapGetCentre(MapDoc doc, MapPoint& centre) {
  MapDocument* d = Doc(doc);
  if (!d) return Fail(kMapErrorNoDocument);
  centre = d->view.centre;
  return 0;
}

int MapSetCentre(MapDoc doc, MapPoint centre) {
  MapDocument* d = Doc(doc);
  if (!d) return Fail(kMapErrorNoDocument);
  if (!Finite(centre)) return Fail(kMapErrorBadValue);
  d->view.centre = centre;
  return 0;
}

int MapGetExtent(MapDoc doc, double& x1, double& y1, double& x2, double& y2) {
  MapDocument* d = Doc(doc);
  if (!d) return Fail(kMapErrorNoDocument);
  // For a view of 800 x 400 pixels at centre (10, 0) and scale 8, a pixel is 0.01 degrees both
  // ways, so the corners are (6, 2) and (14, -2).
  const MapPoint a = d->view.ToWorld(0, 0), b = d->view.ToWorld(d->view.width, d->view.height);
  x1 = a.x;
  y1 = a.y;
  x2 = b.x;
  y2 = b.y;
  return 0;
}

int MapWindowToWorld(MapDoc doc, double px, double py, MapPoint& world) {
  MapDocument* d = Doc(doc);
  if (!d) return Fail(kMapErrorNoDocument);
  world = d->view.ToWorld(px, py);
  return 0;
}

int MapWorldToWindow(MapDoc doc, MapPoint world, double& px, double& py) {
  MapDocument* d = Doc(doc);
  if (!d) return Fail(kMapErrorNoDocument);
  d->view.ToPixel(world, px, py);
  return 0;
}

int MapFindNearestObject(MapDoc doc, MapPoint at, double tolerance, int kinds, int32_t& handle) {
  handle = -1;
  MapDocument* d = Doc(doc);
  if (!d) return Fail(kMapErrorNoDocument);
  // Starting from the tolerance lets one variable serve as both the limit and the best distance so
  // far.
  double best = tolerance;
  for (size_t h = 0; h < d->objects.size(); ++h) {
    const MapObject& o = d->objects[h];
    if (!o.used || !o.visible || (o.kind & kinds) == 0) continue;
    double dist;
    if (o.kind == kMapLine) {
      if (!o.vertexSet[0] || !o.vertexSet[1]) continue;
      dist = PointSegmentDistance(at, o.vertex[0], o.vertex[1]);
    } else if (o.kind == kMapPoint) {
      if (!o.vertexSet[1]) continue;
      dist = std::hypot(at.x - o.vertex[1].x, at.y - o.vertex[1].y);
    } else {
      if (!o.textPositionSet) continue;
      dist = std::hypot(at.x - o.textPosition.x, at.y - o.textPosition.y);
    }
    // A first hit may lie exactly at the tolerance, a later one must be strictly nearer. With
    // tolerance 0.5, handle 2 at 0.5 is taken, handle 5 at 0.5 is not, and handle 7 at 0.2
    // replaces it.
    if (dist <= best && (handle < 0 || dist < best)) {
      best = dist;
      handle = int32_t(h);
    }
  }
  return handle >= 0 ? 0 : Fail(kMapErrorNoObject);
}

int32_t MapObjectCount(MapDoc doc) {
  MapDocument* d = Doc(doc);
  if (!d) return Fail(kMapErrorNoDocument);
  return int32_t(d->objects.size());
}

int32_t MapCreateObject(MapDoc doc, int kind) {
  MapDocument* d = Doc(doc);
  if (!d) return Fail(kMapErrorNoDocument);
  if (kind != kMapPoint && kind != kMapText && kind != kMapLine) return Fail(kMapErrorBadKind);
  // The search starts at firstFree because no handle below it is free, which spares a walk over
  // all objects on each create. With 0 to 3 in use and 1 deleted, the next create takes 1, and the
  // one after walks past 2 and 3 and appends 4.
  size_t h = std::min(d->firstFree, d->objects.size());
  while (h < d->objects.size() && d->objects[h].used) ++h;
  if (h == d->objects.size()) d->objects.emplace_back();
  d->firstFree = h + 1;
  // The reference is taken after emplace_back, which may move the vector's storage.
  MapObject& o = d->objects[h];
  o = MapObject{};
  o.used = true;
  o.kind = kind;
  if (kind != kMapLine) ++d->pointsAndTexts;
  return int32_t(h);
}

int MapDeleteObject(MapDoc doc, int32_t handle) {
  int error = 0;
  if (!Object(doc, handle, kAnyKind, error)) return error;
  MapDocument* d = Doc(doc);
  // The kind must be read before the reset on the next line wipes it.
  if (d->objects[size_t(handle)].kind != kMapLine) --d->pointsAndTexts;
  d->objects[size_t(handle)] = MapObject{};
  // Keeps the rule that nothing below firstFree is free. Deleting 1 of handles 0 to 2 leaves three
  // slots; deleting 2 afterwards drops both trailing slots and the count becomes 1.
  d->firstFree = std::min(d->firstFree, size_t(handle));
  // The count stays one past the highest handle in use.
  while (!d->objects.empty() && !d->objects.back().used) d->objects.pop_back();
  return 0;
}

int MapSetVertex(MapDoc doc, int32_t handle, int index, MapPoint point) {
  int error = 0;
  MapObject* o = Object(doc, handle, kMapPoint | kMapLine, error);
  if (!o) return error;
  if ((o->kind == kMapLine && index != 0 && index != 1) || (o->kind == kMapPoint && index != 1))
    return Fail(kMapErrorBadVertex);
  if (!Finite(point)) return Fail(kMapErrorBadValue);
  o->vertex[index] = point;
  o->vertexSet[index] = true;
  // Told after the new position is stored, for points as well as lines.
  Doc(doc)->lineIndex.Changed(handle);
  return 0;
}

int MapSetObjectName(MapDoc doc, int32_t handle, std::string_view text, int length) {
  // A negative length gives an empty name, and substr stops at the end of a shorter text.
  return Change_(doc, handle, kAnyKind,
                 [&](MapObject& o) { o.name = std::string(text.substr(0, size_t(std::max(length, 0)))); });
}

int MapGetObjectName(MapDoc doc, int32_t handle, std::string& name, int bufferSize) {
  // Cleared first, so a failed call leaves an empty name and not the caller's old one. With a
  // buffer size of 4, "Route" comes back as "Rou".
  name.clear();
  return Change_(doc, handle, kAnyKind, [&](MapObject& o) {
    name = o.name.substr(0, size_t(std::max(bufferSize - 1, 0)));
  });
}

int MapSetObjectVisible(MapDoc doc, int32_t handle, int visible) {
  return Change_(doc, handle, kAnyKind, [&](MapObject& o) { o.visible = visible != 0; });
}

int MapRefreshObject(MapDoc doc, int32_t handle, int whole) {
  int error = 0;
  MapObject* o = Object(doc, handle, kAnyKind, error);
  // The handle must be in use even when the whole picture is asked for; a freed one draws nothing
  // and returns kMapErrorNoObject.
  if (!o) return error;
  if (whole != 0) return MapRedraw(doc);
  MapDocument* d = Doc(doc);
  {
    QPainter p(&d->picture);
    RenderMapObject(p, *o, d->view, d->properties.background);
  }
  if (d->pictureChanged) d->pictureChanged();
  return 0;
}

int MapSetLineColour(MapDoc doc, int32_t handle, uint32_t colour) {
  return Change_(doc, handle, kMapLine, [&](MapObject& o) { o.lineColour = colour & 0xFFFFFF; });
}

int MapSetLineWidth(MapDoc doc, int32_t handle, int width) {
  // This may be null, but the lambda that uses it runs only once Change_ has found the same
  // document.
  MapDocument* d = Doc(doc);
  return Change_(doc, handle, kMapLine, [&](MapObject& o) {
    o.lineWidth = std::clamp(width, 1, 64);
    // Only ever grows: widths 3, 9 and then 1 leave it at 9, an upper bound for the lines in the
    // document.
    d->widestLine = std::max(d->widestLine, o.lineWidth);
  });
}

int MapSetSymbolColour(MapDoc doc, int32_t handle, uint32_t colour) {
  return Change_(doc, handle, kMapPoint, [&](MapObject& o) { o.symbolColour = colour & 0xFFFFFF; });
}

int MapSetSymbolStyle(MapDoc doc, int32_t handle, int style) {
  return Change_(doc, handle, kMapPoint, [&](MapObject& o) { o.symbolStyle = style; });
}

int MapSetSymbolSize(MapDoc doc, int32_t handle, double size) {
  if (!std::isfinite(size)) return Fail(kMapErrorBadValue);
  // The sign is dropped, so -8.0 is stored as 8, and the size is capped at 256 pixels.
  return Change_(doc, handle, kMapPoint, [&](MapObject& o) { o.symbolSize = std::min(std::fabs(size), 256.0); });
}

int MapSetObjectText(MapDoc doc, int32_t handle, std::string_view text) {
  return Change_(doc, handle, kMapPoint | kMapText, [&](MapObject& o) { o.text = std::string(text); });
}

int MapSetTextPosition(MapDoc doc, int32_t handle, MapPoint position) {
  if (!Finite(position)) return Fail(kMapErrorBadValue);
  return Change_(doc, handle, kMapPoint | kMapText, [&](MapObject& o) {
    o.textPosition = position;
    o.textPositionSet = true;
  });
}

int MapSetTextColour(MapDoc doc, int32_t handle, uint32_t colour) {
  return Change_(doc, handle, kMapPoint | kMapText, [&](MapObject& o) { o.textColour = colour & 0xFFFFFF; });
}

int MapSetTextSize(MapDoc doc, int32_t handle, double size) {
  if (!std::isfinite(size)) return Fail(kMapErrorBadValue);
  return Change_(doc, handle, kMapPoint | kMapText,
                 [&](MapObject& o) { o.textSize = std::clamp(std::fabs(size), 1.0, 256.0); });
}

int MapSetTextAlignment(MapDoc doc, int32_t handle, int alignment) {
  return Change_(doc, handle, kMapPoint | kMapText, [&](MapObject& o) { o.textAlignment = alignment; });
}

int MapSetTextFlag(MapDoc doc, int32_t handle, int flag) {
  return Change_(doc, handle, kMapPoint | kMapText, [&](MapObject& o) { o.textFlag = flag; });
}

int MapShowObjectText(MapDoc doc, int32_t handle, int shown) {
  return Change_(doc, handle, kMapPoint | kMapText, [&](MapObject& o) { o.textShown = shown != 0; });
}

int32_t MapOpenShapeLayer(MapDoc doc, const std::string& shapePath, const std::string& indexPath,
                          const std::string& tablePath, const std::string& name) {
  MapDocument* d = Doc(doc);
  if (!d) return Fail(kMapErrorNoDocument);
  MapShapeLayer layer;
  // Read into a local layer first, so a damaged file adds no layer and uses up no number.
  if (ReadShapeFile(shapePath, indexPath, tablePath, layer.shapes) != 0) return Fail(kMapErrorShapeFile);
  layer.open = true;
  layer.name = name;
  layer.shapePath = shapePath;
  // Layer numbers are never taken again, so that each caller's number keeps
  // naming its own layer; the layers are drawn in the order they opened.
  d->layers.push_back(std::move(layer));
  const size_t n = d->layers.size() - 1;
  return int32_t(n);
}

int MapCloseLayer(MapDoc doc, int32_t layer) {
  int error = 0;
  // The slot is emptied, which frees its shapes, but not erased: closing layer 1 of 0 to 2 leaves
  // layer 2 under its own number.
  MapShapeLayer* l = Layer(doc, layer, error);
  if (!l) return error;
  *l = MapShapeLayer{};
  return 0;
}

int MapSetLayerVisible(MapDoc doc, int32_t layer, int visible) {
  int error = 0;
  MapShapeLayer* l = Layer(doc, layer, error);
  if (!l) return error;
  l->visible = visible != 0;
  return 0;
}

int MapGetLayerProperties(MapDoc doc, int32_t layer, MapLayerProperties& out) {
  int error = 0;
  MapShapeLayer* l = Layer(doc, layer, error);
  if (!l) return error;
  out = l->properties;
  return 0;
}

int MapSetLayerProperties(MapDoc doc, int32_t layer, const MapLayerProperties& properties) {
  int error = 0;
  MapShapeLayer* l = Layer(doc, layer, error);
  if (!l) return error;
  l->properties = {properties.colour & 0xFFFFFF, properties.fillColour & 0xFFFFFF};
  return 0;
}

int MapPrint(MapDoc doc, QPainter& painter, const QRect& page, double scale) {
  MapDocument* d = Doc(doc);
  if (!d) return Fail(kMapErrorNoDocument);
  if (!std::isfinite(scale) || scale == 0.0 || page.width() < 1 || page.height() < 1) return Fail(kMapErrorBadValue);
  // Works on a copy, so printing leaves the window's scale and size alone. The scale spans the
  // page width: 2 degrees over 4000 pixels is 0.0005 degrees a pixel, and the page height decides
  // how much latitude fits.
  MapView view = d->view;
  view.scale = std::fabs(scale);
  view.width = page.width();
  view.height = page.height();
  painter.save();
  // The clip is set before the translation because page is given in the painter's own coordinates.
  // After the translation the map's pixel (0, 0) falls on the page's top left corner.
  painter.setClipRect(page);
  painter.translate(page.topLeft());
  RenderMap(painter, *d, view);
  painter.restore();
  return 0;
}

const QImage* MapPicture(MapDoc doc) {
  MapDocument* d = Doc(doc);
  // The document still owns the image. The address outlasts MapResizeView, which assigns a new
  // picture to the same member, but not MapDocClose.
  return d ? &d->picture : nullptr;
}

}  // namespace kv
