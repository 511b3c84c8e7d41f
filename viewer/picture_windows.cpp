// What the three picture windows share: their frame with the off-screen
// image, the saved rectangles made usable, the crack window's place beside
// the line scan, the pixel lines under a rubber band, and the control
// panel's camera buttons 1964 and 1965 that show and hide them.
#include "viewer/picture_windows.h"

#include "platform/settings_types.h"
#include "setdata/services.h"
#include "viewer/picture_frame.h"
#include "viewer/services.h"
#include "viewer/settings.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

namespace kv {

QImage OppositeWindowSurface;

namespace {

constexpr int kCamera6Button = 1964;
constexpr int kCamera7Button = 1965;
constexpr int kOppositeButton = 1967;
constexpr int kMaxSavedLine = 10000;

PictureFrame* FrameOf(PictureWindow w) {
  switch (w) {
    case PictureWindow::LineScan: return LinescanFrame();
    case PictureWindow::BackView: return BackViewFrame();
    case PictureWindow::Crack: return CrackFrame();
    default: return nullptr;
  }
}

void SetButtonText(Dialog& panel, int id, const char* text) {
  if (panel.HasControl(id)) panel.SetText(id, text);
}

}  // namespace

// --- The frame.

PictureView::PictureView() {
  setObjectName("client");
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
}

void PictureView::EnsureSize() {
  if (image.size() == size() || width() <= 0 || height() <= 0) return;
  QImage grown(size(), QImage::Format_RGB32);
  grown.fill(Qt::black);
  QPainter p(&grown);
  if (!image.isNull()) p.drawImage(0, 0, image);
  image = std::move(grown);
}

void PictureView::paintEvent(QPaintEvent*) {
  EnsureSize();
  if (beforePaint) beforePaint();
  QPainter p(this);
  p.drawImage(0, 0, image);
  if (overlay) overlay(p, image.cacheKey());
}

void PictureView::resizeEvent(QResizeEvent*) {
  EnsureSize();
  if (resized) resized();
}

void PictureView::mousePressEvent(QMouseEvent* e) {
  if (pressed) pressed(e);
}
void PictureView::mouseMoveEvent(QMouseEvent* e) {
  if (moved) moved(e);
}
void PictureView::mouseReleaseEvent(QMouseEvent* e) {
  if (released) released(e);
}
void PictureView::wheelEvent(QWheelEvent* e) {
  if (wheeled) wheeled(e);
  e->accept();
}
void PictureView::keyPressEvent(QKeyEvent* e) {
  if (keyed) keyed(e);
}

PictureFrame::PictureFrame(const char* className, const char* title, Qt::WindowFlags flags)
    : QMainWindow(nullptr, flags) {
  setObjectName(className);
  setWindowTitle(title);
  setAttribute(Qt::WA_DeleteOnClose, false);
  view = new PictureView();
  setCentralWidget(view);
}

void PictureFrame::closeEvent(QCloseEvent* e) {
  // Accepted: a refused close would also hold up the program's quit.
  e->accept();
  if (closed) closed();
}

void PictureFrame::moveEvent(QMoveEvent*) {
  if (movedOrSized && isVisible()) movedOrSized();
}

bool PictureFrame::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate && QGuiApplication::mouseButtons() != Qt::NoButton && activatedByClick)
    activatedByClick();
  return QMainWindow::event(e);
}

void SetFrameRect(QWidget* w, Rect r) { SetWindowRect(w, r); }

PictureFrame* MakePictureFrame(const char* className, const char* title, Qt::WindowFlags flags, Rect r) {
  auto* w = new PictureFrame(className, title, flags);
  if (r.width <= 0) r.width = 400;
  if (r.height <= 0) r.height = 300;
  SetFrameRect(w, r);
  w->view->resize(w->size());
  w->view->EnsureSize();
  return w;
}

void DismissPictureFrame(QPointer<PictureFrame>& frame, SavedRect& saved) {
  PictureFrame* w = frame;
  if (!w) return;
  // The normal rectangle is the one kept.
  if (w->isMinimized() || w->isMaximized()) w->showNormal();
  const Rect r = WindowRectOf(w);
  saved = {r.width, r.height, r.left, r.top};
  frame = nullptr;
  w->closed = nullptr;
  w->movedOrSized = nullptr;
  w->view->resized = nullptr;
  w->hide();
  w->deleteLater();
}

void SetPanelControlText(int id, const char* text) {
  if (DigitizePanelHandle) SetButtonText(*DigitizePanelHandle, id, text);
}

// --- Rectangles.

Rect SanitizeLinescanWindowRect(Rect r, Rect screen) {
  for (int* v : {&r.left, &r.top, &r.width, &r.height})
    if (*v > 9000 || *v < 0) *v = 100;
  if (r.left > screen.width - r.width + 3000) r.left = 100;
  if (r.top > screen.height - r.height + 3000) r.top = 100;
  return r;
}

Rect FirstPictureWindowPlace(Rect r, bool* never) {
  // The options file's first value, 400 x 300 at (400, 50): never placed.
  const bool neverPlaced = r.left == 400 && r.top == 50 && r.width == 400 && r.height == 300;
  if (never) *never = neverPlaced;
  return PlaceOpeningWindow(r, neverPlaced);
}

Rect SanitizePictureWindowRect(Rect r, Rect screen) {
  for (int* v : {&r.left, &r.top, &r.width, &r.height})
    if (*v > 9000 || *v < 10) *v = 100;
  if (r.left > screen.width - r.width) r.left = 100;
  if (r.top > screen.height - r.height) r.top = 100;
  return r;
}

Rect CrackWindowPlacement(Rect l) {
  int left = l.left - l.width;
  if (left < 0) left += l.left + l.width;
  return {left, l.top, l.width, l.height};
}

// --- What the renderers see.

QImage* PictureWindowImage(PictureWindow w) {
  if (w == PictureWindow::Opposite) return OppositeWindowSurface.isNull() ? nullptr : &OppositeWindowSurface;
  PictureFrame* f = FrameOf(w);
  if (!f) return nullptr;
  f->view->EnsureSize();
  return f->view->image.isNull() ? nullptr : &f->view->image;
}

void PresentPictureWindow(PictureWindow w) {
  if (PictureFrame* f = FrameOf(w)) f->view->update();
}

QSize PictureWindowClientSize(PictureWindow w) {
  if (w == PictureWindow::Opposite) return OppositeWindowSurface.size();
  PictureFrame* f = FrameOf(w);
  return f ? f->view->size() : QSize(0, 0);
}

// --- Pixel lines under a rubber band.

void SavedPixelLines::SaveRow(const QImage& img, int slot, int y) {
  Line& l = rows_[slot & 1];
  l.at = y;
  l.pixels.clear();
  if (y < 0 || y >= img.height()) return;
  const int n = std::min(img.width(), kMaxSavedLine);
  for (int x = 0; x < n; ++x) l.pixels.push_back(img.pixel(x, y));
}

void SavedPixelLines::SaveColumn(const QImage& img, int slot, int x) {
  Line& l = columns_[slot & 1];
  l.at = x;
  l.pixels.clear();
  if (x < 0 || x >= img.width()) return;
  const int n = std::min(img.height(), kMaxSavedLine);
  for (int y = 0; y < n; ++y) l.pixels.push_back(img.pixel(x, y));
}

void SavedPixelLines::RestoreRow(QImage& img, int slot) const {
  const Line& l = rows_[slot & 1];
  if (l.at < 0 || l.at >= img.height()) return;
  const int n = std::min(int(l.pixels.size()), img.width());
  for (int x = 0; x < n; ++x) img.setPixel(x, l.at, l.pixels[size_t(x)]);
}

void SavedPixelLines::RestoreColumn(QImage& img, int slot) const {
  const Line& l = columns_[slot & 1];
  if (l.at < 0 || l.at >= img.width()) return;
  const int n = std::min(int(l.pixels.size()), img.height());
  for (int y = 0; y < n; ++y) img.setPixel(l.at, y, l.pixels[size_t(y)]);
}

// --- The control panel's buttons of cameras 6 and 7.

bool PanelPictureCameraButton(Dialog& panel, int id) {
  if (id == kCamera6Button) {
    if (CameraShown[5] != 1) {
      CameraShown[5] = 1;
      // The entry first: a new window draws camera 6 at once, and its draw
      // moves the current image to the picture it shows.
      const int32_t i = FindImageInRearLog(CurrentImage, 0);
      CurrentLogIndexes[kLogCamera6] = i < 0 ? 1 : i;
      if (!BackViewFrame()) CreateBackViewWindow();
      SetButtonText(panel, kCamera6Button, "6");
    } else {
      SetButtonText(panel, kCamera6Button, " ");
      CameraShown[5] = 0;
      CloseBackViewWindow();
    }
    return true;
  }
  if (id == kCamera7Button) {
    PictureFrame* linescan = LinescanFrame();
    if (CameraShown[6] != 1) {
      // The line scan shows in its window only: it is made when the panel
      // opens, and again here after its close box.
      if (!linescan && (CreateLinescanWindow() != 0 || !LinescanFrame())) return true;
      SetButtonText(panel, kCamera7Button, "7");
      CameraShown[6] = 1;
      // The entry first, as for camera 6: the line-scan log stepped with the
      // others while hidden, and the window shown draws its entry at once,
      // moving the current image to it. The display is of the image on show.
      const int32_t at = CurrentImage;
      const int32_t i = FindImageInLinescanLog(at, -1);
      CurrentLogIndexes[kLogCamera7] = i < 0 ? 0 : i;
      ShowLinescanFrame();
      CurrentImage = at;
      DisplayImagesAtImage(at, -1, CurrentSet, 1);
    } else {
      SetButtonText(panel, kCamera7Button, " ");
      if (linescan) linescan->hide();
      CameraShown[6] = 0;
      if (OppositeDirectionState.windowOpen == 1) {
        OppositeDirectionState.windowOpen = 0;
        SetButtonText(panel, kOppositeButton, " ");
      }
    }
    return true;
  }
  return false;
}

int ClosePanelPictureWindows() {
  CloseLinescanWindow();
  return 0;
}

}  // namespace kv
