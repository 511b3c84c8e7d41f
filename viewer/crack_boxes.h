// The crack class boxes over the line-scan pictures: crack classification
// (crack/) reads, draws and saves them; the line-scan window's marks
// highlight, stretch and delete them.
#pragma once

#include <array>
#include <cstdint>

namespace kv {

// A crack class box left on a line-scan picture by crack classification:
// its class and severity, and x, y, width and height as fractions of the
// picture (one more value beside them, kept as read). Class and severity
// keep the values of the file whole, so that a save writes them back as
// they were.
struct CrackClassRecord {
  int32_t type = 0;
  int32_t severity = 0;
  float x = 0, y = 0, width = 0, height = 0;
  float extra = 0;
};
inline constexpr int32_t kCrackClassCapacity = 100;
// The boxes of the shown line-scan picture and of the next one, with their
// counts (the line-scan window's display cycle sets the counts to 0).
extern std::array<CrackClassRecord, kCrackClassCapacity> CrackClassTable;
extern std::array<CrackClassRecord, kCrackClassCapacity> CrackClassTable2;
extern int32_t CrackClassCount;
extern int32_t CrackClassCount2;

// The edge or corner of a box under the pointer: 0 none, 1 top, 2 bottom,
// 3 left, 4 right, 5 top-left, 6 top-right, 7 bottom-left, 8 bottom-right;
// and whether the box is being stretched.
struct CrackBoxHitValues {
  int32_t code = 0;
  int32_t stretching = 0;
};
extern CrackBoxHitValues CrackBoxHit;

}  // namespace kv
