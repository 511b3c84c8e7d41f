// Stands in for automatic crack detection, which this edition does not have.
#include "crack/services.h"

namespace kv {

int AutoCrackNextRecord() { return 0; }
int AutoCrackCurrentImage() { return 0; }
int AutoCrackNextImage() { return 0; }

}  // namespace kv

namespace kv {

int AutoCrackStop = 0;

}  // namespace kv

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
