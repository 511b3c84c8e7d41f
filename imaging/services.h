// Image rendering: what the rest of the program calls.
#pragma once

#include <cstdint>

namespace kv {

// Draws the current images of cameras 1-6 into the image window; saves the
// shifted image of each camera flagged in ImageShiftSaveFlags.
int RenderCameraImages(int32_t log1, int32_t log2, int32_t log3, int32_t log4, int32_t log5, int32_t log6);

}  // namespace kv
