// The print of the camera pictures on show: one page with the pictures laid
// out as the digital image window tiles them and, when asked, the location
// text block below them. The layout and the text are plain logic; the page
// is drawn on any PrinterContext.
#pragma once

#include "imagetools/settings.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kv {

class PrinterContext;

// One camera's rectangle, in printing order: x, y, width and height in the
// dots of the page (or in pixels of a window's client area).
struct ImagePrintRect {
  int camera = 0;
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const ImagePrintRect&, const ImagePrintRect&) = default;
};
// The rectangles of the shown cameras 1 to 6 (shown[k - 1]) in the area
// (left, top, width, height); empty for a combination without a layout.
std::vector<ImagePrintRect> ImagePrintLayout(const std::array<bool, 6>& shown, int left, int top, int width,
                                             int height);

// Before printing: a margin of 0 or less becomes 1 dot, a picture width or
// height of 0 or less 100 dots.
void ClampImagePrintSettings(ImagePrintSet& settings);
// A length in dots as the dialog shows it: inches with one decimal.
std::string ImagePrintInchesText(int32_t dots, int32_t dotsPerInch);
// A dialog entry in inches (its first 4 characters) as whole dots.
int32_t ImagePrintInchesToDots(const std::string& text, int32_t dotsPerInch);

// What the location block prints: the position status panel's texts and the
// chosen record fields as caption and text.
struct ImagePrintLocation {
  std::string distance, milepoint, latitude, longitude, heading, gradeCrossSlope;
  std::vector<std::pair<std::string, std::string>> fields;
};
// The two items of a line, the second always starting at character 34; an
// empty second leaves the first alone (cut to 31 characters when longer than 30).
std::string ImagePrintTwoColumns(std::string first, const std::string& second);
// The title centred in the columns, or cut to them.
std::string ImagePrintTitleLine(const std::string& title, int columns);
// The data lines of the block, top to bottom.
std::vector<std::string> ImagePrintLocationLines(const ImagePrintLocation& location);

// Prints one camera's picture into its page rectangle (and paints it into
// its window tile); the layout calls it in printing order.
using ImagePrintCamera = std::function<void(const ImagePrintRect& page)>;
// Draws the page in progress: the pictures, then the title and data lines
// when settings.printLocationData is 1.
void PrintImagePage(PrinterContext& printer, const ImagePrintSet& settings, const std::array<bool, 6>& shown,
                    const ImagePrintCamera& camera, const ImagePrintLocation& location);

}  // namespace kv
