#include "sensors/raw_format.h"

namespace kv {

RawFileFormatValues RawFileFormat;

bool RawLayoutHolds(int32_t offset, int32_t width) {
  return offset >= 0 && width > 0 && RawRecordBytes() > 0 && int64_t(offset) + width <= RawRecordBytes();
}

void ApplyStandardRawLayout(int32_t wingLasers, int32_t profileInRecord, int32_t keyflags) {
  RawFileFormat.ProfileOffset = 0;
  RawFileFormat.KeyOffset = 0;
  RawFileFormat.KeyBitsOffset = 0;
  RawImageStart() = 8;
  RawFileLayout.rows[kRawRowRutLwp].start = 2;
  RawFileLayout.rows[kRawRowRutRwp].start = 4;
  RawFileLayout.rows[kRawRowRutCen].start = 6;
  // 12-byte base, then the wing lasers, the profile words, the key field.
  int32_t bytes = 12;
  if (wingLasers != 0) bytes += 4;
  if (profileInRecord != 0) {
    RawFileFormat.ProfileOffset = bytes;
    bytes += 16;
  }
  if (keyflags != 0) {
    RawFileFormat.KeyOffset = bytes;
    RawFileFormat.KeyBitsOffset = bytes;
    bytes += 4;
  }
  RawRecordBytes() = bytes;
}

void ApplyDunmarkRawLayout() {
  RawRecordBytes() = kDunmarkRecordBytes;
  RawImageStart() = 20;
  RawFileFormat.ProfileOffset = 24;
  RawFileFormat.KeyOffset = 40;
  RawFileFormat.KeyBitsOffset = 52;
  RawFileFormat.DunmarkWingStart = 12;
  RawFileLayout.rows[kRawRowRutLwp].start = 0;
  RawFileLayout.rows[kRawRowRutRwp].start = 4;
  RawFileLayout.rows[kRawRowRutCen].start = 8;
}

}  // namespace kv
