// Image rendering: what the rest of the program calls.
#pragma once

#include <cstdint>

namespace kv {

// Draws the current images of cameras 1-6 into the image window; saves the
// shifted image of each camera flagged in ImageShiftSaveFlags.
int RenderCameraImages(int32_t log1, int32_t log2, int32_t log3, int32_t log4, int32_t log5, int32_t log6);

}  // namespace kv

namespace kv {

// Draws the line-scan image of a log entry into the line-scan window (thumb
// 1: a quick thumbnail drawing, followed by timer 26 for the full image).
int RenderLinescanImage(int32_t logIndex, int thumb);
// The same for the opposite-direction line-scan window.
int RenderLinescanOppositeImage(int32_t logIndex, double syncFraction, int thumb);
// 1 after a quick thumbnail drawing, until the full image is drawn.
extern int32_t LinescanQuickDrawn;

}  // namespace kv

namespace kv {

// Draws the current line-scan image again (Ctrl+C in the main list).
int RedrawLinescanImage();

}  // namespace kv

namespace kv {

// Set by the display driver before a line-scan draw: the thumbnail is
// drawn first, and the picture at exactly the image is shown.
extern int32_t LinescanThumbnailFirst;
extern int32_t ExactImageShown;
// Switches off every "SAVING" option of the colour-correction windows.
int SwitchOffCorrectionSaving();

}  // namespace kv
