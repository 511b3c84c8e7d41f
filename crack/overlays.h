// The crack results over the line-scan window: the crack and sealed-crack
// pixels of the picture on show and of the next, the lane edges taken from
// the painted lines, and the crack class boxes in the colour and name of
// their distress type. Everything is read again from its files at every
// redraw and painted on the window's off-screen picture.
#pragma once

#include "crack/classes.h"

#include <cstdint>
#include <string>

class QImage;

namespace kv {

// The set's picture size file, checked: true with the size when it holds
// two numbers with a width and a height of 1..8999; else false and the
// message for it (caller 2 for the pixel overlay, 1 for the lane edges,
// which name a missing file apart).
bool ReadCrackImageSize(const std::string& path, int32_t set, int caller, int32_t& width, int32_t& height,
                        std::string& message);
// The check with its message shown once until OverlayMessageCount (the
// crack settings' display value) is 0 again.
bool CheckCrackImageSize(int caller, int32_t& width, int32_t& height);

// Where a crack picture's points land in a window W x H: x at W px / iw,
// y at H (py / ih + shift), shift being 1 - s for the picture on show and
// -s for the next one.
struct CrackPixelMapping {
  int W = 0, H = 0;
  int32_t iw = 1, ih = 1;
  double shift = 0.0;
};
// Plots the points of one pixel file's text (lines of numbers integers:
// 5 for "_crack_pixels.txt", 4 for "_sealed_crack_pixels.txt") on target,
// one pixel each, until a line lacks a number; points with y below 1 are
// skipped. The number of points plotted.
int64_t PlotCrackPixelText(QImage& target, const std::string& text, int numbers, const CrackPixelMapping& m);

// The overlays on a window picture target, s being the share of the
// picture on show: the crack pixels of entry logIndex and the next (0, or 1
// after a size file error), all class boxes, one box of a table, and the
// hit test of a table in a window W x H (the edge in CrackBoxHit).
int DrawCrackPixelsOn(QImage& target, int32_t logIndex, double s);
void DrawCrackClassesOn(QImage& target, double s);
void DrawCrackClassBoxOn(QImage& target, bool next, int row, double s, bool dashed);
int HitTestCrackClassIn(bool next, int x, int y, int W, int H, double s);

// The share of the line-scan window that the picture on show fills: 1 when
// it is not stitched to the next.
double ShownStitchFraction();

// ID_DISTRESS_AUTOCRACK_CLASSIFY_OPTIONS: the list of named types and the
// fifteen slots of the class-to-button map.
inline constexpr int kCrackClassifyList = 3121;
inline constexpr int kCrackClassifyFirstSlot = 3122;  // 15 fields, slot order
}  // namespace kv

#include "platform/dialog.h"

namespace kv {

const DialogTemplate& AutocrackClassifyOptionsTemplate();
bool DistressAutocrackClassifyOptionsDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
// 1 after the classification dialog ended with Cancel.
extern int32_t CrackClassifyCancelled;

}  // namespace kv
