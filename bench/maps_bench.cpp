// A redraw of a map of 30000 record lines (100 tracks of 300 segments, the
// colour alternating every 15 segments as records of two colours do) into
// its 800 x 600 picture: the whole view, and zoomed to a tenth of its scale
// on the middle of the tracks; beside the baseline of bare QPainter lines of
// the same segments, already in pixels and in one pen, into a picture of
// the same size, in the same run. The redraw adds the transform, the test
// of what lies in view and the pens (goal: ratio within 1.5); zoomed, it
// draws only the lines in view (goal: within 0.3 of the whole view). The Arg
// is the count of lines, to show that the time grows with it linearly.
#include "maps/map_layer.h"

#include <QImage>
#include <QLineF>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace kv;

constexpr int kWidth = 800, kHeight = 600;
constexpr MapPoint kCentre{-121.25, 38.6};
constexpr double kWholeScale = 0.6;

struct Segment {
  MapPoint a, b;
};

// Tracks that wander over the whole view, deterministically.
std::vector<Segment> Segments(int count) {
  std::vector<Segment> s;
  s.reserve(size_t(count));
  uint32_t seed = 7;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return double((seed >> 8) & 0xFFFF) / 65535.0;
  };
  const int perTrack = 300;
  for (int t = 0; s.size() < size_t(count); ++t) {
    MapPoint p{kCentre.x - kWholeScale / 2 + next() * kWholeScale, kCentre.y - 0.22 + next() * 0.44};
    double heading = next() * 6.283;
    for (int k = 0; k < perTrack && s.size() < size_t(count); ++k) {
      heading += (next() - 0.5) * 0.3;
      const MapPoint q{p.x + 0.0012 * std::cos(heading), p.y + 0.0009 * std::sin(heading)};
      s.push_back({p, q});
      p = q;
    }
  }
  return s;
}

struct Map {
  MapDoc doc = 0;
  std::vector<Segment> segments;
};

Map& MapOf(int count) {
  static Map map;
  if (map.doc && int(map.segments.size()) == count) return map;
  MapLibStop();
  MapLibStart("");
  map.segments = Segments(count);
  static const std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                                  "/korvane_maps_bench.bmm";
  map.doc = MapDocOpen(path, nullptr, {0, 0, kWidth, kHeight});
  int i = 0;
  for (const Segment& s : map.segments) {
    const int32_t h = MapCreateObject(map.doc, kMapLine);
    MapSetLineColour(map.doc, h, (i++ / 15) % 2 ? 0xFF0000 : 0x0000FF);
    MapSetObjectVisible(map.doc, h, 1);
    MapSetVertex(map.doc, h, 0, s.a);
    MapSetVertex(map.doc, h, 1, s.b);
    MapSetObjectName(map.doc, h, "001 0001800 0001950", 19);
  }
  MapSetCentre(map.doc, kCentre);
  return map;
}

// The baseline: the same segments in pixels of the whole view, one pen.
struct BareLines {
  std::vector<QLineF> lines;
  QImage picture{kWidth, kHeight, QImage::Format_RGB32};
  explicit BareLines(const std::vector<Segment>& segments) {
    const double kx = kWidth / kWholeScale, ky = kx / std::cos(kCentre.y * 3.141592653589793 / 180.0);
    for (const Segment& s : segments)
      lines.emplace_back(kWidth / 2.0 + (s.a.x - kCentre.x) * kx, kHeight / 2.0 - (s.a.y - kCentre.y) * ky,
                         kWidth / 2.0 + (s.b.x - kCentre.x) * kx, kHeight / 2.0 - (s.b.y - kCentre.y) * ky);
  }
  void Draw() {
    QPainter p(&picture);
    p.fillRect(0, 0, kWidth, kHeight, Qt::white);
    p.setPen(QPen(QColor(0, 0, 255), 1));
    p.drawLines(lines.data(), int(lines.size()));
    p.end();
    benchmark::DoNotOptimize(picture.constBits());
  }
};

// Seconds per call of f, the mean of enough calls to take a tenth of a second.
template <typename F>
double SecondsPerCall(F f) {
  using Clock = std::chrono::steady_clock;
  f();
  int calls = 0;
  const auto start = Clock::now();
  while (Clock::now() - start < std::chrono::milliseconds(100) || calls < 5) {
    f();
    ++calls;
  }
  return std::chrono::duration<double>(Clock::now() - start).count() / calls;
}

// ratio: a redraw's time over the baseline's (the whole view) or over the
// whole view's redraw (zoomed), both timed beside it in the same run.
void Redraw(benchmark::State& state, double scale) {
  Map& map = MapOf(int(state.range(0)));
  auto redraw = [&map] {
    MapRedraw(map.doc);
    benchmark::DoNotOptimize(MapPicture(map.doc)->constBits());
  };
  MapSetScale(map.doc, scale);
  for (auto _ : state) redraw();
  state.SetItemsProcessed(state.iterations() * state.range(0));
  const double mine = SecondsPerCall(redraw);
  double other;
  if (scale == kWholeScale) {
    BareLines bare(map.segments);
    other = SecondsPerCall([&bare] { bare.Draw(); });
  } else {
    MapSetScale(map.doc, kWholeScale);
    other = SecondsPerCall(redraw);
    MapSetScale(map.doc, scale);
  }
  state.counters["ratio"] = mine / other;
}

void BM_MapRedrawWholeView(benchmark::State& state) { Redraw(state, kWholeScale); }
void BM_MapRedrawZoomedToATenth(benchmark::State& state) { Redraw(state, kWholeScale / 10); }

void BM_BareQPainterLines(benchmark::State& state) {
  BareLines bare(Segments(int(state.range(0))));
  for (auto _ : state) bare.Draw();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_BareQPainterLines)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapRedrawWholeView)->Arg(7500)->Arg(15000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapRedrawZoomedToATenth)->Arg(30000)->Unit(benchmark::kMillisecond);

}  // namespace

// Panning over a map of record lines in view, and over the same map with
// sixteen times as many lines beside it off screen (other surveys of the
// same document), a step of 20 pixels a redraw, both in the same
// iterations: the counter "ratio" is the second's time over the first's
// (goal: at most 1.25, what is off screen costs next to nothing).
void BM_MapPanWithLinesOffScreen(benchmark::State& state) {
  const int inView = int(state.range(0));
  MapLibStop();
  MapLibStart("");
  const std::string folder = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/";
  auto make = [&](const std::string& name, int offScreen) {
    const MapDoc doc = MapDocOpen(folder + name, nullptr, {0, 0, kWidth, kHeight});
    auto add = [doc](const std::vector<Segment>& segments, double shiftX, double shiftY) {
      int i = 0;
      for (const Segment& s : segments) {
        const int32_t h = MapCreateObject(doc, kMapLine);
        MapSetLineColour(doc, h, (i++ / 15) % 2 ? 0xFF0000 : 0x0000FF);
        MapSetVertex(doc, h, 0, {s.a.x + shiftX, s.a.y + shiftY});
        MapSetVertex(doc, h, 1, {s.b.x + shiftX, s.b.y + shiftY});
      }
    };
    const std::vector<Segment> segments = Segments(inView);
    // The other surveys first, so that the lines in view are not simply
    // the first handles of the document.
    for (int k = 0; k < offScreen; ++k) add(segments, 2.0 * (1 + k % 4), 1.0 * (1 + k / 4));
    add(segments, 0.0, 0.0);
    MapSetScale(doc, kWholeScale);
    MapSetCentre(doc, kCentre);
    MapRedraw(doc);
    return doc;
  };
  const MapDoc alone = make("korvane_maps_pan_alone.bmm", 0);
  const MapDoc beside = make("korvane_maps_pan_beside.bmm", 16);
  using Clock = std::chrono::steady_clock;
  double aloneSeconds = 0.0, besideSeconds = 0.0;
  int step = 0;
  const double degreesPerStep = 20.0 * kWholeScale / kWidth;
  for (auto _ : state) {
    const MapPoint centre{kCentre.x + degreesPerStep * (step % 20 - 10), kCentre.y};
    ++step;
    const auto t0 = Clock::now();
    MapSetCentre(alone, centre);
    MapRedraw(alone);
    benchmark::DoNotOptimize(MapPicture(alone)->constBits());
    const auto t1 = Clock::now();
    MapSetCentre(beside, centre);
    MapRedraw(beside);
    benchmark::DoNotOptimize(MapPicture(beside)->constBits());
    const auto t2 = Clock::now();
    aloneSeconds += std::chrono::duration<double>(t1 - t0).count();
    besideSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const bool same = *MapPicture(alone) == *MapPicture(beside);
  state.counters["same_pixels"] = same ? 1 : 0;
  state.counters["ratio"] = aloneSeconds > 0 ? besideSeconds / aloneSeconds : 0.0;
  MapLibStop();
}
BENCHMARK(BM_MapPanWithLinesOffScreen)->Arg(2000)->Arg(30000)->Unit(benchmark::kMillisecond);
