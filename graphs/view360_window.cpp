// The window of the 360-degree view (Pano360WClass): the panorama as the
// inside of a GLU sphere, turned and zoomed with the mouse, and the small
// info dialog below it.
#include "graphs/grayscale_graph.h"
#include "graphs/services.h"
#include "graphs/settings.h"
#include "graphs/view360.h"
#include "platform/dialog.h"
#include "platform/message_box.h"
#include "shell/hooks.h"
#include "viewer/services.h"
#include "viewer/settings.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QVBoxLayout>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QPointer>
#include <QSurfaceFormat>

#include <GL/gl.h>
#include <GL/glu.h>

#ifndef GL_BGRA
// Headers that stop at OpenGL 1.1 lack this name; the value is the one the standard gives it.
#define GL_BGRA 0x80E1
#endif

namespace kv {

namespace {

const char* const k360Title = "Brellis Services Inc. 360 View";
// A fixed list number: compiling it again replaces the old sphere, so nothing has to be freed
// between pictures.
constexpr int kSphereList = 1;

class View360Gl : public QOpenGLWidget {
 public:
  View360Gl() {
    QSurfaceFormat f;
    // Display lists, the matrix stacks and GLU quadrics are fixed-function OpenGL, which a core
    // profile does not offer. No depth buffer is asked for, as the inside of one sphere is all
    // that is drawn and paintGL clears colour only.
    f.setRenderableType(QSurfaceFormat::OpenGL);
    f.setProfile(QSurfaceFormat::CompatibilityProfile);
    f.setDepthBufferSize(0);
    f.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    setFormat(f);
    // Moves must arrive with no button held too, since mouseMoveEvent restarts the idle timer on
    // each of them.
    setMouseTracking(true);
  }
  bool glReady = false;
  GLuint texture = 0;

 protected:
  void initializeGL() override {
    QOpenGLContext* c = context();
    if (!c || !c->isValid()) return;
    glReady = true;
    OnInitialUpdate();
  }
  // Qt passes the size in logical pixels, while the viewport is set in device pixels: 800 x 600 at
  // a ratio of 1.5 gives 1200 x 900. The aspect ratio is the same in both. The check for sizes
  // under 1 keeps the division by h away from zero.
  void resizeGL(int w, int h) override {
    if (w < 1 || h < 1) return;
    if (glReady) {
      const qreal ratio = devicePixelRatioF();
      glMatrixMode(GL_PROJECTION);
      glLoadIdentity();
      gluPerspective(45.0, double(w) / double(h), 0.01, 100.0);
      glViewport(0, 0, GLsizei(w * ratio), GLsizei(h * ratio));
    }
    Restart360IdleTimer();
  }
  void paintGL() override {
    if (!glReady) return;
    // Load360ImageTexture only sets the flag, because the upload needs the current context that Qt
    // provides here.
    if (Texture360.reload) OnInitialUpdate();
    const ViewAngles360Data& v = ViewAngles360;
    glClear(GL_COLOR_BUFFER_BIT);
    // The sphere list ends in texture matrix mode and multiplies its own scaling into the
    // modelview matrix. Both the mode and the identity must therefore be set again in each frame,
    // or the scaling would pile up.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslated(v.x, v.y, v.z);
    // OpenGL applies the last call to the vertices first: spin, then turn, then tilt, then the
    // shift. Swapping these lines changes what the angles mean.
    glRotated(v.tilt, 1.0, 0.0, 0.0);
    glRotated(v.turn, 0.0, 1.0, 0.0);
    glRotated(v.spin, 0.0, 0.0, 1.0);
    // The widget's own compositing binds textures of its own between frames.
    glBindTexture(GL_TEXTURE_2D, texture);
    glCallList(kSphereList);
  }
  // A repaint is asked for only when Mouse360 reports a change, but the idle timer restarts on
  // every move.
  void mouseMoveEvent(QMouseEvent* e) override {
    const bool left = e->buttons() & Qt::LeftButton, right = e->buttons() & Qt::RightButton;
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    if (Mouse360(ViewAngles360, left, right, shift, int(e->position().x()), int(e->position().y()))) update();
    Restart360IdleTimer();
  }

 private:
  // Runs once from initializeGL and again from paintGL for each reload, both with the context
  // current. Each run puts the view angles back to their defaults, so a new picture starts from
  // the initial view.
  void OnInitialUpdate() {
    Texture360.reload = false;
    ViewAngles360 = ViewAngles360Data{};
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glShadeModel(GL_FLAT);
    const Texture360Data& t = Texture360;
    if (t.W > 0 && t.H > 0) {
      // The proxy target stores no picture. It only tests whether the driver would take this size,
      // and answers with a width and height of 0 if not. The message is a warning; the steps below
      // still run.
      glTexImage2D(GL_PROXY_TEXTURE_2D, 0, GL_RGBA8, t.W, t.H, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
      GLint pw = 0, ph = 0;
      glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &pw);
      glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &ph);
      if (pw != t.W || ph != t.H) ShowMessage(nullptr, "Warning: OpenGL texture capability error. (Texture too big.)", "Error");
    }
    // The texture name is made once, and later pictures replace the image under the same name.
    if (texture == 0) glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // Without pixels no list is compiled here. Until a first picture arrives, glCallList in
    // paintGL names an undefined list, which OpenGL ignores, and the view shows the clear colour.
    if (!t.pixels.empty()) {
      glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.W, t.H, 0, GL_BGRA, GL_UNSIGNED_BYTE, t.pixels.data());
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
      glEnable(GL_TEXTURE_2D);
      InitializeDisplayList();
    }
  }
  // Expects the picture to be loaded, as its sizes are divisors here. It must run again for each
  // picture, because the texture scaling is compiled into the list with those sizes.
  void InitializeDisplayList() {
    const Texture360Data& t = Texture360;
    GLUquadric* q = gluNewQuadric();
    gluQuadricDrawStyle(q, GLU_FILL);
    gluQuadricOrientation(q, GLU_INSIDE);
    gluQuadricTexture(q, GL_TRUE);
    glNewList(kSphereList, GL_COMPILE);
    glMatrixMode(GL_MODELVIEW);
    // This is recorded in the list and runs at each glCallList, after the rotations of paintGL.
    // Turning over both y and z amounts to a half turn about the x axis.
    glScaled(1.0, -1.0, -1.0);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    // GLU gives the sphere texture coordinates from 0 to 1. The scaling shrinks them to the
    // quotients, so with 3000 / 4096 the horizontal coordinate ends near 0.73 and the rest of the
    // texture is never shown.
    glScaled(double(t.w) / double(t.W), double(t.h) / double(t.H), 1.0);
    gluSphere(q, 5.0, 64, 64);
    glEndList();
    // The list holds the finished vertices, so the quadric is no longer needed.
    gluDeleteQuadric(q);
  }
};

// The window: a frame holding the OpenGL view, which is left out where
// the window system gives no OpenGL (the window then stays blank).
class View360Window : public QWidget {
 public:
  View360Window() {
    setObjectName("Pano360WClass");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (OpenGLWindowsAvailable()) {
      gl = new View360Gl();
      layout->addWidget(gl);
    }
  }
  // Null where OpenGL is not available, so each use checks it. The layout makes the view a child
  // of the window, which deletes it.
  View360Gl* gl = nullptr;
  // Set by Open360ViewWindow after the dialog is created, and cleared when the dialog is closed or
  // torn down, so PlaceInfo never moves a destroyed one.
  Dialog* info = nullptr;
  void Redraw() {
    if (gl) gl->update();
  }
  // Puts the dialog's top left corner at the window's bottom left: a window at top 100 with height
  // 400 puts it at 500. Resize and move events both come here, so the dialog follows the window.
  void PlaceInfo() {
    if (!info) return;
    const Rect w = WindowRectOf(this);
    info->Move(w.left, w.top + w.height);
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    PlaceInfo();
  }
  void moveEvent(QMoveEvent* e) override {
    QWidget::moveEvent(e);
    PlaceInfo();
  }
  // Hands on the moves that reach the frame itself. The layout has no margins, so positions in the
  // window and in the view agree.
  void mouseMoveEvent(QMouseEvent* e) override {
    if (gl) QCoreApplication::sendEvent(gl, e);
  }
  // Closing by the user only hides the window. The event is ignored so that the widget and its
  // texture stay for the next Show360ViewWindow; Close360ViewForGraph does the real teardown.
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    Close360ViewWindow();
  }
};

// A QPointer turns null by itself if the window is deleted elsewhere.
QPointer<View360Window> g_window;

const DialogTemplate& DisplayVideoTC8Template() {
  static const DialogTemplate t = [] {
    DialogTemplate d;
    d.name = "DisplayVideoTC8";
    d.caption = "360 View";
    d.width = 200;
    d.height = 30;
    d.controls.push_back({Ctl::Static, kView360InfoImage, "", 6, 4, 188, 9});
    d.controls.push_back({Ctl::Static, kView360InfoFile, "", 6, 16, 188, 9});
    return d;
  }();
  return t;
}

bool DisplayVideoTC8DlgProc(Dialog& dlg, DlgMsg msg, int, int) {
  if (msg == DlgMsg::Init) {
    // Moves the dialog directly, not through PlaceInfo, because info is assigned only once
    // CreateModelessDialog has returned.
    if (g_window) {
      const Rect w = WindowRectOf(g_window.data());
      dlg.Move(w.left, w.top + w.height);
    }
    return true;
  }
  if (msg == DlgMsg::Close) {
    // The window forgets the dialog before it is destroyed, so a later move or resize finds null.
    if (g_window && g_window->info == &dlg) g_window->info = nullptr;
    DestroyDialog(&dlg);
    return true;
  }
  return false;
}

void BlankPanelIndicator() {
  CameraShown[7] = 0;
  if (DigitizePanelHandle) DigitizePanelHandle->SetText(1966, " ");
}

}  // namespace

const DialogTemplate& View360InfoTemplate() { return DisplayVideoTC8Template(); }
Dialog* View360InfoDialog() { return g_window ? g_window->info : nullptr; }
WindowHandle View360WindowHandle() { return g_window.data(); }

int Open360ViewWindow() {
  SavedRect& r = GraphOptions.n360degreeViewWindowRect;
  const Rect screen = ScreenRect();
  // A saved position that would put the right or bottom edge off the screen goes back to 100. With
  // a screen 1920 wide and a window of 800, x = 1120 stays and 1121 becomes 100. As r is a
  // reference, the correction also lands in the saved options.
  if (r.x > screen.width - r.width) r.x = 100;
  if (r.y > screen.height - r.height) r.y = 100;
  auto* w = new View360Window();
  w->setWindowTitle(k360Title);
  SetWindowRect(w, {r.x, r.y, r.width, r.height});
  // Must come before the dialog is created, whose Init message looks up g_window to find its
  // place.
  g_window = w;
  w->show();
  ProfileViewOpenFlags[kView360] = 1;
  w->info = CreateModelessDialog(w, DisplayVideoTC8Template(), DisplayVideoTC8DlgProc);
  return 1;
}

int Load360ImageTexture(const std::string& path) {
  // A file that cannot be decoded leaves the previous picture.
  LoadPanoramaTexture(path, Texture360);
  // Set even when decoding failed: the old picture is then uploaded again and the view angles are
  // reset. With no window open the flag just waits.
  Texture360.reload = true;
  if (g_window) g_window->Redraw();
  Restart360IdleTimer();
  return 0;
}

int Texture360Loaded() { return Texture360.pixels.empty() ? 0 : 1; }

int Auto360Rotate() {
  AutoRotateStep(ViewAngles360);
  if (g_window) g_window->Redraw();
  return 0;
}

// Hides the window and its dialog but keeps both. ProfileViewOpenFlags stays set, unlike in
// Close360ViewForGraph.
int Close360ViewWindow() {
  BlankPanelIndicator();
  if (!g_window) return 0;
  g_window->hide();
  if (g_window->info) g_window->info->Show(false);
  return 0;
}

int Close360ViewForGraph() {
  if (g_window) {
    View360Window* w = g_window;
    // Cleared first, so that code reached during the teardown finds no window.
    g_window = nullptr;
    const Rect o = WindowRectOf(w);
    // The size comes first and the position second here, the reverse of the rectangle given to
    // SetWindowRect.
    GraphOptions.n360degreeViewWindowRect = {o.width, o.height, o.left, o.top};
    if (w->info) DestroyDialog(w->info);
    w->info = nullptr;
    w->hide();
    // Deletion waits for the event loop, so this may be called from within one of the window's own
    // events.
    w->deleteLater();
  }
  ProfileViewOpenFlags[kView360] = 0;
  BlankPanelIndicator();
  return 0;
}

int View360Shown() { return g_window && g_window->isVisible() ? 1 : 0; }

int Show360ViewWindow() {
  // Open360ViewWindow returns 1 for success, while this function returns 0 for it.
  if (!g_window) return Open360ViewWindow() == 1 ? 0 : 1;
  g_window->show();
  if (g_window->info) g_window->info->Show(true);
  return 0;
}

}  // namespace kv
