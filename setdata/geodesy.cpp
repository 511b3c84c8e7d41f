/*
 * Turns latitude and longitude in degrees into distances, bearings, end points and grid
 * coordinates, and hands the results back through reference parameters. The distance and
 * destination functions work on a sphere, where feet and arc angle are exchanged through one fixed
 * factor. The two grid projections carry their own constants and do the degree conversion
 * themselves. No call depends on an earlier one, and the int results are 0 on every path, so a
 * caller can tell unusual input only from the values it gets.
 */
#include "setdata/geodesy.h"

#include <cmath>

namespace kv {

namespace {
constexpr double kPi = 3.141592653589793;
}

double DegreesToRadians(double degrees) { return degrees * kRadiansPerDegree; }
double RadiansToDegrees(double radians) { return radians * kDegreesPerRadian; }
double FeetToArcRadians(double feet) { return DegreesToRadians(feet / kFeetPerArcDegree); }
double ArcRadiansToFeet(double radians) { return RadiansToDegrees(radians) * kFeetPerArcDegree; }
double SquareValue(double x) { return x * x; }

int GreatCircleDistanceBearing(double lat1, double lon1, double lat2, double lon2, double& distanceFeet,
                               double& bearingDegrees) {
  if (lat1 == lat2 && lon1 == lon2) {
    distanceFeet = 0.0;
    bearingDegrees = 0.0;
    return 0;
  }
  const double p1 = DegreesToRadians(lat1), p2 = DegreesToRadians(lat2);
  const double dlon = DegreesToRadians(lon2) - DegreesToRadians(lon1);
  double a = SquareValue(std::sin((p1 - p2) / 2)) + std::cos(p1) * std::cos(p2) * SquareValue(std::sin(dlon / 2));
  // Rounding can lift a just above 1 for points on opposite sides of the earth, and asin would
  // then give NaN.
  if (a > 1.0) a = 1.0;
  distanceFeet = ArcRadiansToFeet(2 * std::asin(std::sqrt(a)));
  // atan2 answers in -180 to 180, so the loops below turn a due west -90 into 270.
  double b = RadiansToDegrees(std::atan2(std::sin(dlon) * std::cos(p2),
                                         std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dlon)));
  while (b < 0) b += 360.0;
  while (b >= 360.0) b -= 360.0;
  bearingDegrees = b;
  return 0;
}

int DestinationPoint(double lat1, double lon1, double bearingDegrees, double distanceFeet, double& lat2,
                     double& lon2) {
  const double p1 = DegreesToRadians(lat1), l1 = DegreesToRadians(lon1), tc = DegreesToRadians(bearingDegrees);
  const double d = FeetToArcRadians(distanceFeet);
  double s = std::sin(p1) * std::cos(d) + std::cos(p1) * std::sin(d) * std::cos(tc);
  if (s > 1.0) s = 1.0;
  if (s < -1.0) s = -1.0;
  const double p2 = std::asin(s);
  double l2 = l1 + std::atan2(std::sin(tc) * std::sin(d) * std::cos(p1), std::cos(d) - std::sin(p1) * std::sin(p2));
  // The start longitude plus the change may cross the date line: 179 degrees plus 2 gives 181,
  // which becomes -179.
  if (l2 < -kPi) l2 += 2 * kPi;
  else if (l2 >= kPi) l2 -= 2 * kPi;
  lat2 = RadiansToDegrees(p2);
  lon2 = RadiansToDegrees(l2);
  return 0;
}

int UtmFromLatLon(double lat, double lon, int32_t& northing, int32_t& easting, int32_t& zone, char& band) {
  constexpr double a = 6378137.0;
  constexpr double e2 = 0.00669438;
  constexpr double k0 = 0.9996;
  // 1.
  if (std::isfinite(lon)) {
    lon = std::fmod(lon + 180.0, 360.0);
    // fmod keeps the sign of its first argument: -190 gives -10 here, then 350, and ends as 170.
    if (lon < 0) lon += 360.0;
    lon -= 180.0;
  }
  // 2.
  zone = int32_t(std::trunc(lon + 180.0)) / 6 + 1;
  // Longitude 5 falls in zone 31 by the six-degree rule, but in this band zone 32 reaches west to
  // 3 E. The central meridian is taken from the zone after these exceptions.
  if (lat >= 56.0 && lat < 64.0 && lon >= 3.0 && lon < 12.0) zone = 32;
  if (lat >= 72.0 && lat < 84.0) {
    if (lon >= 0.0 && lon < 9.0) zone = 31;
    else if (lon >= 9.0 && lon < 21.0) zone = 33;
    else if (lon >= 21.0 && lon < 33.0) zone = 35;
    else if (lon >= 33.0 && lon < 42.0) zone = 37;
  }
  // 3.
  const double lon0 = double((zone - 1) * 6 - 180 + 3);
  const double phi = lat * kPi / 180.0, lam = lon * kPi / 180.0, lam0 = lon0 * kPi / 180.0;
  // 4.
  const double e4 = e2 * e2, e6 = e4 * e2, ep2 = e2 / (1 - e2);
  const double sinp = std::sin(phi), cosp = std::cos(phi), tanp = std::tan(phi);
  const double N = a / std::sqrt(1 - e2 * sinp * sinp);
  const double T = tanp * tanp;
  const double C = ep2 * cosp * cosp;
  const double A = cosp * (lam - lam0);
  // M is the distance along the meridian from the equator, negative in the south, which is why the
  // northing gets 10000000 added there.
  const double M = a * ((1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256) * phi -
                        (3 * e2 / 8 + 3 * e4 / 32 + 45 * e6 / 1024) * std::sin(2 * phi) +
                        (15 * e4 / 256 + 45 * e6 / 1024) * std::sin(4 * phi) - (35 * e6 / 3072) * std::sin(6 * phi));
  const double A2 = A * A, A3 = A2 * A, A4 = A3 * A, A5 = A4 * A, A6 = A5 * A;
  // 5. - 6.
  const double east =
      k0 * N * (A + (1 - T + C) * A3 / 6 + (5 - 18 * T + T * T + 72 * C - 58 * ep2) * A5 / 120) + 500000.0;
  double north = k0 * (M + N * tanp *
                               (A2 / 2 + (5 - T + 9 * C + 4 * C * C) * A4 / 24 +
                                (61 - 58 * T + T * T + 600 * C - 330 * ep2) * A6 / 720));
  if (lat < 0) north += 10000000.0;
  // 7.
  easting = int32_t(east);
  northing = int32_t(north);
  // 8.
  static constexpr const char* kBands = "CDEFGHJKLMNPQRSTUVWXX";
  // Latitude 84 gives index 164 / 8 = 20, the second X and the last of the 21 letters; this test
  // keeps larger values out of the table.
  if (lat > 84.0 || lat < -80.0 || !std::isfinite(lat)) band = 'Z';
  else band = kBands[int32_t(std::trunc(std::trunc(lat + 80.0) / 8.0))];
  return 0;
}

void StatePlaneFromLatLon(double lat, double lon, double& easting, double& northing) {
  constexpr double kCentralParallel = 38.6174703154;
  constexpr double kCentralMeridianWest = 78.5;
  constexpr double kRadius = 7994777.9034;
  constexpr double kNorthingOfParallel = 2105537.7792;
  constexpr double kFalseEasting = 3500000.0;
  constexpr double kUsFoot = 0.3048006096012192;
  constexpr double kDegToRad = 0.0174532925199433;
  const double west = -lon;
  const double t = lat - kCentralParallel;
  // u is the distance in metres north of the central parallel, and the cone radius R shrinks by
  // it.
  const double u = t * (111002.4628 + t * (9.51137 + t * (5.63918 + t * 0.01977)));
  const double R = kRadius - u;
  const double gamma = (kCentralMeridianWest - west) * kDegToRad * std::sin(kCentralParallel * kDegToRad);
  easting = (kFalseEasting + R * std::sin(gamma)) / kUsFoot;
  northing = (kNorthingOfParallel + u + R * std::sin(gamma) * std::tan(gamma / 2)) / kUsFoot;
}

}  // namespace kv
