// Roughness index files from the raw profile: one raw file of a set at a
// time becomes records of the set's irilwp, irirwp and hrindx files, each
// the mean IRI (in/mi) of one group of raw records by the quarter car
// (sensors/quarter_car.h), stamped with the image of the group's last
// record.
//
// The raw processing driver calls ProcessIriLwp, ProcessIriRwp and
// ProcessHri once per raw file of a set in rising file number; the raw file
// that starts the set's index files (RawFileStartsIndexFiles) also sets the
// channel up: coefficients, smoothing ring, profile filter, the quarter
// car at rest on the slope of the file's first 11 m (so that a set that
// starts on a grade reads in its first group as further on), and the held
// No-IRI value back to zero, so that a set's index files do not depend on
// what was processed before it.
//
// The re-survey check computes the same records without the profile filter
// through the check variants, which write into the index file named by the
// caller (irilwpck, irirwpck unless told otherwise) beside the set's, so that
// the set's processed files survive the check.
//
// Result codes: 0 done (also when the channel is absent from the raw layout);
// 1 the raw file is missing; 2 a read error in the raw file; 3 the index
// file is read-only or cannot be opened, or the raw file's header is short;
// 4 a record was not written completely; 5 the quarter-car coefficients
// failed (also for a sample interval that is no distance); 6 the profile
// filter's coefficients failed.
#pragma once

#include <cstdint>
#include <string_view>

namespace kv {

int ProcessIriLwp(int32_t set, int32_t rawFile);
int ProcessIriRwp(int32_t set, int32_t rawFile);
int ProcessHri(int32_t set, int32_t rawFile);
// The index files of the check variants, unless the caller names others.
inline constexpr const char* kIriLwpCheckBase = "irilwpck";
inline constexpr const char* kIriRwpCheckBase = "irirwpck";

int ProcessIriLwpForCheck(int32_t set, int32_t rawFile, std::string_view output = kIriLwpCheckBase);
int ProcessIriRwpForCheck(int32_t set, int32_t rawFile, std::string_view output = kIriRwpCheckBase);

// The last group mean computed outside a No-IRI section, one per operation:
// a group inside a No-IRI section is written with its operation's value.
struct HeldIriValueSet {
  float lwp = 0.0f;
  float rwp = 0.0f;
  float hri = 0.0f;
  float lwpCheck = 0.0f;
  float rwpCheck = 0.0f;
};
extern HeldIriValueSet HeldIriValue;

// Raw records per index record: 60, or 10 in a user-described layout.
inline constexpr int kIriGroupRecords = 60;
inline constexpr int kIriUserGroupRecords = 10;

}  // namespace kv
