#include "imaging/color_correction.h"

#include "imaging/linescan.h"
#include "imaging/services.h"
#include "imaging/settings.h"
#include "platform/text.h"
#include "setdata/services.h"
#include "shell/hooks.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

namespace kv {

std::array<CorrectionGroup, 5> CorrectionGroups{};
std::array<CorrectionMeasure, 5> LastCorrectionMeasure{};

int32_t RoadwayCorrectionOpen = 0;
std::array<std::string, 3> RoadwayCorrectedPath;
int32_t LinescanCorrectionOpen = 0;
std::string LinescanCorrectedPath;
int32_t RearViewCorrectionOpen = 0;
std::string RearViewCorrectedPath;

namespace {

ChannelLevels LevelsOf(Bitmap& bitmap, int channel) {
  ImgHistogram h{};
  ChannelLevels l;
  if (ImgGetHistogram(bitmap, h, channel) != kImgSuccess) return l;
  int lo = -1, hi = -1;
  for (int v = 0; v < 256; ++v)
    if (h[size_t(v)] != 0) {
      if (lo < 0) lo = v;
      hi = v;
    }
  if (lo >= 0) {
    l.lowest = lo;
    l.highest = hi;
  }
  return l;
}

void RemapLevel(Bitmap& bitmap, int32_t level, int channel) {
  ImgTable t{};
  t[0] = level;
  t[255] = 255;
  ImgBuildLinearTable(t);
  ImgRemapIntensity(bitmap, t, channel);
}

}  // namespace

CorrectionLevels MeasureChannelLevels(Bitmap& bitmap) {
  return {LevelsOf(bitmap, 2), LevelsOf(bitmap, 1), LevelsOf(bitmap, 3)};
}

int CorrectBitmap(Bitmap& bitmap, const CorrectionGroup& g, CorrectionMeasure& measure) {
  measure.before = MeasureChannelLevels(bitmap);
  if (g.level2On == 1) RemapLevel(bitmap, g.level2, 2);
  if (g.level1On == 1) RemapLevel(bitmap, g.level1, 1);
  if (g.level3On == 1) RemapLevel(bitmap, g.level3, 3);
  if (g.stretchOn == 1) {
    ImgTable t{};
    ImgBuildPointTable(t, {{0, 0}, {g.stretchStart, 5}, {g.stretchEnd, 255}, {255, 255}});
    ImgRemapIntensity(bitmap, t, 0);
  }
  if (g.brightnessOn == 1) ImgChangeBrightness(bitmap, g.brightness);
  measure.after = MeasureChannelLevels(bitmap);
  return 0;
}

int32_t StepCorrectionValue(std::string_view text, int32_t last, int delta, int32_t lo, int32_t hi) {
  const std::string s(text.substr(0, 19));
  const char* begin = s.c_str();
  char* end = nullptr;
  errno = 0;
  const long n = std::strtol(begin, &end, 10);
  // Only a number counts as typed; trailing blanks are the field's own.
  bool number = end != begin && errno == 0;
  for (const char* p = end; number && p && *p; ++p)
    if (*p != ' ') number = false;
  int32_t value = last;
  if (number && n >= lo && n <= hi) value = int32_t(n);
  return std::clamp(value + delta, lo, hi);
}

// The options keep, per roadway value, cameras 1, 2 and 5 side by side:
// channel-2 levels, stretch starts, stretch ends, channel-1 levels, channel-3
// levels; the line scan keeps its channel-2, 1, 3 levels, stretch start and
// end. Brightness amounts and the rear view start at their defaults.
void LoadCorrectionValuesFromOptions() {
  const auto& r = ColorCorrectionSettings.roadway;
  for (size_t k = 0; k < 3; ++k) {
    CorrectionGroup& g = CorrectionGroups[k];
    g.level2 = std::clamp(r[k], 0, 255);
    g.stretchStart = std::clamp(r[3 + k], 0, 255);
    g.stretchEnd = std::clamp(r[6 + k], 0, 255);
    g.level1 = std::clamp(r[9 + k], 0, 255);
    g.level3 = std::clamp(r[12 + k], 0, 255);
  }
  CorrectionGroup& l = CorrectionGroups[kCorrLinescan];
  l.level2 = std::clamp(ImagingOptions.linescanColourCorrectionMember1, 0, 255);
  l.level1 = std::clamp(ImagingOptions.linescanColourCorrectionMember2, 0, 255);
  l.level3 = std::clamp(ImagingOptions.linescanColourCorrectionMember3, 0, 255);
  l.stretchStart = std::clamp(ImagingOptions.linescanColourCorrectionMember4, 0, 255);
  l.stretchEnd = std::clamp(ImagingOptions.linescanColourCorrectionMember5, 0, 255);
}

void StoreCorrectionValuesToOptions() {
  auto& r = ColorCorrectionSettings.roadway;
  for (size_t k = 0; k < 3; ++k) {
    const CorrectionGroup& g = CorrectionGroups[k];
    r[k] = g.level2;
    r[3 + k] = g.stretchStart;
    r[6 + k] = g.stretchEnd;
    r[9 + k] = g.level1;
    r[12 + k] = g.level3;
  }
  const CorrectionGroup& l = CorrectionGroups[kCorrLinescan];
  ImagingOptions.linescanColourCorrectionMember1 = l.level2;
  ImagingOptions.linescanColourCorrectionMember2 = l.level1;
  ImagingOptions.linescanColourCorrectionMember3 = l.level3;
  ImagingOptions.linescanColourCorrectionMember4 = l.stretchStart;
  ImagingOptions.linescanColourCorrectionMember5 = l.stretchEnd;
}

// --- Applying a correction during a draw.

void ShowCorrectionMeasure(int group);  // color_correction_windows.cpp

namespace {

// Saves the correction over the picture's file. The picture is read again
// at full size from its file, whatever scale and flips the window's copy
// went through, so that a save never writes a survey picture smaller than
// it was read; the file keeps its own way up. paint: the line-scan
// window's brightness and contrast go into the pixels too. The remembered
// path changes only when the file was written; a failure goes to the
// panel's message line.
void SaveCorrected(const std::string& path, const CorrectionGroup& g, bool paint, std::string& remembered) {
  if (path.empty()) return;
  Bitmap full;
  bool saved = ImgLoadFile(path, full) == kImgSuccess;
  if (saved) {
    CorrectionMeasure measure;  // the window shows the measure of the picture on show
    CorrectBitmap(full, g, measure);
    if (paint && CameraBrightness[6] != 9999) ImgChangeBrightness(full, CameraBrightness[6]);
    if (paint && CameraContrast[6] != 9999) ImgChangeContrast(full, CameraContrast[6]);
    saved = ImgSaveFile(path, full, 40) == kImgSuccess;
  }
  ImgFreeBitmap(full);
  if (saved) {
    remembered = path;
    return;
  }
  if (Program.showPanelStatus) Program.showPanelStatus(Format("ERROR. Corrected image not saved %s", path.c_str()));
}

}  // namespace

int ApplyRoadwayColorCorrection(int on1, const std::string& path1, int on2, const std::string& path2, int on5,
                                const std::string& path5, int, const std::string&) {
  int group = -1;
  const std::string* path = nullptr;
  if (on1 == 1) group = kCorrCamera1, path = &path1;
  else if (on2 == 1) group = kCorrCamera2, path = &path2;
  else if (on5 == 1) group = kCorrCamera5, path = &path5;
  if (group < 0) return 0;
  Bitmap& b = ImageWorkBitmap;
  const CorrectionGroup& g = CorrectionGroups[size_t(group)];
  CorrectBitmap(b, g, LastCorrectionMeasure[size_t(group)]);
  ShowCorrectionMeasure(group);
  if (g.saving == 1) SaveCorrected(*path, g, false, RoadwayCorrectedPath[size_t(group)]);
  return 0;
}

int ApplyLinescanColorCorrection(const std::string& path, int) {
  // Reported on the message line: a message box must not open inside a draw.
  if (ImageWindowOpenFlags.oppositeDirection == 1 && Program.showPanelStatus)
    Program.showPanelStatus("ERROR. Linescan Opposite Direction Window Must be Closed");
  Bitmap& b = LinescanBitmap[0];
  const CorrectionGroup& g = CorrectionGroups[kCorrLinescan];
  CorrectBitmap(b, g, LastCorrectionMeasure[kCorrLinescan]);
  ShowCorrectionMeasure(kCorrLinescan);
  // The file gets what the window shows, with its paint values, the right
  // way up; the shown copy keeps its pixels and paint values.
  if (g.saving == 1) SaveCorrected(path, g, true, LinescanCorrectedPath);
  return 0;
}

int ApplyRearViewColorCorrection(const std::string& path) {
  Bitmap& b = RearViewBitmap;
  const CorrectionGroup& g = CorrectionGroups[kCorrRearView];
  CorrectBitmap(b, g, LastCorrectionMeasure[kCorrRearView]);
  ShowCorrectionMeasure(kCorrRearView);
  if (g.saving == 1) SaveCorrected(path, g, false, RearViewCorrectedPath);
  return 0;
}

}  // namespace kv
