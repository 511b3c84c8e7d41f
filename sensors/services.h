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
