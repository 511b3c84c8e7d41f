// The samples table: its file "samples.NNN" of each set and the transfer
// file "samples.tmp", the loader and writer, the saves, the ends of a
// sample snapped to the road-section records, marking from the distress
// input window, counting into the records and following the records.
// Plain C++ over the global tables; the window is samples_window.h.
#pragma once

#include "tables/services.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kv {

// The table has 2000 slots: a load fills it up to 1998 records, marking up
// to 1999.
inline constexpr int32_t kSampleSlots = 2000;
inline constexpr int32_t kSamplesLoadLimit = 1998;
inline constexpr int32_t kSamplesMarkLimit = 1999;
// A sample this long (inches) or longer was not measured.
inline constexpr int32_t kSampleNoDistance = 9999999;

// The record that receives the fields of each file line.
extern SampleRecord SampleStagingRecord;
// The sets whose files Load All read, in order (empty after any other
// load): a save of such a table writes each set's samples to its own file.
extern std::vector<int32_t> SampleLoadAllSets;

// "samples.NNN" of a set in its folder, and the transfer file.
std::string SamplesFilePath(int32_t set);
std::string SamplesTransferPath();

// Inserts the accepted lines of a file behind the record at insertAfter
// (at the top of an empty table), testing each against the first `filters`
// entries of RecordFilterTable. DbErrorLevel / DbErrorText: 0 ok, 1 error,
// 2 cannot open. Returns 0.
int LoadSamplesFile(int32_t insertAfter, const std::string& path, int32_t filters = 0);
// The same behind the window's last marked row; nothing for an empty path.
int LoadSamplesFileAt(const std::string& path, int32_t filters = 0);
// Writes records from (below 0 taken as 0) up to, not including, to (at
// most the count); an empty range writes an empty file. DbErrorLevel 0, or
// 1 with "ERROR. Cant open distress data file %s." when it failed.
int WriteSamplesFile(const std::string& path, int32_t from, int32_t to);
// 1 when a record fails one of the first `filters` load filters.
int SampleFailsFilters(const SampleRecord& r, int32_t filters);

// The end of a sample snapped to a record end within 30 images before it.
int32_t SnapToRecordEndImage(int32_t image);

// Stores the count and total length of the samples inside a road-section
// record in its "Num Sam" and "Leng Sam"; problems go to the error log.
int CheckSamplesAgainstRecord(int32_t record);

// What the window does for the table (samples_window.cpp): the top row and
// marks back at the start; the Load Set item names the set and the scroll
// range follows the table; a sample just marked becomes the top row and
// the only marked row.
void ResetSamplesListPosition();
void SamplesLoadSetShown(int32_t set);
void ShowLastSample();

// The report's lines for the marked road-section records (each ended by a
// carriage return); CurrentSet and SampleTable change as for the report.
std::string SamplesReportLines();
// The title line of the report's columns.
std::string SamplesReportColumnTitles();

}  // namespace kv
