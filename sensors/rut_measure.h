// The rut measurement of a transverse profile: two half profiles (the left
// and the right sensor, each up to 640 points in millimetres, z measured
// downward from the sensor, so that a rut has the larger z) in, per side a
// rut (its two supports, its place, depth and area) out.
//
// Each sensor sees a field of kInoSensorFieldMm millimetres centred on its
// own x = 0; points outside it, and points whose x and z are both 0 (slots
// the van left empty), are ignored. A side with fewer than kInoFewestPoints
// points has no rut (valid 0); a flat or plainly sloped side has a rut of
// depth 0.
//
// Two ways of measuring, chosen by a constant (kDefaultRutMethod):
// - Straightedge: a bar of kStraightedgeMm (measured along x) laid on the
//   half profile from above. It rests on two points at most its length
//   apart with no point above the line between them; the rut is the largest
//   gap under it, measured perpendicular to the bar. A half profile shorter
//   than the bar is spanned whole, as the wire does.
// - Wire: a wire stretched over the whole half profile (its upper hull);
//   the rut is the deepest point under it, perpendicular to the hull edge
//   above that point.
// Bar and wire lie on the road's heights (-z). Supports (x and z as the
// profile has them) are the two points the bar or wire rests on, the rut's place is
// the x of its deepest point, and the area (square millimetres) is the area
// between the bar or wire and the profile from support to support.
#pragma once

#include <array>
#include <cstdint>

namespace kv {

inline constexpr int kInoSidePoints = 640;  // points a sensor writes
inline constexpr int kInoSideSlots = 720;   // room for points in a side block
inline constexpr int32_t kInoSensorFieldMm = 2000;
inline constexpr int32_t kInoFewestPoints = 40;
inline constexpr double kStraightedgeMm = 1200.0;

enum class InoRutMethod { kStraightedge, kWire };
inline constexpr InoRutMethod kDefaultRutMethod = InoRutMethod::kStraightedge;

// The two numbers the measurement is steered by.
struct InoExtractParameters {
  int32_t sensorFieldMm = kInoSensorFieldMm;
  int32_t fewestPoints = kInoFewestPoints;
};

struct InoPoint {
  float x = 0.0f, z = 0.0f;  // millimetres
};

struct InoSideProfile {
  int32_t count = 0;       // points used, from slot 0
  double sideValue = 0.0;  // copied from the record, unused by the measurement
  int32_t status = 0;
  std::array<InoPoint, kInoSideSlots> points{};
};

// Side 0 left, 1 right.
struct InoLibraryProfile {
  InoSideProfile side[2];
};

struct InoSideRut {
  uint8_t valid = 0;
  float support1x = 0, support1z = 0, support2x = 0, support2z = 0;
  float position = 0;  // x of the rut, millimetres
  float depth = 0;     // millimetres
  float area = 0;      // square millimetres
};

struct InoRutResult {
  InoSideRut side[2];
};

// Result codes of the measurement.
inline constexpr int kInoReady = 1000;
inline constexpr int kInoPostProcessingDisabled = 1002;

// Keeps the points of a side (1 left, 2 right) whose x lies from..to
// (millimetres), moved to the front in their order; the slots freed are
// cleared and the count lowered. Another side number does nothing.
void TruncateInoProfile(int side, InoLibraryProfile& profile, float from, float to);

// Measures both sides into result; kInoReady.
int ExtractInoRuts(const InoExtractParameters& params, const InoLibraryProfile& profile, InoRutResult& result,
                   InoRutMethod method = kDefaultRutMethod);

// One side alone.
InoSideRut MeasureInoSide(const InoExtractParameters& params, const InoSideProfile& side, InoRutMethod method);

}  // namespace kv
