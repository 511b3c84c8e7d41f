// Sensor processing: what the rest of the program calls.
//
// Built so far: the raw files of the survey vans and their record layouts
// (raw_format.h: RawFileFormat, RawSensorRecord, GyroRawRecord and the raw
// file readers), the van configuration of a set (van_options.h:
// SetVanOptions, LoadSetVanOptions, FindSetImageRange), the list of a set's raw
// files (raw_files.h), the index files and their one writer (index_files.h),
// the channel slots and their loaders (channels.h, index_files.h), the
// message sink of all sensor processing (messages.h) and the raw file
// format dialog (raw_format_dialog.h). The processing itself, the
// summaries and the ERD export below are still stand-ins (standin.cpp).
#pragma once

#include "sensors/channels.h"
#include "sensors/index_files.h"
#include "sensors/messages.h"
#include "sensors/raw_files.h"
#include "sensors/raw_format.h"
#include "sensors/raw_format_dialog.h"
#include "sensors/van_options.h"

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
