// Rut depth from the lasers of a set's raw files: rutlwp, rutrwp and rutcen
// index files, one depth in inches per window of raw records, stamped with
// the image of the window's last record.
//
// Which computation gives the depth follows from the van configuration
// (ChooseRutMethods). Every operation returns 0 done (or nothing to do), 1
// the raw file is missing, 2 a read failed, 3 an index file is read-only or
// not to be opened or the raw header is short, 4 a record was not written.
#pragma once

#include "sensors/van_options.h"

#include <cstdint>
#include <string_view>

namespace kv {

int ProcessRutLwp(int32_t set, int32_t rawFile);
int ProcessRutRwp(int32_t set, int32_t rawFile);
// Both wheel paths from the transverse-profile system; a side is processed
// when its flag is 1.
int ProcessRutBoth(int32_t set, int32_t rawFile, int32_t left, int32_t right);
int ProcessRutCenter(int32_t set, int32_t rawFile);
// The same computations for the re-survey check, each writing into the
// index file of the base name given (a scratch name beside the set's own
// rutlwp, rutrwp and rutcen, which stay as processing left them).
int ProcessRutLwpForCheck(int32_t set, int32_t rawFile, std::string_view output);
int ProcessRutRwpForCheck(int32_t set, int32_t rawFile, std::string_view output);
int ProcessRutCenterForCheck(int32_t set, int32_t rawFile, std::string_view output);

// How a depth is found.
enum class RutMethod {
  kNone,         // nothing written
  kZero,         // 0 for every window
  kUserLayout,   // the user layout's own laser, windows of 10
  kProfile,      // the transverse-profile system
  kDunmark3,     // Dunmark three-laser straightedge
  kStandard3,    // standard three-laser straightedge
  kCentreStandard,
  kCentreDunmark,
};
struct RutMethods {
  RutMethod wheelPath;  // ProcessRutLwp, ProcessRutRwp
  RutMethod both;       // ProcessRutBoth
  RutMethod centre;     // ProcessRutCenter
};
// The methods of a van: its configuration, whether the user layout is in
// force and the number of images in the set's transverse-profile index.
RutMethods ChooseRutMethods(const SetVanOptionValues& van, int32_t userLayout, int32_t profileImages);

// Heights in inches of a count of the standard layouts: wheel-path and
// centre lasers, and a wing laser at its angle (degrees) less its offset.
float StandardLaserHeight(int32_t count);
float StandardWingHeight(int32_t count, double angleDegrees, float offset);

// The per-record correction k (hundredths of an inch) applied to a depth:
// k 0 leaves it; otherwise depth + k / 100, its absolute value (not for the
// Dunmark three-laser rut), and at least 0.011.
float CorrectRutDepth(float depth, int32_t k, bool absolute);

// The transverse-profile system as the rut computations call it; tests put
// a fake provider in its place.
struct RutProfileProvider {
  int (*loadIndex)(int32_t set, int32_t rebuild);
  int32_t (*indexCount)();
  // 0 read, with the left and right depths (-9 none) and the image read.
  int (*loadProfile)(int32_t set, int32_t image, float& left, float& right, int32_t& profileImage);
  // The image of entry k (0 .. indexCount() - 1) of the loaded index.
  int32_t (*indexImage)(int32_t k);
};
extern RutProfileProvider RutProfiles;
// The provider over the graphs subsystem.
RutProfileProvider DefaultRutProfileProvider();

// The depth above which a centre window is invalid, inches.
inline constexpr float kCentreRutInvalidAbove = 5.0f;

}  // namespace kv
