// The re-survey check of the databases a survey van worked on during one
// day: each database is loaded, the roughness and rut summaries of the
// records surveyed on that day are computed again from their raw files, and
// the records that need a look (long length differences, very short
// surveys, implausible image numbers, re-done stretches) go into the day
// report with the roads and record ranges of the day and a summary per
// district. Records with implausible sensor or gyro results are listed for
// the day report's warning sections.
//
// Also the check of a database's sets for image-distance data that is
// missing or does not reach the end of the set's records.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kv {

// A record of a database of the day: the index of the database in the
// caller's list and the record's index in the table as that database loads.
struct DayWarningEntry {
  int32_t database = 0;
  int32_t record = 0;
};
inline constexpr size_t kDayWarningCapacity = 300;
inline constexpr size_t kMissingGpsCapacity = 100;

// Filled by RunResurveyCheck, emptied only by the caller.
extern std::vector<DayWarningEntry> SensorWarningRecords;
extern std::vector<DayWarningEntry> GyroWarningRecords;
extern std::vector<int32_t> SetsWithoutGps;
void ClearResurveyWarnings();

// The scratch index files the check computes into, so that the set's own
// processed files (irilwp ... rutcen, laserlwp ... lasercen) stay as they
// are. Each is removed before and after its use.
inline constexpr const char* kCheckIriLwpBase = "irilwpck";
inline constexpr const char* kCheckIriRwpBase = "irirwpck";
inline constexpr const char* kCheckRutLwpBase = "rutlwpck";
inline constexpr const char* kCheckRutRwpBase = "rutrwpck";
inline constexpr const char* kCheckRutCenBase = "rutcenck";

// The check of one database: folder (native, ending in "/") and file name,
// the day (month, day, four-digit year), the database's index in the
// caller's list (stored with each warning), and the two warning value files
// open for writing (either may be null: its lines are then not written).
// Appends the database's section to the report. Returns 0, or 1 when the
// database cannot be loaded (nothing written). The loaded table is this
// database afterwards, with the values recomputed for its records of the
// day, and RoadSectionsChanged says whether they changed any record;
// SetPath and DataPath are as they were before.
int RunResurveyCheck(FILE* report, const std::string& folder, const std::string& name, int month, int day,
                     int year, int32_t databaseIndex, FILE* sensorWarnings, FILE* gyroWarnings);

// The record ranges of the day's records, in the form of the report's
// "   Records:" line: " 5-7 10" for the table indexes 4, 5, 6 and 9.
std::string RecordRangesText(const std::vector<int32_t>& records);

// The sets of the loaded database whose image-distance data cannot be
// loaded, is empty, or ends more than 50 images before the set's highest
// End-Image (at most 100); CurrentSet is 0 afterwards.
std::vector<int32_t> FindSetsMissingImagedis();
// Command 40261: the sets found, in a message box; 0.
int ReportMissingImagedis();

}  // namespace kv
