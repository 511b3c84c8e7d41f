// Looks at pictures of the map window's client area (the map, its red
// marker, and what the mouse draws over it) taken by a run on the sample
// survey, and compares the marker's places between two pictures:
//   map_window_check none PICTURE            a white map without a marker
//   map_window_check zoomed A B FACTOR       B's marker lies FACTOR times as far
//                                            from the centre as A's
//   map_window_check rectangle A B X0 Y0 X1 Y1
//                                            B is A zoomed to the rectangle
//                                            dragged from (X0, Y0) to (X1, Y1)
//   map_window_check moved A B               B's marker lies north-east of A's
//   map_window_check same A B                the markers at one place
//   map_window_check measure PICTURE X0 Y0 X1 Y1
//                                            a dark line between the points and
//                                            the status text at the bottom
//   map_window_check count PICTURE R G B MIN MAX
//                                            between MIN and MAX pixels of the
//                                            colour (a record colour's lines)
//   map_window_check near PICTURE R G B R2 G2 B2 DIST MIN
//                                            at least MIN pixels of the first
//                                            colour, each within DIST pixels of
//                                            one of the second (a road under
//                                            the record lines)
// The marker is the only red on the map: its place is the centroid of the
// pure red pixels. Exit 0 when the check holds; a failure is printed.
#include <QImage>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Marker {
  bool found = false;
  double x = 0, y = 0;
  int pixels = 0;
};

QImage MapWindowCheckLoad(const char* path) {
  QImage img(path);
  if (img.isNull()) {
    std::printf("cannot read %s\n", path);
    std::exit(1);
  }
  return img.convertToFormat(QImage::Format_RGB32);
}

Marker MarkerOf(const QImage& img) {
  Marker m;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixel(x, y) == qRgb(255, 0, 0)) {
        m.x += x;
        m.y += y;
        ++m.pixels;
      }
  if (m.pixels > 0) {
    m.found = true;
    m.x = m.x / m.pixels + 0.5;
    m.y = m.y / m.pixels + 0.5;
  }
  return m;
}

Marker Need(const QImage& img, const char* path) {
  const Marker m = MarkerOf(img);
  if (!m.found || m.pixels < 120 || m.pixels > 280) {
    std::printf("%s: no marker of about 16 pixels across (%d red pixels)\n", path, m.pixels);
    std::exit(1);
  }
  return m;
}

int MapWindowCheckFail(const std::string& text) {
  std::printf("%s\n", text.c_str());
  return 1;
}

bool MapWindowCheckNear(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }

std::string Place(const Marker& m) { return "(" + std::to_string(m.x) + ", " + std::to_string(m.y) + ")"; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return MapWindowCheckFail("usage: map_window_check none|zoomed|rectangle|moved|same|measure|count PICTURE ...");
  const std::string what = argv[1];
  const QImage a = MapWindowCheckLoad(argv[2]);
  const double cx = a.width() / 2.0, cy = a.height() / 2.0;
  if (what == "none") {
    if (MarkerOf(a).found) return MapWindowCheckFail("a marker on a map that has none");
    int white = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x)
        if (a.pixel(x, y) == qRgb(255, 255, 255)) ++white;
    if (white * 10 < a.width() * a.height() * 9) return MapWindowCheckFail("the map is not white");
    return 0;
  }
  if (what == "count" && argc == 8) {
    const QRgb colour = qRgb(std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
    const long low = std::atol(argv[6]), high = std::atol(argv[7]);
    long n = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x)
        if (a.pixel(x, y) == colour) ++n;
    std::printf("%s: %ld pixels of %s %s %s\n", argv[2], n, argv[3], argv[4], argv[5]);
    if (n < low || n > high)
      return MapWindowCheckFail(std::to_string(n) + " pixels of the colour, not " + argv[6] + " to " + argv[7]);
    return 0;
  }
  if (what == "near" && argc == 11) {
    const QRgb colour = qRgb(std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
    const QRgb other = qRgb(std::atoi(argv[6]), std::atoi(argv[7]), std::atoi(argv[8]));
    const int dist = std::atoi(argv[9]);
    const long least = std::atol(argv[10]);
    long n = 0, far = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) {
        if (a.pixel(x, y) != colour) continue;
        ++n;
        bool close = false;
        for (int dy = -dist; dy <= dist && !close; ++dy)
          for (int dx = -dist; dx <= dist && !close; ++dx)
            close = a.valid(x + dx, y + dy) && a.pixel(x + dx, y + dy) == other;
        if (!close) ++far;
      }
    std::printf("%s: %ld pixels of %s %s %s, %ld of them away from %s %s %s\n", argv[2], n, argv[3], argv[4], argv[5],
                far, argv[6], argv[7], argv[8]);
    if (n < least) return MapWindowCheckFail(std::to_string(n) + " pixels of the colour, fewer than " + argv[10]);
    if (far > 0) return MapWindowCheckFail(std::to_string(far) + " pixels of the colour away from the other");
    return 0;
  }
  if (what == "measure" && argc == 7) {
    const int x0 = std::atoi(argv[3]), y0 = std::atoi(argv[4]), x1 = std::atoi(argv[5]), y1 = std::atoi(argv[6]);
    int on = 0;
    const int steps = 50;
    for (int s = 1; s < steps; ++s) {
      const int x = x0 + (x1 - x0) * s / steps, y = y0 + (y1 - y0) * s / steps;
      bool dark = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (a.valid(x + dx, y + dy) && qGray(a.pixel(x + dx, y + dy)) < 64) dark = true;
      on += dark;
    }
    if (on < steps - 3) return MapWindowCheckFail("the measure line: " + std::to_string(on) + " of " + std::to_string(steps - 1));
    int text = 0;
    for (int y = a.height() - 16; y < a.height() - 1; ++y)
      for (int x = 5; x < std::min(a.width(), 300); ++x)
        if (qGray(a.pixel(x, y)) < 128) ++text;
    if (text < 100) return MapWindowCheckFail("no status text at the bottom (" + std::to_string(text) + " dark pixels)");
    return 0;
  }
  if (argc < 4) return MapWindowCheckFail("a second picture is needed");
  const QImage b = MapWindowCheckLoad(argv[3]);
  const Marker ma = Need(a, argv[2]), mb = Need(b, argv[3]);
  if (what == "zoomed" && argc == 5) {
    const double f = std::atof(argv[4]);
    // A marker's place is known to half a pixel, which the zoom magnifies.
    const double ex = cx + (ma.x - cx) * f, ey = cy + (ma.y - cy) * f, tolerance = 0.5 * std::max(f, 1.0) + 1.0;
    if (!MapWindowCheckNear(mb.x, ex, tolerance) || !MapWindowCheckNear(mb.y, ey, tolerance))
      return MapWindowCheckFail("zoomed by " + std::string(argv[4]) + ": the marker at " + Place(mb) + ", expected near (" +
                  std::to_string(ex) + ", " + std::to_string(ey) + ") from " + Place(ma));
    return 0;
  }
  if (what == "rectangle" && argc == 8) {
    const int x0 = std::atoi(argv[4]), y0 = std::atoi(argv[5]), x1 = std::atoi(argv[6]), y1 = std::atoi(argv[7]);
    // The rectangle's centre pixel (halves cut toward zero) becomes the
    // centre, and the width of the rectangle the width of the view.
    const int mx = x0 + (x1 - x0) / 2, my = y0 + (y1 - y0) / 2;
    const double f = double(a.width()) / std::abs(x1 - x0);
    const double ex = cx + (ma.x - mx) * f, ey = cy + (ma.y - my) * f;
    if (!MapWindowCheckNear(mb.x, ex, 0.5 * f + 2) || !MapWindowCheckNear(mb.y, ey, 0.5 * f + 2))
      return MapWindowCheckFail("the rectangle zoom: the marker at " + Place(mb) + ", expected near (" + std::to_string(ex) + ", " +
                  std::to_string(ey) + ") from " + Place(ma));
    return 0;
  }
  if (what == "moved") {
    if (!(mb.x > ma.x + 3 && mb.y < ma.y - 3))
      return MapWindowCheckFail("the marker did not move north-east: " + Place(ma) + " to " + Place(mb));
    return 0;
  }
  if (what == "same") {
    if (!MapWindowCheckNear(ma.x, mb.x, 0.01) || !MapWindowCheckNear(ma.y, mb.y, 0.01))
      return MapWindowCheckFail("the marker moved: " + Place(ma) + " to " + Place(mb));
    return 0;
  }
  return MapWindowCheckFail("unknown check " + what);
}
