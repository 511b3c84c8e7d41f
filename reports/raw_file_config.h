// The sensor raw-file configuration file (.c10): the raw record layout of
// RawFileLayout (sensors/settings.h) kept in a file of its own, so that the
// layout of a van with its own records can be saved once and loaded again.
//
// The file is one line of 33 blank-terminated tokens and no line end: the
// keyword "sensorawfile", the user-layout flag, the bytes per record, then
// size, start and prefix of the image number, heading, profile LWP and RWP,
// rut LWP, RWP and CEN, texture LWP, RWP and CEN. An empty prefix is "*".
#pragma once

#include <string>
#include <string_view>

namespace kv {

// Writes the layout to path (through a temporary file; a failure leaves an
// old file whole and shows nothing). 0 written, 1 not.
int SaveSensorRawFileConfig(const std::string& path);
// Reads the layout from path. A file that cannot be opened changes nothing
// and shows nothing; a file with another first word shows "Invalid Sensor
// Raw Configuration File" and changes nothing. Returns 0.
int LoadSensorRawFileConfig(const std::string& path);

// The text of the file for the layout in force.
std::string SensorRawFileConfigText();

// A prefix as the layout keeps it: raw files are named by it, so a prefix
// must begin with "PRFT" and hold no path separator; anything else
// (an empty one included) becomes "PRFT". At most 7 characters are kept.
std::string SanitizedRawFilePrefix(std::string_view prefix);
inline constexpr size_t kRawFilePrefixChars = 7;

}  // namespace kv
