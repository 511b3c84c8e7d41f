// The per-record summaries of a set's index files: each record of a range
// gets the mean (and for rut the deviation) of the index samples whose
// images lie in its own image range, both ends included.
//
// All of them share one record loop: the batch's set range, a quiet set
// selection per record (a failed one skips records until a set loads),
// the index file loaded again for every record, the progress line, a stop
// on CancelRequested, and the set that was current at the start made
// current again at the end. Samples run from the first loaded to the one
// before the last: the last loaded sample never takes part.
//
// A set whose index file cannot be opened (the loader returns 1) leaves its
// records' fields as they were and says so once per summary in the error
// log; an index file that opens but holds no sample of a record gives that
// record the no-sample values (0, or -99989 for the wheel-path ruts).
#pragma once

#include <cstdint>
#include <string_view>

namespace kv {

// IRI and HRI: "IRI L e" / "IRI R e" / "HRI e" with their tenths bytes;
// the IRI ones also "PSI LWP" / "PSI RWP", and the right one "PSI AVG".
float SummarizeIriLwp(int32_t firstRecord, int32_t lastRecord);
float SummarizeIriRwp(int32_t firstRecord, int32_t lastRecord);
float SummarizeHri(int32_t firstRecord, int32_t lastRecord);
// One record of a set, without set selection or exclusions (the re-survey
// check); "IRI L e" / "IRI R e" only, from the index file of the base name
// given (the check's own scratch files). 0.
int SummarizeIriLwpQuick(int32_t record, int32_t set, std::string_view indexBase = "irilwp");
int SummarizeIriRwpQuick(int32_t record, int32_t set, std::string_view indexBase = "irirwp");

// Rut depth mean and deviation in thousandths of an inch. indexBase, when
// given, names the index file read in place of the channel's own (the
// re-survey check's scratch files).
float SummarizeRutLwp(int32_t firstRecord, int32_t lastRecord);
float SummarizeRutRwp(int32_t firstRecord, int32_t lastRecord);
float SummarizeRutLwp(int32_t firstRecord, int32_t lastRecord, std::string_view indexBase);
float SummarizeRutRwp(int32_t firstRecord, int32_t lastRecord, std::string_view indexBase);
float SummarizeRutCenter(int32_t firstRecord, int32_t lastRecord);
int SummarizeRutCenterQuick(int32_t record, int32_t set, std::string_view indexBase = "rutcen");

// type 0 texture LWP, 1 texture RWP, 2 texture centre, 3 faulting.
float SummarizeTextureOrFaulting(int type, int32_t firstRecord, int32_t lastRecord);

// Heading, grade and cross slope of CurrentRecord..SelectionEndRecord. 0.
int SummarizeGyro();

// The gyro mean heading corrected by the set's heading table over a record
// (entries after start, up to and including end): the headings up to 180
// and above 180 averaged apart so that a run across north does not average
// to south. Returns the gyro heading when the table has no entry there.
float HeadingFromTable(int32_t startImage, int32_t endImage, float gyroHeading);

}  // namespace kv
