// What the views of the distress overlay share within one call: the
// operator filter, pens, the lane-zone default, the items and the box table.
#pragma once

#include "distress/overlay.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kv::overlay_detail {

inline constexpr uint32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlack = 0, kWhite = 0xFFFFFF;

bool Shown(const OverlayView& v, int camera);
bool PassesOperatorFilter(const DistressRecord& d);
uint32_t SeverityColourOf(int type, int severity);
uint32_t PenColour(const DistressRecord& d);
// The horizontal extent of a multi-image feature without position.
void LaneZoneDefault(const DistressRecord& d, double calibratedWidth, double& x1, double& x2);
int Px(double size, double fraction);

// One call of the overlay: its view, where its shapes go, the label
// stagger and the strip counter of the line-scan views.
struct Call {
  const OverlayView& view;
  std::vector<OverlayItem>& out;
  int stagger = 0;
  int strip = 0;
};

void AddLine(std::vector<OverlayItem>& out, int x1, int y1, int x2, int y2, uint32_t colour, bool dashed);
void AddText(std::vector<OverlayItem>& out, int x, int y, const std::string& text, uint32_t colour);
void StoreBox(double x1, double y1, double x2, double y2, int32_t record);

// The two views of the line-scan window, for one record of the call.
void NormalViewRecord(Call& c, int32_t index, int32_t first, int32_t last);
void SpanViewRecord(Call& c, int32_t index, int32_t first, int32_t last);

}  // namespace kv::overlay_detail
