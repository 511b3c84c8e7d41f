// Automatic crack detection: what the rest of the program calls.
#pragma once

namespace kv {

int AutoCrackNextRecord();   // timer 27 with a record range
int AutoCrackCurrentImage(); // timer 27 otherwise
int AutoCrackNextImage();    // timer 28

}  // namespace kv

namespace kv {

// Set by Escape: automatic crack detection stops at its next step.
extern int AutoCrackStop;

}  // namespace kv

#include <array>
#include <cstdint>

namespace kv {

// The automatic crack classification settings (the classification uses the
// first 15); the distress configuration file keeps them.
extern std::array<int32_t, 50> CrackClassSettings;

}  // namespace kv

namespace kv {

// The overlays of the line-scan window: the detected crack pixels of a
// camera-7 entry, the crack class files of an entry and the next one, and
// their boxes (those of the next picture placed by the stitch fraction f).
int DrawCrackPixels(int32_t logIndex);
int LoadCrackClassFiles(int32_t logIndex);
int DrawCrackClasses(int32_t logIndex, double f);

}  // namespace kv

namespace kv {

// The lane edges of a line-scan image from the white lines found on it,
// into CurrentLaneEdges (distress/services.h): 0 set, 1 when the set has no
// valid picture dimensions of crack detection (the lane marks decide then).
int LoadWhiteLinesForImage(int32_t image);

}  // namespace kv
