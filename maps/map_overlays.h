// What the map shows over the record lines besides the GPS points: the
// places where the 360-degree camera (camera 8) took its pictures within the
// record on show, the point of the 360 picture on show blinking (timer 24);
// the marked lines of the Sensor Severity window from the position of their
// start image to that of their end image; the segments of a horizontal or a
// vertical curvature report coloured by the sign of their value; and the
// walk over the marked sign records (timer 31), which selects their sets and
// centres the map on the sums the record walk gathered.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kv {

inline constexpr int32_t k360PointCapacity = 1000;
inline constexpr int32_t kCurvatureOverlayCapacity = 1000;

struct Map360PointEntry {
  int32_t handle = -1;
  int32_t image = 0;
};
// The 360 points of the record on show. Map360PointsShown (services.h) is
// the display flag, Map360Record the 360 image selected last (-1 none).
struct Map360PointValues {
  std::array<Map360PointEntry, k360PointCapacity> entries{};
  int32_t count = 0;
  int32_t selected = -1;
  int32_t lastBlinked = -1;
  int32_t blinkHidden = 0;
};
extern Map360PointValues Map360Points;

// A curvature report's segments on the map.
struct CurvatureOverlayValues {
  std::array<int32_t, kCurvatureOverlayCapacity> handles{};
  int32_t count = 0;
};
extern CurvatureOverlayValues HorizontalCurvatureOverlay;
extern CurvatureOverlayValues VerticalCurvatureOverlay;

// Main window command 40304: the colour chooser on the 360-point colour,
// then the points drawn again while they are shown.
int Choose360PointColour();
// Called by the 360-degree view's picture search with the picture it shows.
int Select360PointForImage(int32_t image);
int Remove360PointsFromMap();
int Create360PointObject(int32_t image);

// Reads a curvature report and draws its segments (vertical: the other
// colours and width 4). 0 when the file was read.
int MapCurvatureReport(const std::string& path, bool vertical);

// The sign walk's state: the marked sign records' sets, taken when the walk
// starts (the set loads replace the signs table under it), and the next one.
struct SignMapWalkValues {
  int32_t running = 0;
  int32_t first = 0, next = 0, last = -1;
};
extern SignMapWalkValues SignMapWalk;

}  // namespace kv
