// Colour correction of the roadway (cameras 1, 2, 5), line-scan and rear-view
// pictures: a black level per colour channel, a contrast stretch between two
// input levels and a brightness change, applied to the freshly loaded copy of
// a picture on every draw while the picture's correction window is open, and
// on request saved over the picture's file.
#pragma once

#include "imaging/image_lib.h"
#include "platform/dialog.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

// One correction: values and switches (1 on). Channels are the imaging
// layer's: 1 red, 2 green, 3 blue.
struct CorrectionGroup {
  int32_t level2 = 80, level1 = 80, level3 = 80;  // output black level of channel 2, 1, 3
  int32_t stretchStart = 80, stretchEnd = 255;    // input levels mapped to 5 and 255
  int32_t brightness = 0;                         // -1000 .. 1000
  int32_t level2On = 0, level1On = 0, level3On = 0, stretchOn = 0, brightnessOn = 0, saving = 0;
};

// The groups: roadway cameras 1, 2 and 5, the line scan, the rear view.
enum CorrectionGroupIndex : int { kCorrCamera1 = 0, kCorrCamera2 = 1, kCorrCamera5 = 2, kCorrLinescan = 3, kCorrRearView = 4 };
extern std::array<CorrectionGroup, 5> CorrectionGroups;

// Lowest and highest level with a nonzero count of one channel (0 and 0 for
// an empty channel).
struct ChannelLevels {
  int32_t lowest = 0, highest = 0;
};
// Per channel in the windows' order: channel 2, channel 1, channel 3.
using CorrectionLevels = std::array<ChannelLevels, 3>;
CorrectionLevels MeasureChannelLevels(Bitmap& bitmap);

// The levels of each group's picture before and after its last correction.
struct CorrectionMeasure {
  CorrectionLevels before{}, after{};
};
extern std::array<CorrectionMeasure, 5> LastCorrectionMeasure;

// Levels, stretch and brightness of the group applied to the bitmap's pixels
// in that order; the measure gets the levels before and after. 0.
int CorrectBitmap(Bitmap& bitmap, const CorrectionGroup& group, CorrectionMeasure& measure);

// A "+" or "-" press on a value edit: the edit's text is taken when it is a
// whole number within lo..hi, else the last accepted value stays; then delta
// is added and the result kept within lo..hi.
int32_t StepCorrectionValue(std::string_view text, int32_t last, int delta, int32_t lo, int32_t hi);

// The values kept with the options: copied into the groups when a window
// opens and back after every change.
void LoadCorrectionValuesFromOptions();
void StoreCorrectionValuesToOptions();

// The three windows COLOR_CORRECTION_ROADWAY, _LINESCAN and _REARVIEW.
const DialogTemplate& ColorCorrectionRoadwayTemplate();
const DialogTemplate& ColorCorrectionLinescanTemplate();
const DialogTemplate& ColorCorrectionRearviewTemplate();
bool ColorCorrectionRoadwayDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
bool ColorCorrectionLinescanDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
bool ColorCorrectionRearviewDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
extern Dialog* RoadwayCorrectionWindow;
extern Dialog* LinescanCorrectionWindow;
extern Dialog* RearViewCorrectionWindow;

// Open the window when closed, else close it. 0.
int ToggleRoadwayColorCorrection();
int ToggleLinescanColorCorrection();
int ToggleRearViewColorCorrection();

// How a window redraws its pictures; tests put recorders here.
struct CorrectionRedrawCalls {
  void (*roadway)() = nullptr;
  void (*linescan)() = nullptr;
  void (*rearView)() = nullptr;
};
extern CorrectionRedrawCalls CorrectionRedraws;

}  // namespace kv
