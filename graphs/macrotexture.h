// The macrotexture laser: short longitudinal profiles of the pavement
// surface, 100 samples each, in raw files "textFFFF.NNN" of 56-byte records
// (height sample at 0 in laser units, profile number at 16, image at 20);
// the set's index "image_macrotexture.NNN" (image, file, record index,
// byte offset, profile number) and list "macrotexture.NNN"; the profile at
// an image with its mean segment depth (MSD) and estimated texture depth
// (ETD); and their averages over image ranges for the sensor report.
#pragma once

#include "graphs/laser_index.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kv {

inline constexpr size_t kMacrotextureRecordBytes = 56;
inline constexpr int kMacrotextureSamples = 100;
inline constexpr int kMacrotextureMaxSamples = 151;

extern LaserIndexTable MacrotextureIndexTable;
extern int32_t MacrotextureIndexSet;  // the set the index was loaded for (-1 none)

struct MacrotextureProfileData {
  std::vector<double> samples;  // raw samples as read, at most 151
  std::array<double, kMacrotextureSamples> values{};  // the profile in millimetres
  std::array<double, kMacrotextureSamples> x{};       // 0 .. 99
  int64_t offset = -1, nextOffset = -1;  // of this profile and the next (-1 none)
  int32_t image = -1;
  int32_t file = 0;
  double msd = 0.0, etd = 0.0;  // millimetres
};
extern MacrotextureProfileData MacrotextureProfile;

struct MacrotextureRange {
  double meanEtd = 0.0, minEtd = 999999.0, maxEtd = 0.0, meanMsd = 0.0;
  int32_t profiles = 0;
};
extern MacrotextureRange MacrotextureRangeResults;

// Loads the set's index, or rebuilds it from the raw files when it is
// missing or empty (or a rebuild of the set's files was asked for); an
// index that comes out empty leaves no files. 0, or 1 when a file cannot
// be created. Also reads the laser's calibration of the set.
int BuildMacrotextureImageIndex(int32_t set);
int LoadMacrotextureImageIndex(int32_t set);
// The entry to start from; fileSize receives the size of its raw file (-1
// when it cannot be opened).
LaserIndexEntry FindMacrotextureIndexEntry(int32_t image, int64_t& fileSize);
// The byte offset of the first record at or after image, or -1; sets
// MacrotextureProfile.file.
int64_t FindMacrotextureRecord(int32_t image);
// Reads the profile starting at offset (or the one 5600 bytes before):
// 0 when it had exactly 100 samples and a calibration and was computed,
// else 1 (MSD and ETD stay as they were).
int ReadMacrotextureProfile(int64_t offset, int32_t file);
int ReadPreviousMacrotextureProfile(int64_t offset, int32_t file);

// The depths of one profile of samples (laser units) with the calibration
// (inches per unit): profile values (mm, drop-outs replaced, trend
// removed), MSD and ETD.
struct MacrotextureDepth {
  std::vector<double> values;
  double msd = 0.0, etd = 0.0;
};
MacrotextureDepth ComputeMacrotextureDepth(const std::vector<double>& samples, double calibration);

// The profile at image into MacrotextureProfile; 0 read, 1 not.
int LoadMacrotextureForImage(int32_t record, int32_t image);

}  // namespace kv
