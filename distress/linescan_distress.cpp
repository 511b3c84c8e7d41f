// Distress features drawn over the line-scan window: boxes, free-hand and
// measuring traces, start markers, the selection of a drawn feature and
// its cut.
#include "distress/linescan_distress.h"

#include "imaging/services.h"
#include "roaddb/fields.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "platform/timers.h"
#include "setdata/services.h"
#include "shell/hooks.h"
#include "shell/settings.h"
#include "viewer/calibrations.h"
#include "viewer/picture_windows.h"
#include "viewer/settings.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kv {

LinescanBoxGeometry LinescanGeometry;
// Set when a right-button measuring trace ends while the input window is open, and used up by the
// next right press on a marker, which moves that marker onto the trace.
TraceExtent PendingTraceExtent;
std::array<SlotEnd, kDistressSlots> LinescanSlotEnds{};

// The entries are matched to the table's fields by position, so their order here must follow the
// order of the declaration. The gestures reach these services only through the table.
LinescanDistressCallTable DefaultLinescanDistressCalls() {
  return {RecordDistressFeature,        DrawDistressOverlay,        RedrawDistressList,
          RenderLinescanImage,          EnterDistressCalibrationSize, ShowDistressOperatorDialog,
          DistressWindowCommand,        Beep};
}
LinescanDistressCallTable LinescanDistressCalls = DefaultLinescanDistressCalls();

namespace {

constexpr int kOperatorTimer = 19;
constexpr int kOperatorTimerMs = 300000;
constexpr int kCutCommand = 40052;
constexpr double kCancelSize = 0.05;   // a box this small both ways is no box
constexpr double kLargeBox = 0.9;      // a box this large both ways is chosen last
constexpr int kLeftEdgeZone = 100;     // pixels: a pointer last seen this near the left left on the left
constexpr const char* kEightBlanks = "        ";
constexpr double kTraceMetresPerFoot = 0.304801;

// The gesture state of the window.
struct State {
  // Type, severity and colour are set together when an open slot is taken. They outlive the
  // feature, so that a later press without an open slot can start another one of the same kind.
  int32_t lastType = -1, lastSeverity = 0;
  QRgb colour = qRgb(0, 0, 0);
  int slot = -1;  // the slot of the feature being drawn
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // Pixels under the rubber box: index 0 holds the row and column of the start point, index 1
  // those of the moving corner.
  SavedPixelLines lines;
  int lastInX = 0, lastInY = 0;
  // The slot whose marker the left button took hold of, and the slot whose marker the right button
  // was pressed on; -1 for none.
  int markerMoving = -1, markerClicked = -1;
  bool tracing = false;
  int pressedY = 0;
  // The box as fractions.
  double startX = 0, startY = 0, endX = 0, endY = 0;
  bool skip = false;  // the press found a skip distance
};
State g;

struct Client {
  int w = 0, h = 0;
};
Client ClientSize() {
  const QSize s = LinescanDrawingSize();
  return {s.width(), s.height()};
}

QImage* Picture() {
  QImage* img = PictureWindowImage(PictureWindow::LineScan);
  return img && !img->isNull() ? img : nullptr;
}

void PresentLinescan() {
  if (Picture()) PresentPictureWindow(PictureWindow::LineScan);
}

int32_t ShownImage() { return LogImageAt(kLogCamera7, CurrentLogIndexes[kLogCamera7]); }
// The image on show and the one after it in the log. With a skip distance a pointer may belong to
// either, and the second image is the limit the mapped image is compared with.
std::array<int32_t, 2> PairImages() {
  const int32_t i = CurrentLogIndexes[kLogCamera7];
  return {LogImageAt(kLogCamera7, i), LogImageAt(kLogCamera7, i + 1)};
}

int32_t MapRow(int x, int y, double& fraction) {
  return MapDistressToLinescan(LinescanWindowHandle, PackPointer(x, y), fraction);
}

bool ValidSlot(int s) { return s >= 0 && s < kDistressSlots; }
bool TracedSlotType(int type) { return IsDistressType(type) && DistressTypeRules.TraceFeature[size_t(type)] == 1; }
bool DrawingTraced() { return ValidSlot(g.slot) && TracedSlotType(ActiveDistressSlots[size_t(g.slot)].SlotType); }

QRgb SeverityColour(int type, int severity) {
  if (!IsDistressType(type) || severity < 0 || severity >= kDistressSeverities) return qRgb(0, 0, 0);
  const DistressColour& c = DistressTypeRules.SeverityColour[size_t(type)][size_t(severity)];
  return qRgb(c.red & 0xFF, c.green & 0xFF, c.blue & 0xFF);
}

// The pointer of a captured move: beyond the far edge it is the far edge,
// unless the pointer was last seen near the near edge, when it left there;
// left of or above the window it is the near edge.
int ClampIntoWindow(int v, int extent, int lastIn, int nearEdge) {
  if (v < 0) return nearEdge;
  // For an extent of 800, a pointer at 900 gives 800 when last seen at 500, but the near edge when
  // last seen at 40.
  if (v > extent) return lastIn < kLeftEdgeZone ? nearEdge : extent;
  return v;
}
void ClampPointer(int& x, int& y, int nearEdge) {
  const Client c = ClientSize();
  // Taken before the clamp, so that only positions really inside the window are remembered. Noting
  // clamped ones would make the far edge look like the last place the pointer was seen.
  const bool inX = x >= 0 && x <= c.w, inY = y >= 0 && y <= c.h;
  x = ClampIntoWindow(x, c.w, g.lastInX, nearEdge);
  y = ClampIntoWindow(y, c.h, g.lastInY, nearEdge);
  if (inX) g.lastInX = x;
  if (inY) g.lastInY = y;
}

void SetPixel(int x, int y, QRgb colour) {
  QImage* img = Picture();
  if (!img || !img->rect().contains(x, y)) return;
  img->setPixel(x, y, colour);
}

void AddTracePoint(double x, double y, int32_t image) {
  DistressTraceBuffer& t = DistressTracePoints;
  // A negative count would turn into a huge index below.
  if (t.count < 0) t.count = 0;
  if (t.count >= kMaxTracePoints) return;  // the first points are kept
  t.x[size_t(t.count)] = x;
  t.y[size_t(t.count)] = y;
  t.image[size_t(t.count)] = image;
  ++t.count;
}

// Text with its top-left corner at (x, y), on a transparent background or
// over a filled one (a running value that is written again and again).
void TextAt(int x, int y, const std::string& text, QRgb colour, const QColor& background = QColor()) {
  QImage* img = Picture();
  if (!img) return;
  QPainter p(img);
  const QString t = QString::fromStdString(text);
  const QFontMetrics m(p.font());
  const QRect r(x, y, m.horizontalAdvance(t) + 2, m.height());
  if (background.isValid()) p.fillRect(r, background);
  p.setPen(QColor(colour));
  p.drawText(r, Qt::AlignLeft | Qt::AlignTop, t);
}

// The running length near the bottom right: dark on a bright picture.
void WriteRunningLength() {
  const Client c = ClientSize();
  QRgb colour = qRgb(200, 200, 200);
  if (QImage* img = Picture()) {
    const int row = c.h - 18;
    uint64_t sum = 0;
    for (int i = 0; i < 100; ++i) {
      const int x = c.w - 100 + i;
      if (row < 0 || row >= img->height() || x < 0 || x >= img->width()) continue;
      const QRgb px = img->pixel(x, row);
      // Blue weighs 65536, so the division below leaves roughly the average blue: an even grey of
      // 150 gives 150, which reaches 120 and selects the dark text. Samples outside the picture
      // add nothing but still count among the 100.
      sum += uint64_t(qRed(px)) + 256u * uint64_t(qGreen(px)) + 65536u * uint64_t(qBlue(px));
    }
    if (sum / 100 / 65536 >= 120) colour = qRgb(10, 10, 10);
  }
  const QColor background = qRed(colour) < 100 ? QColor(235, 235, 235) : QColor(40, 40, 40);
  // The trailing blanks widen the filled rectangle, which helps a shorter value cover a longer one
  // written before it.
  TextAt(c.w - 70, c.h - 18, Format("Dis=%.1lfft  ", DistressTraceLength), colour, background);
}

void WriteLiveWidth() {
  const Client c = ClientSize();
  if (c.w <= 0) return;
  // Only the sideways distance counts: 200 pixels of an 800 pixel window calibrated to 12 feet
  // give 3.0.
  const double feet = std::abs(g.x0 - g.x1) / double(c.w) * DistressCalibrationSize.width;
  SetDistressInputWidth(Format("%.1lf", feet));
  LinescanGeometry.sizesMeasured = 1;
}

// The first slot whose marker box holds the pixel, -1 none.
int MarkerAt(int x, int y) {
  const Client c = ClientSize();
  for (int s = 0; s < kDistressSlots; ++s) {
    const ActiveDistressSlot& a = ActiveDistressSlots[size_t(s)];
    if (a.SlotType == -1) continue;
    const int left = int(std::trunc(c.w * double(a.MarkerLeft))), right = int(std::trunc(c.w * double(a.MarkerRight)));
    const int top = int(std::trunc(c.h * double(a.MarkerTop))), bottom = int(std::trunc(c.h * double(a.MarkerBottom)));
    // Both ends are included, so a marker whose top equals its bottom, as OpenLastType leaves it,
    // can still be hit on its one row of pixels.
    if (left <= x && x <= right && top <= y && y <= bottom) return s;
  }
  return -1;
}

void RedrawFullPicture() {
  // Traces and outlines are painted into the picture itself, so removing them takes a new
  // rendering of the image.
  LinescanThumbnailFirst = 0;
  LinescanDistressCalls.renderLinescan(CurrentLogIndexes[kLogCamera7], 0);
}

// Puts a new feature of the last type drawn into a slot.
void OpenLastType(int s) {
  ActiveDistressSlot& a = ActiveDistressSlots[size_t(s)];
  // Clears whatever the slot held before; the caller fills in the image and position afterwards.
  a = ActiveDistressSlot{};
  a.SlotType = g.lastType;
  a.OpenSeverity = g.lastSeverity;
  // Each slot gets its own height so that the markers do not lie on one another: slot 3 stands at
  // 0.15 of the picture.
  a.MarkerTop = a.MarkerBottom = float(s * 0.05);
  a.MarkerLeft = 0.02f;
  a.MarkerRight = 0.04f;
  LinescanSlotEnds[size_t(s)] = {};
  SetDistressSlotLine(s, DistressTypeName(g.lastType));
}

// Steps 2 and 3 of a feature start: the slot drawn into, -1 none.
int TakeSlot(bool skip) {
  const std::array<int32_t, 2> pair = PairImages();
  const int32_t shown = pair[0];
  int noted = -1;
  for (int s = 0; s < kDistressSlots; ++s) {
    const ActiveDistressSlot& a = ActiveDistressSlots[size_t(s)];
    const bool matches = skip ? (a.OpenImage == pair[0] || a.OpenImage == pair[1]) : a.OpenImage == shown;
    if (a.SlotType == -1 || !matches) {
      // The search goes on after a free slot, because an open feature of this image further down
      // comes first. What remains noted is the last slot that is empty or belongs to another
      // image.
      noted = s;
      continue;
    }
    const bool noBox = IsDistressType(a.SlotType) && DistressTypeRules.NoBox[size_t(a.SlotType)] != 0;
    // Types without a box and features whose marker has been placed are not drawn by a left drag;
    // their end comes from a right click on the marker.
    if (noBox || a.Placed != 0) continue;
    g.lastType = a.SlotType;
    g.lastSeverity = a.OpenSeverity;
    g.colour = SeverityColour(a.SlotType, a.OpenSeverity);
    return s;
  }
  if (noted < 0) noted = kDistressSlots - 1;
  if (g.lastType >= 0 && !DistressTypeName(g.lastType).empty()) {
    // The drawing colour needs no change here: it was stored together with lastType when that type
    // was last taken from a slot.
    OpenLastType(noted);
    return noted;
  }
  return -1;
}

void StartFeature(int x, int y) {
  // 1.
  LinescanGeometry.boxDrawn = 0;
  // The buffer is shared with the measuring trace of the right button, so old points must go
  // before a new feature adds its own.
  DistressTracePoints.count = 0;
  // 2., 3.
  g.skip = LinescanSkipDistance() != 0;
  const int s = TakeSlot(g.skip);
  CrackOverlayHidden = {0, 0};
  // A press that found no feature to draw starts no box: its release only
  // selects, and never ends a feature open elsewhere.
  if (s < 0) return;
  g.slot = s;
  CurrentDistressSlot = s;
  ActiveDistressSlot& a = ActiveDistressSlots[size_t(s)];
  const std::array<int32_t, 2> pair = PairImages();
  // 4.
  double fraction = 0.0;
  const int32_t at = g.skip ? MapRow(x, y, fraction) : pair[0];
  if (g.skip) {
    // OpenImage is always one of the pair, while OpenSkipImage keeps the exact image. For a pair
    // of 100 and 105, a press mapped to 103 stores 100 and 103.
    a.OpenImage = at >= pair[1] ? pair[1] : pair[0];
    a.OpenSkipImage = at;
  } else {
    a.OpenImage = a.OpenSkipImage = pair[0];
  }
  a.OpenLatitude = float(SetLookupResults.Latitude);
  a.OpenLongitude = float(SetLookupResults.Longitude);
  // 5.
  if (!(DistressCalibrationSize.width > 0) || !(DistressCalibrationSize.height > 0)) {
    LinescanDistressCalls.beep();
    // The sizes are tested again after both questions. If they are still not above zero, the slot
    // stays taken but no box starts, so the release only selects.
    LinescanDistressCalls.askCalibration(MainWindowHandle);
  }
  if (DistressOperatorNumber() == 0) {
    LinescanDistressCalls.beep();
    LinescanDistressCalls.askOperator(MainWindowHandle);
  }
  // 6.
  if (!(DistressCalibrationSize.width > 0) || !(DistressCalibrationSize.height > 0)) return;
  const Client c = ClientSize();
  if (c.w <= 0 || c.h <= 0) return;
  g.startX = double(x) / c.w;
  // With a skip distance the height is the fraction MapRow gives, not a fraction of the window;
  // EndBox takes the end height in the same way.
  g.startY = g.skip ? fraction : double(y) / c.h;
  LinescanGeometry.startYCopy = g.startY;
  // From here on moves extend the feature and the release ends it; both test this flag.
  LinescanGeometry.boxDrawn = 1;
  g.x0 = g.x1 = x;
  g.y0 = g.y1 = y;
  if (QImage* img = Picture()) {
    // Both pairs are saved at the start because the first move restores index 1 before it has
    // saved anything there itself.
    for (int k = 0; k < 2; ++k) {
      g.lines.SaveRow(*img, k, y);
      g.lines.SaveColumn(*img, k, x);
    }
  }
  if (TracedSlotType(a.SlotType)) {
    SetPixel(x, y, g.colour);
    const double px = double(x) / c.w, py = double(y) / c.h;
    if (!g.skip) {
      AddTracePoint(px, py, pair[0]);
    } else if (at >= pair[1]) {
      const double v = py + LinescanStitchFraction[0];
      // A shifted height beyond the image gives no first point: 0.7 with a shift of 0.4 would be
      // 1.1. The trace then begins with the first move.
      if (!(v > 1.0)) AddTracePoint(px, v, pair[1]);
    } else {
      const double v = py - LinescanStitchFraction[0];
      if (!(v < 0.0)) AddTracePoint(px, v, pair[0]);
    }
    PresentLinescan();
  }
  // ClampPointer judges by these where a pointer left the window, so they must start at the press
  // and not at the previous gesture's end.
  g.lastInX = x;
  g.lastInY = y;
}

void CancelFeature(int s) {
  if (!ValidSlot(s)) return;
  ActiveDistressSlot& a = ActiveDistressSlots[size_t(s)];
  // Frees the slot. The last type drawn is kept, so the next press can start the same type again.
  a.SlotType = -1;
  SetDistressSlotLine(s, kEightBlanks);
  a.OpenImage = a.OpenSkipImage = 0;
  a.OpenLatitude = a.OpenLongitude = 0.0f;
  a.OpenKey = 0;
  a.StartedByButton = 0;
  RedrawFullPicture();
}

void SelectAt(int x, int y) {
  ClampPointer(x, y, 1);
  const Client c = ClientSize();
  if (c.w <= 0 || c.h <= 0) return;
  const int n = DrawnDistressBoxCount();
  std::vector<DrawnBox> boxes(size_t(std::max(n, 0)));
  for (int i = 0; i < n; ++i) {
    DrawnBox& b = boxes[size_t(i)];
    DrawnDistressBoxAt(i, b.x1, b.y1, b.x2, b.y2, b.record);
  }
  bool firstPass = false;
  const int found = FindDrawnBoxAt(boxes.data(), n, double(x) / c.w, double(y) / c.h, firstPass);
  if (found < 0) return;
  const int32_t r = boxes[size_t(found)].record;
  // The box table carries record numbers of its own, so a number outside the present list is
  // dropped before it is used as an index.
  if (r < 0 || r >= DistressCount) return;
  DistressMarkedFrom = DistressMarkedTo = DistressFirstShown = DistressMarkAnchor = r;
  // A box found only in the second pass, one covering nearly the whole picture, is marked in the
  // list but does not become the selected record.
  if (firstPass) SelectedDistressRecord = r;
  LinescanDistressCalls.redrawList();
  InvalidateDistressWindow();
  const int32_t shown = ShownImage();
  LinescanDistressCalls.drawOverlay(shown, shown, DistressCurrentSet);
}

void EndBox(int x, int y) {
  // 2.
  ClampPointer(x, y, 1);
  const Client c = ClientSize();
  g.endX = c.w > 0 ? double(x) / c.w : 0.0;
  if (!g.skip) {
    g.endY = c.h > 0 ? double(y) / c.h : 0.0;
  } else {
    const std::array<int32_t, 2> pair = PairImages();
    double fraction = 0.0;
    const int32_t image = MapRow(x, y, fraction);
    g.endY = fraction;
    LinescanGeometry.endImage = image;
    LinescanGeometry.endPicture = image >= pair[1] ? pair[1] : pair[0];
    LinescanGeometry.endYCopy = fraction;
    // The end position, keeping the position of the image on show.
    const double lat = SetLookupResults.Latitude, lon = SetLookupResults.Longitude;
    // These zeros stay when the interpolation returns 1, so an earlier feature's end position
    // cannot be taken for this one's.
    LinescanGeometry.endLatitude = LinescanGeometry.endLongitude = 0.0;
    if (InterpolateGpsAtImage(image, SetLookupResults.GpsIndex) != 1) {
      LinescanGeometry.endLatitude = SetLookupResults.Latitude;
      LinescanGeometry.endLongitude = SetLookupResults.Longitude;
    }
    SetLookupResults.Latitude = lat;
    SetLookupResults.Longitude = lon;
  }
  // Cleared before the caller records or cancels, so that moves arriving meanwhile no longer draw.
  LinescanGeometry.boxDrawn = 0;
}

void MoveMarker(int x, int y) {
  const int s = g.markerMoving;
  g.markerMoving = -1;
  if (!ValidSlot(s)) return;
  ActiveDistressSlot& a = ActiveDistressSlots[size_t(s)];
  // Set even when the pointer is released on the marker itself: a plain click places it where it
  // is, and TakeSlot passes it over from then on.
  a.Placed = 1;
  const Client c = ClientSize();
  if (MarkerAt(x, y) != s && c.w > 0 && c.h > 0) {
    const double w = c.w, h = c.h;
    const double left = x / w;
    // The new marker is 100 pixels wide and 18 high with its lower left corner at the pointer, cut
    // off at the picture's edges. In a window 800 wide, a release at 750 gives a right edge of
    // 1.0.
    const double right = std::min((x + 100) / w, 1.0);
    const double bottom = y / h;
    const double top = std::max(bottom - 18 / h, 0.0);
    a.MarkerLeft = float(left);
    a.MarkerRight = float(right);
    a.MarkerTop = float(top);
    a.MarkerBottom = float(bottom);
    const int32_t shown = ShownImage();
    if (a.OpenImage == shown) {
      // Distance from the bottom of the picture in whole inches: a bottom of 0.75 on a 20 foot
      // picture gives 0.25 * 20 * 12 = 60.
      const int32_t inches = int32_t(std::trunc((1.0 - bottom) * DistressCalibrationSize.height * 12.0));
      const int found = FindImageAtOffset(shown, inches);
      if (found == 0 || found == 3) {
        a.OpenSkipImage = SetLookupResults.OffsetImageResult;
        if (InterpolateGpsAtImage(SetLookupResults.OffsetImageResult, SetLookupResults.GpsIndex) != 1) {
          a.OpenLatitude = float(SetLookupResults.Latitude);
          a.OpenLongitude = float(SetLookupResults.Longitude);
        }
      }
    }
    // The feature's starting corner, which DistressRightRelease later records as the first corner
    // of the box.
    a.MarkerStartLeft = float(left);
    a.MarkerStartBottom = float(bottom);
  }
  RedrawFullPicture();
}

void Record(int slot, double x1, double y1, double x2, double y2) {
  // The recorder is handed neither box nor slot as an argument, so these globals must be set
  // before the call.
  FeatureBox = {x1, y1, x2, y2};
  FeatureBoxDrawn = 1;
  CurrentDistressSlot = slot;
  LinescanDistressCalls.recordFeature(0);
}

}  // namespace

int FindDrawnBoxAt(const DrawnBox* boxes, int count, double x, double y, bool& firstPass) {
  // The corners may come in either order, since a box can be drawn upwards or to the left.
  auto holds = [&](const DrawnBox& b) {
    const double l = std::min(b.x1, b.x2), r = std::max(b.x1, b.x2);
    const double t = std::min(b.y1, b.y2), u = std::max(b.y1, b.y2);
    return l <= x && x <= r && t <= y && y <= u;
  };
  // Boxes large both ways wait for the second loop; otherwise one that spans the picture would
  // hide the smaller boxes inside it. Without a hit in either loop firstPass is left unchanged.
  for (int i = 0; i < count; ++i) {
    const DrawnBox& b = boxes[i];
    if (std::abs(b.x2 - b.x1) >= kLargeBox && std::abs(b.y2 - b.y1) >= kLargeBox) continue;
    if (holds(b)) {
      firstPass = true;
      return i;
    }
  }
  for (int i = 0; i < count; ++i)
    if (holds(boxes[i])) {
      firstPass = false;
      return i;
    }
  return -1;
}

void ComputeTraceExtent() {
  // The bounds start reversed so that the first point replaces them. At least one point is needed,
  // or the minimum stays above the maximum.
  double minX = 1.0, maxX = 0.0, minY = 1.0, maxY = 0.0;
  const DistressTraceBuffer& t = DistressTracePoints;
  for (int32_t i = 0; i < std::min(t.count, int32_t(kMaxTracePoints)); ++i) {
    minX = std::min(minX, t.x[size_t(i)]);
    maxX = std::max(maxX, t.x[size_t(i)]);
    minY = std::min(minY, t.y[size_t(i)]);
    maxY = std::max(maxY, t.y[size_t(i)]);
  }
  // The height is midway between the extremes, not an average of the points: heights of 0.2, 0.3
  // and 0.6 give 0.4.
  PendingTraceExtent = {minX, maxX, (minY + maxY) / 2.0};
}

bool DistressOperatorCheck() {
  if (DistressInputOpen != 1) return false;
  // Every call with the input window open starts the five minute timer, whether or not a check is
  // due.
  if (TimerProcPointer) StartTimer(MainWindowHandle, kOperatorTimer, kOperatorTimerMs, TimerProcPointer);
  if (OperatorCheckDue != 1) return false;
  // Cleared before the dialog opens, so that a call made while it is up does not ask a second
  // time.
  OperatorCheckDue = 0;
  LinescanDistressCalls.askOperator(LinescanWindowHandle);
  return true;
}

void DistressRememberPressedY(int y) { g.pressedY = y; }

// False means that the press took hold of a marker; a press that starts a feature, finds none to
// start or cycles the crack display returns true. Markers are tested first, so no feature can be
// started on top of one.
bool DistressLeftPress(int x, int y) {
  if (DistressInputOpen != 1) {
    DistressTracePoints.count = 0;
    if (LinescanGestures.crackDisplayCycle) LinescanGestures.crackDisplayCycle(x, y);
    return true;
  }
  const int marker = MarkerAt(x, y);
  if (marker >= 0) {
    g.markerMoving = marker;
    return false;
  }
  StartFeature(x, y);
  return true;
}

bool DistressBoxMove(int x, int y) {
  if (LinescanGeometry.boxDrawn != 1) return false;
  ClampPointer(x, y, 1);
  g.x1 = x;
  g.y1 = y;
  const Client c = ClientSize();
  if (c.w <= 0 || c.h <= 0) return true;
  if (DrawingTraced()) {
    SetPixel(x, y, g.colour);
    const double px = double(x) / c.w;
    if (!g.skip) {
      AddTracePoint(px, double(y) / c.h, ShownImage());
    } else {
      const std::array<int32_t, 2> pair = PairImages();
      double fraction = 0.0;
      const int32_t image = MapRow(x, y, fraction);
      // Each point is stored under one of the two images of the pair, even when the mapped image
      // lies between them.
      AddTracePoint(px, fraction, image < pair[1] ? pair[0] : pair[1]);
    }
    DistressTraceLength = TraceLengthFeet();
    WriteRunningLength();
  } else if (QImage* img = Picture()) {
    // The old outline must be gone before the new row and column are saved; otherwise its pixels
    // would be saved as picture and come back with the next move.
    g.lines.RestoreRow(*img, 0);
    g.lines.RestoreColumn(*img, 0);
    g.lines.RestoreRow(*img, 1);
    g.lines.RestoreColumn(*img, 1);
    g.lines.SaveRow(*img, 1, y);
    g.lines.SaveColumn(*img, 1, x);
    QPainter p(img);
    QPen pen{QColor(g.colour)};
    pen.setWidth(1);
    p.setPen(pen);
    // The first corner is repeated to close the outline, whose sides lie on the two saved rows and
    // two saved columns.
    const QPoint corners[5] = {{g.x0, g.y0}, {x, g.y0}, {x, y}, {g.x0, y}, {g.x0, g.y0}};
    p.drawPolyline(corners, 5);
  }
  WriteLiveWidth();
  PresentLinescan();
  return true;
}

bool DistressGestureActive() { return LinescanGeometry.boxDrawn == 1 || g.tracing; }

void DistressDownwardDrag(int y) { LinescanGeometry.downward = g.pressedY < y ? 1 : 0; }

void DistressLeftRelease(int x, int y) {
  // A marker move comes first and ends here, so it neither records a box nor changes the
  // selection.
  if (g.markerMoving >= 0) {
    MoveMarker(x, y);
    CaptureLinescanPointer(false);
    return;
  }
  if (LinescanGeometry.boxDrawn == 1) {
    EndBox(x, y);
    // Both directions must be small: a crack 0.02 wide and 0.3 long is recorded, while 0.02 by
    // 0.03 counts as a click, which frees the slot and goes on to select the box under the
    // pointer.
    if (std::abs(g.endX - g.startX) <= kCancelSize && std::abs(g.endY - g.startY) <= kCancelSize) {
      CancelFeature(g.slot);
    } else {
      Record(g.slot, g.startX, g.startY, g.endX, g.endY);
      if (g.skip) {
        const int32_t shown = ShownImage();
        LinescanDistressCalls.drawOverlay(shown, shown, DistressCurrentSet);
      }
      CaptureLinescanPointer(false);
      return;
    }
  }
  // Reached by cancelled boxes and by presses that never started one.
  SelectAt(x, y);
  CaptureLinescanPointer(false);
}

bool DistressRightTraceRunning() { return g.tracing; }
bool DistressMarkerMoving() { return g.markerMoving >= 0; }
void DistressForgetClickedMarker() { g.markerClicked = -1; }

void DistressRightPress(int x, int y) {
  const int s = MarkerAt(x, y);
  if (s >= 0) {
    g.markerClicked = s;
    ActiveDistressSlot& a = ActiveDistressSlots[size_t(s)];
    SlotEnd& end = LinescanSlotEnds[size_t(s)];
    // A middle height above zero means a measuring trace is waiting. The marker takes its extent,
    // and clearing it below keeps a second marker from using the same trace.
    if (PendingTraceExtent.middleY > 0) {
      const TraceExtent e = PendingTraceExtent;
      a.MarkerTop = a.MarkerBottom = float(e.middleY);
      a.MarkerLeft = float(e.minX);
      a.MarkerRight = float(e.maxX);
      a.MarkerStartLeft = float(e.minX);
      end.x = float(e.maxX);
      end.y = float(e.middleY);
      PendingTraceExtent = {};
    } else {
      // Without a waiting trace the feature ends at the marker's present bottom, which the release
      // records as the second corner.
      end.y = a.MarkerBottom;
    }
    return;
  }
  const Client c = ClientSize();
  if (c.w <= 0 || c.h <= 0) return;
  DistressTracePoints.count = 0;
  g.tracing = true;
  g.lastInX = x;
  g.lastInY = y;
  SetPixel(x, y, qRgb(0, 0, 0));
  // The image number is 0 because this trace only measures and belongs to no feature.
  AddTracePoint(double(x) / c.w, double(y) / c.h, 0);
  PresentLinescan();
}

void DistressTracePoint(int x, int y) {
  if (!g.tracing) return;
  ClampPointer(x, y, 0);
  const Client c = ClientSize();
  if (c.w <= 0 || c.h <= 0) return;
  SetPixel(x, y, qRgb(0, 0, 0));
  AddTracePoint(double(x) / c.w, double(y) / c.h, 0);
  DistressTraceLength = TraceLengthFeet();
  WriteRunningLength();
  PresentLinescan();
}

void DistressRightRelease(int, int) {
  if (g.tracing) {
    g.tracing = false;
    const DistressTraceBuffer& t = DistressTracePoints;
    const Client c = ClientSize();
    // A right click without a move leaves a single point, which has no length to write.
    if (t.count >= 2 && c.w > 0 && c.h > 0) {
      int64_t sx = 0, sy = 0;
      for (int32_t i = 0; i < t.count; ++i) {
        sx += int64_t(std::trunc(t.x[size_t(i)] * c.w));
        sy += int64_t(std::trunc(t.y[size_t(i)] * c.h));
      }
      // The label goes 16 pixels above the average point. An average height of 10 would give -6,
      // so 12 is used instead, and the left side stays at least 30 pixels from the right edge.
      int lx = int(sx / t.count), ly = int(sy / t.count) - 16;
      if (ly < 0) ly = 12;
      lx = std::min(lx, c.w - 30);
      TextAt(lx, ly, Format("%.1lfft  ", DistressTraceLength), qRgb(0, 0, 0));
      PresentLinescan();
      if (DistressInputOpen == 1) {
        SetDistressInputWidth(MetricUnits == 1 ? Format("%.1lfmt", DistressTraceLength * kTraceMetresPerFoot)
                                               : Format("%.1lfft", DistressTraceLength));
        ComputeTraceExtent();
      }
    }
  }
  const int s = g.markerClicked;
  // Forgotten before recording, so that one press on a marker ends its feature only once.
  g.markerClicked = -1;
  if (!ValidSlot(s)) return;
  const ActiveDistressSlot& a = ActiveDistressSlots[size_t(s)];
  Record(s, a.MarkerStartLeft, a.MarkerStartBottom, a.MarkerRight, LinescanSlotEnds[size_t(s)].y);
  const int32_t shown = ShownImage();
  LinescanDistressCalls.drawOverlay(shown, shown, DistressCurrentSet);
}

void DistressCutFeature() {
  if (DistressWindowOpen != 1) return;
  const int32_t r = DistressFirstShown;
  if (r < 0 || r >= DistressCount) return;
  // Only a record that starts on the image on show is cut, so one merely scrolled to in the list
  // is left alone.
  if (DistressTable[size_t(r)].StartImage != ShownImage()) return;
  LinescanDistressCalls.distressWindowCommand(kCutCommand);
}

void InstallLinescanDistressGestures() {
  // Fills only the entries handled here; crackDisplayCycle is not touched, which is why
  // DistressLeftPress tests it before calling.
  LinescanGestureCalls& c = LinescanGestures;
  c.operatorCheck = DistressOperatorCheck;
  c.rememberPressedY = DistressRememberPressedY;
  c.leftPress = DistressLeftPress;
  c.distressBoxMove = DistressBoxMove;
  c.distressGestureActive = DistressGestureActive;
  c.downwardDrag = DistressDownwardDrag;
  c.leftRelease = DistressLeftRelease;
  c.rightTraceRunning = DistressRightTraceRunning;
  c.startMarkerMoving = DistressMarkerMoving;
  c.anyRightPress = DistressForgetClickedMarker;
  c.rightPress = DistressRightPress;
  c.tracePoint = DistressTracePoint;
  c.rightRelease = DistressRightRelease;
  c.cutFeature = DistressCutFeature;
}

void ResetLinescanDistress() {
  // This also forgets the last type drawn, so a press without an open slot starts nothing until a
  // slot has been drawn again. The open slots themselves are kept.
  g = State{};
  LinescanGeometry = {};
  PendingTraceExtent = {};
  LinescanSlotEnds = {};
}

}  // namespace kv
