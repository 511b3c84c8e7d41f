#include "distress/lane_marks.h"

#include "distress/input_window.h"
#include "distress/settings.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "roaddb/sort.h"
#include "setdata/services.h"
#include "shell/hooks.h"

#include <algorithm>
#include <cmath>

namespace kv {

std::vector<LaneMarkRecord> LaneMarkTable;
int32_t LaneMarksSet = 0;
int32_t LaneMarksChanged = 0;
LaneEdges CurrentLaneEdges;
int (*WhiteLineLaneEdges)(int32_t image) = nullptr;
double LeftWheelPathWidth = 3.0;
double CenterBandWidth = 3.0;
double RightWheelPathWidth = 3.0;

namespace {

constexpr uint32_t kLaneMarksRed = 0x0000FF, kLaneMarksBlack = 0;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

// The first three blank-separated words of a line.
int Words(std::string_view line, std::string_view (&out)[3]) {
  int n = 0;
  size_t i = 0;
  while (n < 3) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i >= line.size()) break;
    const size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    out[n++] = line.substr(start, i - start);
  }
  return n;
}

int LaneMarksPx(int size, double fraction) { return int(std::trunc(double(size) * fraction)); }

void LaneMarksAddLine(std::vector<OverlayItem>& out, int x1, int y1, int x2, int y2, uint32_t colour) {
  OverlayItem it;
  it.kind = OverlayItem::kLine;
  it.x1 = x1, it.y1 = y1, it.x2 = x2, it.y2 = y2;
  it.colour = colour;
  it.dashed = true;
  out.push_back(it);
}

// A tick: two strokes, from the top to a tenth of the height and from nine
// tenths to the bottom.
void AddTick(std::vector<OverlayItem>& out, int w, int h, double fraction, uint32_t colour) {
  const int x = LaneMarksPx(w, fraction);
  LaneMarksAddLine(out, x, 0, x, LaneMarksPx(h, 0.1), colour);
  LaneMarksAddLine(out, x, LaneMarksPx(h, 0.9), x, h, colour);
}

}  // namespace

std::string LaneMarksFilePath(int32_t set) {
  // Beside the set's distress file, in the set's own folder.
  const std::string distress = DistressFilePath(set);
  return distress.substr(0, distress.rfind('/') + 1) + Format("distress_marks.%03d", set);
}

std::vector<LaneMarkRecord> ParseLaneMarks(std::string_view bytes) {
  std::vector<LaneMarkRecord> out;
  if (const size_t eof = bytes.find('\x1a'); eof != std::string_view::npos) bytes = bytes.substr(0, eof);
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = bytes.find('\n', pos);
    if (end == std::string_view::npos) end = bytes.size();
    const std::string_view line = bytes.substr(pos, end - pos);
    pos = end + 1;
    std::string_view w[3];
    if (Words(line, w) < 3) continue;
    int32_t image = 0;
    double left = 0, right = 0;
    if (!TryParseInt32(w[0], image) || !TryParseDouble(w[1], left) || !TryParseDouble(w[2], right)) continue;
    // Edges beyond what a float holds are no edges.
    if (!std::isfinite(left) || !std::isfinite(right) || std::fabs(left) > 3.0e38 || std::fabs(right) > 3.0e38)
      continue;
    if (int32_t(out.size()) >= kLaneMarkCapacity) continue;
    out.push_back({image, float(left), float(right)});
  }
  return out;
}

std::string LaneMarksText(const std::vector<LaneMarkRecord>& marks) {
  std::string text;
  text.reserve(marks.size() * 24);
  for (const LaneMarkRecord& m : marks) text += Format("%ld %f %f\r\n", long(m.image), double(m.left), double(m.right));
  return text;
}

int CompareLaneMarks(const LaneMarkRecord& a, const LaneMarkRecord& b) {
  return CompareSortValues(double(a.image), double(b.image));
}

void SortLaneMarks() {
  SortDescending = 0;
  std::stable_sort(LaneMarkTable.begin(), LaneMarkTable.end(),
                   [](const LaneMarkRecord& a, const LaneMarkRecord& b) { return CompareLaneMarks(a, b) < 0; });
}

int LoadLaneMarks(int32_t set) {
  LaneMarksSet = set;
  LaneMarkTable.clear();
  std::string bytes;
  const std::string path = FindPathNoCase(LaneMarksFilePath(set));
  if (!ReadWholeFile(path, bytes)) return 0;
  LaneMarkTable = ParseLaneMarks(bytes);
  if (LaneMarkTable.size() > 1) SortLaneMarks();
  return 0;
}

int SaveLaneMarks(int32_t set) {
  // The marks belong to the set they were read for, not to the set the
  // caller has on show; before any read they go to the caller's set.
  const int32_t owner = LaneMarksSet > 0 ? LaneMarksSet : set;
  if (owner <= 0) return 0;
  if (LaneMarkTable.size() > 1) SortLaneMarks();
  const std::string path = LaneMarksFilePath(owner);
  SafeFileWriter out(path);
  out.Write(LaneMarksText(LaneMarkTable));
  if (!out.Commit()) {
    // Kept as changed, so that the next save offers them again.
    ShowMessage(MainWindowHandle, Format("ERROR. Can't write %s", path.c_str()));
    return 0;
  }
  LaneMarksSet = owner;
  LaneMarksChanged = 0;
  return 0;
}

int SetLaneMarksForImage(int32_t image, double left, double right) {
  // The white lines found on the picture no longer count for it.
  std::string picture = ImageFilePath(kLogCamera7, CurrentSet, image);
  if (const size_t dot = picture.rfind('.'); dot != std::string::npos) picture.resize(dot);
  const std::string whiteLines = FindPathNoCase(picture + "w.txt");
  if (FileExists(whiteLines)) RemoveFile(whiteLines);
  // A mark of the set on show goes into that set's table: the marks held
  // for another set are saved (kept when that fails) and the set's own read.
  if (CurrentSet > 0 && LaneMarksSet != CurrentSet) {
    if (LaneMarksSet > 0 && LaneMarksChanged == 1) {
      SaveLaneMarks(LaneMarksSet);
      if (LaneMarksChanged == 1) return 0;
    }
    LoadLaneMarks(CurrentSet);
  }
  for (LaneMarkRecord& m : LaneMarkTable)
    if (m.image == image) {
      m.left = float(left);
      m.right = float(right);
      LaneMarksChanged = 1;
      return 0;
    }
  if (int32_t(LaneMarkTable.size()) < kLaneMarkCapacity) {
    LaneMarkTable.push_back({image, float(left), float(right)});
    SortLaneMarks();
  }
  LaneMarksChanged = 1;
  return 0;
}

const LaneMarkRecord* LaneMarkForImage(int32_t image) {
  const auto at = std::lower_bound(LaneMarkTable.begin(), LaneMarkTable.end(), image,
                                   [](const LaneMarkRecord& m, int32_t i) { return m.image < i; });
  if (at == LaneMarkTable.end()) return nullptr;
  if (at->image == image) return &*at;
  // The mark after the image, when one lies before it.
  return at == LaneMarkTable.begin() ? nullptr : &*at;
}

int LaneEdgesForImage(int32_t image) {
  CurrentLaneEdges = LaneEdges{};
  if (WhiteLineLaneEdges && WhiteLineLaneEdges(image) == 0) return 0;
  // The marks held are another set's while that set's distress is loaded
  // and another set is on show: they say nothing of this one.
  if (LaneMarksSet > 0 && CurrentSet > 0 && LaneMarksSet != CurrentSet) return 0;
  if (const LaneMarkRecord* m = LaneMarkForImage(image)) {
    CurrentLaneEdges.left = m->left;
    CurrentLaneEdges.right = m->right;
  }
  return 0;
}

std::vector<double> LinescanBandTicks(double left, double right, double W) {
  std::vector<double> ticks;
  if (!(W > 0.0)) return ticks;
  const double L = W * right - W * left;
  const double M = L - (LeftWheelPathWidth + RightWheelPathWidth + CenterBandWidth);
  double r = 0.0;
  if (left > 0.02) {
    if (M > 0.0) {
      r = left + (M / 2.0) / W;
      ticks.push_back(r);
    } else {
      r = left;
    }
    r += LeftWheelPathWidth / W;
    ticks.push_back(r);
    r += CenterBandWidth / W;
    if (right > r) ticks.push_back(r);
    r += RightWheelPathWidth / W;
    if (right > r) ticks.push_back(r);
    return ticks;
  }
  if (M > 0.0) {
    r = right - (M / 2.0) / W;
    ticks.push_back(r);
  } else {
    r = right;
  }
  r -= RightWheelPathWidth / W;
  r = std::max(r, 0.0);
  ticks.push_back(r);
  r -= CenterBandWidth / W;
  if (left < r) {
    r = std::max(r, 0.0);
    ticks.push_back(r);
  }
  r -= LeftWheelPathWidth / W;
  if (left < r) {
    r = std::max(r, 0.0);
    ticks.push_back(r);
  }
  return ticks;
}

std::vector<double> ImageWindowBandTicks(double laneWidthFeet) {
  const double LW = laneWidthFeet > 0.0 ? laneWidthFeet : 12.0;
  const double m = std::max(LW - 9.0, 0.0) / 2.0;
  return {m / LW, (m + 3.0) / LW, (m + 6.0) / LW, (m + 9.0) / LW};
}

void BuildLaneEdgeLines(const OverlayView& view, int32_t image, double laneWidthFeet, std::vector<OverlayItem>& image_,
                        std::vector<OverlayItem>& linescan) {
  if (WheelPathLinesOn != 1) return;
  if (view.linescanExists) {
    const int w = view.linescanWidth, h = view.linescanHeight;
    LaneEdgesForImage(image);
    const double left = CurrentLaneEdges.left, right = CurrentLaneEdges.right;
    if (left < 0.0 || right < 0.0) return;
    const int xl = LaneMarksPx(w, left), xr = int(std::trunc(double(w) * right - 1.0));
    LaneMarksAddLine(linescan, xl, 0, xl, h, kLaneMarksRed);
    LaneMarksAddLine(linescan, xr, 0, xr, h, kLaneMarksRed);
    for (double f : LinescanBandTicks(left, right, view.calibratedWidth)) AddTick(linescan, w, h, f, kLaneMarksRed);
    return;
  }
  for (double f : ImageWindowBandTicks(laneWidthFeet)) AddTick(image_, view.imageWidth, view.imageHeight, f, kLaneMarksBlack);
}

}  // namespace kv
