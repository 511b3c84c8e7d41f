// The line-scan window LineScanWClass: the pavement picture of camera 7 at
// the current position. It never steps by itself: keys and the wheel become
// step requests of the control panel, which steps every camera and redraws
// every window before the request returns. Its menu, the magnifier glass and
// the order in which pointer messages reach the gestures over the picture.
#include "viewer/picture_windows.h"

#include "imaging/services.h"
#include "platform/keys.h"
#include "platform/menu.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "platform/timers.h"
#include "platform/window.h"
#include "setdata/services.h"
#include "shell/hooks.h"
#include "viewer/entry_dialogs.h"
#include "viewer/linescan_marks.h"
#include "viewer/picture_frame.h"
#include "viewer/settings.h"
#include "viewer/windows.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace kv {

// Set while the window exists: CreateLinescanWindow fills it and CloseLinescanWindow nulls it. It
// is a plain pointer, so unlike g_linescan it does not clear itself when the frame is destroyed.
WindowHandle LinescanWindowHandle = nullptr;
// 1 while the filtered picture is on show. The Filtered View command sets it; a left press that
// reaches the check in LinescanWindowLeftDown, or closing the window, resets it.
int32_t LinescanFilteredView = 0;
double LinescanDisplayLength = 0.0;
Dialog* LinescanImageControlPanel = nullptr;
// Where the glass stood at its last paint. RepairMagnifierTrail compares it with the present place
// to find what must be restored, so it has to be set when the glass starts too.
QPoint LinescanMagnifierLast;
// Filled during static initialisation, so InstallLinescanMarkGestures must not depend on globals
// of other source files that need construction: their order is not fixed. A hook may be empty,
// which is why the handlers below test each one before calling it.
LinescanGestureCalls LinescanGestures = [] {
  LinescanGestureCalls g;
  InstallLinescanMarkGestures(g);
  return g;
}();

namespace {

constexpr int kLinescanWindowCamera7Button = 1965;
constexpr int kFullPictureTimer = 26;
constexpr const char* kPositionPanelName = "DisplayVideoTC";

// A guarded pointer: Qt nulls it when the frame is destroyed, so the null tests below also cover a
// frame that went by another route than CloseLinescanWindow.
QPointer<PictureFrame> g_linescan;
// The saved rectangle until the window was first shown.
Rect g_firstRect;
bool g_firstNeverPlaced = false;
// Goes to true at the first show. Until then the frame waits hidden and g_firstRect holds the
// place it will take.
bool g_placed = false;

int32_t CurrentEntry() { return CurrentLogIndexes[kLogCamera7]; }
// Returns a reference, so CreateLinescanWindow can write a corrected mode straight back into the
// settings.
int32_t& ThumbnailMode() { return ViewerOptions.linescanWindowsUseThumbnailsIfPresentChoice; }

void Invalidate() {
  if (g_linescan) g_linescan->view->update();
}

// On every paint with the glass on: the trail the glass left since it was
// last painted is put back from the kept copy, then the glass is painted
// into the window's image at its place.
void RepairMagnifierTrail() {
  LinescanMagnifierValues& m = LinescanMagnifierState[0];
  if (m.on != 1 || !g_linescan) return;
  QImage& img = g_linescan->view->image;
  const QPoint now = m.glass.at;
  {
    QPainter p(&img);
    for (const QRect& band : MagnifierTrailBands(m.size / 2, LinescanMagnifierLast, now, img.width(), img.height())) {
      // Cut to both the image and the kept copy, since near an edge a band can reach beyond the
      // picture.
      const QRect r = band.intersected(img.rect()).intersected(m.snapshot.rect());
      if (!r.isEmpty()) p.drawImage(r.topLeft(), m.snapshot, r);
    }
    ImgPaintMagnifier(p, m.glass);
  }
  LinescanMagnifierLast = now;
}

// Both glasses are destroyed first, so that no older one is left when this one starts. Creating it
// can fail, and then the pointer is not captured. The glass and LinescanMagnifierLast get the same
// point, so the first paint finds no trail to repair.
void StartMagnifier(int x, int y) {
  DestroyLinescanMagnifier();
  DestroyOppositeMagnifier();
  // The glass enlarges the composite at picture resolution.
  LinescanThumbnailFirst = 0;
  RenderLinescanImage(CurrentEntry(), 1);
  CreateLinescanMagnifier();
  if (LinescanMagnifierState[0].on != 1) return;
  MoveLinescanMagnifier(x, y);
  LinescanMagnifierLast = QPoint(x, y);
  StartStopLinescanMagnifier(1);
  CaptureLinescanPointer(true);
}

void MoveMagnifier(int x, int y) {
  // repaint() paints at once, where update() would merely queue it, so the glass is painted at its
  // old place before that place changes. It is then stopped during the move and started again
  // afterwards.
  if (g_linescan && g_linescan->isVisible()) g_linescan->view->repaint();
  StartStopLinescanMagnifier(0);
  MoveLinescanMagnifier(x, y);
  StartStopLinescanMagnifier(1);
}

// The glass was painted into the window's image itself, so taking it away needs a fresh rendering
// of the composite.
void EndMagnifier() {
  DestroyLinescanMagnifier();
  LinescanThumbnailFirst = 0;
  RenderLinescanImage(CurrentEntry());
}

// Closes the line scan's brightness panel without drawing again (its
// owner goes).
void DropImageControlPanel() {
  if (!LinescanImageControlPanel) return;
  Dialog* d = LinescanImageControlPanel;
  // The global is cleared before the dialog is destroyed, so code that runs during the destruction
  // finds no panel.
  LinescanImageControlPanel = nullptr;
  DestroyDialog(d);
}

void LinescanWindowOpenImageControlPanel() {
  DropImageControlPanel();
  LinescanImageControlPanel =
      CreateModelessDialog(g_linescan, LinescanImageControlTemplate(), ImageControl1LineScanDlgProc);
  if (LinescanImageControlPanel) LinescanImageControlPanel->SetText(1952, "7");
}

void ZoomOut() {
  // Preset to -1 so that a dialog closed without giving a result does not count as confirmed; a
  // result of 0 goes on to the stack.
  LinescanEntryResult = -1;
  RunModalDialog(g_linescan, EnterLinescanZoomOutTemplate(), EnterLinescanZoomOutDlgProc);
  if (LinescanEntryResult != 0) return;
  KillTimer(MainWindowHandle, kFullPictureTimer);
  RenderLinescanStack(CurrentEntry(), ViewerOptions.linescanZoomoutFactor);
}

void ChooseThumbnails() {
  RunModalDialog(g_linescan, EnterLinescanThumbnailsTemplate(), EnterLinescanThumbnailsDlgProc);
  if (LinescanThumbnailsCancelled == 1) return;
  SetMenuItemText(g_linescan, kLinescanThumbnailsCommand, LinescanThumbnailLabel(ThumbnailMode(), false));
}

void AskDisplayLength() {
  NumberEntryPrompt = "Enter Display Length (ft)";
  RunModalDialog(g_linescan, EnterFeetTemplate(), EnterFeetDlgProc);
  const double v = NumberEntryValue;
  // Lengths above 0 and below 500 ft are taken: 499.5 is stored, while 0 and 500 bring the error.
  // The value -1 leaves the length as it was without a message.
  if (v > 0 && v < 500) {
    LinescanDisplayLength = v;
  } else if (v != -1) {
    ShowMessage(g_linescan, Format("ERROR. Invalid Distance %.2lf ft ", v), "");
  }
}

// Floor, not a cast: -0.5 becomes -1, where a cast would give 0 and put a pointer just outside the
// picture onto its first pixel.
int PixelOf(double v) { return int(std::floor(v)); }

void ShowWithoutActivating(WindowHandle w) {
  if (!w) return;
  w->setAttribute(Qt::WA_ShowWithoutActivating, true);
  if (w->isMinimized()) w->showNormal();
  else w->show();
}

}  // namespace

PictureFrame* LinescanFrame() { return g_linescan; }

void ShowLinescanFrame() {
  if (!g_linescan) return;
  // Never placed: by the windows' one rule, among the windows open now.
  if (!g_placed && g_firstNeverPlaced) g_firstRect = PlaceOpeningWindow(g_firstRect, true, g_linescan.data());
  g_linescan->show();
  // The rectangle is applied at the first show alone; later shows leave the window where it
  // stands.
  if (g_placed) return;
  g_placed = true;
  SetFrameRect(g_linescan, g_firstRect);
}

std::string LinescanThumbnailLabel(int mode, bool atCreation) {
  if (mode == 2) return atCreation ? "Use Thumbnails if Present = Only" : "Use Thumbnails if Present = Only ";
  if (mode == 1) return "Use Thumbnails if Present = No ";
  return "Use Thumbnails if Present = Yes";
}

// The far limit is inclusive. With an extent of 800, 800 stays 800, 805 becomes 800, and -3
// becomes nearEdge, which the caller chooses and which need not be 0.
int ClampLinescanPointer(int value, int extent, int nearEdge) {
  if (value < 0) return nearEdge;
  if (value > extent) return extent;
  return value;
}

// Gives at most one full-width and one full-height strip, covering what the glass uncovered on
// each axis; h is half its size. With h 50 and a move up from y 100 to 90, the old lower edge was
// at 150 and the new one is at 140, so the strip starts at 140 and is 12 high, two pixels more
// than the move. An axis without movement adds no strip.
std::vector<QRect> MagnifierTrailBands(int h, QPoint last, QPoint now, int w, int height) {
  std::vector<QRect> bands;
  const int x0 = last.x(), y0 = last.y(), x1 = now.x(), y1 = now.y();
  if (y1 < y0) bands.emplace_back(0, y1 + h, w, 2 + y0 - y1);
  else if (y1 > y0) bands.emplace_back(0, std::max(0, y0 - h), w, 2 + y1 - y0);
  if (x1 < x0) bands.emplace_back(x1 + h, 0, 2 + x0 - x1, height);
  else if (x1 > x0) bands.emplace_back(std::max(0, x0 - h), 0, 2 + x1 - x0, height);
  return bands;
}

void CaptureLinescanPointer(bool on) {
  if (!g_linescan || !g_linescan->isVisible()) return;
  if (on) g_linescan->view->grabMouse();
  else g_linescan->view->releaseMouse();
}

// Returns 0 when the window was made or already exists, and 1 when no frame could be made. The
// globals are filled before ShowLinescanFrame is called, because that function does nothing
// without g_linescan and reads g_firstRect and g_placed.
int CreateLinescanWindow() {
  if (g_linescan) return 0;
  // Every display this program runs on has full colour: the refusal of a
  // display with colour planes has nothing to refuse.
  bool neverPlaced = false;
  const Rect r = FirstPictureWindowPlace(SanitizeLinescanWindowRect(
      {ViewerOptions.linescanWindowRect.x, ViewerOptions.linescanWindowRect.y, ViewerOptions.linescanWindowRect.width,
       ViewerOptions.linescanWindowRect.height},
      ScreenRect()), &neverPlaced);
  // A caption and a sizing border only: no system menu, minimise or maximise box.
  PictureFrame* w = MakePictureFrame("LineScanWClass", kLinescanWindowTitle,
                                     Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint, r);
  if (!w) return 1;
  // The pavement picture a rating looks at: windows opening later keep off it.
  SetCoverWorth(w, CoverWorth::Watched);
  // Made hidden: never placed, it takes its place when it first shows.
  g_firstNeverPlaced = neverPlaced;
  // Any other stored value becomes 0 before the menu is built, so the caption and the setting
  // agree.
  if (ThumbnailMode() != 1 && ThumbnailMode() != 2) ThumbnailMode() = 0;
  BuildMenuBar(w,
               {{"Image",
                 {{kLinescanBrightnessCommand, "Brightness/Contrast"},
                  {kLinescanZoomOutCommand, "Zoom Out"},
                  {kLinescanFilteredCommand, "Filtered View"},
                  {kLinescanThumbnailsCommand, LinescanThumbnailLabel(ThumbnailMode(), true)},
                  {kLinescanDisplayLengthCommand, "Display Length"}}}},
               LinescanWindowCommand);
  PictureView* v = w->view;
  v->pressed = [](QMouseEvent* e) {
    const int x = PixelOf(e->position().x()), y = PixelOf(e->position().y());
    const bool shift = e->modifiers() & Qt::ShiftModifier, ctrl = e->modifiers() & Qt::ControlModifier;
    if (e->button() == Qt::LeftButton) LinescanWindowLeftDown(x, y, shift, ctrl);
    else if (e->button() == Qt::RightButton) LinescanWindowRightDown(x, y, shift);
  };
  v->moved = [](QMouseEvent* e) { LinescanWindowMouseMove(PixelOf(e->position().x()), PixelOf(e->position().y())); };
  v->released = [](QMouseEvent* e) {
    const int x = PixelOf(e->position().x()), y = PixelOf(e->position().y());
    if (e->button() == Qt::LeftButton) LinescanWindowLeftUp(x, y);
    else if (e->button() == Qt::RightButton) LinescanWindowRightUp(x, y);
  };
  v->wheeled = [](QWheelEvent* e) { LinescanWindowWheel(e->angleDelta().y()); };
  v->keyed = [](QKeyEvent* e) {
    LinescanWindowKey(VirtualKeyFromQt(e->key(), e->modifiers() & Qt::KeypadModifier));
  };
  v->beforePaint = RepairMagnifierTrail;
  v->overlay = [](QPainter& p, qint64 key) { above::PaintLinescanWindowOverlay(p, key); };
  v->resized = LinescanWindowMovedOrSized;
  w->movedOrSized = LinescanWindowMovedOrSized;
  w->activatedByClick = LinescanWindowActivatedByClick;
  w->closed = CloseLinescanWindow;
  g_linescan = w;
  LinescanWindowHandle = w;
  g_firstRect = r;
  g_placed = false;
  if (CameraShown[6] == 1) ShowLinescanFrame();
  ImageWindowOpenFlags.lineScan = 1;
  return 0;
}

void CloseLinescanWindow() {
  if (!g_linescan) return;
  // The crack window, the glass, the brightness panel and the timecode box go while the frame
  // still exists. The shared state that says the window is open is reset after the frame is
  // dismissed.
  if (CrackFrame()) CloseCrackWindow();
  DestroyLinescanMagnifier();
  DropImageControlPanel();
  if (LinescanGestures.timecodeBoxClose) LinescanGestures.timecodeBoxClose();
  DismissPictureFrame(g_linescan, ViewerOptions.linescanWindowRect);
  LinescanWindowHandle = nullptr;
  SetPanelControlText(kLinescanWindowCamera7Button, " ");
  CameraShown[6] = 0;
  FreeLinescanComposite();
  ImageWindowOpenFlags.lineScan = 0;
  LinescanFilteredView = 0;
}

int StoreLinescanWindowAtExit() {
  PictureFrame* w = g_linescan;
  if (!w) return 0;
  // Brought back to normal size first, so that the stored rectangle is not that of a minimised or
  // maximised window.
  if (w->isMinimized() || w->isMaximized()) w->showNormal();
  const Rect r = WindowRectOf(w);
  ViewerOptions.linescanWindowRect = {r.width, r.height, r.left, r.top};
  FreeLinescanComposite();
  return 0;
}

void LinescanWindowMovedOrSized() {
  LinescanThumbnailFirst = 1;
  RenderLinescanImage(CurrentEntry());
  PlaceCrackWindowBesideLinescan();
}

// Brings the position panel and the digitize panel into view along with the picture. They are
// shown without activation, so the keyboard stays with the window that was clicked.
void LinescanWindowActivatedByClick() {
  for (Dialog* d : OpenModelessDialogs())
    if (d->Name() == kPositionPanelName) ShowWithoutActivating(d->Window());
  if (DigitizePanelHandle) ShowWithoutActivating(DigitizePanelHandle->Window());
}

void LinescanWindowCommand(int id) {
  switch (id) {
    case kLinescanBrightnessCommand: LinescanWindowOpenImageControlPanel(); break;
    case kLinescanZoomOutCommand: ZoomOut(); break;
    case kLinescanFilteredCommand:
      RenderLinescanFiltered(CurrentEntry());
      LinescanFilteredView = 1;
      break;
    case kLinescanThumbnailsCommand: ChooseThumbnails(); break;
    case kLinescanDisplayLengthCommand: AskDisplayLength(); break;
    // An unknown command leaves at once, without the repaint that follows the handled ones.
    default: return;
  }
  Invalidate();
}

// A step asked for by the line-scan window itself: its pictures lead.
void LinescanOwnStep(int request) {
  // The flag is up just for the length of the request. That suffices because the request is
  // carried out before it returns.
  LinescanWindowStep = 1;
  SendPanelStepRequest(request);
  LinescanWindowStep = 0;
}

void LinescanWindowKey(int vk) {
  switch (vk) {
    case kVkLeft:
    case kVkDown: LinescanOwnStep(kStepBackRequest); break;
    case kVkUp:
    case kVkRight: LinescanOwnStep(kStepForwardRequest); break;
    case kVkDelete:
      // A crack box takes the key first; cutFeature gets its turn when there was no box to delete.
      if (LinescanGestures.deleteCrackBox && LinescanGestures.deleteCrackBox()) break;
      if (LinescanGestures.cutFeature) LinescanGestures.cutFeature();
      break;
    default: break;
  }
}

void LinescanWindowWheel(int delta) {
  // One step whatever the size of the turn.
  LinescanThumbnailFirst = 1;
  LinescanOwnStep(delta > 0 ? kStepForwardRequest : kStepBackRequest);
  CaptureLinescanPointer(false);
}

// The order of the tests is the priority of the gestures: a crack box being stretched, a crack
// zone, the glass, then a distress box. The first that takes the move ends it. After them a
// running right-button trace gets the point; without one, the move may highlight a crack box,
// unless the start marker is being moved.
void LinescanWindowMouseMove(int x, int y) {
  const LinescanGestureCalls& g = LinescanGestures;
  if (g.crackBoxStretchMove && g.crackBoxStretchMove(x, y)) return;
  if (g.crackZoneMove && g.crackZoneMove(x, y)) return;
  if (LinescanMagnifierState[0].on == 1) {
    MoveMagnifier(x, y);
    return;
  }
  if (g.distressBoxMove && g.distressBoxMove(x, y)) return;
  if (!(g.rightTraceRunning && g.rightTraceRunning())) {
    if (g.crackBoxHighlight && !(g.startMarkerMoving && g.startMarkerMoving())) g.crackBoxHighlight(x, y);
    return;
  }
  if (g.tracePoint) g.tracePoint(x, y);
}

// The first taker wins here too. An open location wizard swallows the press even if no hook wants
// the point, and operatorCheck can stop everything below it. The filtered view comes before shift
// and ctrl, so a press with either key also just restores the normal picture.
void LinescanWindowLeftDown(int x, int y, bool shift, bool ctrl) {
  const LinescanGestureCalls& g = LinescanGestures;
  if (g.crackBoxStretchStart && g.crackBoxStretchStart(x, y)) return;
  if (g.crackZoneStart && g.crackZoneStart(x, y)) return;
  if (g.locationWizardOpen && g.locationWizardOpen()) {
    if (g.wizardPoint) g.wizardPoint(x, y);
    return;
  }
  if (g.operatorCheck && g.operatorCheck()) return;
  if (g.rememberPressedY) g.rememberPressedY(y);
  if (LinescanFilteredView == 1) {
    // The press only brings the normal picture back.
    LinescanThumbnailFirst = 1;
    RenderLinescanImage(CurrentEntry());
    LinescanThumbnailFirst = 0;
    LinescanFilteredView = 0;
    return;
  }
  if (shift) {
    StartMagnifier(x, y);
    return;
  }
  if (ctrl) {
    if (g.laneMark) g.laneMark(x, y);
    return;
  }
  // The pointer is captured when there is no leftPress hook or when the hook returns true; a false
  // result leaves it free.
  if (!g.leftPress || g.leftPress(x, y)) CaptureLinescanPointer(true);
}

void LinescanWindowLeftUp(int x, int y) {
  const LinescanGestureCalls& g = LinescanGestures;
  if (g.crackBoxStretchEnd && g.crackBoxStretchEnd(x, y)) return;
  if (g.crackZoneInProgress && g.crackZoneInProgress()) {
    if (g.crackZoneEnd) g.crackZoneEnd(x, y);
    return;
  }
  if (g.downwardDrag) g.downwardDrag(y);
  // Read once before EndMagnifier destroys the glass. The picture is rendered without the glass
  // before leftRelease runs, so what that hook draws is not wiped by the rendering.
  const bool magnifier = LinescanMagnifierState[0].on == 1;
  const bool active = magnifier || (g.distressGestureActive && g.distressGestureActive()) || DistressInputOpen == 1 ||
                      DistressWindowOpen == 1;
  if (active) {
    if (magnifier) EndMagnifier();
    if (g.leftRelease) g.leftRelease(x, y);
  }
  CaptureLinescanPointer(false);
}

void LinescanWindowRightDown(int x, int y, bool shift) {
  const LinescanGestureCalls& g = LinescanGestures;
  // Told of the press with or without shift, before the press is handed to the timecode box or to
  // rightPress.
  if (g.anyRightPress) g.anyRightPress();
  if (shift) {
    if (g.timecodeBoxOpen) g.timecodeBoxOpen(x, y);
  } else if (g.rightPress) {
    g.rightPress(x, y);
  }
  CaptureLinescanPointer(true);
}

void LinescanWindowRightUp(int x, int y) {
  const LinescanGestureCalls& g = LinescanGestures;
  // Done whether or not shift is held now, since the key may have been let go before the button.
  if (g.timecodeBoxClose) g.timecodeBoxClose();
  if (g.rightRelease) g.rightRelease(x, y);
  CaptureLinescanPointer(false);
}

}  // namespace kv
