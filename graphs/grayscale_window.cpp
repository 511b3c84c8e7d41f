// The window of the 3D transverse grayscale graph (3DINOGraphWClass): the
// ring of profiles loaded for the image on show, drawn with OpenGL 1.1 and
// GLU from vertex arrays rebuilt at each scroll.
#include "graphs/grayscale_graph.h"
#include "graphs/services.h"
#include "graphs/settings.h"
#include "sensors/transverse_profile.h"
#include "graphs/view360.h"
#include "platform/common_dialogs.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "roaddb/timecode.h"
#include "setdata/services.h"
#include "shell/error_log.h"
#include "shell/hooks.h"
#include "shell/status_window.h"
#include "viewer/location_status.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QPainter>
#include <QPointer>
#include <QSurfaceFormat>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QGuiApplication>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>

namespace kv {


// The answer is worked out at the first call and kept for the life of the process, so the probe
// context is made at most once. The first call needs the application object to exist already, as
// both the platform name and the probe depend on it.
bool OpenGLWindowsAvailable() {
  static const bool available = [] {
    // The offscreen and minimal platforms draw no OpenGL windows, whatever
    // contexts they may make.
    const QString platform = QGuiApplication::platformName();
    if (platform == "offscreen" || platform == "minimal") return false;
    QOpenGLContext probe;
    return probe.create();
  }();
  return available;
}

namespace {

const char* const kGrayscaleTitle = "3D Transverse Profile Grayscale Graph";

// The defaults are the ring's own size and spacing, so BuildGrayscaleGrid can run before a window
// has ever been made, as it does in ScrollTransverseProfileRing. Create3DRutGraphWindow replaces
// them.
struct GridShape {
  int columns = kRingPoints, rows = kRingProfiles;
  double dx = kGridColumnSpacing, dy = kGridRowSpacing;
};
GridShape g_shape;
// Rebuilt on the CPU by BuildGrayscaleGrid and read by paintGL. It belongs to no window, so it
// outlives each view.
SurfaceArrays g_arrays;

class GrayscaleGl : public QOpenGLWidget {
 public:
  GrayscaleGl() {
    QSurfaceFormat f;
    f.setRenderableType(QSurfaceFormat::OpenGL);
    f.setProfile(QSurfaceFormat::CompatibilityProfile);
    f.setDepthBufferSize(16);
    f.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    setFormat(f);
    setFocusPolicy(Qt::StrongFocus);
  }
  // A texture name can be deleted only while its context is current, and a destructor may run when
  // it is not. A view that never uploaded a picture has nothing to free.
  ~GrayscaleGl() override {
    if (texture != 0 && context()) {
      makeCurrent();
      glDeleteTextures(1, &texture);
      doneCurrent();
    }
  }
  bool glReady = false;
  GLuint texture = 0;
  // The picture waits here between ChooseTexture, which runs from a key press, and the next
  // paintGL, where the context is current for the upload.
  QImage pendingTexture;
  // In device pixels, kept because RestoreSceneState has to set the viewport again in each frame.
  std::array<GLsizei, 2> viewport{1, 1};

 protected:
  // glReady stays false when there is no valid context, and the resize, paint and key handlers
  // then make no OpenGL calls.
  void initializeGL() override {
    QOpenGLContext* c = context();
    if (!c || !c->isValid()) {
      ShowMessage(nullptr, "wglCreateContext() failed", "Error");
      return;
    }
    // The view starts afresh with each new context. This must come before SetLight, which takes
    // its colour from the view state.
    GrayscaleView = GrayscaleViewState{};
    glDisable(GL_LIGHTING);
    SetLight();
    glEnable(GL_LIGHT0);
    glEnable(GL_TEXTURE_2D);
    // These two apply to texture 0, the one bound until a picture is chosen; UploadTexture sets
    // them again for its own texture.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glClearColor(0.25f, 0.25f, 0.25f, 0.0f);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glShadeModel(GL_SMOOTH);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glReady = true;
  }
  void resizeGL(int w, int h) override {
    if (!glReady) return;
    // A height of 0 would divide by zero in the aspect ratio below.
    h = std::max(h, 1);
    const qreal ratio = devicePixelRatioF();
    // Qt passes logical sizes while glViewport wants device pixels: at a ratio of 1.5, 800 by 600
    // becomes 1200 by 900.
    viewport = {GLsizei(w * ratio), GLsizei(h * ratio)};
    glViewport(0, 0, viewport[0], viewport[1]);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, double(w) / double(h), 0.1, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  }
  // The scene comes first and the painter last: the text must lie over the surface, and the
  // painter disturbs state that the scene needs, which RestoreSceneState repairs at the start of
  // the next frame.
  void paintGL() override {
    if (!glReady) return;
    RestoreSceneState();
    if (!pendingTexture.isNull()) UploadTexture();
    DrawGrayscaleScene(g_arrays, texture);
    // The location line of the selected record, white on the scene.
    FormatCurrentLocationStatus(SelectionEndRecord);
    QPainter p(this);
    p.setPen(Qt::white);
    p.drawText(GrayscaleTitleX(width()), 5 + p.fontMetrics().ascent(), QString::fromStdString(CurrentStatusLine));
  }
  void mousePressEvent(QMouseEvent* e) override {
    // The drag is measured from the last position, so it is set before the first move; otherwise
    // the view would jump by the distance from the previous drag.
    GrayscaleView.lastX = int(e->position().x());
    GrayscaleView.lastY = int(e->position().y());
    if (e->button() == Qt::LeftButton) GrayscaleView.turning = true;
    if (e->button() == Qt::RightButton) GrayscaleView.moving = true;
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) GrayscaleView.turning = false;
    if (e->button() == Qt::RightButton) GrayscaleView.moving = false;
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    GrayscaleMouseMove(GrayscaleView, int(e->position().x()), int(e->position().y()));
    update();
  }
  void wheelEvent(QWheelEvent* e) override {
    // A small turn of the wheel may come to 0 steps, and then nothing is reloaded. Otherwise the
    // scroll loads profiles, rebuilds the arrays and asks for the repaint.
    const int steps = GrayscaleWheelSteps(RecordProfileRange.last - RecordProfileRange.first, e->angleDelta().y());
    if (steps != 0) ScrollTransverseProfileRing(steps);
  }
  void keyPressEvent(QKeyEvent* e) override {
    GrayscaleViewState& v = GrayscaleView;
    switch (e->key()) {
      case Qt::Key_Escape: Close3DRutGraphWindow(); return;
      case Qt::Key_Left: GrayscaleKeyPress(v, GrayscaleKey::Left); return;
      case Qt::Key_Right: GrayscaleKeyPress(v, GrayscaleKey::Right); return;
      case Qt::Key_Up: GrayscaleKeyPress(v, GrayscaleKey::Up); return;
      case Qt::Key_Down: GrayscaleKeyPress(v, GrayscaleKey::Down); return;
      case Qt::Key_L:
        GrayscaleKeyPress(v, GrayscaleKey::L);
        if (glReady) {
          // Key events arrive without a current context, so it has to be made current around
          // direct OpenGL calls.
          makeCurrent();
          if (v.lighting) glEnable(GL_LIGHTING);
          else glDisable(GL_LIGHTING);
          doneCurrent();
        }
        return;
      case Qt::Key_O: ChooseTexture(); return;
      default: break;
    }
    // The key codes of the digits are consecutive, so Key_4 - Key_0 gives 4. The light colour is
    // sent again afterwards because OpenGL keeps its own copy.
    if (e->key() >= Qt::Key_1 && e->key() <= Qt::Key_6) {
      GrayscaleKeyPress(v, GrayscaleKey::Digit, e->key() - Qt::Key_0);
      if (glReady) {
        makeCurrent();
        SetLight();
        doneCurrent();
      }
    }
  }

 private:
  // The title's painter leaves its own state behind (its shaders, buffers
  // and switches): the fixed-function scene takes its own back each frame.
  void RestoreSceneState() {
    QOpenGLFunctions* f = context()->functions();
    f->glUseProgram(0);
    // With a buffer still bound, the pointers that DrawSurfaceArrays passes would be taken as
    // offsets into that buffer instead of addresses in memory.
    f->glBindBuffer(GL_ARRAY_BUFFER, 0);
    f->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // Attribute arrays left enabled would be read by glDrawArrays as well, from pointers set by
    // the painter.
    for (GLuint i = 0; i < 8; ++i) f->glDisableVertexAttribArray(i);
    f->glActiveTexture(GL_TEXTURE0);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);
    if (GrayscaleView.lighting) glEnable(GL_LIGHTING);
    else glDisable(GL_LIGHTING);
    glViewport(0, 0, viewport[0], viewport[1]);
  }
  // Needs a current context. The fourth position value of 1 makes the light a point in space
  // rather than a direction, and ambient and diffuse share the one colour of the view state.
  static void SetLight() {
    const GLfloat position[4] = {-100.0f, 0.0f, 10.0f, 1.0f};
    const GLfloat direction[3] = {0.0f, 0.0f, 0.0f};
    const auto& l = GrayscaleView.light;
    const GLfloat colour[4] = {GLfloat(l[0]), GLfloat(l[1]), GLfloat(l[2]), 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, direction);
    glLightfv(GL_LIGHT0, GL_AMBIENT, colour);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, colour);
  }
  // A cancelled dialog or an unreadable picture leaves the present texture in use.
  void ChooseTexture() {
    FileDialogRequest r;
    r.title = "Open";
    r.filterName = "Image files (*.bmp)";
    r.filterPattern = "*.bmp";
    r.moreFilters = {{"All files", "*.*"}};
    r.defaultExtension = "bmp";
    r.mustExist = true;
    const auto answer = RunFileDialog(this, r);
    if (!answer) return;
    QImage picture(QString::fromStdString(answer->path));
    if (picture.isNull()) return;
    // Three bytes per pixel in the order red, green, blue, which is the layout UploadTexture
    // declares to glTexImage2D.
    pendingTexture = picture.convertToFormat(QImage::Format_RGB888);
    update();
  }
  void UploadTexture() {
    // One texture name serves the view for its whole life; a later picture replaces the image
    // under the same name.
    if (texture == 0) glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, pendingTexture.bytesPerLine() / 3);
    // Filters belong to the bound texture. The default minifying filter expects mipmaps, and with
    // level 0 alone uploaded the texture would count as incomplete and not be drawn.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, pendingTexture.width(), pendingTexture.height(), 0, GL_RGB,
                 GL_UNSIGNED_BYTE, pendingTexture.constBits());
    // The row length is state of the whole context; 0 makes later uploads use their own width
    // again.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Modulating multiplies the texture by the vertex colour, so the shades of the profile still
    // show through the picture: 0.5 times 0.8 gives 0.4.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // Emptied so that paintGL does not upload the same picture in every frame.
    pendingTexture = QImage();
  }
};

// The window: a frame holding the OpenGL view, which is left out where
// the window system gives no OpenGL (the window then stays blank).
class GrayscaleWindow : public QWidget {
 public:
  GrayscaleWindow() {
    setObjectName("3DINOGraphWClass");
    auto* layout = new QVBoxLayout(this);
    // Without margins the view's corner is the frame's corner, so mouse events can be forwarded
    // with their positions unchanged.
    layout->setContentsMargins(0, 0, 0, 0);
    if (OpenGLWindowsAvailable()) {
      gl = new GrayscaleGl();
      layout->addWidget(gl);
      // Activating the frame gives the keyboard focus to the view, which handles the keys.
      setFocusProxy(gl);
    }
  }
  GrayscaleGl* gl = nullptr;
  void Redraw() {
    if (gl) gl->update();
  }

 protected:
  void closeEvent(QCloseEvent* e) override {
    // The event is refused so that Qt does not close the window by itself; Close3DRutGraphWindow
    // saves the rectangle, clears the open flag and disposes of the window.
    e->ignore();
    Close3DRutGraphWindow();
  }
  // What reaches the frame itself goes to the view.
  void keyPressEvent(QKeyEvent* e) override {
    if (gl) QCoreApplication::sendEvent(gl, e);
    else if (e->key() == Qt::Key_Escape) Close3DRutGraphWindow();
  }
  void wheelEvent(QWheelEvent* e) override { Forward(e); }
  void mousePressEvent(QMouseEvent* e) override { Forward(e); }
  void mouseReleaseEvent(QMouseEvent* e) override { Forward(e); }
  void mouseMoveEvent(QMouseEvent* e) override { Forward(e); }

 private:
  void Forward(QEvent* e) {
    if (gl) QCoreApplication::sendEvent(gl, e);
  }
};

// Turns null by itself if the window is destroyed by another path, so a test of this pointer is
// enough before use.
QPointer<GrayscaleWindow> g_grayscale_window_window;

// The size goes in before the position, whereas Create3DRutGraphWindow hands position before size
// to SetWindowRect; a mix-up would still compile.
void GrayscaleWindowStoreRect(QWidget* w, SavedRect& r) {
  const Rect o = WindowRectOf(w);
  r = {o.width, o.height, o.left, o.top};
}

// Positions outside the index give image 0. Load3DRutGraph relies on this when it asks for first +
// count, which may lie one past the end: with 100 entries, position 100 gives 0.
int32_t IndexImage(int32_t k) {
  if (k < 0 || k >= InoImageIndexCount || k >= int32_t(InoImageIndex.size())) return 0;
  return InoImageIndex[size_t(k)];
}

}  // namespace

// Needs a current context. OpenGL applies the last matrix call first, so a vertex is turned about
// z, then y, then x, and moved last; panning and distance therefore stay along the screen's axes
// however the surface is turned.
void DrawGrayscaleScene(const SurfaceArrays& arrays, unsigned texture) {
  const GrayscaleViewState& v = GrayscaleView;
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslated(-v.panX, -v.panY, -v.distance);
  glRotated(v.rotateX, 1.0, 0.0, 0.0);
  glRotated(v.rotateY, 0.0, 1.0, 0.0);
  glRotated(v.rotateZ, 0.0, 0.0, 1.0);
  glBindTexture(GL_TEXTURE_2D, texture);
  DrawSurfaceArrays(arrays);
}

// Each array must hold values for vertexCount vertices, as OpenGL reads them straight from memory
// during glDrawArrays: 6 vertices, two triangles, take 18 floats from positions and 12 from
// texcoords. The client states are switched off again so that later drawing does not read these
// arrays.
void DrawSurfaceArrays(const SurfaceArrays& arrays) {
  if (arrays.vertexCount <= 0) return;
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, arrays.positions.data());
  glNormalPointer(GL_FLOAT, 0, arrays.normals.data());
  glColorPointer(3, GL_FLOAT, 0, arrays.colours.data());
  glTexCoordPointer(2, GL_FLOAT, 0, arrays.texcoords.data());
  glDrawArrays(GL_TRIANGLES, 0, arrays.vertexCount);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
}

const SurfaceArrays& GrayscaleSurfaceArrays() { return g_arrays; }
WindowHandle GrayscaleWindowHandle() { return g_grayscale_window_window.data(); }

int ClearRutGraphLines(int count) {
  ClearRingSlots(TransverseProfileRing, count);
  return 0;
}

// Each profile is loaded into TransverseDisplayProfile and copied from there into the ring. Slots
// are counted from 0 in each call, whatever first is. The first failure ends the loop, so the
// result may be below count, with the profiles before it kept.
int Load3DRutGraph(int32_t set, int32_t first, int32_t count) {
  ProfileRing& ring = TransverseProfileRing;
  const bool metric = GraphOptions.transverseProfileGraphOptionsMetric != 0;
  int loaded = 0;
  const std::string from = TimeCodeOf(IndexImage(first)), to = TimeCodeOf(IndexImage(first + count));
  for (int32_t j = first; j < first + count; ++j) {
    ShowProgress(Format("Loading 3D Graph. Set %d. From %s to %s", set, from.c_str(), to.c_str()));
    if (LoadInoTransverseProfile(set, -1, j, 1) != 0) {
      AppendErrorLog(Format("ERROR. Can't find rutting data for %s set %d", TimeCodeOf(IndexImage(j)).c_str(),
                            CurrentSet));
      break;
    }
    auto& slot = ring.profiles[size_t(RingSlotOf(ring, loaded))];
    for (int c = 0; c < kRingPoints; ++c) {
      const double v = TransverseDisplayProfile[size_t(c)];
      // Metric values are divided back to inches, so both settings give the ring the same scale:
      // 50.8 becomes 2.0 - 1.0 = 1.0, as does a plain 2.0.
      slot[size_t(c)] = metric ? v / 25.4 - 1.0 : v - 1.0;
    }
    ++loaded;
  }
  CloseProgress();
  return loaded;
}

// The result is 0 in every case; callers learn the outcome from RecordProfileRange. The index is
// loaded here only if it is empty, so after a change of set it must be reloaded first, as
// Refresh3DRutGraph does.
int LoadRecordProfileRange(int32_t record) {
  ProfileRange& range = RecordProfileRange;
  if (range.record == record) return 0;
  if (record < 0 || record >= RoadSectionCount) return 0;
  const RoadSectionRecord& rec = RoadSectionTable[size_t(record)];
  if (InoImageIndexCount <= 0) LoadInoImageIndex(rec.Set, 1);
  if (InoImageIndexCount <= 0) return 0;
  range.first = range.last = 0;
  const int32_t first = FindInoRecordForImage(rec.StartImage);
  const int32_t last = FindInoRecordForImage(rec.EndImage);
  if (first == -1 || last == -1) return 0;
  range.nextLast = -1;
  // The record that follows is found by its images, not by its place in the table: same set, and
  // starting at the image where this one ends. nextLast stays -1 if there is none.
  for (int32_t r = 0; r < RoadSectionCount; ++r) {
    const RoadSectionRecord& next = RoadSectionTable[size_t(r)];
    if (next.Set == rec.Set && next.StartImage == rec.EndImage) {
      range.nextLast = FindInoRecordForImage(next.EndImage);
      break;
    }
  }
  range.first = first;
  // Keeps the range from running backwards, since wheelEvent uses last - first as its length.
  range.last = last < first ? first : last;
  range.record = record;
  return 0;
}

// Goes from ring to grid to vertex arrays without touching OpenGL, so it needs no context; the
// caller has to ask for the repaint.
int BuildGrayscaleGrid(int count) {
  BuildGrid(TransverseProfileRing, count, GrayscaleGrid);
  BuildSurfaceArrays(GrayscaleGrid, g_shape.columns, g_shape.rows, g_shape.dx, g_shape.dy, g_arrays);
  return 0;
}

// The grid is built before the window is made, so the first frame already has the new surface. A
// missing window is opened here, which makes this the way the graph appears as well as moves.
int ScrollTransverseProfileRing(int n) {
  const int32_t set = SelectionEndRecord >= 0 && SelectionEndRecord < RoadSectionCount
                          ? RoadSectionTable[size_t(SelectionEndRecord)].Set
                          : CurrentSet;
  ScrollProfileRing(TransverseProfileRing, RecordProfileRange, n,
                    [set](ProfileRing&, int32_t first, int32_t count) { return Load3DRutGraph(set, first, count); });
  BuildGrayscaleGrid(kRingProfiles);
  if (ProfileViewOpenFlags[kView3DTransverse] != 1 || !g_grayscale_window_window)
    Create3DRutGraphWindow(kRingPoints, kRingProfiles, kGridColumnSpacing, kGridRowSpacing);
  if (g_grayscale_window_window) g_grayscale_window_window->Redraw();
  return 0;
}

// A new shape reaches the arrays only at the next BuildGrayscaleGrid. The window has no parent and
// lives until Close3DRutGraphWindow disposes of it.
int Create3DRutGraphWindow(int columns, int rows, double dx, double dy) {
  g_shape = {columns, rows, dx, dy};
  auto* w = new GrayscaleWindow();
  w->setWindowTitle(kGrayscaleTitle);
  const SavedRect& r = GraphOptions.n3dTransverseGrayscaleGraphWindowRect;
  SetWindowRect(w, {r.x, r.y, r.width, r.height});
  g_grayscale_window_window = w;
  w->show();
  ProfileViewOpenFlags[kView3DTransverse] = 1;
  if (!w->gl) ShowMessage(nullptr, "wglCreateContext() failed", "Error");
  return 1;
}

int Close3DRutGraphWindow() {
  ProfileViewOpenFlags[kView3DTransverse] = 0;
  if (!g_grayscale_window_window) return 0;
  GrayscaleWindow* w = g_grayscale_window_window;
  // Cleared first, so that a call arriving while the window is being closed finds no window and
  // returns.
  g_grayscale_window_window = nullptr;
  // Brought back from maximised or minimised so that the rectangle stored is the normal one.
  w->showNormal();
  GrayscaleWindowStoreRect(w, GraphOptions.n3dTransverseGrayscaleGraphWindowRect);
  w->hide();
  // Closing is reached from the window's own event handlers, so deleting it at once would destroy
  // an object whose method is still running.
  w->deleteLater();
  return 0;
}

int KeepGrayscaleGraphRect() {
  if (g_grayscale_window_window) GrayscaleWindowStoreRect(g_grayscale_window_window.data(), GraphOptions.n3dTransverseGrayscaleGraphWindowRect);
  return 0;
}

int CloseGrayscaleGraphForView360() { return Close3DRutGraphWindow(); }

// The 360 view is closed first. With no valid record the set is 0 and nothing is loaded. Otherwise
// the record's set, the image index, the profile range and the ring are brought up to date in that
// order, each step using the one before, and the scroll at the end redraws.
int Refresh3DRutGraph() {
  if (ProfileViewOpenFlags[kView360] == 1) Close360ViewForGraph();
  const bool haveRecord = SelectionEndRecord >= 0 && SelectionEndRecord < RoadSectionCount;
  const int32_t set = haveRecord ? RoadSectionTable[size_t(SelectionEndRecord)].Set : 0;
  if (set > 0) {
    bool ok = true;
    if (set != CurrentSet) {
      QuietSetLoad = 1;
      ok = SelectSet(set, 0) == 0;
    }
    if (ok) {
      LoadInoImageIndex(CurrentSet, 0);
      // A copy, because LoadRecordProfileRange overwrites the global that it is compared with.
      const ProfileRange old = RecordProfileRange;
      LoadRecordProfileRange(SelectionEndRecord);
      const bool changed = old.first != RecordProfileRange.first && old.last != RecordProfileRange.last;
      const RingRefreshStep step = RingRefreshFor(FindInoRecordForImage(CurrentImage), TransverseProfileRing.first, changed);
      TransverseProfileRing.first = step.first;
      ScrollTransverseProfileRing(step.n);
    }
  }
  // Reset on every path, including a failed SelectSet, so that later set loads are not kept quiet.
  QuietSetLoad = 0;
  return 0;
}

int Spin3DTransverseGraph() { return 0; }

}  // namespace kv
