// The parts of the sample survey, each written by its own function.
#pragma once

#include <string>

namespace sample {

// Writes a file through a temporary beside it; false on any failure.
bool WriteFile(const std::string& path, const std::string& bytes);

// The road-section database of the sample, in the data folder.
bool WriteRoadSections(const std::string& dataFolder);
// The survey sets of the data folder: their cross-reference files and raw files.
bool WriteSetData(const std::string& dataFolder);
// The distress configuration "SAMPLE.c11" of the data folder and the
// distress files of the sets.
bool WriteDistress(const std::string& dataFolder);
// The main configuration file of the program folder.
bool WriteMainConfig(const std::string& programFolder, const std::string& dataFolder);
// The options file of the program folder.
bool WriteOptions(const std::string& programFolder, const std::string& dataFolder);

}  // namespace sample
