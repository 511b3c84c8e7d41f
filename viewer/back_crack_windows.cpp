// The back view BackViewWClass (the rear camera 6 at the current position,
// zoomed into a part marked by a Ctrl-drag) and the crack window
// LineScanCrackWClass (the crack picture of the line-scan entry, beside the
// line-scan window). Neither steps by itself: the camera renderer draws the
// rear view at each step, and each window draws itself again when it is
// sized or moved.
#include "viewer/picture_windows.h"

#include "imaging/services.h"
#include "setdata/services.h"
#include "viewer/picture_frame.h"
#include "viewer/settings.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace kv {

WindowHandle BackViewWindowHandle = nullptr;
WindowHandle CrackWindowHandle = nullptr;
RearViewSelectionValues RearViewSelection;

namespace {

constexpr int kBackCrackWindowsCamera6Button = 1964;

QPointer<PictureFrame> g_backView, g_crack;
// The anchor's row and column (slot 0) and the moving corner's (slot 1).
SavedPixelLines g_rearLines;

int32_t RearEntry() { return CurrentLogIndexes[kLogCamera6]; }

void Capture(PictureFrame* f, bool on) {
  if (!f || !f->isVisible()) return;
  if (on) f->view->grabMouse();
  else f->view->releaseMouse();
}

int BackCrackWindowsPixelOf(double v) { return int(std::floor(v)); }

Rect BackCrackWindowsSavedRectOf(const SavedRect& s) { return {s.x, s.y, s.width, s.height}; }

// A captured pointer outside the client area is taken at its edge.
QPoint InClient(int x, int y) {
  const QSize c = PictureWindowClientSize(PictureWindow::BackView);
  return {std::clamp(x, 0, std::max(0, c.width())), std::clamp(y, 0, std::max(0, c.height()))};
}

}  // namespace

PictureFrame* BackViewFrame() { return g_backView; }
PictureFrame* CrackFrame() { return g_crack; }

// --- The back view.

int CreateBackViewWindow() {
  if (g_backView) return 0;
  const Rect r =
      FirstPictureWindowPlace(SanitizePictureWindowRect(BackCrackWindowsSavedRectOf(ViewerOptions.backViewWindowRect), ScreenRect()));
  // A caption and a sizing border, no close, minimise or maximise box: the
  // panel's camera-6 button closes it.
  PictureFrame* w = MakePictureFrame("BackViewWClass", kBackViewWindowTitle,
                                     Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint, r);
  if (!w) return 1;
  PictureView* v = w->view;
  v->pressed = [](QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
      BackViewLeftDown(BackCrackWindowsPixelOf(e->position().x()), BackCrackWindowsPixelOf(e->position().y()), e->modifiers() & Qt::ControlModifier);
  };
  v->moved = [](QMouseEvent* e) { BackViewMouseMove(BackCrackWindowsPixelOf(e->position().x()), BackCrackWindowsPixelOf(e->position().y())); };
  v->released = [](QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) BackViewLeftUp(BackCrackWindowsPixelOf(e->position().x()), BackCrackWindowsPixelOf(e->position().y()));
    else if (e->button() == Qt::RightButton) BackViewReleaseCapture();
  };
  v->wheeled = [](QWheelEvent*) { BackViewReleaseCapture(); };
  v->resized = BackViewMovedOrSized;
  w->movedOrSized = BackViewMovedOrSized;
  w->closed = CloseBackViewWindow;
  g_backView = w;
  BackViewWindowHandle = w;
  w->show();
  SetFrameRect(w, r);
  ImageWindowOpenFlags.backView = 1;
  return 0;
}

void CloseBackViewWindow() {
  if (!g_backView) return;
  DismissPictureFrame(g_backView, ViewerOptions.backViewWindowRect);
  BackViewWindowHandle = nullptr;
  SetPanelControlText(kBackCrackWindowsCamera6Button, " ");
  CameraShown[5] = 0;
  RearViewSelection = {};
  ImageWindowOpenFlags.backView = 0;
}

void BackViewMovedOrSized() {
  // The whole picture, also while zoomed.
  RenderRearViewImage(RearEntry());
  PresentPictureWindow(PictureWindow::BackView);
}

void BackViewLeftDown(int x, int y, bool ctrl) {
  RearViewSelectionValues& s = RearViewSelection;
  if (s.zoomed == 1) {
    s.zoomed = 0;
    RenderRearViewImage(RearEntry());
    return;
  }
  if (ctrl) {
    const QPoint p = InClient(x, y);
    s.selecting = 1;
    s.x0 = s.x1 = p.x();
    s.y0 = s.y1 = p.y();
    if (QImage* img = PictureWindowImage(PictureWindow::BackView)) {
      for (int slot : {0, 1}) {
        g_rearLines.SaveRow(*img, slot, s.y0);
        g_rearLines.SaveColumn(*img, slot, s.x0);
      }
    }
  }
  Capture(g_backView, true);
}

void BackViewMouseMove(int x, int y) {
  RearViewSelectionValues& s = RearViewSelection;
  if (s.selecting != 1) return;
  QImage* img = PictureWindowImage(PictureWindow::BackView);
  if (!img) return;
  // The last rectangle goes: its four lines are put back.
  g_rearLines.RestoreRow(*img, 0);
  g_rearLines.RestoreColumn(*img, 0);
  g_rearLines.RestoreRow(*img, 1);
  g_rearLines.RestoreColumn(*img, 1);
  const QPoint p = InClient(x, y);
  s.x1 = p.x();
  s.y1 = p.y();
  g_rearLines.SaveRow(*img, 1, s.y1);
  g_rearLines.SaveColumn(*img, 1, s.x1);
  {
    QPainter painter(img);
    painter.setPen(Qt::black);
    const QPoint corners[] = {{s.x0, s.y0}, {s.x1, s.y0}, {s.x1, s.y1}, {s.x0, s.y1}, {s.x0, s.y0}};
    painter.drawPolyline(corners, 5);
  }
  PresentPictureWindow(PictureWindow::BackView);
}

void BackViewLeftUp(int x, int y) {
  RearViewSelectionValues& s = RearViewSelection;
  Capture(g_backView, false);
  if (s.selecting != 1) return;
  s.selecting = 0;
  const QPoint p = InClient(x, y);
  s.x1 = p.x();
  s.y1 = p.y();
  const QSize c = PictureWindowClientSize(PictureWindow::BackView);
  if (c.width() <= 0 || c.height() <= 0) return;
  const double w = c.width(), h = c.height();
  const double width = std::abs(s.x1 - s.x0) / w, height = std::abs(s.y1 - s.y0) / h;
  if (width <= 0 || height <= 0) {
    // A click without a drag marks no part: nothing is zoomed, and the
    // whole picture takes the mark away.
    RenderRearViewImage(RearEntry());
    return;
  }
  RearViewZoomRect = {std::min(s.x0, s.x1) / w, std::min(s.y0, s.y1) / h, width, height};
  s.zoomed = 1;
  RenderRearViewZoomed(RearEntry());
}

void BackViewReleaseCapture() { Capture(g_backView, false); }

// --- The crack window.

int CreateCrackWindow() {
  if (g_crack) return 0;
  Rect r = SanitizePictureWindowRect(BackCrackWindowsSavedRectOf(ViewerOptions.crackViewWindowRect), ScreenRect());
  if (LinescanFrame()) r = CrackWindowPlacement(WindowRectOf(LinescanFrame()));
  PictureFrame* w = MakePictureFrame("LineScanCrackWClass", kCrackWindowTitle, Qt::Window, r);
  if (!w) return 1;
  PictureView* v = w->view;
  v->pressed = [](QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) Capture(g_crack, true);
  };
  v->released = [](QMouseEvent*) { Capture(g_crack, false); };
  v->wheeled = [](QWheelEvent*) { Capture(g_crack, false); };
  v->resized = CrackWindowMovedOrSized;
  w->movedOrSized = CrackWindowMovedOrSized;
  w->closed = CloseCrackWindow;
  g_crack = w;
  CrackWindowHandle = w;
  w->show();
  SetFrameRect(w, r);
  ImageWindowOpenFlags.crack = 1;
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  CrackWindowMovedOrSized();
  return 0;
}

void CloseCrackWindow() {
  if (!g_crack) return;
  DismissPictureFrame(g_crack, ViewerOptions.crackViewWindowRect);
  CrackWindowHandle = nullptr;
  ImageWindowOpenFlags.crack = 0;
}

void CrackWindowMovedOrSized() {
  // The crack picture follows the line-scan entry of this moment only.
  RenderLinescanCrackImage(CurrentLogIndexes[kLogCamera7]);
  PresentPictureWindow(PictureWindow::Crack);
}

void PlaceCrackWindowBesideLinescan() {
  if (!g_crack || !LinescanFrame()) return;
  SetFrameRect(g_crack, CrackWindowPlacement(WindowRectOf(LinescanFrame())));
}

}  // namespace kv
