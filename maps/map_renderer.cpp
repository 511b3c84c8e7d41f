/*
 * Paints a map document from back to front: the background, the shape layers, the line objects,
 * the points with their texts and last the text objects. Positions in degrees are first tested
 * against the view widened by a few pixels, then projected to pixels, and lines and polygons are
 * clipped there before the painter gets them. Lines wait in a batch until the pen changes, the
 * batch is full or it is flushed, so a batch has to be flushed or destroyed before anything that
 * must lie above its lines is painted.
 */
#include "maps/map_renderer.h"

#include "platform/text.h"

#include <QFont>
#include <QFontMetrics>
#include <QLineF>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kv {

namespace {

// The red part is the lowest byte: 0x0000FF is pure red and 0xFF0000 pure blue.
QColor Colour(uint32_t c) { return QColor(int(c & 255), int((c >> 8) & 255), int((c >> 16) & 255)); }

// The view's projection worked out once per drawing: pixel = offset +
// position x factor, the latitude's factor negative (north up).
struct Projector {
  // The factors must be declared before the offsets: members are initialised in this order and ox
  // and oy are computed from kx and ky. With a width of 800, a centre at -80 and 0.001 degrees to
  // the pixel, kx is 1000 and ox 80400, so -80 lands on pixel 400.
  double kx, ky, ox, oy;
  explicit Projector(const MapView& v)
      : kx(1.0 / v.DegreesPerPixelX()), ky(-1.0 / v.DegreesPerPixelY()),
        ox(v.width / 2.0 - v.centre.x * kx), oy(v.height / 2.0 - v.centre.y * ky) {}
  void operator()(MapPoint p, double& x, double& y) const {
    x = ox + p.x * kx;
    y = oy + p.y * ky;
  }
};

// The view's pixels as a rectangle in degrees, widened by a margin of
// pixels, for the test of what lies in view.
struct WorldBox {
  double minX, minY, maxX, maxY;
};
// Pixel y grows downwards while latitude grows northwards, so the first corner has the larger
// latitude; min and max put the corners in order.
WorldBox ViewBox(const MapView& v, double marginPixels) {
  const MapPoint a = v.ToWorld(-marginPixels, -marginPixels);
  const MapPoint b = v.ToWorld(v.width + marginPixels, v.height + marginPixels);
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Pixels are clipped to this rectangle around the view before they reach
// the painter, so that a line far out of a deeply zoomed view never hands
// it coordinates beyond what it draws exactly.
struct PixelBox {
  double x0, y0, x1, y1;
};
PixelBox ClipBox(const MapView& v, double margin) { return {-margin, -margin, v.width + margin, v.height + margin}; }

// Liang-Barsky: false when nothing of the segment lies in the box.
bool ClipSegment(const PixelBox& b, double& ax, double& ay, double& bx, double& by) {
  const double dx = bx - ax, dy = by - ay;
  double t0 = 0.0, t1 = 1.0;
  // One entry per edge, left, right, top and bottom: q / p is the fraction of the segment at which
  // it crosses that edge, and a negative p means that it runs inwards there.
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {ax - b.x0, b.x1 - ax, ay - b.y0, b.y1 - ay};
  for (int i = 0; i < 4; ++i) {
    // The segment is parallel to this edge: it is either wholly outside or not limited by it, and
    // there is no crossing to divide for.
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    // An inward crossing can only raise the start t0, an outward one only lower the end t1; once
    // they pass each other nothing is left. From (-50, 50) to (50, 50) in a box of 0 to 100, the
    // left edge gives t0 = 0.5 and the right edge 1.5, so the piece from x = 0 to 50 remains.
    if (p[i] < 0.0) {
      if (t > t1) return false;
      if (t > t0) t0 = t;
    } else {
      if (t < t0) return false;
      if (t < t1) t1 = t;
    }
  }
  // The new start is held back, because the new end is still computed from the old one.
  const double nax = ax + t0 * dx, nay = ay + t0 * dy;
  bx = ax + t1 * dx;
  by = ay + t1 * dy;
  ax = nax;
  ay = nay;
  return true;
}

// Sutherland-Hodgman against one edge of the box at a time.
QPolygonF ClipPolygon(const QPolygonF& in, const PixelBox& b) {
  QPolygonF poly = in;
  for (int edge = 0; edge < 4 && !poly.isEmpty(); ++edge) {
    auto inside = [&](const QPointF& p) {
      switch (edge) {
        case 0: return p.x() >= b.x0;
        case 1: return p.x() <= b.x1;
        case 2: return p.y() >= b.y0;
        default: return p.y() <= b.y1;
      }
    };
    // Called only for two points on opposite sides of the edge, so the difference it divides by is
    // not 0.
    auto cross = [&](const QPointF& p, const QPointF& q) {
      double t;
      switch (edge) {
        case 0: t = (b.x0 - p.x()) / (q.x() - p.x()); break;
        case 1: t = (b.x1 - p.x()) / (q.x() - p.x()); break;
        case 2: t = (b.y0 - p.y()) / (q.y() - p.y()); break;
        default: t = (b.y1 - p.y()) / (q.y() - p.y()); break;
      }
      return QPointF(p.x() + t * (q.x() - p.x()), p.y() + t * (q.y() - p.y()));
    };
    QPolygonF out;
    for (int i = 0; i < poly.size(); ++i) {
      const QPointF& cur = poly[i];
      // The point before the first is the last one, which treats the polygon as closed without a
      // repeated first point.
      const QPointF& prev = poly[(i + poly.size() - 1) % poly.size()];
      const bool ci = inside(cur), pi = inside(prev);
      // Coming in adds the crossing and then the point, going out adds the crossing alone, and a
      // side wholly outside adds nothing.
      if (ci) {
        if (!pi) out << cross(prev, cur);
        out << cur;
      } else if (pi) {
        out << cross(prev, cur);
      }
    }
    poly = out;
  }
  return poly;
}

QPen LinePen(uint32_t colour, int width) {
  QPen pen(Colour(colour));
  // Qt draws a pen of width 0 one device pixel wide whatever the transform. A width of 1 grows
  // with the scale of a printed page instead.
  pen.setWidth(std::max(width, 1));
  // Segments are drawn singly, without joins, so round ends fill the notches where wide lines meet
  // at an angle.
  if (width > 1) pen.setCapStyle(Qt::RoundCap);
  return pen;
}

// Lines of one pen gathered and drawn in one call.
class LineBatch {
 public:
  explicit LineBatch(QPainter& p) : p_(p) { lines_.reserve(4096); }
  // What is still waiting is drawn here, so the batch must go out of scope before its painter
  // does.
  ~LineBatch() { Flush(); }
  void Add(uint32_t colour, int width, double ax, double ay, double bx, double by) {
    // The waiting lines belong to the old pen and must be drawn before it is replaced. havePen_
    // covers the first line, which could match the initial colour 0 and width 0 without a pen
    // having been set.
    if (!havePen_ || colour != colour_ || width != width_) {
      Flush();
      p_.setPen(LinePen(colour, width));
      colour_ = colour;
      width_ = width;
      havePen_ = true;
    }
    lines_.emplace_back(ax, ay, bx, by);
    if (lines_.size() >= 4096) Flush();
  }
  void Flush() {
    if (!lines_.empty()) p_.drawLines(lines_.data(), int(lines_.size()));
    lines_.clear();
  }

 private:
  QPainter& p_;
  std::vector<QLineF> lines_;
  bool havePen_ = false;
  uint32_t colour_ = 0;
  int width_ = 0;
};

// Compares bounding boxes only, so a slanting line that passes a corner of the view can be
// accepted; ClipSegment settles it later.
bool LineInView(const MapObject& o, const WorldBox& box) {
  const double minX = std::min(o.vertex[0].x, o.vertex[1].x), maxX = std::max(o.vertex[0].x, o.vertex[1].x);
  const double minY = std::min(o.vertex[0].y, o.vertex[1].y), maxY = std::max(o.vertex[0].y, o.vertex[1].y);
  return maxX >= box.minX && minX <= box.maxX && maxY >= box.minY && minY <= box.maxY;
}

bool Inside(const PixelBox& b, double x, double y) { return x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1; }

void DrawLine(LineBatch& batch, const MapObject& o, const Projector& to, const PixelBox& clip) {
  double ax, ay, bx, by;
  to(o.vertex[0], ax, ay);
  to(o.vertex[1], bx, by);
  // Two ends inside need no clipping, which is the quick way for short lines. Two ends outside are
  // not enough to drop the line, as it may still cross the view.
  if ((!Inside(clip, ax, ay) || !Inside(clip, bx, by)) && !ClipSegment(clip, ax, ay, bx, by)) return;
  batch.Add(o.lineColour, o.lineWidth, ax, ay, bx, by);
}

void DrawSymbol(QPainter& p, const MapObject& o, const MapView& v) {
  double x, y;
  v.ToPixel(o.vertex[1], x, y);
  // The sign of the size is ignored, and a size of 0 still gives a symbol of one pixel.
  const double size = std::max(std::fabs(o.symbolSize), 1.0);
  if (x < -size || y < -size || x > v.width + size || y > v.height + size) return;
  p.setPen(Qt::NoPen);
  p.setBrush(Colour(o.symbolColour));
  const double r = size / 2.0;
  switch (o.symbolStyle) {
    case 14: {
      const QPointF diamond[4] = {{x, y - r}, {x + r, y}, {x, y + r}, {x - r, y}};
      p.drawPolygon(diamond, 4);
      break;
    }
    case 15: p.drawRect(QRectF(x - r, y - r, size, size)); break;
    default: p.drawEllipse(QPointF(x, y), r, r); break;
  }
  // Without this, shapes drawn later by the same painter would be filled with the symbol's colour.
  p.setBrush(Qt::NoBrush);
}

void DrawText(QPainter& p, const MapObject& o, const MapView& v, uint32_t background) {
  if (!o.textShown || !o.textPositionSet || o.text.empty()) return;
  double x, y;
  v.ToPixel(o.textPosition, x, y);
  QFont font = p.font();
  font.setPixelSize(std::max(int(std::lround(std::fabs(o.textSize))), 1));
  const QString text = QString::fromStdString(Cp1252ToUtf8(o.text));
  const QFontMetrics fm(font);
  // Measured before the view test, since the alignment moves the text by its width.
  const int w = fm.horizontalAdvance(text), h = fm.height();
  // Alignment 2 ends the text at its position and 6 centres it: a text 60 pixels wide at x = 200
  // starts at 140 or 170. Every other value starts it at the position.
  if (o.textAlignment == 2) x -= w;
  else if (o.textAlignment == 6) x -= w / 2.0;
  if (x > v.width || y > v.height || x + w < 0 || y + h < 0) return;
  p.setFont(font);
  if (o.textFlag == 1) p.fillRect(QRectF(x, y, w, h), Colour(background));
  p.setPen(Colour(o.textColour));
  // drawText expects the baseline while y is the top of the text, so the ascent is added.
  p.drawText(QPointF(x, y + fm.ascent()), text);
}

void DrawLayer(QPainter& p, const MapShapeLayer& layer, const MapView& v) {
  const Projector to(v);
  // The margin here is smaller than that of the clip box below, so the cut ends of clipped lines
  // and polygon outlines fall outside the picture.
  const WorldBox box = ViewBox(v, 2.0);
  const PixelBox clip = ClipBox(v, 4.0);
  LineBatch batch(p);
  const QPen outline = LinePen(layer.properties.colour, 1);
  for (const MapShape& s : layer.shapes) {
    if (s.maxX < box.minX || s.minX > box.maxX || s.maxY < box.minY || s.minY > box.maxY) continue;
    if (s.kind == MapShape::kPolygon) {
      // Lines gathered from earlier shapes are drawn first, so the shapes keep their order on the
      // page.
      batch.Flush();
      for (const auto& part : s.parts) {
        QPolygonF poly;
        poly.reserve(qsizetype(part.size()));
        for (const MapPoint& m : part) {
          double x, y;
          to(m, x, y);
          poly << QPointF(x, y);
        }
        poly = ClipPolygon(poly, clip);
        if (poly.size() < 2) continue;
        p.setPen(outline);
        p.setBrush(Colour(layer.properties.fillColour));
        p.drawPolygon(poly);
        p.setBrush(Qt::NoBrush);
      }
      continue;
    }
    if (s.kind == MapShape::kPoints) {
      batch.Flush();
      p.setPen(Qt::NoPen);
      p.setBrush(Colour(layer.properties.colour));
      for (const auto& part : s.parts)
        for (const MapPoint& m : part) {
          double x, y;
          to(m, x, y);
          // The dot has a radius of 2, so a margin of 3 keeps dots that are only partly in view.
          if (x >= -3 && y >= -3 && x <= v.width + 3 && y <= v.height + 3) p.drawEllipse(QPointF(x, y), 2.0, 2.0);
        }
      p.setBrush(Qt::NoBrush);
      continue;
    }
    for (const auto& part : s.parts)
      for (size_t i = 1; i < part.size(); ++i) {
        double ax, ay, bx, by;
        to(part[i - 1], ax, ay);
        to(part[i], bx, by);
        if (ClipSegment(clip, ax, ay, bx, by)) batch.Add(layer.properties.colour, 1, ax, ay, bx, by);
      }
  }
}

}  // namespace

void RenderMap(QPainter& p, const MapDocument& doc, const MapView& v) {
  p.fillRect(QRectF(0, 0, v.width, v.height), Colour(doc.properties.background));
  // Later layers cover earlier ones, and all of them lie below the objects.
  for (const MapShapeLayer& layer : doc.layers)
    if (layer.open && layer.visible) DrawLayer(p, layer, v);
  {
    // The widest line a document ever had widens the test of what lies in view.
    LineBatch batch(p);
    const Projector to(v);
    const WorldBox box = ViewBox(v, doc.widestLine);
    // A clipped line gets its round cap at the cut; the margin beyond the widest line keeps that
    // cap out of sight.
    const PixelBox clip = ClipBox(v, doc.widestLine + 2.0);
    auto draw = [&](const MapObject& o) {
      if (o.used && o.kind == kMapLine && o.visible && o.vertexSet[0] && o.vertexSet[1] && LineInView(o, box))
        DrawLine(batch, o, to, clip);
    };
    // The lines near the view in the document's order, or all of them when
    // the view takes in most of the lines.
    thread_local std::vector<int32_t> near;
    // near is kept between calls to reuse its storage, one per thread. The handles it returns are
    // indices into the objects, and draw still applies its full test to each.
    if (doc.lineIndex.LinesNear(doc.objects, box.minX, box.minY, box.maxX, box.maxY, near)) {
      for (int32_t h : near) draw(doc.objects[size_t(h)]);
    } else {
      for (const MapObject& o : doc.objects) draw(o);
    }
  }
  // Spares the two walks over the objects below for a document that has lines only.
  if (doc.pointsAndTexts == 0) return;
  for (const MapObject& o : doc.objects)
    if (o.used && o.kind == kMapPoint && o.visible) {
      if (o.vertexSet[1]) DrawSymbol(p, o, v);
      DrawText(p, o, v, doc.properties.background);
    }
  // A pass of its own, so that text objects lie above every symbol whatever their order in the
  // document.
  for (const MapObject& o : doc.objects)
    if (o.used && o.kind == kMapText && o.visible) DrawText(p, o, v, doc.properties.background);
}

// Unlike RenderMap it makes no test in degrees for a line: the clipping drops one that is out of
// view. The batch draws when it goes out of scope at the return.
void RenderMapObject(QPainter& p, const MapObject& o, const MapView& v, uint32_t background) {
  if (!o.used || !o.visible) return;
  if (o.kind == kMapLine) {
    if (!o.vertexSet[0] || !o.vertexSet[1]) return;
    LineBatch batch(p);
    DrawLine(batch, o, Projector(v), ClipBox(v, o.lineWidth + 2.0));
    return;
  }
  // A point without its position draws no symbol but can still show its text, which has a position
  // of its own.
  if (o.kind == kMapPoint && o.vertexSet[1]) DrawSymbol(p, o, v);
  DrawText(p, o, v, background);
}

}  // namespace kv
