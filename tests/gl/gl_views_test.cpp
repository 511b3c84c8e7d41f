// The OpenGL views drawn for real: the 3D transverse grayscale graph shows
// the grey of known heights, the 360-degree view the colours of its
// panorama. Without an OpenGL context (the offscreen platform) they fail.
// With KORVANE_SHOT_DIR set, the pictures are saved there as well.
#include "graphs/camera3d.h"
#include "graphs/grayscale_graph.h"
#include "graphs/services.h"
#include "graphs/settings.h"
#include "graphs/view360.h"
#include "platform/binary.h"
#include "platform/text.h"
#include "roaddb/timecode.h"
#include "setdata/services.h"
#include "viewer/services.h"
#include "../test_util.h"

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace kv;

namespace {

// The frame a GL window draws, once it has a context; a null picture when
// it never gets a valid one.
QImage Frame(QWidget* w) {
  auto* gl = w ? w->findChild<QOpenGLWidget*>() : nullptr;
  if (!gl) return {};
  QImage frame = gl->grabFramebuffer();
  QOpenGLContext* c = gl->context();
  if (!c || !c->isValid()) return {};
  return frame.convertToFormat(QImage::Format_RGB32);
}

void Keep(const QImage& image, const char* name) {
  if (const char* dir = std::getenv("KORVANE_SHOT_DIR")) image.save(QString(dir) + "/" + name);
}

int Grey(const QImage& f, double fx, double fy) {
  return qGreen(f.pixel(int(fx * (f.width() - 1)), int(fy * (f.height() - 1))));
}

}  // namespace

TEST(OpenGLViews, GrayscaleGraphShowsTheGreyOfKnownHeights) {
  // Columns 0..399 half an inch below the line, 440..839 on it, 880..1279
  // half an inch above it, over all 200 rows.
  ProfileRing& ring = TransverseProfileRing;
  ring.slot = 0;
  for (auto& s : ring.profiles)
    for (int c = 0; c < kRingPoints; ++c) s[size_t(c)] = c < 400 ? -0.6 : (c >= 440 && c < 840 ? 0.0 : (c >= 880 ? 0.6 : 0.25));
  GraphOptions.n3dTransverseGrayscaleGraphWindowRect = {600, 500, 50, 50};
  BuildGrayscaleGrid(kRingProfiles);
  ASSERT_EQ(GrayscaleSurfaceArrays().vertexCount, 1279 * 199 * 6);
  ASSERT_EQ(Create3DRutGraphWindow(kRingPoints, kRingProfiles, kGridColumnSpacing, kGridRowSpacing), 1);
  QWidget* w = GrayscaleWindowHandle();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle().toStdString(), "3D Transverse Profile Grayscale Graph");
  // Straight down on the surface, so that columns stand side by side.
  GrayscaleView.rotateX = 0.0;
  GrayscaleView.panY = 0.0;
  QImage f = Frame(w);
  ASSERT_FALSE(f.isNull()) << "no valid OpenGL context on this platform";
  Keep(f, "grayscale_known_heights.png");
  // The surface spans x -102.4 .. 102.4 at distance 500 around the centre.
  EXPECT_EQ(qRed(f.pixel(f.width() / 2, f.height() / 2)), qBlue(f.pixel(f.width() / 2, f.height() / 2)));
  EXPECT_NEAR(Grey(f, 0.5, 0.5), 128, 3);  // on the line: mid-grey
  // The surface's half width as a part of the frame's width.
  const double half = 0.5 * 102.4 / (500.0 * 0.41421356 * double(f.width()) / f.height());
  EXPECT_NEAR(Grey(f, 0.5 - half * 0.8, 0.5), 0, 3);    // below: black
  EXPECT_NEAR(Grey(f, 0.5 + half * 0.8, 0.5), 255, 3);  // above: white
  EXPECT_NEAR(Grey(f, 0.5 + half * 0.34, 0.5), 191, 4);  // a quarter inch: three quarters
  EXPECT_NEAR(Grey(f, 0.02, 0.5), 64, 2);                // the clear colour around it

  Close3DRutGraphWindow();
  EXPECT_EQ(ProfileViewOpenFlags[kView3DTransverse], 0);
  EXPECT_EQ(GraphOptions.n3dTransverseGrayscaleGraphWindowRect.width, 600);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(OpenGLViews, View360ShowsThePanoramaColours) {
  // A panorama of two colours: the upper half orange, the lower half blue;
  // the sphere is seen from inside near its surface.
  const int32_t w = 400, h = 200;
  std::vector<uint8_t> bgra(size_t(w) * h * 4);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      uint8_t* p = bgra.data() + (size_t(y) * w + size_t(x)) * 4;
      const bool upper = y < h / 2;
      p[0] = upper ? 20 : 200;   // blue
      p[1] = upper ? 120 : 60;   // green
      p[2] = upper ? 240 : 10;   // red
      p[3] = 255;
    }
  MakeTexture360(bgra, w, h, Texture360);
  Texture360.reload = true;
  GraphOptions.n360degreeViewWindowRect = {500, 400, 60, 60};
  ASSERT_EQ(Open360ViewWindow(), 1);
  QWidget* win = View360WindowHandle();
  ASSERT_NE(win, nullptr);
  EXPECT_EQ(win->windowTitle().toStdString(), "Brellis Services Inc. 360 View");
  QImage f = Frame(win);
  ASSERT_FALSE(f.isNull()) << "no valid OpenGL context on this platform";
  Keep(f, "view360_colours.png");
  int orange = 0, blue = 0, other = 0;
  for (int y = 0; y < f.height(); y += 4)
    for (int x = 0; x < f.width(); x += 4) {
      const QRgb p = f.pixel(x, y);
      if (std::abs(qRed(p) - 240) < 8 && std::abs(qGreen(p) - 120) < 8 && std::abs(qBlue(p) - 20) < 8) ++orange;
      else if (std::abs(qRed(p) - 10) < 8 && std::abs(qGreen(p) - 60) < 8 && std::abs(qBlue(p) - 200) < 8) ++blue;
      else ++other;
    }
  const int all = orange + blue + other;
  // Nothing but the panorama's colours (and the few pixels where they meet).
  EXPECT_GT(orange + blue, all * 95 / 100) << orange << " " << blue << " " << other;
  EXPECT_GT(orange + blue, 0);
  // The view starts reset, and a new picture resets it again.
  EXPECT_DOUBLE_EQ(ViewAngles360.tilt, -100.0);
  EXPECT_DOUBLE_EQ(ViewAngles360.z, -5.0);
  Close360ViewForGraph();
  EXPECT_EQ(ProfileViewOpenFlags[kView360], 0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(OpenGLViews, SamplePanoramasAndHeightImages) {
  kvtest::TempDir dir;
  ASSERT_EQ(kvtest::CopySample(dir.path() + "sample"), 0);
  const std::string data = dir.path() + "sample/DATA/";
  auto picture = [&](int32_t image, const char* ending) {
    std::string digits;
    for (char c : TimeCodeOf(image))
      if (c != ':') digits += c;
    return data + "1/" + std::to_string(image / 1800) + "/001" + digits + ending;
  };
  // The grey panorama of the sample, one component a pixel, as grey BGRA.
  Texture360Data grey;
  ASSERT_TRUE(LoadPanoramaTexture(picture(1815, "8.jpg"), grey));
  for (int x : {10, 300, 700})
    for (int y : {20, 250, 400}) {
      const uint8_t* p = grey.pixels.data() + (size_t(y) * grey.W + size_t(x)) * 4;
      EXPECT_EQ(p[0], p[1]);
      EXPECT_EQ(p[1], p[2]);
      EXPECT_EQ(p[3], 255);
    }
  // A colour panorama in the view: sky blue and road grey.
  GraphOptions.n360degreeViewWindowRect = {500, 400, 60, 60};
  Load360ImageTexture(picture(1800, "8.jpg"));
  ASSERT_EQ(Open360ViewWindow(), 1);
  QImage f = Frame(View360WindowHandle());
  ASSERT_FALSE(f.isNull()) << "no valid OpenGL context on this platform";
  Keep(f, "view360.png");
  int sky = 0, all = 0;
  for (int y = 0; y < f.height(); y += 4)
    for (int x = 0; x < f.width(); x += 4, ++all)
      if (qBlue(f.pixel(x, y)) > qRed(f.pixel(x, y)) + 40) ++sky;
  EXPECT_GT(sky, all / 10);
  Close360ViewForGraph();

  // The height image of the first line-scan strip: the ruts lie farther
  // from the camera than the road, so they show brighter.
  const std::string strips = kvtest::ReadFile(data + "1/log_7.001");
  ASSERT_GE(strips.size(), 80u);
  const int32_t frame = le::GetI32(reinterpret_cast<const uint8_t*>(strips.data()), 4);
  CurrentSet = 1;
  CameraImageFolder[kLogCameraC] = data;
  ImageLogTables[kLogCamera7].entries = {ImageLogEntry{frame}};
  ImageLogTables[kLogCamera7].count = 1;
  CurrentLogIndexes[kLogCamera7] = 0;
  ImageWindowOpenFlags.camera3d = 1;
  GraphOptions.n3dCameraWindowRect = {768, 300, 80, 80};
  ASSERT_EQ(Create3DCameraWindow(), 0);
  ASSERT_EQ(ShowSurfaceImage3D(frame, 0, 0), 0);
  const std::vector<uint8_t>* shown = Camera3DPictureShown();
  ASSERT_NE(shown, nullptr);
  EXPECT_GT(int((*shown)[size_t(10) * kCamera3DWidth + 420]), int((*shown)[size_t(10) * kCamera3DWidth + 900]) + 40);
  EXPECT_EQ((*shown)[size_t(400) * kCamera3DWidth + 420], 0);  // below the file's 160 lines
  Keep(Camera3DWindowHandle()->grab().toImage(), "camera3d.png");
  Destroy3DCameraWindow();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
