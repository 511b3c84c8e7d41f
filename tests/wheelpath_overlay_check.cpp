// Looks at a picture of the digital image window of the sample survey taken
// with the wheel-path cameras shown over the roadway cameras 5, 1 and 2, at
// an image inside set 1's first rated features: an Alligator of operator 1
// rated on images 1840 to 1843 with its box from 10 to 30 percent across,
// and two Long Cracks of operator 7 along both wheel paths from image 1800
// to 1920 without a position (drawn over their lane zones, 18.8 to 37 and
// 63 to 75 percent across). The wheel-path cameras fill the lower half of
// the window, so a fraction Y of their height lies at H/2 + (H/2) Y.
//   wheelpath_overlay_check PICTURE compare   the operators compared at 1843
//   wheelpath_overlay_check PICTURE severity  every operator at 1842
// "compare": operator 1 in red, operator 7 in green; the Alligator ends at
// the image shown, so its box is open at the bottom: its top edge at 10
// percent of the band and its sides down to the bottom. "severity": both in
// their types' colours of severity Low, the Alligator's sides only (the
// image lies inside it). In both, the cracks' zone edges run over the whole
// band, and each type's name is written in its colour beside its shape.
// Exit 0 when every check holds; each failure is printed.
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int wheelpath_overlay_check_failures = 0;

struct Rgb {
  int r, g, b;
};

bool WheelpathOverlayCheckNear(QRgb p, Rgb c, int tolerance) {
  return std::abs(qRed(p) - c.r) <= tolerance && std::abs(qGreen(p) - c.g) <= tolerance &&
         std::abs(qBlue(p) - c.b) <= tolerance;
}

void WheelpathOverlayCheckFail(const std::string& text) {
  std::printf("%s\n", text.c_str());
  ++wheelpath_overlay_check_failures;
}

// The pixels of the colour exactly along a line; a crossing shape may cover
// a few of them.
void WheelpathOverlayCheckLine(const QImage& img, const char* what, int x1, int y1, int x2, int y2, Rgb c) {
  int total = 0, found = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) {
      if (!img.valid(x, y)) continue;
      ++total;
      if (WheelpathOverlayCheckNear(img.pixel(x, y), c, 0)) ++found;
    }
  if (total == 0 || found * 10 < total * 9)
    WheelpathOverlayCheckFail(std::string(what) + ": " + std::to_string(found) + " of " + std::to_string(total) + " pixels at (" +
         std::to_string(x1) + "," + std::to_string(y1) + ")-(" + std::to_string(x2) + "," + std::to_string(y2) +
         ") in the colour " + std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b));
}

// A name written in the colour from (x, y) on: the glyphs' cores take the
// colour itself, their edges a blend with what lies below.
void Name(const QImage& img, const char* what, int x, int y, Rgb c) {
  int found = 0;
  for (int yy = y; yy < y + 16; ++yy)
    for (int xx = x + 2; xx < x + 90; ++xx)
      if (img.valid(xx, yy) && WheelpathOverlayCheckNear(img.pixel(xx, yy), c, 40)) ++found;
  if (found < 12) WheelpathOverlayCheckFail(std::string(what) + ": no name written at (" + std::to_string(x) + "," + std::to_string(y) + ")");
}

// No pixel of the colour over the wheel-path band: nothing of that kind is
// drawn there.
void Absent(const QImage& img, const char* what, Rgb c) {
  for (int y = img.height() / 2; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (WheelpathOverlayCheckNear(img.pixel(x, y), c, 0)) {
        WheelpathOverlayCheckFail(std::string(what) + " at (" + std::to_string(x) + "," + std::to_string(y) + ")");
        return;
      }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::printf("usage: wheelpath_overlay_check PICTURE compare|severity\n");
    return 2;
  }
  const QImage img(QString::fromLocal8Bit(argv[1]));
  if (img.isNull()) {
    std::printf("%s: not a picture\n", argv[1]);
    return 1;
  }
  const std::string mode = argv[2];
  const int W = img.width(), H = img.height(), half = H / 2;
  auto x = [&](float f) { return int(double(W) * double(f)); };
  auto y = [&](float f) { return int(double(half) * double(f)) + half; };
  const bool compare = mode == "compare";
  const Rgb alligator = compare ? Rgb{255, 0, 0} : Rgb{200, 40, 40};
  const Rgb crack = compare ? Rgb{0, 255, 0} : Rgb{40, 40, 200};
  const int left = x(0.1f), right = x(0.1f + 0.2f);
  if (compare) {
    const int top = y(0.1f);
    WheelpathOverlayCheckLine(img, "the Alligator's top edge", left + 1, top, right - 1, top, alligator);
    WheelpathOverlayCheckLine(img, "the Alligator's left side", left, top + 1, left, H - 1, alligator);
    WheelpathOverlayCheckLine(img, "the Alligator's right side", right, top + 1, right, H - 1, alligator);
    // The name beside an open box: halfway down its shape.
    Name(img, "the Alligator", left, top + (H - top) / 2, alligator);
    Absent(img, "a colour of severity Low while the operators are compared", {200, 40, 40});
  } else {
    WheelpathOverlayCheckLine(img, "the Alligator's left side", left, half, left, H - 1, alligator);
    WheelpathOverlayCheckLine(img, "the Alligator's right side", right, half, right, H - 1, alligator);
    Name(img, "the Alligator", left, half + half / 2, alligator);
    Absent(img, "the compared operators' red", {255, 0, 0});
  }
  for (float edge : {0.188f, 0.37f, 0.63f, 0.75f}) {
    const std::string what = "the Long Cracks' zone edge at " + std::to_string(edge);
    WheelpathOverlayCheckLine(img, what.c_str(), x(edge), half, x(edge), H - 1, crack);
  }
  // The second name of the call stands 8 x 20 pixels above its shape's
  // label place (the third, 320 pixels up, lies above the window).
  Name(img, "the first Long Crack", x(0.188f), half + half / 2 - 160, crack);
  if (wheelpath_overlay_check_failures == 0) std::printf("ok: %s\n", mode.c_str());
  return wheelpath_overlay_check_failures == 0 ? 0 : 1;
}
