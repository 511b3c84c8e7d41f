/*
 * Turns a pixel of the roadway picture into a ground position and shows it. ShowImagePointLocation
 * gathers the values of the image on show, passes them to LocateRoadwayPoint, keeps the result in
 * ClickedPointLocation, then opens the point box and writes the distance into the picture. A press
 * has to come before a drag, because the drag measures from the point the press stored. The
 * geometry runs in feet and miles; metric units matter only where the current milepoint is read
 * and where text is made.
 */
#include "viewer/point_location.h"

#include "platform/text.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "setdata/geodesy.h"
#include "setdata/services.h"
#include "shell/hooks.h"
#include "viewer/image_measure.h"
#include "viewer/image_window.h"
#include "viewer/location_calibration.h"
#include "viewer/services.h"
#include "viewer/windows.h"

#include <QMainWindow>
#include <QPainter>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace kv {

namespace {

constexpr double kKilometresPerMile = 1.60935;
constexpr double kFeetPerMile = 5280.0;
constexpr int kPointBoxText = 2659;

// Changes together with ClickedPointLocation.pointBoxShown; code that sets one must set the other.
Dialog* g_pointBox = nullptr;

bool Metric() { return MetricUnits == 1; }

// The client area's top-left corner on the screen.
QPoint ImageClientOrigin() {
  // Mapping the central widget leaves out the window's title and menu bars, which pointer
  // coordinates do not count.
  auto* w = qobject_cast<QMainWindow*>(ImageWindowHandle);
  if (w && w->centralWidget()) return w->centralWidget()->mapToGlobal(QPoint(0, 0));
  const Rect r = WindowRectOf(ImageWindowHandle);
  return {r.left, r.top};
}

void DrawDistanceText(int W, int H, double feet) {
  QImage* img = ImageWindowImage();
  if (!img) return;
  const std::string text = Metric() ? Format("%.1lfmt", feet / kFeetPerMetre) : Format("%.1lfft", feet);
  {
    // The inner block ends the painter before the image is presented. drawText takes a baseline,
    // so the ascent is added to put the top of the text at H - 20.
    QPainter p(img);
    p.setPen(Qt::black);
    p.setBackgroundMode(Qt::TransparentMode);
    p.drawText(W - 50, H - 20 + p.fontMetrics().ascent(), QString::fromStdString(text));
  }
  PresentImageWindow();
}

// Replaces an open box, so one exists at a time. The pointer is in client pixels while Move gets
// screen pixels, hence the added origin.
void ShowPointBox(int x, int y, int W, const std::string& text) {
  DestroyPointBox();
  g_pointBox = CreateModelessDialog(ImageWindowHandle ? ImageWindowHandle : MainWindowHandle, PointBoxTemplate(),
                                    RoadwayImageMilepointLatLonDlgProc);
  if (!g_pointBox) return;
  ClickedPointLocation.pointBoxShown = 1;
  ClickedPointLocation.boxX = x + 5;
  ClickedPointLocation.boxY = y - 5;
  g_pointBox->SetText(kPointBoxText, text);
  const QPoint origin = ImageClientOrigin();
  const Rect box = g_pointBox->WindowRect();
  int left = origin.x() + x + 5;
  // Keeps the box inside the picture's right edge: with W 800, a box 300 wide and x 600, left
  // falls from 605 to 500.
  left = std::min(left, origin.x() + W - box.width);
  g_pointBox->Move(left, origin.y() + y - 25 - box.height);
}

}  // namespace

// Rows are compared in calibration pixels (u), columns in window pixels. The result may be partly
// filled when false is returned, so read it only after true.
bool LocateRoadwayPoint(const LocationCalibrationValues& c, int32_t count, int x, int y,
                        const PointLocationInputs& in, PointLocationResult& out) {
  out = {};
  if (count < 1 || c.width <= 0 || c.height <= 0 || in.W <= 0 || in.H <= 0) return false;
  const double sx = double(in.W) / c.width;
  // 1., 2. The calibrated band: between the lane lines and the crosses.
  const int u = TruncToInt32(c.height * (double(y) / in.H));
  if (!(c.lane1.y1 <= u && u <= c.lane2.y1)) return false;
  // The crosses are in window pixels, so y is tested here and not u. Lowest and highest go by y
  // value: the lowest cross is nearest the picture's top.
  const LocationOverlay o = ComputeLocationOverlay(c, count, in.W, in.H);
  if (o.crosses.empty() || y < o.lowestCross || y > o.highestCross) return false;
  // Without both lane widths and the straight-ahead line there is no offset.
  if (!(c.lane1.width > 0 && c.lane2.width > 0) || c.centreX < 0) return false;
  // 3. Feet per calibration pixel across the road at the row.
  const double W1 = c.lane1.width, W2 = c.lane2.width;
  const double Y1 = c.lane1.y1, Y2 = c.lane2.y1;
  const double P1 = double(c.lane1.x2) - c.lane1.x1, P2 = double(c.lane2.x2) - c.lane2.x1;
  // Lane width in feet and in pixels is interpolated between the two lines. With 10 ft at row 300
  // and 12 ft at row 400, row 350 gives 11 ft. Lines on one row would divide by zero, so the
  // second line's widths then stand.
  double widthFt = W2, widthPx = P2;
  if (Y2 != Y1) {
    widthFt = W2 - (Y2 - u) * (W2 - W1) / (Y2 - Y1);
    widthPx = P2 - (Y2 - u) * (P2 - P1) / (Y2 - Y1);
  }
  // Written as negated comparisons so that NaN is refused too.
  if (!(widthPx > 0) || !(widthFt > 0)) return false;
  const double feetPerPixel = widthFt / widthPx;
  // 4., 5. The two recorded marks around the row.
  int segment = -1;
  for (int i = 0; i + 1 < std::min<int32_t>(count, 6); ++i) {
    const LocationMark& a = c.marks[size_t(i)];
    const LocationMark& b = c.marks[size_t(i + 1)];
    if (a.x < 0 || b.x < 0) continue;
    // Rows shrink as distance grows. The half-open test gives a row shared by two segments to just
    // one of them and guarantees a.y differs from b.y, the divisor below.
    if (a.y >= u && u > b.y) {
      segment = i;
      break;
    }
  }
  if (segment < 0) return false;
  const LocationMark& a = c.marks[size_t(segment)];
  const LocationMark& b = c.marks[size_t(segment + 1)];
  // Linear between the marks: 20 ft at row 400 and 60 ft at row 300 put row 350 at 40 ft.
  const double s = a.distance + (a.y - u) * std::fabs(b.distance - a.distance) / std::fabs(double(b.y) - a.y);
  if (!(s > 0) || !std::isfinite(s)) return false;
  // 6., 7. Offset, angle and slant distance.
  const int32_t column = TruncToInt32(c.centreX * sx);
  // Dividing by sx turns window pixels into calibration pixels, the unit of feetPerPixel. At sx
  // 0.5, 100 window pixels are 200 calibration pixels.
  const double L = std::fabs(double(x) - column) * feetPerPixel / sx;
  const double angle = std::atan(L / s);
  out.ahead = s;
  out.offset = double(x) < column ? -L : L;
  // The hypotenuse of ahead and offset: 40 ft ahead and 30 ft aside give 50 ft.
  out.slant = s / std::cos(angle);
  // Numbers of a file beyond any road give no point.
  if (!std::isfinite(L) || !std::isfinite(out.slant)) return false;
  out.angle = angle * 57.29577951308232;
  if (x < column) out.angle = -out.angle;
  // 8. Bearing, in single precision as the heading is kept.
  float bearing = in.heading + float(out.angle);
  // Heading 5 with angle -20 becomes 345. The order matters: a tiny negative sum plus 360 can
  // round to exactly 360, which the next test brings to 0.
  if (bearing < 0) bearing += 360.0f;
  if (bearing >= 360.0f) bearing -= 360.0f;
  out.bearing = bearing;
  // 9.
  if (in.latitude != 0 && in.longitude != 0)
    DestinationPoint(in.latitude, in.longitude, bearing, out.slant, out.latitude, out.longitude);
  // 10.
  out.milepointMiles = in.milepointMiles + (in.directionDown ? -s : s) / kFeetPerMile;
  return true;
}

// Takes miles in either unit system; 2 miles read as 3.219 km.
std::string PointMilepointText(double miles) {
  return Metric() ? Format("%7.3lfkm", miles * kKilometresPerMile) : Format("%7.3lfmi", miles);
}

std::string PointBoxText(double miles, double latitude, double longitude, double distanceFeet, bool positionKnown) {
  const std::string mp = PointMilepointText(miles);
  if (!positionKnown) return Format("%s   Lat:NA  Lon:NA", mp.c_str());
  if (Metric())
    return Format("%s   Lat:%+12.7lf  Lon:%+12.7lf  %.1lfmt", mp.c_str(), latitude, longitude, distanceFeet / kFeetPerMetre);
  return Format("%s   Lat:%+12.7lf  Lon:%+12.7lf  %.1lfft", mp.c_str(), latitude, longitude, distanceFeet);
}

PointLocationInputs CurrentPointLocationInputs() {
  PointLocationInputs in;
  in.W = ImageWindowClientWidth();
  in.H = ImageWindowClientHeight();
  // The position values keep kilometres in metric units; the location works in miles.
  in.milepointMiles = Metric() ? CurrentMilepoint / kKilometresPerMile : CurrentMilepoint;
  // Each lookup returns 0 on success and leaves its answer in SetLookupResults; after a failure
  // the input keeps its default 0.
  if (FindHeadingAtImage(CurrentImage, SetLookupResults.HeadingIndex) == 0) in.heading = SetLookupResults.Heading;
  if (InterpolateGpsAtImage(CurrentImage, SetLookupResults.GpsIndex) == 0) {
    in.latitude = SetLookupResults.Latitude;
    in.longitude = SetLookupResults.Longitude;
  }
  if (CurrentRecord >= 0 && CurrentRecord < RoadSectionCount)
    in.directionDown = std::toupper(static_cast<unsigned char>(RoadSectionTable[size_t(CurrentRecord)].DD)) == 'D';
  return in;
}

// Mode 0 is a press, any other value a drag. The return value is 0 even when no point was found,
// and the stored points are then left alone.
int ShowImagePointLocation(int x, int y, int mode) {
  DrawLocationOverlay();
  if (x <= 0 && y <= 0) return 0;
  const PointLocationInputs in = CurrentPointLocationInputs();
  PointLocationResult r;
  if (!LocateRoadwayPoint(LocationCalibration, LocationMarkCount, x, y, in, r)) return 0;
  ClickedPointValues& k = ClickedPointLocation;
  k.slantDistance = r.slant;
  // 11. The image at which the van passes the point.
  FindImageAtOffset(CurrentImage, TruncToInt32(r.ahead * 12));
  const LocatedPoint p{r.latitude, r.longitude, r.ahead, SetLookupResults.OffsetImageResult, r.milepointMiles};
  // 12.
  k.distanceBetween = 0;
  double bearing = 0;
  if (mode == 0) {
    // The old press is saved before it is overwritten; image 0 marks that there was none.
    k.pressedBefore = k.last;
    k.last = p;
    k.distanceLastTwo = 0;
    if (k.pressedBefore.image != 0)
      GreatCircleDistanceBearing(k.pressedBefore.latitude, k.pressedBefore.longitude, p.latitude, p.longitude,
                                 k.distanceLastTwo, bearing);
  } else {
    // A drag leaves k.last alone, so each movement is measured from the same pressed point.
    k.previous = p;
    GreatCircleDistanceBearing(k.last.latitude, k.last.longitude, p.latitude, p.longitude, k.distanceBetween, bearing);
    k.distanceLastTwo = k.distanceBetween;
    if (MeasureDrawing.drawLine)
      MeasureDrawing.drawLine(int(LocationPointState.clickedX), int(LocationPointState.clickedY), x, y);
  }
  // 13., 14.
  const bool known = in.latitude != 0 && in.longitude != 0;
  // A press tells where across the road the point lies; a drag, how far
  // it reaches from the pressed point.
  const double boxFeet = mode == 0 ? r.offset : k.distanceBetween;
  ShowPointBox(x, y, in.W, PointBoxText(p.milepoint, p.latitude, p.longitude, boxFeet, known));
  DrawDistanceText(in.W, in.H, k.distanceBetween);
  // 15.
  above::ShowPositionOnMap(p.longitude, p.latitude, 0);
  return 0;
}

const DialogTemplate& PointBoxTemplate() {
  static const DialogTemplate t{"ROADWAY_IMAGE_MILEPOINT_LAT_LON", "", 250, 12,
                                {{Ctl::Static, kPointBoxText, "", 2, 1, 246, 10}}};
  return t;
}

bool RoadwayImageMilepointLatLonDlgProc(Dialog& dlg, DlgMsg msg, int, int) {
  if (msg == DlgMsg::Close) {
    // The current box closes through DestroyPointBox, which also clears the shared pointer and
    // flag.
    if (g_pointBox == &dlg) DestroyPointBox();
    else DestroyDialog(&dlg);
    return true;
  }
  if (msg == DlgMsg::Destroy && g_pointBox == &dlg) {
    g_pointBox = nullptr;
    ClickedPointLocation.pointBoxShown = 0;
  }
  // It takes no input.
  return msg == DlgMsg::Command;
}

bool DestroyPointBox() {
  if (!g_pointBox) return false;
  Dialog* box = g_pointBox;
  // Cleared before the dialog is destroyed, so a Destroy message arriving meanwhile no longer
  // matches g_pointBox.
  g_pointBox = nullptr;
  ClickedPointLocation.pointBoxShown = 0;
  DestroyDialog(box);
  return true;
}

Dialog* PointBoxDialog() { return g_pointBox; }

void ForgetClickedPointAway(int32_t imageOnShow) {
  ClickedPointValues& k = ClickedPointLocation;
  // While the clicked image is still on show, the points survive redraws.
  if (imageOnShow == k.clickImage) return;
  k.last = {};
  k.previous = {};
  k.pressedBefore = {};
  k.distanceLastTwo = 0;
  DestroyPointBox();
}

}  // namespace kv
