// Stands in for the crack overlays and class boxes of the line-scan window.
#include "crack/services.h"

namespace kv {

std::array<int32_t, 50> CrackClassSettings{};

}  // namespace kv

namespace kv {

int DrawCrackPixels(int32_t) { return 0; }
int LoadCrackClassFiles(int32_t) { return 0; }
int DrawCrackClasses(int32_t, double) { return 0; }

}  // namespace kv

namespace kv {

int LoadWhiteLinesForImage(int32_t) { return 1; }

}  // namespace kv

namespace kv {

std::array<CrackClassRecord, kCrackClassCapacity> CrackClassTable{};
std::array<CrackClassRecord, kCrackClassCapacity> CrackClassTable2{};
int32_t CrackClassCount = 0;
int32_t CrackClassCount2 = 0;
CrackBoxHitValues CrackBoxHit;

// Without crack classification no box is ever loaded, so none is hit.
int HitTestCrackClass(int, int) {
  CrackBoxHit = {};
  return -1;
}
int HitTestCrackClass2(int, int) {
  CrackBoxHit = {};
  return -1;
}
int DrawCrackClassBoxDashed(int) { return 0; }
int DrawCrackClassBox2Dashed(int) { return 0; }
int DrawCrackClassBoxSolid(int) { return 0; }
int DrawCrackClassBox2Solid(int) { return 0; }
int DeleteCrackClass(int) { return 0; }
int DeleteCrackClass2(int) { return 0; }
int SaveCrackClassFile(int32_t) { return 0; }
int SaveCrackClassFile2(int32_t) { return 0; }

}  // namespace kv
