/*
 * Works out the numbers behind zooming, panning, following a marker and opening the map, and
 * formats or reads the short texts that go with them. The functions share no state and touch no
 * window: what they need comes in as arguments, so they can be called in any order.
 * MarkerFollowFor builds on MarkerPanFor, which it asks again after trying a step.
 */
#include "maps/map_rules.h"

#include "platform/text.h"
#include "roaddb/record.h"

#include <algorithm>
#include <cmath>

namespace kv {

double ZoomInScale(double scale) { return std::max(scale / 2.0, kMinMapScale); }
double ZoomOutScale(double scale) { return std::min(scale * 2.0, kMaxMapScale); }

// The distance from the fixed point shrinks or grows with the scale, so that point keeps its place
// on the screen: centre -80, fixed -81 and a scale from 4 to 2 give -80.5.
MapPoint ZoomCentreAbout(MapPoint centre, MapPoint fixed, double from, double to) {
  // Written as a negation so that a NaN is refused along with 0 and negative scales.
  if (!(from > 0.0) || !std::isfinite(to)) return centre;
  const double k = to / from;
  return {fixed.x + (centre.x - fixed.x) * k, fixed.y + (centre.y - fixed.y) * k};
}

bool ScrollPanStep(int bar, int code, double& step) {
  // Line steps a thousandth of the scale, page steps a hundredth; the
  // vertical bar's up pans north.
  static constexpr double kSteps[2][4] = {{-0.001, 0.001, -0.01, 0.01}, {0.001, -0.001, 0.01, -0.01}};
  if ((bar != 0 && bar != 1) || code < 0 || code > 3) return false;
  step = kSteps[bar][code];
  return true;
}

MarkerPan MarkerPanFor(double x1, double y1, double x2, double y2, double longitude, double latitude) {
  const double bottom = std::min(y1, y2), top = std::max(y1, y2);
  const double left = std::min(x1, x2), right = std::max(x1, x2);
  // Latitude is tested first, so a marker beyond a corner pans vertically. The top and right edges
  // count as outside, the bottom and left as inside.
  if (latitude >= top) return {1, 0.01};
  if (latitude < bottom) return {1, -0.01};
  if (longitude >= right) return {0, 0.01};
  if (longitude < left) return {0, -0.01};
  return {};
}

// Tries the pan step on the view and keeps it only if it brings the marker inside. For a view from
// -85 to -75 at scale 10 the step is 0.1: a marker at -74.95 is reached, one at -74.5 is not and
// asks for centring.
MarkerFollow MarkerFollowFor(double x1, double y1, double x2, double y2, double scale, double longitude,
                             double latitude, bool jumped) {
  MarkerFollow f;
  f.pan = MarkerPanFor(x1, y1, x2, y2, longitude, latitude);
  if (f.pan.axis < 0 || jumped) return f;
  const double shift = scale * f.pan.step;
  if (f.pan.axis == 0) {
    x1 += shift;
    x2 += shift;
  } else {
    y1 += shift;
    y2 += shift;
  }
  if (MarkerPanFor(x1, y1, x2, y2, longitude, latitude).axis >= 0) {
    f.pan = {};
    f.centre = true;
  }
  return f;
}

bool MarkerJumped(double x1, double y1, double x2, double y2, MapPoint from, MapPoint to) {
  return std::fabs(to.x - from.x) > std::fabs(x2 - x1) || std::fabs(to.y - from.y) > std::fabs(y2 - y1);
}

// Values close to 0 on either axis stand for no position; a NaN fails the comparison too.
bool MarkerPositionUsable(double longitude, double latitude) {
  return std::fabs(longitude) >= 0.001 && std::fabs(latitude) >= 0.001;
}

bool MapOpeningCentre(const RoadSectionRecord* records, int32_t count, MapPoint& centre) {
  constexpr double kDegreesPerRadian = 57.29577951308232;
  double latSum = 0, lonSum = 0;
  int32_t lats = 0, lons = 0;
  for (int32_t i = 0; i < count; ++i) {
    const RoadSectionRecord& r = records[i];
    for (double lat : {r.StartLat, r.EndLat})
      if (lat != 0.0 && std::isfinite(lat)) {
        latSum += lat;
        ++lats;
      }
    for (double lon : {r.StartLon, r.EndLon})
      if (lon != 0.0 && std::isfinite(lon)) {
        lonSum += lon;
        ++lons;
      }
  }
  if (lats <= 0 || lons <= 0) return false;
  // The sums are in radians and are turned into degrees here; x is the longitude.
  centre = {lonSum / lons * kDegreesPerRadian, latSum / lats * kDegreesPerRadian};
  return true;
}

std::string MapPositionText(double latitude, double longitude) {
  return Format("La=%.8lf Lo=%.8lf", latitude, longitude);
}

std::string MapMeasureText(double latitude, double longitude, double feet, double bearing) {
  return Format("La=%.8lf Lo=%.8lf D=%.3lfmi H=%.1lf", latitude, longitude, feet / 5280.0, bearing);
}

// Only the unit changes with metric; the number is written as given.
std::string MapMilepointText(double milepoint, int32_t metric) {
  return Format(metric == 1 ? "%.3lfkm " : "%.3lfmi ", milepoint);
}

std::string MapRecordLabelText(std::string_view road, std::string_view milepoint) {
  return std::string(road) + "  " + std::string(milepoint);
}

RectangleZoom RectangleZoomFor(int x0, int y0, int x1, int y1, int clientWidth) {
  if (clientWidth <= 0) return {};
  // Only the width sets the factor: 100 to 300 in a client 800 wide gives the centre 200 and 0.25.
  return {true, x0 + (x1 - x0) / 2, y0 + (y1 - y0) / 2, double(x1 - x0) / double(clientWidth)};
}

bool ReadMapRecordName(std::string_view name, int32_t& set, int32_t& image) {
  // The set, then the start image, each up to the next blank: "%03d" is a
  // width at least, so a set of four digits is read whole.
  auto word = [&name]() {
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    // Without a further blank, find returns npos and the word runs to the end.
    const size_t end = std::min(name.find(' '), name.size());
    const std::string_view w = name.substr(0, end);
    name.remove_prefix(end);
    return w;
  };
  // The set must be taken first, as each call removes its word from name. "003 0000120 0000140"
  // gives 3 and 120, and the rest is ignored.
  const std::string_view s = word(), i = word();
  return TryParseInt32(s, set) && TryParseInt32(i, image);
}

}  // namespace kv
