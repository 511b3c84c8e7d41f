// The layout of the van's raw records and the van configuration of the set
// shown, as plain values: the sensor processing fills them (the options file
// and the raw file format dialog the layout, LoadSetVanOptions of
// sensors/van_options.h the set's "options.set"), the set data's rebuilds of
// the image-distance, speed and event-key tables read them. Reading a set's
// van configuration is the sensor processing's: the program puts its reader
// in at start-up (SetVanOptionsReader).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kv {

// Layout of the raw sensor record as the raw file format dialog shows it: one row per
// channel (heading, profile LWP and RWP, rut LWP, RWP and centre, image number,
// texture LWP, RWP and centre).
struct RawFileRow {
  int32_t size = 0;   // bytes
  int32_t start = 0;  // start byte within the record
  std::string prefix; // file-name prefix
};
struct RawFileLayoutSet {
  int32_t userLayout = 0;  // 1 while the user layout is in force
  std::array<RawFileRow, 10> rows;
  int32_t bytesPerRecord = 0;
};
extern RawFileLayoutSet RawFileLayout;

// Rows of RawFileLayout, in the order of the raw file format dialog.
enum RawLayoutRow : int {
  kRawRowHeader = 0,  // HeaderBytes (size), HeaderStart, HeaderPrefix
  kRawRowProfileLwp = 1,
  kRawRowProfileRwp = 2,
  kRawRowRutLwp = 3,
  kRawRowRutRwp = 4,
  kRawRowRutCen = 5,
  kRawRowImage = 6,  // ImageSize, ImageStart, ImagePrefix
  kRawRowTextureLwp = 7,
  kRawRowTextureRwp = 8,
  kRawRowTextureCen = 9,
};
inline constexpr int kRawLayoutRows = 10;

struct RawFileFormatValues {
  int32_t ProfileOffset = 0;     // the four profile words, 0 when absent
  int32_t KeyOffset = 0;         // the event-key field; its first byte is the signed 8-bit speed
  int32_t KeyBitsOffset = 0;     // the int32 event-key word (bit k set while key k + 1 is held)
  int32_t DunmarkWingStart = 12;  // left wing laser of the Dunmark layout
};
extern RawFileFormatValues RawFileFormat;

// The fields of RawFileFormat that live in the settings.
inline int32_t& RawUserLayout() { return RawFileLayout.userLayout; }
inline int32_t& RawRecordBytes() { return RawFileLayout.bytesPerRecord; }
inline int32_t& RawImageStart() { return RawFileLayout.rows[kRawRowImage].start; }
inline int32_t& RawHeaderBytes() { return RawFileLayout.rows[kRawRowHeader].size; }
inline std::string& RawHeaderPrefix() { return RawFileLayout.rows[kRawRowHeader].prefix; }
inline RawFileRow& RawLayoutRowOf(RawLayoutRow row) { return RawFileLayout.rows[size_t(row)]; }
// The byte of the vehicle speed and the start of the event-key word.
inline int32_t RawSpeedStart() { return RawFileFormat.KeyOffset; }
inline int32_t RawKeyBitsStart() { return RawFileFormat.KeyBitsOffset; }

// The van configuration of the set last read (LoadSetVanOptions).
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

// The first and last image of a set (SetFirstImage, SetLastImage): the
// lowest Start-Image and the highest End-Image of its road-section records,
// both 0 without records. (roaddb's SetImageRange is the database's own.)
extern int32_t SetFirstImage;
extern int32_t SetLastImage;
// Sets SetFirstImage and SetLastImage for the set; returns 0.
int FindSetImageRange(int32_t set);

// The reader of a set's van configuration (LoadSetVanOptions), put in by the
// program; ReadSetVanOptions calls it (1 and nothing read while there is none).
extern int (*SetVanOptionsReader)(int32_t set);
int ReadSetVanOptions(int32_t set);

}  // namespace kv
