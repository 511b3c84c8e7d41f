// Geodesy against values computed independently: distances,
// bearings and destinations by vector algebra on the sphere, UTM by the
// Krueger series of the transverse Mercator projection on the same
// ellipsoid, and state-plane coordinates by the exact Lambert conformal
// conic of the Virginia North zone (NAD 83, 38 02' and 39 12', origin
// 37 40' N 78 30' W) in US survey feet.
#include "setdata/geodesy.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

struct DistanceCase {
  double lat1, lon1, lat2, lon2, feet, bearing;
};

TEST(SetDataGeodesy, ConversionsAndTheArcOfOneDegree) {
  EXPECT_DOUBLE_EQ(DegreesToRadians(180.0), 3.141592653589793);
  EXPECT_DOUBLE_EQ(RadiansToDegrees(1.0), 57.29577951308232);
  EXPECT_NEAR(ArcRadiansToFeet(DegreesToRadians(1.0)), 364566.929, 0.001);
  EXPECT_NEAR(FeetToArcRadians(364566.92913385824), DegreesToRadians(1.0), 1e-15);
  EXPECT_DOUBLE_EQ(SquareValue(-3.0), 9.0);
}

TEST(SetDataGeodesy, GreatCircleDistanceAndBearing) {
  const DistanceCase cases[] = {
      {38.5, -121.5, 38.6, -121.3, 67680.919707, 57.345571655},
      {0, 0, 0, 1, 364566.929134, 90.0},     // due east
      {0, 1, 0, 0, 364566.929134, 270.0},    // due west
      {10, 20, 9, 20, 364566.929134, 180.0}, // due south
      {0, 0, 1, 0, 364566.929134, 0.0},      // one degree along a meridian
      {40.7128, -74.006, 51.5074, -0.1278, 18262692.875833, 51.212616824},
  };
  for (const DistanceCase& c : cases) {
    double feet = -1, bearing = -1;
    EXPECT_EQ(GreatCircleDistanceBearing(c.lat1, c.lon1, c.lat2, c.lon2, feet, bearing), 0);
    EXPECT_NEAR(feet, c.feet, 1e-3) << c.lat1 << " " << c.lon1;
    EXPECT_NEAR(bearing, c.bearing, 1e-7) << c.lat1 << " " << c.lon1;
    EXPECT_GE(bearing, 0.0);
    EXPECT_LT(bearing, 360.0);
  }
  double feet = -1, bearing = -1;
  GreatCircleDistanceBearing(38.5, -121.5, 38.5, -121.5, feet, bearing);
  EXPECT_EQ(feet, 0.0);
  EXPECT_EQ(bearing, 0.0);
  // A bearing a hair west of north stays below 360.
  GreatCircleDistanceBearing(10, 0, 11, -1e-12, feet, bearing);
  EXPECT_LT(bearing, 360.0);
}

TEST(SetDataGeodesy, DestinationPoint) {
  double lat, lon;
  DestinationPoint(38.5, -121.5, 47.0, 5000.0, lat, lon);
  EXPECT_NEAR(lat, 38.509352843, 1e-9);
  EXPECT_NEAR(lon, -121.487181647, 1e-9);
  DestinationPoint(45, -100, 200, 250000, lat, lon);
  EXPECT_NEAR(lat, 44.355137414, 1e-9);
  EXPECT_NEAR(lon, -100.328010735, 1e-9);
  // Across the date line the longitude comes back into -180..180.
  DestinationPoint(0, 179.9, 90, 100000.0, lat, lon);
  EXPECT_NEAR(lat, 0.0, 1e-9);
  EXPECT_NEAR(lon, -179.825701944, 1e-9);
}

TEST(SetDataGeodesy, UtmCoordinatesZonesAndBands) {
  struct Case {
    double lat, lon;
    int32_t zone;
    double northing, easting;
  };
  const Case cases[] = {
      {38.5, -121.5, 10, 4262359.415, 630800.207},
      {-33.8688, 151.2093, 56, 6250948.345, 334368.634},
      {60, 5, 32, 6658157.202, 276979.926},      // the Norway exception
      {75, 33.05, 37, 8332223.604, 328369.453},  // the Svalbard exception
      {51.5074, -0.1278, 30, 5710163.758, 699316.234},
      {-0.0001, 3, 31, 9999988.947, 500000.0},   // just south of the equator
  };
  for (const Case& c : cases) {
    int32_t n = 0, e = 0, zone = 0;
    char band = 0;
    EXPECT_EQ(UtmFromLatLon(c.lat, c.lon, n, e, zone, band), 0);
    EXPECT_EQ(zone, c.zone) << c.lat << " " << c.lon;
    // The outputs are whole metres, truncated.
    EXPECT_NEAR(n, c.northing, 1.01) << c.lat << " " << c.lon;
    EXPECT_NEAR(e, c.easting, 1.01) << c.lat << " " << c.lon;
  }
  int32_t n, e, zone;
  char band;
  UtmFromLatLon(-0.0001, 3, n, e, zone, band);
  EXPECT_LT(n, 10000000);
  EXPECT_GT(n, 9999980);
  UtmFromLatLon(84, 10, n, e, zone, band);
  EXPECT_EQ(band, 'X');
  UtmFromLatLon(84.0001, 10, n, e, zone, band);
  EXPECT_EQ(band, 'Z');
  UtmFromLatLon(-80, 10, n, e, zone, band);
  EXPECT_EQ(band, 'C');
  UtmFromLatLon(-80.0001, 10, n, e, zone, band);
  EXPECT_EQ(band, 'Z');
  UtmFromLatLon(38.5, -121.5, n, e, zone, band);
  EXPECT_EQ(band, 'S');
  UtmFromLatLon(10, 180, n, e, zone, band);
  EXPECT_EQ(zone, 1);  // 180 is -180
  UtmFromLatLon(10, 365.0, n, e, zone, band);
  EXPECT_EQ(zone, 31);
}

TEST(SetDataGeodesy, StatePlaneCoordinates) {
  struct Case {
    double lat, lon, easting, northing;
  };
  const Case cases[] = {
      {38.8977, -77.0365, 11899417.4122, 7013295.5490},
      {38.6174703154, -78.5, 11482916.6667, 6907918.5306},
      {39.0, -79.2, 11283979.6839, 7047992.4711},
      {38.3, -77.5, 11769886.3592, 6793867.5438},
  };
  for (const Case& c : cases) {
    double e = 0, n = 0;
    StatePlaneFromLatLon(c.lat, c.lon, e, n);
    // The polynomial method of the Part agrees with the exact projection
    // to well within a tenth of a foot.
    EXPECT_NEAR(e, c.easting, 0.1) << c.lat << " " << c.lon;
    EXPECT_NEAR(n, c.northing, 0.1) << c.lat << " " << c.lon;
  }
}

}  // namespace
