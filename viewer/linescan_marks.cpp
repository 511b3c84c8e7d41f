/*
 * Turns pointer gestures on the line-scan window into lane edges, a crack zone, edited crack class
 * boxes, a wizard reference point and a time-code box. InstallLinescanMarkGestures hooks the
 * functions into the gesture table, and they reach the window size, box drawing and class files
 * through LinescanMarkCalls, whose entries may be null. A pointer move runs the hit tests and sets
 * the highlighted row; stretching and deletion then work on that highlight, so it has to come
 * first. Distances and milepoints come from lookups that leave their results in shared globals,
 * which are read straight after the call.
 */
#include "viewer/linescan_marks.h"

#include "imaging/services.h"
#include "imaging/settings.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/fields.h"
#include "roaddb/list_rows.h"
#include "roaddb/record.h"
#include "roaddb/timecode.h"
#include "setdata/services.h"
#include "shell/hooks.h"
#include "shell/settings.h"
#include "viewer/image_measure.h"
#include "viewer/location_calibration.h"
#include "viewer/measure_services.h"
#include "viewer/services.h"
#include "viewer/settings.h"
#include "viewer/windows.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kv {

// The state goes from 1, waiting for a press, to 2 while dragging and to 0 at the release. Start,
// move and the in-progress test go by it.
CrackZoneValues CrackZoneMarking;
int32_t CrackDisplayCycle = 0;
// At most one of the two holds a row after a pointer move: the second table is tested only when
// the first gives no hit.
std::array<int32_t, 2> HighlightedCrackBoxes{-1, -1};
std::array<CrackClassRecord, kCrackClassCapacity> CrackClassTable{};
std::array<CrackClassRecord, kCrackClassCapacity> CrackClassTable2{};
int32_t CrackClassCount = 0;
int32_t CrackClassCount2 = 0;
CrackBoxHitValues CrackBoxHit;

namespace {

Dialog* g_timecodeBox = nullptr;

// Packing keeps 16 bits of each coordinate. A row of -5, from a drag above the window, becomes
// 65531, which MapLinescanPointer takes as row 0 because it is over 32000.
int32_t ImageAtLinescanPointer(int x, int y, double& fraction) {
  const uint32_t pointer = (uint32_t(uint16_t(y)) << 16) | uint16_t(x);
  return MapDistressToLinescan(LinescanWindowHandle, pointer, fraction);
}
int LinescanWidth() { return PictureWindowClientSize(PictureWindow::LineScan).width(); }
int LinescanHeight() { return PictureWindowClientSize(PictureWindow::LineScan).height(); }

int Width() { return LinescanMarkCalls.clientWidth ? LinescanMarkCalls.clientWidth() : 0; }
int Height() { return LinescanMarkCalls.clientHeight ? LinescanMarkCalls.clientHeight() : 0; }

int PanelSkipFeet() { return DigitizePanelHandle ? ParseInt32(DigitizePanelHandle->GetText(kPanelSkipField, 19)) : 0; }
// The skip distance box of the control panel reads as a whole number other than 0.
bool SkipSet() { return LinescanMarkCalls.skipFeet && LinescanMarkCalls.skipFeet() != 0; }

int32_t LinescanMarksCurrentEntry() { return CurrentLogIndexes[kLogCamera7]; }

void RedrawEntry() {
  LinescanThumbnailFirst = 1;
  RenderLinescanImage(LinescanMarksCurrentEntry());
  LinescanThumbnailFirst = 0;
}

// Draws into the window's own picture, not on a layer over it, so marks stay until the entry is
// rendered again. Does nothing without a picture.
template <typename Draw>
void DrawOnLinescan(Draw draw) {
  QImage* img = PictureWindowImage(PictureWindow::LineScan);
  if (!img) return;
  {
    QPainter p(img);
    draw(p);
  }
  PresentPictureWindow(PictureWindow::LineScan);
}

const QColor kZoneColour(255, 0, 200);

// The distance of an image from the start of the record on show, in feet:
// false when it cannot be found.
bool FeetIntoShownRecord(int32_t image, double& feet) {
  if (FoundRecord < 0 || FoundRecord >= RoadSectionCount) return false;
  // A result other than 0 means failure. The distance is left in SetLookupResults in inches, hence
  // the division by 12: 6000 becomes 500 feet.
  if (DistanceBetweenImages(RoadSectionTable[size_t(FoundRecord)].StartImage, image) != 0) return false;
  feet = SetLookupResults.DistanceResult / 12.0;
  return true;
}

void SetLinescanCursor(int code) {
  if (!LinescanWindowHandle) return;
  switch (CrackBoxCursorShape(code)) {
    case 1: LinescanWindowHandle->setCursor(Qt::SizeVerCursor); break;
    case 2: LinescanWindowHandle->setCursor(Qt::SizeHorCursor); break;
    case 3: LinescanWindowHandle->setCursor(Qt::SizeAllCursor); break;
    default: LinescanWindowHandle->unsetCursor(); break;
  }
}

// Skips an entry that is null and drops the result of one that is not. Both parameters deduce
// Args, so the argument types must match the function's exactly; a size_t row would not compile.
template <typename... Args>
void LinescanMarksCall(int (*f)(Args...), Args... args) {
  if (f) f(args...);
}

// The cursor of the box edge under the pointer, while a box is highlighted.
void CursorForHighlight() {
  if (!LinescanMarkCalls.setCrackBoxCursor) return;
  // CrackBoxHit.code can outlive the highlight, so without a highlighted row the code passed is 0,
  // the normal cursor.
  const bool highlighted = HighlightedCrackBoxes[0] >= 0 || HighlightedCrackBoxes[1] >= 0;
  LinescanMarkCalls.setCrackBoxCursor(highlighted ? CrackBoxHit.code : 0);
}

}  // namespace

LinescanMarkCallTable DefaultLinescanMarkCalls() {
  // Fills the entries that the functions above can serve. The others stay null until they are set
  // from outside, which is why their uses test for null.
  LinescanMarkCallTable t;
  t.imageAtPointer = ImageAtLinescanPointer;
  t.clientWidth = LinescanWidth;
  t.clientHeight = LinescanHeight;
  t.skipFeet = PanelSkipFeet;
  t.setCrackBoxCursor = SetLinescanCursor;
  return t;
}
LinescanMarkCallTable LinescanMarkCalls = DefaultLinescanMarkCalls();

// --- Lane marks.

void LinescanLaneMark(int x, int) {
  if (SkipSet()) {
    ShowMessage(MainWindowHandle, "WARNING. Must have 0 in Skip Box to change lane marking location", "");
    return;
  }
  const int W = Width();
  if (W <= 0) return;
  const int32_t image = LinescanImageRange[0];
  const double at = double(x) / W;
  if (!LinescanMarkCalls.setLaneMarks) return;
  if (LinescanMarkCalls.laneEdgesForImage) LinescanMarkCalls.laneEdgesForImage(image);
  // The middle column counts as the right half. In a window 800 wide, x = 600 sets the right edge
  // to 0.75 and x = 200 sets the left edge to 0.25.
  if (x >= W / 2) LinescanMarkCalls.setLaneMarks(image, CurrentLaneEdges.left, at);
  else LinescanMarkCalls.setLaneMarks(image, at, CurrentLaneEdges.right);
  RedrawEntry();
}

// --- The crack zone.

bool LinescanCrackZoneStart(int x, int y) {
  if (CrackZoneMarking.state != 1) return false;
  CrackZoneMarking.pressedX = x;
  CrackZoneMarking.pressedY = y;
  const int H = Height();
  DrawOnLinescan([&](QPainter& p) {
    p.setPen(QPen(kZoneColour, 1, Qt::DashLine));
    p.drawLine(x, 2, x, H - 2);
  });
  CrackZoneMarking.state = 2;
  return true;
}

bool LinescanCrackZoneMove(int x, int y) {
  if (CrackZoneMarking.state != 2) return false;
  const CrackZoneValues& z = CrackZoneMarking;
  DrawOnLinescan([&](QPainter& p) {
    p.setPen(QPen(kZoneColour, 3, Qt::DashLine));
    p.drawLine(z.pressedX, z.pressedY, x, y);
  });
  return true;
}

bool LinescanCrackZoneInProgress() { return CrackZoneMarking.state == 1 || CrackZoneMarking.state == 2; }

void LinescanCrackZoneEnd(int x, int) {
  CrackZoneValues& z = CrackZoneMarking;
  z.releasedX = x;
  const int W = Width(), H = Height();
  DrawOnLinescan([&](QPainter& p) {
    p.setPen(QPen(kZoneColour, 1, Qt::DashLine));
    const QPoint corners[] = {{z.pressedX, 2}, {z.releasedX, 2}, {z.releasedX, H - 2}, {z.pressedX, H - 2}};
    p.drawPolygon(corners, 4);
  });
  // Only the columns count. At a width of 1000, a press at 700 and a release at 200 store 0.7 and
  // 0.2; a width of 0 leaves the old zone in place.
  if (W > 0) {
    // In the order of the press and the release, whichever is larger.
    AutoCrackSettings.firstZone = double(z.pressedX) / W;
    AutoCrackSettings.secondZone = double(z.releasedX) / W;
  }
  z.state = 0;
}

// --- The crack class boxes.

int CrackBoxCursorShape(int code) {
  // StretchCrackClassBox gives the codes their edges: 1 top, 2 bottom, 3 left, 4 right, 5 top
  // left, 6 top right, 7 bottom left, 8 bottom right. Any other code gets the normal cursor.
  if (code >= 5 && code <= 8) return 3;
  if (code == 1 || code == 2) return 1;
  if (code == 3 || code == 4) return 2;
  return 0;
}

void LinescanCrackBoxHighlight(int x, int y) {
  const LinescanMarkCallTable& c = LinescanMarkCalls;
  if (CrackClassCount <= 0 && CrackClassCount2 <= 0) return;
  std::array<int32_t, 2>& h = HighlightedCrackBoxes;
  // The old highlight is drawn solid again before the rows are cleared, since the rows say which
  // box to restore.
  if (h[0] >= 0) LinescanMarksCall(c.drawCrackBoxSolid, int(h[0]));
  if (h[1] >= 0) LinescanMarksCall(c.drawCrackBox2Solid, int(h[1]));
  h = {-1, -1};
  const int row = c.hitTestCrackClass ? c.hitTestCrackClass(x, y) : -1;
  if (row >= 0) {
    LinescanMarksCall(c.drawCrackBoxDashed, row);
    h[0] = row;
  } else {
    const int row2 = c.hitTestCrackClass2 ? c.hitTestCrackClass2(x, y) : -1;
    if (row2 >= 0) {
      LinescanMarksCall(c.drawCrackBox2Dashed, row2);
      h[1] = row2;
    }
  }
  CursorForHighlight();
}

bool LinescanCrackBoxStretchStart(int, int) {
  if (CrackBoxHit.code < 1) return false;
  if (SkipSet()) {
    ShowMessage(MainWindowHandle, "ERROR. Turn Skip Feet to Zero before stretching Distress Box", "");
    // The press counts as taken although no stretch starts, so it does not also set off another
    // gesture.
    return true;
  }
  CrackBoxHit.stretching = 1;
  CursorForHighlight();
  return true;
}

bool LinescanCrackBoxStretchMove(int, int) {
  if (CrackBoxHit.stretching != 1) return false;
  CursorForHighlight();
  return true;
}

// The edge opposite the moved one stays fixed, and a moved edge never leaves a negative size.
// Dragging the left edge (code 3) of a box with x 0.2 and width 0.3 to 0.6 passes the right edge
// at 0.5: x becomes 0.5 and the width 0.1.
void StretchCrackClassBox(CrackClassRecord& box, int code, double px, double py) {
  double x = box.x, y = box.y, w = box.width, h = box.height;
  // A corner moves its row edge first, then its column edge.
  if (code == 1 || code == 5 || code == 6) {
    const double bottom = y + h;
    y = std::min(py, bottom);
    h = std::abs(bottom - py);
  } else if (code == 2 || code == 7 || code == 8) {
    const double top = y;
    y = std::min(top, py);
    h = std::abs(py - top);
  }
  if (code == 3 || code == 5 || code == 7) {
    const double right = x + w;
    x = std::min(px, right);
    w = std::abs(right - px);
  } else if (code == 4 || code == 6 || code == 8) {
    const double left = x;
    x = std::min(left, px);
    w = std::abs(px - left);
  }
  box.x = float(x);
  box.y = float(y);
  box.width = float(w);
  box.height = float(h);
}

bool LinescanCrackBoxStretchEnd(int x, int y) {
  if (CrackBoxHit.stretching != 1) return false;
  // Cleared before the checks below, so the release ends the stretch even when no box is changed.
  CrackBoxHit.stretching = 0;
  const int32_t row = HighlightedCrackBoxes[0];
  const int W = Width(), H = Height();
  // Only a box of the shown picture stretches.
  if (row >= 0 && row < CrackClassCount && W > 0 && H > 0) {
    StretchCrackClassBox(CrackClassTable[size_t(row)], CrackBoxHit.code, double(x) / W, double(y) / H);
    // Saved before the redraw, so that boxes loaded again for this entry have the new shape.
    LinescanMarksCall(LinescanMarkCalls.saveCrackClassFile, LinescanMarksCurrentEntry());
    RedrawEntry();
  }
  return true;
}

bool LinescanDeleteCrackBox() {
  const LinescanMarkCallTable& c = LinescanMarkCalls;
  std::array<int32_t, 2>& h = HighlightedCrackBoxes;
  if (h[0] >= 0) {
    LinescanMarksCall(c.deleteCrackClass, int(h[0]));
    LinescanMarksCall(c.saveCrackClassFile, LinescanMarksCurrentEntry());
    // After the deletion the row number may name another box, so the highlight is dropped before
    // the redraw.
    h[0] = -1;
  } else if (h[1] >= 0) {
    LinescanMarksCall(c.deleteCrackClass2, int(h[1]));
    LinescanMarksCall(c.saveCrackClassFile2, LinescanMarksCurrentEntry());
    h[1] = -1;
  } else {
    return false;
  }
  RedrawEntry();
  CursorForHighlight();
  return true;
}

// --- What crack results are shown.

bool LinescanCrackDisplayCycle() {
  // The step is applied first and advanced afterwards. Starting from 0, four presses set {1, 1},
  // {0, 1}, {1, 0} and {0, 0}, and the fifth starts again with {1, 1}.
  const int32_t p = CrackDisplayCycle;
  if (p == 1) CrackOverlayHidden = {0, 1};
  else if (p == 2) CrackOverlayHidden = {1, 0};
  else if (p == 3) CrackOverlayHidden = {0, 0};
  else CrackOverlayHidden = {1, 1};
  CrackDisplayCycle = p + 1 >= 4 ? 0 : p + 1;
  // The renderer reloads the boxes when it shows them; a highlight would
  // name a row of the old tables.
  CrackClassCount = 0;
  CrackClassCount2 = 0;
  HighlightedCrackBoxes = {-1, -1};
  RenderLinescanImage(LinescanMarksCurrentEntry());
  return true;
}

// --- The location wizard's point.

bool LinescanLocationWizardOpen() { return MeasureWizards.linescanOpen == 1; }

void LinescanWizardPoint(int x, int y) {
  if (MeasureWizards.linescanStep != 2) return;
  Dialog* w = LocationWizardDialog();
  // 1.
  double f = 0;
  const int32_t image = LinescanMarkCalls.imageAtPointer ? LinescanMarkCalls.imageAtPointer(x, y, f) : 0;
  SetLookupResults.OffsetImageResult = image;
  FormatTimeCode(image);
  if (w) w->SetText(2640, TimeCodeText);
  // 2., 3.
  double d = 0;
  // When the distance cannot be found, the time code is already shown, but no reference is taken
  // and the wizard's other fields keep their text.
  if (!FeetIntoShownRecord(image, d)) return;
  ComputeMilepointAtDistance(d / 5280.0, FoundRecord, 0);
  const double m = SetLookupResults.Milepoint2;
  // 4.
  const double offset = (1.0 - f) * DistressCalibrationSize.height;
  const bool metric = MetricUnits == 1;
  if (w) {
    w->SetText(2641, Format("%.1lf", metric ? d / kFeetPerMetre : d));
    w->SetText(2642, metric ? "mt" : "ft");
    w->SetText(2643, Format("%.3lf", m));
    w->SetText(2644, metric ? "km" : "mi");
    // The offset is counted from the other end of the picture: a fraction of 0.25 with a
    // calibrated height of 20 gives 15.0 feet.
    w->SetText(2645, Format("%.1lf", metric ? offset / kFeetPerMetre : offset));
    w->SetText(2646, metric ? "mt" : "ft");
  }
  // 5.
  DrawOnLinescan([&](QPainter& p) {
    p.setPen(QColor(255, 0, 0));
    for (int k : {-2, -1, 1, 2}) {
      p.drawPoint(x + k, y);
      p.drawPoint(x, y + k);
    }
  });
  // 6.
  MeasureWizards.referenceTaken = 1;
  LocationMarkCount = 0;
  MeasureWizards.referenceRecord = CurrentRecord;
  MeasureWizards.referenceImage = SkipPositionImage;
}

// --- The time-code box.

std::string LinescanTimecodeText(int32_t image) {
  FormatTimeCode(image);
  const std::string code = TimeCodeText;
  std::string distance;
  double d = 0;
  if (FeetIntoShownRecord(image, d)) {
    ComputeMilepointAtDistance(d / 5280.0, FoundRecord, 0);
    const double m = ReferencePostMode != 0 ? SetLookupResults.Milepoint1 : SetLookupResults.Milepoint2;
    if (MetricUnits == 1) distance = Format("%.1lfmt  %.3lfkm ", d / kFeetPerMetre, m);
    else if (ReferencePostMode == 1) distance = Format("%.1lfft  %.3lfRP ", d, m);
    else distance = Format("%.1lfft  %.3lfmi ", d, m);
  }
  return Format("%s  %s", code.c_str(), distance.c_str());
}

void LinescanTimecodeBoxOpen(int x, int y) {
  double f = 0;
  const int32_t image = LinescanMarkCalls.imageAtPointer ? LinescanMarkCalls.imageAtPointer(x, y, f) : 0;
  SetLookupResults.OffsetImageResult = image;
  TimecodeClickPixel = QPoint(x, y);
  LinescanTimecodeBoxClose();
  const std::string text = LinescanTimecodeText(image);
  g_timecodeBox = CreateModelessDialog(LinescanWindowHandle ? LinescanWindowHandle : MainWindowHandle,
                                       ImageTimecodeTemplate(), ImageTimecodeDlgProc);
  if (g_timecodeBox) g_timecodeBox->SetText(2457, text);
}

void LinescanTimecodeBoxClose() {
  if (!g_timecodeBox) return;
  Dialog* box = g_timecodeBox;
  // Forgotten before it is destroyed, so a call made during the destruction finds no box and
  // returns.
  g_timecodeBox = nullptr;
  DestroyDialog(box);
}

Dialog* LinescanTimecodeBox() { return g_timecodeBox; }

void InstallLinescanMarkGestures(LinescanGestureCalls& g) {
  g.crackBoxHighlight = LinescanCrackBoxHighlight;
  g.crackBoxStretchStart = LinescanCrackBoxStretchStart;
  g.crackBoxStretchMove = LinescanCrackBoxStretchMove;
  g.crackBoxStretchEnd = LinescanCrackBoxStretchEnd;
  g.deleteCrackBox = LinescanDeleteCrackBox;
  g.crackZoneStart = LinescanCrackZoneStart;
  g.crackZoneMove = LinescanCrackZoneMove;
  g.crackZoneInProgress = LinescanCrackZoneInProgress;
  g.crackZoneEnd = LinescanCrackZoneEnd;
  g.laneMark = LinescanLaneMark;
  g.locationWizardOpen = LinescanLocationWizardOpen;
  g.wizardPoint = LinescanWizardPoint;
  g.timecodeBoxOpen = LinescanTimecodeBoxOpen;
  g.timecodeBoxClose = LinescanTimecodeBoxClose;
  // The distress drawing's press comes first; a press that hits no start
  // marker with the input panel closed cycles the crack display here.
  g.crackDisplayCycle = [](int, int) { LinescanCrackDisplayCycle(); };
  // An existing handler is kept; this one is only a fallback for an empty entry, while the entries
  // above are overwritten each time.
  if (!g.leftPress)
    g.leftPress = [](int, int) {
      if (DistressInputOpen != 1) return LinescanCrackDisplayCycle();
      return true;
    };
}

}  // namespace kv
