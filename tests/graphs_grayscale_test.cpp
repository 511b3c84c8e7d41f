// The 3D transverse grayscale graph without OpenGL: the ring of 200
// profiles that follows the images (loaded by a loader that marks each slot
// with its profile index), the refresh's choice between scrolling and
// reloading, the wheel, the greys and the triangles drawn.
#include "graphs/grayscale_graph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace kv;

namespace {

struct Load {
  int32_t first, count;
  bool operator==(const Load&) const = default;
};

// Writes profile k as the value k + 1 into its slot (0 stays "no profile").
struct MarkingLoader {
  std::vector<Load> calls;
  RingLoader get() {
    return [this](ProfileRing& ring, int32_t first, int32_t count) {
      calls.push_back({first, count});
      for (int32_t k = 0; k < count; ++k) ring.profiles[size_t(RingSlotOf(ring, k))].fill(double(first + k + 1));
      return int(count);
    };
  }
};

// The profile index each row of the window shows, -1 for a blank row.
std::vector<int32_t> Rows(const ProfileRing& ring) {
  std::vector<int32_t> out;
  for (int p = 0; p < kRingProfiles; ++p) out.push_back(int32_t(ring.profiles[size_t(RingSlotOf(ring, p))][7]) - 1);
  return out;
}

std::vector<int32_t> Expect(int32_t from, int count, int blanks) {
  std::vector<int32_t> out;
  for (int i = 0; i < count; ++i) out.push_back(from + i);
  for (int i = 0; i < blanks; ++i) out.push_back(-1);
  return out;
}

ProfileRing FreshRing(int32_t first) {
  ProfileRing ring;
  for (auto& s : ring.profiles) s.fill(-99.0);  // old contents, to be seen replaced
  ring.first = first;
  return ring;
}

}  // namespace

TEST(GrayscaleRing, ReloadFillsFromTheRecordTheFollowerAndBlanks) {
  struct Case {
    const char* what;
    ProfileRange range;
    int32_t first;
    std::vector<Load> loads;
    std::vector<int32_t> rows;
  };
  const std::vector<Case> cases = {
      {"150 profiles, no follower", {100, 250, -1}, 100, {{100, 150}}, Expect(100, 150, 50)},
      {"150 profiles and a follower of 400", {100, 250, 400}, 100, {{100, 200}}, Expect(100, 200, 0)},
      {"a short follower", {100, 250, 270}, 100, {{100, 170}}, Expect(100, 170, 30)},
      {"a long record", {0, 5000, -1}, 1000, {{1000, 200}}, Expect(1000, 200, 0)},
      {"past the record's end", {0, 100, -1}, 120, {}, Expect(0, 0, 200)},
  };
  for (const Case& c : cases) {
    ProfileRing ring = FreshRing(c.first);
    MarkingLoader loader;
    ScrollProfileRing(ring, c.range, 0, loader.get());
    EXPECT_EQ(loader.calls, c.loads) << c.what;
    EXPECT_EQ(Rows(ring), c.rows) << c.what;
    EXPECT_EQ(ring.first, c.first) << c.what;
    EXPECT_EQ(ring.slot, 0) << c.what;
  }
}

TEST(GrayscaleRing, ScrollsLoadOnlyWhatComesIntoView) {
  const ProfileRange range{0, 1000, -1};
  ProfileRing ring = FreshRing(100);
  MarkingLoader loader;
  ScrollProfileRing(ring, range, 0, loader.get());
  loader.calls.clear();

  // One step forward loads one profile.
  ScrollProfileRing(ring, range, 1, loader.get());
  EXPECT_EQ(loader.calls, (std::vector<Load>{{300, 1}}));
  EXPECT_EQ(Rows(ring), Expect(101, 200, 0));
  // Forty back load forty.
  loader.calls.clear();
  ScrollProfileRing(ring, range, -40, loader.get());
  EXPECT_EQ(loader.calls, (std::vector<Load>{{61, 40}}));
  EXPECT_EQ(Rows(ring), Expect(61, 200, 0));
  // Back stops at the record's first profile.
  loader.calls.clear();
  ScrollProfileRing(ring, range, -100, loader.get());
  EXPECT_EQ(loader.calls, (std::vector<Load>{{0, 61}}));
  EXPECT_EQ(ring.first, 0);
  EXPECT_EQ(Rows(ring), Expect(0, 200, 0));
  loader.calls.clear();
  ScrollProfileRing(ring, range, -40, loader.get());
  EXPECT_TRUE(loader.calls.empty());
  EXPECT_EQ(Rows(ring), Expect(0, 200, 0));
}

TEST(GrayscaleRing, ForwardPastTheRecordGoesIntoTheFollowerThenBlank) {
  ProfileRing ring = FreshRing(0);
  MarkingLoader loader;
  const ProfileRange alone{0, 250, -1};
  ScrollProfileRing(ring, alone, 0, loader.get());
  ScrollProfileRing(ring, alone, 40, loader.get());
  EXPECT_EQ(Rows(ring), Expect(40, 200, 0));
  ScrollProfileRing(ring, alone, 40, loader.get());
  EXPECT_EQ(ring.first, 80);
  EXPECT_EQ(Rows(ring), Expect(80, 170, 30));

  ProfileRing followed = FreshRing(0);
  const ProfileRange withNext{0, 250, 260};
  ScrollProfileRing(followed, withNext, 0, loader.get());
  ScrollProfileRing(followed, withNext, 80, loader.get());
  EXPECT_EQ(Rows(followed), Expect(80, 180, 20));
}

TEST(GrayscaleRing, WheelTurnsOfMoreThanTheRingHoldsShowTheRightProfiles) {
  const ProfileRange range{0, 5000, -1};
  for (int n : {400, -400, 240, -240}) {
    ProfileRing ring = FreshRing(2000);
    MarkingLoader loader;
    ScrollProfileRing(ring, range, 0, loader.get());
    ScrollProfileRing(ring, range, n, loader.get());
    EXPECT_EQ(ring.first, 2000 + n) << n;
    EXPECT_EQ(Rows(ring), Expect(2000 + n, 200, 0)) << n;
  }
}

TEST(GrayscaleRing, RefreshScrollsOrReloads) {
  struct Case {
    int32_t here, first;
    bool changed;
    RingRefreshStep step;
  };
  const std::vector<Case> cases = {
      {501, 500, false, {500, 1}},      // one profile on: one step
      {700, 500, false, {500, 200}},    // 200 on still scrolls
      {701, 500, false, {701, 0}},      // beyond 200: reload there
      {299, 500, false, {299, 0}},      // beyond 200 back
      {460, 500, false, {500, -40}},
      {500, 500, false, {500, 0}},      // the image at F: reload
      {520, 500, true, {520, 0}},       // another record: reload at the image
  };
  for (const Case& c : cases) {
    const RingRefreshStep s = RingRefreshFor(c.here, c.first, c.changed);
    EXPECT_EQ(s.first, c.step.first) << c.here;
    EXPECT_EQ(s.n, c.step.n) << c.here;
  }
}

TEST(GrayscaleView, WheelMouseAndKeys) {
  // The wheel: nothing at 200 profiles or fewer, 40 per notch up to 10.
  EXPECT_EQ(GrayscaleWheelSteps(200, 120), 0);
  EXPECT_EQ(GrayscaleWheelSteps(201, 120), 40);
  EXPECT_EQ(GrayscaleWheelSteps(201, -240), -80);
  EXPECT_EQ(GrayscaleWheelSteps(5000, 120 * 15), 400);
  EXPECT_EQ(GrayscaleWheelSteps(5000, -120 * 15), -400);
  EXPECT_EQ(GrayscaleWheelSteps(5000, 60), 0);

  GrayscaleViewState v;
  v.turning = true;
  v.lastX = 100;
  v.lastY = 100;
  GrayscaleMouseMove(v, 110, 90);  // dx -10, dy 10
  EXPECT_DOUBLE_EQ(v.rotateZ, 3.0);
  EXPECT_DOUBLE_EQ(v.rotateX, -53.0);
  v.turning = false;
  v.moving = true;
  GrayscaleMouseMove(v, 120, 100);  // dx -10, dy -10
  EXPECT_DOUBLE_EQ(v.panX, -0.3);
  EXPECT_DOUBLE_EQ(v.panY, -19.7);

  GrayscaleViewState k;
  GrayscaleKeyPress(k, GrayscaleKey::Left);
  GrayscaleKeyPress(k, GrayscaleKey::Up);
  EXPECT_DOUBLE_EQ(k.panX, -0.3);
  EXPECT_DOUBLE_EQ(k.panY, -19.7);
  for (int i = 0; i < 10; ++i) GrayscaleKeyPress(k, GrayscaleKey::Digit, 1);
  EXPECT_DOUBLE_EQ(k.light[0], -1.0);  // kept within -1..1
  GrayscaleKeyPress(k, GrayscaleKey::Digit, 6);
  EXPECT_DOUBLE_EQ(k.light[2], 1.0);
  GrayscaleKeyPress(k, GrayscaleKey::Digit, 3);
  EXPECT_NEAR(k.light[1], 0.76, 1e-12);
  GrayscaleKeyPress(k, GrayscaleKey::L);
  EXPECT_TRUE(k.lighting);
  EXPECT_EQ(GrayscaleTitleX(120), 0);
  EXPECT_EQ(GrayscaleTitleX(400), 140);
}

TEST(GrayscaleSurface, GreysClampAtHalfAnInch) {
  struct Case {
    double inches, grey;
  };
  const std::vector<Case> cases = {{-0.8, 0.0}, {-0.5, 0.0}, {-0.25, 0.25}, {0.0, 0.5}, {0.25, 0.75}, {0.5, 1.0}, {2.0, 1.0}};
  ProfileRing ring;
  for (size_t i = 0; i < cases.size(); ++i) ring.profiles[i].fill(cases[i].inches);
  GrayscaleGridData grid;
  BuildGrid(ring, kRingProfiles, grid);
  SurfaceArrays arrays;
  BuildSurfaceArrays(grid, kRingPoints, kRingProfiles, kGridColumnSpacing, kGridRowSpacing, arrays);
  // Half a million triangles: two per cell of 1279 x 199.
  ASSERT_EQ(arrays.vertexCount, 1279 * 199 * 6);
  // The first triangle of cell (0, r) starts at vertex (0 * 199 + r) * 6.
  for (size_t r = 0; r < cases.size(); ++r) {
    EXPECT_NEAR(GreyOfHeight(grid.At(0, int(r))), cases[r].grey, 1e-6) << cases[r].inches;
    const size_t v = r * 6;
    EXPECT_NEAR(arrays.colours[v * 3], cases[r].grey, 1e-6) << cases[r].inches;
    EXPECT_FLOAT_EQ(arrays.positions[v * 3 + 1], float(r * 2.0 - 200.0));
  }
  EXPECT_FLOAT_EQ(arrays.positions[0], -102.4f);
  // A flat cell's normals point up, (dx, 0, 0) x (0, dy, 0) = dx * dy.
  const size_t flat = size_t(10) * 6;
  EXPECT_FLOAT_EQ(arrays.normals[flat * 3 + 2], float(0.16 * 2.0));
  EXPECT_FLOAT_EQ(arrays.normals[flat * 3 + 0], 0.0f);
  // Texture coordinates of the second vertex: (1 / 1280, r / 200).
  EXPECT_FLOAT_EQ(arrays.texcoords[flat * 2 + 2], 1.0f / 1280.0f);
  EXPECT_FLOAT_EQ(arrays.texcoords[flat * 2 + 3], 10.0f / 200.0f);
}
