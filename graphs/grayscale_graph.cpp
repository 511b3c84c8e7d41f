// The ring of profiles, the grid and the surface of the 3D transverse
// grayscale graph, without OpenGL.
#include "graphs/grayscale_graph.h"

#include <algorithm>

namespace kv {

// Keeps a sliding window of 200 transverse profiles in a ring and turns it into coloured
// triangles. ScrollProfileRing brings in only the profiles that enter the window, BuildGrid
// unrolls the ring into rows in window order, and BuildSurfaceArrays expands those rows into
// vertex arrays, so after a move they must run in that order. The functions change only the
// objects passed to them; these globals are the shared instances.
ProfileRing TransverseProfileRing;
ProfileRange RecordProfileRange;
GrayscaleGridData GrayscaleGrid;
GrayscaleViewState GrayscaleView;

void ClearRingSlots(ProfileRing& ring, int count) {
  for (int k = 0; k < count; ++k) ring.profiles[size_t(RingSlotOf(ring, k))].fill(0.0);
}

namespace {

// Loads count profiles from first into the slots from the ring's slot on,
// moves the slot past them and clears blank slots after them.
int LoadThenBlank(ProfileRing& ring, int32_t first, int32_t count, int blank, const RingLoader& load) {
  // The loader writes from ring.slot, so the slot moves only after it returns, and the blanks then
  // start right behind what was loaded. In a full ring the oldest slots are overwritten: slot 190
  // with 30 new profiles ends at slot 20, the new window's first.
  const int loaded = count > 0 ? load(ring, first, count) : 0;
  ring.slot = RingSlotOf(ring, loaded);
  if (blank > 0) ClearRingSlots(ring, blank);
  ring.slot = RingSlotOf(ring, std::max(blank, 0));
  return loaded;
}

}  // namespace

void ScrollProfileRing(ProfileRing& ring, const ProfileRange& range, int n, const RingLoader& load) {
  const int32_t rf = range.first, rl = range.last, nl = range.nextLast;
  const int32_t f = ring.first;
  if (n > 0) {
    if (f + n + kRingProfiles <= rl) {
      LoadThenBlank(ring, f + kRingProfiles, n, 0, load);
    } else {
      // The n entering rows are split so that the parts add up to n. With last 1000, nextLast
      // 1020, first 790 and n 40, own is 10, next 20 and blank 10.
      const int32_t own = std::max(0, rl - (f + kRingProfiles));
      const int32_t next = nl > 0 ? std::max(0, std::min(n - own, nl - rl)) : 0;
      const int32_t blank = n - own - next;
      LoadThenBlank(ring, f + kRingProfiles, own + next, blank, load);
    }
    ring.first = f + n;
  } else if (n < 0) {
    const int32_t m = -n;
    // The step is cut at the record's start: at first 130 with range.first 100, a step back of 50
    // becomes 30.
    const int32_t own = f - m < rf ? std::max(0, f - rf) : m;
    // The slot goes back before the load, so that the earlier profiles land in front of the old
    // first one, over the window's newest rows.
    ring.slot = RingSlotOf(ring, -(own % kRingProfiles));
    // A step back of more than the ring holds needs only its first 200.
    if (own > 0) load(ring, f - own, std::min(own, int32_t(kRingProfiles)));
    ring.first = f - own;
  } else {
    // A reload leaves ring.first alone, so the caller must set it beforehand. The slot moves to
    // own + next only to aim the blanking, then returns to 0, where the window starts.
    int32_t own = kRingProfiles;
    if (f + kRingProfiles > rl) own = std::max(0, rl - f);
    const int32_t next = nl > 0 ? std::max(0, std::min(kRingProfiles - own, nl - rl)) : 0;
    const int32_t blank = kRingProfiles - own - next;
    ring.slot = 0;
    if (own + next > 0) load(ring, f, own + next);
    ring.slot = own + next;
    if (blank > 0) ClearRingSlots(ring, blank);
    ring.slot = 0;
  }
}

RingRefreshStep RingRefreshFor(int32_t here, int32_t ringFirst, bool recordChanged) {
  if (recordChanged) return {here, 0};
  const int32_t d = here - ringFirst;
  if (d == 0 || d > kRingProfiles || d < -kRingProfiles) return {here, 0};
  // The old first is kept because ScrollProfileRing adds n itself: here 350 and ringFirst 300 give
  // {300, 50}.
  return {ringFirst, int(d)};
}

void BuildGrid(const ProfileRing& ring, int count, GrayscaleGridData& grid) {
  count = std::clamp(count, 0, kRingProfiles);
  for (int p = 0; p < count; ++p) {
    const auto& profile = ring.profiles[size_t(RingSlotOf(ring, p))];
    float* row = &grid.heights[size_t(p) * kRingPoints];
    for (int c = 0; c < kRingPoints; ++c) row[c] = float(profile[size_t(c)] * 100.0);
  }
  grid.rows = count;
}

double GreyOfHeight(double hundredths) { return std::clamp((hundredths + 50.0) / 100.0, 0.0, 1.0); }

void BuildSurfaceArrays(const GrayscaleGridData& grid, int columns, int rows, double dx, double dy,
                        SurfaceArrays& out) {
  columns = std::clamp(columns, 0, kRingPoints);
  // Rows beyond grid.rows may hold heights of an earlier, longer build, so they are not drawn.
  rows = std::clamp(rows, 0, grid.rows);
  // Fewer than two columns or rows make no cell and leave the arrays empty.
  const int cells = std::max(columns - 1, 0) * std::max(rows - 1, 0);
  const size_t vertices = size_t(cells) * 6;
  out.positions.resize(vertices * 3);
  out.normals.resize(vertices * 3);
  out.colours.resize(vertices * 3);
  out.texcoords.resize(vertices * 2);
  out.vertexCount = int(vertices);
  const double x0 = -(columns * dx) / 2.0, y0 = -(rows * dy) / 2.0;
  // These pointers are taken after the resizes, which may move the storage.
  float* pos = out.positions.data();
  float* nor = out.normals.data();
  float* col = out.colours.data();
  float* tex = out.texcoords.data();
  auto vertex = [&](int c, int r, const float n[3]) {
    const float h = grid.At(c, r);
    *pos++ = float(c * dx + x0);
    *pos++ = float(r * dy + y0);
    *pos++ = h;
    *nor++ = n[0];
    *nor++ = n[1];
    *nor++ = n[2];
    const float g = float(GreyOfHeight(h));
    *col++ = g;
    *col++ = g;
    *col++ = g;
    *tex++ = float(c) / float(kRingPoints);
    *tex++ = float(r) / float(kRingProfiles);
  };
  auto normal = [&](int c0, int r0, int c1, int r1, int c2, int r2, float n[3]) {
    // The centring offsets are left out because only differences of positions count.
    const double p[3][3] = {{c0 * dx, r0 * dy, grid.At(c0, r0)},
                            {c1 * dx, r1 * dy, grid.At(c1, r1)},
                            {c2 * dx, r2 * dy, grid.At(c2, r2)}};
    const double a[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
    const double b[3] = {p[2][0] - p[1][0], p[2][1] - p[1][1], p[2][2] - p[1][2]};
    n[0] = float(a[1] * b[2] - a[2] * b[1]);
    n[1] = float(a[2] * b[0] - a[0] * b[2]);
    n[2] = float(a[0] * b[1] - a[1] * b[0]);
  };
  for (int c = 0; c + 1 < columns; ++c) {
    for (int r = 0; r + 1 < rows; ++r) {
      float n[3];
      normal(c, r, c + 1, r, c + 1, r + 1, n);
      vertex(c, r, n);
      vertex(c + 1, r, n);
      vertex(c + 1, r + 1, n);
      // The second triangle turns the same way as the first, so on a flat cell both normals are
      // (0, 0, dx * dy).
      normal(c + 1, r + 1, c, r + 1, c, r, n);
      vertex(c + 1, r + 1, n);
      vertex(c, r + 1, n);
      vertex(c, r, n);
    }
  }
}

void GrayscaleMouseMove(GrayscaleViewState& v, int x, int y) {
  const double dx = v.lastX - x, dy = v.lastY - y;
  if (v.turning) {
    v.rotateZ -= dx / 100.0 * 30.0;
    v.rotateX -= dy / 100.0 * 30.0;
  }
  if (v.moving) {
    v.panX += dx / 1000.0 * 30.0;
    v.panY -= dy / 1000.0 * 30.0;
  }
  // The place is stored even when nothing is dragged, so a later drag doesn't start with a jump.
  v.lastX = x;
  v.lastY = y;
}

bool GrayscaleKeyPress(GrayscaleViewState& v, GrayscaleKey key, int digit) {
  switch (key) {
    case GrayscaleKey::Left: v.panX -= 0.3; return true;
    case GrayscaleKey::Right: v.panX += 0.3; return true;
    case GrayscaleKey::Up: v.panY += 0.3; return true;
    case GrayscaleKey::Down: v.panY -= 0.3; return true;
    case GrayscaleKey::L: v.lighting = !v.lighting; return true;
    case GrayscaleKey::Digit: {
      if (digit < 1 || digit > 6) return false;
      // Digits pair up per channel, odd darker and even brighter: 4 gives (4 - 1) / 2 = 1 and adds
      // 0.24.
      double& channel = v.light[size_t((digit - 1) / 2)];
      channel = std::clamp(channel + (digit % 2 == 1 ? -0.24 : 0.24), -1.0, 1.0);
      return true;
    }
    default: return false;
  }
}

int GrayscaleWheelSteps(int32_t recordProfiles, int delta) {
  if (recordProfiles <= kRingProfiles) return 0;
  // The division drops part notches: 119 gives 0 and -240 gives -80.
  return 40 * std::clamp(delta / 120, -10, 10);
}

int GrayscaleTitleX(int clientWidth) { return clientWidth > 120 ? (clientWidth - 120) / 2 : 0; }

}  // namespace kv
