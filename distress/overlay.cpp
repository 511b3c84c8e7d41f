/*
 * Turns the rated records into display lists and into a box table of where each one lies. One call
 * filters the records by set and operator, picks a single view from the cameras, skip distance and
 * span mode, and hands every remaining record to that view. The wheel-path view is drawn here, the
 * line-scan views elsewhere through the shared helpers in overlay_detail. Option globals are read
 * directly, while sizes and images come in through OverlayView, so the view has to be filled
 * before building. The open-feature legend and the asterisk marker are built separately.
 */
#include "distress/overlay.h"

#include "distress/input_window.h"
#include "distress/lane_marks.h"
#include "distress/overlay_internal.h"
#include "distress/recorder.h"
#include "distress/settings.h"
#include "imaging/services.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "shell/hooks.h"
#include "viewer/services.h"
#include "viewer/settings.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kv {

OverlayList ImageWindowOverlay;
OverlayList LinescanWindowOverlay;
std::array<DistressBox, kDistressBoxSlots> DistressBoxTable{};
int32_t DistressBoxCount = 0;
int32_t LinescanTopImage = 0;

namespace overlay_detail {

// Camera numbers count from 1 to 8, so camera 7 reads entry 6; only the exact value 1 counts as
// shown.
bool Shown(const OverlayView& v, int camera) { return v.cameras[size_t(camera - 1)] == 1; }

// The operator filter of the overlay options.
bool PassesOperatorFilter(const DistressRecord& d) {
  const int op = int(d.Operator);
  const DistressOverlayOptionNames& o = DistressOverlayOptions;
  // Comparing two operators takes precedence, so neither the all-operators switch nor the single
  // shown operator matters while it is on.
  if (o.CompareOperators == 1) return op == o.FirstOperator || op == o.SecondOperator;
  if (o.AllOperators == 0) return op == o.ShownOperator;
  return true;
}

uint32_t SeverityColourOf(int type, int severity) {
  // An unknown type or severity gives black instead of indexing outside the rule table.
  if (!IsDistressType(type) || severity < 0 || severity >= kDistressSeverities) return kBlack;
  const DistressColour& c = DistressTypeRules.SeverityColour[size_t(type)][size_t(severity)];
  // Packs red into the lowest byte: red 255, green 128, blue 0 becomes 0x0080FF.
  return uint32_t(c.red & 0xFF) | uint32_t(c.green & 0xFF) << 8 | uint32_t(c.blue & 0xFF) << 16;
}

uint32_t PenColour(const DistressRecord& d) {
  const DistressOverlayOptionNames& o = DistressOverlayOptions;
  if (o.CompareOperators == 1) return int(d.Operator) == o.FirstOperator ? kRed : kGreen;
  return SeverityColourOf(d.Type, d.Severity);
}

// The horizontal extent of a multi-image feature without position: its
// lane zone, widened about the zone's centre to the feature's width when
// the feature is wider, within 0.01..0.99.
void LaneZoneDefault(const DistressRecord& d, double calibratedWidth, double& x1, double& x2) {
  if (d.Location < 0 || d.Location >= kDistressZones) {
    x1 = 0.01;
    x2 = 0.99;
    return;
  }
  const LaneZoneBound& z = LaneZoneBounds[size_t(d.Location)];
  x1 = z.left == 0.0 ? 0.01 : z.left;
  x2 = z.right == 1.0 ? 0.99 : z.right;
  // Without a calibrated width the feature's share of the view can't be computed, so the plain
  // zone stays. Written as a negation, the test also catches NaN.
  if (!(calibratedWidth > 0.0)) return;
  // Width is divided by 12 to match the calibrated feet. A width of 72 in a 12-foot view gives
  // 0.5; with a zone of 0.0 to 0.3, the centre 0.155 is moved to 0.26 and the result is 0.01 to
  // 0.51.
  const double w = std::min(1.0, (double(d.Width) / 12.0) / calibratedWidth);
  if (!(x2 - x1 < w)) return;
  // The cap of 0.98 keeps half at 0.49 or less, so the two clamp limits below meet at 0.5 at worst
  // and never cross.
  const double half = std::min(w, 0.98) / 2.0;
  double centre = (x1 + x2) / 2.0;
  centre = std::clamp(centre, 0.01 + half, 0.99 - half);
  x1 = centre - half;
  x2 = centre + half;
}

// Truncates toward zero instead of rounding: 1000 times 0.4567 gives pixel 456.
int Px(double size, double fraction) { return int(std::trunc(size * fraction)); }

void AddLine(std::vector<OverlayItem>& out, int x1, int y1, int x2, int y2, uint32_t colour, bool dashed) {
  OverlayItem it;
  it.kind = OverlayItem::kLine;
  it.x1 = x1, it.y1 = y1, it.x2 = x2, it.y2 = y2;
  it.colour = colour;
  it.dashed = dashed;
  out.push_back(it);
}

void AddText(std::vector<OverlayItem>& out, int x, int y, const std::string& text, uint32_t colour) {
  OverlayItem it;
  it.kind = OverlayItem::kText;
  it.x1 = x, it.y1 = y;
  it.colour = colour;
  it.text = text;
  out.push_back(it);
}

// Sorts the corners so that x1 <= x2 and y1 <= y2. Once the last slot is filled the count steps
// back to 99, so further boxes overwrite slot 99 and the index stays inside the table.
void StoreBox(double x1, double y1, double x2, double y2, int32_t record) {
  DistressBox& b = DistressBoxTable[size_t(DistressBoxCount)];
  b = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), record};
  ++DistressBoxCount;
  if (DistressBoxCount >= kDistressBoxSlots) DistressBoxCount = kDistressBoxSlots - 1;
}

}  // namespace overlay_detail

namespace {

using namespace overlay_detail;

constexpr const char* kRearViewWarning = "WARNING. Image 6 must be off before marking distress features";

// One record in the wheel-path view of the digital image window.
void WheelPathRecord(Call& c, int32_t index, int32_t first, int32_t last) {
  const DistressRecord& d = DistressTable[size_t(index)];
  const OverlayView& v = c.view;
  if (Shown(v, 6)) {
    ShowMessage(MainWindowHandle, kRearViewWarning);
    return;
  }
  if (d.StartImage > last || d.EndImage < first) return;
  double x1 = d.StartX, y1 = d.StartY, x2 = d.EndX, y2 = d.EndY;
  // Zero in both X values means no position across. Only a record over several images takes its
  // lane zone here; a single-image one is widened further down, for drawing only.
  if (d.StartImage != d.EndImage && d.StartX == 0.0f && d.EndX == 0.0f)
    LaneZoneDefault(d, v.calibratedWidth, x1, x2);
  const double W = v.imageWidth, H = v.imageHeight;
  // The wheel-path picture has the full height unless camera 1, 2 or 5 is on; then it takes the
  // lower half. With a height of 800, a fraction of 0.25 lands at 400 * 0.25 + 400 = 500.
  const bool fullHeight = !Shown(v, 1) && !Shown(v, 2) && !Shown(v, 5);
  auto py = [&](double y) {
    if (fullHeight) return Px(H, y);
    const int half = int(H) / 2;
    return int(std::trunc(double(half) * y + double(half)));
  };
  const int32_t F = first;
  // Edges of the box: top, right, bottom, left.
  bool top = false, right = false, bottom = false, left = false;
  // Kept apart from x1 and x2 because the box table stores those: a single-image record without X
  // is drawn from 0.01 to 0.99 but stored with its zeros.
  double dx1 = x1, dx2 = x2;  // what is drawn across
  int staggerFactor = 8;
  // The cases place the record relative to the first image. Y grows downward and a feature runs up
  // the picture, so one that starts here has a bottom edge and stays open at the top, and one that
  // ends here is the reverse.
  if (d.StartImage == d.EndImage) {
    if (d.StartY == 0.0f && d.EndY == 0.0f) {
      // Without Y values a length type fills nearly the whole height, any other type just a band
      // at the bottom.
      y1 = IsYes(DistressTypeRules.RequiresLength[size_t(d.Type)]) ? 0.01 : 0.9;
      y2 = 0.99;
    }
    if (d.StartX == 0.0f && d.EndX == 0.0f) dx1 = 0.01, dx2 = 0.99;
    top = right = bottom = left = true;
    staggerFactor = 1;
  } else if (d.StartImage == F && d.EndImage > F) {
    const bool noY = d.StartY == 0.0f && d.EndY == 0.0f;
    y2 = noY ? 0.99 : d.StartY;
    y1 = 0.0;
    right = bottom = left = true;
  } else if (d.StartImage < F && d.EndImage > F) {
    y1 = 0.0;
    y2 = 1.0;
    right = left = true;
  } else if (d.StartImage < F && d.EndImage == F) {
    const bool noY = d.StartY == 0.0f && d.EndY == 0.0f;
    y1 = noY ? 0.01 : d.EndY;
    y2 = 1.0;
    top = right = left = true;
  }
  const bool drawn = top || right || bottom || left;
  if (drawn) {
    int px1 = Px(W, dx1), px2 = Px(W, dx2), py1 = py(y1), py2 = py(y2);
    if (px1 > px2) std::swap(px1, px2);
    if (py1 > py2) std::swap(py1, py2);
    const DistressOverlayOptionNames& o = DistressOverlayOptions;
    const uint32_t colour = PenColour(d);
    const bool dashed = o.CompareOperators != 1 && o.DashCurrentRecord == 1 && index == SelectedDistressRecord &&
                        v.linescanExists;
    // Style 0 draws no outline, but the label below is still added.
    if (o.OutlineStyle != 0) {
      if (top && right && bottom && left) {
        OverlayItem box;
        box.kind = OverlayItem::kRect;
        box.x1 = px1, box.y1 = py1, box.x2 = px2, box.y2 = py2;
        box.colour = colour;
        box.dashed = dashed;
        c.out.push_back(box);
      } else {
        if (top) AddLine(c.out, px1, py1, px2, py1, colour, dashed);
        if (right) AddLine(c.out, px2, py1, px2, py2, colour, dashed);
        if (bottom) AddLine(c.out, px1, py2, px2, py2, colour, dashed);
        if (left) AddLine(c.out, px1, py1, px1, py2, colour, dashed);
      }
    }
    // A shape starting more than 20 pixels below the middle is labelled at its top edge, any other
    // halfway down. The stagger then lifts the label: at a stagger of 40 by 40 pixels for a
    // single-image record, by 320 for the others.
    const int labelY = py1 > int(H) / 2 + 20 ? py1 : py1 + (py2 - py1) / 2;
    if (o.ShowTypeNames == 1) AddText(c.out, px1, labelY - staggerFactor * c.stagger, DistressTypeName(d.Type), colour);
    c.stagger += 20;
  }
  // Runs outside the drawn test, so a record that overlaps the images but matched no case still
  // gets a box.
  StoreBox(x1, y1, x2, y2, index);
}

}  // namespace

int32_t LinescanTopImageOfWindow() {
  double fraction = 0.0;
  return MapDistressToLinescan(LinescanWindowHandle, 0, fraction);
}

void LoadTraceOfRecord(int32_t record) { LoadDistressTrace(record, DistressShownTrace, DistressShownTraceLength); }

OverlayView CurrentOverlayView() {
  OverlayView v;
  v.cameras = CameraShown;
  if (QImage* image = ImageWindowImage()) {
    v.imageWidth = image->width();
    v.imageHeight = image->height();
  }
  if (QImage* image = PictureWindowImage(PictureWindow::LineScan)) {
    v.linescanExists = true;
    v.linescanWidth = image->width();
    v.linescanHeight = image->height();
  }
  if (DigitizePanelHandle) v.skip = ParseInt32(DigitizePanelHandle->GetText(kPanelSkipField, 18));
  v.spanMode = LinescanJumpFlag;
  v.calibratedWidth = DistressCalibrationSize.width;
  v.currentImage = CurrentImage;
  v.linescanImage = LinescanImageRange[0];
  v.linescanNextImage = LinescanImageRange[1];
  const double f = LinescanStitchFraction[0];
  // A fraction outside 0 to 1, or a next entry equal to the one on show, means nothing is
  // stitched; 1.0 then leaves Y on the current picture unshifted.
  v.stitch = f > 0.0 && f <= 1.0 && v.linescanNextImage != v.linescanImage ? f : 1.0;
  v.skipPositionImage = SkipPositionImage;
  const int32_t r = SectionOnShow();
  v.laneWidthFeet = r >= 0 ? double(RoadSectionTable[size_t(r)].LW) : 0.0;
  return v;
}

bool BuildDistressOverlay(const OverlayView& view, int32_t first, int32_t last, int32_t set,
                          std::vector<OverlayItem>& image, std::vector<OverlayItem>& linescan) {
  const bool wheelPath = Shown(view, 3) || Shown(view, 4);
  const bool linescanOn = Shown(view, 7);
  if (!wheelPath && !linescanOn) return false;
  // This changes the shared option itself, so it outlasts the call, and line-scan shapes drawn
  // while a wheel-path camera is on get outlines too.
  if (wheelPath && DistressOverlayOptions.OutlineStyle == 2) DistressOverlayOptions.OutlineStyle = 1;
  DistressBoxCount = 0;
  BuildLaneEdgeLines(view, first, view.laneWidthFeet, image, linescan);
  // Must come before the record loop, since the span view places its shapes by LinescanTopImage.
  // With the camera off the earlier value is kept.
  if (linescanOn && view.topImage) LinescanTopImage = view.topImage();
  // Each Call carries its own stagger and strip counters, which start at zero for every build and
  // advance from record to record.
  Call wheelCall{view, image};
  // The line-scan views draw into the line-scan window; the normal view
  // into the digital image window while there is none.
  Call linescanCall{view, view.linescanExists ? linescan : image};
  Call spanCall{view, linescan};
  int32_t current = -1;
  for (int32_t i = 0; i < DistressCount; ++i) {
    const DistressRecord& d = DistressTable[size_t(i)];
    if (d.Set != set || !PassesOperatorFilter(d)) continue;
    // A nonzero skip distance sends records to the span view whether or not camera 7 is on; with a
    // skip of 0, span mode matters only while camera 7 is on.
    const bool wheelPathView = !linescanOn && view.skip == 0;
    const bool normalView = linescanOn && view.skip == 0 && view.spanMode == 0;
    // Takes the first record that passes the filters, even one outside first..last. The span view
    // leaves it at -1.
    if ((wheelPathView || normalView) && current == -1) current = i;
    if (wheelPathView) {
      if (wheelPath) WheelPathRecord(wheelCall, i, first, last);
    } else if (normalView) {
      NormalViewRecord(linescanCall, i, first, last);
    } else {
      SpanViewRecord(spanCall, i, first, last);
    }
  }
  CurrentDistressRecord = current;
  return true;
}

uint32_t LegendShadowColour(int x, int y, const PixelReader& pixels) {
  // Sums whole packed colours, so 300 bright pixels exceed 32 bits. The top byte of the average
  // decides: grey 200 gives 200, above 120, hence black. With no readable pixel the average is 0
  // and the shadow white.
  uint64_t sum = 0;
  int counted = 0;
  for (int i = 0; i < 300; ++i) {
    uint32_t c = 0;
    if (!pixels || !pixels(x + i, y, c)) continue;  // outside the client area: left out
    sum += uint64_t(c & 0xFF) + 256u * uint64_t((c >> 8) & 0xFF) + 65536u * uint64_t((c >> 16) & 0xFF);
    ++counted;
  }
  const uint64_t average = counted > 0 ? sum / uint64_t(counted) : 0;
  return average / 65536 > 120 ? kBlack : kWhite;
}

void BuildActiveDistressLegend(const OverlayView& view, const PixelReader& pixels, std::vector<OverlayItem>& image,
                               std::vector<OverlayItem>& linescan) {
  if (DistressInputOpen != 1) return;
  if (view.linescanExists) {
    for (const ActiveDistressSlot& s : ActiveDistressSlots) {
      if (s.SlotType == -1) continue;
      const int x = Px(view.linescanWidth, s.MarkerLeft), y = Px(view.linescanHeight, s.MarkerTop);
      const std::string& name = DistressTypeName(s.SlotType);
      const std::string text =
          s.OpenKey > 0 ? Format(" %c - %s  ", char(s.OpenKey), name.c_str()) : Format("%s  ", name.c_str());
      // The shadow goes into the list ahead of its text, one pixel right and up. AddText leaves
      // the layer at its default, so it is set on the last item straight after each call.
      AddText(linescan, x + 1, y - 1, text, LegendShadowColour(x, y, pixels));
      linescan.back().layer = OverlayItem::kLegend;
      AddText(linescan, x, y, text, SeverityColourOf(s.SlotType, 0));
      linescan.back().layer = OverlayItem::kLegend;
    }
    return;
  }
  std::string line;
  for (const ActiveDistressSlot& s : ActiveDistressSlots)
    if (s.SlotType != -1) line += DistressTypeName(s.SlotType) + "  ";
  if (line.empty()) return;
  line += std::string(20, ' ');
  // The integer division comes first: a height of 1079 gives 53 * 11 = 583.
  AddText(image, 20, (view.imageHeight / 20) * 11, line, 0);
  image.back().defaultColour = true;
  image.back().layer = OverlayItem::kLegend;
}

OverlayItem ActiveFeatureMarker(const OverlayView& view, int slot, int type) {
  OverlayItem it;
  it.kind = OverlayItem::kText;
  // A slot number out of range leaves the marker at the top left corner, 0, 0. The colour comes
  // from the type passed in, not from the slot.
  if (slot >= 0 && slot < kDistressSlots) {
    const ActiveDistressSlot& s = ActiveDistressSlots[size_t(slot)];
    it.x1 = Px(view.linescanWidth, s.MarkerLeft);
    it.y1 = Px(view.linescanHeight, s.MarkerTop);
  }
  it.text = std::string(20, '*');
  it.colour = SeverityColourOf(type, 0);
  it.layer = OverlayItem::kMarker;
  return it;
}

}  // namespace kv
