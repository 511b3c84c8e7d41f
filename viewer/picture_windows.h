// The line-scan window (class LineScanWClass), the back-view window
// (BackViewWClass) and the crack window (LineScanCrackWClass): top-level
// windows, each with a persistent off-screen image that the renderers and
// the gestures paint into and the window shows; a paint only repairs the
// magnifier's trail from the copy kept when the glass was made.
//
// The line-scan window does not step by itself: its keys and wheel become
// step requests of the control panel, which has stepped and redrawn every
// window when the request returns. Its menu offers the brightness and
// contrast panel, a zoom-out stack, a filtered view, the thumbnail mode and
// a display length; Shift with the left button carries a magnifier glass.
// The gestures drawn over the picture by the distress recorder, the lane and
// crack marks and the time-code box reach the window through
// LinescanGestures, in the one order of precedence kept here.
//
// The back view zooms into a part marked with Ctrl and the left button; the
// crack window shows the crack picture of the line-scan entry beside the
// line-scan window and follows its moves.
#pragma once

#include "platform/dialog.h"
#include "platform/window.h"
#include "viewer/services.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <string>
#include <vector>

namespace kv {

inline constexpr const char* kLinescanWindowTitle = "Brellis Services Inc. Pavement Surface.";
inline constexpr const char* kBackViewWindowTitle = "Brellis Services Inc. Road Back View.";
inline constexpr const char* kCrackWindowTitle = "Brellis Services Inc. Crack Detection.";

extern WindowHandle LinescanWindowHandle;
extern WindowHandle BackViewWindowHandle;
extern WindowHandle CrackWindowHandle;

// The saved rectangles made usable. Line scan: each value above 9000 or
// below 0 becomes 100, then a left beyond screen width - width + 3000 and a
// top beyond screen height - height + 3000 become 100. Back view and crack
// window: each value above 9000 or below 10 becomes 100, then a left beyond
// screen width - width and a top beyond screen height - height become 100.
Rect SanitizeLinescanWindowRect(Rect r, Rect screen);
Rect SanitizePictureWindowRect(Rect r, Rect screen);
// The line scan and the back view keep their rectangles in the options file,
// which starts both at 400 x 300 at (400, 50), over the main window and over
// each other: a rectangle still at that first value (never placed) becomes a
// place of the same size beside the windows open.
Rect FirstPictureWindowPlace(Rect r, bool* neverPlaced = nullptr);
// The crack window beside the line-scan window: its width, height and top,
// its left the line-scan window's left minus its width (plus its right edge
// when that is negative).
Rect CrackWindowPlacement(Rect linescan);

// The client size of a picture window; 0 x 0 while it does not exist.
QSize PictureWindowClientSize(PictureWindow window);

}  // namespace kv

// --- The line-scan window.
namespace kv {

// The menu commands of the window (its menu DigitalImageMenu1).
inline constexpr int kLinescanBrightnessCommand = 40282;
inline constexpr int kLinescanZoomOutCommand = 40286;
inline constexpr int kLinescanFilteredCommand = 40287;
inline constexpr int kLinescanThumbnailsCommand = 40321;
inline constexpr int kLinescanDisplayLengthCommand = 40323;

// 1 after the filtered view was drawn, until the next left press.
extern int32_t LinescanFilteredView;
// The display length in feet (0 < length < 500), kept for the drawings
// that will use it.
extern double LinescanDisplayLength;
// The brightness and contrast panel opened for the line scan, or none.
extern Dialog* LinescanImageControlPanel;

// The text of menu item 40321 for a thumbnail mode: at the window's
// creation "= Only" has no trailing blank, after the thumbnails dialog it has.
std::string LinescanThumbnailLabel(int mode, bool atCreation);

// What the window does with its messages (the Qt handlers call these; tests
// call them directly). Keys are virtual-key codes; the wheel delta is the
// signed notch value (positive away from the user).
void LinescanWindowCommand(int id);
void LinescanWindowKey(int virtualKey);
void LinescanWindowWheel(int delta);
void LinescanWindowLeftDown(int x, int y, bool shift, bool ctrl);
void LinescanWindowMouseMove(int x, int y);
void LinescanWindowLeftUp(int x, int y);
void LinescanWindowRightDown(int x, int y, bool shift);
void LinescanWindowRightUp(int x, int y);
// Activated by a mouse click: the position status panel and the control
// panel are shown without taking the focus.
void LinescanWindowActivatedByClick();
// The size or the place of the window changed: the current entry is drawn
// again (thumbnail first) and the crack window follows.
void LinescanWindowMovedOrSized();

// The rule for a captured pointer outside the client area: a value below 0
// (left of or above the window) is the near edge, given as nearEdge (0 for
// trace points, 1 for box corners); a value beyond the extent is the extent.
int ClampLinescanPointer(int value, int extent, int nearEdge);

// The rectangles of the kept client copy that repair the magnifier's trail
// when the glass (half side half) moves from last to now: full-width bands
// for vertical moves, full-height bands for horizontal ones.
std::vector<QRect> MagnifierTrailBands(int half, QPoint last, QPoint now, int clientWidth, int clientHeight);
// Where the glass was last painted into the window's image.
extern QPoint LinescanMagnifierLast;

// The gestures of the distress recorder and of the line-scan marks. Each
// entry left empty does nothing; an entry that answers bool tells whether
// it took the message (or whether its state holds), so that the window tries
// the next case of its order of precedence when it did not:
// - pointer move: stretching a crack box, marking a crack zone, the
//   magnifier, drawing a distress box, then crack box highlighting while no
//   right-button trace runs, else a trace point;
// - left press: a crack box edge, an armed crack zone; outside the location
//   wizard the operator check, the pressed y, the end of the filtered view,
//   Shift the magnifier, Ctrl a lane mark, otherwise the start marker,
//   feature start or crack display cycle; inside it the wizard's point;
// - left release: the end of a crack box stretch; outside a crack zone the
//   downward flag, then, while a gesture or the distress windows are active,
//   the magnifier's end and the distress release; else the zone's end;
// - right press: Shift the time-code box, else a marker click or a trace;
// - right release: the time-code box closes, the trace ends, a clicked
//   marker records;
// - Delete: the highlighted crack box, else the selected feature is cut.
struct LinescanGestureCalls {
  bool (*crackBoxStretchMove)(int x, int y) = nullptr;
  bool (*crackZoneMove)(int x, int y) = nullptr;
  bool (*distressBoxMove)(int x, int y) = nullptr;
  bool (*rightTraceRunning)() = nullptr;
  bool (*startMarkerMoving)() = nullptr;
  void (*crackBoxHighlight)(int x, int y) = nullptr;
  void (*tracePoint)(int x, int y) = nullptr;

  bool (*crackBoxStretchStart)(int x, int y) = nullptr;
  bool (*crackZoneStart)(int x, int y) = nullptr;
  bool (*locationWizardOpen)() = nullptr;
  bool (*operatorCheck)() = nullptr;
  void (*rememberPressedY)(int y) = nullptr;
  void (*laneMark)(int x, int y) = nullptr;
  bool (*leftPress)(int x, int y) = nullptr;  // true: the mouse is captured
  void (*crackDisplayCycle)(int x, int y) = nullptr;  // a left press with the distress input closed
  void (*wizardPoint)(int x, int y) = nullptr;

  bool (*crackBoxStretchEnd)(int x, int y) = nullptr;
  bool (*crackZoneInProgress)() = nullptr;
  void (*crackZoneEnd)(int x, int y) = nullptr;
  void (*downwardDrag)(int y) = nullptr;
  bool (*distressGestureActive)() = nullptr;  // a box drawn or a right-button trace
  void (*leftRelease)(int x, int y) = nullptr;

  void (*anyRightPress)() = nullptr;  // every right press first, Shift or not
  void (*timecodeBoxOpen)(int x, int y) = nullptr;
  void (*rightPress)(int x, int y) = nullptr;
  void (*timecodeBoxClose)() = nullptr;
  void (*rightRelease)(int x, int y) = nullptr;

  bool (*deleteCrackBox)() = nullptr;
  void (*cutFeature)() = nullptr;
};
extern LinescanGestureCalls LinescanGestures;

// The mouse captured by the line-scan window's client area, or released.
void CaptureLinescanPointer(bool on);

// At the program's end with the window still open: its normal rectangle is
// stored and the composite freed, as its close does. 0.
int StoreLinescanWindowAtExit();

}  // namespace kv

// --- The line-scan window's dialogs.
namespace kv {

// The brightness and contrast panel of the line-scan picture (the
// template IMAGE_CONTROL_1 shared with the image window's panel).
const DialogTemplate& LinescanImageControlTemplate();
bool ImageControl1LineScanDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
// The stack size of the zoom-out view.
const DialogTemplate& EnterLinescanZoomOutTemplate();
bool EnterLinescanZoomOutDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
// The thumbnail mode.
const DialogTemplate& EnterLinescanThumbnailsTemplate();
bool EnterLinescanThumbnailsDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
// The time-code box over the picture (its text in control 2457).
const DialogTemplate& ImageTimecodeTemplate();
bool ImageTimecodeDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);

// -1 while an entry dialog is open or after its Cancel, 0 after OK.
extern int32_t LinescanEntryResult;
// 1 after the thumbnails dialog was cancelled.
extern int32_t LinescanThumbnailsCancelled;
// The client pixel of the press that opened the time-code box.
extern QPoint TimecodeClickPixel;

}  // namespace kv

// --- The back view and the crack window.
namespace kv {

// The back view's zoom selection: the Ctrl-drag rectangle in client pixels.
struct RearViewSelectionValues {
  int32_t selecting = 0;
  int32_t zoomed = 0;
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
extern RearViewSelectionValues RearViewSelection;

void BackViewLeftDown(int x, int y, bool ctrl);
void BackViewMouseMove(int x, int y);
void BackViewLeftUp(int x, int y);
// The right release and the wheel only release the capture.
void BackViewReleaseCapture();
// Sized or moved: the whole picture again, zoomed or not.
void BackViewMovedOrSized();

void CrackWindowMovedOrSized();

// The pixel lines under a rubber band: the rows at y0 and y1 and the
// columns at x0 and x1 of an image, at most 10000 pixels each, put back
// before the band moves.
class SavedPixelLines {
 public:
  void SaveRow(const QImage& img, int slot, int y);
  void SaveColumn(const QImage& img, int slot, int x);
  void RestoreRow(QImage& img, int slot) const;
  void RestoreColumn(QImage& img, int slot) const;

 private:
  struct Line {
    int at = -1;
    std::vector<QRgb> pixels;
  };
  Line rows_[2], columns_[2];
};

}  // namespace kv
