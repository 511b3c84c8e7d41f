#include "viewer/image_window.h"

#include "imaging/services.h"
#include "platform/menu.h"
#include "platform/message_box.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "shell/agency.h"
#include "shell/config_file.h"
#include "shell/hooks.h"
#include "viewer/calibrations.h"
#include "viewer/image_measure.h"
#include "viewer/picture_controls.h"
#include "viewer/services.h"
#include "viewer/settings.h"
#include "viewer/windows.h"

#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWheelEvent>

#include <ctime>
#include <vector>

namespace kv {

double ImageShiftFraction = 0.0;
double ImageShiftFraction2 = 0.0;
double ImageShiftFraction5 = 0.0;
int32_t VideoOverlayShown = 0;

void SetVideoOverlayShown() { VideoOverlayShown = 1; }
void ClearVideoOverlayShown() { VideoOverlayShown = 0; }

WindowHandle ImageWindowHandle = nullptr;
ShiftDragValues ShiftDragState;
ZoomMarkValues ZoomMarkState;
std::array<int32_t, 2> LastImagePointer{};
int32_t ImageZoomShown = 0;
int32_t ImageZoomJustMarked = 0;

namespace {

// The client area: it keeps the off-screen image and shows it.
class ImageView : public QWidget {
 public:
  ImageView() {
    setObjectName("client");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
  }
  QImage image;

  void EnsureSize() {
    if (image.size() == size() || width() <= 0 || height() <= 0) return;
    QImage grown(size(), QImage::Format_RGB32);
    grown.fill(Qt::white);
    QPainter p(&grown);
    if (!image.isNull()) p.drawImage(0, 0, image);
    image = std::move(grown);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    VideoOverlayShown = 0;
    QPainter p(this);
    p.drawImage(0, 0, image);
    above::PaintImageWindowOverlay(p, image.cacheKey());
    if (ZoomMarkState.marking == 1) {
      p.setPen(Qt::black);
      p.drawRect(QRect(QPoint(ZoomMarkState.x1, ZoomMarkState.y1), QPoint(ZoomMarkState.x2, ZoomMarkState.y2)));
    }
    PaintCurrentCalibration(p, width(), height());
  }
  void resizeEvent(QResizeEvent*) override {
    EnsureSize();
    // A new size is drawn anew; the measuring wizards would not fit it.
    MeasureWindowResized();
    StepOrRefreshImages(-1, 0, CurrentImage);
  }
  void mousePressEvent(QMouseEvent* e) override {
    const int x = int(e->position().x()), y = int(e->position().y());
    if (e->button() == Qt::LeftButton)
      ImageWindowLeftDown(x, y, e->modifiers() & Qt::ShiftModifier, e->modifiers() & Qt::ControlModifier);
    else if (e->button() == Qt::RightButton)
      ImageWindowRightDown(x, y, e->modifiers() & Qt::ShiftModifier, e->modifiers() & Qt::ControlModifier);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) ImageWindowLeftUp(int(e->position().x()), int(e->position().y()));
    else if (e->button() == Qt::RightButton) ImageWindowRightUp(int(e->position().x()), int(e->position().y()));
  }
  void mouseMoveEvent(QMouseEvent* e) override { ImageWindowMouseMove(int(e->position().x()), int(e->position().y())); }
  void wheelEvent(QWheelEvent* e) override {
    // The high word of the Windows wheel message: towards the user is a
    // negative delta, above 30000 as an unsigned word.
    const int delta = e->angleDelta().y();
    ImageWindowWheel(unsigned(uint16_t(int16_t(delta))));
    e->accept();
  }
  void keyPressEvent(QKeyEvent* e) override {
    ImageWindowKeyPress(e->key(), e->isAutoRepeat(), uint32_t(e->timestamp()));
  }
  void keyReleaseEvent(QKeyEvent*) override {}
};

class ImageWindowClass;
QPointer<ImageWindowClass> g_window;

// The windows that go with the image window: the control panel, the
// position status panel, the transverse profile window while it is open
// and, while camera 7 is shown, the line-scan window.
std::vector<QWidget*> CompanionWindows() {
  std::vector<QWidget*> out;
  if (DigitizePanelHandle && DigitizePanelHandle->Window()) out.push_back(DigitizePanelHandle->Window());
  if (WindowHandle w = PositionPanelWindow()) out.push_back(w);
  if (WindowHandle w = above::TransverseProfileWindow()) out.push_back(w);
  if (CameraShown[6] == 1 && LinescanWindowHandle) out.push_back(LinescanWindowHandle);
  return out;
}

// Activated, the image window shows the position status panel and the
// control panel, without taking the focus from itself.
void ShowPanelsBesideImageWindow() {
  for (WindowHandle w : {PositionPanelWindow(), DigitizePanelHandle ? DigitizePanelHandle->Window() : nullptr}) {
    if (!w) continue;
    w->setAttribute(Qt::WA_ShowWithoutActivating, true);
    if (w->isMinimized()) w->showNormal();
    else if (!w->isVisible()) w->show();
  }
}

class ImageWindowClass : public QMainWindow {
 public:
  ImageWindowClass() {
    setObjectName("ZEL319WClass");
    // The pictures every other window of a review or a rating works with.
    SetCoverWorth(this, CoverWorth::Watched);
    setAttribute(Qt::WA_DeleteOnClose, false);
    view = new ImageView();
    setCentralWidget(view);
  }
  ImageView* view;

 protected:
  void moveEvent(QMoveEvent*) override { PlaceImageControlPanel(); }
  void resizeEvent(QResizeEvent* e) override {
    QMainWindow::resizeEvent(e);
    PlaceImageControlPanel();
  }
  void changeEvent(QEvent* e) override {
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) ShowPanelsBesideImageWindow();
    if (e->type() == QEvent::WindowStateChange) {
      const bool was = static_cast<QWindowStateChangeEvent*>(e)->oldState() & Qt::WindowMinimized;
      // Minimised and restored, the image window takes its companions along.
      if (isMinimized() && !was) {
        for (QWidget* w : CompanionWindows()) w->showMinimized();
      } else if (!isMinimized() && was) {
        for (QWidget* w : CompanionWindows())
          if (w->isMinimized()) w->showNormal();
      }
    }
  }
  void closeEvent(QCloseEvent* e) override {
    // Accepted: a refused close would also hold up the program's quit.
    e->accept();
    if (g_window == this) CloseImageWindow();
  }
};

bool ImageWindowShown(int camera) { return CameraShown[size_t(camera - 1)] == 1; }

void RenderAtCurrentEntries() {
  RenderCameraImages(CurrentLogIndexes[0], CurrentLogIndexes[1], CurrentLogIndexes[2], CurrentLogIndexes[3],
                     CurrentLogIndexes[4], CurrentLogIndexes[5]);
}

double& ShiftOf(int camera) {
  return camera == 1 ? ImageShiftFraction : camera == 2 ? ImageShiftFraction2 : ImageShiftFraction5;
}

// One step of a shift drag at pointer y: the camera's shift, its uncovered
// strip white, the cameras drawn again.
void ShiftTo(int y) {
  const int W = ImageWindowClientWidth(), H = ImageWindowClientHeight();
  if (H <= 0) return;
  ShiftDragValues& s = ShiftDragState;
  s.current = double(y) / H;
  const double shift = s.start - s.current;
  ShiftOf(s.camera) = shift;
  if (QImage* img = ImageWindowImage()) {
    QPainter p(img);
    p.fillRect(ShiftUncoveredStrip(s.camera, ImageWindowShown(1), ImageWindowShown(2), ImageWindowShown(5), shift, s.current > s.start, W, H),
               Qt::white);
  }
  RenderAtCurrentEntries();
}

}  // namespace

Rect ClampImageWindowRect(Rect r) {
  for (int* v : {&r.left, &r.top, &r.width, &r.height})
    if (*v > 3000) *v = 100;
  if (r.left < 0) r = {25, r.top, 600, 300};
  if (r.top < 0) r = {r.left, 30, 600, 300};
  return r;
}

int CreateImageWindow() {
  // Every display this program runs on has one colour plane.
  const SavedRect& saved = ViewerOptions.digitizedImageWindowRect;
  const Rect r = ClampImageWindowRect({saved.x, saved.y, saved.width, saved.height});
  auto* w = new ImageWindowClass();
  if (!w) return 1;
  w->setWindowTitle(kImageWindowTitle);
  BuildMenuBar(w,
               {{"Image",
                 {{40174, "Control Brightness/Contrast Image 1"},
                  {40175, "Control Brightness/Contrast Image 2"},
                  {40176, "Control Brightness/Contrast Image 3"},
                  {40177, "Control Brightness/Contrast Image 4"},
                  {40183, "Control Brightness/Contrast Image 5"}}}},
               [](int id) {
                 if (const int camera = ImageControlCameraOfCommand(id)) OpenImageControlPanel(camera);
               });
  // The stored rectangle is the outer one, as closing stores it; it opens
  // there by the windows' one rule (on the screen, off the main window's bar).
  SetWindowRect(w, PlaceOpeningWindow({r.left, r.top, r.width > 0 ? r.width : 600, r.height > 0 ? r.height : 300},
                                      false, w));
  g_window = w;
  ImageWindowHandle = w;
  w->show();
  w->view->EnsureSize();
  return 0;
}

int ImageWindowClientWidth() { return g_window ? g_window->view->width() : 0; }
int ImageWindowClientHeight() { return g_window ? g_window->view->height() : 0; }

QImage* ImageWindowImage() {
  if (!g_window) return nullptr;
  g_window->view->EnsureSize();
  return g_window->view->image.isNull() ? nullptr : &g_window->view->image;
}

void ShowImageWindow(bool shown) {
  if (!g_window) return;
  if (shown && !g_window->isVisible()) g_window->show();
  if (!shown && g_window->isVisible()) g_window->hide();
}

void PresentImageWindow() {
  if (g_window) g_window->view->update();
}

void CloseImageWindow() {
  if (!g_window) return;
  CloseCalibrationNameBox();
  ResetMeasureState();
  CloseImageControlPanel();
  ImageWindowClass* w = g_window;
  if (w->isMinimized() || w->isMaximized()) w->showNormal();
  const Rect r = WindowRectOf(w);
  ViewerOptions.digitizedImageWindowRect = {r.width, r.height, r.left, r.top};
  VideoOverlayShown = 1;
  g_window = nullptr;
  ImageWindowHandle = nullptr;
  w->hide();
  w->deleteLater();
  ImageWindowOpenFlags.digitalImage = 0;
  if (MainWindowHandle) MainWindowHandle->update();
}

int ShiftCameraAt(double f, bool s1, bool s2, bool s5) {
  const int n = int(s1) + int(s2) + int(s5);
  if (n == 1) return s1 ? 1 : s2 ? 2 : 5;
  if (n == 2) {
    if (!s1) return f > 0.5 ? 2 : 5;
    if (!s2) return f > 0.5 ? 1 : 5;
    return f > 0.5 ? 2 : 1;
  }
  if (n == 3) return f <= 0.33 ? 5 : f < 0.66 ? 1 : 2;
  return 0;
}

QRect ShiftUncoveredStrip(int camera, bool s1, bool s2, bool s5, double shift, bool downward, int W, int H) {
  const int n = int(s1) + int(s2) + int(s5);
  int left = 0, right = W;
  if (camera == 5) {
    right = n == 1 ? W : n == 2 ? W / 2 : W / 3;
  } else if (camera == 1) {
    if (n == 2) {
      left = s2 ? 0 : W / 2;
      right = s2 ? W / 2 : W;
    } else if (n == 3) {
      left = W / 3;
      right = W / 3 + W / 3;
    }
  } else if (camera == 2) {
    if (n == 2) left = W / 2;
    else if (n == 3) left = 2 * (W / 3);
  }
  const int top = downward ? 0 : int((1.0 - shift) * H);
  const int bottom = downward ? int(-shift * H) : H;
  return QRect(left, top, right - left, bottom - top);
}

static PointerEvent PointerAt(int x, int y, bool shift, bool ctrl) {
  return {x, y, shift, ctrl, ImageWindowClientWidth(), ImageWindowClientHeight()};
}

void ImageWindowLeftDown(int x, int y, bool shift, bool ctrl) {
  SignHeightRedrawPending = 0;
  const int W = ImageWindowClientWidth(), H = ImageWindowClientHeight();
  if (W <= 0 || H <= 0) return;
  // The measuring clicks come first; a measurement, a pick or a report ends the press.
  if (MeasureLeftDown(PointerAt(x, y, shift, ctrl))) return;
  if (VideoOverlayShown == 0) VideoOverlayShown = 1;
  if (ImageZoomShown == 1) {
    ImageZoomShown = 0;
    StepOrRefreshImages(-1, 0, CurrentImage);
    return;
  }
  if (ctrl) {
    if (ImageWindowShown(3) || ImageWindowShown(4)) return;
    const int camera = ShiftCameraAt(double(x) / W, ImageWindowShown(1), ImageWindowShown(2), ImageWindowShown(5));
    if (camera != 0) {
      ShiftDragState.camera = camera;
      ShiftDragState.dragging = 1;
    }
    ShiftDragState.start = double(y) / H;
    return;
  }
  if (shift) {
    ZoomMarkState = {1, x, y, x, y};
    if (g_window) g_window->view->grabMouse();
  }
}

void ImageWindowRightDown(int x, int y, bool shift, bool ctrl) { MeasureRightDown(PointerAt(x, y, shift, ctrl)); }

void ImageWindowRightUp(int x, int y) {
  MeasureRightUp(PointerAt(x, y, false, false));
  // The current calibration's lines go with the press that armed them.
  PresentImageWindow();
}

void ImageWindowMouseMove(int x, int y) {
  LastImagePointer = {x, y};
  if (MeasureMouseMove(PointerAt(x, y, false, false))) return;
  const int W = ImageWindowClientWidth(), H = ImageWindowClientHeight();
  if (ShiftDragState.dragging == 1) {
    ShiftTo(y);
    if (x < 5 || x > W - 5 || y < 5 || y > H - 5) ShiftDragState.dragging = 0;
    return;
  }
  if (ZoomMarkState.marking == 1) {
    ZoomMarkState.x2 = x;
    ZoomMarkState.y2 = y;
    PresentImageWindow();
    return;
  }
  if (ProjectVariant != 1 && ProjectVariant != 2) ShowCalibrationNameAt(x, y);
}

void ImageWindowLeftUp(int x, int y) {
  const int W = ImageWindowClientWidth(), H = ImageWindowClientHeight();
  if (MeasureLeftUp(PointerAt(x, y, false, false))) return;
  if (ZoomMarkState.marking == 1) {
    ZoomMarkState.marking = 0;
    ZoomMarkState.x2 = x;
    ZoomMarkState.y2 = y;
    if (W > 0 && H > 0) {
      ImageZoomRect = {double(std::min(ZoomMarkState.x1, x)) / W, double(std::min(ZoomMarkState.y1, y)) / H,
                       double(std::abs(x - ZoomMarkState.x1)) / W, double(std::abs(y - ZoomMarkState.y1)) / H};
    }
    ImageZoomShown = 1;
    ImageZoomJustMarked = 1;
    if (DigitizePanelHandle && DigitizePanelHandle->HasControl(1702)) DigitizePanelHandle->SetText(1702, "Zoom In");
    if (g_window) g_window->view->releaseMouse();
    RenderCameraImagesZoomed(CurrentLogIndexes[0], CurrentLogIndexes[1], CurrentLogIndexes[2], CurrentLogIndexes[3],
                             CurrentLogIndexes[4], 0);
    return;
  }
  if (ProjectVariant != 1 && ProjectVariant != 2) {
    if (ShiftDragState.dragging == 1) {
      ShiftDragState.dragging = 0;
      ShiftTo(y);
    } else if (g_window) {
      g_window->view->releaseMouse();
    }
  }
}

void ImageWindowWheel(unsigned delta) {
  const int W = ImageWindowClientWidth(), H = ImageWindowClientHeight();
  if (ImageWindowShown(4) && LastImagePointer[0] > W / 2 && LastImagePointer[1] > H / 2) {
    int request;
    if (delta > 30000) {
      RecordBoundaryMarks.back.mark = 2;
      --Camera4FrameOffset;
      CurrentLogIndexes[kLogCamera4] = ClampLogIndex(kLogCamera4, CurrentLogIndexes[kLogCamera4] - 1);
      request = kStepBackRequest;
    } else {
      RecordBoundaryMarks.forward.mark = 2;
      ++Camera4FrameOffset;
      CurrentLogIndexes[kLogCamera4] = ClampLogIndex(kLogCamera4, CurrentLogIndexes[kLogCamera4] + 1);
      request = kStepForwardRequest;
    }
    SendPanelStepRequest(request);
    if (AgencyProfileHas("Marrowend") && CurrentRecord >= 0 && CurrentRecord < RoadSectionCount) {
      RoadSectionTable[size_t(CurrentRecord)].TSta100 = Camera4FrameOffset;
      RoadSectionsChanged = 1;
    }
  }
  if (g_window) g_window->view->releaseMouse();
}

namespace {

// Key event times are milliseconds of the monotonic clock on the desktops
// this program runs on (X11 and Wayland both stamp them so).
uint32_t MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return uint32_t(uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u);
}
KeyStepClock g_keyClock = MonotonicMs;
uint32_t g_stepEndedAt = 0;
bool g_stepEnded = false;

}  // namespace

void SetKeyStepClock(KeyStepClock clock) {
  g_keyClock = clock ? clock : MonotonicMs;
  g_stepEnded = false;
}

void ImageWindowKeyPress(int key, bool autoRepeat, uint32_t timestamp) {
  const bool arrow = key == Qt::Key_Left || key == Qt::Key_Down || key == Qt::Key_Up || key == Qt::Key_Right;
  if (!arrow) return;
  // A held key repeats faster than a step draws: the repeats that queued
  // while the last step ran are dropped, so the pictures follow one by one
  // and stop when the key is released. A time far from the clock's comes
  // from another clock and is not compared.
  if (autoRepeat && g_stepEnded) {
    const int32_t since = int32_t(timestamp - g_stepEndedAt);
    if (since < 0 && since > -10000) return;
  }
  ImageWindowKey(key);
  // The step is on the screen before the next key is taken.
  if (g_window) g_window->view->repaint();
  g_stepEndedAt = g_keyClock();
  g_stepEnded = true;
}

void ImageWindowKey(int key) {
  if (key == Qt::Key_Left || key == Qt::Key_Down) SendPanelStepRequest(kStepBackRequest);
  else if (key == Qt::Key_Up || key == Qt::Key_Right) SendPanelStepRequest(kStepForwardRequest);
}

}  // namespace kv
