// The check of a survey's raw files before raw processing: every problem
// becomes a line of "Files.err" in the data folder.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

// What the check found, for the end of a batch request: raw file problems,
// transverse-profile index problems, and the path of "Files.err".
struct RawErrorCountValues {
  int32_t rawFiles = 0;
  int32_t inoFiles = 0;
  std::string errorFilePath;
};
extern RawErrorCountValues RawErrorCounts;

// The transverse-profile image index the check looks records up in (the
// graphs' laser-rut index by default; tests put their own in).
struct InoIndexLookup {
  int (*load)(int32_t set, int32_t rebuild) = nullptr;
  int32_t (*find)(int32_t image) = nullptr;  // -1: not in the index
};
InoIndexLookup DefaultInoIndexLookup();
extern InoIndexLookup RawCheckInoIndex;
// How the check reads a set's van configuration (LoadSetVanOptions).
extern int (*RawCheckLoadVan)(int32_t set);

// Looks at the raw file (and gyro file) that each road-section record names
// and at the transverse-profile index of its images. Outside a batch
// request tells the operator where to read the problems; in a batch request
// sets RawErrorCounts instead. 2 when raw file problems were shown, else 0.
// The current set is the same afterwards.
int PrepareRawDataProcessing();

}  // namespace kv
