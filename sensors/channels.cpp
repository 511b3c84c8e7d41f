/*
 * Holds the storage shared by all channel slots, empties single slots, and maps a channel kind to
 * its index file's base name.
 */
#include "sensors/channels.h"

#include <algorithm>

namespace kv {

// Zero-initialised static storage: the pages are touched only when used.
std::array<ChannelImages, kChannelSlots> ChannelImageNumbers;
std::array<ChannelSamples, kChannelSlots> ChannelValues;
std::array<int32_t, kChannelSlots> ChannelSampleCounts;

void ClearChannelSlot(int slot) {
  if (slot < 0 || slot >= kChannelSlots) return;
  // Stops at kChannelCapacity, so the two spare entries keep whatever they held.
  std::fill_n(ChannelImageNumbers[size_t(slot)].begin(), kChannelCapacity, 0);
  std::fill_n(ChannelValues[size_t(slot)].begin(), kChannelCapacity, 0.0f);
  ChannelSampleCounts[size_t(slot)] = 0;
}

const char* SensorChannelFile(int32_t kind) {
  // Indexed by SensorChannelKind, so the order must follow the enum; kinds 10 and 14 to 16 share
  // "gyro2".
  static constexpr const char* kFiles[] = {"irilwp", "irirwp", "rutlwp", "rutrwp", "rutcen",  "hrindx",
                                           "texlwp", "texrwp", "texcen", "faulting", "gyro2", "",
                                           "rqilwp", "rqirwp", "gyro2",  "gyro2",   "gyro2",  "faultinl"};
  return kind >= 0 && kind <= kChannelFaultingLwp ? kFiles[kind] : "";
}

}  // namespace kv
