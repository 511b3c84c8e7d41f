// The van configuration of a set (SetVanOptions and LoadSetVanOptions):
// what the van carried, the record layout, the distance per raw record and
// the laser constants, from the set folder's "options.set" and, for a van
// of the Dunmark layout, its "Dunmark.cfg" and "Feldspur.cfg"; and the
// image range of a set (SetFirstImage, SetLastImage).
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
  // From "Dunmark.cfg".
  int32_t DunmarkGyro = 0;     // above 0: the van recorded GYRO files
  int32_t DunmarkVersion = 0;  // the van program's version 1..9999, else 0
  double DunmarkWingOffsetLwp = 0.0, DunmarkWingOffsetRwp = 0.0;
  double DunmarkWingCosLwp = 0.0, DunmarkWingCosRwp = 0.0;  // cosines of the wing angles
  // From "Feldspur.cfg" (only with MacroTexture).
  double MacrotextureCalibration = 0.0;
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
// takes FeetPerSample from the set's first road-section record. A set of
// the Dunmark layout also reads its "Dunmark.cfg" and "Feldspur.cfg".
int LoadSetVanOptions(int32_t set);
// "Dunmark.cfg" of the set: 1 when it cannot be opened, else 0 (a file
// that names itself otherwise changes nothing).
int LoadDunmarkConfig(int32_t set);
// "Feldspur.cfg" of the set, only with MacroTexture: 1 when it cannot be
// opened, else 0.
int LoadFeldspurConfig(int32_t set);

// The first and last image of a set (SetFirstImage, SetLastImage): the
// lowest Start-Image and the highest End-Image of its road-section records,
// both 0 without records. (roaddb's SetImageRange is the database's own.)
extern int32_t SetFirstImage;
extern int32_t SetLastImage;
// Sets SetFirstImage and SetLastImage for the set; returns 0.
int FindSetImageRange(int32_t set);

}  // namespace kv
