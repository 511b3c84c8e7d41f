#include "viewer/picture_windows.h"

#include "distress/services.h"
#include "imaging/services.h"
#include "setdata/services.h"
#include "viewer/services.h"
#include "viewer/settings.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <functional>

namespace kv {

WindowHandle LinescanWindowHandle = nullptr;
WindowHandle BackViewWindowHandle = nullptr;
WindowHandle CrackWindowHandle = nullptr;
QImage OppositeWindowSurface;
std::array<int32_t, 2> CrackOverlayHidden{};
int32_t RearViewZoomed = 0;

namespace {

constexpr int kCamera6Button = 1964;
constexpr int kCamera7Button = 1965;
constexpr int kOppositeButton = 1967;

// The back view's zoom mark in client pixels while Ctrl-dragging.
struct RearMark {
  int32_t selecting = 0;
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
} g_rearMark;

// The client area of a picture window: it keeps the off-screen image and
// shows it; the line-scan one shows the magnifier's snapshot and glass while
// the glass is on.
class PictureView : public QWidget {
 public:
  explicit PictureView(PictureWindow kind) : kind_(kind) {
    setObjectName("client");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
  }
  QImage image;
  std::function<void()> resized;

  void EnsureSize() {
    if (image.size() == size() || width() <= 0 || height() <= 0) return;
    QImage grown(size(), QImage::Format_RGB32);
    grown.fill(Qt::black);
    QPainter p(&grown);
    if (!image.isNull()) p.drawImage(0, 0, image);
    image = std::move(grown);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const LinescanMagnifierValues* glass = kind_ == PictureWindow::LineScan ? &LinescanMagnifierState[0] : nullptr;
    if (glass && glass->on == 1) {
      p.drawImage(0, 0, glass->snapshot);
      ImgPaintMagnifier(p, glass->glass);
      return;
    }
    p.drawImage(0, 0, image);
    if (kind_ == PictureWindow::LineScan) PaintLinescanWindowOverlay(p, image.cacheKey());
    if (kind_ == PictureWindow::BackView && g_rearMark.selecting == 1) {
      p.setPen(Qt::black);
      p.drawRect(QRect(QPoint(g_rearMark.x0, g_rearMark.y0), QPoint(g_rearMark.x1, g_rearMark.y1)));
    }
  }
  void resizeEvent(QResizeEvent*) override {
    EnsureSize();
    if (resized) resized();
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    const int x = int(e->position().x()), y = int(e->position().y());
    if (kind_ == PictureWindow::LineScan) LinescanWindowLeftDown(x, y, e->modifiers() & Qt::ShiftModifier);
    if (kind_ == PictureWindow::BackView) BackViewLeftDown(x, y, e->modifiers() & Qt::ControlModifier);
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    const int x = int(e->position().x()), y = int(e->position().y());
    if (kind_ == PictureWindow::LineScan) LinescanWindowMouseMove(x, y);
    if (kind_ == PictureWindow::BackView) BackViewMouseMove(x, y);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    const int x = int(e->position().x()), y = int(e->position().y());
    if (kind_ == PictureWindow::LineScan) LinescanWindowLeftUp(x, y);
    if (kind_ == PictureWindow::BackView) BackViewLeftUp(x, y);
    releaseMouse();
  }
  void wheelEvent(QWheelEvent* e) override {
    if (kind_ == PictureWindow::LineScan) {
      LinescanThumbnailFirst = 1;
      SendPanelStepRequest(e->angleDelta().y() > 0 ? kStepForwardRequest : kStepBackRequest);
    }
    releaseMouse();
    e->accept();
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (kind_ != PictureWindow::LineScan) return;
    const int k = e->key();
    if (k == Qt::Key_Left || k == Qt::Key_Down) SendPanelStepRequest(kStepBackRequest);
    else if (k == Qt::Key_Up || k == Qt::Key_Right) SendPanelStepRequest(kStepForwardRequest);
  }

 private:
  PictureWindow kind_;
};

class PictureFrame : public QWidget {
 public:
  PictureFrame(const char* className, const char* title, PictureWindow kind, std::function<void()> onClose)
      : QWidget(nullptr, Qt::Window), onClose_(std::move(onClose)) {
    setObjectName(className);
    setWindowTitle(title);
    setAttribute(Qt::WA_DeleteOnClose, false);
    view = new PictureView(kind);
    view->setParent(this);
  }
  PictureView* view;

 protected:
  void closeEvent(QCloseEvent* e) override {
    e->accept();
    if (onClose_) onClose_();
  }
  void resizeEvent(QResizeEvent*) override { view->setGeometry(rect()); }

 private:
  std::function<void()> onClose_;
};

QPointer<PictureFrame> g_linescan, g_backView, g_crack;

PictureFrame* FrameOf(PictureWindow w) {
  switch (w) {
    case PictureWindow::LineScan: return g_linescan;
    case PictureWindow::BackView: return g_backView;
    case PictureWindow::Crack: return g_crack;
    default: return nullptr;
  }
}

void SetButtonText(Dialog& panel, int id, const char* text) {
  if (panel.HasControl(id)) panel.SetText(id, text);
}
void SetPanelText(int id, const char* text) {
  if (DigitizePanelHandle) SetButtonText(*DigitizePanelHandle, id, text);
}

Rect ScreenRectOf(const SavedRect& s) { return {s.x, s.y, s.width, s.height}; }

// Stores a frame's normal rectangle into its setting and takes it away.
void Dismiss(QPointer<PictureFrame>& frame, SavedRect& saved) {
  PictureFrame* w = frame;
  if (!w) return;
  if (w->isMinimized() || w->isMaximized()) w->showNormal();
  const Rect r = WindowRectOf(w);
  saved = {r.width, r.height, r.left, r.top};
  frame = nullptr;
  w->hide();
  w->deleteLater();
}

PictureFrame* MakeFrame(const char* className, const char* title, PictureWindow kind, Rect r,
                        std::function<void()> onClose, std::function<void()> onResize) {
  auto* w = new PictureFrame(className, title, kind, std::move(onClose));
  w->move(r.left, r.top);
  w->resize(r.width > 0 ? r.width : 400, r.height > 0 ? r.height : 300);
  w->view->setGeometry(w->rect());
  w->view->EnsureSize();
  w->view->resized = std::move(onResize);
  return w;
}

void PlaceCrackWindow() {
  if (!g_crack || !g_linescan) return;
  const Rect r = CrackWindowPlacement(WindowRectOf(g_linescan));
  g_crack->move(r.left, r.top);
  g_crack->resize(r.width, r.height);
}

int32_t LinescanIndex() { return CurrentLogIndexes[kLogCamera7]; }

}  // namespace

Rect SanitizeLinescanWindowRect(Rect r, Rect screen) {
  for (int* v : {&r.left, &r.top, &r.width, &r.height})
    if (*v > 9000 || *v < 0) *v = 100;
  if (r.left > screen.width - r.width + 3000) r.left = 100;
  if (r.top > screen.height - r.height + 3000) r.top = 100;
  return r;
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

int CreateLinescanWindow() {
  if (g_linescan) return 0;
  const Rect r = SanitizeLinescanWindowRect(ScreenRectOf(ViewerOptions.linescanWindowRect), ScreenRect());
  g_linescan = MakeFrame("LineScanWClass", kLinescanWindowTitle, PictureWindow::LineScan, r, CloseLinescanWindow, [] {
    LinescanThumbnailFirst = 1;
    RenderLinescanImage(LinescanIndex());
    PlaceCrackWindow();
  });
  LinescanWindowHandle = g_linescan;
  if (CameraShown[6] == 1) g_linescan->show();
  ImageWindowOpenFlags.lineScan = 1;
  return 0;
}

void CloseLinescanWindow() {
  if (!g_linescan) return;
  if (g_crack) CloseCrackWindow();
  DestroyLinescanMagnifier();
  Dismiss(g_linescan, ViewerOptions.linescanWindowRect);
  LinescanWindowHandle = nullptr;
  SetPanelText(kCamera7Button, " ");
  CameraShown[6] = 0;
  FreeLinescanComposite();
  ImageWindowOpenFlags.lineScan = 0;
}

int CreateBackViewWindow() {
  if (g_backView) return 0;
  const Rect r = SanitizePictureWindowRect(ScreenRectOf(ViewerOptions.backViewWindowRect), ScreenRect());
  g_backView = MakeFrame("BackViewWClass", kBackViewWindowTitle, PictureWindow::BackView, r, CloseBackViewWindow,
                         [] { RenderRearViewImage(CurrentLogIndexes[kLogCamera6]); });
  BackViewWindowHandle = g_backView;
  g_backView->show();
  ImageWindowOpenFlags.backView = 1;
  return 0;
}

void CloseBackViewWindow() {
  if (!g_backView) return;
  Dismiss(g_backView, ViewerOptions.backViewWindowRect);
  BackViewWindowHandle = nullptr;
  SetPanelText(kCamera6Button, " ");
  CameraShown[5] = 0;
  RearViewZoomed = 0;
  g_rearMark = {};
  ImageWindowOpenFlags.backView = 0;
}

int CreateCrackWindow() {
  if (g_crack) return 0;
  Rect r = SanitizePictureWindowRect(ScreenRectOf(ViewerOptions.crackViewWindowRect), ScreenRect());
  if (g_linescan) r = CrackWindowPlacement(WindowRectOf(g_linescan));
  g_crack = MakeFrame("LineScanCrackWClass", kCrackWindowTitle, PictureWindow::Crack, r, CloseCrackWindow,
                      [] { RenderLinescanCrackImage(LinescanIndex()); });
  CrackWindowHandle = g_crack;
  g_crack->show();
  ImageWindowOpenFlags.crack = 1;
  RenderLinescanCrackImage(LinescanIndex());
  return 0;
}

void CloseCrackWindow() {
  if (!g_crack) return;
  Dismiss(g_crack, ViewerOptions.crackViewWindowRect);
  CrackWindowHandle = nullptr;
  ImageWindowOpenFlags.crack = 0;
}

void LinescanWindowLeftDown(int x, int y, bool shift) {
  if (!shift) return;
  DestroyLinescanMagnifier();
  DestroyOppositeMagnifier();
  // The glass enlarges the composite at picture resolution.
  LinescanThumbnailFirst = 0;
  RenderLinescanImage(LinescanIndex(), 1);
  CreateLinescanMagnifier();
  if (LinescanMagnifierState[0].on == 1) {
    MoveLinescanMagnifier(x, y);
    StartStopLinescanMagnifier(1);
    if (g_linescan) g_linescan->view->grabMouse();
  }
}

void LinescanWindowMouseMove(int x, int y) {
  if (LinescanMagnifierState[0].on != 1) return;
  StartStopLinescanMagnifier(0);
  MoveLinescanMagnifier(x, y);
  StartStopLinescanMagnifier(1);
}

void LinescanWindowLeftUp(int, int) {
  if (LinescanMagnifierState[0].on != 1) return;
  DestroyLinescanMagnifier();
  LinescanThumbnailFirst = 0;
  RenderLinescanImage(LinescanIndex());
}

void BackViewLeftDown(int x, int y, bool ctrl) {
  if (RearViewZoomed == 1) {
    RearViewZoomed = 0;
    RenderRearViewImage(CurrentLogIndexes[kLogCamera6]);
    return;
  }
  if (ctrl) {
    g_rearMark = {1, x, y, x, y};
    PresentPictureWindow(PictureWindow::BackView);
  }
  if (g_backView) g_backView->view->grabMouse();
}

void BackViewMouseMove(int x, int y) {
  if (g_rearMark.selecting != 1) return;
  g_rearMark.x1 = x;
  g_rearMark.y1 = y;
  PresentPictureWindow(PictureWindow::BackView);
}

void BackViewLeftUp(int x, int y) {
  if (g_rearMark.selecting != 1) return;
  g_rearMark.selecting = 0;
  QImage* client = PictureWindowImage(PictureWindow::BackView);
  if (!client || client->width() <= 0 || client->height() <= 0) return;
  const double w = client->width(), h = client->height();
  RearViewZoomRect = {std::min(g_rearMark.x0, x) / w, std::min(g_rearMark.y0, y) / h, std::abs(x - g_rearMark.x0) / w,
                      std::abs(y - g_rearMark.y0) / h};
  RearViewZoomed = 1;
  RenderRearViewZoomed(CurrentLogIndexes[kLogCamera6]);
}

bool PanelPictureCameraButton(Dialog& panel, int id) {
  if (id == kCamera6Button) {
    if (CameraShown[5] != 1) {
      CameraShown[5] = 1;
      // The entry first: a new window draws camera 6 at once, and its draw
      // moves the current image to the picture it shows.
      const int32_t i = FindImageInRearLog(CurrentImage, 0);
      CurrentLogIndexes[kLogCamera6] = i < 0 ? 1 : i;
      if (!g_backView) CreateBackViewWindow();
      SetButtonText(panel, kCamera6Button, "6");
    } else {
      SetButtonText(panel, kCamera6Button, " ");
      CameraShown[5] = 0;
      CloseBackViewWindow();
    }
    return true;
  }
  if (id == kCamera7Button) {
    if (CameraShown[6] != 1) {
      // The line scan shows in its window only: it is made when the panel opens.
      if (!g_linescan) return true;
      SetButtonText(panel, kCamera7Button, "7");
      CameraShown[6] = 1;
      g_linescan->show();
      DisplayImagesAtImage(CurrentImage, -1, CurrentSet, 1);
    } else {
      SetButtonText(panel, kCamera7Button, " ");
      if (g_linescan) g_linescan->hide();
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
