// Channel slots: the index files of the current set loaded for summaries,
// reports, severity analyses and graphs. A slot holds one index of one
// set (image numbers and values side by side); the caller chooses the slot
// and remembers what it loaded, and every load replaces what it held.
#pragma once

#include <array>
#include <cstdint>

namespace kv {

inline constexpr int kChannelSlots = 22;
inline constexpr int32_t kChannelCapacity = 170000;  // samples a loader keeps
inline constexpr int32_t kChannelEntries = 170002;   // two spare entries beyond them

using ChannelImages = std::array<int32_t, kChannelEntries>;
using ChannelSamples = std::array<float, kChannelEntries>;
extern std::array<ChannelImages, kChannelSlots> ChannelImageNumbers;
extern std::array<ChannelSamples, kChannelSlots> ChannelValues;
extern std::array<int32_t, kChannelSlots> ChannelSampleCounts;

// Clears a slot: every kept entry 0 and no samples.
void ClearChannelSlot(int slot);

// What a slot holds, as the report, graph and severity tables record it.
enum SensorChannelKind : int32_t {
  kChannelEmpty = -1,
  kChannelIriLwp = 0,
  kChannelIriRwp = 1,
  kChannelRutLwp = 2,
  kChannelRutRwp = 3,
  kChannelRutCen = 4,
  kChannelHri = 5,
  kChannelTextureLwp = 6,
  kChannelTextureRwp = 7,
  kChannelTextureCen = 8,
  kChannelFaultingRwp = 9,
  kChannelGyroHeading = 10,
  kChannelNoSensor = 11,  // distance or position columns only
  kChannelRqiLwp = 12,
  kChannelRqiRwp = 13,
  kChannelGyroPitch = 14,
  kChannelGyroRoll = 15,
  kChannelGyroGrade = 16,
  kChannelFaultingLwp = 17,
};
// The index file base name of a kind ("irilwp", "gyro2"), "" for -1 and 11.
const char* SensorChannelFile(int32_t kind);

}  // namespace kv
