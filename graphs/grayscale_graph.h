// The 3D transverse grayscale graph: 200 consecutive transverse profiles of
// the selected record drawn as a grey surface (black half an inch below the
// profile's smoothed line, white half an inch above it). This header holds
// what needs no OpenGL: the ring of profiles that follows the images, the
// profile range of a record, the grid of heights, the triangles drawn and
// the view that the mouse and keys change. The window itself is in
// grayscale_window.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace kv {

inline constexpr int kRingProfiles = 200;
inline constexpr int kRingPoints = 1280;
inline constexpr int kGridRowCapacity = 202;
inline constexpr double kGridColumnSpacing = 0.16;
inline constexpr double kGridRowSpacing = 2.0;

// 200 profiles of 1280 heights in inches (the display profile without its
// lift). Slot `slot` holds the window's first profile, record index
// `first` of the set's transverse profiles; the rest follow it modulo 200.
// A slot without a profile holds zeros.
struct ProfileRing {
  std::vector<std::array<double, kRingPoints>> profiles = std::vector<std::array<double, kRingPoints>>(kRingProfiles);
  int32_t first = 0;  // F
  int32_t slot = 0;   // S
};
extern ProfileRing TransverseProfileRing;

// The profile indexes of the record shown: its start image's (first), its
// end image's (last) and the end image's of the record of the same set that
// starts at its end (nextLast, -1 without one). record: whose they are.
struct ProfileRange {
  int32_t first = 0;
  int32_t last = 0;
  int32_t nextLast = -1;
  int32_t record = -1;
};
extern ProfileRange RecordProfileRange;

// Loads count profiles, first the record index `first`, into the ring from
// its slot on (wrapping after 199): the number loaded.
using RingLoader = std::function<int(ProfileRing& ring, int32_t first, int32_t count)>;
// Zeroes count slots from the ring's slot on, wrapping after slot 199.
void ClearRingSlots(ProfileRing& ring, int count);

// Moves the window of the ring: n > 0 forward, n < 0 back (never before the
// record's first profile), n = 0 reloads it at its first profile. Profiles
// past the record come from the record that follows it, then blank rows.
void ScrollProfileRing(ProfileRing& ring, const ProfileRange& range, int n, const RingLoader& load);

// What a refresh at the profile of the image on show (here) does: the
// ring's new first profile and the scroll (0: reload there). A record whose
// first and last profile both changed, a profile equal to the ring's first
// and a jump of more than 200 reload; a smaller move scrolls.
struct RingRefreshStep {
  int32_t first = 0;
  int n = 0;
};
RingRefreshStep RingRefreshFor(int32_t here, int32_t ringFirst, bool recordChanged);

// The ring slot of the window's p-th profile.
inline int RingSlotOf(const ProfileRing& ring, int p) { return ((ring.slot + p) % kRingProfiles + kRingProfiles) % kRingProfiles; }

// The heights drawn, in hundredths of an inch: column c (a profile's point)
// of row r (the window's r-th profile) at heights[r * kRingPoints + c].
struct GrayscaleGridData {
  std::vector<float> heights = std::vector<float>(size_t(kGridRowCapacity) * kRingPoints, 0.0f);
  int rows = kRingProfiles;
  float At(int c, int r) const { return heights[size_t(r) * kRingPoints + size_t(c)]; }
};
extern GrayscaleGridData GrayscaleGrid;
// Fills the grid's first count rows from the ring's window.
void BuildGrid(const ProfileRing& ring, int count, GrayscaleGridData& grid);

// The grey of a height in hundredths of an inch: (h + 50) / 100, clamped to
// 0..1 as OpenGL clamps colours.
double GreyOfHeight(double hundredths);

// The triangles of the surface as vertex arrays for glDrawArrays: per
// vertex 3 position, 3 normal, 3 colour and 2 texture coordinate floats.
// Cell (c, r) gives (c, r), (c+1, r), (c+1, r+1) and (c+1, r+1), (c, r+1),
// (c, r); each triangle's normal is (P1 - P0) x (P2 - P1), not normalised.
struct SurfaceArrays {
  std::vector<float> positions, normals, colours, texcoords;
  int vertexCount = 0;
};
void BuildSurfaceArrays(const GrayscaleGridData& grid, int columns, int rows, double dx, double dy,
                        SurfaceArrays& out);

// What the mouse and keys change.
struct GrayscaleViewState {
  double rotateX = -50.0, rotateY = 0.0, rotateZ = 0.0;
  double panX = 0.0, panY = -20.0;
  double distance = 500.0;
  std::array<double, 3> light{1.0, 1.0, 1.0};
  bool lighting = false;
  bool turning = false, moving = false;
  int lastX = 0, lastY = 0;
};
extern GrayscaleViewState GrayscaleView;
// A mouse move to (x, y): turns while turning, moves while moving, then
// remembers the place.
void GrayscaleMouseMove(GrayscaleViewState& v, int x, int y);
// Keys: the arrows pan, 1 to 6 change the light colour, L toggles the
// lighting. True when the key was one of them.
enum class GrayscaleKey { Left, Right, Up, Down, Digit, L, Other };
bool GrayscaleKeyPress(GrayscaleViewState& v, GrayscaleKey key, int digit = 0);
// The ring steps of a wheel turn of delta units on a record of profiles
// (last - first): 0 at 200 profiles or fewer, else 40 per notch of 120, at
// most 10 notches either way.
int GrayscaleWheelSteps(int32_t recordProfiles, int delta);
// The x of the title line in a client width.
int GrayscaleTitleX(int clientWidth);

// --- The program's side of the graph (grayscale_window.cpp).

// Loads count profiles of set from record index first into the ring from
// its slot on, with "Loading 3D Graph..." in the status window; the first
// that cannot be read ends it with a line in the error log. The number loaded.
int Load3DRutGraph(int32_t set, int32_t first, int32_t count);
// Zeroes count ring slots from the ring's slot on.
int ClearRutGraphLines(int count);
// The profile range of a road-section record (nothing when it is already
// the one held).
int LoadRecordProfileRange(int32_t record);
// Scrolls the ring, rebuilds the grid, opens the window when closed and draws.
int ScrollTransverseProfileRing(int n);
int BuildGrayscaleGrid(int count);
// The window (1 created, 0 not) and whether it is open.
int Create3DRutGraphWindow(int columns, int rows, double dx, double dy);
int Close3DRutGraphWindow();
// The window's surface arrays as last built (tests and benchmarks).
const SurfaceArrays& GrayscaleSurfaceArrays();
// The window while it is open, else null; its OpenGL view is a child
// QOpenGLWidget, left out where the window system draws no OpenGL.
QWidget* GrayscaleWindowHandle();
bool OpenGLWindowsAvailable();
// With an OpenGL context current: the scene of the view (clear, place,
// turn, bind the texture, the surface) and the surface's arrays alone.
void DrawGrayscaleScene(const SurfaceArrays& arrays, unsigned texture);
void DrawSurfaceArrays(const SurfaceArrays& arrays);

}  // namespace kv
