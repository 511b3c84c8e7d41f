// The window of the 3D pavement camera (3DCameraWClass): the height image
// of the line-scan frame on show as a grey picture stretched to the window,
// beside the line-scan window.
#include "graphs/camera3d.h"
#include "graphs/services.h"
#include "graphs/settings.h"
#include "platform/window.h"
#include "setdata/services.h"
#include "shell/build_switches.h"
#include "shell/hooks.h"
#include "viewer/services.h"

#include <QCloseEvent>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace kv {

namespace {

const char* const kCamera3DTitle = "Brellis Services Inc. 3D Pavement Surface.";

class Camera3DWindow : public QWidget {
 public:
  Camera3DWindow() {
    setObjectName("3DCameraWClass");
    // Qt no longer clears the background with this attribute, so each branch of paintEvent has to
    // cover the whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  std::vector<uint8_t> picture;
  // This flag wins over drawn: after a failed load the old picture stays in memory, but "NA" is
  // painted until a later load succeeds.
  bool notAvailable = false;
  bool drawn = false;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (notAvailable) {
      p.fillRect(rect(), Qt::white);
      p.setPen(Qt::black);
      p.drawText(rect(), Qt::AlignCenter, "NA");
      return;
    }
    if (!drawn) {
      p.fillRect(rect(), Qt::black);
      return;
    }
    // QImage uses the vector's bytes without copying them, so picture must hold 1536 x 480 bytes
    // while painting. That holds because drawn is set only after ReadCamera3DPicture has sized it.
    QImage image(picture.data(), kCamera3DWidth, kCamera3DRows, kCamera3DWidth, QImage::Format_Grayscale8);
    p.drawImage(rect(), image, QRect(0, 0, kCamera3DWidth, kCamera3DRows));
  }
  void closeEvent(QCloseEvent* e) override {
    // Ignoring the event keeps Qt from closing the widget itself; Destroy3DCameraWindow hides it
    // and defers the deletion, so the object outlives this handler.
    e->ignore();
    Destroy3DCameraWindow();
    if (IsViewerOnlyMode() == 1 && MainWindowHandle) MainWindowHandle->close();
  }
};

// QPointer turns null by itself if Qt deletes the widget, which is why the functions below test it
// before use.
QPointer<Camera3DWindow> g_camera3d_window_window;
int32_t g_open = 0;

// Used for positions as well as sizes: 9000 is kept, while 9001, 5 and 0 all become 100.
int32_t Fit(int32_t v) { return v > 9000 || v < 10 ? 100 : v; }

}  // namespace

int Create3DCameraWindow() {
  SavedRect& r = GraphOptions.n3dCameraWindowRect;
  r.width = Fit(r.width);
  r.height = Fit(r.height);
  r.x = Fit(r.x);
  r.y = Fit(r.y);
  const Rect screen = ScreenRect();
  if (r.x > screen.width - r.width + 3000) r.x = 100;
  if (r.y > screen.height - r.height + 3000) r.y = 100;
  auto* w = new Camera3DWindow();
  w->setWindowTitle(kCamera3DTitle);
  Rect place{r.x, r.y, r.width, r.height};
  // Beside the line-scan window, at its top and with its size.
  if (LinescanWindowHandle) {
    const Rect l = WindowRectOf(LinescanWindowHandle);
    place = {l.left + l.width, l.top, l.width, l.height};
  }
  SetWindowRect(w, place);
  g_camera3d_window_window = w;
  g_open = 1;
  if (ImageWindowOpenFlags.camera3d == 1) w->show();
  else w->hide();
  return 0;
}

int Destroy3DCameraWindow() {
  if (!g_camera3d_window_window) return 0;
  Camera3DWindow* w = g_camera3d_window_window;
  g_camera3d_window_window = nullptr;
  // Restoring first means the rectangle saved below is the normal one, not that of a maximized or
  // minimized window.
  w->showNormal();
  const Rect o = WindowRectOf(w);
  GraphOptions.n3dCameraWindowRect = {o.width, o.height, o.left, o.top};
  ImageWindowOpenFlags.camera3d = 0;
  g_open = 0;
  w->hide();
  w->deleteLater();
  return 0;
}

int Show3DCameraWindow(bool on) {
  if (!g_camera3d_window_window) return 1;
  // ShowSurfaceImage3D tests this flag, so no height files are read while the window is switched
  // off.
  ImageWindowOpenFlags.camera3d = on ? 1 : 0;
  if (!on) {
    g_camera3d_window_window->hide();
    return 0;
  }
  if (LinescanWindowHandle) {
    const Rect l = WindowRectOf(LinescanWindowHandle);
    SetWindowRect(g_camera3d_window_window.data(), {l.left + l.width, l.top, l.width, l.height});
  }
  g_camera3d_window_window->show();
  return 0;
}

WindowHandle Camera3DWindowHandle() { return g_camera3d_window_window.data(); }
const std::vector<uint8_t>* Camera3DPictureShown() {
  if (!g_camera3d_window_window || g_camera3d_window_window->notAvailable || !g_camera3d_window_window->drawn) return nullptr;
  return &g_camera3d_window_window->picture;
}

int ShowSurfaceImage3D(int image, int, int) {
  if (image < 0 || !g_camera3d_window_window || ImageWindowOpenFlags.camera3d != 1) return 0;
  // The frame number comes from the current log position of kLogCamera7, while the height file is
  // looked up under camera C.
  const int32_t frame = LogImageAt(kLogCamera7, CurrentLogIndexes[kLogCamera7]);
  if (CameraImageFolder[kLogCameraC].empty()) return 0;
  Camera3DWindow& w = *g_camera3d_window_window;
  // A failed read leaves the picture bytes as they were; only the flag changes, and the repaint
  // then shows "NA".
  if (!ReadCamera3DPicture(Camera3DFilePath(CurrentSet, frame), w.picture)) {
    w.notAvailable = true;
    w.update();
    return 1;
  }
  w.notAvailable = false;
  w.drawn = true;
  w.update();
  return 0;
}

}  // namespace kv
