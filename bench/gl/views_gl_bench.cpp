// The OpenGL views, under Xvfb (run: xvfb-run -a build/bench/korvane_gl_bench):
// - a frame of the 3D transverse grayscale graph (200 profiles, half a
//   million lit triangles from the vertex arrays) beside a bare glDrawArrays
//   of the same lit triangles in the same run: "per_draw", expected at most
//   1.5;
// - loading a 5400 x 2700 panorama into the 360-degree view's texture
//   beside decoding its JPEG: "per_decode", expected at most 1.5.
#include "app/hooks.h"
#include "graphs/grayscale_graph.h"
#include "graphs/view360.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QSurfaceFormat>

#include <GL/gl.h>
#include <GL/glu.h>
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kv;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Make must return true before any GL call, and it leaves the context current with the framebuffer
// bound. Members are destroyed in reverse order, so the framebuffer goes while its context still
// exists, and the context before its surface; keep the declaration order.
struct GlTarget {
  QOffscreenSurface surface;
  QOpenGLContext context;
  std::unique_ptr<QOpenGLFramebufferObject> fbo;
  bool Make(int w, int h) {
    QSurfaceFormat f;
    // The matrix stack, the fixed lights and the client-side arrays used below do not exist in a
    // core profile.
    f.setProfile(QSurfaceFormat::CompatibilityProfile);
    f.setDepthBufferSize(16);
    context.setFormat(f);
    if (!context.create()) return false;
    // The surface takes the format the context really got, which may differ from the one
    // requested, so that makeCurrent finds the two compatible.
    surface.setFormat(context.format());
    surface.create();
    if (!context.makeCurrent(&surface)) return false;
    // A framebuffer object has no depth buffer unless asked for one, and without it the depth test
    // enabled below would have no effect.
    fbo = std::make_unique<QOpenGLFramebufferObject>(w, h, QOpenGLFramebufferObject::Depth);
    fbo->bind();
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, double(w) / h, 0.1, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glShadeModel(GL_SMOOTH);
    glClearColor(0.25f, 0.25f, 0.25f, 0.0f);
    // Lit, as the graph with key L.
    const GLfloat position[4] = {-100.0f, 0.0f, 10.0f, 1.0f};
    const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // GL transforms the position by the modelview matrix in force at this call, still the identity
    // in a new context, so the light stays fixed relative to the eye. The fourth component of 1
    // makes it a point light, not a directional one.
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightfv(GL_LIGHT0, GL_AMBIENT, white);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    return true;
  }
};

// Fills the ring with the same values on each call, so the frame and rebuild benchmarks work on
// equal geometry.
void FillRing() {
  ProfileRing& ring = TransverseProfileRing;
  ring.slot = 0;
  for (int p = 0; p < kRingProfiles; ++p)
    for (int c = 0; c < kRingPoints; ++c) {
      // Every 640 points hold one parabolic dip, 0.3 deep at its middle, with a small ripple on
      // top. Point 320 gives u = 0 and -0.3, point 380 gives u = 0.5 and -0.225, and point 200
      // gives u = -1, already outside the dip.
      const double u = (c % 640 - 320) / 120.0;
      ring.profiles[size_t(p)][size_t(c)] = (std::fabs(u) < 1.0 ? -0.3 * (1.0 - u * u) : 0.0) + 0.02 * std::sin(p * 0.3 + c);
    }
}

// The grid and the arrays are built once before the loop, so the timed spans hold drawing only.
void BM_GrayscaleFrame(benchmark::State& state) {
  GlTarget gl;
  if (!gl.Make(800, 600)) {
    state.SkipWithError("no OpenGL context (run under Xvfb)");
    return;
  }
  FillRing();
  GrayscaleGridData grid;
  BuildGrid(TransverseProfileRing, kRingProfiles, grid);
  SurfaceArrays arrays;
  BuildSurfaceArrays(grid, kRingPoints, kRingProfiles, kGridColumnSpacing, kGridRowSpacing, arrays);
  GrayscaleView = GrayscaleViewState{};
  double frame = 0.0, bare = 0.0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    DrawGrayscaleScene(arrays, 0);
    // GL may merely queue commands; waiting here keeps the scene's cost from spilling into the
    // span of the bare draw.
    glFinish();
    auto t1 = Clock::now();
    // The same lit triangles, nothing but the draw.
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // Stride 0 means tightly packed values. GL keeps only the pointers and reads the memory at the
    // draw, so the arrays must not be resized in between.
    glVertexPointer(3, GL_FLOAT, 0, arrays.positions.data());
    glNormalPointer(GL_FLOAT, 0, arrays.normals.data());
    glColorPointer(3, GL_FLOAT, 0, arrays.colours.data());
    glTexCoordPointer(2, GL_FLOAT, 0, arrays.texcoords.data());
    // This draw sets no matrix or light of its own and runs under the state in force after the
    // scene, so it has to follow it.
    glDrawArrays(GL_TRIANGLES, 0, arrays.vertexCount);
    glFinish();
    auto t2 = Clock::now();
    frame += Seconds(t0, t1);
    bare += Seconds(t1, t2);
    // Only the scene counts as the reported time; the bare draw enters the ratio alone.
    state.SetIterationTime(Seconds(t0, t1));
  }
  state.counters["triangles"] = arrays.vertexCount / 3;
  state.counters["per_draw"] = bare > 0 ? frame / bare : 0.0;
}
BENCHMARK(BM_GrayscaleFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A scroll of the ring rebuilds the grid and the arrays.
void BM_GrayscaleRebuild(benchmark::State& state) {
  FillRing();
  GrayscaleGridData grid;
  SurfaceArrays arrays;
  for (auto _ : state) {
    BuildGrid(TransverseProfileRing, kRingProfiles, grid);
    BuildSurfaceArrays(grid, kRingPoints, kRingProfiles, kGridColumnSpacing, kGridRowSpacing, arrays);
    benchmark::DoNotOptimize(arrays.positions.data());
  }
}
BENCHMARK(BM_GrayscaleRebuild)->Unit(benchmark::kMillisecond);

// Writes the test picture to the temporary folder and returns its path; the caller removes the
// file.
std::string MakePanorama() {
  const std::string path = (std::filesystem::temp_directory_path() / "kvbench-panorama.jpg").string();
  const int w = 5400, h = 2700;
  std::vector<unsigned char> px(size_t(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned char* p = px.data() + (size_t(y) * w + size_t(x)) * 3;
      p[0] = (unsigned char)(x * 255 / w);
      p[1] = (unsigned char)(y * 255 / h);
      // The low byte of x ^ y adds fine detail that the two smooth ramps lack: x = 300, y = 5
      // gives 297, stored as 41.
      p[2] = (unsigned char)((x ^ y) & 255);
    }
  tjhandle tj = tjInitCompress();
  // A null pointer with size 0 lets TurboJPEG allocate the output itself, which is why tjFree has
  // to release it.
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  if (tjCompress2(tj, px.data(), w, w * 3, h, TJPF_RGB, &jpeg, &size, TJSAMP_420, 85, 0) != 0) std::abort();
  // The temporary stream closes at the end of this statement, so the file is complete before its
  // path is returned.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(jpeg), std::streamsize(size));
  tjFree(jpeg);
  tjDestroy(tj);
  return path;
}

void BM_PanoramaLoad(benchmark::State& state) {
  const std::string path = MakePanorama();
  Texture360Data texture;
  // Kept outside the loop so that only the first decode pays for allocating the pixels.
  std::vector<unsigned char> rgb;
  double load = 0.0, decode = 0.0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    if (!LoadPanoramaTexture(path, texture)) std::abort();
    auto t1 = Clock::now();
    // The JPEG alone: read the file and decode it.
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    tjhandle tj = tjInitDecompress();
    int w = 0, h = 0, sub = 0, space = 0;
    // The header gives the dimensions needed to size the buffer before the decode, which writes
    // rows of w * 3 bytes without padding.
    tjDecompressHeader3(tj, bytes.data(), bytes.size(), &w, &h, &sub, &space);
    rgb.resize(size_t(w) * h * 3);
    tjDecompress2(tj, bytes.data(), bytes.size(), rgb.data(), w, w * 3, h, TJPF_RGB, 0);
    tjDestroy(tj);
    auto t2 = Clock::now();
    load += Seconds(t0, t1);
    decode += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  state.counters["per_decode"] = decode > 0 ? load / decode : 0.0;
  state.counters["texture_MB"] = double(texture.pixels.size()) / 1e6;
  std::filesystem::remove(path);
}
BENCHMARK(BM_PanoramaLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  // Qt reads the variable when the application object is constructed, so it is set before that; a
  // value already given by the user wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  kv::InstallProgramHooks();
  QGuiApplication app(argc, argv);
  // Qt has by now taken its own options out of argc and argv, and this call removes the benchmark
  // flags, so whatever remains is unknown and ends the run with 1.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
