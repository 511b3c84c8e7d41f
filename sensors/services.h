// Sensor processing: what the rest of the program calls.
//
// Built so far: the raw files of the survey vans and their record layouts
// (raw_format.h: RawFileFormat, RawSensorRecord, GyroRawRecord and the raw
// file readers), the van configuration of a set (van_options.h:
// SetVanOptions, LoadSetVanOptions, FindSetImageRange), the list of a set's raw
// files (raw_files.h), the index files and their one writer (index_files.h),
// the channel slots and their loaders (channels.h, index_files.h), the
// message sink of all sensor processing (messages.h) and the raw file
// format dialog (raw_format_dialog.h), the road-section record under a raw
// window (record_lookup.h), the rut depth computations (rut.h), the
// per-record summaries (summaries.h) and the sensor update of the records
// (sensor_update.h). The rest of the processing, the ride numbers, the RQI
// summaries and the ERD export below are still stand-ins (standin.cpp).
#pragma once

#include "sensors/channels.h"
#include "sensors/gyro.h"
#include "sensors/erd_export.h"
#include "sensors/erd_reader.h"
#include "sensors/index_files.h"
#include "sensors/iri_index.h"
#include "sensors/messages.h"
#include "sensors/quarter_car.h"
#include "sensors/raw_check.h"
#include "sensors/raw_dialogs.h"
#include "sensors/raw_driver.h"
#include "sensors/raw_files.h"
#include "sensors/raw_format.h"
#include "sensors/raw_format_dialog.h"
#include "sensors/record_lookup.h"
#include "sensors/ride_numbers.h"
#include "sensors/rqi.h"
#include "sensors/rut.h"
#include "sensors/sensor_update.h"
#include "sensors/summaries.h"
#include "sensors/texture_faulting.h"
#include "sensors/van_options.h"

namespace kv {

// The index computations of one raw file of a set (0 done, 1 raw file
// missing, 2 read error, 3 index file read-only or not opened, 4 record not
// written completely; the IRI ones also 5 and 6 for failed coefficients).
// The combined rut computation also gets the "Rutting LWP" and "Rutting
// RWP" flags.
int ProcessIriLwp(int32_t set, int32_t rawFile);
int ProcessIriRwp(int32_t set, int32_t rawFile);
int ProcessHri(int32_t set, int32_t rawFile);
int ProcessRutBoth(int32_t set, int32_t rawFile, int32_t lwp, int32_t rwp);
int ProcessRutLwp(int32_t set, int32_t rawFile);
int ProcessRutRwp(int32_t set, int32_t rawFile);
int ProcessRutCenter(int32_t set, int32_t rawFile);
int ProcessTextureFaulting(int32_t set, int32_t rawFile);
int ProcessGyro(int32_t set, int32_t rawFile);
int ProcessRqiLwp(int32_t set, int32_t rawFile);
int ProcessRqiRwp(int32_t set, int32_t rawFile);

}  // namespace kv

#include <cstdint>
#include <string>

namespace kv {

// The per-section sensor summaries of the marked records; mode 1 asks nothing.
int UpdateDbSensorResults(int mode);

// The Ride Numbers ("RNL", "RNR", "RNA") of records first..last (table
// indexes), as the three Ride Number choices of the sensor update ask; 0.
int ComputeRecordRideNumbers(int32_t firstRecord, int32_t lastRecord);
// The RQI summaries of records first..last into "PSI LWP", and "PSI RWP"
// with "PSI AVG"; each gives the mean of the last record summarised.
float SummarizeRqiLwp(int32_t firstRecord, int32_t lastRecord);
float SummarizeRqiRwp(int32_t firstRecord, int32_t lastRecord);

}  // namespace kv

#include <cstdint>
#include <string>

// The ERD profile export.
namespace kv {
int ExportErdProfile(int32_t set, int32_t startImage, int32_t endImage, const std::string& path, int32_t record);
// 1 while the ERD export runs for the Ride Number computation.
extern int32_t ErdRideNumberMode;
}  // namespace kv
