// The van configuration of a set (SetVanOptions and
// LoadSetVanOptions), as far as the set-data tables need it so far: the
// record layout, the key-flags value, the Dunmark-layout flag, the
// line-scan flag and the distance per raw record. Every row of
// "options.set" is read and kept; "Dunmark.cfg" and "Feldspur.cfg" are
// left to the sensor processing that needs them.
#pragma once

#include <array>
#include <cstdint>

namespace kv {

struct SetVanOptionValues {
  double FeetPerSample = 0.0;  // DMIi/rc of the set's first record / 12; kept from the previous set
  int32_t Keyflags = 0;        // above 0: the raw records carry the speed and event-key bits
  int32_t ProfileInRecord = 0;
  int32_t WingLasers = 0;
  int32_t DunmarkLayout = 0;   // 1: the 56-byte Dunmark record; only then are event keys loaded
  std::array<double, 5> LaserInchPerBit{};  // left, right, centre, left wing, right wing
  int32_t INOLaser = 0;
  int32_t Linescan = 0;        // non-zero: the van carried a line-scan pavement camera
  int32_t CenterLaser = 1;
  int32_t Camera360 = 0;
  int32_t DropoffLaser = 0;
  int32_t VerticalLaser = 0;
  int32_t MacroTexture = 0;
  int32_t Camera3d = 0;
  int32_t CentreCountOffset = 0;
  double WingAngleLwp = 45.0, WingAngleRwp = 45.0;  // degrees
  float WingOffsetLwp = 0.0f, WingOffsetRwp = 0.0f;
};
extern SetVanOptionValues SetVanOptions;

// Limits the DMI messages of one set selection: set selection resets it,
// LoadSetVanOptions resets it when the set has a road-section record and
// counts it up otherwise, and the image-distance rebuild counts it up when
// it finds no calibration.
extern int32_t DmiWarningCount;

// Reads "options.set" of the set (under SetPath) into SetVanOptions and the
// layout fields of RawFileFormat: 0 read, 1 missing or not beginning with
// "OPTIONSSET" (then the plain 12-byte layout). Does nothing and returns 0
// while the user's own layout (RawFileLayout.userLayout) is in force. Also
// takes FeetPerSample from the set's first road-section record.
int LoadSetVanOptions(int32_t set);

// Lowest Start-Image and highest End-Image of the set's road-section
// records into SetFirstImage and SetLastImage (both 0 without records).
// Returns 0.
int FindSetImageRange(int32_t set);
extern int32_t SetFirstImage;
extern int32_t SetLastImage;

}  // namespace kv
