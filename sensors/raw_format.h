// The layout of a raw sensor record (RawFileFormat), as far as
// the readers of raw profile files need it so far: the record size, the
// image number, the speed byte and the event-key word.
//
// The part that the options file keeps (the user-layout flag, the ten rows
// of size, start and prefix, the bytes per record) is RawFileLayout of
// sensors/settings.h; this record holds the offsets that only
// LoadSetVanOptions sets. The accessors below name the fields of both as
// the Part names them.
#pragma once

#include "sensors/settings.h"

#include <cstdint>

namespace kv {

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

struct RawFileFormatValues {
  int32_t ProfileOffset = 0;     // the four profile words, 0 when absent
  int32_t KeyOffset = 0;         // the event-key field; its first byte is the signed 8-bit speed
  int32_t KeyBitsOffset = 0;     // the int32 event-key word (bit k set while key k + 1 is held)
  int32_t DunmarkWingStart = 12;  // left wing laser of the Dunmark layout
};
extern RawFileFormatValues RawFileFormat;

inline constexpr int32_t WingLwpStart = 12;
inline constexpr int32_t WingRwpStart = 14;
inline constexpr int32_t kDunmarkRecordBytes = 56;

// The fields of RawFileFormat that live in the settings.
inline int32_t& RawUserLayout() { return RawFileLayout.userLayout; }
inline int32_t& RawRecordBytes() { return RawFileLayout.bytesPerRecord; }
inline int32_t& RawImageStart() { return RawFileLayout.rows[kRawRowImage].start; }
inline int32_t& RawHeaderBytes() { return RawFileLayout.rows[kRawRowHeader].size; }
// The byte of the vehicle speed and the start of the event-key word.
inline int32_t RawSpeedStart() { return RawFileFormat.KeyOffset; }
inline int32_t RawKeyBitsStart() { return RawFileFormat.KeyBitsOffset; }

// True when a record of the current layout holds an int32 at offset.
bool RawLayoutHolds(int32_t offset, int32_t width);

// The standard layout of a van record: RecordBytes, ProfileOffset and the
// key offsets from the blocks present, image at 8, rut lasers at 2, 4, 6.
void ApplyStandardRawLayout(int32_t wingLasers, int32_t profileInRecord, int32_t keyflags);
// The 56-byte Dunmark layout.
void ApplyDunmarkRawLayout();

}  // namespace kv
