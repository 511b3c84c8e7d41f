/*
 * Arranges the camera pictures on a page and composes the text around them. PrintImagePage takes
 * the rectangles from ImagePrintLayout and calls back once for each, then writes the title above
 * the pictures and the location lines below them. Those lines are built from padded columns, which
 * line up only in a fixed-width font. The inch conversions serve the settings dialog. No state is
 * kept between calls.
 */
#include "imagetools/image_print.h"

#include "platform/printer.h"
#include "platform/text.h"

#include <algorithm>

namespace kv {

namespace {

// Camera 1 is bit 0, so camera 6 gives 32; the number must be 1 or more for the shift to be valid.
constexpr int Bit(int camera) { return 1 << (camera - 1); }

}  // namespace

// Packs the six flags into one mask and picks the layout by it: cameras 1 and 2 give 1 + 2 = 3.
// The order inside each list is the order of drawing. A mask without a case gives an empty list,
// and PrintImagePage then calls no camera.
std::vector<ImagePrintRect> ImagePrintLayout(const std::array<bool, 6>& shown, int L, int T, int W, int H) {
  int mask = 0;
  for (int c = 1; c <= 6; ++c)
    if (shown[size_t(c - 1)]) mask |= Bit(c);
  // Whole division drops the remainder: a W of 1000 gives thirds of 333, and the last column ends
  // one dot short of the right edge.
  const int w2 = W / 2, h2 = H / 2, w3 = W / 3;
  const int x3 = L + w3 + w3;
  switch (mask) {
    case Bit(1): return {{1, L, T, W, H}};
    case Bit(2): return {{2, L, T, W, H}};
    case Bit(5): return {{5, L, T, W, H}};
    case Bit(6): return {{6, L, T, W, H}};
    case Bit(1) | Bit(2): return {{1, L, T, w2, H}, {2, L + w2, T, w2, H}};
    case Bit(1) | Bit(2) | Bit(5): return {{5, L, T, w3, H}, {1, L + w3, T, w3, H}, {2, x3, T, w3, H}};
    case Bit(3) | Bit(4): return {{3, L, T, w2, H}, {4, L + w2, T, w2, H}};
    case Bit(1) | Bit(6): return {{1, L, T, W, h2}, {6, L, T + h2, W, h2}};
    case Bit(1) | Bit(3) | Bit(4): return {{1, L, T, W, h2}, {3, L, T + h2, w2, h2}, {4, L + w2, T + h2, w2, h2}};
    case Bit(1) | Bit(2) | Bit(3) | Bit(4):
      return {{1, L, T, w2, h2}, {2, L + w2, T, w2, h2}, {3, L, T + h2, w2, h2}, {4, L + w2, T + h2, w2, h2}};
    // Five pictures mix the grids: three thirds in the upper row, two halves in the lower.
    case Bit(1) | Bit(2) | Bit(3) | Bit(4) | Bit(5):
      return {{5, L, T, w3, h2},      {1, L + w3, T, w3, h2},      {2, x3, T, w3, h2},
              {3, L, T + h2, w2, h2}, {4, L + w2, T + h2, w2, h2}};
    case Bit(1) | Bit(2) | Bit(3) | Bit(4) | Bit(5) | Bit(6):
      return {{5, L, T, w3, h2},      {1, L + w3, T, w3, h2},      {2, x3, T, w3, h2},
              {6, L, T + h2, w3, h2}, {3, L + w3, T + h2, w3, h2}, {4, x3, T + h2, w3, h2}};
    default: return {};
  }
}

// Positive values pass as they are, without an upper limit, so the pictures may reach past the
// page.
void ClampImagePrintSettings(ImagePrintSet& s) {
  if (s.leftMarginInDots <= 0) s.leftMarginInDots = 1;
  if (s.topMarginInDots <= 0) s.topMarginInDots = 1;
  if (s.imageWidth <= 0) s.imageWidth = 100;
  if (s.imageHeight <= 0) s.imageHeight = 100;
}

std::string ImagePrintInchesText(int32_t dots, int32_t dotsPerInch) {
  // Keeps the division below from a zero or negative resolution.
  if (dotsPerInch <= 0) return "0.0";
  return Format("%.1lf", double(dots) / double(dotsPerInch));
}

int32_t ImagePrintInchesToDots(const std::string& text, int32_t dotsPerInch) {
  // Only four characters count, so "12.75" is read as 12.7.
  const double dots = ParseDouble(std::string_view(text).substr(0, 4)) * dotsPerInch;
  // A tenth of an inch times the dots comes out a hair under the whole dot
  // it stands for (4.1 x 720 as 2951.9999...): that hair is not cut off.
  const double nudged = dots + (dots >= 0 ? 1e-6 : -1e-6);
  // The cast cuts toward zero, and a double outside the int32_t range must be limited before it,
  // as that cast would be undefined.
  return int32_t(std::clamp(nudged, -2147483648.0, 2147483647.0));
}

std::string ImagePrintTwoColumns(std::string first, const std::string& second) {
  // An item from ImagePrintLocationLines has 18 characters before its value, so 13 characters of
  // the value survive the cut. The second column is not cut.
  if (first.size() > 30) first.resize(31);
  if (second.empty()) return first;
  first.resize(33, ' ');
  return first + second;
}

std::string ImagePrintTitleLine(const std::string& title, int columns) {
  // Margins wider than the page make the count negative; cast to size_t it would become huge and
  // leave the title uncut.
  if (columns < 0) columns = 0;
  if (int(title.size()) > columns) return title.substr(0, size_t(columns));
  // A title of 10 characters in 40 columns gets 15 blanks before it.
  return std::string(size_t((columns - int(title.size())) / 2), ' ') + title;
}

std::vector<std::string> ImagePrintLocationLines(const ImagePrintLocation& p) {
  // Labels are right-aligned and cut to 16 characters, so the colons stand under each other.
  auto item = [](const char* label, const std::string& text) { return Format("%16.16s: %s ", label, text.c_str()); };
  std::vector<std::string> lines;
  lines.push_back(ImagePrintTwoColumns(item("Distance", p.distance), item("Mile Point", p.milepoint)));
  lines.push_back(ImagePrintTwoColumns(Format("%16.16s:%s ", "Latitude", p.latitude.c_str()),
                                       Format("%16.16s:%s ", "Longitude", p.longitude.c_str())));
  if (!p.heading.empty())
    lines.push_back(ImagePrintTwoColumns(item("Heading", p.heading), item("Grade-CS", p.gradeCrossSlope)));
  // Two fields share a line and those after the tenth are dropped, so the block has at most 8
  // lines. With an odd count the last line has no second column.
  for (size_t i = 0; i < p.fields.size() && i < 10; i += 2) {
    const std::string first = item(p.fields[i].first.c_str(), p.fields[i].second);
    std::string second;
    if (i + 1 < p.fields.size())
      second = Format("%16.16s: %s", p.fields[i + 1].first.c_str(), p.fields[i + 1].second.c_str());
    lines.push_back(ImagePrintTwoColumns(first, second));
  }
  return lines;
}

void PrintImagePage(PrinterContext& printer, const ImagePrintSet& s, const std::array<bool, 6>& shown,
                    const ImagePrintCamera& camera, const ImagePrintLocation& location) {
  const int L = s.leftMarginInDots, T = s.topMarginInDots, W = s.imageWidth, H = s.imageHeight;
  for (const ImagePrintRect& r : ImagePrintLayout(shown, L, T, W, H)) camera(r);
  if (s.printLocationData != 1) return;
  // A sixth of an inch of Courier New.
  const int fontHeight = s.printerDotsPerInch / 6;
  printer.SetFont("Courier New", fontHeight, 400);
  const PrinterFontMetrics m = printer.FontMetrics();
  const int lineHeight = m.height + m.externalLeading;
  // The columns between equal left and right margins; a width of 0 gives 0 columns and an empty
  // title.
  const int columns = m.averageCharWidth > 0 ? (printer.PageWidth() - 2 * L) / m.averageCharWidth : 0;
  // The title sits one line above the pictures, or at 0 when the top margin is smaller than a
  // line.
  printer.TextOut(L, std::max(0, T - lineHeight), ImagePrintTitleLine(s.title, columns));
  const std::vector<std::string> lines = ImagePrintLocationLines(location);
  // Data lines step by the font height, without the leading: at 600 dots per inch they start 100
  // dots apart, the first right under the picture area.
  for (size_t n = 0; n < lines.size(); ++n) printer.TextOut(L, T + H + int(n) * fontHeight, lines[n]);
}

}  // namespace kv
