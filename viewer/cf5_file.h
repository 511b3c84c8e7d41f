// The image calibration file (.cf5): one line of blank-separated tokens,
// each followed by a blank, no line end: "imagecalibra", the twelve values
// of the single-line measuring calibrations, then slot 0 of
// ImageCalibrations in the text form of the calibrations.
#pragma once

#include <string>

namespace kv {

// Writes the file through the safe writer; slot 0 is left as it is. 0 done,
// 1 not written.
int WriteImageCalibrationFile(const std::string& path);
// Reads the file into the single-line calibrations and slot 0 and makes it
// the current calibration (checked against the cameras and stored when new).
// A first token that is not "imagecalibra" or a piece of it (any case), or a
// file that ends early, is refused with "Invalid Image Calibration File" and
// changes nothing; a file that cannot be opened changes nothing silently.
// 0 read, 1 not.
int ReadImageCalibrationFile(const std::string& path);
// The file's text for the current values.
std::string ImageCalibrationFileText();

}  // namespace kv
