// The trace files of traced distress features: one small binary file per
// traced record, in a folder tree of the set named from the record's start
// image and box, so that no field of the record points to it.
//
//   <set folder>Distress_Traces_<set>/<start image / 1800>/<name>.dis
//
// The name is the four box values StartX, StartY, EndX, EndY each times
// 10000, truncated, in five digits ("01250025000875007500"); files made
// before the five-digit names have the values capped at 0.9999 in four
// digits, and are read when the current name is missing.
//
// Layout (little-endian): a 32-byte header of points n, start image,
// length in thousandths of a foot, end image and four reserved words;
// then n points of x and y times 100000 and the image (12 bytes each; the
// older files have no image, 8 bytes each).
#pragma once

#include "distress/services.h"
#include "distress/services.h"

#include <cstdint>
#include <string>

namespace kv {

inline constexpr int kTraceHeaderBytes = 32;
inline constexpr int kTracePointBytes = 12;
inline constexpr int kOlderTracePointBytes = 8;

// The folders and the file of a record in a set folder (ending in "/").
std::string DistressTraceFolder(const std::string& setFolder, int32_t set);
std::string DistressTraceMinuteFolder(const std::string& setFolder, int32_t set, int32_t startImage);
// olderForm false: the five-digit name of the values as they are; true:
// the four-digit name with each value capped at 0.9999.
std::string DistressTraceFileName(const DistressRecord& r, bool olderForm);
std::string DistressTraceFilePath(const std::string& setFolder, int32_t set, const DistressRecord& r,
                                  bool olderForm);

// The bytes of a trace file of the buffer for a record.
std::string EncodeDistressTrace(const DistressTraceBuffer& trace, double lengthFeet, int32_t startImage,
                                int32_t endImage);
// Reads the bytes of a trace file into the buffer: at most 10000 points,
// and no more than the bytes hold; the points of an older file take
// startImage. Sets lengthFeet from the header when it is whole; false when
// the bytes hold no whole header (the buffer is then empty).
bool DecodeDistressTrace(const std::string& bytes, bool olderForm, int32_t startImage, DistressTraceBuffer& trace,
                         double& lengthFeet);

// The length in feet of a trace over a down view of width x height feet:
// the pieces between consecutive points of the same image.
double TraceLengthOver(const DistressTraceBuffer& trace, double widthFeet, double heightFeet);

}  // namespace kv
