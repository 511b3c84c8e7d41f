// Positions on the earth: degrees and radians, feet and
// great-circle arc, great-circle distance and bearing, the destination
// point, UTM and one state-plane zone. Pure functions without state.
#pragma once

#include <cstdint>

namespace kv {

inline constexpr double kRadiansPerDegree = 0.017453292519943295;
inline constexpr double kDegreesPerRadian = 57.29577951308232;
// One degree of great-circle arc: 111120 m (60 nautical miles) in feet.
inline constexpr double kFeetPerArcDegree = 364566.92913385824;

double DegreesToRadians(double degrees);
double RadiansToDegrees(double radians);
double FeetToArcRadians(double feet);
double ArcRadiansToFeet(double radians);
double SquareValue(double x);

// Haversine distance in feet and initial bearing in degrees (0 <= b < 360)
// from the first position to the second (degrees); 0.
int GreatCircleDistanceBearing(double lat1, double lon1, double lat2, double lon2, double& distanceFeet,
                               double& bearingDegrees);
// The position reached from (lat1, lon1) along a bearing (degrees) after a
// distance in feet, in degrees; 0.
int DestinationPoint(double lat1, double lon1, double bearingDegrees, double distanceFeet, double& lat2,
                     double& lon2);
// UTM on WGS 84: northing and easting in whole metres, zone and latitude
// band ('Z' outside 80 S .. 84 N); 0.
int UtmFromLatLon(double lat, double lon, int32_t& northing, int32_t& easting, int32_t& zone, char& band);
// The state-plane zone of the Part (Lambert conformal conic by polynomial
// coefficients, central meridian 78.5 W) in US survey feet.
void StatePlaneFromLatLon(double lat, double lon, double& easting, double& northing);

}  // namespace kv
