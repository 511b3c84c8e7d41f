// The van's data-collection program keeps its settings in "Dunmark.cfg",
// one copy on drive C and one in every set folder. This program only reads
// it: ReadVanProgramConfig picks the calibrations out of it for the day
// report and the re-survey check.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kv {

// Lasers in the order of the file: the two wheel paths, the centre and the
// two wing lasers.
enum VanLaser : int { kVanLaserLwp = 0, kVanLaserRwp, kVanLaserCen, kVanLaserLeftWing, kVanLaserRightWing };

struct VanProgramConfigValues {
  std::array<int32_t, 5> laserRange{};       // 0: a 0-20 range, else 4-20
  std::array<double, 5> laserCalibration{};
  int32_t accDelayLwp = 0, accDelayRwp = 0;  // accelerometer delays
  int32_t accZeroOffsetLwp = 0, accZeroOffsetRwp = 0;
  float dmiCalibration = 0.0f;
  int32_t rutCenter = 0;                     // "RutCen"
  double roadImageInterval = 0.0;            // feet between road images
  double pavementImageInterval = 0.0;        // feet between pavement images
  double gyroValue1 = 0.0, gyroValue2 = 0.0;
  int32_t gyroOn = 0;                        // 0: no gyro
  int32_t wingLasers = 0;                    // 1: the van carries the wing lasers
};
// What the last read gave; zero until the first.
extern VanProgramConfigValues VanProgramConfig;

// "c:\Dunmark.cfg" through the drive map.
std::string VanProgramConfigPath();

// Reads the file (a Windows path goes through the drive map): 1 when it
// cannot be opened (nothing changes), else 0. A file whose first word is
// not the keyword "dunmarkoptionstatus" (or a tail of it, in any case)
// changes nothing. A value is stored only when its token was read as its
// kind, so the values past an early end keep what they held.
int ReadVanProgramConfig(const std::string& path);

// The positions of the file: 3061 tokens, each a word, an integer or a real.
inline constexpr int kVanProgramConfigTokens = 3061;
enum class VanTokenKind { Word, Int, Real };
// The kind of a position (1 the keyword, which is a word).
VanTokenKind VanProgramConfigKind(int position);
// Words longer than this are cut.
inline constexpr size_t kVanConfigWordChars = 251;

}  // namespace kv
