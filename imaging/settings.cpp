/*
 * Gives the global rendering settings their single storage; the three arrays start as zeros.
 */
#include "imaging/settings.h"

namespace kv {

ImagingSettings ImagingOptions;
std::array<int32_t, 8> CameraBrightness{};
std::array<int32_t, 8> CameraContrast{};
std::array<int32_t, 2> LinescanColor{};
ColorCorrectionSet ColorCorrectionSettings;
AutoCrackSet AutoCrackSettings;

}  // namespace kv
