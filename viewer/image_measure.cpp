/*
 * Turns mouse presses, moves and releases on the image window into calibrations and measurements.
 * An open wizard takes left-button and move events first; without one, the left button locates
 * points and shifts location references, while the right button records width calibrations,
 * measures sign heights and moves their reference columns. A press leaves its position in a
 * namespace-level struct, moves read it to draw or measure, and the release stores the result and
 * ends the gesture. Drawing, dialogs and result boxes are reached through the tables
 * MeasureDrawing and MeasureCalls, and the functions returning bool tell the caller whether the
 * event was used up.
 */
#include "viewer/image_measure.h"

#include "platform/files.h"
#include "platform/text.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "shell/agency.h"
#include "shell/folders.h"
#include "viewer/calibrations.h"
#include "viewer/image_window.h"
#include "viewer/location_calibration.h"
#include "viewer/measure_services.h"
#include "viewer/services.h"
#include "viewer/settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <type_traits>
#include <utility>

namespace kv {

LocationPointValues LocationPointState;
// Press point of each lane line as x and y; an x of -1 means no line has been started.
std::array<std::array<int32_t, 2>, 2> LaneLineStart{{{-1, -1}, {-1, -1}}};
// The image at which the latest line-scan mark was taken, 0 when there is none.
int32_t LinescanMarkImage = 0;
SignHeightPressValues SignHeightPress;
SignHeightReferenceDragValues SignHeightReferenceDrag;
CalibrationLineDragValues CalibrationLineDrag;
SignHeightWizardPointValues SignHeightWizardPoints;
std::array<double, 2> AgencyReferencePoint{};

namespace {

constexpr const char* kAgencyWithReferencePoint = "T04Kelpie07";

// Every call through a table that may leave an entry empty.
template <typename F, typename... A>
auto Call(F f, A... a) {
  using R = decltype(f(a...));
  // An empty entry does nothing, or yields a default value such as false, 0 or an empty string.
  // Where 0 means success that default would read as success, so such entries, showSignHeight for
  // one, are tested and called directly instead.
  if constexpr (std::is_void_v<R>) {
    if (f) f(a...);
  } else {
    return f ? f(a...) : R{};
  }
}

void RedrawAll() { Call(MeasureDrawing.redrawAll); }
void ImageMeasureCapture(bool on) { Call(MeasureDrawing.captureMouse, on); }

// A stored pixel brought to the present window, converted toward zero.
int ScaleX(int v, const PointerEvent& e, int calibrationWidth) {
  // Example: x 100 stored at width 640 becomes 200 in a window 1280 wide. A width of 0 means no
  // size was stored; the pixel is then returned as it is, which also avoids dividing by zero.
  return calibrationWidth != 0 ? int(double(v) * e.W / calibrationWidth) : v;
}
int ScaleY(int v, const PointerEvent& e, int calibrationHeight) {
  return calibrationHeight != 0 ? int(double(v) * e.H / calibrationHeight) : v;
}

int CountMarks() {
  int n = 0;
  // A mark whose distance is not above 0 counts as an empty slot.
  for (const LocationMark& m : LocationCalibration.marks) n += m.distance > 0 ? 1 : 0;
  return n;
}

// The number the operator typed in a wizard's field, in feet.
double FeetOfField(int id, double& typed) {
  // typed keeps the number in the operator's own unit, for messages, while the returned value is
  // in feet.
  typed = ParseDouble(Call(MeasureCalls.wizardText, id));
  return MetricUnits == 1 ? typed * kFeetPerMetre : typed;
}

void ShowDistanceInWizard(int field, double feet) {
  const bool metric = MetricUnits == 1;
  Call(MeasureCalls.setWizardText, field, Format("%.1lf", metric ? feet / kFeetPerMetre : feet));
  // The unit's label must have the id directly after its number field.
  Call(MeasureCalls.setWizardText, field + 1, std::string(metric ? "mt" : "ft"));
}

// --- The lane lines and the centre line, shared by both location wizards.

void LanePress(int lane, const PointerEvent& e) { LaneLineStart[size_t(lane)] = {e.x, e.y}; }

void LaneMove(int lane, const PointerEvent& e) {
  const auto& s = LaneLineStart[size_t(lane)];
  // A move without a press on this lane has no start point to draw from.
  if (s[0] == -1) return;
  Call(MeasureDrawing.drawLine, int(s[0]), int(s[1]), e.x, int(s[1]));
}

// Finishes a lane line. The width is read from the wizard at this moment, so it has to be typed
// before the line is drawn.
void LaneRelease(int lane, const PointerEvent& e) {
  auto& s = LaneLineStart[size_t(lane)];
  if (s[0] == -1) return;
  LaneLine& l = lane == 0 ? LocationCalibration.lane1 : LocationCalibration.lane2;
  l.x1 = s[0];
  l.y1 = s[1];
  l.x2 = e.x;
  l.y2 = e.y;
  double typed = 0;
  const double feet = FeetOfField(lane == 0 ? kLane1WidthField : kLane2WidthField, typed);
  // The limits are in feet but the message quotes the typed number: 160 metres is about 525 feet
  // and is refused as "160.0". The line keeps its end points, and width 0 marks it as unusable.
  if (feet <= 0 || feet >= 500) {
    l.width = 0;
    Call(MeasureDrawing.message, Format("ERROR. Invalid Calibration Width %.1lf ", typed));
  } else {
    l.width = feet;
  }
  // s refers to the stored start, so it may be cleared only after its values have been copied into
  // the line. From here on moves draw nothing until the next press.
  s = {-1, -1};
  // The upper line first, each from left to right: after the second line,
  // and after the first once the second has its width (a first line drawn
  // alone would otherwise change places with the empty second one and be
  // overwritten by it).
  if (lane == 1 || LocationCalibration.lane2.width > 0) NormaliseLaneLines(LocationCalibration);
}

void CentrePress(const PointerEvent& e) {
  LocationCalibration.centreX = e.x;
  Call(MeasureDrawing.drawTick, ScaleX(e.x, e, LocationCalibration.width), e.y);
}

// --- The plain location wizard (marks by typed distances).

void PlainPress(const PointerEvent& e) {
  const int step = MeasureWizards.plainStep;
  // Steps 1 to 6 each fill the mark slot of the same number less one, 7 and 8 draw the lane lines
  // and 9 sets the centre.
  if (step >= 1 && step <= 6) {
    Call(MeasureDrawing.drawCross, e.x, e.y, 2);
    MeasureWizards.plainCancelled = 0;
    double feet = 0;
    // Without a distance nothing is stored, and an earlier mark in this slot survives; the cross
    // has already been drawn by then.
    if (!MeasureCalls.enterDistanceOffset || MeasureCalls.enterDistanceOffset(feet) != 0) return;
    ShowDistanceInWizard(kMarkTextFields[size_t(step - 1)], feet);
    LocationCalibration.marks[size_t(step - 1)] = {e.x, e.y, feet};
    // The marks are pixels of this window, so its size is stored with them; ScaleX and ScaleY need
    // it to place them in a window of another size.
    LocationCalibration.width = e.W;
    LocationCalibration.height = e.H;
    // Recounted rather than increased, so marking the same step twice does not count twice.
    LocationMarkCount = CountMarks();
  } else if (step == 7 || step == 8) {
    LanePress(step - 7, e);
  } else if (step == 9) {
    CentrePress(e);
  }
}

// --- The line-scan location wizard (marks at points taken on the down image).

void LinescanMarkPress(const PointerEvent& e) {
  // Takes one mark at the image now shown. The first two refusals close the wizard; a missing
  // reference leaves it open, so the operator can take the reference and press again.
  const MeasureWizardValues& w = MeasureWizards;
  if (SkipPositionImage > w.referenceImage) {
    Call(MeasureCalls.closeLinescanWizard);
    Call(MeasureDrawing.message, std::string("ERROR. Calibration Must be positive"));
    return;
  }
  if (CurrentRecord != w.referenceRecord) {
    Call(MeasureCalls.closeLinescanWizard);
    Call(MeasureDrawing.message, std::string("ERROR. Calibration Must occur inside single record"));
    return;
  }
  if (w.referenceTaken == 0) {
    Call(MeasureDrawing.writeText, e.x, e.y, std::string("ERROR. Calibrate Reference on Down Image First"));
    return;
  }
  // Six marks are all the table holds: a seventh at a new image is refused.
  if (LocationMarkCount >= 6 && SkipPositionImage != LinescanMarkImage) return;
  double typed = 0;
  // Distance left from this image to the reference, in feet: with 100 feet in the field and
  // RecordDistanceOfImage at 240, the mark gets 100 - 240 / 12 = 80.
  const double distance = FeetOfField(kLinescanDistanceField, typed) - RecordDistanceOfImage / 12.0;
  // A second press at the same image replaces its mark. With three marks the count drops to 2,
  // slot 2 is overwritten, and the count returns to 3 further down because LinescanMarkImage was
  // cleared.
  if (SkipPositionImage == LinescanMarkImage) {
    LocationMarkCount = std::max(LocationMarkCount - 1, 0);
    LinescanMarkImage = 0;
  }
  // The count is at most 5 here: with six marks a new image was refused above, and a repeated one
  // has just lowered the count. The slot index therefore stays inside the table.
  ShowDistanceInWizard(kMarkTextFields[size_t(LocationMarkCount)], distance);
  LocationCalibration.marks[size_t(LocationMarkCount)] = {e.x, e.y, distance};
  LocationCalibration.width = e.W;
  LocationCalibration.height = e.H;
  if (SkipPositionImage != LinescanMarkImage) LocationMarkCount = std::min(LocationMarkCount + 1, 6);
  LinescanMarkImage = SkipPositionImage;
  for (int i = 0; i < LocationMarkCount; ++i) {
    const LocationMark& m = LocationCalibration.marks[size_t(i)];
    Call(MeasureDrawing.drawCross, ScaleX(m.x, e, LocationCalibration.width),
         ScaleY(m.y, e, LocationCalibration.height), 2);
  }
}

void LinescanPress(const PointerEvent& e) {
  // Other steps ignore the press, though MeasureLeftDown still reports it as used.
  const int step = MeasureWizards.linescanStep;
  if (step == 3) LinescanMarkPress(e);
  else if (step == 4 || step == 5) LanePress(step - 4, e);
  else if (step == 6) CentrePress(e);
}

// --- The sign-height wizard's two lines and two points.

void SignWizardPress(const PointerEvent& e) {
  SignHeightWizardPointValues& p = SignHeightWizardPoints;
  if (MeasureWizards.signHeightStep == 2) {
    p.aStart = {e.x, e.y};
    // An end of 0, 0 means the line is still being drawn; SignWizardMove previews the line as long
    // as it finds that value, and the release replaces it.
    p.aEnd = {0, 0};
  } else if (MeasureWizards.signHeightStep == 3) {
    p.bStart = {e.x, e.y};
    p.bEnd = {0, 0};
  }
}

void SignWizardMove(const PointerEvent& e) {
  const SignHeightWizardPointValues& p = SignHeightWizardPoints;
  const int step = MeasureWizards.signHeightStep;
  if (step != 2 && step != 3) return;
  const auto& start = step == 2 ? p.aStart : p.bStart;
  const auto& end = step == 2 ? p.aEnd : p.bEnd;
  // The preview is upright: both ends use the x of the press, and the pointer supplies just the
  // row.
  if (start[1] > 0 && end[0] == 0 && end[1] == 0) Call(MeasureDrawing.drawLine, start[0], start[1], start[0], e.y);
}

void SignWizardRelease(const PointerEvent& e) {
  SignHeightWizardPointValues& p = SignHeightWizardPoints;
  switch (MeasureWizards.signHeightStep) {
    case 2: p.aEnd = {e.x, e.y}; break;
    case 3: p.bEnd = {e.x, e.y}; break;
    // Steps 4 and 5 take single points, set on release; a press in these steps stores nothing.
    case 4:
    case 5:
      (MeasureWizards.signHeightStep == 4 ? p.point4 : p.point5) = {e.x, e.y};
      Call(MeasureDrawing.drawCross, e.x, e.y, 5);
      break;
    default: break;
  }
}

// --- Location points and the location calibration's marks.

bool PickLocationReference(const PointerEvent& e) {
  const LocationCalibrationValues& c = LocationCalibration;
  for (int i = 0; i < 6; ++i) {
    const LocationMark& m = c.marks[size_t(i)];
    if (m.distance <= 0) continue;
    // Compared in pixels of the present window, so the catch range is the same at any size: up to
    // 2 pixels away in each direction. The first mark that fits wins.
    if (std::abs(ScaleX(m.x, e, c.width) - e.x) < 3 && std::abs(ScaleY(m.y, e, c.height) - e.y) < 3) {
      LocationPointState.pickedMark = i;
      return true;
    }
  }
  // Tested after the marks, so a mark lying on the centre line is picked before the line itself.
  // The centre has no row, hence x alone is compared.
  if (std::abs(ScaleX(c.centreX, e, c.width) - e.x) < 3) {
    LocationPointState.pickedCentre = 1;
    return true;
  }
  return false;
}

void MeasureLocationPoint(const PointerEvent& e) {
  // A calibration made with other cameras is dropped without a word: the
  // point then locates nothing and the next press says no calibration is open.
  Call(MeasureCalls.checkLocationCalibrationCameras);
  Call(MeasureCalls.destroyLocationResultBox);
  Call(MeasureCalls.destroySignHeightResultBox);
  RedrawAll();
  Call(MeasureCalls.showImagePointLocation, e.x, e.y, 0);
  // MeasureLeftUp hands the latitude and longitude of this copy to confirmSignLocationChange, so
  // it has to be filled during the press.
  ClickedPointLocation.previous = ClickedPointLocation.last;
  ClickedPointLocation.previous.image = CurrentImage;
  ClickedPointLocation.clickImage = CurrentImage;
  // A position other than 0, 0 also says that a point is held: moves go to LocationDragMove until
  // MeasureLeftUp clears it.
  LocationPointState.clickedX = e.x;
  LocationPointState.clickedY = e.y;
}

void DropLocationReference(const PointerEvent& e) {
  LocationCalibrationValues& c = LocationCalibration;
  // The reverse of ScaleX: dropped at x 300 in a window 1280 wide, a mark of a calibration 640
  // wide is stored as 150. Without both sizes the pixel is kept unchanged.
  auto unscaleX = [&](int x) { return c.width != 0 && e.W != 0 ? int(x / (double(e.W) / c.width)) : x; };
  auto unscaleY = [&](int y) { return c.height != 0 && e.H != 0 ? int(y / (double(e.H) / c.height)) : y; };
  if (LocationPointState.pickedMark >= 0) {
    LocationMark& m = c.marks[size_t(LocationPointState.pickedMark)];
    m.x = unscaleX(e.x);
    m.y = unscaleY(e.y);
  } else {
    c.centreX = unscaleX(e.x);
  }
  // Saved after the new position is in place, so each drop of a reference is passed on for storing
  // at once.
  Call(MeasureCalls.saveLocationCalibration);
  LocationPointState.pickedMark = -1;
  LocationPointState.pickedCentre = -1;
  LocationPointState.clickedX = LocationPointState.clickedY = 0;
  RedrawAll();
  Call(MeasureCalls.showImagePointLocation, 0, 0, 0);
}

// Mark 0 is a valid pick, so "none" is -1, while the centre counts as picked only at 1.
bool ReferencePicked() { return LocationPointState.pickedMark >= 0 || LocationPointState.pickedCentre == 1; }
bool PointHeld() { return LocationPointState.clickedX != 0 || LocationPointState.clickedY != 0; }
// direction is -1 without a press, 0 while undecided, 1 for an upright drag and 2 for a sideways
// one.
bool SignPressHeld() { return SignHeightPress.direction != -1; }

// --- Sign heights.

void MoveSignHeightColumn(const PointerEvent& e) {
  // Index and column were found by the press with Ctrl in MeasureRightDown; the release supplies
  // the new x and the window width it refers to.
  MoveSignHeightCalibrationLine(SignHeightReferenceDrag.index, SignHeightReferenceDrag.column, e.x, e.W);
  SignHeightReferenceDrag.dragging = 0;
  RedrawAll();
  Call(MeasureCalls.drawSignHeightCalibrations, 0);
}

void MeasureWithCurrentCalibration(const SignHeightPressValues& p, const PointerEvent& e, bool signHeightShown);

void SignHeightDragMove(const PointerEvent& e) {
  SignHeightPressValues& p = SignHeightPress;
  // A move event that repeats the last position would redraw everything for the same result.
  if (e.x == p.dragX && e.y == p.dragY) return;
  Call(MeasureCalls.destroySignHeightResultBox);
  RedrawAll();
  if (p.direction == 0) {
    const int dx = std::abs(e.x - p.x), dy = std::abs(e.y - p.y);
    // The direction is chosen once, when the pointer is more than 3 pixels away, and then holds
    // for the rest of the drag. 10 across and 4 down gives 2.5, sideways; 4 across and 10 down
    // gives 0.4, upright. dy == 0 is tested first to avoid the division.
    if (dx > 3 || dy > 3) p.direction = (dy == 0 || double(dx) / dy >= 1) ? 2 : 1;
  }
  bool signHeightShown = false;
  if (p.direction == 1) {
    Call(MeasureCalls.drawSignHeightCalibrations, 1);
    // True only if a sign height was really measured; MeasureWithCurrentCalibration then leaves
    // out its own height measurement for the same drag.
    signHeightShown = MeasureCalls.showSignHeight && MeasureCalls.showSignHeight(e.x, e.y) == 0;
  } else if (p.direction == 0) {
    Call(MeasureCalls.drawSignHeightCalibrations, 0);
  }
  MeasureWithCurrentCalibration(p, e, signHeightShown);
  p.dragX = e.x;
  p.dragY = e.y;
  ImageMeasureCapture(true);
}

// --- Recording a width calibration: each line is dragged along the row of
// its press, and its length typed.

bool RecordingWidth() { return CalibrationState.widthMode != 0; }

void CalibrationLinePress(const PointerEvent& e) {
  CalibrationLineDrag = {1, e.x, e.y};
  // Entry 0 is both the calibration being recorded here and the one that
  // MeasureWithCurrentCalibration uses.
  ImageCalibrationRecord& r = ImageCalibrations[0];
  (CalibrationState.widthMode == 2 ? r.firstLine : r.secondLine) = {e.x, e.y, e.x, e.y};
  ImageMeasureCapture(true);
}

void DrawCalibrationLines(const PointerEvent* e) {
  const ImageCalibrationRecord& r = ImageCalibrations[0];
  // RedrawAll repaints the windows, so the finished first line has to be drawn again while the
  // second is being made.
  if (CalibrationState.widthMode == 1) {
    const auto& a = r.firstLine;
    Call(MeasureDrawing.drawLine, int(a[0]), int(a[1]), int(a[2]), int(a[3]));
  }
  // The caller passes null when no line is being dragged, which leaves just the first line.
  if (e) Call(MeasureDrawing.drawLine, int(CalibrationLineDrag.x), int(CalibrationLineDrag.y), e->x,
              int(CalibrationLineDrag.y));
}

void CalibrationLineMove(const PointerEvent& e) {
  RedrawAll();
  DrawCalibrationLines(&e);
}

void RefuseWidthCalibration() {
  // Refusing and cancelling both abandon the recording; a refusal also tells the operator that the
  // calibration was invalid.
  AbandonWidthCalibration();
  Call(MeasureDrawing.message, std::string(kInvalidCalibrationText));
  RedrawAll();
}

void CancelWidthCalibration() {
  AbandonWidthCalibration();
  RedrawAll();
}

// Called once for each of the two lines. The first release stores its line and length and waits
// for another press; the second also asks for the name and finishes the calibration. Any refusal
// or Cancel on the way abandons both lines.
void CalibrationLineRelease(const PointerEvent& e) {
  // Ended before the entry dialogs open, so mouse moves arriving while they are up do not continue
  // the line.
  CalibrationLineDrag.held = 0;
  ImageMeasureCapture(false);
  ImageCalibrationRecord& r = ImageCalibrations[0];
  const bool first = CalibrationState.widthMode == 2;
  auto& line = first ? r.firstLine : r.secondLine;
  // Both ends take the row of the press, so the line stays level however the pointer wandered.
  line = {CalibrationLineDrag.x, CalibrationLineDrag.y, e.x, CalibrationLineDrag.y};
  if (std::abs(e.x - CalibrationLineDrag.x) < kMinCalibrationLinePixels) return RefuseWidthCalibration();
  std::string text;
  double feet = 0;
  if (!MeasureCalls.enterCalibrationEntry ||
      MeasureCalls.enterCalibrationEntry(first ? kFirstWidthPrompt : kSecondWidthPrompt, text, feet) != 0)
    return CancelWidthCalibration();
  if (!UsableCalibrationLength(feet)) return RefuseWidthCalibration();
  (first ? r.firstLength : r.secondLength) = feet;
  if (first) {
    // From now on the next press and release belong to the second line.
    CalibrationState.widthMode = 1;
    RedrawAll();
    DrawCalibrationLines(nullptr);
    return;
  }
  std::string label;
  double number = 0;
  // The entry needs no test for being empty here, since the length prompt above has already gone
  // through it.
  if (MeasureCalls.enterCalibrationEntry(kCalibrationNamePrompt, label, number) != 0) return CancelWidthCalibration();
  // The window size goes along because the recorded lines are pixels of this window.
  if (!FinishWidthCalibration(label, e.W, e.H)) return RefuseWidthCalibration();
  RedrawAll();
}

// --- Measuring with the current calibration: a sideways drag with a width
// calibration, an upright one with a height calibration (when no sign
// height was measured).
void MeasureWithCurrentCalibration(const SignHeightPressValues& p, const PointerEvent& e, bool signHeightShown) {
  const ImageCalibrationRecord& r = ImageCalibrations[0];
  // armed is set by a right press on the roadway pictures and cleared by the release, so a drag
  // begun elsewhere measures nothing here.
  if (r.armed != 1) return;
  const bool fits = (r.kind == 1 && p.direction == 2) || (r.kind == 2 && p.direction == 1 && !signHeightShown);
  if (fits) Call(MeasureCalls.showCalibrationMeasurement, int(p.x), int(p.y), e.x, e.y);
}

void LocationDragMove(const PointerEvent& e) {
  LocationPointValues& s = LocationPointState;
  if (e.x == s.dragX && e.y == s.dragY) return;
  // The location follows the pointer only near the row of the press: pressed at row 200, rows 185
  // to 215 are followed. Farther away the last result stays on show.
  if (std::abs(e.y - s.clickedY) <= 15) {
    // The windows are redrawn only if there was a result box to take away.
    if (Call(MeasureCalls.destroyLocationResultBox)) RedrawAll();
    Call(MeasureCalls.showImagePointLocation, e.x, e.y, 1);
  }
  s.dragX = e.x;
  s.dragY = e.y;
  ImageMeasureCapture(true);
}

bool OnRoadwayPictures(const PointerEvent& e) {
  const bool roadway = CameraShown[0] == 1 || CameraShown[1] == 1 || CameraShown[4] == 1;
  const bool down = CameraShown[2] == 1 || CameraShown[3] == 1;
  // With both kinds of picture on show the roadway ones count as the upper half: in a window 480
  // high, rows 0 to 239. With no down picture the whole window counts.
  return roadway && (!down || e.y < e.H / 2);
}

}  // namespace

void ReadAgencyReferencePoint() {
  // Reset first, so a missing file or an unreadable line leaves 0, 0 and not the point of an
  // earlier read.
  AgencyReferencePoint = {0, 0};
  FILE* f = OpenFile(DataPath + "sign_lat_lon.txt", "r");
  if (!f) return;
  char line[256] = {};
  if (std::fgets(line, sizeof line, f)) {
    const auto tokens = SplitWhiteSpaceTokens(line);
    double v[4] = {};
    // The first line must begin with four readable numbers, although only the first two are kept;
    // a line with two good numbers and nothing else is ignored.
    bool ok = tokens.size() >= 4;
    for (size_t k = 0; ok && k < 4; ++k) ok = TryParseDouble(tokens[k], v[k]);
    if (ok) AgencyReferencePoint = {v[0], v[1]};
  }
  std::fclose(f);
}

bool MeasureWizardOpen() {
  return MeasureWizards.linescanOpen == 1 || MeasureWizards.plainOpen == 1 || MeasureWizards.signHeightOpen == 1;
}

bool MeasureLeftDown(const PointerEvent& e) {
  if (MeasureWizards.linescanOpen == 1) {
    LinescanPress(e);
    return true;
  }
  if (MeasureWizards.plainOpen == 1) {
    PlainPress(e);
    return true;
  }
  if (MeasureWizards.signHeightOpen == 1) {
    SignWizardPress(e);
    return true;
  }
  // The file is read again on every left press outside the wizards, so a changed reference point
  // takes effect without a restart.
  if (AgencyProfileHas(kAgencyWithReferencePoint)) ReadAgencyReferencePoint();
  // A Ctrl press that hits no reference falls through both tests and is returned as not used.
  if (e.ctrl && LocationMarkCount > 0 && PickLocationReference(e)) return true;
  // While a zoom is shown, or with Shift, no point is measured and the press is left to the
  // caller.
  if (!e.ctrl && !e.shift && ImageZoomShown == 0) {
    if (LocationMarkCount > 0) MeasureLocationPoint(e);
    else Call(MeasureDrawing.writeText, e.x, e.y - 10, std::string("ERROR. No Calibration File Opened"));
    return true;
  }
  return false;
}

bool MeasureMouseMove(const PointerEvent& e) {
  if (MeasureWizards.linescanOpen == 1) {
    const int step = MeasureWizards.linescanStep;
    if (step == 4 || step == 5) LaneMove(step - 4, e);
    return true;
  }
  if (MeasureWizards.plainOpen == 1) {
    const int step = MeasureWizards.plainStep;
    if (step == 7 || step == 8) LaneMove(step - 7, e);
    return true;
  }
  if (MeasureWizards.signHeightOpen == 1) {
    SignWizardMove(e);
    return true;
  }
  if (CalibrationLineDrag.held == 1) {
    // If the recording ended during the drag there is no line to draw, but the move is still used
    // up.
    if (RecordingWidth()) CalibrationLineMove(e);
    return true;
  }
  // A picked reference shows nothing while it is dragged; its new place is taken from the release.
  if (ReferencePicked()) return true;
  if (PointHeld()) {
    LocationDragMove(e);
    return true;
  }
  if (SignPressHeld() && (SignHeightPress.x != 0 || SignHeightPress.y != 0)) {
    SignHeightDragMove(e);
    return true;
  }
  // A sign-height column being dragged uses up the move as well, and it shifts only on release.
  return SignHeightReferenceDrag.dragging == 1;
}

bool MeasureLeftUp(const PointerEvent& e) {
  if (MeasureWizards.linescanOpen == 1) {
    const int step = MeasureWizards.linescanStep;
    if (step == 4 || step == 5) LaneRelease(step - 4, e);
    return true;
  }
  if (MeasureWizards.plainOpen == 1) {
    const int step = MeasureWizards.plainStep;
    if (step == 7 || step == 8) LaneRelease(step - 7, e);
    return true;
  }
  if (MeasureWizards.signHeightOpen == 1) {
    SignWizardRelease(e);
    return true;
  }
  if (ReferencePicked()) {
    // Returns before the sign confirmation below, so moving a reference does not ask about the
    // last clicked point.
    DropLocationReference(e);
    return true;
  }
  if (AgencyProfileHas(kAgencyWithReferencePoint))
    Call(MeasureCalls.confirmSignLocationChange, ClickedPointLocation.previous.latitude,
         ClickedPointLocation.previous.longitude);
  if (LocationMarkCount == 0) RedrawAll();
  // Ends the point drag. The release is nevertheless reported as not used, unlike the press that
  // began it.
  LocationPointState.clickedX = LocationPointState.clickedY = 0;
  return false;
}

void MeasureRightDown(const PointerEvent& e) {
  if (MeasureWizards.signHeightOpen == 1) return;
  // Tested before Shift and Ctrl, so during a recording every right press starts a line.
  if (RecordingWidth()) {
    CalibrationLinePress(e);
    return;
  }
  // Shift deletes a sign height near the pointer and Ctrl picks up a reference column. Both return
  // before SignHeightPress is set, so neither begins a measurement.
  if (e.shift) {
    Call(MeasureCalls.destroyLocationResultBox);
    Call(MeasureCalls.drawSignHeightCalibrations, 0);
    Call(MeasureCalls.deleteSignHeightNearPointer, e.x);
    RedrawAll();
    Call(MeasureCalls.drawSignHeightCalibrations, 0);
    return;
  }
  if (e.ctrl) {
    Call(MeasureCalls.destroyLocationResultBox);
    Call(MeasureCalls.drawSignHeightCalibrations, 0);
    int index = 0, column = 0;
    // 0 means a reference was found; index and column are meaningful only then.
    if (MeasureCalls.findSignHeightReference && MeasureCalls.findSignHeightReference(e.x, e.y, index, column) == 0)
      SignHeightReferenceDrag = {1, e.x, e.y, index, column};
    return;
  }
  Call(MeasureCalls.destroyLocationResultBox);
  Call(MeasureCalls.drawSignHeightCalibrations, 0);
  // Direction 0 starts the drag undecided. The drag position equals the press, so a first move
  // event at the same spot is ignored by SignHeightDragMove.
  SignHeightPress = {e.x, e.y, 0, e.x, e.y};
  // The stored image calibrations: a marker under the pointer becomes current.
  if (OutsideCalibrationModes()) Call(MeasureDrawing.selectCalibrationMarkerAt, e.x, e.y);
  if (OnRoadwayPictures(e)) {
    ImageCalibrations[0].armed = 1;
    if (ImageCalibrations[0].kind == 1 || ImageCalibrations[0].kind == 2) Call(MeasureDrawing.drawCurrentCalibration);
  } else {
    const ViewerSettings& v = ViewerOptions;
    const int32_t row = v.currentImageCalibrationValue3ImageCalibrationFile;
    const int32_t rowHeight = v.currentImageCalibrationValue11ImageCalibrationFile;
    const int32_t column = v.currentImageCalibrationValue6ImageCalibrationFile;
    const int32_t columnWidth = v.currentImageCalibrationValue12ImageCalibrationFile;
    // The stored row is scaled to the present height: row 120 of 480 lands at 240 in a window 960
    // high. -1 stands for a line that is not set, and with both missing nothing is drawn.
    const int y = row != 0 && rowHeight != 0 ? int(double(e.H) * row / rowHeight) : -1;
    const int x = column != 0 && columnWidth != 0 ? int(double(e.W) * column / columnWidth) : -1;
    if (y >= 0 || x >= 0) Call(MeasureDrawing.drawScaleLines, y, x);
  }
  ImageMeasureCapture(true);
}

void MeasureRightUp(const PointerEvent& e) {
  if (MeasureWizards.signHeightOpen == 1) return;
  if (CalibrationLineDrag.held == 1) {
    if (RecordingWidth()) CalibrationLineRelease(e);
    // Cleared even when the recording ended during the drag, so that no later move is taken for
    // this line.
    CalibrationLineDrag = {};
    return;
  }
  if (SignHeightReferenceDrag.dragging == 1) {
    MoveSignHeightColumn(e);
    return;
  }
  if (!SignPressHeld()) return;
  const int32_t kept = CurrentSignHeightCalibration;
  Call(MeasureCalls.selectSignHeightByClick, int(SignHeightPress.x), e.x, int(SignHeightPress.y), e.y);
  // The calibration lines are drawn again only if the click selected another calibration.
  if (CurrentSignHeightCalibration != kept) Call(MeasureCalls.drawSignHeightCalibrations, 0);
  SignHeightPress = {};
  SignHeightRedrawPending = 1;
  // Disarmed until the next right press on the roadway pictures.
  ImageCalibrations[0].armed = 0;
  ImageMeasureCapture(false);
}

void MeasureWindowResized() {
  // Lines drawn at the old size do not fit the new one.
  if (!OutsideCalibrationModes()) AbandonWidthCalibration();
  // A line held during the resize is dropped, so its release is not taken as the end of a
  // calibration line.
  CalibrationLineDrag = {};
  if (MeasureWizards.linescanOpen == 1) Call(MeasureCalls.closeLinescanWizard);
  if (MeasureWizards.signHeightOpen == 1) Call(MeasureCalls.closeSignHeightWizard);
}

// Clears the gesture state held here. The location calibration, the wizards' steps and the two
// call tables are left as they are.
void ResetMeasureState() {
  LocationPointState = {};
  // Written out because an empty initialiser would give 0, which LaneMove and LaneRelease would
  // take for a started line.
  LaneLineStart = {{{-1, -1}, {-1, -1}}};
  LinescanMarkImage = 0;
  SignHeightPress = {};
  SignHeightReferenceDrag = {};
  CalibrationLineDrag = {};
  SignHeightWizardPoints = {};
  AgencyReferencePoint = {};
}

}  // namespace kv
