// Sensor processing: what the rest of the program calls.
//
// Built so far: the raw files of the survey vans and their record layouts
// (raw_format.h: RawFileFormat, RawSensorRecord, GyroRawRecord and the raw
// file readers), the van configuration of a set (van_options.h:
// SetVanOptions, LoadSetVanOptions, FindSetImageRange), the list of a set's raw
// files (raw_files.h), the index files and their one writer (index_files.h),
// the channel slots and their loaders (channels.h, index_files.h), the
// message sink of all sensor processing (messages.h) and the raw file
// format dialog (raw_format_dialog.h), the van's transverse profiles and
// their rut measurement (transverse_profile.h, rut_measure.h), the No-IRI
// sections the IRI leaves out (noiri_sections.h), the road-section record under a raw
// window (record_lookup.h), the rut depth computations (rut.h), the
// per-record summaries (summaries.h) and the sensor update of the records
// (sensor_update.h), the ride numbers, the RQI summaries and the ERD export
// below; the faulting raw file of command 40352, which this edition does
// not build, is a named empty operation (faulting_raw_file.cpp).
//
// What the folder holds, in detail:
// sensor processing. Built: the raw files of the vans and every record layout
// with their readers (`raw_format`: `RawFileFormat`, `RawSensorRecord`,
// `GyroRawRecord`), the van configuration "options.set", "Dunmark.cfg",
// "Feldspur.cfg" (`van_options`, also `FindSetImageRange`), the list of a
// set's raw files (`raw_files`), the index files with the one writer every
// computation opens them through (`index_files`: created at the set's first
// raw file, extended after, never written when read-only; during a run a set's
// files are written beside the old ones and put in place when the set is done,
// a failed write keeping the old ones and stopping the set) and the loaders
// into the channel slots (`channels`), the one message sink of sensor
// processing (`messages`: a box, or in a batch the error log and the batch
// log) and the raw file format dialog; the driver of raw processing
// (`raw_driver`: timer 8, as many raw files per tick as fit in about 25 ms,
// the computations called through `RawComputations`, the timer and clock
// through `RawScheduler` so tests run it over a fake scheduler) with its
// dialogs ID_SENSOR_RAW and SENSOR_PROCESS_BATCH (`raw_dialogs`), and the
// check of the raw files before a run into "Files.err" (`raw_check`: each raw
// file read in pieces, only its first records and its image-0 runs kept); the
// road-section record under a raw window (`record_lookup`:
// `FindRecordForImage`, `RawRecordContext`) and the rut depths (`rut`: the
// method of each van from one table, `ProcessRutLwp`/`Rwp`/`Both`/`Center`,
// the window sums of a raw file's lasers made once for the wheel paths and the
// centre; the transverse-profile system through the replaceable
// `RutProfiles`); the quarter-car IRI simulator, the recursive profile
// high-pass and the moving-average high-pass (`quarter_car`: one coefficient
// block of each for the program, a state per channel; the moving average's
// mean after a push adds up again only from the slot written on, keeping the
// sums below it, and the rings of one export add up side by side) and the IRI
// and HRI index files (`iri_index`: when IRI LWP runs and RWP or HRI follow,
// the three channels of a raw file are stepped side by side in vector lanes,
// each lane StepIri's own arithmetic, and the followers take their group means
// only while their state, the coefficients and the file still match); the
// per-record summaries of the index files (`summaries`: IRI, HRI, rut,
// texture, faulting and gyro over one shared record loop and one exclusion
// test) and the update of the marked records with them, its dialog ID_SENSOR
// and the records' mean speed (`sensor_update`: the summaries called through
// `SensorSummaryCalls`, which tests replace with recorders); the Ride Quality
// Index of each wheel path over overlapping 500-ft windows with its band
// filters and summaries into "PSI LWP"/"PSI RWP"/"PSI AVG" (`rqi`), and the
// third-order Butterworth high-pass of a whole series (`butterworth`:
// `ApplyButterworthHighPass`); texture, slab-step faults and joints from the
// lasers' height steps (`texture_faulting`: the running state restarts with
// each set, the joint search bounded to its history, a record lookup that
// repeats the one before taken without searching again, the outlier test told
// from the spread squared with a margin and by the spread itself inside the
// margin, so every answer is the spread's; in the driver's steps the walk over
// a file's records runs on a kept thread with its own record lookup beside the
// computations after it and the next file's IRI, `TextureWalksInBackground`,
// and `FinishTextureFaulting` takes it back before the rut lookups, a set
// change and the tick's end) and the gyro files into gyro2 with "GYRO.err" and
// the re-survey check's means (`gyro`); a raw file is read from disk once per
// step for all computations and its records decoded once for all of them by a
// plan of the layout made once per file (`RawFileReadScope` and
// `RawFileData::Decoded` in `raw_format`; the bytes and records are in
// large-buffer memory, and the buffers of finished files are reused, each file
// taking the spare that fits its size; while a file's computations run, the
// driver has the set's next raw file read and decoded on another core,
// `ReadRawSensorFileAhead`, and the next step takes those bytes only while the
// file on disk is still the one read; the RQI's elevation steps of that file
// are built on the same core right after its records are decoded,
// `RqiStepsBuiltAhead`, and the file's RQI takes them only when they were
// built from the same records for the same windows and paths); the RQI windows
// of a file are filtered in groups of vector lanes lined up by record (each
// lane stepping with one of two rows of elevation steps made once per file)
// whose states stay in registers from a window's first record to its last, the
// groups shared out over the cores by the platform's workers
// (`RunSideBySide`), which stay from file to file and start once the rows are
// made, each window doing exactly its own steps, the filters' exact numerator
// terms as additions and exact products, each band's steps in three stages a
// record apart (`rqi_lanes`); only the windows that write their value and the
// file's last window are filtered (a window whose first image lies in a detour
// is not); the driver starts a file's RQI windows on the other cores before
// the file's other computations (`StartRqiFilteringAhead`, over the platform's
// `BackgroundWork`) and each RQI run takes them only while it starts from the
// same bytes, toggle, bands and detours; when RQI RWP follows LWP on the same
// raw file, the left path's run filters both paths' windows in one batch and
// the right path takes them while its toggle, coefficients and file still
// match (`rqi`); the computations of one raw file write into one progress
// window, blanked between them (`ComputationProgressScope` in `messages`); ERD
// profile export of a record with its companions
// "c:\BounceL.erd"/"c:\BounceR.erd" and the dialog SENSOR_ERD_FILE
// (`erd_export`: command 40130, each file made whole in memory and saved
// through `SafeFileWriter`), the ERD reader with the IRI and Ride Number of
// its channels (`erd_reader`: its own quarter-car kit, LU inverse and exact
// transition, sharing nothing with `quarter_car`) and the Ride Numbers of the
// records (`ride_numbers`: pieces exported to "temp.erd" and read back, the
// calls replaceable through `RideNumberCalls`)
#pragma once

#include "sensors/channels.h"
#include "sensors/gyro.h"
#include "sensors/erd_export.h"
#include "sensors/erd_reader.h"
#include "sensors/index_files.h"
#include "sensors/iri_index.h"
#include "sensors/messages.h"
#include "sensors/steady_files.h"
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

// The faulting text file per record from the raw files (command 40352,
// greyed): not built in this edition; 0.
namespace kv {
int CreateFaultingRawFile();
}  // namespace kv
