// Synthetic pavement pictures for crack detection: a grey pavement with a
// smooth gradient and mild noise, painted lines, dark (or bright) cracks
// along given paths and sealed bands, as the line-scan camera would see
// them. A picture comes with what was drawn on it, in picture pixels: the
// centre lines and widths of the cracks and sealed bands and the painted
// lines' rectangles, the ground truth a detection is measured against.
//
// The same layout always gives the same bytes. The tests, the benchmarks and
// the sample survey share it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pavement {

// The sample's line-scan pictures.
inline constexpr int kLinescanWidth = 4096;
inline constexpr int kLinescanHeight = 2048;

struct Point {
  double x = 0, y = 0;
};

// A painted stripe: columns left .. left + width - 1, rows top .. bottom
// (bottom -1: to the last row).
struct PaintedLine {
  int left = 0;
  int width = 120;
  int top = 0;
  int bottom = -1;
  int grey = 235;
};

// A crack along a path of straight pieces: width in picture pixels, and how
// many grey levels darker than the pavement it is (negative: brighter, a
// light line). Its edges are soft over one pixel.
struct Crack {
  std::vector<Point> path;
  double width = 9;
  int contrast = 50;
};

// A sealed crack: a band of sealant of one grey level with clear edges.
struct SealedBand {
  std::vector<Point> path;
  double width = 24;
  int grey = 45;
};

struct PavementLayout {
  int width = kLinescanWidth;
  int height = kLinescanHeight;
  int grey = 118;     // the pavement's mean level
  int gradient = 24;  // the level rises this much from the left edge to the right one
  int wave = 8;       // and swells by this much down the picture, once
  int noise = 6;      // each pixel off by up to this much either way
  uint32_t seed = 1;
  std::vector<PaintedLine> lines;
  std::vector<Crack> cracks;
  std::vector<SealedBand> sealed;
};

// Inclusive pixel bounds.
struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// What was drawn along a path: the centre line as the pixels it passes
// through (one per step of at most a pixel, no two alike in a row) and the
// width and contrast (a sealed band's contrast is its level below the
// pavement's mean).
struct DrawnLine {
  std::vector<Point> centre;
  double width = 0;
  int contrast = 0;
};

struct PavementPicture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // red, green, blue per pixel, the top row first
  std::vector<DrawnLine> cracks;
  std::vector<DrawnLine> sealed;
  std::vector<Rect> lines;
  uint8_t Grey(int x, int y) const { return rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
};

PavementPicture DrawPavement(const PavementLayout& layout);

// The picture written as a JPEG (quality 1..100) or a PNG; false when the
// file cannot be written.
bool WritePavementJpeg(const PavementPicture& picture, const std::string& path, int quality = 92);
bool WritePavementPng(const PavementPicture& picture, const std::string& path);

// What was drawn, at a picture reduced by divisor in each direction (the
// crack detectors work at a third): coordinates divided, widths too.
DrawnLine Reduced(const DrawnLine& line, int divisor);
Rect Reduced(const Rect& rect, int divisor);

// The two painted lane lines of a picture, 120 pixels wide, 300 pixels in
// from either side.
std::vector<PaintedLine> LaneEdgeLines(int pictureWidth);

// The distance from p to the nearest point of the centre line (a large
// value when it has none).
double DistanceToCentre(const DrawnLine& line, Point p);

}  // namespace pavement
