// Distress rating: what the rest of the program calls.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kv {

// The measure kind of distress type 0..49 from its rules in the distress
// configuration: 0 measured by length, 1 by area, 2 counted.
int DistressMeasureKind(int type);

}  // namespace kv

namespace kv {

// Names of distress types 0..49 (empty for an unused type).
extern std::array<std::string, 50> DistressTypeNames;

}  // namespace kv
