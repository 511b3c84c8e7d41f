// The distress overlay over the line-scan window: the normal view of the
// picture on show (stitched with the next one), and the span view of the
// run of images between the window's bottom and top edges, with traced
// features drawn as their traces.
#include "distress/overlay_internal.h"

#include "distress/settings.h"
#include "viewer/services.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kv::overlay_detail {

namespace {

double Cap1(double v) { return std::min(v, 1.0); }
double Floor0(double v) { return std::max(v, 0.0); }

// The window height fraction of an image in the span between the bottom
// edge (skip image) and the top image; a span of 0 or less counts as 1.
double SpanPlace(const OverlayView& v, int32_t n) {
  double span = double(LinescanTopImage) - double(v.skipPositionImage);
  if (span <= 0.0) span = 1.0;
  return 1.0 - (double(n) - double(v.skipPositionImage)) / span;
}

// A Y fraction of the line-scan image on show, and of the next one.
double OnCurrent(const OverlayView& v, double y) { return Cap1(y + (1.0 - v.stitch)); }
double OnNext(const OverlayView& v, double y) { return Floor0(y - v.stitch); }

bool RequiresLength(const DistressRecord& d) {
  return IsDistressType(d.Type) && IsYes(DistressTypeRules.RequiresLength[size_t(d.Type)]);
}
bool TracedType(const DistressRecord& d) {
  return IsDistressType(d.Type) && DistressTypeRules.TraceFeature[size_t(d.Type)] != 0;
}

// The narrow band of a feature without position of a length type: each
// one of a call 1 % further right.
void Strip(Call& c, double& x1, double& x2) {
  x1 = 0.4 + 0.01 * c.strip;
  x2 = 0.6 + 0.01 * c.strip;
  ++c.strip;
}

struct Edges {
  bool top = false, right = false, bottom = false, left = false;
  bool closing = false;  // the one edge of top or bottom that every style draws
};

bool Dashed(const DistressRecord&, int32_t index) {
  const DistressOverlayOptionNames& o = DistressOverlayOptions;
  return o.CompareOperators != 1 && o.DashCurrentRecord == 1 && index == SelectedDistressRecord;
}

// The outline style 2 turns a length type into a vertical line, a width
// type into a horizontal one and a type of either into the longer of the two.
void ReduceToLine(const DistressRecord& d, int& x1, int& y1, int& x2, int& y2) {
  if (!IsDistressType(d.Type)) return;
  const DistressRuleTable& r = DistressTypeRules;
  const size_t t = size_t(d.Type);
  const bool length = IsYes(r.RequiresLength[t]), width = IsYes(r.RequiresWidth[t]);
  if (length && !width) x1 = x2 = (x1 + x2) / 2;
  if (!length && width) y1 = y2 = (y1 + y2) / 2;
  if (IsYes(r.LengthOrWidth[t])) {
    if (x2 - x1 > y2 - y1) y1 = y2 = (y1 + y2) / 2;
    else x1 = x2 = (x1 + x2) / 2;
  }
}

// One shape of a record in pixels: its edges (each doubled one pixel inside
// when asked), its label and the stagger.
void DrawShape(Call& c, const DistressRecord& d, int32_t index, int H, int x1, int y1, int x2, int y2, const Edges& e,
               bool lines, bool doubled, int staggerFactor) {
  const DistressOverlayOptionNames& o = DistressOverlayOptions;
  const uint32_t colour = PenColour(d);
  const bool dashed = Dashed(d, index);
  if (lines && o.OutlineStyle == 2) ReduceToLine(d, x1, y1, x2, y2);
  auto edge = [&](bool on, bool closing, int ax, int ay, int bx, int by, int dx, int dy) {
    if (!on || (o.OutlineStyle == 0 && !closing)) return;
    AddLine(c.out, ax, ay, bx, by, colour, dashed);
    if (doubled) AddLine(c.out, ax + dx, ay + dy, bx + dx, by + dy, colour, dashed);
  };
  edge(e.top, e.closing, x1, y1, x2, y1, 0, 1);
  edge(e.right, false, x2, y1, x2, y2, -1, 0);
  edge(e.bottom, e.closing, x1, y2, x2, y2, 0, -1);
  edge(e.left, false, x1, y1, x1, y2, 1, 0);
  const int labelY = y1 > H / 2 + 20 ? y1 : y1 + (y2 - y1) / 2;
  if (o.ShowTypeNames == 1) AddText(c.out, x1, labelY - staggerFactor * c.stagger, DistressTypeName(d.Type), colour);
  c.stagger += 20;
}

// A trace: the polyline through its points that `place` puts in the window
// (false for a point of another image), with the name at the points' mean
// taken over one more than their number. Stored with the record's own box.
template <typename Place>
void DrawTrace(Call& c, const DistressRecord& d, int32_t index, Place place) {
  const DistressTraceBuffer& t = DistressShownTrace;
  const uint32_t colour = PenColour(d);
  const bool dashed = Dashed(d, index);
  int n = 0;
  int64_t sumX = 0, sumY = 0;
  int lastX = 0, lastY = 0;
  const int32_t count = std::clamp(t.count, 0, int32_t(kMaxTracePoints));
  for (int32_t k = 0; k < count; ++k) {
    int x = 0, y = 0;
    if (!place(k, x, y)) continue;
    if (n > 0) AddLine(c.out, lastX, lastY, x, y, colour, dashed);
    lastX = x, lastY = y;
    sumX += x, sumY += y;
    ++n;
  }
  if (n > 0 && DistressOverlayOptions.ShowTypeNames == 1)
    AddText(c.out, int(sumX / (n + 1)), int(sumY / (n + 1)), DistressTypeName(d.Type), colour);
  StoreBox(d.StartX, d.StartY, d.EndX, d.EndY, index);
}

int TraceX(double size, double x) { return int(std::trunc(size * x)); }

}  // namespace

void NormalViewRecord(Call& c, int32_t index, int32_t first, int32_t last) {
  const DistressRecord& d = DistressTable[size_t(index)];
  const OverlayView& v = c.view;
  const bool window = v.linescanExists;
  const double W = window ? v.linescanWidth : v.imageWidth, H = window ? v.linescanHeight : v.imageHeight;
  // 1. A traced feature near the shown images is drawn as its trace.
  if (int64_t(d.StartImage) <= int64_t(last) + 100 && int64_t(d.EndImage) >= int64_t(first) - 100 && TracedType(d)) {
    if (v.loadTrace) v.loadTrace(index);
    if (DistressShownTrace.count > 1) {
      DrawTrace(c, d, index, [&](int32_t k, int& x, int& y) {
        if (DistressShownTrace.image[size_t(k)] != v.currentImage) return false;
        x = TraceX(W, DistressShownTrace.x[size_t(k)]);
        y = TraceX(H, DistressShownTrace.y[size_t(k)]);
        return true;
      });
      return;
    }
  }
  // 2.
  if (d.StartImage > last || d.EndImage < first) return;
  // 3.
  double x1 = d.StartX, y1 = d.StartY, x2 = d.EndX, y2 = d.EndY;
  if (d.StartImage != d.EndImage && d.StartX == 0.0f && d.EndX == 0.0f) LaneZoneDefault(d, v.calibratedWidth, x1, x2);
  const bool noPosition = d.StartY == 0.0f && d.EndY == 0.0f;
  const bool length = RequiresLength(d);
  const int32_t F = first, sI = d.StartImDis, eI = d.EndImDis;
  // Without the line-scan window the boxes go to the digital image window
  // with neither the span placement nor the strip.
  const bool spanPlaced = window && noPosition;
  auto across = [&](double& a, double& b) {
    if (!noPosition) return;
    if (window && length) Strip(c, a, b);
    else a = 0.0, b = 1.0;
  };
  double dx1 = x1, dx2 = x2;  // what is drawn across, when it differs from what is stored
  Edges e;
  bool lines = false;
  int factor = 8;
  if (d.StartImage == F && d.EndImage == F) {
    if (spanPlaced) {
      if (sI == eI) {
        y1 = Floor0(SpanPlace(v, sI) - 0.05);
        y2 = Cap1(SpanPlace(v, sI) + 0.05);
      } else {
        y1 = Floor0(SpanPlace(v, eI));
        y2 = Cap1(SpanPlace(v, sI));
      }
    }
    across(x1, x2);
    dx1 = x1, dx2 = x2;
    if (!noPosition && d.StartX == 0.0f && d.EndX == 0.0f) dx1 = 0.01, dx2 = 0.99;
    e = {true, true, true, true};
    lines = true;
    factor = 1;
  } else if (d.StartImage == F && d.EndImage > F) {
    y1 = 0.0;
    if (!noPosition) {
      y2 = d.StartY;
    } else if (spanPlaced && sI == eI) {
      y2 = Cap1(SpanPlace(v, sI) + 0.05);
      y1 = Floor0(y2 - 0.05);
    } else if (spanPlaced) {
      y2 = Cap1(SpanPlace(v, sI));
    }
    across(x1, x2);
    dx1 = x1, dx2 = x2;
    e = {false, true, true, true};
  } else if (d.StartImage < F && d.EndImage > F) {
    y1 = 0.0;
    y2 = 1.0;
    x1 = d.StartX;
    x2 = d.EndX;
    if (std::fabs(double(d.EndX) - double(d.StartX)) < 0.01) {
      if (window) Strip(c, x1, x2);
      else x1 = 0.0, x2 = 1.0;
    }
    dx1 = x1, dx2 = x2;
    e = {false, true, false, true};
  } else if (d.StartImage < F && d.EndImage == F) {
    y2 = 1.0;
    if (!noPosition) {
      y1 = d.EndY;
    } else if (spanPlaced && sI == eI) {
      y1 = Floor0(SpanPlace(v, eI) - 0.05);
      y2 = y1 + 0.05;
    } else if (spanPlaced) {
      y1 = Floor0(SpanPlace(v, eI));
    }
    across(x1, x2);
    dx1 = x1, dx2 = x2;
    e = {true, true, false, true};
  } else {
    return;
  }
  int px1 = Px(W, dx1), px2 = Px(W, dx2);
  int py1 = 0, py2 = 0;
  if (window) {
    py1 = Px(H, y1), py2 = Px(H, y2);
  } else {
    // The wheel-path band of the digital image window.
    const bool fullHeight = !Shown(v, 1) && !Shown(v, 2) && !Shown(v, 5);
    auto py = [&](double y) {
      if (fullHeight) return Px(H, y);
      const int half = int(H) / 2;
      return int(std::trunc(double(half) * y + double(half)));
    };
    py1 = py(y1), py2 = py(y2);
  }
  if (px1 > px2) std::swap(px1, px2);
  if (py1 > py2) std::swap(py1, py2);
  DrawShape(c, d, index, int(H), px1, py1, px2, py2, e, lines, window, factor);
  StoreBox(x1, y1, x2, y2, index);
}

void SpanViewRecord(Call& c, int32_t index, int32_t first, int32_t last) {
  const DistressRecord& d = DistressTable[size_t(index)];
  const OverlayView& v = c.view;
  const bool camera7 = Shown(v, 7);
  const double W = v.linescanWidth, H = v.linescanHeight;
  // 1. Every traced feature's trace is read; one near the shown images is
  // drawn, and a traced feature is done either way.
  if (camera7 && TracedType(d)) {
    if (v.loadTrace) v.loadTrace(index);
    if (DistressShownTrace.count > 1) {
      if (int64_t(d.StartImage) <= int64_t(last) + 100 && int64_t(d.EndImage) >= int64_t(first) - 100)
        DrawTrace(c, d, index, [&](int32_t k, int& x, int& y) {
          const int32_t on = DistressShownTrace.image[size_t(k)];
          const double py = DistressShownTrace.y[size_t(k)];
          if (on == v.linescanImage) y = int(std::trunc(H * (py + 1.0 - v.stitch)));
          else if (on == v.linescanNextImage) y = int(std::trunc(H * (py - v.stitch)));
          else return false;
          x = TraceX(W, DistressShownTrace.x[size_t(k)]);
          return true;
        });
      return;
    }
  }
  // 2. The boxes.
  const int64_t sI = d.StartImDis, eI = d.EndImDis, S = v.skipPositionImage, T = LinescanTopImage;
  const bool noPosition = d.StartX == 0.0f && d.EndX == 0.0f && d.StartY == 0.0f && d.EndY == 0.0f;
  const bool single = d.StartImage == d.EndImage;
  const bool strip = camera7 && noPosition && RequiresLength(d);
  const int32_t next = v.linescanNextImage;
  // What the box table keeps: the record's own fractions with the vertical
  // placements of a record with position.
  double storeY1 = d.StartY, storeY2 = d.EndY;
  bool drawn = false;
  auto draw = [&](double x1, double y1, double x2, double y2, const Edges& e, bool lines) {
    DrawShape(c, d, index, int(H), Px(W, x1), Px(H, y1), Px(W, x2), Px(H, y2), e, lines, true, 1);
    drawn = true;
  };
  auto across = [&](double& x1, double& x2, bool full) {
    if (strip) Strip(c, x1, x2);
    else if (full || noPosition) x1 = 0.0, x2 = 1.0;
    else x1 = d.StartX, x2 = d.EndX;
  };
  // a: inside the view.
  if (sI >= S && eI <= T) {
    double y1 = 0, y2 = 0, x1 = 0, x2 = 0;
    if (noPosition) {
      if (sI == eI) {
        y1 = Floor0(SpanPlace(v, int32_t(sI)) - 0.05);
        y2 = Cap1(SpanPlace(v, int32_t(sI)) + 0.05);
      } else {
        y1 = Floor0(SpanPlace(v, int32_t(eI)));
        y2 = Cap1(SpanPlace(v, int32_t(sI)));
      }
    } else if (sI == eI) {
      const double a = std::min(d.StartY, d.EndY), b = std::max(d.StartY, d.EndY);
      const bool current = d.StartImage < next;
      y1 = current ? OnCurrent(v, a) : OnNext(v, a);
      y2 = current ? OnCurrent(v, b) : OnNext(v, b);
      storeY1 = y1, storeY2 = y2;
    } else {
      if (eI < next) {
        y1 = OnCurrent(v, d.StartY), y2 = OnCurrent(v, d.EndY);
      } else if (sI >= next) {
        y1 = OnNext(v, d.StartY), y2 = OnNext(v, d.EndY);
      } else {
        y1 = OnNext(v, d.EndY);
        y2 = OnCurrent(v, d.StartY);
      }
      storeY1 = y1, storeY2 = y2;
    }
    across(x1, x2, false);
    if (!noPosition && d.StartX == 0.0f && d.EndX == 0.0f) x1 = 0.01, x2 = 0.99;
    draw(x1, y1, x2, y2, {true, true, true, true}, true);
  }
  // b: covering the view.
  if ((!camera7 || !drawn) && sI <= S && eI >= T) {
    double x1 = 0, x2 = 0;
    across(x1, x2, true);
    Edges e{false, true, false, true, true};
    if (sI == S) e.bottom = true;
    else if (eI == T) e.top = true;
    draw(x1, 0.0, x2, 1.0, e, true);
  }
  // c: ending in the view.
  if ((!camera7 || !drawn) && sI < S && S <= eI && eI <= T) {
    double y1 = 0, x1 = 0, x2 = 0;
    if (noPosition) {
      y1 = Floor0(SpanPlace(v, int32_t(eI)));
    } else {
      const double y = single ? d.StartY : d.EndY;
      y1 = eI < next ? OnCurrent(v, y) : OnNext(v, y);
      storeY1 = y1, storeY2 = 1.0;
    }
    across(x1, x2, false);
    draw(x1, y1, x2, 1.0, {true, true, false, true, true}, true);
  }
  // d: starting in the view.
  if ((!camera7 || !drawn) && S <= sI && sI <= T && eI > T) {
    double y2 = 0, x1 = 0, x2 = 0;
    if (noPosition) {
      y2 = Cap1(SpanPlace(v, int32_t(sI)));
    } else {
      const double y = single ? d.EndY : d.StartY;
      y2 = sI < next ? OnCurrent(v, y) : OnNext(v, y);
      storeY1 = 0.0, storeY2 = y2;
    }
    across(x1, x2, false);
    draw(x1, 0.0, x2, y2, {false, true, true, true, true}, camera7);
  }
  if (drawn || !camera7) StoreBox(d.StartX, storeY1, d.EndX, storeY2, index);
}

}  // namespace kv::overlay_detail
