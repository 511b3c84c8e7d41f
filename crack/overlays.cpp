/*
 * Paints the crack results on the line-scan window's off-screen picture and tells which class box
 * a point of the window hits. Pixel overlays are read from text files at each call and scaled by
 * the set's size file; class boxes come from two tables in memory, one for the picture on show and
 * one for the next. Both are placed by the share s: the picture on show moves down by 1 - s of the
 * window height, the next one up by s. The functions that take a target or a window size do the
 * work; the others fetch the window picture and the share first, and draw nothing without a
 * window.
 */
#include "crack/overlays.h"

#include "crack/crack_segments.h"
#include "crack/pipeline.h"
#include "crack/settings.h"
#include "distress/services.h"
#include "imaging/services.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "setdata/services.h"
#include "shell/hooks.h"
#include "viewer/services.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <sstream>

namespace kv {

bool ReadCrackImageSize(const std::string& path, int32_t set, int caller, int32_t& width, int32_t& height,
                        std::string& message) {
  std::string text;
  if (!ReadWholeFile(FindPathNoCase(path), text)) {
    message = Format("ERROR. %d. Cant find Autocrack Image Dimension file %s for set %d", caller, path.c_str(),
                     int(set));
    return false;
  }
  std::istringstream in(text);
  std::string a, b;
  if (!(in >> a >> b) || !TryParseInt32(a, width) || !TryParseInt32(b, height)) {
    message = Format("ERROR. Invalid Autocrack Image Data in file %s for set %d", path.c_str(), int(set));
    return false;
  }
  // The outputs already hold the refused value here, so a caller may use them only after true. The
  // lower bound also keeps PlotCrackPixelText from dividing by zero.
  if (width < 1 || width > 8999) {
    message = Format("ERROR. Invalid Autocrack Image Width %d in file %s for set %d", int(width), path.c_str(),
                     int(set));
    return false;
  }
  if (height < 1 || height > 8999) {
    message = Format("ERROR. Invalid Autocrack Image Height %d in file %s for set %d", int(height), path.c_str(),
                     int(set));
    return false;
  }
  return true;
}

bool CheckCrackImageSize(int caller, int32_t& width, int32_t& height) {
  std::string message;
  // Image 0 serves for any picture, because the size file's path is built from the set alone.
  if (ReadCrackImageSize(CurrentCrackPaths(0).imageSize, CurrentSet, caller, width, height, message)) return true;
  int32_t& shown = CrackOptions.autocrackDisplayValue;
  // One flag serves both callers, so a message about the lane edges also silences the pixel
  // overlay. It is raised before the message opens, so a check made meanwhile stays quiet.
  if (shown == 0) {
    shown = 1;
    ShowMessage(MainWindowHandle, message);
  }
  return false;
}

namespace {

// The next integer of a line: false at the line's end or at a token that
// is no integer.
bool NextInt(const char*& p, const char* end, long& out) {
  while (p < end && (*p == ' ' || *p == '\t' || *p == '\r')) ++p;
  // The newline is left unread, so a line with too few numbers cannot borrow from the next.
  if (p >= end || *p == '\n') return false;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  if (p >= end || *p < '0' || *p > '9') return false;
  long v = 0;
  while (p < end && *p >= '0' && *p <= '9') {
    // Further digits are read but dropped once nine are held, which keeps the value within
    // 999999999 and a 32-bit long from overflowing: 1234567890123 gives 123456789.
    if (v < 100000000) v = v * 10 + (*p - '0');
    ++p;
  }
  // A number must end at a blank or the line's end, so 12.5 is refused whole and out keeps its
  // value.
  if (p < end && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') return false;
  out = negative ? -v : v;
  return true;
}

}  // namespace

int64_t PlotCrackPixelText(QImage& target, const std::string& text, int numbers, const CrackPixelMapping& m) {
  const QRgb dark = qRgb(0, 150, 255), light = qRgb(0, 0, 255), sealed = qRgb(0, 255, 0);
  // These formats store a pixel as one QRgb, so it can be written straight into the row; other
  // formats go through the slower setPixel.
  const bool direct = target.format() == QImage::Format_RGB32 || target.format() == QImage::Format_ARGB32;
  const int tw = target.width(), th = target.height();
  int64_t plotted = 0;
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    long v[5] = {0, 0, 0, 0, 0};
    // numbers may be at most 5, the size of v. A blank line also ends the plotting, and the points
    // before it stay.
    for (int i = 0; i < numbers; ++i)
      if (!NextInt(p, end, v[i])) return plotted;
    while (p < end && *p != '\n') ++p;
    if (p < end) ++p;
    if (v[2] < 1) continue;
    // A pixel off the window is passed over before it becomes a column or row.
    const double fx = std::trunc(double(m.W) * double(v[1]) / double(m.iw));
    // With H 600, ih 1200 and shift 0.25, row 300 lands at 600 * (0.25 + 0.25) = 300, while row
    // 900 gives 600 and falls just below the window.
    const double fy = std::trunc(double(m.H) * (double(v[2]) / double(m.ih) + m.shift));
    if (!(fx >= 0.0 && fy >= 0.0 && fx < double(tw) && fy < double(th))) continue;
    const int x = int(fx), y = int(fy);
    // In the five-number file the fourth number picks the colour, 0 for dark and anything else for
    // light; in the four-number file it is ignored.
    const QRgb c = numbers == 4 ? sealed : v[3] == 0 ? dark : light;
    if (direct)
      reinterpret_cast<QRgb*>(target.scanLine(y))[x] = c;
    else
      target.setPixel(x, y, c);
    ++plotted;
  }
  return plotted;
}

double ShownStitchFraction() {
  // Any value outside 0 to 1, a zero, or a range whose two ends are equal counts as unstitched.
  // The 1.0 then makes the shift 0 and keeps the next picture out of drawing and hit tests.
  const double f = LinescanStitchFraction[0];
  return f > 0.0 && f <= 1.0 && LinescanImageRange[1] != LinescanImageRange[0] ? f : 1.0;
}

namespace {

void PlotFile(QImage& target, const std::string& path, int numbers, const CrackPixelMapping& m) {
  std::string text;
  // A file that cannot be read simply plots nothing.
  if (ReadWholeFile(FindPathNoCase(path), text)) PlotCrackPixelText(target, text, numbers, m);
}

void PlotEntry(QImage& target, int32_t logIndex, const CrackPixelMapping& m) {
  const CrackImagePaths p = CurrentCrackPaths(LogImageAt(kLogCamera7, logIndex));
  PlotFile(target, p.crackPixels, 5, m);
  // Plotted second, so a sealed point covers a crack point on the same pixel.
  PlotFile(target, p.sealedPixels, 4, m);
}

}  // namespace

int DrawCrackPixelsOn(QImage& target, int32_t logIndex, double s) {
  if (CrackOptions.autocrackDisplayOption == 0) return 0;
  int32_t iw = 0, ih = 0;
  if (!CheckCrackImageSize(2, iw, ih)) return 1;
  DrawLaneEdgeLines(LogImageAt(kLogCamera7, logIndex));
  // The same iw and ih serve the next picture too, since the size file belongs to the whole set.
  CrackPixelMapping m{target.width(), target.height(), iw, ih, 1.0 - s};
  PlotEntry(target, logIndex, m);
  if (s >= 1.0 || logIndex + 1 >= ImageLogTables[kLogCamera7].count) return 0;
  m.shift = -s;
  PlotEntry(target, logIndex + 1, m);
  return 0;
}

int DrawCrackPixels(int32_t logIndex) {
  QImage* target = PictureWindowImage(PictureWindow::LineScan);
  if (!target) return 0;
  return DrawCrackPixelsOn(*target, logIndex, ShownStitchFraction());
}

int LoadWhiteLinesForImage(int32_t image) {
  int32_t iw = 0, ih = 0;
  if (!CheckCrackImageSize(1, iw, ih)) return 1;
  // The full width is set before the lookup, so an image missing from the log does not keep the
  // edges of the one before.
  CurrentLaneEdges = {0.0, 1.0};
  const int index = FindImageInLinescanLog(image, 0);
  if (index < 0) return 0;
  LoadCrackWhiteLines(index, iw);
  // The edges come back in picture pixels and are kept as fractions of the width: 300 of 1200
  // becomes 0.25.
  CurrentLaneEdges = {double(CrackLaneLeft) / iw, double(CrackLaneRight) / iw};
  return 0;
}

namespace {

// One box in its type's colour with its label; shift is 1 - s on show and
// -s for the next picture.
void DrawBox(QPainter& p, int W, int H, const CrackClassRecord& b, double shift, const WheelPathBounds& paths,
             bool dashed) {
  // A type below 0 means the class has no distress type; the box is then black and labelled with
  // its raw numbers.
  const int type = CrackClassDistressType(b, paths);
  QColor colour(0, 0, 0);
  if (type >= 0) {
    const int sev = b.severity >= 0 && b.severity < kDistressSeverities ? b.severity : 0;
    const DistressColour& c = DistressTypeRules.SeverityColour[size_t(type)][size_t(sev)];
    colour = QColor(c.red & 0xFF, c.green & 0xFF, c.blue & 0xFF);
  }
  QPen pen(colour);
  pen.setWidth(dashed ? 1 : 2);
  pen.setStyle(dashed ? Qt::DashLine : Qt::SolidLine);
  p.setPen(pen);
  // The box is held in fractions of the picture. Right and bottom are truncated from the sums, not
  // from a rounded size: at W 1000, x 0.125 and width 0.25 give 125 and 375.
  const int left = int(std::trunc(W * double(b.x)));
  const int top = int(std::trunc(H * (double(b.y) + shift)));
  const int right = int(std::trunc(W * (double(b.x) + double(b.width))));
  const int bottom = int(std::trunc(H * (double(b.y) + double(b.height) + shift)));
  p.drawLine(left, top, right, top);
  p.drawLine(right, top, right, bottom);
  p.drawLine(right, bottom, left, bottom);
  p.drawLine(left, bottom, left, top);
  const std::string& name = type >= 0 ? DistressTypeName(type) : std::string();
  std::string label = name;
  int y = bottom + 10;
  if (name.empty()) {
    label = Format("Distress %d Severity %d Not Attached ", int(b.type), int(b.severity));
    // Near the lower edge this label goes above the box: with H 600 and bottom 585, y becomes top
    // - 10 instead of 595.
    if (bottom > H - 20) y = top - 10;
  }
  // The label's top-left corner is at (left, y); the background stays.
  p.setBackgroundMode(Qt::TransparentMode);
  // drawText wants the baseline, so the font's ascent is added to the top y.
  p.drawText(left, y + QFontMetrics(p.font()).ascent(), QString::fromStdString(label));
}

int DrawOne(bool next, int row, bool dashed) {
  QImage* target = PictureWindowImage(PictureWindow::LineScan);
  if (!target) return 0;
  DrawCrackClassBoxOn(*target, next, row, ShownStitchFraction(), dashed);
  // The box was painted off screen only; this brings it to the window.
  PresentPictureWindow(PictureWindow::LineScan);
  return 0;
}

int HitTest(bool next, int x, int y) {
  // Cleared before the window check, so a failed test leaves no edge from an earlier hit.
  CrackBoxHit = {};
  QImage* target = PictureWindowImage(PictureWindow::LineScan);
  if (!target) return -1;
  return HitTestCrackClassIn(next, x, y, target->width(), target->height(), ShownStitchFraction());
}

}  // namespace

void DrawCrackClassBoxOn(QImage& target, bool next, int row, double s, bool dashed) {
  const int32_t count = next ? CrackClassCount2 : CrackClassCount;
  if (row < 0 || row >= count) return;
  QPainter p(&target);
  const CrackClassRecord& b = next ? CrackClassTable2[size_t(row)] : CrackClassTable[size_t(row)];
  DrawBox(p, target.width(), target.height(), b, next ? -s : 1.0 - s, CurrentWheelPathBounds(), dashed);
}

int HitTestCrackClassIn(bool next, int x, int y, int W, int H, double s) {
  CrackBoxHit = {};
  // Unstitched, nothing of the next picture is on show.
  if (next && s >= 1.0) return -1;
  // The signs are the reverse of DrawBox's. With H 800 and s 0.75 the boxes are drawn 200 lower
  // and 600 higher, and the shifts here are -200 and 600.
  const int shift = next ? int(std::trunc(H * s)) : -int(std::trunc(H * (1.0 - s)));
  return next ? HitTestCrackBoxes(CrackClassTable2.data(), CrackClassCount2, x, y, W, H, shift, CrackBoxHit.code)
              : HitTestCrackBoxes(CrackClassTable.data(), CrackClassCount, x, y, W, H, shift, CrackBoxHit.code);
}

void DrawCrackClassesOn(QImage& target, double s) {
  if (CrackClassCount <= 0 && CrackClassCount2 <= 0) return;
  const WheelPathBounds paths = CurrentWheelPathBounds();
  QPainter p(&target);
  const int W = target.width(), H = target.height();
  for (int32_t i = 0; i < CrackClassCount; ++i) DrawBox(p, W, H, CrackClassTable[size_t(i)], 1.0 - s, paths, false);
  if (s < 1.0)
    for (int32_t i = 0; i < CrackClassCount2; ++i) DrawBox(p, W, H, CrackClassTable2[size_t(i)], -s, paths, false);
}

// The log index is ignored: whatever the two class tables hold is drawn.
int DrawCrackClasses(int32_t, double s) {
  if (QImage* target = PictureWindowImage(PictureWindow::LineScan)) DrawCrackClassesOn(*target, s);
  return 0;
}

int HitTestCrackClass(int x, int y) { return HitTest(false, x, y); }
int HitTestCrackClass2(int x, int y) { return HitTest(true, x, y); }
int DrawCrackClassBoxDashed(int row) { return DrawOne(false, row, true); }
int DrawCrackClassBox2Dashed(int row) { return DrawOne(true, row, true); }
int DrawCrackClassBoxSolid(int row) { return DrawOne(false, row, false); }
int DrawCrackClassBox2Solid(int row) { return DrawOne(true, row, false); }

}  // namespace kv
