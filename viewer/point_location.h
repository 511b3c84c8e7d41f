// A point of the roadway picture located with the location calibration:
// its distance ahead, its offset from the straight-ahead line, the bearing
// and slant distance from the camera, its latitude, longitude and milepoint,
// shown in the point box beside it; a drag from it measures the ground
// distance between the two points.
#pragma once

#include "platform/dialog.h"
#include "viewer/measure_services.h"

#include <cstdint>
#include <string>

namespace kv {

// What the image on show gives the location.
struct PointLocationInputs {
  int W = 0, H = 0;          // the client size now
  double milepointMiles = 0;  // the milepoint of the image on show, in miles
  float heading = 0.0f;       // the vehicle heading there, degrees
  double latitude = 0.0, longitude = 0.0;  // degrees, 0 when not known
  bool directionDown = false;  // the record's direction letter is D
};
struct PointLocationResult {
  double ahead = 0.0;    // feet along the road
  double offset = 0.0;   // feet from the straight-ahead line, negative left of it
  double angle = 0.0;    // degrees, negative left of the line
  double slant = 0.0;    // feet from the camera
  float bearing = 0.0f;  // degrees 0 to 360
  double latitude = 0.0, longitude = 0.0;  // 0 without a position
  double milepointMiles = 0.0;
};
// false when the pixel lies outside the calibrated rows and lane lines, or
// the calibration lacks what the location needs (a segment of two recorded
// marks around the row, two lane lines with widths, the straight-ahead line).
bool LocateRoadwayPoint(const LocationCalibrationValues& c, int32_t count, int x, int y,
                        const PointLocationInputs& in, PointLocationResult& out);
// The milepoint text ("%7.3lfmi", or kilometres when metric).
std::string PointMilepointText(double miles);
// The point box's text; its feet are the pressed point's offset from the
// straight-ahead line (negative left of it), or, while a drag measures,
// the distance between the two points.
std::string PointBoxText(double miles, double latitude, double longitude, double distanceFeet, bool positionKnown);

// The inputs of the image on show (the position status values).
PointLocationInputs CurrentPointLocationInputs();

// The point box ROADWAY_IMAGE_MILEPOINT_LAT_LON.
const DialogTemplate& PointBoxTemplate();
bool RoadwayImageMilepointLatLonDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
// Closes the point box: true when it was open.
bool DestroyPointBox();
// The open point box, or none.
Dialog* PointBoxDialog();

// ShowImagePointLocation(x, y, mode) is in viewer/services.h.

}  // namespace kv
