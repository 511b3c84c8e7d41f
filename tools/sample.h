// The parts of the sample survey, each written by its own function.
#pragma once

#include "roaddb/record.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sample {

// Writes a file through a temporary beside it; false on any failure.
bool WriteFile(const std::string& path, const std::string& bytes);

// The road-section database of the sample, in the data folder; each
// section's "FiNu" from fileNumbers when given.
bool WriteRoadSections(const std::string& dataFolder, const std::vector<int32_t>& fileNumbers = {});
// The sections of the database, record i of SampleSectionCount.
kv::RoadSectionRecord SampleSection(int i);
int SampleSectionCount();
// The survey sets of the data folder: their cross-reference files and raw files.
bool WriteSetData(const std::string& dataFolder);
// The main configuration file of the program folder.
bool WriteMainConfig(const std::string& programFolder, const std::string& dataFolder);
// The options file of the program folder.
bool WriteOptions(const std::string& programFolder, const std::string& dataFolder);

}  // namespace sample
