// Little-endian reads and writes of fixed-width values at byte offsets.
// Binary files and exchange records are read and written field by field
// with these, never by copying a struct.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kv::le {

// On a little-endian machine a field is one load; elsewhere it is put
// together byte by byte.
inline uint16_t GetU16(const uint8_t* p, size_t off) {
  if constexpr (std::endian::native == std::endian::little) {
    uint16_t v;
    std::memcpy(&v, p + off, 2);
    return v;
  } else {
    return uint16_t(p[off] | (p[off + 1] << 8));
  }
}
inline int16_t GetI16(const uint8_t* p, size_t off) { return int16_t(GetU16(p, off)); }
inline uint32_t GetU32(const uint8_t* p, size_t off) {
  if constexpr (std::endian::native == std::endian::little) {
    uint32_t v;
    std::memcpy(&v, p + off, 4);
    return v;
  } else {
    return uint32_t(p[off]) | (uint32_t(p[off + 1]) << 8) | (uint32_t(p[off + 2]) << 16) |
           (uint32_t(p[off + 3]) << 24);
  }
}
inline int32_t GetI32(const uint8_t* p, size_t off) { return int32_t(GetU32(p, off)); }
inline uint64_t GetU64(const uint8_t* p, size_t off) {
  return uint64_t(GetU32(p, off)) | (uint64_t(GetU32(p, off + 4)) << 32);
}
inline float GetF32(const uint8_t* p, size_t off) {
  uint32_t u = GetU32(p, off);
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}
inline double GetF64(const uint8_t* p, size_t off) {
  uint64_t u = GetU64(p, off);
  double d;
  std::memcpy(&d, &u, 8);
  return d;
}

inline void PutU16(uint8_t* p, size_t off, uint16_t v) {
  p[off] = uint8_t(v);
  p[off + 1] = uint8_t(v >> 8);
}
inline void PutI16(uint8_t* p, size_t off, int16_t v) { PutU16(p, off, uint16_t(v)); }
inline void PutU32(uint8_t* p, size_t off, uint32_t v) {
  p[off] = uint8_t(v);
  p[off + 1] = uint8_t(v >> 8);
  p[off + 2] = uint8_t(v >> 16);
  p[off + 3] = uint8_t(v >> 24);
}
inline void PutI32(uint8_t* p, size_t off, int32_t v) { PutU32(p, off, uint32_t(v)); }
inline void PutU64(uint8_t* p, size_t off, uint64_t v) {
  PutU32(p, off, uint32_t(v));
  PutU32(p, off + 4, uint32_t(v >> 32));
}
inline void PutF32(uint8_t* p, size_t off, float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  PutU32(p, off, u);
}
inline void PutF64(uint8_t* p, size_t off, double d) {
  uint64_t u;
  std::memcpy(&u, &d, 8);
  PutU64(p, off, u);
}

// A NUL-terminated text stored in a fixed field of n bytes.
inline std::string GetText(const uint8_t* p, size_t off, size_t n) {
  const char* s = reinterpret_cast<const char*>(p + off);
  return std::string(s, strnlen(s, n));
}
// Stores at most n-1 bytes of text and fills the rest of the field with NULs.
inline void PutText(uint8_t* p, size_t off, size_t n, std::string_view text) {
  if (n == 0) return;
  size_t len = text.size() < n - 1 ? text.size() : n - 1;
  std::memset(p + off, 0, n);
  std::memcpy(p + off, text.data(), len);
}

}  // namespace kv::le
