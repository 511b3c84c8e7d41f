// Sensor processing: what the rest of the program calls.
#pragma once

namespace kv {

// One tick of timer 8: processes the next raw file; 1 when every set is done.
int ProcessNextRawFile();

}  // namespace kv

#include <cstdint>
#include <string>

namespace kv {

// Prepares raw processing of the database's sets (in a batch only the sets
// BatchStartSet..BatchEndSet, without dialogs) and starts timer 8.
int StartRawSensorProcessing();
// The per-section sensor summaries of the marked records; mode 1 asks nothing.
int UpdateDbSensorResults(int mode);
// Errors counted by raw processing, reported at the end of a batch.
struct RawErrorCountValues {
  int32_t rawFiles = 0;
  int32_t inoFiles = 0;
  std::string errorFilePath;
};
extern RawErrorCountValues RawErrorCounts;

}  // namespace kv

#include <cstdint>
#include <string>

// The ERD profile export.
namespace kv {
int ExportErdProfile(int32_t set, int32_t startImage, int32_t endImage, const std::string& path, int32_t record);
// 1 while the ERD export runs for the Ride Number computation.
extern int32_t ErdRideNumberMode;
}  // namespace kv

#include <array>

// Stand-in for the channel slots and the gyro index loader until the index
// files and their loaders are built: the slots stay empty and the loader
// finds no file. Their real forms replace these lines and keep the names.
namespace kv {
inline constexpr int kChannelSlots = 22;
inline constexpr int32_t kChannelCapacity = 170000;  // samples a loader keeps
inline constexpr int32_t kChannelEntries = 170002;   // two spare entries beyond them
extern std::array<std::array<int32_t, kChannelEntries>, kChannelSlots> ChannelImageNumbers;
extern std::array<std::array<float, kChannelEntries>, kChannelSlots> ChannelValues;
extern std::array<int32_t, kChannelSlots> ChannelSampleCounts;
// The gyro values chosen by the flags, into slots from firstSlot on in the
// order heading, pitch, roll, grade (and a last slot with the heading);
// 1 when the set has no gyro file.
int RetrieveGyroIndexFile(int32_t set, int firstSlot, int heading, int pitch, int roll, int grade);
}  // namespace kv
