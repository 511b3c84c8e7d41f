// The van's gyro files of a set into its gyro2 file of heading, pitch, roll
// and grade, with the stretches of implausible pitch or roll listed in
// "GYRO.err"; and the quick plausibility read of one gyro file for the
// re-survey check.
#pragma once

#include <cstdint>

namespace kv {

// Readings beyond these (degrees) are implausible; exactly the limit is not.
inline constexpr double kGyroPitchLimit = 9.0;
inline constexpr double kGyroRollLimit = 6.0;

// One gyro2 record per raw gyro record (none in a detour): the heading of
// the set's heading table at the image (else the one before), pitch and
// roll with implausible readings replaced by the last plausible one, and
// grade = 100 tan(pitch). 0 done (also without a raw file); 2 a read error;
// 3 the output read-only at the set's start or not opened; 4 a record not
// written whole.
int ProcessGyro(int32_t set, int32_t rawFile);

// The means of one gyro file, degrees; 0 when it holds no whole record.
struct GyroCheckMeanValues {
  double heading = 0.0, pitch = 0.0, roll = 0.0;
};
extern GyroCheckMeanValues GyroCheckMeans;
// 0 done, 1 no raw file, 2 a read error. Each mean is the whole-number sum
// over the count (truncated), divided by 1000.
int CheckGyroData(int32_t set, int32_t rawFile);

}  // namespace kv
