// The rules of the map window as plain functions: zoom limits, the scroll
// bars' pans, the marker's one pan step, the opening centre, the texts the
// window writes and the rectangle zoom (its saved rectangle is made usable
// by FitSavedWindowRect, platform/settings_types.h).
#pragma once

#include "maps/map_layer.h"
#include "platform/settings_types.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

struct RoadSectionRecord;

inline constexpr double kMinMapScale = 0.001;
inline constexpr double kMaxMapScale = 100.0;

// Zoom in halves the scale, not below 0.001; zoom out doubles it, not above 100.
double ZoomInScale(double scale);
double ZoomOutScale(double scale);
// The view's centre after a zoom from scale `from` to scale `to` about the
// point `fixed`, which stays where it lies in the window.
MapPoint ZoomCentreAbout(MapPoint centre, MapPoint fixed, double from, double to);

// The scroll codes of a bar (line up/left 0, line down/right 1, page up 2,
// page down 3, thumb position 4, thumb track 5, top 6, bottom 7) and the
// pan step (times the scale) each gives: false for the codes that only
// reset the bar. Bar 0 is the horizontal one (axis 0, longitude), bar 1
// the vertical one (axis 1, latitude; up pans north).
bool ScrollPanStep(int bar, int code, double& step);

// The one pan a marker at (longitude, latitude) asks of a view with the
// extent (x1, y1)-(x2, y2) (either corner first): latitude first, +0.01 at
// or above the top, -0.01 below the bottom; only when the latitude lies
// inside, the same with the longitude, +0.01 at or beyond the right, -0.01
// below the left. axis -1 when the marker lies in view.
struct MarkerPan {
  int axis = -1;
  double step = 0.0;
};
MarkerPan MarkerPanFor(double x1, double y1, double x2, double y2, double longitude, double latitude);
// How the view follows a marker that a step took out of it: the one pan of
// MarkerPanFor (0.01 x scale) when that pan brings the marker into view;
// when it lies farther out (a view zoomed in close) the view centres on the
// marker, so that the marker stays in view step after step. After a jump
// (jumped: the marker moved farther than the view is wide or high, to
// another record, say) only the one pan. Neither when the marker lies in
// view.
struct MarkerFollow {
  MarkerPan pan;
  bool centre = false;
};
MarkerFollow MarkerFollowFor(double x1, double y1, double x2, double y2, double scale, double longitude,
                             double latitude, bool jumped = false);
// Whether a marker moved from `from` to `to` jumped, for a view of the
// extent (x1, y1)-(x2, y2): farther than the view is wide or high.
bool MarkerJumped(double x1, double y1, double x2, double y2, MapPoint from, MapPoint to);
// The marker's size on the map, in pixels at every scale (negative: the
// library's size in pixels).
inline constexpr double kMarkerSymbolSize = -16.0;
// A marker is placed only where neither coordinate lies within 0.001 of 0.
bool MarkerPositionUsable(double longitude, double latitude);

// The map's opening centre: the means, in degrees, of the records' start
// and end latitudes that are not 0 and, apart, of their longitudes that are
// not 0 (radians); false when either has none.
bool MapOpeningCentre(const RoadSectionRecord* records, int32_t count, MapPoint& centre);

// "La=%.8lf Lo=%.8lf", and with a measure "... D=%.3lfmi H=%.1lf" (the
// distance in miles, whatever the units shown).
std::string MapPositionText(double latitude, double longitude);
std::string MapMeasureText(double latitude, double longitude, double feet, double bearing);
// A record label: "%s  %s" of the road and the milepoint text, which is
// "%.3lfmi " or, with metric units, "%.3lfkm ".
std::string MapMilepointText(double milepoint, int32_t metric);
std::string MapRecordLabelText(std::string_view road, std::string_view milepoint);

// The zoom to a rectangle dragged from (x0, y0) to (x1, y1) in a client
// width: its centre pixel (halves cut toward zero) and the signed factor of
// the scale, (x1 - x0) / width. ok false when the width is not above 0.
struct RectangleZoom {
  bool ok = false;
  int centreX = 0, centreY = 0;
  double factor = 0.0;
};
RectangleZoom RectangleZoomFor(int x0, int y0, int x1, int y1, int clientWidth);

// A record line's name "%03d %07ld %07ld" read back: its first word the
// set, its second the start image (a set of four digits makes the name one
// character longer); false when they are not numbers.
bool ReadMapRecordName(std::string_view name, int32_t& set, int32_t& image);

}  // namespace kv
