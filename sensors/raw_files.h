// The raw files of a set: which numbers exist.
#pragma once

#include <array>
#include <cstdint>

namespace kv {

inline constexpr int32_t kRawFileListCapacity = 800;
// The numbers of the raw files of the set being processed, rising.
struct RawFileNumberValues {
  std::array<int32_t, kRawFileListCapacity> numbers{};
  int32_t count = 0;
};
extern RawFileNumberValues RawFileNumberList;

// Lists the existing raw files of the set under the header prefix
// (RawFileFormat's HeaderPrefix) from number 0 up, until more than 50
// numbers in a row are missing; at most 800, each file beyond them shows
// "ERROR. More than 800 Sensor Raw Files.". Returns 0.
int ListRawSensorFiles(int32_t set);
// The number that ListRawSensorFiles would list first, without listing
// (and without its message); -1 when it would list none.
int32_t FirstRawSensorFile(int32_t set);

}  // namespace kv
