// Settings of image rendering that the options file keeps between runs. Each value
// starts at its initial value (InitOptionSettings) and is restored from and
// saved to the options file; "value N" is its place in that file.
#pragma once

#include "platform/settings_types.h"

#include <array>
#include <cstdint>
#include <string>

namespace kv {

struct ImagingSettings {
  SavedRect distressButtonImageWindowRect{};
  std::array<int32_t, 50> buttonPictureNumbers{};  // values 4030-4079, picture number per distress button
  SavedRect roadwayColourCorrectionDialogRect{};
  SavedRect linescanColourCorrectionDialogRect{};
  int32_t linescanColourCorrectionMember1{};  // value 4397: line-scan colour correction member 1
  int32_t linescanColourCorrectionMember2{};  // value 4398: line-scan colour correction member 2
  int32_t linescanColourCorrectionMember3{};  // value 4399: line-scan colour correction member 3
  int32_t linescanColourCorrectionMember4{};  // value 4400: line-scan colour correction member 4
  int32_t linescanColourCorrectionMember5{};  // value 4401: line-scan colour correction member 5
  int32_t roadwayColourCorrectionOptionFlag1{};  // value 4402: roadway colour correction option flag 1 (0/1)
  int32_t roadwayColourCorrectionOptionFlag2{};  // value 4403: roadway colour correction option flag 2 (0/1)
  int32_t roadwayColourCorrectionOptionFlag3{};  // value 4404: roadway colour correction option flag 3 (0/1)
  int32_t linescanColourCorrectionOptionFlag{};  // value 4405: line-scan colour correction option flag (0/1)
  SavedRect rearViewColourCorrectionDialogRect{};
};
extern ImagingSettings ImagingOptions;

// Paint values per camera 1-8; 9999 where a camera's value was never set.
extern std::array<int32_t, 8> CameraBrightness;
extern std::array<int32_t, 8> CameraContrast;
// Colour of the line-scan and the opposite-direction line-scan images.
extern std::array<int32_t, 2> LinescanColor;
struct ColorCorrectionSet {
  std::array<int32_t, 15> roadway{};
};
extern ColorCorrectionSet ColorCorrectionSettings;

// Automatic crack detection (crack/); the line scan outlines the crack zone
// between its two zone fractions.
struct AutoCrackSet {
  int32_t rangeMode{};
  int32_t whiteMarks{};
  int32_t cracks{};
  int32_t minimumCrackLength{};
  double firstZone{};
  double secondZone{};
};
extern AutoCrackSet AutoCrackSettings;

}  // namespace kv
