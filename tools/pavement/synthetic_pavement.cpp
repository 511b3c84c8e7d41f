/*
 * Renders a pavement layout into an RGB picture and keeps the ground truth of what was drawn.
 * Drawing works on one float grey level per pixel, so soft edges and overlaps keep their fractions
 * until noise and rounding make the bytes at the end. Cracks and sealed bands share one path
 * painter, and their centre lines are listed separately from the same path. The finished picture
 * can be written as JPEG or PNG, and the remaining helpers scale the ground truth or measure
 * distances to it.
 */
#include "tools/pavement/synthetic_pavement.h"

#include <QImage>

#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace pavement {

namespace {

// A small deterministic generator, the same on every machine.
struct Random {
  uint64_t state;
  explicit Random(uint32_t seed) : state(0x9E3779B97F4A7C15ull ^ seed) {}
  uint64_t Next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in -amplitude .. amplitude.
  int Within(int amplitude) {
    if (amplitude <= 0) return 0;
    // Amplitude 6 gives 13 possible remainders, 0 to 12, shifted to -6 to 6.
    return int(Next() % uint64_t(2 * amplitude + 1)) - amplitude;
  }
};

double DistanceToSegment(Point p, Point a, Point b) {
  const double vx = b.x - a.x, vy = b.y - a.y;
  const double len2 = vx * vx + vy * vy;
  // The projection of p onto the line through a and b, as a fraction of its length. Coinciding
  // ends have no direction, so t is 0 and the result is the distance to a.
  double t = len2 > 0 ? ((p.x - a.x) * vx + (p.y - a.y) * vy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double dx = p.x - (a.x + t * vx), dy = p.y - (a.y + t * vy);
  return std::sqrt(dx * dx + dy * dy);
}

// The pixels a path passes through, a step of at most one pixel apart.
std::vector<Point> CentrePixels(const std::vector<Point>& path, int width, int height) {
  std::vector<Point> out;
  auto add = [&](double x, double y) {
    const Point p{std::round(x), std::round(y)};
    // Points outside the picture are dropped, not clamped, so a path that leaves and returns has a
    // gap in its list.
    if (p.x < 0 || p.y < 0 || p.x >= width || p.y >= height) return;
    if (!out.empty() && out.back().x == p.x && out.back().y == p.y) return;
    out.push_back(p);
  };
  if (path.size() == 1) add(path[0].x, path[0].y);
  for (size_t i = 1; i < path.size(); ++i) {
    const Point a = path[i - 1], b = path[i];
    // The longer axis sets the count: (0,0) to (10,4) takes 10 steps of 1 and 0.4. At least one
    // step keeps the division below valid when both points coincide.
    const int steps = std::max(1, int(std::ceil(std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)))));
    // Later pieces skip step 0, which is the end of the piece before.
    for (int s = (i == 1 ? 0 : 1); s <= steps; ++s) add(a.x + (b.x - a.x) * s / steps, a.y + (b.y - a.y) * s / steps);
  }
  return out;
}

// Calls paint(index, coverage) for every pixel within width / 2 of the path,
// coverage 1 inside and falling to 0 over the pixel at the edge; the largest
// coverage of all the path's pieces, once per pixel.
template <typename Paint>
void AlongPath(const std::vector<Point>& path, double width, int w, int h, Paint paint) {
  if (path.empty()) return;
  double minX = path[0].x, maxX = minX, minY = path[0].y, maxY = minY;
  for (const Point& p : path) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  // Coverage reaches 0 at width / 2 + 0.5, so this margin cuts off nothing.
  const double reach = width / 2 + 1;
  const int x0 = std::max(0, int(std::floor(minX - reach))), x1 = std::min(w - 1, int(std::ceil(maxX + reach)));
  const int y0 = std::max(0, int(std::floor(minY - reach))), y1 = std::min(h - 1, int(std::ceil(maxY + reach)));
  if (x0 > x1 || y0 > y1) return;
  const int bw = x1 - x0 + 1;
  // Pieces overlap at their joints; collecting the maximum here first keeps a crack from being
  // subtracted twice there.
  std::vector<float> cover(size_t(bw) * size_t(y1 - y0 + 1), 0.0f);
  const size_t pieces = path.size() == 1 ? 1 : path.size() - 1;
  for (size_t i = 0; i < pieces; ++i) {
    const Point a = path[i], b = path[std::min(i + 1, path.size() - 1)];
    const int sx0 = std::max(x0, int(std::floor(std::min(a.x, b.x) - reach)));
    const int sx1 = std::min(x1, int(std::ceil(std::max(a.x, b.x) + reach)));
    const int sy0 = std::max(y0, int(std::floor(std::min(a.y, b.y) - reach)));
    const int sy1 = std::min(y1, int(std::ceil(std::max(a.y, b.y) + reach)));
    for (int y = sy0; y <= sy1; ++y)
      for (int x = sx0; x <= sx1; ++x) {
        const double d = DistanceToSegment({double(x), double(y)}, a, b);
        // For width 9, coverage is 1 up to distance 4, 0.5 at 4.5 and 0 from 5 on.
        const float c = float(std::clamp(width / 2 + 0.5 - d, 0.0, 1.0));
        float& slot = cover[size_t(y - y0) * size_t(bw) + size_t(x - x0)];
        slot = std::max(slot, c);
      }
  }
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const float c = cover[size_t(y - y0) * size_t(bw) + size_t(x - x0)];
      if (c > 0) paint(size_t(y) * size_t(w) + size_t(x), c);
    }
}

}  // namespace

// Later layers act on earlier ones: background, painted lines, sealed bands, cracks, then noise,
// so a crack also darkens the paint or sealant it crosses.
PavementPicture DrawPavement(const PavementLayout& layout) {
  PavementPicture pic;
  pic.width = std::max(layout.width, 1);
  pic.height = std::max(layout.height, 1);
  const int w = pic.width, h = pic.height;
  std::vector<float> level(size_t(w) * size_t(h));
  const double pi = 3.14159265358979323846;
  for (int y = 0; y < h; ++y) {
    // Half a sine wave, near 0 at the top and bottom rows and 1 in the middle; taking off wave / 2
    // below turns a wave of 8 into about -4 to 4.
    const double swell = layout.wave * std::sin(pi * (y + 0.5) / h);
    for (int x = 0; x < w; ++x)
      level[size_t(y) * size_t(w) + size_t(x)] =
          float(layout.grey + layout.gradient * ((x + 0.5) / w - 0.5) + swell - layout.wave / 2.0);
  }
  for (const PaintedLine& line : layout.lines) {
    Rect r{std::max(0, line.left), std::max(0, line.top), std::min(w - 1, line.left + line.width - 1),
           std::min(h - 1, line.bottom < 0 ? h - 1 : line.bottom)};
    // A stripe wholly outside the picture leaves no rectangle, so the picture's lines can be fewer
    // than the layout's.
    if (r.left > r.right || r.top > r.bottom) continue;
    for (int y = r.top; y <= r.bottom; ++y)
      for (int x = r.left; x <= r.right; ++x) level[size_t(y) * size_t(w) + size_t(x)] = float(line.grey);
    pic.lines.push_back(r);
  }
  for (const SealedBand& band : layout.sealed) {
    // Blends towards the band's grey, so full coverage hides gradient and paint beneath.
    AlongPath(band.path, band.width, w, h, [&](size_t i, float c) { level[i] += c * (float(band.grey) - level[i]); });
    pic.sealed.push_back({CentrePixels(band.path, w, h), band.width, layout.grey - band.grey});
  }
  for (const Crack& crack : layout.cracks) {
    // Subtracts from the level already there, so the gradient shows through and crossing cracks
    // add up.
    AlongPath(crack.path, crack.width, w, h, [&](size_t i, float c) { level[i] -= c * float(crack.contrast); });
    pic.cracks.push_back({CentrePixels(crack.path, w, h), crack.width, crack.contrast});
  }
  Random random(layout.seed);
  pic.rgb.resize(size_t(w) * size_t(h) * 3);
  for (size_t i = 0; i < level.size(); ++i) {
    // Exactly one draw per pixel in row order; changing that order changes the bytes for a seed.
    const int v = std::clamp(int(std::lround(level[i])) + random.Within(layout.noise), 0, 255);
    pic.rgb[i * 3] = pic.rgb[i * 3 + 1] = pic.rgb[i * 3 + 2] = uint8_t(v);
  }
  return pic;
}

bool WritePavementJpeg(const PavementPicture& picture, const std::string& path, int quality) {
  tjhandle tj = tjInitCompress();
  if (!tj) return false;
  // Starting from null lets TurboJPEG allocate the buffer, which tjFree releases.
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  bool ok = tjCompress2(tj, picture.rgb.data(), picture.width, picture.width * 3, picture.height, TJPF_RGB, &jpeg,
                        &size, TJSAMP_420, std::clamp(quality, 1, 100), 0) == 0;
  tjDestroy(tj);
  if (ok) {
    const std::string temp = path + ".tmp";
    FILE* f = std::fopen(temp.c_str(), "wb");
    ok = f != nullptr;
    if (f) {
      ok = std::fwrite(jpeg, 1, size, f) == size;
      // Closing comes first in the expression so that it happens even after a short write;
      // buffered data can also fail here.
      ok = std::fclose(f) == 0 && ok;
    }
    ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(temp.c_str());
  }
  tjFree(jpeg);
  return ok;
}

bool WritePavementPng(const PavementPicture& picture, const std::string& path) {
  // QImage uses the picture's bytes in place, and the explicit row length is needed because its
  // default expects rows aligned to 4 bytes.
  const QImage image(picture.rgb.data(), picture.width, picture.height, picture.width * 3, QImage::Format_RGB888);
  return image.save(QString::fromStdString(path), "PNG");
}

DrawnLine Reduced(const DrawnLine& line, int divisor) {
  DrawnLine out;
  out.width = line.width / divisor;
  out.contrast = line.contrast;
  for (const Point& p : line.centre) {
    // With divisor 3, x of 9, 10 and 11 all become 3; such repeats in a row are merged below.
    const Point q{std::floor(p.x / divisor), std::floor(p.y / divisor)};
    if (out.centre.empty() || out.centre.back().x != q.x || out.centre.back().y != q.y) out.centre.push_back(q);
  }
  return out;
}

Rect Reduced(const Rect& r, int divisor) {
  // Bounds stay inclusive: columns 300 to 419 divided by 3 become 100 to 139.
  return {r.left / divisor, r.top / divisor, r.right / divisor, r.bottom / divisor};
}

std::vector<PaintedLine> LaneEdgeLines(int pictureWidth) {
  PaintedLine left, right;
  left.left = 300;
  // For width 4096 the stripe covers columns 3676 to 3795, leaving 300 to its right.
  right.left = pictureWidth - 300 - right.width;
  return {left, right};
}

double DistanceToCentre(const DrawnLine& line, Point p) {
  double best = std::numeric_limits<double>::max();
  for (const Point& q : line.centre) best = std::min(best, std::hypot(p.x - q.x, p.y - q.y));
  return best;
}

}  // namespace pavement
