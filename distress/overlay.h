// The distress overlay: the rated features at the shown image drawn over
// the wheel-path cameras of the digital image window or over the line-scan
// window (the picture on show, or the span of images it covers), the
// lane-edge lines, and the legend of the open features with the marker of a
// feature a hot key ended.
//
// A window draws only in its paint, so the overlay computes a display list
// per target window (rectangles, lines and texts in pixels of the window's
// client area) and the window paints its list over its picture. A list is
// tied to the picture it was made for: a window keeps it across a plain
// repaint and drops it as soon as a new picture was rendered into its
// off-screen image, until the next call makes a new one.
#pragma once

#include "distress/services.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kv {

// One item of a display list; coordinates are pixels of the client area.
struct OverlayItem {
  enum Kind : int { kRect = 0, kLine = 1, kText = 2 };
  enum Layer : int { kShapes = 0, kLegend = 1, kMarker = 2, kLaneLines = 3 };
  int kind = kLine;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // a text's top left corner is (x1, y1)
  uint32_t colour = 0;                 // 0x00BBGGRR
  bool dashed = false;
  bool defaultColour = false;  // a text in the surface's own text colour
  int layer = 0;               // kShapes, kLegend or kMarker: what a new call of each replaces
  std::string text;
  friend bool operator==(const OverlayItem&, const OverlayItem&) = default;
};

// What one window shows over its picture, and the picture it belongs to
// (the off-screen image's cache key when the list was made).
struct OverlayList {
  std::vector<OverlayItem> items;
  int64_t pictureKey = 0;
};
extern OverlayList ImageWindowOverlay;
extern OverlayList LinescanWindowOverlay;
// Forgets both lists (the distress window closed).
void ClearDistressOverlays();
// Puts the items of one layer into a window's list for the picture with
// cache key `pictureKey`: a list made for another picture is emptied first;
// the layer's earlier items are replaced (markers are added).
void SetOverlayLayer(OverlayList& list, int64_t pictureKey, int layer, std::vector<OverlayItem> items);
// The items a window paints over the picture with cache key `pictureKey`:
// none once that picture is not the list's any more (the list is emptied).
const std::vector<OverlayItem>& OverlayItemsFor(OverlayList& list, int64_t pictureKey);

// The extents of what the last overlay call drew: fractions of the window
// (x1 <= x2, y1 <= y2) and the record's index in DistressTable. 100
// entries; DistressBoxCount stays at most 99.
struct DistressBox {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int32_t record = 0;
};
inline constexpr int kDistressBoxSlots = 100;
extern std::array<DistressBox, kDistressBoxSlots> DistressBoxTable;
extern int32_t DistressBoxCount;

// The image at the top edge of the line-scan window, and a record's trace
// loaded into DistressShownTrace (never into the trace being drawn).
int32_t LinescanTopImageOfWindow();
void LoadTraceOfRecord(int32_t record);

// What the overlay reads of the view, filled from the program by
// CurrentOverlayView and by tests directly.
struct OverlayView {
  std::array<int32_t, 8> cameras{};  // cameras 1..8 shown
  int imageWidth = 0, imageHeight = 0;  // client area of the digital image window (0 when none)
  bool linescanExists = false;
  int linescanWidth = 0, linescanHeight = 0;
  int32_t skip = 0;      // the control panel's skip distance
  int32_t spanMode = 0;  // the line-scan window's span of images
  double calibratedWidth = 0.0;  // feet across the down view
  int32_t currentImage = 0;
  // The line-scan entry on show and the one after it, and the share f of
  // the window that the entry on show fills (1 when not stitched).
  int32_t linescanImage = 0, linescanNextImage = 0;
  double stitch = 1.0;
  int32_t skipPositionImage = 0;  // the image at the window's bottom edge
  double laneWidthFeet = 0.0;     // "LW" of the section on show
  // The image at the top edge of the line-scan window, and the loader of a
  // record's trace into DistressShownTrace (the viewer's, unless a test
  // puts its own).
  std::function<int32_t()> topImage = LinescanTopImageOfWindow;
  std::function<void(int32_t record)> loadTrace = LoadTraceOfRecord;
};
OverlayView CurrentOverlayView();

// The image at the top of the line-scan window as the last call with the
// line-scan camera on found it; the span view with the camera off uses it.
extern int32_t LinescanTopImage;

// The overlay of the records of `set` around images first..last for the
// view: the wheel-path shapes go to `image`, what the line-scan views draw
// to `linescan` (to `image` while the line-scan window does not exist), the
// lane-edge lines to the window they belong to; rebuilds the box table and sets
// CurrentDistressRecord. Returns false when cameras 3, 4 and 7 are all off
// (then nothing changed).
bool BuildDistressOverlay(const OverlayView& view, int32_t first, int32_t last, int32_t set,
                          std::vector<OverlayItem>& image, std::vector<OverlayItem>& linescan);

// The colour of a picture's pixel as 0x00BBGGRR, or nothing outside it.
using PixelReader = std::function<bool(int x, int y, uint32_t& colour)>;
// The legend of the open slots while the input window is open: with the
// line-scan window each slot's line with its shadow at the slot's marker
// place (`pixels` reads the line-scan picture); without it one line in the
// digital image window. Items go to the list of the window they belong to.
void BuildActiveDistressLegend(const OverlayView& view, const PixelReader& pixels, std::vector<OverlayItem>& image,
                               std::vector<OverlayItem>& linescan);
// The shadow of a legend line starting at (x, y): black (0) when the
// average of the 300 pixels from x on is bright, else white.
uint32_t LegendShadowColour(int x, int y, const PixelReader& pixels);
// The 20 asterisks of a slot a hot key ended, in the colour of `type`.
OverlayItem ActiveFeatureMarker(const OverlayView& view, int slot, int type);

}  // namespace kv
