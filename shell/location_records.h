// The two location records exchanged with other programs, read and written
// field by field at their fixed offsets (little-endian).
//
// LocationRecord, 64 bytes: the request sent to the location server and the
// location sent to a following program.
//   0 int32 district, 4 int32 county, 8 char[40] road name (NUL-terminated),
//   48 float64 milepoint (miles), 56 char direction letter, 57..63 unused.
// LrsRecord, 44 bytes: the argument of TestCall and TestRead.
//   0 int32 district, 4 int32 county, 8 char[24] route (NUL-terminated),
//   32 char direction letter, 33 byte 0 (written by TestRead), 34..35 unused,
//   36 float64 milepoint (miles).
//
// Header-only so that the location library, which other programs load, uses
// the same layouts without the rest of the program.
#pragma once

#include "platform/binary.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace kv {

inline constexpr size_t kLocationRecordSize = 64;
inline constexpr size_t kLocationDistrictAt = 0;
inline constexpr size_t kLocationCountyAt = 4;
inline constexpr size_t kLocationRoadAt = 8;
inline constexpr size_t kLocationRoadBytes = 40;
inline constexpr size_t kLocationMilepointAt = 48;
inline constexpr size_t kLocationDirectionAt = 56;

inline constexpr size_t kLrsRecordSize = 44;
inline constexpr size_t kLrsDistrictAt = 0;
inline constexpr size_t kLrsCountyAt = 4;
inline constexpr size_t kLrsRouteAt = 8;
inline constexpr size_t kLrsRouteBytes = 24;
inline constexpr size_t kLrsDirectionAt = 32;
inline constexpr size_t kLrsZeroAt = 33;
inline constexpr size_t kLrsMilepointAt = 36;

struct LocationRecord {
  int32_t district = 0;
  int32_t county = 0;
  std::string road;  // at most 39 bytes travel
  double milepoint = 0.0;
  char direction = 0;
};

struct LrsRecord {
  int32_t district = 0;
  int32_t county = 0;
  std::string route;  // at most 23 bytes travel
  char direction = 0;
  double milepoint = 0.0;
};

// Writes all 64 bytes; the road is cut to 39 bytes and NUL-filled, the unused
// tail is zero.
inline void WriteLocationRecord(const LocationRecord& r, uint8_t* out) {
  for (size_t i = 0; i < kLocationRecordSize; ++i) out[i] = 0;
  le::PutI32(out, kLocationDistrictAt, r.district);
  le::PutI32(out, kLocationCountyAt, r.county);
  le::PutText(out, kLocationRoadAt, kLocationRoadBytes, r.road);
  le::PutF64(out, kLocationMilepointAt, r.milepoint);
  out[kLocationDirectionAt] = uint8_t(r.direction);
}

// Reads a 64-byte record; the road ends at its first NUL or after 39 bytes,
// whichever comes first: the 40th byte of the field is its NUL, so a name
// without one is read as far as a record carries it, never past its field.
inline LocationRecord ReadLocationRecord(const uint8_t* in) {
  LocationRecord r;
  r.district = le::GetI32(in, kLocationDistrictAt);
  r.county = le::GetI32(in, kLocationCountyAt);
  r.road = le::GetText(in, kLocationRoadAt, kLocationRoadBytes - 1);
  r.milepoint = le::GetF64(in, kLocationMilepointAt);
  r.direction = char(in[kLocationDirectionAt]);
  return r;
}

// Writes all 44 bytes; the route is cut to 23 bytes, byte 33 and the unused
// bytes are zero.
inline void WriteLrsRecord(const LrsRecord& r, uint8_t* out) {
  for (size_t i = 0; i < kLrsRecordSize; ++i) out[i] = 0;
  le::PutI32(out, kLrsDistrictAt, r.district);
  le::PutI32(out, kLrsCountyAt, r.county);
  le::PutText(out, kLrsRouteAt, kLrsRouteBytes, r.route);
  out[kLrsDirectionAt] = uint8_t(r.direction);
  out[kLrsZeroAt] = 0;
  le::PutF64(out, kLrsMilepointAt, r.milepoint);
}

// Reads a 44-byte record; the route ends at its first NUL or after 23 bytes.
inline LrsRecord ReadLrsRecord(const uint8_t* in) {
  LrsRecord r;
  r.district = le::GetI32(in, kLrsDistrictAt);
  r.county = le::GetI32(in, kLrsCountyAt);
  r.route = le::GetText(in, kLrsRouteAt, kLrsRouteBytes - 1);
  r.direction = char(in[kLrsDirectionAt]);
  r.milepoint = le::GetF64(in, kLrsMilepointAt);
  return r;
}

}  // namespace kv
