// The road-section record under a raw window: while the rut, texture and
// faulting computations walk a raw file, FindRecordForImage finds the record
// of the set that covers a window's image and leaves its values (rut
// corrections, pavement type, joint spacing) in RawRecordContext.
#pragma once

#include <cstdint>

namespace kv {

struct RawRecordContextValues {
  int32_t record = 0;        // index of the last record taken; the next search starts here
  int32_t pavementType = 0;  // "P" of that record, as an unsigned byte
  int32_t jointSpacing = 0;  // its "FAULTING_JOINT_SLOPE", inches
  // "BPL7", "BPL8", "BPL9" of the covering record, hundredths of an inch;
  // all 0 after a search that found none.
  int32_t correctionLwp = 0, correctionRwp = 0, correctionCen = 0;
};
// Lives for the whole run; loading another database does not reset it.
extern RawRecordContextValues RawRecordContext;

// Searches that had to scan the whole table again (the image lay before the
// previous hit or in no record); for diagnostics and tests.
extern int64_t RecordLookupFullScans;

// The record of the set with Start-Image <= image < End-Image: fills
// RawRecordContext and returns the joint offset in raw records, that of the
// covering record when its "DMIi/rc" is above 0, else the last one met in
// the scan, or 4 when none was met.
int FindRecordForImage(int32_t set, int32_t image);
// The same search from and into the given context, its full scans counted
// in fullScans: for a walk that runs beside the program's own lookups.
int FindRecordForImageIn(RawRecordContextValues& context, int64_t& fullScans, int32_t set, int32_t image);

// The joint offset of a record: "FAULTING_JOINT_SLOPE" / "DMIi/rc" truncated,
// moved 4 away from zero; false when "DMIi/rc" is not above 0.
bool RecordJointOffset(int32_t jointSpacing, float dmiPerRecord, int& offset);

}  // namespace kv
