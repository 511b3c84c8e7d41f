// The Ride Numbers of road-section records ("RNL", "RNR", "RNA"): each
// piece of a record's range is exported to "temp.erd" in the data folder
// (sensors/erd_export.h) and read back (sensors/erd_reader.h); a record's
// value is the mean over the pieces that were read. Records over 6 miles
// are cut into pieces of about 31200 inches so that a file stays within
// the reader's limit. Every problem is a line of the error log.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

// What the computation calls, replaceable by tests.
struct RideNumberCallSet {
  int (*exportProfile)(int32_t set, int32_t startImage, int32_t endImage, const std::string& path,
                       int32_t record) = nullptr;
  int (*readProfile)(const std::string& path, double baseLength, double& iri1, double& rn1, double& iri2,
                     double& rn2) = nullptr;
  // The image offset inches after image: 0 found (into found), else not.
  int (*imageAtOffset)(int32_t image, int32_t offset, int32_t& found) = nullptr;
};
RideNumberCallSet DefaultRideNumberCalls();
extern RideNumberCallSet RideNumberCalls;

// The pieces of a record of the surveyed length (inches): their count and
// the length of each but the last.
struct RidePieces {
  int32_t count;
  int32_t length;
};
RidePieces RideNumberPieces(int32_t surveyedInches);

// The error-log line of a reader result other than 0 (average: the
// average export's wording); record is the record index.
std::string RideNumberMessage(int result, bool average, int32_t record, int32_t surveyedInches);

}  // namespace kv
