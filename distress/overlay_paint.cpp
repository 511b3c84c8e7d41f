// The overlay's display lists in the program: the calls that make them for
// the windows on show, and the painting of a list over a window's picture.
#include "distress/overlay.h"

#include "distress/lane_marks.h"
#include "platform/text.h"
#include "viewer/services.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace kv {

namespace {

// Qt changes a QImage's cache key whenever its contents change, so marks stored under an older key
// can be told from marks made for the picture now on show. No picture gives 0.
int64_t KeyOf(const QImage* image) { return image ? int64_t(image->cacheKey()) : 0; }

// Red sits in the lowest byte and blue in the third: 0xFF8000 gives red 0, green 128, blue 255. A
// fourth byte is ignored.
QColor ColourOf(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// The line-scan picture's pixels for the legend's shadow.
PixelReader LinescanPixels() {
  // The picture is looked up again on every call, so a reader that outlives a picture change never
  // holds an old pointer. Outside the picture, or without one, colour is left untouched.
  return [](int x, int y, uint32_t& colour) {
    const QImage* image = PictureWindowImage(PictureWindow::LineScan);
    if (!image || !image->valid(x, y)) return false;
    const QRgb p = image->pixel(x, y);
    colour = uint32_t(qRed(p)) | uint32_t(qGreen(p)) << 8 | uint32_t(qBlue(p)) << 16;
    return true;
  };
}

void Present(bool image, bool linescan) {
  if (image && ImageWindowImage()) PresentImageWindow();
  if (linescan && PictureWindowImage(PictureWindow::LineScan)) PresentPictureWindow(PictureWindow::LineScan);
}

void Paint(QPainter& p, const std::vector<OverlayItem>& items) {
  if (items.empty()) return;
  // The save and the restore at the end hand the painter back with the pen, brush and background
  // mode it came with.
  p.save();
  p.setBackgroundMode(Qt::TransparentMode);
  p.setBrush(Qt::NoBrush);
  // Read before the loop replaces the pen; otherwise default-coloured text after a red line would
  // come out red.
  const QColor textDefault = p.pen().color();
  for (const OverlayItem& it : items) {
    if (it.kind == OverlayItem::kText) {
      p.setPen(it.defaultColour ? textDefault : ColourOf(it.colour));
      // The 4000 by 200 box only fixes the top left corner: with TextDontClip, longer text is not
      // cut at its edge.
      p.drawText(QRect(it.x1, it.y1, 4000, 200), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                 QString::fromStdString(Cp1252ToUtf8(it.text)));
      continue;
    }
    QPen pen(ColourOf(it.colour));
    pen.setWidth(1);
    pen.setStyle(it.dashed ? Qt::DashLine : Qt::SolidLine);
    p.setPen(pen);
    // A one-pixel outline through both corners.
    if (it.kind == OverlayItem::kRect) p.drawRect(it.x1, it.y1, it.x2 - it.x1, it.y2 - it.y1);
    else p.drawLine(it.x1, it.y1, it.x2, it.y2);
  }
  p.restore();
}

}  // namespace

// Fresh lists drop the picture keys as well as the items, and the repaint takes the old marks off
// the screen.
void ClearDistressOverlays() {
  ImageWindowOverlay = OverlayList{};
  LinescanWindowOverlay = OverlayList{};
  Present(true, true);
}

// Replaces one layer and leaves the others, as long as the list still belongs to the same picture.
// A different key empties every layer first, since those marks were placed on another picture.
void SetOverlayLayer(OverlayList& list, int64_t pictureKey, int layer, std::vector<OverlayItem> items) {
  if (list.pictureKey != pictureKey) {
    list.items.clear();
    list.pictureKey = pictureKey;
  }
  // Markers are the exception: new ones join those already there, so they pile up until the
  // picture changes or the overlay is cleared.
  if (layer != OverlayItem::kMarker)
    std::erase_if(list.items, [layer](const OverlayItem& it) { return it.layer == layer; });
  for (OverlayItem& it : items) {
    // The layer is stamped here, whatever the builder put in the item, because the erase above
    // finds items by it next time.
    it.layer = layer;
    list.items.push_back(std::move(it));
  }
}

// Painting under another key discards the items for good; going back to the earlier picture does
// not bring them back. The key itself stays until SetOverlayLayer sets a new one.
const std::vector<OverlayItem>& OverlayItemsFor(OverlayList& list, int64_t pictureKey) {
  if (list.pictureKey != pictureKey) list.items.clear();
  return list.items;
}

int DrawDistressOverlay(int32_t first, int32_t last, int32_t set) {
  const OverlayView view = CurrentOverlayView();
  std::vector<OverlayItem> image, linescan;
  // When nothing could be built, both windows keep the marks they had.
  if (!BuildDistressOverlay(view, first, last, set, image, linescan)) return 0;
  // Each window shows what this call drew into it, the lane-edge lines
  // among them.
  const int64_t imageKey = KeyOf(ImageWindowImage()), linescanKey = KeyOf(PictureWindowImage(PictureWindow::LineScan));
  // The lane-line layers are emptied because fresh lane lines are already among the shapes;
  // separately drawn ones would otherwise stay on top.
  SetOverlayLayer(ImageWindowOverlay, imageKey, OverlayItem::kShapes, std::move(image));
  SetOverlayLayer(ImageWindowOverlay, imageKey, OverlayItem::kLaneLines, {});
  SetOverlayLayer(LinescanWindowOverlay, linescanKey, OverlayItem::kShapes, std::move(linescan));
  SetOverlayLayer(LinescanWindowOverlay, linescanKey, OverlayItem::kLaneLines, {});
  Present(true, true);
  DrawActiveDistressLegend();
  return 0;
}

int DrawLaneEdgeLines(int32_t lineScanImage) {
  const OverlayView view = CurrentOverlayView();
  std::vector<OverlayItem> image, linescan;
  BuildLaneEdgeLines(view, lineScanImage, view.laneWidthFeet, image, linescan);
  // Only one window gets the lines: the line-scan window when it exists, else the image window.
  // The list built for the other is dropped.
  if (view.linescanExists) {
    SetOverlayLayer(LinescanWindowOverlay, KeyOf(PictureWindowImage(PictureWindow::LineScan)), OverlayItem::kLaneLines,
                    std::move(linescan));
  } else {
    SetOverlayLayer(ImageWindowOverlay, KeyOf(ImageWindowImage()), OverlayItem::kLaneLines, std::move(image));
  }
  Present(!view.linescanExists, view.linescanExists);
  return 0;
}

int DrawActiveDistressLegend() {
  if (DistressInputOpen != 1) return 0;
  const OverlayView view = CurrentOverlayView();
  std::vector<OverlayItem> image, linescan;
  BuildActiveDistressLegend(view, LinescanPixels(), image, linescan);
  if (view.linescanExists)
    SetOverlayLayer(LinescanWindowOverlay, KeyOf(PictureWindowImage(PictureWindow::LineScan)), OverlayItem::kLegend,
                    linescan);
  else
    SetOverlayLayer(ImageWindowOverlay, KeyOf(ImageWindowImage()), OverlayItem::kLegend, image);
  Present(!view.linescanExists, view.linescanExists);
  return 0;
}

int DrawActiveFeatureMarker(int slot) {
  const QImage* picture = PictureWindowImage(PictureWindow::LineScan);
  // The count check also keeps the index DistressCount - 1 below from becoming -1.
  if (!picture || DistressCount <= 0) return 0;
  // The slot is free already: its type is that of the feature just recorded.
  const int type = DistressTable[size_t(DistressCount - 1)].Type;
  SetOverlayLayer(LinescanWindowOverlay, KeyOf(picture), OverlayItem::kMarker,
                  {ActiveFeatureMarker(CurrentOverlayView(), slot, type)});
  Present(false, true);
  return 0;
}

void PaintImageWindowOverlay(QPainter& p, int64_t pictureKey) {
  Paint(p, OverlayItemsFor(ImageWindowOverlay, pictureKey));
}

void PaintLinescanWindowOverlay(QPainter& p, int64_t pictureKey) {
  Paint(p, OverlayItemsFor(LinescanWindowOverlay, pictureKey));
}

}  // namespace kv
